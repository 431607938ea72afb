// Spline tubes: the sizes Init and AddSegment refuse, the spacing table,
// the subdivision near and far, the ribbon of three sides, colours and
// texture v along the tube, culling, and a picture of a curved tube.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QESplineTube.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

using Seen = gxtest::SeenVertex;
std::vector<Seen>& gSeen = gxtest::SeenVertices();

class SplineTubeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        QESplineTube_InitModule(3000, 20, 1.5f);
        view.Init();
        view.SetCameraLookAt(QEVector(0, 0, 0), QEVector(0, 0, 1));
        view.SetProjection(1.4f, 0.05f, 10000.0f);
        view.Use();
        gSeen.clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        tube.Deinit();
        Material::pCurrent = nullptr;
        View::pCurrentView = nullptr;
    }
    static QESplineTube::Node At(const QEVector3& p, const QEVector4& colour = {1, 1, 1, 1}) {
        return {p, QEVector(0, 1, 0), colour};
    }
    // A straight tube through the points, tangents along the chords.
    void Straight(const std::vector<QEVector3>& points, float detail, int sides = 4, float textureScale = 1,
                  const QEVector4& first = {1, 1, 1, 1}, const QEVector4& last = {1, 1, 1, 1}) {
        ASSERT_TRUE(tube.Init(nullptr, (int)points.size() - 1, sides, 0.05f, textureScale));
        tube.AddStartNode(At(points[0], first));
        for (size_t i = 1; i < points.size(); i++) {
            const QEVector3 chord = points[i] - points[i - 1];
            ASSERT_TRUE(tube.AddSegment(At(points[i], i + 1 == points.size() ? last : first), chord, chord, detail));
        }
    }
    const std::vector<Seen>& Drawn() {
        gSeen.clear();
        tube.Draw();
        GXDrawDone();
        return gSeen;
    }

    View view;
    QESplineTube tube = {};
};

TEST_F(SplineTubeTest, SidesOutsideTwoToTenAndSegmentsBeyondTheRoomAreRefused) {
    const struct {
        int maxNodes, sides;
        bool bOk;
    } cases[] = {{4, 1, false}, {4, 0, false}, {4, 11, false}, {-1, 4, false},
                 {4, 2, true},  {4, 10, true}, {0, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sides);
        EXPECT_EQ(tube.Init(nullptr, c.maxNodes, c.sides, 1.0f, 1.0f), c.bOk);
        EXPECT_EQ(tube.segmentCount, 0);
        if (!c.bOk) {
            EXPECT_EQ(tube.pNodes, nullptr);
            EXPECT_FALSE(tube.AddSegment(At(QEVector(0, 0, 5)), QEVector(0, 0, 1), QEVector(0, 0, 1), 1));
            EXPECT_TRUE(Drawn().empty());
        }
        tube.Deinit();
    }
    ASSERT_TRUE(tube.Init(nullptr, 2, 4, 1.0f, 1.0f));
    tube.AddStartNode(At(QEVector(0, 0, 10)));
    EXPECT_TRUE(tube.AddSegment(At(QEVector(1, 0, 10)), QEVector(1, 0, 0), QEVector(1, 0, 0), 1));
    EXPECT_TRUE(tube.AddSegment(At(QEVector(2, 0, 10)), QEVector(1, 0, 0), QEVector(1, 0, 0), 1));
    EXPECT_FALSE(tube.AddSegment(At(QEVector(3, 0, 10)), QEVector(1, 0, 0), QEVector(1, 0, 0), 1));
    EXPECT_EQ(tube.segmentCount, 2);
    EXPECT_EQ(tube.segmentCount = 0, 0); // the rope's rebuild
    EXPECT_TRUE(tube.AddSegment(At(QEVector(3, 0, 10)), QEVector(1, 0, 0), QEVector(1, 0, 0), 1));
}

