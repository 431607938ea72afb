// The leech: a small crawler that creeps up on the hero, leaps at the head,
// clamps on and sucks (the hero slowed, one hurt every 5 s) until the
// player spins the stick. It rides moving platforms. Killed by a bite, an
// explosion, a mech punch or a swallow it bursts; otherwise it writhes and
// dies. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class LeechDescriptor : public EnemyDescriptor {
public:
    enum Anim { IDLE1, IDLE2, IDLE3, MOVE, ATTACK, ATTACK_IMPACT, ATTACHED, GET_HIT, ATTACK_MISS, FINISH, WRITHE, ANIM_COUNT };
    enum AnimEvent { EVENT_LAUNCH, EVENT_COUNT };
    static const char* const kAnimNames[ANIM_COUNT];
    static const char* ANIMEVENT_NAMES[EVENT_COUNT + 1];

    void Init() override;
    // The enemy's, the fixed clips, "launch", radius and height 35, the
    // model's box scaled by 3 (where the burst spawns), the head found by
    // its node.
    void LoadDone() override;
    QEAnim* Get(int anim) const { return anims[anim]; }
    QEAnim* GetRandomIdle() const;

    QEAnim* anims[ANIM_COUNT];
    QEVector3 burstBox[2];
};

class Leech : public Enemy {
public:
    enum SubState { Attack_Chase, Attack_Jump, Attack_Attach, Attack_Suck, Attack_Miss, Attack_Finish, NUM_SUB_STATES };
    static const PXStateMachine<Enemy>::State ATTACK_STATES[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED;
    static const float CHASE_ROTSPEED;
    static const float STARTSUCK_RANGE_SQ;
    static const float SUCK_HURT_TIME; // s between hurts while clamped
    static const float SHAKE_OFF_RATE; // the wiggle rate that frees the hero
    static const int MSG_HERO_SLOWED = 152;
    static const int SND_LEAP = 1228;
    static const int SND_BURST = 1227;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    // Not drawn clamped to the head of a hero in first-person view.
    void Draw() override;
    void Message(QEMessage* message) override;
    // Its platform (the base's post-update is not run).
    void EnemyPostUpdate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void PatrolEnter() override;
    void PatrolUpdate() override;
    // Never alerted.
    void AlertEnter() override {}
    void AlertUpdate() override {}
    void FlinchEnter() override;
    void FlinchUpdate() override;
    void DeathEnter() override;
    // A burst leech goes at once (without the base's death update and its
    // "OnDeath" list, as the game has it); a writhing one dies normally.
    void DeathUpdate() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    LeechDescriptor* GetDescriptor() const { return (LeechDescriptor*)pDescriptor; }

    // The target's head point: its request matrix's origin + 20 along its Y.
    QEVector3 GetAttachPos() const;
    // 500 units behind the leech.
    QEVector3 GetDetachTargetPos() const;
    // Onto the head at the attach angle, moved there at once.
    void AttachToHeroHead();
    // Off the platform while on the head; else the base's floor-contact
    // rule.
    void PlatformUpdate();
    // The stick's spin blended into rate (0 to 1); lastStickAngle keeps the
    // previous reading.
    float UpdateWiggleRate(float rate, float blend);
    bool IsOnHead() const { return bOnHead; }
    bool IsClamped() const;

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_JumpEnter();
    void Attack_JumpUpdate();
    void Attack_AttachEnter();
    void Attack_AttachUpdate();
    void Attack_SuckEnter();
    void Attack_SuckUpdate();
    void Attack_SuckExit();
    void Attack_MissEnter();
    void Attack_MissUpdate();
    void Attack_MissExit();
    void Attack_FinishEnter();
    void Attack_FinishUpdate();
    void Attack_FinishExit();
    void Attack_DefaultExit();

    QEProp* pHero;
    bool bLaunched;
    bool bOnHead;
    bool bHitToBurst;
    f32 attachYawOffset;
    f32 wiggleRate;
    QEVector3 leapPoint;
    QEProp* pBurstEffect;
    f32 lastStickAngle;

private:
    void PlayAnim(int anim, float tween = 0.15f, float speed = 1.0f) {
        SetAnim(GetDescriptor()->Get(anim), tween, speed, true);
    }
    void ClearRun();
    // The target is valid, in the region and the hero on foot.
    bool TargetIsHeroOnFoot() const;
    bool Notices();
    float TargetHeading() const;
    QEVector3 HeadGoal() const;
    void OnPlatformMoved(QEMessage* message);
};

QEPropDescriptor* Leech_CreateDescriptor();
QEProp* Leech_Create(QEPropDescriptor* descriptor);
