// The three control schemes: the vehicle's input into the physics' desired
// acceleration and turn, and the movement-state word.
#include <cmath>

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/PXCamera.h"
#include "game/vehicles/land/Vehicle.h"

namespace {

// The glide keeps its pitch in 0 to 2 pi with level at 0, so the range of 45 degrees either side
// of level is two pieces: below a quarter pi, and above seven quarters pi. The pitch tests in
// UpdateGlideAccel depend on that wrap.
constexpr float kPi = 3.14159265f;
constexpr float kQuarterPi = kPi * 0.25f;
constexpr float kSevenQuarterPi = kPi * 1.75f;

// Keeps the sign and the ends but softens the middle: 0.5 becomes 0.125, while 1 and -1 stay as
// they are.
float Cube(float x) { return x * x * x; }

} // namespace

bool Vehicle::Pressed(int c) const { return pInput && pInput->controls[c] >= PXINPUT_PRESS_THRESHOLD; }

// Reads movementState to pick the control, so the state word must be written before this is
// called.
float Vehicle::ThrottleFactor() const {
    if (!GetDescriptor()->bAnalogueThrottle || !pInput) {
        return 1.0f;
    }
    const u32 v = GetMoveStateValue();
    const float t = pInput->controls[(v & (MOVE_ACCELERATING | MOVE_ACCEL_FROM_BACKWARD)) ? CONTROL_ACCELERATE : CONTROL_BRAKE];
    // A light press still gives over half power: 0.2 becomes 0.7, and anything from 0.5 up is
    // full. A control at zero gives 1, so states entered without a press are not scaled down.
    return t > 0.0f ? fminf(t + 0.5f, 1.0f) : 1.0f;
}

// The switch relies on exactly one bit within MOVE_STATE_MASK being set; steering and pitch bits
// lie outside the mask and cannot disturb it.
void Vehicle::SetAccelerationForState(float m) {
    VehicleDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    switch (GetMoveStateValue()) {
    case MOVE_ACCELERATING:
        // After braking, the throttle waits for the brake timer.
        if (brakeTimer > 0.0f && d->bBrakeHold) {
            brakeTimer -= dt;
            // Leaves before any call to the physics, so the desired acceleration set earlier stays
            // in force until the timer has run out.
            return;
        }
        pPhysics->SetDesiredAcceleration(accelerationRate * m);
        break;
    case MOVE_BRAKING:
        pPhysics->SetDesiredAcceleration(-accelerationRate * d->BrakingPower * m);
        // Braking and reversing charge the timer up to about one second. With bBrakeHold, half a
        // second of braking delays the throttle by about half a second.
        if (brakeTimer < 1.0f) {
            brakeTimer += dt;
        }
        break;
    case MOVE_COASTING:
        pPhysics->SetDesiredAcceleration(0.0f);
        // With bBrakeHold, coasting drains the timer too, so a pause between brake and throttle
        // shortens the wait.
        if (brakeTimer > 0.0f || !d->bBrakeHold) {
            brakeTimer -= dt;
        }
        break;
    case MOVE_REVERSING:
        pPhysics->SetDesiredAcceleration(-0.4f * accelerationRate * m);
        if (brakeTimer < 1.0f) {
            brakeTimer += dt;
        }
        break;
    case MOVE_ACCEL_FROM_BACKWARD: pPhysics->SetDesiredAcceleration(accelerationRate * m); break;
    case MOVE_ROLLING_BACK: pPhysics->SetDesiredAcceleration(0.0f); break;
    default: break;
    }
}

