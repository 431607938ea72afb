// State 20, "CloseCombat": the melee mode next to a close-combat target.
// The held boomerang strikes at arm's length, the bite is a combo move, and
// the hero circles, blocks, evades and jumps around the target while facing
// it. A machine of 28 moves runs inside (row 0 is none); the state leaves
// once the game-wide close-combat mode is off and the hero is calm.
// ZuCloseCombatState.cpp holds the state, the shared operations and the
// calm moves; ZuCloseCombatAttacks.cpp the ground attacks and the strikes;
// ZuCloseCombatAir.cpp the air moves, the latching bite and the evades.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/flow/level/PropHandle.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class QEProp;

class ZuCloseCombatState : public ZuState {
public:
    enum Sub {
        SUB_NONE = 0, SUB_WALK, SUB_JOG, SUB_IDLE, SUB_BLOCK, SUB_LEFT_SLASH, SUB_LEFT_SLASH_BACK, SUB_RIGHT_SLASH,
        SUB_RIGHT_SLASH_BACK, SUB_BITE, SUB_BITE_GROWL, SUB_UPPERCUT, SUB_UPPERCUT_BACK, SUB_JUMP, SUB_FALL,
        SUB_JUMP_RIGHT_SLASH, SUB_JUMP_LEFT_SLASH, SUB_JUMP_BIG_SLASH, SUB_BITEY_BITE_BITE, SUB_RANG_STOMP,
        SUB_EVADE_LEFT, SUB_EVADE_RIGHT, SUB_EVADE_BACK, SUB_EVADE_FORWARD, SUB_EVADE_FINISH, SUB_BLOCKED_ATTACK,
        SUB_DOUBLE_SWING, SUB_DOUBLE_SWING_BACK, SUB_FINISHER, NUM_SUBS
    };
    // The messages that pick the first move.
    enum { MSG_ENTER_THROW = 418, MSG_ENTER_INTENT = 419, MSG_ENTER_BITE = 420 };
    // queuedInput's values: the hero's controls.
    enum { QUEUED_NONE = -1, QUEUED_JUMP = 5, QUEUED_THROW = 6, QUEUED_BITE = 7 };

    static const float kWalkSpeed;
    static const float kJogSpeed;     // the float just below 420
    static const float kStepReach;    // a ground attack steps at most this far
    static const float kBiteReach;    // the combat bite's reach
    static const float kStrikeRadius; // the strikes' sphere
    static const float kBlockTime;
    static const float kMinTimer; // no timer taken from a clip is shorter
    static const float kJumpSpeed;
    static const float kSlowJumpSpeed;
    static const float kHangGravity;

    void Init(Zu* zu) override;
    void Deinit() override { pVictim.Clear(); }
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { subStates.Update(this); }
    void Transition() override;
    const char* GetStateInfo() override { return subStates.GetStateName(0); }
    void Message(QEMessage* msg) override;

    int GetSub() const { return subStates.GetState(); }

    // Shared operations.
    bool SelectState();
    void UpdateLandMovement(bool turnFreely);
    void FaceTarget(float rate);
    void InitStepForward();
    void UpdateStepForward();
    void SelectWalkAnim();
    bool CheckForEvadeFlip();
    bool IsComboPressed(int controlA, int controlB);
    bool BounceTransition();
    bool SlipTransition();
    void UpdateFlinchFall();
    void TurnOffCombatTrails();
    // One strike of the held boomerang at pos (pDeflected may be null).
    bool CheckForRangHit(const QEVector3& pos, bool juggle, int hitCount, bool* pDeflected, bool environment);
    bool CheckForBiteHit();

