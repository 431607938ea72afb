// The frame-by-frame motion of a knocked Knockable: the spline flight, the
// simple swept sphere, the rigid sphere and the rigid box on corner
// springs; settling, hit messages to enemies below and leaving the home
// chunk.
//
// Units: the stored velocity is per second in every mode except the box,
// where between frames it holds the last frame's displacement. The settle
// thresholds (0.05 on the squared horizontal part, -10000 on the vertical)
// are therefore displacement per frame for boxes and velocity elsewhere;
// a box still settles because its resistance stops it below 200 units/s.
#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/ToolsPushOut.h"
#include "game/actors/ToolsSpline.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/breakables/Knockable.h"
#include "game/props/breakables/Shatterable.h"
#include "platform/os.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// Used by the simple sweep and the box's corner rays; the sphere mode's queries pass 0 instead.
constexpr u32 kSweepFilter = 0x200;
const QEVector4 kDragColour = {1.0f, 1.0f, 0.0f, 1.0f};
const QEVector4 kGravityColour = {0.0f, 0.0f, 1.0f, 1.0f};
const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

// Writes a miss as flat ground 1e18 units down, so that later code can treat it like a hit. In
// UpdateBoxForces the depth then comes out hugely negative and the corner gets no force.
void FarBelow(QECollisionResult* r) {
    r->pos = QEVector(0.0f, Knockable::kFarBelow, 0.0f);
    r->normal = QEVector(0.0f, 1.0f, 0.0f);
}

// Reads the three angles back from a matrix. ChooseMode and UpdateSphere both use it, so the home
// rotation and the rotation after a step are in the same form.
QEVector3 SphereAngles(const Matrix& m) {
    const QEVector3 back = -*m.ZAxis3();
    return QEVector(PXMath_GetPitch(back), PXMath_GetYaw(const_cast<Matrix*>(&m)), PXMath_GetPitch(*m.XAxis3()));
}

} // namespace

// The first match wins: a resolved path beats simple physics, which beats the sphere, and the box
// is what remains.
void Knockable::ChooseMode() {
    KnockableDescriptor* d = GetDescriptor();
    if (GetFollowPathCount() > 0) {
        mode = MODE_PATH;
    } else if (d->bUseSimplePhysics) {
        mode = MODE_SIMPLE;
    } else if (d->bUseSphere) {
        mode = MODE_SPHERE;
        Matrix m;
        m.SetIdentity();
        m.SetRotationPYR(homeRotation);
        homeRotation = SphereAngles(m);
    } else {
        mode = MODE_BOX;
        // Both constants grow in step with the mass, so light and heavy boxes respond alike. Mass
        // 100 gives a stiffness of 8000 and a damping of sqrt(0.3 * 100 * 8000) = about 490. They
        // are stored in the type, and each box of the type writes the same values.
        d->contactStiffness = 80.0f * d->mass;
        d->contactDamping = sqrtf(0.3f * d->mass * d->contactStiffness);
    }
}

PXUniformSpline* Knockable::GetCurrentSpline() const {
    if (follow.currentPath < 0) {
        return nullptr;
    }
    QEProp* p = follow.paths[follow.currentPath].GetProp();
    return p ? &static_cast<PXSplinePathSegmentProp*>(p)->segment.spline : nullptr;
}

