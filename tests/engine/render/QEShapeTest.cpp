// Shapes: the vertices each one puts in the FIFO (seen through the
// decoder's tap, in the shape's local space), and one picture of them all
// through a perspective view with the cull convention.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/QEShape.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

constexpr f32 kPi = 3.14159265358979f;

using Seen = gxtest::SeenVertex;
std::vector<Seen>& gSeen = gxtest::SeenVertices();

class QEShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        view.Init();
        view.Use();
        identity.SetIdentity();
        gSeen.clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        Material::pCurrent = nullptr;
        View::pCurrentView = nullptr;
    }
    static const std::vector<Seen>& Drawn() {
        GXDrawDone();
        return gSeen;
    }
    static void ExpectAt(const Seen& s, const QEVector3& p, f32 eps = 1e-4f) {
        EXPECT_NEAR(s.v.pos[0], p.x, eps);
        EXPECT_NEAR(s.v.pos[1], p.y, eps);
        EXPECT_NEAR(s.v.pos[2], p.z, eps);
    }
    static QEVector3 OnSphere(const QEVector3& c, f32 r, f32 t, f32 l) {
        return QEVector(c.x + r * sinf(t) * sinf(l), c.y + r * cosf(t), c.z + r * sinf(t) * cosf(l));
    }
    View view;
    Matrix identity;
};

const QEVector4 kWhite = {1, 1, 1, 1};

} // namespace

TEST_F(QEShapeTest, WireBoxEdgesThenAxes) {
    QEShape_DrawBox(QEVector(0, 0, 0), QEVector(2, 4, 6), kWhite, identity, true);
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 30u);
    for (int i = 0; i < 30; i++) {
        EXPECT_EQ(s[i].prim, GX_LINES);
    }
    ExpectAt(s[0], QEVector(0, 0, 0));
    ExpectAt(s[1], QEVector(2, 0, 0));
    ExpectAt(s[3], QEVector(2, 4, 0));
    ExpectAt(s[8], QEVector(0, 0, 0)); // the edges along y
    ExpectAt(s[9], QEVector(0, 4, 0));
    ExpectAt(s[23], QEVector(2, 4, 6)); // the last along z
    // Axes of length 10 from the centre: y green, x red, z blue.
    ExpectAt(s[24], QEVector(1, 2, 3));
    ExpectAt(s[25], QEVector(1, 12, 3));
    EXPECT_EQ(s[25].v.clr[0][1], 255.0f);
    EXPECT_EQ(s[25].v.clr[0][0], 0.0f);
    ExpectAt(s[27], QEVector(11, 2, 3));
    EXPECT_EQ(s[27].v.clr[0][0], 255.0f);
    ExpectAt(s[29], QEVector(1, 2, 13));
    EXPECT_EQ(s[29].v.clr[0][2], 255.0f);

    // A box of no size: twelve lines of no length, and its axes.
    gSeen.clear();
    QEShape_DrawBox(QEVector(1, 1, 1), QEVector(1, 1, 1), kWhite, identity, true);
    ASSERT_EQ(Drawn().size(), 30u);
    for (int i = 0; i < 24; i++) {
        ExpectAt(gSeen[i], QEVector(1, 1, 1));
    }
}

TEST_F(QEShapeTest, SolidBoxIsOneLitStripWithFaceNormals) {
    QEShape_DrawBox(QEVector(-1, -2, -3), QEVector(1, 2, 3), kWhite, identity, false);
    EXPECT_TRUE(QEPrimitive_GetType() == 0x104 && QEPrimitive_IsLit());
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 34u);
    ExpectAt(s[0], QEVector(-1, 2, -3));
    EXPECT_EQ(s[0].v.nrm[2], -1.0f);
    // The join: the last of -z twice, then the first of -y twice.
    ExpectAt(s[4], QEVector(1, -2, -3));
    EXPECT_EQ(s[4].v.nrm[2], -1.0f);
    ExpectAt(s[5], QEVector(-1, -2, -3));
    EXPECT_EQ(s[5].v.nrm[1], -1.0f);
    ExpectAt(s[6], QEVector(-1, -2, -3));
    ExpectAt(s[33], QEVector(1, -2, 3));
    EXPECT_EQ(s[33].v.nrm[0], 1.0f);
}

