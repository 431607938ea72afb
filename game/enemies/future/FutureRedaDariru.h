// The rock-throwing lizard of the future levels: it notices the hero, then
// either picks up a rock and lobs it (only while on screen, more often with
// troopers beside it, less with dragons) or closes in and punches with one
// of its fists, backs off and waits. Its arms carry extra collision spheres
// that neither block its own moves nor its sight; an optional sphere is
// seen by the camera alone.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class Projectile;

// The 18 animation slots, each named by the ini key of the same name.
struct FutureRedaDariruAnims {
    enum Slot {
        IDLE1, IDLE2, WALK, RUN, ALERT, ATTACK_IDLE1, ATTACK_IDLE2, MELEE1, MELEE2, QUICK_TURN, FLINCH, DEATH,
        PICKUP_ROCK, THROW_ROCK, PICKUP_HUGE_ROCK, THROW_HUGE_ROCK, SLEEP, WAKE_UP,
        COUNT
    };
    static const char* const kKeys[COUNT];

    void Init();
    bool LoadLine(QEIniLine* line);
    // A name the script lacks (or no script) leaves the slot empty.
    void Resolve(QEAnimScript* script);
    QEAnim* Get(int slot) const { return slot >= 0 && slot < COUNT ? anims[slot] : nullptr; }
    // idle 1 or 2, evenly.
    QEAnim* GetRandomIdle() const;
    // Two in five each attack idle, one in five the alert.
    QEAnim* GetRandomAttackIdle() const;

    const char* names[COUNT]; // into the type's ini
    QEAnim* anims[COUNT];
};

class FutureRedaDariruDescriptor : public EnemyDescriptor {
public:
    enum RefPoint {
        REF_LEFT_FIST, REF_RIGHT_FIST, REF_RIGHT_ARM1, REF_RIGHT_ARM2, REF_LEFT_ARM1, REF_LEFT_ARM2, REF_BODY,
        REF_COUNT
    };
    enum AnimEvent {
        EVENT_ATTACK_SWING, EVENT_ATTACK, EVENT_FALL_IMPACT, EVENT_ROCK_PICKUP, EVENT_ROCK_THROW, EVENT_LAND,
        EVENT_DUST_ON, EVENT_DUST_OFF, EVENT_COUNT
    };
    static const char* const kRefKeys[REF_COUNT];
    static const char* animEventNames[EVENT_COUNT + 1];

    // The enemy's defaults; this type's spin sound is 171.
    void Init() override;
    // The enemy's keys, the animation keys, then the rest.
    bool LoadLine(QEIniLine* line) override;
    // The enemy's, the animations and events, the reference points, the
    // collision-object radius.
    void LoadDone() override;

    FutureRedaDariruAnims animations;
    const char* refNames[REF_COUNT]; // into the type's ini
    s32 refIndices[REF_COUNT];       // -1: not on the model
    bool bThrows;
    bool bPunches;
    f32 walkSpeed;
    f32 runSpeed;
    f32 colObjRadius;
    const char* hugeRockDescriptor; // into the type's ini; null: ordinary rocks
    f32 hugeRockThrowProbability;
    s32 refPointCount;
    f32 cameraColOffset;
    f32 cameraColRadius;
};

class FutureRedaDariru : public Enemy {
public:
    enum SubState { Alert_Alert, Alert_Throw, Attack_Chase, Attack_Melee, Attack_BackOff, Attack_Wait, NUM_SUB_STATES };
    static const PXStateMachine<Enemy>::State attackStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED;
    static const float CHASE_ROTSPEED;
    static const float NEIGHBOUR_RANGE;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    // The update range's -3 and -4 announce and withdraw the camera's
    // collision item; then the enemy's handling.
    void Message(QEMessage* message) override;
    void Disable() override;
    void DisableCollision() override;
    void EnableCollision() override;
    void Activate() override;
    void Deactivate() override;
    void SetupCollisionSphere() override;
    // Its own arms neither block its moves nor its sight.
    void UpdateMovement() override;
    bool IsThisVisible(const QEVector3& target, bool bUseViewCone, bool bTimeShared) override;
    void EnemyPostUpdate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void PatrolEnter() override;
    void PatrolUpdate() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void AlertExit() override;
    void FlinchEnter() override;
    void FlinchUpdate() override;
    void DeathEnter() override;
    void DeathUpdate() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    void SleepEnter() override;
    void SleepUpdate() override;
    void SleepExit() override;
    void WakeUpEnter() override;
    void WakeUpUpdate() override;
    virtual void UpdateRefSpheres();

    FutureRedaDariruDescriptor* GetDescriptor() const { return (FutureRedaDariruDescriptor*)pDescriptor; }
    // Where a held rock sits: the right fist, the fists' midpoint for the
    // huge rock, else the model's centre.
    QEVector3 GetRockHandPos();
    // Which allies answer a boomerang target request within 600 units.
    void CheckEnemiesAround();
    bool IsHugeRock(const Projectile* rock) const { return rock && (QEProp*)rock == pHugeRock; }

    void Alert_AlertEnter();
    void Alert_AlertUpdate();
    void Alert_AlertExit();
    void Alert_ThrowEnter();
    void Alert_ThrowUpdate();
    void Alert_ThrowExit();
    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_BackOffEnter();
    void Attack_BackOffUpdate();
    void Attack_WaitEnter();
    void Attack_WaitUpdate();
    void Attack_DefaultExit();

    bool bHoldingRock;
    bool bDustOn;
    bool bTrooperNear;
    bool bDragonNear;
    QEVector3 throwTarget;
    Projectile* pCurrentRock;
    QEProp* pRocks[2]; // "RedaDariruRock" props, made deferred
    QEPropDescriptor* pTrooperDescriptor;
    QEPropDescriptor* pDragonDescriptor;
    CharacterRefPoint refPoints[FutureRedaDariruDescriptor::REF_COUNT];
    QECollisionInfo cameraCollision;
    QECollisionInfo armCollision;
    QEProp* pHugeRock;
    QEAnim* pPickupAnim;
    QEAnim* pThrowAnim;
    // Not in the game's list: the throw has passed its pick-up, and the
    // skeleton node the huge rock rides on (-1 none).
    bool bThrowing;
    s32 hugeRockNode;

private:
    bool Notice();
    void PlayAnim(QEAnim* anim, float blend = 0.15f, float speed = 1.0f);
    void SetArmCollision(bool bOn) { armCollision.enabled = bOn ? 1 : 0; }
    bool InSight() { return IsThisVisible(attackRequest.targetPos, false, true); }
    Projectile* Rock(int i) const { return (Projectile*)pRocks[i]; }
    void RemoveCameraItem();
};

QEPropDescriptor* FutureRedaDariru_CreateDescriptor();
QEProp* FutureRedaDariru_Create(QEPropDescriptor* descriptor);
