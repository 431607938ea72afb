// Stencil shadows through a call recorder: nothing begun when disabled or
// all off, one scene around the shadows that are on, no shadow with the
// camera inside, the light pushed out to 200 and the cut below 0.001, a
// disabled owner, and Deinit of a shadow never listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/QEProp.h"
#include "engine/render/model/Model.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/View.h"
#include "game/effects/screen/Shadow.h"

namespace {

// Swaps the shadow renderer's three functions for recorders and checks which calls the shadows
// make, in what order and with what light and length. Shadow_Draw goes through the list of shadows
// and opens a scene around them, while a shadow's own Draw makes only the render call. Recorded
// calls gather in one global list, emptied for each test and again wherever a test starts a fresh
// count. Tests build their shadows through Make, so that TearDown can take them off the list
// again.
struct Call {
    std::string what;
    QEVector3 light;
    float length;
};
std::vector<Call> gCalls;

void RecordBegin() { gCalls.push_back({"begin", {}, 0.0f}); }
void RecordRender(Model*, const QEVector3& light, float length, const QEVector3&) {
    gCalls.push_back({"render", light, length});
}
void RecordEnd(bool, bool, QEVector4*) { gCalls.push_back({"end", {}, 0.0f}); }

class ShadowTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        AddModel("Caster", BoxModel({"caster"}, {{0}, {0}}));
        Begin();
        saved = gShadowRenderer;
        gShadowRenderer = {RecordBegin, RecordRender, RecordEnd};
        gCalls.clear();
        model = Model::Create("Caster");
        ASSERT_NE(model, nullptr);
        model->GetLocalToWorld()->SetIdentity();
        // The camera far off to the side, looking at the model.
        view.SetCameraLookAt(QEVector(0.0f, 0.0f, -3000.0f), QEVector(0.0f, 0.0f, 0.0f));
        view.SetProjection(1.0f, 10.0f, 100000.0f);
        view.Use();
    }
    // The order matters: the shadows go first, since they were set up with the model and are
    // linked into a list that outlives the fixture. Drawing is enabled again because a test may
    // have left it off.
    void TearDown() override {
        for (StencilShadow* s : made) {
            s->Deinit();
        }
        Shadow_Enable(true);
        gShadowRenderer = saved;
        if (model) {
            model->Destroy();
        }
        ModelFixture::TearDown();
    }
    // Lit from straight above by default (the default direction is not a
    // unit vector).
    StencilShadow* Make(float lightDistance, QEProp* owner = nullptr, bool bDefaultDirection = false) {
        // The next free slot is the number made so far, so a test can call Make at most four
        // times, the size of the array.
        StencilShadow* s = &shadows[made.size()];
        QEVector3 down = QEVector(0.0f, -1.0f, 0.0f);
        s->Init(model, 300.0f, bDefaultDirection ? nullptr : &down, lightDistance, owner);
        made.push_back(s);
        return s;
    }
    // Only the kinds of call, in order, so a whole sequence can be compared at once.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> k;
        for (const Call& c : gCalls) {
            k.push_back(c.what);
        }
        return k;
    }

    ShadowRenderer saved = {};
    Model* model = nullptr;
    StencilShadow shadows[4] = {};
    std::vector<StencilShadow*> made;
};

using Names = std::vector<std::string>;

TEST_F(ShadowTest, NoSceneWhenDisabledOrAllOffAndOneAroundTheShadowsOn) {
    Shadow_Draw();
    EXPECT_TRUE(gCalls.empty()) << "empty list";
    StencilShadow* a = Make(500.0f, nullptr, true);
    StencilShadow* b = Make(500.0f);
    Shadow_Enable(false);
    Shadow_Draw();
    EXPECT_TRUE(gCalls.empty()) << "disabled";
    Shadow_Enable(true);
    a->bOn = b->bOn = false;
    Shadow_Draw();
    EXPECT_TRUE(gCalls.empty()) << "all off";
    b->bOn = true;
    Shadow_Draw();
    EXPECT_EQ(Kinds(), (Names{"begin", "render", "end"}));
    EXPECT_FLOAT_EQ(gCalls[1].length, 300.0f);
    // Nested begins open and close one scene.
    gCalls.clear();
    Shadow_BeginDraw();
    Shadow_Draw();
    Shadow_EndDraw();
    EXPECT_EQ(Kinds(), (Names{"begin", "render", "end"}));
}

