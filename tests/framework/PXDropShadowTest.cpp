// Drop shadows: the descriptor's keys, what Add and AddCastDown queue (the
// slope limit, the ray's reach, shrinking with height, the queue's size,
// the alphas drawn), the ground frame, emptying by Draw and Reset, the
// immediate draw, and a picture of blob shadows under balls at several
// heights beside a crate shattering in flight.
#include "framework/PXDropShadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/physics/ShatterModels.h"
#include "engine/collision/CollisionWorld.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "framework/physics/PXShatter.h"
#include "support/Golden.h"
#include "support/TexFiles.h"
#include "tools/tex/TexWriter.h"

namespace {

// A white disc whose alpha falls from the centre to 0 at its rim.
std::vector<u8> BlobTexture(int size) {
    std::vector<u8> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            u8* p = &rgba[((size_t)y * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = (u8)(a * 255.0f);
        }
    }
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(Tex_Write(rgba.data(), size, size, TEX_KIND_RGB5A3, false, &out, &error)) << error;
    return out;
}

class DropShadowWorld : public CollisionWorld {
protected:
    void SetUp() override {
        std::vector<SoupTri> tris;
        FloorTris(&tris, -50, -50, 50, 50, 0);
        // A slope toward -z beyond x 50 (normal (0, 0.8, 0.6)).
        SoupTri a, b;
        a.a = QEVector(50, 0, -50), a.b = QEVector(100, 0, -50), a.c = QEVector(100, -75, 50);
        b.a = QEVector(50, 0, -50), b.b = QEVector(100, -75, 50), b.c = QEVector(50, -75, 50);
        tris.push_back(a);
        tris.push_back(b);
        AddCgr("yard_all", tris, 25);
    }
    void TearDown() override {
        if (bProp) {
            shadow.Deinit();
        }
        desc.Deinit();
        CollisionWorld::TearDown();
    }
    void Start(const std::string& lines = "", const char* globalMad = nullptr) {
        Begin(globalMad);
        QECollision_InitModule();
        QECollision_Init();
        ManagerOf({"yard"});
        desc.name = nullptr;
        desc.Init();
        // The names read point into the ini: geometry is made while it is
        // loaded, as the scene manager does.
        CompiledIni ini(lines.empty() ? std::string("//\n") : lines);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            desc.LoadLine(l);
        }
        desc.CreateGeometry();
        shadow.pDescriptor = &desc;
        shadow.Init();
        shadow.LoadDone();
        bProp = true;
    }
    PXDropShadow::ShadowStruct* Last() { return shadow.shadows.firstUsed; }

    PXDropShadowDescriptor desc;
    PXDropShadow shadow;
    bool bProp = false;
};

TEST(PXDropShadowDescriptor, KeysDefaultsAndBadValues) {
    PXDropShadowDescriptor d;
    d.name = nullptr;
    d.Init();
    EXPECT_EQ(d.listSize, 50);
    EXPECT_EQ(d.unitSize, 1.0f);
    EXPECT_EQ(d.shadowColour.w, 1.0f);
    const struct {
        const char* line;
        int listSize;
        float unitSize;
        float red;
    } cases[] = {
        {"listSize = 8", 8, 1, 1},
        {"listsize = -3", 0, 1, 1},       // no huge queue
        {"unitSize = 0.5", 50, 0.5f, 1},
        {"unitSize = 0", 50, 1, 1},       // the ray would divide by it
        {"ShadowColour = 0.2 0.3 0.4 0.5", 50, 1, 0.2f},
    };
    for (const auto& c : cases) {
        d.Init();
        CompiledIni ini(c.line);
        EXPECT_TRUE(d.LoadLine(ini->GetFirstLine())) << c.line;
        EXPECT_EQ(d.listSize, c.listSize) << c.line;
        EXPECT_EQ(d.unitSize, c.unitSize) << c.line;
        EXPECT_FLOAT_EQ(d.shadowColour.x, c.red) << c.line;
    }
    EXPECT_FLOAT_EQ(d.shadowColour.w, 0.5f);
    CompiledIni base("MaxDrawDist = 30");
    EXPECT_TRUE(d.LoadLine(base->GetFirstLine())) << "the base keys first";
    d.Deinit();
}

