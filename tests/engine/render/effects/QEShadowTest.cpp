// Shadow volumes: silhouettes from the edge tests, the strips they make,
// the stencil counts in the frame-buffer alpha and the darkening at the end
// of the scene; the shadow data's checks at load and the mkmdl statement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/ModelFixture.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QEShadow.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

using Vertex = QEShadowSubObjectMP::Vertex;
using Edge = QEShadowSubObjectMP::Edge;

// A caster: a unit box mesh with a shadow box of the same size (or none).
MdlModel Caster(bool bShadow, float shadowSize = 1.0f) {
    MdlModel m = BoxModel({"caster"}, {{0}});
    if (bShadow) {
        MdlShadow sh;
        sh.name = "shadow";
        const float size[3] = {shadowSize, shadowSize, shadowSize}, at[3] = {0, 0, 0};
        Mdl_MakeShadowBox(&sh, size, at, -1);
        m.shadows.push_back(sh);
    }
    return m;
}

// The .mdg offset of the first shadow's data, read through the .mdl's
// custom table (big-endian as written).
u32 ShadowDataOffset(const std::vector<u8>& mdl) {
    // The header word at 0x60 gives the start of a table of 16-byte entries and the half-word at
    // 0x0C their number. The first entry of type 8 is taken; the word at its offset 4 points to a
    // record inside the .mdl, and that record's second word is the offset into the .mdg.
    u32 table = BE32(&mdl[0x60]);
    int count = BE16(&mdl[0x0C]);
    for (int i = 0; i < count; i++) {
        const u8* e = &mdl[table + 16 * i];
        if (BE16(e) == 8) {
            return BE32(&mdl[BE32(e + 4) + 4]);
        }
    }
    // 0 means that no entry of type 8 was found, so a caller has to check for it before indexing
    // the .mdg.
    return 0;
}

// Scene for the shadow tests: one caster with a shadow box, one box without, and a ground plane to
// receive the shadows. Tests that draw on the ground call BeginScene, which calls Begin itself;
// the others add their own files first and call Begin directly.
class QEShadowTest : public ModelFixture {
protected:
    // A flat white ground and a camera above it, looking down at the origin.
    void BeginScene(bool bColoured = false) {
        MdlModel groundModel = GroundModel("ground", 20, 20, 1.0f, 0.0f, 0.0f, 4);
        MdlModel caster = Caster(true);
        if (bColoured) {
            Tint(groundModel, 120, 170, 90);
            Tint(caster, 210, 140, 70);
        }
        AddModel("Ground", groundModel);
        AddModel("Caster", caster);
        AddModel("Plain", Caster(false));
        Begin();
        view.SetCameraLookAt(QEVector(0, 14, -6), QEVector(0, 0, 0));
        view.SetProjection(1.0f, 1.0f, 100.0f);
        view.Use();
        // Start-up leaves the identity in matrix slot 1 for screen quads.
        Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadPosMtxImm(identity, GX_PNMTX1);
        ClearFrame(GXColor{40, 60, 90, 0});
        ground = Model::Create("Ground");
        // A failed assertion leaves only this helper, which keeps the Draw below off a null
        // pointer; the calling test still goes on.
        ASSERT_TRUE(ground);
        ground->Draw();
    }

    // The EFB pixel that shows a world point.
    u32 PixelAt(float x, float y, float z) {
        // The projected point is scaled from a 640 by 512 screen to the 512 by 448 frame buffer,
        // so (320, 256) reads pixel (256, 224). GXDrawDone comes before the peek so that queued
        // drawing has reached the buffer. Alpha is in the top byte of the result, then red, green
        // and blue.
        QEVector3 p;
        view.TransformPoint3Dto2D(&p, QEVector(x, y, z));
        GXDrawDone();
        return gxtest::Peek((u16)(p.x * 512.0f / 640.0f), (u16)(p.y * 448.0f / 512.0f));
    }

    // Returns null after recording a failure if the model can't be created, so tests assert the
    // result before they use it.
    Model* Place(const char* name, float x, float y, float z) {
        Model* m = Model::Create(name);
        EXPECT_TRUE(m);
        if (m) {
            m->SetPosition(QEVector(x, y, z));
        }
        return m;
    }

