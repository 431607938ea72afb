// The enemy type: its boomerang damage table against kinds and stone
// levels, level scaling and the squared ranges, the health bar height and
// hit-point scale, the time-share counter, and the melee start distance.
#include "game/enemies/base/EnemyDescriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/render/ModelFixture.h"
#include "framework/PXPropEx.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/enemies/EnemyStones.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "support/TestPlatform.h"

namespace {

// Read gets its descriptor from this row's factory function and casts the result back, so the row
// must be typed on EnemyDescriptor for the cast to be valid.
typedef PXPropExCreationRow<EnemyDescriptor, PXPropEx> EnemyRow;

const float kPi = 3.14159265f;

// A type read from "[grunt]" and the lines after it, before (scale) and
// through LoadDone; the model, when named, must be in the archive.
EnemyDescriptor* Read(CompiledIni* ini, const std::string& lines, const LevelInfo* level = nullptr,
                      const char* model = nullptr) {
    // The section header is added here, so callers pass only key lines. An empty string gives a
    // section with no keys, which is how the tests look at a type's default values.
    ini->Load("[grunt]\n" + lines);
    EnemyDescriptor* d = (EnemyDescriptor*)EnemyRow::CreateDescriptor();
    d->Init();
    // Parsing follows Init so that a key from the ini is written last and wins over whatever Init
    // put in the field.
    d->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
    d->pModelName = model;
    d->CreateGeometry();
    // Scaling has to happen while the ranges are still plain distances. An overworld alert range
    // is expected as (1200 * 2.5) squared; applying 2.5 to the squared value would give a much
    // smaller range.
    d->ApplyLevelScaling(level); // as LoadDone would for the loading chunk's level
    d->LoadDone();
    return d;
}

// Owns each type made by a test together with the ini it was read from, and swaps the global world
// pointer for the length of the test.
class EnemyTypes : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_RestartOsHeap(PlatformOptions());
        // The module is initialised on the OS heap that was just restarted, so these two calls
        // must keep their order and come before any descriptor is created.
        QEHeap::InitModule();
        savedWorld = Level::pWorldInfo;
        // With no world there is no hit-point scale, so maxHealth keeps its ini value unless a
        // test installs its own world.
        Level::pWorldInfo = nullptr;
    }
    void TearDown() override {
        // The descriptors are raw pointers, so they are released by hand, Deinit first. The inis
        // are members and outlive this loop, which keeps any pointer into their text valid during
        // Deinit.
        for (EnemyDescriptor* d : made) {
            d->Deinit();
            delete d;
        }
        Level::pWorldInfo = savedWorld;
    }
    WorldInfo world = {};
    EnemyDescriptor* Make(const std::string& lines, const LevelInfo* level = nullptr) {
        // Each type gets an ini of its own on the heap, so a later Make neither overwrites the
        // text of an earlier type nor moves it when the vector grows.
        inis.push_back(std::make_unique<CompiledIni>());
        made.push_back(Read(inis.back().get(), lines, level));
        return made.back();
    }
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<EnemyDescriptor*> made;
    WorldInfo* savedWorld = nullptr;
};

const int kFire = 0x8, kLash = 0x100, kMultiTarget = 0x800;

