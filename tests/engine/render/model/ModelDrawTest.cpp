// Drawing models: what reaches the pipeline for hidden and skipped
// sub-objects, colour and fog per material, the culling answers, blobs,
// omni lights, CPU skinning, the outline, the shock wave and particles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/ModelFixture.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/OmniLight.h"
#include "engine/render/effects/QEShockWave.h"
#include "platform/gx/GxTestUtil.h"
#include "tools/anm/AnmWriter.h"
#include "support/TexFiles.h"

namespace {

// Shared pattern of the tests: models, textures and animations are added before Begin, and the
// model is created after it. A draw is then recorded between Tap and the reading of `tapped`. A
// box is 24 vertices in six strips of four, so when two boxes are drawn, `tapped[0]` starts the
// first and `tapped[6]` the second.
class ModelDraw : public ModelFixture {
protected:
    // The two-node arm below as "arm.anm" and "arm.ang".
    void AddArm();
};

TEST_F(ModelDraw, HiddenSkippedAndSlotlessSubObjectsDrawNothing) {
    MdlModel model = BoxModel({"wood", "iron"}, {{0, 1}, {0}});
    MdlRefPoint spark;
    spark.name = "b_spark";
    spark.particleSize = 1;
    model.refPoints = {spark};
    AddModel("Boxes", model);
    Begin();
    Model* m = Model::Create("Boxes");
    ASSERT_TRUE(m);
    // With both sub-objects drawn the count is 3 x 24 + 4 = 76: two boxes for sub-object 0, which
    // has a part for each material, one for sub-object 1, and the quad of the "b_spark" point.
    const size_t box = 24, quad = 4;
    Tap();
    m->Draw();
    EXPECT_EQ(TappedVertexCount(), 3 * box + quad); // sub-object 1 has nothing for slot 1

    // Takes away both of sub-object 0's boxes, leaving 24 + 4 = 28. The particle quad does not
    // depend on this flag.
    m->GetSubObjectFlags()[0] = SUBOBJECT_FLAG_NO_DRAW;
    Tap();
    m->Draw();
    EXPECT_EQ(TappedVertexCount(), box + quad);

    unsigned short list[] = {1, 0};
    // The flag has to be cleared first, or sub-object 0 would still be missing and the count would
    // not show the effect of the list alone.
    m->GetSubObjectFlags()[0] = 0;
    Tap();
    m->Draw(list);
    EXPECT_EQ(TappedVertexCount(), 2 * box + quad);

    // An alpha this close to zero drops the whole model, so the quad that survived the cases above
    // goes too.
    m->SetColour(1, 1, 1, 0.005f);
    Tap();
    m->Draw();
    EXPECT_EQ(TappedVertexCount(), 0u); // not even its particles
}

TEST_F(ModelDraw, CustomSubObjectMatricesAreDrawnWhileTheFlagIsSet) {
    AddModel("Pieces", BoxModel({"wood"}, {{0}, {0}}));
    Begin();
    Model* m = Model::Create("Pieces");
    ASSERT_TRUE(m);
    m->SetPosition(QEVector(1, 2, 3));
    Matrix lifted;
    lifted.SetIdentity();
    // Element 13 is the y translation, so this matrix moves sub-object 1 up by 5 and leaves its
    // orientation alone.
    lifted.m[13] = 5.0f;
    // The lambda returns a copy of `tapped`, so `rest` keeps the first recording while later calls
    // overwrite the fixture's. Each call also checks that both boxes were drawn (2 x 24 vertices),
    // since the flag may change where a sub-object is but not whether it is drawn.
    auto Draw = [&]() {
        Tap();
        m->Draw();
        EXPECT_EQ(TappedVertexCount(), 48u);
        return tapped;
    };
    const std::vector<TappedPrimitive> rest = Draw();
    ASSERT_EQ(rest.size(), 12u);
    m->SetSubObjectLocalMatrix(1, &lifted);
    EXPECT_FALSE(m->HasFlag(MODEL_FLAG_CUSTOM_MATRICES)) << "a new model draws its sub-objects at rest";
    std::vector<TappedPrimitive> got = Draw();
    ASSERT_EQ(got.size(), 12u);
    // The comparison is bit for bit: setting a matrix without the flag must leave the model-view
    // matrix exactly as it was, not merely close to it.
    EXPECT_EQ(memcmp(got[6].modelView, rest[6].modelView, sizeof(rest[6].modelView)), 0) << "flag clear: at rest";
    m->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, true);
    got = Draw();
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(memcmp(got[0].modelView, rest[0].modelView, sizeof(rest[0].modelView)), 0) << "sub-object 0 has none";
    EXPECT_NE(memcmp(got[6].modelView, rest[6].modelView, sizeof(rest[6].modelView)), 0) << "flag set: lifted";
    // Clearing the flag is enough to return to rest. The matrix set on sub-object 1 is not removed
    // first.
    m->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, false);
    got = Draw();
    EXPECT_EQ(memcmp(got[6].modelView, rest[6].modelView, sizeof(rest[6].modelView)), 0);
}