    // Overwrites red, green and blue of every strip vertex and leaves the fourth colour byte
    // alone. It edits the source model, so it has to run before AddModel.
    static void Tint(MdlModel& m, u8 r, u8 g, u8 b) {
        for (auto& so : m.subObjects) {
            for (auto& part : so.parts) {
                for (auto& strip : part.strips) {
                    for (auto& v : strip) {
                        v.colour[0] = r, v.colour[1] = g, v.colour[2] = b;
                    }
                }
            }
        }
    }

    Model* ground = nullptr;
    const QEVector3 light = QEVector(0, 20, 0);
};

} // namespace

TEST_F(QEShadowTest, EdgesOnTheSilhouetteMakeOneStripEachInOrder) {
    Begin();
    // Edge p0 -> p1 along x; the two faces' third vertices set their
    // facing against light falling straight down: (0, 1, 0) faces the
    // light, (0, -1, 0) away, (0, 0, 1) is edge-on (a test of 0).
    const QEVector3 down = QEVector(0, -1, 0);
    // A negative test means the face looks toward the light. An edge is drawn only when exactly
    // one of its tests is above 0, so edge-on counts as toward: (0, 1) makes a strip and (-1, 0)
    // makes none. The face that is away decides the direction, 0 to 1 for B and 1 to 0 for A,
    // which keeps the winding of the volume consistent.
    struct Case {
        const char* what;
        float p2[3], p3[3];
        float dA, dB;
        int from, to; // silhouette vertices, -1 for none
    } cases[] = {
        {"both toward the light", {0.5f, 0, -1}, {0.5f, 0, 1}, -1, -1, -1, -1},
        {"both away", {0.5f, 0, 1}, {0.5f, 0, -1}, 1, 1, -1, -1},
        {"A edge-on, B away", {0.5f, -1, 0}, {0.5f, 0, -1}, 0, 1, 0, 1},
        {"A away, B toward", {0.5f, 0, 1}, {0.5f, 0, 1}, 1, -1, 1, 0},
        {"A toward, B edge-on", {0.5f, 0, -1}, {0.5f, -1, 0}, -1, 0, -1, -1},
    };
    const QEVector3 L = QEVector(0.5f, 10, 0), c = QEVector(0.5f, 0.2f, 0), F = QEVector(0.5f, -50, 0);
    const float length = 5.0f;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Vertex v[4] = {{0, 0, 0, -1}, {1, 0, 0, -1}, {k.p2[0], k.p2[1], k.p2[2], -1},
                             {k.p3[0], k.p3[1], k.p3[2], -1}};
        const Edge e = {{0, 1, 2, 3}};
        // DetectEdges has to run before RenderEdges, which is handed the edges but no vertices and
        // works from what detection left behind. The results hold two values per edge, face A and
        // then face B.
        ASSERT_TRUE(DetectEdges(v, &e, 4, 1, nullptr, 0, &Matrix::identity, down));
        EXPECT_FLOAT_EQ(QEShadow_GetEdgeResults()[0], k.dA);
        EXPECT_FLOAT_EQ(QEShadow_GetEdgeResults()[1], k.dB);
        // Recording restarts for each case, so the count below belongs to this edge alone.
        Tap();
        QE_SetVDMode(QE_VDMODE_POS_CLR);
        RenderEdges(&e, 1, L, length, c, F);
        ASSERT_EQ(TappedVertexCount(), k.from < 0 ? 0u : 6u);
        if (k.from < 0) {
            continue;
        }
        ASSERT_EQ(tapped.size(), 1u);
        EXPECT_EQ(tapped[0].prim, GX_TRIANGLESTRIP);
        const QEVector3 a = QEVector(v[k.from].x, v[k.from].y, v[k.from].z);
        const QEVector3 b = QEVector(v[k.to].x, v[k.to].y, v[k.to].z);
        // Pushes a point away from the light by the extrusion length. With L at (0.5, 10, 0) and
        // length 5, the origin lands near (-0.25, -4.99, 0).
        auto Out = [&](const QEVector3& p) { return p + Normalise(p - L) * length; };
        // Six strip vertices give four triangles: the near cap from c to the edge, two for the
        // extruded side, and the far cap from the extruded edge to F. Sharing c and F between all
        // strips is what closes the volume.
        const QEVector3 want[6] = {c, b, a, Out(b), Out(a), F};
        for (int i = 0; i < 6; i++) {
            const f32* got = tapped[0].vertices[i].pos;
            EXPECT_NEAR(got[0], want[i].x, 1e-4f) << i;
            EXPECT_NEAR(got[1], want[i].y, 1e-4f) << i;
            EXPECT_NEAR(got[2], want[i].z, 1e-4f) << i;
            EXPECT_EQ(tapped[0].vertices[i].clr[0][3], 255.0f);
        }
    }
}