// Damage is the sum of the rows of the held kinds, each read at the column of its stone level,
// plus the second value of the none row unless the kind is an element such as fire. Lash and
// multi-target at level 1 give 100 + 1000 + 20 = 1120, while fire at level 2 gives just 2. Levels
// above 3 stay on the last column.
TEST_F(EnemyTypes, BoomerangDamageComesFromTheAbilityRowsAtTheStoneLevel) {
    const std::string table = "abilityDamage = none 10 20 30\n"
                              "abilityDamage = fire 1 2 3\n"
                              "abilityDamage = LASH 100 200 300\n"
                              "abilityDamage = multiTarget 1000 2000 3000\n"
                              "abilityDamage = sparkle 7 7 7\n";
    const struct {
        const char* what;
        std::string lines;
        // Pairs of kind bit and stone level; an empty list is passed on as a null collection, not
        // as a collection without stones.
        std::vector<std::pair<int, int>> held;
        int damage;
    } cases[] = {
        {"no rows", "", {}, 0},
        {"a plain kind: the none row's second value", table, {}, 20},
        {"fire at level 2 without the none row", table, {{kFire, 2}}, 2},
        {"lash and multi-target add up", table, {{kLash, 1}, {kMultiTarget, 1}}, 100 + 1000 + 20},
        {"level 4 takes the third value", table, {{kLash, 4}}, 300 + 20},
        {"the last row of a name wins", table + "abilityDamage = fire 5 6 7\n", {{kFire, 3}}, 7},
        {"a row without all three values is left out", "abilityDamage = none 10 20\n", {}, 0},
    };
    for (const auto& c : cases) {
        EnemyDescriptor* d = Make(c.lines);
        Stones stones(c.held);
        EXPECT_EQ(d->GetRangDamage(c.held.empty() ? nullptr : &stones.collection), c.damage) << c.what;
    }
    EnemyDescriptor* d = Make(table);
    // Seven occurs only in the sparkle line of this table, so finding it in any row would mean
    // that an unknown name had been stored somewhere.
    for (auto& row : d->rangAbilityDamage) {
        for (s16 v : row) {
            EXPECT_NE(v, 7) << "the unknown name changed no row";
        }
    }
}

// A stone level of 0 has no column of its own: it counts as level 1.
TEST_F(EnemyTypes, AStoneLevelOfZeroCountsAsLevelOne) {
    // Three different values show which column was read, and without a none row nothing is added
    // to it.
    EnemyDescriptor* d = Make("abilityDamage = lash 5 6 7\n");
    Stones stones({{kLash, 0}});
    EXPECT_EQ(d->GetRangDamage(&stones.collection), 5);
}

TEST_F(EnemyTypes, RangesAreSquaredAndScaledByTheLevel) {
    LevelInfo arena = {};
    arena.bArena = 1;
    LevelInfo overworld = {};
    overworld.bOverWorldLevel = 1;
    LevelInfo both = arena;
    both.bOverWorldLevel = 1;
    // The table holds plain distances and the checks square them, except for the region radius,
    // which the type keeps unsquared. With no level, 1200 becomes 1440000, ready to compare with a
    // squared distance.
    const struct {
        const char* what;
        const LevelInfo* level;
        float alert, remain, attack, region;
    } cases[] = {
        {"no level", nullptr, 1200, 1400, 1000, 1000},
        {"an arena", &arena, 10000, 10000, 10000, 10000},
        {"an overworld", &overworld, 1200 * 2.5f, 1400 * 2.5f, 3000, 1750},
        {"an arena overrides the overworld", &both, 10000, 10000, 10000, 10000},
    };
    for (const auto& c : cases) {
        EnemyDescriptor* d = Make("", c.level);
        EXPECT_FLOAT_EQ(d->alertRange, c.alert * c.alert) << c.what;
        EXPECT_FLOAT_EQ(d->remainAlertRange, c.remain * c.remain) << c.what;
        EXPECT_FLOAT_EQ(d->startAttackRange, c.attack * c.attack) << c.what;
        EXPECT_FLOAT_EQ(d->EnemyRegionRadius, c.region) << c.what;
        EXPECT_FLOAT_EQ(d->startMeleeRange, 100.0f * 100.0f) << c.what << ": melee never scaled";
        EXPECT_FLOAT_EQ(d->maxAnticipateDist, 300.0f * 300.0f) << c.what << ": anticipation never scaled";
        // Angles are given in degrees and stored in radians: 270 becomes about 4.712 and 60 about
        // 1.047.
        EXPECT_NEAR(d->visibleAngle, 270.0f * kPi / 180.0f, 1e-4) << c.what;
        EXPECT_NEAR(d->patrolRotSpeed, 60.0f * kPi / 180.0f, 1e-4) << c.what;
    }
}

