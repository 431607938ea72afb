// Rail grinding on the air rig, over rails of waypoints in the open east of
// the course: the way the hero rides, the jumps off (at the end, mid-rail,
// never on a loop), the wall's hop round, the mirrored stick with the
// camera in front, the start at 600 and the steady speeds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/PXMath.h"
#include "framework/PXSpline.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/states/ZuGrindRailState.h"

namespace {

// A replaced hook hands the grind state a spline built by each test, and a recorder in the Jump
// slot catches the velocity the hero leaves with. The usual order is Rail, Rider, then Ride, which
// calls Init and Enter with the rail message; after that the tests step the state by Frame or by
// Update and Transition. The end of a ride is therefore read from the recorder's list, while the
// ride itself is read from the state's position, speed and sub-state. TearDown gives the heroes
// their Jump states back before the rig goes down.
const float kRailY = 200.0f;

// The Jump state's stand-in: the take-off velocity it was handed.
class TakeOff : public ZuState {
public:
    // A jump that carries no ProjectVelMsg is not recorded, so the length of the list counts
    // take-offs with a velocity.
    void Enter(QEMessage* msg) override {
        if (ProjectVelMsg* p = msg_cast<ProjectVelMsg>(msg)) {
            velocities.push_back(p->velocity);
        }
    }
    void Exit() override {}
    void Update() override {}
    void Transition() override {}
    std::vector<QEVector3> velocities;
};

// Global because the hook below captures nothing. Rail refills it for each new rail.
HeroGrindRailInfo gRailInfo;

class ZuGrindWorld : public ZuAirWorld {
protected:
    void SetUp() override {
        std::string script = "mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n";
        for (const char* clip : {"waterSlideIdle1", "waterSlideSpeedUp1", "waterSlideSlowDown", "WaterSlideLeft",
                                 "WaterSlideRight", "LedgePullUpJump"}) {
            script += std::string("anim ") + clip + "\n0-1\ncycle loop\n";
        }
        AddFile("zugrind.bad.bni", CompileIniText(script));
        ZuAirWorld::SetUp();
        heroType = ZuType("BadFile = zugrind\n");
        savedTraversal = gHeroTraversal;
        // The rail pointer is ignored and the current info returned, so any address can serve as a
        // rail in the messages below.
        gHeroTraversal.GrindRailGetInfo = [](GrindRail*) -> const HeroGrindRailInfo* { return &gRailInfo; };
        gHeroTraversal.GrindRailSetCollision = nullptr;
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so no state machine may still point at it once
        // the fixture is gone.
        for (auto& j : jumpers) {
            j.first->stateMachine.states[Zu::STATE_JUMP] = j.second;
        }
        gHeroTraversal = savedTraversal;
        spline.Deinit();
        ZuAirWorld::TearDown();
    }
    // A rail through the waypoints (x, z) at kRailY.
    void Rail(std::initializer_list<std::pair<float, float>> points, bool bDouble, bool bLooping) {
        // Lets a test call Rail several times; the earlier nodes are dropped before the new count
        // is set.
        spline.Deinit();
        spline.Init((int)points.size(), true);
        for (const auto& p : points) {
            spline.AddNode(V(p.first, kRailY, p.second));
        }
        if (bLooping) {
            // A looping rail lists its first waypoint again at the end, and this joins the two.
            spline.MergeEnds();
        }
        // The info holds the spline's address, not a copy, so a second call to Rail also changes
        // the rail under any earlier ride.
        gRailInfo = {&spline, 0.0f, 400.0f, bDouble, bLooping};
    }
    // The hero in the air at the spot facing yaw, its Jump state recording.
    Zu* Rider(const QEVector3& at, float yaw) {
        Zu* z = Airborne(at);
        Face(z, yaw);
        z->bodyRotation.pyr = V(0, yaw, 0);
        ZuState* jump = z->stateMachine.states[Zu::STATE_JUMP];
        // The recorder takes over the name, id and medium of the state it replaces, so that it
        // passes for the Jump state in the machine.
        takeOff.name = jump->name;
        takeOff.id = jump->id;
        takeOff.medium = jump->medium;
        // Each new rider starts with an empty list. That is why a second hero in the same test can
        // again expect exactly one take-off.
        takeOff.velocities.clear();
        z->stateMachine.states[Zu::STATE_JUMP] = &takeOff;
        jumpers.push_back({z, jump});
        return z;
    }
    // Onto the rail (bFirst: a state fresh from its Init).
    void Ride(Zu* z, ZuGrindRailState* g, bool bFirst = true) {
        if (bFirst) {
            g->Init(z);
        }
        GrindRailMsg msg(reinterpret_cast<GrindRail*>(&railProp));
        g->Enter(&msg);
        ASSERT_EQ(g->GetSub(), ZuGrindRailState::SUB_GRIND);
    }

