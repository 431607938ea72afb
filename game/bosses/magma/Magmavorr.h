// The magma boss: a large lava creature fought as an enemy, not as a Boss.
// It runs the enemy's super states and replaces the Attack state with its
// own machine of eleven sub-states: melee swipes that slam shock waves,
// rock throws, a roar that calls three enemies out of its body, and a
// taunt that is the hero's only window (only its glowing chest, body
// sphere 3, counts, and only while it taunts). It carries its own boss
// bar.
//
// The type flag "m24" makes the cannon variant: five health points, fought
// from the manned cannon (MortarCannon), volleys of rocks at the cannon,
// hurt by the cannon's beams. Without a manned cannon it throws single
// rocks at the hero on foot and keeps its health full.
//
// Lifecycle, messages and the frame in Magmavorr.cpp; the attack states in
// MagmavorrAttack.cpp; the rock and the summoned enemies' controller in
// MagmaVorrRock.cpp. Creation table row "CLS_Magmavorr".
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/PXStateMachine.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"
#include "game/flow/messages/EventMessage.h"
#include "game/hud/BossHealth.h"

class Material;
class MortarCannon;
class Projectile;
class ShockWave;
struct QEAnim;
struct QECollisionResult;

// The eight animations of the boss's type, in key order.
struct MagmavorrAnims {
    enum Slot {
        CALL_HELP,
        RANGED_IDLE,
        CALL_HELP_IDLE,
        LEFT_ATTACK,
        RIGHT_ATTACK,
        TAUNT,
        TAUNT_IN,
        TAUNT_OUT,
        COUNT
    };
    static const char* const kKeys[COUNT];

    void Init();
    bool LoadLine(QEIniLine* line);
    // Names to the script's animations; a name not given, or one the
    // script lacks, stays empty.
    void Resolve(QEAnimScript* script);
    QEAnim* Get(int slot) const { return slot >= 0 && slot < COUNT ? anims[slot] : nullptr; }

    const char* names[COUNT]; // into the type's ini: valid while it is loaded
    QEAnim* anims[COUNT];
};

// The reference points one melee swipe strikes with; the third is where
// a slam starts its shock wave.
struct MagmaVorrAttackPattern {
    enum { MAX_REF_POINTS = 5, SLAM_POINT = 2 };

    void Init();
    // The block's "refNode" sub-lines, one name per word, five in all; a
    // sixth name is ignored with a log line.
    bool LoadLine(QEIniLine* line, const char* key);
    // The names among the model's reference points; the found ones count.
    void LoadDone(Model* model);

    s32 count;
    s32 refPoints[MAX_REF_POINTS]; // -1 none
    const char* names[MAX_REF_POINTS];
};

class MagmavorrDescriptor : public EnemyDescriptor {
public:
    enum AnimEvent { EVENT_ATTACK, EVENT_GET_ROCK, EVENT_THROW_ROCK, EVENT_LAND, EVENT_CALL_HELP, EVENT_SLAM,
                     EVENT_COUNT };
    enum Pattern { PATTERN_LEFT, PATTERN_RIGHT, PATTERN_BOTH, PATTERN_COUNT };
    static const char* magAnimEventNames[EVENT_COUNT + 1];
    static const char* const kPatternKeys[PATTERN_COUNT];
    static constexpr f32 kCallHelpTime = 3.0f; // the help timer's base; no key

    void Init() override;
    // The enemy's keys first, then the boss's.
    bool LoadLine(QEIniLine* line) override;
    // The enemy's, the glow material, both collision sizes from
    // "charaColRadius", the animations, the patterns, the hand and chest
    // nodes and the six events.
    void LoadDone() override;

    const char* projectileName;
    f32 chaseMoveSpeed; // read and kept: no state uses it
    f32 chaseRotSpeed;  // degrees a second as read, radians after LoadDone
    f32 attackDelay;
    bool bNoSpawnHelp;
    bool bM24;
    s32 largeHitMeleeChance;
    f32 callHelpTime;
    MagmavorrAnims anims;
    MagmaVorrAttackPattern patterns[PATTERN_COUNT];
    Material* pTargetMaterial; // "A322_Magma_Target", shared by every boss of the type
    s32 rockNode;              // "z_A322_Rock", -1 none
    s32 chestNode;             // "z_A322_Chest", -1 none
};

class Magmavorr : public Enemy {
public:
    enum SubState {
        SUB_NONE = 0,
        AttackMelee = 1,
        AttackThrowRock = 2,
        AttackCallHelp = 3,
        SUB_UNUSED = 4,
        AttackWait = 5,
        AttackTauntIn = 6,
        AttackTaunt = 7,
        AttackTauntOut = 8,
        AttackTurnTo = 9,
        SubFlinch = 10,
        NUM_SUB_STATES = 11
    };
    enum { NUM_ROCKS = 5, NUM_SPHERES = 4, VULNERABLE_SPHERE = 2, CANNON_HEALTH = 5, SPAWNED = 3, WAYPOINTS = 10 };
    enum {
        MSG_HERO_DIED = 83,
        MSG_UPDATE_OFF = 261,
        MSG_UPDATE_ON = 262,
        MSG_OBJECTIVE_INCREMENT = 286,
        MSG_DIE = 342,
        MSG_HERO_HIT = 355,
    };
    static const PXStateMachine<Enemy>::State MagmavorrSubStates[NUM_SUB_STATES];
    static constexpr f32 kFacingAngle = 0.2617993f; // 15 degrees
    static constexpr f32 kBlend = 0.15f;
    static constexpr f32 kRockHoldTime = 1.0f; // a volley rock ignores collisions this long

