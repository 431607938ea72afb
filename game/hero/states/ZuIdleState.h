// State 1, "Idle": the hero standing. It holds still and plays a chain of
// idles (an action idle after a long run, the relaxed idle with random
// special idles, a wobble at a ledge, a shake after water, the recovery
// after a head-first landing or a respawn, a spin throw), keeps the camera
// standing, and decides the next state.
#pragma once

#include "game/flow/services/Tools.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuAnimTables.h"
#include "game/hero/ZuState.h"

class ZuIdleState : public ZuState {
public:
    enum Sub {
        SUB_ACTION = 0, SUB_NORMAL, SUB_EDGE_WOBBLE, SUB_WATER_SHAKE, SUB_UNUSED, SUB_HEAD_STUCK, SUB_AFTER_DUNNY,
        SUB_SPIN_THROW, NUM_SUBS
    };

    void Init(Zu* zu) override;
    void Deinit() override { idleAnimChooser.Deinit(); }
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    void Transition() override;
    const char* GetStateInfo() override { return idleMachine.GetStateName(0); }
    void Message(QEMessage* msg) override;

    int GetSub() const { return idleMachine.GetState(); }
    void SelectAnimation();
    void IdleToIdleTransition();
    void UpdateSounds();

    void ActionInit();
    void ActionUpdate();
    void NormalInit();
    void NormalUpdate();
    void EdgeWobbleInit();
    void EdgeWobbleUpdate();
    void WaterShakeInit();
    void WaterShakeDeinit();
    void WaterShakeUpdate();
    void HeadStuckInFloorEnter();
    void HeadStuckInFloorExit();
    void HeadStuckInFloorUpdate();
    void AfterDunnyEnter();
    void SpinThrowInit();
    // AfterDunny and SpinThrow: Normal once the animation has finished.
    void ToNormalWhenFinished();
    void NoOp() {}

    static ImmediateFSM<ZuIdleState>::State states[NUM_SUBS];

    ImmediateFSM<ZuIdleState> idleMachine;
    Tools_Timer specialIdleTimer = {};
    ZuIdleAnimTable idleAnimChooser;
    IdleAnimNumber idleNumber = 0;
    s32 shakeSound = 0;
    u8 bNoJump = 0;
    s32 loopSoundSlot = -1;
    // Seconds into the water shake: its drops stop at 0.8.
    f32 shakeTime = 0.0f;
    u8 bTableOnScript = 0;

private:
    void HeadStuckTransitions();
};
