// Immediate-mode primitives: the vertices they put in the FIFO (seen
// through the decoder's tap), the lighting, colour and cull state they
// set, the vertex-descriptor modes, and one picture of every kind drawn
// through an ortho view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

using Seen = gxtest::SeenVertex;
// A reference to the list gxtest itself keeps, not a copy, so clearing it here empties the one the
// tests read after a drain.
std::vector<Seen>& gSeen = gxtest::SeenVertices();

// The primitive code works through globals: the current view and material, the cached vertex mode,
// the cull default and the decoder's tap. SetUp puts them in a known state and TearDown lets go of
// them, so a test can change them without affecting the next one.
class QEPrimitiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        // Forgets the cached mode. QE_SetVDMode loads nothing when asked for the mode it already
        // holds, so without this a test could run with descriptors that no longer match the cache.
        QE_InvalidateVDMode();
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        material = Material{};
        // A colour of 1 is neutral when the material multiplies, so a test that wants a tint sets
        // its own.
        material.colour[0] = material.colour[1] = material.colour[2] = material.colour[3] = 1.0f;
        // gQEDefaults outlives the fixture and the cull test writes to it; TearDown puts this
        // value back.
        savedCull = gQEDefaults.bCullEnabled;
        gSeen.clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
    }
    void TearDown() override {
        plat::GX_SetVertexTap(nullptr);
        // pCurrent may point at the fixture's own material, which is destroyed with the fixture,
        // so it must not be left set.
        Material::pCurrent = nullptr;
        // Tests make their View as a local, which is already gone by now; the pointer is cleared
        // so nothing follows it later.
        View::pCurrentView = nullptr;
        gQEDefaults.bCullEnabled = savedCull;
    }
    // Finishes the FIFO so the tap has seen everything.
    static void Drain() { GXDrawDone(); }
    static const plat::GXChanState& Colour0() { return plat::GX_State().chan[0]; }
    // GX numbers its channels colour 0, colour 1, alpha 0, alpha 1, which puts alpha 0 at index 2.
    static const plat::GXChanState& Alpha0() { return plat::GX_State().chan[2]; }

    Material material;
    u32 savedCull = 0;
};

TEST_F(QEPrimitiveTest, StripWithoutColourIsOpaqueWhiteInVertexModeFive) {
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_TRIANGLESTRIP, 0);
    EXPECT_EQ(QE_GetVDMode(), 5);
    const plat::GXState& s = plat::GX_State();
    EXPECT_EQ(s.vtxDesc[GX_VA_POS], GX_DIRECT);
    EXPECT_EQ(s.vtxDesc[GX_VA_NRM], GX_DIRECT);
    EXPECT_EQ(s.vtxDesc[GX_VA_CLR0], GX_DIRECT);
    EXPECT_EQ(s.vtxDesc[GX_VA_TEX0], GX_DIRECT);
    // 0x10004 cut to 16 bits is 4, the number of positions sent below. The count has to match,
    // because the decoder takes that many vertices' worth of bytes as data before it looks for a
    // command.
    QEBegin(0x10000 | 4); // only the low 16 bits count
    const f32 pos[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    for (auto& p : pos) {
        // Setting the position is what sends a vertex. It goes out with the current normal, colour
        // and texture coordinate, here the defaults that QEPrimitive set.
        QESetPosition(p[0], p[1], 2.0f);
    }
    QEEnd();
    QEEndPrimitive();
    Drain();
    ASSERT_EQ(gSeen.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        const plat::GXVertex& v = gSeen[i].v;
        EXPECT_EQ(gSeen[i].prim, GX_TRIANGLESTRIP);
        EXPECT_EQ(v.pos[0], pos[i][0]);
        EXPECT_EQ(v.pos[1], pos[i][1]);
        EXPECT_EQ(v.pos[2], 2.0f);
        EXPECT_EQ(v.nrm[0], 0.0f);
        EXPECT_EQ(v.nrm[1], 1.0f);
        EXPECT_EQ(v.nrm[2], 0.0f);
        for (int c = 0; c < 4; c++) {
            // The default colour of 1 times the default base of 255.
            EXPECT_EQ(v.clr[0][c], 255.0f) << i << " " << c;
        }
        EXPECT_EQ(v.tex[0][0], 0.0f);
        EXPECT_EQ(v.tex[0][1], 0.0f);
    }
}

