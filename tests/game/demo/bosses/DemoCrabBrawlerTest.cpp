// The crab pit and the mech arena (level Demo03's crabpit and mecharena
// chunks) as the game runs them: each boss finds its rig's anims, points,
// nodes and sub-objects and the props it makes by name, waits for the
// level, and starts its fight when the hero walks in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DemoLevelRun.h"
#include "engine/render/model/Model.h"
#include "game/bosses/crab/EyeProp.h"
#include "game/bosses/crab/HermitCrab.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/bosses/vederar/Vederar.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "platform/gx.h"
#include "support/Golden.h"

namespace {

// The chunk as "chunk=<name>" chooses it: played alone, the hero at its
// level-spawn checkpoint.
class DemoBossChunkRun : public DemoHeroRun {
protected:
    explicit DemoBossChunkRun(const char* chunk) : chunk(chunk) {}
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = chunk;
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
    }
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
    ASSERT_NE(crab->pModel, nullptr);
    ASSERT_NE(crab->pModel->GetAnimation(), nullptr);
    EXPECT_NE(crab->pModel->GetAnimation()->pCustomMatrices, nullptr)
        << "\"bTempraLookAt\": the neck and shoulders have matrices to pitch";
    const ModelRefPointData* mouth = crab->pModel->GetRefPointData(crab->refPoints[HermitCrab::REF_MOUTH].nodeIndex);
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->node, crab->overrideNodes[0]) << "the mouth rides on the neck";
    EXPECT_NE(crab->inkAttack, nullptr) << "the HermitCrabAttack section";
    EXPECT_NE(crab->bubbles, nullptr) << "the CLS_BubblePS section";
    EXPECT_NE(crab->water, nullptr) << "the LiquidWater section";
    EXPECT_NE(crab->eyeProps[0], nullptr) << "the EyePropL section";
    EXPECT_NE(crab->eyeProps[1], nullptr) << "the EyePropR section";
    EXPECT_NE(crab->inkFX, nullptr) << "the HermitInkFX section";
    EXPECT_NEAR(crab->waterHeight, 600.0f, 1.0f) << "the pit's water over it";
    EXPECT_EQ(crab->eyeHealth[0], 5);
    EXPECT_EQ(crab->eyeHealth[1], 5);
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
    EXPECT_EQ(v->health, 9);
    EXPECT_FLOAT_EQ(v->healthBar.value, 1.0f);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_EQ(v->GetState(), Vederar::STATE_IDLE) << "waiting for the hero";
    TeleportHero(QEVector(0.0f, 20.0f, -1300.0f), 3.14159f, 5);
    EXPECT_EQ(v->GetState(), Vederar::STATE_MOVE_TO_TARGET) << "close combat at nine hits";
    EXPECT_FLOAT_EQ(v->shield->targetAlpha, 0.4f) << "the bubble up";
}

