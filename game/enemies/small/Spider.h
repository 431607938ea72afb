// The spider: a ground enemy that never stops to be alerted. Noticed, the
// hero is run at, leapt at from up to 400 units (once every 8 to 12 s) and
// bitten from "r_melee"; walls that block its patrol are jumped. Its body
// tilts to the ground and it has a patrol and a chase loop. Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXStateMachine.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class SpiderDescriptor : public EnemyDescriptor {
public:
    enum Anim { IDLE0, IDLE1, IDLE2, WALK, RUN, JUMP_START, JUMP_LOOP, JUMP_END, ATTACK, FLINCH, DEATH, ANIM_COUNT };
    enum AnimEvent { EVENT_ATTACK, EVENT_COUNT };
    static const char* const kAnimNames[ANIM_COUNT];

    void Init() override;
    // The enemy's, then the fixed clips, both collision radii 70 and the
    // "Attack" event.
    void LoadDone() override;
    QEAnim* Get(int anim) const { return anims[anim]; }
    QEAnim* GetRandomIdle() const;

    QEAnim* anims[ANIM_COUNT];
    const char* animEvents[EVENT_COUNT + 1];
};

class Spider : public Enemy {
public:
    enum SubState { Attack_Chase, Attack_Jump, Attack_Melee, NUM_SUB_STATES };
    static const PXStateMachine<Enemy>::State subStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED;
    static const float CHASE_ROTSPEED;
    static const float STARTJUMP_RANGE_SQ;
    static const int SND_CHASE = 943;
    static const int SND_PATROL = 945;
    // Wall contact counts are in frames, as the game counts them.
    static const int CHASE_WALL_FRAMES = 10;
    static const int JUMP_WALL_FRAMES = 60;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    // The enemy's handling, then both loops hear it.
    void Message(QEMessage* message) override;
    // Jump cooldown, floor tilt and the two loops (the base's is not run).
    void EnemyPostUpdate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void PatrolEnter() override;
    void PatrolUpdate() override;
    // Never alerted: a noticed hero is attacked at once.
    void AlertEnter() override {}
    void AlertUpdate() override {}
    void FlinchEnter() override;
    void FlinchUpdate() override;
    void DeathEnter() override;
    void DeathExit() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    void BurntEnter() override;
    // The obstacle jump on patrol.
    void OtherEnter() override;
    void OtherUpdate() override;
    void OtherExit() override;
    SpiderDescriptor* GetDescriptor() const { return (SpiderDescriptor*)pDescriptor; }

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_JumpEnter();
    void Attack_JumpUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_DefaultExit();

    f32 jumpCooldown;
    QEVector3 floorNormal;
    PXSoundFader chaseSound;
    PXSoundFader patrolSound;

private:
    void PlayAnim(int anim) { SetAnim(GetDescriptor()->Get(anim), 0.15f, 1.0f, true); }
    bool IsAnim(int anim) const { return GetCurrentAnim() && GetCurrentAnim() == GetDescriptor()->Get(anim); }
    // The noticing test without the cooldown.
    bool SeesTarget();
    void UpdateFloorNormal();
    void StopSounds();
    void SendAttackIntent();
    // The leap's and the obstacle jump's shared clip sequence; true once
    // "jump_exit" has finished.
    bool JumpClips();
};

QEPropDescriptor* Spider_CreateDescriptor();
QEProp* Spider_Create(QEPropDescriptor* descriptor);
