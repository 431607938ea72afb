// The demo hero's special kinds: B (action) opens the selection wheel over
// the frozen level; the two-handed kind throws both hands at
// once; the steered kind takes the camera until its two seconds are up and
// gives it back at its catch.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "game/hud/BoomerangHud.h"
#include "game/hud/BoomerangWheel.h"

namespace {

class DemoRangKinds : public DemoHeroRun {
protected:
    void SetUp() override {
        savedHud = gHudServices;
        savedHeroHud = gHeroHud;
        BoomerangHud_InstallServices();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        BoomerangHud_Deinit();
        // The record Ready() read lives in this test's heap: freed with it,
        // not by the next test's Init.
        GetGameData()->Deinit();
        DemoHeroRun::TearDown();
        gHudServices = savedHud;
        gHeroHud = savedHeroHud;
    }
    // The wheel as the HUD makes it with the level, over the hero's names.
    void StartWheel(Zu* hero) {
        BoomerangHud_Init();
        BoomerangHud_Resolve(hero->GetDesc()->rangNames, hero->GetDesc()->numRangNames);
    }
    HudServices savedHud = {};
    HeroHudNeighbour savedHeroHud = {};

    // The hero on its feet, a second later.
    Zu* Ready() {
        // The game's start-up reads the stones and collectors, which give
        // the kinds their abilities; the rig's start does not.
        GetGameData()->Init();
        if (!RunUntilReady()) {
            return nullptr;
        }
        Zu* hero = DemoZu();
        for (int frames = 0; hero && frames < 150 && !DemoZuOnFloor(); frames++) {
            Frame();
        }
        for (int i = 0; i < 30; i++) {
            Frame();
        }
        return hero;
    }
    // The held kind becomes kind, in hand.
    void Hold(Zu* hero, u32 kind) {
        hero->rangManager.SetType(kind);
        for (int i = 0; i < 10; i++) {
            Frame();
        }
    }
};

TEST_F(DemoRangKinds, BOpensTheWheelOverTheFrozenLevelWithTheHeldKindSelected) {
    Zu* hero = Ready();
    ASSERT_NE(hero, nullptr);
    StartWheel(hero);
    BoomerangSelectScreen* wheel = BoomerangHud_GetWheel();
    ASSERT_EQ(wheel->nodeCount, hero->GetDesc()->numRangNames - 1) << "the last name has no node";
    Press(ZU_ACTION);
    ASSERT_TRUE(BoomerangHud_RangSelectionIsEnabled());
    EXPECT_EQ(wheel->selected, 0);
    EXPECT_NE(wheel->nodes[0].modelView->pModel, nullptr) << "the kind's model on the ring";
    EXPECT_FALSE(hero->bMovementEnabled);
    const float frozen = gb.gameTime;
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(gb.gameTime, frozen) << "the level stands still";
    BoomerangHud_EnableRangSelectionScreen(false);
    Frame();
    EXPECT_GT(gb.gameTime, frozen);
    EXPECT_TRUE(hero->bMovementEnabled);
}

TEST_F(DemoRangKinds, TheTwoHandedKindThrowsBothHands) {
    Zu* hero = Ready();
    ASSERT_NE(hero, nullptr);
    Hold(hero, 5);
    ASSERT_EQ(hero->rangManager.GetType(), 5u) << "Rang_Dual";
    Boomerang* l = hero->rangManager.GetCurrentWeapon(RANG_SIDE_LEFT)->GetLoaded(0);
    Boomerang* r = hero->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
    ASSERT_TRUE(l && r);
    Press(ZU_THROW);
    for (int i = 0; i < 20 && l->GetState() != Boomerang::STATE_FIRED; i++) {
        Frame();
    }
    ASSERT_EQ(l->GetState(), Boomerang::STATE_FIRED);
    ASSERT_EQ(r->GetState(), Boomerang::STATE_FIRED);
    EXPECT_EQ(l->flight, Boomerang::FLIGHT_STRAIGHT);
    // Apart across their shared path while they spiral.
    float widest = 0.0f;
    for (int i = 0; i < 20 && l->GetState() == Boomerang::STATE_FIRED; i++) {
        Frame();
        widest = std::max(widest, (l->pos - r->pos).Magnitude());
    }
    EXPECT_GT(widest, 50.0f);
}

TEST_F(DemoRangKinds, TheSteeredKindTakesTheCameraForTwoSeconds) {
    Zu* hero = Ready();
    ASSERT_NE(hero, nullptr);
    Hold(hero, 6);
    ASSERT_EQ(hero->rangManager.GetType(), 6u) << "Rang_Control";
    ASSERT_TRUE(hero->rangManager.GetRangDescriptor(6)->HasAbility(RANG_CONTROL));
    Boomerang* b = hero->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
    ASSERT_NE(b, nullptr);
    const QEVector3 start = hero->GetPos();
    Press(ZU_THROW);
    for (int i = 0; i < 20 && b->GetState() != Boomerang::STATE_FIRED; i++) {
        Frame();
    }
    ASSERT_EQ(b->GetState(), Boomerang::STATE_FIRED);
    EXPECT_EQ(b->flight, Boomerang::FLIGHT_CONTROL);
    EXPECT_FALSE(hero->bCameraFollow) << "the camera rides with the boomerang";
    const QEVector3 thrown = b->dir;
    pad.leftStickX = 1.0f; // steered to the right
    int frames = 0;
    QEVector3 steered = thrown;
    while (frames < 150 && b->GetState() == Boomerang::STATE_FIRED && b->steerTimer <= 0.0f) {
        steered = b->dir;
        Frame();
        frames++;
    }
    pad.leftStickX = 0.0f;
    // Two seconds at 30 frames a second at most (its range, 2500, or the
    // grove's trees may end it sooner).
    EXPECT_LE(frames, 62);
    // The right of a direction d (up Y) is (-d.z, 0, d.x).
    EXPECT_GT(steered.Dot(QEVector(-thrown.z, 0.0f, thrown.x)), 0.1f) << "turned to the right";
    EXPECT_LT((hero->GetPos() - start).Magnitude(), 1.0f) << "the hero stood still";
    for (int i = 0; i < 40 && b->GetState() == Boomerang::STATE_FIRED; i++) {
        Frame();
    }
    EXPECT_NE(b->GetState(), Boomerang::STATE_FIRED) << "caught after its half-second hover";
    EXPECT_TRUE(hero->bCameraFollow) << "the camera is the hero's again";
}

} // namespace
