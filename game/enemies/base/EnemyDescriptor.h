// The per-type half of every enemy: health and the damage it takes from
// each kind of attack (with a boomerang damage table by stone ability and
// stone level), the sensing ranges and view cone, patrol and block
// behaviour, knock-back speeds, sounds, the seventeen base animations and
// the counter that spreads the type's line-of-sight rays over frames.
// Species descriptors derive from it and try their own keys after these.
//
// Ranges are read in world units and kept squared after LoadDone; angles
// are read in degrees and kept in radians. Main thread only.
#pragma once

#include "game/actors/CharacterDescriptor.h"
#include "platform/types.h"

class Material;
class QEAnimScript;
class RadizuStoneCollection;
struct EnemyAttackRequestInfo;
struct LevelInfo;
struct QEAnim;

// The base animations, by slot, each from its "base...Anim" key.
struct EnemyBaseAnims {
    enum Slot {
        IDLE, IDLE02, WALK, RUN, ALERT, DEATH, MELEE, RANGED, FLINCH, BLOCK_IN, BLOCK_OUT, SLEEP, WAKE_UP,
        JUGGLE_IN, JUGGLE_LOOP, JUGGLE_OUT, JUGGLE_FLINCH,
        COUNT
    };
    static const char* const kKeys[COUNT];

    // Every slot empty.
    void Init();
    // The first slot whose key the line is takes its name; true then.
    bool LoadLine(QEIniLine* line);
    // Names to the script's animations; a name the script lacks (or no
    // script) leaves the slot empty.
    void Resolve(QEAnimScript* script);
    QEAnim* Get(int slot) const { return slot >= 0 && slot < COUNT ? anims[slot] : nullptr; }

    const char* names[COUNT]; // into the type's ini: valid while it is loaded
    QEAnim* anims[COUNT];
};

class EnemyDescriptor : public CharacterDescriptor {
public:
    enum { NUM_RANG_ABILITIES = 17, NUM_STONE_LEVELS = 3 };
    // Abilities that take the plain row away (fire, ice, air, earth, chrono).
    static constexpr s32 ELEMENT_ABILITIES = 0xF8;

    // The character's, then the defaults below; writes the close-combat
    // record's enemy values (GameGlobals::CloseCombat).
    void Init() override;
    // The character's keys first, then the enemy's; true when one consumed
    // the line. A key without its value keeps the default.
    bool LoadLine(QEIniLine* line) override;
    // The character's, then level scaling (by the level that owns the
    // chunk being loaded), squared ranges and radians, the flash material
    // and missile flash, the base animations, the health bar height, the
    // head node and the hit-point scale. A TimeShareFrequency below 1 is
    // refused here with a message and taken as 1.
    void LoadDone() override;
    void Deinit() override;
    // The engine descriptor's, then one more frame on the time-share
    // counter (kept below the frequency so that it never overflows).
    void Update() override;

    // One abilityDamage line: "abilityDamage <ability> <l1> <l2> <l3>". Any
    // abilityDamage line is consumed; an unknown ability name or missing
    // values change nothing.
    bool LoadRangAbilityDamage(QEIniLine* line);
    // Damage of one hit by a boomerang kind with these stones (null: a
    // plain kind without stones). A held ability's stone level selects the
    // column, 0 counting as 1 and above 3 as 3.
    int GetRangDamage(const RadizuStoneCollection* stones) const;
    // The squared melee start distance for the request (see the body).
    float StartMeleeRangeSq(EnemyAttackRequestInfo* request);
    // The scaling of LoadDone's step 2 alone, by level (null: none).
    void ApplyLevelScaling(const LevelInfo* level);
    // The slot an enemy of the type takes as its loading finishes; the
    // counter moves on.
    int TakeTimeShareSlot();
    bool IsTimeShareTurn(int slot) const { return timeShareCounter % TimeShareFrequency == slot; }

    // Fields in the order the game documents them (ranges squared after
    // LoadDone).
    s32 maxHealth;
    s32 biteDamage;
    s32 radizuDamage;
    s32 explodeDamage;
    s32 radizuWeaponDamage; // no key: 100
    f32 startAttackRange;
    f32 startMeleeRange;
    f32 meleeHitRange;
    f32 maxCollisionLOD;
    f32 visibleAngle; // full angle of the cone
    f32 heroKnockBackSpeed;
    f32 maxAnticipateDist;
    bool bImmortal;
    bool bDieInLava;
    bool bDieInWater;
    bool bCanUseEnemyRegion;
    bool bGrabable;
    bool bFaceDuringAlert;
    bool bUseCharOffsetCentre;
    f32 attackSpaceMultiplier;
    bool bUseQuickHeadDetection;
    s32 quickHeadHeight;
    s16 rangAbilityDamage[NUM_RANG_ABILITIES][NUM_STONE_LEVELS];
    s32 rangAbility;
    Material* pFlashMaterial;
    QEProp* pMissileFlash; // "ZeveviMissileFlash", made by the deferred creation
    EnemyBaseAnims baseAnims;
    f32 animPatrolSpeed;
    s32 ignoreMatID;
    s32 sndHeroHit;
    s32 sndRuzezidirSpin;
    s32 sndHitByRadizu;
    s32 sndDeath;
    s32 sndBlock;
    s32 sndHitByJeep;
    bool bPlayJeepHitSound;
    bool bPlayBothJeepHitSounds;
    const char* pHeadNodeName; // "headNode", into the type's ini; its index is the character's headNode
    f32 headRadius;
    f32 sootScale;
    f32 patrolMoveSpeed;
    f32 patrolRotSpeed;
    s32 patrolChance;
    s32 blockChance;
    s32 cCBlockChance;
    s32 biteBlockChance;
    s32 shadowBlockChance;
    s32 timeShareCounter;
    s32 TimeShareFrequency;
    f32 EnemyRegionRadius;
    s32 spawnHealthChance;
    s32 meleeOpalCount;
    f32 healthHudHeight;
    f32 healthHudWidth;
    f32 healthHudYOffset;
    f32 deathKnockBackSpd;
    f32 biteKnockBackSpd;
    f32 rangKnockBackSpd;
    f32 cCRangKnockBackSpd;
    f32 radizuKnockBackSpeed;
    f32 explodeKnockBackSpeed;
    bool bUseVisibleAngle;
    f32 fallDeathHeight;
    f32 cachedStartMeleeRange; // -1 until first used
    f32 remainAlertRange;
    f32 alertRange;
};

// The level that owns the chunk being loaded (the working chunk), else the
// current level; null without either.
const LevelInfo* Enemy_GetLoadingLevel();
