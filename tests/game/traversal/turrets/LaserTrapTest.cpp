// The laser traps: one trap's own beam, the beams between two traps listed
// once, the spin rates, the push away from the beam, the beams drawn once a
// frame, traps out of reach left alone and the seventeenth ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "HazardWorld.h"
#include "game/effects/weather/Lightning.h"
#include "game/traversal/turrets/LaserTrap.h"

namespace {

constexpr float kPi = 3.1415927f;

class LaserTrapTest : public HazardWorld {
protected:
    void SetUp() override {
        HazardWorld::SetUp();
        StartScene();
        // HazardWorld leaves the hero at z = 5000, where traps near the origin count as out of
        // reach and are not updated.
        PlaceHero(0.0f, 0.0f, 0.0f);
    }
    // Each trap comes in a chunk of its own, and count is its index among the LaserBar props, so
    // traps must be created through this helper alone.
    LaserTrap* Trap(float x, float z, float radius, float rate, float height = 0.0f) {
        LoadChunk("[LaserBar] {\n pos = " + std::to_string(x) + " 0 " + std::to_string(z) + "\n radius = " +
                  std::to_string(radius) + "\n height = " + std::to_string(height) +
                  "\n revolutionsPerSecond = " + std::to_string(rate) + "\n}\n");
        return Get<LaserTrap>("LaserBar", count++);
    }
    // The cast holds because kSections gives LaserBar the alias CLS_LaserTrap.
    LaserTrapDescriptor* Bars() { return (LaserTrapDescriptor*)Type("LaserBar"); }
    int count = 0;
};

void ExpectNear(const QEVector3& a, const QEVector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-2f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-2f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-2f) << what;
}

TEST_F(LaserTrapTest, ASingleTrapHasItsOwnBeamThroughItsCentre) {
    LaserTrap* t = Trap(0.0f, -500.0f, 150.0f, 0.25f, 40.0f);
    ASSERT_NE(t, nullptr);
    ASSERT_GE(Bars()->leftNode, 0);
    ASSERT_GE(Bars()->rightNode, 0);
    // 20 frames at a quarter turn per second make a twelfth of a turn, 30 degrees. The midpoint
    // and the length of 300 hold at any angle, so the checks on the ends do not depend on the
    // spin.
    TypeFrames(Bars(), 20);
    ASSERT_EQ(Bars()->beamCount, 1);
    const LaserTrapDescriptor::Beam& b = Bars()->beams[0];
    EXPECT_EQ(b.pEndA, &t->ends[0]);
    EXPECT_EQ(b.pEndB, &t->ends[1]);
    ExpectNear((t->ends[0] + t->ends[1]) * 0.5f, QEVector(0.0f, 40.0f, -500.0f), "the centre");
    EXPECT_NEAR(std::sqrt((t->ends[1] - t->ends[0]).Dot()), 300.0f, 1e-2f);
    // The node matrices hold the ends at the radius and height.
    EXPECT_FLOAT_EQ(t->nodeMatrices[0].m[12], -150.0f);
    EXPECT_FLOAT_EQ(t->nodeMatrices[1].m[12], 150.0f);
    EXPECT_FLOAT_EQ(t->nodeMatrices[1].m[13], 40.0f);
}

TEST_F(LaserTrapTest, BeamsBetweenTwoTrapsJoinEndsWithinReachEachListedOnce) {
    LaserTrap* a = Trap(0.0f, -600.0f, 200.0f, 1.0f);
    LaserTrap* b = Trap(300.0f, -600.0f, 200.0f, 0.5f);
    std::set<std::pair<const void*, const void*>> everSeen;
    // 240 frames are four seconds, in which a turns four times and b twice, so the ends meet in
    // many different positions.
    for (int frame = 0; frame < 240; frame++) {
        TypeFrames(Bars(), 1);
        const LaserTrapDescriptor* d = Bars();
        std::set<std::pair<const void*, const void*>> seen;
        int between = 0;
        for (int i = 0; i < d->beamCount; i++) {
            const LaserTrapDescriptor::Beam& beam = d->beams[i];
            // A beam with the same trap at both ends is that trap's own; these are counted by
            // subtraction below.
            if (beam.pTrapA == beam.pTrapB) {
                continue;
            }
            between++;
            // The two addresses are put in order, so a beam from A to B and one from B to A give
            // the same key and a double entry is caught.
            const void* lo = beam.pEndA < beam.pEndB ? beam.pEndA : beam.pEndB;
            const void* hi = beam.pEndA < beam.pEndB ? beam.pEndB : beam.pEndA;
            EXPECT_TRUE(seen.insert({lo, hi}).second) << "listed twice in frame " << frame;
            everSeen.insert({lo, hi});
            // Squared lengths are compared, against a reach of 400, with 1 added for rounding.
            EXPECT_LE((*beam.pEndA - *beam.pEndB).Dot(), 400.0f * 400.0f + 1.0f);
        }
        EXPECT_EQ(d->beamCount - between, 2) << "each trap's own beam";
        EXPECT_LE(between, 4);
    }
    // Every one of the four end pairs comes within reach at some time (at
    // 300 apart with radius 200, never all four in the same frame).
    EXPECT_EQ(everSeen.size(), 4u);
    (void)a;
    (void)b;
}

