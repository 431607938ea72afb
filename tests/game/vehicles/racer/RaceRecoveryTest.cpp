// The stuck watch and the reset onto the route: a human pressing on
// without moving, steering, backing away, an AI racer its driver finds
// stuck, a racer trapped among walls, a spot held by another racer, the
// heading after the reset, and the freeze that keeps restarting the watch.
#include <gtest/gtest.h>

#include <cmath>

#include "RacerWorld.h"
#include "framework/PXMath.h"

namespace {

// Runs the stuck watch frame by frame on a wedged racer and checks when it arms, cancels and puts
// the racer back on the route. UpdateSafePos moves safePosState from watching to a human or AI
// stuck state, then to a pending reset that fades the racer out, and back to watching once it is
// placed. Watch supplies what that needs in each frame: the clock, a movement state and a last
// position equal to the present one. Watch and Frames act on the member v, so a test about another
// racer has to point v at it first.
class RaceRecoveryTest : public RacerTrack {
protected:
    void SetUp() override {
        RacerTrack::SetUp();
        race = MakeRace(2);
        type = RacerType();
        v = Racer(type, race, 0);
        // Off the track between waypoints 2 and 3, wedged.
        wedged = Along(race, 2, 0.4f) * 1.1f;
        // The factor of 1.1 pushes the spot outward from the origin but also lifts its height, so
        // y is set back to the waypoints' 10.
        wedged.y = 10.0f;
        Place(v, wedged);
    }
    // Frames of the watch with the racer pressing on in state move (not
    // moving: its last position is where it is).
    void Watch(int frames, u32 move = Vehicle::MOVE_ACCELERATING) {
        for (int f = 0; f < frames; f++) {
            Tick();
            // Written again in each frame, before the update that reads it, so nothing the racer
            // did earlier can pass for movement or steering.
            v->movementState = move;
            v->lastPosition = v->GetPos();
            v->UpdateSafePos();
        }
    }
    // Watch frames while the state stays `state` (at most 30 s).
    int Frames(int state) {
        int f = 0;
        // The limit of 1800 frames ends the loop if the state never changes, and that count then
        // fails the caller's check.
        while (v->safePosState == state && f < 60 * 30) {
            Watch(1);
            f++;
        }
        return f;
    }
    ScriptedRace* race = nullptr;
    RaceVehicleDescriptor* type = nullptr;
    TestRacer* v = nullptr;
    QEVector3 wedged;
};

TEST_F(RaceRecoveryTest, AHumanPressingOnAgainstAWallIsPutBackOnTheRouteAfterThreeSecondsAndAFade) {
    // Started only so that the reset has a shrink to end.
    v->shrink.Start();
    EXPECT_NEAR(Frames(RaceVehicle::SAFE_WATCHING), 30, 1) << "half a second";
    ASSERT_EQ(v->safePosState, RaceVehicle::SAFE_HUMAN_STUCK);
    EXPECT_NEAR(Frames(RaceVehicle::SAFE_HUMAN_STUCK), 180, 1) << "three seconds";
    ASSERT_EQ(v->safePosState, RaceVehicle::SAFE_RESET_PENDING);
    EXPECT_FLOAT_EQ(v->resetFade, 1.0f) << "armed from watching: the fade starts next frame";
    Watch(30);
    EXPECT_NEAR(v->resetFade, 0.5f, 0.02f) << "fading out";
    EXPECT_NEAR(Frames(RaceVehicle::SAFE_RESET_PENDING), 30, 1) << "reset after a second of fading";
    EXPECT_EQ(v->safePosState, RaceVehicle::SAFE_WATCHING);
    EXPECT_FLOAT_EQ(v->resetFade, 1.0f);

    // On the nearest waypoint, 20 up, facing the next one.
    TAWayPointData* w = v->currentWaypoint;
    ASSERT_NE(w, nullptr);
    // Asked from the wedged spot, because the racer itself has moved onto the waypoint by now.
    EXPECT_EQ(w, race->GetNearestPointAll(wedged));
    EXPECT_EQ(v->nextWaypoint, w->next);
    EXPECT_EQ(v->previousWaypoint, w->previous);
    EXPECT_NEAR(v->GetPos().x, w->position.x, 1.0f);
    EXPECT_NEAR(v->GetPos().z, w->position.z, 1.0f);
    const QEVector3 along = Normalise(w->next->position - w->position);
    // Within about 2.6 degrees of the route.
    EXPECT_GT(v->GetDir().Dot(along), 0.999f);
    EXPECT_FLOAT_EQ(v->pPhysics->rotation.x, 0.0f);
    EXPECT_EQ(v->shrink.state, RaceVehicle::Shrunk::NORMAL) << "the shrink ended";
    EXPECT_FLOAT_EQ(v->shrink.scale, 1.0f);
    EXPECT_FALSE(v->pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR));
}

TEST_F(RaceRecoveryTest, SteeringOrOtherStatesKeepTheWatchTimerAtZero) {
    for (u32 move : {Vehicle::MOVE_ACCELERATING | Vehicle::MOVE_STEER_LEFT,
                     Vehicle::MOVE_ACCELERATING | Vehicle::MOVE_STEER_RIGHT, (u32)Vehicle::MOVE_BRAKING, 1u}) {
        // Twice the half second that would arm the watch if these states counted.
        Watch(60, move);
        EXPECT_FLOAT_EQ(v->safePosTimer, 0.0f) << move;
        EXPECT_EQ(v->safePosState, RaceVehicle::SAFE_WATCHING) << move;
    }
    Watch(40, Vehicle::MOVE_REVERSING);
    EXPECT_EQ(v->safePosState, RaceVehicle::SAFE_HUMAN_STUCK) << "reversing straight counts";
}

