// The split boss: a four-legged boss fought in three stages. Stage 0 walks
// a looping path firing burrowing shots and is hurt by the arena gates;
// stage 1 runs a second path lobbing shots, then splits into two halves
// whose hearts the boomerang hits; stage 2 charges, skids and recovers,
// and every third charge splits for the halves' last attack. The body
// holds the one hit count and the one bar of the whole fight; the halves
// report their hits to it.
// Lifecycle, messages and stage flow in Hexovorr.cpp, the states in
// HexovorrStates.cpp, the attacks, contact and recovery in
// HexovorrAttacks.cpp.
//
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/actors/NodeLookAt.h"
#include "game/bosses/Boss.h"
#include "game/flow/messages/EventMessage.h"

class HexovorrHalf;
class HexovorrProjectile;
class PXProperty;
struct QEAnim;
class ShockWave;

class HexovorrDescriptor : public BossDescriptor {
public:
    enum Anim {
        ANIM_IDLE_NEUTRAL,
        ANIM_WALK,
        ANIM_WALK_BACK,
        ANIM_RUN,
        ANIM_RUN_STOP,
        ANIM_FLINCH,
        ANIM_BREATHE,
        ANIM_STRIKE,
        ANIM_SKID,
        ANIM_TAUNT01,
        ANIM_TAUNT02,
        ANIM_JOIN,
        ANIM_SEPARATE,
        ANIM_ROTATE_LEFT,
        ANIM_ROTATE_RIGHT,
        ANIM_SETUP,
        ANIM_COUNT,
    };
    void Init() override;
    void LoadDone() override;

    QEAnim* anims[ANIM_COUNT]; // null where the script has none
    PXProperty* hintPhrases[2]; // "hintphrase1", "hintphrase2"; null if absent
};

