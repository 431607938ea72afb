/*
 * Turns a camera's zoom time, 0 for closest to 1 for furthest, into its Z and Y offset from the
 * target and the height offset of the target itself. Stages read from text become three-node
 * splines: the ideal one keeps the configured shape, while the current one, which the camera is
 * placed from, can be swung to another pitch or bent to a custom offset. An update advances any
 * return from a custom offset, then time and its limits, then the drag, the pitch swing and the
 * target adjustment. Splines must be initialised before the rest is cleared, because clearing
 * copies the ideal stages into the current spline.
 */
#include "game/camera/PXCameraDelta.h"

#include <math.h>
#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/camera/PXCameraDebug.h"

namespace {

// The record whose block is being read; one block at a time.
PXCameraDeltaStages* sLoadingStages = nullptr;

// Pairs the text of a key with the float it fills, so a new float setting needs only another table
// row.
struct StageKey {
    const char* key;
    f32 PXCameraDeltaStages::*value; // null: the clamp flag
};

// The strings are compared with the loaded lines, so their spelling "furtherest" has to stay even
// though the fields are spelled differently.
const StageKey kStageKeys[] = {
    {"closestZDelta", &PXCameraDeltaStages::closestZDelta},
    {"closestYDelta", &PXCameraDeltaStages::closestYDelta},
    {"closestTargetYOffset", &PXCameraDeltaStages::closestTargetYOffset},
    {"middleZDelta", &PXCameraDeltaStages::middleZDelta},
    {"middleYDelta", &PXCameraDeltaStages::middleYDelta},
    {"middleTargetYOffset", &PXCameraDeltaStages::middleTargetYOffset},
    {"furtherestZDelta", &PXCameraDeltaStages::furthestZDelta},
    {"furtherestYDelta", &PXCameraDeltaStages::furthestYDelta},
    {"furtherestTargetYOffset", &PXCameraDeltaStages::furthestTargetYOffset},
    {"initialTime", &PXCameraDeltaStages::initialTime},
    {"bClampTimeMovement", nullptr},
};

// True when the line names one of the keys; a missing value keeps the field.
bool LoadStageKey(PXCameraDeltaStages* stages, const QEIniLine* line) {
    for (const StageKey& k : kStageKeys) {
        if (!line->IsField(k.key)) {
            continue;
        }
        if (k.value) {
            line->AsFloat(0, &(stages->*k.value));
        } else {
            // Left unset on purpose: it is read only after AsFlag reports that it found a value.
            int flag;
            if (line->AsFlag(0, &flag)) {
                stages->bClampTimeMovement = flag != 0 ? 1 : 0;
            }
        }
        // A recognised key counts as handled even when its value is missing, so such a line does
        // not close the block.
        return true;
    }
    return false;
}

constexpr float kDragOmega = 7.8f;
constexpr float kCustomReturnSpeed = 300.0f; // units of length a second
// The searches run from 0 to 1000 inclusive, which makes 1001 evaluations and a time resolution of
// 0.001.
constexpr int kTimeSamples = 1000;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float Length2(float a, float b) { return sqrtf(a * a + b * b); }

} // namespace

// The values are positional, so moving a field in the struct would silently give them other
// meanings.
const PXCameraDeltaStages defaultDeltaStage = {
    250.0f, 30.0f, 80.0f, 333.0f, 66.0f, 105.0f, 500.0f, 100.0f, 140.0f, 0.0f, 0,
};

// ---------------------------------------------------------------- stages

void PXCameraDeltaStages::Init() {
    // A fresh record (perhaps at a freed one's address) is in no block.
    if (sLoadingStages == this) {
        sLoadingStages = nullptr;
    }
    memset(this, 0, sizeof(*this));
    // Minus one means no starting time: SetDeltaStages then leaves the camera's time where it is.
    initialTime = -1.0f;
}

// A deltaStageType line naming typeName, in any letter case, opens a block, and the key lines
// after it fill this record until one is not a stage key. True means the line was consumed here.
bool PXCameraDeltaStages::LoadLine(QEIniLine* line, const char* typeName) {
    if (!line) {
        return false;
    }
    if (sLoadingStages == this) {
        if (LoadStageKey(this, line)) {
            return true;
        }
        // The foreign line ends the block but is still tested below, since it may itself open the
        // next one.
        sLoadingStages = nullptr;
    }
    if (typeName && line->IsField("deltaStageType")) {
        const char* name = line->GetString(0);
        if (name && Str_CompareIgnoreCase(name, typeName) == 0) {
            sLoadingStages = this;
            return true;
        }
    }
    return false;
}

