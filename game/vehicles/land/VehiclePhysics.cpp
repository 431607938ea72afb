/*
 * Moves a land vehicle one frame at a time. Update adds gravity and throttle to the velocity, then
 * either settles a slow vehicle through Rest or runs SetDrag, Steer, Spin and SideGrip before
 * UpdateCollisions resolves the move. The steps pass their results on through the object's fields,
 * above all flags, friction, grip, rotateRate and powerSlideTimer, so their order matters: SetDrag
 * reads the floor found by the previous move, and SideGrip needs the yaw from before Steer. Init
 * has to come first, since it stores the descriptor the steps read.
 */
#include "game/vehicles/land/VehiclePhysics.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/CollisionObject.h"
#include "game/flow/services/GameGlobals.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

// Keeps the length of the horizontal part, so its Magnitude is the ground speed.
QEVector3 Flat(const QEVector3& v) { return QEVector(v.x, 0.0f, v.z); }

} // namespace

// The fields have no initialisers of their own, so a descriptor holds no usable values until this
// has run. Gravity has to stay negative: SideGrip turns it into a positive limit with a minus
// sign.
void VehiclePhysicsDescriptor::Init() {
    maxSpeed = 5.0f;
    rotateRate = 9.0f;
    gravity = -980.0f;
    grip = 8.0f;
    slickFriction = 0.5f;
    groundFriction = 0.6f;
    lavaFriction = 1.0f;
    waterFriction = 1.6f;
    softFriction = 1.1f;
    airFriction = 0.1f;
    sideGrip = 3.0f;
    TurnRadiusFactor = 0.05f;
    slideTurnFactor = 1.75f;
    PowerSlideAccelMulti = 1.0f;
    PowerSildeRandTime = 0.0f;
    PowerSlideRandAmount = 0.0f;
    bRayFloor = 0;
    bSpeedSteering = 0;
}

Matrix* VehiclePhysicsObject::ModelMatrix() { return pModel ? pModel->GetLocalToWorld() : &ownMatrix; }

void VehiclePhysicsObject::BuildModelMatrix() {
    Matrix* m = ModelMatrix();
    Matrix r;
    r.SetIdentity();
    r.SetRotationRoll(rotation.z);
    Matrix rp;
    rp.RotatePitch(&r, rotation.x);
    m->RotateYaw(&rp, rotation.y);
    m->SetTranslation(position.ToVector3());
}

// The descriptor is read at once and must not be null; model and collision may be, and the other
// methods test for them. startPosition and startRotation are copied here, so they have to be set
// first. Flags and velocity are left to Reset.
void VehiclePhysicsObject::Init(VehiclePhysicsDescriptor* descriptor, Model* model, CollisionObject* collision) {
    pDescriptor = descriptor;
    pModel = model;
    pCollision = collision;
    rotateRate = descriptor->rotateRate;
    gravity = descriptor->gravity;
    friction = descriptor->groundFriction;
    rotation = startRotation;
    position = startPosition;
    previousFlags = 0;
    powerSlideTimer = 0.0f;
    bCollideWhileAtRest = 0;
    ownMatrix.SetIdentity();
}

void VehiclePhysicsObject::LoadDone() { pIgnoredProp = IgnoreID >= 0 ? QESceneManager::PropResolver_Resolve(IgnoreID) : nullptr; }

void VehiclePhysicsObject::Reset() {
    position = startPosition;
    velocity = acceleration = travelDir = angularVelocity = QEVector(0.0f, 0.0f, 0.0f);
    spinAngle = kNoSpin;
    turn = startRotation.y;
    pitchInput = startRotation.x;
    frictionMultiplier = 1.0f;
    dragMultiplier = 1.0f;
    powerSlideTimer = 0.0f;
    grip = pDescriptor ? pDescriptor->grip : 8.0f;
    slideBoost = 0.0f;
    speed = 0.0f;
    horizontalSpeed = 0.0f;
    flags = 0;
    extraDisplacement = QEVector(0.0f, 0.0f, 0.0f);
    rotation = startRotation;
    Matrix* m = ModelMatrix();
    m->SetIdentity();
    m->SetRotationYaw(rotation.y);
    m->SetTranslation(position.ToVector3());
}

