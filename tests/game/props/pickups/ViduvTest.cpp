// The Viduv on a model with a script that has "Idle01" only: the action
// press that starts its cutscene prop (its frame, its sphere, its update
// distance), the cutscene's end with and without a skip and another
// cutscene's end, the rewards and their zero cases, the record across
// visits, and the bounded choice of the next idle.
#include "game/props/pickups/Viduv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/actors/ShadowQueue.h"
#include "game/flow/CutsceneSystemDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/PropMaker.h"

namespace {

// With a single animation in the script, no second, different idle can be found for the Viduv to
// change to.
const char* kScript = R"(
mesh viduv
skeleton none
anim Idle01
0-10
)";

// The amounts are kept in order and other messages are dropped, so an empty list means that no
// award was sent, which differs from an award of zero.
class FindingHero : public HeroDouble {
public:
    PXInput* GetInput() override { return pInput; }
    void Message(QEMessage* m) override {
        if (m->id == MSG_AWARD_ITEM) {
            awards.push_back(static_cast<AwardItemMsg*>(m)->amount);
        }
    }
    PXInput* pInput = nullptr;
    std::vector<int> awards;
};

// The cutscene prop: it counts the begin messages.
class CutsceneCounter : public QEProp {
public:
    void Message(QEMessage* m) override { begun += m->id == MSG_CUTSCENE_BEGIN ? 1 : 0; }
    int begun = 0;
};

CutsceneSystemDouble gCutscenes;

// It stands in for the cutscene system's own answer: the hook set in SetUp compares a prop with
// it, so a test decides whose cutscene is ending.
QEProp* gCurrentCutscene = nullptr;
int gSaves = 0;

class ViduvTest : public ModelFixture {
protected:
    static constexpr float kDt = 1.0f / 30.0f;

    void SetUp() override {
        AddModel("viduv", BoxModel({"skin"}, {{0}}));
        AddFile("viduv.bad.bni", CompileIniText(kScript));
        Begin();
        QEAnimScript_InitModule();
        savedDt = gUpdateTimeDelta;
        // The time step is a global shared with other tests, so the old value is kept and put back
        // in TearDown.
        gUpdateTimeDelta = kDt;
        gb = GameGlobals();
        gb.SetHero(&hero);
        gb.pInputRegistry = &registry;
        input.Init(INPUT_PAD0);
        hero.pInput = &input;
        controller.Init(hero.GetProp(), &input, &registry);
        // The hero begins far outside the 300 sphere, so no test starts a cutscene without moving
        // him.
        HeroAt(1000.0f);
        GetGameData()->GetCollectableData(ViduvDescriptor::RECORD)->Setup(32);
        QESceneManager::PropResolver_Init();
        cutscene.pDescriptor = nullptr;
        cutscene.Init();
        // The id is what the placement line names, and the prop is registered with the resolver
        // before any Viduv looks for it.
        cutscene.id = 40;
        QESceneManager::PropResolver_Add(&cutscene, "cutscene");
        gCurrentCutscene = nullptr;
        gSaves = 0;
        gCutsceneServices.IsCurrentCutsceneProp = [](QEProp* p) { return p == gCurrentCutscene; };
        gMenuServices.AutosaveActivate = [] { gSaves++; };
        // The list of types is static and outlives a test, so it is emptied before this test's
        // type joins it.
        ViduvDescriptor::ClearStatics();
        type = maker.Type<ViduvDescriptor, Viduv>("BadFile = viduv\nMaxUpdateDist = 2000\n");
    }
    void TearDown() override {
        maker.Clear();
        // Clearing the maker must also take each type out of the static list; a leftover would
        // point to freed memory in the next test.
        EXPECT_EQ(ViduvDescriptor::pFirstDesc, nullptr);
        QESceneManager::PropResolver_Deinit();
        GetGameData()->GetCollectableData(ViduvDescriptor::RECORD)->Free();
        gb = GameGlobals();
        gCutsceneServices = CutsceneServices{};
        gMenuServices = MenuServices{};
        QEAnimScript::templates.Deinit();
        gUpdateTimeDelta = savedDt;
        ModelFixture::TearDown();
    }
    Viduv* Make(const std::string& lines = "") {
        return maker.Make<ViduvDescriptor, Viduv>(type, "pos = 0 0 0\n" + CutsceneLine() + lines);
    }
    // The number is read from the prop itself, so the line and the registered prop cannot drift
    // apart.
    std::string CutsceneLine() const { return "CutscenePropID = " + std::to_string(cutscene.id) + "\n"; }
    void HeroAt(float x) { hero.matrix.SetTranslation(QEVector(x, 0.0f, 0.0f)); }
    void Frame(Viduv* v, bool bPress) {
        gb.gameTime += kDt;
        // The old value is saved before the new one is written, since a press is recognised by
        // comparing them. Values of 0 then 1 make a fresh press; 1 then 1 make a held button. The
        // registry passes this on before the Viduv updates.
        input.prevControls[4] = input.controls[4];
        input.controls[4] = bPress ? 1.0f : 0.0f;
        registry.Update();
        v->Update();
    }
    void Stop(Viduv* v, bool bSkipped) {
        CutsceneStopMsg stop;
        stop.bSkipped = bSkipped ? 1 : 0;
        v->Message(&stop);
    }

