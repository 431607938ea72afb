// The flying enemy: flies freely without gravity, patrols its waypoints,
// notices the hero, chases him through the air and stops to fire volleys
// of up to three projectiles from "r_shoot". Too close it backs off; stuck
// against a wall on patrol it turns and flies free; dead, it dives out of
// the sky under gravity while its speed dies away.
//
// Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class Projectile;

class FlyingEnemyDescriptor : public EnemyDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The enemy's, then the "Attack" event, both collision radii
    // "charaColRadius", no gravity, no quick head detection, "r_shoot".
    void LoadDone() override;

    f32 attackDelay;
    f32 chaseMoveSpeed;
    f32 chaseRotSpeed;
    char projectileName[NAME_LENGTH]; // empty: it fires nothing
    s32 shootRef;
    s32 sndMoving;
    s32 sndDeathDive;
};

class FlyingEnemy : public Enemy {
public:
    enum SubState { Attack_Chase, Attack_Shoot, NUM_SUB_STATES };
    enum { NUM_PROJECTILES = 3, BLIP_TYPE = 28, SND_DEATH_DIVE = 1278, EVENT_ATTACK = 0, DESC_FLAG = 0x2000 };
    static const PXStateMachine<Enemy>::State FEsubStates[NUM_SUB_STATES];
    static constexpr f32 kDeathGravity = -980.0f;
    static constexpr f32 kStuckTime = 1.0f;
    static constexpr f32 kEscapeBack = 1000.0f;
    static constexpr f32 kEscapeUp = 100.0f;
    static constexpr f32 kEscapeTime = 10.0f;
    static constexpr f32 kEscapeArrive = 100.0f;
    static constexpr f32 kBackOff = 0.15f; // of the squared startAttackRange
    static constexpr f32 kWallGiveUp = 2.0f;
    static constexpr f32 kDiveTime = 2.0f;

    void Init() override;
    // The enemy's placement keys, then "bUseLineOfSight".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    // The radar blip while alive.
    void EnemyPostUpdate() override;
    void PatrolEnter() override;
    void PatrolUpdate() override;
    void PatrolExit() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    void DeathEnter() override;
    void DeathUpdate() override;
    void DeathExit() override;
    void RunEnter() override;
    void RunExit() override;
    void OtherEnter() override;
    void OtherUpdate() override;
    void OtherExit() override;
    void InitSubFSM();
    FlyingEnemyDescriptor* GetDescriptor() const { return (FlyingEnemyDescriptor*)pDescriptor; }

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_ChaseExit();
    void Attack_ShootEnter();
    void Attack_ShootUpdate();
    void Attack_ShootExit();

    // The first projectile that exists and is not in flight, or null.
    Projectile* FreeProjectile() const;
    void FireProjectile();

    QEVector3 escapeTarget;
    bool bUseLineOfSight;
    bool bMovingSound;
    PXSoundFader movingSound;
    f32 stuckTimer;
    Projectile* projectiles[NUM_PROJECTILES];
};