// Uses the matrix as last built, so a yaw changed since then does not count yet. The result
// replaces the old acceleration and stays until it is set again.
void VehiclePhysicsObject::SetDesiredAcceleration(float a) { acceleration = PXMath_GetDirection(ModelMatrix()) * a; }

void VehiclePhysicsObject::Hop(bool force) {
    if (!force && (flags & (FLAG_AIRBORNE | FLAG_HOPPING))) {
        return;
    }
    flags |= FLAG_HOPPING;
    // Set, not added, so a forced hop cannot stack on an earlier one. Against the doubled gravity
    // of Update (1960), and leaving drag aside, 400 takes about 0.2 seconds to the top, some 41
    // units up.
    velocity.y = kHopSpeed;
}

void VehiclePhysicsObject::Hit(QEVector3 v) {
    angularVelocity = angularVelocity + v;
    // Puts the counter beyond a full turn, so a knock also ends a counted spin and all the rates
    // die away in the other branch of Spin.
    spinAngle = kNoSpin;
}

void VehiclePhysicsObject::HitSpin(QEVector3 v) {
    angularVelocity = v;
    // Starts the count that Spin runs up to a full turn. The yaw rate is not decayed there
    // meanwhile, so 3.14 a second takes about two seconds.
    spinAngle = 0.0f;
}

void VehiclePhysicsObject::Rest() {
    horizontalSpeed = 0.0f;
    speed = 0.0f;
    // The vertical part stays, so a vehicle that comes to rest in the air can go on falling.
    velocity.x = velocity.z = 0.0f;
    flags &= ~FLAG_POWER_SLIDING;
    rotateRate = pDescriptor->rotateRate;
    angularVelocity = angularVelocity * 0.9f;
    BuildModelMatrix();
    // Three floor contacts count as settled and spare the collision move. With fewer, or with no
    // collision object, the move still runs.
    if (!pCollision || pCollision->floor.count < 3 || bCollideWhileAtRest) {
        UpdateCollisions();
    }
}

void VehiclePhysicsObject::Steer() {
    const float dt = gUpdateTimeDelta;
    if (pDescriptor->bSpeedSteering) {
        const float s = turn > 0.0f ? 1.0f : (turn < 0.0f ? -1.0f : 0.0f);
        // The small exponent flattens the effect of speed. With speed 1000, turn 0.5, factor 0.05
        // and rate 9, p is 500 to the power 0.05, about 1.36, and the offset 0.175 * 9 * 1.36,
        // about 2.15, is under the clamp.
        const float p = powf(horizontalSpeed * fabsf(turn), pDescriptor->TurnRadiusFactor);
        float offset = 0.175f * s * rotateRate * p;
        offset = offset > kMaxSteerOffset ? kMaxSteerOffset : (offset < -kMaxSteerOffset ? -kMaxSteerOffset : offset);
        rotation.y = PXMath_SmoothToAngle(rotation.y, rotation.y - offset, rotateRate, dt);
    } else {
        rotation.y = PXMath_SmoothToAngle(rotation.y, rotation.y - turn, rotateRate, dt);
    }
}

void VehiclePhysicsObject::Spin(float dt) {
    rotation.x += angularVelocity.x * dt;
    rotation.y += angularVelocity.y * dt;
    rotation.z += angularVelocity.z * dt;
    // The decays are per frame, as the tuning of the data expects.
    if (fabsf(spinAngle) < kTwoPi) {
        spinAngle += angularVelocity.y * dt;
        angularVelocity.x *= 0.99f;
        angularVelocity.z *= 0.99f;
        if (!(flags & FLAG_AIRBORNE)) {
            angularVelocity.x *= 0.94f;
            angularVelocity.z *= 0.94f;
        }
        // The yaw stops dead once the turn is complete. FLAG_SPINNING still holds for this frame
        // and clears on the next, when the counter is already past the limit.
        if (fabsf(spinAngle) > kTwoPi) {
            angularVelocity.y = 0.0f;
        }
        flags |= FLAG_SPINNING;
    } else {
        flags &= ~FLAG_SPINNING;
        angularVelocity = angularVelocity * 0.9f;
    }
}

