// The screen mask: its state rules (a repeated close, an open from a close,
// the upper bits), its timing in 4:3 and wide screen, the iris closing on
// its target only while closing, what it draws (seen through the vertex
// tap: four bars and the iris, black when held, the fade one frame more)
// and one picture of the iris half closed on a target.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/records/GameData.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

class ScreenMaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        // The graphics were reset under the engine's cached descriptor.
        QE_InvalidateVDMode();
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        savedDt = gUpdateTimeDelta;
        savedWide = Settings()->bWideScreen;
        Settings()->bWideScreen = 0;
        gUpdateTimeDelta = 1.0f / 60.0f;
        mask.Init("fe_999_screenmask", 640.0f, 1.0f);
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 0.0f, -1000.0f), QEVector(0.0f, 0.0f, 0.0f));
        view.SetProjection(1.0471976f, 10.0f, 10000.0f);
        view.Use();
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        mask.Deinit();
        gUpdateTimeDelta = savedDt;
        Settings()->bWideScreen = savedWide;
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
    }
    static GameSettings* Settings() { return GetGameData()->GetGameSettings(); }
    // Updates until the low state bits leave `from`; the frames it took.
    int FramesWhile(int from) {
        int n = 0;
        while ((mask.GetState() & 0xffff) == from && n < 1000) {
            mask.Update();
            n++;
        }
        return n;
    }
    // Vertices drawn by one Draw.
    size_t DrawnVertices() {
        gxtest::SeenVertices().clear();
        mask.Draw();
        GXDrawDone();
        return gxtest::SeenVertices().size();
    }
    // A world point that the view projects to (x, y).
    QEVector4 PointAt(float x, float y) {
        QEVector3 p;
        view.TransformPoint2Dto3D(x, y, 1000.0f, &p);
        return QEVector(p, 1.0f);
    }

    ScreenMask mask;
    View view;
    float savedDt = 0.0f;
    u8 savedWide = 0;
};

TEST_F(ScreenMaskTest, StateRules) {
    EXPECT_EQ(mask.GetState(), 0);
    mask.SetState(1, true);
    EXPECT_FLOAT_EQ(mask.size, 640.0f);
    mask.Update();
    const float closing = mask.size;
    ASSERT_LT(closing, 640.0f);
    mask.SetState(1, true);
    EXPECT_FLOAT_EQ(mask.size, closing) << "a repeated close does not restart";
    mask.SetState(3, false);
    EXPECT_FLOAT_EQ(mask.size, 0.0f) << "opening while closing starts fully closed";
    EXPECT_EQ(FramesWhile(3), 60);
    EXPECT_EQ(mask.GetState(), 0);

    // The upper bits ride along into held.
    mask.SetState(0x50000 | 1, false);
    FramesWhile(1);
    EXPECT_EQ(mask.GetState(), 0x50000 | 2);
    mask.SetState(2, false);
    EXPECT_EQ(mask.GetState(), 2);
    EXPECT_FLOAT_EQ(mask.size, 0.0f);
    mask.SetState(0, false);
    EXPECT_EQ(mask.GetState(), 0);
}

TEST_F(ScreenMaskTest, TimingIn43AndWideScreen) {
    struct Case {
        u8 wide;
        int state;
        int frames;  // at 60 Hz
        float endSize;
    };
    const Case cases[] = {
        {0, 3, 60, 640.0f}, // an open takes the duration
        {0, 1, 60, 0.0f},   // so does a close
        {1, 3, 60, 856.0f}, // wide: the same second, to 640 x 1.3375
        {1, 1, 45, 0.0f},   // wide: a close starts at 640, so 0.75 s
    };
    for (const Case& c : cases) {
        Settings()->bWideScreen = c.wide;
        mask.SetState(0, false);
        mask.SetState(c.state, false);
        const int n = FramesWhile(c.state);
        EXPECT_NEAR(n, c.frames, 1) << "wide " << (int)c.wide << " state " << c.state;
        if (c.state == 3) {
            EXPECT_GE(mask.size, c.endSize - 0.01f);
            EXPECT_LT(mask.size, c.endSize + 15.0f);
        }
    }
}

