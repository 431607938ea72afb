// The crab's motion by medium: the camera-relative stick and its flick, the
// water depth and the nine medium values, the updates on the ground (and
// the sea floor), in the air (and swimming) and on the water surface, the
// body's matrix and the platform it rides.
#include <algorithm>
#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/render/model/Model.h"
#include "framework/PXWaterVolume.h"
#include "framework/input/PXInput.h"
#include "game/actors/PlatformObject.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const f32 kTwoPi = 6.2831853f;
// In radians a second: 7.54 / 6.283 makes 1.2 swings of the bob a second.
const f32 kBobRate = 7.539823f;
// Compared with a squared length. Two unit vectors less than about 1.8 degrees apart have a cross
// product shorter than 0.0316, which squares to less than this, so a righting turn leaves off
// there; exactly opposite vectors give no axis either.
const f32 kAxisMinSq = 0.001f;
const f32 kFloorFlagSlow = 0.3f;
const u32 kSlowFloorFlag = 0x40;
// A jump keeps the sideways velocity of a crab already moving at this speed or faster, and
// replaces that of a slower one.
const f32 kJumpKeepSpeed = 1000.0f;

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN; the
// clamp keeps that out of the body's matrix.
f32 SafeAcos(f32 c) { return std::acos(std::min(1.0f, std::max(-1.0f, c))); }

// M turns about the normalised axis by angle; an axis shorter than the
// test is not used.
void TurnAbout(Matrix* m, const QEVector3& axis, f32 angle) {
    if (axis.Dot() > kAxisMinSq) {
        m->Rotate(Normalise(axis), angle);
    }
}

// Deep water, the band grounded, the band floating (gravity its own), and
// the shallows.
const CrabMersible::Medium kDeep = {-500.0f, 2.0f, 1.0f, 400.0f, 300.0f, 150.0f, 100.0f, 30.0f, 4.0f};
// The same nine values as DryMedium, so a crab with its feet on the floor of the band handles as
// it does on dry land. The two sets are written out separately: change both to keep them alike.
const CrabMersible::Medium kBandGrounded = {-2000.0f, 10.0f, 1.0f, 1000.0f, 400.0f, 330.0f, 180.0f, 130.0f, 10.0f};
const CrabMersible::Medium kBandFloating = {0.0f, 4.0f, 1.0f, 650.0f, 300.0f, 150.0f, 100.0f, 60.0f, 4.0f};
const CrabMersible::Medium kShallow = {-2000.0f, 10.0f, 1.0f, 1000.0f, 400.0f, 330.0f, 180.0f, 155.0f, 10.0f};

} // namespace

// Builds the stick as a horizontal world vector from the camera's flattened Z axis and the axis
// square to it. Normalising after the flattening keeps the vector's length that of the stick's
// deflection, however steeply the camera looks down. Without controls or an input device the stick
// is zero, and the flick timer still runs out.
void CrabMersible::UpdateStick(f32 dt) {
    PXInput* input = GetInput();
    GameCameraBase* camera = gb.GetCamera();
    if (bControlsOn && input) {
        QEVector3 f = camera ? *camera->cameraMatrix.ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
        f.y = 0.0f;
        f = Normalise(f);
        const QEVector3 r = CrossRH(QEVector(0.0f, 1.0f, 0.0f), f);
        stick = f * input->leftStickY + r * input->leftStickX;
    } else {
        stick = QEVector(0.0f, 0.0f, 0.0f);
    }
    // A flick is a fast push, not a release: the stick must move by more than 20 a second, which
    // is a third of its travel in a 1/60 s step, and must not get shorter.
    const f32 rate = (stick - previousStick).Magnitude() / dt;
    if (rate > 20.0f && stick.Dot() >= previousStick.Dot()) {
        flickDirection = stick;
        flickTime = 0.3f;
    }
    // While the flick lasts its direction follows a stick that is still being pushed outwards, so
    // it ends up as the direction at full deflection and not that of the first step.
    if (flickTime > 0.0f && stick.Dot() > previousStick.Dot()) {
        flickDirection = stick;
    }
    flickTime -= dt;
    if (flickTime < 0.0f) {
        flickTime = 0.0f;
        flickDirection = QEVector(0.0f, 0.0f, 0.0f);
    }
    // Stored last, since both flick tests above compare against the stick of the update before.
    previousStick = stick;
}

