// The shark: a swimmer that circles a looping path in deep water, notices a
// hero who is in the water, swims at a point above him and lunges with a
// bite. No gravity, held under the surface; its motion is swept at its nose
// by a second collision sphere, so that it turns back at walls, shallow
// bottoms and when it gets stuck. Bites, punches and swallows pass it by; a
// projectile hurts it as an explosion.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/actors/CollisionObject.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"
#include "game/flow/services/Tools.h"

class SharkDescriptor : public EnemyDescriptor {
public:
    enum Anim { SWIM, FLINCH_A, FLINCH_B, TURN, MELEE, DEATH, ANIM_COUNT };
    static const char* const kAnimKeys[ANIM_COUNT];
    enum { MAX_SPHERES = 5 };

    void Init() override;
    // The enemy's keys, then the animation names and "AttackyOffset".
    bool LoadLine(QEIniLine* line) override;
    // The enemy's, then the animations and the forced values: body radius
    // 100 at offset 10, no gravity, no fall death, no quick head, the
    // "r_sphere" set at scale 200 and the nose sphere's settings.
    void LoadDone() override;
    void Deinit() override;
    QEAnim* Get(int anim) const { return anim >= 0 && anim < ANIM_COUNT ? anims[anim] : nullptr; }

    const char* animNames[ANIM_COUNT]; // into the type's ini
    QEAnim* anims[ANIM_COUNT];
    f32 attackYOffset; // "AttackyOffset"
    RefSphereManager refSpheres;
    ColObjDescriptor noseColObjDesc;
};

class Shark : public Enemy {
public:
    enum SubState { Attack_Chase, Attack_Melee, TurnAround, NUM_SUB_STATES };
    static const PXStateMachine<Shark>::State subStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED; // 40 degrees a second
    static const float CHASE_ROTSPEED;  // 120 degrees a second
    static const float kBodyRadius;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void SetupCollisionSphere() override;
    // Swept at the nose: the body follows where the nose could go.
    void UpdateMovement() override;
    void EnemyPostUpdate() override;
    void IdleEnter() override;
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
    void OtherExit() override;

    // 370 ahead along the model's forward (-Z) and 50 below.
    void SetNosePos();
    // The stuck clock and the turn-around request (Other, not forced).
    void CheckWaterDepth();
    SharkDescriptor* GetDescriptor() const { return (SharkDescriptor*)pDescriptor; }
    void SetSharkSubState(int state, bool force);
    int GetSharkSubState() const { return sharkStates.GetState(); }

    void Attack_ChaseEnter();
    void Attack_ChaseExit();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeExit();
    void Attack_MeleeUpdate();
    void TurnAroundEnter();
    void TurnAroundUpdate();

    PXStateMachine<Shark> sharkStates;
    f32 patrolReverseTimer;
    f32 depth; // up to the surface
    QEVector3 lungePoint;
    QEVector3 chasePoint;
    QEVector3 sphereCentres[SharkDescriptor::MAX_SPHERES];
    QEVector3 prevPos;
    f32 stuckTime;
    CollisionObject noseCollision;
    QEVector3 nosePoint;
    bool bStartedInWater;
    f32 lastSurface;
    f32 subStateTime; // in the current sub-state

private:
    void PlaySharkAnim(int anim, float speed);
    void Swim3D(float speed, float turnRate, bool bLinear);
    void Noticed();
};

QEPropDescriptor* Shark_CreateDescriptor();
QEProp* Shark_Create(QEPropDescriptor* descriptor);
