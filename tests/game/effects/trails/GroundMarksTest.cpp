// Laser marks, wakes and skid marks: what each keeps as its emitter moves,
// how its marks fade and go, and the runs each draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/RibbonCapture.h"
#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEWake.h"
#include "framework/support/PondDouble.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/effects/trails/SkidMark.h"
#include "game/effects/trails/Wakes.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Lays laser marks, wake points and skid points by hand, sets the game clock directly to age them,
// and checks what stays in each queue and what is drawn. The base fixture holds the ribbon view
// that captures vertices, a fixed frame time, a clock starting at 0 and a fixed random seed. Each
// derived fixture adds a descriptor, the object under test and a helper that moves the emitter one
// step. Age comes from the clock and not from the number of updates, so a test sets the time and
// then calls Update once.
class GroundMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        rv.Start();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        QERand_SetSeed(11);
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        gb.gameTime = 0.0f;
        rv.Stop();
    }
    // A contact on flat ground at height 0 facing straight up, so any height a mark has comes from
    // its own lift.
    static QECollisionResult Hit(float x, float z) {
        QECollisionResult r;
        r.Init();
        r.pos = QEVector(x, 0.0f, z);
        r.normal = QEVector(0.0f, 1.0f, 0.0f);
        return r;
    }

    RibbonView rv;
    float savedDt = 0.0f;
};

// ------------------------------------------------------------------ laser marks

class LaserMarksTest : public GroundMarksTest {
protected:
    void SetUp() override {
        GroundMarksTest::SetUp();
        desc.name = nullptr;
        desc.Init();
        // With 100 as the least distance, a step of 60 is too close and steps of 150 or 200 each
        // leave a mark.
        desc.minMarkDist = 100.0f;
        desc.LoadDone();
        list.pDescriptor = &desc;
        list.Init();
    }
    void TearDown() override {
        // The list points at the descriptor, so it is taken down first.
        list.Deinit();
        desc.Deinit();
        GroundMarksTest::TearDown();
    }
    void Lay(float x, bool newStroke = false) {
        QECollisionResult r = Hit(x, 0.0f);
        list.Add(&r, QEVector(1.0f, 0.0f, 0.0f), newStroke);
    }

    OUPLaserMarkListDescriptor desc;
    OUPLaserMarkList list;
};

TEST_F(LaserMarksTest, CloseSamplesAddOneMarkAndTheThirtyFirstReplacesTheOldest) {
    Lay(0.0f, true);
    Lay(60.0f);
    EXPECT_EQ(list.marks.count, 1) << "within MinMarkDist of the last mark";
    // Only 90 from the last sample but 150 from the last mark. It is added because the distance is
    // measured from the mark, not from the sample that was dropped.
    Lay(150.0f);
    EXPECT_EQ(list.marks.count, 2);
    // Adds 29 marks to the two already there. The 31st pushes out the one at x = 0, which leaves
    // the one at 150 as the oldest.
    for (int i = 2; i < 31; i++) {
        Lay(150.0f * (float)i);
    }
    EXPECT_EQ(list.marks.count, 30);
    const QEVector3 oldest = (list.marks.Get(0)->left + list.marks.Get(0)->right) * 0.5f;
    EXPECT_NEAR(oldest.x, 150.0f, 1e-3f) << "the first mark went";
    EXPECT_NEAR(oldest.y, 1.0f, 1e-4f) << "one unit off the surface";
    // Stepping along +x the side is (0, 0, -1).
    const float halfLeft = -list.marks.Get(5)->left.z, halfRight = list.marks.Get(5)->right.z;
    EXPECT_GE(halfLeft, 35.0f);
    EXPECT_LE(halfLeft, 55.0f);
    EXPECT_GE(halfRight, 35.0f);
    EXPECT_LE(halfRight, 55.0f);
}

