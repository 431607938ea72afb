// The camera delta: stages read from ini lines, the three-stage spline, the
// time and its clamps, the drag spring, dynamic pitch and the custom delta.
#include "game/camera/PXCameraDelta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/camera/PXCameraDebug.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const QEVector3 kNoMotion = QEVector(0.0f, 0.0f, 0.0f);

// Arguments run closest, middle, furthest, with z, y and target height for each. Init comes first
// so that initialTime and the clamp flag, which have no argument here, hold their defaults.
PXCameraDeltaStages Stages(float z0, float y0, float ty0, float z1, float y1, float ty1, float z2, float y2,
                           float ty2) {
    PXCameraDeltaStages s;
    s.Init();
    s.closestZDelta = z0;
    s.closestYDelta = y0;
    s.closestTargetYOffset = ty0;
    s.middleZDelta = z1;
    s.middleYDelta = y1;
    s.middleTargetYOffset = ty1;
    s.furthestZDelta = z2;
    s.furthestYDelta = y2;
    s.furthestTargetYOffset = ty2;
    return s;
}

class CameraDelta : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame time and the drag switch are globals that the tests change freely, so their
        // values are kept for TearDown.
        savedDt = gUpdateTimeDelta;
        savedDrag = PXCameraDebug::bEnableDeltaDrag;
        gUpdateTimeDelta = kDt;
        PXCameraDebug::bEnableDeltaDrag = true;
        // Many expectations below depend on this starting time of 0.2.
        delta.Init(defaultDeltaStage, 0.2f);
    }
    void TearDown() override {
        delta.Deinit();
        // The open block is shared by all stage records rather than kept in one of them, so it is
        // closed here to keep it out of the next test.
        PXCameraDeltaStages::EndLoad();
        gUpdateTimeDelta = savedDt;
        PXCameraDebug::bEnableDeltaDrag = savedDrag;
    }
    void Frames(int n, float joyY = 0.0f, const QEVector3& motion = kNoMotion) {
        for (int i = 0; i < n; i++) {
            delta.Update(joyY, motion);
        }
    }

    PXCameraDelta delta;
    float savedDt = 0.0f;
    bool savedDrag = true;
};

// ---------------------------------------------------------------- stages

TEST(CameraDeltaStages, InitAndBuiltInValues) {
    PXCameraDeltaStages s;
    // Fills the record with a non-zero pattern, so the zeros checked below must have been written
    // by Init and not found in memory by luck.
    memset(&s, 0x5A, sizeof(s));
    s.Init();
    EXPECT_EQ(s.closestZDelta, 0.0f);
    EXPECT_EQ(s.furthestTargetYOffset, 0.0f);
    EXPECT_EQ(s.initialTime, -1.0f);
    EXPECT_EQ(s.bClampTimeMovement, 0);

    const PXCameraDeltaStages& d = defaultDeltaStage;
    const float want[] = {250, 30, 80, 333, 66, 105, 500, 100, 140};
    const float got[] = {d.closestZDelta, d.closestYDelta, d.closestTargetYOffset,
                         d.middleZDelta,  d.middleYDelta,  d.middleTargetYOffset,
                         d.furthestZDelta, d.furthestYDelta, d.furthestTargetYOffset};
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(got[i], want[i]) << i;
    }
    EXPECT_EQ(d.initialTime, 0.0f);
    EXPECT_EQ(d.bClampTimeMovement, 0);
}

// Offers every line to each record in turn, as a descriptor reader does, and
// records which record took it (-1: none).
std::vector<int> Feed(CompiledIni& ini, std::vector<PXCameraDeltaStages*> records,
                      std::vector<const char*> names) {
    std::vector<int> taken;
    for (QEIniLine* line = ini->GetFirstLine(); line && !line->IsEndMarker(); line = ini->GetNextLine(line)) {
        int who = -1;
        // A record that refuses a line has still seen it, and that matters: the header of another
        // name is what closes its block. The search stops at the first taker. Both lists are
        // indexed together and need the same length.
        for (size_t i = 0; i < records.size() && who < 0; i++) {
            if (records[i]->LoadLine(line, names[i])) {
                who = (int)i;
            }
        }
        taken.push_back(who);
    }
    return taken;
}