TEST_F(RaceRecoveryTest, BackingAwayMoreThanTwoHundredCancelsTheReset) {
    Watch(40);
    ASSERT_EQ(v->safePosState, RaceVehicle::SAFE_HUMAN_STUCK);
    // About 70 of the 180 stuck frames have gone by then, so only the distance can change the
    // state below.
    Watch(60);
    Place(v, wedged + V3(0, 0, 190));
    Watch(1);
    EXPECT_EQ(v->safePosState, RaceVehicle::SAFE_HUMAN_STUCK) << "190 is still within";
    // Both offsets are measured from the wedged spot, where the watch armed, so this is 210 and
    // not a further step of 20.
    Place(v, wedged + V3(0, 0, 210));
    Watch(1);
    EXPECT_EQ(v->safePosState, RaceVehicle::SAFE_WATCHING);
    EXPECT_FLOAT_EQ(v->safePosTimer, 0.0f);
}

TEST_F(RaceRecoveryTest, AnAIRacerArmsAfterThreeStuckReportsAndGivesUpAfterTwentySeconds) {
    TestRacer* ai = Racer<AiRacer>(type, race, 1);
    Place(ai, wedged);
    v = ai;
    Watch(40);
    ASSERT_EQ(ai->safePosState, RaceVehicle::SAFE_AI_STUCK);
    // Stands for the driver's report; while it is set, each frame adds one count, and the third
    // makes more than two.
    ai->aiStuckTime = 1.0f;
    Watch(2);
    EXPECT_EQ(ai->safePosState, RaceVehicle::SAFE_AI_STUCK);
    Watch(1);
    EXPECT_EQ(ai->safePosState, RaceVehicle::SAFE_RESET_PENDING) << "more than two counts";

    TestRacer* calm = Racer<AiRacer>(type, race, 1);
    Place(calm, wedged);
    v = calm;
    Watch(40);
    ASSERT_EQ(calm->safePosState, RaceVehicle::SAFE_AI_STUCK);
    // Armed after about 30 frames, this racer gives up near frame 1230 of 1241; the frames left
    // over are too few to arm it again.
    Watch(60 * 20 + 1);
    EXPECT_EQ(calm->safePosState, RaceVehicle::SAFE_WATCHING);
}

TEST_F(RaceRecoveryTest, ATrappedRacerArmsAfterThreeSecondsFromAnyState) {
    int frames = 0;
    while (v->safePosState != RaceVehicle::SAFE_RESET_PENDING && frames < 60 * 5) {
        frames++;
        Tick();
        // This state keeps the ordinary watch at zero, so only the wall contacts can arm the
        // reset.
        v->movementState = 1;
        for (int i = 0; i < 3; i++) {
            v->pBoxCollision->wall.results[i].Init();
        }
        // No collision pass runs here, so the three contacts are written by hand for each update.
        v->pBoxCollision->wall.count = 3;
        v->UpdateSafePos();
    }
    EXPECT_NEAR(frames, 180, 1) << "three seconds";
    EXPECT_EQ(v->safePosState, RaceVehicle::SAFE_RESET_PENDING);
    EXPECT_NEAR(v->resetFade, 1.0f - 2.0f * kDt, 1e-5f) << "armed with the fade begun";
}

TEST_F(RaceRecoveryTest, AResetOntoAHeldSpotWaitsInvisibleUntilTheOtherRacerLeaves) {
    TAWayPointData* w = race->GetNearestPointAll(wedged);
    TestRacer* other = Racer(type, race, 1);
    // This racer is never updated, so it holds the spot until the test moves it.
    Place(other, w->position + V3(20, 0, 0)); // within 1.5 ObjectRadius = 30
    Watch(40);
    Watch(60 * 3 + 1);
    ASSERT_EQ(v->safePosState, RaceVehicle::SAFE_RESET_PENDING);
    // Twice the length of the fade, so the fade is over and only the held spot delays the reset.
    Watch(60 * 2);
    EXPECT_EQ(v->safePosState, RaceVehicle::SAFE_RESET_PENDING) << "still waiting";
    EXPECT_FLOAT_EQ(v->resetFade, 0.0f) << "invisible";
    Place(other, w->position + V3(40, 0, 0));
    // One frame is enough: 40 is beyond the 30, and the fade is already at 0.
    Watch(1);
    EXPECT_EQ(v->safePosState, RaceVehicle::SAFE_WATCHING);
    EXPECT_EQ(v->currentWaypoint, w);
    EXPECT_FLOAT_EQ(v->resetFade, 1.0f);
}

TEST_F(RaceRecoveryTest, WhileFrozenTheWatchKeepsRestarting) {
    Start(v);
    v->frozenEndTime = gb.gameTime + 10.0f;
    for (int f = 0; f < 60 * 5; f++) {
        Tick();
        // Runs before the watch because the frozen move is what restarts it; the movement is then
        // forced, which without the freeze would arm the watch after 30 frames.
        v->MoveUpdate();
        v->movementState = Vehicle::MOVE_ACCELERATING;
        v->lastPosition = v->GetPos();
        v->UpdateSafePos();
        ASSERT_EQ(v->safePosState, RaceVehicle::SAFE_WATCHING) << f;
    }
    // A slowing hit restarts it too, unless a reset is pending.
    SlowMessage slow;
    slow.factor = 0.5f;
    v->bSafePosTracking = true;
    v->Message(&slow);
    EXPECT_FALSE(v->bSafePosTracking);
    // A pending reset must run to its end, so the same hit now leaves the tracking on.
    v->safePosState = RaceVehicle::SAFE_RESET_PENDING;
    v->bSafePosTracking = true;
    v->Message(&slow);
    EXPECT_TRUE(v->bSafePosTracking);
}

} // namespace