TEST_F(LaserMarksTest, TextureVAdvancesAQuarterAndRestartsWithAStroke) {
    const bool strokes[8] = {true, false, false, false, false, false, true, false};
    // The fifth mark keeps 1.0 and the sixth takes 0.25 rather than 1.25. The seventh opens a
    // stroke, so it goes back to 0 whatever came before.
    const float v[8] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.0f, 0.25f};
    for (int i = 0; i < 8; i++) {
        Lay(200.0f * (float)i, strokes[i]);
        EXPECT_FLOAT_EQ(list.marks.Last()->leftUVW[1], v[i]) << i;
        EXPECT_FLOAT_EQ(list.marks.Last()->rightUVW[0], 1.0f);
        EXPECT_EQ(list.marks.Last()->strokeStart, strokes[i]);
    }
}

TEST_F(LaserMarksTest, MarksExpireAfterThreeAndAHalfSecondsAndTheNextStartsAStroke) {
    for (int i = 0; i < 4; i++) {
        // The marks are laid at 0, 0.5, 1 and 1.5 s, so they expire one at a time.
        gb.gameTime = 0.5f * (float)i;
        Lay(200.0f * (float)i, i == 0);
    }
    gb.gameTime = 3.49f;
    list.Update();
    EXPECT_EQ(list.marks.count, 4);
    // The first mark is now 3.6 s old and goes; the second is 3.1 s old and stays. It was laid in
    // mid-stroke, so its start flag must come from the removal.
    gb.gameTime = 3.6f;
    list.Update();
    ASSERT_EQ(list.marks.count, 3);
    EXPECT_TRUE(list.marks.Get(0)->strokeStart) << "strokes never join across a dropped mark";
    EXPECT_NEAR(list.marks.Get(0)->left.x, 200.0f, 1e-3f);
}

TEST_F(LaserMarksTest, AFreshMarkShowsTheGlowOverTheScorchAtTheComplement) {
    Lay(0.0f, true);
    EXPECT_TRUE(rv.Capture([&] { list.Draw(); }).vertices.empty()) << "one mark";
    Lay(200.0f);
    Lay(400.0f);
    gb.gameTime = 1.0f;
    list.Update();
    // Remaining 2.5 of 3.5 s: glow (2.5 - 0.7) / 3.5; the newest keeps 1.
    const float glow = (2.5f - 0.7f) / 3.5f;
    // All three marks were laid at 0, so age alone gives 1.8 / 3.5, about 0.514. The newest is the
    // exception and stays at full strength at the emitter.
    EXPECT_NEAR(list.marks.Get(1)->leftColour.w, glow, 1e-5f);
    EXPECT_FLOAT_EQ(list.marks.Get(2)->leftColour.w, 1.0f);
    const RibbonDraw d = rv.Capture([&] { list.Draw(); });
    // Marks 1 and 2 (the oldest only orients): glow strip, then scorch.
    ASSERT_EQ(d.vertices.size(), 8u);
    // The tolerance of 1.5 / 255 allows for colours stored in eight bits. Each mark gives two
    // vertices, so index 2 is the next mark and index 4 begins the scorch strip.
    EXPECT_NEAR(d.vertices[0].colour.w, glow, 1.5f / 255.0f) << "oldest drawn first";
    EXPECT_NEAR(d.vertices[2].colour.w, 1.0f, 1.5f / 255.0f);
    // The two strips add up to 1 at each mark: 0.486 of scorch under 0.514 of glow, and none under
    // the newest.
    EXPECT_NEAR(d.vertices[4].colour.w, 1.0f - glow, 1.5f / 255.0f);
    EXPECT_NEAR(d.vertices[6].colour.w, 0.0f, 1.5f / 255.0f);
    EXPECT_EQ(View::pCurrentView->bNoDepthWrite, 0) << "cleared after drawing";
    // In its last half life a mark shows only the scorch.
    gb.gameTime = 2.5f;
    list.Update();
    // One second of 3.5 is left, less than the half life of 1.75, so the mark has changed over to
    // its scorch, at about 0.143.
    EXPECT_TRUE(list.marks.Get(1)->fading);
    EXPECT_NEAR(list.marks.Get(1)->leftColour.w, 0.5f * 1.0f / 3.5f, 1e-5f);
}