    FindingHero hero;
    InputRegistry registry;
    PXInput input;
    InputController controller;
    CutsceneCounter cutscene;
    PropMaker maker;
    ViduvDescriptor* type = nullptr;
    float savedDt = 0.0f;
};

TEST_F(ViduvTest, OnlyAFreshPressInsideTheSphereAndWithinReachStartsTheCutscene) {
    struct Case {
        float heroX;
        float cameraDistance;
        std::vector<bool> presses; // one a frame, the hero already in place
        int want;
    };
    // Each case but the held one changes a single condition. A button held for three frames must
    // count once, on its first frame.
    const std::vector<Case> cases = {
        {100.0f, 500.0f, {false, true}, 1},        // a press inside
        {100.0f, 500.0f, {false, true, true, true}, 1}, // held: its first frame only
        {400.0f, 500.0f, {false, true}, 0},        // outside the 300 sphere
        {100.0f, 2500.0f, {false, true}, 0},       // beyond the type's update distance
    };
    for (const Case& c : cases) {
        cutscene.begun = 0;
        input.controls[4] = input.prevControls[4] = 0.0f;
        Viduv* v = Make();
        HeroAt(c.heroX);
        // The distance is stored squared: 2500 becomes 6,250,000, above the 4,000,000 of the
        // type's limit of 2000, while 500 is well below it.
        v->distanceSq = c.cameraDistance * c.cameraDistance;
        for (bool bPress : c.presses) {
            Frame(v, bPress);
        }
        EXPECT_EQ(cutscene.begun, c.want) << "hero at " << c.heroX << ", camera " << c.cameraDistance;
        // Earlier Viduvs live until TearDown, so this one is unhooked, or it would go on hearing
        // the presses of later cases.
        registry.RemoveListener(&v->listener);
    }
}

TEST_F(ViduvTest, OnlyItsOwnWatchedCutscenePaysAndDisablesIt) {
    struct Case {
        const char* lines;
        bool bOwn;
        bool bSkipped;
        std::vector<int> awards;
        bool bDone;
    };
    // A skipped cutscene and somebody else's pay nothing and leave the Viduv to be found. A reward
    // of zero still finishes it, but without an award message.
    const std::vector<Case> cases = {
        {"", true, false, {100}, true},                 // the default reward
        {"OpalReward = 40\n", true, false, {40}, true},
        {"OpalReward = 0\n", true, false, {}, true},    // no award message
        {"", true, true, {}, false},                    // skipped
        {"", false, false, {}, false},                  // another cutscene's end
    };
    for (const Case& c : cases) {
        hero.awards.clear();
        gSaves = 0;
        Viduv* v = Make(std::string("ViduvNumber = 3\n") + c.lines);
        v->SimpleMessage(MSG_CUTSCENE_START);
        EXPECT_FALSE(v->flags & PROPFLAG_UPDATING);
        gCurrentCutscene = c.bOwn ? &cutscene : nullptr;
        Stop(v, c.bSkipped);
        EXPECT_EQ(hero.awards, c.awards) << c.lines << c.bOwn << c.bSkipped;
        EXPECT_EQ(v->bDone, c.bDone) << c.lines << c.bOwn << c.bSkipped;
        EXPECT_EQ(v->IsDisabled(), c.bDone);
        EXPECT_EQ(gSaves, c.bDone ? 1 : 0);
        EXPECT_EQ(GetGameData()->GetCollectableData(ViduvDescriptor::RECORD)->GetCollected(3), c.bDone);
        // The start message took the update flag away, and each kind of stop gives it back, even
        // where the Viduv ends up disabled.
        EXPECT_TRUE(v->flags & PROPFLAG_UPDATING) << "the stop resumes its update";
        // Every case uses number 3, so the record is emptied, or the next Viduv would count as
        // already found.
        GetGameData()->GetCollectableData(ViduvDescriptor::RECORD)->Clear();
    }
}