bool Knockable::SetFollowPath() {
    const int count = GetFollowPathCount();
    if (count <= 0) {
        return false;
    }
    // The number counts filled slots, not slot indices. With slots 0 and 2 filled and k = 1, the
    // loop passes slot 0, skips the empty one and chooses 2.
    const int k = QERand_Int(0, count);
    int chosen = -1;
    for (int i = 0, seen = 0; i < PATH_COUNT; i++) {
        if (follow.paths[i].GetProp()) {
            if (seen++ == k) {
                chosen = i;
                break;
            }
        }
    }
    follow.currentPath = chosen;
    PXUniformSpline* spline = GetCurrentSpline();
    // A path of fewer than two nodes or of no length has no rate: the
    // flight does not start.
    if (!spline || spline->numNodes < 2 || !spline->nodes) {
        return false;
    }
    // Replaces the first node with the prop's present position, so that the flight starts where it
    // stands: A, B, C becomes P, B, C. The other nodes are copied out first because AddNode
    // refills the spline from the start. At most 64 of them are kept, and further ones are
    // dropped.
    if (follow.bModifyPathOnKnock) {
        enum { MAX_KEPT = 64 };
        QEVector3 kept[MAX_KEPT];
        int n = 0;
        for (int i = 1; i < spline->numNodes && n < MAX_KEPT; i++) {
            kept[n++] = spline->nodes[i].position;
        }
        spline->numNodes = 0;
        spline->totalLength = 0.0f;
        spline->AddNode(position);
        for (int i = 0; i < n; i++) {
            spline->AddNode(kept[i]);
        }
    }
    // Measured after the rewrite, since moving the first node changes the length. The negated test
    // below also turns away NaN.
    const float length = Tools_GetSplineLength(spline, 50);
    if (!(length > 0.0f)) {
        return false;
    }
    follow.progress = 0.0f;
    // Progress runs from 0 to 1, so the rate is a share of the path per second: 2000 units/s on a
    // path of 4000 units is 0.5, a flight of two seconds.
    follow.rate = follow.moveSpeed / length;
    // The roll still needed to reach a full turn, so that the prop lands level. A roll of 0.5
    // leaves about 5.78. A roll of 6.0 would leave just 0.28, hardly a tumble, so another whole
    // turn is added and it ends at two turns.
    follow.rollTarget = kTwoPi - rotation.z;
    if (follow.rollTarget < 1.0f) {
        follow.rollTarget += kTwoPi;
    }
    return true;
}

void Knockable::UpdatePath() {
    if (follow.currentPath < 0 || follow.rate <= 0.0f) {
        if (!SetFollowPath()) {
            // SetFollowPath may have stored a choice before it failed. Clearing it makes the next
            // knock pick afresh.
            follow.currentPath = -1;
            knockState = STATE_REST;
            return;
        }
    }
    UpdateFollowPath();
}

void Knockable::UpdateFollowPath() {
    PXUniformSpline* spline = GetCurrentSpline();
    if (!spline || spline->numNodes < 2) {
        knockState = STATE_REST;
        return;
    }
    const float dt = gUpdateTimeDelta;
    // Held at 1 so that the spline is not asked for a point past its end. It stays there after
    // landing, and that is what makes Knock turn later knocks away.
    follow.progress = fminf(1.0f, follow.progress + follow.rate * dt);
    position = spline->GetPosition(follow.progress);
    rotation.x = 0.0f;
    rotation.y += kPathSpin * dt;
    rotation.z = homeRotation.z + follow.progress * follow.rollTarget;
    UpdateMatrix();
    if (follow.progress >= 1.0f) {
        knockState = STATE_REST;
        int land = GetDescriptor()->sndLand;
        if (land > 0) {
            PXSound_Play3d(land, &position);
            PXSound_Play3d(SOUND_BASS, &position);
        }
    }
}

// Sweeps the sphere along this frame's movement. The caller must have set centre and velocity. A
// miss clears bInContact, while a hit leaves it for the caller to decide from the surface.
bool Knockable::UpdateCollision() {
    KnockableDescriptor* d = GetDescriptor();
    const QEVector3 end = centre + velocity * gUpdateTimeDelta;
    collision.Init();
    bool bHit;
    {
        // Keeps the sweep from hitting the prop's own shapes. The braces end this before the hit
        // message goes out.
        QECollisionTempDisableHelper ownOff(&collisionInfo, false);
        bHit = QECollision_SweepSphereCollide(centre, end, d->objectRadius, &collision, QECOLLISION_MODE_ALL,
                                              (int)kSweepFilter);
        if (!bHit) {
            bInContact = false;
            FarBelow(&collision);
        }
    }
    if (bHit && collision.info && collision.info->prop) {
        SendHitMessage(collision.info->prop);
    }
    return bHit;
}

