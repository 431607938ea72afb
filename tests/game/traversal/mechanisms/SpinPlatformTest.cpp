// The spin platform: the shake second and a rider who leaves it, the flip
// side from the weight and from the hero, whole turns from any starting
// pitch, riders thrown, Reset during a flip, and the requests it refuses.
#include "game/traversal/mechanisms/SpinPlatform.h"

#include <math.h>

#include "MechanismWorld.h"

namespace {

const float kTwoPi = 6.28318530718f;

// The plank lies along x (100 wide): its back-to-side line runs from
// (0, 0, 50) to (-50, 0, 0) about its origin at yaw 0.
const char* const kTypes = "[Plank]\nalias = CLS_SpinPlatform\nModel = Slab\nsndShake = Clunk\nsndSpin = Loop\n";

class SpinWorld : public MechanismWorld {
protected:
    SpinPlatform* Plank(int count = 1) {
        StartScene(kTypes);
        std::string chunk;
        for (int i = 0; i < count; i++) {
            chunk += "[Plank] {\n pos = 0 100 -200\n}\n";
        }
        LoadChunk(chunk);
        return Get<SpinPlatform>("Plank");
    }
    void Hit(SpinPlatform* p) {
        RiderProp* rang = Rider(0, 100, -200);
        BoomerangMessage m;
        m.pBoomerang = rang;
        p->Message(&m);
    }
    // Frames until the flip settles; the angle turned through, in turns.
    float Turns(SpinPlatform* p) {
        float angle = 0.0f;
        for (int i = 0; i < 1200 && p->state == SpinPlatform::STATE_SPIN; i++) {
            angle += fabsf(p->spinSpeed) * kDt;
            Frames(p, 1);
        }
        EXPECT_EQ(p->state, SpinPlatform::STATE_IDLE);
        return angle / kTwoPi;
    }
};

TEST_F(SpinWorld, ARiderWhoLeavesDuringTheShakeLeavesItIdleOneWhoStaysIsThrown) {
    StartScene(kTypes);
    LoadChunk("[Plank] {\n pos = 0 100 -200\n}\n[Plank] {\n pos = 0 100 -200\n}\n");
    for (bool bStays : {false, true}) {
        SpinPlatform* p = Get<SpinPlatform>("Plank", bStays ? 1 : 0);
        RiderProp* rider = Rider(0, 110, -200 + 40);
        ASSERT_TRUE(rider->Board(p));
        Frames(p, 1);
        ASSERT_EQ(p->state, SpinPlatform::STATE_SHAKE);
        Frames(p, 30);
        EXPECT_NE(p->platform.GetPYR().x, 0.0f) << "it rocks";
        if (!bStays) {
            rider->Leave(p);
        }
        Frames(p, 31); // the second is up on the 61st frame of the shake
        EXPECT_EQ(p->state, bStays ? SpinPlatform::STATE_SPIN : SpinPlatform::STATE_IDLE) << bStays;
        if (bStays) {
            Frames(p, 1);
            EXPECT_EQ(p->platform.GetNumAttached(), 0) << "thrown off";
            EXPECT_GE(rider->Count(MSG_PLATFORM_DETACH), 1);
        }
    }
    EXPECT_EQ(Played(9), 2) << "the shake sound each time";
    EXPECT_EQ(Played(7), 1) << "the spin sound for the one flip";
}

TEST_F(SpinWorld, TheFlipFollowsTheSideOfTheBackToSideLineOfTheWeightAndOfTheHero) {
    // Back (0, -150) and side (-100, -200) on the ground: the line runs
    // slantwise, and (80, -200) and (-80, -160) lie on its two sides.
    StartScene(kTypes);
    LoadChunk("[Plank] {\n pos = 0 100 -200\n}\n[Plank] {\n pos = 0 100 -200\n}\n");
    struct Case {
        float x, z; // about the plank
        float sign;
    } cases[] = {{80.0f, 0.0f, 1.0f}, {-80.0f, 40.0f, -1.0f}};
    for (int i = 0; i < 2; i++) {
        const Case& c = cases[i];
        SpinPlatform* p = Get<SpinPlatform>("Plank", i);
        RiderProp* rider = Rider(c.x, 110, -200 + c.z);
        rider->Board(p);
        Frames(p, 62);
        ASSERT_EQ(p->state, SpinPlatform::STATE_SPIN);
        EXPECT_EQ(p->spinSpeed * c.sign, SpinPlatform::INITIAL_SPINSPEED_STEPPED) << c.x;
        const Case& other = cases[1 - i];
        HeroAt(other.x, 100, -200 + other.z);
        Hit(p);
        EXPECT_EQ(p->spinSpeed * -c.sign, SpinPlatform::INITIAL_SPINSPEED_RANGED)
            << "a hit mid-flip restarts it at 6 pi, by the hero's side";
    }
}

TEST_F(SpinWorld, FlipsMakeWholeTurnsAlsoFromAPitchNearTwoPi) {
    struct Case {
        float pitch; // before the flip, as the smoothing leaves it in [0, 2pi)
        float heroX, heroZ;
        float turns;
        float sign;
    } cases[] = {
        {0.0f, 80.0f, 0.0f, 4.0f, 1.0f},
        {6.09f, 80.0f, 0.0f, 4.0f + 0.19f / kTwoPi, 1.0f},    // +6pi from -0.19
        {6.09f, -80.0f, 40.0f, 4.0f - 0.19f / kTwoPi, -1.0f}, // -6pi from -0.19
    };
    SpinPlatform* p = Plank();
    for (const Case& c : cases) {
        p->platform.SetPYR(QEVector(c.pitch, 0.0f, 0.0f));
        HeroAt(c.heroX, 100, -200 + c.heroZ);
        Hit(p);
        ASSERT_EQ(p->spinSpeed * c.sign, SpinPlatform::INITIAL_SPINSPEED_RANGED);
        EXPECT_NEAR(Turns(p), c.turns, 0.06f) << c.pitch << " " << c.heroX;
        EXPECT_LT(fabsf(remainderf(p->platform.GetPYR().x, kTwoPi)), 0.2f) << "settles near level";
    }
    // A rider's flip starts from level: three turns (4pi, 2pi, pi).
    RiderProp* rider = Rider(0, 110, -160);
    rider->Board(p);
    p->platform.SetPYR(QEVector(6.1f, 0.0f, 0.0f));
    Frames(p, 62);
    ASSERT_EQ(p->state, SpinPlatform::STATE_SPIN);
    EXPECT_NEAR(Turns(p), 3.0f, 0.06f);
}

TEST_F(SpinWorld, ResetDuringAFlipRestoresThePlacedOrientationAtOnce) {
    SpinPlatform* p = Plank();
    Hit(p);
    Frames(p, 10);
    ASSERT_EQ(p->state, SpinPlatform::STATE_SPIN);
    Send(p, MSG_RESET);
    EXPECT_EQ(p->state, SpinPlatform::STATE_IDLE);
    EXPECT_EQ(p->spinSpeed, 0.0f);
    EXPECT_EQ(p->platform.GetPYR().x, 0.0f);
    EXPECT_NEAR(p->pLocalToWorld->YAxis3()->y, 1.0f, 1e-5f) << "level at once";
    Frames(p, 30);
    EXPECT_EQ(p->platform.GetPYR().x, 0.0f);
}

TEST_F(SpinWorld, ItIsNeitherALookNorABoomerangTarget) {
    SpinPlatform* p = Plank();
    TargetRequestMsg rang;
    rang.Init(MSG_TARGET_REQUEST_RANG);
    p->Message(&rang);
    LookRequestMsg look;
    p->Message(&look);
    EXPECT_EQ(rang.answers.added + look.answers.added, 0u);
}

} // namespace
