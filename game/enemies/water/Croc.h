// The crocodile: a water kind that floats just under the surface and swims,
// and a land kind that idles, walks its path and tilts to the ground. Each
// goes only for a hero in its own medium: it closes in, bites (only when it
// was drawn) and returns to patrolling. "croctype" 1 is the water kind, any
// other value (or none) the land kind.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class CrocDescriptor : public EnemyDescriptor {
public:
    enum Anim {
        IDLE_GROUND, SWIM, WALK, SWIM_TURN, SPIN_LEFT_180, FLINCH_WATER, FLINCH_GROUND, MUNCH, DEATH, ANIM_COUNT
    };
    enum AnimEvent { EVENT_SPLASH, EVENT_COUNT };
    static const char* const kAnimNames[ANIM_COUNT];
    static const char* animEvents[EVENT_COUNT + 1];

    // The enemy's, then a body of radius 100 at offset 64, no quick head.
    void Init() override;
    // The enemy's, the nine fixed animations and the "splash" event.
    void LoadDone() override;
    QEAnim* Get(int anim) const { return anim >= 0 && anim < ANIM_COUNT ? anims[anim] : nullptr; }

    QEAnim* anims[ANIM_COUNT];
};

class Croc : public Enemy {
public:
    enum SubState { Attack_Chase, Attack_Melee, NUM_SUB_STATES };
    enum { KIND_LAND = 0, KIND_WATER = 1 };
    enum { NUM_SPHERES = 5, NUM_SHADOW_SPHERES = 4 };
    static const PXStateMachine<Enemy>::State attackStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED; // 40 degrees a second
    static const float CHASE_ROTSPEED;  // 80 degrees a second
    static const int SPLASH_SOUND = 337;
    static const int WALL_GIVE_UP_FRAMES = 60;

    void Init() override;
    // The enemy's keys, then "croctype".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // The look and target point "r_AttackTarget", the bite point "r_sphere_06".
    void OnPropSwapIn() override;
    void Deinit() override;
    void Reset() override;
    // Attack requests only while enabled in the working chunk.
    void Message(QEMessage* message) override;
    void SetupCollisionSphere() override;
    void SetupShadowList() override;
    // The water kind's float 1 under the surface.
    void EnemyPreUpdate() override;
    // The land kind's tilt to the ground; the spheres follow the body.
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
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    QEVector3 GetTargetRefPos() override;

    // The last floor contact's normal, else the ground below by a ray,
    // else straight up.
    void UpdateFloorNormal();
    bool IsWaterCroc() const { return kind == KIND_WATER; }
    CrocDescriptor* GetDescriptor() const { return (CrocDescriptor*)pDescriptor; }

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_DefaultExit();

    s32 kind; // "croctype"
    s32 idleLoops;
    QEVector3 floorNormal;
    CharacterRefPoint spheres[NUM_SPHERES];
    f32 subStateTime;

private:
    void PlayCrocAnim(int anim, float speed);
    // Whether the hero stands in this kind's medium.
    bool HeroInMedium() const;
    // The sighting (Patrol tests the medium too); true when it fired.
    bool Notice(bool bMedium);
};

QEPropDescriptor* Croc_CreateDescriptor();
QEProp* Croc_Create(QEPropDescriptor* descriptor);
