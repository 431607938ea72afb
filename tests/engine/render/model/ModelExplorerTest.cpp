// The model explorer's walk (slots, sub-objects, chunks, strips, faces),
// vertex decoding through strip handles, and screen quads.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/ModelFixture.h"
#include "engine/render/material/Material.h"
#include "platform/gx/GxTestUtil.h"

namespace {

// Builds small models in memory and steps a ModelExplorer over them, checking what each step
// leaves in the explorer. Model::Explore already stands on the first face; ExploreNextFace moves
// on across strips and chunks, ExploreNextMaterial goes to the next slot with geometry, and both
// return false at the end. Tests that need a model add it before Begin and create it afterwards,
// and hand each explorer back through ExploreClose. The last test uses no explorer: it reads back
// the pixels of a full-screen quad.
class ModelExplorerTest : public ModelFixture {};

MdlPart PartOf(int material, const std::vector<std::vector<MdlVertex>>& strips) {
    MdlPart p;
    p.material = material;
    p.strips = strips;
    return p;
}

// The x of a corner is its index, so the x values of a face name its vertices. With bRepeatFirst
// corner 0 comes twice: Fan(4, true) has five vertices at x 0, 0, 1, 2, 3, and its first triangle
// has no area.
std::vector<MdlVertex> Fan(int n, bool bRepeatFirst) {
    std::vector<std::array<float, 3>> corners;
    if (bRepeatFirst) {
        corners.push_back({0, 0, 0});
    }
    for (int i = 0; i < n; i++) {
        corners.push_back({(float)i, (float)(i % 2), 0});
    }
    return Strip(corners);
}

// The x of each corner of the current face, in slot order.
std::array<float, 3> Face(const ModelExplorer* e) {
    return {e->vertices[0].position[0], e->vertices[1].position[0], e->vertices[2].position[0]};
}

TEST_F(ModelExplorerTest, StripsYieldTheirFacesWithAlternatingWinding) {
    MdlModel model;
    model.materials = {"a"};
    MdlSubObject s;
    s.name = "s";
    s.parts = {PartOf(0, {Fan(5, false), Fan(4, true)})};
    model.subObjects = {s};
    AddModel("Strips", model);
    Begin();
    Model* m = Model::Create("Strips");
    ModelExplorer* e = m->Explore(nullptr, nullptr, nullptr);
    ASSERT_TRUE(e);
    struct Expect {
        std::array<float, 3> x;
        u32 winding;
    };
    // 5 vertices: 3 faces. A repeated first vertex: 2 faces from the second
    // vertex on, winding starting at 0.
    const Expect faces[] = {{{0, 1, 2}, 1}, {{3, 1, 2}, 0}, {{3, 4, 2}, 1}, {{0, 1, 2}, 0}, {{3, 1, 2}, 1}};
    // A new vertex replaces the oldest of the three slots instead of shifting them: after 0, 1, 2
    // vertex 3 goes into slot 0 and vertex 4 into slot 1. Only the move after the fifth face
    // returns false.
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(Face(e), faces[i].x) << i;
        EXPECT_EQ(e->winding, faces[i].winding) << i;
        EXPECT_EQ(m->ExploreNextFace(e), i < 4) << i;
    }
    m->ExploreClose(e);
}

TEST_F(ModelExplorerTest, TheWalkSkipsSlotsWithoutGeometryAndFollowsChains) {
    MdlModel model;
    model.materials = {"a", "b", "c"};
    MdlSubObject s0, s1;
    s0.name = "s0";
    s1.name = "s1";
    MdlPart chained = PartOf(2, {Fan(3, false), Fan(4, false)});
    chained.stripsPerChunk = 1; // two chunks in a chain
    s0.parts = {PartOf(0, {Fan(3, false)})};
    s1.parts = {chained};
    model.subObjects = {s0, s1};
    model.explore[0] = 7, model.explore[1] = 8, model.explore[2] = -9;
    AddModel("Walk", model);
    Begin();
    Model* m = Model::Create("Walk");
    int a = 0, b = 0, c = 0;
    ModelExplorer* e = m->Explore(&a, &b, &c);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, -9);
    EXPECT_EQ(e->materialSlot, 0);
    EXPECT_EQ(e->subObject, 0);
    EXPECT_STREQ(e->pMaterial->name, "a");
    EXPECT_TRUE(m->ExploreNextMaterial(e)); // slot 1 has nothing: on to slot 2
    EXPECT_EQ(e->materialSlot, 2);
    EXPECT_EQ(e->subObject, 1);
    // The explorer already holds the first face of slot 2, so the count starts at 1 and the loop
    // adds the moves that succeed.
    int faces = 1;
    while (m->ExploreNextFace(e)) {
        faces++;
    }
    EXPECT_EQ(faces, 3); // 1 + 2 across the chain
    EXPECT_FALSE(m->ExploreNextMaterial(e));
    EXPECT_TRUE(m->ExploreRestart(e));
    EXPECT_EQ(e->materialSlot, 0);
    m->ExploreClose(e);
}