TEST_F(QEPrimitiveTest, AttributesRepeatUntilChangedAndQEPrimitiveResetsThem) {
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_LINES, 0);
    QEBegin(2);
    QESetNormal(0, 0, -1);
    QESetColor(1.0f, 0.5f, 0.25f, 0.75f);
    QESetTexCoord1(0.25f, 2.0f);
    QESetPosition(QEVector(1, 2, 3));
    QESetPosition(4, 5, 6);
    QEEnd();
    // There is no QEEndPrimitive before this, so the defaults found on the third vertex must come
    // from QEPrimitive itself.
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_POINTS, 0);
    QEBegin(1);
    QESetPosition(7, 8, 9);
    QEEnd();
    QEEndPrimitive();
    Drain();
    ASSERT_EQ(gSeen.size(), 3u);
    for (int i = 0; i < 2; i++) {
        const plat::GXVertex& v = gSeen[i].v;
        EXPECT_EQ(gSeen[i].prim, GX_LINES);
        EXPECT_EQ(v.nrm[2], -1.0f);
        EXPECT_EQ(v.clr[0][0], 255.0f);
        EXPECT_EQ(v.clr[0][1], 127.0f); // 127.5 truncated
        // 0.25 * 255 is 63.75 and 0.75 * 255 is 191.25; both lose their fraction, as the green
        // above does.
        EXPECT_EQ(v.clr[0][2], 63.0f);
        EXPECT_EQ(v.clr[0][3], 191.0f);
        EXPECT_EQ(v.tex[0][0], 0.25f);
        EXPECT_EQ(v.tex[0][1], 2.0f);
    }
    EXPECT_EQ(gSeen[1].v.pos[0], 4.0f);
    const plat::GXVertex& p = gSeen[2].v;
    EXPECT_EQ(gSeen[2].prim, GX_POINTS);
    EXPECT_EQ(p.nrm[1], 1.0f);
    EXPECT_EQ(p.clr[0][1], 255.0f);
    EXPECT_EQ(p.tex[0][0], 0.0f);
}

TEST_F(QEPrimitiveTest, EachKindBeginsItsPrimitiveAndKindSevenNothing) {
    // The kind sits in the low bits of the type, and QEPrimitive_GetKind must return it without
    // the no-material flag. The count is enough vertices to complete at least one figure of that
    // kind.
    const struct {
        int kind;
        GXPrimitive prim;
        int count;
    } cases[] = {{QEPRIM_POINTS, GX_POINTS, 1},
                 {QEPRIM_LINES, GX_LINES, 2},
                 {QEPRIM_LINESTRIP, GX_LINESTRIP, 3},
                 {QEPRIM_TRIANGLES, GX_TRIANGLES, 3},
                 {QEPRIM_TRIANGLESTRIP, GX_TRIANGLESTRIP, 4},
                 {QEPRIM_TRIANGLEFAN, GX_TRIANGLEFAN, 4},
                 {QEPRIM_QUADS, GX_QUADS, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        gSeen.clear();
        QEPrimitive(QEPRIM_NO_MATERIAL | c.kind, 0);
        EXPECT_EQ(QEPrimitive_GetKind(), c.kind);
        QEBegin(c.count);
        for (int i = 0; i < c.count; i++) {
            QESetPosition((f32)i, 0, 0);
        }
        QEEnd();
        QEEndPrimitive();
        Drain();
        ASSERT_EQ(gSeen.size(), (size_t)c.count);
        EXPECT_EQ(gSeen[0].prim, c.prim);
    }
    // Kind 7 begins nothing; a caller sending vertices anyway is out of
    // contract, so only QEBegin is called here. The FIFO stays in step.
    gSeen.clear();
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_NONE, 0);
    QEBegin(4);
    QEEnd();
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_POINTS, 0);
    QEBegin(1);
    QESetPosition(3, 3, 3);
    QEEndPrimitive();
    Drain();
    // Had kind 7 written a begin command for four vertices, the decoder would have taken the
    // point's bytes as their data, and this single vertex would not come out.
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].prim, GX_POINTS);
    EXPECT_EQ(gSeen[0].v.pos[0], 3.0f);
}