void Vehicle::UpdateButtonAccel() {
    if (!pInput || !pLocalToWorld) {
        return;
    }
    VehicleDescriptor* d = GetDescriptor();
    const QEVector3 facing = GetDir();
    // The yaw is turned back into a level unit vector, dropping the body's pitch: facing (1, 0, 0)
    // gives theta of -pi/2 and h of (1, 0, 0).
    const float theta = atan2f(-facing.x, facing.z);
    float sinTheta, cosTheta;
    _table_sincosf(theta, sinTheta, cosTheta);
    const QEVector3 h = QEVector(-sinTheta, 0.0f, cosTheta);
    const QEVector3 t = Normalise(QEVector(pPhysics->velocity.x, 0.0f, pPhysics->velocity.z));
    // Cosine between travel and facing: positive when moving forwards, negative when moving
    // backwards.
    const float dd = t.Dot(h);
    const bool wall = pBoxCollision && pBoxCollision->HasHitWall();

    u32 value = (dd < 0.0f && pPhysics->horizontalSpeed > 0.0f) ? MOVE_ROLLING_BACK : MOVE_COASTING;
    if (Pressed(CONTROL_ACCELERATE)) {
        // Accelerate is tested first and wins when both controls are held. Wall contact overrides
        // the direction of travel: the throttle then counts as plain acceleration and the brake as
        // reverse, even if the body still moves the other way.
        value = (dd <= 0.0f && !wall) ? MOVE_ACCEL_FROM_BACKWARD : MOVE_ACCELERATING;
    } else if (Pressed(CONTROL_BRAKE)) {
        value = (dd > 0.0f && !wall) ? MOVE_BRAKING : MOVE_REVERSING;
    }
    movementState = value;
    if (!d->bStickSteeringOnly && pInput->leftStickX == 0.0f) {
        // Left and right held together cancel to 0. The result is written into the input object
        // itself, so later readers of leftStickX see it as well.
        pInput->leftStickX = pInput->controls[CONTROL_RIGHT] - pInput->controls[CONTROL_LEFT];
    }
    if (d->bReverseSteering && (value & (MOVE_REVERSING | MOVE_ACCEL_FROM_BACKWARD | MOVE_ROLLING_BACK))) {
        pInput->leftStickX = -pInput->leftStickX;
    }
    const float x = pInput->leftStickX;
    movementState |= x > 0.0f ? MOVE_STEER_RIGHT : (x < 0.0f ? MOVE_STEER_LEFT : 0u);
    if (d->bCanAlterPitch) {
        const float y = pInput->leftStickY;
        movementState |= y > 0.0f ? MOVE_PITCH_UP : (y < 0.0f ? MOVE_PITCH_DOWN : 0u);
        pitchInput = y;
    }
    steerInput = x;
    // Must follow the write of movementState, which both the throttle factor and the switch read.
    SetAccelerationForState(ThrottleFactor());
    // The physics gets the cubed value for fine control near the centre, while steerInput keeps
    // the linear one.
    pPhysics->turn = Cube(x);
    if (d->bCanAlterPitch) {
        pPhysics->pitchInput = Cube(-pInput->leftStickY);
    }
    heading = theta;
    lastPosition = GetPos();
}

