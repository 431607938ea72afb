// Swimming on the air rig, in ponds off the course (no floor under the
// hero unless a test gives it one): the surface's idle and swim, the ways
// out of the water, the bobbing's stiffness and its long frames; under
// water the dive, the strokes, the turn and pitch, the rise to the surface.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/PXMath.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/states/ZuAirTools.h"
#include "game/hero/states/ZuUnderWaterState.h"
#include "game/hero/states/ZuWaterSurfaceState.h"

namespace {

const float kWaterX = 5000.0f; // off the course: nothing under the hero

class ZuSwimWorld : public ZuAirWorld {
protected:
    // The clips have to exist under the name that the hero type gives, or the states would find
    // nothing to play. Swim clips loop, while the dive clips have no cycle line, since the dive
    // waits for them to end.
    void SetUp() override {
        std::string script = "mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n";
        for (const char* clip : {"SurfaceSwimIdle", "SurfaceSwim", "SwimIdle", "SwimSlow", "SwimFast"}) {
            script += std::string("anim ") + clip + "\n0-1\ncycle loop\n";
        }
        // The dive's two clips last half a second each.
        for (const char* clip : {"SwimDiveOne", "SwimDiveTwo", "fallDive2"}) {
            script += std::string("anim ") + clip + "\n0-15\n";
        }
        AddFile("zuswim.bad.bni", CompileIniText(script));
        ZuAirWorld::SetUp();
        heroType = ZuType("BadFile = zuswim\n");
    }
    // A hero afloat depth below the top of a pond (at y = 0) that reaches
    // 10000 round it (room for seconds of fast swimming).
    Zu* Afloat(float depth, bool bOcean = false) {
        // The centre lies 10000 down and the size is 20000, so the top comes to -10000 + 10000 =
        // 0. Assigning also replaces the pond of an earlier call, so a case that drained its water
        // does not leave the next one dry.
        pond = std::make_unique<Pond>(V(kWaterX, -10000.0f, 0), 20000.0f);
        if (bOcean) {
            pond->desc.volumeType = 0x2; // the ocean's surface is at 0 without an ocean mesh
        }
        Zu* z = Airborne(V(kWaterX, -depth, 0));
        // The hero starts at rest; a test that wants a fall or a drift sets the velocity after
        // this call.
        z->velocity = V(0, 0, 0);
        return z;
    }
    static float Depth(Zu* z) { return -z->GetPos().y; }