// ------------------------------------------------------------------ wakes

class WakesTest : public GroundMarksTest {
protected:
    void SetUp() override {
        GroundMarksTest::SetUp();
        desc.name = nullptr;
        desc.Init();
        wake.pDescriptor = &desc;
        wake.Init();
        wake.Reset();
    }
    void TearDown() override {
        wake.Deinit();
        desc.Deinit();
        // The wake list is static and shared by the tests, so what one leaves in it must not reach
        // the next.
        WakeList::Init();
        GroundMarksTest::TearDown();
    }
    void At(float x, bool segmentStart = false) {
        wake.Add(QEVector(x, 0.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), QEVector(1.0f, 1.0f, 1.0f, 1.0f), 1.0f,
                 segmentStart);
    }

    WakeDescriptor desc;
    Wake wake;
};

TEST_F(WakesTest, NoMinimumDistanceKeepsEveryAddUpToTwenty) {
    wake.Setup(4.0f, 20.0f, false, 0.0f);
    for (int i = 0; i < 25; i++) {
        At(1.0f * (float)i);
        // From the twentieth add on the count stands still, as each new point replaces the oldest.
        EXPECT_EQ(wake.points.count, i + 1 < 20 ? i + 1 : 20);
    }
}

TEST_F(WakesTest, WithinTheMinimumDistanceOnlyTheNewestMoves) {
    wake.Setup(4.0f, 20.0f, false, 20.0f);
    // The distance of 20 is measured from the point before the newest. After 0, the point added at
    // 10 slides to 19; 25 is too far from 0, so 19 stays and a new point begins. That one slides
    // to 30, and 44 is 25 away from 19, so another begins; 46 is only 16 from 30 and just moves
    // it.
    const float xs[] = {0.0f, 10.0f, 15.0f, 19.0f, 25.0f, 30.0f, 44.0f, 46.0f};
    const int counts[] = {1, 2, 2, 2, 3, 3, 4, 4};
    for (int i = 0; i < 8; i++) {
        At(xs[i]);
        EXPECT_EQ(wake.points.count, counts[i]) << xs[i];
        const QEVector3 mid = (wake.points.Last()->left + wake.points.Last()->right) * 0.5f;
        EXPECT_NEAR(mid.x, xs[i], 1e-3f) << "the newest follows the emitter";
        // Points lie half a unit above the emitter, which is at height 0.
        EXPECT_NEAR(mid.y, 0.5f, 1e-5f);
    }
    EXPECT_EQ(wake.pCurrent, wake.points.Last());
}

TEST_F(WakesTest, PointsFadeInOverAQuarterDarkenByNinetySixPercentAndGo) {
    wake.Setup(4.0f, 20.0f, false, 0.0f);
    At(0.0f, true);
    struct Step {
        float time;
        float a;
    } steps[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {2.425f, 0.5f}, {3.85f, 0.0f}};
    for (const Step& s : steps) {
        gb.gameTime = s.time;
        wake.Update();
        ASSERT_EQ(wake.points.count, 1);
        // Age scales the colour and leaves w at 1, so a point goes dark rather than transparent.
        // The factor 0.9 applies even at full brightness.
        EXPECT_NEAR(wake.points.Get(0)->leftColour.x, 0.9f * s.a, 1e-4f) << s.time;
        EXPECT_FLOAT_EQ(wake.points.Get(0)->leftColour.w, 1.0f);
    }
    gb.gameTime = 4.01f;
    wake.Update();
    EXPECT_EQ(wake.points.count, 0);
    // The current point was the one removed, so the pointer has to be cleared with it.
    EXPECT_EQ(wake.pCurrent, nullptr);
}

