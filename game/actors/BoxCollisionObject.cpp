/*
 * Moves a box against the collision scene and works out how contacts change its step. A resolver
 * casts from the box centre towards the destination, and RespondToHits gathers the contacts into
 * one Corrections record: P shifts the position, M changes the step, and V is a rebound averaged
 * over k contacts. FinishMove applies them around ValidatePosition, whose single ray may still
 * refuse the step. The trapped flag and speedSq are set early in a pass because the later prop
 * rules read them. Teleport works apart from this and fits the transform to the ground.
 */
#include "game/actors/BoxCollisionObject.h"

#include <cmath>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "engine/collision/QECollisionManager.h"

namespace {

const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};
const float kHalfPi = 1.5707964f;
const int kShatterMsg = 271;

// Zero for plain geometry or a prop without a descriptor, so every type test on it fails and it is
// handled as an ordinary surface.
u32 TypesOf(QEProp* prop) { return prop && prop->pDescriptor ? prop->pDescriptor->searchMask : 0; }

} // namespace

void CollisionMoveMsg::Init(const QEVector3& moveBy, const QEVector3& v) {
    offset = QEVector(moveBy, 0.0f);
    const float dt = gUpdateTimeDelta;
    // v is a displacement per frame, as VehicleContact passes it: 0.5 in a frame time of 0.02 is
    // sent as 25.
    velocity = dt > 0.0f ? QEVector(v / dt, 0.0f) : QEVector(0.0f, 0.0f, 0.0f, 0.0f);
}

// ------------------------------------------------------------ set-up

bool BoxCollisionObject::Init(ColObjDescriptor* descriptor, Matrix* transform, BoundingVolume* box,
                              QECollisionInfo* info, bool bAddSphere, bool bAlwaysTest, unsigned int sphereFlags) {
    // Both pointers start null, so the owner sets them after Init; until then there is no rumble
    // and no ShoveOver message.
    pRumble = nullptr;
    pOwner = nullptr;
    pDescriptor = descriptor;
    pTransform = transform;
    const QEVector3 m = box->min, s = box->size;
    for (int i = 0; i < 8; i++) {
        // The index bits choose the side: 1 for x, 2 for z, 4 for y. Corners 0 to 3 are thus the
        // bottom face and 4 to 7 the top, and corner 7 lies diagonally opposite corner 0.
        // Teleport, UpdateNormal and the box sweep rely on this order.
        localCorners[i] = QEVector(m.x + ((i & 1) ? s.x : 0.0f), m.y + ((i & 4) ? s.y : 0.0f),
                                   m.z + ((i & 2) ? s.z : 0.0f), 1.0f);
        UpdateNormal(i);
        localCorners[i].ToVector3() = localCorners[i].ToVector3() * 0.95f;
        localCorners[i].w = 1.0f;
    }
    flags = 0;
    queryFlags = descriptor->queryFlags;
    wallRestitution = 1.3f;
    scale = 1.0f;
    const bool ok = SetUpLists();
    pInfo = info;
    bIgnoreProps = 0;
    SetFlag(FLAG_ALWAYS_TEST, bAlwaysTest);
    ignoredTypes = PROP_KNOCKABLE;
    fastIgnoredTypes = PROP_IGNORABLE;
    speedThreshold = 50.0f;
    mass = 1.0f;
    if (bAddSphere) {
        if (QECollisionManager* manager = gQE.GetCollisionManager()) {
            manager->AddSphere(transform->Translation3(), descriptor->radius, descriptor->heightOffset,
                               QEVector(1.0f, 0.0f, 0.0f, 1.0f), descriptor->mode, info, sphereFlags);
        }
    }
    pExtraMessage = nullptr;
    resolver = &CollisionObject::ResolveCollisions; // the virtual slot: this class's
    // Must come after the fields above: it reads the descriptor, pInfo, the transform and
    // localCorners. The transform needs a valid rotation and translation before Init, and Init
    // changes it.
    Teleport(*transform->Translation3(), 10.0f, 100);
    return ok;
}