TEST_F(LaserTrapTest, TheSpinRateTurnsTheBarEitherWay) {
    LaserTrap* half = Trap(0.0f, -300.0f, 100.0f, 0.5f);
    LaserTrap* back = Trap(0.0f, 300.0f, 100.0f, -1.0f);
    TypeFrames(Bars(), 60);
    // 60 frames are one second, so 0.5 turns per second gives pi and -1 gives minus two pi.
    EXPECT_NEAR(half->angle, kPi, 1e-3f) << "half a turn in a second";
    EXPECT_NEAR(back->angle, -2.0f * kPi, 1e-3f) << "a whole turn the other way";
    TypeFrames(Bars(), 60);
    EXPECT_NEAR(half->angle, 2.0f * kPi, 1e-3f) << "the angle is not wrapped";
    // After a quarter turn the right end points down -Z (yaw about Y).
    TypeFrames(Bars(), 30);
    EXPECT_NEAR(half->ends[1].x, 0.0f, 1e-2f);
    EXPECT_NEAR(std::fabs(half->ends[1].z - (-300.0f)), 100.0f, 1e-2f);
}

TEST_F(LaserTrapTest, TheHeroTouchingABeamIsPushedAwayFromItsLineHorizontally) {
    // With no spin the bar stays along X, from -200 to 200 at z = 0. The hero stands at x = 50, so
    // a push away from the trap's centre would have an x part, while one away from the line has
    // none.
    Trap(0.0f, 0.0f, 200.0f, 0.0f);
    hero.radius = 30.0f;
    struct Case {
        float z;
        float pushZ;
    } cases[] = {{10.0f, 500.0f}, {-10.0f, -500.0f}, {0.0f, 500.0f}};
    for (const Case& c : cases) {
        // Cleared for each case, so that the one hurt counted below belongs to this position.
        hero.hurts.clear();
        PlaceHero(50.0f, 0.0f, c.z);
        TypeFrames(Bars(), 1);
        ASSERT_EQ(hero.hurts.size(), 1u) << c.z;
        const HurtMessage& h = hero.hurts[0];
        EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
        EXPECT_NEAR(h.knockBack.z, c.pushZ, 1e-3f) << c.z;
        EXPECT_EQ(h.knockBack.y, 0.0f);
        EXPECT_NEAR(h.knockBack.x, 0.0f, 1e-3f);
        EXPECT_EQ(h.pSource, SceneProp("LaserBar"));
    }
    hero.hurts.clear();
    PlaceHero(50.0f, 0.0f, 60.0f); // beyond laser radius plus his own
    TypeFrames(Bars(), 1);
    EXPECT_TRUE(hero.hurts.empty());
}

TEST_F(LaserTrapTest, ManyTrapsDrawTheBeamsOnceAFrame) {
    LaserTrap* a = Trap(0.0f, -300.0f, 100.0f, 0.0f);
    LaserTrap* b = Trap(0.0f, 300.0f, 100.0f, 0.0f);
    TypeFrames(Bars(), 1);
    ASSERT_EQ(Bars()->beamCount, 2);
    // The type has one bolt for all beams and sets its ends anew for each, so after drawing it
    // still holds those of the last beam.
    LightningProp* bolt = Bars()->pLightning;
    ASSERT_NE(bolt, nullptr);
    // The type lists its traps newest first: the last beam is the first
    // trap's.
    a->Draw();
    ExpectNear(bolt->end, a->ends[1], "the last beam drawn");
    // These ends match no beam and serve as a marker: if the second Draw drew anything, they would
    // be overwritten.
    bolt->SetPositions(QEVector(0, 0, 0), QEVector(1, 1, 1));
    b->Draw();
    ExpectNear(bolt->end, QEVector(1, 1, 1), "not drawn again this frame");
    // The type's update is what allows the beams to be drawn again, by whichever trap is drawn
    // first.
    TypeFrames(Bars(), 1);
    b->Draw();
    ExpectNear(bolt->end, a->ends[1], "drawn in the next frame");
}

TEST_F(LaserTrapTest, TrapsOutOfReachKeepTheirAngleAndTheSeventeenthIsIgnored) {
    LaserTrap* far = Trap(0.0f, 5000.0f, 100.0f, 1.0f);
    std::vector<LaserTrap*> near;
    // The 17 traps stand 40 apart from x = 0 to 640, the last about 755 from the hero, so all are
    // near enough and only the limit on active traps leaves one out.
    for (int i = 0; i < 17; i++) {
        near.push_back(Trap(40.0f * (float)i, -400.0f, 10.0f, 1.0f));
    }
    // 15 frames at one turn per second are a quarter turn, so a trap that was updated cannot still
    // have an angle of zero.
    TypeFrames(Bars(), 15);
    EXPECT_EQ(far->angle, 0.0f);
    EXPECT_EQ(Bars()->activeCount, LaserTrapDescriptor::MAX_ACTIVE);
    int spinning = 0;
    for (LaserTrap* t : near) {
        spinning += t->angle != 0.0f;
    }
    EXPECT_EQ(spinning, LaserTrapDescriptor::MAX_ACTIVE) << "one of the seventeen is left alone";
    EXPECT_LE(Bars()->beamCount, LaserTrapDescriptor::MAX_BEAMS);
    // One frame adds about 0.105, so an angle above 1 shows that the trap went on from this value;
    // a restart from zero would stay far below it.
    far->angle = 1.0f;
    PlaceHero(0.0f, 0.0f, 5000.0f);
    TypeFrames(Bars(), 1);
    EXPECT_GT(far->angle, 1.0f) << "it spins on from where it stopped";
}

} // namespace