// An additive pass adds its output to what is already on the screen, so fogging it towards the
// real fog colour would add that colour again for each surface. Fogging towards black fades the
// glow out instead.
TEST_F(ModelDraw, AdditiveColourIsPremultipliedUnderBlackFog) {
    AddModel("Glow", BoxModel({"glow"}, {{0}}));
    AddFile("glow.tex", FlatTexture(8, 8, 200));
    Begin("[glow]\nblend additive\ncolor 1 0.5 1 0.5\n");
    view.SetFogPlanes(5.0f, 40.0f);
    Model* m = Model::Create("Glow");
    ASSERT_TRUE(m);
    Tap();
    m->Draw();
    ASSERT_FALSE(tapped.empty());
    const TappedPrimitive& p = tapped[0];
    // 128 x colour, then x alpha 64 / 128.
    EXPECT_EQ(p.kColour0.r, 64);
    // Green traced through: 0.5 x 128 = 64, then 64 x 64 / 128 = 32. Alpha itself stays at 128, as
    // it has already been multiplied into the colour.
    EXPECT_EQ(p.kColour0.g, 32);
    EXPECT_EQ(p.kColour0.b, 64);
    EXPECT_EQ(p.kColour0.a, 128);
    EXPECT_EQ(p.fogType, GX_FOG_PERSP_LIN);
    // The four components are joined with OR, so the result is zero only if each of them is zero.
    EXPECT_EQ(p.fogColour.r | p.fogColour.g | p.fogColour.b | p.fogColour.a, 0);
    EXPECT_EQ(plat::GX_State().fogType, GX_FOG_NONE); // off again after the draw
}

TEST_F(ModelDraw, AlphaFogPassesTurnFogOffAndLaterPassesOn) {
    AddModel("Mist", BoxModel({"mist", "rock"}, {{0, 1}}));
    Begin("[mist]\ntype alphaFog\n[rock]\ntype decal\n");
    view.SetFogPlanes(5.0f, 40.0f);
    // The colour is packed with red in the lowest byte: 0x80302010 is red 0x10, green 0x20 and
    // blue 0x30, as the checks below expect.
    Material::SetFogColour(0x80302010);
    Model* m = Model::Create("Mist");
    Tap();
    m->Draw();
    ASSERT_EQ(tapped.size(), 12u);
    // Primitives 0 to 5 are the "mist" box and 6 to 11 the "rock" box. Checking the first of each
    // shows that the fog turned off for one material is set up again for the next within the same
    // draw.
    EXPECT_EQ(tapped[0].fogType, GX_FOG_NONE);
    EXPECT_EQ(tapped[6].fogType, GX_FOG_PERSP_LIN);
    EXPECT_EQ(tapped[6].fogColour.r, 0x10);
    EXPECT_EQ(tapped[6].fogColour.g, 0x20);
    EXPECT_EQ(tapped[6].fogColour.b, 0x30);
}