// Leans the up axis outwards to the corner's side. With an unrotated transform, corner 3 gets
// (0.25, 0.5, 0.25) and corner 0 gets (-0.25, 0.5, -0.25). The result is not of unit length, and
// the sideways parts cancel over the four corners.
void BoxCollisionObject::UpdateNormal(int corner) {
    // Top corners have no normal, which lets callers loop over all eight.
    if (corner < 0 || corner >= 4) {
        return;
    }
    const QEVector3 X = *pTransform->XAxis3(), Y = *pTransform->YAxis3(), Z = *pTransform->ZAxis3();
    const float sx = (corner & 1) ? 1.0f : -1.0f;
    const float sz = (corner & 2) ? 1.0f : -1.0f;
    cornerNormals[corner] = QEVector((X * sx + Z * sz + Y * 2.0f) * 0.25f, 0.0f);
}

void BoxCollisionObject::Reset(const QEVector3& pos, const QEVector3& rot) {
    flags &= ~(u32)(FLAG_STUCK | FLAG_TRAPPED);
    rotation = QEVector(rot, 0.0f);
    speedSq = 0.0f;
    Teleport(pos, 0.0f, 0);
    // Teleport may have shifted the box to suit the ground. Writing pos again keeps only its tilt,
    // so the box stands exactly at the requested point.
    pTransform->SetTranslation(pos);
    position = QEVector(pos, 1.0f);
}

bool BoxCollisionObject::Teleport(const QEVector3& pos, float, int) {
    // Keeps the corner rays from hitting the mover's own collision shape while this function runs.
    QECollisionTempDisableHelper own(pInfo, false);
    const float h = pDescriptor->heightOffset;
    const QEVector3 centre = pos + ApplyRotMatrix(QEVector(0.0f, h, 0.0f), pTransform);
    QEVector3 corners[4];
    QEVector3 mean = kZero;
    for (int i = 0; i < 4; i++) {
        corners[i] = ApplyRotMatrix(localCorners[i].ToVector3(), pTransform) + pos;
        // Summed before the corner is lifted, so that the height taken from it below is the box's
        // own and not the ground's.
        mean += corners[i];
        QECollisionResult r;
        r.Init();
        if (QECollision_RayCollide(centre, corners[i], &r, QECOLLISION_MODE_STATIC, 0x200)) {
            // The corner moves straight up to the hit plane, keeping x and z. On level ground at y
            // = 0, a corner at -0.3 rises by 0.05 + 0.3 to 0.05. A vertical surface has no such
            // height and would divide by zero, so there the corner takes the hit point.
            if (r.normal.y != 0.0f) {
                // The corner lifted onto the surface, plus 0.05.
                corners[i].y += 0.05f + (r.pos - corners[i]).Dot(r.normal) / r.normal.y;
            } else {
                corners[i] = r.pos;
            }
        }
    }
    mean = mean * 0.25f;
    const float height = (centre - mean).Magnitude();
    // Four lifted corners need not lie in one plane. Corners 0 and 1 with the midpoint of 2 and 3
    // always give three points for the tilt.
    const QEVector3 m = (corners[2] + corners[3]) * 0.5f;
    // (m - c1) x (m - c0), right-handed: up for a level box.
    const QEVector3 n = Normalise(Cross(m - corners[0], m - corners[1]));
    // Read before the calls below rewrite the rotation.
    const float yaw = PXMath_GetYaw(pTransform);
    const float dx = n.Dot(*pTransform->XAxis3());
    const float dz = n.Dot(-*pTransform->ZAxis3());
    // Rounding can push the dot product just past 1, where acosf returns NaN, hence the clamp. A
    // ground normal at right angles to the X axis gives half pi and so a roll of 0; a dot product
    // of 0.5 gives about 0.52 radians.
    const float roll = acosf(dx < -1.0f ? -1.0f : (dx > 1.0f ? 1.0f : dx));
    const float pitch = acosf(dz < -1.0f ? -1.0f : (dz > 1.0f ? 1.0f : dz));
    pTransform->SetRotationRoll(kHalfPi - roll);
    pTransform->RotatePitch(pTransform, kHalfPi - pitch);
    pTransform->RotateYaw(pTransform, yaw);
    // Uses the Y axis of the new rotation, so it must follow the rotate calls. height runs from
    // the centre to the bottom corners and h from the origin to the centre; with 0.7 and 0.5 the
    // origin stands 0.2 above the corners.
    const QEVector3 placed = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f +
                             *pTransform->YAxis3() * (height - h);
    pTransform->SetTranslation(placed);
    position = QEVector(placed, 1.0f);
    ResetResults();
    return true;
}

// ------------------------------------------------------------ resolving

void BoxCollisionObject::Rumble(float strength, float pulse, float duration) {
    if (pRumble) {
        pRumble->RumblePlay(strength, pulse, duration, 0, 4.0f);
    }
}