void VehiclePhysicsObject::SideGrip(float previousYaw, float dt) {
    Matrix* m = ModelMatrix();
    const float w = PXMath_GetSmallestAngle(rotation.y, previousYaw) / dt;
    // Both speeds are measured on the matrix of the previous build. The corrections further down
    // push along the side axis of the new one, so the rebuild has to stay between them.
    const QEVector3 forward = PXMath_GetDirection(m);
    const float forwardSpeed = forward.Dot(velocity);
    const float sideSpeed = m->XAxis3()->Dot(velocity);
    BuildModelMatrix();
    // Update clears the flag at the end of each full step while the timer runs on, so a slide in
    // progress arrives here with time left but no flag, and is continued.
    if (powerSlideTimer > 0.0f && !(flags & FLAG_POWER_SLIDING)) {
        PowerSlide(true, previousYaw);
        return;
    }
    if (flags & FLAG_POWER_SLIDING) {
        return;
    }
    const QEVector3 x = *m->XAxis3();
    float k = 1.0f;
    // The sideways acceleration needed to bend the path at the yaw rate w. At 2 radians a second
    // and speed 1000 it is 2000, within a limit of 4704, so the tyres hold; at speed 3000 it is
    // 6000 and they slide.
    const float turnPull = w * -forwardSpeed;
    // The limit takes gravity's sign: -980, 0.6 and 8 give 4704.
    if (fabsf(sideSpeed) < 100.0f && fabsf(turnPull) < -friction * grip * gravity) {
        velocity = velocity + x * (turnPull * dt);
        flags &= ~FLAG_SLIDING;
        k = 4.0f;
    } else {
        flags |= FLAG_SLIDING;
    }
    // Bleeds off sideways speed. With friction 0.6, sideGrip 3 and 60 frames a second, a holding
    // vehicle loses 4 * 0.6 * 3 / 60, or 12 percent, per frame; a sliding one loses 3 percent.
    velocity = velocity + x * (k * friction * (-sideSpeed * pDescriptor->sideGrip) * dt);
}

void VehiclePhysicsObject::PowerSlide(bool continuing, float previousYaw) {
    const float dt = gUpdateTimeDelta;
    flags |= FLAG_POWER_SLIDING;
    const float oldYaw = PXMath_GetYaw(velocity);
    if (!continuing) {
        // Update counts this down in seconds, so a slide fades over one second. The timer scales
        // both the push and the throttle bonus.
        powerSlideTimer = 1.0f;
    } else {
        Matrix* m = ModelMatrix();
        const QEVector3 x = *m->XAxis3();
        const float w = PXMath_GetSmallestAngle(rotation.y, previousYaw) / dt;
        const float forwardSpeed = PXMath_GetDirection(m).Dot(velocity);
        const float sideSpeed = x.Dot(velocity);
        velocity = velocity + x * (w * -forwardSpeed * dt);
        flags &= ~FLAG_SLIDING;
        // Side grip comes back as the slide fades: the factor is 0 at the start, 3 with a quarter
        // of a second left and 4 at the end.
        velocity = velocity + x * ((1.0f - powerSlideTimer) * 4.0f * friction * (-sideSpeed * pDescriptor->sideGrip) * dt);
    }
    rotateRate *= powerSlideTimer * pDescriptor->slideTurnFactor;
    Matrix r;
    r.SetIdentity();
    r.SetRotationPYR(rotation.ToVector3());
    const QEVector3 f = *r.ZAxis3();
    const float d = Normalise(velocity).Dot(f);
    const QEVector3 v = Flat(velocity);
    const float h = v.Magnitude();
    QEVector3 minusF = -f;
    minusF.y = 0.0f;
    // For forward travel this blends the horizontal velocity toward the nose, which is the
    // negative z axis, at equal ground speed. With a full timer and no slideBoost it closes the
    // gap at a rate of 0.2 a second. Both terms are flat, so the fall speed is untouched.
    QEVector3 push = (minusF * h - v) * ((0.2f + slideBoost) * powerSlideTimer * dt);
    velocity = d <= 0.0f ? velocity + push : velocity - push;
    if (!continuing) {
        // The body yaws by as much as the push turned the path. A continued slide leaves the yaw
        // to Steer and Spin.
        rotation.y += PXMath_GetYaw(velocity) - oldYaw;
    }
}

