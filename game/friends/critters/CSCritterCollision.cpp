/*
 * Keeps the lists of things a field's critters react to, and answers their floor queries from this
 * field's samples or another's. BuildObstacles fills records for the field's own critters, those
 * of nearby fields and, if wanted, a few props that announce themselves by message. Each record
 * points at a live position, so moving things are followed without copying. Message and Update
 * then add and drop announced props, while IsReactionInducingObstacleNear searches the lists and
 * GeneratePositionAwayFromObstacle turns a hit into an escape point. Deinit frees the lists, and
 * the critters they point at must stay initialised while they are in use.
 */
#include "game/friends/critters/CSCritterCollision.h"

#include <algorithm>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/material/Material.h"
#include "game/friends/critters/CritterMessages.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

void CSCritterCollisionDescriptor::Init() {
    PXPreCalcCollisionDescriptor::Init();
    bIntersectingCFCritterObstacles = false;
    bAddCollisionSpheres = false;
    // AddCritterSpheres reads -1 at the start as sphere 0 and -1 at the end as all of the type's
    // reference spheres.
    collisionSphereIndexStart = -1;
    collisionSphereIndexEnd = -1;
    collisionSpheresMaterialID = 0;
    collisionYOffset = 0.0f;
}

// The chain stops at the first loader that takes the line, the base's keys coming first. False
// means that no key matched.
bool CSCritterCollisionDescriptor::LoadLine(QEIniLine* line) {
    return PXPreCalcCollisionDescriptor::LoadLine(line) ||
           line->LoadBool("bIntersectingCFCritterObstacles", &bIntersectingCFCritterObstacles) ||
           line->LoadBool("bAddCollisionSpheres", &bAddCollisionSpheres) ||
           line->LoadInt("collisionSphereIndexStart", &collisionSphereIndexStart) ||
           line->LoadInt("collisionSphereIndexEnd", &collisionSphereIndexEnd) ||
           Material::LoadMaterialID(line, "collisionSpheresMaterialID", &collisionSpheresMaterialID) ||
           line->LoadFloat("collisionYOffset", &collisionYOffset);
}

void CSCritterCollision::Init(CSCritterField* f, PXPreCalcCollisionDescriptor* d) {
    field = f;
    PXPreCalcCollision::Init(d);
    collisionCritterFieldID = 0;
    bObstaclesReady = false;
    // The pointers are overwritten, not freed, so a sampler that already holds lists needs Deinit
    // before another Init.
    pOwnObstacles = pOtherObstacles = pMessageObstacles = nullptr;
    otherObstacleCount = messageObstacleCount = 0;
}

// Deleting null is harmless and everything is reset, so this may run twice or before any list was
// built. Clearing the ready flag lets BuildObstacles run again.
void CSCritterCollision::FreeObstacles() {
    delete[] pOwnObstacles;
    delete[] pOtherObstacles;
    delete[] pMessageObstacles;
    pOwnObstacles = pOtherObstacles = pMessageObstacles = nullptr;
    otherObstacleCount = messageObstacleCount = 0;
    bObstaclesReady = false;
}

void CSCritterCollision::Deinit() {
    FreeObstacles();
    PXPreCalcCollision::Deinit();
}

namespace {

CSObstacle* NewObstacles(int n) {
    CSObstacle* a = new CSObstacle[n];
    for (int i = 0; i < n; i++) {
        a[i].position = nullptr;
        a[i].radius = 0.0f;
        a[i].collisionInfo = QECollisionInfo();
        // Collision starts switched off. Only AddCritterSpheres or DisableCollisionSpheres turns a
        // record on.
        a[i].collisionInfo.enabled = 0;
        a[i].bReactionInducing = false;
    }
    return a;
}

// A prop without a model or box counts as a point of radius 0.
float PropRadius(QEProp* prop) {
    BoundingVolume* box = prop->pModel ? prop->pModel->GetBoundingVolume(-1) : nullptr;
    return box ? box->GetRadius() : 0.0f;
}

// The position is followed through its address, but the radius is copied and stays as it was when
// the list was built.
void SetFromCritter(CSObstacle* o, CSCritter* c) {
    o->position = c->GetCollisionSpherePosition(0);
    o->radius = c->GetCollisionSphereRadius(0);
}

} // namespace

void CSCritterCollision::InitObstacles() {
    QEProp* found[CS_OBSTACLE_SEARCH_MAX];
    int n = 0;
    if (QESceneManager* sm = CSCritterFieldDescriptor::GetSceneManager()) {
        n = sm->GetPropsInRange(found, CS_OBSTACLE_SEARCH_MAX, GetBoxPos(), field->GetRadius(), -1, false);
    }
    // The clamp keeps the count within the local array. With no scene manager it is 0, and the
    // field's own records are still built.
    BuildObstacles(found, std::clamp(n, 0, (int)CS_OBSTACLE_SEARCH_MAX));
}