class Hexovorr : public Boss {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_HURT = 1,
        STATE_TAUNT = 2,
        STATE_JOIN = 3,
        STATE_SEPARATE = 4,
        STATE_RUN_STOP = 5,
        STATE_FOLLOW_PATH = 6,
        STATE_REST = 7,
        STATE_ATTACK2_MOVE = 8,
        STATE_ATTACK2_SPLIT = 9,
        STATE_CHARGE = 10,
        STATE_SLIDE = 11,
        STATE_ATTACK3_SPLIT = 12,
        STATE_BACKUP_FROM_CHARGE = 13,
        STATE_MOVE_TO_SIDE_FROM_CHARGE = 14,
        STATE_TURN_TO_HERO = 15,
        STATE_ATTACK1_REACTION = 16,
        NUM_STATES = 17,
    };
    enum { PROJECTILES = 3, EVENT_START_SKID = 0, EVENT_START_HURT_EFFECT = 1, EVENT_STOP_HURT_EFFECT = 2 };
    enum { SND_TAUNT = 1488, SND_HERO_HIT = 168, SND_FIRE = 1480, SND_MOVE = 1484, SND_SHIELD = 1481,
           SND_HURT_LOOP = 1547, SND_HURT = 1548, SND_SPLIT = 1486, SND_SKID = 1491 };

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

    // ------------------------------------------------------- the halves' calls
    void TakeDamage();
    bool HealthDepleted() const { return health == 0; }
    void ResumeAttacking();
    void Attack2Complete();
    void Attack3Complete();
    void SetupNextAttackPhase();
    void ResetToAttackStage();
    // The hits a stage starts with: maxHealth less 3 per stage won, kept
    // within the integers (a huge or negative "MaxHealth" must not wrap).
    int StageHealth(int stageIndex) const;

    // ------------------------------------------------------- attacks
    void Attack1FireProjectile();
    void Attack2FireProjectile();
    void CheckTyCollision();
    QEVector3 CalcKnockBackHeroVel(const QEVector3& point) const;
    // 0 straight back, 1 to the side first, -1 nowhere (the body taunts).
    int DetermineChargeBackupPos();
    bool CanBackUpBehind(float distance);
    bool CanBackUpToTheSide(int side);
    int DetermineHeroSide() const;
    void SetFacingDirectionOnJoin();
    void UpdateShield();
    void HintUpdate();
    void UpdateHeadNode();
    void UpdateHurtEffects();

    // ------------------------------------------------------- timers
    bool TimerExpired();
    bool TimerExpiredAttackTwo();
    bool CanFire(float reload);

    HexovorrDescriptor* GetDesc() const { return (HexovorrDescriptor*)pDescriptor; }
    void SetState(int state, bool force = false) { stateMachine.SetState(this, state, force); }
    bool IsSplit() const { return GetState() == STATE_ATTACK2_SPLIT || GetState() == STATE_ATTACK3_SPLIT; }
    QEVector3 HeroPos() const;

    // ------------------------------------------------------- states
    void Stop();
    void PlayAnim(int anim);
    void IdleEnter();
    void HurtEnter();
    void HurtExit();
    void HurtUpdate();
    void TauntEnter();
    void TauntUpdate();
    void JoinEnter();
    void JoinUpdate();
    void SeparateEnter();
    void SeparateUpdate();
    void RunStopEnter();
    void RunStopUpdate();
    void FollowPathEnter();
    void FollowPathUpdate();
    void RestEnter();
    void RestUpdate();
    void Attack2MoveEnter();
    void Attack2MoveUpdate();
    void BeginSplit();
    void Attack2SplitEnter();
    void Attack2SplitExit();
    void ChargeEnter();
    void ChargeUpdate();
    void SlideEnter();
    void SlideUpdate();
    void Attack3SplitEnter();
    void Attack3SplitExit();
    void BackupFromChargeEnter();
    void BackupFromChargeUpdate();
    void MoveToSideFromChargeEnter();
    void MoveToSideFromChargeUpdate();
    void TurnToHeroEnter();
    void TurnToHeroUpdate();
    void Attack1ReactionEnter();
    void Attack1ReactionUpdate();

    s32 stage;
    s32 tauntVoice;
    s32 heroHitVoice;
    s32 pathIdAttack1;
    s32 pathIdAttack2;
    PXPathIterator pathIterator;
    HexovorrProjectile* projectiles[PROJECTILES];
    f32 fireTimer;
    f32 stateTimer;
    f32 attack2Timer;
    f32 savedStateTimer;
    QEVector3 attack2StartPos;
    s32 halfId;
    HexovorrHalf* half;
    s32 triggerBoxId;
    QEProp* triggerProp;
    s32 slideCount;
    s32 attackPattern;
    s32 stopMessageCount;
    PXSoundFader moveSounds[3];
    bool bMoving;
    bool bShieldOn;
    bool bHurtEffect;
    f32 hintTimer;
    bool bHintsDone;
    s32 hintCount;
    QEProp* shield;
    f32 distToHeroSqXZ;
    bool bAttack2Done;
    QEVector3 backupPos;
    QEVector3 sidePos;
    s32 headNode;
    NodeLookAt headLookAt;
    f32 backupYaw;
    bool bFireEnabled;
    ShockWave* shockWave;
    s32 footNodeFL;
    s32 footNodeFR;
    bool bWalking;
    s32 objectiveId;
    QEProp* objective;
    EventMessage onEndAttackOne;
    EventMessage onEndAttackTwo;
    EventMessage onDeath;
    // Read and kept: the level data's own; the body sends none of them.
    EventMessage onHints[5];
    QEVector3 targetPos; // what pTargetPos points at when the body aims at a point
    // A gate's strike switched the body's collision off; Hurt's exit turns
    // it back on.
    bool bStruckByGate;
};

QEPropDescriptor* HexovorrDescriptor_Create();
QEProp* Hexovorr_Create(QEPropDescriptor* descriptor);