// worldCorners must already hold the destination corners. A hit counts even when its prop is then
// passed, so ignored props add to the total that decides whether the box is trapped.
int BoxCollisionObject::RayCheck(QEVector3* centre, const QEVector3& move, QECollisionResult* results,
                                 QECollisionMode mode, int queryMask) {
    const float dt = gUpdateTimeDelta;
    // Set before the loop because IsFast reads it. A move of 1.2 in a frame time of 0.02 is 60 per
    // second, or 3600 squared, which is above the default threshold of 50 squared, 2500.
    speedSq = dt > 0.0f ? QEVector(move.x / dt, 0.0f, move.z / dt).MagSquared() : 0.0f;
    QECollisionTempDisableHelperVect<8> passed;
    int hits = 0;
    for (int i = 0; i < 8; i++) {
        results[i].Init();
        if (!QECollision_RayCollide(*centre, worldCorners[i].ToVector3(), &results[i], mode, queryMask)) {
            continue;
        }
        hits++;
        QEProp* prop = results[i].GetProp();
        QECollisionInfo* info = results[i].GetInfo();
        if (!prop || !info || bIgnoreProps) {
            continue;
        }
        const u32 types = TypesOf(prop);
        if ((types & ignoredTypes) || ((types & fastIgnoredTypes) && IsFast())) {
            passed.Push(info, false);
        }
        TellProp(prop, info);
    }
    return hits;
}

void BoxCollisionObject::RespondToHits(QECollisionResult* results, const QEVector3* offsets, int count,
                                       const QEVector3& c, const QEVector3& move, const QEVector3& dir,
                                       bool bCorners, Corrections* out, QECollisionTempDisableHelper* heavy) {
    // Runs parallel to results and stays null where nothing was hit; count must not exceed its
    // size.
    ContextInfo* lists[QECOLLISION_MAX_BOX_SWEEP_RESULTS] = {};
    int wallHits = 0, otherHits = 0, heavyHits = 0;
    QECollisionInfo* heavyInfo = nullptr;
    for (int i = 0; i < count; i++) {
        if (!results[i].hit) {
            continue;
        }
        // The first pass files and counts every hit, because the second divides by these totals.
        // Props skipped later still count: of two wall hits with one ignored, the other supplies
        // only half its push-out.
        lists[i] = StoreResult(&results[i], &dir);
        (lists[i] == &wall ? wallHits : otherHits)++;
        if (TypesOf(results[i].GetProp()) & PROP_HEAVY) {
            heavyHits++;
            heavyInfo = results[i].GetInfo();
        }
    }
    bool bShoved = false;
    for (int i = 0; i < count; i++) {
        if (!results[i].hit) {
            if (bCorners) {
                UpdateNormal(i);
            }
            continue;
        }
        const QECollisionResult& r = results[i];
        QEProp* prop = r.GetProp();
        const u32 types = TypesOf(prop);
        bool bHeavy = false;
        if (prop) {
            if (bIgnoreProps || (types & ignoredTypes)) {
                continue;
            }
            if ((types & fastIgnoredTypes) && IsFast()) {
                Rumble(0.25f, 0.8f, 0.3f);
                if (bCorners) {
                    UpdateNormal(i);
                }
                continue;
            }
            EnemyVehicleMsg enemy;
            prop->Message(&enemy);
            if (enemy.bAnswered) {
                if (bCorners) {
                    UpdateNormal(i);
                }
                continue;
            }
            // Only a side contact pushes vehicles apart. One on the floor or roof list falls
            // through to the lift below, but leaves the corner normal alone.
            if ((types & PROP_RACE_VEHICLE) && lists[i] == &wall) {
                VehicleContact(prop, c, move, wallHits, &bShoved, &out->P, &out->M, &out->k);
                continue;
            }
            bHeavy = (types & PROP_HEAVY) != 0;
            // No correction from a heavy prop that holds a trapped box; the test after the loop
            // makes the prop passable instead.
            if (bHeavy && heavyHits >= 3 && (flags & FLAG_TRAPPED)) {
                continue;
            }
        }
        if (bCorners && i < 4 && !(types & PROP_RACE_VEHICLE)) {
            cornerNormals[i] = QEVector(r.normal, 0.0f);
        }
        const QEVector3& d = offsets[i];
        if (lists[i] == &wall) {
            // Flattened so that a sloping wall pushes only sideways. P is shared by wallHits: four
            // corners each 0.2 deep give 0.05 apiece, 0.2 together. V is shared later by k. Moving
            // into a heavy prop at 1 per frame gives a rebound of 1.6, leaving 0.6 away from it.
            const QEVector3 hn = Normalise(QEVector(r.normal.x, 0.0f, r.normal.z));
            out->P += hn * (d.Dot(hn) / (float)wallHits);
            const float e = bHeavy ? 1.6f : wallRestitution;
            out->V -= hn * (e * move.Dot(hn));
            out->k += 1.0f;
            Rumble(0.35f, 0.3f, gUpdateTimeDelta);
        } else if (r.normal.y != 0.0f) {
            // Lifted onto the surface, averaged over the non-wall hits, with
            // 10 % extra.
            out->M.y += 1.1f * ((0.05f + d.Dot(r.normal) / r.normal.y) / (float)otherHits);
        }
    }
    // The caller owns the helper, so the prop stays passable after this function returns and
    // through FinishMove.
    if (heavyInfo && (((flags & FLAG_TRAPPED) && heavyHits >= 3) || heavyHits >= 5)) {
        heavy->Set(heavyInfo, false); // passable for the validation ray
    }
}