    PXUniformSpline spline;
    BodyRecorder railProp;
    TakeOff takeOff;
    std::vector<std::pair<Zu*, ZuState*>> jumpers; // each hero's own Jump state
    HeroTraversalNeighbour savedTraversal = {};
};

// With this yaw the sine is -1 and the cosine 0, so forward is (-1, 0, 0).
const float kFacingMinusX = -1.5707963f; // forward (sin yaw, 0, -cos yaw)

TEST_F(ZuGrindWorld, AOneWayRailIsRiddenToItsEndAndADoubleOneTheWayTheHeroFaces) {
    for (bool bDouble : {false, true}) {
        SCOPED_TRACE(bDouble);
        Rail({{5000, 0}, {5400, 0}, {5800, 0}, {6200, 0}}, bDouble, false);
        // The hero faces against the order of the waypoints, which run toward +X. Only a double
        // rail may follow the facing, so the two rows must ride in opposite directions.
        Zu* z = Rider(V(5600, kRailY + 20, 0), kFacingMinusX);
        ZuGrindRailState g;
        Ride(z, &g);
        EXPECT_FLOAT_EQ(g.dirSign, bDouble ? -1.0f : 1.0f);
        EXPECT_FLOAT_EQ(g.speed, 600.0f) << "every ride starts at 600";
        EXPECT_FLOAT_EQ(z->gravity, 0.0f);
        const float startPos = g.railPos;
        Frame(z, &g);
        EXPECT_EQ(g.railPos > startPos, !bDouble);
        EXPECT_NEAR(z->GetDir().x, bDouble ? -1.0f : 1.0f, 1e-3f);
        g.Exit();
        EXPECT_EQ(z->bReleaseGrindRail, 1);
    }
}

TEST_F(ZuGrindWorld, TheHeroReachesTheRailOverAQuarterSecond) {
    Rail({{5000, 0}, {5400, 0}, {5800, 0}, {6200, 0}}, false, false);
    // 60 up and 30 to the side is about 67 from the rail. With a fifth of that covered at entry,
    // about 54 is left, which is above the 40 checked below.
    Zu* z = Rider(V(5600, kRailY + 60, 30), 1.5707963f);
    ZuGrindRailState g;
    Ride(z, &g);
    // The displacement is added so that the gap is measured from where the hero is being moved to,
    // not from where it last stood.
    auto gap = [&]() { return (z->GetPos() + z->displacement - spline.GetPosition(g.railPos)).Magnitude(); };
    const float first = gap();
    EXPECT_GT(first, 40.0f) << "a fifth of the way at entry";
    for (int i = 0; i < 4; i++) {
        Frame(z, &g);
    }
    EXPECT_GT(gap(), 5.0f) << "still closing after 0.07 s";
    // Together with the four frames above this makes 16, or about 0.27 s at 60 frames a second.
    for (int i = 0; i < 12; i++) {
        Frame(z, &g);
    }
    EXPECT_NEAR(g.snapFactor, 1.0f, 0.05f);
    Frame(z, &g);
    EXPECT_LT(gap(), 1.0f) << "on the rail after about a quarter second";
    g.Exit();
}

TEST_F(ZuGrindWorld, TheEndThrowsTheHeroOffLowAMidRailJumpHighAndALoopNeverEnds) {
    // Near the end of a one-way rail.
    Rail({{5000, 0}, {5400, 0}, {5800, 0}, {6200, 0}}, false, false);
    // The end is 50 away, about five frames at 600 a second, so the limit of 30 frames leaves
    // plenty of room.
    Zu* z = Rider(V(6150, kRailY, 0), 1.5707963f);
    ZuGrindRailState g;
    Ride(z, &g);
    for (int i = 0; i < 30 && takeOff.velocities.empty(); i++) {
        Frame(z, &g);
    }
    ASSERT_EQ(takeOff.velocities.size(), 1u);
    EXPECT_EQ(z->bLowJump, 1);
    EXPECT_GE(takeOff.velocities[0].y, 300.0f);
    EXPECT_LE(takeOff.velocities[0].y, 600.0f);

    // A jump pressed mid-rail: twice the grind speed along the facing.
    Zu* y = Rider(V(5300, kRailY, 0), 1.5707963f);
    ZuGrindRailState h;
    Ride(y, &h);
    Frame(y, &h);
    Press(ZU_JUMP);
    // Read just before the jump, because the speed changes along the ride and the take-off is
    // twice the speed at this moment.
    const float grind = h.speed;
    h.Transition();
    Release(ZU_JUMP);
    ASSERT_EQ(takeOff.velocities.size(), 1u);
    const QEVector3 v = takeOff.velocities[0];
    EXPECT_EQ(y->bLowJump, 0);
    EXPECT_GE(v.y, 566.957f);
    EXPECT_LE(v.y, 1133.92f);
    // Height is left out: the doubling applies to the level part of the velocity, and the upward
    // part has its own range above.
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 2.0f * grind, 1.0f);