void Vehicle::UpdateJoyStickAccel() {
    if (!pInput || !pLocalToWorld) {
        return;
    }
    VehicleDescriptor* d = GetDescriptor();
    const QEVector3 facing = GetDir();
    const float theta = atan2f(-facing.x, facing.z);
    float sinTheta, cosTheta;
    _table_sincosf(theta, sinTheta, cosTheta);
    const QEVector3 h = QEVector(-sinTheta, 0.0f, cosTheta);
    const QEVector3 t = Normalise(QEVector(pPhysics->velocity.x, 0.0f, pPhysics->velocity.z));
    const float dd = t.Dot(h);
    const bool wall = pBoxCollision && pBoxCollision->HasHitWall();
    const float magnitude = pInput->leftStickMagnitude;

    QEVector3 D = QEVector(0.0f, 0.0f, 0.0f);
    if (magnitude > 0.0f) {
        // The stick is taken relative to the camera's yaw, or to yaw 0 without a camera. D is the
        // wanted travel direction and stays zero with the stick centred.
        const float c = pCamera ? pCamera->GetMoveYaw() : 0.0f;
        D = Normalise(-PXMath_GetDirection(c + atan2f(-pInput->leftStickX, pInput->leftStickY)));
    }
    const float a = h.Dot(D);
    // a measures how far D agrees with the facing, q how far it points to the side; positive q is
    // left.
    const float q = D.Dot(QEVector(-cosTheta, 0.0f, -sinTheta));
    float m = 1.0f;
    u32 value;
    u32 steer = 0;
    float turn = 0.0f;
    if (magnitude > 0.3f) {
        // Directions up to about 104 degrees off the nose still count as forwards.
        if (a >= -0.25f) {
            if (a > -0.25f && a < 0.25f) {
                // Eases the power in for sideways directions: a of 0 gives 0.5, 0.2 gives 0.9, and
                // the floor is 0.1.
                m = fmaxf(2.0f * (0.5f - (0.25f - a)), 0.1f);
            }
            value = (dd < 0.0f && !wall) ? MOVE_ACCEL_FROM_BACKWARD : MOVE_ACCELERATING;
            steer = q < 0.0f ? MOVE_STEER_RIGHT : (q > 0.0f ? MOVE_STEER_LEFT : 0u);
            turn = -Cube(q);
        } else {
            if (dd > 0.0f && !wall) {
                value = MOVE_BRAKING;
                m = 0.5f;
            } else {
                value = MOVE_REVERSING;
                if (a > -0.5f && a < -0.25f) {
                    // Reverse power grows as the stick points further back: a of -0.375 gives 0.5,
                    // and -0.5 gives full.
                    m = fmaxf(4.0f * (-0.25f - a), 0.1f);
                }
            }
            steer = q > 0.0f ? MOVE_STEER_RIGHT : (q < 0.0f ? MOVE_STEER_LEFT : 0u);
            // The turn's size comes from a, not q, and is at least 0.125: with a of -0.3 steering
            // right, k is -0.5 and turn is 0.125. Positive turn is right, as in the forward
            // branch.
            float s = (steer & MOVE_STEER_LEFT) ? -a : a;
            const float k = copysignf(fmaxf(0.5f, fabsf(s)), s);
            turn = -Cube(k);
        }
    } else {
        value = (dd < 0.0f && pPhysics->horizontalSpeed > 0.0f) ? MOVE_ROLLING_BACK : MOVE_COASTING;
    }
    movementState = value | steer;
    pPhysics->turn = turn;
    if (!d->bStickSteeringOnly && pInput->leftStickX == 0.0f) {
        pInput->leftStickX = pInput->controls[CONTROL_RIGHT] - pInput->controls[CONTROL_LEFT];
    }
    // Here the stick's magnitude scales the power directly, without the half added in
    // ThrottleFactor, and brakeTimer is not involved.
    const float m2 = d->bAnalogueThrottle ? magnitude : 1.0f;
    switch (value) {
    case MOVE_ACCELERATING:
    case MOVE_ACCEL_FROM_BACKWARD: pPhysics->SetDesiredAcceleration(accelerationRate * m2 * m); break;
    case MOVE_BRAKING: pPhysics->SetDesiredAcceleration(-accelerationRate * d->BrakingPower * m2 * m); break;
    case MOVE_REVERSING: pPhysics->SetDesiredAcceleration(-0.4f * accelerationRate * m2 * m); break;
    default: pPhysics->SetDesiredAcceleration(0.0f); break;
    }
    heading = theta;
    lastPosition = GetPos();
}