TEST_F(QEShadowTest, VerticesFollowTheirNodesOrTheModel) {
    Begin();
    Matrix nodes[2], world;
    nodes[0].SetIdentity();
    nodes[1].SetIdentity();
    world.SetIdentity();
    // Elements 12 and 13 of a matrix are its x and y translation, so node 1 moves a vertex from x
    // 1 to 6 and the model matrix moves one from y 1 to 8.
    nodes[1].m[12] = 5.0f;
    world.m[13] = 7.0f;
    // The fourth component is the node index stored as a float. Index 3 is past the two nodes
    // passed below.
    const Vertex v[3] = {{1, 1, 1, -1}, {1, 1, 1, 1}, {1, 1, 1, 3}};
    ASSERT_TRUE(DetectEdges(v, nullptr, 3, 0, nodes, 2, &world, QEVector(0, -1, 0)));
    const Vertex* out = QEShadow_GetWorkVertices();
    EXPECT_EQ(out[0].y, 8.0f) << "-1: the model";
    EXPECT_EQ(out[1].x, 6.0f) << "node 1";
    EXPECT_EQ(out[2].y, 8.0f) << "a node the animation lacks: the model";
    // Beyond the buffers nothing is done.
    EXPECT_FALSE(DetectEdges(v, nullptr, QEShadow_MaxVertices() + 1, 0, nodes, 2, &world, QEVector(0, -1, 0)));
    EXPECT_FALSE(DetectEdges(v, nullptr, 3, QEShadow_MaxEdges() + 1, nodes, 2, &world, QEVector(0, -1, 0)));
}

TEST_F(QEShadowTest, AModelWithoutShadowsOrWithThemDisabledDrawsNothing) {
    BeginScene();
    Model* plain = Place("Plain", 0, 2, 0);
    Model* caster = Place("Caster", 0, 2, 0);
    ASSERT_TRUE(plain && caster);
    GXFlush();
    std::vector<u8> before(sizeof(plat::GXState)), after(sizeof(plat::GXState));
    // The whole state is compared byte by byte, so a changed setting fails the test even if no
    // vertex was sent.
    memcpy(before.data(), &plat::GX_State(), before.size());
    Tap();
    QEShadow_Render(plain, light, 10.0f, light);
    EXPECT_EQ(TappedVertexCount(), 0u);
    memcpy(after.data(), &plat::GX_State(), after.size());
    EXPECT_EQ(memcmp(before.data(), after.data(), before.size()), 0) << "no state change";
    // Any of the low four flag bits disables a shadow sub-object.
    for (u8 bit : {0x01, 0x02, 0x04, 0x08}) {
        // Each bit is set alone and cleared again at the end of the pass, so the render after the
        // loop runs with none of them set.
        caster->EnableSubObject(SUBOBJECT_SHADOW, 0, false, bit);
        QEShadow_Render(caster, light, 10.0f, light);
        EXPECT_EQ(TappedVertexCount(), 0u) << (int)bit;
        caster->EnableSubObject(SUBOBJECT_SHADOW, 0, true, bit);
    }
    QEShadow_Render(caster, light, 10.0f, light);
    // A box seen from straight above has a silhouette of four edges, drawn
    // in each of the two passes.
    EXPECT_EQ(tapped.size(), 8u);
    // Eight strips of six vertices. The tap is not restarted after the loop, so this total also
    // shows that the disabled renders added nothing.
    EXPECT_EQ(TappedVertexCount(), 48u);
}

