/*
 * Steers one critter toward a target, using a block of tuning that several critters can share by
 * pointer. Settings are filled by Init, then by LoadLine for each line of the section. At run time
 * SetSettings and SetTarget must come before Update or UpdateJumping, which advance the stored
 * position and rotation by one frame, write the result to the critter's matrix and return whether
 * it has arrived. The caller then picks the next target.
 */
#include "game/friends/critters/CSCritterMovement.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/QEString.h"
#include "framework/PXMath.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

namespace {

// The index of a name is the value stored, so the order here must follow
// CSMovementVelocityDirection, and the count passed in LoadLine must match; the same holds for the
// rotation names and CSMovementRotation.
const char* const kVelocityNames[] = {"MovementVelocityDirection_None", "MovementVelocityDirection_CurrentY",
                                      "MovementVelocityDirection_CurrentXY", "MovementVelocityDirection_TargetY",
                                      "MovementVelocityDirection_TargetXY"};
const char* const kRotationNames[] = {"MovementRotation_None", "MovementRotation_Linear", "MovementRotation_Smooth",
                                      "MovementRotation_Snap"};

// "<block>.<key>" as the line's field; the enumeration's value by name,
// the old value kept for a name that matches none.
bool LoadEnum(QEIniLine* line, const char* key, const char* const* names, int count, s32* out) {
    const char* word = nullptr;
    if (!line->LoadString(key, &word)) {
        return false;
    }
    for (int i = 0; word && i < count; i++) {
        if (Str_CompareIgnoreCase(word, names[i]) == 0) {
            *out = i;
        }
    }
    return true;
}

// Scales only a value that was read, so a default set by Init keeps its size when the key is
// absent.
bool LoadScaled(QEIniLine* line, const char* key, float* out) {
    if (!line->LoadFloat(key, out)) {
        return false;
    }
    *out *= 100.0f;
    return true;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float TurnAngle(int how, float angle, float wanted, float linear, float smooth, float dt) {
    switch (how) {
    case MOVEMENT_ROTATION_LINEAR:
        return PXMath_TurnToAngle(angle, wanted, linear, dt);
    case MOVEMENT_ROTATION_SMOOTH:
        return PXMath_SmoothToAngle(angle, wanted, smooth, dt);
    case MOVEMENT_ROTATION_SNAP:
        return wanted;
    default:
        return angle;
    }
}

} // namespace

void CSCritterMovementSettings::Init() {
    velocityDirection = MOVEMENT_VELOCITY_NONE;
    rotationPitch = MOVEMENT_ROTATION_NONE;
    rotationYaw = MOVEMENT_ROTATION_NONE;
    movementSpeed = 0.0f;
    rotationSpeed = QEVector(0.0f, 0.0f, 0.0f);
    bPerformJitter = false;
    jitterSpeed = QEVector(0.0f, 0.0f, 0.0f);
    jitterScale = QEVector(0.0f, 0.0f, 0.0f);
    bSnapToGround = false;
    bSnapToGroundNormal = false;
    bUsePreCalcCollision = true;
    bUseTurnRadius = false;
    bScaleRotationSpeed = false;
    bDisableLTWRotation = false;
    jumpDistance = 0.0f;
    jumpHeight = 0.0f;
    jumpTurnAngle = 0.0f;
    u32 bits = 0x41700001u; // 15.000001, not scaled
    // Copying the bits gives exactly the next float above 15.0f.
    std::memcpy(&arrivalDistance, &bits, sizeof bits);
    bMaintainUpAxis = false;
    // Marks the radius as not yet computed, so a block set up again does not keep an old one.
    turningRadius = -1.0f;
}

bool CSCritterMovementSettings::LoadLine(const char* block, QEIniLine* line) {
    const char* field = line->GetFieldName();
    if (!field || !block) {
        return false;
    }
    const size_t n = std::strlen(block);
    // The dot test keeps a block from claiming keys of another whose name merely starts the same.
    // Reading field[n] stays within the string, since the first n characters have already matched.
    if (strnicmp(field, block, (int)n) != 0 || field[n] != '.') {
        return false;
    }
    char key[96];
    // Each call overwrites the one shared buffer, which works because every load finishes before
    // the next key is built. A block name over 74 characters would cut off the longest key, so
    // that key would no longer match.
    auto K = [&](const char* name) {
        std::snprintf(key, sizeof key, "%s.%s", block, name);
        return key;
    };
    return LoadEnum(line, K("velocityDirection"), kVelocityNames, 5, &velocityDirection) ||
           LoadEnum(line, K("rotationPitch"), kRotationNames, 4, &rotationPitch) ||
           LoadEnum(line, K("rotationYaw"), kRotationNames, 4, &rotationYaw) ||
           LoadScaled(line, K("movementSpeed"), &movementSpeed) ||
           line->LoadVector3(K("rotationSpeed"), &rotationSpeed) ||
           line->LoadBool(K("bPerformJitter"), &bPerformJitter) ||
           line->LoadVector3(K("jitterSpeed"), &jitterSpeed) || line->LoadVector3(K("jitterScale"), &jitterScale) ||
           line->LoadBool(K("bSnapToGround"), &bSnapToGround) ||
           line->LoadBool(K("bSnapToGroundNormal"), &bSnapToGroundNormal) ||
           line->LoadBool(K("bUsePreCalcCollision"), &bUsePreCalcCollision) ||
           line->LoadBool(K("bUseTurnRadius"), &bUseTurnRadius) ||
           line->LoadBool(K("bScaleRotationSpeed"), &bScaleRotationSpeed) ||
           line->LoadBool(K("bDisableLTWRotation"), &bDisableLTWRotation) ||
           LoadScaled(line, K("jumpDistance"), &jumpDistance) || LoadScaled(line, K("jumpHeight"), &jumpHeight) ||
           line->LoadFloat(K("jumpTurnAngle"), &jumpTurnAngle) ||
           LoadScaled(line, K("arrivalDistance"), &arrivalDistance) ||
           line->LoadBool(K("bMaintainUpAxis"), &bMaintainUpAxis);
}

// Computed on first use and then kept: a change to movementSpeed or rotationSpeed after that does
// not alter the radius. A computed radius is a magnitude, so it cannot equal the -1 marker.
float CSCritterMovementSettings::GetTurningRadius() {
    if (turningRadius == -1.0f) {
        turningRadius = CalculateTurningRadius();
    }
    return turningRadius;
}

// Kept as tuned: this centre gives |v| / (2 sin w), not the true turning
// radius |v| / w; the species' speeds were set against it.
QEVector3 CSCritterMovementSettings::CalculateCircleCenter(const QEVector3& p, const QEVector3& v,
                                                           const QEVector3& a, float w) {
    // The centre lies on the perpendicular through the midpoint of the step. For |v| = 100 and w =
    // 1 the half step is 50 and the sideways offset 50 * 0.642 = 32.1, so the centre is about 59.4
    // from p.
    const QEVector3 h = v * 0.5f;
    const QEVector3 c = Normalise(Cross(a, h));
    return p + h + c * (h.Magnitude() * std::tan(1.5707964f - w));
}

// Takes the widest circle over the axes that can turn, so the slowest turn tends to decide; with
// no positive rotation speed the radius is 0.
float CSCritterMovementSettings::CalculateTurningRadius() {
    const QEVector3 v = QEVector(0.0f, 0.0f, 1.0f) * movementSpeed;
    const QEVector3 origin = QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 axes[3] = {QEVector(1, 0, 0), QEVector(0, 1, 0), QEVector(0, 0, 1)};
    const float speeds[3] = {rotationSpeed.x, rotationSpeed.y, rotationSpeed.z};
    float best = 0.0f;
    for (int i = 0; i < 3; i++) {
        if (speeds[i] > 0.0f) {
            const float r = (CalculateCircleCenter(origin, v, axes[i], speeds[i]) - origin).Magnitude();
            if (r > best) {
                best = r;
            }
        }
    }
    return best;
}

// Settings start as null and Init does not set them, so SetSettings must be called before any
// update or arrival test.
CSCritterMovement::CSCritterMovement()
    : field(nullptr), settings(nullptr), startPosition(QEVector(0, 0, 0)), target(QEVector(0, 0, 0)),
      position(QEVector(0, 0, 0)), rotation(QEVector(0, 0, 0)), velocity(QEVector(0, 0, 0)), jitterPhase(0.0f),
      jumpHeight(0.0f) {}

void CSCritterMovement::Init(CSCritterField* f, Matrix* m) {
    field = f;
    rotation = m->GetRotationPYR();
    position = *m->Translation3();
    // Critters of a field share its timer; a random phase keeps them from wobbling in step.
    jitterPhase = QERand_Float(0.0f, 2.0f);
}

void CSCritterMovement::SetTarget(const QEVector3& t) {
    target = t;
    // The start point is what UpdateJumping measures progress from, so a new target also begins a
    // new jump from wherever the critter is now, with no lift yet.
    startPosition = position;
    jumpHeight = 0.0f;
}

void CSCritterMovement::SetPosition(const QEVector3& p) {
    position = p;
    startPosition = p;
}

QEVector3 CSCritterMovement::GetDirectionToTarget() const { return Normalise(target - position); }

// The offset shifts the target, letting Update allow for the wobble it has just added. The test is
// strict, so an arrival distance of 0 is never met.
bool CSCritterMovement::ReachedTarget(Matrix* m, const QEVector3& offset) const {
    const QEVector3 d = *m->Translation3() - (target + offset);
    return d.Magnitude() < settings->arrivalDistance;
}

// Raises the turn rates as the target gets close, so that a critter does not circle a point inside
// its turning radius. At or beyond the reach the linear rates are the plain settings and the
// smooth rates are 1.
CSTurnSpeeds CSCritterMovement::TurnSpeeds(const QEVector3& d, float scale) const {
    const float dt = gUpdateTimeDelta;
    const QEVector3& rs = settings->rotationSpeed;
    CSTurnSpeeds t = {rs.x, rs.y, rs.x, rs.y};
    const double step = (double)dt * settings->movementSpeed * scale;
    // Without a step there is no distance to scale by: the block turns
    // unscaled.
    if (!settings->bScaleRotationSpeed || !(step > 0.0) || !(dt > 0.0f)) {
        return t;
    }
    // In double: a slow block's turning radius over a short step overflows
    // an int, and only a non-finite reach is "far".
    const double n = std::floor((double)settings->GetTurningRadius() / step) + 1.0;
    // The reach is the first whole number of steps beyond the turning radius, squared to compare
    // with the squared distance. Radius 50 and step 2 give n = 26 and a reach of 52 * 52 = 2704.
    const double reach = (step * n) * (step * n);
    double f = 0.0;
    if (std::isfinite(reach) && reach > 0.0) {
        const double dd = (double)d.Dot();
        f = 1.0 - (dd < reach ? dd : reach) / reach;
    }
    const float lin[2] = {rs.x, rs.y};
    float out[4];
    // With that reach, a target 26 away gives f = 1 - 676 / 2704 = 0.75. At dt = 0.02 and a rate
    // of 2, p is 2 * 0.75 / 0.02 = 75: the linear rate stays 75, under its limit of 100, while the
    // smooth rate is cut to 50.
    for (int i = 0; i < 2; i++) {
        const float p = (float)(lin[i] * f / dt);
        out[i] = Clamp(p, lin[i], lin[i] / dt);
        out[i + 2] = Clamp(p, 1.0f, 1.0f / dt);
    }
    return {out[0], out[1], out[2], out[3]};
}

bool CSCritterMovement::Update(CSCritter* critter, Matrix* m) {
    const float dt = gUpdateTimeDelta;
    const float scale = critter->GetScale();
    Matrix work;
    work.SetIdentity();
    const QEVector3 d = target - position;
    const float wantPitch = PXMath_GetPitch(d);
    const float wantYaw = PXMath_GetYaw(d);
    const CSTurnSpeeds ts = TurnSpeeds(d, scale);
    // Turning comes before moving because the two CURRENT modes take their direction from the
    // angles updated here.
    rotation.x = TurnAngle(settings->rotationPitch, rotation.x, wantPitch, ts.linearPitch, ts.smoothPitch, dt);
    rotation.y = TurnAngle(settings->rotationYaw, rotation.y, wantYaw, ts.linearYaw, ts.smoothYaw, dt);
    if (!settings->bDisableLTWRotation) {
        work.SetRotationPYR(rotation);
    }
    const float speed = settings->movementSpeed * scale;
    velocity = QEVector(0.0f, 0.0f, 0.0f);
    switch (settings->velocityDirection) {
    case MOVEMENT_VELOCITY_CURRENT_Y:
        velocity = PXMath_GetDirection(rotation.y) * speed;
        break;
    case MOVEMENT_VELOCITY_CURRENT_XY:
        velocity = PXMath_GetDirection(rotation.y, rotation.x) * speed;
        break;
    case MOVEMENT_VELOCITY_TARGET_Y:
    case MOVEMENT_VELOCITY_TARGET_XY:
        velocity = Normalise(d) * speed;
        break;
    default:
        break;
    }
    // From here velocity is this frame's displacement, not a speed, and is cut to the remaining
    // distance so that the move does not overshoot the target.
    velocity = ClampMagnitude(velocity * dt, d.Magnitude());
    position = position + velocity;
    QEVector3 jitter = QEVector(0.0f, 0.0f, 0.0f);
    if (settings->bPerformJitter) {
        // Added per frame, not per second, as tuned: the wobble's size
        // follows the frame rate.
        const float t = jitterPhase + (field ? field->GetTimer() : 0.0f);
        const QEVector3& s = settings->jitterSpeed;
        const QEVector3& k = settings->jitterScale;
        jitter = QEVector(std::sin(s.x * t) * k.x, std::sin(s.y * t) * k.y, std::sin(s.z * t + 1.5707964f) * k.z);
        position = position + jitter * scale;
    }
    if (settings->bSnapToGround && field) {
        // Replaces the height outright, so any vertical movement or wobble from this frame is
        // lost.
        position.y = field->GetCollision()->GetFloor(position, settings->bUsePreCalcCollision);
        if (settings->bSnapToGroundNormal) {
            const QEVector3 n = field->GetCollision()->GetFloorNormal(position, true);
            // Rebuilds the axes around the floor normal: X is square to the old facing and the
            // normal, and Z then follows from both, so the critter tilts with the slope but keeps
            // its heading.
            const QEVector3 x = Normalise(Cross(*work.ZAxis3(), n));
            work.SetYAxis(n);
            work.SetXAxis(x);
            work.SetZAxis(Cross(n, x));
        }
    }
    // Comes last, so an upright block overrides the tilt taken from the floor.
    if (settings->bMaintainUpAxis) {
        PXMath_BuildMatrixFromUp(&work, QEVector(0.0f, 1.0f, 0.0f), PXMath_GetDirection(&work));
    }
    *m = work;
    // Assigning work replaced the whole matrix, so the position must be put back before
    // ReachedTarget reads it from there.
    m->SetTranslation(position);
    return ReachedTarget(m, jitter);
}

bool CSCritterMovement::UpdateJumping(CSCritter*, Matrix* m) {
    const float dt = gUpdateTimeDelta;
    // Takes off the lift added last frame to get back to the straight line from start to target;
    // otherwise the lift would pile up and spoil the progress measured below.
    position.y -= jumpHeight;
    const QEVector3 jump = target - startPosition;
    const QEVector3 dir = Normalise(jump);
    velocity = ClampMagnitude(dir * (settings->movementSpeed * dt), (target - position).Magnitude());
    position = position + velocity;
    // A jump onto its own start point has no length: it has landed.
    const float whole = jump.Dot();
    // A ratio of squared lengths: halfway along a jump of 200, f is 10000 / 40000 = 0.25.
    float f = whole > 0.0f ? (position - startPosition).Dot() / whole : 1.0f;
    f = Clamp(f, 0.0f, 1.0f);
    // Of the squared length: the arc peaks at about 71 % of the jump.
    jumpHeight = settings->jumpHeight * PXMath_GetPointOnCurve(f);
    position.y += jumpHeight;
    Matrix work;
    work.SetIdentity();
    PXMath_BuildMatrixFromUp(&work, QEVector(0.0f, 1.0f, 0.0f), dir);
    *m = work;
    m->SetTranslation(position);
    return ReachedTarget(m, QEVector(0.0f, 0.0f, 0.0f));
}