void BoxCollisionObject::FinishMove(QEVector3* centre, QEVector3* move, QEVector3 c, const QEVector3& lift,
                                    const QEVector3& up, QEVector3* dir, Corrections* k) {
    *move += k->M;
    // M is already in the move here, so the ray tests the lifted step. V is added only after the
    // centre has advanced: the rebound changes the move handed back, not this frame's position.
    ValidatePosition(&c, move, &k->V, &k->P, nullptr, dir, &k->k);
    c += *move + k->P;
    // k is 0 when no contact asked for a rebound, and the division must then be skipped.
    if (k->k != 0.0f) {
        *move += k->V / k->k;
    }
    *centre = c - lift + up;
}

void BoxCollisionObject::ResolveCollisions(QEVector3* centre, QEVector3* move, int) {
    flags &= ~(u32)(FLAG_STUCK | FLAG_TRAPPED);
    const QEVector3 up = QEVector(0.0f, pDescriptor->heightOffset, 0.0f);
    // The incoming centre lies straight above the origin, whatever the tilt. Taking up off and
    // adding the rotated lift gives the centre of the tilted box, from which the rays start;
    // FinishMove reverses this.
    const QEVector3 base = *centre - up;
    const QEVector3 lift = ApplyRotMatrix(up, pTransform);
    QEVector3 c = base + lift;
    QEVector3 dir = Normalise(*move);
    for (int i = 0; i < 8; i++) {
        // The corners include the move while the rays start at the centre before it, so each ray
        // covers the travel as well as the box's extent.
        worldCorners[i] = QEVector(ApplyRotMatrix(localCorners[i].ToVector3(), pTransform) * scale + base + *move, 1.0f);
    }
    QECollisionResult results[8];
    const int hits = RayCheck(&c, *move, results, pDescriptor->mode, (int)queryFlags);
    Corrections k = {};
    QECollisionTempDisableHelper heavy;
    // Has to precede RespondToHits, which reads the flag to release heavy props.
    if (hits >= 7) {
        flags |= FLAG_TRAPPED;
    }
    QEVector3 offsets[8];
    for (int i = 0; i < 8; i++) {
        offsets[i] = results[i].pos - worldCorners[i].ToVector3();
    }
    if (hits > 0) {
        RespondToHits(results, offsets, 8, c, *move, dir, true, &k, &heavy);
    } else {
        for (int i = 0; i < 4; i++) {
            UpdateNormal(i);
        }
    }
    FinishMove(centre, move, c, lift, up, &dir, &k);
}