// The vertical acceleration of a floating crab, a spring about kFloatDepth. k is the relative
// error in depth: at 1.5 times the float depth k is 0.5 and the lift is 5000 * 0.25 = 1250
// upwards, at half the float depth it is 1250 downwards. Squaring loses the sign, so the depth
// test puts it back.
f32 CrabMersible::Buoyancy(f32 depth, f32 dt) {
    const f32 k = (depth - kFloatDepth) / kFloatDepth;
    f32 g = 5000.0f * k * k;
    if (depth < kFloatDepth) {
        g = -g;
    }
    bobPhase = std::fmod(bobPhase + kBobRate * dt, kTwoPi);
    // The bob has its full weight at the float depth and fades to none at the surface and at twice
    // the float depth, where k * k is 1.
    return g + (1.0f - k * k) * bobAmplitude * 170.0f * std::sin(bobPhase);
}

// Sets the depth and picks the medium for the next state update, because Update calls this after
// the state machine has run. Outside water the depth is 0, while waterType keeps its last value.
void CrabMersible::UpdateWaterDepth() {
    previousWaterDepth = waterDepth;
    waterSurfaceHeight = 0.0f;
    int types = 0;
    if (PXWaterVolume::IsWithin(body.position, &waterSurfaceHeight, &types)) {
        waterDepth = waterSurfaceHeight - body.position.y;
        waterType = types;
    } else {
        waterDepth = 0.0f;
    }
    // The band's spring settles any entry up to about 1,200 u/s at 70 +- 3;
    // a faster one passes 200 and sinks under the deep band's -500.
    if (waterDepth > kDeepWater) {
        medium = kDeep;
    } else if (waterDepth > 30.0f) {
        f32 gravity;
        // A jump or a dive must break free of the spring, so it gets full gravity. A crab tipped
        // more than 60 degrees (up axis below 0.5) sinks gently; otherwise the spring holds it up.
        if (body.IsLaunched() || bDiving) {
            gravity = -2000.0f;
        } else if (pLocalToWorld->YAxis3()->y < 0.5f) {
            gravity = -500.0f;
        } else {
            gravity = Buoyancy(waterDepth, gUpdateTimeDelta);
        }
        // The gravity is worked out before this test, so the bob's phase also advances while the
        // crab stands on the floor, where the value itself is dropped.
        if (body.IsGrounded()) {
            medium = kBandGrounded;
        } else {
            medium = kBandFloating;
            medium.gravity = gravity;
        }
    } else {
        medium = kShallow;
    }
}

namespace {

QEVector3 StickUnit(const QEVector3& s, f32* magnitude) {
    *magnitude = s.Magnitude();
    // A centred stick gives a zero vector and not a division by zero; callers multiply by it
    // without a test of their own.
    return *magnitude > 0.0f ? s * (1.0f / *magnitude) : QEVector(0.0f, 0.0f, 0.0f);
}

} // namespace

