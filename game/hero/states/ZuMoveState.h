// State 0, "Move": the hero on the ground under the stick. A gait (sneak,
// walk, jog, run, or a spin throw) by the stick's deflection, the
// horizontal velocity along the stick, leaning at jog and run, the break
// request on a sudden release or reversal, the lava delay, and the next
// state.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/flow/services/Tools.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class Zu;
struct QEMessage;

// What the land states share: the bite press toward close combat (cc, the
// mode after asking; false without a press on the ground next to a
// target), and an attack intent within the hero's bite range starting
// close combat with 419.
bool ZuLand_BiteTowardCloseCombat(Zu* zu);
void ZuLand_AttackIntent(Zu* zu, QEMessage* msg);
// The control crossed 16/255 upward this frame.
bool ZuLand_Pressed(Zu* zu, int control);

class ZuMoveState : public ZuState {
public:
    enum Gait { GAIT_NONE = 0, GAIT_SNEAK, GAIT_WALK, GAIT_JOG, GAIT_RUN, GAIT_SPIN_THROW, NUM_GAITS };

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    void Transition() override;
    const char* GetStateInfo() override { return gaitMachine.GetStateName(0); }
    void Message(QEMessage* msg) override;

    // Picks the gait for the stick (h: the hysteresis of the bands).
    void SelectState(float h);
    // Whether the stick was let go of or reversed since last frame.
    bool UpdateBreakChecks();
    int GetGait() const { return gaitMachine.GetState(); }

    void SneakInit();
    void SneakDeinit();
    void WalkInit();
    void WalkDeinit();
    void JogInit();
    void RunInit();
    void SpinThrowInit();
    void NoOp() {}

    static ImmediateFSM<ZuMoveState>::State states[NUM_GAITS];

    f32 stateTime = 0.0f;
    ImmediateFSM<ZuMoveState> gaitMachine;
    QEVector3 lastJoyDir = {};
    u32 gaitAnimFlags = 0;
    f32 moveSpeed = 0.0f;
    u8 bBreak = 0;
    u8 bNoJump = 0;
    u8 bLavaSeen = 0;
    Tools_Timer lavaTimer = {};
    QEVector3 lastPos = {};
    f32 turnSlowTimer = 0.0f;

private:
    void StartGait(float speed, int anim, bool clipAtDrop);
};