// Fog planes with no range between them are the views' "no fog" (the
// level draws its sky dome so): drawn without fog, not wholly in the fog
// colour; a range that starts beyond the far plane fogs nothing either.
TEST_F(ModelDraw, FogPlanesWithoutARangeDrawWithoutFog) {
    AddModel("Sky", BoxModel({"sky"}, {{0}}));
    Begin("[sky]\ntype prelit\n");
    Material::SetFogColour(0x80302010);
    Model* m = Model::Create("Sky");
    ASSERT_TRUE(m);
    const struct {
        float start, end;
        int fogType;
    } cases[] = {
        {0.0f, 0.0f, GX_FOG_NONE},
        {30.0f, 30.0f, GX_FOG_NONE},
        {5.0f, 40.0f, GX_FOG_PERSP_LIN},
        {view.farPlane + 1.0f, view.farPlane + 2.0f, GX_FOG_NONE},
    };
    // One model is drawn through all the cases in turn, so the fogged third case also shows that
    // fog comes back after two draws without it, and the last that it goes away again. The 30 to
    // 30 case shows that it is the missing range that counts, not planes at zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        view.SetFogPlanes(c.start, c.end);
        Tap();
        m->Draw();
        ASSERT_FALSE(tapped.empty());
        EXPECT_EQ(tapped[0].fogType, c.fogType);
    }
}

TEST_F(ModelDraw, ARenderTypeOverrideHoldsForOneDrawOnly) {
    AddModel("Crate", BoxModel({"wood"}, {{0}}));
    AddFile("wood.tex", FlatTexture(8, 8, 255));
    Begin("[wood]\ntype decal\n");
    Model* m = Model::Create("Crate");
    Tap();
    m->Draw();
    ASSERT_FALSE(tapped.empty());
    EXPECT_TRUE(tapped[0].bLitColour0); // decal: lit
    m->SetRenderTypeOverride(MATERIAL_TYPE_PRELIT);
    Tap();
    m->Draw(); // unlit as prelit, the material keeping its own type
    ASSERT_FALSE(tapped.empty());
    EXPECT_FALSE(tapped[0].bLitColour0);
    // The override acts on the draw and is not written into the material, which still says decal
    // afterwards.
    EXPECT_EQ(Material::pCurrent->type, MATERIAL_TYPE_DECAL);
    // -1 means no override, so the next draw takes the type from the material again and is lit.
    m->SetRenderTypeOverride(-1);
    Tap();
    m->Draw();
    ASSERT_FALSE(tapped.empty());
    EXPECT_TRUE(tapped[0].bLitColour0);
}

// The answers are 1 for wholly inside, 0 for wholly outside and -1 for crossing a side of the
// view. As -1 is non-zero, a plain truth test treats a crossing box as visible; only 0 may be used
// to drop it.
TEST_F(ModelDraw, TrivialRejectCodes) {
    AddModel("Crate", BoxModel({"wood"}, {{0}}));
    Begin();
    view.SetCameraLookAt(QEVector(0, 0, 0), QEVector(0, 0, 10));
    view.Use();
    const struct {
        const char* what;
        QEVector3 min, size;
        int expected;
    } cases[] = {
        {"in front", QEVector(-1, -1, 5), QEVector(2, 2, 2), 1},
        {"behind the camera", QEVector(-1, -1, -8), QEVector(2, 2, 2), 0},
        {"across the near side", QEVector(-1, -1, -1), QEVector(2, 2, 4), -1},
        {"beyond the far distance", QEVector(-1, -1, 200), QEVector(2, 2, 2), 0},
        {"left of the view", QEVector(-60, -1, 5), QEVector(2, 2, 2), 0},
        {"across the right side", QEVector(2, -1, 5), QEVector(20, 2, 2), -1},
    };
    for (const auto& c : cases) {
        // A volume is its lowest corner and its size, not two corners: the first case reaches from
        // z = 5 to z = 7, and the near-side case from z = -1 to z = 3, around the camera.
        BoundingVolume box = {c.min, c.size};
        EXPECT_EQ(Model_TrivialRejectTest(&box, &view.viewProjectionMatrix), c.expected) << c.what;
    }
}

