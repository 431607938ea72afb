// The mobile platform: path timing on open and closed paths, stop and
// resume, facing the path, the guards on empty paths and speeds, the
// hero's timeouts, growing and shrinking, the move commands and the
// special rider; the class-wide descriptor list.
#include <gtest/gtest.h>

#include <math.h>

#include "TraversalWorld.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"

namespace {

// Mover has tilt and sway turned off, so its position can be compared with the path alone. Plain
// is a platform of another class, there to be refused by the descriptor queries.
const char* const kTypes = "[Mover]\nalias = CLS_MobilePlatform\nModel = Slab\nmaxTilt = 0\nEnableSway = false\n"
                           "[Swayer]\nalias = CLS_MobilePlatform\nModel = Slab\n"
                           "[Plain]\nalias = CLS_Platform\nModel = Slab\n";

// An open path 1000 long along X; a closed square loop of 4000.
const char* const kOpen = " waypoints {\n  waypoint = 0 100 0\n  waypoint = 1000 100 0\n }\n";
// The last waypoint repeats the first, and that is what makes the path looped; no key asks for it.
const char* const kLoop = " waypoints {\n  waypoint = 0 100 0\n  waypoint = 1000 100 0\n  waypoint = 1000 100 1000\n"
                          "  waypoint = 0 100 1000\n  waypoint = 0 100 0\n }\n";

// The test's lines follow bFunctioning = true, so a test can repeat the key with false to start
// the platform at rest. Each line must end in a newline.
std::string Placement(const char* type, const std::string& lines, const char* path = kOpen) {
    return std::string("[") + type + "] {\n bFunctioning = true\n" + lines + path + "}\n";
}

// Builds platforms from scene text and steps them at 60 frames a second, so frame counts in the
// tests are seconds times 60.
class MobileWorld : public TraversalWorld {
protected:
    MobilePlatform* Make(const std::string& lines, const char* path = kOpen) {
        if (!bSceneUp) {
            StartScene(kTypes);
        }
        LoadChunk(Placement("Mover", lines, path));
        return static_cast<MobilePlatform*>(scene.props.back());
    }
    static float X(QEProp* p) { return p->GetPos().x; }
};

TEST_F(MobileWorld, TwoPlatformsOnePathHalfATripApartStayHalfATripApart) {
    MobilePlatform* a = Make(" speed = 130\n");
    MobilePlatform* b = Make(" speed = 130\n startTime = 0.5\n");
    // A minute at 130 over a length of 1000 is nearly eight trips of 7.7 s, so the gap is checked
    // across several turns at both ends.
    for (int frame = 0; frame < 60 * 60; frame++) {
        // Both platforms are stepped in the same call, so they see the same time.
        Frames({a, b}, 1);
        const float ta = a->GetTime(), da = (float)a->direction;
        const float tb = b->GetTime(), db = (float)b->direction;
        // Along the cycle 0..2 (out then back): half a trip apart.
        const float ua = da ? 2.0f - ta : ta, ub = db ? 2.0f - tb : tb;
        // The difference can be as low as -2; adding 4, two whole cycles, keeps the argument of
        // fmodf positive.
        float gap = fmodf(ub - ua + 4.0f, 2.0f);
        ASSERT_NEAR(gap, 0.5f, 2e-3f) << "frame " << frame;
    }
}

TEST_F(MobileWorld, APeriodGivesTheTripTimeWhateverTheLength) {
    struct Case {
        const char* path;
        float period, trip, cycle;
    } cases[] = {{kOpen, 10.0f, 10.0f, 20.0f}, {kLoop, 10.0f, 10.0f, 10.0f}, {kOpen, 20.0f, 20.0f, 40.0f}};
    for (const Case& c : cases) {
        // The period wins over the speed: at a speed of 5 the open path would take 200 s, not 10.
        MobilePlatform* p = Make(" speed = 5\n period = " + std::to_string(c.period) + "\n", c.path);
        EXPECT_NEAR(p->tripTime, c.trip, 1e-3f);
        EXPECT_NEAR(p->cycleTime, c.cycle, 1e-3f);
        EXPECT_EQ(p->path.bLooped, c.path == kLoop);
        Frames(p, (int)(c.trip * 60.0f + 0.5f));
        // Comparing pointers works because the cases hold kOpen and kLoop themselves. Only the
        // open path has a far end to check and a second trip to make.
        if (c.path == kOpen) {
            EXPECT_NEAR(X(p), 1000.0f, 0.5f) << "at the far end after one trip";
            Frames(p, (int)(c.trip * 60.0f + 0.5f));
        }
        EXPECT_NEAR(X(p), 0.0f, 0.5f) << "back at the start";
        EXPECT_NEAR(p->GetPos().z, 0.0f, 0.5f);
    }
}

TEST_F(MobileWorld, StoppingAndStartingAgainResumesFromTheSamePlace) {
    MobilePlatform* p = Make(" speed = 200\n");
    Frames(p, 90);
    const float at = X(p);
    Send(p, PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_FALSE(p->bMoving);
    // Five seconds is one whole trip. Had the path time run on from 1.5 s, the platform would be
    // on its way back near 700 and not at about 300.
    Frames(p, 300);
    EXPECT_FLOAT_EQ(X(p), at) << "held while stopped";
    Send(p, PROPFLAG_MSG_FUNCTION_ON);
    Frames(p, 1);
    // One frame at a speed of 200 covers 3.3, so a margin of 5 allows a single step and no jump.
    EXPECT_NEAR(X(p), at, 5.0f) << "moves on from where it stopped";
    EXPECT_GT(X(p), at);
}

TEST_F(MobileWorld, ATurnSpeedTurnsAtMostThatMuchAnUpdateTowardTheDirectionOfTravel) {
    // The placed yaw of 1.0 is off the path's direction, so the platform must also turn from the
    // first update. Ten seconds at 300 covers 3000, which takes it past corners of the square.
    MobilePlatform* p = Make(" speed = 300\n turnSpeed = 0.05\n rot = 0 1.0 0\n", kLoop);
    float previous = p->platform.GetPYR().y;
    float biggest = 0.0f;
    for (int frame = 0; frame < 600; frame++) {
        Frames(p, 1);
        const float yaw = p->platform.GetPYR().y;
        // The smallest angle is used so that a yaw wrapping round a full turn doesn't read as a
        // huge step.
        biggest = fmaxf(biggest, fabsf(PXMath_GetSmallestAngle(previous, yaw)));
        previous = yaw;
    }
    EXPECT_LE(biggest, 0.05f + 1e-5f);
    EXPECT_GT(biggest, 0.049f) << "it does turn at the corners";
    // Along +X the yaw that faces the path is pi/2; it faces the path's own
    // direction on the way back too.
    MobilePlatform* q = Make(" speed = 200\n turnSpeed = 0.05\n");
    Frames(q, 150);
    EXPECT_NEAR(PXMath_GetSmallestAngle(q->platform.GetPYR().y, 1.5707963f), 0.0f, 1e-3f);
    // 450 frames are 7.5 s against a trip of 5 s, so the platform is now on its way back while its
    // yaw stays the same.
    Frames(q, 300);
    EXPECT_EQ(q->direction, 1);
    EXPECT_NEAR(PXMath_GetSmallestAngle(q->platform.GetPYR().y, 1.5707963f), 0.0f, 1e-3f);
}

// Trip time comes from length and speed, so a zero in either could give infinity or NaN. A rider
// is carried along because such a value would spread to its position too.
TEST_F(MobileWorld, PathsAndSpeedsThatGiveNoTripHoldThePlatformAtItsStartWithFiniteNumbers) {
    struct Case {
        const char* lines;
        const char* path;
        float x;
    } cases[] = {
        {" speed = 0\n", kOpen, 0.0f},
        {" speed = 0\n period = -3\n", kOpen, 0.0f},
        {" speed = 100\n", " waypoints {\n  waypoint = 40 100 0\n  waypoint = 40 100 0\n }\n", 40.0f},
        {" speed = 100\n", " waypoints {\n  waypoint = 70 100 0\n }\n", 70.0f},
    };
    for (const auto& c : cases) {
        MobilePlatform* p = Make(c.lines, c.path);
        RiderProp* r = Rider(c.x, 110, 0);
        r->Board(p);
        Frames(p, 120);
        EXPECT_TRUE(isfinite(p->cycleTime) && p->cycleTime > 0.0f) << c.lines << c.path;
        EXPECT_TRUE(isfinite(p->timeOffset));
        EXPECT_NEAR(X(p), c.x, 1e-3f) << c.lines << c.path;
        EXPECT_TRUE(isfinite(r->GetPos().x) && isfinite(r->GetPos().y));
    }
    MobilePlatform* backward = Make(" speed = -200\n");
    EXPECT_NEAR(backward->tripTime, 5.0f, 1e-3f) << "a negative speed is taken by its size";
}

TEST_F(MobileWorld, TheHerosTimeoutsSendOnAttachAfterAStayAndOnDetachOnce) {
    MobilePlatform* p = Make(" speed = 0\n");
    RiderProp* target = Rider(0, 0, 0);
    target->id = 40;
    QESceneManager::PropResolver_Add(target, "target");
    // word0 is the message to send and word1 the id of the prop that gets it, here the target
    // registered above.
    p->OnAttach.word0 = 501;
    p->OnAttach.word1 = 40;
    p->OnDetach.word0 = 502;
    p->OnDetach.word1 = 40;
    RiderProp* body = Rider(0, 110, 0);
    hero.prop = body;
    body->Board(p);
    Frames(p, 6);
    body->Leave(p);
    Frames(p, 6);
    EXPECT_EQ(target->Count(501), 0) << "on and off within 0.2 s";
    body->Board(p);
    // 0.2 s is 12 frames, and the thirteenth takes the timer clearly past it. In the same way 60 +
    // 13 frames pass the 72 that make up 1.2 s.
    Frames(p, 13);
    EXPECT_EQ(target->Count(501), 1) << "0.2 s aboard";
    body->Leave(p);
    Frames(p, 60);
    EXPECT_EQ(target->Count(502), 0) << "a second off is not yet 1.2";
    Frames(p, 13);
    EXPECT_EQ(target->Count(502), 1);
    Frames(p, 200);
    EXPECT_EQ(target->Count(502), 1) << "once";
    RiderProp* other = Rider(0, 110, 0);
    other->Board(p);
    Frames(p, 30);
    EXPECT_EQ(target->Count(501), 1) << "only the hero counts";
    QESceneManager::PropResolver_Remove(target);
}

TEST_F(MobileWorld, DisableShrinksOverASecondAndEnableGrowsBackOvershootingToOnePointTwo) {
    EXPECT_FLOAT_EQ(MobilePlatform::ScaleCurve(0.0f), 0.0f);
    EXPECT_NEAR(MobilePlatform::ScaleCurve(0.7888f), 1.2f, 1e-4f);
    EXPECT_NEAR(MobilePlatform::ScaleCurve(1.0f), 1.0f, 1e-4f);
    MobilePlatform* p = Make(" speed = 0\n");
    Frames(p, 1);
    RiderProp* a = Rider(0, 110, 0);
    ASSERT_TRUE(a->Board(p));
    Send(p, PROPFLAG_MSG_DISABLE);
    EXPECT_TRUE(p->flags & PROPFLAG_UPDATING) << "disabled only once it has vanished";
    Frames(p, 1);
    EXPECT_EQ(p->platform.GetNumAttached(), 0) << "riders are thrown off at once";
    EXPECT_EQ(a->Count(MSG_PLATFORM_DETACH), 1);
    EXPECT_FALSE(a->Board(p)) << "no boarding while it shrinks";
    int offAt = -1;
    for (int frame = 1; frame < 70 && (p->flags & PROPFLAG_UPDATING); frame++) {
        // Looks only at the first frame on which collision is found off. Progress falls by 1/60 a
        // frame, and 20/60 = 0.333 lies in the window, so the platform stops colliding about two
        // thirds of the way through shrinking.
        if (offAt < 0 && !p->collisionInfo.enabled) {
            offAt = frame;
            EXPECT_LT(p->scaleProgress, 0.35f);
            EXPECT_GT(p->scaleProgress, 0.33f);
        }
        Frames(p, 1);
    }
    EXPECT_FALSE(p->flags & PROPFLAG_UPDATING);
    EXPECT_FALSE(p->flags & PROPFLAG_VISIBLE);
    EXPECT_LE(p->scaleProgress, 0.0f);
    Send(p, PROPFLAG_MSG_ENABLE);
    EXPECT_TRUE(p->flags & PROPFLAG_UPDATING);
    float peak = 0.0f;
    for (int frame = 0; frame < 70; frame++) {
        Frames(p, 1);
        peak = fmaxf(peak, p->platform.scale.x);
    }
    // Samples come every 1/60, at about 0.783 and 0.8, and so miss the exact top of the curve at
    // 0.7888. The tolerance covers that.
    EXPECT_NEAR(peak, 1.2f, 2e-3f);
    EXPECT_FLOAT_EQ(p->scaleProgress, 1.0f);
    EXPECT_FLOAT_EQ(p->platform.scale.x, 1.0f) << "settles at exactly its placed size";
    EXPECT_TRUE(p->collisionInfo.enabled);
    EXPECT_TRUE(a->Board(p));
    // The reset message pops it in again over a second.
    Send(p, MSG_RESET);
    EXPECT_LT(p->scaleProgress, 0.1f);
    Frames(p, 61);
    EXPECT_FLOAT_EQ(p->scaleProgress, 1.0f);
}

TEST_F(MobileWorld, WhileScalingOnlyTheHeroWithItsTimerRunningMayBoard) {
    MobilePlatform* p = Make(" speed = 0\n");
    RiderProp* body = Rider(0, 110, 0);
    hero.prop = body;
    ASSERT_TRUE(body->Board(p));
    Send(p, MSG_RESET); // growing again
    body->Leave(p);
    EXPECT_TRUE(body->Board(p)) << "the hero's timer still runs";
    // After 20 frames the platform is only a third grown, so the next boarding still depends on
    // the hero's timer.
    Frames(p, 20);
    body->Leave(p);
    RiderProp* other = Rider(0, 110, 0);
    EXPECT_TRUE(body->Board(p)) << "its detach timer runs";
    // With the 20 before, this makes 100 frames, enough for the one-second growth to end. The last
    // part then starts a fresh one with its own reset.
    Frames(p, 80);
    body->Leave(p);
    Frames(p, 80); // the detach timer runs out
    Send(p, MSG_RESET);
    Frames(p, 1);
    EXPECT_FALSE(other->Board(p));
}

TEST_F(MobileWorld, SingleMoveGoesOneWaypointPerMoveForwardAndIgnoresItWithoutWaypoints) {
    const char* three = " waypoints {\n  waypoint = 0 100 0\n  waypoint = 500 100 0\n  waypoint = 1000 100 0\n }\n";
    MobilePlatform* p = Make(" speed = 500\n bSingleMove = true\n bFunctioning = false\n", three);
    Frames(p, 60);
    EXPECT_NEAR(X(p), 0.0f, 1e-3f) << "waits for a command";
    Send(p, MSG_MOVE_FORWARD);
    // Four seconds at 500 would cover 2000, so being near 500 shows that it really stopped. It may
    // pass the waypoint by part of a step, 8.3 a frame, hence the margin of 15.
    Frames(p, 240);
    EXPECT_NEAR(X(p), 500.0f, 15.0f) << "stopped at the next waypoint";
    EXPECT_FALSE(p->flags & PROPFLAG_FUNCTIONING);
    // Stopping cleared the functioning flag, so the next leg needs a command of its own.
    Send(p, MSG_MOVE_FORWARD);
    Frames(p, 240);
    EXPECT_NEAR(X(p), 1000.0f, 15.0f);
    MobilePlatform* none = Make(" bSingleMove = true\n bFunctioning = false\n", "");
    Send(none, MSG_MOVE_FORWARD);
    EXPECT_FALSE(none->flags & PROPFLAG_FUNCTIONING) << "no waypoint to move to";
    // Updating a platform that has no path at all must also get through.
    Frames(none, 10);
}

TEST_F(MobileWorld, EndToEndRunsToTheEndSendsOnPathEndAndComesBackOnMoveToStart) {
    MobilePlatform* p = Make(" speed = 400\n bMoveEndToEnd = true\n bFunctioning = false\n");
    RiderProp* target = Rider(0, 0, 0);
    target->id = 41;
    QESceneManager::PropResolver_Add(target, "");
    p->OnPathEnd.word0 = 503;
    p->OnPathEnd.word1 = 41;
    Send(p, MSG_MOVE_FORWARD);
    Frames(p, 300);
    // End-to-end movement sets the platform on the end point itself, so the comparison is exact,
    // unlike the margin that single moves need.
    EXPECT_FLOAT_EQ(X(p), 1000.0f) << "placed at the end";
    EXPECT_EQ(target->Count(503), 1);
    EXPECT_FALSE(p->flags & PROPFLAG_FUNCTIONING);
    Send(p, MSG_MOVE_TO_START);
    Frames(p, 60);
    EXPECT_LT(X(p), 990.0f) << "on its way back";
    Frames(p, 300);
    EXPECT_FLOAT_EQ(X(p), 0.0f);
    // Arriving back at the start sends nothing; the message belongs to the far end.
    EXPECT_EQ(target->Count(503), 1);
    QESceneManager::PropResolver_Remove(target);
}

TEST_F(MobileWorld, AMoveToStartWaitsForTheSpecialRiderAndMoveForwardIsIgnoredWhileItRides) {
    MobilePlatform* p = Make(" speed = 400\n bMoveEndToEnd = true\n bFunctioning = false\n");
    Send(p, MSG_MOVE_FORWARD);
    Frames(p, 300);
    ASSERT_FLOAT_EQ(X(p), 1000.0f);
    Send(p, MSG_SPECIAL_RIDER_WAITING);
    Send(p, MSG_WAIT_FOR_SPECIAL_RIDER);
    EXPECT_TRUE(p->bWaitForSpecialRider);
    // The command is kept and not dropped: it is sent only this once, and the platform sets off
    // later when the special rider boards.
    Send(p, MSG_MOVE_TO_START);
    Frames(p, 60);
    EXPECT_FLOAT_EQ(X(p), 1000.0f) << "postponed";
    RiderProp* plain = Rider(1000, 110, 0);
    plain->Board(p);
    Frames(p, 60);
    EXPECT_FLOAT_EQ(X(p), 1000.0f) << "a rider that is not the special one changes nothing";
    RiderProp* friendly = Rider(1000, 110, 0);
    friendly->bSpecial = true;
    friendly->Board(p);
    EXPECT_TRUE(p->bSpecialRiderAboard);
    // The way back takes 2.5 s, or 150 frames, so 400 leave plenty of time to arrive and stop.
    Frames(p, 400);
    EXPECT_FLOAT_EQ(X(p), 0.0f) << "carried out once the special rider is aboard";
    Send(p, MSG_MOVE_FORWARD);
    Frames(p, 60);
    EXPECT_FLOAT_EQ(X(p), 0.0f) << "ignored while it rides";
    friendly->Leave(p);
    // The forward command sent during the ride was thrown away, not stored, so it has to be sent
    // again after the rider leaves.
    Send(p, MSG_MOVE_FORWARD);
    Frames(p, 60);
    EXPECT_GT(X(p), 0.0f);
}

TEST_F(MobileWorld, TheDescriptorListHoldsEveryMobileTypeAndAnswersTheQueries) {
    StartScene(kTypes);
    LoadChunk(Placement("Mover", "") + Placement("Swayer", "") + "[Plain] {\n pos = 0 0 0\n}\n");
    QEPropDescriptor* mover = SceneProp("Mover")->pDescriptor;
    QEPropDescriptor* swayer = SceneProp("Swayer")->pDescriptor;
    EXPECT_TRUE(MobilePlatformDescriptor::IsDescriptor(mover));
    EXPECT_TRUE(MobilePlatformDescriptor::IsDescriptor(swayer));
    EXPECT_FALSE(MobilePlatformDescriptor::IsDescriptor(SceneProp("Plain")->pDescriptor));
    EXPECT_FALSE(MobilePlatformDescriptor::IsDescriptor(nullptr));
    int n = 0;
    // Only the two mobile types may be counted. The plain platform is loaded in the same chunk but
    // must not join this list.
    for (MobilePlatformDescriptor* d = MobilePlatformDescriptor::GetFirstLinkedDesc(); d; d = d->GetNextLinkedDesc()) {
        n++;
    }
    EXPECT_EQ(n, 2);
    // The message carries its answer back: the platform sets bFlag on the sender's object.
    TestFlagMsg eye(MSG_EYE_TEST);
    SceneProp("Mover")->Message(&eye);
    EXPECT_TRUE(eye.bFlag) << "the first-person camera's moving-platform test";
}

} // namespace
