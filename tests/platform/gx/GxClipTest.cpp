// Clipping of positions that are not numbers: triangles, lines and points
// with a NaN or infinite vertex are dropped, the rest still drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gx/GxTestUtil.h"

TEST(GxClip, PrimitivesWithANonFiniteVertexAreDropped) {
    gxtest::Reset();
    const f32 kNaN = std::numeric_limits<f32>::quiet_NaN(), kInf = std::numeric_limits<f32>::infinity();
    const u8 w = 255;
    for (f32 bad : {kNaN, kInf, -kInf}) {
        gxtest::Draw(GX_TRIANGLES, {{10, 10, 0.5f, w, w, w, w, 0, 0},
                                    {60, 10, 0.5f, w, w, w, w, 0, 0},
                                    {bad, 60, 0.5f, w, w, w, w, 0, 0}});
        gxtest::Draw(GX_LINES, {{10, 30, 0.5f, w, w, w, w, 0, 0}, {60, bad, 0.5f, w, w, w, w, 0, 0}});
        gxtest::Draw(GX_POINTS, {{bad, 20, 0.5f, w, w, w, w, 0, 0}});
    }
    gxtest::Rect(100, 10, 120, 30, 0.5f, GXColor{w, w, w, w});
    GXDrawDone();
    int lit = 0;
    for (int y = 0; y < 80; y++) {
        for (int x = 0; x < 90; x++) {
            lit += (gxtest::Peek((u16)x, (u16)y) & 0xFFFFFF) != 0;
        }
    }
    EXPECT_EQ(lit, 0);
    EXPECT_NE(gxtest::Peek(110, 20) & 0xFFFFFF, 0u);
}