    // A closed loop is ridden round and round.
    Rail({{5000, 0}, {5400, 0}, {5400, 400}, {5000, 400}, {5000, 0}}, false, true);
    Zu* x = Rider(V(5200, kRailY, 0), 1.5707963f);
    ZuGrindRailState l;
    Ride(x, &l);
    // The starting values are the wrong way round on purpose, so that the first sample replaces
    // both.
    float lowest = 1.0f, highest = 0.0f;
    // Ten seconds. At 600 a second that is 6000 units, more than three rounds of this 1600 unit
    // square.
    for (int i = 0; i < 600; i++) {
        Frame(x, &l);
        lowest = std::min(lowest, l.railPos);
        highest = std::max(highest, l.railPos);
    }
    EXPECT_TRUE(takeOff.velocities.empty());
    // The ride starts halfway along the first of four sides, about an eighth of the way round, so
    // a value this low means that it passed the join.
    EXPECT_LT(lowest, 0.05f) << "it came round past the start";
    EXPECT_GT(highest, 0.95f);
    g.Exit();
    h.Exit();
    l.Exit();
}

TEST_F(ZuGrindWorld, AWallHopsTheHeroRoundOnceWithin0Point8Seconds) {
    Rail({{5000, 0}, {5400, 0}, {5800, 0}, {6200, 0}}, true, false);
    Zu* z = Rider(V(5600, kRailY, 0), 1.5707963f);
    ZuGrindRailState g;
    Ride(z, &g);
    z->pCollisionObject->wall.count = 1;
    // The wall's normal points back along -X, straight against a hero riding toward +X.
    z->pCollisionObject->wall.results[0] = Contact(z->GetPos(), V(-1, 0, 0), 0x8);
    g.GrindUpdate();
    ASSERT_EQ(g.GetSub(), ZuGrindRailState::SUB_JUMP_TURN);
    EXPECT_NEAR(z->velocity.y, 160.0f, 0.01f) << "the hop";
    EXPECT_FLOAT_EQ(z->gravity, 2700.0f);
    int frames = 0;
    // The limit turns a hop that never ends into a failed ASSERT below instead of a test that
    // hangs.
    while (takeOff.velocities.empty() && frames < 60) {
        g.Update();
        g.Transition();
        frames++;
    }
    ASSERT_EQ(takeOff.velocities.size(), 1u);
    // The turn counts as done within a sixteenth of pi, about 11 degrees. The smallest angle is
    // used because the yaw may wrap round on the way.
    EXPECT_LT(std::fabs(PXMath_GetSmallestAngle(z->GetYaw(), g.turnTargetYaw)), 0.19634950f);
    EXPECT_LT(takeOff.velocities[0].x, 0.0f) << "off the other way";
    EXPECT_LE(takeOff.velocities[0].y, 600.0f) << "a low jump";
    g.Exit();
    // Back on the rail at once: the same wall does not turn the hero again.
    Ride(z, &g, false);
    z->pCollisionObject->wall.count = 1;
    g.GrindUpdate();
    EXPECT_EQ(g.GetSub(), ZuGrindRailState::SUB_GRIND);
    // Just past the 0.8 s wait, so the same wall may turn the hero again.
    gb.gameTime += 0.81f;
    g.GrindUpdate();
    EXPECT_EQ(g.GetSub(), ZuGrindRailState::SUB_JUMP_TURN);
    g.Exit();
}

