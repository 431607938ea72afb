// The turret's beam stand-in: it hurts the hero where it crosses his
// collision sphere, only while on and never while he is invincible, and a
// beam of no length (a turret without a reference point) is a point that
// hurts only at that point; a beam whose owner gives no end runs to where
// it was placed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"

namespace {

class SphereHero : public HeroDouble {
public:
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            hurts++;
        }
    }
    QEVector3 GetCollideCentre() override { return centre; }
    float GetCollideRadius() override { return 40.0f; }
    bool IsInvincible() override { return bInvincible; }
    QEVector3 centre = QEVector(0.0f, 0.0f, 0.0f);
    bool bInvincible = false;
    int hurts = 0;
};

class StandInTrapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedEffects = gEffectServices;
        savedHero = gHeroServices;
        StandInTraps_Install();
        gb.SetHero(&hero);
        laser = StandInLaser_Create(nullptr);
        laser->pDescriptor = &descriptor;
        descriptor.Init();
        laser->Init();
        gEffectServices.LaserSetPosPtr(laser, &start, &end, nullptr, 0.0f);
    }
    void TearDown() override {
        laser->Deinit();
        delete laser;
        descriptor.Deinit();
        gb = GameGlobals();
        gEffectServices = savedEffects;
        gHeroServices = savedHero;
    }
    // Hurts of one update with the hero's sphere at that centre.
    int HurtsAt(const QEVector3& centre) {
        hero.centre = centre;
        hero.hurts = 0;
        laser->Update();
        return hero.hurts;
    }

    EffectServices savedEffects = {};
    HeroServices savedHero = {};
    SphereHero hero;
    QEPropDescriptor descriptor;
    QEProp* laser = nullptr;
    QEVector3 start = QEVector(0.0f, 60.0f, 0.0f);
    QEVector3 end = QEVector(0.0f, 60.0f, 1000.0f);
};

TEST_F(StandInTrapsTest, TheBeamHurtsAcrossTheHerosSphereOnlyWhileOn) {
    EXPECT_EQ(HurtsAt(QEVector(0.0f, 60.0f, 500.0f)), 0) << "off until started";
    gEffectServices.LaserStart(laser);
    const struct {
        QEVector3 centre;
        bool bInvincible;
        int hurts;
    } cases[] = {
        {QEVector(0.0f, 60.0f, 500.0f), false, 1},  // on the beam
        {QEVector(45.0f, 60.0f, 900.0f), false, 1}, // its sphere and the beam's width reach
        {QEVector(60.0f, 60.0f, 500.0f), false, 0}, // beside it
        {QEVector(0.0f, 60.0f, 1100.0f), false, 0}, // past its end
        {QEVector(0.0f, 60.0f, 500.0f), true, 0},   // invincible
    };
    for (const auto& c : cases) {
        hero.bInvincible = c.bInvincible;
        EXPECT_EQ(HurtsAt(c.centre), c.hurts) << c.centre.x << " " << c.centre.z;
    }
    hero.bInvincible = false;
    gEffectServices.LaserEnd(laser);
    EXPECT_EQ(HurtsAt(QEVector(0.0f, 60.0f, 500.0f)), 0);
}

TEST_F(StandInTrapsTest, ABeamOfNoLengthHurtsOnlyAtItsPoint) {
    end = start;
    gEffectServices.LaserStart(laser);
    EXPECT_EQ(HurtsAt(QEVector(0.0f, 60.0f, 30.0f)), 1);
    EXPECT_EQ(HurtsAt(QEVector(0.0f, 60.0f, 80.0f)), 0);
}

// An owner that keeps only the start (the cheap fortress hanging its
// beams): the beam is on at once and runs down to where it was placed, and
// "FunctionOff" puts it out.
TEST_F(StandInTrapsTest, ABeamGivenNoEndRunsToWhereItWasPlaced) {
    QEProp* hung = StandInLaser_Create(nullptr);
    hung->pDescriptor = &descriptor;
    hung->Init();
    QEProp::loadInfo.Init();
    QEProp::loadInfo.pos = QEVector(0.0f, -1000.0f, 0.0f);
    hung->LoadDone();
    gEffectServices.LaserSetPosPtr(hung, &start, nullptr, nullptr, 0.0f);
    const struct {
        QEVector3 centre;
        int hurts;
    } cases[] = {
        {QEVector(0.0f, -500.0f, 0.0f), 1},  // half way down
        {QEVector(0.0f, -980.0f, 0.0f), 1},  // at its foot
        {QEVector(0.0f, -1100.0f, 0.0f), 0}, // below where it was placed
        {QEVector(80.0f, -500.0f, 0.0f), 0}, // beside it
    };
    for (const auto& c : cases) {
        hero.centre = c.centre;
        hero.hurts = 0;
        hung->Update();
        EXPECT_EQ(hero.hurts, c.hurts) << c.centre.x << " " << c.centre.y;
    }
    EXPECT_FALSE(hung->IsDisabled());
    hung->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_TRUE(hung->IsDisabled());
    hung->Deinit();
    delete hung;
    QEProp::loadInfo.Init();
}

} // namespace