TEST_F(ViduvTest, ItsStoneWaitsDisabledAndIsBroughtToTheHeroWithThePay) {
    CollectableDescriptor stoneType;
    stoneType.Init();
    stoneType.LoadDone();
    Collectable stone;
    stone.pDescriptor = &stoneType;
    stone.Init();
    stone.LoadDone();
    // Load is used in place of Make so that the stone can be handed over before Resolve and Reset,
    // which place it and switch it off.
    Viduv* v = maker.Load<ViduvDescriptor, Viduv>(type, "pos = 30 0 40\nStoneReward = 3\nStoneNumber = 5\n" +
                                                            CutsceneLine());
    v->pStone = &stone;
    v->Resolve();
    v->Reset();
    EXPECT_TRUE(stone.IsDisabled());
    EXPECT_EQ(stone.GetTypeID(), 5);
    EXPECT_FLOAT_EQ(stone.GetPos().x, 30.0f);
    gCurrentCutscene = &cutscene;
    Stop(v, false);
    EXPECT_FALSE(stone.IsDisabled());
    // The stone appears at scale zero, although it is already enabled.
    EXPECT_FLOAT_EQ(stone.scale, 0.0f);
    // The Viduv outlives this function's locals, so it drops the stone first. The stone then goes
    // before the type it points to.
    v->pStone = nullptr;
    stone.Deinit();
    stoneType.Deinit();
}

TEST_F(ViduvTest, AnUnnumberedViduvIsFoundAgainOnEveryVisitAndANumberedOneOnce) {
    struct Case {
        const char* lines;
        bool bGoneNextVisit;
    };
    for (const Case& c : {Case{"ViduvNumber = -1\n", false}, Case{"ViduvNumber = 2\n", true}}) {
        Viduv* v = Make(c.lines);
        gCurrentCutscene = &cutscene;
        Stop(v, false);
        // Reset alone must not make a finished Viduv available again. A new one built from the
        // same lines plays the next visit, where only the record can tell that it was found;
        // number -1 leaves nothing there.
        v->Reset();
        EXPECT_TRUE(v->bDone) << "done stays done in the visit: " << c.lines;
        Viduv* next = Make(c.lines);
        EXPECT_EQ(next->IsDisabled(), c.bGoneNextVisit) << c.lines;
        EXPECT_EQ(next->bDone, c.bGoneNextVisit) << c.lines;
    }
}

TEST_F(ViduvTest, WithoutTwoDifferentIdlesTheChoiceGivesUpAfterEightDraws) {
    // This type names no script file, so it has no idles of its own and every draw fails to
    // produce a usable change.
    ViduvDescriptor* bare = maker.Type<ViduvDescriptor, Viduv>("");
    Viduv* v = maker.Make<ViduvDescriptor, Viduv>(bare, "pos = 0 0 0\n");
    QEAnimScript script;
    script.Init("viduv", nullptr);
    v->animScript = &script;
    QERand_SetSeed(77);
    v->UpdateAnimation();
    // The next number drawn shows how many were used up before it. Replaying the same seed with
    // exactly MAX_IDLE_DRAWS draws must lead to the same number; one draw more or fewer would
    // shift the sequence.
    const int after = QERand_Int(0, 1000000);
    QERand_SetSeed(77);
    for (int i = 0; i < Viduv::MAX_IDLE_DRAWS; i++) {
        QERand_Int(0, ViduvDescriptor::IDLE_COUNT);
    }
    EXPECT_EQ(after, QERand_Int(0, 1000000)) << "eight draws, then the current animation is kept";
    EXPECT_EQ(script.GetCurrentAnim(), nullptr);
    // The script is a local, so it is detached before it is torn down.
    v->animScript = nullptr;
    script.Deinit();
}

TEST_F(ViduvTest, ANormalModeCutsceneHidesItAndItsShadow) {
    struct Case {
        bool bPlaying;
        int mode;
        int shadows;
    };
    ShadowQueue queue;
    gb.pDropShadow = &queue.shadow;
    gCutsceneServices.GetMainSystem = [] { return static_cast<CutsceneSystemBase*>(&gCutscenes); };
    Viduv* v = Make();
    // Only a cutscene that is playing in mode 0 hides the Viduv. Mode 0 with nothing playing, and
    // mode 1 while playing, both leave one shadow in the queue.
    for (const Case& c : {Case{false, 0, 1}, Case{true, 0, 0}, Case{true, 1, 1}}) {
        gCutscenes.bPlaying = c.bPlaying;
        gCutscenes.mode = c.mode;
        // The queue is emptied before each draw, so the count belongs to this case alone.
        queue.shadow.Reset();
        v->Draw();
        EXPECT_EQ(queue.shadow.GetQueuedCount(), c.shadows) << "playing " << c.bPlaying << " mode " << c.mode;
    }
    gb.pDropShadow = nullptr;
}

} // namespace
