// State 15, "GrindRail": the hero slides along a rail's waypoint spline.
// The stick speeds it up or slows it down, it leans into the curves and
// throws sparks, a wall hops it round, and a jump (or the rail's end)
// throws it off into the Jump state with the rail's velocity.
#pragma once

#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class GrindRail;
struct HeroGrindRailInfo;

class ZuGrindRailState : public ZuState {
public:
    enum { SUB_GRIND = 2, SUB_JUMP_TURN = 3 };

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    void Transition() override;
    const char* GetStateInfo() override { return fsm.GetStateName(0); }
    void Message(QEMessage* msg) override;

    // Acceleration along the rail: the stick's push less a drag that
    // settles a flat ride at 450 (stick back), 692 (centred) or 1500
    // (forward); uphill slows, downhill speeds up twice as strongly.
    float GetAcceleration();
    // The view's camera looks the way the hero faces.
    bool IsCameraBehind();
    void UpdateGrindAnimation();

    void GrindEnter();
    void GrindExit();
    void GrindUpdate();
    void GrindTransition();
    void JumpTurnEnter();
    void JumpTurnExit() {}
    void JumpTurnUpdate();
    void JumpTurnTansition();
    int GetSub() const { return fsm.GetState(); }

    static const float kMinFlatSpeed;
    static const float kMaxFlatSpeed;
    static const float kAcceleration;
    static const float kStartSpeed;
    static ImmediateFSM<ZuGrindRailState>::State states[8];

    ImmediateFSM<ZuGrindRailState> fsm;
    f32 speed = 0.0f;
    f32 railPos = 0.0f;
    f32 dirSign = 0.0f;
    f32 snapFactor = 0.0f;
    f32 turnTargetYaw = 0.0f;
    f32 noTurnUntil = 0.0f;
    const HeroGrindRailInfo* pRail = nullptr; // the ridden rail's spline and keys

private:
    // The ridden rail's length (never 0: such rails are refused).
    float Length() const;
};

// The rail answers its spline and keys, has at least two waypoints and a
// length; a rail that does not is refused (logged).
bool ZuGrind_Rideable(GrindRail* rail);
