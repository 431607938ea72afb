// The teleporter pads: the countdown from the entering frame, the sound in
// its last second, the re-placement sent to the hero and the destination's
// 139, the arrival rule, leaving, a dying hero and 268.
#include <gtest/gtest.h>

#include "PickupWorld.h"
#include "framework/PropFlags.h"
#include "game/flow/level/ChunkManager.h"
#include "game/traversal/pickups/Teleporter.h"

namespace {

class TeleporterTest : public PickupWorld {
protected:
    void SetUp() override {
        PickupWorld::SetUp();
        StartScene();
    }
    // keysA is pasted in raw before the closing brace of the first pad, so each key in it has to
    // end with a line break. The two pads name each other as destination, 21 to 22 and back, and b
    // has a delay of one second whatever a is given. The pointers come back through a and b
    // because ASSERT_NE needs a function that returns void.
    void Pads(const std::string& keysA) {
        LoadChunk("[Teleporter] {\n id = 21\n pos = 0 0 -100\n destinationID = 22\n Yaw = 1.25\n" + keysA +
                  "}\n[Teleporter] {\n id = 22\n pos = 0 0 -400\n destinationID = 21\n delay = 1\n}\n");
        a = Get<Teleporter>("Teleporter", 0);
        b = Get<Teleporter>("Teleporter", 1);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    void Frame() { Frames(std::vector<QEProp*>{a, b}, 1); }
    Teleporter* a = nullptr;
    Teleporter* b = nullptr;
};

TEST_F(TeleporterTest, DelayZeroTeleportsTheFrameAfterEnteringWithTheSoundAtOnce) {
    Pads("delay = 0\n bUseScreenMask = false\n");
    // A first frame outside: 300 is 400 units from pad a at -100, far beyond the trigger radius of
    // 95 checked in the last test. The next position is 10 units off its centre, so that frame is
    // the entering one.
    hero.MoveTo(QEVector(0.0f, 0.0f, 300.0f));
    Frame();
    hero.MoveTo(QEVector(10.0f, 0.0f, -100.0f));
    Frame();
    EXPECT_TRUE(a->CountingDown());
    EXPECT_TRUE(a->bSoundPlayed) << "under a second left: the sound in the entering frame";
    EXPECT_EQ(hero.Count(MSG_STABLE_REPOSITION_HERO), 0) << "not in the entering frame";
    Frame();
    ASSERT_EQ(hero.Count(MSG_STABLE_REPOSITION_HERO), 1);
    const StableRepositionHero& m = hero.reposition;
    EXPECT_FLOAT_EQ(m.position.z, -400.0f) << "at the destination";
    EXPECT_FLOAT_EQ(m.yaw, 1.25f);
    EXPECT_EQ(m.bChangeState, 1);
    EXPECT_EQ(m.bMasked, 0) << "bUseScreenMask";
    EXPECT_EQ(m.bResetCamera, 1);
    EXPECT_EQ(m.bMusic, 0);
    EXPECT_TRUE(b->bArrived) << "the destination heard 139";
    EXPECT_FALSE(a->CountingDown());
}

TEST_F(TeleporterTest, AHeroArrivingInAPadDoesNotStartItUntilHeHasLeftIt) {
    Pads("delay = 0\n");
    hero.MoveTo(QEVector(0.0f, 0.0f, -100.0f));
    Frame();
    Frame();
    ASSERT_EQ(hero.Count(MSG_STABLE_REPOSITION_HERO), 1);
    EXPECT_EQ(hero.reposition.bMasked, 1);
    // The test carries out the move itself, from the position in the message, which puts the hero
    // in the middle of pad b.
    hero.MoveTo(hero.reposition.position);
    // Further down, 63 frames in the pad are enough for b to teleport him, so 120 would show a
    // countdown that had wrongly begun.
    for (int i = 0; i < 120; i++) {
        Frame();
    }
    EXPECT_FALSE(b->CountingDown()) << "arrived: no countdown";
    // Outside both pads: 400 units from b and 100 from a, only 5 more than the radius. Much nearer
    // to a, its zero delay would send him off again.
    hero.MoveTo(QEVector(0.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_FALSE(b->bArrived) << "left once";
    hero.MoveTo(QEVector(0.0f, 0.0f, -400.0f));
    Frame();
    EXPECT_TRUE(b->CountingDown());
    EXPECT_FALSE(b->bSoundPlayed) << "a full second left";
    for (int i = 0; i < 2; i++) {
        Frame();
    }
    EXPECT_TRUE(b->bSoundPlayed) << "its last second began";
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_EQ(hero.Count(MSG_STABLE_REPOSITION_HERO), 2);
    EXPECT_FLOAT_EQ(hero.reposition.position.z, -100.0f);
}

TEST_F(TeleporterTest, LeavingCancelsADyingHeroStaysAnd268TeleportsAtOnce) {
    Pads("delay = 1\n");
    hero.MoveTo(QEVector(0.0f, 0.0f, -100.0f));
    Frame();
    ASSERT_TRUE(a->CountingDown());
    hero.MoveTo(QEVector(0.0f, 0.0f, 50.0f));
    Frame();
    EXPECT_FALSE(a->CountingDown()) << "leaving cancels";
    hero.MoveTo(QEVector(0.0f, 0.0f, -100.0f));
    hero.bDying = true;
    // 70 frames outlast the one second delay. The countdown runs out as usual, but no re-placement
    // is sent to a dying hero.
    for (int i = 0; i < 70; i++) {
        Frame();
    }
    EXPECT_EQ(hero.Count(MSG_STABLE_REPOSITION_HERO), 0);
    EXPECT_FALSE(a->CountingDown()) << "the countdown still ended";
    hero.bDying = false;
    // No frame runs between the message and the checks, so the re-placement has to be sent inside
    // this call, without any countdown.
    a->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(hero.Count(MSG_STABLE_REPOSITION_HERO), 1);
    EXPECT_FALSE(a->flags & PROPFLAG_FUNCTIONING);
}

TEST_F(TeleporterTest, APadStandsOnTheGroundAndOneAtTheOriginKeepsItsRotation) {
    LoadChunk("[Teleporter] {\n pos = 0 40 0\n}\n[Teleporter] {\n pos = 30 40 -200\n}\n");
    Teleporter* origin = Get<Teleporter>("Teleporter", 0);
    Teleporter* placed = Get<Teleporter>("Teleporter", 1);
    EXPECT_NEAR(origin->GetPos().y, 0.0f, 1e-3f);
    EXPECT_NEAR(placed->GetPos().y, 0.0f, 1e-3f);
    // Elements 0 and 5 lie on the matrix diagonal, where an unrotated prop has 1.
    EXPECT_FLOAT_EQ(origin->pLocalToWorld->m[0], 1.0f) << "x = z = 0: the placed rotation stays";
    EXPECT_FLOAT_EQ(origin->pLocalToWorld->m[5], 1.0f);
    EXPECT_NEAR(origin->trigger.GetRadiusSquared(), 95.0f * 95.0f, 1e-2f);
    EXPECT_FLOAT_EQ(placed->effectPos.y, 50.0f);
}

} // namespace