TEST(CameraDeltaStages, LoadLineReadsOneBlockAtATime) {
    CompiledIni ini("deltaStageType near\n"
                    "closestZDelta = 120\n"
                    "closestYDelta = 10\n"
                    "closestTargetYOffset = 70\n"
                    "middleZDelta = 200\n"
                    "middleYDelta = 20\n"
                    "middleTargetYOffset = 90\n"
                    "furtherestZDelta = 400\n"
                    "furtherestYDelta = 90\n"
                    "furtherestTargetYOffset = 130\n"
                    "bClampTimeMovement = true\n"
                    "initialTime\n"
                    "deltaStageType Wide\n"
                    "initialTime = 0.5\n"
                    "unrelated = 3\n"
                    "closestZDelta = 999\n");
    PXCameraDeltaStages nearSet, wideSet;
    nearSet.Init();
    wideSet.Init();
    // The names differ in case from the text ("near" and "Near", "Wide" and "WIDE"), so header
    // matching has to ignore case.
    const std::vector<int> taken = Feed(ini, {&nearSet, &wideSet}, {"Near", "WIDE"});
    // The header of another name ends the first block and starts the second;
    // the first unknown line ends that one and is left for other readers.
    const std::vector<int> want = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, -1, -1};
    EXPECT_EQ(taken, want);

    const PXCameraDeltaStages& n = nearSet;
    EXPECT_EQ(n.closestZDelta, 120.0f);
    EXPECT_EQ(n.closestYDelta, 10.0f);
    EXPECT_EQ(n.closestTargetYOffset, 70.0f);
    EXPECT_EQ(n.middleZDelta, 200.0f);
    EXPECT_EQ(n.middleYDelta, 20.0f);
    EXPECT_EQ(n.middleTargetYOffset, 90.0f);
    // The ini keys spell this group "furtherest" while the fields say "furthest", so the loader
    // must match the spelling in the text.
    EXPECT_EQ(n.furthestZDelta, 400.0f);
    EXPECT_EQ(n.furthestYDelta, 90.0f);
    EXPECT_EQ(n.furthestTargetYOffset, 130.0f);
    EXPECT_EQ(n.bClampTimeMovement, 1);
    EXPECT_EQ(n.initialTime, -1.0f); // no value: kept
    EXPECT_EQ(wideSet.initialTime, 0.5f);
    // The line with 999 comes after the unknown key has closed the block, so it must not reach
    // this record.
    EXPECT_EQ(wideSet.closestZDelta, 0.0f);
}

TEST(CameraDeltaStages, LoadLineRefusesOtherNamesAndEndedBlocks) {
    const struct {
        const char* what;
        const char* text;
        bool bEndLoadAfterHeader;
        std::vector<int> want;
    } cases[] = {
        {"another name is not consumed", "deltaStageType Far\nclosestZDelta = 5\n", false, {-1, -1}},
        {"keys outside a block", "closestZDelta = 5\n", false, {-1}},
        {"EndLoad ends the block", "deltaStageType Near\nclosestZDelta = 5\n", true, {0, -1}},
    };
    for (const auto& c : cases) {
        CompiledIni ini(c.text);
        PXCameraDeltaStages s;
        s.Init();
        std::vector<int> taken;
        for (QEIniLine* line = ini->GetFirstLine(); line && !line->IsEndMarker(); line = ini->GetNextLine(line)) {
            taken.push_back(s.LoadLine(line, "Near") ? 0 : -1);
            // Runs after each line of the case, so the header opens the block and the very next
            // line already finds it closed.
            if (c.bEndLoadAfterHeader) {
                PXCameraDeltaStages::EndLoad();
            }
        }
        EXPECT_EQ(taken, c.want) << c.what;
        EXPECT_EQ(s.closestZDelta, 0.0f) << c.what;
        // Closes what a case may have left open, so the next one starts outside a block.
        PXCameraDeltaStages::EndLoad();
    }
    PXCameraDeltaStages s;
    s.Init();
    EXPECT_FALSE(s.LoadLine(nullptr, "Near"));
}

// ---------------------------------------------------------------- spline

