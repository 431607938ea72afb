// State 18, "Ruzezidir": the hero hangs on the rope of a lash boomerang
// hooked to a lash hook. It swings like a pendulum on a stiff, damped rope,
// pumps the swing with the stick, turns about the rope, climbs or lowers
// itself along it with the action button held, and lets go with a jump; on
// a warp hook thrown with a warp boomerang it is reeled in toward the hook
// instead and falls once there. Every exit unhooks the boomerang, which
// then flies home.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/flow/level/PropHandle.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class Boomerang;

class ZuRuzezidirState : public ZuState {
public:
    enum Sub { SUB_NONE = 0, SUB_SWING, SUB_WARP, NUM_SUBS };

    static const float ROPE_STRENGTH;
    static const float AIR_RESISTANCE;
    static const float SWING_STRENGTH;
    static const float ROTATE_SPEED;
    static const float SWING_ANIMATION_AMOUNT;
    static const float STANDARD_ROPE_LENGTH;
    static const float MIN_ROPE_LENGTH;
    static const bool bAscendDescend;
    static const float CLIMB_SPEED;
    static const float WARP_SPEED;
    // The longest step of the swing's force integration.
    static const float kMaxSwingStep;

    void Init(Zu* zu) override;
    // The swing or the reel-in, the boomerang manager's swing clips.
    void Enter(QEMessage* msg) override;
    // The boomerang unhooked and its hook free again.
    void Exit() override;
    void Update() override;
    // A blocked rope drops the hero; a jump (not while reeled in) lets go.
    void Transition() override;
    const char* GetStateInfo() override { return fsm.GetStateName(0); }
    // 86 takes the hook (a second one replaces the first); 10 and 11 unhook
    // unless the hero is invincible.
    void Message(QEMessage* msg) override;

    int GetSub() const { return fsm.GetState(); }
    // The stick's push this frame: full for a second after it starts or
    // turns, fading to nothing over the next.
    float GetTimedInputY();

    void SwingEnter();
    void SwingExit();
    void SwingUpdate();
    void WarpEnter();
    void WarpExit();
    void WarpUpdate();

    static ImmediateFSM<ZuRuzezidirState>::State states[NUM_SUBS];

    ImmediateFSM<ZuRuzezidirState> fsm;
    QEVector3 lookTarget = {};
    PropHandle pHook = {}; // its chunk may go while the hero hangs from it
    Boomerang* pBoomerang = nullptr;
    f32 ropeLength = 0.0f;
    f32 maxRopeLength = 800.0f;
    f32 prevRopeLength = 0.0f;
    f32 pushTimer = 0.0f;
    f32 lastStickY = 0.0f;
    f32 lineCheckTime = 0.0f;
    f32 swingStartFrame = 0.0f;
    f32 swingEndFrame = 0.0f;
    u8 bRopeBlocked = 0;
    s32 lastSwingSteps = 0; // sub-steps of the last swing frame (benchmarks read it)

private:
    // The hook taken: the side's clips, the rope set up for the sub-state.
    void TakeHook(Boomerang* boomerang);
    // The hook let go of and the boomerang told to come home.
    void LetGo();
    // The pendulum's pose: the swing clip's frame follows the phase and
    // blends in with the amplitude.
    void Pose(float phase, float amplitude);
};
