// The objective pointer over a scene that says which props are enabled and
// sections that count their draws: its eight slots, targets dropping out,
// the sections a target asks for, and the size and fade by the hero's
// distance.
#include "game/props/mission/ObjectivePointer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene/SceneFixture.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"

namespace {

class EnabledScene : public TestScene {
public:
    bool IsEnabled(QEProp* prop, int) override { return !prop->IsDisabled(); }
};

// A prop with a matrix and a box 100 wide, 200 high, 50 deep; a target may
// clear section bits as a trigger without its arrow does.
class Placed : public QEProp {
public:
    Placed() {
        pDescriptor = nullptr;
        Init();
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        box.min = QEVector(-50.0f, 0.0f, -25.0f, 0.0f);
        box.size = QEVector(100.0f, 200.0f, 50.0f, 0.0f);
        pBoundingVolume = &box;
    }
    void Draw() override { draws++; }
    void Message(QEMessage* m) override {
        if (m->id == MSG_DRAW_POINTER_SECTION) {
            static_cast<DrawPointerSectionMsg*>(m)->mask &= keep;
            asked++;
        }
    }
    Matrix matrix;
    BoundingVolume box = {};
    u32 keep = 7;
    int draws = 0;
    int asked = 0;
};

class ObjectivePointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QESceneManagerInit init = {};
        init.propDistanceScale = 1.0f;
        scene.Init(&init);
        type.Init();
        pointer.pDescriptor = &type;
        pointer.Init();
        // The section types are not in this scene: given by hand.
        pointer.pFlare = &flare;
        pointer.pTube = &tube;
        pointer.Resolve();
        savedHero = gb.pHeroInterface;
        gb.pHeroInterface = &hero;
    }
    void TearDown() override {
        gb.pHeroInterface = savedHero;
        gb.pObjectivePointer = nullptr;
        pointer.Deinit();
        scene.Deinit();
    }
    int Held() const {
        int n = 0;
        for (QEProp* t : pointer.targets) {
            n += t != nullptr;
        }
        return n;
    }

    EnabledScene scene;
    ObjectivePointerDescriptor type{};
    ObjectivePointer pointer{};
    Placed flare, tube;
    HeroDouble hero;
    BaseHeroInterface* savedHero = nullptr;
};

TEST_F(ObjectivePointerTest, EightSlotsOneEachAndTargetsGoingOffDropOut) {
    EXPECT_NE(type.flags & 0x42u, 0u);
    EXPECT_TRUE(pointer.IsDisabled()) << "disabled until a target comes";
    Placed props[9];
    for (int i = 0; i < 9; i++) {
        pointer.SetProp(&props[i], true);
    }
    pointer.SetProp(&props[0], true);
    pointer.SetProp(nullptr, true);
    EXPECT_EQ(Held(), 8) << "the ninth is ignored, a repeat keeps its one slot";
    EXPECT_EQ(pointer.FindProp(&props[8]), -1);
    EXPECT_EQ(pointer.FindProp(&props[3]), 3);
    EXPECT_FALSE(pointer.IsDisabled());
    EXPECT_FALSE(flare.IsDisabled()) << "the sections follow the pointer";
    pointer.SetProp(&props[3], false);
    pointer.SetProp(&props[8], true);
    EXPECT_EQ(pointer.FindProp(&props[8]), 3) << "the first empty slot";
    // Targets whose chunk goes off leave on the next update; the last one
    // gone disables the pointer.
    for (int i = 0; i < 9; i++) {
        props[i].Disable();
    }
    props[5].Enable();
    pointer.Update();
    EXPECT_EQ(Held(), 1);
    props[5].Disable();
    pointer.Update();
    EXPECT_EQ(Held(), 0);
    EXPECT_TRUE(pointer.IsDisabled());
    EXPECT_TRUE(tube.IsDisabled());
}

TEST_F(ObjectivePointerTest, EachTargetGetsTheSectionsItAsksForAndCutscenesHideThem) {
    Placed a, b;
    b.keep = ~(u32)POINTER_SECTION_FLARE;
    pointer.SetProp(&a, true);
    pointer.SetProp(&b, true);
    pointer.Draw();
    EXPECT_EQ(a.asked + b.asked, 2);
    EXPECT_EQ(flare.draws, 1) << "b asked for no flare";
    EXPECT_EQ(tube.draws, 2);
    QEMessage start = {MSG_CUTSCENE_START};
    pointer.Message(&start);
    pointer.Draw();
    EXPECT_EQ(tube.draws, 2);
    QEMessage stop = {MSG_CUTSCENE_STOP};
    pointer.Message(&stop);
    pointer.Draw();
    EXPECT_EQ(tube.draws, 4);
    // Without its arrow type the pointer still places the rest and never
    // reaches for an arrow.
    EXPECT_EQ(pointer.pArrow, nullptr);
}

TEST_F(ObjectivePointerTest, AtThreeHundredAndSeventyFiveTheTubeIsAQuarterHighAndTheFadeHalf) {
    Placed target;
    target.matrix.SetTranslation(QEVector(1000.0f, 0.0f, 0.0f));
    struct Row {
        float distance;
        float alpha;
        float tubeHeight; // the tube's y row length: box height / 100, shrunk
    } rows[] = {
        {375.0f, 0.5f, 0.5f},  // 2 x 0.25
        {750.0f, 1.0f, 1.0f},  // 2 x 750 / 1500
        {1500.0f, 1.0f, 2.0f}, // full height
        {3000.0f, 1.0f, 2.0f},
        {0.0f, 0.0f, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        hero.matrix.SetTranslation(QEVector(1000.0f - r.distance, 0.0f, 0.0f));
        pointer.MoveToProp(&target);
        EXPECT_NEAR(flare.fadeAlpha, r.alpha, 1e-5f);
        EXPECT_NEAR(tube.fadeAlpha, r.alpha, 1e-5f);
        EXPECT_NEAR(tube.matrix.m[5], r.tubeHeight, 1e-5f);
        EXPECT_NEAR(flare.matrix.m[5], 2.0f, 1e-5f) << "the flare keeps the target's size";
        EXPECT_NEAR(flare.matrix.m[0], 1.0f, 1e-5f);
        EXPECT_NEAR(tube.matrix.Translation3()->x, 1000.0f, 1e-3f) << "on the target";
    }
}

TEST_F(ObjectivePointerTest, TheServicesReachOnlyTheLevelsPointer) {
    ObjectivePointer::InstallServices();
    Placed a;
    gCharacterServices.ObjectivePointerAdd(&a);
    EXPECT_EQ(Held(), 0) << "gb holds no pointer";
    gb.pObjectivePointer = &pointer;
    gCharacterServices.ObjectivePointerAdd(&a);
    EXPECT_EQ(Held(), 1);
    gCharacterServices.ObjectivePointerRemove(&a);
    EXPECT_EQ(Held(), 0);
    Placed stranger;
    gb.pObjectivePointer = &stranger; // a prop of another class by that name
    gCharacterServices.ObjectivePointerAdd(&a);
    EXPECT_EQ(Held(), 0);
    gCharacterServices = {};
}

} // namespace
