// The fly-by: without camera or look-at paths the camera rides 120 above
// the route (420 at the start waypoint) at 2000 units a second and stops
// 1150 before the start; the skip press counts only once the racers and
// the line of sight are ready; a short camera path starts inside its loop
// and keeps circling, and one shorter than a frame's flight wraps whole.
#include <gtest/gtest.h>

#include "RaceManagerWorld.h"
#include "framework/input/Controls.h"
#include "framework/input/PXControlsGame.h"

namespace {

class RaceFlyByTest : public RaceManagerWorld {
protected:
    void SetUp() override {
        RaceManagerWorld::SetUp();
        inputs = Controls_GetInputs();
        savedCart = inputs->pCartInputs[0];
        inputs->pCartInputs[0] = &input;
    }
    void TearDown() override {
        inputs->pCartInputs[0] = savedCart;
        RaceManagerWorld::TearDown();
    }
    PXControlInputs* inputs = nullptr;
    PXInput* savedCart = nullptr;
};

TEST_F(RaceFlyByTest, WithoutPathsTheCameraRidesTheRouteAndStopsShortOfTheStart) {
    RaceProp* r = Manager(1);
    Add(r, 0);
    r->InitFlyBy();
    ASSERT_TRUE(r->bFollowRoute);
    const PXUniformSpline& s = r->lookSpline;
    ASSERT_EQ(s.numNodes, r->mainWaypointCount + 1);
    EXPECT_NEAR(s.nodes[0].position.y, r->mainWaypoints[0].position.y + 420.0f, 1e-3f);
    EXPECT_NEAR(s.nodes[1].position.y, r->mainWaypoints[1].position.y + 120.0f, 1e-3f);
    EXPECT_NEAR(s.nodes[s.numNodes - 1].position.y, r->mainWaypoints[0].position.y, 1e-3f) << "the closing node";
    const float len = s.totalLength;
    r->UpdateFlyBy();
    EXPECT_NEAR(r->lookTime, 2000.0f * kDt / len, 1e-6f);
    for (int i = 0; i < 1000; i++) {
        r->UpdateFlyBy();
    }
    EXPECT_NEAR(r->lookTime, 1.0f - 1150.0f / len, 1e-6f) << "rests at its end while the racers load";
    EXPECT_FALSE(r->bFlyByDone);
    EXPECT_FALSE(r->bTeleported);
}

TEST_F(RaceFlyByTest, TheSkipPressWaitsForTheRacersAndTheLineOfSight) {
    RaceProp* r = Manager(1);
    Add(r, 0);
    r->InitFlyBy();
    ASSERT_TRUE(r->hud);
    const struct {
        bool bLoaded, bSight, bDone;
    } steps[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : steps) {
        r->raceData.bRacersLoaded = c.bLoaded;
        r->raceData.bLOSDone = c.bSight;
        input.prevControls[5] = 0.0f;
        input.controls[5] = 1.0f;
        r->UpdateFlyBy();
        EXPECT_EQ(r->bFlyByDone, c.bDone) << c.bLoaded << c.bSight;
        EXPECT_EQ(r->bTeleported, c.bLoaded && c.bSight);
    }
    EXPECT_EQ(r->lookSpline.numNodes, 0) << "released at the end";
}

TEST_F(RaceFlyByTest, AShortCameraPathStartsInsideItsLoopAndKeepsCircling) {
    // A 300 x 300 square: a loop of 1200, shorter than the 2000 lead.
    Path(RaceProp::PATH_FLYBY_CAMERA, {V3(0, 500, 0), V3(300, 500, 0), V3(300, 500, 300), V3(0, 500, 300)});
    RaceProp* r = Manager(1);
    Add(r, 0);
    r->InitFlyBy();
    ASSERT_FALSE(r->bFollowRoute);
    EXPECT_GE(r->cameraTime, 0.0f);
    EXPECT_LT(r->cameraTime, 1.0f);
    float last = r->cameraTime;
    int wraps = 0;
    for (int i = 0; i < 2000; i++) {
        r->UpdateFlyBy();
        EXPECT_GE(r->cameraTime, 0.0f);
        EXPECT_LE(r->cameraTime, 1.0f);
        wraps += r->cameraTime < last ? 1 : 0;
        last = r->cameraTime;
    }
    EXPECT_GE(wraps, 1) << "the camera went round again";
    const QEVector3 c = *r->cameraMatrix.Translation3();
    EXPECT_NEAR(c.y, 500.0f, 1.0f) << "on its path";
}

// A 2 x 2 camera loop (8 units) is shorter than one frame's flight (2000
// units a second): each step wraps whole and the camera stays on its loop.
TEST_F(RaceFlyByTest, ACameraLoopShorterThanAFramesFlightWrapsWhole) {
    Path(RaceProp::PATH_FLYBY_CAMERA, {V3(0, 500, 0), V3(2, 500, 0), V3(2, 500, 2), V3(0, 500, 2)});
    RaceProp* r = Manager(1);
    Add(r, 0);
    r->InitFlyBy();
    ASSERT_FALSE(r->bFollowRoute);
    for (int i = 0; i < 60; i++) {
        r->UpdateFlyBy();
        ASSERT_GE(r->cameraTime, 0.0f) << i;
        ASSERT_LT(r->cameraTime, 1.0f) << i;
    }
    const QEVector3 c = *r->cameraMatrix.Translation3();
    EXPECT_NEAR(c.y, 500.0f, 1.0f) << "on its path";
}

} // namespace