// Turns m for a crab that is partly tumbling and partly in control, with uprightControl as the
// weight: 0 rolls freely, 1 stands up to the normal n. It also runs down impactTime and
// landingBlendTime, so the ground and surface updates call it once a step, before they test
// either.
void CrabMersible::RollAndRight(Matrix* m, const QEVector3& n, const QEVector3& lateral, bool bFloating, f32 dt) {
    const f32 speed = lateral.Magnitude();
    f32& u = uprightControl;
    if (u < 1.0f) {
        // Rolls like a ball of radius 100: at 300 units a second and u = 0.25 the rate is 3 * 0.75
        // = 2.25 radians a second.
        TurnAbout(m, CrossRH(n, lateral), speed / 100.0f * (1.0f - u) * dt);
    }
    if (u > 0.0f) {
        const QEVector3 y = *m->YAxis3();
        // Angle over dt is the rate that would close the whole gap in this step, so the righting
        // cannot overshoot; the upper bound spreads a large gap over several steps. Afloat, the
        // righting does not wait for u.
        const f32 rate = bFloating ? Clamp(SafeAcos(y.Dot(n)) / dt, 0.0f, 4.0f)
                                   : Clamp(u * SafeAcos(y.Dot(n)) / dt, 0.0f, 5.0f);
        TurnAbout(m, CrossRH(y, n), rate * dt);
    }
    impactTime = std::max(0.0f, impactTime - dt);
    // A crab that has nearly stopped ends its impact early and starts to regain control.
    if (speed < 100.0f) {
        impactTime = 0.0f;
    }
    if (impactTime == 0.0f && u != 1.0f) {
        // Full control returns within half a second from 0. The min lands on exactly 1, which the
        // updates compare with to allow steering.
        u = std::min(1.0f, u + 2.0f * dt);
    }
    landingBlendTime = std::max(0.0f, landingBlendTime - dt);
}

// Sets driveSpeed and the body's acceleration from the stick, and returns the signed turn about
// the up axis for FinishGroundMove to apply. The facing comes from last step's matrix, while the
// target direction lies in the plane of the freshly righted m.
f32 CrabMersible::Steer(const Matrix& m, const QEVector3& sHat, f32 stickLength, const Medium& limits, f32 angleScale,
                        f32 dt) {
    const QEVector3 y = *m.YAxis3();
    const QEVector3 d = Normalise(CrossRH(CrossRH(y, sHat), y));
    // The most the crab may turn in this step, less at speed: with full stick a standing crab gets
    // 50 / 5 = 10, capped to 6 radians a second, and one at 400 units a second gets 50 / 25 = 2.
    const f32 step = dt * std::min(6.0f, 50.0f * stickLength / (5.0f + 0.05f * body.velocity.Magnitude()));
    const QEVector3 forward = -*pLocalToWorld->ZAxis3();
    f32 angle = angleScale * SafeAcos(forward.Dot(d));
    if (CrossRH(d, forward).Dot(*pLocalToWorld->YAxis3()) > 0.0f) {
        angle = -angle;
    }
    // Pushing along the facing speeds the drive up and pushing against it slows it down. With a
    // centred stick the gain and the lower bound are both 0, so the drive just decays to rest.
    driveSpeed += dt * limits.acceleration * stickLength * forward.Dot(d) - limits.deceleration * dt;
    driveSpeed = Clamp(driveSpeed, stickLength * limits.minDriveSpeedPerStick, limits.maxDriveSpeed);
    body.acceleration = forward * (100.0f * driveSpeed);
    return Clamp(angle, -step, step);
}

// Starts a jump if the crab is in control of its footing: up axis within about 66 degrees of the
// normal and no impact running. Below kJumpKeepSpeed the velocity is replaced, so a jump with a
// centred stick goes straight up. The launched flag it sets also switches off the water's spring
// in UpdateWaterDepth.
bool CrabMersible::TryJump(const QEVector3& y, const QEVector3& n, const QEVector3& sHat, bool bDeepClip) {
    PXInput* input = GetInput();
    if (!bControlsOn || !input || !input->WasPressed(CONTROL_JUMP) || !(y.Dot(n) > 0.4f) || impactTime != 0.0f) {
        return false;
    }
    QEVector3& v = body.velocity;
    if (v.Magnitude() < kJumpKeepSpeed) {
        v = sHat * medium.jumpForwardSpeed;
    }
    v.y = medium.jumpSpeed;
    body.SetLaunched(true);
    if (animScript) {
        if (bDeepClip && waterDepth > kDeepWater) {
            animScript->SetAnim(anims[ANIM_UNDER_WATER_JUMP], 2.0f, 0.5f, 0);
        } else {
            animScript->SetAnim(anims[ANIM_JUMP_ENTRY], 1.0f, 0.1f, 0);
        }
    }
    return true;
}

