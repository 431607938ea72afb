// The barracuda: a small swimmer that wanders about its start point (or
// follows its path), charges a hero who is in the water and bites while
// swimming through him. It keeps below the surface found at its start,
// attacks only at least 100 deep, turns back when its way is blocked and
// can be locked on to only by an underwater (or strong air) boomerang.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class BarracudaDescriptor : public EnemyDescriptor {
public:
    enum Anim { SWIM, ATTACK_SWIM, FLINCH, ALERT, DEATH, ANIM_COUNT };
    static const char* const kAnimNames[ANIM_COUNT];

    void Init() override;
    // The enemy's, the five fixed animations, no gravity, no quick head.
    void LoadDone() override;
    // The enemy's, then whether the current hero is in water (shared by
    // every barracuda of the type).
    void Update() override;
    QEAnim* Get(int anim) const { return anim >= 0 && anim < ANIM_COUNT ? anims[anim] : nullptr; }

    QEAnim* anims[ANIM_COUNT];
    bool bHeroInWater;
};

class Barracuda : public Enemy {
public:
    enum SubState { Attack_Chase, Attack_Melee, NUM_SUB_STATES };
    static const PXStateMachine<Barracuda>::State subStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED; // 40 degrees a second
    static const float OTHER_ROTSPEED;  // 140 degrees a second
    static const float CHASE_ROTSPEED;  // 120 degrees a second
    static const int GHOST_SOUND = 167;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    // The surface over the start position (0 out of water).
    void Resolve() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void SetupCollisionSphere() override;
    // The ghost at the head and its sound.
    void SpawnGhost() override;
    void SetupShadowList() override;
    void EnemyPreUpdate() override;
    void EnemyPostUpdate() override;
    void PatrolEnter() override;
    void PatrolUpdate() override;
    void PatrolExit() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void FlinchEnter() override;
    void FlinchUpdate() override;
    void FlinchExit() override;
    void DeathEnter() override;
    void DeathUpdate() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    void OtherEnter() override;
    void OtherUpdate() override;
    QEVector3 GetTargetRefPos() override { return headSphere.position; }
    QEVector3 GetMeleePos() override { return headSphere.position; }

    // In water with its surface more than 100 above.
    bool DeepEnough();
    // A sphere of 40 some 35 ahead of the head touches anything: tested
    // every 0.5 s, false between.
    bool IsWayBlocked();
    BarracudaDescriptor* GetDescriptor() const { return (BarracudaDescriptor*)pDescriptor; }
    void SetBarracudaSubState(int state, bool force);
    int GetBarracudaSubState() const { return barracudaStates.GetState(); }

    void Attack_ChaseEnter();
    void Attack_ChaseExit();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();

    PXStateMachine<Barracuda> barracudaStates;
    CharacterRefPoint tailSphere; // "R_A075_Sphere05"
    CharacterRefPoint headSphere; // "R_A075_Sphere03": also the melee, aim and ghost point
    QEVector3 prevPos;
    f32 surfaceHeight;
    f32 stuckTime;
    f32 blockedTimer;
    f32 subStateTime;

private:
    void PlayBarracudaAnim(int anim, float speed, bool bRestart = true);
    void Swim3D(float speed, float turnRate);
    // The sighting of Patrol (bPatrol) and Other; true when it fired.
    bool Notice(bool bPatrol);
    void WanderFromStart(float distance);
    bool HeroInWater() const { return GetDescriptor()->bHeroInWater; }
};

QEPropDescriptor* Barracuda_CreateDescriptor();
QEProp* Barracuda_Create(QEPropDescriptor* descriptor);