TEST_F(QEPrimitiveTest, LightingFollowsTypeBitsAndMaterial) {
    enum { NONE, DECAL, PRELIT };
    // The rule behind the table: 0x10 lights whatever else is set; failing that, 0x8 unlights;
    // failing both, the primitive is lit if it has the no-material bit 0x100 or if the current
    // material is a decal. So 0x4 with a prelit material has neither bit and no decal, and stays
    // unlit, while 0x14 with the same material is lit.
    const struct {
        int type;
        int material;
        bool bLit;
    } cases[] = {
        {0x104, DECAL, true},  // no material: lit unless 0x8
        {0x10C, DECAL, false},
        {0x114, NONE, true},
        {0x11C, NONE, true}, // 0x10 wins over 0x8
        {0x4, DECAL, true},  // a decal material is lit
        {0xC, DECAL, false},
        {0x4, PRELIT, false}, // other material types are not
        {0x14, PRELIT, true},
        {0x4, NONE, false}, // nor drawing without a material
        {0x1C, NONE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " material " << c.material);
        material.type = c.material == PRELIT ? MATERIAL_TYPE_PRELIT : MATERIAL_TYPE_DECAL;
        // Set again on each pass, because a type with 0x100 makes QEPrimitive clear the current
        // material.
        Material::pCurrent = c.material == NONE ? nullptr : &material;
        QEPrimitive(c.type, 0);
        EXPECT_EQ(QEPrimitive_IsLit(), c.bLit);
        EXPECT_EQ(Colour0().enable, c.bLit ? GX_TRUE : GX_FALSE);
        // From here on the settings are the same for lit and unlit; the enable flag alone tells
        // them apart. The material source is the vertex, so vertex colours count in both cases.
        EXPECT_EQ(Colour0().ambSrc, GX_SRC_REG);
        EXPECT_EQ(Colour0().matSrc, GX_SRC_VTX);
        EXPECT_EQ(Colour0().lightMask, (u32)(GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT2));
        EXPECT_EQ(Colour0().diffFn, GX_DF_CLAMP);
        EXPECT_EQ(Colour0().attnFn, GX_AF_SPOT);
        EXPECT_EQ(Material::pCurrent, (c.type & 0x100) || c.material == NONE ? nullptr : &material);
        QEEndPrimitive();
        // QEEndPrimitive must leave colour and alpha both passing the vertex colour through unlit,
        // whatever the primitive had set.
        for (const plat::GXChanState* ch : {&Colour0(), &Alpha0()}) {
            EXPECT_EQ(ch->enable, GX_FALSE);
            EXPECT_EQ(ch->ambSrc, GX_SRC_REG);
            EXPECT_EQ(ch->matSrc, GX_SRC_VTX);
            EXPECT_EQ(ch->lightMask, 0u);
            EXPECT_EQ(ch->diffFn, GX_DF_NONE);
            EXPECT_EQ(ch->attnFn, GX_AF_NONE);
        }
    }
}

