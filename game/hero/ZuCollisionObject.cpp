/*
 * Moves the hero's collision sphere through the world and keeps him on the ground. Update lets the
 * base class resolve the move, and sweeps down with GlueToGround if that touched no floor;
 * Teleport can use the same sweep. PushOutOfThings is a separate step that frees the hero from
 * things overlapping him and tells them so. The position is the foot of the sphere, whose centre
 * lies heightOffset above it, so each method converts there and back. Init must come first, as it
 * sets the owner and the glue distance.
 */
#include "game/hero/ZuCollisionObject.h"

#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsPushOut.h"

namespace {

const u32 kKnockBackSurface = 0x40000000u;
const float kGlueRate = 6.0f;

QEVector3 Up(float h) { return QEVector(0.0f, h, 0.0f); }

} // namespace

bool ZuCollisionObject::Init(ColObjDescriptor* desc, const QEVector3& pos, bool bQuick, QECollisionInfo* info,
                             bool bAddSphere, bool bAlwaysTest, unsigned int sphereFlags, QEProp* owner) {
    const bool ok = CollisionObject::Init(desc, pos, bQuick, info, bAddSphere, bAlwaysTest, sphereFlags, nullptr,
                                          false);
    pOwner = owner;
    // Both start equal, so the smoothing in Update rests until the target is changed.
    glueTargetDistance = glueDistance = 20.0f;
    bOnPlatform = 0;
    return ok;
}

int ZuCollisionObject::Update(QEVector3* displacement, bool bGlue) {
    int result = CollisionObject::Update(displacement, 0.0f);
    // Going downhill, a level move would leave the ground; the sweep brings the hero back down. A
    // move that already found a floor needs none.
    if (bGlue && floor.count == 0) {
        result = GlueToGround();
    }
    glueDistance = PXMath_Smooth(glueDistance, glueTargetDistance, kGlueRate, gUpdateTimeDelta);
    return result;
}

int ZuCollisionObject::Teleport(const QEVector3& pos, bool bGlue, int mode) {
    const bool result = CollisionObject::Teleport(pos, 2.5f, mode);
    if (bGlue) {
        // Raised so that the sweep starts clear of the floor. With a glue distance of 20 it
        // reaches 19 below the place asked for.
        position.y += 1.0f;
        GlueToGround();
    }
    return result ? 1 : 0;
}

int ZuCollisionObject::GlueToGround() {
    // Keeps the hero's own collision out of the sweep until the method returns.
    QECollisionTempDisableHelper own(pInfo, false);
    const float height = pDescriptor->heightOffset;
    QEVector3 centre = position.ToVector3() + Up(height);
    QEVector3 sweep = Up(-glueDistance);
    // Kept as the hero has it: the descriptor is shared, and floors stop the
    // sweep only for its length (mode 4), then slide again (mode 1).
    pDescriptor->floor.response = COLOBJ_RESPONSE_STOP;
    ResolveCollisions(&centre, &sweep, 3);
    // Nothing may return between the two changes of response, or the other users of the descriptor
    // would keep the stop.
    pDescriptor->floor.response = COLOBJ_RESPONSE_SLIDE;
    // Without a floor in reach the position stays as it was, so the sweep never speeds up a fall.
    if (floor.count > 0) {
        position = QEVector(centre - Up(height), position.w);
    }
    return GLUE_RESULT;
}

bool ZuCollisionObject::IsFloorCollision(const QECollisionResult* hit) const {
    const u32 id = hit->collisionFlags;
    // The wall mask comes first and beats even a level surface; the floor mask can make a floor of
    // a surface too steep for the threshold.
    if (id & pDescriptor->wall.forceMask) {
        return false;
    }
    if (hit->normal.Dot(QEVector(0.0f, 1.0f, 0.0f)) > pDescriptor->floor.threshold) {
        return true;
    }
    return (id & pDescriptor->floor.forceMask) != 0;
}

void ZuCollisionObject::PushOutOfThings(QEVector3 velocity) {
    const ColObjDescriptor* d = pDescriptor;
    const float height = d->heightOffset;
    QEVector3 centre = GetPos() + Up(height);
    // A little larger than the hero, so that things just touching him are found too.
    const float testRadius = d->radius + 2.0f;
    QECollisionResult records[PUSHOUT_RECORDS];
    bool pushed[PUSHOUT_RECORDS];
    for (int i = 0; i < PUSHOUT_RECORDS; i++) {
        records[i].Init();
        pushed[i] = false;
    }
    int n = QECollision_SphereCollide(centre, testRadius, records, PUSHOUT_RECORDS, d->mode, (int)d->queryFlags);
    if (n <= 0) {
        return;
    }
    // The count bounds the loops over both arrays, so it is held to their size.
    n = n < PUSHOUT_RECORDS ? n : PUSHOUT_RECORDS;
    // Off a platform a radius of 38 gives 38 / 40 + 0.001, about 0.951.
    const float factor = bOnPlatform ? 1.0f : 0.001f + d->radius / testRadius;
    Tools_PushOut(records, centre, n, testRadius, pushed, factor);
    bool bFloor = false;
    bool bWall = false;
    for (int i = 0; i < n; i++) {
        if (!pushed[i]) {
            continue;
        }
        QEProp* prop = records[i].GetProp();
        QECollisionInfo* info = records[i].GetInfo();
        if (prop && info) {
            if (IsFloorCollision(&records[i])) {
                bFloor = true;
            } else {
                bWall = true;
            }
            TellProp(prop, info);
        }
        if (prop && (records[i].collisionFlags & kKnockBackSurface) && pOwner) {
            // Away from the hero's facing and slightly up: facing (0, 0, 1) gives a knock of (0,
            // 100, -500).
            QEVector3 knock = -pOwner->GetDir();
            knock.y = 0.2f;
            HurtMessage hurt;
            hurt.Init(2, prop, knock * 500.0f, false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
            pOwner->Message(&hurt);
        }
    }
    // The limit is on the squared speed, so standing means slower than 0.1.
    if (!HasHitWall() && !HasHitRoof() && velocity.MagSquared() < 0.01f) {
        // Standing: a moving floor lifts or lowers the hero but never
        // slides it; a wall moving in pushes it whole.
        if (bOnPlatform || bFloor) {
            position.y = centre.y - height;
        } else if (bWall) {
            position = QEVector(centre - Up(height), position.w);
        }
    } else {
        position = QEVector(centre - Up(height), position.w);
    }
}