// The tap swaps the position array for zeros after each primitive: a blob
// drawn without setting its arrays again reads the zeros.
const u8 kZeros[4096] = {};
// The primitive is recorded before the array is swapped, so the zeros show only in what is drawn
// next. The stride of 12 bytes is three floats, which gives `kZeros` room for 341 positions.
void ZeroPositions(GXPrimitive prim, const plat::GXVertex* v, u32 count) {
    ModelFixture::Record(prim, v, count);
    GXSetArray(GX_VA_POS, kZeros, 12);
}

TEST_F(ModelDraw, BlobsSetArraysOnlyWhenTheirChunkChanges) {
    AddModel("Pair", BoxModel({"wood"}, {{0}, {0}}));
    AddFile("wood.tex", FlatTexture(8, 8, 255));
    Begin();
    Model* m = Model::Create("Pair");
    Model::Blob blobs[3];
    for (int i = 0; i < 3; i++) {
        blobs[i].localToWorld.SetIdentity();
        blobs[i].colour[0] = 0.5f * i, blobs[i].colour[1] = 1, blobs[i].colour[2] = 0.25f, blobs[i].colour[3] = 1;
    }
    blobs[0].geometryIndex = 0;
    blobs[1].geometryIndex = 0;
    blobs[2].geometryIndex = 1;
    m->Blob_Begin();
    // Flushing and clearing here keeps anything drawn earlier out of the recording, so that the 18
    // primitives counted below are just the three blobs' six each.
    GXFlush();
    tapped.clear();
    plat::GX_SetVertexTap(ZeroPositions);
    m->Blob_Draw(3, blobs, -1);
    GXFlush();
    plat::GX_SetVertexTap(nullptr);
    ASSERT_EQ(tapped.size(), 18u);
    // Only the first primitive of a blob can tell whether its arrays were set. The tap zeroes the
    // positions after each primitive, so the other five of the same blob read zeros either way.
    auto x = [](const TappedPrimitive& p) { return p.vertices[0].pos[0]; };
    EXPECT_NE(x(tapped[0]), 0.0f);   // first blob: arrays set
    EXPECT_EQ(tapped[6].vertices[0].pos[1], 0.0f); // same chunk: arrays kept (zeroed by the tap)
    EXPECT_EQ(x(tapped[6]), 0.0f);
    EXPECT_GT(x(tapped[12]), 1.0f); // the second sub-object's chunk: set again
    for (int i = 0; i < 3; i++) {
        const GXColor& k = tapped[6 * i].kColour0;
        // Colour is set for each blob even when the arrays are kept. Red is 0.5 x i x 128, so 0,
        // 64 and 128; green is 1 x 128 and blue 0.25 x 128 = 32.
        EXPECT_EQ(k.r, (u8)(64 * i));
        EXPECT_EQ(k.g, 128);
        EXPECT_EQ(k.b, 32);
    }
}

// Mean brightness of a rectangle of the frame buffer.
int Brightness(int x0, int y0, int x1, int y1) {
    GXDrawDone();
    long sum = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            u32 c = gxtest::Peek((u16)x, (u16)y);
            sum += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
        }
    }
    return (int)(sum / ((x1 - x0) * (y1 - y0)));
}

