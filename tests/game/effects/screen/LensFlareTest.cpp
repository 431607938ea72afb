// The lens flare: nothing and no depth test while looking away, the edge
// fade (x = 700 at 68/128, on screen in wide screen), a hidden sun keeping
// its smoothed value, the five frames after a pause, no flare without a
// free request, and the picture of the chain for a sun at the upper left.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "game/effects/screen/LensFlare.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

// Checks a flare whose brightness comes from a depth request that answers a frame late. Draw
// passes the sun's point to the request, a later Update copies the result into taken, and the next
// Draw smooths it. The tests write the request's visibility themselves, in place of a measured
// one, and then call Update and Draw in that order. The requests come from a small global pool
// that SetUp creates and TearDown removes, along with the screen mode, pause and camera settings
// it saved.
class LensFlareTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        savedWide = Settings()->bWideScreen;
        savedPaused = gb.bPaused;
        savedCamera = gb.pCamera;
        Settings()->bWideScreen = 0;
        gb.bPaused = false;
        gb.pCamera = nullptr;
        savedRequests = gQEDefaults.zRequestCount;
        // Has to be set before the module starts, as it gives the pool's size: one request for the
        // fixture's flare and a few more for a test to use up.
        gQEDefaults.zRequestCount = 4;
        QEZRequest_InitModule();
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 1000.0f));
        view.SetProjection(1.0471976f, 10.0f, 100000.0f);
        view.Use();
        // The view has to be set up first, because SunAt goes back through its projection.
        sun = SunAt(320.0f, 256.0f);
        // The flare keeps the address and not the value: tests move the sun by writing to the
        // member, which therefore has to outlive the flare.
        flare.Init(&sun);
        ASSERT_NE(flare.pRequest, nullptr);
    }
    void TearDown() override {
        // The flare gives its request back before the module that owns the pool is taken down.
        flare.Deinit();
        QEZRequest_DeinitModule();
        gQEDefaults.zRequestCount = savedRequests;
        Settings()->bWideScreen = savedWide;
        gb.bPaused = savedPaused;
        gb.pCamera = savedCamera;
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
    }
    static GameSettings* Settings() { return GetGameData()->GetGameSettings(); }
    // A far world point the view shows at (x, y).
    QEVector3 SunAt(float x, float y) {
        QEVector3 p;
        // A depth of 50000 lies between the near plane at 10 and the far plane at 100000.
        view.TransformPoint2Dto3D(x, y, 50000.0f, &p);
        return p;
    }

    View view;
    LensFlare flare;
    QEVector3 sun;
    u8 savedWide = 0;
    u32 savedRequests = 0;
    bool savedPaused = false;
    GameCameraBase* savedCamera = nullptr;
};

TEST_F(LensFlareTest, LookingAwayDrawsNothingAndRunsNoDepthTest) {
    sun = QEVector(0.0f, 0.0f, -50000.0f); // behind the camera
    // A mark that only a run of the request would overwrite, so finding it unchanged proves that
    // Draw skipped the depth test.
    flare.pRequest->point = QEVector(1.0f, 2.0f, 3.0f);
    flare.Draw();
    EXPECT_FLOAT_EQ(flare.pRequest->point.x, 1.0f) << "the request was not run";
    sun = SunAt(320.0f, 256.0f);
    flare.Draw();
    EXPECT_NEAR(flare.pRequest->point.z, sun.z, 1.0f) << "facing it, the request takes the sun";
}

TEST_F(LensFlareTest, TheEdgeFadeByScreenMode) {
    struct Case {
        u8 wide;
        float x, y, alpha;
    };
    // The picture is 640 by 512 and the fade runs over 128 pixels beyond its edge. At x = 700 the
    // point is 60 outside, leaving 68/128; at y = -64 half is left; at x = -200 nothing. In wide
    // screen x = 800 is still inside, so at y = 600 only the 88 below the edge count, leaving
    // 40/128.
    const Case cases[] = {
        {0, 700.0f, 100.0f, 68.0f / 128.0f}, {1, 700.0f, 100.0f, 1.0f},  {0, 320.0f, 256.0f, 1.0f},
        {0, -200.0f, 100.0f, 0.0f},          {0, 320.0f, -64.0f, 0.5f},  {1, 800.0f, 600.0f, 40.0f / 128.0f},
    };
    for (const Case& c : cases) {
        Settings()->bWideScreen = c.wide;
        QEVector3 p = QEVector(c.x, c.y, 0.0f);
        EXPECT_NEAR(flare.CalcAlpha(&p), c.alpha, 1e-5f) << c.x << ", " << c.y << " wide " << (int)c.wide;
    }
}