TEST_F(QEShapeTest, SphereWalksMeridiansAndCarriesTheLongitudeOn) {
    const QEVector3 c = QEVector(1, 2, 3);
    const f32 r = 2, dt = kPi / 4, dl = kPi / 3;
    QEShape_DrawSphere(QEVector(c, r), 6, 3, kWhite, identity, true);
    const auto& w = Drawn();
    ASSERT_EQ(w.size(), 25u + 3 * 7 + 6);
    ExpectAt(w[0], c + QEVector(0, r, 0));
    ExpectAt(w[4], c - QEVector(0, r, 0));        // down the first meridian
    ExpectAt(w[5], OnSphere(c, r, 3 * dt, dl));   // and up the next
    ExpectAt(w[25], OnSphere(c, r, dt, 0));       // the first circle
    ExpectAt(w[31], OnSphere(c, r, dt, 6 * dl));  // closed
    ExpectAt(w[47], c + QEVector(0, r / 2, 0));   // axes of r / 2

    gSeen.clear();
    QEShape_DrawSphere(QEVector(c, r), 6, 3, kWhite, identity, false);
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 2u * 8 + 2 * 14);
    EXPECT_EQ(s[0].prim, GX_TRIANGLEFAN);
    ExpectAt(s[0], c + QEVector(0, r, 0));
    ExpectAt(s[9], OnSphere(c, r, kPi - dt, 7 * dl)); // one step past the top fan
    EXPECT_EQ(s[16].prim, GX_TRIANGLESTRIP);
    ExpectAt(s[16], OnSphere(c, r, dt, 14 * dl));
    ExpectAt(s[17], OnSphere(c, r, 2 * dt, 14 * dl));
    ExpectAt(s[30], OnSphere(c, r, 2 * dt, 21 * dl));

    // No circle or no step angle: nothing.
    gSeen.clear();
    QEShape_DrawSphere(QEVector(c, r), 0, 3, kWhite, identity, true);
    QEShape_DrawSphere(QEVector(c, r), 6, -1, kWhite, identity, false);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(QEShapeTest, CapsuleRunsOverBothCapsAndItsSide) {
    // Along y the capsule's frame is the identity: the vertices are local.
    const f32 L = 5, r = 1, dt = kPi / 4;
    QEShape_DrawCapsule(QEVector(0, 0, 0), QEVector(0, L, 0), r, 4, 2, kWhite, identity, false);
    const auto& s = Drawn();
    // Rings 2 become 3: the walk, 3 circles, 7 side circles, the axes.
    ASSERT_EQ(s.size(), 21u + 3 * 5 + 7 * 5 + 6);
    for (int i = 0; i < 70; i++) {
        ASSERT_EQ(s[i].prim, GX_LINESTRIP);
    }
    ExpectAt(s[0], QEVector(0, L + r, 0));
    ExpectAt(s[2], QEVector(0, L, r));     // the equator on the top half
    ExpectAt(s[3], QEVector(0, 0, r));     // and down the side
    ExpectAt(s[5], QEVector(0, -r, 0));    // the bottom pole
    ExpectAt(s[6], OnSphere(QEVector(0, 0, 0), r, 3 * dt, kPi / 2));
    ExpectAt(s[7], QEVector(r, 0, 0));     // back up the side
    ExpectAt(s[8], QEVector(r, L, 0));
    ExpectAt(s[31], OnSphere(QEVector(0, 0, 0), r, 3 * dt, 0)); // third circle, bottom
    ExpectAt(s[36], QEVector(0, 0, r));                         // side circle at 0
    ExpectAt(s[41], QEVector(0, L / 7, r));
    ExpectAt(s[72], QEVector(0, r / 2, 0)); // axes at a

    // A radius of 0 has no side circles.
    gSeen.clear();
    QEShape_DrawCapsule(QEVector(0, 0, 0), QEVector(0, L, 0), 0, 4, 3, kWhite, identity, false);
    const auto& z = Drawn();
    ASSERT_EQ(z.size(), 21u + 3 * 5 + 6);
    for (const Seen& p : z) {
        EXPECT_TRUE(std::isfinite(p.v.pos[0]) && std::isfinite(p.v.pos[1]) && std::isfinite(p.v.pos[2]));
    }

    // Ends nearer than 0.1: the sphere with the rings made odd, solid
    // unless the wire flag is set.
    gSeen.clear();
    QEShape_DrawCapsule(QEVector(0, 0, 0), QEVector(0.05f, 0, 0), r, 4, 2, kWhite, identity, false);
    const auto& b = Drawn();
    ASSERT_EQ(b.size(), 2u * 6 + 2 * 10);
    EXPECT_EQ(b[0].prim, GX_TRIANGLEFAN);
    gSeen.clear();
    QEShape_DrawCapsule(QEVector(0, 0, 0), QEVector(0.05f, 0, 0), r, 4, 2, kWhite, identity, true);
    ASSERT_EQ(Drawn().size(), 4u * 4 + 1 + 3 * 5 + 6);
}

