// The beach (level "DemoBeach") on the pad alone: the hero walks onto the
// boarding pad by the parked crab submersible, which boards him; the crab
// drives south into the sea, floats, runs down the sea bed with its hatch
// opening and the camera under water, climbs out on the far beach and is
// left there with action. The ride's states are stored; a picture of the
// parked crab.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/camera/PXCamera.h"
#include "game/hero/Zu.h"
#include "support/Golden.h"

namespace {

class DemoBeachRun : public DemoHeroRun {
protected:
    void SetUp() override {
        savedLevelName = pStartLevelName;
        pStartLevelName = "DemoBeach";
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartLevelName = savedLevelName;
    }
    void Find() {
        ASSERT_TRUE(RunUntilReady());
        std::vector<CrabMersible*> all = DemoChunkPropsAs<CrabMersible>("beach", "CrabMersible");
        ASSERT_EQ(all.size(), 1u);
        crab = all[0];
    }
    // A frame of the replay: the line of states is added to the trace when
    // it differs from the last one.
    void Step() {
        Frame();
        GameCameraBase* camera = gb.GetCamera();
        char line[160];
        std::snprintf(line, sizeof line, "%-6s crab %d ridden %d hatch %d under %d\n", phase, crab->GetState(),
                      crab->IsActive(), crab->hatchState, camera && camera->IsUnderwater());
        trace.Add(frame, line);
        frame++;
    }
    // The stick that the crab reads as the world direction (dx, dz).
    void Toward(float dx, float dz) {
        GameCameraBase* camera = gb.GetCamera();
        QEVector3 f = camera ? *camera->cameraMatrix.ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
        f.y = 0.0f;
        f = Normalise(f);
        const QEVector3 r = CrossRH(QEVector(0.0f, 1.0f, 0.0f), f);
        const QEVector3 d = Normalise(QEVector(dx, 0.0f, dz));
        pad.leftStickX = d.Dot(r);
        pad.leftStickY = d.Dot(f);
    }

    const char* savedLevelName = nullptr;
    CrabMersible* crab = nullptr;
    const char* phase = "start";
    DemoTrace trace;
    int frame = 0;
};

TEST_F(DemoBeachRun, TheCrabRidesIntoTheSeaDownTheBedAndOutOnTheFarBeach) {
    Find();
    for (int i = 0; i < 10; i++) {
        Step();
    }
    EXPECT_FALSE(crab->IsActive());
    // What the player sees first: the crab parked on the sand ahead.
    Frame(true);
    Golden_ExpectEfbPicture("demo_beach_parked.png");

    phase = "walk";
    pad.leftStickY = 1.0f;
    for (int i = 0; i < 150 && !crab->IsActive(); i++) {
        Step();
    }
    ASSERT_TRUE(crab->IsActive()) << "the pad boards the hero";
    EXPECT_TRUE(crab->bExitAllowed);
    EXPECT_EQ(CrabMersibleDescriptor::pCurrentActive, crab);

    phase = "ride";
    bool bFloated = false, bSeaBed = false, bHatchUp = false, bUnder = false;
    float deepest = 0.0f;
    for (int i = 0; i < 1800 && crab->body.position.z > -17500.0f; i++) {
        Toward(-crab->body.position.x, -18000.0f - crab->body.position.z);
        Step();
        bFloated = bFloated || crab->GetState() == CrabMersible::STATE_ON_WATER_SURFACE;
        bSeaBed = bSeaBed || crab->GetState() == CrabMersible::STATE_ON_GROUND_UNDER_WATER;
        bHatchUp = bHatchUp || crab->hatchState == CrabMersible::HATCH_UP;
        bUnder = bUnder || (gb.GetCamera() && gb.GetCamera()->IsUnderwater());
        deepest = crab->waterDepth > deepest ? crab->waterDepth : deepest;
    }
    pad.leftStickX = pad.leftStickY = 0.0f;
    EXPECT_TRUE(bFloated);
    EXPECT_TRUE(bSeaBed);
    EXPECT_TRUE(bHatchUp);
    EXPECT_TRUE(bUnder);
    EXPECT_GT(deepest, 390.0f);
    EXPECT_LT(crab->body.position.z, -16500.0f) << "out on the far beach";

    phase = "stop";
    for (int i = 0; i < 150; i++) {
        Step();
    }
    EXPECT_EQ(crab->GetState(), CrabMersible::STATE_ON_GROUND);
    EXPECT_EQ(crab->hatchState, CrabMersible::HATCH_DOWN) << "a second after it came out";
    // The rider's view on the far beach: the land vehicles' camera set
    // (1183) keeps the eye back and over the crab, out of its shell.
    {
        PXCamera* cam = (PXCamera*)gb.GetCamera();
        ASSERT_NE(cam, nullptr);
        const QEVector3 eye = cam->GetSource(), at = crab->body.position;
        EXPECT_GT((eye.x - at.x) * (eye.x - at.x) + (eye.z - at.z) * (eye.z - at.z), 250.0f * 250.0f);
        EXPECT_GT(eye.y - at.y, 100.0f);
    }
    Frame(true);
    Golden_ExpectEfbPicture("demo_beach_far.png");

    phase = "leave";
    Press(ZU_ACTION);
    Step();
    EXPECT_FALSE(crab->IsActive());
    EXPECT_EQ(CrabMersibleDescriptor::pCurrentActive, nullptr);
    Golden_ExpectText("demo_beach_ride.txt", trace.text, "the ride's states");
}

} // namespace
