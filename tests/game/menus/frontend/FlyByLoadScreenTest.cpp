// The fly-by loading screen: the camera points it takes, the next shot's
// kind, which shots turn the camera, the speed and scroll each shot leaves,
// the letterbox across a cutscene, and when the screen pops.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "game/menus/MenusFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "framework/support/UIDisc.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/LoadLevel.h"
#include "game/menus/frontend/FlyByLoadScreen.h"

namespace {

// Show searches for the id BaseScreen unless told otherwise, and the last test needs a system
// without it, so renaming it here changes what both set up. The screen uses the plain id of its
// model children too, so keep those as they are.
const char kRescueWing[] = R"(RescueWing {
    FlyByLoadScreen {
        id = BaseScreen
        UIModel {
            id = Background
        }
        UIModel {
            id = Plane
        }
    }
}
)";

// The same screen under another id: no "BaseScreen" in the system.
const char kNoBaseScreen[] = R"(RescueWing {
    FlyByLoadScreen {
        id = Fly
    }
}
)";

// Entering the screen adds one entry and leaving may add another, so the order of the vector tells
// the whole story of a visit.
std::vector<bool> gLetterBox; // each activation: in or out

// A plain function with a global behind it, because the services table holds bare function
// pointers that cannot carry a test object. The second flag is dropped.
void RecordLetterBox(bool bIn, bool) { gLetterBox.push_back(bIn); }

class FakeCutscenes : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    // Playing and running differ for states 1 to 4: state 4 is running but not yet playing. The
    // letterbox test uses 4 and 5 to find on which side of that edge the screen changes its mind.
    bool IsPlaying() override { return state >= 5; }
    bool IsRunning() override { return state != 0; }
    int GetState() override { return state; }
    int state = 0;
};

FakeCutscenes gCutscenes;
CutsceneSystemBase* MainCutscenes() { return &gCutscenes; }

class FlyBy : public MenusTest {
protected:
    // The fixed seed makes the random shots the same in each run. The two service pointers are
    // saved before they are replaced, so TearDown can put them back.
    void SetUp() override {
        MenusTest::SetUp();
        QERand_SetSeed(4242);
        savedLetterBox = gEffectServices.LetterBoxActivate;
        savedCutscenes = gCutsceneServices.GetMainSystem;
        gEffectServices.LetterBoxActivate = RecordLetterBox;
        gCutsceneServices.GetMainSystem = MainCutscenes;
        gLetterBox.clear();
        gCutscenes.state = 0;
        // With 2 the screen goes on from shot to shot. The tests that want it to leave set 5
        // themselves.
        gLoadLevel.loadState = 2;
        FlyByLoadScreen_Register();
    }
    // The system goes first, while the recording services are still in place, and then the saved
    // pointers return so that later tests do not call into these fakes.
    void TearDown() override {
        if (system) {
            system->FreeResources();
            system->Destroy();
        }
        gEffectServices.LetterBoxActivate = savedLetterBox;
        gCutsceneServices.GetMainSystem = savedCutscenes;
        gLoadLevel.loadState = 0;
        MenusTest::TearDown();
    }
    // The loader's way: the file's screen pushed onto an empty stack.
    FlyByLoadScreen* Show(const char* file, const char* id = "BaseScreen") {
        UIDisc_Serve("RescueWing.ui", file);
        // The steps build on each other: the text is loaded, references are resolved, resources
        // come in, the reset is sent, and then the screen can be found and pushed. The step after
        // the push gives it its first update, so callers receive a screen that has been entered
        // and has a shot running.
        system = (UISystem*)UISystem::descriptor.CreateInstance();
        EXPECT_TRUE(system->Load("RescueWing.ui", nullptr));
        system->Resolve();
        system->LoadResources();
        system->SendMessage(UIMSG_RESET);
        FlyByLoadScreen* s = ui_cast<FlyByLoadScreen*>(system->FindChild(id));
        system->PushScreen(s);
        Step();
        return s;
    }
    // The lambda captures nothing, so the system reaches it through the static pointer, which is
    // set anew for each step.
    void Step() {
        current = system;
        Frame([] { current->Update(); });
    }
    static inline UISystem* current = nullptr;
    // The screen's shots driven straight, with cloud points of its own.
    void GivePoints(FlyByLoadScreen* s, int n) {
        ::operator delete((void*)s->cloudPoints);
        s->cloudPoints = QEHeap_NewZeroedArray<s32>(n);
        s->numCloudPoints = n;
        // -1 means no point was taken before, so the first choice has nothing to avoid. It is also
        // the answer expected when there are no points at all.
        s->lastCloudPoint = -1;
    }