TEST_F(QEShapeTest, PlaneMarkerSpokesArrowAndCircle) {
    QEShape_DrawPlane(QEVector(0, 0, 0), QEVector(0, 1, 0), 4, QEVector(0, 0, 1, 0.5f), identity, false);
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 24u + 6 + 13);
    ExpectAt(s[1], QEVector(4 * sinf(-kPi / 6), 0, 4 * cosf(-kPi / 6)));
    ExpectAt(s[25], QEVector(0, 1, 0)); // the arrow, a quarter of the size
    EXPECT_EQ(s[25].v.clr[0][0], 255.0f);
    EXPECT_EQ(s[25].v.clr[0][1], 255.0f);
    EXPECT_EQ(s[25].v.clr[0][3], 127.0f);
    ExpectAt(s[29], QEVector(0.15f, 0.75f, 0));
    EXPECT_EQ(s[30].prim, GX_LINESTRIP);
    ExpectAt(s[30], QEVector(0, 0, 4));
    ExpectAt(s[42], QEVector(0, 0, 4));
}

TEST_F(QEShapeTest, SpritesAndParticles) {
    QEShape_DrawSprite(QEVector(10, 20, 1), QEVector(30, 60, 1), 0.25f, 0.5f, 0.75f, 1.0f, kWhite);
    QEShape_DrawUntexturedSprite(QEVector(0, 0, 2), QEVector(1, 1, 2), kWhite);
    EXPECT_EQ(Material::pCurrent, nullptr);
    const auto& s = Drawn();
    ASSERT_EQ(s.size(), 8u);
    ExpectAt(s[1], QEVector(30, 20, 1));
    ExpectAt(s[2], QEVector(10, 60, 1));
    EXPECT_EQ(s[1].v.tex[0][0], 0.75f);
    EXPECT_EQ(s[1].v.tex[0][1], 0.5f);
    EXPECT_EQ(s[2].v.tex[0][0], 0.25f);
    EXPECT_EQ(s[2].v.tex[0][1], 1.0f);

    // The default camera: right +x, up +y.
    gSeen.clear();
    QEShape_DrawParticle(QEVector(5, 5, 10), kWhite, 2, 0);
    QEShape_DrawParticle(QEVector(5, 5, 10), kWhite, 2, kPi / 2);
    const auto& p = Drawn();
    ASSERT_EQ(p.size(), 8u);
    ExpectAt(p[0], QEVector(3, 7, 10));
    ExpectAt(p[1], QEVector(3, 3, 10));
    ExpectAt(p[2], QEVector(7, 7, 10));
    ExpectAt(p[3], QEVector(7, 3, 10));
    const f32 plain[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const f32 turned[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}}; // a quarter turn
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(p[i].v.tex[0][0], plain[i][0], 1e-5f);
        EXPECT_NEAR(p[i].v.tex[0][1], plain[i][1], 1e-5f);
        EXPECT_NEAR(p[4 + i].v.tex[0][0], turned[i][0], 1e-5f);
        EXPECT_NEAR(p[4 + i].v.tex[0][1], turned[i][1], 1e-5f);
    }
}