void Knockable::UpdateSimple() {
    KnockableDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    velocity.y -= d->gravity * dt;
    // The sphere stands on position, lifted by one percent more than its radius (20.2 for a radius
    // of 20), so that on level ground the sweep does not begin in touch with the floor.
    centre = position + QEVector(0.0f, 1.01f * d->objectRadius, 0.0f);
    const bool bHit = UpdateCollision();
    if (bHit) {
        // Called before the bounce changes velocity, so the pieces fly on with the speed the prop
        // had when it hit.
        Frag(&velocity);
    }
    QEVector3 next = position + velocity * dt;
    // The branches run from the most special case to the most general and replace the free
    // movement in next. Enemies and scenery without a prop share the last two, landing or
    // bouncing.
    if (bHit) {
        QEProp* other = collision.info ? collision.info->prop : nullptr;
        const u32 otherMask = other && other->pDescriptor ? other->pDescriptor->searchMask : 0;
        const QEVector3 n = collision.normal;
        if (otherMask & PROP_RaradarIgnore) {
            // passes through
        } else if (other && !(otherMask & PROP_Enemy)) {
            // Pushed off along the normal by half the current speed, whatever the angle of the
            // hit.
            velocity += n * (0.5f * velocity.Magnitude());
            next = collision.pos + (d->bWorldRotationInCenter ? n * (1.05f * d->objectRadius) : n);
            // Clearing the contact flag keeps Settle from putting the prop to rest in the middle
            // of a bounce.
            bInContact = false;
        } else if (n.Dot(QEVector(0.0f, 1.0f, 0.0f)) > 0.7f) {
            next = collision.pos + n;
            bInContact = true;
            velocity = QEVector(0.0f, 0.0f, 0.0f);
            if (d->sndLand > 0) {
                PXSound_Play3d(d->sndLand, &next);
                if (d->bPlayBassOnLand) {
                    PXSound_Play3d(SOUND_BASS, &next);
                }
            }
        } else {
            // Mirrors the velocity at the wall and keeps 80 percent of it. (100, 0, 0) against a
            // wall facing -X becomes (-100, 0, 0), then (-80, 0, 0).
            velocity += n * (-2.0f * velocity.Dot(n));
            velocity *= 0.8f;
            next = collision.pos + n * (1.05f * d->objectRadius);
            bInContact = false;
        }
    }
    position = next;
    UpdateMatrix();
}