    std::unique_ptr<Pond> pond;
};

// ------------------------------------------------------------ the surface

TEST_F(ZuSwimWorld, TheSurfaceIdlesAfterAStraightFallInAndSwimsForTheSmallestStick) {
    Zu* z = Afloat(50.0f);
    z->velocity = V(0, -900, 0);
    ZuWaterSurfaceState s;
    s.Init(z);
    // Cleared just before Enter, so that the counts below cover what the state itself sends.
    camera.ids.clear();
    s.Enter(nullptr);
    EXPECT_EQ(s.GetSub(), ZuWaterSurfaceState::SUB_IDLE);
    EXPECT_FLOAT_EQ(z->gravity, 0.0f);
    EXPECT_EQ(z->pCollisionObject->pDescriptor->defaultResponse, 3);
    EXPECT_EQ(z->pCollisionObject->pDescriptor->wall.response, 3);
    EXPECT_EQ(CameraSaw(1121), 1);
    EXPECT_EQ(z->rangManager.GetAnims().pThrowAnim[1], z->GetQEAnim(35)) << "the swimming throws";

    // A thousandth of full stick is enough: the surface swim has no dead zone.
    Stick(0.001f, 0.0f);
    Frame(z, &s);
    EXPECT_EQ(s.GetSub(), ZuWaterSurfaceState::SUB_SWIM);
    EXPECT_EQ(CameraSaw(1122), 1);
    EXPECT_TRUE(z->soundPlayer.SoundIsFadingIn(0));
    Stick(1.0f, 0.0f);
    for (int i = 0; i < 30; i++) {
        Frame(z, &s);
    }
    // The bobbing owns the vertical speed, so the swim speed is measured on the flat part alone.
    const QEVector3 flat = V(z->velocity.x, 0, z->velocity.z);
    EXPECT_NEAR(flat.Magnitude(), 360.0f, 1.0f);
    Stick(0.0f, 0.0f);
    Frame(z, &s);
    EXPECT_EQ(s.GetSub(), ZuWaterSurfaceState::SUB_IDLE);
    EXPECT_TRUE(z->soundPlayer.SoundIsFadingOut(0));
    s.Exit();
    EXPECT_EQ(z->pCollisionObject->pDescriptor->defaultResponse, 1);
    EXPECT_EQ(z->pCollisionObject->pDescriptor->wall.response, 1);

    // Arriving with any sideways speed swims at once.
    z->velocity = V(1, -900, 0);
    // The stick is centred here, so the one unit of sideways speed is what picks the swim. The
    // same state object is entered again after its Exit, so Enter must not rely on fresh members.
    s.Enter(nullptr);
    EXPECT_EQ(s.GetSub(), ZuWaterSurfaceState::SUB_SWIM);
    s.Exit();
}

TEST_F(ZuSwimWorld, TheWaysOutOfTheWaterAndTheirOrder) {
    // STATE_HURT is where the rig's hero starts, so expecting it means that no transition
    // happened, and the message -1 is then never compared. The pairs bracket the limits: going
    // ashore ends between 44 and 46 deep, and a dive needs a bottom further than 90 below.
    struct Case {
        const char* what;
        float depth;
        bool bFloor, bWater, bJump, bBite;
        float groundDistance;
        int state;
        int message; // the one a new state was entered with
    } cases[] = {
        {"a floor 44 deep: ashore", 44.0f, true, true, false, false, 500.0f, Zu::STATE_MOVE, 0},
        {"a floor 46 deep: still afloat", 46.0f, true, true, false, false, 500.0f, Zu::STATE_HURT, -1},
        {"jump and bite at once jump", 50.0f, false, true, true, true, 500.0f, Zu::STATE_JUMP,
         ZUSTATE_MSG_NO_THROW},
        {"bite over deep water dives", 50.0f, false, true, false, true, 500.0f, Zu::STATE_UNDER_WATER, 0},
        {"bite over a bottom 90 below does not", 50.0f, false, true, false, true, 90.0f, Zu::STATE_HURT, -1},
        {"out of the water: the fall", 50.0f, false, false, false, false, 500.0f, Zu::STATE_FALL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Afloat(c.depth);
        if (!c.bWater) {
            pond.reset();
        }
        if (c.bFloor) {
            OnContact(z, V(0, 1, 0), 0x8);
        }
        // Set by hand for a hero who has no ground under him; Transition is then called without a
        // Frame, so the contact and the distance are decided on directly.
        z->groundDistance = c.groundDistance;
        ZuWaterSurfaceState s;
        s.Init(z);
        s.Enter(nullptr);
        // Both buttons are set either way in each case, so none carries over from the case before.
        c.bJump ? Press(ZU_JUMP) : Release(ZU_JUMP);
        c.bBite ? Press(ZU_BITE) : Release(ZU_BITE);
        s.Transition();
        EXPECT_EQ(z->GetState(), c.state);
        if (c.state != Zu::STATE_HURT) {
            EXPECT_EQ(EnteredWith(z, c.state), c.message);
        }
        // Low jump goes with the jump alone; in the case with both buttons it shows that the jump
        // won over the bite.
        EXPECT_EQ(z->bLowJump, c.bJump ? 1 : 0);
        Release(ZU_JUMP);
        Release(ZU_BITE);
        s.Exit();
    }
}

TEST_F(ZuSwimWorld, OutOfAnyWaterTheSurfaceLeavesTheVerticalSpeedAlone) {
    Zu* z = Afloat(50.0f);
    pond.reset();
    ZuWaterSurfaceState s;
    s.Init(z);
    s.Enter(nullptr);
    // Given after Enter, so that the value checked can have been touched by MoveOnWater alone.
    z->velocity = V(0, -123, 0);
    s.MoveOnWater();
    EXPECT_FLOAT_EQ(z->velocity.y, -123.0f);
    s.Exit();
}

TEST_F(ZuSwimWorld, TheOceanBobsTwiceAsStiffly) {
    for (bool bOcean : {false, true}) {
        SCOPED_TRACE(bOcean);
        Zu* z = Afloat(60.0f, bOcean);
        ZuWaterSurfaceState s;
        s.Init(z);
        s.Enter(nullptr); // the idle's entry bobs once
        // The stiffness doubles but the pull goes with its square: 10 * 64 / 60 = 10.67 up in the
        // pond, 10 * 256 / 60 = 42.67 in the ocean. Starting from rest leaves the damping out of
        // the sum.
        const float k = bOcean ? 16.0f : 8.0f;
        // From rest 10 below the float line: dt (10 k^2) up.
        EXPECT_NEAR(z->velocity.y, 10.0f * k * k / 60.0f, 0.01f);
        s.Exit();
    }
}

TEST_F(ZuSwimWorld, TheSeaBobbingStaysBoundedThroughLongFrames) {
    // Normal frames are one plain step of the spring.
    for (float dt : {1.0f / 60.0f, 0.02f}) {
        int steps = 0;
        // A depth of 70 is 20 below the float line, which is the offset given to the plain damping
        // step it must equal. 0.02 s is the longest frame still taken in one step.
        const float v = ZuWaterSurfaceState::BobVelocity(70.0f, -40.0f, 16.0f, dt, &steps);
        EXPECT_EQ(steps, 1);
        EXPECT_FLOAT_EQ(v, PXMath_CriticalDamp(0.0f, 20.0f, -40.0f, 16.0f, dt));
    }
    // At stiffness 16 one critically damped step of 0.08 s would scale the velocity by 1 - 2 * 16
    // * 0.08 = -1.56, so it would flip and grow. Split into steps of 0.02 s the factor is 0.36.
    // Both frame times need four: 0.0667 / 0.02 is 3.3, rounded up, and 0.08 / 0.02 is 4.
    for (float dt : {0.0667f, 0.08f}) {
        SCOPED_TRACE(dt);
        // Set before Enter, because the idle's entry already bobs by one frame time.
        gUpdateTimeDelta = dt;
        Zu* z = Afloat(80.0f, true);
        ZuWaterSurfaceState s;
        s.Init(z);
        s.Enter(nullptr);
        float worst = 0.0f;
        for (float t = 0.0f; t < 10.0f; t += dt) {
            Frame(z, &s);
            worst = std::max(worst, std::fabs(Depth(z) - 50.0f));
        }
        EXPECT_LT(worst, 31.0f) << "never further from the float line than it started";
        EXPECT_NEAR(Depth(z), 50.0f, 0.5f);
        EXPECT_EQ(s.lastBobSteps, 4) << "sub-steps of at most 0.02 s";
        s.Exit();
    }
}

// ------------------------------------------------------------ under water

TEST_F(ZuSwimWorld, ADiveHoldsStillUntilItsSecondClipThenSinksAt180) {
    Zu* z = Afloat(300.0f);
    ZuUnderWaterState u;
    u.Init(z);
    u.Enter(nullptr);
    ASSERT_EQ(u.GetSub(), ZuUnderWaterState::SUB_DIVE);
    EXPECT_FLOAT_EQ(z->GetRangTargetScope(), z->pAutoTarget ? 0.5f : 0.0f);
    EXPECT_EQ(z->abilities & ZU_ABILITY_FIRST_PERSON, 0u);
    const float startY = z->GetPos().y;
    int frames = 0;
    // The cap of 60 frames ends the loop if the second clip never starts; the first lasts about
    // 30. The height must hold on every frame, the one that changes clips included.
    while (!z->IsCurrentAnim(26, Zu::ANIM_SCRIPT_WHOLE_BODY) && frames < 60) {
        Frame(z, &u);
        frames++;
        EXPECT_FLOAT_EQ(z->GetPos().y, startY);
    }
    EXPECT_GT(frames, 20) << "the first clip plays through";
    for (int i = 0; i < 10; i++) {
        Frame(z, &u);
    }
    EXPECT_NEAR(z->velocity.y, -180.0f, 0.01f);
    // About 20 of the second clip's 30 frames are left after the ten above, so 30 more are enough
    // to end the dive. Sinking some 90 from a depth of 300 keeps the hero far from the surface's
    // pull.
    for (int i = 0; i < 30 && u.GetSub() == ZuUnderWaterState::SUB_DIVE; i++) {
        Frame(z, &u);
    }
    EXPECT_EQ(u.GetSub(), ZuUnderWaterState::SUB_IDLE);
    EXPECT_NE(z->abilities & ZU_ABILITY_FIRST_PERSON, 0u);
    u.Exit();
}

TEST_F(ZuSwimWorld, StrokesBuildTheSpeedToAtMost1200AndItHoldsAThirdOfASecond) {
    Zu* z = Afloat(1000.0f);
    ZuUnderWaterState u;
    u.Init(z);
    // Entering with this message skips the dive and starts in the idle.
    QEMessage idle = ZuAir_StateMsg(ZUSTATE_MSG_UNDER_WATER_IDLE);
    u.Enter(&idle);
    ASSERT_EQ(u.GetSub(), ZuUnderWaterState::SUB_IDLE);
    Hold(ZU_JUMP);
    Frame(z, &u);
    ASSERT_EQ(u.GetSub(), ZuUnderWaterState::SUB_SWIM);
    EXPECT_EQ(u.strokes, 1) << "at least one stroke from rest";
    for (int i = 0; i < 120; i++) {
        Frame(z, &u);
    }
    EXPECT_NEAR(u.swimSpeed, 240.0f, 1.0f);
    // Press counts as a new stroke for one frame, and Hold then keeps the button down without
    // adding another. Six presses on top of the first stroke would make 7, but the count stops at
    // 5, and 5 * 240 is the 1200 limit.
    for (int press = 0; press < 6; press++) {
        Press(ZU_JUMP);
        Frame(z, &u);
        Hold(ZU_JUMP);
        for (int i = 0; i < 30; i++) {
            Frame(z, &u);
        }
    }
    EXPECT_EQ(u.strokes, 5);
    EXPECT_NEAR(u.swimSpeed, 1200.0f, 1.0f);
    EXPECT_TRUE(z->IsCurrentAnim(28, Zu::ANIM_SCRIPT_WHOLE_BODY));
    Release(ZU_JUMP);
    for (int i = 0; i < 19; i++) { // 0.317 s
        Frame(z, &u);
    }
    EXPECT_NEAR(u.swimSpeed, 1200.0f, 1.0f) << "held for 0.33 s";
    // Three more frames make 22, or 0.367 s, just past the hold, and that must already cost more
    // than 10.
    for (int i = 0; i < 3; i++) {
        Frame(z, &u);
    }
    EXPECT_LT(u.swimSpeed, 1190.0f) << "then decays";
    u.Exit();
}

TEST_F(ZuSwimWorld, SlowSwimmersTurnThreeTimesAsFastAndThePitchStaysWithinItsBand) {
    // The factor falls in a line from 3 at rest to 1 at 1200 and stays there: 600 gives 3 - 2 *
    // 600 / 1200 = 2. At rest a frame then turns 1.5 * 3 / 60 = 0.075 radians.
    struct Case {
        float speed;
        float factor;
    } cases[] = {{0.0f, 3.0f}, {600.0f, 2.0f}, {1200.0f, 1.0f}, {2000.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Zu* z = Afloat(1000.0f);
        ZuUnderWaterState u;
        u.Init(z);
        QEMessage idle = ZuAir_StateMsg(ZUSTATE_MSG_UNDER_WATER_IDLE);
        u.Enter(&idle);
        z->velocity = V(0, 0, -c.speed);
        u.prevPos = z->GetPos();
        Stick(-1.0f, 0.0f);
        const float before = z->GetYaw();
        u.MoveUnderWater();
        EXPECT_NEAR(PXMath_GetSmallestAngle(before, z->bodyRotation.pyr.y), 1.5f * c.factor / 60.0f, 1e-4f);
        u.Exit();
    }
    Zu* z = Afloat(1000.0f);
    ZuUnderWaterState u;
    u.Init(z);
    QEMessage idle = ZuAir_StateMsg(ZUSTATE_MSG_UNDER_WATER_IDLE);
    u.Enter(&idle);
    for (float y : {1.0f, -1.0f}) {
        Stick(0.0f, y);
        float extreme = 0.0f;
        for (int i = 0; i < 240; i++) {
            u.MoveUnderWater();
            float p = z->nodeRotation.pyr.x;
            // A pitch kept in 0 to two pi is brought to a signed one, so 4.98 reads as -1.3.
            p = p > 3.14159265f ? p - 6.2831853f : p;
            // Keeps the sign of the furthest pitch. The second pass begins near +1.3, left by the
            // first, and its first step is already short of that, so the full -1.3 still wins.
            extreme = std::fabs(p) > std::fabs(extreme) ? p : extreme;
        }
        EXPECT_NEAR(extreme, 1.3f * y, 1e-4f);
    }
    u.Exit();
}

TEST_F(ZuSwimWorld, NearerThan85TheHeroHeadsForTheSurfaceAndFloatsAgain) {
    struct Case {
        float depth;
        int sub;
    } cases[] = {{80.0f, ZuUnderWaterState::SUB_SURFACE}, {100.0f, ZuUnderWaterState::SUB_IDLE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Zu* z = Afloat(c.depth);
        ZuUnderWaterState u;
        u.Init(z);
        QEMessage idle = ZuAir_StateMsg(ZUSTATE_MSG_UNDER_WATER_IDLE);
        u.Enter(&idle);
        Frame(z, &u);
        EXPECT_EQ(u.GetSub(), c.sub);
        // The hero at 80 must arrive within two seconds; the one at 100 runs all 120 frames and
        // must still be idling below.
        for (int i = 0; i < 120 && z->GetState() != Zu::STATE_WATER_SURFACE; i++) {
            Frame(z, &u);
        }
        EXPECT_EQ(z->GetState() == Zu::STATE_WATER_SURFACE, c.sub == ZuUnderWaterState::SUB_SURFACE);
        u.Exit();
    }
    // The fall's dive goes on as a fast dive, which surfaces once its half
    // second is out.
    Zu* z = Afloat(60.0f);
    ZuUnderWaterState u;
    u.Init(z);
    QEMessage fast = ZuAir_StateMsg(ZUSTATE_MSG_FAST_DIVE);
    u.Enter(&fast);
    EXPECT_EQ(u.GetSub(), ZuUnderWaterState::SUB_FAST_DIVE);
    // A depth of 60 is well inside the 85, yet after 29 frames, 0.483 s, the dive still has hold
    // of him. Three more frames take it past the half second.
    for (int i = 0; i < 29; i++) {
        Frame(z, &u);
    }
    EXPECT_EQ(u.GetSub(), ZuUnderWaterState::SUB_FAST_DIVE);
    for (int i = 0; i < 3; i++) {
        Frame(z, &u);
    }
    // How deep the dive has carried him decides what follows, so the expected sub-state is taken
    // from his depth now.
    EXPECT_EQ(u.GetSub(), Depth(z) < 85.0f ? ZuUnderWaterState::SUB_SURFACE : ZuUnderWaterState::SUB_SWIM);
    u.Exit();
}

} // namespace
