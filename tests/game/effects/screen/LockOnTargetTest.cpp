// The lock-on marker: a running marker not restarted, the 0.5-s zoom and
// shrink, the slow-motion floor and its reset, the six trail alphas on one
// centre, the size every Start shares, and the screen-space reticle.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "game/effects/screen/LockOnTarget.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/gx/GxTestUtil.h"

namespace {

// Steps lock-on markers through their states at a sixtieth of a second per update. Start begins
// the zoom, or goes straight to the lock when told to snap; Update moves the marker on; Stop
// either shrinks it out or ends it at once. The size lives in the descriptor, which both markers
// of the fixture share. Slow motion reaches beyond the marker into the global time scales and
// camera mask, so these are saved and put back. Drawing is checked by catching the vertices sent.
class LockOnTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        // The pipeline was reset under the engine's vertex-mode cache: a
        // mode an earlier test left would otherwise be taken as set.
        QE_InvalidateVDMode();
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        savedDt = gUpdateTimeDelta;
        savedScale[0] = gb.timeScale[0];
        savedScale[1] = gb.timeScale[1];
        savedMask = gb.warpCameraMask;
        gUpdateTimeDelta = 1.0f / 60.0f;
        descriptor.Init();
        marker.pDescriptor = &descriptor;
        marker.Init();
        other.pDescriptor = &descriptor;
        other.Init();
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 0.0f, -500.0f), QEVector(0.0f, 0.0f, 0.0f));
        view.Use();
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        gb.timeScale[0] = savedScale[0];
        gb.timeScale[1] = savedScale[1];
        gb.warpCameraMask = savedMask;
        View::pCurrentView = nullptr;
    }
    int FramesWhile(int state) {
        int n = 0;
        // The update that leaves the state is counted too. The bound keeps a marker that never
        // leaves it from hanging the test; the count is then 1000, which the range checks reject.
        while (marker.state == state && n < 1000) {
            marker.Update();
            n++;
        }
        return n;
    }
    // The alphas of the quads one Draw sends (the first vertex's of each).
    std::vector<float> DrawnAlphas(QEVector3* screenPos = nullptr) {
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
        if (screenPos) {
            marker.Draw(screenPos);
        } else {
            marker.Draw();
        }
        // The drawing has to finish while the tap is still set, otherwise the last quads would be
        // missing from the list.
        GXDrawDone();
        plat::GX_SetVertexTap(nullptr);
        std::vector<float> alphas;
        const std::vector<gxtest::SeenVertex>& seen = gxtest::SeenVertices();
        // Four vertices make a quad, and an incomplete group at the end is skipped. The alpha
        // comes back from a byte, in steps of about 0.004, which is why the comparisons allow
        // 0.01.
        for (size_t i = 0; i + 3 < seen.size(); i += 4) {
            alphas.push_back(seen[i].v.clr[0][3] / 255.0f);
        }
        return alphas;
    }

    LockOnTargetDescriptor descriptor;
    LockOnTarget marker;
    LockOnTarget other;
    View view;
    QEVector3 target = QEVector(0.0f, 50.0f, 0.0f);
    float savedDt = 0.0f;
    float savedScale[2] = {1.0f, 1.0f};
    u32 savedMask = 0;
};

TEST_F(LockOnTargetTest, ZoomsInHalfASecondKeepsARunningLockAndShrinksOut) {
    EXPECT_TRUE(marker.IsDisabled());
    marker.Start(&target, QEVector(0.0f, 10.0f, 0.0f), 50.0f, true, true, true, false, 1.0f);
    EXPECT_FALSE(marker.IsDisabled());
    EXPECT_EQ(marker.state, LockOnTarget::ZOOMING_IN);
    // The zoom starts at three times the size asked and loses 4 a second: 2 / 4 is 0.5 s, or 30
    // updates of about 0.067.
    EXPECT_FLOAT_EQ(marker.size, 3.0f);
    EXPECT_NEAR(FramesWhile(LockOnTarget::ZOOMING_IN), 30, 1) << "0.5 s from 3 D";
    EXPECT_EQ(marker.state, LockOnTarget::LOCKED);
    marker.Update();
    EXPECT_GT(marker.size, 1.0f);
    EXPECT_LT(marker.size, 1.07f) << "the pulse";
    const float roll = marker.roll;
    // Asks for size 2 on a running lock. The descriptor's size has to stay 1 as well, since a
    // refused Start that still wrote it would resize the marker.
    marker.Start(&target, QEVector(0.0f, 0.0f, 0.0f), 0.0f, false, true, false, false, 2.0f);
    EXPECT_EQ(marker.state, LockOnTarget::LOCKED) << "no restart: the running lock-on stays";
    EXPECT_FLOAT_EQ(descriptor.size, 1.0f);
    EXPECT_FLOAT_EQ(marker.roll, roll);
    marker.Stop(false);
    EXPECT_EQ(marker.state, LockOnTarget::SHRINKING_OUT);
    EXPECT_NEAR(FramesWhile(LockOnTarget::SHRINKING_OUT), 31, 1) << "0.5 s at D = 1";
    EXPECT_TRUE(marker.IsDisabled());
    // The last flag but one asks for the snap: the marker is locked before any Update has run.
    marker.Start(&target, QEVector(0.0f, 0.0f, 0.0f), 50.0f, true, true, true, true, 1.0f);
    EXPECT_EQ(marker.state, LockOnTarget::LOCKED) << "snap";
    marker.Stop(true);
    EXPECT_EQ(marker.state, LockOnTarget::OFF);
    EXPECT_FLOAT_EQ(marker.alpha, 0.0f);
}

