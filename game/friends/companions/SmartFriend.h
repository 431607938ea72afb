// The companion: a Friend that travels with the hero along a level path
// (the path manager's type "pathId"), waits when the hero lags, runs back
// when he turns back, catches up, jumps where the path climbs steeply,
// swims, cowers from near attackers, turns to face enemies, looks at the
// hero, and can be handed a player's controller (213) so that a player
// steers it. The frame: push-out, enemy search with line of sight, look
// target, the controller's attacks (PreUpdate), buoyancy and ice
// (UpdateMovement), then the fourteen states (SmartFriendStates.cpp).
//
// Only its subclasses are placed (Rivu, the named and the mech-driving
// companions). Main thread only.
#pragma once

#include "engine/render/model/QEAnimScript.h"
#include "framework/PXPath.h"
#include "game/actors/NodeLookAt.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/friends/Friend.h"
#include "game/hero/HeroNeighbours.h"

class Animation;
class PXInput;
class PXProperty;

// The node "<a><b><c>" of the animation; -1 without it (or without a or
// the animation).
int Companion_NodeIndex(Animation* animation, const char* a, const char* b, const char* c);
// The anim of that name in the script, or null.
QEAnim* Companion_FindAnim(QEAnimScript* script, const char* name);
// A copy of an ini string, cut to size (the ini image goes after loading).
void Companion_CopyName(char* out, int size, const char* in);

class SmartFriendDescriptor : public FriendDescriptor {
public:
    enum Anim {
        ANIM_IDLE, // "relaxIdle", or "idle01"
        ANIM_IDLE2,
        ANIM_IDLE3,
        ANIM_RUN, // "run00", or "run"
        ANIM_SKID,
        ANIM_SKID_RECOVER,
        ANIM_TURN_L,
        ANIM_TURN_R,
        ANIM_FLINCH, // or the skid recovery
        ANIM_JUMP,   // "jump", or "JumpEntry"
        ANIM_JUMP_LOOP,
        ANIM_JUMP_LAND, // "JumpLand", or "JumpExit"
        ANIM_SWIM,
        ANIM_SWIM_IDLE,
        ANIM_COWER,
        ANIM_COUNT,
    };
    // Code-event numbers every companion type shares: event 0 launches a
    // jump (each type says which of its events that is); the look-at
    // switches sit past every type's own events.
    enum { EVENT_JUMP = 0, EVENT_LOOK_ON = 4, EVENT_LOOK_OFF = 5 };
    static constexpr float GRAVITY = 2700.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // Node indices, the anims, the jump speed, the code events' numbers;
    // sphere-check passes 3 and floor threshold 0.5.
    void LoadDone() override;
    void Deinit() override;

    // The type's code events by number, null-ended (see EVENT_*). A
    // missing name ("") numbers nothing.
    virtual const char* const* CodeEvents() const;

    PhrasePlayerDescriptor rangHitPhrase;
    const char* pLookNodeName; // into the descriptor ini, until LoadDone
    const char* pAimNodeName;
    s32 lookNode, aimNode; // -1 without
    f32 MaxLookAtYaw;
    f32 AttackRange;
    f32 moveSpeed;
    f32 jumpHeight;
    f32 jumpSpeed; // sqrt(2 x 2700 x jumpHeight)
    f32 swimDepth;
    bool bCanBackTrack;
    f32 nearCheckpointDist, waitDist, resumeDist, chaseDist, multiplierDist;
    bool bCheckNextWaypointHeight, bCheckPathIsClear;
    bool bCanJump, bCanCower, bCanBeAttackedOnPlatform, bCanCatchUp;
    bool bStopOnContact;
    f32 bouancyHeight;
    u32 PropSearchMask;
    s32 chatterGroup; // read; no effect
    QEAnim* anims[ANIM_COUNT];
};

class SmartFriend : public Friend {
public:
    enum State {
        STATE_NONE = 0,
        STATE_IDLE = 1,
        STATE_FOLLOW = 2,
        STATE_BACKTRACK = 3,
        STATE_SKIDSTOP = 4,
        STATE_JUMP = 5,
        STATE_FLINCH = 6,
        STATE_TURN_LEFT = 7,
        STATE_TURN_RIGHT = 8,
        STATE_SWIM_FOLLOW = 9,
        STATE_SWIM_BACKTRACK = 10,
        STATE_SWIM_IDLE = 11,
        STATE_COWER = 12,
        STATE_MOVE_TO_PATH_POINT = 13,
    };
    enum Mode { MODE_STAY = 1, MODE_PATROL = 2, MODE_PATROL_TO_ESCORT = 3, MODE_ESCORT = 4 };
    enum {
        MSG_HURT = 10,
        MSG_COLLIDE = 75,
        MSG_RANG_HIT = 141,
        MSG_SET_INPUT = 213,
        MSG_OBJECTIVE_ACTION = 214,
        MSG_SET_OBJECTIVE_ID = 215,
        MSG_GENERIC_QUERY = 247,
        MSG_ATTACK_PHRASE = 248,
        MSG_WAIT = 373,
        MSG_RESUME = 374,
        MSG_WAIT_FOR_PLATFORM = 384,
        MSG_LEAVE_PLATFORM = 385,
        MSG_PLATFORM_ARRIVE = 386,
        MSG_PLATFORM_DEPART = 387,
        INITFLAG_CONTROLLED = 4, // initial prop flag of a companion with a controller prop
        PROPFLAG_CONTROLLER_HELD = 8,
        SEARCH_ANSWERS = 10,
    };
    static constexpr float TURNSPEED = 2.3561945f;  // 3pi/4: the target ahead
    static constexpr float TURNSPEED2 = 9.424778f;  // 3pi: behind, or steered
    static constexpr float ACCEL_TIME = 0.33f;
    static constexpr float COWER_DIST_SQ = 250000.0f;
    static constexpr float LOOK_DIST_SQ = 4000000.0f;
    // Longest step of the buoyancy spring: the explicit step diverges
    // above 0.052 s, so longer frames are cut into equal parts.
    static constexpr float BUOYANCY_STEP = 1.0f / 30.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Activate() override;
    void Deactivate() override;
    void UpdateMovement() override;
    void UpdateAttackRequest() override;
    void PreUpdate() override;

