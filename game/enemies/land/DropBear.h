// The drop bear: a ground enemy that waits unseen in a tree, drops onto a
// hero on foot who walks under it, and sits on his head hurting him once
// per loop of its cuddle until the stick is turned fast enough (or he
// bites, reaches water or runs out of health); then it jumps off. On the
// ground its ranged attack is a leap at the head that ends the same way,
// and after patrolling near its tree it may climb back up. Only one bear
// of a type drops, leaps or cuddles at a time, and the type adjusts its
// attack pause and leap chance from how often its bears grab the hero.
// Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/enemies/land/LandEnemy.h"

class DropBear;

class DropBearDescriptor : public LandEnemyDescriptor {
public:
    enum Anim {
        JUMP_LAUNCH,
        JUMP_FLYING,
        JUMP_GRAB,
        JUMP_OFF,
        DROP_FALL,
        DROP_SPLAT,
        CUDDLE,
        UP_TREE,
        UP_TREE_LOOP,
        NUM_ANIMS
    };
    static const char* const kAnimKeys[NUM_ANIMS];
    static const int DDA_ATTEMPTS = 5;
    static constexpr float ATTACK_DELAY_MIN = 1.0f;
    static constexpr float ATTACK_DELAY_MAX = 10.0f;
    static const int RANGED_CHANCE_MIN = 10;
    static const int RANGED_CHANCE_MAX = 100;

    void Init() override;
    // The ground enemy's keys first, then the nine animation names,
    // "ddaModifier" and "damagePerCuddle".
    bool LoadLine(QEIniLine* line) override;
    // The ground enemy's, then the nine names against the script (an
    // absent one stays null).
    void LoadDone() override;
    // After five attempts or more: mostly grabs make the type slower and
    // leap less, mostly misses faster and leap more. The changed values
    // stay for as long as the type is loaded.
    void UpdateBearDDA();
    QEAnim* Get(int anim) const { return anim >= 0 && anim < NUM_ANIMS ? anims[anim] : nullptr; }

    const char* animNames[NUM_ANIMS]; // into the type's ini
    QEAnim* anims[NUM_ANIMS];
    DropBear* pActiveBear; // the bear of the type now dropping, leaping or cuddling
    s32 ddaModifier;
    s32 attempts;
    s32 grabs;
    f32 damagePerCuddle;
};

class DropBear : public LandEnemy {
public:
    enum Mode { MODE_TREE = 0, MODE_DROPPING = 1, MODE_GROUND = 2 };
    enum BearSubState { Attack_Cuddle = 7, Attack_JumpOff = 8, Attack_UpTree = 9, NUM_BEAR_SUB_STATES = 10 };
    static const PXStateMachine<LandEnemy>::State bearSubStates[NUM_BEAR_SUB_STATES];
    static constexpr float DROP_RANGE = 300.0f;
    static constexpr float DROP_HEIGHT = 500.0f;
    static constexpr float GRAB_RANGE = 60.0f;
    static constexpr float FREE_RATE = 0.9f;
    static constexpr float CLIMB_CHECK_TIME = 10.0f;
    static const int CLIMB_CHANCE = 51;
    static const int SND_GRAB = 1571;
    static const int SND_GROWL = 1575;
    static const int SND_DROP = 1578;
    static const int SND_CUDDLE = 1584;
    static const int MSG_CUDDLED = 152;

    void Init() override;
    void Deinit() override;
    // Back into the tree: unseen, no collision, gravity or lock-on.
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Enable() override;
    void Activate() override;
    void EnemyPostUpdate() override;
    void IdleEnter() override;
    void PatrolUpdate() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void DeathEnter() override;
    void InitSubFSM() override;
    DropBearDescriptor* GetDescriptor() const { return (DropBearDescriptor*)pDescriptor; }

    void Attack_RangedEnter();
    void Attack_RangedExit();
    void Attack_RangedUpdate();
    void CuddleEnter();
    void CuddleUpdate();
    void JumpOffEnter();
    void JumpOffUpdate();
    void UpTreeEnter();
    void UpTreeUpdate();

    // Onto the hero's head (the request's matrix), turned by the yaw
    // offset.
    void UpdateAttachment();
    void HurtHero2(float damage, bool bExtra, bool bBlockable);
    // The smoothed rate at which the main input's stick turns.
    void UpdateWiggleRate(float factor);
    bool IsCuddling() const { return bCuddling; }
    // Gravity back to the movement's own.
    void RestoreGravity();
    // Collision off and held off by the bear itself, or back on.
    void HoldCollision(bool bHold);

    QEVector3 leapTarget;
    QEVector3 climbTarget;
    QEVector3 moveStart;
    bool bCollisionHeldOff;
    bool bCuddling;
    s32 mode;
    f32 progress;
    f32 yawOffset;
    f32 wiggleRate;
    s32 dropVoice;
    s32 growlVoice;
    f32 growlTimer;
    bool bCuddleSoundOn;
    PXSoundFader cuddleSound;
    // Not in the game's list: the jump off has touched down and plays its
    // landing (a type without that clip would otherwise fly on).
    bool bJumpOffLanded;

    // One last stick angle for every bear: two bears on one head read the
    // same stick.
    static float lastStickAngle;

private:
    // The attack request names the hero himself on foot (not the mech, not
    // a vehicle, not a friend).
    bool TargetIsHeroOnFoot() const;
    QEVector3 HeroPos() const;
    QEVector3 HeadPos() const { return *attackRequest.matrix.Translation3(); }
    void PlayBear(int anim, float speed = 1.0f) { SetAnim(GetDescriptor()->Get(anim), 0.15f, speed, true); }
    bool Plays(int anim) const;
    void ClearActive();
    void SetYawOffsetToHero();
    bool Ignores(int id) const;
    // Lerp(from, to, t) lifted by an arc of 150 at its middle.
    static QEVector3 Arc(const QEVector3& from, const QEVector3& to, float t);
};

QEPropDescriptor* DropBear_CreateDescriptor();
QEProp* DropBear_Create(QEPropDescriptor* descriptor);