// The product is cut to an integer and then raised to at least 1. So 2.5 * 3 = 7.5 gives 7, while
// 0.3 * 2 = 0.6 and 0 * 100 both fall to 0 and end as 1.
TEST_F(EnemyTypes, TheWorldsHitPointScaleTruncatesButLeavesOne) {
    Level::pWorldInfo = &world;
    const struct {
        float scale;
        int health;
        int want;
    } cases[] = {{0.3f, 2, 1}, {0.5f, 100, 50}, {1.0f, 7, 7}, {0.0f, 100, 1}, {2.5f, 3, 7}};
    for (const auto& c : cases) {
        // The scale is applied while a type loads, so it must be set before Make; changing it
        // later would not reach this descriptor.
        world.enemyHitpointsScale = c.scale;
        EnemyDescriptor* d = Make("maxHealth = " + std::to_string(c.health) + "\n");
        EXPECT_EQ(d->maxHealth, c.want) << c.scale;
    }
}

TEST_F(EnemyTypes, TimeSharingHandsOutSlotsAndTheFrameCounterWraps) {
    EnemyDescriptor* d = Make("");
    std::vector<int> slots;
    for (int i = 0; i < 6; i++) {
        slots.push_back(d->TakeTimeShareSlot());
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 0})) << "five slots, the sixth shares the first";
    // Starting from 0 makes the counter equal the frame number modulo five, so slot 3 is due at
    // frames 3 and 8 of the twelve.
    d->timeShareCounter = 0;
    std::vector<int> turnsOfSlot3;
    for (int frame = 0; frame < 12; frame++) {
        if (d->IsTimeShareTurn(3)) {
            turnsOfSlot3.push_back(frame);
        }
        d->Update();
        EXPECT_LT(d->timeShareCounter, 5) << "the counter never grows past the frequency";
    }
    EXPECT_EQ(turnsOfSlot3, (std::vector<int>{3, 8}));
}

// With a frequency of 1 the only slot is 0, and the counter wraps back to 0 at each Update, so
// slot 0 is always due. This also keeps the wrap from working with a zero or negative frequency.
TEST_F(EnemyTypes, AZeroTimeShareFrequencyIsRefusedAndTakenAsOne) {
    for (const char* line : {"TimeShareFrequency = 0\n", "TimeShareFrequency = -3\n"}) {
        EnemyDescriptor* d = Make(line);
        EXPECT_EQ(d->TimeShareFrequency, 1) << line;
        EXPECT_EQ(d->TakeTimeShareSlot(), 0);
        d->Update();
        EXPECT_TRUE(d->IsTimeShareTurn(0)) << "every frame is every enemy's turn";
    }
}

// The radius is added before squaring: (150 + 30) squared is 32400. It counts for an active
// request whose target is not the hero, or is the hero in a vehicle; otherwise the range stays 150
// squared, 22500.
TEST_F(EnemyTypes, TheMeleeStartDistanceAllowsForTheTargetsRadius) {
    EnemyDescriptor* d = Make("startMeleeRange = 150\n");
    EnemyAttackRequestInfo r;
    r.Init();
    EXPECT_FLOAT_EQ(d->StartMeleeRangeSq(nullptr), 22500.0f);
    EXPECT_FLOAT_EQ(d->StartMeleeRangeSq(&r), 22500.0f) << "an inactive request";
    r.bActive = true;
    r.bHero = true;
    r.targetRadius = 30.0f;
    EXPECT_FLOAT_EQ(d->StartMeleeRangeSq(&r), 22500.0f) << "the hero on foot";
    r.bHero = false;
    BaseHeroInterface* saved = gb.pHeroInterface;
    // The remaining cases run without a hero interface, so the result rests on the request's own
    // flags and radius. The saved pointer is put back at the end because gb is shared by all
    // tests.
    gb.pHeroInterface = nullptr;
    EXPECT_FLOAT_EQ(d->StartMeleeRangeSq(&r), 180.0f * 180.0f) << "another target: its radius added";
    r.bHero = r.bVehicle = true;
    r.targetRadius = 170.0f;
    EXPECT_FLOAT_EQ(d->StartMeleeRangeSq(&r), 320.0f * 320.0f) << "the hero in a vehicle";
    gb.pHeroInterface = saved;
}