    UISystem* system = nullptr;
    void (*savedLetterBox)(bool, bool) = nullptr;
    CutsceneSystemBase* (*savedCutscenes)() = nullptr;
};

TEST_F(FlyBy, CameraPointsAlternateBetweenTwoAndStayOnOneOrTheOrigin) {
    FlyByLoadScreen* s = Show(kRescueWing);
    ASSERT_TRUE(s);
    const struct {
        int points;
        std::vector<int> expected;
    } cases[] = {{2, {0, 1, 0, 1, 0, 1}}, {1, {0, 0, 0}}, {0, {-1, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        GivePoints(s, c.points);
        std::vector<int> got;
        for (size_t i = 0; i < c.expected.size(); i++) {
            got.push_back(s->ChooseCloudPoint());
        }
        // With two points the first pick may be either one, so the six picks are compared with
        // their neighbours and the listed order serves just for its length. One point or none
        // leaves a single possible answer, which is compared exactly.
        if (c.points == 2) {
            for (size_t i = 1; i < got.size(); i++) {
                EXPECT_NE(got[i], got[i - 1]);
            }
        } else {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST_F(FlyBy, AShotEndingBeforeTheLoadStartsAnotherKindChosenEvenly) {
    FlyByLoadScreen* s = Show(kRescueWing);
    std::map<int, int> next[FlyByLoadScreen::SHOT_COUNT];
    for (int i = 0; i < 10000; i++) {
        const int from = s->fsm.GetState();
        // Setting the path to its end makes each NormalUpdate finish a shot, so 10000 passes give
        // 10000 changes of kind without running any frames.
        s->pathTime = 1.0f;
        s->NormalUpdate();
        const int to = s->fsm.GetState();
        ASSERT_NE(to, from);
        next[from][to]++;
    }
    for (int from = 0; from < FlyByLoadScreen::SHOT_COUNT; from++) {
        int total = 0;
        for (const auto& [to, n] : next[from]) {
            total += n;
        }
        // Five kinds share 10000 changes, about 2000 each, so 1500 leaves ample room for chance.
        ASSERT_GT(total, 1500);
        EXPECT_EQ(next[from].size(), 4u) << "every other kind follows " << from;
        for (const auto& [to, n] : next[from]) {
            // Four followers of equal chance get 0.25 each. For about 2000 draws the standard
            // deviation is near 0.01, so a tolerance of 0.05 is some five deviations wide.
            EXPECT_NEAR((double)n / total, 0.25, 0.05) << from << " to " << to;
        }
    }
    EXPECT_EQ(system->GetCurrentScreen(), s) << "no pop while the loader runs";
}

TEST_F(FlyBy, OnlyLockShotsTurnTheCameraAndSlowShotsLeaveTheDefaultsBehind) {
    FlyByLoadScreen* s = Show(kRescueWing);
    // With no points ChooseCloudPoint gives -1, which takes the random choice of a camera place
    // out of the comparison.
    GivePoints(s, 0);
    for (int kind = 0; kind < FlyByLoadScreen::SHOT_COUNT; kind++) {
        SCOPED_TRACE(kind);
        s->fsm.SetState(s, kind, true);
        const float expectedSpeed = kind == FlyByLoadScreen::SHOT_LOWANGLE || kind == FlyByLoadScreen::SHOT_SLOWPASS ? 2500.0f : 5000.0f;
        EXPECT_EQ(s->speed, expectedSpeed);
        // Both sides are reduced to yes or no: a slow shot must scroll by some amount, and the
        // test does not fix how much.
        EXPECT_EQ(s->uvScroll != 0.0f, expectedSpeed == 2500.0f);
        EXPECT_EQ((bool)s->bLockOn, kind == FlyByLoadScreen::SHOT_LOCK);
        const QEVector3 before = s->CameraTarget();
        // Well short of 1, so the update moves the plane without ending the shot and changing its
        // kind between the two readings.
        s->pathTime = 0.1f;
        s->NormalUpdate();
        const QEVector3 after = s->CameraTarget();
        // A sum of absolute differences is zero just when all three coordinates are unchanged,
        // which lets the still shots be compared exactly.
        const float moved = std::fabs(after.x - before.x) + std::fabs(after.y - before.y) + std::fabs(after.z - before.z);
        if (kind == FlyByLoadScreen::SHOT_LOCK) {
            EXPECT_GT(moved, 1.0f) << "the camera follows the plane";
        } else {
            EXPECT_EQ(moved, 0.0f) << "the camera holds still";
        }
        // Leaving for a plain pass: full speed, still textures.
        s->fsm.SetState(s, FlyByLoadScreen::SHOT_NORMAL, true);
        EXPECT_EQ(s->speed, 5000.0f);
        EXPECT_EQ(s->uvScroll, 0.0f);
        EXPECT_FALSE(s->bLockOn);
    }
}

TEST_F(FlyBy, TheLetterboxStaysInWhenTheScreenLeavesDuringACutscene) {
    const struct {
        int state;
        std::vector<bool> expected;
    } cases[] = {{0, {true, false}}, {4, {true, false}}, {5, {true}}, {7, {true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Show overwrites the system pointer and TearDown frees one system, so each case after the
        // first has to release the one before it.
        if (system) {
            system->FreeResources();
            system->Destroy();
        }
        // Cleared after the old system is gone, so nothing recorded while it was being released
        // counts for the new case.
        gLetterBox.clear();
        gCutscenes.state = 0;
        FlyByLoadScreen* s = Show(kRescueWing);
        // The state changes after the entry, so every case starts with the same true and differs
        // in the exit alone. State 4 adds false; state 5 adds nothing and the letterbox stays in.
        gCutscenes.state = c.state;
        s->OnExit();
        EXPECT_EQ(gLetterBox, c.expected);
    }
}

TEST_F(FlyBy, ItPopsOnlyAtTheEndOfAShotOnceLoadingHasFinished) {
    FlyByLoadScreen* s = Show(kRescueWing);
    for (int frame = 0; frame < 300; frame++) {
        Step();
    }
    ASSERT_EQ(system->GetCurrentScreen(), s) << "shots follow each other while loading";
    gLoadLevel.loadState = 5;
    // Half way along, so that a single step cannot reach the end and the next check sees a shot
    // still in progress.
    s->pathTime = 0.5f;
    const int kind = s->fsm.GetState();
    Step();
    EXPECT_EQ(system->GetCurrentScreen(), s) << "the running shot plays on";
    int frames = 0;
    // The limit of 1000 frames turns a screen that does not pop into a failed check instead of an
    // endless loop.
    while (system->GetCurrentScreen() == s && frames < 1000) {
        EXPECT_EQ(s->fsm.GetState(), kind) << "no new shot after loading";
        Step();
        frames++;
    }
    EXPECT_EQ(system->GetCurrentScreen(), nullptr);
    // The path time is held at exactly 1 and does not run past it. The popped screen still belongs
    // to the system, so it can be read here.
    EXPECT_EQ(s->pathTime, 1.0f);
}

TEST_F(FlyBy, WithoutBaseScreenEachShotIsTwoSecondsAndAZeroPathEndsAtOnce) {
    FlyByLoadScreen* s = Show(kNoBaseScreen, "Fly");
    ASSERT_FALSE(s->bHasBaseScreen);
    gLoadLevel.loadState = 5;
    // Show has already run one frame, so the time goes back to zero to let the count below start
    // from the beginning of a shot.
    s->pathTime = 0.0f;
    // 19 frames make 1.9 s, or 0.95 of a two-second shot. The next three cover the frame that ends
    // it, the pop, and one to spare for rounding.
    for (int frame = 0; frame < 19; frame++) {
        Step(); // 0.1 s each
    }
    EXPECT_EQ(system->GetCurrentScreen(), s);
    for (int frame = 0; frame < 3; frame++) {
        Step(); // the shot's end at 2 s, and the pop it asks for
    }
    EXPECT_EQ(system->GetCurrentScreen(), nullptr) << "popped after 2 s";

    if (system) {
        system->FreeResources();
        system->Destroy();
    }
    // The loader must be running again, since with loading finished the end of the shot would pop
    // the screen instead of choosing another kind.
    gLoadLevel.loadState = 2;
    FlyByLoadScreen* b = Show(kRescueWing);
    b->path.totalLength = 0.0f;
    const int kind = b->fsm.GetState();
    b->NormalUpdate();
    EXPECT_NE(b->fsm.GetState(), kind) << "a path of no length ends its shot";
}

} // namespace