TEST_F(QEPrimitiveTest, ColoursAreModulatedByTheMaterial) {
    auto colour = [] {
        // Reads the colour held for the next vertex, after modulation but before the base colour
        // and the conversion to bytes. That is why this test needs no QEBegin and can compare
        // fractions.
        const f32* c = QEPrimitive_CurrentVertex.colour;
        return QEVector4{c[0], c[1], c[2], c[3]};
    };
    auto expectColour = [&](QEVector4 want) {
        QEVector4 got = colour();
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.y, want.y);
        EXPECT_FLOAT_EQ(got.z, want.z);
        EXPECT_FLOAT_EQ(got.w, want.w);
    };
    // Subtractive: rgb times alpha, alpha drawn as 1.
    material.blend = MATERIAL_BLEND_SUBTRACTIVE;
    Material::pCurrent = &material;
    QEPrimitive(0xC, 0);
    EXPECT_EQ(QEPrimitive_bAlphaModulate, 1);
    QESetColor(1, 1, 1, 0.5f);
    expectColour({0.5f, 0.5f, 0.5f, 1});
    // A half-transparent subtractive material folds its alpha into rgb.
    material.colour[0] = 0.8f, material.colour[3] = 0.5f;
    // The modulation is worked out in QEPrimitive, so it is called again after the material
    // changes. Red becomes 0.8 * 0.5 = 0.4, green and blue 1 * 0.5 = 0.5, and the alpha, now
    // folded in, becomes 1.
    QEPrimitive(0xC, 0);
    EXPECT_FLOAT_EQ(QEPrimitive_colorModulate.x, 0.4f);
    EXPECT_FLOAT_EQ(QEPrimitive_colorModulate.w, 1.0f);
    QESetColor(QEVector4{1, 1, 1, 1});
    expectColour({0.4f, 0.5f, 0.5f, 1});

    // Other blends multiply by the material's colour.
    material.blend = MATERIAL_BLEND_BLEND;
    material.colour[0] = 0.5f, material.colour[1] = 0.25f, material.colour[2] = 1, material.colour[3] = 0.5f;
    QEPrimitive(0xC, 0);
    EXPECT_EQ(QEPrimitive_bAlphaModulate, 0);
    QESetColor(1, 1, 0.5f, 1);
    // Component by component: 1 * 0.5, 1 * 0.25, 0.5 * 1 and 1 * 0.5. Alpha is scaled like the
    // rest here, not folded into rgb.
    expectColour({0.5f, 0.25f, 0.5f, 0.5f});
    // The base colour is scaled by the material too.
    QESetBaseColor(1, 1, 1, 1);
    QEVector4 base = QEPrimitive_GetBaseColor();
    // The base is kept as a float on the 0 to 255 scale, so 1 * 0.5 * 255 stays 127.5; truncation
    // waits until a vertex is sent.
    EXPECT_FLOAT_EQ(base.x, 127.5f);
    EXPECT_FLOAT_EQ(base.y, 63.75f);
    EXPECT_FLOAT_EQ(base.z, 255.0f);
    EXPECT_FLOAT_EQ(base.w, 127.5f);

    // Without a material (and with bit 0x100 even when one was current)
    // nothing modulates, and QEPrimitive brings the base back to 255.
    QEPrimitive(0x10C, 0);
    EXPECT_EQ(QEPrimitive_GetBaseColor().x, 255.0f);
    EXPECT_EQ(QEPrimitive_colorModulate.y, 1.0f);
    // Blue of 2 is kept as given. Limiting to 255 happens when the vertex is sent, not when the
    // colour is set.
    QESetColor(0.5f, 0.25f, 2.0f, 1);
    expectColour({0.5f, 0.25f, 2.0f, 1});
    QESetBaseColor(QEVector4{0.5f, 1, 1, 1});
    EXPECT_FLOAT_EQ(QEPrimitive_GetBaseColor().x, 127.5f);
}

TEST_F(QEPrimitiveTest, EmittedBytesAreProductsLimitedTo255) {
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_POINTS, 0);
    // Comes after QEPrimitive, which would otherwise bring the base back to 255. Red is then
    // halved for both vertices.
    QESetBaseColor(0.5f, 1, 1, 1);
    QEBegin(2);
    QESetColor(1, 2.0f, 0.999f, 0); // 127.5, 510, 254.7, 0
    QESetPosition(0, 0, 0);
    // Converting a negative or NaN float to an unsigned byte is undefined in C++, so the limit has
    // to come before the cast. NaN also fails ordinary comparisons, so a plain test for "below 0"
    // would let it through.
    QESetColor(-1, NAN, 1, 1); // out of contract: drawn as 0, not wrapped
    QESetPosition(0, 0, 0);
    QEEndPrimitive();
    Drain();
    ASSERT_EQ(gSeen.size(), 2u);
    const f32 want[2][4] = {{127, 255, 254, 0}, {0, 0, 255, 255}};
    for (int i = 0; i < 2; i++) {
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(gSeen[i].v.clr[0][c], want[i][c]) << i << " " << c;
        }
    }
}

