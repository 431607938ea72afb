// The mech-fought boss: an agile brawler in a round arena, fought from the
// mech. It shields itself with a translucent bubble (BubbleShield), fights
// close up with blocks and side steps, or runs along the arena wall and
// leaps across it spinning; only mech punches that land while it is open
// (standing after a missed punch, cooling down after a leap, chasing or
// taunting) hurt it. Its health chooses its tactics: 9 to 7 hits close
// combat, 6 to 4 the wall run, 3 and below either at random.
//
// Lifecycle, messages and the punch outcome in Vederar.cpp; the sixteen
// states in VederarStates.cpp.
//
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "game/bosses/Boss.h"
#include "game/flow/messages/EventMessage.h"
#include "game/hero/HeroNeighbours.h"

class BubbleShield;
struct QEAnim;
struct RadizuPunchMsg;

class VederarDescriptor : public BossDescriptor {
public:
    enum Anim {
        ANIM_IDLE, ANIM_RUN, ANIM_MELEE_IDLE, ANIM_SIDE_STEP_L, ANIM_SIDE_STEP_R, ANIM_PUNCH, ANIM_PUNCH02,
        ANIM_BLOCK_IN, ANIM_BLOCK_LOOP, ANIM_BLOCK_OUT, ANIM_FLOOR_TO_WALL, ANIM_WALL_RUN, ANIM_LAUNCH,
        ANIM_MID_AIR, ANIM_FLIP, ANIM_SKID, ANIM_COOL_DOWN, ANIM_MELEE_KNOCK_BACK, ANIM_COOL_DOWN_KNOCK_BACK,
        ANIM_TAUNT, ANIM_COUNT,
    };
    enum Event { EVENT_ATTACK, EVENT_SIDE_STEP, EVENT_LAND, EVENT_LAUNCH, EVENT_FORWARD_STEP, EVENT_LEFT_STEP,
                 EVENT_RIGHT_STEP, EVENT_COUNT };
    enum RefPoint { REF_ATTACK_TARGET, REF_ATTACK_L, REF_ATTACK_R, REF_FOOT_L, REF_FOOT_R, NUM_REF_POINTS };
    enum SubObject { SUB_CUDDLE_ATTACK, SUB_SHIELD_SCALE, SUB_HAND_FLAMES_L, SUB_HAND_FLAMES_R, SUB_JET,
                     NUM_SUB_OBJECTS };
    // The hits Reset gives it, whatever the data says: the default of
    // "MaxHealth" too, so that the bar starts full.
    enum { HITS = 9 };
    static const char* const kAnimKeys[ANIM_COUNT];

    // The boss's, "MaxHealth" 9, the names unset, no points, sub-objects or sounds.
    void Init() override;
    // The three sounds and the twenty animation names after the boss's keys.
    bool LoadLine(QEIniLine* line) override;
    // The anims looked up, the events numbered, both collision radii the
    // character's, the points and sub-objects found; a "MaxHealth" other
    // than 9 is logged.
    void LoadDone() override;

    const char* animNames[ANIM_COUNT]; // into the type's ini; null unset
    QEAnim* anims[ANIM_COUNT];         // null when unset or missing
    s32 refPoints[NUM_REF_POINTS];     // -1 none
    s32 subObjects[NUM_SUB_OBJECTS];   // -1 none
    s32 isHitSound;                    // "vederarIsHitSound"
    s32 heroIsHitSound;                // "radizuIsHitSound"
    s32 spinSound;                     // "vederarSpinSound"
};