TEST_F(ModelExplorerTest, AModelWithoutGeometryEndsAtOnce) {
    MdlModel model;
    model.materials = {"a", "b"};
    MdlSubObject s;
    s.name = "empty";
    model.subObjects = {s};
    AddModel("Empty", model);
    Begin();
    Model* m = Model::Create("Empty");
    ModelExplorer* e = m->Explore(nullptr, nullptr, nullptr);
    // A model with nothing to walk still gives an explorer, so a non-null result does not mean
    // that there is a face.
    ASSERT_TRUE(e);
    EXPECT_FALSE(m->ExploreNextFace(e));
    EXPECT_FALSE(m->ExploreNextMaterial(e));
    m->ExploreClose(e);
}

TEST_F(ModelExplorerTest, VerticesDecodeThroughHandlesAndSkipBits) {
    MdlModel model;
    model.materials = {"a"};
    MdlSubObject s;
    s.name = "s";
    std::vector<MdlVertex> strip = Fan(4, false);
    strip[2].normal[0] = -1, strip[2].normal[1] = 0;
    strip[2].colour[0] = 51;
    strip[2].uv[0] = 0.5f, strip[2].uv[1] = -2.0f;
    s.parts = {PartOf(0, {strip})};
    model.subObjects = {s};
    AddModel("One", model);
    Begin();
    Model* m = Model::Create("One");
    ModelExplorer* e = m->Explore(nullptr, nullptr, nullptr);
    unsigned long long handle = m->ExploreGetStripHandle(e);
    ModelExplorer::Vertex v;
    // Filled with a byte pattern so that a field left unwritten cannot pass for a decoded one.
    memset(&v, 0x7F, sizeof(v));
    m->ExploreBuildVertex(handle, 2, &v, 0);
    EXPECT_EQ(v.position[0], 2.0f);
    EXPECT_EQ(v.normal[0], -1.0f);
    // Colour bytes become fractions of 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(v.colour[0], 0.2f);
    EXPECT_EQ(v.uv[0], 0.5f);
    EXPECT_EQ(v.uv[1], -2.0f);
    // The first face of a plain strip has vertices 0, 1, 2 in slots 0, 1, 2, so slot 2 must match
    // the vertex decoded by handle.
    const ModelExplorer::Vertex& walked = e->vertices[2];
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(v.position[i], walked.position[i]) << i;
        EXPECT_EQ(v.normal[i], walked.normal[i]) << i;
    }
    ModelExplorer::Vertex untouched, w;
    memset(&untouched, 0x55, sizeof(untouched));
    w = untouched;
    // With all four low bits set every part is skipped, and not one byte of w may change.
    m->ExploreBuildVertex(handle, 2, &w, 15);
    EXPECT_EQ(memcmp(&w, &untouched, sizeof(w)), 0);
    m->ExploreBuildVertex(handle, 1000, &w, 0); // beyond the display list
    m->ExploreBuildVertex(~0ull, 0, &w, 0);  // not a handle of this model
    EXPECT_EQ(memcmp(&w, &untouched, sizeof(w)), 0);
    // A vertex without skinning has node -1 in first place, with the full weight.
    EXPECT_EQ(e->vertices[0].node[0], -1);
    EXPECT_EQ(e->vertices[0].weight[0], 1.0f);
    m->ExploreClose(e);
}

TEST_F(ModelExplorerTest, AUnitQuadCoversTheVisibleRectangle) {
    Begin();
    Material::UseNone(-1);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    Tools_RenderUnitQuad(QEVector(0, 0, 0.5f), QEVector(1, 1, 0.5f), 0, 0, 1, 1, QEVector(1, 1, 1, 1));
    // The CPU reads the pixels next, so drawing must have finished.
    GXDrawDone();
    const u32 white = gxtest::SixARGB(255, 255, 255, 255) & 0xFFFFFF;
    const int corners[][2] = {{0, 0}, {511, 0}, {0, 447}, {511, 447}, {256, 224}};
    for (const auto& c : corners) {
        EXPECT_EQ(gxtest::Peek((u16)c[0], (u16)c[1]) & 0xFFFFFF, white) << c[0] << "," << c[1];
    }
    EXPECT_EQ(gxtest::Peek(520, 10) & 0xFFFFFF, 0u); // the scratch area beside the picture
    EXPECT_FALSE(view.bOrtho);
}

} // namespace