// Moves the sphere, pushes it out of what it overlaps and gives the body its bounce. True means a
// hit hard enough to break a breakable prop.
bool Knockable::UpdateSphereCollision(int* count, QEVector3* normal, float*) {
    KnockableDescriptor* d = GetDescriptor();
    const float r = d->objectRadius;
    const QEVector3 offset = ApplyRotMatrix(QEVector(0.0f, r, 0.0f), pLocalToWorld);
    QEVector3 c = position + velocity * gUpdateTimeDelta + offset;
    bInContact = true;
    QECollisionResult ray;
    ray.Init();
    if (QECollision_RayCollide(position + offset, c, &ray, QECOLLISION_MODE_STATIC, 0)) {
        c = ray.pos + ray.normal * (0.5f * r); // no tunnelling through thin walls
    }
    // Kept because Tools_PushOut moves c; the way from start to c is then the direction out of all
    // the contacts together.
    const QEVector3 start = c;
    QECollisionResult results[MAX_CONTACTS];
    for (QECollisionResult& res : results) {
        res.Init();
    }
    *count = QECollision_SphereCollide(c, r, results, MAX_CONTACTS, QECOLLISION_MODE_STATIC, 0);
    bool used[MAX_CONTACTS];
    Tools_PushOut(results, c, *count, r, used, 1.0f);
    if (*count <= 0) {
        bInContact = false;
        position = c - offset;
        pLocalToWorld->SetTranslation(position);
        return false;
    }
    // An almost still sphere is left where it is and reports no hit, so resting on the floor
    // neither makes it creep nor breaks it. Contact stays set, which lets Settle end the motion.
    if (velocity.IsNear(QEVector(0.0f, 0.0f, 0.0f), 1.0f)) {
        *count = 0;
        return false;
    }
    position = c - offset;
    pLocalToWorld->SetTranslation(position);
    QEVector3 n = c - start;
    n.Normalise();
    *normal = n;
    // Just a sphere moving into the surface bounces. The factor 1.2 takes away the inward speed
    // and gives a fifth of it back: falling at 100 it leaves at 20, an impulse of 120 times the
    // mass.
    if (n.Dot(velocity) < 0.0f) {
        const QEVector3 bounced = velocity - NProjection(velocity, n) * 1.2f;
        // The impulse is the momentum change (Mechanics divides it by the
        // mass): a velocity change divided by the mass again would leave the
        // bounce a ten-thousandth of itself at mass 100, and gravity would
        // drive the resting sphere's speed down without end.
        body.AddImpulse(c, (bounced - velocity) * GetDescriptor()->mass, kWhite);
    }
    return true;
}

void Knockable::UpdateSphere() {
    KnockableDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    // The body turns about the sphere's centre: its impulses and drag act
    // there.
    centre = position + ApplyRotMatrix(QEVector(0.0f, d->objectRadius, 0.0f), pLocalToWorld);
    body.UpdateAsSphere(d->objectRadius, dt);
    body.UpdateMatrix(dt, 1.0f);
    velocity = body.velocity.ToVector3();
    int count = 0;
    QEVector3 normal = QEVector(0.0f, 1.0f, 0.0f);
    if (UpdateSphereCollision(&count, &normal, nullptr)) {
        Frag(&velocity);
    }
    centre = position + ApplyRotMatrix(QEVector(0.0f, d->objectRadius, 0.0f), pLocalToWorld);
    // Comes after the body's step, so the drag and gravity added here act in the next frame's
    // step.
    UpdateResistance(dt);
    // PropUpdate rebuilds the matrix from rotation, so without this the roll of the body would be
    // lost.
    rotation = SphereAngles(*pLocalToWorld);
}

// The corners are in model space. Bit 0 of the index picks X, bit 1 Z and bit 2 Y, so 0 to 3 are
// the bottom and 4 to 7 the top; 5 is high X, high Y, low Z.
void Knockable::BoxCorners(QEVector3* corners) const {
    BoundingVolume* b = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    const QEVector3 lo = b ? b->min : QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 hi = b ? b->min + b->size : lo;
    for (int i = 0; i < CORNERS; i++) {
        corners[i] = QEVector((i & 1) ? hi.x : lo.x, (i & 4) ? hi.y : lo.y, (i & 2) ? hi.z : lo.z);
    }
}

// Casts a ray from the centre to where each corner will be after this frame. Starting inside the
// box, it still finds a wall that the corner has already passed. Contact is cleared here and set
// again by UpdateBoxForces.
bool Knockable::UpdateBoxCollision(QECollisionResult* results, QEVector3* corners) {
    bInContact = false;
    bool bAny = false;
    QECollisionTempDisableHelper ownOff(&collisionInfo, false);
    for (int i = 0; i < CORNERS; i++) {
        results[i].Init();
        const QEVector3 w = ApplyMatrix(corners[i], pLocalToWorld);
        const QEVector3 end = w + body.GetPointVelocity(w) * gUpdateTimeDelta;
        if (QECollision_RayCollide(centre, end, &results[i], QECOLLISION_MODE_ALL, (int)kSweepFilter)) {
            bAny = true;
        } else {
            FarBelow(&results[i]);
        }
    }
    return bAny;
}

