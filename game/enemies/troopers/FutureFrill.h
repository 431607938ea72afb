// The drop-ship trooper: an enemy that stands guard (or runs a path,
// follows a leader, or leaps into view when switched on), sleeps aboard a
// drop ship until dropped, dodges announced blows (three a life), takes
// cover behind a shield prop or mans a shield turret when a boomerang flies
// or a neighbour dies, and can stand in for a beaten weapon shooter when
// kept in a FutureFrillPool.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/actors/PropCreator.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"
#include "game/enemies/base/LivePropList.h"

class FutureFrill;

// The neighbours a trooper calls that live in upper layers (the shield
// turret, the weapon shooter a pooled trooper stands for); start-up fills
// what exists, a null entry does nothing.
struct EnemyServices {
    // The shield turret a trooper mans (a traversal prop).
    void (*TurretStart)(QEProp* turret);
    void (*TurretStop)(QEProp* turret);
    bool (*TurretIsStarted)(QEProp* turret);
    void (*TurretSetTarget)(QEProp* turret, const QEVector3& target);
    // Where its operator stands, and the way the operator faces.
    QEVector3 (*TurretGetFrillPos)(QEProp* turret);
    float (*TurretGetFrillYaw)(QEProp* turret);
    // The shooter a pooled trooper stood for is told that it died.
    void (*ShooterExitSwappedState)(QEProp* shooter);
    // A beam prop's loops fall silent; a beam back to its state after
    // loading (the gunship's targeting laser; its end points, model and
    // switch go through gEffectServices).
    void (*LaserStopSounds)(QEProp* laser);
    void (*LaserReset)(QEProp* laser);
};
extern EnemyServices gEnemyServices;

// 161: the drop ship places what it carries.
struct SetPosAndRotMessage : QEMessage {
    enum { ID = 161 };
    SetPosAndRotMessage() : word(0), position(QEVector(0, 0, 0)), rotation(QEVector(0, 0, 0)) { id = ID; }
    s32 word;
    QEVector3 position;
    QEVector3 rotation; // pitch, yaw, roll
};

// 166: may the drop ship drop this prop? The reply is bCanDrop.
struct CanPropBeDroppedMessage : QEMessage {
    enum { ID = 166 };
    CanPropBeDroppedMessage() : word(0), bCanDrop(false) { id = ID; }
    s32 word;
    bool bCanDrop;
};

// 167: dropped; the ship's collision is ignored until the fall ends.
struct DropFromDropShipMessage : QEMessage {
    enum { ID = 167 };
    DropFromDropShipMessage() : word(0), pCollision(nullptr) { id = ID; }
    s32 word;
    QECollisionInfo* pCollision;
};

class FutureFrillDescriptor : public EnemyDescriptor {
public:
    enum Anim {
        IDLE01, IDLE02, IDLE03, ATTACK_IDLE01, ATTACK_IDLE02, DEATH01, DEATH02, MELEE01, MELEE02, DODGE01,
        JOYSTICK, JUMP_START, JUMP_LOOP, JUMP_END, RADIZU_HOLD01, RADIZU_HOLD02, RADIZU_HOLD_LEG, RADIZU_FALL_OFF,
        ANIM_COUNT
    };
    enum AnimEvent { EVENT_ATTACK_SWING, EVENT_ATTACK, EVENT_FALL_IMPACT, EVENT_DANCE_STEP, EVENT_COUNT };
    static const char* const kAnimNames[ANIM_COUNT];
    static const char* animEvents[EVENT_COUNT + 1];

    void Init() override;
    // The enemy's keys, then the two strike points.
    bool LoadLine(QEIniLine* line) override;
    // The enemy's, the fixed animations, collision radius 35, the strike
    // points, the event numbers.
    void LoadDone() override;
    QEAnim* Get(int anim) const { return anim >= 0 && anim < ANIM_COUNT ? anims[anim] : nullptr; }

    const char* meleeLeftName; // into the type's ini
    const char* meleeRightName;
    s32 meleeLeftRefPt;
    s32 meleeRightRefPt;
    QEAnim* anims[ANIM_COUNT];
};

class FutureFrill : public Enemy {
public:
    enum SubState {
        Attack_Chase,
        Attack_PreMelee,
        Attack_Melee,
        Attack_Wait,
        Attack_JumpToRadizu,
        Attack_AttachToRadizu,
        Attack_DetachFromRadizu,
        Other_RunBehindShield,
        Other_RunBehindWeapon,
        Other_UseWeapon,
        Other_SuddenAppearance,
        Other_Sleep,
        Other_Fall,
        NUM_SUB_STATES
    };
    enum StartMode { START_IDLE, START_ASLEEP, START_POOLED };
    static const PXStateMachine<Enemy>::State attackStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED;
    static const float CHASE_ROTSPEED;
    static const float BACK_TO_STARTPOS_CHECK_SQ;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void Deactivate() override;
    void UpdateMovement() override;
    void EnemyPostUpdate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void FlinchEnter() override;
    void FlinchUpdate() override;
    void DeathEnter() override;
    void DeathUpdate() override;
    void DeathExit() override;
    void RunEnter() override;
    void RunUpdate() override;
    void WaitEnter() override;
    void WaitUpdate() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    void OtherEnter() override;
    void OtherUpdate() override;
    void OtherExit() override;