void VehiclePhysicsObject::SetDrag(bool moving) {
    // When moving, only the collision object's last result counts as ground. The flag is accepted
    // for a vehicle that is not moving, which may have no collision object.
    const bool grounded = (pCollision && pCollision->HasHitFloor()) || (!moving && (flags & FLAG_ON_FLOOR));
    if (grounded) {
        flags &= ~(FLAG_AIRBORNE | FLAG_IN_WATER);
        friction = pDescriptor->groundFriction;
        grip = pDescriptor->grip;
        const u32 material = pCollision ? pCollision->GetFloorMaterialID() : 0;
        if (material & MATERIAL_LAVA) {
            friction = pDescriptor->lavaFriction;
        } else if (material & MATERIAL_SLICK) {
            // Grip and friction multiply in SideGrip's limit. With the defaults slick floor gives
            // 0.5 * 10 * 980 = 4900 and soft floor 1.1 * 4 * 980 = 4312, against 4704 on plain
            // ground.
            grip = 1.25f * pDescriptor->grip;
            friction = pDescriptor->slickFriction;
        } else if (material & MATERIAL_SOFT) {
            grip = 0.5f * pDescriptor->grip;
            friction = pDescriptor->softFriction;
        }
    } else {
        flags &= ~FLAG_IN_WATER;
        flags |= FLAG_AIRBORNE;
        friction = pDescriptor->airFriction;
    }
    waterHeight = position.y - 1e11f;
    const QEVector3 probe = QEVector(position.x, position.y - 40.0f, position.z);
    if (PXWaterVolume::IsWithin(probe, &waterHeight, nullptr)) {
        // Update withholds throttle while the airborne flag is set, so clearing it lets a vehicle
        // drive in water without a floor contact.
        flags &= ~FLAG_AIRBORNE;
        flags |= FLAG_IN_WATER;
        friction = pDescriptor->waterFriction;
    }
    if (moving) {
        const float t = fabsf(3.0f * gravity * friction);
        // Extra drag for a coasting vehicle, rising as it slows. With gravity -980 and friction
        // 0.6, t is 1764: the factor is 1 at that speed, 1.875 at half of it and 2.75 at
        // standstill, so it sets in without a jump.
        dragMultiplier = (speed < t && fabsf(acceleration.x) < 0.1f && fabsf(acceleration.z) < 0.1f)
                             ? 2.75f - 1.75f * speed / t
                             : 1.0f;
        // Comes after t, so the multiplier does not shift the coasting threshold. It cannot build
        // up over frames, because friction is assigned afresh above.
        friction *= frictionMultiplier;
    }
}

void VehiclePhysicsObject::CapSpeed() {
    horizontalSpeed = Flat(velocity).Magnitude();
    if (horizontalSpeed > pDescriptor->maxSpeed) {
        // Scales the whole vector, so the vertical speed shrinks by the same ratio. This runs
        // after the move and therefore limits the next one.
        velocity = velocity * (pDescriptor->maxSpeed / horizontalSpeed);
        horizontalSpeed = pDescriptor->maxSpeed;
    }
}