class Vederar : public Boss {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_MOVE_TO_TARGET = 1,
        STATE_MELEE_IDLE = 2,
        STATE_MELEE_SIDE_STEP = 3,
        STATE_MELEE_PUNCH = 4,
        STATE_MELEE_BLOCK = 5,
        STATE_MOVE_TO_WALL = 6,
        STATE_FLOOR_TO_WALL = 7,
        STATE_MOVE_ALONG_WALL = 8,
        STATE_LAUNCH = 9,
        STATE_AIR_ATTACK = 10,
        STATE_FLIP = 11,
        STATE_SKID = 12,
        STATE_COOL_DOWN = 13,
        STATE_KNOCK_BACK = 14,
        STATE_TAUNT = 15,
        NUM_STATES = 16,
    };
    static constexpr float CHASE_SPEED = 600.0f;
    static constexpr float WALLRUN_MAXSPEED = 1600.0f;
    static constexpr float AIRATTACK_SPEED = 1800.0f;
    static constexpr float WALLRUN_MAX_TIME = 15.0f;
    static constexpr float HAND_KNOCK_BACK = 1800.0f;
    static constexpr float HAND_DAMAGE = 2.0f;
    // Set at start-up from 60 and 30 degrees a second.
    static float CHASE_ROTSPEED;
    static float WALL_ROTSPEED;
    // The prop-flag bit set while the attack objects show; nothing here reads it.
    enum : u32 { PROPFLAG_ATTACK_OBJECTS = 0x80 };

    // ------------------------------------------------------- prop
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Deinit() override;

    VederarDescriptor* GetDesc() const { return (VederarDescriptor*)pDescriptor; }
    bool IsState(int state) const { return GetState() == state; }
    void SetState(int state) { stateMachine.SetState(this, state, false); }

    // ------------------------------------------------------- behaviour
    QEVector3 GetTargetPos();
    void EnableAttackObjects(bool bOn);
    void CheckHitHero();
    void SelectState();
    void PunchOutcome(RadizuPunchMsg* punch);
    void AttackIntent(QEMessage* intent);
    // The top of the current health band: 9, 6 or 3.
    int BandTop() const;
    void StepWallRun(float reach);
    void Anim(int anim);
    bool AnimEvent(int event) const;
    bool HeroDying() const;
    QEVector3 HeroPos() const;
    QEVector3 RefPos(int point);
    void FootEffects();
    void Block(const QEVector3& at);
    void SendCamera(int id);
    void SendCameraTarget();

    // ------------------------------------------------------- states
    void IdleEnter();
    void IdleUpdate();
    void MoveToTargetEnter();
    void MoveToTargetUpdate();
    void MeleeIdleEnter();
    void MeleeIdleUpdate();
    void SideStepEnter();
    void SideStepUpdate();
    void PunchEnter();
    void PunchUpdate();
    void BlockEnter();
    void BlockUpdate();
    void MoveToWallEnter();
    void MoveToWallUpdate();
    void FloorToWallEnter();
    void FloorToWallUpdate();
    void AlongWallEnter();
    void AlongWallUpdate();
    void LaunchEnter();
    void LaunchUpdate();
    void AirAttackEnter();
    void AirAttackUpdate();
    void AirAttackExit();
    void FlipEnter();
    void FlipUpdate();
    void SkidEnter();
    void SkidUpdate();
    void CoolDownEnter();
    void CoolDownUpdate();
    void KnockBackEnter();
    void KnockBackUpdate();
    void TauntEnter();
    void TauntUpdate();

    f32 stateTimer;
    bool bPunchLanded;
    bool bSideStepLeft;
    bool bForcedLaunch;
    s32 pathID;
    PXPathIterator wallIterator;
    QEVector3 wallTarget;
    QEVector3 wallPoint;
    s32 spinVoice;
    QEVector3 centrePoint;
    Shadow shadow;
    EventMessage onDeath;
    s32 blockChance;
    s32 sideStepChance;
    BubbleShield* shield;
    PXPathSegment* wallPath; // resolved from pathID; null without one
    QEVector3 heroTarget;    // what pTargetPos points at when it aims at the hero
    // The block's part: 0 going in, 1 holding, 2 coming out (its anims may
    // be missing, so the part is not read off the current anim).
    s32 blockPhase;
};

QEPropDescriptor* VederarDescriptor_Create();
QEProp* Vederar_Create(QEPropDescriptor* descriptor);
