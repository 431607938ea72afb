// The camera's offset from its target: a horizontal distance (the Z delta),
// a height (the Y delta) and a raise of the look-at point (the target Y
// offset), read off a three-stage spline (closest, middle, furthest) at a
// time in [0, 1]. On top: a drag that lets the camera lag behind a hero
// walking away and run ahead of one walking toward it, an adjust-target
// raise, a dynamic spline that swings the offsets to another pitch keeping
// their lengths, and a custom delta that holds a given offset for a while
// and then returns smoothly. Owned by PXCamera; main thread only. Every
// step reads the frame time gUpdateTimeDelta.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXSpline.h"
#include "platform/types.h"

struct QEIniLine;

// Three stages of a distance set, as the data gives them ("furtherest..."
// is the data's spelling).
struct PXCameraDeltaStages {
    f32 closestZDelta, closestYDelta, closestTargetYOffset;
    f32 middleZDelta, middleYDelta, middleTargetYOffset;
    f32 furthestZDelta, furthestYDelta, furthestTargetYOffset;
    f32 initialTime;         // -1: none
    u8 bClampTimeMovement;

    // Everything 0, the initial time -1.
    void Init();
    // A block starts with "deltaStageType <typeName>" (the name compared
    // ignoring case), which is consumed and makes this record the one being
    // loaded; while it is, each line is tried against the eleven keys and
    // the first that matches none ends the block unconsumed. One block is
    // read at a time (the record being loaded is module-wide). True when
    // the line was consumed. A key whose value is missing keeps the value.
    bool LoadLine(QEIniLine* line, const char* typeName);
    // Ends any block being loaded (a reader that starts on other data).
    static void EndLoad();
};

// The built-in stages: closest 250/30/80, middle 333/66/105, furthest
// 500/100/140, initial time 0, no clamping.
extern const PXCameraDeltaStages defaultDeltaStage;

class PXCameraDeltaSpline {
public:
    PXCameraDeltaSpline() {}
    // The spline's nodes live inside the object, so a copy builds its own.
    PXCameraDeltaSpline(const PXCameraDeltaSpline& other);
    PXCameraDeltaSpline& operator=(const PXCameraDeltaSpline& other);
    // Sets the flag, makes the three-node spline and SetDeltaStages.
    void Init(const PXCameraDeltaStages& stages, float time);
    void Deinit();
    // Copies the stages and rebuilds the nodes (Z delta, Y delta, target Y
    // offset) of each stage.
    void SetDeltaStages(const PXCameraDeltaStages& stages);
    const PXCameraDeltaStages& GetStages() const { return stages; }

    // The spline's position measure at t in [0, 1]: x the Z delta, y the
    // Y delta, z the target Y offset.
    QEVector3 Evaluate(float t) const;
    float GetZDelta(float t) const { return Evaluate(t).x; }
    float GetYDelta(float t) const { return Evaluate(t).y; }
    float GetTargetYOffset(float t) const { return Evaluate(t).z; }
    // PXMath_GetPitch((0, -Y delta, -Z delta)): positive above the target.
    float GetPitch(float t) const;
    // Length of the (Z, Y) curve from 0 to 1 in pieces of 1/steps.
    float GetLength(int steps) const;
    // |(Y delta, Z delta)| at t.
    float GetDeltaLength(float t) const;

private:
    PXCameraDeltaStages stages = {};
    PXUniformSpline spline;
    alignas(16) u8 nodes[3 * 32] = {}; // the spline's three nodes, in place
    u8 bInitialised = 0;
};

// A time that moves toward its target at speed units a second (0: jumps).
struct PXCameraDeltaTime {
    f32 current = 0.0f;
    f32 target = 0.0f;
    f32 speed = 0.0f;

    void Set(float value, float speed);
    // Toward the target by at most speed * dt, then clamped to [0, 1].
    void Update();
    float Get() const { return current; }
};

struct PXCameraDeltaDrag {
    f32 zDrag, toward, away, velocity;
    u8 bEnabled, bDisabling;

    // Z drag 0, toward -70, away 100, velocity 0, enabled, not disabling.
    void ClearData();
    // motion: the hero's move of this frame in the camera's horizontal
    // frame (forward -Z); a debug switch off holds the drag at 0.
    void Update(const QEVector3& motion);
    // The critically damped step (omega 7.8) toward goal.
    void SmoothDrag(float goal);
    void SetZDragToZero() { zDrag = velocity = 0.0f; }
    void SnapZDrag(float value) {
        zDrag = value;
        velocity = 0.0f;
    }
    // The previous enabled state; smooth: let it settle to 0 first.
    bool Disable(bool smooth);
    float GetZDrag() const { return zDrag; }
    float GetTowardDrag() const { return toward; }
    float GetAwayDrag() const { return away; }
};

struct PXCameraDeltaAdjustTarget {
    u8 bEnabled;
    f32 current, target, minimum, maximum;

    // Current and target 0, enabled.
    void Init(float min, float max);
    // target := value clamped; current too when immediate.
    void Set(float value, bool immediate);
    // Smooth toward the target at rate 10, landing within 1.
    void Update();
    // 0 while disabled.
    float GetCurrent() const { return bEnabled ? current : 0.0f; }
};

class PXCameraDelta {
public:
    struct Splines {
        PXCameraDeltaSpline ideal;
        PXCameraDeltaSpline current;
        // The ideal and current lengths at 0 and at 1 agree within 100
        // (squared lengths, summed).
        bool SplinesAreSameLength() const;
    };

