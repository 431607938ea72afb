// The letterbox (snap, the one-second slide, the screen mask's fade alpha
// following the bars out, the alpha by size), the speed lines (repeated
// Enable and Disable, the 0.167-s fades, held in place while fading out)
// and the wobble's restored projection.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/View.h"
#include "game/effects/screen/ScreenEffects.h"
#include "framework/support/PondDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

// Steps the letterbox, the speed lines and the underwater wobble at a fixed 1/60 s and checks
// sizes, alphas, states and view matrices after a known number of frames. The fixture swaps the
// global frame time and screen mask for its own and puts both back; the letterbox finds the mask
// through the global, so no test hands it over. The wobble tests work on the fixture's view,
// comparing its matrices with and without the sway. The last test stands outside the fixture, sets
// up its own view and compares the drawn bars with a stored picture.
class ScreenEffectsTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        AddModel("prop_0154_speedlines", BoxModel({"prop_0154_speedlines"}, {{0}}));
        Begin();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        savedMask = gb.pScreenMask;
        mask.Init("fe_999_screenmask", 640.0f, 1.0f);
        gb.pScreenMask = &mask;
        LetterBox_Init(76.0f, 0.0f, 76.0f);
    }
    void TearDown() override {
        LetterBox_Deinit();
        // The mask is a member of the fixture, so the global pointer has to be put back before the
        // fixture goes, or it would point at a dead object.
        mask.Deinit();
        gb.pScreenMask = savedMask;
        gUpdateTimeDelta = savedDt;
        ModelFixture::TearDown();
    }
    // Gives the number of updates until done() holds. The cap of 1000 turns a slide that never
    // ends into a failed count instead of a hang.
    static int FramesUntil(bool (*done)()) {
        int n = 0;
        while (!done() && n < 1000) {
            LetterBox_Update();
            n++;
        }
        return n;
    }

    ScreenMask mask;
    ScreenMask* savedMask = nullptr;
    float savedDt = 0.0f;
};

TEST_F(ScreenEffectsTest, LetterBoxSnapsOrSlidesInOneSecond) {
    LetterBox_Activate(true, true);
    EXPECT_TRUE(LetterBox_IsIn()) << "snapped in";
    LetterBox_Activate(false, true);
    EXPECT_FLOAT_EQ(LetterBox_GetSize(), 0.0f);
    LetterBox_Activate(true, false);
    EXPECT_FALSE(LetterBox_IsIn());
    // One second at 60 Hz is 60 updates; the margin of one allows for rounding as 1/60 is added
    // up.
    EXPECT_NEAR(FramesUntil(LetterBox_IsIn), 60, 1);
    LetterBox_Update();
    EXPECT_TRUE(LetterBox_IsIn()) << "idle once in";
}