// Moves the body and then settles velocity, drive and matrix by how the move went. Acceleration
// and snapDistance must be set before the call, as body.Update runs first.
void CrabMersible::FinishGroundMove(Matrix* m, f32 turn, bool bJumped, f32 dt) {
    QEVector3& v = body.velocity;
    body.Update();
    if (body.requestedDistance > 0.1f) {
        // Running into something costs drive in proportion: 4 units moved of 10 requested leaves
        // 0.4 of it. The test above keeps a near-zero request out of the division.
        driveSpeed *= Clamp(body.movedDistance / body.requestedDistance, 0.0f, 1.0f);
    }
    const QEVector3 moved = body.movedDisplacement * (1.0f / dt);
    // The real displacement replaces the velocity only where it is slower, so a wall takes speed
    // away but a push or a snap never adds any.
    if (moved.Dot() < v.Dot()) {
        v = moved;
    }
    // No drag in the step of a jump, so the full jump speed reaches the air.
    if (!bJumped) {
        const f32 k = medium.uprightDrag * uprightControl + medium.tumblingDrag * (1.0f - uprightControl);
        v -= v * (k * dt);
    }
    TurnAbout(m, *m->YAxis3(), turn);
    turnAngle = turn;
    // Small turns added up step after step would skew and scale the axes, so they are made unit
    // length and square again, with the up axis kept as it is.
    const QEVector3 Y = Normalise(*m->YAxis3());
    const QEVector3 X = Normalise(CrossRH(Y, *m->ZAxis3()));
    const QEVector3 Z = Normalise(CrossRH(X, Y));
    m->SetXAxis(X);
    m->SetYAxis(Y);
    m->SetZAxis(Z);
    SetLTW(m);
}

void CrabMersible::PlayWalk(bool bIdle, f32 turn, f32 speedFactor, f32 dt) {
    if (!animScript) {
        return;
    }
    // The jump entry plays to its end even if the crab is back on the floor before that.
    QEAnim* entry = anims[ANIM_JUMP_ENTRY];
    if (entry && animScript->GetCurrentAnim() == entry &&
        !(animScript->current.flags & QEAnimScript_AnimInfo::FINISHED)) {
        return;
    }
    if (bIdle) {
        animScript->SetAnim(anims[ANIM_IDLE], 1.0f, 0.5f, 0);
    } else {
        // The legs step for turning as well as for travel: 1 radian a second and 300 units a
        // second at a factor of 0.01 give a rate of 4.
        const f32 rate = Clamp(std::fabs(turn) / dt + speedFactor * body.velocity.Magnitude(), 0.2f, 5.0f);
        animScript->SetAnim(anims[ANIM_WALK], rate, 0.1f, 0);
    }
}

