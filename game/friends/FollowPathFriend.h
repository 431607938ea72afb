// A friend that moves along a level path or behind another friend: an
// escort (Follow), a guide that runs ahead of the hero and waits for him
// (RunAhead), a walker that idles at every point (Walk), or a member of a
// column behind a leader. It jumps along a curve where the next point lies
// steeply above, taunts when the hero lags, and fires "onEnd" at the end
// of its path or on reaching its leader. VulnerableFollowPathFriend is the
// escort that offers itself to nearby enemies and reports to an objective.
//
// Creation table rows "CLS_FollowPathFriend" and
// "CLS_VulnerableFollowPathFriend". Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/PXProperty.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXSpline.h"
#include "game/friends/Friend.h"

struct QEAnim;

class FollowPathFriendDescriptor : public FriendDescriptor {
public:
    enum { IDLES = 3 };
    enum { TYPE_ESCORT = 0, TYPE_GUIDE = 1, TYPE_WALKER = 2 };
    enum { EVENT_JUMP = 0, EVENT_LEFT_FOOT = 1, EVENT_RIGHT_FOOT = 2 };
    struct NamedAnim {
        const char* name; // into the descriptor ini, until LoadDone
        QEAnim* anim;
    };
    struct Idle {
        const char* name;
        QEAnim* anim;
        f32 weight;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The anims by name (idles found are packed to the front), the two
    // run-ahead distances squared.
    void LoadDone() override;

    Idle idleAnims[IDLES];
    s32 idleCount;
    s32 idleLinesRead; // "idleAnimName" lines so far (the next slot wraps after three)
    NamedAnim runAnim, jumpAnim, jumpLoopAnim, jumpLandAnim, specialIdleAnim;
    NamedAnim tauntAnim, tauntJumpInAnim, tauntJumpOutAnim;
    f32 runSpeed;
    s32 sound;
    s32 moveAnimSound;
    f32 moveSoundFadeOut;
    s32 velDirType;
    bool bAddToHelicopterHud;
    f32 runAheadMaxSpeed;
    f32 runAheadMinSpeed;
    f32 runAheadDistToWait;   // squared after LoadDone
    f32 runAheadDistToResume; // squared after LoadDone
    bool followPathAndLeader;
    s32 FriendType;
    f32 DustFootOffset;
    PXProperty* pWaitPhrase; // the type's phrase property named "waitphrase", or null
};

class FollowPathFriend : public Friend {
public:
    enum {
        STATE_NONE = 0,
        STATE_WAIT = 1,
        STATE_WALK = 2,
        STATE_FOLLOW = 3,
        STATE_JUMP = 4,
        STATE_JUMP_LAND = 5,
        STATE_RUN_AHEAD = 6,
        STATE_TAUNT = 7,
        STATE_IDLE = 8,
        STATE_STOP = 9,
        MSG_TELEPORT_HERO_TO_HERE = 260,
    };
    static constexpr float POINT_REACHED = 50.0f;
    static constexpr float JUMP_RANGE = 6000.0f;
    static constexpr float JUMP_SLOPE = 0.5f; // dot with the Y axis: more than 30 degrees up

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void PostUpdate() override;

    virtual void WaitEnter();
    virtual void WaitUpdate();

    FollowPathFriendDescriptor* GetDescriptor() const { return (FollowPathFriendDescriptor*)pDescriptor; }
    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state);
    void SetMoveState();
    void SetIdleAnim();
    void PlayWaitPhrase();
    bool CheckForJumpNode(const QEVector3& point);
    bool HasPath() const { return pathIter.pSegment != nullptr; }

    void WalkEnter();
    void WalkExit();
    void WalkUpdate();
    void FollowEnter();
    void FollowExit();
    void FollowUpdate();
    void JumpEnter();
    void JumpExit();
    void JumpUpdate();
    void JumpLandEnter();
    void JumpLandUpdate();
    void RunAheadEnter() { FollowEnter(); }
    void RunAheadExit() { FollowExit(); }
    void RunAheadUpdate();
    void TauntEnter();
    void TauntUpdate();
    void IdleEnter();
    void IdleUpdate();
    void StopEnter() { IdleEnter(); }
    void StopUpdate();

    s32 followPathID;
    s32 followLeaderID;
    FollowPathFriend* pLeader;
    bool bLoop;
    QEVector3 heroWaitPos;
    EventMessage onEnd;
    PXPathIterator pathIter;
    PXUniformSpline jumpSpline;
    f32 jumpT, jumpRate, jumpTimer;
    bool bJumpLaunched;
    f32 retargetTimer;
    bool bMoving;
    QEVector3 modelScale;
    QEVector3 moveTarget; // what the character steers toward
    QEVector3 jumpStart;
    PXSoundPlayer moveSound;
    PXSoundFader moveFader;
    s32 waitPhrases; // times the guide stopped to say its wait phrase

protected:
    // At the current point (past it or within 50)?
    bool AtPoint() const;
    // Steps to the next point and aims at it; false at a segment end
    // without a loop.
    bool StepPath();
    void SetTarget(const QEVector3& p);
    void KeepMoveSound();
    float HeroDistSq() const;
    void FollowLeaderUpdate();
    void FollowPathAndLeaderUpdate();
    // Path only: at the current point step on, or at the end go to state
    // and send onEnd. True when the state changed.
    bool FollowPathStep(int endState);
    // The special idle, unless there is none or it already plays; whether
    // it started.
    bool PlaySpecialIdle();
};

class VulnerableFollowPathFriendDescriptor : public FollowPathFriendDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve() override;

    const char* pVulnerableName; // "vulnerableDescriptor"; looked up, no further effect
    QEPropDescriptor* pVulnerableDescriptor;
    bool bLoopingPath;
};

class VulnerableFollowPathFriend : public FollowPathFriend {
public:
    enum {
        MSG_SHOVE_OVER = 47,
        MSG_HERO_DYING = 83,
        MSG_OBJECTIVE_HIT = 177,
        MSG_OBJECTIVE_FAILURE = 288,
        OFFER_RANGE = 700,
    };
    static constexpr float HIT_COOLDOWN = 4.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    s32 objectiveID;
    QEProp* pObjective;
    s32 minMessageNum, maxMessageNum, messageNum;
    f32 hitCooldown;
    bool bAllowReset;
};
