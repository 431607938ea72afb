/*
 * Tests points and downward rays against simple shapes, and gathers the props around a point for
 * sorting or messaging. The capsule test builds on the cylinder test and reads its -1 as a miss.
 * The sorted query hands its reference point to the comparison through a file-level variable. The
 * message helper works in two phases: StoreClosestProps records props with their squared
 * distances, and SendMessage filters that record without searching again.
 */
#include "game/actors/ToolsShape.h"

#include <algorithm>
#include <cstring>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// The reference point of the current closest-props sort.
QEVector3 gSortPoint = {0.0f, 0.0f, 0.0f, 0.0f};

const u32 kPropEnemy = 0x8;
// PROP_Prop, PROP_Friend, PROP_Trap, PROP_Hero, PROP_Shatterable,
// PROP_ExplodeMsg.
const u32 kPropListTypes = 0x2080226;

} // namespace

bool Tools_TestFloor(const QEVector3& pos, QECollisionResult* result, float depth, QECollisionMode mode) {
    QECollisionResult scratch;
    if (!result) {
        scratch.Init();
        result = &scratch;
    }
    return QECollision_RayCollide(pos, QEVector(pos.x, pos.y - depth, pos.z), result, mode, 0);
}

float Tools_CylinderTest(const QEVector3& a, const QEVector3& b, float radius, const QEVector3& p) {
    const QEVector3 d = b - a;
    const QEVector3 ap = p - a;
    const float t = d.Dot(ap);
    const float d2 = d.MagSquared();
    // When a equals b, t and d2 are both zero, so this return also keeps the division below from
    // dividing by zero.
    if (t <= 0.0f || t > d2) {
        return -1.0f;
    }
    // Pythagoras without a root: for a (0,0,0), b (10,0,0) and p (5,3,0), t is 50 and d2 is 100,
    // so s = 34 - 2500 / 100 = 9, the square of the distance 3.
    const float s = ap.MagSquared() - t * t / d2;
    if (s > radius * radius) {
        return -1.0f;
    }
    return s;
}

bool Tools_CapsuleTest(const QEVector3& a, const QEVector3& b, float endRadius, float sideRadius, const QEVector3& p) {
    return p.IsNear(a, endRadius) || p.IsNear(b, endRadius) || Tools_CylinderTest(a, b, sideRadius, p) >= 0.0f;
}

int Tools_GetClosestPropsInRange(QEProp** out, int max, const QEVector3& pos, float range, int mask) {
    // The comparison reads this variable, so it must be set before the sort.
    gSortPoint = pos;
    const int n = gQE.GetPropsInRange(out, max, pos, range, mask, false);
    // A strict ordering on squared distance (equal distances in no defined
    // order).
    std::sort(out, out + n, [](QEProp* a, QEProp* b) {
        return SquareDistance(a->GetPos(), gSortPoint) < SquareDistance(b->GetPos(), gSortPoint);
    });
    return n;
}

void Tools_SendMessageHelper::ClearData() {
    memset((void*)entries, 0, sizeof(entries));
    count = 0;
}

void Tools_SendMessageHelper::StoreClosestProps(const QEVector3& pos, float range, int mask) {
    ClearData();
    QEProp* found[MAX_PROPS];
    int n = 0;
    if ((u32)mask & kPropEnemy) {
        n = gb.enemyList.GetPropsInRange(found, MAX_PROPS, pos, range, 0);
    }
    if (n < MAX_PROPS && ((u32)mask & kPropListTypes)) {
        // Appends behind the enemies and gets only the room they left: 500 enemies leave 11
        // places.
        n += gb.propList.GetPropsInRange(found + n, MAX_PROPS - n, pos, range, mask);
    }
    QELevelChunk* chunk = gQE.GetWorkingChunk();
    const int chunkId = chunk ? chunk->id : -1;
    for (int i = 0; i < n; i++) {
        if (gQE.IsEnabled(found[i], chunkId)) {
            entries[count].prop = found[i];
            entries[count].distSq = SquareDistance(found[i]->GetPos(), pos);
            count++;
        }
    }
}

void Tools_SendMessageHelper::SendMessage(QEMessage* msg, int mask, float range) {
    const float r2 = range * range;
    for (int i = 0; i < count; i++) {
        QEProp* p = entries[i].prop;
        // The distance dates from the store, so a prop that has moved since is still judged by
        // where it was then.
        if (!(entries[i].distSq < r2)) {
            continue;
        }
        if (mask != 0 && ((p->pDescriptor->searchMask & (u32)mask) == 0 || p->IsDisabled())) {
            continue;
        }
        p->Message(msg);
    }
}
