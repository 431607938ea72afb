// A reference picture through a view: a floor and a wall, textured from
// .tex files (RGB5A3 and mip-mapped CMPR), lit by the view's lights and
// ambient colour, fogged between the view's fog planes. Compared pixel for
// pixel with tests/golden/; QE_UPDATE_GOLDEN=1 rewrites the image instead
// (look at it before keeping it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"
#include "tools/tex/TexWriter.h"

namespace {

// Takes the picture's name without its extension; ".png" is added here.
void CompareWithGolden(const char* name) { Golden_ExpectEfbPicture((std::string(name) + ".png").c_str()); }

// Builds a square RGBA checkerboard and returns it encoded as the bytes of a .tex file. Squares
// are 8 texels wide, and the parity of the two square indices picks the colour: texel (9, 0) gives
// 1 + 0, odd, so a; texel (1, 0) gives 0, so b.
std::vector<u8> Checker(int size, int kind, bool bMip, const u8 a[3], const u8 b[3]) {
    std::vector<u8> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const u8* c = ((x / 8 + y / 8) & 1) ? a : b;
            u8* p = &rgba[((size_t)y * size + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
            if (x == y || x == size - 1 - y) { // a diagonal cross shows orientation
                p[0] = 250, p[1] = 240, p[2] = 60;
            }
        }
    }
    std::vector<u8> out;
    std::string error;
    // Only EXPECT works here: ASSERT returns without a value, which a function returning a vector
    // can't do. After a failed write the message is recorded and out is still returned.
    EXPECT_TRUE(Tex_Write(rgba.data(), size, size, kind, bMip, &out, &error)) << error;
    return out;
}

class RenderGolden : public DiscFixture {
protected:
    // The view is a local of the test body and is gone by now, so the static pointer to it must
    // not survive into the next test. Textures go before the base fixture they were loaded
    // through.
    void TearDown() override {
        Texture::DeinitModule();
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
};

// One quad with a normal; uv repeats the texture.
void Quad(const QEVector3 p[4], const QEVector3& n, f32 uv) {
    // Corners are listed in the same order as p. With uv = 8 the floor, 16 units wide and 44 deep,
    // repeats its texture every 2 units across and every 5.5 along.
    const f32 st[4][2] = {{0, 0}, {uv, 0}, {uv, uv}, {0, uv}};
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    // Each vertex must send exactly the attributes enabled as GX_DIRECT, in the order position,
    // normal, colour, texture coordinate, and the loop must supply the four vertices promised to
    // GXBegin. Otherwise the stream is misread.
    for (int i = 0; i < 4; i++) {
        GXPosition3f32(p[i].x, p[i].y, p[i].z);
        GXNormal3f32(n.x, n.y, n.z);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f32(st[i][0], st[i][1]);
    }
    GXEnd();
}

TEST_F(RenderGolden, LitTexturedFoggedQuadThroughAView) {
    const u8 stone[3] = {200, 190, 170}, moss[3] = {70, 120, 60}, brick[3] = {170, 60, 40}, mortar[3] = {220, 210, 200};
    // The archive has to exist on the disc before it is registered below.
    WriteArchive("Data_GC.rkv", {MakeFile("floor.tex", Checker(32, TEX_KIND_RGB5A3, false, stone, moss)),
                                 MakeFile("wall.tex", Checker(64, TEX_KIND_CMPR, true, brick, mortar))});
    Start();
    GXInit(nullptr, 0);
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    Texture::InitModule();
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    gxtest::SetEngineVertexFormats();
    const GXColor fog = {90, 110, 150, 255};
    // The background gets the fog colour, so distant floor fades into it without a visible edge.
    Golden_ClearEfb(fog);

    View view;
    view.Init();
    view.SetCameraLookAt(QEVector(-2, 3, -6), QEVector(1, 0.5f, 10));
    view.SetProjection(1.4f, 0.5f, 60.0f);
    view.SetFogPlanes(6.0f, 30.0f);
    QEVector4 warm = {1.0f, 0.85f, 0.6f, 1};
    view.SetLightColor(0, &warm);
    view.Use();
    ASSERT_EQ(View::GetCurrent(), &view);

    Texture* floor = Texture::Create("floor");
    Texture* wall = Texture::Create("wall");
    // Create can hand back a fallback texture, so a failed load is caught here and not later as a
    // puzzling picture difference.
    ASSERT_FALSE(floor->IsFallback());
    ASSERT_FALSE(wall->IsFallback());

    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    // Ambient comes from the register and the material colour from the vertices, which are white,
    // so the lights' own colours reach the texture unscaled. Without attenuation the result
    // depends on the angle to each light, not its distance.
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT2, GX_DF_CLAMP,
                  GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    // The near and far planes must be those of the projection, because the fog unit works eye
    // distance back out of the stored depth.
    GXSetFog(GX_FOG_PERSP_LIN, view.fogStart, view.fogEnd, view.nearPlane, view.farPlane, fog);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);

    floor->Use();
    const QEVector3 floorQuad[4] = {QEVector(-8, 0, -4), QEVector(8, 0, -4), QEVector(8, 0, 40), QEVector(-8, 0, 40)};
    Quad(floorQuad, QEVector(0, 1, 0), 8);

    // The wall stands turned; its local matrix goes through the view.
    Matrix local;
    // The wall's local origin, the middle of its bottom edge, lands at (2, 0, 9), so it stands on
    // the floor at y = 0.
    local.SetRotationYaw(0.5f);
    local.SetTranslation(QEVector(2, 0, 9));
    view.SetLocalToWorldMatrix(&local);
    wall->Use();
    const QEVector3 wallQuad[4] = {QEVector(-3, 4, 0), QEVector(3, 4, 0), QEVector(3, 0, 0), QEVector(-3, 0, 0)};
    // The normal is given in local space, like the corners, and is turned along with the wall.
    Quad(wallQuad, QEVector(0, 0, -1), 2);
    view.SetLocalToWorldMatrix(nullptr);

    CompareWithGolden("view_lit_textured_fogged_quad");
}

} // namespace
