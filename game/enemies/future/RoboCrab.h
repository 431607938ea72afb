// The armoured robot crab of the future levels: it carries a trooper on
// its back, blocks every boomerang and bite, and is hurt by taser bolts
// alone; at its death it explodes and lets the trooper off to fight on. It
// roams around a home point, chases and pinches with two claws, and enters
// play normally, on "FunctionOn" (along its path, or bursting out through
// breakables), behind its leader, or as a drop ship's cargo.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class RoboCrabDescriptor : public EnemyDescriptor {
public:
    enum Anim {
        WALK, RUN, IDLE01, IDLE02, ATTACK_IDLE, ATTACK, FLINCH, ALERT, DEATH, BLOCK, CLOSED, FALLING, LANDING,
        OPENING, ANIM_COUNT
    };
    enum AnimEvent { EVENT_ATTACK_IMPACT, EVENT_FRILL_STAND, EVENT_FALL_IMPACT, EVENT_COUNT };
    static const char* const kAnimNames[ANIM_COUNT];
    static const char* animEventNames[EVENT_COUNT + 1];

    void Init() override;
    // The enemy's, the fixed animations and events, collision radius 100.
    void LoadDone() override;
    QEAnim* Get(int anim) const { return anim >= 0 && anim < ANIM_COUNT ? anims[anim] : nullptr; }

    QEAnim* anims[ANIM_COUNT];
};

class RoboCrab : public Enemy {
public:
    enum SubState {
        Attack_Chase, Attack_Melee, Attack_Wait, Other_Sleep, Other_Fall, Other_Land, Other_Block,
        Other_SuddenAppearance, NUM_SUB_STATES
    };
    enum EntryMode { ENTRY_NORMAL, ENTRY_CREATED };
    enum { REF_COUNT = 3 };
    static const PXStateMachine<Enemy>::State subStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED;
    static const float CHASE_ROTSPEED;
    static constexpr int TASER_DAMAGE = 17;
    static constexpr int SND_MOVE = 586;
    static constexpr int SND_EXPLODE = 373;
    static const char* const kRiderClass;
    static const char* const kTaserType;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void SetupCollisionSphere() override;
    // The ship that dropped it does not stop its fall.
    void UpdateMovement() override;
    void SetupShadowList() override;
    void EnemyFirstUpdate() override;
    void EnemyPostUpdate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void PatrolEnter() override;
    void PatrolUpdate() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void FlinchEnter() override;
    void FlinchUpdate() override;
    void DeathEnter() override;
    void DeathUpdate() override;
    void DeathExit() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    void RunEnter() override;
    void RunUpdate() override;
    void WaitEnter() override;
    void WaitUpdate() override;
    void OtherEnter() override;
    void OtherUpdate() override;
    void OtherExit() override;

    RoboCrabDescriptor* GetDescriptor() const { return (RoboCrabDescriptor*)pDescriptor; }
    // The drop ship's and prop creator's messages; true when handled.
    bool DropShipMessage(QEMessage* message);
    // Dead for the drop ship only when crab and rider both have no state.
    bool IsDead() const;
    bool IsSleeping() const { return GetState() == STATE_OTHER && GetSubState() == Other_Sleep; }
    void Sleep();
    void Respawn();
    Enemy* GetRider() const { return (Enemy*)pRider; }
    // Home + a random horizontal direction x 250 to 500 units.
    QEVector3 FindRandomTargetPos();
    void UpdateFloorNormal();

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_WaitEnter();
    void Attack_WaitUpdate();
    void Other_SleepEnter();
    void Other_SleepUpdate();
    void Other_SleepExit();
    void Other_FallEnter();
    void Other_FallUpdate();
    void Other_FallExit();
    void Other_LandEnter();
    void Other_LandUpdate();
    void Other_BlockEnter();
    void Other_BlockUpdate();
    void Other_SuddenAppearanceEnter();
    void Other_SuddenAppearanceUpdate();
    void StopExit();

    CharacterRefPoint refPoints[REF_COUNT];
    s32 entryMode;
    QEVector3 floorNormal;
    QEVector3 homePos;
    QEVector3 roamTarget;
    f32 retargetTimer;
    s32 otherSubState;
    s32 clawRefs[2];
    QEProp* pRider; // the "FutureFrill", made deferred
    QECollisionInfo* pIgnoredCollision;
    PXSoundFader moveSound;
    // Not in the game's list: the "TaserBolt" type, found once at Resolve
    // (hits compare descriptors, not names), and the leader-follow target.
    QEPropDescriptor* pTaserDescriptor;
    QEVector3 followTarget;

private:
    void PlayAnim(int anim, float blend = 0.2f, float speed = 1.0f);
    void RandomIdle();
    bool SeesTarget(bool bViewCone) { return IsThisVisible(attackRequest.targetPos, bViewCone, true); }
    bool Notice(bool bFlat, bool bCooldown);
    void BlockHit(const QEVector3& from);
    void TaserHit(QEMessage* message);
};

QEPropDescriptor* RoboCrab_CreateDescriptor();
QEProp* RoboCrab_Create(QEPropDescriptor* descriptor);
