// Rail grinding on rails laid over the yard: which way a racer mounts (or
// is refused), the side of a rail above a human racer, the slope's gain
// up and down, the looping rail's wrap and its exit on landing, the speed
// kept on leaving, and a rail too short to ride.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RacerWorld.h"
#include "framework/PXMath.h"
#include "game/traversal/GrindRail.h"

namespace {

// Lays rails from ini text, puts a racer on or beside them with a chosen motion, and checks
// mounting, riding and leaving. Moving sets the motion that MountRail judges; an accepted mount
// sets grindRail, and each Ride then advances railTime, the fraction of the rail covered, until
// the racer leaves and grindRail is null again. One human racer is shared by the rows of a table,
// so a row ends by clearing grindRail by hand. The racer must have its motion before it mounts,
// because direction and rail speed are taken from it.
class RaceRailsTest : public RacerTrack {
protected:
    void SetUp() override {
        RacerTrack::SetUp();
        railType = PlainType<GrindRailDescriptor>();
        type = RacerType();
        human = Racer(type, nullptr);
    }
    // A rail without posts, caps or capsules through the points.
    GrindRail* Rail(const std::vector<QEVector3>& pts, const std::string& keys = "") {
        // The extra keys go in ahead of the waypoints block, which stays open here and is closed
        // by the brace added after the points.
        std::string lines = "radius = 5\npostModel = none\nbCap = false\nbCollide = false\n" + keys + "waypoints {\n";
        for (const QEVector3& p : pts) {
            char w[96];
            snprintf(w, sizeof w, " waypoint = %g %g %g\n", p.x, p.y, p.z);
            lines += w;
        }
        return PlainProp<GrindRail>(railType, lines + "}\n");
    }
    // Moving along dir at speed, its nose along dir (or against it).
    static void Moving(RaceVehicle* v, const QEVector3& at, const QEVector3& dir, float speed, bool bFacing = true) {
        // The speed is given apart from dir, whose length is dropped, so a spline's velocity can
        // be passed as it is; it must not be zero. With bFacing false only the nose turns round,
        // while travel and velocity still follow dir.
        Place(v, at);
        const QEVector3 d = Normalise(dir);
        v->pPhysics->travelDir = d;
        v->pPhysics->velocity = d * speed;
        const float yaw = PXMath_GetYaw(bFacing ? d : -d);
        // The same yaw goes into the physics rotation and the matrix, so the two agree when the
        // mount or the ride reads either.
        v->pPhysics->rotation = QEVector(0.0f, yaw, 0.0f, 0.0f);
        v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
    }
    // Rides one frame.
    static void Ride(RaceVehicle* v) {
        // Only the clock and the rail update run, not the racer's whole frame, so changes come
        // from the rail code alone.
        Tick();
        v->GridRailUpdate();
    }
    GrindRailDescriptor* railType = nullptr;
    RaceVehicleDescriptor* type = nullptr;
    TestRacer* human = nullptr;
};

TEST_F(RaceRailsTest, ARacerMountsAgainstTheRailsDirectionOnlyOnADoubleDirectionRail) {
    GrindRail* oneWay = Rail({V3(-1000, 100, 0), V3(1000, 100, 0)});
    GrindRail* twoWay = Rail({V3(-1000, 100, 300), V3(1000, 100, 300)}, "doubleDirection = true\n");
    const struct {
        GrindRail* rail;
        float dx;
        bool mounts;
        float direction;
    } rows[] = {{oneWay, 1, true, 1}, {oneWay, -1, false, 0}, {twoWay, 1, true, 1}, {twoWay, -1, true, -1}};
    for (const auto& row : rows) {
        // Taken from the rail itself, so the racer and the hit point lie on this row's rail and
        // not on the other one 300 away.
        const float z = row.rail->spline.nodes[0].position.z;
        Moving(human, V3(0, 140, z), V3(row.dx, 0, 0), 600.0f);
        ASSERT_EQ(human->MountRail(row.rail, V3(0, 100, z), false), row.mounts) << row.dx;
        if (!row.mounts) {
            EXPECT_EQ(human->grindRail, nullptr);
            continue;
        }
        EXPECT_EQ(human->grindRail, row.rail);
        EXPECT_FLOAT_EQ(human->railDirection, row.direction);
        // The hit at x = 0 is halfway between -1000 and 1000.
        EXPECT_NEAR(human->railTime, 0.5f, 0.01f);
        // The motion is wholly along the rail, so all of the 600 is carried over.
        EXPECT_FLOAT_EQ(human->railSpeed, 600.0f);
        EXPECT_FLOAT_EQ(human->railBlend, 0.1f);
        // While it rides, the rail carries the racer's height, so gravity is switched off and safe
        // position tracking stops with it.
        EXPECT_FLOAT_EQ(human->pPhysics->gravity, 0.0f);
        EXPECT_FALSE(human->bSafePosTracking);
        const float t0 = human->railTime;
        for (int f = 0; f < 10; f++) {
            Ride(human);
        }
        EXPECT_EQ(human->railTime < t0, row.direction < 0) << "ridden toward its start when backward";
        human->grindRail = nullptr;
    }
}

TEST_F(RaceRailsTest, TheSideOfARailAboveTheCentreIsAWallForHumansAndGroundedAIRacers) {
    GrindRail* rail = Rail({V3(-1000, 100, 0), V3(1000, 100, 0)});
    TestRacer* ai = Racer<AiRacer>(type, nullptr);
    const struct {
        TestRacer* v;
        bool floor;
        float hitY;
        bool mounts;
    } rows[] = {
        {human, false, 150, false}, {human, false, 50, true}, {ai, true, 150, false}, {ai, false, 150, true},
    };
    for (const auto& row : rows) {
        // The racer's centre is at y = 100, so a hit at 150 is above it and one at 50 below; the
        // last argument of MountRail marks the hit as one on the rail's side.
        Moving(row.v, V3(0, 100, -30), V3(1, 0, 0), 600.0f);
        // Contacts stay on the racer between rows, so the AI's floor contact has to be wiped
        // before its row in the air.
        Untouch(row.v);
        if (row.floor) {
            Touch(&row.v->pBoxCollision->floor, nullptr);
        }
        EXPECT_EQ(row.v->MountRail(rail, V3(0, row.hitY, 0), true), row.mounts) << row.v->bPlayer << row.hitY;
        row.v->grindRail = nullptr;
    }
}

TEST_F(RaceRailsTest, UphillGainsHalfTheFlatRateAndDownhillThreeTimes) {
    // Nearly vertical rails, up and down, and a flat one.
    GrindRail* flat = Rail({V3(0, 100, 0), V3(2000, 100, 0)});
    // A rise of 2000 over a run of 1 is so close to vertical that the slope's effect is at its
    // limit, within the tolerance of 0.01.
    GrindRail* up = Rail({V3(0, 100, 500), V3(1, 2100, 500)});
    GrindRail* down = Rail({V3(0, 2100, 1000), V3(1, 100, 1000)});
    float gain[3];
    GrindRail* rails[3] = {flat, up, down};
    for (int i = 0; i < 3; i++) {
        // At 0.3 a single frame at this speed stays far from both ends, so no rail is left during
        // the measurement.
        const QEVector3 at = rails[i]->spline.GetPosition(0.3f);
        Moving(human, at, rails[i]->spline.GetVelocity(0.3f), 100.0f);
        ASSERT_TRUE(human->MountRail(rails[i], at, false)) << i;
        const float before = human->railSpeed;
        Ride(human);
        // Each gain covers one frame from the same starting speed, so dividing by the flat gain
        // cancels the rate itself and leaves the slope's factor.
        gain[i] = human->railSpeed - before;
        human->grindRail = nullptr;
    }
    // Also keeps the divisions below from dividing by zero.
    ASSERT_GT(gain[0], 0.0f);
    EXPECT_NEAR(gain[1] / gain[0], 0.5f, 0.01f);
    EXPECT_NEAR(gain[2] / gain[0], 3.0f, 0.01f);
}

TEST_F(RaceRailsTest, ALoopingRailWrapsAndIsLeftByLandingInItsSecondHalf) {
    GrindRail* loop = Rail({V3(-1000, 100, -1000), V3(1000, 100, -1000), V3(1000, 100, 1000), V3(-1000, 100, 1000)},
                           "bLooping = true\n");
    Moving(human, loop->spline.GetPosition(0.98f), loop->spline.GetVelocity(0.98f), 0.0f);
    ASSERT_TRUE(human->MountRail(loop, human->GetPos(), false));
    // One frame at 4000 covers about 67 units, some 0.008 of a lap roughly 8000 long, so 0.995
    // passes 1 and comes out just above 0.
    human->railTime = 0.995f;
    human->railSpeed = 4000.0f;
    Ride(human);
    EXPECT_EQ(human->grindRail, loop) << "the end test runs after the wrap";
    EXPECT_LT(human->railTime, 0.1f);
    // Landing from a hop: in the first half it rides on, in the second it
    // leaves.
    for (float t : {0.3f, 0.6f}) {
        human->grindRail = loop;
        human->railTime = t;
        // Slow enough that railTime hardly moves in the frame and stays on its side of 0.5.
        human->railSpeed = 10.0f;
        human->railBlend = 0.1f;
        human->Teleport(V3(0, 5, 0)); // just over the yard's floor, far from the rail
        human->pPhysics->flags = VehiclePhysicsObject::FLAG_HOPPING;
        // At 600 a second the racer drops 10 units in a frame, enough to reach the floor from y =
        // 5.
        human->pPhysics->velocity = V3(0, -600, 0);
        // Mounting set gravity to 0, so the fall needs the type's value put back.
        human->pPhysics->gravity = type->pPhysics->gravity;
        Ride(human);
        ASSERT_TRUE(human->pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR)) << "landed " << t;
        EXPECT_EQ(human->grindRail == nullptr, t >= 0.5f) << t;
    }
}