void BoxCollisionObject::ResolveBoxCollisions(QEVector3* centre, QEVector3* move, int) {
    flags &= ~(u32)(FLAG_STUCK | FLAG_TRAPPED);
    const QEVector3 up = QEVector(0.0f, pDescriptor->heightOffset, 0.0f);
    const QEVector3 base = *centre - up;
    const QEVector3 lift = ApplyRotMatrix(up, pTransform);
    QEVector3 c = base + lift;
    QEVector3 dir = Normalise(*move);
    const float dt = gUpdateTimeDelta;
    // RayCheck is not called on this path, so the speed that IsFast needs is set here.
    speedSq = dt > 0.0f ? QEVector(move->x / dt, 0.0f, move->z / dt).MagSquared() : 0.0f;
    Matrix end = *pTransform;
    end.SetTranslation(c + *move);
    // Half extents, from opposite corners: a side of 2, shrunk to 1.9, gives 0.95 at scale 1.
    const QEVector3 size = (localCorners[7].ToVector3() - localCorners[0].ToVector3()) * (0.5f * scale);
    QECollisionResult results[QECOLLISION_MAX_BOX_SWEEP_RESULTS];
    const int n = QECollision_ProtoSweepBoxCollide(c, end, size, results, pDescriptor->mode, (int)queryFlags);
    QEVector3 offsets[QECOLLISION_MAX_BOX_SWEEP_RESULTS];
    QEVector3 groundNormal = QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 endCentre = c + *move;
    const QEVector3 X = *pTransform->XAxis3(), Y = *pTransform->YAxis3(), Z = *pTransform->ZAxis3();
    for (int i = 0; i < n; i++) {
        results[i].hit = 1;
        // How far the box at its destination reaches past the contact's
        // plane (n . x = the normal's fourth word; the result's pos is the
        // box's point, not the surface's), along the normal: what a corner
        // ray's hit point less its corner gives.
        const QEVector3 nrm = QEVector(results[i].normal.x, results[i].normal.y, results[i].normal.z);
        // The centre's distance along the normal less the box's reach in that direction. With a
        // floor plane at 0, a level box of half height 1 and its centre at 0.8, this is -0.2 and
        // the offset becomes 0.2 upwards.
        const float deepest = nrm.Dot(endCentre) - (size.x * fabsf(X.Dot(nrm)) + size.y * fabsf(Y.Dot(nrm)) +
                                                     size.z * fabsf(Z.Dot(nrm)));
        offsets[i] = nrm * (results[i].normal.w - deepest);
        QEProp* prop = results[i].GetProp();
        QECollisionInfo* info = results[i].GetInfo();
        if (prop && info && !bIgnoreProps) {
            TellProp(prop, info);
        }
    }
    Corrections k = {};
    QECollisionTempDisableHelper heavy;
    if (n > 0) {
        RespondToHits(results, offsets, n, c, *move, dir, false, &k, &heavy);
        // Read after RespondToHits, whose StoreResult calls file this pass's contacts.
        ContextInfo* const ground[2] = {&floor, &roof};
        for (ContextInfo* l : ground) {
            for (int i = 0; i < l->count; i++) {
                groundNormal += l->results[i].normal;
            }
        }
    }
    cornerNormals[0] = n > 0 ? QEVector(groundNormal, 0.0f) : QEVector(0.0f, 1.0f, 0.0f, 0.0f);
    FinishMove(centre, move, c, lift, up, &dir, &k);
}

void BoxCollisionObject::VehicleContact(QEProp* other, const QEVector3& c, const QEVector3& move, int wallHits,
                                        bool* bShoved, QEVector3* P, QEVector3* M, float* k) {
    // A receiver that does not answer leaves the message's defaults: no velocity and a mass of 1.
    GetSpeedMsg speed;
    other->Message(&speed);
    const QEVector3 otherPos = other->pLocalToWorld ? other->GetPos() : kZero;
    // bShoved belongs to the whole pass, so the owner hears of one shove however many corners
    // touch.
    if (speed.bProtected && pOwner && !*bShoved) {
        ShoveOver shove;
        shove.other = other;
        shove.position = QEVector(otherPos, 1.0f);
        shove.direction = QEVector(other->pLocalToWorld ? other->GetDir() : kZero, 0.0f);
        shove.strength = speed.velocity.ToVector3().Magnitude();
        pOwner->Message(&shove);
        *bShoved = true;
    }
    // Both velocities are per frame here: move already is, and the other vehicle's is scaled by
    // the frame time. CollisionMoveMsg::Init turns the result back into a rate.
    QEVector3 a = c, b = otherPos, va = move, vb = speed.velocity.ToVector3() * gUpdateTimeDelta;
    if (CirclePushOut(&a, &b, &va, &vb, 1.0f, pDescriptor->radius, mass, speed.mass)) {
        *P += a;
        *M += va / (float)(wallHits > 0 ? wallHits : 1);
        *k += 1.0f;
        CollisionMoveMsg push;
        push.Init(b, vb);
        other->Message(&push);
    }
}