TEST_F(ModelDraw, AnOmniLightBrightensTheFaceItIsBeside) {
    MdlModel model = BoxModel({"wood"}, {{0}});
    AddModel("Crate", model);
    AddFile("wood.tex", FlatTexture(8, 8, 255));
    Begin();
    view.SetCameraLookAt(QEVector(0, 0, -4), QEVector(0, 0, 0));
    // The directional light shines straight down, so it runs along the face the camera sees and
    // adds next to nothing to it. That face starts out with little more than the dim ambient,
    // leaving room for the omni light to show.
    QEVector3 down = QEVector(0, -1, 0);
    view.SetLightDirection(0, &down);
    QEVector4 dim = QEVector(0.2f, 0.2f, 0.2f, 1);
    view.SetLightColor(0, &dim);
    view.SetAmbientColor(&dim);
    view.Use();
    // The crate is drawn twice in the same place without clearing the depth buffer. Equal depth
    // has to pass, or the second draw would be rejected and both readings would come from the
    // first.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Model* m = Model::Create("Crate");
    m->SetPosition(QEVector(0, 0, 0));
    m->Draw();
    int unlit = Brightness(240, 200, 272, 232);
    OmniLight* light = OmniLight_Create();
    light->SetPosition(QEVector(0, 0, -1.5f));
    light->SetColor(QEVector(1, 1, 1, 1));
    light->SetRange(500);
    light->Enable(true);
    m->Draw();
    int lit = Brightness(240, 200, 272, 232);
    // A margin of 30 over the sum of three channels is an average of 10 per channel.
    EXPECT_GT(lit, unlit + 30);
    EXPECT_EQ(QELight_LightMask, 0u);
}

// Two nodes: the base, and the tip one unit above it turned a quarter about z.
void ModelDraw::AddArm() {
    std::vector<AnmNode> nodes(2);
    nodes[0].name = "base";
    // The base gets a single key with its default values, so only the tip is turned.
    nodes[0].keys.resize(1);
    nodes[1].name = "tip";
    nodes[1].parent = 0;
    nodes[1].origin[1] = 1;
    AnmKey k;
    // 0.7853982 is a quarter of pi, half of the quarter turn, because a quaternion holds the sine
    // and cosine of half the angle. Both z and w come to about 0.7071.
    k.rot[2] = std::sin(0.7853982f), k.rot[3] = std::cos(0.7853982f);
    nodes[1].keys = {k};
    std::vector<u8> anm, ang;
    std::string error;
    EXPECT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("arm.anm", anm);
    AddFile("arm.ang", ang);
}

// The blend of the arm's two node matrices for a vertex's first-node weight,
// as stored (a byte).
Matrix Blend(const Matrix nodes[2], float weight) {
    Matrix blend;
    // Rounds the weight to the steps a byte can hold, as the drawn vertices do: 0.5 x 255 = 127.5
    // becomes 128, and 128 / 255 is about 0.502. Using the exact weight would put the expected
    // positions slightly off.
    float w = std::lround(weight * 255.0f) / 255.0f;
    for (int i = 0; i < 16; i++) {
        // A weight of 1 gives the first node's matrix and 0 the second's.
        blend.m[i] = nodes[1].m[i] + (nodes[0].m[i] - nodes[1].m[i]) * w;
    }
    return blend;
}

MdlModel WeightedBar() {
    MdlModel m;
    m.materials = {"skin"};
    // The second origin matches the tip's in the "arm" animation, one unit up. The test of the
    // lent animation replaces it with 3 so that the two tables can be told apart.
    m.nodeOrigins = {{0, 0, 0, 0}, {0, 1, 0, 0}};
    MdlSubObject s;
    s.name = "bar";
    s.bWeighted = true;
    MdlPart p;
    const float size[3] = {0.2f, 2, 0.2f}, at[3] = {0, 1, 0};
    const uint8_t white[4] = {255, 255, 255, 255};
    Mdl_AddBox(&p, size, at, white);
    Mdl_SetWeightsByHeight(&p, 0, 1, 0.0f, 2.0f);
    s.parts = {p};
    m.subObjects = {s};
    return m;
}