TEST_F(LensFlareTest, AHiddenSunKeepsItsSmoothedValueAndAPauseHoldsFiveFrames) {
    flare.pRequest->visibility = 0.4f;
    flare.Update();
    flare.Draw();
    const float once = flare.smoothedVisibility;
    // Smoothing starts at 1 and goes a sixth of the way in each draw: 1 - 0.6 / 6 = 0.9.
    EXPECT_NEAR(once, 1.0f + (0.4f - 1.0f) / 6.0f, 1e-5f);
    flare.pRequest->visibility = 0.0f;
    flare.Update();
    flare.Draw();
    // Smoothing towards 0 would have given 0.9 - 0.9 / 6 = 0.75, so a hidden sun has to skip that
    // step altogether.
    EXPECT_FLOAT_EQ(flare.smoothedVisibility, once) << "hidden: kept";

    // Paused: the results of the pause and the five frames after it are
    // ignored; the one taken before it stays.
    flare.pRequest->visibility = 0.9f;
    flare.Update();
    EXPECT_FLOAT_EQ(flare.taken.visibility, 0.9f);
    gb.bPaused = true;
    // The pause is noticed here in Draw, as no Update runs while it is set; the five skipped
    // results are counted from this call.
    flare.Draw();
    gb.bPaused = false;
    for (int i = 0; i < 5; i++) {
        flare.pRequest->visibility = 0.1f;
        flare.Update();
        EXPECT_FLOAT_EQ(flare.taken.visibility, 0.9f) << "frame " << i << " after the pause";
    }
    flare.pRequest->visibility = 0.1f;
    flare.Update();
    EXPECT_FLOAT_EQ(flare.taken.visibility, 0.1f);
}

TEST_F(LensFlareTest, WithoutAFreeRequestNothingIsDrawnAndItIsSaidOnce) {
    std::vector<QEZRequest*> taken;
    // Empties the pool: the fixture's flare already holds one request, and the loop takes the
    // others until Create returns null.
    while (QEZRequest* r = QEZRequest_Create()) {
        taken.push_back(r);
    }
    LensFlare starved;
    starved.Init(&sun);
    EXPECT_EQ(starved.pRequest, nullptr);
    gxtest::SeenVertices().clear();
    plat::GX_SetVertexTap(gxtest::RecordVertices);
    starved.Update();
    starved.Draw();
    EXPECT_TRUE(starved.bNoRequestLogged);
    starved.Draw();
    // Waits for the drawing to finish before the tap is removed, or late vertices would be missed
    // and the list would look empty for the wrong reason.
    GXDrawDone();
    plat::GX_SetVertexTap(nullptr);
    EXPECT_TRUE(gxtest::SeenVertices().empty());
    starved.Deinit();
    // Handed back before TearDown closes the module.
    for (QEZRequest* r : taken) {
        QEZRequest_Destroy(r);
    }
}

// A soft round sprite sheet: 2 x 2 discs of four tints, and a white sun.
Material* SheetMaterial(const char* name, bool bSheet) {
    const int n = 64;
    Material* m = Material::CreateFromRawData(name, nullptr, TEXTURE_RAW_RGBA8, n, n);
    std::vector<MaterialPixel> px((size_t)n * n);
    const u8 tint[4][3] = {{255, 200, 120}, {140, 200, 255}, {255, 140, 200}, {180, 255, 160}};
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            // Cells are numbered row by row: at x = 40, y = 10 the column is 1 and the row 0, so
            // cell 1. The centre and radius are 16 pixels in a sheet's cell and 32 for the single
            // disc.
            const int cell = bSheet ? (x >= n / 2) + 2 * (y >= n / 2) : 0;
            const float c = bSheet ? n / 4.0f : n / 2.0f;
            const float cx = bSheet ? (x % (n / 2)) + 0.5f : x + 0.5f;
            const float cy = bSheet ? (y % (n / 2)) + 0.5f : y + 0.5f;
            const float r = std::hypot(cx - c, cy - c) / c;
            const float a = std::fmax(0.0f, 1.0f - r);
            const u8* t = bSheet ? tint[cell] : tint[0];
            // The alpha falls with the square of the distance left to the rim. For x = 40, y = 10
            // in a sheet, r is 0.581, leaving 0.419, and 255 times its square gives 45. Corners
            // lie outside the radius, where the clamp to 0 keeps the square from making them
            // bright again.
            px[(size_t)y * n + x] = {t[0], t[1], t[2], (u8)std::lround(255.0f * a * a)};
        }
    }
    m->SetAllPixels(px.data());
    m->blend = MATERIAL_BLEND_ADDITIVE;
    m->flags |= MATERIAL_FLAG_SETUP_PENDING;
    return m;
}

TEST_F(LensFlareTest, PictureOfTheChainForASunAtTheUpperLeft) {
    // The flare's own materials are destroyed first, because the pointers to them are about to be
    // overwritten.
    flare.pFlareMaterial->Destroy();
    flare.pSunMaterial->Destroy();
    flare.pFlareMaterial = SheetMaterial("flare_sheet", true);
    flare.pSunMaterial = SheetMaterial("sun", false);
    sun = SunAt(130.0f, 110.0f);
    // Full visibility matches the value that smoothing starts from, so a single Update and Draw
    // already show the chain at full strength.
    flare.pRequest->visibility = 1.0f;
    flare.Update();
    Golden_ClearEfb(GXColor{60, 90, 150, 255});
    flare.Draw();
    Golden_ExpectEfbPicture("lens_flare_upper_left.png");
}

} // namespace