// Built once: the collision manager keeps pointers into the own records
// (the added spheres' collision info) until the chunk goes.
void CSCritterCollision::BuildObstacles(QEProp** found, int foundCount) {
    if (bObstaclesReady) {
        return;
    }
    CSCritterFieldDescriptor* d = field->GetDescriptor();
    CSCritterCollisionDescriptor* cd = &d->collisionDescriptor;
    // The field itself is left out because its critters have their own list. The flag test must
    // come before the casts below, since the search returns props of other kinds too.
    const auto isOther = [&](QEProp* p) { return p != (QEProp*)field && IsObstaclePropCritterField(p); };
    // Critters are counted first so that one array can hold them all: two nearby fields of 10 and
    // 6 critters need 16 records.
    int others = 0;
    if (cd->bIntersectingCFCritterObstacles) {
        for (int i = 0; i < foundCount; i++) {
            if (isOther(found[i])) {
                others += static_cast<CSCritterField*>(found[i])->GetCritterCount();
            }
        }
    }
    const int count = field->GetCritterCount();
    if (count > 0) {
        pOwnObstacles = NewObstacles(count);
    }
    if (cd->bIntersectingCFCritterObstacles && others > 0) {
        pOtherObstacles = NewObstacles(others);
        otherObstacleCount = others;
    }
    if (d->bReactToMessagingObstacles) {
        // Left null for a field that ignores announced props, which makes Message and Update
        // return early.
        pMessageObstacles = NewObstacles(CS_MESSAGE_OBSTACLES);
    }
    for (int i = 0; i < count; i++) {
        CSCritter* c = field->GetCritter(i);
        CSObstacle* o = &pOwnObstacles[i];
        SetFromCritter(o, c);
        o->bReactionInducing = d->bReactToEachOther;
        if (cd->bAddCollisionSpheres) {
            AddCritterSpheres(c, o);
        }
    }
    int next = 0;
    for (int i = 0; pOtherObstacles && i < foundCount; i++) {
        if (!isOther(found[i])) {
            continue;
        }
        CSCritterField* other = static_cast<CSCritterField*>(found[i]);
        // Both sides must agree: this field has to react to others, and the other field has to
        // cause reactions. Otherwise the record is kept, but the search passes over it.
        const bool induces = d->bReactToOtherCritters && other->GetDescriptor()->bCauseOtherCrittersToReact;
        for (int k = 0; k < other->GetCritterCount() && next < otherObstacleCount; k++) {
            SetFromCritter(&pOtherObstacles[next], other->GetCritter(k));
            pOtherObstacles[next++].bReactionInducing = induces;
        }
    }
    // Set last, as Message and Update do nothing until the lists are complete.
    bObstaclesReady = true;
}

// A range past the model's reference spheres is cut to them.
void CSCritterCollision::AddCritterSpheres(CSCritter* c, CSObstacle* o) {
    CSCritterFieldDescriptor* d = field->GetDescriptor();
    CSCritterCollisionDescriptor* cd = &d->collisionDescriptor;
    // One collision info serves all the spheres of this critter, so DisableCollisionSpheres can
    // switch them together through one field.
    o->collisionInfo.enabled = 1;
    o->collisionInfo.prop = field;
    QECollisionManager* cm = CSCritterFieldDescriptor::GetCollisionManager();
    if (!cm) {
        return;
    }
    // The end is exclusive. With 6 reference spheres, a range of 2 to 10 adds spheres 2, 3, 4 and
    // 5, while an end of 0 or less runs to the sixth. If the start is not below the end, nothing
    // is added.
    const int start = std::max(cd->collisionSphereIndexStart, 0);
    const int end = cd->collisionSphereIndexEnd <= 0 ? d->refSphereCount
                                                     : std::min(cd->collisionSphereIndexEnd, d->refSphereCount);
    // Reference points already sit at their own height, so the offset applies only to spheres
    // placed at the critter's position. It grows with the critter: 10 at scale 1.5 becomes 15.
    const float offset = d->bUseRefPoints ? 0.0f : cd->collisionYOffset * c->GetScale();
    for (int i = start; i < end; i++) {
        QEVector3* at = c->GetCollisionSpherePosition(i);
        if (!at) {
            continue;
        }
        cm->AddSphere(at, c->GetCollisionSphereRadius(i) * c->GetScale(), offset, QEVector4{1.0f, 1.0f, 1.0f, 1.0f},
                      (QECollisionMode)2, &o->collisionInfo, (unsigned)cd->collisionSpheresMaterialID);
    }
}