TEST_F(QEShadowTest, StencilCountsVolumesAndTheSceneIsDarkenedOnce) {
    BeginScene();
    Model* a = Place("Caster", 0, 2, 0);
    // The shadow boxes span x -0.5 to 0.5 and 0.1 to 1.1. With the light above x 0, the ground at
    // -0.45 lies under the first only, 0.4 under both and -3 under neither.
    Model* b = Place("Caster", 0.6f, 3, 0);
    ASSERT_TRUE(a && b);
    // The ground has one flat colour, so a single unshadowed pixel read before the shadow passes
    // serves as the reference for all the points below.
    const u32 lit = PixelAt(-3, 0, 2);
    QEShadow_BeginScene();
    QEShadow_Render(a, light, 10.0f, light);
    QEShadow_Render(b, light, 10.0f, light);
    // 63 reads back as 60; one volume adds 4 (64, read as 65), two add 8.
    EXPECT_EQ(PixelAt(-3, 0, 2) >> 24, 60u) << "outside";
    EXPECT_EQ(PixelAt(-0.45f, 0, 0) >> 24, 65u) << "under one caster";
    // The read-back steps fit an alpha of six bits: 63 keeps 15, which widens to 60; 64 keeps 16
    // and widens to 65; 68 keeps 17 and widens to 69. An added 4 is therefore the smallest step
    // that is stored.
    EXPECT_EQ(PixelAt(0.4f, 0, 0) >> 24, 69u) << "under both";
    EXPECT_EQ(PixelAt(0.4f, 0, 0) & 0xFFFFFF, lit & 0xFFFFFF) << "colour untouched";
    QEShadow_EndScene(true, false, nullptr);
    const u32 one = PixelAt(-0.45f, 0, 0), two = PixelAt(0.4f, 0, 0);
    EXPECT_EQ(PixelAt(-3, 0, 2) & 0xFFFFFF, lit & 0xFFFFFF) << "unshadowed pixels unchanged";
    EXPECT_EQ(one & 0xFFFFFF, two & 0xFFFFFF) << "two volumes darken once";
    for (int shift : {0, 8, 16}) {
        // Shifts 0, 8 and 16 pick blue, green and red. Without a tint each drops to three quarters
        // of its lit value; alpha is checked separately.
        float ratio = (float)((one >> shift) & 255) / (float)((lit >> shift) & 255);
        EXPECT_NEAR(ratio, 0.75f, 0.02f) << shift;
    }
    EXPECT_EQ(one >> 24, 60u) << "the pass writes alpha 63 again";
}

TEST_F(QEShadowTest, ATintOfHalfStrengthTurnsShadowsRed) {
    BeginScene();
    Model* a = Place("Caster", 0, 2, 0);
    ASSERT_TRUE(a);
    const u32 lit = PixelAt(0, 0, 0);
    QEShadow_BeginScene();
    QEShadow_Render(a, light, 10.0f, light);
    // The fourth component is the strength. Red is 1 in the tint and keeps its value, while green
    // and blue are 0 and lose half.
    QEVector4 red = QEVector(1.0f, 0.0f, 0.0f, 0.5f);
    QEShadow_EndScene(true, false, &red);
    const u32 p = PixelAt(0, 0, 0);
    EXPECT_EQ((p >> 16) & 255, (lit >> 16) & 255) << "red kept";
    for (int shift : {0, 8}) {
        float ratio = (float)((p >> shift) & 255) / (float)((lit >> shift) & 255);
        EXPECT_NEAR(ratio, 0.5f, 0.02f) << "twice the default strength";
    }
}

TEST_F(QEShadowTest, ShadowedBoxOnTheGround) {
    BeginScene(true);
    Model* a = Place("Caster", 0, 2, 0);
    Model* b = Place("Caster", 2.5f, 1, 1.5f);
    ASSERT_TRUE(a && b);
    // The boxes are drawn before the volumes, so their colour and depth are already in the frame
    // buffer when the shadows are counted.
    a->Draw();
    b->Draw();
    QEShadow_BeginScene();
    const QEVector3 lamp = QEVector(-6, 12, 4);
    QEShadow_Render(a, lamp, 12.0f, lamp);
    QEShadow_Render(b, lamp, 12.0f, lamp);
    QEShadow_EndScene(true, false, nullptr);
    Golden_ExpectEfbPicture("shadow_boxes.png");
}