TEST_F(QEPrimitiveTest, CullModeFromTypeBitAndMaterialOption) {
    // GX_CULL_ALL serves as a marker: no path tested here sets it, so finding it afterwards proves
    // the cull mode was not touched.
    GXSetCullMode(GX_CULL_ALL);
    QEPrimitive(0x104, 0); // left as it was
    EXPECT_EQ(plat::GX_State().cullMode, GX_CULL_ALL);
    QEPrimitive(0x144, 0);
    // 1 is GX_CULL_FRONT. The engine's winding is the reverse of GX's, which is also why
    // MATERIAL_CULL_BACK maps to 1 and MATERIAL_CULL_FRONT to 2 in the table below.
    EXPECT_EQ(plat::GX_State().cullMode, (GXCullMode)1);
    QEEndPrimitive();
    EXPECT_EQ(plat::GX_State().cullMode, GX_CULL_NONE);

    // The global default matters just for MATERIAL_CULL_DEFAULT. The first three rows set it to a
    // value that would give another result: with NONE and 1, following the default would give 1
    // instead of 0.
    const struct {
        int materialCull;
        u32 bCullEnabled;
        int gx;
    } cases[] = {{MATERIAL_CULL_NONE, 1, 0},    {MATERIAL_CULL_BACK, 0, 1},    {MATERIAL_CULL_FRONT, 0, 2},
                 {MATERIAL_CULL_DEFAULT, 1, 1}, {MATERIAL_CULL_DEFAULT, 0, 0}};
    Material::pCurrent = &material;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "material cull " << c.materialCull << " enabled " << c.bCullEnabled);
        material.SetCullMode(c.materialCull);
        gQEDefaults.bCullEnabled = c.bCullEnabled;
        GXSetCullMode(GX_CULL_ALL);
        // 0x54 includes 0x40, which alone would give 1, so the rows expecting 0 or 2 show that the
        // material decides.
        QEPrimitive(0x54, QEPRIM_OPT_MATERIAL_CULL); // the material wins over 0x40
        EXPECT_EQ(plat::GX_State().cullMode, (GXCullMode)c.gx);
    }
    // The option without a material changes nothing.
    Material::pCurrent = nullptr;
    GXSetCullMode(GX_CULL_ALL);
    QEPrimitive(0x14, QEPRIM_OPT_MATERIAL_CULL);
    EXPECT_EQ(plat::GX_State().cullMode, GX_CULL_ALL);
}

// The view's local-to-world matrix as the pipeline holds it (rows 0-2).
std::vector<f32> LoadedPosMtx() {
    const plat::GXState& s = plat::GX_State();
    std::vector<f32> out;
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++) {
            // currentMtx is a row number in matrix memory, where a position matrix takes three
            // rows, so the loaded matrix is that row and the next two.
            out.push_back(s.posMtx[s.currentMtx + r][c]);
        }
    }
    return out;
}

TEST_F(QEPrimitiveTest, SetMatrixGoesThroughTheCurrentView) {
    View view;
    view.Init();
    view.SetCameraLookAt(QEVector(0, 1, -10), QEVector(0, 0, 0));
    view.Use();
    Matrix local;
    local.SetRotationYaw(0.7f);
    local.SetTranslation(QEVector(3, -2, 1));
    view.SetLocalToWorldMatrix(&local);
    // The expected matrices are taken straight from the view, once with the local matrix and once
    // with null for world space, and later compared exactly with what the primitive calls load.
    const std::vector<f32> placed = LoadedPosMtx();
    view.SetLocalToWorldMatrix(nullptr);
    const std::vector<f32> world = LoadedPosMtx();
    // If the two were equal, the comparisons below could not tell a loaded matrix from an ignored
    // one.
    ASSERT_NE(placed, world);

    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_POINTS, 0);
    EXPECT_EQ(LoadedPosMtx(), world);
    QESetMatrix(local);
    EXPECT_EQ(LoadedPosMtx(), placed);
    // The next primitive starts in world space again.
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_POINTS, 0);
    // This is the check that proves the reset, since the local matrix was loaded just before; at
    // the first QEPrimitive the world matrix was already in place.
    EXPECT_EQ(LoadedPosMtx(), world);
    QEEndPrimitive();
}

