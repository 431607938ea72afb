// The turning platform: headings from the placed yaw, the side of a hit
// choosing the way, hits in quick succession, the punch cooldown, no
// points, the rotate loop and its pitch, and the side test itself.
#include "game/traversal/mechanisms/TurningPlatform.h"

#include <math.h>

#include "MechanismWorld.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"

namespace {

// Strikes a turning platform from chosen sides and checks which heading it picks and how it gets
// there. Hit and Punch build a message that carries a position, and the side of that position
// decides between the next point and the previous one. The choice changes currentPoint at once,
// while the yaw follows over later frames. Bridge starts the scene itself, so it is called once
// per test, and tests with two platforms load their own chunk instead.
const float kPi = 3.14159265359f;

const char* const kTypes = "[Bridge]\nalias = CLS_TurningPlatform\nModel = Slab\nsndRotateLP = Loop\nmaxTilt = 0\n";

class TurningWorld : public MechanismWorld {
protected:
    TurningPlatform* Bridge(const char* lines) {
        StartScene(kTypes);
        LoadChunk(std::string("[Bridge] {\n pos = 0 100 0\n") + lines + "}\n");
        return Get<TurningPlatform>("Bridge");
    }
    // A plain rider stands in for the boomerang, as the platform needs only a prop with a position
    // to judge the side.
    void Hit(TurningPlatform* p, float x, float z) {
        RiderProp* rang = Rider(x, 100, z);
        BoomerangMessage m;
        m.pBoomerang = rang;
        p->Message(&m);
    }
    // The puncher stands at +z, where the hero stands in the boomerang test, so the x of the hit
    // alone picks the way. The hit position is a local, valid only while Message runs.
    void Punch(TurningPlatform* p, float x, float z) {
        RiderProp* mech = Rider(0, 100, 300);
        QEVector3 at = QEVector(x, 100, z);
        RadizuPunchMsg m;
        m.pPuncher = mech;
        m.pHitPos = &at;
        p->Message(&m);
    }
    static float Yaw(TurningPlatform* p) { return p->platform.GetPYR().y; }
};

TEST_F(TurningWorld, HeadingsStartAtThePlacedYawAndStepEvenly) {
    TurningPlatform* p = Bridge(" rot = 0 0.3 0\n NumberOfPoints = 4\n");
    ASSERT_EQ(p->NumberOfPoints, 4);
    for (int i = 0; i < 4; i++) {
        // Headings keep growing and are not wrapped into one turn: the last one here is 0.3 + 3 *
        // pi / 2, about 5.01.
        EXPECT_NEAR(p->GetHeading(i), 0.3f + i * kPi / 2, 1e-5f) << i;
    }
    EXPECT_NEAR(p->stepAngle, kPi / 2, 1e-6f);
}

TEST_F(TurningWorld, TheSideAHitStrikesChoosesTheWayAndQuickHitsGoStraightOn) {
    // The hero stands south (+z) of the bridges; a boomerang east of one
    // turns it clockwise (hero, centre, boomerang turn anticlockwise).
    StartScene(kTypes);
    LoadChunk("[Bridge] {\n pos = 0 100 0\n NumberOfPoints = 4\n}\n"
              "[Bridge] {\n pos = 0 100 0\n NumberOfPoints = 4\n}\n");
    HeroAt(0, 100, 300);
    TurningPlatform* east = Get<TurningPlatform>("Bridge", 0);
    TurningPlatform* west = Get<TurningPlatform>("Bridge", 1);
    Hit(east, 100, 0);
    // The point changes as soon as the message arrives, before any frame has run.
    EXPECT_EQ(east->currentPoint, 3) << "clockwise wraps from 0 to the last point";
    Hit(west, -100, 0);
    EXPECT_EQ(west->currentPoint, 1);
    Hit(west, -100, 0);
    EXPECT_EQ(west->currentPoint, 2) << "two hits, two headings";
    float last = Yaw(west);
    for (int i = 0; i < 600; i++) {
        Frames(west, 1);
        // Yaws can be compared directly because the turn runs from 0 up to pi and never crosses
        // the wrap at 2 pi.
        ASSERT_GE(Yaw(west) + 1e-4f, last) << "straight on toward the second heading, no stop at the first";
        last = Yaw(west);
    }
    EXPECT_NEAR(Yaw(west), kPi, 1e-3f);
}

TEST_F(TurningWorld, PunchesWithinTheCooldownAreIgnored) {
    TurningPlatform* p = Bridge(" NumberOfPoints = 8\n");
    Punch(p, -100, 0);
    EXPECT_EQ(p->currentPoint, 1);
    Frames(p, 17); // 0.283 s
    Punch(p, -100, 0);
    EXPECT_EQ(p->currentPoint, 1) << "inside 0.3 s";
    Frames(p, 2);
    // 19 frames, about 0.317 s, after the punch that counted. The ignored punch in between did not
    // start the cooldown again.
    Punch(p, -100, 0);
    EXPECT_EQ(p->currentPoint, 2) << "past 0.3 s";
    // This follows an accepted punch at once, so it is ignored, and only the one 19 frames later
    // counts: 2 goes to 1. Had both counted, the point would be 0.
    Punch(p, 100, 0);
    Frames(p, 19);
    Punch(p, 100, 0);
    EXPECT_EQ(p->currentPoint, 1) << "the other side turns back";
}

TEST_F(TurningWorld, WithoutPointsItNeverTurnsNorPlaysItsLoop) {
    StartScene(kTypes);
    // Zero and a negative count are treated alike: no headings are built, and every way of asking
    // for a turn must then leave the platform alone.
    LoadChunk("[Bridge] {\n pos = 0 100 0\n NumberOfPoints = 0\n}\n"
              "[Bridge] {\n pos = 0 100 0\n NumberOfPoints = -3\n}\n");
    for (int i = 0; i < 2; i++) {
        TurningPlatform* p = Get<TurningPlatform>("Bridge", i);
        EXPECT_EQ(p->pHeadings, nullptr);
        const float before = Yaw(p);
        Hit(p, 100, 0);
        p->TurnClockwize();
        p->TurnAntiClockwize();
        Send(p, PROPFLAG_MSG_FUNCTION_ON);
        Frames(p, 120);
        EXPECT_EQ(p->currentPoint, 0) << i;
        EXPECT_EQ(Yaw(p), before) << i;
    }
    EXPECT_EQ(Played(7), 0);
}

TEST_F(TurningWorld, TheLoopPlaysWhileTurningItsPitchFallsAndItStopsWithinAFifthOfAStep) {
    TurningPlatform* p = Bridge(" NumberOfPoints = 4\n");
    Send(p, PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(p->currentPoint, 1) << "FunctionOn turns anticlockwise";
    Frames(p, 1);
    ASSERT_TRUE(p->bTurning);
    EXPECT_EQ(Played(7), 1);
    float pitch = p->AdjustPitch(p->GetHeading(1), Yaw(p));
    // The first distance of a turn is the reference for its pitch. It gives 1.1, and the pitch
    // sinks as the distance shrinks but stays above 0.7.
    EXPECT_NEAR(pitch, 1.1f, 1e-4f) << "anchored at the turn's first distance";
    int frames = 0;
    while (p->bTurning && frames < 600) {
        const float next = p->AdjustPitch(p->GetHeading(1), Yaw(p));
        EXPECT_LE(next, pitch + 1e-5f);
        EXPECT_GT(next, 0.7f);
        pitch = next;
        Frames(p, 1);
        frames++;
    }
    ASSERT_FALSE(p->bTurning);
    const float left = fabsf(PXMath_GetSmallestAngle(Yaw(p), p->GetHeading(1)));
    // The step is pi / 2, so a fifth is about 0.314 rad. bTurning drops there, with the platform
    // still that far from its heading; the lower bound of about 0.236 shows it didn't drop late.
    EXPECT_LE(left, 0.2f * p->stepAngle);
    EXPECT_GT(left, 0.15f * p->stepAngle) << "stopped as it came within a fifth, not later";
    EXPECT_FALSE(p->bPitchRefSet) << "the next turn anchors its own pitch";
}

TEST_F(TurningWorld, ItOffersItselfToBoomerangsAboveItsCentreButNeverToLookRequests) {
    TurningPlatform* p = Bridge("");
    TargetRequestMsg rang;
    rang.Init(MSG_TARGET_REQUEST_RANG);
    p->Message(&rang);
    ASSERT_EQ(rang.answers.added, 1u);
    // The platform is placed at 100, so the aim point lies 20 above its centre.
    EXPECT_NEAR(rang.answers.GetItem(0).pos.y, 120.0f, 1e-3f);
    EXPECT_EQ(rang.answers.GetItem(0).pProp, p);
    EXPECT_EQ(rang.answers.GetItem(0).flags[2], 1);
    LookRequestMsg look;
    p->Message(&look);
    EXPECT_EQ(look.answers.added, 0u);
}

// Only x and z count. For (0, 0), (1, 0), (1, 1) the products are 1 * 1 and 0 * 1, and the larger
// first one means counter-clockwise; with the last z at -1 the first is -1 and the answer flips.
// The height of 5 in the third case has no effect, and a repeated point makes both products 0,
// which gives false.
TEST(TurningSide, TheCrossProductDecidesAndEqualProductsAreNotCounterClockwise) {
    struct Case {
        QEVector3 a, b, c;
        bool bCcw;
    } cases[] = {
        {QEVector(0, 0, 0), QEVector(1, 0, 0), QEVector(1, 0, 1), true},
        {QEVector(0, 0, 0), QEVector(1, 0, 0), QEVector(1, 0, -1), false},
        {QEVector(0, 0, 0), QEVector(1, 0, 0), QEVector(2, 5, 0), false}, // in line: equal products
        {QEVector(3, 0, 3), QEVector(3, 0, 3), QEVector(7, 0, 1), false}, // a point twice
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_IsCounterClockWise(c.a, c.b, c.c), c.bCcw) << c.c.x << " " << c.c.z;
    }
}

} // namespace