TEST_F(DropShadowWorld, WhatIsQueued) {
    Start();
    const struct {
        const char* what;
        bool bCast;
        QEVector3 pos, normal;
        float fadeHeight;
        bool bQueued;
        float size, alpha;
    } cases[] = {
        {"steep ground", false, QEVector(0, 0, 0), QEVector(0, 0.7f, 0.714f), 0, false, 0, 0},
        {"slope within the limit", false, QEVector(0, 0, 0), QEVector(0, 0.8f, 0.6f), 0, true, 2, 0.5f},
        {"out of reach", true, QEVector(3, 25, 2), {}, 0, false, 0, 0},
        {"at height 1", true, QEVector(3, 1, 2), {}, 10, true, 2, 1},
        {"at height 6", true, QEVector(3, 6, 2), {}, 10, true, 1.5f, 1},
        {"at height 11", true, QEVector(3, 11, 2), {}, 10, true, 0, 1},
        {"no fading", true, QEVector(3, 15, 2), {}, 0, true, 2, 1},
        {"cast onto the slope", true, QEVector(75, -25, -10), {}, 0, true, 2, 1},
    };
    for (const auto& c : cases) {
        shadow.Reset();
        if (c.bCast) {
            shadow.AddCastDown(c.pos, 2, 1, c.fadeHeight);
        } else {
            shadow.Add(c.pos, c.normal, 2, 1);
        }
        ASSERT_EQ(shadow.GetQueuedCount(), c.bQueued ? 1 : 0) << c.what;
        if (c.bQueued) {
            EXPECT_NEAR(Last()->size, c.size, 1e-4f) << c.what;
            EXPECT_EQ(Last()->alpha, c.alpha) << c.what;
            const Matrix& m = Last()->matrix;
            EXPECT_NEAR(m.YAxis3()->Dot(*m.XAxis3()), 0.0f, 1e-5f) << c.what;
            EXPECT_NEAR(m.YAxis3()->Dot(*m.ZAxis3()), 0.0f, 1e-5f);
        }
    }
    // Flat ground: the identity frame, 1 above the hit.
    shadow.Reset();
    shadow.AddCastDown(QEVector(3, 4, 5), 2, 1, 0);
    ASSERT_EQ(shadow.GetQueuedCount(), 1);
    Matrix expected;
    expected.SetIdentity();
    expected.SetTranslation(QEVector(3, 1, 5));
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(Last()->matrix.m[i], expected.m[i], 1e-5f) << i;
    }
    // The slope's frame: the hit normal as Y, X along world X.
    shadow.Reset();
    shadow.AddCastDown(QEVector(75, -25, -10), 2, 1, 0);
    ASSERT_EQ(shadow.GetQueuedCount(), 1);
    EXPECT_NEAR(Last()->matrix.YAxis3()->z, 0.6f, 1e-4f);
    EXPECT_NEAR(Last()->matrix.XAxis3()->x, 1.0f, 1e-4f);
    EXPECT_NEAR(Last()->matrix.ZAxis3()->y, -0.6f, 1e-4f);
}

TEST_F(DropShadowWorld, TheQueueHoldsListSizeAndDrawingEmptiesIt) {
    Start("Material = blob\n");
    for (int i = 0; i < 51; i++) {
        shadow.AddCastDown(QEVector((float)i - 25, 2, 0), 1, 1, 0);
    }
    EXPECT_EQ(shadow.GetQueuedCount(), 50) << "the 51st is dropped";
    shadow.Reset();
    EXPECT_EQ(shadow.GetQueuedCount(), 0);
    shadow.Add(QEVector(0, 0, 0), QEVector(0, 1, 0), 1, 1);
    shadow.AddCastDown(QEVector(2, 2, 0), 1, 1, 0);
    Tap();
    shadow.Draw();
    EXPECT_EQ(shadow.GetQueuedCount(), 0);
    ASSERT_EQ(TappedVertexCount(), 8u);
    std::vector<float> alphas;
    for (const TappedPrimitive& p : tapped) {
        for (const plat::GXVertex& v : p.vertices) {
            alphas.push_back(v.clr[0][3]);
            EXPECT_EQ(v.pos[1], 1.0f) << "at local height 1";
        }
    }
    // Live entries are visited from the newest: the cast shadow at 1, then
    // the added one at half.
    ASSERT_EQ(alphas.size(), 8u);
    EXPECT_NEAR(alphas[0], 255.0f, 1.0f);
    EXPECT_NEAR(alphas[7], 127.5f, 1.0f);
}