    void Init(const PXCameraDeltaStages& stages, float time);
    void Deinit();
    void ClearData(float time);
    // One frame: custom delta, stick time, times, drag, dynamic stages,
    // adjust target.
    void Update(float joyY, const QEVector3& motion);

    void SetDeltaStages(const PXCameraDeltaStages& stages, bool resetDrag);

    // Drag.
    void SetDragValues(float away, float toward) {
        drag.away = away;
        drag.toward = toward;
    }
    void SetDragToZero() { drag.SetZDragToZero(); }
    void SnapZDrag(float value) { drag.SnapZDrag(value); }
    bool EnableZDrag();
    bool DisableZDrag(bool smooth) { return drag.Disable(smooth); }
    float GetZDrag() const { return drag.GetZDrag(); }
    PXCameraDeltaDrag& GetDrag() { return drag; }

    // Time.
    float GetTime() const { return time.Get(); }
    float GetTargetTime() const { return time.target; }
    void SetTime(float t, float speed);
    bool LockTime(bool locked);
    float AdjustTime(float joyY);
    PXCameraDeltaTime& GetMinTime() { return minTime; }
    PXCameraDeltaTime& GetMaxTime() { return maxTime; }

    // Current values (current spline at the current time, or at t).
    float GetCurrentZDelta() const;
    float GetCurrentZDelta(float t) const;
    float GetCurrentYDelta() const;
    float GetCurrentYDelta(float t) const;
    QEVector3 GetCurrentDeltaVector() const;
    QEVector3 GetCurrentTargetOffset() const;
    // (0, the current spline's target Y offset, 0): without the adjust target.
    QEVector3 GetCurrentTargetOffsetNoAdjustTarget() const;
    float GetCurrentPitch() const;
    PXCameraDeltaSpline& GetCurrentSpline() { return splines.current; }
    // Ideal values (the configured stages).
    float GetIdealZDelta() const;
    float GetIdealYDelta() const;
    QEVector3 GetIdealDeltaVector() const;
    // (0, adjust target + the ideal spline's target Y offset at the current
    // time, 0).
    QEVector3 GetIdealTargetOffset() const;
    // (0, the ideal spline's target Y offset at the current time, 0).
    QEVector3 GetIdealTargetOffsetNoAdjustTarget() const;
    float GetIdealPitch() const;
    PXCameraDeltaSpline& GetIdealSpline() { return splines.ideal; }
    float GetAbsMinZDelta() const;
    float GetAbsMaxZDelta() const;
    QEVector3 GetDeltaVectorAtPitchAndTime(float pitch, float t, bool addDrag) const;
    QEVector3 GetDeltaVectorAtPitch(float pitch, bool addDrag) const;
    // The first of t = i/1000 whose current (Y, Z) length is nearest.
    float GetTimeAtDelta(float length) const;
    float GetTimeAtZDelta(float z) const;

    // Dynamic pitch.
    void UseDynamicSpline(bool reset, float pitch, float rate);
    void UseIdealSpline(float rate);
    void CalcDynamicStages(float pitch, float len0, float ty0, float len1, float ty1);
    void CalcDynamicStages(float pitch, float z0, float y0, float ty0, float z1, float y1, float ty1);
    void CalcDynamicStages(float pitch);
    void UpdateDynamicStages();
    bool IsUsingIdealSpline() const;
    float GetDynamicPitch() const { return dynamicPitch; }
    // Easing back to the ideal pitch (a dynamic pitch that follows it).
    bool IsTrackingIdeal() const { return bTrackIdeal != 0; }

    // Custom delta.
    void EnableCustomDelta(bool lockTime, float z, float y, float targetYOffset);
    void EnableCustomDelta(bool lockTime, float z, float y);
    void DisableCustomDelta(bool smooth);
    void CustomDeltaUpdate();
    bool IsCustomDeltaActive() const { return savedTime >= 0.0f; }
    bool IsReturningFromCustomDelta() const { return savedTime >= 0.0f && bReturning; }
    float GetSavedTime() const { return savedTime; }

    // Adjust target.
    PXCameraDeltaAdjustTarget& GetAdjustTarget() { return adjustTarget; }
    // The previous state.
    bool EnableAdjustTarget(bool enabled);

private:
    Splines splines;
    PXCameraDeltaStages dynamicStages;
    f32 dynamicPitch = 0.0f;
    u8 bTrackIdeal = 0;
    f32 pitchRate = 0.0f;
    u8 bTimeLocked = 0;
    PXCameraDeltaTime time;
    PXCameraDeltaTime maxTime;
    PXCameraDeltaTime minTime;
    PXCameraDeltaDrag drag = {};
    PXCameraDeltaAdjustTarget adjustTarget = {};
    f32 savedTime = -1.0f;
    u8 bReturning = 0;
    u8 bCustomTimeLock = 0;
};

// Disables a delta's adjust target for a scope and puts back what it was.
class TempDisableAdjustTarget {
public:
    explicit TempDisableAdjustTarget(PXCameraDelta* delta)
        : pDelta(delta), bPrevious(delta ? delta->EnableAdjustTarget(false) : false) {}
    ~TempDisableAdjustTarget() {
        if (pDelta) {
            pDelta->EnableAdjustTarget(bPrevious);
        }
    }
    TempDisableAdjustTarget(const TempDisableAdjustTarget&) = delete;
    TempDisableAdjustTarget& operator=(const TempDisableAdjustTarget&) = delete;

private:
    PXCameraDelta* pDelta;
    bool bPrevious;
};