TEST_F(ModelDraw, SkinnedPositionsBlendTheTwoNodeMatrices) {
    AddArm();
    AddModel("Bar", WeightedBar());
    Begin();
    Model* m = Model::Create("Bar", "arm");
    ASSERT_TRUE(m && m->GetAnimation());
    m->SetPosition(QEVector(3, 0, 0));
    Matrix nodes[2];
    // The matrices are worked out after SetPosition and start from the model's placement, so the
    // expected positions already include the shift of 3 along x.
    m->GetAnimation()->CalculateMatrices(nodes, 2, nullptr, m->GetLocalToWorld());
    Tap();
    m->Draw();
    ASSERT_EQ(TappedVertexCount(), 24u);
    // Vertices in the order written: each face's strip of the box.
    MdlModel bar = WeightedBar();
    size_t k = 0;
    for (const auto& strip : bar.subObjects[0].parts[0].strips) {
        for (const MdlVertex& v : strip) {
            Matrix blend = Blend(nodes, v.weight);
            QEVector3 expect = ApplyMatrix(QEVector(v.pos[0], v.pos[1], v.pos[2]), &blend);
            // Turns the running vertex number into a strip and a place in it: k = 5 is vertex 1 of
            // primitive 1.
            const plat::GXVertex& got = tapped[k / 4].vertices[k % 4];
            EXPECT_NEAR(got.pos[0], expect.x, 1e-4f) << k;
            EXPECT_NEAR(got.pos[1], expect.y, 1e-4f) << k;
            EXPECT_NEAR(got.pos[2], expect.z, 1e-4f) << k;
            k++;
        }
    }
}

// Skinned normals that are not numbers (a damaged animation or placement)
// are written as zero, not converted undefinedly.
TEST_F(ModelDraw, SkinnedNormalsThatAreNotNumbersBecomeZero) {
    AddArm();
    AddModel("Bar", WeightedBar());
    Begin();
    Model* m = Model::Create("Bar", "arm");
    ASSERT_TRUE(m && m->GetAnimation());
    // The first twelve elements hold the three axes, which are what normals are turned by; the
    // translation in 12 to 14 is left alone. Positions are spoilt as well, so only the normals are
    // checked.
    for (int i = 0; i < 12; i++) {
        m->GetLocalToWorld()->m[i] = std::nanf("");
    }
    Tap();
    m->Draw();
    ASSERT_EQ(TappedVertexCount(), 24u);
    for (const TappedPrimitive& p : tapped) {
        for (const plat::GXVertex& v : p.vertices) {
            EXPECT_EQ(v.nrm[0], 0.0f);
            EXPECT_EQ(v.nrm[1], 0.0f);
            EXPECT_EQ(v.nrm[2], 0.0f);
        }
    }
}

// An animation the caller owns outlives the model it posed: once the model
// lets go of it (destroyed, or given another), its nodes use their own rest
// origins again instead of the model's table, which the purge frees.
TEST_F(ModelDraw, ALentAnimationGetsItsOwnOriginsBack) {
    AddArm();
    MdlModel bar = WeightedBar();
    bar.nodeOrigins = {{0, 0, 0, 0}, {0, 3, 0, 0}};
    AddModel("Bar", bar);
    Begin();
    Animation* a = Animation::Create("arm", 0);
    ASSERT_TRUE(a);
    // Two ways of letting go are tried on the same animation: round 0 destroys the model with the
    // animation still set, round 1 takes the animation away first.
    for (int release = 0; release < 2; release++) {
        Model* m = Model::Create("Bar");
        ASSERT_TRUE(m);
        m->SetAnimation(a);
        // Shows that the model's table is really in use while the animation is lent: 3 is the
        // model's value, 1 the animation's own. Without this the checks after the release would
        // prove nothing.
        EXPECT_FLOAT_EQ(a->GetFrameInstance(1)->origin->y, 3.0f);
        if (release == 0) {
            m->Destroy();
            for (int i = 0; i < 3; i++) {
                Model::Purge();
            }
        } else {
            m->SetAnimation(nullptr);
            m->Destroy();
        }
        // Compares addresses, not just values, so a pointer left in the model's table is caught
        // even if the memory there still reads well.
        EXPECT_EQ(a->GetFrameInstance(1)->origin, &a->GetFrameInstance(1)->node->origin) << release;
        EXPECT_FLOAT_EQ(a->GetFrameInstance(1)->origin->y, 1.0f) << release;
    }
    for (int i = 0; i < 3; i++) {
        Model::Purge();
    }
    a->Destroy();
}

