// A triangle with a vertex that is not a number (or with clipping off, not
// finite) is dropped by the rasteriser instead of overflowing its
// fixed-point set-up; the triangles around it still draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gx/GxTestUtil.h"

namespace {

TEST(GxNonFinite, TrianglesWithUnusableVerticesAreDropped) {
    gxtest::Reset();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    gxtest::Draw(GX_TRIANGLES, {{10, 10, 0.5f, 255, 0, 0, 255, 0, 0},
                                {nan, 40, 0.5f, 255, 0, 0, 255, 0, 0},
                                {10, 40, 0.5f, 255, 0, 0, 255, 0, 0}});
    GXSetClipMode(GX_CLIP_DISABLE);
    const f32 cases[] = {nan, std::numeric_limits<f32>::infinity()};
    for (f32 bad : cases) {
        gxtest::Draw(GX_TRIANGLES, {{10, 10, 0.5f, 255, 0, 0, 255, 0, 0},
                                    {bad, 40, 0.5f, 255, 0, 0, 255, 0, 0},
                                    {10, 40, 0.5f, 255, 0, 0, 255, 0, 0}});
    }
    GXSetClipMode(GX_CLIP_ENABLE);
    gxtest::Rect(60, 60, 70, 70, 0.5f, GXColor{0, 255, 0, 255});
    GXDrawDone();
    EXPECT_EQ(gxtest::Peek(12, 38) & 0xFFFFFF, 0u);
    EXPECT_EQ(gxtest::Peek(65, 65) & 0xFFFFFF, gxtest::SixARGB(255, 0, 255, 0) & 0xFFFFFF);
}

} // namespace