void CrabMersible::UpdateOnGround() {
    const f32 dt = gUpdateTimeDelta;
    QEVector3& v = body.velocity;
    const QEVector3 n = body.IsGrounded() ? body.GetFloor().normal : QEVector(0.0f, 1.0f, 0.0f);
    Matrix m = *pLocalToWorld;
    RollAndRight(&m, n, v - n * v.Dot(n), false, dt);
    // The slow floor scales a copy: medium itself still supplies the jump speeds and the drag,
    // which this floor leaves alone.
    Medium limits = medium;
    if (body.IsGrounded() && (body.GetFloor().collisionFlags & kSlowFloorFlag)) {
        limits.acceleration *= kFloorFlagSlow;
        limits.deceleration *= kFloorFlagSlow;
        limits.minDriveSpeedPerStick *= kFloorFlagSlow;
        limits.maxDriveSpeed *= kFloorFlagSlow;
    }
    f32 stickLength;
    const QEVector3 sHat = StickUnit(stick, &stickLength);
    const QEVector3 y = *m.YAxis3();
    f32 turn = 0.0f;
    if (uprightControl == 1.0f && (impactTime == 0.0f || y.Dot(n) > 0.9f)) {
        const QEVector3 forwardM = -*m.ZAxis3();
        if (v.Dot(forwardM) > 0.0f) {
            // The velocity swings onto the facing over the second after a
            // landing.
            const f32 t = landingBlendTime;
            // With 0.25 left of the blend, a quarter of the old velocity remains and three
            // quarters of its speed point along the facing.
            v = v * t + forwardM * ((1.0f - t) * v.Magnitude());
        } else {
            driveSpeed *= 0.9f;
        }
        turn = Steer(m, sHat, stickLength, limits, 1.0f, dt);
    } else {
        // This can take the drive below zero while the crab tumbles; the clamp in the next Steer
        // brings it back into range.
        driveSpeed -= std::max(0.0f, limits.deceleration * dt);
        body.acceleration = QEVector(0.0f, 0.0f, 0.0f);
    }
    const bool bJumped = TryJump(y, n, sHat, true);
    // The reach grows with the distance covered in a step, so a fast crab keeps to a floor that
    // drops away: 600 units a second at 1/60 s gives 15.
    body.snapDistance = 5.0f + v.Magnitude() * dt;
    FinishGroundMove(&m, turn, bJumped, dt);
    PlayWalk(v.Dot() < 1.0f, turn, 0.01f, dt);
}

void CrabMersible::UpdateInAir() {
    const f32 dt = gUpdateTimeDelta;
    QEVector3& v = body.velocity;
    if (animScript) {
        QEAnim* current = animScript->GetCurrentAnim();
        if (waterDepth > kShallowWater) {
            // The test for current in the next branch matters when a clip is missing: a null clip
            // must not match a null entry.
            animScript->SetAnim(anims[ANIM_UNDER_WATER_JUMP], 2.0f, 0.5f, 0);
        } else if (current == anims[ANIM_JUMP_ENTRY] && current &&
                   (animScript->current.flags & QEAnimScript_AnimInfo::FINISHED)) {
            animScript->SetAnim(anims[ANIM_JUMP_LOOP], 1.0f, 0.0f, 0);
        } else if (current != anims[ANIM_JUMP_LOOP] && current != anims[ANIM_JUMP_ENTRY] &&
                   current != anims[ANIM_UNDER_WATER_JUMP]) {
            animScript->SetAnim(anims[ANIM_JUMP_LOOP], 1.0f, 0.2f, 0);
        }
    }
    body.acceleration = QEVector(0.0f, medium.gravity, 0.0f) + stick * 400.0f;
    PXInput* input = GetInput();
    // A jump in mid-air needs water around the crab and a rise slower than 500. It uses the raw
    // stick and not its unit vector, so half a push gives half the forward speed.
    if (bControlsOn && input && input->WasPressed(CONTROL_JUMP) && waterDepth > 0.0f && v.y < 500.0f) {
        if (v.Magnitude() < kJumpKeepSpeed) {
            v = stick * medium.jumpForwardSpeed;
        }
        v.y = medium.jumpSpeed;
        body.SetLaunched(true);
        if (animScript) {
            animScript->SetAnim(anims[ANIM_JUMP_ENTRY], 1.0f, 0.1f, 0);
        }
    }
    body.snapDistance = 3.0f;
    body.Update();
    const QEVector3 moved = body.movedDisplacement * (1.0f / dt);
    if (moved.Dot() < v.Dot()) {
        v = moved;
    }
    if (body.movedDistance < 0.9f * body.requestedDistance) {
        driveSpeed *= 0.9f;
    }
    Matrix m = *pLocalToWorld;
    const QEVector3 up = *m.YAxis3();
    QECollisionResult hit;
    hit.Init();
    const QEVector3 from = body.position;
    const QEVector3 along = Normalise(v);
    // Looks 500 units ahead along the flight. A surface within about 45 degrees of the crab's up
    // axis is one to land on, and the crab turns to meet it at up to 1 radian a second; otherwise
    // it goes on tumbling.
    if (along.Dot() > 0.0f &&
        QECollision_RayCollide(from, from + along * 500.0f, &hit, QECOLLISION_MODE_ALL, (int)GetDesc()->collisionMask) &&
        hit.normal.Dot(up) > 0.7f) {
        TurnAbout(&m, CrossRH(up, hit.normal), Clamp(SafeAcos(up.Dot(hit.normal)) / dt, -1.0f, 1.0f) * dt);
    } else {
        TurnAbout(&m, tumbleAxis, tumbleSpeed * dt);
    }
    if (waterDepth > kShallowWater) {
        tumbleSpeed -= dt;
        const QEVector3 y = *m.YAxis3();
        // Rights the crab towards the vertical, easing out near the end: 10 degrees off, 1 - c is
        // 0.015 and the rate at 1/60 s is about 0.16 radians a second, while 60 degrees off it is
        // the full 5.
        const f32 c = y.y;
        TurnAbout(&m, CrossRH(y, QEVector(0.0f, 1.0f, 0.0f)),
                  Clamp(std::min(0.5f, 1.0f - c) * SafeAcos(c) / dt, 0.0f, 5.0f) * dt);
    }
    SetLTW(&m);
}

