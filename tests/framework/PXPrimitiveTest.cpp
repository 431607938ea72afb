// The camera-facing sprite as the pipeline sees it: the four strip corners
// in camera space (through the vertex tap and the position matrix), their
// texture coordinates and colour, for angles 0 and a quarter turn.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/math/QETrig.h"
#include "engine/core/QEVertexModes.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "framework/PXPrimitive.h"
#include "platform/gx/GxTestUtil.h"

namespace {

class PXPrimitiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        view.Init();
        view.SetProjection(1.0f, 1.0f, 1000.0f);
        // A camera that is not axis-aligned, so that the sprite's corners
        // only line up in camera space when it follows the camera's axes.
        view.SetCameraLookAt(QEVector(30, 20, 40), QEVector(-5, 2, 1));
        view.Use();
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
    }
    // p carried through position matrix n into camera space.
    static QEVector3 ToCamera(int n, const f32 p[3]) {
        const f32(*m)[4] = &plat::GX_State().posMtx[n];
        QEVector3 out;
        out.x = m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + m[0][3];
        out.y = m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + m[1][3];
        out.z = m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + m[2][3];
        return out;
    }
    // Every vertex drawn, in camera space.
    static std::vector<QEVector3> Drawn() {
        GXDrawDone();
        std::vector<QEVector3> out;
        for (const auto& s : gxtest::SeenVertices()) {
            out.push_back(ToCamera(s.v.pnMtx, s.v.pos));
        }
        return out;
    }
    View view;
};

TEST_F(PXPrimitiveTest, CornersSpanTheCameraAxesAndAQuarterTurnRotatesThemInTheScreenPlane) {
    // The sprite is 4 wide and 2 high; corners are offsets from the centre
    // in camera x (right) and y (up), in strip order.
    const struct {
        f32 angle;
        f32 corners[4][2];
    } cases[] = {
        {0.0f, {{-2, 1}, {2, 1}, {-2, -1}, {2, -1}}},
        // right becomes up and up becomes -right.
        {QE_HALF_PI, {{-1, -2}, {-1, 2}, {1, -2}, {1, 2}}},
    };
    const QEVector3 centre = QEVector(3, -1, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        gxtest::SeenVertices().clear();
        PXPrimitive_DrawCameraFacingSprite(centre, QEVector(4, 2, 0), 0.125f, 0.25f, 0.75f, 0.875f, c.angle,
                                           QEVector(1.0f, 0.5f, 0.25f, 1.0f));
        const std::vector<QEVector3> drawn = Drawn();
        ASSERT_EQ(drawn.size(), 4u);
        const auto& seen = gxtest::SeenVertices();
        // The quad is centred on the position, wherever the camera stands.
        const f32 at[3] = {centre.x, centre.y, centre.z};
        const QEVector3 mid = ToCamera(seen[0].v.pnMtx, at);
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].prim, GX_TRIANGLESTRIP);
            EXPECT_NEAR(drawn[i].x - mid.x, c.corners[i][0], 2e-4f);
            EXPECT_NEAR(drawn[i].y - mid.y, c.corners[i][1], 2e-4f);
            EXPECT_NEAR(drawn[i].z - mid.z, 0.0f, 2e-4f) << "flat in the screen plane";
            // uLeft/uRight and vTop/vBottom in the strip's order.
            EXPECT_EQ(seen[i].v.tex[0][0], (i % 2) ? 0.75f : 0.125f);
            EXPECT_EQ(seen[i].v.tex[0][1], (i < 2) ? 0.25f : 0.875f);
            EXPECT_EQ(seen[i].v.clr[0][0], 255.0f);
            EXPECT_EQ(seen[i].v.clr[0][1], 127.0f);
            EXPECT_EQ(seen[i].v.clr[0][2], 63.0f);
        }
    }
}

TEST_F(PXPrimitiveTest, WithoutACurrentViewNothingIsDrawn) {
    View::pCurrentView = nullptr;
    PXPrimitive_DrawCameraFacingSprite(QEVector(0, 0, 0), QEVector(1, 1, 0), 0, 0, 1, 1, 0, QEVector(1, 1, 1, 1));
    EXPECT_TRUE(Drawn().empty());
}

} // namespace
