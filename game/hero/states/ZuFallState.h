// State 3, "Fall": every descent that is not the rise of a jump. The
// ordinary fall with air control, the late jump just after walking off a
// ledge, the boomerang glide, the flailing long fall from a great height,
// the dive toward water, the soft landing and the hard splat, the bounce
// off springy floors and the head-first landing of a dive bite.
#pragma once

#include "game/flow/services/Tools.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class ZuFallState : public ZuState {
public:
    enum Sub {
        SUB_NONE = 0, SUB_FALL, SUB_GLIDE, SUB_LONG_FALL, SUB_SPLAT_LAND, SUB_FALL_DIVE, SUB_UNUSED, SUB_FALL_LAND,
        NUM_SUBS
    };
    static const float kLongFallHeight;    // a drop beyond it becomes the long fall
    static const float kHeadStuckHeight;   // a dive bite landing less far below its start sticks
    static const float kLateJumpTime;
    static const float kGlideFallSpeed;    // the glide's terminal velocity

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { fallMachine.Update(this); }
    void Transition() override;
    void ProcessAnimEvent(u32 event) override;
    const char* GetStateInfo() override { return fallMachine.GetStateName(0); }
    // 63 and 142 reset the start height in Fall and LongFall; the rest as
    // every state.
    void Message(QEMessage* msg) override;

    int GetSub() const { return fallMachine.GetState(); }
    // The foot effects (feet) and the footstep message to the prop below.
    void Landed(bool feet);
    bool ShouldDiveBiteHeadStuck();

    void FallEnter();
    void FallExit();
    void FallUpdate();
    void GlideEnter();
    void GlideExit();
    void GlideUpdate();
    void LongFallEnter();
    void LongFallUpdate();
    void SplatLandEnter();
    void SplatLandUpdate();
    void FallDiveEnter();
    void FallDiveUpdate();
    void FallLandEnter();
    void FallLandUpdate();

    static ImmediateFSM<ZuFallState>::State states[NUM_SUBS];

    ImmediateFSM<ZuFallState> fallMachine;
    f32 fallStartY = 0.0f;
    Tools_Timer lateJumpTimer = {};
    u8 bHeadFirst = 0;

private:
    // Air control at the fall's turn rate: the stick's speed, facing it.
    void AirControl(float speed);
    // The 150-unit ground probe below the hero.
    bool GroundBelow();
    // A wall contact that is a lip (bit 0x1, normal Y above 0.5).
    bool OnLipWall();
    bool AnyContactID(u32 mask);
    // A bounce floor below: true, with the launch along its normal.
    bool Bounce(QEVector3* launch);
    void SplatEffects();
};
