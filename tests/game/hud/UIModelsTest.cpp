// The model widgets' material state around a draw (depth reads and cull
// mode back, the model's own texture back after an aliased draw) on a made
// model, and the depth clear's empty resources.
#include <gtest/gtest.h>

#include "engine/render/material/Material.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/material/Texture.h"
#include "game/hud/UIModels.h"

namespace {

class UIModels : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        AddModel("boxes", BoxModel({"a", "b"}, {{0}, {0, 1}}));
        Begin("[a]\n[b]\n[other]\n");
        UIObject_MenuStringsInit(4 * 1024);
        view.Init();
        view.Use();
    }
    void TearDown() override {
        for (UIModel* m : made) {
            m->pModel = nullptr; // the fixture's scene owns it
            m->Destroy();
        }
        View::pCurrentView = nullptr;
        UIObject_MenuStringsDeinit();
        ModelFixture::TearDown();
    }
    template <class T>
    T* Make() {
        T* m = (T*)T::descriptor.CreateInstance();
        m->pModel = Model::Create("boxes");
        made.push_back(m);
        return m;
    }
    std::vector<UIModel*> made;
    View view;
};

} // namespace

TEST_F(UIModels, NoDepthReadModelsLeaveDepthReadsOnAndCullModeOne) {
    NoZReadModel* flat = Make<NoZReadModel>();
    NoZReadAnimatedModel* animated = Make<NoZReadAnimatedModel>();
    ASSERT_TRUE(flat->pModel && animated->pModel);
    EXPECT_EQ(flat->cullMode, 1u);
    Material* a = flat->pModel->GetSubObjectMaterial(1, 0);
    Material* b = flat->pModel->GetSubObjectMaterial(1, 1);
    ASSERT_TRUE(a && b);
    for (Material* m : {a, b}) {
        m->flags |= MATERIAL_FLAG_NO_ZTEST;
        m->SetCullMode(2);
    }
    flat->cullMode = 3;
    RenderContext ctx;
    flat->Draw(ctx);
    for (Material* m : {a, b}) {
        EXPECT_FALSE(m->flags & MATERIAL_FLAG_NO_ZTEST);
        EXPECT_EQ(m->GetCullMode(), 1);
    }
    a->flags |= MATERIAL_FLAG_NO_ZTEST;
    animated->Draw(ctx);
    EXPECT_FALSE(a->flags & MATERIAL_FLAG_NO_ZTEST);
}

TEST_F(UIModels, AliasModelDrawsTheAliasOnceAndKeepsItsOwnTexture) {
    AliasModel* model = Make<AliasModel>();
    ASSERT_TRUE(model->pModel);
    EXPECT_EQ(model->aliasMaterial, nullptr);
    Material* own = model->pModel->GetSubObjectMaterial(0, 0);
    ASSERT_TRUE(own);
    Texture* mine = own->pTexture;
    RenderContext ctx;
    model->Draw(ctx);
    EXPECT_EQ(own->pAlias, nullptr) << "without an alias its own texture";
    Material* other = Material::Create("other");
    ASSERT_TRUE(other);
    // The other material's texture, held by it: the alias takes a reference
    // for the draw and gives it back.
    Texture otherTexture = {};
    otherTexture.refCount = 1;
    Texture* savedTexture = other->pTexture;
    other->pTexture = &otherTexture;
    model->aliasMaterial = other;
    model->Draw(ctx);
    EXPECT_EQ(own->pAlias, nullptr) << "the alias lasts for the draw only";
    EXPECT_EQ(own->pTexture, mine);
    EXPECT_EQ(otherTexture.refCount, 1);
    other->pTexture = savedTexture;
    model->aliasMaterial = nullptr;
}