TEST_F(RaceRailsTest, LeavingAtTheEndKeepsTheRailSpeedAsHorizontalVelocity) {
    IdRecorder sparks;
    sparks.pLocalToWorld = nullptr;
    human->sparksEffect = &sparks;
    // The climb of 100 gives the ride a vertical part, so a velocity without one at the end shows
    // that it was flattened.
    GrindRail* rail = Rail({V3(-1000, 300, 0), V3(1000, 400, 0)});
    Moving(human, rail->spline.GetPosition(0.98f), V3(1, 0, 0), 900.0f);
    ASSERT_TRUE(human->MountRail(rail, human->GetPos(), false));
    EXPECT_EQ(sparks.ids.back(), 268);
    human->boostTimeLeft = 1.0f;
    human->boostAmount = 0.3f;
    // The boost is set after the mount, so the copy to be restored on leaving has to be set by
    // hand as well.
    human->railSavedBoost = 0.3f;
    human->UpdateSpeedPowerup();
    EXPECT_FLOAT_EQ(human->boostAmount, 0.05f) << "the rail's own boost";
    EXPECT_FLOAT_EQ(human->boostTimeLeft, 1.0f) << "not counted down on the rail";
    // The limit turns a rail that is never left into a failed assertion instead of an endless
    // loop.
    for (int f = 0; f < 60 && human->grindRail; f++) {
        Ride(human);
    }
    ASSERT_EQ(human->grindRail, nullptr);
    const float speed = human->railSpeed;
    EXPECT_GT(speed, 900.0f);
    const QEVector3 v = human->pPhysics->velocity;
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    // The full rail speed becomes horizontal, not just its level share: on this slope that share
    // would be about 1.1 lower at 900, outside the tolerance of 0.5.
    EXPECT_NEAR(sqrtf(v.x * v.x + v.z * v.z), speed, 0.5f);
    EXPECT_GT(v.x, 0.0f);
    EXPECT_FLOAT_EQ(human->pPhysics->gravity, type->pPhysics->gravity);
    EXPECT_TRUE(human->bSafePosTracking);
    EXPECT_FLOAT_EQ(human->boostAmount, 0.3f) << "the boost comes back";
    EXPECT_EQ(sparks.ids.back(), 267);
    // The recorder is a local and the racer outlives it.
    human->sparksEffect = nullptr;
}