void CrabMersible::UpdateOnWaterSurface() {
    const f32 dt = gUpdateTimeDelta;
    QEVector3& v = body.velocity;
    // Caps the rise, so that the spring cannot throw a crab coming up from below far out of the
    // water.
    v.y = std::min(v.y, 300.0f);
    const QEVector3 n = body.IsGrounded() ? body.GetFloor().normal : QEVector(0.0f, 1.0f, 0.0f);
    Matrix m = *pLocalToWorld;
    const QEVector3 lateral = v - n * v.Dot(n);
    if (v.Magnitude() > 500.0f) {
        // Speed whips the bob up from 1 to 3 in two seconds, and it takes nearly seven to calm
        // down.
        bobAmplitude += dt;
    } else {
        bobAmplitude -= 0.3f * dt;
    }
    bobAmplitude = Clamp(bobAmplitude, 1.0f, 3.0f);
    RollAndRight(&m, n, lateral, !body.IsGrounded(), dt);
    f32 stickLength;
    const QEVector3 sHat = StickUnit(stick, &stickLength);
    const QEVector3 y = *m.YAxis3();
    const QEVector3 forwardM = -*m.ZAxis3();
    f32 turn = 0.0f;
    if (uprightControl == 1.0f && (impactTime == 0.0f || y.Dot(n) > 0.9f)) {
        // At 1/60 s the scale is 0.67, so the crab closes two thirds of the angle in a step, where
        // the ground update would take all of it; Steer's own limit on the step still applies.
        turn = Steer(m, sHat, stickLength, medium, 40.0f * dt, dt);
    } else {
        driveSpeed -= std::max(0.0f, medium.deceleration * dt);
        body.acceleration = QEVector(0.0f, 0.0f, 0.0f);
    }
    const bool bJumped = TryJump(y, n, sHat, false);
    // Has to follow Steer and the branch beside it, as both overwrite the whole acceleration.
    // Driving forward also presses the crab down, by 200 at full stick.
    body.acceleration.y = medium.gravity - 200.0f * stickLength * sHat.Dot(forwardM);
    body.snapDistance = 3.0f;
    FinishGroundMove(&m, turn, bJumped, dt);
    PlayWalk(lateral.Magnitude() < 1.0f, turn, 0.02f, dt);
}