TEST_F(QEShadowTest, DamagedShadowDataLeavesTheModelWithoutGeometry) {
    std::vector<u8> mdl, mdg;
    std::string error;
    ASSERT_TRUE(Mdl_Write(Caster(true), &mdl, &mdg, &error)) << error;
    const u32 at = ShadowDataOffset(mdl);
    ASSERT_NE(at, 0u);
    // The shadow header is four big-endian words: vertex count, edge count, vertex offset and edge
    // offset, with both offsets counted from the start of the .mdg.
    const u32 vertices = BE32(&mdg[at + 8]), edges = BE32(&mdg[at + 12]);
    auto Put32 = [](std::vector<u8>& b, u32 o, u32 v) {
        b[o] = (u8)(v >> 24), b[o + 1] = (u8)(v >> 16), b[o + 2] = (u8)(v >> 8), b[o + 3] = (u8)v;
    };
    // Each case overwrites one word. An edge count of 0x10000000 times 16 bytes is 2 to the 32nd,
    // which wraps to 0 in 32 bits, so a size check must not multiply in that width. Index 8 is the
    // first one past the box's eight vertices.
    struct Case {
        const char* what;
        u32 offset, value;
    } cases[] = {
        {"negative vertex count", at, 0xFFFFFFFFu},
        {"edges beyond the file", at + 4, 0x10000000u},
        {"vertices off a word", at + 8, vertices + 2},
        {"vertices over the header", at + 8, at},
        {"edge vertex out of range", edges + 4, 8},
        {"node the model lacks", vertices + 12, 0x40000000u}, // 2.0
        {"node not a whole number", vertices + 12, 0xBF000000u}, // -0.5
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case starts from the intact bytes, so a failure points to one kind of damage. The
        // .mdl is the same throughout; only the .mdg differs.
        std::vector<u8> bad = mdg;
        Put32(bad, c.offset, c.value);
        AddFile("Bad" + std::to_string(n) + ".mdl", mdl);
        AddFile("Bad" + std::to_string(n) + ".mdg", bad);
        n++;
    }
    AddFile("Good.mdl", mdl);
    AddFile("Good.mdg", mdg);
    Begin();
    for (int i = 0; i < n; i++) {
        Model* m = Model::Create(("Bad" + std::to_string(i)).c_str());
        // Bad geometry does not make Create fail: the model exists but is gutted, and code that
        // uses it has to cope with that.
        ASSERT_TRUE(m) << cases[i].what;
        EXPECT_TRUE(m->IsGutted()) << cases[i].what;
    }
    Model* good = Model::Create("Good");
    ASSERT_TRUE(good && !good->IsGutted());
    const auto* h = (const QEShadowSubObjectMP::Header*)(good->pTemplate->pGeometry + at);
    EXPECT_EQ(h->vertexCount, 8) << "swapped to host order";
    EXPECT_EQ(h->edgeCount, 18);
    // Reloaded geometry is swapped again from the fresh bytes, once.
    good->pTemplate->pGeometry = nullptr;
    // With the pointer cleared, the geometry is loaded again. Swapping a count of 8 twice would
    // give 0x08000000, which the check below would catch.
    good->ReloadGuts();
    // The header pointer has to be taken again, since the earlier one refers to the geometry
    // before the reload.
    h = (const QEShadowSubObjectMP::Header*)(good->pTemplate->pGeometry + at);
    EXPECT_EQ(h->vertexCount, 8);
}

