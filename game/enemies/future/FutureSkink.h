// The bat-wielding skink of the future levels: it blocks ordinary
// boomerangs with its bat; a fire boomerang sets the bat alight and sends
// it running scared with a smoking, charred bat, after which one boomerang
// kills it. A bite it survives makes it drop its tail and flee along its
// path; a bite in that flight, or once the bat is lost, kills it.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

// The fixed animations, looked up by name.
struct FutureSkinkAnims {
    enum Slot {
        IDLE0, IDLE1, IDLE2, WALK, RUN, FLINCH, DEATH, RUN_SCARED, ALERT, BLOCK, ATTACK_IDLE, ATTACK, POST_ATTACK,
        BAT_BURN, COUNT
    };
    static const char* const kNames[COUNT];

    void Resolve(QEAnimScript* script);
    QEAnim* Get(int slot) const { return slot >= 0 && slot < COUNT ? anims[slot] : nullptr; }
    QEAnim* GetRandomIdle() const;

    QEAnim* anims[COUNT];
};

class FutureSkinkDescriptor : public EnemyDescriptor {
public:
    enum AnimEvent { EVENT_ATTACK_SWING, EVENT_ATTACK, EVENT_COUNT };
    static const char* animEventNames[EVENT_COUNT + 1];

    void Init() override;
    // The enemy's, the fixed animations and events, collision radius 45.
    void LoadDone() override;

    FutureSkinkAnims animations;
};

class FutureSkink : public Enemy {
public:
    enum SubState {
        Other_LostTail, Other_Block, Other_BatOnFire, Other_LostBat, Attack_Chase, Attack_Melee, Attack_PostMelee,
        NUM_SUB_STATES
    };
    enum SubObject { SUB_TAIL, SUB_BAT, SUB_CRISPY_BAT, SUB_COUNT };
    static const PXStateMachine<Enemy>::State subStates[NUM_SUB_STATES];
    static const char* const kSubObjectNames[SUB_COUNT];
    static const float PATROL_ROTSPEED;
    static const float CHASE_ROTSPEED;
    static const float RUNSCARED_ROTSPEED;
    static const float SMOKE_INTERVAL;
    static const float FIRE_DELAY;
    static const float FIRE_INTERVAL;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    // Smoke from a lost bat, and flames while it burns (the enemy's own
    // post-update is not run).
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
    void OtherEnter() override;
    void OtherUpdate() override;
    void OtherExit() override;

    FutureSkinkDescriptor* GetDescriptor() const { return (FutureSkinkDescriptor*)pDescriptor; }
    bool IsSubObjectShown(int which) const;

    void Other_LostTailEnter();
    void Other_LostTailUpdate();
    void Other_BlockEnter();
    void Other_BlockUpdate();
    void Other_BatOnFireEnter();
    void Other_BatOnFireUpdate();
    void Other_BatOnFireExit();
    void Other_LostBatEnter();
    void Other_LostBatUpdate();
    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeUpdate();
    void Attack_PostMeleeEnter();
    void Attack_PostMeleeUpdate();
    void StopExit();

    s32 otherSubState;
    bool bBatLost;
    QEVector3 blockTarget;
    f32 smokeTimer;
    f32 fireTimer;
    s32 subObjects[SUB_COUNT];
    QEProp* pSmoke; // "BlackSmokePS", made deferred
    QEProp* pFire;  // "FireParticleSystem", made deferred
    // Not in the game's list: the bat's world position of this frame.
    QEVector3 batPos;

private:
    void PlayAnim(int slot, float blend = 0.25f, float speed = 1.0f);
    bool IsAnim(int slot) const { return GetCurrentAnim() && GetCurrentAnim() == GetDescriptor()->animations.Get(slot); }
    void ShowSubObject(int which, bool bShow);
    // Sub-state changes of the skink keep the super state's clock.
    void SetSkinkSubState(int state) { subStateMachine.SetState(this, state, true); }
    bool Notice();
    void StartFlight(int anim);
    void Boomerang(QEMessage* message);
    void Bite(QEMessage* message);
};

QEPropDescriptor* FutureSkink_CreateDescriptor();
QEProp* FutureSkink_Create(QEPropDescriptor* descriptor);