TEST_F(ScreenMaskTest, TheIrisClosesOnItsTargetOnlyWhileClosing) {
    const QEVector4 target = PointAt(400.0f, 300.0f);
    mask.SetTarget(&target);
    mask.SetState(1, false);
    QEVector3 c = mask.GetCentre();
    EXPECT_NEAR(c.x, 320.0f, 0.01f) << "starts at the screen centre";
    mask.size = 320.0f; // half closed: half way to the target
    c = mask.GetCentre();
    EXPECT_NEAR(c.x, 360.0f, 0.5f);
    EXPECT_NEAR(c.y, 278.0f, 0.5f);
    mask.size = 0.0f;
    c = mask.GetCentre();
    EXPECT_NEAR(c.x, 400.0f, 0.5f);
    EXPECT_NEAR(c.y, 300.0f, 0.5f);
    // Upper bits make the word other than exactly 1: the centre.
    const int words[] = {0x10000 | 1, 3, 2};
    for (int w : words) {
        mask.SetState(w, false);
        mask.size = 100.0f;
        c = mask.GetCentre();
        EXPECT_NEAR(c.x, 320.0f, 0.01f) << w;
        EXPECT_NEAR(c.y, 256.0f, 0.01f) << w;
    }
}

TEST_F(ScreenMaskTest, DrawsBarsAndIrisBlackWhenHeldAndTheFadeOneFrameMore) {
    EXPECT_EQ(DrawnVertices(), 0u) << "nothing while open";
    mask.SetState(3, false);
    mask.size = 100.0f;
    EXPECT_EQ(DrawnVertices(), 5u * 4u) << "four bars and the iris";
    mask.size = 900.0f;
    EXPECT_EQ(DrawnVertices(), 4u) << "no bar whose edge lies off the screen";
    mask.SetState(2, false);
    EXPECT_EQ(DrawnVertices(), 4u) << "held: one black rectangle";
    mask.SetState(0, false);
    mask.bFadeOn = true;
    const QEVector4 red = QEVector(1.0f, 0.0f, 0.0f, 0.5f);
    mask.SetFadeColor(&red);
    EXPECT_EQ(DrawnVertices(), 4u);
    mask.bFadeOn = false;
    EXPECT_EQ(DrawnVertices(), 4u) << "a fade switched off is drawn once more";
    EXPECT_EQ(DrawnVertices(), 0u);
}

TEST_F(ScreenMaskTest, PictureOfTheIrisHalfClosedOnATarget) {
    plat::GX_SetVertexTap(nullptr);
    // The iris edge: clear inside a soft disc, black outside it.
    mask.pMaterial->Destroy();
    const int n = 64;
    mask.pMaterial = Material::CreateFromRawData("iris", nullptr, TEXTURE_RAW_RGBA8, n, n);
    std::vector<MaterialPixel> px((size_t)n * n);
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            const float r = std::hypot((x + 0.5f) / n * 2.0f - 1.0f, (y + 0.5f) / n * 2.0f - 1.0f);
            const float t = std::fmin(std::fmax((r - 0.75f) / 0.25f, 0.0f), 1.0f);
            px[(size_t)y * n + x] = {0, 0, 0, (u8)std::lround(255.0f * t * t * (3.0f - 2.0f * t))};
        }
    }
    mask.pMaterial->SetAllPixels(px.data());
    mask.pMaterial->blend = MATERIAL_BLEND_ALPHA;
    mask.pMaterial->flags |= MATERIAL_FLAG_SETUP_PENDING;
    Golden_ClearEfb(GXColor{70, 150, 90, 255});
    // A lighter stripe to show the picture under the iris.
    view.SetOrtho(true);
    ScreenMask_DrawRect(0.0f, 240.0f, 640.0f, 320.0f, QEVector(0.9f, 0.8f, 0.4f, 1.0f));
    view.SetOrtho(false);
    const QEVector4 target = PointAt(400.0f, 300.0f);
    mask.SetTarget(&target);
    mask.SetState(1, false);
    mask.size = 320.0f;
    mask.Draw();
    Golden_ExpectEfbPicture("screen_mask_iris_half_closed.png");
}

} // namespace
