// The pirate boat: no target, no ball and no shot; the seeded one-in-fifty
// wait; the ball leaving on the second frame after the draw and arcing to
// the target; the blast reaching only race vehicles within 700.
#include "game/vehicles/props/RacePirateBoat.h"

#include <gtest/gtest.h>

#include "PropsWorld.h"
#include "engine/core/scene/SceneFixture.h"
#include "game/props/base/PropMessages.h"
#include "support/TestLimits.h"

// The fixture adds a live scene to the props world, because the blast finds its victims through
// the scene. A test makes a boat, waits out the random draw with WaitForShot, then steps frames by
// hand.
class PirateBoatTest : public PropsWorld {
protected:
    void SetUp() override {
        PropsWorld::SetUp();
        QESceneManagerInit init = {};
        init.loadTimeSlice = 2.0f;
        scene.Init(&init);
        scene.bDeliverRanged = true;
    }
    void TearDown() override {
        maker.Clear();
        // The blast test gives the scene pointers to Listeners on its own stack. They are gone by
        // now, so the list is emptied before Deinit.
        scene.props.clear();
        scene.Deinit();
        PropsWorld::TearDown();
    }
    RacePirateBoat* Boat(const std::string& lines) {
        StaticFXPropDescriptor* d = maker.Type<StaticFXPropDescriptor, RacePirateBoat>("Model = TestBoat\n");
        RacePirateBoat* b = maker.Make<StaticFXPropDescriptor, RacePirateBoat>(d, "pos = 0 0 0\n" + lines);
        return b;
    }
    // The ball the deferred creation hands over.
    RacePirateBoat* Armed(const std::string& lines) {
        RacePirateBoat* b = Boat(lines);
        b->pCannonball = &ball;
        return b;
    }
    // Frames until the draw puts the boat in state 1; -1 past limit.
    int WaitForShot(RacePirateBoat* b, int limit) {
        for (int f = 1; f <= limit; f++) {
            // One frame per check, because FIRE_FIRING lasts a single frame and a longer step
            // could jump over it.
            Frames(b, 1);
            if (b->fireState == RacePirateBoat::FIRE_FIRING) {
                return f;
            }
        }
        return -1;
    }

    TestScene scene;
    Listener ball;
};

TEST_F(PirateBoatTest, WithoutATargetItNeverFires) {
    // The last waypoint lies only about 0.07 from the boat at the origin, and the boat treats that
    // as no target.
    for (const char* lines : {"", "Target {\n  Aim = 5 0 5\n}\n", "Target {\n  Waypoint = 0.05 0 0.05\n}\n"}) {
        SCOPED_TRACE(lines);
        RacePirateBoat* b = Boat(lines);
        EXPECT_EQ(b->fireState, RacePirateBoat::FIRE_NEVER);
        EXPECT_EQ(b->pCannonball, nullptr);
        // At one chance in fifty, a boat able to fire would stay quiet for 300 frames only about
        // 0.2% of the time.
        Frames(b, 300);
        EXPECT_EQ(b->fireState, RacePirateBoat::FIRE_NEVER);
    }
}

TEST_F(PirateBoatTest, TheTargetPicksTheCannonFacingIt) {
    RacePirateBoat* right = Boat("Target {\n  Waypoint = 1000 0 -600\n}\n");
    EXPECT_EQ(right->fireState, RacePirateBoat::FIRE_WAITING);
    EXPECT_EQ(right->target.x, 1000.0f);
    EXPECT_EQ(right->muzzle.x, 60.0f) << "R_Cannon01, on the +X side";
    RacePirateBoat* left = Boat("Target {\n  Waypoint = -1000 0 600\n}\n");
    EXPECT_EQ(left->muzzle.x, -60.0f) << "R_Cannon02";
    EXPECT_EQ(left->muzzle.y, 40.0f);
}