TEST_F(SplineTubeTest, TheSpacingShrinksByGrowthPerHalvingDownToItsFloor) {
    QESplineTube::Segment s = {};
    s.recipDetail = 1.0f;
    const f32 far2 = 3000.0f * 3000.0f / 127.0f; // one table step in squared distance
    EXPECT_NEAR(s.GetSpacing(1e12f), 1.0f, 1e-4f);
    EXPECT_NEAR(s.GetSpacing(16 * far2) / s.GetSpacing(64 * far2), 1.0f / 1.5f, 1e-5f);
    EXPECT_EQ(s.GetSpacing(0.0f), 0.05f);
    s.recipDetail = 0.25f;
    EXPECT_NEAR(s.GetSpacing(0.5f), 0.0125f, 1e-6f);
}

TEST_F(SplineTubeTest, SubdivisionFollowsTheDistance) {
    // Beyond the far distance with detail 1: one section pair.
    Straight({QEVector(-50, 0, 4000), QEVector(50, 0, 4000)}, 1.0f);
    EXPECT_EQ(Drawn().size(), 8u);
    EXPECT_EQ(gSeen[0].prim, GX_TRIANGLESTRIP);
    tube.Deinit();

    // Within a unit with detail 4: halved down to gaps of 1/128. A texture
    // scale that makes dv 1 reads t back from v.
    Straight({QEVector(-0.1f, 0, 0.5f), QEVector(0.1f, 0, 0.5f)}, 4.0f, 4, 500.0f);
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 128u * 8);
    for (size_t pair = 0; pair < 128; pair++) {
        const plat::GXVertex &a = s[pair * 8].v, &b = s[pair * 8 + 1].v;
        EXPECT_NEAR(a.tex[0][1], (f32)pair / 128, 1e-5f);
        EXPECT_NEAR(b.tex[0][1] - a.tex[0][1], 1.0f / 128, 1e-5f);
        EXPECT_EQ(a.tex[0][0], 0.0f);
        EXPECT_NEAR(s[pair * 8 + 6].v.tex[0][0], 1.0f, 1e-6f) << "u runs round the ring";
    }
}

TEST_F(SplineTubeTest, ThreeSidesMakeAFlatRibbonOfTwoCoincidentQuads) {
    Straight({QEVector(-50, 0, 4000), QEVector(50, 0, 4000)}, 1.0f, 3);
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 6u);
    // Ring points (0, r), (0, -r), (0, r) on the up axis: up and down.
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(s[0].v.pos[k], s[4].v.pos[k], 1e-3f);
        EXPECT_NEAR(s[1].v.pos[k], s[5].v.pos[k], 1e-3f);
    }
    EXPECT_NEAR(fabsf(s[0].v.pos[1] - s[2].v.pos[1]), 0.1f, 1e-4f);
    EXPECT_NEAR(s[0].v.pos[0], -50.0f, 1e-3f);
    EXPECT_NEAR(s[1].v.pos[0], 50.0f, 1e-3f);
}

TEST_F(SplineTubeTest, ColoursFollowTAndVAdvancesWithTheChordAndWraps) {
    // Red to blue over a segment split into many pairs: the colour of each
    // ring is the mix at its t (read from v with dv 1).
    Straight({QEVector(-0.1f, 0, 0.5f), QEVector(0.1f, 0, 0.5f)}, 1.0f, 4, 500.0f, QEVector(1, 0, 0, 1),
             QEVector(0, 0, 1, 1));
    const auto& s = Drawn();
    ASSERT_GT(s.size(), 8u);
    for (const Seen& v : s) {
        const f32 t = v.v.tex[0][1];
        EXPECT_NEAR(v.v.clr[0][0], 255.0f * (1 - t), 1.0f);
        EXPECT_NEAR(v.v.clr[0][2], 255.0f * t, 1.0f);
    }
    tube.Deinit();

    // Texture scale 1: 0.01 of v per unit of chord, wrapped at 1.
    Straight({QEVector(-90, 0, 4000), QEVector(-30, 0, 4000), QEVector(30, 0, 4000), QEVector(90, 0, 4000)}, 1.0f);
    const auto& w = Drawn();
    ASSERT_EQ(w.size(), 24u);
    const f32 starts[3] = {0.0f, 0.6f, 0.2f};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(w[i * 8].v.tex[0][1], starts[i], 1e-5f) << i;
        EXPECT_NEAR(w[i * 8 + 1].v.tex[0][1], starts[i] + 0.6f, 1e-5f) << i;
    }
}