TEST_F(RaceRailsTest, ABackwardRideLeavesAtTheRailsStart) {
    GrindRail* rail = Rail({V3(-1000, 300, 0), V3(1000, 300, 0)}, "doubleDirection = true\n");
    // The start is 40 units away, about three frames at 900, well within the 30 allowed.
    Moving(human, rail->spline.GetPosition(0.02f), V3(-1, 0, 0), 900.0f);
    ASSERT_TRUE(human->MountRail(rail, human->GetPos(), false));
    ASSERT_FLOAT_EQ(human->railDirection, -1.0f);
    for (int f = 0; f < 30 && human->grindRail; f++) {
        Ride(human);
    }
    EXPECT_EQ(human->grindRail, nullptr) << "not held at railTime 0 for good";
    EXPECT_LT(human->pPhysics->velocity.x, 0.0f);
}

TEST_F(RaceRailsTest, ARailShorterThanOneUnitIsNeverMounted) {
    GrindRail* dot = Rail({V3(0, 100, 0), V3(0.5f, 100, 0)});
    // The rail does have a spline, so the refusal below comes from its length of 0.5 and not from
    // a missing path.
    ASSERT_TRUE(dot->HasSpline());
    ASSERT_LT(dot->spline.totalLength, 1.0f);
    Moving(human, V3(0, 140, 0), V3(1, 0, 0), 600.0f);
    EXPECT_FALSE(human->MountRail(dot, V3(0, 100, 0), false));
    EXPECT_EQ(human->grindRail, nullptr);
}

TEST_F(RaceRailsTest, ATouchedRailIsMountedOnlyWhenGrindable) {
    GrindRail* off = Rail({V3(-1000, 100, 0), V3(1000, 100, 0)}, "bGrindable = false\n");
    // Same points as the other rail, so the flag is all that differs.
    GrindRail* on = Rail({V3(-1000, 100, 0), V3(1000, 100, 0)});
    for (GrindRail* r : {off, on}) {
        Moving(human, V3(0, 140, 0), V3(1, 0, 0), 600.0f);
        Untouch(human);
        // GrindRailEnter is given no rail; it has to find one in the racer's contacts, here the
        // floor's.
        Touch(&human->pBoxCollision->floor, r, V3(0, 100, 0));
        human->GrindRailEnter();
        EXPECT_EQ(human->grindRail, r == on ? on : nullptr) << r->bGrindable;
        human->grindRail = nullptr;
    }
}

} // namespace
