// The beam pool (the sixteenth spawn, kills twice and from another pool, a
// beam of no length) and the arcs (the sixth within a second, a moving
// followed end, StopArcs while they grow), and what both draw.
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/RibbonCapture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "game/effects/weather/ElectricRibbons.h"

namespace {

// Owns a descriptor and the prop that uses it. The descriptor is initialised and linked before the
// prop's Init and outlives its Deinit. Building one also resets the shared random seed, so a
// test's wobbles and arcs repeat from run to run.
template <class D, class P> struct Ribbons {
    Ribbons() {
        QERand_SetSeed(3);
        descriptor.Init();
        prop.pDescriptor = &descriptor;
        prop.Init();
    }
    ~Ribbons() {
        prop.Deinit();
        descriptor.Deinit();
    }
    D descriptor;
    P prop;
};

typedef Ribbons<VorrathEnergyBeamDescriptor, VorrathEnergyBeam> Beams;
typedef Ribbons<ElectricArcsDescriptor, ElectricArcs> Arcs;

// Fixes the global time step at 1/60 s, so that frame counts below convert to seconds, and
// restores it for the tests that follow.
class ElectricRibbonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override { gUpdateTimeDelta = savedDt; }
    float savedDt = 0.0f;
};

const QEVector3 kA = {0, 0, 0, 1};
const QEVector3 kB = {1000, 200, 0, 1};

TEST_F(ElectricRibbonsTest, TheBeamPoolHoldsFifteenAndIgnoresStrayKills) {
    Beams beams, others;
    VorrathEnergyBeam::EnergyBeam* taken[15];
    for (int i = 0; i < 15; i++) {
        taken[i] = beams.prop.SpawnEnergyBeam(kA, kB, 1.0f, nullptr, nullptr);
        ASSERT_NE(taken[i], nullptr) << i;
    }
    EXPECT_EQ(beams.prop.SpawnEnergyBeam(kA, kB, 1.0f, nullptr, nullptr), nullptr);
    beams.prop.KillEnergyBeam(taken[4]);
    EXPECT_EQ(beams.prop.beams.GetSize(), 14);
    // The pointer now names a free slot. Killing it again, killing null or killing a beam of
    // another pool must leave the count at 14; otherwise a slot could be freed twice and handed to
    // two owners.
    beams.prop.KillEnergyBeam(taken[4]);
    beams.prop.KillEnergyBeam(nullptr);
    VorrathEnergyBeam::EnergyBeam* foreign = others.prop.SpawnEnergyBeam(kA, kB, 1.0f, nullptr, nullptr);
    beams.prop.KillEnergyBeam(foreign);
    EXPECT_EQ(beams.prop.beams.GetSize(), 14);
    EXPECT_EQ(others.prop.beams.GetSize(), 1);
    // With one slot free, the spawn has to return that slot, and the pool is full again after it.
    EXPECT_EQ(beams.prop.SpawnEnergyBeam(kA, kB, 1.0f, nullptr, nullptr), taken[4]);
    EXPECT_EQ(beams.prop.SpawnEnergyBeam(kA, kB, 1.0f, nullptr, nullptr), nullptr);
}

TEST_F(ElectricRibbonsTest, ABeamWobblesWithItsLengthAndFollowsItsEnds) {
    Beams beams;
    // The wobble direction has unit length even here; it is the beam's length, 0, that scales it
    // away.
    VorrathEnergyBeam::EnergyBeam* still = beams.prop.SpawnEnergyBeam(kB, kB, 1.0f, nullptr, nullptr);
    EXPECT_NEAR(still->wobble.Magnitude(), 1.0f, 1e-4f);
    QEVector3 nodes[4];
    for (int frame = 0; frame < 5; frame++) {
        beams.prop.UpdateEnergyBeams();
        beams.prop.BeamNodes(still, nodes);
        for (const QEVector3& n : nodes) {
            EXPECT_NEAR((n - kB).Magnitude(), 0.0f, 1e-3f) << "no length, no wobble";
        }
    }
    // A beam from a followed start to a followed end: relative to the start,
    // ending on the end wherever it goes.
    QEVector3 from = {100, 0, 100, 1}, to = {100, 0, 1100, 1};
    // The followed points replace the two positions passed by value, so start becomes 0 and end
    // takes the value of to.
    VorrathEnergyBeam::EnergyBeam* b = beams.prop.SpawnEnergyBeam(kA, kA, 1.0f, &from, &to);
    EXPECT_EQ(b->start.Dot(), 0.0f);
    EXPECT_EQ(b->end.z, 1100.0f);
    from.x = to.x = 500.0f;
    beams.prop.BeamNodes(b, nodes);
    EXPECT_NEAR((nodes[0] - from).Magnitude(), 0.0f, 1e-3f);
    // The end is added to the followed start, so the last node lies at 500 + 500 = 1000 in x.
    EXPECT_NEAR(nodes[3].x, 500.0f + to.x, 1e-3f);
    // The bow grows with the length: 100 for every 1000.
    const float k = 100.0f * b->end.Magnitude() / 1000.0f;
    const QEVector3 bow = nodes[1] - (from + b->end * 0.25f);
    EXPECT_GT(bow.Magnitude(), 0.0f);
    // The bound lets the bow reach k along two perpendicular axes at once, the square root of 2
    // times k. For a length of 1000 that is about 141.
    EXPECT_LE(bow.Magnitude(), k * 1.4143f);
    // The nodes at a quarter and at three quarters are pushed by equal and opposite amounts, so
    // the beam bends into an S and their offsets cancel.
    EXPECT_NEAR((nodes[2] - (from + b->end * 0.75f) + bow).Magnitude(), 0.0f, 1e-2f);
}

