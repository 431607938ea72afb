// The glide, boomerang and missile trails: what each keeps and what each
// draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/RibbonCapture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Feeds the trails a known sweep at a fixed 60 frames a second and captures the vertices they
// draw. The time step is a global that the trails read, so it is saved and put back; the random
// seed is fixed because the missile trail's width is random.
class RibbonTrailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rv.Start();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        QERand_SetSeed(7);
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        rv.Stop();
    }
    // The edges of step i of a trail sweeping along +x.
    static QEVector3 Edge(int i, float side) { return QEVector(10.0f * (float)i, 0.0f, side); }
    // Passes the +5 edge first and the -5 edge second. The steps run from from up to but not
    // including to, so a call that starts where the last one ended continues the sweep without a
    // gap.
    static void Feed(GlideTrail* t, int from, int to, const QEVector3& offset = QEVector(0.0f, 0.0f, 0.0f)) {
        for (int i = from; i < to; i++) {
            t->Update(Edge(i, 5.0f) + offset, Edge(i, -5.0f) + offset, 0, 0.0f);
        }
    }

    RibbonView rv;
    float savedDt = 0.0f;
};

TEST_F(RibbonTrailsTest, GlideTrailDrawsFromTwoPointsWithVFallingToTheHead) {
    GlideTrail t;
    t.Init(16, nullptr);
    t.bEnabled = true;
    EXPECT_TRUE(rv.Capture([&] { t.Draw(); }).vertices.empty());
    Feed(&t, 0, 1);
    ASSERT_EQ(t.points.count, 1);
    EXPECT_TRUE(rv.Capture([&] { t.Draw(); }).vertices.empty()) << "one point draws nothing";
    // 1/31 s between additions: the second frame stores nothing, the third
    // appends (no smoothing pair before two points are held).
    Feed(&t, 1, 2);
    // One frame is 1/60 s, short of the 1/31 s wait; two frames make 0.0333 s against 0.0323 s and
    // pass it.
    EXPECT_EQ(t.points.count, 1);
    Feed(&t, 2, 3);
    ASSERT_EQ(t.points.count, 2);
    const RibbonDraw d = rv.Capture([&] { t.Draw(); });
    // Two vertices a point, oldest point first: 0 and 1 are the pair of step 0, 2 and 3 the pair
    // of step 2.
    ASSERT_EQ(d.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(d.vertices[0].u, 1.0f) << "edge 0, the second argument";
    EXPECT_FLOAT_EQ(d.vertices[0].pos.z, -5.0f);
    EXPECT_FLOAT_EQ(d.vertices[1].u, 0.875f);
    EXPECT_FLOAT_EQ(d.vertices[0].v, 1.0f);
    EXPECT_FLOAT_EQ(d.vertices[3].v, 0.0f);
    EXPECT_FLOAT_EQ(d.vertices[2].pos.x, 20.0f) << "the newest pair is the frame's own";
    t.Deinit();
}

TEST_F(RibbonTrailsTest, GlideTrailShrinksWhileDisabledAndAppendsAtOnceWhenEnabled) {
    GlideTrail t;
    t.Init(16, nullptr);
    t.bEnabled = true;
    Feed(&t, 0, 12);
    const int held = t.points.count;
    ASSERT_GE(held, 4);
    t.bEnabled = false;
    // Two updates while disabled remove two points and leave the timer at 0. That 0 is why the
    // first enabled update below appends without waiting 1/31 s, and its two points bring the
    // count back to held.
    Feed(&t, 12, 14);
    EXPECT_EQ(t.points.count, held - 2) << "one point off the tail per update";
    EXPECT_FLOAT_EQ(t.addTimer, 0.0f);
    t.bEnabled = true;
    Feed(&t, 14, 15);
    EXPECT_EQ(t.points.count, held) << "smoothing pair and the new pair, at once";
    t.Deinit();
}

TEST_F(RibbonTrailsTest, GlideTrailAtCapacityDropsTwoOnASmoothedAppend) {
    GlideTrail t;
    t.Init(4, nullptr);
    t.bEnabled = true;
    // Appends fall on every second frame: frames 0, 2, 4 add 1, 1 + 2, ...
    for (int i = 0; i < 40 && t.points.count < 4; i++) {
        Feed(&t, i, i + 1);
    }
    ASSERT_EQ(t.points.count, 4);
    // Copies, not references: the Update below changes both the pending pairs and the stored
    // points.
    const GlideTrailPoint p0 = t.pending[0], p1 = t.pending[1];
    const GlideTrailPoint third = *t.points.Get(2);
    // Clears the wait so that the next Update is certain to append.
    t.addTimer = 0.0f;
    const QEVector3 e0 = Edge(50, -5.0f), e1 = Edge(50, 5.0f);
    t.Update(e1, e0, 0, 0.0f);
    EXPECT_EQ(t.points.count, 4);
    EXPECT_FLOAT_EQ(t.points.Get(0)->edge0.x, third.edge0.x) << "the two oldest went";
    // The smoothing point lies 3/7 of the way from the latest pending pair to the new one, pushed
    // on by 1/7 of the previous step. With pending x of 40 and 30, say, and the new x of 500: 40 +
    // 460 * 3/7 + 10/7 is about 238.6. It goes in before the new pair, hence index 2 for it and 3
    // for the pair.
    const QEVector3 smooth = Lerp(p0.edge0, e0, 3.0f / 7.0f) + (p0.edge0 - p1.edge0) * (1.0f / 7.0f);
    EXPECT_NEAR(t.points.Get(2)->edge0.x, smooth.x, 1e-3f);
    EXPECT_FLOAT_EQ(t.points.Get(3)->edge0.x, e0.x);
    t.Deinit();
}

TEST_F(RibbonTrailsTest, GlideTrailColourFlags) {
    struct Case {
        int flags;
        QEVector4 colour;
    } cases[] = {
        {0, {0.5f, 0.5f, 0.5f, 0.5f}},
        {8, {1.0f, 0.4f, 0.15f, 1.0f}},
        {16, {0.2f, 0.2f, 1.0f, 1.0f}},
        {16 | 8, {0.2f, 0.2f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        GlideTrail t;
        t.Init(4, nullptr);
        t.SetColour(QEVector(0.5f, 0.5f, 0.5f, 0.5f));
        t.Update(Edge(0, 5.0f), Edge(0, -5.0f), c.flags, 0.0f);
        EXPECT_FLOAT_EQ(t.colour.x, c.colour.x) << c.flags;
        EXPECT_FLOAT_EQ(t.colour.y, c.colour.y) << c.flags;
        EXPECT_FLOAT_EQ(t.colour.z, c.colour.z) << c.flags;
        t.Deinit();
    }
}

TEST_F(RibbonTrailsTest, GlideTrailTeleportMovesStoredAndPendingPoints) {
    const QEVector3 offset = QEVector(1000.0f, 50.0f, -300.0f);
    // One trail is carried over by Teleport after nine steps, the other runs at the destination
    // from the start. Both then get the same input, so any point left behind shows as a
    // difference.
    GlideTrail moved, there;
    moved.Init(16, nullptr);
    there.Init(16, nullptr);
    moved.bEnabled = there.bEnabled = true;
    Feed(&moved, 0, 9);
    Feed(&there, 0, 9, offset);
    moved.Teleport(offset);
    // Later smoothing pairs read the pending pairs: they moved too.
    Feed(&moved, 9, 20, offset);
    Feed(&there, 9, 20, offset);
    ASSERT_EQ(moved.points.count, there.points.count);
    for (int i = 0; i < moved.points.count; i++) {
        // The three checks take one axis each, as the offset differs on x, y and z.
        EXPECT_NEAR(moved.points.Get(i)->edge0.x, there.points.Get(i)->edge0.x, 1e-3f) << i;
        EXPECT_NEAR(moved.points.Get(i)->edge1.y, there.points.Get(i)->edge1.y, 1e-3f) << i;
        EXPECT_NEAR(moved.points.Get(i)->edge1.z, there.points.Get(i)->edge1.z, 1e-3f) << i;
    }
    moved.Deinit();
    there.Deinit();
}

TEST_F(RibbonTrailsTest, BoomerangTrailKeepsFiveNodesOnEverySecondUpdate) {
    BoomerangTrail t;
    t.Init("RANGTRAIL_01", 0.5f);
    int counts[12];
    for (int i = 0; i < 12; i++) {
        t.Update(Edge(i, 5.0f), Edge(i, -5.0f));
        counts[i] = t.nodes.count;
    }
    // A node is stored on even updates, so the count rises at 2, 4, 6, 8 and 10. Update 12 stores
    // a sixth and drops the oldest.
    const int expected[12] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5};
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(counts[i], expected[i]) << "after update " << i + 1;
    }
    // Update numbers start at 1 and steps at 0, so update 4 is step 3, at x = 30.
    EXPECT_FLOAT_EQ(t.nodes.Get(0)->a.x, 30.0f) << "the node of update 2 went; update 4's is the oldest";
    t.Reset();
    EXPECT_EQ(t.nodes.count, 0);
    EXPECT_EQ(t.updateCounter, 0);
    t.Deinit();
}

TEST_F(RibbonTrailsTest, BoomerangTrailTextureStepsEndAtTheHead) {
    struct Case {
        int updates;
        std::vector<float> v; // per node, then the head
    } cases[] = {
        {1, {}},
        {2, {1.0f, 0.0f}},
        {3, {1.0f, 0.0f}},
        {6, {1.0f, 0.5f, 0.0f, 0.0f}},
        {7, {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        BoomerangTrail t;
        t.Init("RANGTRAIL_01", 0.5f);
        for (int i = 0; i < c.updates; i++) {
            t.Update(Edge(i, 5.0f), Edge(i, -5.0f));
        }
        const RibbonDraw d = rv.Capture([&] { t.Draw(); });
        ASSERT_EQ(d.vertices.size(), 2 * c.v.size()) << c.updates;
        for (size_t k = 0; k < c.v.size(); k++) {
            EXPECT_NEAR(d.vertices[2 * k].v, c.v[k], 1e-5f) << c.updates << " pair " << k;
            EXPECT_FLOAT_EQ(d.vertices[2 * k].u, 0.0f);
            EXPECT_FLOAT_EQ(d.vertices[2 * k + 1].u, 1.0f);
        }
        if (!d.vertices.empty()) {
            // The head is the last pair. Its brightness is the 0.5 given to Init, compared within
            // 1/255 because drawn colours carry 8 bits.
            const RibbonVertex& head = d.vertices[d.vertices.size() - 2];
            EXPECT_NEAR(head.colour.x, 0.5f, 1.0f / 255.0f) << "head brightness";
            EXPECT_FLOAT_EQ(head.pos.x, 10.0f * (float)(c.updates - 1)) << "the current pair";
            EXPECT_NEAR(d.vertices[0].colour.x, 1.0f, 1.0f / 255.0f);
        }
        t.Deinit();
    }
}

// A trail of 10 points at 20 a second: each lives 10 / 20 = 0.5 s. The test emits for a third of a
// second, looks at the fade, then stops emission and waits for the points to run out.
TEST_F(RibbonTrailsTest, MissileTrailPointsLiveNOverRateFadeAndFinish) {
    QEPropDescriptor desc;
    desc.name = nullptr;
    desc.Init();
    MissileTrail t;
    t.pDescriptor = &desc;
    t.Init();
    t.Setup("FX_312", 10, 20.0f);
    t.Reset();
    const QEVector3 back = QEVector(0.0f, 0.0f, -1.0f);
    t.Update(QEVector(0.0f, 0.0f, 0.0f), back, 10.0f);
    ASSERT_EQ(t.points.count, 1);
    EXPECT_FLOAT_EQ(t.points.Last()->life, 0.5f) << "N / rate";
    // With back along -z the side vector has no y or z part, so the difference in x is the whole
    // width. Half of it is 10 * 0.8 to 10 * 1.2, hence 16 to 24 across; the sign depends on the
    // side's direction, so the size alone is compared.
    const float w = t.points.Last()->right.x - t.points.Last()->left.x;
    EXPECT_LE(std::fabs(w), 2.0f * 12.0f + 1e-3f);
    EXPECT_GE(std::fabs(w), 2.0f * 8.0f - 1e-3f) << "side (back.z, back.y, -back.x) times 0.8 to 1.2 spread";
    // With the first update this makes 20 frames, shorter than a point's life, so the oldest point
    // is still held while several newer ones have joined it.
    for (int i = 1; i < 20; i++) {
        t.Update(QEVector(0.0f, 0.0f, 5.0f * (float)i), back, 10.0f);
    }
    ASSERT_GE(t.points.count, 3);
    EXPECT_FLOAT_EQ(t.points.Get(0)->alpha, 0.0f) << "the oldest";
    const RibbonDraw d = rv.Capture([&] { t.Draw(); });
    ASSERT_EQ(d.vertices.size(), 2u * (size_t)t.points.count);
    EXPECT_FLOAT_EQ(d.vertices[0].colour.x, 0.0f);
    EXPECT_FALSE(t.IsFinished());
    t.bEmitting = false;
    // 31 frames are about 0.517 s, just past the life of the youngest point. IsFinished needs both
    // no emission and no points left.
    for (int i = 0; i < 31; i++) {
        t.Update(QEVector(0.0f, 0.0f, 0.0f), back, 10.0f);
    }
    EXPECT_TRUE(t.IsFinished()) << "every point expired within 0.5 s";
    t.Deinit();
    desc.Deinit();
}

// A rate of 0 would give its points an unbounded life (N / 0): it emits
// nothing; a trail of no pairs is not made.
TEST_F(RibbonTrailsTest, NoRateEmitsNothingAndNoLengthMakesNoTrail) {
    QEPropDescriptor desc;
    desc.name = nullptr;
    desc.Init();
    MissileTrail t;
    t.pDescriptor = &desc;
    t.Init();
    t.Setup("FX_312", 10, 0.0f);
    t.Reset();
    for (int i = 0; i < 10; i++) {
        t.Update(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, -1.0f), 10.0f);
    }
    EXPECT_TRUE(t.IsFinished());
    t.Deinit();
    desc.Deinit();
    EXPECT_EQ(GlideTrail_ServiceCreate(0), nullptr);
    void* trail = GlideTrail_ServiceCreate(8);
    ASSERT_NE(trail, nullptr);
    GlideTrail_ServiceSetActive(trail, true);
    // The service takes edge 0 first, whereas GlideTrail::Update takes it second. A caller that
    // moves from one to the other has to swap its arguments, or the texture's u runs the other way
    // across the ribbon.
    GlideTrail_ServiceUpdate(trail, QEVector(0.0f, 0.0f, -5.0f), QEVector(0.0f, 0.0f, 5.0f));
    EXPECT_FLOAT_EQ(static_cast<GlideTrail*>(trail)->points.Get(0)->edge0.z, -5.0f) << "edge 0 as the props give it";
    GlideTrail_ServiceDestroy(trail);
}

} // namespace