TEST_F(SplineTubeTest, SegmentsOutsideTheViewAreSkippedAndDetailMustBePositive) {
    Straight({QEVector(-50, 0, -4000), QEVector(50, 0, -4000)}, 1.0f);
    EXPECT_TRUE(Drawn().empty()) << "behind the camera";
    tube.Deinit();
    // The far distance is the view's at the first draw: a nearer far plane
    // later does not cull the tube.
    Straight({QEVector(-50, 0, 4000), QEVector(50, 0, 4000)}, 1.0f);
    EXPECT_EQ(Drawn().size(), 8u);
    EXPECT_EQ(tube.visibilityFarDistance, 10000.0f);
    view.SetProjection(1.4f, 0.05f, 3000.0f);
    view.Use();
    EXPECT_EQ(Drawn().size(), 8u);
    tube.Deinit();
    // A detail of 0, below 0 or NaN would make the spacing infinite,
    // negative or NaN, and the split would never end on its own.
    ASSERT_TRUE(tube.Init(nullptr, 4, 4, 0.05f, 1.0f));
    tube.AddStartNode(At(QEVector(0, 0, 5)));
    for (f32 d : {0.0f, -1.0f, NAN}) {
        EXPECT_FALSE(tube.AddSegment(At(QEVector(1, 0, 5)), QEVector(1, 0, 0), QEVector(1, 0, 0), d)) << d;
    }
    EXPECT_EQ(tube.segmentCount, 0);
}

TEST_F(SplineTubeTest, CurvedTubePicture) {
    plat::GX_SetVertexTap(nullptr);
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX1);
    view.SetCameraLookAt(QEVector(0, 2, -5), QEVector(0, 0.5f, 3));
    view.SetProjection(1.3f, 0.1f, 60.0f);
    view.Use();
    view.ClearBuffer(35, 45, 40, 0);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    std::vector<MaterialPixel> px(16 * 16);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            const bool bStripe = ((x + y) / 4) & 1; // a twist that shows u and v
            px[y * 16 + x] = bStripe ? MaterialPixel{240, 230, 200, 255} : MaterialPixel{150, 100, 60, 255};
        }
    }
    Material* rope = Material::CreateFromRawData("rope", nullptr, TEXTURE_RAW_RGBA8, 16, 16);
    rope->SetAllPixels(px.data());
    QEMaterial_MixedColor = 0x80808080;
    // A loop that sags towards the camera and swings away: near segments
    // split finely, the far end coarsely; colours fade from warm to cool.
    const QEVector3 points[5] = {QEVector(-3.5f, 2.5f, 6), QEVector(-1.5f, 0.2f, 1), QEVector(0.5f, -0.5f, 0),
                                 QEVector(2.5f, 0.6f, 5), QEVector(3.0f, 2.8f, 25)};
    const QEVector4 colours[5] = {{1, 0.8f, 0.6f, 1}, {1, 1, 1, 1}, {0.9f, 1, 0.9f, 1}, {0.7f, 0.9f, 1, 1},
                                  {0.5f, 0.6f, 1, 1}};
    ASSERT_TRUE(tube.Init(rope, 4, 8, 0.25f, 8.0f));
    tube.AddStartNode({points[0], QEVector(0, 1, 0), colours[0]});
    for (int i = 1; i < 5; i++) {
        const QEVector3 before = points[i - 1 > 0 ? i - 2 : 0], after = points[i + 1 < 5 ? i + 1 : 4];
        const QEVector3 t0 = (points[i] - before) * 0.5f, t1 = (after - points[i - 1]) * 0.5f;
        tube.AddSegment({points[i], QEVector(0, 1, 0), colours[i]}, t0, t1, 2.0f);
    }
    tube.Draw();
    Golden_ExpectEfbPicture("spline_tube.png");
    tube.Deinit();
    rope->Destroy();
}

} // namespace