TEST_F(QEShapeTest, PerspectivePicture) {
    plat::GX_SetVertexTap(nullptr);
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX1);
    view.SetCameraLookAt(QEVector(0, 2.5f, -9), QEVector(0, 1.2f, 0));
    view.Use();
    view.ClearBuffer(30, 34, 46, 0);

    // Solid: culled with the engine's back culling (the outside stays),
    // with front culling (the inside shows), and spheres without culling
    // and with it.
    Matrix m;
    m.SetRotationYaw(0.6f);
    m.SetTranslation(QEVector(-4.5f, 1.5f, 0));
    GXSetCullMode(GX_CULL_FRONT);
    QEShape_DrawBox(QEVector(-1, -1, -1), QEVector(1, 1, 1), QEVector(0.9f, 0.4f, 0.3f, 1), m, false);
    m.SetTranslation(QEVector(-1.5f, 1.5f, 0));
    GXSetCullMode(GX_CULL_BACK);
    QEShape_DrawBox(QEVector(-1, -1, -1), QEVector(1, 1, 1), QEVector(0.3f, 0.7f, 0.9f, 1), m, false);
    GXSetCullMode(GX_CULL_NONE);
    QEShape_DrawSphere(QEVector(1.5f, 1.5f, 0, 1.1f), 12, 7, QEVector(0.8f, 0.8f, 0.3f, 1), identity, false);
    GXSetCullMode(GX_CULL_FRONT);
    QEShape_DrawSphere(QEVector(4.5f, 1.5f, 0, 1.1f), 12, 7, QEVector(0.5f, 0.9f, 0.5f, 1), identity, false);
    GXSetCullMode(GX_CULL_NONE);

    // Wire shapes along the bottom.
    QEShape_DrawBox(QEVector(-5.5f, -2.5f, -1), QEVector(-3.5f, -0.5f, 1), QEVector(1, 1, 1, 1), identity, true);
    QEShape_DrawSphere(QEVector(-1.5f, -1.5f, 0, 1), 10, 5, QEVector(0.6f, 0.8f, 1, 1), identity, true);
    QEShape_DrawCapsule(QEVector(1, -2.5f, 0), QEVector(2.5f, -0.5f, 0.5f), 0.5f, 8, 4, QEVector(1, 0.6f, 0.2f, 1),
                        identity, true);
    QEShape_DrawPlane(QEVector(4.5f, -1.8f, 0), QEVector(0.3f, 1, -0.2f), 1.2f, QEVector(0.9f, 0.5f, 0.9f, 1),
                      identity, false);

    // Sprites and particles with a textured, alpha-blended material in
    // front, drawn in world space.
    std::vector<MaterialPixel> px(16 * 16);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            bool bOn = ((x / 4) + (y / 4)) & 1;
            u8 edge = (x == 0 || y == 0) ? 255 : 0; // marks the texture's top left
            px[y * 16 + x] = MaterialPixel{(u8)(bOn ? 240 : 60), (u8)(bOn ? 200 : 60), edge, (u8)(bOn ? 255 : 160)};
        }
    }
    Material* mat = Material::CreateFromRawData("shapetex", nullptr, TEXTURE_RAW_RGBA8, 16, 16);
    mat->SetAllPixels(px.data());
    mat->flags |= MATERIAL_FLAG_NOFILTER;
    QEMaterial_MixedColor = 0x80808080;
    mat->Use();
    QEShape_DrawSprite(QEVector(-6, 4.6f, -3), QEVector(-3.5f, 3.0f, -3), QEVector(1, 1, 1, 1));
    QEShape_DrawSprite(QEVector(-3, 4.6f, -3), QEVector(-0.5f, 3.0f, -3), 0, 0, 2, 2, QEVector(1, 0.5f, 0.5f, 1));
    QEShape_DrawUntexturedSprite(QEVector(0, 4.6f, -3), QEVector(2, 3.0f, -3), QEVector(0.2f, 0.6f, 0.9f, 1));
    mat->Use();
    QEShape_DrawParticle(QEVector(3.3f, 3.8f, -3), QEVector(1, 1, 1, 1), 0.8f, 0.0f);
    QEShape_DrawParticle(QEVector(5.3f, 3.8f, -3), QEVector(1, 1, 1, 1), 0.8f, kPi / 2);
    Golden_ExpectEfbPicture("shapes_3d.png");
    mat->Destroy();
}
