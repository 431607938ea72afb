// The cloth object over a model with two hanging grids: its set-up, gravity,
// friction, iterations and the wind force.
#include "game/actors/ClothObject.h"

#include <gtest/gtest.h>

#include "engine/collision/QECloth.h"
#include "engine/collision/SoftBody.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/ModelFixture.h"

namespace {

// Each test gets a fresh fixture, so models, descriptor and object are never shared between tests.
class ClothObjects : public ModelFixture {
protected:
    void SetUp() override {
        SoftBody_Init();
        gClothManager.Init();
        MdlModel model = BoxModel({"wood", "cloth"}, {{0}});
        MdlCustom cloth;
        cloth.type = 2;
        const float top[3] = {0, 0, 0};
        // Two cloths let the tests catch a setting that reaches only the first one.
        cloth.cloths = {Mdl_GridCloth("cape_a", 3, 3, 1.0f, top, 1, true, -1),
                        Mdl_GridCloth("cape_b", 3, 3, 1.0f, top, 1, true, -1)};
        model.custom = {cloth};
        AddModel("Cape", model);
        AddModel("Plain", BoxModel({"wood"}, {{0}}));
        Begin();
    }
    void TearDown() override {
        // The object goes first because its ppCloths entries point at cloths belonging to the
        // models destroyed below.
        object.Deinit();
        for (Model* m : made) {
            m->Destroy();
        }
        ModelFixture::TearDown();
    }
    Model* Make(const char* name) {
        Model* m = Model::Create(name);
        // A fatal ASSERT_NE can't be used here, since it needs a function returning void.
        EXPECT_NE(m, nullptr);
        made.push_back(m);
        return m;
    }
    std::vector<Model*> made;
    ClothObjectDescriptor desc;
    ClothObject object;
};

TEST_F(ClothObjects, SetUpAndSettingsReachEveryCloth) {
    Model* m = Make("Cape");
    ASSERT_EQ(m->GetNmbrOfClothObjects(), 2);
    object.Init(m, &desc, false);
    // Fatal, because the loop below indexes ppCloths up to this count.
    ASSERT_EQ(object.count, 2);
    EXPECT_EQ(object.windScale, 1.0f);
    for (int i = 0; i < 2; i++) {
        QECloth* c = object.ppCloths[i];
        // Pointer equality: the object works on the model's own cloths, not on copies.
        ASSERT_EQ(c, m->GetClothObject(i));
        EXPECT_EQ(c->forceCount, 2);
        EXPECT_EQ(c->iterations, 3);
        EXPECT_EQ(c->friction, 1.0f);
        EXPECT_EQ(c->forces[0].value.y, -1000.0f);
        EXPECT_EQ(c->forces[0].kind, 0);
    }
    // Gravity is passed as a positive strength and stored negated on y, so 980 is read back as
    // -980 in force slot 0.
    object.SetGravity(980.0f);
    object.SetFriction(0.25f);
    object.SetIterations(5);
    object.windScale = 0.5f;
    // The new values are checked only after Update, so the test doesn't pin down whether the
    // setters or Update write them.
    object.Update();
    for (int i = 0; i < 2; i++) {
        QECloth* c = object.ppCloths[i];
        EXPECT_EQ(c->forces[0].value.x, 0.0f);
        EXPECT_EQ(c->forces[0].value.y, -980.0f);
        EXPECT_EQ(c->friction, 0.25f);
        EXPECT_EQ(c->iterations, 5);
        EXPECT_EQ(c->forces[1].kind, 1) << "the wind force";
    }
    object.Reset();
}

TEST_F(ClothObjects, AModelWithoutClothTakesNothing) {
    object.Init(Make("Plain"), &desc, false);
    EXPECT_EQ(object.count, 0);
    EXPECT_EQ(object.ppCloths, nullptr);
    // With no cloths and a null array, these calls pass simply by returning without a crash.
    object.SetGravity(10.0f);
    object.Update();
}

} // namespace