// Every kind in the 640 x 512 ortho space: points and lines with their
// sizes, strips, a fan and quads with per-vertex colours, a base colour
// that halves red, and a culled triangle that must not appear.
TEST_F(QEPrimitiveTest, EveryKindDrawnThroughAnOrthoView) {
    Golden_ClearEfb(GXColor{40, 40, 48, 255});
    // GX gives point sizes and line widths in sixths of a pixel, so 36 is 6 pixels and 24 is 4.
    GXSetPointSize(36, 0); // 6 pixels
    GXSetLineWidth(24, 0); // 4 pixels
    View view;
    view.Init();
    view.Use();
    view.SetOrtho(true);

    // Unlit, like the other primitives in this picture, so the colours shown don't depend on any
    // light.
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_POINTS, 0);
    QEBegin(5);
    for (int i = 0; i < 5; i++) {
        QESetColor(1, 0.2f * (f32)i, 0, 1);
        QESetPosition(40.0f + 30.0f * (f32)i, 40, 0);
    }
    QEEnd();
    QEEndPrimitive();

    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_LINES, 0);
    QEBegin(4);
    QESetColor(0, 1, 0, 1);
    QESetPosition(240, 30, 0);
    QESetPosition(400, 60, 0);
    QESetColor(0, 1, 1, 1);
    QESetPosition(240, 60, 0);
    QESetPosition(400, 30, 0);
    QEEnd();
    QEEndPrimitive();

    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_LINESTRIP, 0);
    QEBegin(5);
    QESetColor(1, 1, 0, 1);
    const f32 zig[5][2] = {{440, 60}, {480, 20}, {520, 60}, {560, 20}, {600, 60}};
    for (auto& p : zig) {
        QESetPosition(p[0], p[1], 0);
    }
    QEEnd();
    QEEndPrimitive();

    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_TRIANGLES, 0);
    QEBegin(3);
    QESetColor(1, 0, 0, 1);
    QESetPosition(40, 220, 0);
    QESetColor(0, 1, 0, 1);
    QESetPosition(120, 100, 0);
    QESetColor(0, 0, 1, 1);
    QESetPosition(200, 220, 0);
    QEEnd();
    QEEndPrimitive();

    // Two runs in one primitive; the base colour halves red.
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    // Must follow QEPrimitive, which resets the base, and it holds over both QEBegin runs. The
    // lower corners come out as 127, 76, 76: 1 * 127.5 and 0.3 * 255, truncated.
    QESetBaseColor(0.5f, 1, 1, 1);
    for (int run = 0; run < 2; run++) {
        // The strips cover x from 240 to 310 and from 330 to 400. The gap between them stays empty
        // only if the second QEBegin starts a new strip instead of continuing the first.
        const f32 x = 240.0f + 90.0f * (f32)run;
        QEBegin(4);
        QESetColor(1, 1, 1, 1);
        QESetPosition(x, 100, 0);
        QESetPosition(x + 70, 100, 0);
        QESetColor(1, 0.3f, 0.3f, 1);
        QESetPosition(x, 220, 0);
        QESetPosition(x + 70, 220, 0);
        QEEnd();
    }
    QEEndPrimitive();

    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_TRIANGLEFAN, 0);
    QEBegin(8);
    QESetColor(1, 1, 1, 1);
    // The first vertex is the hub shared by the whole fan. The seven rim points lie 0.5 radians
    // apart, from 0 to 3.0, and make six triangles that stop just short of a half circle.
    QESetPosition(520, 160, 0);
    for (int i = 0; i < 7; i++) {
        const f32 a = (f32)i * 0.5f;
        QESetColor(0.5f + 0.5f * std::cos(a), 0.5f, 0.5f + 0.5f * std::sin(a), 1);
        QESetPosition(520 + 60 * std::cos(a), 160 + 60 * std::sin(a), 0);
    }
    QEEnd();
    QEEndPrimitive();

    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_QUADS, 0);
    QEBegin(8);
    for (int q = 0; q < 2; q++) {
        const f32 x = 60.0f + 140.0f * (f32)q;
        QESetColor(q ? 0.2f : 1.0f, 0.6f, q ? 1.0f : 0.2f, 1);
        // Quad corners go round the outline, unlike the strip above, whose vertices cross from
        // side to side.
        QESetPosition(x, 280, 0);
        QESetPosition(x + 100, 280, 0);
        QESetColor(0.1f, 0.1f, 0.1f, 1);
        QESetPosition(x + 100, 440, 0);
        QESetPosition(x, 440, 0);
    }
    QEEnd();
    QEEndPrimitive();

    // The same triangle in both windings with front-face culling: exactly
    // one of them shows.
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_CULL | QEPRIM_TRIANGLES, 0);
    QEBegin(6);
    QESetColor(1, 0.5f, 0, 1);
    QESetPosition(400, 300, 0);
    QESetPosition(480, 440, 0);
    QESetPosition(320, 440, 0);
    QESetColor(0, 0.5f, 1, 1);
    // Same shape moved 100 to the right, with its two lower corners swapped, which reverses the
    // winding.
    QESetPosition(500, 300, 0);
    QESetPosition(420, 440, 0);
    QESetPosition(580, 440, 0);
    QEEnd();
    QEEndPrimitive();

    view.SetOrtho(false);
    Golden_ExpectEfbPicture("primitives_every_kind.png");
}