TEST_F(LockOnTargetTest, SlowMotionFallsToItsFloorAndStopPutsOneBack) {
    gb.timeScale[0] = gb.timeScale[1] = 1.0f;
    // Set by hand before Start, together with the player's bit, so that the updates below lower
    // the time scale.
    marker.bSlowMotion = true;
    marker.playerBits = 0x2;
    gb.warpCameraMask = 0x3;
    descriptor.size = 1.0f;
    marker.Start(&target, QEVector(0.0f, 0.0f, 0.0f), 0.0f, true, true, true, false, 1.0f);
    // 4 a second off the scale: 0.9 of it after 0.225 s of steps.
    for (int i = 0; i < 13; i++) {
        marker.Update();
    }
    EXPECT_NEAR(gb.timeScale[0], 1.0f - 13.0f * 4.0f / 60.0f, 1e-4f);
    // The second scale is the inverse of the first: after 13 steps the first is 0.133 and the
    // second 7.5.
    EXPECT_NEAR(gb.timeScale[1], 1.0f / gb.timeScale[0], 1e-4f);
    marker.Update();
    // One more step of 0.067 would give 0.067, below the floor, so the value is held at 0.1.
    EXPECT_FLOAT_EQ(gb.timeScale[0], 0.1f) << "the floor";
    marker.Update();
    EXPECT_FLOAT_EQ(gb.timeScale[0], 0.1f);
    marker.Stop(false);
    // Both scales are back as soon as Stop returns, although the marker itself still has its
    // shrinking ahead.
    EXPECT_FLOAT_EQ(gb.timeScale[0], 1.0f);
    EXPECT_FLOAT_EQ(gb.timeScale[1], 1.0f);
    // 0x3 without the marker's 0x2 leaves 0x1, so another player's bit is not touched.
    EXPECT_EQ(gb.warpCameraMask, 0x1u) << "its player's bit cleared";
    EXPECT_FALSE(marker.bSlowMotion);
}

TEST_F(LockOnTargetTest, SixTrailsFadeByStepAndStartOnOneCentre) {
    marker.Start(&target, QEVector(0.0f, 0.0f, 0.0f), 50.0f, true, true, true, false, 1.0f);
    // Drawn with no Update in between: Start itself has to place all six trail centres on the
    // target, or the first frame would draw trails from old positions.
    const std::vector<float> alphas = DrawnAlphas();
    ASSERT_EQ(alphas.size(), 6u);
    for (int k = 0; k < 6; k++) {
        // The steps are 1, 0.83, 0.67, 0.5, 0.33 and 0.17, so the last trail is still faintly
        // visible.
        EXPECT_NEAR(alphas[k], 1.0f - k / 6.0f, 0.01f) << k;
        EXPECT_FLOAT_EQ(marker.trailCentre[k].y, 50.0f);
    }
    descriptor.bUseMultipleTrails = false;
    EXPECT_EQ(DrawnAlphas().size(), 1u);
    QEVector3 at = QEVector(100.0f, 100.0f, 0.0f);
    marker.Stop(true);
    EXPECT_EQ(DrawnAlphas().size(), 0u) << "off: nothing in 3D";
    // Passing a screen position picks the other Draw, which does not look at the state and sends a
    // single quad.
    EXPECT_EQ(DrawnAlphas(&at).size(), 1u) << "the screen reticle whatever the state";
}

TEST_F(LockOnTargetTest, TheLastStartSetsTheSizeOfEveryMarkerOfItsType) {
    marker.Start(&target, QEVector(0.0f, 0.0f, 0.0f), 0.0f, true, true, true, true, 1.0f);
    other.Start(&target, QEVector(0.0f, 0.0f, 0.0f), 0.0f, true, true, true, true, 2.5f);
    // The marker was started at size 1 and takes the 2.5 from the descriptor at its next Update;
    // the tolerance covers the pulse.
    marker.Update();
    EXPECT_NEAR(marker.size, 2.5f, 0.07f) << "the shared size";
}

} // namespace