void VehiclePhysicsObject::Update() {
    const float dt = gUpdateTimeDelta;
    // Steps below divide by the frame time.
    if (dt <= 0.0f || !pDescriptor) {
        return;
    }
    previousFlags = flags;
    if (!(flags & FLAG_ON_FLOOR)) {
        velocity.y += 2.0f * gravity * dt;
    }
    if (!(flags & FLAG_AIRBORNE)) {
        if ((flags & FLAG_POWER_SLIDING) || powerSlideTimer > 0.0f) {
            velocity = velocity + acceleration * (dt * (1.0f + (pDescriptor->PowerSlideAccelMulti - 1.0f) * powerSlideTimer));
        } else {
            velocity = velocity + acceleration * dt;
        }
    }
    speed = velocity.Magnitude();
    travelDir = speed > 0.0f ? velocity * (1.0f / speed) : QEVector(0.0f, 0.0f, 0.0f);
    // The speed includes the fall, so a vehicle dropping at 55 or more is not treated as resting.
    if (fabsf(acceleration.x) < 0.1f && fabsf(acceleration.z) < 0.1f && speed < kRestSpeed) {
        Rest();
        return;
    }
    SetDrag(true);
    velocity = velocity - velocity * (friction * dragMultiplier * dt);
    const float previousYaw = rotation.y;
    Steer();
    Spin(dt);
    SideGrip(previousYaw, dt);
    UpdateCollisions();
    ModelMatrix()->SetTranslation(position.ToVector3());
    powerSlideTimer -= dt;
    flags &= ~FLAG_POWER_SLIDING;
    // PowerSlide multiplies this field in place; without the restore its factors would pile up
    // from frame to frame.
    rotateRate = pDescriptor->rotateRate;
    CapSpeed();
    extraDisplacement = QEVector(0.0f, 0.0f, 0.0f);
}

void VehiclePhysicsObject::UpdateCollisions() {
    const float dt = gUpdateTimeDelta;
    if (dt <= 0.0f) {
        return;
    }
    QEVector3 move = velocity * dt + extraDisplacement;
    if (pDescriptor && pDescriptor->bRayFloor) {
        UpdateFloorCollision(move);
        return;
    }
    flags &= ~(FLAG_ON_FLOOR | FLAG_HIT_WALL | FLAG_HIT_ROOF);
    if (!pCollision) {
        position = QEVector(position.ToVector3() + move, position.w);
        return;
    }
    pCollision->Update(&move, 0.0f);
    position = QEVector(pCollision->GetPos(), position.w);
    if (pCollision->HasHitFloor()) {
        flags |= FLAG_ON_FLOOR;
    }
    bool keepVelocity = false;
    if (pCollision->HasHitWall()) {
        flags |= FLAG_HIT_WALL;
        QEProp* wall = pCollision->GetProp();
        // The vehicle drives on through knockables and knocks them.
        keepVelocity = wall && wall->pDescriptor && (wall->pDescriptor->searchMask & PROP_Knockable);
    }
    if (!keepVelocity) {
        // Velocity is read back from the move that was left, less the impulse, which must not turn
        // into lasting speed. At 60 frames a second, a move of 10 cut to 4 leaves 240 of 600.
        velocity.x = (move.x - extraDisplacement.x) / dt;
        velocity.z = (move.z - extraDisplacement.z) / dt;
    }
    if (pCollision->IsStuck()) {
        velocity.y = (move.y - extraDisplacement.y) / dt;
    }
    if (pCollision->HasHitRoof()) {
        flags |= FLAG_HIT_ROOF;
    }
}

