// The UI model's material helpers over every sub-object and the overlays
// chained behind, and the cloth reset that puts the cloth at rest in the
// model's screen pose.
#include <gtest/gtest.h>

#include "engine/collision/QECloth.h"
#include "engine/render/material/Material.h"
#include "engine/render/ModelFixture.h"
#include "framework/ui/UIElements.h"

namespace {

class UIModelTest : public ModelFixture {
protected:
    void TearDown() override {
        ui.FreeResources();
        ui.Deinit();
        ModelFixture::TearDown();
    }
    UIModel ui;
};

} // namespace

// Two sub-objects of one and two slots; material "b" is also the overlay
// behind "a", and "c" is reached only as the overlay behind "b".
TEST_F(UIModelTest, FlagHelpersReachEveryMaterialAndOverlayAndKeepTheCullBits) {
    AddModel("boxes", BoxModel({"a", "b", "c"}, {{0}, {0, 1}}));
    Begin("[a]\n[b]\n[c]\n");
    ui.Init();
    ui.pModel = Model::Create("boxes");
    ASSERT_TRUE(ui.pModel);
    Material* a = ui.pModel->GetSubObjectMaterial(1, 0);
    Material* b = ui.pModel->GetSubObjectMaterial(1, 1);
    Material* c = Material::Create("c");
    ASSERT_TRUE(a && b && c && a != b && b != c);
    a->pOverlay = b;
    b->pOverlay = c;
    c->pOverlay = nullptr;
    Material* all[] = {a, b, c};
    for (Material* m : all) {
        m->flags = 0x1;
        m->SetCullMode(2);
    }

    const struct {
        const char* what;
        void (*apply)(UIModel*);
        u32 flags; // below the cull bits
        int cull;
    } steps[] = {
        {"SetMatFlag with cull bits", [](UIModel* u) { u->SetMatFlag(0x20u | MATERIAL_CULL_MASK); }, 0x21, 2},
        {"DisableZRead", [](UIModel* u) { u->DisableZRead(); }, 0x21 | MATERIAL_FLAG_NO_ZTEST, 2},
        {"ClearMatFlag with cull bits", [](UIModel* u) { u->ClearMatFlag(0x1u | MATERIAL_CULL_MASK); },
         0x20 | MATERIAL_FLAG_NO_ZTEST, 2},
        {"EnableZRead", [](UIModel* u) { u->EnableZRead(); }, 0x20, 2},
        {"SetMatCullMode", [](UIModel* u) { u->SetMatCullMode(1 | 4); }, 0x20, 1},
    };
    for (const auto& s : steps) {
        s.apply(&ui);
        for (Material* m : all) {
            EXPECT_EQ(m->flags & ~MATERIAL_CULL_MASK, s.flags) << s.what << " on " << m->name;
            EXPECT_EQ(m->GetCullMode(), s.cull) << s.what << " on " << m->name;
        }
    }
    a->pOverlay = nullptr;
    b->pOverlay = nullptr;
    c->Destroy();
}

// A cloth left swinging far from the model starts again at rest on the
// model's bind pose under the matrix the screen position gives; the view's
// projection is left as it was.
TEST_F(UIModelTest, ResetClothPutsTheClothAtRestInItsScreenPose) {
    MdlModel caped = BoxModel({"wood", "cloth"}, {{0}});
    MdlCustom cloth;
    cloth.type = 2;
    const float top[3] = {0, 0, 0};
    cloth.cloths = {Mdl_GridCloth("cape", 3, 3, 1.0f, top, 1, true, -1)};
    caped.custom = {cloth};
    AddModel("caped", caped);
    Begin("[wood]\n[cloth]\n");
    ui.Init();
    ui.pModel = Model::Create("caped");
    ASSERT_TRUE(ui.pModel);
    ASSERT_EQ(ui.pModel->GetNmbrOfClothObjects(), 1);
    ui.pModel->GetLocalToWorld()->SetIdentity();
    QECloth* c = ui.pModel->GetClothObject(0);
    ASSERT_TRUE(c && c->NodeCount() > 0);
    for (int i = 0; i < c->NodeCount(); i++) {
        c->pNodes[i].pos = QEVector(500.0f + i, -300.0f, 7.0f);
        c->pNodes[i].prev = QEVector(0.0f, 0.0f, 0.0f);
    }
    ui.GetAttributes().position = QEVector(40.0f, 30.0f, 2.0f);
    ui.GetAttributes().flags |= UIATTR_POSITION;

    View* v = View::GetCurrent();
    ASSERT_TRUE(v);
    v->SetOrtho(true);
    ui.ResetCloth();
    EXPECT_TRUE(v->SetOrtho(false)) << "the projection is restored";

    // Where UpdateMatrix puts the model: the screen point at depth 1000 (z + 1),
    // seen from the origin down +z.
    QEVector3 at;
    v->TransformPoint2Dto3D(40.0f, 30.0f, 3000.0f, &at);
    const Matrix* m = ui.pModel->GetLocalToWorld();
    EXPECT_FLOAT_EQ(m->m[12], at.x);
    EXPECT_FLOAT_EQ(m->m[13], at.y);
    EXPECT_FLOAT_EQ(m->m[14], at.z);
    ASSERT_GT(at.z, 100.0f);
    for (int i = 0; i < c->NodeCount(); i++) {
        const ClothNode& n = c->pNodes[i];
        EXPECT_FLOAT_EQ(n.pos.x, n.prev.x) << i;
        EXPECT_FLOAT_EQ(n.pos.y, n.prev.y) << i;
        EXPECT_FLOAT_EQ(n.pos.z, n.prev.z) << i;
        // A 3 x 3 grid of spacing 1 hangs within 3 units of the model's origin.
        EXPECT_LT((n.pos - at).MagSquared(), 9.01f) << i;
    }
}