// Closes the open block whichever record holds it, so the static pointer does not stay set after
// loading.
void PXCameraDeltaStages::EndLoad() { sLoadingStages = nullptr; }

// ---------------------------------------------------------------- spline

PXCameraDeltaSpline::PXCameraDeltaSpline(const PXCameraDeltaSpline& other) { *this = other; }

// The spline is set up over this object's own node array, so a copy rebuilds it from the stages;
// taking over the other's spline would tie it to the other's nodes. A source without nodes gives
// an empty spline here too.
PXCameraDeltaSpline& PXCameraDeltaSpline::operator=(const PXCameraDeltaSpline& other) {
    if (this != &other) {
        bInitialised = other.bInitialised;
        if (other.spline.numNodes > 0) {
            SetDeltaStages(other.stages);
        } else {
            stages = other.stages;
            spline.Deinit();
        }
    }
    return *this;
}

// The float is ignored; the starting time is kept by PXCameraDeltaTime instead.
void PXCameraDeltaSpline::Init(const PXCameraDeltaStages& s, float) {
    bInitialised = 1;
    SetDeltaStages(s);
}

void PXCameraDeltaSpline::Deinit() {
    spline.Deinit();
    bInitialised = 0;
}

// Each node packs a stage as x = Z delta, y = Y delta, z = target Y offset. Whoever reads the
// result of Evaluate has to unpack it the same way.
void PXCameraDeltaSpline::SetDeltaStages(const PXCameraDeltaStages& s) {
    stages = s;
    spline.Init(nodes, 3, false);
    spline.AddNode(QEVector(stages.closestZDelta, stages.closestYDelta, stages.closestTargetYOffset));
    spline.AddNode(QEVector(stages.middleZDelta, stages.middleYDelta, stages.middleTargetYOffset));
    spline.AddNode(QEVector(stages.furthestZDelta, stages.furthestYDelta, stages.furthestTargetYOffset));
}

QEVector3 PXCameraDeltaSpline::Evaluate(float t) const {
    if (spline.numNodes < 1) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    // Required by the call as an output; the value is not used.
    float invLength;
    QEVector3 v = spline.GetMeasure(t, &PXSpline_PositionMixer, &invLength);
    v.w = 0.0f;
    return v;
}

float PXCameraDeltaSpline::GetPitch(float t) const {
    const QEVector3 v = Evaluate(t);
    // Height and distance are negated so that the vector runs from the camera to its target.
    return PXMath_GetPitch(QEVector(0.0f, -v.y, -v.x));
}

// Adds up straight chords between samples, so more steps come closer to the true curve length.
// Only the Z and Y deltas count; the target offset does not.
float PXCameraDeltaSpline::GetLength(int steps) const {
    if (steps < 1) {
        steps = 1;
    }
    float length = 0.0f;
    QEVector3 previous = Evaluate(0.0f);
    for (int i = 1; i <= steps; i++) {
        const QEVector3 p = Evaluate(i == steps ? 1.0f : (float)i / (float)steps);
        length += Length2(p.x - previous.x, p.y - previous.y);
        previous = p;
    }
    return length;
}

// The straight distance between target and camera at this time, not a length along the curve: Z
// 400 and Y 300 give 500.
float PXCameraDeltaSpline::GetDeltaLength(float t) const {
    const QEVector3 v = Evaluate(t);
    return Length2(v.y, v.x);
}

// ---------------------------------------------------------------- time

void PXCameraDeltaTime::Set(float value, float newSpeed) {
    speed = newSpeed;
    target = value;
    // Speed zero means jump at once. With any other speed, current stays put and Update walks it
    // to the target.
    if (newSpeed == 0.0f) {
        current = value;
    }
}