TEST_F(WakesTest, EdgesOverWaterSnapToTheSurfaceAndDryOnesKeepTheirHeight) {
    Pond pond(QEVector(1000.0f, 0.0f, 0.0f), 200.0f);
    const float surface = PXWaterVolume::GetWaterSurface(QEVector(1000.0f, 0.0f, 0.0f));
    wake.Setup(4.0f, 20.0f, false, 0.0f);
    // The first point is far outside the pond and the second at its middle. Both are added 5 below
    // the surface, so the dry one ends at -4.5 with its lift of half a unit, while the wet one is
    // moved to 1 above the water.
    for (float x : {0.0f, 1000.0f}) {
        wake.Add(QEVector(x, surface - 5.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                 1.0f, false);
    }
    wake.Update();
    EXPECT_FLOAT_EQ(wake.points.Get(0)->left.y, surface - 4.5f) << "dry";
    EXPECT_FLOAT_EQ(wake.points.Get(1)->left.y, surface + 1.0f) << "wet";
    EXPECT_FLOAT_EQ(wake.points.Get(1)->right.y, surface + 1.0f);
}

TEST_F(WakesTest, RunsBreakAtSegmentStartsAndShortRunsAreNotDrawn) {
    wake.Setup(4.0f, 20.0f, false, 0.0f);
    const bool starts[] = {true, false, false, true, true, false};
    for (int i = 0; i < 6; i++) {
        At(30.0f * (float)i, starts[i]);
    }
    // The starts at 0, 3 and 4 give runs of three, one and two points. An index past the last
    // point has length 0.
    EXPECT_EQ(wake.GetWakeLength(0), 3);
    EXPECT_EQ(wake.GetWakeLength(3), 1);
    EXPECT_EQ(wake.GetWakeLength(4), 2);
    EXPECT_EQ(wake.GetWakeLength(6), 0);
    const RibbonDraw d = rv.Capture([&] { wake.Draw(); });
    EXPECT_EQ(d.vertices.size(), 2u * (3 + 2)) << "the run of one is skipped";
}

TEST_F(WakesTest, TheListDrawsTenWakesEachOnceAndKeepsItsFlag) {
    // One more wake than the list can hold.
    QEWake wakes[11];
    for (int i = 0; i < 10; i++) {
        EXPECT_TRUE(WakeList::AddToDrawList(&wakes[i], i == 3 ? 4 : 0));
    }
    EXPECT_FALSE(WakeList::AddToDrawList(&wakes[2], 0)) << "listed already";
    EXPECT_FALSE(WakeList::AddToDrawList(&wakes[10], 0)) << "the eleventh";
    // Only the fourth wake passed 4; the zeros given after it did not overwrite the flag.
    EXPECT_EQ(WakeList::GetWatervolumeFlag(), 4);
    WakeList::resetList();
    EXPECT_TRUE(WakeList::AddToDrawList(&wakes[10], -1));
    EXPECT_EQ(WakeList::GetWatervolumeFlag(), 4) << "kept until Init";
    WakeList::Init();
    EXPECT_EQ(WakeList::GetWatervolumeFlag(), 0);
}

// ------------------------------------------------------------------ skid marks

class SkidMarksTest : public GroundMarksTest {
protected:
    void SetUp() override {
        GroundMarksTest::SetUp();
        desc.name = nullptr;
        desc.Init();
        skid.pDescriptor = &desc;
        skid.Init();
        skid.LoadDone();
        wheels[0] = QEVector(-20.0f, 0.0f, 0.0f);
        wheels[1] = QEVector(20.0f, 0.0f, 0.0f);
        // The skid mark keeps pointers to the wheels: Drive moves them and never passes their
        // places to Add. The arrays around them are locals of SetUp, so Setup must not hold on to
        // those.
        QEVector3* at[2] = {&wheels[0], &wheels[1]};
        float drops[2] = {1.0f, 1.0f};
        float widths[2] = {5.0f, 5.0f};
        skid.Setup(2, at, drops, widths, 50);
    }
    void TearDown() override {
        skid.Deinit();
        desc.Deinit();
        GroundMarksTest::TearDown();
    }
    void Drive(int frames, bool left, bool right, bool bHit = true) {
        for (int i = 0; i < frames; i++) {
            // The wheels move before the point is added, so the first point lies at z = 10, not 0.
            wheels[0].z += 10.0f;
            wheels[1].z += 10.0f;
            QECollisionResult r = Hit(0.0f, wheels[0].z);
            bool onGround[2] = {left, right};
            skid.Add(bHit ? &r : nullptr, QEVector(0.0f, 0.0f, 1.0f), QEVector(0.0f, 0.0f, 1.0f), onGround);
        }
    }
    static std::vector<int> Runs(PXCircularQueue<SkidMarkPoint>& q) {
        std::vector<int> runs;
        for (int i = 0; i < q.count; i++) {
            // The oldest point begins a run even without the flag, since its run's real start may
            // have been replaced. An empty queue gives no runs.
            if (i == 0 || q.Get(i)->segmentStart) {
                runs.push_back(0);
            }
            runs.back()++;
        }
        return runs;
    }

    SkidMarkDescriptor desc;
    SkidMark skid;
    QEVector3 wheels[2];
};

TEST_F(SkidMarksTest, AWheelOffTheGroundOrANullHitBreaksTheRun) {
    Drive(3, true, true);
    Drive(2, true, false);
    Drive(3, true, true);
    // The left wheel stayed down for all eight frames; the right one was up for two in the middle,
    // which splits its points without adding any.
    EXPECT_EQ(Runs(skid.pPoints[0]), (std::vector<int>{8}));
    EXPECT_EQ(Runs(skid.pPoints[1]), (std::vector<int>{3, 3}));
    Drive(1, true, true, false);
    EXPECT_EQ(skid.pPoints[0].count, 8) << "a null hit keeps the marks";
    Drive(1, true, true);
    EXPECT_EQ(Runs(skid.pPoints[0]), (std::vector<int>{8, 1}));
    skid.Break();
    Drive(2, true, true);
    EXPECT_EQ(Runs(skid.pPoints[0]), (std::vector<int>{8, 1, 2}));
    EXPECT_EQ(Runs(skid.pPoints[1]), (std::vector<int>{3, 3, 1, 2}));
    // Runs of one point are not drawn.
    const RibbonDraw d = rv.Capture([&] { skid.Draw(); });
    // Two vertices a point. The runs of one, one on each wheel, are left out: 18 of the 20 points
    // are drawn.
    EXPECT_EQ(d.vertices.size(), 2u * (8 + 2 + 3 + 3 + 2));
    EXPECT_NEAR(d.vertices[2].v - d.vertices[0].v, 0.25f, 1e-6f);
    const SkidMarkPoint* p = skid.pPoints[0].Get(0);
    EXPECT_NEAR(std::fabs(p->left.x - p->right.x), 10.0f, 1e-4f) << "across the travel, twice the half width";
    EXPECT_NEAR(p->left.y, 1.5f - 1.0f, 1e-5f) << "lifted along the normal, lowered by the drop";
}

TEST_F(SkidMarksTest, AFullTrackReplacesItsOldestAndMarksFadeOverTwoSeconds) {
    // The points run from z = 10 to 510. The track holds 50, so the 51st replaces the one at 10.
    Drive(51, true, true);
    EXPECT_EQ(skid.pPoints[0].count, 50);
    EXPECT_NEAR(skid.pPoints[0].Get(0)->left.z, 20.0f, 1e-3f) << "the first point went";
    struct Step {
        float time;
        int count;
        float alpha;
    } steps[] = {{7.0f, 50, 1.0f}, {9.0f, 50, 0.5f}, {9.9f, 50, 0.05f}, {10.0f, 0, 0.0f}};
    for (const Step& s : steps) {
        gb.gameTime = s.time;
        skid.Update();
        ASSERT_EQ(skid.pPoints[0].count, s.count) << s.time;
        if (s.count) {
            EXPECT_NEAR(skid.pPoints[0].Get(0)->colour.w, s.alpha, 1e-5f) << s.time;
            // Only the alpha falls with age; the dark colour stays as it was.
            EXPECT_FLOAT_EQ(skid.pPoints[0].Get(0)->colour.x, 0.1f);
        }
    }
}

} // namespace