TEST_F(ScreenEffectsTest, LetterBoxOutDrivesTheMaskFadeAndItsAlphaFollowsTheSize) {
    LetterBox_Activate(true, true);
    mask.bFadeOn = true;
    const QEVector4 colour = QEVector(0.2f, 0.3f, 0.4f, 1.0f);
    mask.SetFadeColor(&colour);
    LetterBox_Activate(false, false);
    // Half a second of a one-second slide: 76 * 30 / 60 leaves 38, and 38 / 76 gives the alpha of
    // 0.5.
    for (int i = 0; i < 30; i++) {
        LetterBox_Update();
    }
    EXPECT_NEAR(LetterBox_GetSize(), 38.0f, 0.2f);
    EXPECT_NEAR(LetterBox_GetAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR(mask.fadeColour.w, LetterBox_GetAlpha(), 1e-6f) << "the fade falls with the bars";
    EXPECT_TRUE(mask.bFadeOn);
    // Makes 61 updates in all, one more than the nominal 60, so that rounding cannot leave the
    // bars a sliver short of out.
    for (int i = 0; i < 31; i++) {
        LetterBox_Update();
    }
    EXPECT_FLOAT_EQ(LetterBox_GetSize(), 0.0f);
    EXPECT_FALSE(mask.bFadeOn) << "off once the bars are out";

    // Bars that cannot move are drawn whole rather than at 0 / 0.
    LetterBox_Init(76.0f, 40.0f, 40.0f);
    EXPECT_FLOAT_EQ(LetterBox_GetAlpha(), 1.0f);
}

TEST_F(ScreenEffectsTest, SpeedLinesFadeInAndOutAndHoldStillWhileFading) {
    SpeedLines lines;
    lines.Init();
    ASSERT_NE(lines.pModel, nullptr);
    lines.Reset();
    lines.Disable();
    EXPECT_EQ(lines.state, SpeedLines::OFF) << "Disable while off changes nothing";
    lines.Enable();
    EXPECT_EQ(lines.state, SpeedLines::FADING_IN);
    const QEVector3 there = QEVector(100.0f, 20.0f, 5.0f);
    int frames = 0;
    while (lines.state == SpeedLines::FADING_IN && frames < 100) {
        lines.Update(there, QEVector(0.0f, 0.0f, 0.0f));
        frames++;
    }
    // Ten frames come to 0.1667 s, just short of 0.167, so it takes an eleventh to reach full.
    EXPECT_EQ(frames, 11) << "full in 0.167 s";
    EXPECT_EQ(lines.state, SpeedLines::ON);
    EXPECT_FLOAT_EQ(lines.GetAlpha(), 1.0f);
    lines.Enable();
    EXPECT_EQ(lines.state, SpeedLines::ON) << "Enable while on changes nothing";
    EXPECT_FLOAT_EQ(lines.pModel->GetLocalToWorld()->m[12], 100.0f);
    lines.Disable();
    // Both the place and the second vector differ from the earlier updates, so lines that still
    // followed their caller would move to x = 500.
    lines.Update(QEVector(500.0f, 0.0f, 0.0f), QEVector(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(lines.pModel->GetLocalToWorld()->m[12], 100.0f) << "held in place while fading out";
    EXPECT_LT(lines.GetAlpha(), 1.0f);
    lines.Enable();
    EXPECT_EQ(lines.state, SpeedLines::FADING_IN) << "a fade reversed midway";
    const float midway = lines.GetAlpha();
    // A fade that started over from zero would show less than midway after this one frame.
    lines.Update(there, QEVector(0.0f, 0.0f, 0.0f));
    EXPECT_GT(lines.GetAlpha(), midway) << "from the current alpha";
    lines.Deinit();
}

TEST_F(ScreenEffectsTest, TheWobbleRestoresTheViewsProjection) {
    view.SetProjection(1.0f, 10.0f, 5000.0f);
    const Matrix saved = view.projectionMatrix;
    // Puts a different projection in the matrix, while the fields below get the first one's
    // values. The final comparison then passes only if the matrix is rebuilt from those fields.
    view.SetProjection(0.3f, 1.0f, 100.0f);
    view.fieldOfView = 1.0f;
    view.nearPlane = 10.0f;
    view.farPlane = 5000.0f;
    UWWobbleView();
    EXPECT_FALSE(UWIsWobbling()) << "no water anywhere";
    UWDisableWobble();
    for (int i = 0; i < 16; i++) {
        EXPECT_FLOAT_EQ(view.projectionMatrix.m[i], saved.m[i]) << i;
    }
}

// The sway by depth: none at the surface, full from 200 below it; out of
// the water the projection comes back.
TEST_F(ScreenEffectsTest, TheWobbleSwaysByDepthUnderTheSurface) {
    Pond pond(QEVector(0.0f, 0.0f, 0.0f), 2000.0f);
    const float surface = PXWaterVolume::GetWaterSurface(QEVector(0.0f, 0.0f, 0.0f));
    // A hugely negative height would mean that no water was found, and the depths below are
    // measured from this surface.
    ASSERT_GT(surface, -1e10f);
    const float savedTime = gb.gameTime;
    gb.gameTime = 0.7f; // a time at which every sway term is off zero
    struct Case {
        float depth;
        float d; // the depth factor
    };
    // The factor is depth / 200, held at 1: 100 gives 0.5, and 600 gives 1 rather than 3. The
    // first case is barely under, so it counts as wobbling with almost no sway.
    const Case cases[] = {{0.001f, 0.0f}, {100.0f, 0.5f}, {200.0f, 1.0f}, {600.0f, 1.0f}};
    for (const Case& c : cases) {
        Matrix camera = Matrix::identity;
        camera.SetTranslation(QEVector(0.0f, surface - c.depth, 0.0f));
        view.SetCameraMatrix(&camera);
        // Taken after the camera is set and before the wobble changes the view matrix, so each
        // case is compared with its own unswayed view.
        const Matrix plain = view.viewMatrix;
        UWWobbleView();
        ASSERT_TRUE(UWIsWobbling()) << c.depth;
        // With the clock at 0.7 this is 1.26, where the sine is about 0.95 and the cosine 0.31. At
        // depth 100 the scale is then about 1.0143 and the skew 0.0069, both far above the
        // tolerance.
        const float t = 1.8f * gb.gameTime;
        EXPECT_NEAR(view.viewMatrix.m[0], plain.m[0] * (1.0f + 0.03f * c.d * sinf(t)), 2e-4f) << c.depth;
        EXPECT_NEAR(view.viewMatrix.m[4], plain.m[5] * 0.045f * c.d * cosf(t), 2e-4f) << c.depth;
        UWDisableWobble();
    }
    Matrix dry = Matrix::identity;
    dry.SetTranslation(QEVector(0.0f, surface + 500.0f, 0.0f));
    view.SetCameraMatrix(&dry);
    UWWobbleView();
    EXPECT_FALSE(UWIsWobbling()) << "out of the water";
    // The fixture's own TearDown does not restore the game clock.
    gb.gameTime = savedTime;
}

// The bars over a plain picture, as the game draws them after the mask.
TEST(LetterBoxPicture, HalfIn) {
    gxtest::Reset();
    View::pCurrentView = nullptr;
    Material::pCurrent = nullptr;
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    View view;
    view.Init();
    view.Use();
    Golden_ClearEfb(GXColor{70, 150, 90, 255});
    LetterBox_Init(76.0f, 0.0f, 76.0f);
    LetterBox_Activate(true, false);
    for (int i = 0; i < 30; i++) {
        LetterBox_Update();
    }
    // Reaching 38 from a slide in also shows that LetterBox_Init starts with the bars out, at size
    // 0.
    EXPECT_NEAR(LetterBox_GetSize(), 38.0f, 0.2f);
    LetterBox_Draw();
    Golden_ExpectEfbPicture("letterbox_half_in.png");
    LetterBox_Deinit();
    gUpdateTimeDelta = savedDt;
    // The view is a local, so the current pointer must not outlive it.
    View::pCurrentView = nullptr;
}

} // namespace