    // No super state (row 0): dead or waiting in a pool.
    bool IsDead() const { return GetState() == STATE_NONE; }
    bool IsAsleep() const { return GetState() == STATE_OTHER && GetSubState() == Other_Sleep; }
    void Sleep();
    void Respawn();
    // Takes a beaten shooter's place; false when already standing for one
    // or while active.
    bool ChangeFromShooter(const QEVector3& position, const QEVector3& direction, QEProp* shooter);
    // The drop ship's and prop creator's messages; true when handled.
    bool DropShipMessage(QEMessage* message);
    void CalculateBehindShieldPos(const QEVector3& threat, const QEVector3& shield);
    void CalculateBehindWeaponPos(const QEVector3& turret, const QEVector3& operatorPos);
    FutureFrillDescriptor* GetDescriptor() const { return (FutureFrillDescriptor*)pDescriptor; }

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_ChaseExit();
    void Attack_PreMeleeEnter();
    void Attack_PreMeleeUpdate();
    void Attack_PreMeleeExit();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_MeleeExit();
    void Attack_WaitEnter();
    void Attack_WaitUpdate();
    void Attack_WaitExit();
    void Other_SuddenAppearanceEnter();
    void Other_SuddenAppearanceUpdate();
    void Other_SuddenAppearanceExit();
    void Other_SleepEnter();
    void Other_SleepUpdate();
    void Other_SleepExit();
    void Other_FallEnter();
    void Other_FallUpdate();
    void Other_FallExit();
    void Other_RunBehindShieldEnter();
    // Off along routePoints from its first leg, running.
    void StartRoute();
    void Other_RunBehindShieldUpdate();
    void Other_RunBehindShieldExit();
    void Other_RunBehindWeaponEnter();
    void Other_RunBehindWeaponUpdate();
    void Other_RunBehindWeaponExit();
    void Other_UseWeaponEnter();
    void Other_UseWeaponUpdate();
    void Other_UseWeaponExit();

    s32 startMode;
    bool bSecondDeathAnim;
    s32 dodgeCount;
    f32 backOffRadius;
    QEVector3 backOffPoint;
    f32 stateTimer;
    s32 pendingSubState;
    s32 shieldID;
    s32 weaponID;
    QEProp* pShield;
    QEProp* pShieldTurret;
    s32 routeLeg;
    QEVector3 routePoints[2];
    QEVector3 threatPoint;
    QECollisionInfo* pIgnoredCollision;
    void* pChunk;
    QEProp* pShooter;
    s32 frillNode;
    QEVector3 jumpGoal;
    s32 mechID;
    bool bJumpAllowed;
    bool bKeepUpright;
    // Not in the game's list: the route target the character steers to.
    QEVector3 moveTarget;

protected:
    // The view cone for a hero in a vehicle or a target that is neither
    // hero nor mech; a ray otherwise.
    bool Visible();
    // Active, in the region, within the attack range (or just begun), in
    // sight and this trooper's turn in close combat.
    bool KeepAttacking();
    bool InMeleeStart();
    // The notice rule: no cooldown, an active request within alertRange,
    // in sight: the difficulty roll. True when it fired.
    bool Notice();
    // The turret's answers, each a no without the service or the turret.
    bool TurretStarted() const;
    QEVector3 TurretOperatorPos() const;
    void AimTurretAtHero();
    void PlayAnim(int anim, float tween = 0.15f, float speed = 1.0f);
    void RandomIdle();
    // Shield (80%) or an idle turret, against threat; true when taken.
    bool CoverReaction(const QEVector3& threat);
    bool ArrivedAt(const QEVector3& point);
    bool Dodge(const QEVector3& from);
    void ResetFields();
};

// The trooper pool: createCount troopers made by a prop creator, each
// waiting deactivated until a beaten shooter's place is taken.
class FutureFrillPool : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // The creator's 160 to each trooper (start mode 1), then start mode 2:
    // the pool's mode must come last.
    void Resolve() override;
    void Reset() override;
    void Deinit() override;
    // The first trooper in creation order that takes the place; false
    // when every one is out.
    bool Spawn(const QEVector3& position, const QEVector3& direction, QEProp* shooter);
    FutureFrill* GetTrooper(int i) const { return (FutureFrill*)creator.GetProp(i); }

    Tools_PropCreatorObject creator;
    s32 createCount;
    LivePropList<FutureFrillPool> live; // a shooter box checks its pool is one
};

QEPropDescriptor* FutureFrill_CreateDescriptor();
QEProp* FutureFrill_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* FutureFrillPool_CreateDescriptor();
QEProp* FutureFrillPool_Create(QEPropDescriptor* descriptor);
