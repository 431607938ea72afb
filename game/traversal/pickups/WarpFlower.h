// The warp flower ("CLS_WarpFlower"): an animated plant that swallows the
// hero stepping into its trigger (radius 120), plays "SpitOut" and hands
// the hero a three-node spline (the flower's "r_startPoint" or its place,
// then the current path's mid and end point) in WarpStartMessage (12). The
// spit-out's first code event holds the hero (13, with a hold time above
// 0), its second launches him (14), turns collision back on and sends
// "OnLaunch". 303 and 304 choose path 0 or 1; "Disable" during a launch
// waits until the flower is idle.
//
// Main thread only.
#pragma once

#include "framework/PXSpline.h"
#include "framework/PXStateMachine.h"
#include "game/flow/level/TriggerObject.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/AnimatedProp.h"

class WarpFlowerDescriptor : public AnimatedPropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    QEAnim* pIdleAnim;    // of the last instance's script to load
    QEAnim* pSpitOutAnim;
    s32 startRefPoint;    // "r_startPoint", -1 when the model has none
    s32 sndLaunch;        // PXSOUND_NO_SOUND: none
};

class WarpFlower : public AnimatedProp {
public:
    enum { STATE_IDLE = 0, STATE_LAUNCH = 1, STATE_POST_LAUNCH = 2, NUM_STATES = 3 };
    enum { MSG_ACTIVATE_PATH0 = 303, MSG_ACTIVATE_PATH1 = 304 };
    enum { EVENT_HOLD = 0, EVENT_LAUNCH = 1 };
    static constexpr f32 kTriggerRadius = 120.0f;
    static constexpr f32 kDefaultHoldTime = 1.5f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    WarpFlowerDescriptor* GetDescriptor() const { return (WarpFlowerDescriptor*)pDescriptor; }
    void RebuildPath();
    int GetState() const { return states.GetState(); }

    void IdleInit();
    void LaunchInit();
    void LaunchUpdate();
    void PostLaunchUpdate();

    TriggerSphereObject trigger;
    s32 currentPath;
    QEVector3 midPt[2];
    QEVector3 endPt[2];
    EventMessage onLaunch;
    PXStateMachine<WarpFlower> states;
    PXSpline path;
    bool bDisablePending;
    bool bMustStandOn;
    f32 holdTime;
    s32 launchVoice;

private:
    void StartLaunch();
    // Collision as the prop's collide flag says.
    void ApplyCollideFlag();
};