TEST_F(ElectricRibbonsTest, ABeamDrawsTwoStripsFadedAtBothEnds) {
    Beams beams;
    beams.prop.SpawnEnergyBeam(kA, kB, 1.0f, nullptr, nullptr);
    RibbonView view;
    view.Start();
    const RibbonDraw draw = view.Capture([&] { beams.prop.Draw(); });
    view.Stop();
    // Two strips of 15 pairs, two vertices each. Strip s starts at vertex 30 * s, and pair i is at
    // 2 * i within it.
    ASSERT_EQ(draw.vertices.size(), 60u);
    for (int s = 0; s < 2; s++) {
        for (int i = 0; i < 15; i++) {
            const float c = draw.vertices[s * 30 + 2 * i].colour.x;
            EXPECT_FLOAT_EQ(c, i == 0 || i == 14 ? 0.0f : 1.0f) << s << " " << i;
            const float halfWidth = 0.5f * (draw.vertices[s * 30 + 2 * i].pos - draw.vertices[s * 30 + 2 * i + 1].pos)
                                               .Magnitude();
            // Half widths run from 50 to 70, with 0.1 of slack for the rounding of drawn
            // positions.
            EXPECT_GE(halfWidth, 49.9f);
            EXPECT_LE(halfWidth, 70.1f);
        }
    }
}

TEST_F(ElectricRibbonsTest, TheSixthArcWithinASecondIsSkippedUntilOneExpires) {
    Arcs arcs;
    // The spawns are ten frames apart, so the arcs expire one by one: by the next spawn the oldest
    // is 50 frames old and the newest 10.
    for (int i = 0; i < 5; i++) {
        ASSERT_NE(arcs.prop.SpawnZapArc(kA, kB, 1.0f, nullptr, nullptr), nullptr);
        for (int f = 0; f < 10; f++) {
            arcs.prop.Update();
        }
    }
    EXPECT_EQ(arcs.prop.SpawnZapArc(kA, kB, 1.0f, nullptr, nullptr), nullptr);
    // 50 frames after the first spawn: 12 more and it has lived its second,
    // the second arc not yet.
    for (int f = 0; f < 12; f++) {
        arcs.prop.Update();
    }
    EXPECT_EQ(arcs.prop.arcs.GetSize(), 4);
    EXPECT_NE(arcs.prop.SpawnZapArc(kA, kB, 1.0f, nullptr, nullptr), nullptr);
    // All gone a second after the last.
    for (int f = 0; f < 61; f++) {
        arcs.prop.Update();
    }
    EXPECT_TRUE(arcs.prop.arcs.IsEmpty());
}

TEST_F(ElectricRibbonsTest, AnArcGrowsInAQuarterSecondAndItsDrawnEndFollowsAMovingEnd) {
    Arcs arcs;
    QEVector3 target = {600, 0, 0, 1};
    // Start and end are passed as the same point; the followed target supplies the real end.
    ElectricArcs::ZapArc* a = arcs.prop.SpawnZapArc(kA, kA, 1.0f, nullptr, &target);
    EXPECT_EQ(a->end.x, 600.0f);
    for (int f = 0; f < 7; f++) {
        arcs.prop.Update();
    }
    // Growth rises by 4 a second: 7 frames give 28 / 60, about 0.467, which puts the tip at x =
    // 280 of 600.
    EXPECT_NEAR(a->growth, 7.0f * 4.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(a->tip.x, 600.0f * a->growth, 1e-2f);
    for (int f = 0; f < 8; f++) {
        arcs.prop.Update();
    }
    EXPECT_FLOAT_EQ(a->growth, 1.0f); // 15 frames: a quarter of a second
    // Moved once the arc is full grown, so the difference between the nodes and the tip comes from
    // the following and not from growth.
    target.z = 800.0f;
    arcs.prop.Update();
    QEVector3 nodes[3];
    arcs.prop.ArcNodes(a, nodes);
    EXPECT_FLOAT_EQ(nodes[2].z, 800.0f);
    EXPECT_FLOAT_EQ(a->tip.z, 0.0f); // the sparks' tip stays on the spawned end
    // The drawn colour is the life, the last pair black.
    RibbonView view;
    view.Start();
    const RibbonDraw draw = view.Capture([&] { arcs.prop.Draw(); });
    view.Stop();
    ASSERT_EQ(draw.vertices.size(), 60u);
    EXPECT_NEAR(draw.vertices[0].colour.x, a->life, 0.01f);
    // Vertex 28 opens the fifteenth and last pair of the first strip.
    EXPECT_FLOAT_EQ(draw.vertices[28].colour.x, 0.0f);
    EXPECT_NEAR(draw.vertices[28].pos.z, 800.0f, 0.5f);
}

TEST_F(ElectricRibbonsTest, StopArcsWhileTheyGrowRemovesThemAtOnce) {
    Arcs arcs;
    arcs.prop.SpawnZapArc(kA, kB, 1.0f, nullptr, nullptr);
    arcs.prop.SpawnZapArc(kB, kA, 1.0f, nullptr, nullptr);
    // One update leaves the arcs at 4 / 60 of their growth, well before the quarter second that
    // completes it.
    arcs.prop.Update();
    arcs.prop.StopArcs();
    EXPECT_TRUE(arcs.prop.arcs.IsEmpty());
    RibbonView view;
    view.Start();
    EXPECT_TRUE(view.Capture([&] { arcs.prop.Draw(); }).vertices.empty());
    view.Stop();
    // Five is the whole pool: these spawns succeed only if both stopped arcs gave their slots
    // back.
    for (int i = 0; i < 5; i++) {
        EXPECT_NE(arcs.prop.SpawnZapArc(kA, kB, 1.0f, nullptr, nullptr), nullptr);
    }
}

} // namespace
