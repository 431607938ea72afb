// State 2, "Jump": the rising part of a jump. It launches the hero (a full
// jump, a low hop on a slow floor or while slowed, or a handed-over
// take-off velocity), gives air control that weakens after take-off plus
// a decaying push, turns into a glide jump on a second press with both
// boomerangs in hand, spin-throws, pushes props the head hits from below,
// and hands over to Fall once the hero stops rising.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

// The rise of the glide jump: 35.6 units against the glide gravity 3240.
extern const float ZU_GLIDE_JUMP_Y_VEL;

class ZuJumpState : public ZuState {
public:
    enum Sub { SUB_JUMP = 0, SUB_GLIDE_JUMP, SUB_SPIN_THROW, NUM_SUBS };

    void Init(Zu* zu) override;
    void Deinit() override { jumpMachine.Deinit(this); }
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    void Transition() override;
    const char* GetStateInfo() override { return jumpMachine.GetStateName(0); }

    // The horizontal velocity the stick asks for: the turned direction at
    // 600 times the stick's magnitude.
    QEVector3 GetJumpVel();
    int GetSub() const { return jumpMachine.GetState(); }

    void JumpUpdate();
    void GlideJumpEnter();
    void GlideJumpExit();
    void SpinThrowInit();

    static ImmediateFSM<ZuJumpState>::State states[NUM_SUBS];

    f32 airTurnRate = 0.0f;
    ImmediateFSM<ZuJumpState> jumpMachine;
    QEVector3 pushVel = {};

private:
    void HeadBump();
};