TEST_F(ModelDraw, TheOutlinePushesTheHullOutAlongItsNormals) {
    AddArm();
    AddModel("Bar", WeightedBar());
    Begin();
    Model* m = Model::Create("Bar", "arm");
    Tap();
    m->Draw();
    size_t plain = TappedVertexCount();
    m->SetToonOutline(true);
    Tap();
    m->Draw();
    ASSERT_EQ(TappedVertexCount(), 2 * plain);
    // The outline copy of the first vertex lies further from the bar's axis.
    const plat::GXVertex& skin = tapped[0].vertices[0];
    // The hull follows the six strips of the skin in the same order, so primitive 6 is the outline
    // of primitive 0 and the two first vertices correspond.
    const plat::GXVertex& hull = tapped[6].vertices[0];
    EXPECT_GT(std::fabs(hull.pos[0]), std::fabs(skin.pos[0]));
    EXPECT_EQ(plat::GX_State().cullMode, GX_CULL_NONE);
}

// A skinned sub-object's outline is pushed by the camera's distance to the
// first node, even when the sub-object also names a node of its own.
TEST_F(ModelDraw, ASkinnedOutlinePushesByTheFirstNodesDistance) {
    AddArm();
    MdlModel bar = WeightedBar();
    bar.subObjects[0].node = 1;
    AddModel("Bar", bar);
    Begin();
    // The camera is placed so that the two nodes are at clearly different distances: about 9.49 to
    // the base at the origin and 10.44 to the tip one unit above. The pushes are then about 0.0237
    // and 0.0261, a gap far wider than the tolerance of 1e-5.
    view.SetCameraLookAt(QEVector(0, -9, -3), QEVector(0, 0, 0));
    view.Use();
    Model* m = Model::Create("Bar", "arm");
    ASSERT_TRUE(m && m->GetAnimation());
    m->SetToonOutline(true);
    Matrix nodes[2];
    m->GetAnimation()->CalculateMatrices(nodes, 2, nullptr, m->GetLocalToWorld());
    Tap();
    m->Draw();
    ASSERT_EQ(TappedVertexCount(), 48u);
    // Normals are used as whole numbers with 64 for a length of one, hence the division. A unit
    // normal moves its vertex by 0.0025 x the distance.
    const float push = 0.0025f * (*nodes[0].Translation3() - view.cameraPosition).Magnitude() / 64.0f;
    size_t k = 0;
    for (const auto& strip : bar.subObjects[0].parts[0].strips) {
        for (const MdlVertex& v : strip) {
            Matrix blend = Blend(nodes, v.weight);
            // The push is made before the node matrices are applied, so it follows the normal at
            // rest and is then turned together with the vertex.
            QEVector3 p = QEVector(v.pos[0] + std::lround(v.normal[0] * 64.0f) * push,
                                   v.pos[1] + std::lround(v.normal[1] * 64.0f) * push,
                                   v.pos[2] + std::lround(v.normal[2] * 64.0f) * push);
            QEVector3 expect = ApplyMatrix(p, &blend);
            const plat::GXVertex& got = tapped[6 + k / 4].vertices[k % 4];
            EXPECT_NEAR(got.pos[0], expect.x, 1e-5f) << k;
            EXPECT_NEAR(got.pos[1], expect.y, 1e-5f) << k;
            EXPECT_NEAR(got.pos[2], expect.z, 1e-5f) << k;
            k++;
        }
    }
}