TEST_F(EnemyTypes, KeysReachTheirFieldsAndInitWritesTheCloseCombatValues) {
    // Cleared first, so that finding it set further down proves that making a type wrote the close
    // combat values into the global state.
    gb.closeCombat.bEnemyTuning = false;
    EnemyDescriptor* d = Make("maxHealth = 40\nbiteDamage = 7\nmeleeOpalCount = 3\nbDieInWater = true\n"
                              "fallDeathHeight = -500\nbaseWalkAnim = walk\nbaseJuggleFlinchAnim = jf\n"
                              "rangAbility = fire\nheadNode = head\nheadRadius = 12\nsndHitByHero = -2\n"
                              "healthHudYOffset = 0\npatrolChance = 20\nbUseVisibleAngle = false\n");
    EXPECT_EQ(d->maxHealth, 40);
    EXPECT_EQ(d->biteDamage, 7);
    EXPECT_EQ(d->meleeOpalCount, 3);
    EXPECT_TRUE(d->bDieInWater);
    EXPECT_FLOAT_EQ(d->fallDeathHeight, -500.0f);
    EXPECT_STREQ(d->baseAnims.names[EnemyBaseAnims::WALK], "walk");
    EXPECT_STREQ(d->baseAnims.names[EnemyBaseAnims::JUGGLE_FLINCH], "jf");
    EXPECT_EQ(d->baseAnims.Get(EnemyBaseAnims::WALK), nullptr) << "no script: the slot stays empty";
    EXPECT_EQ(d->rangAbility & 0x8, 0x8);
    EXPECT_STREQ(d->pHeadNodeName, "head");
    EXPECT_FLOAT_EQ(d->headRadius, 12.0f);
    EXPECT_FLOAT_EQ(d->healthHudYOffset, 0.0f) << "no model: nothing to measure";
    EXPECT_EQ(d->patrolChance, 20);
    EXPECT_FALSE(d->bUseVisibleAngle);
    // Masking first checks that these bits are all set and lets the type search for others as
    // well.
    EXPECT_EQ(d->searchMask & 0x2800048u, 0x2800048u) << "enemy, cutscene, explode and lock-on bits";
    EXPECT_FLOAT_EQ(d->collisionRadius, 40.0f);
    EXPECT_FLOAT_EQ(d->collisionOffsetY, 50.0f);
    EXPECT_TRUE(gb.closeCombat.bEnemyTuning);
    EXPECT_FLOAT_EQ(gb.closeCombat.enemyTuning[0], 480.0f);
    EXPECT_FLOAT_EQ(gb.closeCombat.enemyTuning[1], 800.0f);
    EXPECT_FLOAT_EQ(gb.closeCombat.juggleImpulse[0], 13500.0f);
    EXPECT_FLOAT_EQ(gb.closeCombat.juggleImpulse[1], 3000.0f);
}

class EnemyTypeModels : public ModelFixture {
protected:
    void SetUp() override {
        AddModel("grunt", BoxModel({"wood"}, {{0}}));
        Begin();
    }
    // The types go before the base fixture is torn down, since they still refer to models that
    // were loaded through it.
    void TearDown() override {
        for (EnemyDescriptor* d : made) {
            d->Deinit();
            delete d;
        }
        ModelFixture::TearDown();
    }
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<EnemyDescriptor*> made;
};

TEST_F(EnemyTypeModels, AZeroHealthBarOffsetIsTheModelsHeightAndAHalf) {
    // A missing key and an explicit 0 must act alike: both mean that the offset is measured from
    // the model, so 0 cannot be used to ask for a bar at the origin.
    for (const char* lines : {"", "healthHudYOffset = 0\n"}) {
        inis.push_back(std::make_unique<CompiledIni>());
        made.push_back(Read(inis.back().get(), lines, nullptr, "grunt"));
        // Without a model the offset would simply stay 0, so the height check makes sense only
        // once the model is known to be loaded.
        ASSERT_NE(made.back()->pModel, nullptr);
        EXPECT_NEAR(made.back()->healthHudYOffset, 1.05f, 1e-5) << "a box of height 1: " << lines;
    }
    inis.push_back(std::make_unique<CompiledIni>());
    made.push_back(Read(inis.back().get(), "healthHudYOffset = 90\n", nullptr, "grunt"));
    EXPECT_FLOAT_EQ(made.back()->healthHudYOffset, 90.0f);
}

} // namespace
