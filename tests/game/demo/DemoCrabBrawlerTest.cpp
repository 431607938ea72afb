// The crab pit and the mech arena (level Demo03's crabpit and mecharena
// chunks) as the game runs them: each boss finds its rig's anims, points,
// nodes and sub-objects and the props it makes by name, waits for the
// level, and starts its fight when the hero walks in.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "game/bosses/crab/EyeProp.h"
#include "game/bosses/crab/HermitCrab.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/bosses/vederar/Vederar.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// The chunk as "chunk=<name>" chooses it: played alone, the hero at its
// level-spawn checkpoint.
class DemoBossChunkRun : public DemoHeroRun {
protected:
    // The pointer is kept, not the text. The fixtures below pass string literals, which last as
    // long as the program; a name built in a temporary string would dangle by SetUp.
    explicit DemoBossChunkRun(const char* chunk) : chunk(chunk) {}
    // The name has to be in place before the base SetUp, so that whatever the base starts already
    // sees this chunk as the one to play.
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = chunk;
        DemoHeroRun::SetUp();
    }
    // The reverse of SetUp: the base is taken down while the chunk's name still stands, then the
    // saved name goes back so that the next test doesn't inherit this one.
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
    }
    // Gives the prop only when the chunk holds exactly one of the type. None and two or more both
    // come back as null, so the tests' ASSERT_NE also catches a boss placed twice.
    template <class T> T* One(const char* type) {
        std::vector<T*> all = DemoChunkPropsAs<T>(chunk, type);
        return all.size() == 1 ? all[0] : nullptr;
    }
    const char* chunk;
    const char* savedChunkName = nullptr;
};

class DemoCrabPitRun : public DemoBossChunkRun {
protected:
    DemoCrabPitRun() : DemoBossChunkRun("crabpit") {}
};

class DemoMechArenaRun : public DemoBossChunkRun {
protected:
    DemoMechArenaRun() : DemoBossChunkRun("mecharena") {}
};

} // namespace

TEST_F(DemoCrabPitRun, TheCrabFindsItsRigAndPropsAndTheHerosEntryStartsItsFight) {
    ASSERT_TRUE(RunUntilReady());
    HermitCrab* crab = One<HermitCrab>("HermitCrab");
    ASSERT_NE(crab, nullptr);
    HermitCrabDescriptor* d = crab->GetDesc();
    for (int i = 0; i < HermitCrabDescriptor::ANIM_COUNT; i++) {
        EXPECT_NE(d->anims[i], nullptr) << "anim " << i;
    }
    // Zero is a valid index here, so the lookups are checked with >= 0 and only a negative index
    // counts as not found.
    EXPECT_GE(d->eyeSubObjects[0], 0);
    EXPECT_GE(d->eyeSubObjects[1], 0);
    for (int i = 0; i < HermitCrab::NUM_REF_POINTS; i++) {
        EXPECT_GE(crab->refPoints[i].nodeIndex, 0) << "reference point " << i;
    }
    for (int i = 0; i < 3; i++) {
        EXPECT_GE(crab->overrideNodes[i], 0) << i;
        EXPECT_GE(crab->scriptNodes[i], 0) << i;
    }
    EXPECT_TRUE(crab->bScriptsReady);
    EXPECT_NE(crab->inkAttack, nullptr) << "the HermitCrabAttack section";
    EXPECT_NE(crab->bubbles, nullptr) << "the CLS_BubblePS section";
    EXPECT_NE(crab->water, nullptr) << "the LiquidWater section";
    EXPECT_NE(crab->eyeProps[0], nullptr) << "the EyePropL section";
    EXPECT_NE(crab->eyeProps[1], nullptr) << "the EyePropR section";
    EXPECT_NE(crab->inkFX, nullptr) << "the HermitInkFX section";
    EXPECT_NEAR(crab->waterHeight, 600.0f, 1.0f) << "the pit's water over it";
    EXPECT_EQ(crab->eyeHealth[0], 5);
    EXPECT_EQ(crab->eyeHealth[1], 5);
    // A second of play with the hero left alone. Without it the check after the teleport couldn't
    // show that the hero's entry, and not just passing time, sets the crab going.
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_FALSE(crab->IsUpdating()) << "waiting for the hero";
    TeleportHero(QEVector(0.0f, 20.0f, -1000.0f), 3.14159f, 5);
    EXPECT_TRUE(crab->IsUpdating()) << "the entry's FunctionOn";
    EXPECT_NE(crab->targetProp, nullptr) << "the attack manager offered it the hero";
}

TEST_F(DemoMechArenaRun, TheBrawlerFindsItsRigItsWallAndItsBubbleAndTheHerosEntryStartsItsFight) {
    ASSERT_TRUE(RunUntilReady());
    Vederar* v = One<Vederar>("Vederar");
    ASSERT_NE(v, nullptr);
    VederarDescriptor* d = v->GetDesc();
    for (int i = 0; i < VederarDescriptor::ANIM_COUNT; i++) {
        // The failure message takes the key at the same index as the anim, so it names the missing
        // anim instead of giving a bare number.
        EXPECT_NE(d->anims[i], nullptr) << VederarDescriptor::kAnimKeys[i];
    }
    for (int i = 0; i < VederarDescriptor::NUM_REF_POINTS; i++) {
        EXPECT_GE(d->refPoints[i], 0) << "reference point " << i;
    }
    for (int i = 0; i < VederarDescriptor::NUM_SUB_OBJECTS; i++) {
        EXPECT_GE(d->subObjects[i], 0) << "sub-object " << i;
    }
    EXPECT_NE(v->wallPath, nullptr) << "pathID";
    EXPECT_NE(v->shield, nullptr) << "the BubbleShield section";
    // Health and bar are read before any frame runs after loading: nine hits left must show as a
    // full bar, 1.0.
    EXPECT_EQ(v->health, 9);
    EXPECT_FLOAT_EQ(v->healthBar.value, 1.0f);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    // The idle state is pinned down first, so the move state after the teleport has to come from
    // the hero's arrival.
    EXPECT_EQ(v->GetState(), Vederar::STATE_IDLE) << "waiting for the hero";
    TeleportHero(QEVector(0.0f, 20.0f, -1300.0f), 3.14159f, 5);
    EXPECT_EQ(v->GetState(), Vederar::STATE_MOVE_TO_TARGET) << "close combat at nine hits";
    EXPECT_FLOAT_EQ(v->shield->targetAlpha, 0.4f) << "the bubble up";
}