void PXCameraDeltaTime::Update() {
    if (current != target) {
        // Speed is in time units a second: at 0.5 and 1/60 s a step is about 0.0083, so the full
        // range takes two seconds.
        const float step = fabsf(speed) * gUpdateTimeDelta;
        const float diff = target - current;
        // Landing exactly when the rest fits in one step keeps the value from swinging back and
        // forth across the target.
        if (speed == 0.0f || fabsf(diff) <= step) {
            current = target;
        } else {
            current += diff > 0.0f ? step : -step;
        }
    }
    current = Clamp(current, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- drag

void PXCameraDeltaDrag::ClearData() {
    // The drag is a signed length added to the Z delta, kept between toward (closer in) and away
    // (further out).
    zDrag = 0.0f;
    toward = -70.0f;
    away = 100.0f;
    velocity = 0.0f;
    bEnabled = 1;
    bDisabling = 0;
}

void PXCameraDeltaDrag::Update(const QEVector3& motion) {
    // The global switch leaves bEnabled alone, so switching it back on resumes the drag from zero.
    if (!PXCameraDebug::bEnableDeltaDrag) {
        SetZDragToZero();
        return;
    }
    if (!bEnabled) {
        return;
    }
    if (bDisabling) {
        SmoothDrag(0.0f);
        zDrag = Clamp(zDrag, toward, away);
        // Damping only closes in on zero, so the last unit is dropped, and only then does the drag
        // count as disabled.
        if (fabsf(zDrag) < 1.0f) {
            SetZDragToZero();
            bEnabled = 0;
            bDisabling = 0;
        }
        return;
    }
    const float v = motion.z;
    // The goal is relative to the present drag, so steady motion keeps pushing it until a bound
    // stops it. With drag 10, motion 2 gives goal 8, while motion 0.03 falls in the dead zone and
    // lets the drag settle to 0.
    const float goal = (v >= -0.05f && v <= 0.05f) ? 0.0f : zDrag - v;
    SmoothDrag(goal);
    zDrag = Clamp(zDrag, toward, away);
}

void PXCameraDeltaDrag::SmoothDrag(float goal) {
    velocity = PXMath_CriticalDamp(zDrag, goal, velocity, kDragOmega, gUpdateTimeDelta);
    zDrag += velocity * gUpdateTimeDelta;
}

// A smooth disable only raises a flag, and bEnabled stays set until Update has eased the drag out.
// The previous state is returned so a caller can restore it.
bool PXCameraDeltaDrag::Disable(bool smooth) {
    const bool previous = bEnabled != 0;
    if (smooth) {
        bDisabling = 1;
    } else {
        bEnabled = 0;
        SetZDragToZero();
    }
    return previous;
}

// ---------------------------------------------------------------- adjust target

void PXCameraDeltaAdjustTarget::Init(float min, float max) {
    bEnabled = 1;
    current = 0.0f;
    target = 0.0f;
    minimum = min;
    maximum = max;
}

void PXCameraDeltaAdjustTarget::Set(float value, bool immediate) {
    target = Clamp(value, minimum, maximum);
    if (immediate) {
        current = target;
    }
}

void PXCameraDeltaAdjustTarget::Update() {
    // While disabled the adjustment freezes at its present value; it does not go back to zero.
    if (!bEnabled || current == target) {
        return;
    }
    current = PXMath_Smooth(current, target, 10.0f, gUpdateTimeDelta);
    if (fabsf(current - target) <= 1.0f) {
        current = target;
    }
}

// ---------------------------------------------------------------- delta

bool PXCameraDelta::Splines::SplinesAreSameLength() const {
    const float i0 = ideal.GetDeltaLength(0.0f), c0 = current.GetDeltaLength(0.0f);
    const float i1 = ideal.GetDeltaLength(1.0f), c1 = current.GetDeltaLength(1.0f);
    return fabsf((i0 * i0 - c0 * c0) + (i1 * i1 - c1 * c1)) <= 100.0f;
}

// The order matters: ClearData at the end reads the ideal spline's stages, so both splines have to
// be set up first.
void PXCameraDelta::Init(const PXCameraDeltaStages& stages, float t) {
    splines.ideal.Init(stages, t);
    splines.current.Init(stages, t);
    // Scratch only: every field is written before the current spline takes it.
    memset(&dynamicStages, 0xCD, sizeof(dynamicStages));
    dynamicPitch = 0.0f;
    drag.ClearData();
    adjustTarget.Init(0.0f, 150.0f);
    ClearData(t);
}

void PXCameraDelta::Deinit() {
    splines.ideal.Deinit();
    splines.current.Deinit();
}

void PXCameraDelta::ClearData(float t) {
    // A spline swung to another pitch is per-run state too: left swung, a
    // camera reset once beside a wall would keep that pitch for good.
    splines.current.SetDeltaStages(splines.ideal.GetStages());
    drag.ClearData();
    adjustTarget.current = 0.0f;
    adjustTarget.target = 0.0f;
    adjustTarget.bEnabled = 1;
    dynamicPitch = 0.0f;
    pitchRate = 0.0f;
    bTrackIdeal = 0;
    bTimeLocked = 0;
    // Set directly and not through SetTime, which would clamp to the limits left over from before
    // the reset.
    time.Set(t, 0.0f);
    maxTime.Set(1.0f, 0.0f);
    minTime.Set(0.0f, 0.0f);
    // Negative means no custom delta is active; otherwise this holds the time to go back to.
    savedTime = -1.0f;
    bReturning = 0;
    bCustomTimeLock = 0;
}

void PXCameraDelta::Update(float joyY, const QEVector3& motion) {
    CustomDeltaUpdate();
    AdjustTime(joyY);
    // The time was clamped against the limits just before they move, so a limit that shifts in
    // this frame takes hold in the next.
    time.Update();
    minTime.Update();
    maxTime.Update();
    // Looking steeply down, a move along the view barely changes the picture,
    // so the drag only settles.
    const QEVector3 d = GetCurrentDeltaVector();
    const float length = d.Magnitude();
    // Y over length is the sine of the pitch, so 0.8 is reached at about 53 degrees.
    const bool steep = length > 0.0f && d.y > 0.8f * length;
    drag.Update(steep ? QEVector(0.0f, 0.0f, 0.0f) : motion);
    UpdateDynamicStages();
    adjustTarget.Update();
}

void PXCameraDelta::SetDeltaStages(const PXCameraDeltaStages& stages, bool resetDrag) {
    splines.ideal.SetDeltaStages(stages);
    splines.current.SetDeltaStages(stages);
    // Cancels a pitch swing in progress, which would otherwise turn the new stages away from their
    // own pitch.
    dynamicPitch = 0.0f;
    if (resetDrag) {
        drag.SetZDragToZero();
    }
    if (stages.initialTime > -1.0f) {
        SetTime(stages.initialTime, 0.0f);
    }
}

// Also calls off a smooth disable that is still running; in that case the returned state is true,
// since bEnabled had not dropped yet.
bool PXCameraDelta::EnableZDrag() {
    const bool previous = drag.bEnabled != 0;
    drag.bEnabled = 1;
    drag.bDisabling = 0;
    return previous;
}

void PXCameraDelta::SetTime(float t, float speed) {
    if (bTimeLocked) {
        return;
    }
    time.Set(Clamp(t, minTime.current, maxTime.current), speed);
    // Clamping the target is not enough when the current time itself lies outside the limits. It
    // is then pulled to the nearer limit at once, which replaces the requested target and speed.
    if (time.current < minTime.current) {
        time.Set(minTime.current, 0.0f);
    } else if (time.current > maxTime.current) {
        time.Set(maxTime.current, 0.0f);
    }
}

// The lock blocks SetTime only; a glide already under way still runs to its target in Update.
bool PXCameraDelta::LockTime(bool locked) {
    const bool previous = bTimeLocked != 0;
    bTimeLocked = locked ? 1 : 0;
    return previous;
}

float PXCameraDelta::AdjustTime(float joyY) {
    // Stick up to 1 shortens the time by one unit a second, at once: about 0.0167 in a 1/60 s
    // frame.
    if (joyY != 0.0f) {
        SetTime(time.current - gUpdateTimeDelta * joyY, 0.0f);
    } else {
        // Reissuing the old target applies limits that have moved since. A zero speed is replaced
        // by 0.5, because zero would jump.
        SetTime(time.target, time.speed != 0.0f ? time.speed : 0.5f);
    }
    return time.Get();
}

float PXCameraDelta::GetCurrentZDelta() const { return GetCurrentZDelta(time.current); }

float PXCameraDelta::GetCurrentZDelta(float t) const { return splines.current.GetZDelta(t) + drag.zDrag; }

float PXCameraDelta::GetCurrentYDelta() const { return GetCurrentYDelta(time.current); }

float PXCameraDelta::GetCurrentYDelta(float t) const {
    // The same amount is added to the target offset, so the sum of the two is unchanged: Y delta
    // 66 and offset 105 with adjustment 20 become 46 and 125, still 171.
    return splines.current.GetYDelta(t) - adjustTarget.GetCurrent();
}

QEVector3 PXCameraDelta::GetCurrentDeltaVector() const {
    return QEVector(0.0f, GetCurrentYDelta(), GetCurrentZDelta());
}

QEVector3 PXCameraDelta::GetCurrentTargetOffset() const {
    return QEVector(0.0f, adjustTarget.GetCurrent() + splines.current.GetTargetYOffset(time.current), 0.0f);
}

QEVector3 PXCameraDelta::GetCurrentTargetOffsetNoAdjustTarget() const {
    return QEVector(0.0f, splines.current.GetTargetYOffset(time.current), 0.0f);
}

// Evaluated at the same current time as the current spline, so the ideal and current getters can
// be compared directly.
QEVector3 PXCameraDelta::GetIdealTargetOffset() const {
    return QEVector(0.0f, adjustTarget.GetCurrent() + splines.ideal.GetTargetYOffset(time.current), 0.0f);
}

QEVector3 PXCameraDelta::GetIdealTargetOffsetNoAdjustTarget() const {
    return QEVector(0.0f, splines.ideal.GetTargetYOffset(time.current), 0.0f);
}

// The pitch of the bare spline; drag and target adjustment do not enter into it.
float PXCameraDelta::GetCurrentPitch() const { return splines.current.GetPitch(time.current); }

float PXCameraDelta::GetIdealZDelta() const { return splines.ideal.GetZDelta(time.current) + drag.zDrag; }

float PXCameraDelta::GetIdealYDelta() const {
    return splines.ideal.GetYDelta(time.current) - adjustTarget.GetCurrent();
}

QEVector3 PXCameraDelta::GetIdealDeltaVector() const { return QEVector(0.0f, GetIdealYDelta(), GetIdealZDelta()); }

float PXCameraDelta::GetIdealPitch() const { return splines.ideal.GetPitch(time.current); }

// The spline's own end value: neither the drag nor the limits on time are applied.
float PXCameraDelta::GetAbsMinZDelta() const { return splines.current.GetZDelta(0.0f); }

float PXCameraDelta::GetAbsMaxZDelta() const { return splines.current.GetZDelta(1.0f); }

QEVector3 PXCameraDelta::GetDeltaVectorAtPitchAndTime(float pitch, float t, bool addDrag) const {
    float length = splines.current.GetDeltaLength(t);
    if (addDrag) {
        length += drag.zDrag;
    }
    // Here the drag stretches the whole distance, not just Z. A length of 500 at a pitch whose
    // sine is 0.6 gives Y 300 and Z 400.
    return QEVector(0.0f, sinf(pitch) * length, cosf(pitch) * length);
}

QEVector3 PXCameraDelta::GetDeltaVectorAtPitch(float pitch, bool addDrag) const {
    return GetDeltaVectorAtPitchAndTime(pitch, time.current, addDrag);
}

// Searches by sampling the whole spline, so it is costly for a getter. A length out of reach
// yields the closest sample, and on a tie the smaller time wins.
float PXCameraDelta::GetTimeAtDelta(float length) const {
    float best = -1.0f;
    float bestError = INFINITY;
    for (int i = 0; i <= kTimeSamples; i++) {
        const float t = (float)i / (float)kTimeSamples;
        const float error = fabsf(splines.current.GetDeltaLength(t) - length);
        if (error < bestError) {
            bestError = error;
            best = t;
        }
    }
    return best;
}

// Compares with the bare spline, so z must not include the drag.
float PXCameraDelta::GetTimeAtZDelta(float z) const {
    float best = -1.0f;
    float bestError = INFINITY;
    for (int i = 0; i <= kTimeSamples; i++) {
        const float t = (float)i / (float)kTimeSamples;
        const float error = fabsf(splines.current.GetZDelta(t) - z);
        if (error < bestError) {
            bestError = error;
            best = t;
        }
    }
    return best;
}

// ---------------------------------------------------------------- dynamic pitch

void PXCameraDelta::CalcDynamicStages(float pitch, float len0, float ty0, float len1, float ty1) {
    // Places all three nodes on one ray from the target, so the pitch no longer varies with time.
    // The lengths are distances from the target at times 0 and 1.
    const float c = cosf(pitch), s = sinf(pitch);
    PXCameraDeltaStages& d = dynamicStages;
    d.closestZDelta = c * len0;
    d.closestYDelta = s * len0;
    d.closestTargetYOffset = ty0;
    d.furthestZDelta = c * len1;
    d.furthestYDelta = s * len1;
    d.furthestTargetYOffset = ty1;
    // The middle is simply halfway, which drops the configured bend: lengths 200 and 600 put it at
    // 400.
    d.middleZDelta = 0.5f * (d.closestZDelta + d.furthestZDelta);
    d.middleYDelta = 0.5f * (d.closestYDelta + d.furthestYDelta);
    d.middleTargetYOffset = 0.5f * (ty0 + ty1);
    // The remaining words come from the configured stages, so no scratch
    // byte ever reaches a reader of the current spline.
    d.initialTime = splines.ideal.GetStages().initialTime;
    d.bClampTimeMovement = splines.ideal.GetStages().bClampTimeMovement;
    splines.current.SetDeltaStages(d);
}

void PXCameraDelta::CalcDynamicStages(float pitch, float z0, float y0, float ty0, float z1, float y1, float ty1) {
    CalcDynamicStages(pitch, Length2(y0, z0), ty0, Length2(y1, z1), ty1);
}

void PXCameraDelta::CalcDynamicStages(float pitch) {
    // Starting from the current ends keeps the present distances, so only the angle changes.
    const QEVector3 a = splines.current.Evaluate(0.0f);
    const QEVector3 b = splines.current.Evaluate(1.0f);
    CalcDynamicStages(pitch, a.x, a.y, a.z, b.x, b.y, b.z);
}

// With rate zero the spline swings at once; otherwise only the goal and rate are stored and
// UpdateDynamicStages does the turning. Its own steps pass reset as false so that they do not wipe
// the stored goal.
void PXCameraDelta::UseDynamicSpline(bool reset, float pitch, float rate) {
    if (rate == 0.0f) {
        CalcDynamicStages(pitch);
        if (reset) {
            dynamicPitch = 0.0f;
            pitchRate = 0.0f;
        }
    } else {
        pitchRate = rate;
        dynamicPitch = pitch;
    }
    if (reset) {
        bTrackIdeal = 0;
    }
}

void PXCameraDelta::UseIdealSpline(float rate) {
    if (rate == 0.0f) {
        splines.current.SetDeltaStages(splines.ideal.GetStages());
        dynamicPitch = 0.0f;
        pitchRate = 0.0f;
        bTrackIdeal = 0;
    } else {
        UseDynamicSpline(true, GetIdealPitch(), rate);
        // Has to follow the call above, which clears this flag when it resets.
        bTrackIdeal = 1;
    }
}

void PXCameraDelta::UpdateDynamicStages() {
    // Zero doubles as the mark for no swing in progress.
    if (dynamicPitch == 0.0f) {
        return;
    }
    const float pitch = GetCurrentPitch();
    if (bTrackIdeal) {
        // The ideal pitch changes along the spline, so the goal is refreshed while time moves.
        dynamicPitch = GetIdealPitch();
    }
    if (fabsf(pitch - dynamicPitch) > 0.0025f) {
        // Each step starts from the pitch just measured and is applied at once through rate zero,
        // leaving the stored goal and rate in place for the next frame.
        UseDynamicSpline(false, PXMath_Smooth(pitch, dynamicPitch, pitchRate, gUpdateTimeDelta), 0.0f);
    } else if (splines.SplinesAreSameLength()) {
        if (bTrackIdeal) {
            UseIdealSpline(0.0f);
        }
        bTrackIdeal = 0;
        dynamicPitch = 0.0f;
    }
}

// Compares the pitch at the present time only; the distances may still differ.
bool PXCameraDelta::IsUsingIdealSpline() const { return fabsf(GetCurrentPitch() - GetIdealPitch()) <= 0.01f; }

// ---------------------------------------------------------------- custom delta

void PXCameraDelta::EnableCustomDelta(bool lockTime, float z, float y, float ty) {
    // Only the first enable saves the time. Later ones replace the offset but still return to the
    // time from before the first.
    if (savedTime < 0.0f) {
        dynamicPitch = 0.0f;
        savedTime = time.current;
    } else if (bReturning) {
        // A return in progress swings the spline toward the ideal pitch; it
        // must not turn the new offset away from the height asked for.
        dynamicPitch = 0.0f;
        bTrackIdeal = 0;
    }
    bReturning = 0;
    bCustomTimeLock = lockTime ? 1 : 0;
    const float pitch = PXMath_GetPitch(QEVector(0.0f, -y, z));
    const QEVector3 a = splines.current.Evaluate(0.0f);
    const QEVector3 b = splines.current.Evaluate(1.0f);
    // Widens the ends to take in the requested offset. With ends Z 250, Y 30 and Z 500, Y 100,
    // asking for Z 700, Y 200 leaves the near length at about 252 and moves the far one to about
    // 728.
    CalcDynamicStages(pitch, fminf(z, a.x), fminf(y, a.y), ty, fmaxf(z, b.x), fmaxf(y, b.y), ty);
    // SetTime ignores calls while locked, so a lock from an earlier enable is lifted first and set
    // again afterwards. The time search must come after the spline is rebuilt, as it samples the
    // new one.
    bTimeLocked = 0;
    SetTime(GetTimeAtDelta(Length2(y, z)), 0.0f);
    if (lockTime) {
        bTimeLocked = 1;
    }
}

void PXCameraDelta::EnableCustomDelta(bool lockTime, float z, float y) {
    EnableCustomDelta(lockTime, z, y, GetCurrentTargetOffset().y);
}

void PXCameraDelta::DisableCustomDelta(bool smooth) {
    if (savedTime < 0.0f) {
        return;
    }
    bTimeLocked = 0;
    if (smooth) {
        // savedTime stays set during the return; CustomDeltaUpdate clears it once lengths and time
        // are back.
        bReturning = 1;
        UseIdealSpline(5.0f);
        SetTime(savedTime, 0.5f);
    } else {
        UseIdealSpline(0.0f);
        SetTime(savedTime, 0.0f);
        savedTime = -1.0f;
        bReturning = 0;
        bCustomTimeLock = 0;
    }
}

void PXCameraDelta::CustomDeltaUpdate() {
    if (!IsReturningFromCustomDelta()) {
        return;
    }
    const float c0 = splines.current.GetDeltaLength(0.0f);
    const float c1 = splines.current.GetDeltaLength(1.0f);
    const float d0 = splines.ideal.GetDeltaLength(0.0f) - c0;
    const float d1 = splines.ideal.GetDeltaLength(1.0f) - c1;
    // One step is shared between both ends in proportion, so they arrive together. With gaps of 30
    // and -10 and a step of 5, k is 0.125 and the ends move by 3.75 and -1.25.
    const float sum = fabsf(d0) + fabsf(d1);
    const float step = kCustomReturnSpeed * gUpdateTimeDelta;
    if (sum > 0.0f) {
        // The last step lands on the ideal lengths: a remainder below one
        // step would otherwise keep the lengths apart for good, and the
        // tracked pitch would never hand over to the ideal spline.
        const float k = sum > step ? step / sum : 1.0f;
        CalcDynamicStages(GetCurrentPitch(), c0 + k * d0, splines.current.GetTargetYOffset(0.0f), c1 + k * d1,
                          splines.current.GetTargetYOffset(1.0f));
    }
    // A target other than savedTime means something else, such as the stick, has taken over the
    // time. Waiting for the saved time would then never end. Any remaining pitch swing is left to
    // UpdateDynamicStages.
    if (sum <= step && (time.current == savedTime || time.target != savedTime)) {
        savedTime = -1.0f;
        bReturning = 0;
        bCustomTimeLock = 0;
    }
}

bool PXCameraDelta::EnableAdjustTarget(bool enabled) {
    const bool previous = adjustTarget.bEnabled != 0;
    adjustTarget.bEnabled = enabled ? 1 : 0;
    return previous;
}