void Knockable::UpdateBoxForces(float dt, QECollisionResult* results, QEVector3* corners) {
    (void)dt;
    KnockableDescriptor* d = GetDescriptor();
    for (int i = 0; i < CORNERS; i++) {
        const QEVector3 w = ApplyMatrix(corners[i], pLocalToWorld);
        const QEVector3& n = results[i].normal;
        // How far the corner lies behind the plane of its hit; negative means still in front. The
        // plane is reused in each substep, so no new ray is needed as the corner moves.
        const float depth = (results[i].pos - w).Dot(n);
        if (depth < 0.0f) {
            continue;
        }
        bInContact = true;
        // A spring and a damper at each corner. At mass 100 and gravity 980 the weight is 98000,
        // so with a stiffness of 8000 a box on four corners rests about 3 units deep in the floor.
        body.AddForce(w, n * (depth * d->contactStiffness), kWhite);
        body.AddForce(w, n * (-body.GetPointVelocity(w).Dot(n) * d->contactDamping), kWhite);
    }
}

// Adds drag and gravity as forces. Both are multiplied by the mass, so the slowing does not depend
// on it. The drag is taken from the stored velocity, which must be per second at this point.
void Knockable::UpdateResistance(float dt) {
    (void)dt;
    KnockableDescriptor* d = GetDescriptor();
    float f = d->friction;
    const QEVector3 v = body.velocity.ToVector3();
    const float s2 = v.MagSquared();
    if (s2 < 360000.0f && bInContact) {
        // The ground drag rises towards five times the friction as the prop
        // slows.
        f = fminf(1.0f - 2.0f * d->airResistance, d->friction * (1.0f + 4.0f * (1.0f - s2 / (650.0f * 650.0f))));
    }
    QEVector3 drag = velocity * (2.0f * d->airResistance);
    if (bInContact) {
        drag += velocity * f;
    }
    body.AddForce(centre, -(drag * d->mass), kDragColour);
    body.AddForce(centre, QEVector(0.0f, -d->gravity * d->mass, 0.0f), kGravityColour);
    // In contact below 200 units/s the body stops dead. The forces just added are dropped too, or
    // gravity would set it moving again in the next step.
    if (s2 < 40000.0f && bInContact) {
        body.velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
        body.ClearForces();
    }
}

void Knockable::UpdateBox() {
    const float dt = gUpdateTimeDelta;
    velocity = velocity / dt; // the stored displacement becomes a velocity again
    QEVector3 corners[CORNERS];
    BoxCorners(corners);
    QECollisionResult results[CORNERS];
    if (UpdateBoxCollision(results, corners)) {
        Frag(&velocity);
    }
    // A box that broke on this contact skips the body's step. The velocity goes back to a
    // displacement first, as that is its form between frames.
    if (knockState == STATE_BROKEN) {
        velocity = velocity * dt;
        return;
    }
    BoundingVolume* b = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    const QEVector3 boundsCentre = b ? b->GetCentre() : QEVector(0.0f, 0.0f, 0.0f);
    // The cuboid's size is minus the bounds' minimum corner, as the data
    // was tuned with; Mechanics refuses the zero moment a base-pivoted
    // model gives about an axis.
    const QEVector3 size = b ? -b->min : QEVector(0.0f, 0.0f, 0.0f);
    const float sub = dt / (float)BOX_SUBSTEPS;
    for (int s = 0; s < BOX_SUBSTEPS; s++) {
        // The corner depths change with each substep, so the forces are built anew from zero and
        // those of the last substep are not counted twice.
        body.ClearForces();
        UpdateBoxForces(sub, results, corners);
        UpdateResistance(sub);
        body.UpdateAsCuboid(size, sub);
        body.UpdateMatrix(sub, 1.0f);
        centre = position + ApplyRotMatrix(boundsCentre, pLocalToWorld);
        position = *pLocalToWorld->Translation3();
        velocity = body.velocity.ToVector3();
    }
    velocity = body.velocity.ToVector3() * dt;
    // The rebuild after the step keeps the turn the body gave the box.
    rotation = pLocalToWorld->GetRotationPYR();
}