TEST_F(ModelDraw, TheShockWaveLiftsPrelitGroundInItsBand) {
    AddModel("Ground", GroundModel("ground", 4, 1, 1.0f, 0.0f, 0.0f, 7));
    Begin("[ground]\ntype prelit\n");
    Model* m = Model::Create("Ground");
    QEShockWave_Enable(QEVector(-2, 0, -0.5f));
    QEShockWave_Set(0, 2.0f, 2.0f, 1.0f); // a band from 1 to 3, full height at 2
    Tap();
    m->Draw();
    ASSERT_EQ(TappedVertexCount(), 10u);
    for (const auto& v : tapped[0].vertices) {
        // The recorded height is the lifted one, so it is replaced with 0 to measure the distance
        // from the centre along the ground.
        QEVector3 at3 = QEVector(v.pos[0], 0, v.pos[2]);
        float d = (at3 - QEVector(-2, 0, -0.5f)).Magnitude();
        // Half a sine wave across the band: 0 at d = 1, about 0.707 at d = 1.5, 1 at d = 2 and
        // back to 0 at d = 3. Ground outside the band stays flat.
        float expect = (d > 1.0f && d < 3.0f) ? std::sin((d - 1.0f) * 3.14159265f / 2.0f) : 0.0f;
        EXPECT_NEAR(v.pos[1], expect, 1e-3f) << v.pos[0] << " " << v.pos[2];
    }
    // The wave is set through free functions and not on the model, so it has to be switched off
    // here. The draw that follows must be exactly flat, which shows that the lift did not stay in
    // the model's positions.
    QEShockWave_Disable();
    Tap();
    m->Draw();
    for (const auto& v : tapped[0].vertices) {
        EXPECT_EQ(v.pos[1], 0.0f);
    }
}

TEST_F(ModelDraw, ParticlesAreCameraFacingQuadsOfTheirSize) {
    MdlModel model = BoxModel({"spark"}, {{0}});
    MdlRefPoint spark;
    // The capital here and the small "b_spark" of the other tests both give a particle, so the
    // case of the prefix does not matter.
    spark.name = "B_spark";
    spark.origin[1] = 2;
    spark.particleSize = 1.0f;
    model.refPoints = {spark};
    AddModel("Sparks", model);
    Begin();
    // The camera is level with the point and looks along z, so the quad's sides lie along x and y.
    // Size 1 is the full width: half a unit each way around (0, 2).
    view.SetCameraLookAt(QEVector(0, 2, -5), QEVector(0, 2, 0));
    view.Use();
    Model* m = Model::Create("Sparks");
    // Hides the box but not the particles, so the quad is the first and only thing recorded.
    m->GetSubObjectFlags()[0] = SUBOBJECT_FLAG_HIDDEN;
    Tap();
    m->Draw();
    ASSERT_EQ(TappedVertexCount(), 4u);
    const auto& v = tapped[0].vertices;
    // (0, 0) at p + U - R ... (1, 1) at p - U + R: right is +x, up +y.
    const float expect[4][2] = {{-0.5f, 2.5f}, {0.5f, 2.5f}, {-0.5f, 1.5f}, {0.5f, 1.5f}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(v[i].pos[0], expect[i][0], 1e-5f) << i;
        EXPECT_NEAR(v[i].pos[1], expect[i][1], 1e-5f) << i;
    }
}

TEST_F(ModelDraw, AParticlePointWithoutAMaterialIsSkippedEvenFirst) {
    MdlModel model = BoxModel({"spark"}, {{0}});
    MdlRefPoint none, spark;
    none.name = "b_none";
    // A point with material -1 has nothing to be drawn with. It is put first so that it is met
    // before any particle of this model has chosen a material.
    none.material = -1;
    none.particleSize = 1.0f;
    spark.name = "b_spark";
    spark.particleSize = 1.0f;
    model.refPoints = {none, spark};
    AddModel("Sparks", model);
    Begin();
    Model* m = Model::Create("Sparks");
    m->GetSubObjectFlags()[0] = SUBOBJECT_FLAG_HIDDEN;
    // The second draw starts with the first draw's particle batch behind it.
    for (int draw = 0; draw < 2; draw++) {
        Tap();
        m->Draw();
        // Four vertices are the one quad of "b_spark"; eight would mean that the point without a
        // material was drawn too.
        EXPECT_EQ(TappedVertexCount(), 4u) << draw;
    }
}

} // namespace
