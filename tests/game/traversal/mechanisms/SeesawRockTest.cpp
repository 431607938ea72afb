// The seesaw rock: the 33-degree threshold and the way it slides, riders
// let go, one splash into the water found ahead and none without, the
// shatter on striking the world, 6.5 s hidden, the regrowth, and the
// messages it refuses.
#include "game/traversal/mechanisms/SeesawRock.h"

#include <math.h>

#include "MechanismWorld.h"
#include "framework/PropFlags.h"
#include "framework/support/PondDouble.h"

namespace {

// Tips a seesaw rock by hand and follows it through falling, hiding and growing back. Rock loads
// one from the types below and Tip writes its lean, which the rock acts on at its next update, so
// a frame has to pass before the state is read. A rock past the threshold lean falls, letting its
// riders go and splashing if it found water when it was placed. A rock that touches the world
// hides, waits, and regrows at home, unless its type sets doShatter to 0.
const float kHalfPi = 1.57079632679f;

// Held still: no tilt and no sway, so a test sets the angles it wants.
const char* const kTypes = "[Rock]\nalias = CLS_SeesawRock\nModel = Rock\nmaxTilt = 0\nEnableSway = 0\n"
                           "[Bare]\nalias = CLS_SeesawRock\nModel = BareRock\nmaxTilt = 0\nEnableSway = 0\n"
                           "[Whole]\nalias = CLS_SeesawRock\nModel = Rock\nmaxTilt = 0\nEnableSway = 0\n"
                           "doShatter = 0\n";

class SeesawWorld : public MechanismWorld {
protected:
    // Height decides what happens next: at 200 the rock is clear of the floor, at 10 it already
    // touches it and shatters on its first frame if its type allows.
    SeesawRock* Rock(const char* type, float y, float z = -200.0f) {
        if (!bSceneUp) {
            StartScene(kTypes);
        }
        LoadChunk(std::string("[") + type + "] {\n pos = 0 " + std::to_string(y) + " " + std::to_string(z) +
                  "\n}\n");
        return static_cast<SeesawRock*>(scene.props.back());
    }
    static void Tip(SeesawRock* r, float pitch, float roll) { r->platform.SetPYR(QEVector(pitch, 0.0f, roll)); }
};

TEST_F(SeesawWorld, ExactlyThirtyThreeDegreesHoldsAndJustPastItSlidesTheWayItLeans) {
    const float a = SeesawRock::START_FALL_ANGLE;
    EXPECT_NEAR(a, Deg2Rad(33.0f), 1e-6f);
    struct Case {
        float pitch, roll;
        bool bFalls;
        QEVector3 way; // the sign of the fall direction's x and z
    } cases[] = {
        {0.0f, a, false, QEVector(0, 0, 0)},
        {-a, 0.0f, false, QEVector(0, 0, 0)},
        {0.0f, a + 1e-4f, true, QEVector(1, 0, 0)},
        {0.0f, -a - 1e-4f, true, QEVector(-1, 0, 0)},
        {a + 1e-4f, 0.0f, true, QEVector(0, 0, -1)},
        {-a - 1e-4f, 0.0f, true, QEVector(0, 0, 1)},
    };
    for (const Case& c : cases) {
        // This type never shatters, so the rock can slide for 30 frames without the floor ending
        // the fall.
        SeesawRock* r = Rock("Whole", 200.0f);
        Tip(r, c.pitch, c.roll);
        Frames(r, 1);
        ASSERT_EQ(r->GetState(), c.bFalls ? SeesawRock::STATE_FALL : SeesawRock::STATE_IDLE) << c.pitch << " " << c.roll;
        if (c.bFalls) {
            const QEVector3 d = r->fallDirection;
            // The direction has length 1 and points down by the lean. At 33 degrees that is about
            // 0.839 along the ground and 0.545 downward, so a positive roll gives (0.839, -0.545,
            // 0).
            EXPECT_NEAR(d.x, c.way.x * cosf(a), 1e-3f);
            EXPECT_NEAR(d.z, c.way.z * cosf(a), 1e-3f);
            EXPECT_NEAR(d.y, -sinf(a), 1e-3f) << "pitched down by the lean";
            const QEVector3 before = r->position;
            Frames(r, 30);
            // The dot product with the expected way counts only movement along the ground, so
            // dropping straight down would not pass.
            EXPECT_GT((r->position - before).Dot(c.way), 10.0f) << "slides the way it leans";
        }
    }
}

TEST_F(SeesawWorld, ARiderIsLetGoWhenTheRockStartsToFall) {
    SeesawRock* r = Rock("Whole", 200.0f);
    RiderProp* rider = Rider(50, 220, -200);
    ASSERT_TRUE(rider->Board(r));
    // 0.7 rad is about 40 degrees, well past the 33 at which the rock lets go.
    Tip(r, 0.0f, 0.7f);
    Frames(r, 1);
    ASSERT_EQ(r->GetState(), SeesawRock::STATE_FALL);
    EXPECT_EQ(r->platform.GetNumAttached(), 0);
    EXPECT_EQ(rider->Count(MSG_PLATFORM_DETACH), 1);
    // Taken after the release, so any later change in height would mean the falling rock still
    // carries the rider.
    const QEVector3 stays = *rider->matrix.Translation3();
    Frames(r, 30);
    EXPECT_FLOAT_EQ(rider->matrix.Translation3()->y, stays.y) << "no longer carried";
}

TEST_F(SeesawWorld, AFallSplashesOnceIntoTheWaterAheadAndNeverWithoutWater) {
    for (bool bWater : {true, false}) {
        std::unique_ptr<Pond> pond;
        if (bWater) {
            // The pond must exist before the rock is loaded, because the rock has already looked
            // for water by the time Rock returns. It goes at the end of the pass, leaving the
            // second rock none to find.
            pond = std::make_unique<Pond>(QEVector(0, -150, -300), 400.0f); // top at y = 50, over the floor
        }
        SeesawRock* r = Rock("Whole", 200.0f);
        EXPECT_EQ(r->bWaterAhead, bWater);
        if (bWater) {
            EXPECT_NEAR(r->waterHeight, 50.0f, 1e-3f);
        }
        const int before = Played(SeesawRock::SOUND_SPLASH);
        Tip(r, 0.0f, 0.7f);
        Frames(r, 600); // 10 s: far below both heights
        EXPECT_LT(r->position.y, -5000.0f) << "without doShatter it keeps falling";
        // The count runs on through both passes, so the second must be measured from where the
        // first left it.
        EXPECT_EQ(Played(SeesawRock::SOUND_SPLASH) - before, bWater ? 1 : 0);
    }
}

TEST_F(SeesawWorld, StrikingTheWorldShattersItThenItHidesAndGrowsBackAtHome) {
    SeesawRock* high = Rock("Rock", 200.0f);
    Frames(high, 1);
    EXPECT_EQ(high->GetState(), SeesawRock::STATE_IDLE) << "the corner edges are clear of the floor";
    ASSERT_NE(high->pShatter, nullptr);
    SeesawRock* r = Rock("Rock", 10.0f); // the first edge reaches through the floor
    const QEVector3 home = r->home;
    Frames(r, 1);
    ASSERT_EQ(r->GetState(), SeesawRock::STATE_HIDE);
    EXPECT_TRUE(r->pShatter->IsActive());
    EXPECT_FALSE(r->flags & PROPFLAG_VISIBLE);
    EXPECT_EQ(r->collisionInfo.enabled, 0);
    TargetRequestMsg request;
    request.Init(MSG_TARGET_REQUEST_RANG);
    r->Message(&request);
    EXPECT_EQ(request.answers.added, 0u) << "a hidden rock is no target";
    // 6.5 s is 390 frames. The rock is still hidden after 389 of them, and the next one brings it
    // back.
    Frames(r, 389); // 6.5 s of hiding in all, less a frame
    EXPECT_EQ(r->GetState(), SeesawRock::STATE_HIDE);
    Frames(r, 1);
    ASSERT_EQ(r->GetState(), SeesawRock::STATE_RESPAWN);
    EXPECT_TRUE(r->flags & PROPFLAG_VISIBLE);
    EXPECT_EQ(r->collisionInfo.enabled, 1);
    EXPECT_FLOAT_EQ(r->scale, 0.0f);
    for (int frame = 1; frame < 60; frame++) {
        Frames(r, 1);
        if (r->GetState() != SeesawRock::STATE_RESPAWN) {
            break; // the grown rock at its home edge shatters again: not this test's business
        }
        const float s = r->stateTime;
        // The size eases in through two nested sines of the time in this state: 0 at the start,
        // about 0.896 at half a second and 1 at a full second, fast first and slow at the end.
        ASSERT_NEAR(r->scale, sinf(kHalfPi * sinf(kHalfPi * s)), 1e-4f) << frame;
        EXPECT_FLOAT_EQ(r->GetPos().x, home.x);
        EXPECT_FLOAT_EQ(r->GetPos().y, home.y);
    }
    request.Init(MSG_TARGET_REQUEST_RANG);
    high->Message(&request);
    EXPECT_EQ(request.answers.added, 1u) << "a visible rock is a target";
}

TEST_F(SeesawWorld, AShatterMessageNeverBreaksItAndARockWithoutFragmentsHidesWhole) {
    // Placed high so that the floor can't shatter it; a change of state could then come only from
    // the message.
    SeesawRock* r = Rock("Rock", 200.0f);
    QESimpleMessage shatter;
    shatter.id = MSG_SHATTER;
    shatter.data = 0;
    r->Message(&shatter);
    Frames(r, 1);
    EXPECT_EQ(r->GetState(), SeesawRock::STATE_IDLE);
    EXPECT_FALSE(r->pShatter->IsActive());
    SeesawRock* bare = Rock("Bare", 10.0f);
    EXPECT_EQ(bare->pShatter, nullptr) << "no fragment, no record";
    // Touching the world hides the rock even when there are no fragments to throw, so the hiding
    // can't depend on pShatter being set.
    Frames(bare, 1);
    EXPECT_EQ(bare->GetState(), SeesawRock::STATE_HIDE);
}

TEST_F(SeesawWorld, ResetBringsAFallenRockHomeIdle) {
    SeesawRock* r = Rock("Whole", 200.0f);
    Tip(r, 0.0f, 0.7f);
    Frames(r, 60);
    ASSERT_EQ(r->GetState(), SeesawRock::STATE_FALL);
    Send(r, MSG_RESET);
    EXPECT_EQ(r->GetState(), SeesawRock::STATE_IDLE);
    EXPECT_FLOAT_EQ(r->GetPos().y, 200.0f);
    // A squared length of 0 means all three components are 0: nothing of the first fall remains in
    // the velocity.
    EXPECT_FLOAT_EQ(r->fallVelocity.MagSquared(), 0.0f);
}

} // namespace