TEST_F(QEShadowTest, SubObjectsBeyondTheBuffersCastNoShadow) {
    MdlModel big = Caster(false);
    MdlShadow sh;
    sh.name = "fine";
    const float at[3] = {0, 0, 0};
    // Two poles and 23 rings of 24 points make the 554 vertices.
    Mdl_MakeShadowSphere(&sh, 0.5f, 24, 24, at, -1); // 554 vertices
    big.shadows.push_back(sh);
    ASSERT_GT((int)sh.vertices.size(), QEShadow_MaxVertices());
    AddModel("Ground", GroundModel("ground", 20, 20, 1.0f, 0.0f, 0.0f, 4));
    AddModel("Big", big);
    Begin();
    Model* m = Model::Create("Big");
    // Too many vertices is not treated as damage: the model keeps its geometry, and only its
    // shadow is left out when rendering.
    ASSERT_TRUE(m && !m->IsGutted()) << "kept, with a message";
    m->SetPosition(QEVector(0, 2, 0));
    Tap();
    QEShadow_Render(m, light, 10.0f, light);
    EXPECT_EQ(TappedVertexCount(), 0u);
}

TEST(MdlShadow, ClosedMeshesOnlyAndTheSourceStatement) {
    MdlShadow box, sphere;
    const float size[3] = {2, 2, 2}, at[3] = {0, 1, 0};
    Mdl_MakeShadowBox(&box, size, at, -1);
    EXPECT_EQ(box.vertices.size(), 8u);
    // In a closed triangle mesh each edge belongs to two faces, so 12 triangles have 12 * 3 / 2 =
    // 18 edges. Six of them are the diagonals of the box's sides.
    EXPECT_EQ(box.edges.size(), 18u);
    Mdl_MakeShadowSphere(&sphere, 1.0f, 4, 6, at, 0);
    // Two poles plus three inner rings of six points make 20 vertices; the 36 triangles then share
    // 54 edges.
    EXPECT_EQ(sphere.vertices.size(), 2u + 3u * 6u);
    EXPECT_EQ(sphere.edges.size(), 3u * (2u * 3u * 6u) / 2u);
    // Every edge's faces: v2 on the face that runs v0 -> v1, v3 on the one
    // that runs v1 -> v0, both outward.
    for (const auto& e : box.edges) {
        auto P = [&](int i) { return QEVector(box.vertices[e[i]][0], box.vertices[e[i]][1], box.vertices[e[i]][2]); };
        QEVector3 centre = QEVector(0, 1, 0);
        // The box is convex and the centre lies inside it, so a normal points outward when its dot
        // product with the vector from the centre to a corner of the face is not negative.
        QEVector3 nA = Cross(P(2) - P(0), P(1) - P(0));
        QEVector3 nB = Cross(P(0) - P(3), P(1) - P(3));
        EXPECT_GE(nA.Dot(P(0) - centre), 0.0f);
        EXPECT_GE(nB.Dot(P(0) - centre), 0.0f);
    }
    std::string error;
    MdlShadow open;
    open.name = "open";
    // A lone triangle has three edges with one face each, so there is no second face to test
    // against the light.
    EXPECT_FALSE(Mdl_ShadowFromTriangles(&open, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, -1, &error));
    EXPECT_NE(error.find("not closed"), std::string::npos);

    MdlModel m;
    ASSERT_TRUE(Mdl_ParseSource("node 0 0 0\nshadow hull box 1 2 3 at 0 1 0\nshadow ball sphere 1 4 6 node 0\n",
                                "x.msrc", &m, &error))
        << error;
    ASSERT_EQ(m.shadows.size(), 2u);
    EXPECT_EQ(m.shadows[0].name, "hull");
    // The height of 2 is centred on y 1, so the top corner lies at 1 + 2 / 2 = 2.
    EXPECT_EQ(m.shadows[0].vertices[7][1], 2.0f);
    // The ball was given node 0, which ends up in the fourth component of its vertices.
    EXPECT_EQ(m.shadows[1].vertices[0][3], 0.0f);
    EXPECT_FALSE(Mdl_ParseSource("shadow x cone 1\n", "y.msrc", &m, &error));
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the file name and line number.
    EXPECT_EQ(error.rfind("y.msrc:1:", 0), 0u);
    // A node beyond the model's is refused by the writer.
    MdlModel bad;
    // The sphere was built for node 0, and this model is given no nodes.
    bad.shadows.push_back(sphere);
    std::vector<uint8_t> mdl, mdg;
    EXPECT_FALSE(Mdl_Write(bad, &mdl, &mdg, &error));
}