TEST_F(DropShadowWorld, TheImmediateShadowDrawsAtOnceFromAnyNormal) {
    Start("ShadowColour = 1 1 1 0.8\n");
    const QEVector3 normals[] = {QEVector(0, 1, 0), QEVector(0, 0, 1), QEVector(0, 0, 0)};
    for (const QEVector3& n : normals) {
        QECollisionResult hit;
        hit.Init();
        hit.normal = n;
        Tap();
        shadow.Draw(QEVector(0, 0.1f, 0), 2, 0.5f, &hit);
        ASSERT_EQ(TappedVertexCount(), 4u);
        for (const plat::GXVertex& v : tapped[0].vertices) {
            EXPECT_NEAR(v.clr[0][3], 0.4f * 255.0f, 1.0f);
            EXPECT_FALSE(std::isnan(v.pos[0]));
        }
        EXPECT_FLOAT_EQ(desc.shadowColour.w, 0.8f) << "the descriptor is not changed";
        EXPECT_EQ(View::GetCurrent()->bNoDepthWrite, 0);
    }
    EXPECT_EQ(shadow.GetQueuedCount(), 0);
    // A queue drawn first, its shadow at a quarter, leaves the immediate
    // shadow its own 0.8 x 0.5: the queue gives each shadow its alpha on a
    // copy, not in the descriptor.
    shadow.Add(QEVector(0, 0, 0), QEVector(0, 1, 0), 1, 0.25f);
    shadow.Draw();
    EXPECT_FLOAT_EQ(desc.shadowColour.w, 0.8f);
    Tap();
    shadow.Draw(QEVector(0, 0.1f, 0), 2, 0.5f, nullptr);
    ASSERT_EQ(TappedVertexCount(), 4u);
    EXPECT_NEAR(tapped[0].vertices[0].clr[0][3], 0.4f * 255.0f, 1.0f);
}

TEST_F(DropShadowWorld, BlobShadowsAndAShatterInFlight) {
    AddFile("blob.tex", BlobTexture(32));
    AddFile("crate.tex", FlatTexture(8, 8, 200));
    AddFile("ground.tex", FlatTexture(8, 8, 120));
    AddModel("Ground", GroundModel("ground", 8, 8, 12.0f, 0.0f, 0.0f, 1));
    AddModel("Crate", CrateModel(16));
    AddModel("Ball", BoxModel({"crate"}, {{0}}));
    Start("Material = blob\nShadowColour = 0.1 0.1 0.15 1\nunitSize = 0.25\n",
          "[blob]\nblend = alpha\n[crate]\ntype decal\n[ground]\ntype decal\n");
    PXShatter_Init();
    view.SetCameraLookAt(QEVector(0, 70, -110), QEVector(0, 5, 0));
    view.SetProjection(1.1f, 1.0f, 400.0f);
    view.SetFogPlanes(1000.0f, 2000.0f);
    QEVector3 sun = QEVector(0.3f, -1.0f, 0.4f);
    QEVector4 white = QEVector(0.9f, 0.9f, 0.85f, 1), sky = QEVector(0.35f, 0.35f, 0.4f, 1);
    view.SetLightDirection(0, &sun);
    view.SetLightColor(0, &white);
    view.SetAmbientColor(&sky);
    view.Use();
    ClearFrame(GXColor{110, 130, 160, 255});
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);

    auto scaled = [](float x, float y, float z, float s) {
        Matrix m = At(x, y, z);
        m.Scale3x3(&m, s);
        return m;
    };
    Model* ground = Place("Ground", At(0, 0, 0));
    Model* crate = Place("Crate", scaled(25, 0, 10, 10));
    ASSERT_TRUE(ground && crate);
    crate->EnableSubObject(SUBOBJECT_MESH, 1, false, SUBOBJECT_FLAG_HIDDEN);
    // Balls at three heights: their shadows shrink as they rise.
    const QEVector3 balls[] = {QEVector(-30, 8, 0), QEVector(-10, 30, 10), QEVector(8, 60, -10)};
    std::vector<Model*> ballModels;
    for (const QEVector3& b : balls) {
        ballModels.push_back(Place("Ball", scaled(b.x, b.y, b.z, 8)));
    }
    // The crate flies apart for a third of a second from a fixed roll.
    QERand_SetSeed(7);
    gUpdateTimeDelta = 1.0f / 60.0f;
    PXShatter* s = PXShatter_Add(crate, 40, 0.4f, 3, 0);
    ASSERT_NE(s, nullptr);
    QEVector3 up = QEVector(0, 3, 0);
    s->Explode(&up, 6, 2.5f, false, 0);
    for (int f = 0; f < 20; f++) {
        PXShatter_Update();
    }
    gUpdateTimeDelta = 0.0f;

    ground->Draw();
    PXShatter_Draw();
    for (Model* b : ballModels) {
        b->Draw();
    }
    for (const QEVector3& b : balls) {
        shadow.AddCastDown(b, 14, 0.9f, 70);
    }
    // A shadow under the crate's place, added on known ground.
    shadow.Add(QEVector(25, 0, 10), QEVector(0, 1, 0), 14, 1);
    shadow.Draw();
    Golden_ExpectEfbPicture("drop_shadows_shatter.png");
    PXShatter_Remove(s);
    PXShatter_Deinit();
}

} // namespace
