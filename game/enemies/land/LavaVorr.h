// The ground enemy of the lava levels: it walks up to a near hero and
// otherwise runs (a start, a loop and a stop), breathes fire close up,
// lobs up to five lava rocks from afar (at most two of a type at once, in
// the Other super state), picks one of two melees, ignores fire, and
// leaves burning blobs where its feet land. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/props/hits/Projectile.h"

class LiquidFX;

class LavaVorrDescriptor : public LandEnemyDescriptor {
public:
    enum Anim {
        MELEE_ALT,
        LONG_ENTER,
        LONG_LOOP,
        LONG_EXIT,
        SHORT_ENTER,
        SHORT_LOOP,
        SHORT_EXIT,
        NUM_NAMED_ANIMS
    };
    enum Event {
        EV_ATTACK,
        EV_LAND,
        EV_TURN,
        EV_TRAIL_ON,
        EV_TRAIL_OFF,
        EV_NULL,
        EV_RUN_STOP,
        EV_FIRE_START,
        EV_RIGHT_FOOT,
        EV_LEFT_FOOT,
        EV_JUMP_UP,
        EV_MOUTH_WIPE,
        EV_ROCK_COOKING,
        NUM_EVENTS
    };
    static const int NUM_PROJECTILES = 10;
    static const char* const LavaVorrAnimNames[NUM_NAMED_ANIMS];
    static const char* lavaVorrEvents[NUM_EVENTS + 1];

    void Init() override;
    // The ground enemy's keys first, then these.
    bool LoadLine(QEIniLine* line) override;
    // The ground enemy's, the clips by name (each missing one reported),
    // the squared distances, the event list, and the ten projectiles asked
    // of the deferred creation.
    void LoadDone() override;

    QEAnim* runStart;
    QEAnim* run;
    QEAnim* runEnd;
    f32 minStartRunDistance; // squared after LoadDone
    f32 walkChaseSpeed;
    f32 extraRunStopDistance; // squared after LoadDone
    f32 startAttackRangeLong; // squared after LoadDone
    s32 rangeLongChance;
    f32 longRangeAttackLoopTime;
    f32 shortRangeAttackLoopTime;
    const char* animNames[NUM_NAMED_ANIMS];
    QEAnim* namedAnims[NUM_NAMED_ANIMS];
    const char* movementType;
    f32 shortRangeAttackLength;
    f32 shortRangeAttackDamageVel;
    f32 shortRangeAttackFireVel;
    f32 longRangeAttackProjectileVel;
    const char* projectileName;
    f32 timeBetweenProjectilesLR;
    s32 sndRun;
    s32 sndBreathFire;
    QEProp* projectiles[NUM_PROJECTILES];
    s32 longRangeAttackers;
};

// The lava rock: a plain projectile.
class LavaVorrProjectileDescriptor : public ProjectileDescriptor {};

class LavaVorrProjectile : public Projectile {
public:
    void Init() override;
    LavaVorrProjectileDescriptor* pLavaDescriptor;
};

// A blob repeated at one place until its time runs out (the emitter limits
// how often one really appears).
class LavaVorrBlobFX {
public:
    static const char* const kEmitterName; // "FlameFootStep"
    void Init();
    void LoadDone();
    // The emitter's blobs look past the owner's own collision record.
    void Resolve(QECollisionInfo* owner);
    void StartBlob(const QEVector3& position, const QEVector3& velocity, const QEVector3& direction, float size,
                   float duration);
    void Update();
    LiquidFX* GetEmitter() const { return (LiquidFX*)pEmitter; }

    QEVector3 position;
    QEVector3 direction;
    QEVector3 velocity;
    f32 size;
    f32 endTime;
    QEProp* pEmitter;
};