// Ends the motion once the prop lies still in contact, or falls faster than 10000, about ten
// seconds of free fall at gravity 980. Path props are left out of the first test, as
// UpdateFollowPath ends their flight.
void Knockable::Settle() {
    KnockableDescriptor* d = GetDescriptor();
    const float h = velocity.x * velocity.x + velocity.z * velocity.z;
    if (!((mode != MODE_PATH && h < 0.05f && bInContact) || velocity.y < -10000.0f)) {
        return;
    }
    if (d->hitMessage < 0) {
        // A broken prop keeps its state; set back to rest it would answer that it can be picked
        // up.
        if (knockState != STATE_BROKEN) {
            knockState = STATE_REST;
        }
        return;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    QEProp* enemies[MAX_ENEMIES];
    const int n =
        scene ? scene->GetPropsInRange(enemies, MAX_ENEMIES, position, 2.0f * d->objectRadius, PROP_Enemy, false) : 0;
    BoundingVolume* b = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    Matrix inverse;
    if (pLocalToWorld) {
        inverse.Inverse(pLocalToWorld);
    }
    for (int i = 0; i < n && b && pLocalToWorld; i++) {
        if (enemies[i]->IsDisabled() || !enemies[i]->pLocalToWorld) {
            continue;
        }
        // The enemy's position is taken into model space so that the bounds fit a turned prop as
        // well. Height is not tested: it counts as long as it is within the outline and the search
        // range.
        const QEVector3 local = ApplyMatrix(*enemies[i]->pLocalToWorld->Translation3(), &inverse);
        if (local.x >= b->min.x && local.x <= b->min.x + b->size.x && local.z >= b->min.z &&
            local.z <= b->min.z + b->size.z) {
            // Having landed on an enemy, the prop is not at rest: with contact cleared the state
            // stays as it is, and a moving prop carries on in the next frame.
            bInContact = false;
            SendHitMessage(enemies[i]);
        }
    }
    if (bInContact && knockState != STATE_BROKEN) {
        knockState = STATE_REST;
    }
}

// Removes a prop that has left its home chunk. It shows an explosion but sends no blast, so
// nothing nearby is knocked by it.
void Knockable::LeaveChunkTest() {
    QECollisionManager* manager = pHomeChunk ? pHomeChunk->pCollisionManager : nullptr;
    if (mode == MODE_PATH || !manager || !pLocalToWorld || manager->IsWithin(*pLocalToWorld->Translation3())) {
        return;
    }
    SpawnExplosionAt(position, SOUND_LEFT_CHUNK, 1.0f);
    SimpleMessage(MSG_EMITTER_OFF);
    Disable();
}

void Knockable::PropUpdate() {
    GameProp::PropUpdate();
    // A step of no time (a level-3 chrono hit) moves nothing: the box
    // divides by it.
    const bool bStep = gUpdateTimeDelta > 0.0f;
    if (knockState == STATE_MOVING && bStep) {
        if (mode == MODE_PATH) {
            UpdatePath();
        } else if (mode == MODE_SIMPLE) {
            UpdateSimple();
        } else if (pLocalToWorld && mode == MODE_SPHERE) {
            UpdateSphere();
        } else if (pLocalToWorld) {
            UpdateBox();
        }
        Settle();
        // A prop that has just settled is still tested, so one that comes to rest outside its
        // chunk is removed too.
        if (knockState != STATE_REST || mode != MODE_PATH) {
            LeaveChunkTest();
        }
    }
    UpdateMatrix();
    bRebuildMatrix = true;
    // Runs whatever the knock state, because the pieces keep flying after the break has ended the
    // prop's own motion.
    if (GetDescriptor()->bFragable && shatter.pModel) {
        shatter.Update();
    }
}
