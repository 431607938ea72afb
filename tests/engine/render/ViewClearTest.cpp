// View clears: colour and depth of the render area only, and the pipeline
// state they leave behind.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

using gxtest::Peek;
using gxtest::PeekZ;

class ViewClear : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        QE_InvalidateVDMode();
        // Start-up keeps the identity in matrix slot 1.
        Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadPosMtxImm(id, GX_PNMTX1);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        View::pCurrentView = nullptr;
        // As start-up leaves it: alpha test on, no destination alpha override.
        memset(&gRenderState, 0, sizeof(gRenderState));
        gRenderState.dstAlphaOverride = -1;
    }
    void TearDown() override {
        View::pCurrentView = nullptr;
        gRenderState.dstAlphaOverride = -1;
    }

    // A rectangle at camera depth z through the current view.
    static void Quad(f32 x0, f32 y0, f32 x1, f32 y1, f32 z, f32 r, f32 g, f32 b) {
        QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT | QEPRIM_NO_MATERIAL, 0);
        QEBegin(4);
        QESetColor(r, g, b, 1);
        QESetPosition(x0, y1, z);
        QESetPosition(x1, y1, z);
        QESetPosition(x0, y0, z);
        QESetPosition(x1, y0, z);
        QEEnd();
        QEEndPrimitive();
    }
    static plat::GXState& S() { return plat::GX_State(); }
};

} // namespace

TEST_F(ViewClear, ClearsTheRenderAreaAndRestoresTheState) {
    View full, part;
    full.Init();
    full.Use();
    full.ClearBuffer(0, 0, 0, 0);
    gRenderState.dstAlphaOverride = 200;
    Quad(-20, -20, 20, 20, 5, 1, 1, 1); // near white everywhere, alpha 200
    gRenderState.dstAlphaOverride = -1;
    part.Init(320, 256, 639, 511);      // the bottom right quarter
    part.Use();
    f32 before[7];
    GXGetProjectionv(before);

    part.ClearZBuffer(true);
    f32 after[7];
    GXGetProjectionv(after);
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(after[i], before[i]);
    }
    EXPECT_EQ(S().currentMtx, (u32)GX_PNMTX0);
    EXPECT_EQ(S().zFunc, GX_LEQUAL);
    EXPECT_TRUE(S().zUpdate);
    EXPECT_TRUE(S().colorUpdate);
    EXPECT_TRUE(S().alphaUpdate);
    EXPECT_EQ(S().alphaComp[0], GX_ALWAYS);
    // Depth only (colour and alpha kept), in the area only.
    EXPECT_EQ(Peek(400, 400), gxtest::SixARGB(200, 255, 255, 255));
    EXPECT_NEAR((f64)PeekZ(400, 400), 0.999999 * 0xFFFFFF, 2.0);
    EXPECT_LT(PeekZ(100, 100), 0xF00000u);

    part.ClearBuffer(300, 20, 40, 500);
    EXPECT_EQ(Peek(400, 400), gxtest::SixARGB(255, 44, 20, 40)); // low 8 bits; alpha clamped
    EXPECT_EQ(Peek(100, 100) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(S().dstAlphaEnable);
    EXPECT_EQ(S().dstAlpha, 255);
    part.ClearBuffer(0, 0, 0, -7);
    EXPECT_EQ(S().dstAlpha, 0);
}

TEST_F(ViewClear, Picture) {
    View full, left, right, window;
    full.Init();
    full.Use();
    full.ClearBuffer(24, 32, 56, 0);
    left.Init(40, 40, 300, 240);
    left.Use();
    left.ClearBuffer(200, 80, 40, 255);
    right.Init(340, 40, 600, 240);
    right.Use();
    right.ClearBuffer(40, 160, 90, 255);

    // A near grey band over the bottom half, then a depth clear of a
    // window in it: the far yellow band shows only through the window.
    full.Use();
    Quad(-6, -4, 6, 0, 5, 0.5f, 0.5f, 0.5f);
    window.Init(200, 320, 440, 470);
    window.Use();
    window.ClearZBuffer(false);
    full.Use();
    Quad(-25, -16, 25, 0, 20, 0.95f, 0.85f, 0.2f);
    Golden_ExpectEfbPicture("view_clear.png");
}
