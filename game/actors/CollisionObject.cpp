/*
 * Moves a sphere through the level and sorts what it touches into floor, wall and roof lists by
 * the contact normal and surface bits. Init sets up the lists, picks one of two resolvers and
 * settles the start position through Teleport. Update then clears the lists, runs the resolver on
 * the sphere's centre, optionally pushes the centre out of overlaps and writes the position back.
 * The iterative resolver sweeps and deflects the move pass by pass, while the quick one tests only
 * the end point. The queries read the lists, which keep their contents until the next Update that
 * really moves or the next Teleport.
 */
#include "game/actors/CollisionObject.h"

#include <cassert>
#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsPushOut.h"

namespace {

const QEVector3 kUp = {0.0f, 1.0f, 0.0f, 0.0f};
const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

// The sign used to keep 0.05 of separation: a zero counts as positive so
// that a move along the surface still leaves it.
float SignOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// Exact comparison on purpose of x, y and z alone; w plays no part in whether two contacts are the
// same point.
bool SamePos(const QEVector3& a, const QEVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

// ------------------------------------------------------------ descriptor and lists

void ColObjDescriptor::Init() {
    radius = 0.0f;
    heightOffset = 0.0f;
    mode = QECOLLISION_MODE_ALL;
    defaultResponse = COLOBJ_RESPONSE_SLIDE;
    maxIterations = 1;
    spareByte = 0;
    queryFlags = 0;
    // A normal's y above 0.8 (a slope under about 37 degrees) is floor and below -0.8 is roof; the
    // rest is wall. The approach limit of -1 is the lowest dot product two unit vectors can have,
    // so these defaults lead to defaultResponse.
    floor = {0.8f, -1.0f, 1, 0, 4};
    wall = {0.0f, -1.0f, 1, 1, 4};
    roof = {-0.8f, -1.0f, 1, 0, 4};
    spareFloat = 0.0f;
}

// A contact at a point already listed replaces the old entry, so repeated passes against one point
// use one slot. Once the list is full, a contact at a new point is dropped.
void ContextInfo::Add(const QECollisionResult* result) {
    for (int i = 0; i < count; i++) {
        if (SamePos(results[i].pos, result->pos)) {
            results[i] = *result;
            return;
        }
    }
    if (count < capacity) {
        results[count++] = *result;
    }
}

// The index is written only when a match is found, so the caller must test the return value before
// using it.
bool ContextInfo::HitObject(QEPropDescriptor* descriptor, int* index) {
    if (!descriptor) {
        return false;
    }
    for (int i = 0; i < count; i++) {
        QEProp* p = results[i].GetProp();
        if (p && p->pDescriptor == descriptor) {
            if (index) {
                *index = i;
            }
            return true;
        }
    }
    return false;
}

bool ContextInfo::HitID(unsigned int mask) const {
    for (int i = 0; i < count; i++) {
        if (results[i].collisionFlags & mask) {
            return true;
        }
    }
    return false;
}

// Goes by contact, not by prop: a prop touched at two points in this list receives the message
// twice.
void ContextInfo::SendMessageToProps(QEMessage* msg) {
    if (!msg) {
        return;
    }
    for (int i = 0; i < count; i++) {
        if (QEProp* p = results[i].GetProp()) {
            p->Message(msg);
        }
    }
}

// ------------------------------------------------------------ life cycle

bool CollisionObject::SetUpLists() {
    // One array backs all three lists, in the order floor, wall, roof. With capacities of 4 each
    // it holds 12 results, the wall list starts at 4 and the roof list at 8. A negative capacity
    // counts as 0.
    const ColObjDescriptor* d = pDescriptor;
    const int caps[3] = {d->floor.capacity > 0 ? d->floor.capacity : 0, d->wall.capacity > 0 ? d->wall.capacity : 0,
                         d->roof.capacity > 0 ? d->roof.capacity : 0};
    const int total = caps[0] + caps[1] + caps[2];
    // A later Init with larger lists must not write past the first array.
    if (pResults && total > resultCapacity) {
        ::operator delete(pResults);
        pResults = nullptr;
        resultCapacity = 0;
    }
    if (!pResults && total > 0) {
        pResults = QEHeap_NewZeroedArray<QECollisionResult>(total);
        resultCapacity = pResults ? total : 0;
    }
    // Needing no storage counts as success. If the allocation failed, the lists get capacity 0, so
    // Add stores nothing and the object can still move.
    const bool ok = total == 0 || pResults != nullptr;
    ContextInfo* lists[3] = {&floor, &wall, &roof};
    int at = 0;
    for (int i = 0; i < 3; i++) {
        lists[i]->count = 0;
        lists[i]->capacity = ok ? caps[i] : 0;
        lists[i]->results = ok && pResults ? pResults + at : nullptr;
        lists[i]->response = 0;
        at += caps[i];
    }
    return ok;
}

// The descriptor, info, query flags and flags must be in place before the closing Teleport, which
// already runs collision queries with them. The result tells only whether the contact lists got
// their storage.
bool CollisionObject::Init(ColObjDescriptor* descriptor, const QEVector3& pos, bool bQuick, QECollisionInfo* info,
                           bool bAddSphere, bool bAlwaysTest, unsigned int sphereFlags, QEProp* owner,
                           bool bKnockBackTest) {
    flags = 0;
    pOwner = owner;
    pDescriptor = descriptor;
    const bool ok = SetUpLists();
    pInfo = info;
    position = QEVector(pos, 1.0f);
    queryFlags = descriptor->queryFlags;
    SetFlag(FLAG_ALWAYS_TEST, bAlwaysTest);
    SetFlag(FLAG_PUSH_OUT, false);
    SetFlag(FLAG_KNOCK_BACK, bKnockBackTest);
    resolver = bQuick ? &CollisionObject::ResolveCollisionsQuick : &CollisionObject::ResolveCollisions;
    if (bAddSphere) {
        if (QECollisionManager* manager = gQE.GetCollisionManager()) {
            manager->AddSphere(&position.ToVector3(), descriptor->radius, descriptor->heightOffset,
                               QEVector(1.0f, 1.0f, 1.0f, 1.0f), descriptor->mode, info, sphereFlags);
        }
    }
    pExtraMessage = nullptr;
    Teleport(pos, 5.0f, 50);
    return ok;
}

// Clears the descriptor as well, so Init has to run again before the object moves or teleports:
// both read the radius and height offset through it.
void CollisionObject::Deinit() {
    if (pResults) {
        ::operator delete(pResults);
    }
    pResults = nullptr;
    resultCapacity = 0;
    floor = wall = roof = ContextInfo{};
    pDescriptor = nullptr;
    position = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
}

// ------------------------------------------------------------ queries

QEProp* CollisionObject::GetFloorProp() { return floor.count > 0 ? floor.results[0].GetProp() : nullptr; }

// Reads the last floor contact, where GetFloorProp reads the first. After the quick resolver the
// last one is the deepest, because SortResults puts it there.
unsigned int CollisionObject::GetFloorMaterialID() {
    return floor.count > 0 ? floor.results[floor.count - 1].collisionFlags : 0;
}

QEProp* CollisionObject::GetProp() { return wall.count > 0 ? wall.results[0].GetProp() : nullptr; }

// The collide message goes first and the extra one second. The prop may change its collision info
// while answering, and SphereCheck looks at that afterwards.
void CollisionObject::TellProp(QEProp* prop, QECollisionInfo* info) {
    CollisionObjectCollideMsg msg(info, this);
    prop->Message(&msg);
    if (pExtraMessage) {
        prop->Message(pExtraMessage);
    }
}

void CollisionObject::SendMessageToProps(QEMessage* msg) {
    floor.SendMessageToProps(msg);
    wall.SendMessageToProps(msg);
    roof.SendMessageToProps(msg);
}

// ------------------------------------------------------------ contacts

ContextInfo* CollisionObject::StoreResult(const QECollisionResult* result, const QEVector3* dir) {
    // The wall mask beats the normal, so a flat surface with such a bit is still a wall. Next
    // comes floor, by slope or mask, then roof, and what is left is wall. A surface carrying both
    // floor and roof bits therefore ends up as floor.
    const ColObjDescriptor* d = pDescriptor;
    const float u = result->normal.y;
    const u32 surface = result->collisionFlags;
    ContextInfo* list = &wall;
    const ColObjResponse* record = &d->wall;
    if (!(surface & d->wall.forceMask)) {
        if (u > d->floor.threshold || (surface & d->floor.forceMask)) {
            list = &floor;
            record = &d->floor;
        } else if (u < d->roof.threshold || (surface & d->roof.forceMask)) {
            list = &roof;
            record = &d->roof;
        }
    }
    // The dot product is -1 for a head-on hit and 0 for a grazing one, so the record's own
    // response applies only to approaches steeper than its limit. The list has a single response,
    // and the latest contact sets it.
    list->response = dir->Dot(result->normal) < record->approachLimit ? record->response : d->defaultResponse;
    list->Add(result);
    return list;
}

// Not a full sort: it swaps the deepest contact into last place and leaves the others in no
// particular order. It relies on dist being a depth, as it is for overlap tests; in a sweep dist
// is a fraction of the move.
void CollisionObject::SortResults() {
    ContextInfo* lists[3] = {&floor, &wall, &roof};
    for (ContextInfo* l : lists) {
        if (l->count <= 1) {
            continue;
        }
        int deepest = 0;
        float best = 0.0f;
        for (int i = 0; i < l->count; i++) {
            if (l->results[i].dist > best) {
                best = l->results[i].dist;
                deepest = i;
            }
        }
        QECollisionResult t = l->results[deepest];
        l->results[deepest] = l->results[l->count - 1];
        l->results[l->count - 1] = t;
    }
}

// ------------------------------------------------------------ moving

int CollisionObject::Update(QEVector3* move, float) {
    QECollisionTempDisableHelper own(pInfo, false);
    flags &= ~FLAG_UPDATING;
    // For a move shorter than 0.01 the lists stay as they were, so an actor standing still keeps
    // reporting the contacts of its last real move.
    if (move->MagSquared() < 0.0001f && !(flags & FLAG_ALWAYS_TEST)) {
        return HasHitAnything() ? COLOBJ_HIT : COLOBJ_NO_HIT;
    }
    // position is the actor's reference point and the sphere sits heightOffset above it. The
    // resolvers work on the centre, and the offset is taken off again at the end.
    QEVector3 centre = position.ToVector3() + kUp * pDescriptor->heightOffset;
    ResetResults();
    (this->*resolver)(&centre, move, pDescriptor->maxIterations);
    if (flags & FLAG_PUSH_OUT) {
        PerformPushOut(&centre);
    }
    position = QEVector(centre - kUp * pDescriptor->heightOffset, position.w);
    return HasHitAnything() ? COLOBJ_HIT : COLOBJ_NO_HIT;
}

// Returns true with the contact that blocks the move. A prop hit on the way is told at once, and
// if it disables its collision in reply the sweep is repeated to find what lies behind. When every
// pass ends that way the answer is false: with maxIterations 1, a prop that switches itself off
// lets the mover through in the same update.
bool CollisionObject::SphereCheck(const QEVector3& from, const QEVector3& to, float radius, QECollisionResult* result,
                                  QECollisionMode mode, int queryMask) {
    const int passes = pDescriptor->maxIterations > 0 ? pDescriptor->maxIterations : 1;
    for (int i = 0; i < passes; i++) {
        result->Init();
        if (!QECollision_SweepSphereCollide(from, to, radius, result, mode, queryMask)) {
            return false;
        }
        QECollisionInfo* info = result->GetInfo();
        QEProp* prop = result->GetProp();
        if (!prop || !info) {
            return true;
        }
        TellProp(prop, info);
        if (info->enabled) {
            return true;
        }
        // The prop switched its collision off in answer: sweep again.
    }
    return false;
}

// Turns what is left of the move after a hit into the move for the next pass, according to the
// response StoreResult has just put in the list.
QEVector3 CollisionObject::CalculateNewVelocity(const QEVector3& move, const QEVector3& dir, float remaining,
                                                ContextInfo* list, const QEVector3* previousNormal,
                                                const QEVector3& initialDir) {
    const QECollisionResult* last = list->LastResult();
    const QEVector3 n = last ? last->normal : kUp;
    const QEVector3 r = dir * remaining;
    // The remainder on the initial direction, so that no pass turns back.
    const QEVector3 p = initialDir * r.Dot(initialDir);
    QEVector3 out = move;
    switch (list->response) {
    case COLOBJ_RESPONSE_SLIDE: {
        out = p;
        // Removes the part going into the surface and adds 0.05 away from it. With 10 left along
        // (0.6, -0.8, 0) on a flat floor, p is (6, -8, 0), d is 8 and the result is (6, 0.05, 0).
        const float d = -out.Dot(n);
        out += n * (d + 0.05f * SignOf(d));
        if (previousNormal && previousNormal->Dot(out) < 0.0f) {
            // The slide runs into the previous surface: follow the crease,
            // eased out of both.
            const QEVector3 c = Cross(n, *previousNormal);
            // c is not normalised: its length is the sine of the angle between the normals. At a
            // right-angled corner the full motion along the crease survives, and between nearly
            // parallel surfaces little more than the ease-out remains.
            out = c * p.Dot(c);
            out += (*previousNormal + n) * 0.1f;
        }
        break;
    }
    case COLOBJ_RESPONSE_PUSH_H:
    case COLOBJ_RESPONSE_PUSH_H2: {
        out = p;
        QEVector3 h = QEVector(n.x, 0.0f, n.z);
        const float L = h.Normalise();
        // Cancels the motion into the surface by a horizontal push only, leaving the vertical part
        // alone. Dividing by L makes up for the slope: for normal (0.8, 0.6, 0) and move (-4, 0,
        // 0), k is 3.2 / 0.8 = 4 and x ends at 0.05. A vertical normal has no horizontal part,
        // hence the zero case.
        const float k = L == 0.0f ? 0.0f : -out.Dot(n) / L;
        out += h * (k + 0.05f * SignOf(k));
        break;
    }
    case COLOBJ_RESPONSE_STOP:
        // A zero move also ends the resolver, at the length test of its next pass.
        out = kZero;
        break;
    case COLOBJ_RESPONSE_BOUNCE:
        // Starts from the whole remainder, not its projection, since a bounce may turn back: (3,
        // -4, 0) on a flat floor becomes (3, 4, 0).
        out = r;
        out += n * (-2.0f * out.Dot(n));
        break;
    default:
        break;
    }
    return out;
}

// Works on both arguments: centre advances by the distance travelled, and move is left holding the
// last deflected move, which the caller gets back.
void CollisionObject::ResolveCollisions(QEVector3* centre, QEVector3* move, int iterations) {
    const ColObjDescriptor* d = pDescriptor;
    const QEVector3 initialDir = Normalise(*move);
    QEVector3 previous = kZero;
    bool bPrevious = false;
    for (int pass = 0; pass < iterations; pass++) {
        // 0.0025 is 0.05 squared. The test also keeps the division by len below away from zero.
        if (move->MagSquared() < 0.0025f) {
            break;
        }
        const float len = move->Magnitude();
        const QEVector3 dir = *move / len;
        QECollisionResult hit;
        if (!SphereCheck(*centre, *centre + *move, d->radius, &hit, d->mode, (int)queryFlags)) {
            *centre += *move;
            break;
        }
        // Has to come before CalculateNewVelocity, which takes the response and the normal from
        // this list.
        ContextInfo* list = StoreResult(&hit, &dir);
        const QEVector3 n = hit.normal;
        float denom = -dir.Dot(n);
        // Guards the division when the move runs along the surface or away from it. The margin
        // then becomes huge and travel is clamped to 0, so the sphere never steps backwards.
        denom = denom > 0.000001f ? denom : 0.000001f;
        // Stop 0.05 short of the surface, measured along its normal.
        float travel = len * hit.dist - 0.05f / denom;
        travel = travel > 0.0f ? travel : 0.0f;
        *centre += dir * travel;
        if (len - travel < 0.05f) {
            break;
        }
        *move = CalculateNewVelocity(*move, dir, len - travel, list, bPrevious ? &previous : nullptr, initialDir);
        previous = n;
        bPrevious = true;
    }
}

// On return move holds the displacement really made, push-out included, and is zero if the step
// was too short to try.
void CollisionObject::ResolveCollisionsQuick(QEVector3* centre, QEVector3* move, int) {
    const ColObjDescriptor* d = pDescriptor;
    if (move->MagSquared() < 0.0025f) {
        *move = kZero;
        return;
    }
    if (move->MagSquared() >= d->radius * d->radius) {
        // Long moves cannot tunnel through thin geometry.
        QECollisionResult ray;
        ray.Init();
        // The end point is placed one radius off the surface the ray met. With radius 10 and a
        // move of 30 towards a wall 20 away, the move is cut to 10.
        if (QECollision_RayCollide(*centre, *centre + *move, &ray, QECOLLISION_MODE_ALL, (int)queryFlags)) {
            *move = ray.pos + ray.normal * d->radius - *centre;
        }
    }
    // Measured again because the ray test may have shortened the move to almost nothing.
    const float len = move->Magnitude();
    if (len < 0.05f) {
        *move = kZero;
        return;
    }
    const QEVector3 dir = *move / len;
    QEVector3 target = *centre + *move;
    QECollisionResult contacts[QUICK_CONTACTS];
    // The sphere is tested 5 percent larger, so a surface it merely rests against still counts as
    // a contact; 0.95238 below is 1 / 1.05.
    const int n = QECollision_SphereCollide(target, 1.05f * d->radius, contacts, QUICK_CONTACTS, d->mode,
                                            (int)queryFlags);
    if (n > 0) {
        bool used[QUICK_CONTACTS];
        Tools_PushOut(contacts, target, n, d->radius, used, 0.95238f);
        // Only the first contact's prop is told here. The others are just stored, and
        // SendMessageToProps can reach them from the lists.
        QEProp* prop = contacts[0].GetProp();
        QECollisionInfo* info = contacts[0].GetInfo();
        if (prop && info) {
            TellProp(prop, info);
        }
        for (int i = 0; i < n; i++) {
            StoreResult(&contacts[i], &dir);
        }
        SortResults();
    }
    *move = target - *centre;
    *centre = target;
}

// Places the sphere and works it out of overlaps by repeated pushes, preferring to go up. The
// lists are rebuilt from the last pass, and the result is true even if some overlap remains.
bool CollisionObject::Teleport(const QEVector3& pos, float, int passes) {
    QECollisionTempDisableHelper own(pInfo, false);
    const float radius = pDescriptor->radius;
    QEVector3 centre = pos + kUp * pDescriptor->heightOffset;
    // Kept: a position at the origin is never pushed out (no actor is
    // placed there).
    if (pos.MagSquared() < 0.00001f) {
        passes = 0;
    }
    // The small lift per pass: radius 10 with 50 passes gives 0.1 + 0.2 = 0.3.
    const float step = passes > 0 ? 0.1f + radius / (float)passes : 0.0f;
    QECollisionResult contacts[TELEPORT_CONTACTS];
    bool used[TELEPORT_CONTACTS] = {};
    int lastCount = 0;
    for (int pass = 0; pass < passes; pass++) {
        lastCount = QECollision_SphereCollide(centre, radius, contacts, TELEPORT_CONTACTS, QECOLLISION_MODE_ALL,
                                              (int)queryFlags);
        if (lastCount == 0) {
            break;
        }
        const QEVector3 before = centre;
        Tools_PushOut(contacts, centre, lastCount, radius, used, 1.0f);
        float deepest = 0.0f;
        for (int i = 0; i < lastCount; i++) {
            if (used[i] && contacts[i].dist > deepest) {
                deepest = contacts[i].dist;
            }
        }
        // A push downwards, or a deep overlap that left the height unchanged, is turned into a
        // lift so that the actor does not sink through the ground. With radius 10 and step 0.3, a
        // depth of 5 raises it by 0.3 and a depth of 9.5 by 7.125.
        if (centre.y < before.y || (centre.y == before.y && deepest > 0.2f * radius)) {
            centre.y = before.y + (deepest < 0.9f * radius ? step : 0.75f * deepest);
        } else if (deepest < 0.25f) {
            break;
        }
    }
    ResetResults();
    // Stops at the first contact the push-out did not use. If the last test found no overlap, or
    // no pass ran, lastCount is 0 and the lists stay empty.
    for (int i = 0; i < lastCount && used[i]; i++) {
        StoreResult(&contacts[i], &kUp);
    }
    position = QEVector(centre - kUp * pDescriptor->heightOffset, position.w);
    return true;
}

// Corrects the centre after the resolver, before Update writes the position back. These contacts
// are not stored, so they do not affect the lists or Update's result.
void CollisionObject::PerformPushOut(QEVector3* centre) {
    QECollisionResult contacts[PUSHOUT_CONTACTS];
    const int n = QECollision_SphereCollide(*centre, pDescriptor->radius, contacts, PUSHOUT_CONTACTS,
                                            pDescriptor->mode, (int)queryFlags);
    if (n == 0) {
        return;
    }
    bool used[PUSHOUT_CONTACTS];
    Tools_PushOut(contacts, *centre, n, pDescriptor->radius, used, 0.95f);
    if (!(flags & FLAG_KNOCK_BACK) || !pOwner) {
        return;
    }
    // An owner without a matrix has no facing, and the knock-back is then purely upwards.
    const QEVector3 facing = pOwner->pLocalToWorld ? pOwner->GetDir() : kZero;
    for (int i = 0; i < n; i++) {
        QEProp* prop = contacts[i].GetProp();
        if (used[i] && prop && (contacts[i].collisionFlags & 0x40000000u)) {
            HurtMessage hurt;
            // Throws the owner back against its facing and slightly up: facing (0, 0, 1) gives (0,
            // 100, -500). One message is sent per matching contact.
            hurt.Init(2, prop, QEVector(-500.0f * facing.x, 100.0f, -500.0f * facing.z), false,
                      HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
            pOwner->Message(&hurt);
        }
    }
}