    // The moves (columns of states).
    void WalkInit();
    void WalkUpdate();
    void JogInit();
    void JogUpdate();
    void IdleInit();
    void IdleUpdate();
    void BlockInit();
    void BlockUpdate();
    void LeftSlashInit();
    void LeftSlashUpdate();
    void LeftSlashBackInit();
    void LeftSlashBackUpdate();
    void RightSlashInit();
    void RightSlashUpdate();
    void RightSlashBackInit();
    void RightSlashBackUpdate();
    void BiteInit();
    void BiteUpdate();
    void BiteGrowlInit();
    void BiteGrowlUpdate();
    void UppercutInit();
    void UppercutUpdate();
    void UppercutBackInit();
    void UppercutBackUpdate();
    void JumpInit();
    void JumpDeinit();
    void JumpUpdate();
    void FallInit();
    void FallDeinit();
    void FallUpdate();
    void JumpRightSlashInit();
    void JumpRightSlashUpdate();
    void JumpLeftSlashInit();
    void JumpLeftSlashUpdate();
    void JumpBigSlashInit();
    void JumpBigSlashUpdate();
    void BiteyBiteBiteInit();
    void BiteyBiteBiteDeinit();
    void BiteyBiteBiteUpdate();
    void RangStompInit() {}
    void RangStompUpdate() {}
    void EvadeLeftInit();
    void EvadeRightInit();
    void EvadeBackInit();
    void EvadeForwardInit();
    void EvadeUpdate();
    void EvadeDeinit() {}
    void EvadeFinishInit();
    void EvadeFinishDeinit();
    void EvadeFinishUpdate();
    void BlockedAttackInit();
    void BlockedAttackUpdate();
    void DoubleSwingInit();
    void DoubleSwingUpdate();
    void DoubleSwingBackInit();
    void DoubleSwingBackUpdate();
    void FinisherInit();
    void FinisherUpdate();

    static ImmediateFSM<ZuCloseCombatState>::State states[NUM_SUBS];

    ImmediateFSM<ZuCloseCombatState> subStates;
    QEVector3 stepTarget = {};
    QEVector3 targetPos = {};
    QEVector3 latchFrom = {};
    // Held by handle: a victim released with its chunk mid-latch ends the
    // latch's messages to it.
    PropHandle pVictim = {};
    f32 moveSpeed = 0.0f;
    f32 timer = 0.0f;
    f32 stepAccel = 0.0f;
    f32 turnRate = 0.0f;
    f32 victimRadius = 0.0f;
    u8 bBlockOut = 0;
    u8 bHitLanded = 0;
    u8 bJuggleReady = 0;
    u8 bDeflected = 0;
    s32 biteVariant = 0;
    s32 queuedInput = QUEUED_NONE;

    // What the moves share (public for the three files and the tests).
    bool Pressed(int control);
    bool Held(int control);
    bool Released(int control);
    float Deflection();
    bool OnGround();
    bool TargetExists();
    QEProp* TargetProp();
    bool Finished();
    // The sub-state, only when it is not current; whether it changed.
    bool To(int sub);
    void Anim(int id, float tween, u32 flags = 0);
    // The current whole-body clip's length in seconds (0 for a missing one).
    float AnimLength();
    bool SlashEvent();
    // The attack announcement to the target (nothing without one).
    void Announce(int refPoint, bool blockable, bool bite);
    // The attacks' common entry and update (Uppercut keeps bDeflected).
    void AttackInit(int anim, int refPoint, bool blockable, bool clearDeflected);
    void AttackStep(bool clearDeflected);
    // Both hands' strike (DoubleSwing, Finisher): the second only when the
    // first did not strike the target.
    void StrikeBothHands();
    // RightSlash and LeftSlash: the strike at the hand, the follow-ups.
    void SlashUpdate(int refPoint, int onThrow, int back);
    // timer (at least kMinTimer), moveSpeed and stepAccel of an approach
    // along d that stops 60 short, in time.
    void StartApproach(const QEVector3& d, float time);
    // This frame's velocity toward stepTarget; timer counts down to 0.01.
    QEVector3 ApproachVelocity();
    void ReturnInit(int anim);
    bool ReturnTransition();
    // The air slashes' frame up to their end: true when it decided (landed,
    // or still playing).
    bool AirSlashStep(int refPoint, bool recordThrow);
    // The juggle open and throw and jump held.
    bool BigSlashCombo();
    void AirMovement(bool scaled);
    void HangGravity();
    // The ray 150 down: near the ground the reach pose and straightening.
    bool GroundRay();
    bool AirBite();
    void JumpOff();
    void EvadeInit(int anim, const QEVector3& dir);
    void LandAndSelect();
};