// A critter that yields a negative index is ignored, as is a call before the lists exist.
void CSCritterCollision::DisableCollisionSpheres(bool bDisable, CSCritter* critter) {
    const int i = field->GetCritterIndex(critter);
    if (pOwnObstacles && i >= 0) {
        pOwnObstacles[i].collisionInfo.enabled = bDisable ? 0 : 1;
    }
}

// Compared in squares: a field radius of 100 and an obstacle radius of 5 accept squared distances
// below 11025. A position exactly on the limit is out of reach.
bool CSCritterCollision::InReach(const QEVector3& pos, float r) const {
    const float reach = field->GetRadius() + r;
    return (pos - GetBoxPos()).Dot() < reach * reach;
}

void CSCritterCollision::Message(QEMessage* message) {
    // The id is checked before the cast, because other messages have a different layout. A field
    // that tracks no announced props stops here too.
    if (message->id != CSObstacleMSG::ID || !bObstaclesReady || !pMessageObstacles ||
        !field->GetDescriptor()->bReactToMessagingObstacles) {
        return;
    }
    CSObstacleMSG* m = static_cast<CSObstacleMSG*>(message);
    if (!m->pObstacle || !m->pObstacle->pLocalToWorld) {
        return;
    }
    if (m->bPresent) {
        ObstacleThere(m->pObstacle);
    } else {
        ObstacleGone(m->pObstacle);
    }
}

// A prop is recognised by the address of its position, the same key ObstacleThere stores. One that
// is not tracked changes nothing.
void CSCritterCollision::ObstacleGone(QEProp* prop) {
    QEVector3* pos = prop->GetPosPtr();
    for (int i = 0; i < CS_MESSAGE_OBSTACLES; i++) {
        if (pMessageObstacles[i].position == pos) {
            pMessageObstacles[i].position = nullptr;
            messageObstacleCount--;
            return;
        }
    }
}

// The scan looks for the prop itself, a free record and the farthest tracked one in a single pass.
// It cannot stop at the first free record, since the prop may already sit in a later one.
void CSCritterCollision::ObstacleThere(QEProp* prop) {
    QEVector3* pos = prop->GetPosPtr();
    const float r = PropRadius(prop);
    if (!InReach(*pos, r)) {
        return;
    }
    int free = -1;
    int farthest = -1;
    float farthestDist = 0.0f;
    const QEVector3 centre = GetBoxPos();
    for (int i = 0; i < CS_MESSAGE_OBSTACLES; i++) {
        CSObstacle* o = &pMessageObstacles[i];
        if (o->position == pos) {
            return; // already tracked
        }
        if (!o->position) {
            free = free < 0 ? i : free;
            continue;
        }
        const float dist = (*o->position - centre).Dot();
        if (dist > farthestDist) {
            farthestDist = dist;
            farthest = i;
        }
    }
    int slot = free;
    if (slot < 0) {
        // With all records taken, a newcomer must be nearer the box centre than the farthest. If
        // that one has a squared distance of 2500, a newcomer at 2000 replaces it and one at 3000
        // is dropped.
        if (farthest < 0 || (*pos - centre).Dot() >= farthestDist) {
            return;
        }
        slot = farthest;
    } else {
        // Counted only when a free record is filled; replacing one leaves the total unchanged.
        messageObstacleCount++;
    }
    pMessageObstacles[slot].position = pos;
    pMessageObstacles[slot].radius = r;
    pMessageObstacles[slot].bReactionInducing = true;
}

void CSCritterCollision::Update() {
    PXPreCalcCollision::Update();
    if (!bObstaclesReady || !pMessageObstacles || messageObstacleCount <= 0 ||
        !field->GetDescriptor()->bReactToMessagingObstacles) {
        return;
    }
    // Records are freed in place, leaving gaps, so loops over this list visit every slot and test
    // for a null position.
    for (int i = 0; i < CS_MESSAGE_OBSTACLES; i++) {
        CSObstacle* o = &pMessageObstacles[i];
        if (o->position && !InReach(*o->position, o->radius)) {
            o->position = nullptr;
            messageObstacleCount--;
        }
    }
}