class LavaVorr : public LandEnemy {
public:
    enum OtherKind { OTHER_NONE = -1, OTHER_LONG_RANGE = 0 };
    enum LongSubState { Ranged_Long, NUM_LONG_SUB_STATES };
    enum RefPoint { REF_ATTACK_HEAD, REF_FOOT_R, REF_FOOT_L, REF_HAND_R, NUM_REF_POINTS };
    static const PXStateMachine<LandEnemy>::State lavaSubStates[NUM_SUB_STATES];
    static const PXStateMachine<LavaVorr>::State lavaVorrSubStates[NUM_LONG_SUB_STATES];
    static const QEVector3 LONG_RANGE_PROJECTILE_START_DIR_OFFSET;
    static const QEVector3 LONG_RANGE_PROJECTILE_RAND_DIR;
    static const QEVector3 SHORT_RANGE_FIRE_DIR_OFFSET;
    static const int MAX_PROJECTILES_PER_ATTACK = 5;
    static const int MAX_LONG_RANGE_ATTACKERS = 2;
    static const int MSG_FIRE = 230;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // Lowers the type's long-range count for an enemy released in that
    // attack, then the ground enemy's.
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    // Fire is dropped; the rest is the ground enemy's.
    void Message(QEMessage* message) override;
    // The fire effects of the clip's events and the repeated blob.
    void EnemyPostUpdate() override;
    void OtherEnter() override;
    void OtherUpdate() override;
    void OtherExit() override;
    void InitSubFSM() override;
    LavaVorrDescriptor* GetDescriptor() const { return (LavaVorrDescriptor*)pDescriptor; }

    void Attack_ChaseEnter();
    void Attack_ChaseExit();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_RangedEnter();
    void Attack_RangedExit();
    void Attack_RangedUpdate();
    void Ranged_LongEnter();
    void Ranged_LongExit();
    void Ranged_LongUpdate();

    bool IsTargetInRange(float rangeSq) const { return attackRequest.flatDistSq <= rangeSq; }
    // Where the breath and the rocks leave the head, and their direction.
    void SetupRangedAttack(QEVector3& dir, QEVector3& origin, QEVector3 offset);
    static void RandomiseRangeAttackDir(QEVector3& dir, QEVector3 range);

    LavaVorrBlobFX blob;
    s32 refPoints[NUM_REF_POINTS];
    s32 nextChaseState;
    bool bNextIsSubState;
    bool bMoving;
    s32 loopMarker;
    s32 otherKind;
    bool bBreathingFire;
    PXStateMachine<LavaVorr> longFSM;
    f32 longLoopEnd;
    f32 shortLoopEnd;
    f32 nextLongCheck;
    f32 nextShortCheck;
    f32 nextProjectile;
    s32 projectilesFired;
    // Not in the game's list: the clip last asked for, so that a clip the
    // script lacks still ends its wait (see Finished).
    s32 askedClip;

private:
    enum Clip { CLIP_NONE, CLIP_WALK, CLIP_RUN_START, CLIP_RUN, CLIP_RUN_END, CLIP_NAMED };
    QEAnim* ClipAnim(int clip) const;
    void Play(int clip);
    static int Named(int anim) { return CLIP_NAMED + anim; }
    bool Is(int clip) const { return askedClip == clip; }
    // The clip asked for has played out; a missing clip counts as played.
    bool Finished(int clip) const;
    // Notes the loop count once the loop time has run out; true when a loop
    // has completed since (at once for a missing loop clip).
    bool LoopEnded(int clip, float loopEnd);
    float Now() const;
    void ChaseHeadTowardsTarget(float speed);
    void CheckWalkToRun();
    void CheckChaseToPatrol();
    bool CheckChaseToRanged();
    void CheckChaseToMelee();
    void Next(int state, bool bSubState);
    void SetStateAfterChase();
    void SendAttackMsgToHero() { SendAttackIntent(); }
    void TestShortRangeAttackDamage(QEVector3& dir, QEVector3& origin);
    void FireLongRangeAttackProjectile();
    void Emit(const QEVector3& at, const QEVector3& velocity, const QEVector3& direction, float size);
    void HandleFireFXEvent();
    QEVector3 RefPos(int ref) const;
};

QEPropDescriptor* LavaVorr_CreateDescriptor();
QEProp* LavaVorr_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* LavaVorrProjectile_CreateDescriptor();
QEProp* LavaVorrProjectile_Create(QEPropDescriptor* descriptor);