// The crab pit from the pad: a jump off the pit's floor floats the hero up
// to the surface, the stick swims it into the crab's reach and it throws at
// the crab every second. The crab's states, its eyes' health, the jet's
// state and the hero's state and place (in 50s) against the stored trace;
// the ink jet pictured over the hero's shoulder, as the player sees it.
TEST_F(DemoCrabPitRun, APadScriptedFightPlaysAsStored) {
    ASSERT_TRUE(RunUntilReady());
    HermitCrab* crab = One<HermitCrab>("HermitCrab");
    ASSERT_NE(crab, nullptr);
    ASSERT_NE(crab->inkAttack, nullptr);
    std::string trace, last;
    bool bPictured = false;
    int activeFrames = 0;
    for (int frame = 0; frame < 30 * 20; frame++) {
        Zu* zu = DemoZu();
        const QEVector3 at = zu->GetPos();
        pad.prevControls[ZU_JUMP] = pad.controls[ZU_JUMP];
        pad.controls[ZU_JUMP] = frame < 2 ? 1.0f : 0.0f;
        pad.leftStickY = frame > 30 && at.z < -1080.0f ? 1.0f : 0.0f;
        pad.prevControls[ZU_THROW] = pad.controls[ZU_THROW];
        pad.controls[ZU_THROW] = frame > 90 && frame % 30 == 0 ? 1.0f : 0.0f;
        // The first jet late in its spray, widened, the camera over the water.
        activeFrames = crab->inkAttack->state == HermitCrabAttack::STATE_ACTIVE ? activeFrames + 1 : 0;
        const bool bPicture = !bPictured && activeFrames == 12;
        Frame(bPicture);
        if (bPicture) {
            bPictured = true;
            EXPECT_FALSE(gb.pCamera->IsUnderwater()) << "the boss set keeps the camera over the surface";
            EXPECT_GT(crab->RefPos(HermitCrab::REF_MOUTH).y, 150.0f) << "the jet leaves the mouth, off the floor";
            EXPECT_GT(crab->inkAttack->direction.y, 0.2f) << "aimed up at the hero over the crab";
            EXPECT_GT(fabsf(crab->inkAttack->direction.x), 0.05f) << "swung aside with the head's swivel";
            GXDrawDone();
            Golden_ExpectEfbPicture("demo_crabpit_ink.png");
        }
        Boomerang* rang = zu->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
        char line[160];
        std::snprintf(line, sizeof line, "crab %d on %d eyes %d %d ink %d hero %d (%d %d %d) rang %d\n",
                      crab->GetState(), crab->IsUpdating() ? 1 : 0, crab->eyeHealth[0], crab->eyeHealth[1],
                      crab->inkAttack->state, zu->GetState(), (int)at.x / 50, (int)at.y / 50, (int)at.z / 50,
                      rang ? 1 : 0);
        if (last != line) {
            char when[16];
            std::snprintf(when, sizeof when, "%4d ", frame);
            trace += std::string(when) + line;
            last = line;
        }
    }
    EXPECT_TRUE(crab->IsUpdating()) << "the swim in started the fight";
    EXPECT_TRUE(bPictured) << "the crab sprays its ink";
    Golden_ExpectText("demo_crabpit_fight.txt", trace, "the crab pit's states");
}

// The mech arena from the pad: the hero walks in from its spawn past the
// entry and stands; the brawler's states, health and place and the hero's
// state and place (in 100s) against the stored trace. Without a mech the
// brawler chases the hero, punches it and taunts.
TEST_F(DemoMechArenaRun, APadScriptedEntryAndTheBrawlersMovesPlayAsStored) {
    ASSERT_TRUE(RunUntilReady());
    Vederar* v = One<Vederar>("Vederar");
    ASSERT_NE(v, nullptr);
    std::string trace, last;
    bool bPunched = false, bHurt = false;
    for (int frame = 0; frame < 30 * 30; frame++) {
        Zu* zu = DemoZu();
        const QEVector3 at = zu->GetPos();
        pad.leftStickY = frame < 30 * 4 && at.z < -1100.0f ? 1.0f : 0.0f;
        Frame();
        bPunched = bPunched || v->GetState() == Vederar::STATE_MELEE_PUNCH;
        bHurt = bHurt || zu->GetState() == Zu::STATE_HURT;
        const QEVector3 vp = v->GetPos();
        char line[160];
        std::snprintf(line, sizeof line, "brawler %d hp %d at (%d %d %d) hero %d (%d %d %d)\n", v->GetState(), v->health,
                      (int)vp.x / 100, (int)vp.y / 100, (int)vp.z / 100, zu->GetState(), (int)at.x / 100,
                      (int)at.y / 100, (int)at.z / 100);
        if (last != line) {
            char when[16];
            std::snprintf(when, sizeof when, "%4d ", frame);
            trace += std::string(when) + line;
            last = line;
        }
    }
    EXPECT_TRUE(bPunched) << "it closes in and punches";
    EXPECT_TRUE(bHurt) << "and the punch lands";
    EXPECT_EQ(v->health, 9) << "nobody hit it";
    Golden_ExpectText("demo_mecharena_entry.txt", trace, "the mech arena's states");
}
