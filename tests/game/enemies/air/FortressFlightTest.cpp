// The fortress's flight: the speed it aims at in each case (set to the
// target, one frame must leave it there; any other target moves it), the
// obstruction steps from 1800 to 4000 units, an overshot point, the end of
// a patrol with and without a hero, the exit path, and the tilt that comes
// only with the drift.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/air/AirWorld.h"

namespace {

typedef FlyingFortress FF;

// Far from the room, at the height of the paths, facing -Z.
constexpr float kX = 60000.0f;
constexpr float kY = 3000.0f;

class FlightTest : public AirTest {
protected:
    // A straight patrol along -Z from well ahead of the fortress.
    FF* OnPath(int index) {
        Path(FF::PATH_PATROL, {QEVector(kX, kY, -20000.0f), QEVector(kX, kY, -40000.0f), QEVector(kX, kY, -60000.0f),
                               QEVector(kX, kY, -80000.0f)});
        FF* f = Fortress("pos = " + std::to_string(kX) + " " + std::to_string(kY) + " 0\n");
        f->pathIterator.index = index;
        return f;
    }
};

TEST_F(FlightTest, ThePatrolIsEnteredAtFiveThreeAndOneTimesSpeedAndRunsOnAtSpeed) {
    const struct {
        int index;
        float target;
    } cases[] = {{0, 2000.0f}, {1, 1200.0f}, {2, 400.0f}, {3, 400.0f}};
    for (const auto& c : cases) {
        FF* f = OnPath(c.index);
        f->speed = c.target;
        EXPECT_FALSE(f->FollowPath());
        EXPECT_NEAR(f->speed, c.target, 1e-3f) << c.index;
        // Anything else is drawn toward it.
        f->speed = 0.0f;
        f->FollowPath();
        EXPECT_GT(f->speed, 0.0f) << c.index;
        EXPECT_EQ(f->pathIterator.index, c.index);
    }
}

TEST_F(FlightTest, TurningAwayTheSpeedAimsAtTheFourthPowerOfTheFacingAndFullSpeedStraightBehind) {
    const struct {
        QEVector3 point;
        float target;
    } cases[] = {
        {QEVector(kX + 20000.0f, kY, 0.0f), 0.0f},                  // to the side: c = 0
        {QEVector(kX, kY, 20000.0f), 400.0f},                       // behind: c = -1, (-1)^4
        {QEVector(kX + 20000.0f, kY, -20000.0f), 400.0f * 0.5f},    // 45 degrees: c^2 = 0.5
    };
    for (const auto& c : cases) {
        maker.Clear();
        const QEVector3 from = QEVector(kX, kY, 0.0f);
        Path(FF::PATH_PATROL, {c.point, c.point + (c.point - from)});
        FF* f = Fortress("pos = " + std::to_string(kX) + " " + std::to_string(kY) + " 0\n");
        ASSERT_EQ(f->pathIterator.index, 0);
        f->pathIterator.index = 0;
        f->speed = c.target;
        f->FollowPath();
        EXPECT_NEAR(f->speed, c.target, 1.0f) << c.point.x << " " << c.point.z;
        for (PXPathSegmentProp* p : paths) {
            p->Deinit();
            delete p;
        }
        paths.clear();
    }
}

TEST_F(FlightTest, AnObstacleAheadHoldsTheFortressAboutTwoThousandAway) {
    const struct {
        float a;
        float t;
    } cases[] = {{0.0f, -1.0f},   {1000.0f, -0.5f}, {1790.0f, -0.105f}, {1800.0f, -0.1f}, {1999.0f, -0.1f},
                 {2000.0f, 0.1f}, {2200.0f, 0.1f},  {2210.0f, 0.105f},  {3000.0f, 0.5f},  {4000.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(FF::ObstructionSpeedFraction(c.a), c.t, 1e-4f) << c.a;
    }
}

TEST_F(FlightTest, AnOvershotPointIsLeftOnceThePlaneThroughItIsPassed) {
    // Point 1 lies 5000 to the side: never within 2 x speed, but passed
    // along the path's direction.
    Path(FF::PATH_PATROL, {QEVector(kX, kY, 20000.0f), QEVector(kX + 5000.0f, kY, -1000.0f),
                           QEVector(kX, kY, -40000.0f)});
    FF* f = Fortress("pos = " + std::to_string(kX) + " " + std::to_string(kY) + " 0\n");
    f->pathIterator.index = 1;
    f->FollowPath();
    EXPECT_EQ(f->pathIterator.index, 1);
    f->pLocalToWorld->SetTranslation(QEVector(kX, kY, -1500.0f));
    f->FollowPath();
    EXPECT_EQ(f->pathIterator.index, 2);
}

TEST_F(FlightTest, APatrolEndsInTheLaserWithoutAHeroAndChasesTheHeroWithOne) {
    FF* lone = OnPath(3);
    lone->pLocalToWorld->SetTranslation(QEVector(kX, kY, -79900.0f));
    lone->Update();
    EXPECT_EQ(lone->GetState(), FF::STATE_LASER);

    FF* f = OnPath(3);
    f->pLocalToWorld->SetTranslation(QEVector(kX, kY, -79900.0f));
    HeroAt(QEVector(kX, 0.0f, -84000.0f));
    f->launchTimer = 100.0f;
    f->Update();
    EXPECT_TRUE(f->bChasing);
    EXPECT_EQ(f->GetState(), FF::STATE_PATROL);
    // Near the hero the speed falls with the square of the distance, never
    // below 100; over the hero (within 2 x speed, at the path's height) the
    // chase is done.
    f->pLocalToWorld->SetTranslation(QEVector(kX, kY, -83400.0f));
    f->speed = 100.0f;
    f->FollowPath();
    EXPECT_NEAR(f->speed, 400.0f * 600.0f * 600.0f / 1e6f, 2.0f);
    f->pLocalToWorld->SetTranslation(QEVector(kX, kY, -83800.0f));
    f->speed = 100.0f;
    EXPECT_TRUE(f->FollowPath());
}

TEST_F(FlightTest, AfterTheBeamTheFortressLeavesAlongTheNearestExitPathThenPatrolsAgain) {
    Path(FF::PATH_EXIT, {QEVector(kX, kY, -500.0f), QEVector(kX, kY, -3000.0f)});
    FF* f = OnPath(0);
    f->SetState(FF::STATE_LASER);
    Seconds(f, 4.2f);
    ASSERT_EQ(f->GetState(), FF::STATE_PATROL);
    EXPECT_TRUE(f->bExiting);
    EXPECT_EQ(f->pathIterator.pSegment->type, (int)FF::PATH_EXIT);
    Seconds(f, 30.0f);
    EXPECT_FALSE(f->bExiting);
    EXPECT_EQ(f->pathIterator.pSegment->type, (int)FF::PATH_PATROL);
}

TEST_F(FlightTest, TheHullTiltsOnlyWhileItDrifts) {
    FF* f = Fortress("pos = 0 3000 0\n");
    f->shakeAmplitude = 0.0f;
    f->List();
    QEVector3 rot = f->pLocalToWorld->GetRotationPYR();
    EXPECT_EQ(rot.x, 0.0f);
    EXPECT_EQ(rot.z, 0.0f);
    f->driftVelocity = QEVector(0.0f, -5.0f, 10.0f); // along its Z axis
    f->List();
    rot = f->pLocalToWorld->GetRotationPYR();
    EXPECT_NEAR(rot.x, -gUpdateTimeDelta * 0.6f * 10.0f * 10.0f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_NEAR(rot.z, 0.0f, 1e-5f);
}

} // namespace

namespace {

TEST_F(FlightTest, FortressesWhosePortSweepsMeetPushEachOtherAwayAndTheSweepsRestoreTheRecords) {
    QECollisionManager* manager = Manager(QEVector(40000.0f, 0.0f, -10000.0f), QEVector(80000.0f, 6000.0f, 10000.0f));
    FF* a = Fortress("pos = " + std::to_string(kX) + " " + std::to_string(kY) + " 0\n");
    FF* b = Fortress("pos = " + std::to_string(kX) + " " + std::to_string(kY) + " -800\n");
    FF* far = Fortress("pos = " + std::to_string(kX + 15000.0f) + " " + std::to_string(kY) + " 0\n");
    for (FF* f : {a, b, far}) {
        f->AddHullSpheres(manager);
    }
    manager->Update();
    float distance = -1.0f;
    EXPECT_TRUE(a->CheckForObstruction(&distance, &a->avoidance));
    EXPECT_GT(distance, 0.0f);
    EXPECT_LT(distance, 1000.0f); // the other's bays and ports just ahead
    // Pushed back, away from the fortress ahead, flat.
    EXPECT_GT(a->avoidance.z, 10.0f);
    EXPECT_EQ(a->avoidance.y, 0.0f);
    EXPECT_NEAR(a->avoidance.x, 0.0f, 1e-2f);
    EXPECT_FALSE(far->CheckForObstruction(&distance, &far->avoidance));
    EXPECT_EQ(far->avoidance.z, 0.0f);
    // Smoothed at rate 0.5: repeated, it settles on the summed push,
    // at most 1500 a port.
    for (int i = 0; i < 600; i++) {
        a->CheckForObstruction(&distance, &a->avoidance);
    }
    EXPECT_GT(a->avoidance.z, 1000.0f);
    EXPECT_LT(a->avoidance.z, 6.0f * 1500.0f);
    EXPECT_EQ(a->collisionInfo.enabled, 1);
    for (const FF::GunPort& p : a->ports) {
        EXPECT_EQ(p.info.enabled, 1);
    }
    EXPECT_EQ(a->bays[1].info.enabled, 1);
}

} // namespace