// Looks through the lists whose reactions are switched on. With a critter radius of 10, an
// activation distance of 30 and an obstacle radius of 15 the reach is 55, so squared distances
// below 3025 count.
bool CSCritterCollision::IsReactionInducingObstacleNear(CSCritter* critter, CSObstacle** out) {
    CSCritterFieldDescriptor* d = field->GetDescriptor();
    CSCritterCollisionDescriptor* cd = &d->collisionDescriptor;
    const QEVector3* self = critter->GetCollisionSpherePosition(0);
    const QEVector3 at = *critter->GetPosition();
    const float own = critter->GetCollisionSphereRadius(0) + d->reactionActivateDistance;
    CSObstacle* found = nullptr;
    const auto search = [&](CSObstacle* list, int n, bool bSkipSelf) {
        for (int i = 0; i < n; i++) {
            CSObstacle* o = &list[i];
            if (!o->position || !o->bReactionInducing) {
                continue;
            }
            // The own list also holds the asking critter, whose record lies at distance zero from
            // its own first sphere. Without this test a critter would react to itself.
            if (bSkipSelf && self && (*o->position - *self).Dot() == 0.0f) {
                continue; // the critter itself
            }
            const float reach = o->radius + own;
            if ((*o->position - at).Dot() < reach * reach) {
                // The search goes on after a hit, so the last match is reported, not the nearest.
                // A hit in a later list replaces one from an earlier list.
                found = o;
            }
        }
    };
    if (d->bReactToEachOther && pOwnObstacles) {
        search(pOwnObstacles, field->GetCritterCount(), true);
    }
    if (pOtherObstacles && cd->bIntersectingCFCritterObstacles && d->bReactToOtherCritters) {
        search(pOtherObstacles, otherObstacleCount, false);
    }
    if (pMessageObstacles && messageObstacleCount > 0 && d->bReactToMessagingObstacles) {
        search(pMessageObstacles, CS_MESSAGE_OBSTACLES, false);
    }
    // The caller may pass null to learn only whether something is near. Otherwise it receives null
    // when nothing was found, and must check that before asking for an escape point.
    if (out) {
        *out = found;
    }
    return found != nullptr;
}

// The record must still have a position. For an obstacle of radius 20 at the origin, a critter of
// radius 5 at (30, 0, 40) and a movement distance of 100, the direction is (0.6, 0, 0.8) and the
// distance 125, so the requested point lies (75, 0, 100) beyond the critter.
QEVector3 CSCritterCollision::GeneratePositionAwayFromObstacle(CSCritter* critter, CSObstacle* o, bool bClip,
                                                              bool bSnap) {
    const QEVector3 at = *critter->GetPosition();
    const float distance = o->radius + critter->GetRadius() + field->GetDescriptor()->reactionMovementDistance;
    QEVector3 dir = at - *o->position;
    const float len = dir.Magnitude();
    // At the very same spot there is no direction to flee in, so +X is used and a division by zero
    // avoided.
    dir = len > 0.0f ? dir * (1.0f / len) : QEVector3{1.0f, 0.0f, 0.0f, 0.0f};
    return field->GeneratePositionUsingDirection(at, dir, distance, 0.0f, 0.0f, bClip, bSnap);
}

bool CSCritterCollision::LoadLine(QEIniLine* line) {
    return PXPreCalcCollision::LoadLine(line) || line->LoadInt("collisionCritterFieldID", &collisionCritterFieldID);
}

bool CSCritterCollision::IsObstaclePropCritterField(QEProp* prop) {
    return prop && (prop->flags & (u32)CS_CRITTER_FIELD_FLAG) != 0;
}

// An id that names no loaded critter field (or names this one) answers
// from the field's own samples rather than from nothing.
PXPreCalcCollision* CSCritterCollision::Answering() {
    // An id of 0 means that no other field was named, which skips the lookup.
    if (collisionCritterFieldID == 0) {
        return this;
    }
    // Looked up on every query, with no pointer kept, so the answer follows whichever prop the id
    // resolves to at that moment.
    QEProp* other = QESceneManager::PropResolver_Resolve(collisionCritterFieldID);
    if (!IsObstaclePropCritterField(other) || other == (QEProp*)field) {
        return this;
    }
    // The other field's own samples (the queries call the base's lookups,
    // so a loop of ids never recurses).
    return static_cast<CSCritterField*>(other)->GetCollision();
}

float CSCritterCollision::GetFloor(const QEVector3& pos, bool flag) {
    PXPreCalcCollision* c = Answering();
    return c->PXPreCalcCollision::GetFloor(pos, flag);
}

// Height, normal, colour and material choose their sampler in the same way, so one critter's floor
// data comes from a single field.
QEVector3 CSCritterCollision::GetFloorNormal(const QEVector3& pos, bool flag) {
    PXPreCalcCollision* c = Answering();
    return c->PXPreCalcCollision::GetFloorNormal(pos, flag);
}

QEVector4 CSCritterCollision::GetFloorColour(const QEVector3& pos, bool flag) {
    PXPreCalcCollision* c = Answering();
    return c->PXPreCalcCollision::GetFloorColour(pos, flag, true);
}

u32 CSCritterCollision::GetFloorMaterialID(const QEVector3& pos, bool flag) {
    PXPreCalcCollision* c = Answering();
    return c->PXPreCalcCollision::GetFloorMaterialID(pos, flag);
}