bool BoxCollisionObject::CirclePushOut(QEVector3* a, QEVector3* b, QEVector3* va, QEVector3* vb, float e, float r,
                                       float ma, float mb) {
    QEVector3 n = *b - *a;
    const float dist = n.Magnitude();
    n = Normalise(n);
    const float sa = va->Dot(n), sb = vb->Dot(n);
    const float total = ma + mb;
    // n points from a to b, so a gains on b when its speed along n is the greater.
    const bool bClosing = sb < sa;
    if (bClosing && total > 0.0f) {
        // Kept as tuned: the distance itself, not its square, over the square
        // of 0.75 r.
        const float q = 0.75f * r;
        float w = q != 0.0f ? 1.0f - dist / (q * q) : 0.0f;
        // Without the clamp, a distance beyond q * q would turn the push into a pull. With r = 2,
        // q * q is 2.25, and a distance of 1.8 gives w = 0.2.
        w = w > 0.0f ? w : 0.0f;
        // Split by the opposite mass, so the lighter one changes more. With equal masses, e = 1, a
        // closing speed of 1 and w = 0.2, each changes by 0.1 in opposite directions.
        const float j = e * (sa - sb) * w;
        *vb = n * (j * ma / total);
        vb->y = 0.0f;
        *va = n * (-j * mb / total);
        va->y = 0.0f;
        if (pRumble && r != 0.0f) {
            pRumble->RumblePlay(j * ma / total / r, 0.3f, 0.2f, 0, 4.0f);
        }
    } else {
        *va = kZero;
        *vb = kZero;
    }
    // With r = 2 and a distance of 3 the overlap is 1. Equal masses and e = 1 move each by 0.25,
    // so one call closes half the overlap, horizontally only.
    if (2.0f * r > dist && total > 0.0f) {
        const float p = 2.0f * r - dist;
        QEVector3 flat = n;
        flat.y = 0.0f;
        *b = flat * (ma * p / total) * e * 0.5f;
        *a = -flat * (mb * p / total) * e * 0.5f;
        return true;
    }
    *a = kZero;
    *b = kZero;
    // True without overlap still matters to the caller: the displacements are zero, but va and vb
    // hold changes to apply.
    return bClosing;
}

void BoxCollisionObject::ValidatePosition(QEVector3* pos, QEVector3* move, QEVector3* V, QEVector3* P, QEVector3*,
                                          QEVector3* dir, float* k) {
    QECollisionTempDisableHelperVect<7> passed;
    // Each attempt either ends the loop or passes one prop and casts again, so passed never holds
    // more than its seven. If all seven are used on passable props, the move stands.
    for (int attempt = 0; attempt < 7; attempt++) {
        const QEVector3 end = *pos + *move + *P;
        QECollisionResult r;
        r.Init();
        if (!QECollision_RayCollide(*pos, end, &r, QECOLLISION_MODE_STATIC, (int)queryFlags)) {
            break;
        }
        QEProp* prop = r.GetProp();
        QECollisionInfo* info = r.GetInfo();
        if (prop && info && !bIgnoreProps) {
            TellProp(prop, info);
            const u32 types = TypesOf(prop);
            // Racing vehicles are passed because VehicleContact deals with them; treating them as
            // walls here would cancel the step.
            if ((types & ignoredTypes) || (types & PROP_RACE_VEHICLE)) {
                passed.Push(info, false);
                continue;
            }
            if ((types & fastIgnoredTypes) && IsFast()) {
                prop->SimpleMessage(kShatterMsg);
                Rumble(0.25f, 0.8f, 0.3f);
                // Passed for the remaining attempts, whether or not it broke.
                passed.Push(info, false);
                continue;
            }
        }
        flags |= FLAG_STUCK;
        ContextInfo* list = StoreResult(&r, dir);
        const QEVector3 d = r.pos - end;
        // Half the step plus twice the depth along the normal. A fall of 1 that ends 0.4 below a
        // level floor gives -0.5 + 0.8, so 0.3 upwards.
        const QEVector3 rebound = *move * 0.5f + r.normal * (2.0f * d.Dot(r.normal));
        // A floor hit joins the rebounds already gathered and keeps P. Any other surface discards
        // them, since the push-out itself may have led into it. Either way the step is then
        // cleared, and FinishMove hands back only the averaged rebound as the move.
        if (list == &floor) {
            *V += rebound;
            *k += 1.0f;
        } else {
            *P = kZero;
            *V = rebound;
            *k = 1.0f;
        }
        *move = kZero;
        break;
    }
}