    // The three enemies the boss calls for help, the points they fly to
    // and their ids.
    class SpawnerController {
    public:
        void Init();
        // "SpawnerPoints" (up to ten "waypoint" sub-lines; an eleventh is
        // ignored with a log line) and "spawnerID1" to "spawnerID3".
        bool LoadLine(QEIniLine* line);
        // Each id to its enemy, switched off until called; an id that does
        // not resolve leaves no enemy in its place.
        void Resolve();
        // Each enemy switched off until the next call, through its resets.
        void Hold();
        // Each enemy switched on, reset and thrown from the boss's body to
        // its waypoint.
        void Spawn(Magmavorr* boss);
        void Message(QEMessage* message);
        // The waypoint of each enemy from the boss at from (-1: none loaded).
        void ChooseWaypoints(const QEVector3& from, int chosen[SPAWNED]) const;

        Enemy* enemies[SPAWNED];
        s32 ids[SPAWNED];
        QEVector3 waypoints[WAYPOINTS];
        s32 waypointCount; // the slots a line filled, from the first
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override { Enemy::Update(); }
    void Draw() override { Enemy::Draw(); }
    void Message(QEMessage* message) override;
    void DisableCollision() override;
    void EnableCollision() override;
    void SetupCollisionSphere() override;
    void EnemyPostUpdate() override;
    void DeathEnter() override;
    void DeathUpdate() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    void AttackExit() override;
    bool IsThisVisible(const QEVector3& target, bool bUseViewCone, bool bTimeShared) override;
    virtual void InitSubFSM();

    MagmavorrDescriptor* GetDescriptor() const { return (MagmavorrDescriptor*)pDescriptor; }
    bool IsCannonVariant() const { return GetDescriptor()->bM24; }
    bool HasHelp() const { return !GetDescriptor()->bNoSpawnHelp; }

    void ShowBossHealth();
    void HideBossHealth();
    // Always one hit off the bar, whatever the amount (as the game does).
    void DecrementBossHealth(float amount);
    void ResetBossHealth(float n);
    void SetHealth();
    bool HasHurtVunrableSpot(QECollisionResult* result) const;
    bool CheckForCallForHelp();
    bool IsFacing(float angle);
    void UpdateRockPos(Projectile* rock);
    void UpdateAttackVariables();
    void ThrowRockM24();
    // Any rock in flight.
    bool RockInFlight() const;

    // The sub-states (MagmavorrAttack.cpp).
    void AttackMeleeEnter();
    void AttackMeleeUpdate();
    void AttackMeleeExit();
    void AttackThrowRockEnter();
    void AttackThrowRockUpdate();
    void AttackThrowRockExit();
    void AttackCallHelpEnter();
    void AttackCallHelpUpdate();
    void AttackCallHelpExit();
    void AttackWaitEnter();
    void AttackWaitUpdate();
    void AttackWaitExit();
    void AttackTauntInEnter();
    void AttackTauntInUpdate();
    void AttackTauntInExit();
    void AttackTauntEnter();
    void AttackTauntUpdate();
    void AttackTauntExit();
    void AttackTauntOutEnter();
    void AttackTauntOutUpdate();
    void AttackTauntOutExit();
    void AttackTurnToEnter();
    void AttackTurnToUpdate();
    void AttackTurnToExit();
    void SubFlinchEnter();
    void SubFlinchUpdate();
    void SubFlinchExit();

    MagmavorrDescriptor* pMagDescriptor;
    Projectile* rocks[NUM_ROCKS];
    Projectile* pCurrentRock;
    ShockWave* pShockWave;
    SpawnerController spawner;
    s32 throwChance;
    s32 helpChance;
    s32 phase;
    s32 continueChance;
    s32 helpKillCount;
    s32 waitTurnChance;
    f32 helpTimer;
    f32 speedMultiplier;
    f32 attackDelay;
    bool bCalledForHelp;
    BossHealth healthBar;
    bool bHealthBarSetUp;
    CharacterRefPoint spheres[NUM_SPHERES];
    QECollisionInfo vulnerableInfo;
    s32 mortarCannonID;
    MortarCannon* pCannon;
    EventMessage onTakeDamage;
    f32 rockGravity;
    f32 rockSpeed;
    s32 volleyCounter;
    // Not in the game's list: the taunt's clock and glow.
    f32 tauntTime;
    f32 glow; // green and blue of the glow once the taunt clip is over
    f32 unseenTime;        // since the target was last seen
    QEVector3 targetPoint; // what the target pointer points at

private:
    void PlayAnim(QEAnim* anim, float blend, float speed);
    bool IsAnim(QEAnim* anim) const;
    bool IsAnimSlot(int slot) const { return IsAnim(GetDescriptor()->anims.Get(slot)); }
    QEAnim* Anim(int slot) const { return GetDescriptor()->anims.Get(slot); }
    QEAnim* BaseAnim(int slot) const { return GetDescriptor()->baseAnims.Get(slot); }
    bool Roll(int chance) const;
    bool InMeleeRange();
    bool InStartAttackRange() const;
    void EndAttack();
    void AimAt(bool bHeroForCannon);
    void SetGlow(float red, float greenBlue);
    bool MayBeHurt() const;
    bool CannonManned() const;
    // A counted hit's end: SubFlinch while health is left, else Death.
    void AfterHit();
    bool HandleHit(QEMessage* message);
};

QEPropDescriptor* MagmavorrDescriptor_Create();
QEProp* Magmavorr_Create(QEPropDescriptor* descriptor);