// Measures how fast the up axis swings, so a turn about that axis itself does not count. The
// result is smoothed: from rest, a swing of 0.02 radians in 1/60 s is 1.2 a second and counts for
// 0.48.
void CrabMersible::UpdateBodyAngularSpeed(const QEVector3& before, f32 dt) {
    const QEVector3 after = *pLocalToWorld->YAxis3();
    const f32 w = SafeAcos(before.Dot(after)) / dt;
    bodyAngularSpeed = 0.6f * bodyAngularSpeed + 0.4f * w;
    const QEVector3 c = CrossRH(before, after);
    // With too small a swing the cross product has no reliable direction, and the old axis stays.
    if (c.Dot() > 0.0001f) {
        bodyAngularAxis = Normalise(bodyAngularAxis * 0.6f + Normalise(c) * 0.4f);
    }
}

// Throws the crab by launchVelocity. A fall is cancelled first so that it does not eat into the
// throw, and the rise is then limited to 1000.
void CrabMersible::Launch() {
    QEVector3& v = body.velocity;
    body.SetLaunched(true);
    v.y = std::max(v.y, 0.0f);
    v += launchVelocity;
    v.y = Clamp(v.y, -1000.0f, 1000.0f);
    // Opposite to the axis a crab rolls about on level ground, so it tumbles backwards against the
    // throw; 600 units a second give 6 radians a second. A straight upward throw has no such axis
    // and leaves the crab level.
    const QEVector3 c = CrossRH(QEVector(0.0f, -1.0f, 0.0f), launchVelocity);
    if (c.Dot() > 0.001f) {
        tumbleAxis = Normalise(c);
        tumbleSpeed = launchVelocity.Magnitude() / 100.0f;
    } else {
        tumbleAxis = QEVector(0.0f, 1.0f, 0.0f);
        tumbleSpeed = 0.0f;
    }
    bodyAngularAxis = tumbleAxis;
    bodyAngularSpeed = tumbleSpeed;
    SetState(waterDepth > kDeepWater ? STATE_IN_AIR_UNDER_WATER : STATE_IN_AIR);
}

// Takes the axes from m and the place from body.position, so the body must have moved before the
// call and m's own translation is ignored.
void CrabMersible::SetLTW(const Matrix* m) {
    if (!pLocalToWorld) {
        return;
    }
    // The model's origin lies 40 down the crab's own up axis from a point 100 above the body: 60
    // above it when upright, 140 when upside down.
    const QEVector3 seat = *m->YAxis3() * 40.0f;
    *pLocalToWorld = *m;
    pLocalToWorld->SetTranslation(body.position + QEVector(0.0f, 100.0f, 0.0f) - seat);
    pLocalToWorld->m[3] = pLocalToWorld->m[7] = pLocalToWorld->m[11] = 0.0f;
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

// Keeps pPlatform equal to the prop underfoot and sends messages only on a change, the old
// platform's detach before the new one's attach. In the air the candidate is null, which detaches.
void CrabMersible::UpdatePlatform() {
    QEProp* candidate = body.IsGrounded() ? body.GetFloor().GetProp() : nullptr;
    if (candidate == pPlatform) {
        return;
    }
    if (pPlatform) {
        PlatformAttachDetachMsg detach;
        detach.Init(MSG_PLATFORM_DETACH, this, &collisionInfo, false);
        pPlatform->Message(&detach);
    }
    pPlatform = candidate;
    if (pPlatform) {
        PlatformAttachDetachMsg attach;
        attach.Init(MSG_PLATFORM_ATTACH, this, &collisionInfo, false);
        pPlatform->Message(&attach);
        // A prop that leaves the answer at 0 takes no riders. With the pointer cleared, the crab
        // asks again at each update while it stands there.
        if (attach.word == 0) {
            pPlatform = nullptr;
        }
    }
}