void VehiclePhysicsObject::UpdateFloorCollision(QEVector3 move) {
    const float dt = gUpdateTimeDelta;
    flags &= ~(FLAG_ON_FLOOR | FLAG_AIRBORNE);
    if (pCollision) {
        pCollision->ResetResults();
    }
    Matrix* m = ModelMatrix();
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    const QEVector3 o = bv ? bv->min : QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 s = bv ? bv->size : QEVector(0.0f, 0.0f, 0.0f);
    QEVector3 corners[2] = {QEVector(o.x, 0.0f, o.z), QEVector(o.x + s.x, 0.0f, o.z)};
    QEVector3 back = QEVector(o.x + s.x * 0.5f, o.y + 75.0f, o.z + s.z);
    const QEVector3 up = *m->YAxis3();
    const QEVector3 rayStart = position.ToVector3() + up * (s.y * 0.5f);
    const QEVector3 lowered = move + QEVector(0.0f, -30.0f, 0.0f);
    QEVector3 normalSum = QEVector(0.0f, 0.0f, 0.0f);
    int hits = 0;
    // The second corner is not probed once the first found a wall.
    QEVector3 worldCorner[2] = {position.ToVector3() + ApplyRotMatrix(corners[0], m),
                                position.ToVector3() + ApplyRotMatrix(corners[1], m)};
    bool wall = false;
    for (int i = 0; i < 2 && !wall; i++) {
        move = lowered;
        QECollisionResult r;
        r.Init();
        bool ignored = false;
        if (QECollision_RayCollide(rayStart, worldCorner[i] + move, &r, (QECollisionMode)7, 0x200)) {
            QEProp* prop = r.GetProp();
            if (prop && prop != pIgnoredProp) {
                prop->SimpleMessage(271);
            }
            if (prop && prop->pDescriptor && (prop->pDescriptor->searchMask & PROP_RaradarIgnore)) {
                // A normal below 0.5 means a slope steeper than 60 degrees; on a prop that counts
                // as a wall and halts the vehicle.
                ignored = true;
            } else if ((r.collisionFlags & 0xFF) == 1 || (prop && r.normal.y < 0.5f)) {
                if (pCollision) {
                    pCollision->wall.Add(&r);
                }
                velocity = move = QEVector(0.0f, 0.0f, 0.0f);
                wall = true;
            } else {
                if (pCollision) {
                    pCollision->floor.Add(&r);
                }
                // Lifts or lowers the move so that this corner lands on the hit point. Each pass
                // starts again from lowered, so the corner probed last decides the height of the
                // body.
                move.y = r.pos.y - worldCorner[i].y;
                flags |= FLAG_ON_FLOOR;
                normalSum = normalSum + r.normal;
                hits++;
            }
        }
        if (!ignored) {
            worldCorner[i] = worldCorner[i] + move;
        }
    }
    QEVector3 backWorld = position.ToVector3() + move + QEVector(0.0f, 240.0f, 0.0f) + ApplyRotMatrix(back, m);
    QECollisionResult r;
    r.Init();
    // The ray starts 240 above the back point and reaches 160 below it, so it finds ground that
    // rises or drops behind the front corners.
    if (QECollision_RayCollide(backWorld, backWorld - QEVector(0.0f, 400.0f, 0.0f), &r, (QECollisionMode)1, 0x200)) {
        backWorld = r.pos;
        normalSum = normalSum + r.normal;
        hits++;
    } else {
        backWorld = backWorld - up * 400.0f;
    }
    if (!(flags & FLAG_ON_FLOOR)) {
        flags |= FLAG_AIRBORNE;
    } else {
        // Assigned each frame, so the fall speed does not grow on the ground while a slight
        // downward pull remains.
        velocity.y = gravity * dt;
    }
    if (!(flags & FLAG_AIRBORNE)) {
        QEVector3 n = hits > 0 ? normalSum * (1.0f / (float)hits) : QEVector(0.0f, 1.0f, 0.0f);
        const QEVector3 forward = (worldCorner[0] + worldCorner[1]) * 0.5f - backWorld;
        Matrix f;
        f.SetIdentity();
        if (PXMath_BuildMatrixFromFwd(&f, forward, &n)) {
            // Roll and pitch ease toward the ground under the three points, while yaw is left to
            // Steer. The matrix shows them at its next rebuild.
            rotation.z = PXMath_SmoothToAngle(rotation.z, PXMath_GetPitch(*f.XAxis3()), 0.6f);
            rotation.x = PXMath_SmoothToAngle(rotation.x, PXMath_GetPitch(-*f.ZAxis3()), 0.9f);
        }
    }
    position = QEVector(position.ToVector3() + move, position.w);
}