TEST_F(PirateBoatTest, ShotsComeOneInFiftyFramesAndLeaveOnTheSecondFrame) {
    RacePirateBoat* b = Armed("Target {\n  Waypoint = 1000 0 -600\n}\n");
    // A one-in-fifty draw has a mean wait of 50 and a spread of about 49.5. Over 400 waits the
    // mean strays by about 2.5, so 42 to 58 allows roughly three times that; over 40 waits it
    // strays by about 7.8, hence the wider limits.
    const int waits = Test_UnderMemcheck() ? 40 : 400;
    long total = 0;
    for (int i = 0; i < waits; i++) {
        const int f = WaitForShot(b, 2000);
        ASSERT_GT(f, 0);
        total += f;
        // Put back by hand, so the next wait starts at once and no flight frames enter the total.
        b->fireState = RacePirateBoat::FIRE_WAITING;
    }
    const double mean = (double)total / waits;
    EXPECT_GT(mean, Test_UnderMemcheck() ? 25.0 : 42.0);
    EXPECT_LT(mean, Test_UnderMemcheck() ? 80.0 : 58.0);

    // A marker position away from the flight path, so any move of the ball shows.
    ball.matrix.SetTranslation(QEVector(1.0f, 2.0f, 3.0f));
    ASSERT_GT(WaitForShot(b, 2000), 0);
    Frames(b, 1);
    EXPECT_EQ(b->fireState, RacePirateBoat::FIRE_FLYING);
    EXPECT_EQ(ball.GetPos().x, 1.0f) << "not yet on the first frame";
    Frames(b, 1);
    EXPECT_NE(ball.GetPos().x, 1.0f) << "moving on the second";
    Frames(b, 74); // half way: 75 frames of the 150
    // Half way between muzzle and target, x is (60 + 1000) / 2 = 530 and y is (40 + 0) / 2 = 20
    // before the arc is added.
    EXPECT_NEAR(ball.GetPos().x, 0.5f * (60.0f + 1000.0f), 1.0f);
    EXPECT_NEAR(ball.GetPos().y, 20.0f + 250.0f, 1.0f) << "raised 250 at the middle";
}

TEST_F(PirateBoatTest, TheBlastKnocksOnlyRaceVehiclesWithin700) {
    RacePirateBoat* b = Armed("Target {\n  Waypoint = 1000 0 -600\n}\n");
    Listener near, far, crate;
    near.type.searchMask = PROP_RaceVehicle;
    far.type.searchMask = PROP_RaceVehicle;
    // The impact is at (1000, 0, -600): near is 600 away, far 710, and the crate sits right on it,
    // so only its missing mask can spare it.
    near.matrix.SetTranslation(QEVector(1600.0f, 0.0f, -600.0f));
    far.matrix.SetTranslation(QEVector(1000.0f, 0.0f, 110.0f));
    crate.matrix.SetTranslation(QEVector(1000.0f, 0.0f, -600.0f));
    for (Listener* p : {&near, &far, &crate}) {
        scene.AddProp(p);
    }
    ASSERT_GT(WaitForShot(b, 2000), 0);
    Frames(b, 1);
    int flight = 0;
    // The cap of 200 ends the loop even if the ball never lands.
    while (b->fireState == RacePirateBoat::FIRE_FLYING && flight < 200) {
        EXPECT_TRUE(near.heard.empty()) << "not before the ball lands";
        Frames(b, 1);
        flight++;
    }
    EXPECT_NEAR(flight, 150, 1) << "2.5 s";
    EXPECT_EQ(b->fireState, RacePirateBoat::FIRE_WAITING);
    EXPECT_EQ(b->flightTime, 0.0f);
    EXPECT_EQ(near.heard, std::vector<int>{MSG_EXPLODE});
    EXPECT_TRUE(far.heard.empty()) << "710 away";
    EXPECT_TRUE(crate.heard.empty()) << "not a race vehicle";
    // The ball returns to the boat's own x of 0, not to the muzzle at 60.
    EXPECT_EQ(ball.GetPos().x, 0.0f) << "the ball back at the boat";
}