// Built as the data has it; no vehicle type selects it. Its turn is an
// absolute yaw that the default steering reads as an offset.
void Vehicle::UpdateGlideAccel() {
    if (!pInput || !pLocalToWorld || !pBoxCollision) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    movementState = 0;
    QEVector3 D = QEVector(0.0f, 0.0f, 0.0f);
    if (!pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR)) {
        const QEVector3 z = *pLocalToWorld->ZAxis3();
        heading = atan2f(-z.x, z.z) - kPi;
        const float x = pInput->leftStickX;
        if (fabsf(x) > 0.2f) {
            // Full stick swings the heading by 90 degrees, half stick by 45.
            heading -= kPi * 0.5f * x;
            D = QEVector(sinf(-heading), 0.0f, sinf(heading + kPi * 0.5f));
            movementState |= x > 0.2f ? MOVE_STEER_RIGHT : MOVE_STEER_LEFT;
        } else {
            D = Normalise(QEVector(-z.x, 0.0f, -z.z));
        }
        const float y = pInput->leftStickY;
        if (y > 0.3f) {
            movementState |= MOVE_ACCELERATING;
            // In this scheme steerInput carries the vertical stick, which drives the pitch below.
            steerInput = y;
        } else if (y < -0.3f) {
            movementState |= MOVE_BRAKING;
            steerInput = y;
        } else {
            movementState |= MOVE_COASTING;
        }
    }
    pPhysics->turn = PXMath_GetYaw(D);
    QEVector4* rot = pBoxCollision->GetRotation();
    float p = rot->x;
    const float rate = accelerationRate;
    if (pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR)) {
        pPhysics->SetAcceleration(QEVector(0.0f, 0.0f, 0.0f));
        pPhysics->velocity = pPhysics->velocity * 0.9f;
        pPhysics->velocity.y -= 980.0f * dt;
    } else if (movementState & MOVE_ACCELERATING) {
        if (p < kQuarterPi || p > kSevenQuarterPi) {
            // Full stick pitches at 180 degrees per second; the step is wrapped at 2 pi first,
            // then held at 45 degrees.
            p += steerInput * kPi * dt;
            if (p > 2.0f * kPi) {
                p -= 2.0f * kPi;
            }
            if (p > kQuarterPi && p < kSevenQuarterPi) {
                p = kQuarterPi;
            }
            QEVector3 r = QEVector(p, rot->y, rot->z);
            pBoxCollision->SetRotation(&r);
        }
        // Tilts the level direction by the pitch; a positive pitch points it down.
        D = QEVector(D.x * cosf(p), -sinf(p), D.z * cosf(p));
        if (p > 0.0f && p <= kQuarterPi) {
            D.y = fminf(D.y, 0.0f);
            // A dive keeps the speed, redirects it along D and adds a push that grows with
            // steepness: 22.5 degrees adds half of accelerationRate.
            pPhysics->velocity = D * pPhysics->velocity.Magnitude() + D * (rate * p / kQuarterPi);
        } else {
            pPhysics->SetAcceleration(QEVector(0.0f, 0.0f, 0.0f));
        }
        pPhysics->acceleration.y = 0.0f;
    } else if (movementState & MOVE_BRAKING) {
        if (p < kQuarterPi || p > kSevenQuarterPi) {
            p += steerInput * kPi * 0.5f * dt;
            if (p < 0.0f) {
                p += 2.0f * kPi;
            }
            if (p > kQuarterPi && p < kSevenQuarterPi) {
                p = kSevenQuarterPi;
            }
            QEVector3 r = QEVector(p, rot->y, rot->z);
            pBoxCollision->SetRotation(&r);
        }
        D = QEVector(D.x * cosf(p), -sinf(p), D.z * cosf(p));
        if (p > 0.0f && p < kQuarterPi) {
            pPhysics->SetAcceleration(QEVector(0.0f, 0.0f, 0.0f));
        } else {
            const QEVector3 v = pPhysics->velocity;
            // Compares squares: the climb steers the velocity only above a horizontal speed of
            // 150.
            if (v.x * v.x + v.z * v.z > 22500.0f) {
                D.y = fmaxf(D.y, 0.0f);
                // Climbing costs speed: the factor is 1 just below 2 pi and falls to 0.97 at the
                // 45 degree limit.
                pPhysics->velocity = D * (v.Magnitude() * (0.97f + 0.03f * (-(kSevenQuarterPi - p) / kQuarterPi)));
                pPhysics->acceleration.y = 0.0f;
            }
        }
    } else if (movementState & MOVE_COASTING) {
        const float g = pPhysics->gravity;
        pPhysics->acceleration.y = 5.2f * g;
        QEVector3 v = pPhysics->velocity;
        if (v.MagSquared() > 0.0f) {
            v.y -= dt * 5.2f * g;
        }
        const float speedNow = v.Magnitude();
        const float cap = 0.333f * pPhysics->pDescriptor->maxSpeed;
        // Speed settles towards a third of maxSpeed from either side. With a maxSpeed of 3000 the
        // cap is 999: 1002 would decay to 996.99, so it is held at 999. D is level here, so speed
        // gained by falling turns into forward speed.
        pPhysics->velocity = speedNow > cap ? D * fmaxf(0.995f * speedNow, cap) : D * fminf(speedNow + 2.0f * rate * dt, cap);
    }
}