// Runs without the fixture, so it does its own reset and drops the cached mode first.
TEST(QEVertexModes, EachModeLoadsItsDescriptorOnce) {
    gxtest::Reset();
    QE_InvalidateVDMode();
    EXPECT_EQ(QE_GetVDMode(), -1);
    const GXAttrType N = GX_NONE, D = GX_DIRECT, I = GX_INDEX16;
    // position, normal, colour 0, texture 0, 1, 2
    const GXAttrType want[9][6] = {{D, N, D, D, N, N}, {D, N, D, N, N, N}, {D, N, N, D, N, N},
                                   {I, D, I, I, N, N}, {D, D, I, I, N, N}, {D, D, D, D, N, N},
                                   {D, N, I, I, N, N}, {D, N, D, D, D, D}, {D, N, I, I, N, N}};
    const GXAttr attrs[6] = {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2};
    // Backwards, so every mode follows one with other attributes.
    for (int m = 8; m >= 0; m--) {
        SCOPED_TRACE(m);
        QE_SetVDMode((QE_VertexDescriptorMode)m);
        EXPECT_EQ(QE_GetVDMode(), m);
        for (int a = 0; a < 6; a++) {
            // Attributes the mode doesn't use are checked as well. Mode 6, for example, comes
            // after mode 7 and has to switch textures 1 and 2 off again.
            EXPECT_EQ(plat::GX_State().vtxDesc[attrs[a]], want[m][a]) << a;
        }
    }
    // The same mode again loads nothing.
    GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
    // Colour 1 was turned on behind the cache's back. It survives this call because mode 0 is
    // already current, and the switch to mode 1 below clears it.
    QE_SetVDMode((QE_VertexDescriptorMode)0);
    EXPECT_EQ(plat::GX_State().vtxDesc[GX_VA_CLR1], GX_DIRECT);
    QE_SetVDMode((QE_VertexDescriptorMode)1);
    EXPECT_EQ(plat::GX_State().vtxDesc[GX_VA_CLR1], GX_NONE);
}

} // namespace