    // The base plays the attack phrase every other call; subclasses fight.
    virtual void Attack();
    // After the upper body was animated this frame (its events fired).
    virtual void UpperBodyEvents() {}

    SmartFriendDescriptor* GetDescriptor() const { return (SmartFriendDescriptor*)pDescriptor; }
    QEAnim* Anim(int which) const { return GetDescriptor()->anims[which]; }
    int GetState() const { return stateMachine.GetState(); }
    // State time 0, then the state (forced unless said).
    void SetState(int state, bool bForce = true);
    void SetAttackAnim(QEAnim* anim, float tween);
    void SetInput(PXInput* input);
    void KillIceCrystals(const QEVector3& pos, float radius);
    void UpdateCameraInfo();
    bool ShouldAttack();
    bool IsFunctioning() const { return (flags & PROPFLAG_FUNCTIONING) != 0; }
    bool Steered() const { return pInput != nullptr; }
    // The spring toward floating bouancyHeight below the surface, over dt
    // in steps of at most BUOYANCY_STEP; the new vertical speed.
    static float BuoyancyStep(float v, float depth, float bouancyHeight, float dt);

    // ------------------------------------------------ path tests (states file)
    void ResetPath();
    bool ShouldWaitForHero(float dist);
    bool IsHeroAhead();
    bool ShouldJump();
    bool ShouldSkid();
    bool IsFloorValidAtPos(const QEVector3& p);
    bool IsPathClear();
    QEVector3 GetMoveDir();
    bool ShouldMove() const;
    bool InSwimDepth(float* depth);
    bool TryPatrolMode();
    bool TryPatrolToEscortMode();
    bool TryEscortMode();
    bool HasPath() const { return pathIter.pSegment != nullptr; }
    // Reached: past it in XZ or within nearCheckpointDist.
    bool Reached(const PXPathIterator& it);
    // While there is a next point and the current one is reached, step on.
    void Advance(PXPathIterator& it);
    // Somewhere to go: a next point, or a current one not yet reached.
    bool HasSomewhereToGo(PXPathIterator& it);
    bool HeroPast(const PXPathIterator& it);
    void TargetCurrentPoint();
    void ApplyTurnSpeedRule();
    void Accelerate(float factor);
    void ResetStallTest();
    // The stop of a moving state: SwimIdle, SkidStop or Idle.
    void Stop();

    // ------------------------------------------------ states
    void IdleEnter();
    void IdleUpdate();
    void FollowEnter();
    void FollowUpdate();
    void BackTrackEnter();
    void BackTrackUpdate();
    void SkidStopEnter();
    void SkidStopExit();
    void SkidStopUpdate();
    void JumpEnter();
    void JumpExit();
    void JumpUpdate();
    void FlinchEnter();
    void FlinchUpdate();
    void TurnLeftEnter();
    void TurnRightEnter();
    void TurnUpdate();
    void SwimFollowEnter();
    void SwimFollowExit();
    void SwimBackTrackEnter();
    void SwimBackTrackExit();
    void SwimIdleEnter();
    void SwimIdleExit();
    void CowerEnter();
    void MoveToPathPointEnter();
    void MoveToPathPointUpdate();

    s32 mode;
    s32 pathId, patrolPathId; // path types, -1 none
    PXPathFindingIterator pathIter;
    PXPathIterator backIter;
    bool bWaypointBlocked, bPathBlocked;
    bool bStuck;
    f32 stuckTimer; // also the idle timer in Idle
    QEVector3 stuckPos;
    bool bSwimming;
    bool bContact;
    f32 jumpDrive;
    bool bJumpLaunched; // event 0 fired (or the take-off ended) this jump
    QEProp* pTarget;
    QEVector3 targetPos;
    QEVector3* pLookTarget;
    QEVector3 lookPoint; // what pLookTarget points at when it is not the target
    QEVector3 moveTarget;
    NodeLookAtIK lookAt;
    Shadow shadow;
    QEAnimScript upperBody;
    bool bAttacking, bAttackQueued;
    PXInput* pInput;
    s32 objectiveID;
    s32 controllerPropID;
    s32 waitCount;
    s32 platformPoint;
    bool bPlatformArrived, bPhraseToggle;
    bool bCutsceneDriven;
    PhrasePlayer phrasePlayer;
    PXProperty* pAttackPhrase;
    u32 sightRays; // line-of-sight rays of the enemy search so far (benchmarks read it)

protected:
    void InitStateTable();
    void FindTarget();
    void UpdateLookTarget();
    void MovingEnter(QEAnim* anim, bool bReverse);
    // The stall test (moved less than 50 in 0.5 s: onStall, or its
    // swimming form), then the swap between the state's dry and swimming
    // forms as the water changes; true when the state changed.
    bool StallOrSwap(int onStall, int onStallSwimming, int dry, int wet);
};