TEST_F(ShadowTest, TheLightIsPushedOutToTwoHundredAndCutBelowAThousandth) {
    // A distance of 50 is under the minimum of 200, so the light must end up four times as far
    // out.
    StencilShadow* s = Make(50.0f);
    const QEVector3 centre = s->GetModelCentre();
    s->Draw();
    // No begin or end here: the scene belongs to Shadow_Draw, not to the single shadow.
    ASSERT_EQ(Kinds(), (Names{"render"}));
    const QEVector3 d = gCalls[0].light - centre;
    EXPECT_NEAR(d.Magnitude(), 200.0f, 0.01f) << "pushed out";
    EXPECT_GT(d.y, 0.0f) << "along the same direction, above the model";
    gCalls.clear();
    // A light at the centre has no length and so no direction along which it could be pushed out;
    // it falls under the 0.001 cut.
    s->Draw(&centre, true);
    EXPECT_TRUE(gCalls.empty()) << "a light at the centre draws nothing";
    s->Draw(&centre, false);
    EXPECT_EQ(Kinds(), (Names{"render"})) << "without the camera test the light is used as given";
}

TEST_F(ShadowTest, ACameraInsideTheModelsRadiusDrawsNoShadow) {
    StencilShadow* s = Make(500.0f);
    const QEVector3 centre = s->GetModelCentre();
    // The camera stands ten units beyond the radius and the shadow is still skipped, so the limit
    // includes a margin.
    view.SetCameraLookAt(centre + QEVector(0.0f, 0.0f, -(s->radius + 10.0f)), centre);
    view.Use();
    s->Draw();
    EXPECT_TRUE(s->bSkip);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ShadowTest, ACameraInTheVolumeMovesTheLightAside) {
    StencilShadow* s = Make(500.0f);
    const QEVector3 centre = s->GetModelCentre();
    QEVector3 light;
    // The unmoved light, 500 straight above the model, is the reference for how far Draw shifts
    // it.
    s->GetLightPos(&light);
    // Under the model, on the volume's axis, a little to the side.
    view.SetCameraLookAt(centre + QEVector(5.0f, -150.0f, 0.0f), centre);
    view.Use();
    s->Draw();
    ASSERT_EQ(Kinds(), (Names{"render"}));
    // The camera is 150 below the centre, within the shadow's length of 300, and 5 towards +x, so
    // the light has to move to +x as well. The upper bound keeps this a lean and not a wild jump.
    EXPECT_GT(gCalls[0].light.x, light.x + 1.0f) << "the light leans over the camera, the volume away from it";
    EXPECT_LT(gCalls[0].light.x, light.x + 500.0f);
}

TEST_F(ShadowTest, ADisabledOwnerDrawsNothingAndAnUnlistedDeinitChangesNothing) {
    QEProp owner;
    // A mask of 0 leaves the owner enabled; writing 0 again further down undoes Disable.
    owner.groupMask = 0;
    StencilShadow* s = Make(500.0f, &owner);
    owner.Disable();
    Shadow_Draw();
    // Unlike a shadow with bOn false, one whose owner is disabled still opens the scene; the owner
    // is looked at only when the shadow itself is drawn.
    EXPECT_EQ(Kinds(), (Names{"begin", "end"})) << "still listed, not drawn";
    // Zeroed and never given to Init, so its null pNext must not be taken for the rest of the list
    // when it is removed.
    StencilShadow stray = {};
    stray.Deinit();
    owner.groupMask = 0;
    gCalls.clear();
    Shadow_Draw();
    EXPECT_EQ(Kinds(), (Names{"begin", "render", "end"})) << "the list is whole";
    EXPECT_EQ(s->pNext, nullptr);
}

} // namespace