TEST_F(ZuGrindWorld, WithTheCameraInFrontTheStickIsMirrored) {
    Rail({{5000, 0}, {5400, 0}, {5800, 0}, {6200, 0}}, false, false);
    Zu* z = Rider(V(5300, kRailY, 0), 1.5707963f);
    ZuGrindRailState g;
    Ride(z, &g);
    struct Case {
        const char* what;
        // The hero is at x 5300 facing +X, so an eye at 5000 is behind it and one at 6000 in
        // front.
        QEVector3 eye; // the camera looks from here at the hero
        float x, y;
        int anim;
    } cases[] = {
        {"behind, forward", V(5000, 300, 0), 0.0f, 1.0f, 105},
        {"behind, back", V(5000, 300, 0), 0.0f, -1.0f, 106},
        {"behind, right", V(5000, 300, 0), 1.0f, 0.0f, 108},
        {"in front, forward", V(6000, 300, 0), 0.0f, 1.0f, 106},
        {"in front, right", V(6000, 300, 0), 1.0f, 0.0f, 107},
        {"centred", V(6000, 300, 0), 0.0f, 0.0f, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.Look(c.eye, z->GetPos());
        Stick(c.x, c.y);
        g.UpdateGrindAnimation();
        EXPECT_TRUE(z->IsCurrentAnim(c.anim, Zu::ANIM_SCRIPT_WHOLE_BODY));
    }
    // Pushing toward the camera in front is forward along the rail.
    camera.Look(V(6000, 300, 0), z->GetPos());
    Stick(0.0f, -1.0f);
    // 600 lies between the speeds the ride settles at with the stick back (450) and forward
    // (1500), so the sign of the acceleration tells which way the stick was read.
    g.speed = 600.0f;
    EXPECT_GT(g.GetAcceleration(), 0.0f);
    g.Exit();
}

TEST_F(ZuGrindWorld, AFlatRideSettlesAt450692Or1500ByTheStick) {
    Rail({{5000, 0}, {5400, 0}, {5800, 0}, {6200, 0}}, false, false);
    Zu* z = Rider(V(5300, kRailY, 0), 1.5707963f);
    ZuGrindRailState g;
    Ride(z, &g);
    camera.Look(V(5000, 300, 0), z->GetPos());
    struct Case {
        float stick;
        float speed;
    } cases[] = {{-1.0f, 450.0f}, {0.0f, 692.3077f}, {1.0f, 1500.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        Stick(0.0f, c.stick);
        g.speed = 600.0f;
        // Thirty seconds of speed changes are added up here without moving the hero, so the ride
        // can settle without reaching the rail's end.
        for (int i = 0; i < 60 * 30; i++) {
            g.speed += g.GetAcceleration() / 60.0f;
        }
        EXPECT_NEAR(g.speed, c.speed, 0.5f);
    }
    g.Exit();
}

TEST_F(ZuGrindWorld, ARailOfOneWaypointOrNoLengthIsRefused) {
    Rail({{5000, 0}}, false, false);
    EXPECT_FALSE(ZuGrind_Rideable(reinterpret_cast<GrindRail*>(&railProp)));
    // Two waypoints pass the count but share one spot, so this rail is refused for having no
    // length.
    Rail({{5000, 0}, {5000, 0}}, false, false);
    EXPECT_FALSE(ZuGrind_Rideable(reinterpret_cast<GrindRail*>(&railProp)));
    Rail({{5000, 0}, {5400, 0}}, false, false);
    EXPECT_TRUE(ZuGrind_Rideable(reinterpret_cast<GrindRail*>(&railProp)));
    // The state refuses it too: the hero hops off.
    Rail({{5000, 0}}, false, false);
    Zu* z = Rider(V(5000, kRailY, 0), 1.5707963f);
    ZuGrindRailState g;
    // Init and Enter are called directly because Ride asserts that the grind has begun, which a
    // refused rail must not do.
    g.Init(z);
    GrindRailMsg msg(reinterpret_cast<GrindRail*>(&railProp));
    g.Enter(&msg);
    g.Update();
    g.Transition();
    // The refusal still hands the hero over to the Jump state with a velocity, so the hero isn't
    // left hanging on a rail it can't ride.
    EXPECT_EQ(takeOff.velocities.size(), 1u);
    g.Exit();
}

} // namespace