TEST(CameraDeltaSpline, PassesThroughTheStages) {
    PXCameraDeltaSpline spline;
    spline.Init(defaultDeltaStage, 0.0f);
    const PXCameraDeltaStages& d = defaultDeltaStage;
    // The uniform spline puts the middle node at the first segment's share
    // of the total length (segments measured over all three values).
    const float seg0 = std::sqrt(83.0f * 83.0f + 36.0f * 36.0f + 25.0f * 25.0f);
    const float seg1 = std::sqrt(167.0f * 167.0f + 34.0f * 34.0f + 35.0f * 35.0f);
    const struct {
        float t;
        float z, y, ty;
        float tol;
    } cases[] = {
        {0.0f, d.closestZDelta, d.closestYDelta, d.closestTargetYOffset, 1e-4f},
        {seg0 / (seg0 + seg1), d.middleZDelta, d.middleYDelta, d.middleTargetYOffset, 1e-2f},
        {1.0f, d.furthestZDelta, d.furthestYDelta, d.furthestTargetYOffset, 1e-3f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(spline.GetZDelta(c.t), c.z, c.tol) << c.t;
        EXPECT_NEAR(spline.GetYDelta(c.t), c.y, c.tol) << c.t;
        EXPECT_NEAR(spline.GetTargetYOffset(c.t), c.ty, c.tol) << c.t;
    }
    // Above the target gives a positive pitch.
    EXPECT_NEAR(spline.GetPitch(0.0f), std::atan2(30.0f, 250.0f), 1e-5f);
    EXPECT_NEAR(spline.GetPitch(1.0f), std::atan2(100.0f, 500.0f), 1e-4f);
    // The length covers z and y alone, without the target height: sqrt(250^2 + 30^2) = 251.8.
    EXPECT_NEAR(spline.GetDeltaLength(0.0f), std::sqrt(250.0f * 250.0f + 30.0f * 30.0f), 1e-3f);
    // One piece is the chord; finer pieces follow the bend and never fall short.
    const float chord = std::sqrt(250.0f * 250.0f + 70.0f * 70.0f);
    EXPECT_NEAR(spline.GetLength(1), chord, 1e-2f);
    EXPECT_GE(spline.GetLength(64), chord - 1e-2f);
    // Doubling the pieces hardly changes the result, which shows that the sum has settled at 64.
    EXPECT_NEAR(spline.GetLength(64), spline.GetLength(128), 0.05f);
    spline.Deinit();

    // A copy keeps its own nodes.
    spline.Init(defaultDeltaStage, 0.0f);
    PXCameraDeltaSpline copy = spline;
    // Changing the source after the copy would show up in the copy if the two shared nodes. Both
    // are then released separately.
    spline.SetDeltaStages(Stages(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_NEAR(copy.GetZDelta(1.0f), 500.0f, 1e-3f);
    EXPECT_NEAR(spline.GetZDelta(1.0f), 7.0f, 1e-4f);
    copy.Deinit();
    spline.Deinit();

    // Collinear, evenly spaced stages make a straight line of that length.
    spline.Init(Stages(100, 10, 0, 200, 20, 0, 300, 30, 0), 0.0f);
    EXPECT_NEAR(spline.GetLength(50), std::sqrt(200.0f * 200.0f + 20.0f * 20.0f), 0.05f);
    spline.Deinit();
}

// ---------------------------------------------------------------- time

TEST_F(CameraDelta, StickMovesTheTimeAtOnceWithinTheClampsAndCancelsATimedMove) {
    // With a speed above zero the call sets just the target; the time stays at 0.2 until a frame
    // runs.
    delta.SetTime(0.8f, 0.5f);
    ASSERT_EQ(delta.GetTime(), 0.2f);
    // A positive stick value moves closer, by the value times the frame time: 0.2 - 1/60 = 0.1833.
    Frames(1, 1.0f);
    EXPECT_NEAR(delta.GetTime(), 0.2f - kDt, 1e-6f);
    EXPECT_EQ(delta.GetTargetTime(), delta.GetTime()); // the pending move is gone
    Frames(30);
    EXPECT_NEAR(delta.GetTime(), 0.2f - kDt, 1e-6f);

    delta.GetMinTime().Set(0.15f, 0.0f);
    delta.GetMaxTime().Set(0.6f, 0.0f);
    // The move asks for 0.1833 - 30/60 = -0.317 and stops at the minimum of 0.15. The next one
    // asks for 0.15 + 60/60 = 1.15 and stops at the maximum of 0.6.
    Frames(1, 30.0f); // half a unit closer in one frame
    EXPECT_FLOAT_EQ(delta.GetTime(), 0.15f);
    Frames(1, -60.0f);
    EXPECT_FLOAT_EQ(delta.GetTime(), 0.6f);
}

TEST_F(CameraDelta, SpeedZeroJumpsAndARisingMinimumDragsTheTimeUp) {
    delta.SetTime(0.1f, 0.0f);
    EXPECT_EQ(delta.GetTime(), 0.1f);
    EXPECT_EQ(delta.GetTargetTime(), 0.1f);

    // A timed move travels at its speed.
    delta.SetTime(0.4f, 0.6f);
    // Ten frames at 0.6 a second cover 0.1, which takes the time from 0.1 to 0.2.
    Frames(10);
    EXPECT_NEAR(delta.GetTime(), 0.2f, 1e-5f);
    delta.SetTime(0.1f, 0.0f);

    const float speed = 0.5f;
    delta.GetMinTime().Set(0.6f, speed);
    // The minimum has risen to 0.5 by now, but the time is one frame behind it at 59 x 0.5 / 60 =
    // 0.4917.
    Frames(60);
    // Each frame the time is pushed to the minimum of the frame before.
    EXPECT_NEAR(delta.GetTime(), 59.0f * speed * kDt, 1e-4f);
    const float before = delta.GetTime();
    Frames(1);
    EXPECT_NEAR(delta.GetTime() - before, speed * kDt, 1e-5f);
    Frames(60);
    EXPECT_FLOAT_EQ(delta.GetTime(), 0.6f);

    // A locked time ignores SetTime.
    EXPECT_FALSE(delta.LockTime(true));
    delta.SetTime(0.9f, 0.0f);
    EXPECT_FLOAT_EQ(delta.GetTime(), 0.6f);
    EXPECT_TRUE(delta.LockTime(false));
}

// With a frame of 0.1 s, 0.2 moves to 0.3 at speed 1. A target of 0.25 is met without overshoot,
// and targets outside 0 to 1 end at the nearer bound.
TEST(CameraDeltaTime, MovesTowardItsTargetAndStaysInRange) {
    const float saved = gUpdateTimeDelta;
    gUpdateTimeDelta = 0.1f;
    const struct {
        float current, target, speed, want;
    } cases[] = {
        {0.2f, 0.8f, 1.0f, 0.3f},  {0.8f, 0.2f, 1.0f, 0.7f}, {0.2f, 0.25f, 1.0f, 0.25f},
        {0.9f, 1.5f, 5.0f, 1.0f},  {0.1f, -2.0f, 5.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.5f},
    };
    for (const auto& c : cases) {
        PXCameraDeltaTime t;
        // Speed zero jumps, which places the start. The second Set then gives the target to travel
        // to.
        t.Set(c.current, 0.0f);
        t.Set(c.target, c.speed);
        t.Update();
        EXPECT_NEAR(t.Get(), c.want, 1e-6f) << c.current << " -> " << c.target;
    }
    gUpdateTimeDelta = 0.0f; // a stopped clock moves nothing
    PXCameraDeltaTime t;
    t.Set(0.2f, 0.0f);
    t.Set(0.8f, 1.0f);
    t.Update();
    EXPECT_EQ(t.Get(), 0.2f);
    // This test has no fixture to restore the global, so it has to do so itself.
    gUpdateTimeDelta = saved;
}

// ---------------------------------------------------------------- drag

TEST_F(CameraDelta, DragStepFollowsTheSpringFormula) {
    PXCameraDeltaDrag drag;
    drag.ClearData();
    drag.zDrag = 12.0f;
    drag.velocity = -3.0f;
    drag.SmoothDrag(40.0f);
    const float w = 7.8f;
    // The velocity is stepped first and the new value moves the drag. Here the acceleration is 28
    // x 60.84 + 46.8 = 1750.3, so the velocity becomes -3 + 29.17 = 26.17 and the drag 12 + 0.436
    // = 12.436. Using the old velocity for the move would fail the second check.
    const float v = -3.0f + kDt * ((40.0f - 12.0f) * w * w - 2.0f * w * -3.0f);
    EXPECT_FLOAT_EQ(drag.velocity, v);
    EXPECT_FLOAT_EQ(drag.GetZDrag(), 12.0f + v * kDt);
}

TEST_F(CameraDelta, DragSettlesLikeTheClosedFormOfACriticallyDampedSpring) {
    const float w = 7.8f;
    const struct {
        // The starts are chosen so that the motion stays between the drag limits of -70 and 100; a
        // clamp would break the comparison with the formula.
        float dt, x0, v0;
    } cases[] = {
        {1.0f / 240.0f, 50.0f, 0.0f},  {1.0f / 1000.0f, 50.0f, 0.0f}, {1.0f / 1000.0f, -60.0f, 0.0f},
        {1.0f / 1000.0f, 0.0f, 200.0f}, {1.0f / 240.0f, 30.0f, -300.0f},
    };
    const float times[] = {0.1f, 0.25f, 0.5f, 1.0f};
    for (const auto& c : cases) {
        gUpdateTimeDelta = c.dt;
        PXCameraDeltaDrag drag;
        drag.ClearData();
        drag.SnapZDrag(c.x0);
        drag.velocity = c.v0;
        // The explicit step is first order: its error shrinks with dt.
        const float tol = w * c.dt * (std::fabs(c.x0) + std::fabs(c.v0) / w);
        int step = 0;
        for (float T : times) {
            // The step counter runs on from one checkpoint to the next, so the four times sample a
            // single motion instead of restarting it.
            const int n = (int)std::lround(T / c.dt);
            for (; step < n; step++) {
                drag.Update(kNoMotion);
            }
            // Uses the time actually simulated, so rounding to whole steps adds no error to the
            // expected value.
            const double t = step * (double)c.dt;
            const double want = (c.x0 + (c.v0 + w * c.x0) * t) * std::exp(-w * t);
            EXPECT_NEAR(drag.GetZDrag(), want, tol) << "dt " << c.dt << " x0 " << c.x0 << " v0 " << c.v0 << " t " << T;
        }
    }
}

TEST_F(CameraDelta, DragIgnoresSmallMotionAndFollowsLargerMotionWithinItsLimits) {
    const struct {
        float motionZ;
        int sign; // of the drag after one frame from rest
    } cases[] = {{0.05f, 0}, {-0.05f, 0}, {0.0f, 0}, {-0.06f, 1}, {0.06f, -1}};
    for (const auto& c : cases) {
        PXCameraDeltaDrag drag;
        drag.ClearData();
        drag.Update(QEVector(0.0f, 0.0f, c.motionZ));
        const float z = drag.GetZDrag();
        EXPECT_EQ((z > 0.0f) - (z < 0.0f), c.sign) << c.motionZ;
    }
    // From a drag, motion of 0.05 settles exactly as no motion does.
    PXCameraDeltaDrag a, b;
    a.ClearData();
    b.ClearData();
    a.SnapZDrag(20.0f);
    b.SnapZDrag(20.0f);
    for (int i = 0; i < 5; i++) {
        a.Update(QEVector(0.0f, 0.0f, -0.05f));
        b.Update(kNoMotion);
    }
    // Exact equality is right here, because ignored motion must lead through the same arithmetic
    // as no motion.
    EXPECT_EQ(a.GetZDrag(), b.GetZDrag());
    EXPECT_LT(a.GetZDrag(), 20.0f);

    // Walking away lags the camera up to the away limit, toward it down to
    // the toward limit.
    PXCameraDeltaDrag drag;
    drag.ClearData();
    for (int i = 0; i < 600; i++) {
        drag.Update(QEVector(0.0f, 0.0f, -8.0f));
    }
    // After ten seconds of steady motion the drag must sit on the limit itself, not merely near
    // it, so the comparison is exact.
    EXPECT_EQ(drag.GetZDrag(), drag.GetAwayDrag());
    for (int i = 0; i < 600; i++) {
        drag.Update(QEVector(0.0f, 0.0f, 8.0f));
    }
    EXPECT_EQ(drag.GetZDrag(), drag.GetTowardDrag());
    EXPECT_EQ(drag.GetTowardDrag(), -70.0f);
    EXPECT_EQ(drag.GetAwayDrag(), 100.0f);

    // The debug switch off holds it at 0.
    PXCameraDebug::bEnableDeltaDrag = false;
    drag.Update(QEVector(0.0f, 0.0f, -8.0f));
    EXPECT_EQ(drag.GetZDrag(), 0.0f);
}

TEST_F(CameraDelta, DragDisableSmoothlyOrAtOnce) {
    PXCameraDeltaDrag drag;
    drag.ClearData();
    drag.SnapZDrag(60.0f);
    // The result tells whether the drag was enabled before the call. The Enable and Disable calls
    // on the delta below follow the same rule.
    EXPECT_TRUE(drag.Disable(true));
    int frames = 0;
    // The count ends the loop if the drag fails to settle, so a fault shows as a failed check and
    // not as a hang.
    while (drag.bEnabled && frames < 600) {
        drag.Update(QEVector(0.0f, 0.0f, -8.0f)); // motion no longer matters
        frames++;
    }
    EXPECT_LT(frames, 600);
    // More than one frame shows that the drag eased out; a jump to zero would end on the first.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(drag.GetZDrag(), 0.0f);
    EXPECT_EQ(drag.bDisabling, 0);
    drag.Update(QEVector(0.0f, 0.0f, -8.0f));
    EXPECT_EQ(drag.GetZDrag(), 0.0f);

    EXPECT_TRUE(delta.EnableZDrag());
    delta.SnapZDrag(30.0f);
    EXPECT_TRUE(delta.DisableZDrag(false));
    EXPECT_EQ(delta.GetZDrag(), 0.0f);
    Frames(3, 0.0f, QEVector(0.0f, 0.0f, -8.0f));
    EXPECT_EQ(delta.GetZDrag(), 0.0f);
    EXPECT_FALSE(delta.EnableZDrag());
    Frames(3, 0.0f, QEVector(0.0f, 0.0f, -8.0f));
    EXPECT_GT(delta.GetZDrag(), 0.0f);
}

TEST_F(CameraDelta, SteepViewUpdatesTheDragWithoutMotion) {
    const struct {
        const char* what;
        PXCameraDeltaStages stages;
        bool bSteep;
    } cases[] = {
        {"default stages", defaultDeltaStage, false},
        {"looking down steeply", Stages(100, 200, 0, 100, 200, 0, 100, 200, 0), true},
    };
    const QEVector3 motion = QEVector(0.0f, 0.0f, -6.0f);
    for (const auto& c : cases) {
        PXCameraDelta d;
        d.Init(c.stages, 0.5f);
        d.SnapZDrag(20.0f);
        // The copy must be taken before the delta updates, so both drags step from the same state.
        // It is then stepped by hand, with the motion or without, and the two results must match
        // exactly.
        PXCameraDeltaDrag reference = d.GetDrag();
        reference.Update(c.bSteep ? kNoMotion : motion);
        d.Update(0.0f, motion);
        EXPECT_EQ(d.GetZDrag(), reference.GetZDrag()) << c.what;
        d.Deinit();
    }
}

// ---------------------------------------------------------------- values

TEST_F(CameraDelta, CurrentValuesAddDragAndAdjustTarget) {
    const PXCameraDeltaSpline& s = delta.GetCurrentSpline();
    delta.SnapZDrag(15.0f);
    delta.GetAdjustTarget().Set(40.0f, true);
    const float t = delta.GetTime();
    // Drag lengthens the z delta. The adjust target takes 40 from the y delta and adds it to the
    // target height, so the sum of those two heights does not change.
    EXPECT_FLOAT_EQ(delta.GetCurrentZDelta(), s.GetZDelta(t) + 15.0f);
    EXPECT_FLOAT_EQ(delta.GetCurrentYDelta(), s.GetYDelta(t) - 40.0f);
    EXPECT_FLOAT_EQ(delta.GetCurrentTargetOffset().y, s.GetTargetYOffset(t) + 40.0f);
    EXPECT_FLOAT_EQ(delta.GetIdealZDelta(), delta.GetCurrentZDelta());
    // The extremes come from the end stages and leave out the drag of 15, which is still active
    // here.
    EXPECT_FLOAT_EQ(delta.GetAbsMinZDelta(), 250.0f);
    EXPECT_NEAR(delta.GetAbsMaxZDelta(), 500.0f, 1e-3f);
    {
        // The adjustment is suspended for the life of this object, so the value after the closing
        // brace must show it again.
        TempDisableAdjustTarget off(&delta);
        EXPECT_FLOAT_EQ(delta.GetCurrentYDelta(), s.GetYDelta(t));
    }
    EXPECT_FLOAT_EQ(delta.GetCurrentYDelta(), s.GetYDelta(t) - 40.0f);

    // The adjust target is clamped to [0, 150] and eases in at rate 10.
    delta.GetAdjustTarget().Set(400.0f, false);
    Frames(1);
    // A frame is eased in two half steps. With k = 0.0833 the value goes from 40 to 49.17 and then
    // to 57.57, heading for the clamped 150 and not for 400.
    const float k = 0.5f * 10.0f * kDt;
    const float step = 40.0f + (150.0f - 40.0f) * k;
    EXPECT_NEAR(delta.GetAdjustTarget().GetCurrent(), step + (150.0f - step) * k, 1e-3f);
    Frames(120);
    EXPECT_EQ(delta.GetAdjustTarget().GetCurrent(), 150.0f);

    // The delta at a pitch keeps the spline's length, with the drag on request.
    const float length = s.GetDeltaLength(t);
    const QEVector3 v = delta.GetDeltaVectorAtPitch(0.5f, false);
    EXPECT_NEAR(v.y, std::sin(0.5f) * length, 1e-3f);
    EXPECT_NEAR(v.z, std::cos(0.5f) * length, 1e-3f);
    // The drag is set again because the 121 frames without motion have let it die away.
    delta.SnapZDrag(15.0f);
    const QEVector3 w = delta.GetDeltaVectorAtPitchAndTime(0.5f, 1.0f, true);
    // The drag extends the length along the requested pitch: sqrt(500^2 + 100^2) + 15 = 524.9.
    EXPECT_NEAR(std::sqrt(w.y * w.y + w.z * w.z), s.GetDeltaLength(1.0f) + 15.0f, 1e-2f);
}

TEST_F(CameraDelta, TimeAtDeltaTakesTheFirstNearestSample) {
    const PXCameraDeltaSpline& s = delta.GetCurrentSpline();
    const struct {
        float length, want;
    } cases[] = {
        {s.GetDeltaLength(0.35f), 0.35f},
        {0.0f, 0.0f},
        {1e6f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(delta.GetTimeAtDelta(c.length), c.want, 1e-3f) << c.length;
    }
    EXPECT_NEAR(delta.GetTimeAtZDelta(s.GetZDelta(0.62f)), 0.62f, 1e-3f);

    // Every sample equally near: the smallest time wins.
    PXCameraDelta flat;
    flat.Init(Stages(300, 40, 0, 300, 40, 0, 300, 40, 0), 0.5f);
    // All samples have the same length, so a later one must be strictly nearer to replace the
    // first.
    EXPECT_EQ(flat.GetTimeAtDelta(100.0f), 0.0f);
    EXPECT_EQ(flat.GetTimeAtZDelta(900.0f), 0.0f);
    flat.Deinit();
}

// ---------------------------------------------------------------- dynamic pitch

TEST_F(CameraDelta, DynamicPitchSwingsKeepingLengthsAndReturns) {
    const PXCameraDeltaSpline& cur = delta.GetCurrentSpline();
    const PXCameraDeltaSpline& ideal = delta.GetIdealSpline();
    ASSERT_TRUE(delta.IsUsingIdealSpline());

    // A rate of zero swings the spline at once. Lengths and target heights at both ends are kept;
    // the pitch alone changes.
    delta.UseDynamicSpline(true, 0.6f, 0.0f);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        EXPECT_NEAR(cur.GetPitch(t), 0.6f, 1e-3f) << t;
    }
    EXPECT_NEAR(cur.GetDeltaLength(0.0f), ideal.GetDeltaLength(0.0f), 1e-2f);
    EXPECT_NEAR(cur.GetDeltaLength(1.0f), ideal.GetDeltaLength(1.0f), 1e-2f);
    EXPECT_NEAR(cur.GetTargetYOffset(0.0f), 80.0f, 1e-3f);
    EXPECT_NEAR(cur.GetTargetYOffset(1.0f), 140.0f, 1e-3f);
    EXPECT_FALSE(delta.IsUsingIdealSpline());
    // The swung stages are rebuilt values, so this checks that the settings beside the nine
    // distances are carried along.
    EXPECT_EQ(cur.GetStages().initialTime, defaultDeltaStage.initialTime);
    delta.UseIdealSpline(0.0f);
    EXPECT_TRUE(delta.IsUsingIdealSpline());
    EXPECT_EQ(cur.GetStages().middleZDelta, 333.0f);

    // With a rate the pitch eases over, then the dynamic pitch is let go.
    delta.UseDynamicSpline(false, 0.6f, 5.0f);
    float last = delta.GetCurrentPitch();
    int frames = 0;
    // A dynamic pitch of zero means that the swing has finished, which makes it the condition to
    // wait for.
    while (delta.GetDynamicPitch() != 0.0f && frames < 600) {
        Frames(1);
        const float p = delta.GetCurrentPitch();
        // The pitch must rise steadily towards 0.6; the small allowance covers rounding.
        EXPECT_GE(p, last - 1e-5f);
        last = p;
        frames++;
    }
    EXPECT_LT(frames, 600);
    // Looser than the check after the instant swing, because easing ends close to the goal and not
    // exactly on it.
    EXPECT_NEAR(delta.GetCurrentPitch(), 0.6f, 0.0025f);
    EXPECT_NEAR(cur.GetDeltaLength(0.0f), ideal.GetDeltaLength(0.0f), 0.05f);
    EXPECT_NEAR(cur.GetDeltaLength(1.0f), ideal.GetDeltaLength(1.0f), 0.05f);

    // Tracking the ideal pitch ends on the ideal stages themselves.
    delta.UseIdealSpline(5.0f);
    frames = 0;
    while (delta.GetDynamicPitch() != 0.0f && frames < 600) {
        Frames(1);
        frames++;
    }
    EXPECT_LT(frames, 600);
    EXPECT_TRUE(delta.IsUsingIdealSpline());
    EXPECT_EQ(cur.GetStages().furthestYDelta, 100.0f);

    // Clearing (a camera reset) puts a swung spline back on the ideal one.
    delta.UseDynamicSpline(true, 0.6f, 0.0f);
    delta.ClearData(0.2f);
    EXPECT_TRUE(delta.IsUsingIdealSpline());
    EXPECT_EQ(cur.GetStages().closestYDelta, 30.0f);
}

TEST(CameraDeltaSplines, SameLengthWithinAHundredOfSquaredLengths) {
    // Ideal lengths 100 at both ends; the current ends at 100 + a and 100 + b.
    const struct {
        float a, b;
        bool want;
    } cases[] = {
        {0.0f, 0.0f, true}, {0.4f, 0.0f, true}, {0.6f, 0.0f, false}, {-0.3f, -0.2f, true},
        {3.0f, -3.0f, true}, // the differences of both ends are summed before the test
        {0.0f, 0.6f, false},
    };
    for (const auto& c : cases) {
        PXCameraDelta::Splines s;
        // With z at zero the length equals the y delta, so the end lengths can be read straight
        // from the arguments.
        s.ideal.Init(Stages(0, 100, 0, 0, 100, 0, 0, 100, 0), 0.0f);
        s.current.Init(Stages(0, 100 + c.a, 0, 0, 100 + 0.5f * (c.a + c.b), 0, 0, 100 + c.b, 0), 0.0f);
        EXPECT_EQ(s.SplinesAreSameLength(), c.want) << c.a << " " << c.b;
        s.ideal.Deinit();
        s.current.Deinit();
    }
}

// ---------------------------------------------------------------- custom delta

TEST_F(CameraDelta, CustomDeltaHoldsTheOffsetKeepsTheFirstSavedTimeAndReturns) {
    delta.EnableCustomDelta(true, 150.0f, 200.0f);
    EXPECT_TRUE(delta.IsCustomDeltaActive());
    EXPECT_EQ(delta.GetSavedTime(), 0.2f);
    Frames(3);
    EXPECT_NEAR(delta.GetCurrentZDelta(), 150.0f, 1.0f);
    EXPECT_NEAR(delta.GetCurrentYDelta(), 200.0f, 1.0f);
    delta.SetTime(0.9f, 0.0f); // locked
    // The stick is held to the same lock as SetTime, so neither may move the camera off the custom
    // offset.
    Frames(1, 1.0f);
    EXPECT_NEAR(delta.GetCurrentZDelta(), 150.0f, 1.0f);

    delta.EnableCustomDelta(false, 420.0f, 60.0f);
    // A second request while one is active must keep the time saved by the first; otherwise the
    // return would end at the custom delta's own time.
    EXPECT_EQ(delta.GetSavedTime(), 0.2f);
    Frames(1);
    EXPECT_NEAR(delta.GetCurrentZDelta(), 420.0f, 1.0f);
    EXPECT_NEAR(delta.GetCurrentYDelta(), 60.0f, 1.0f);

    delta.DisableCustomDelta(true);
    EXPECT_TRUE(delta.IsReturningFromCustomDelta());
    int frames = 0;
    while (delta.IsCustomDeltaActive() && frames < 600) {
        Frames(1);
        frames++;
    }
    EXPECT_LT(frames, 600);
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(delta.IsReturningFromCustomDelta());
    EXPECT_FLOAT_EQ(delta.GetTime(), 0.2f);
    // The swing back to the ideal pitch finishes on the ideal stages.
    while (delta.GetDynamicPitch() != 0.0f && frames < 600) {
        Frames(1);
        frames++;
    }
    EXPECT_LT(frames, 600);
    EXPECT_TRUE(delta.IsUsingIdealSpline());
    EXPECT_EQ(delta.GetCurrentSpline().GetStages().closestYDelta, 30.0f);
    EXPECT_EQ(delta.GetCurrentSpline().GetStages().furthestZDelta, 500.0f);
    // No motion was fed in, so the drag is zero and the plain ideal value must come back.
    EXPECT_FLOAT_EQ(delta.GetCurrentZDelta(), delta.GetIdealSpline().GetZDelta(0.2f));
}

TEST_F(CameraDelta, CustomDeltaRequestedDuringAReturnHoldsItsHeight) {
    delta.EnableCustomDelta(false, 150.0f, 200.0f);
    Frames(2);
    delta.DisableCustomDelta(true);
    Frames(5);
    // Made five frames into the return. It must cancel the return and keep the saved 0.2, not save
    // the time reached on the way.
    delta.EnableCustomDelta(false, 150.0f, 200.0f);
    EXPECT_FALSE(delta.IsReturningFromCustomDelta());
    EXPECT_EQ(delta.GetSavedTime(), 0.2f);
    // Long enough for a swing left over from the return to show itself by pulling the height away
    // from 200.
    Frames(60);
    EXPECT_NEAR(delta.GetCurrentZDelta(), 150.0f, 1.0f);
    EXPECT_NEAR(delta.GetCurrentYDelta(), 200.0f, 1.0f);
}

TEST_F(CameraDelta, CustomDeltaLeftAtOnce) {
    delta.DisableCustomDelta(false); // none active: nothing
    EXPECT_EQ(delta.GetTime(), 0.2f);
    // The optional last argument sets the target height, which otherwise is not checked for a
    // custom delta.
    delta.EnableCustomDelta(true, 150.0f, 200.0f, 50.0f);
    EXPECT_NEAR(delta.GetCurrentTargetOffset().y, 50.0f, 1e-3f);
    delta.DisableCustomDelta(false);
    EXPECT_FALSE(delta.IsCustomDeltaActive());
    EXPECT_EQ(delta.GetTime(), 0.2f);
    EXPECT_EQ(delta.GetCurrentSpline().GetStages().closestYDelta, 30.0f);
    delta.SetTime(0.5f, 0.0f); // unlocked again
    EXPECT_EQ(delta.GetTime(), 0.5f);
}

TEST_F(CameraDelta, ZeroFrameTimeLeavesEverythingFinite) {
    delta.SnapZDrag(40.0f);
    delta.EnableCustomDelta(false, 150.0f, 200.0f);
    delta.DisableCustomDelta(true);
    // The clock stops after the return has begun, so the updates run with a swing in progress. A
    // division by the frame time would show up as an infinite or undefined value.
    gUpdateTimeDelta = 0.0f;
    Frames(5, 1.0f, QEVector(0.0f, 0.0f, -5.0f));
    EXPECT_TRUE(std::isfinite(delta.GetCurrentZDelta()));
    EXPECT_TRUE(std::isfinite(delta.GetCurrentYDelta()));
    EXPECT_TRUE(std::isfinite(delta.GetTime()));
    // With no time passing the drag may not move either, although the motion of -5 is well above
    // the ignored range.
    EXPECT_EQ(delta.GetZDrag(), 40.0f);
}

} // namespace
