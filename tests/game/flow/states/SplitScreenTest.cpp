// The split-screen camera list: records by player index, inactive records,
// the pool's order, and the render areas of one to four cameras.
#include "game/flow/states/SplitScreen.h"

#include <gtest/gtest.h>

#include "engine/render/View.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// A cutscene system that remembers the camera it was handed.
class CameraTakingCutscenes : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return false; }
    bool IsRunning() override { return false; }
    int GetState() override { return 0; }
    void SetCameraProp(GameCameraBase* camera) override { pCamera = camera; }
    GameCameraBase* pCamera = nullptr;
};

// Each test starts and ends with no global camera and no cutscene system. AddCamera writes
// pointers into gb, and both the cameras here and any cutscene object local to a test die with the
// test, so TearDown must clear them before the next test runs.
class SplitScreenTest : public testing::Test {
protected:
    void SetUp() override {
        gb.pCamera = nullptr;
        gb.pCutsceneSystem = nullptr;
    }
    void TearDown() override {
        list.Deinit();
        gb.pCamera = nullptr;
        gb.pCutsceneSystem = nullptr;
    }
    SplitScreen list;
    CameraDouble a, b, c;
};

TEST_F(SplitScreenTest, ReAddingAnInactiveCameraKeepsItsIndexAndLeavesTheGlobalCamera) {
    CameraTakingCutscenes cutscenes;
    // Installed before the first AddCamera, because the hand-over happens inside the index 0 call.
    gb.pCutsceneSystem = &cutscenes;
    list.Init(12);
    ASSERT_TRUE(list.AddCamera(&a, 0));
    EXPECT_EQ(gb.pCamera, &a);
    EXPECT_EQ(cutscenes.pCamera, &a) << "index 0 hands the camera to the cutscene player too";
    ASSERT_TRUE(list.AddCamera(&b, 1));
    EXPECT_EQ(gb.pCamera, &a) << "only index 0 becomes the global camera";

    // With false the record stays in the list and is only marked inactive. So the total stays 2
    // while the active count drops to 1, and the lookup by index 1 finds nothing.
    list.RemoveCamera(&b, false);
    EXPECT_EQ(list.GetCameraCount(), 2) << "an inactive record still counts";
    EXPECT_TRUE(list.IsActive());
    EXPECT_EQ(list.GetActiveCameraCount(), 1);
    EXPECT_EQ(list.GetCameraAtIndex(1), nullptr);
    QEMessage msg = {77};
    list.MessageActiveCameras(&msg);
    EXPECT_EQ(a.messages, std::vector<int>{77});
    EXPECT_EQ(b.messages, std::vector<int>{77}) << "inactive cameras are messaged too";

    // A camera that still has a record is found by its pointer and switched back on. The index
    // passed here is ignored, so none of the index 0 side effects run.
    EXPECT_TRUE(list.AddCamera(&b, 0));
    EXPECT_EQ(list.GetCameraData(&b)->index, 1) << "the first index stays";
    EXPECT_TRUE(list.GetCameraData(&b)->active);
    EXPECT_EQ(list.GetCameraAtIndex(1), &b);
    EXPECT_EQ(list.GetCameraAtIndex(0), &a);
    EXPECT_EQ(gb.pCamera, &a) << "re-adding under index 0 does not take the global camera";
    EXPECT_EQ(list.GetCameraCount(), 2);

    // With true the record itself is freed: the total falls from 2 to 1 and the camera can no
    // longer be looked up. gb.pCamera still points to the removed camera, so a caller that
    // destroys it must replace the global pointer itself.
    list.RemoveCamera(&a, true);
    EXPECT_EQ(list.GetCameraData(&a), nullptr);
    EXPECT_EQ(list.GetCameraCount(), 1);
    EXPECT_EQ(gb.pCamera, &a) << "removal never changes the global camera";
    list.RemoveCamera(&c, true); // never listed
    EXPECT_EQ(list.GetCameraCount(), 1);
}

TEST_F(SplitScreenTest, NothingHappensBeforeInitOrAfterDeinit) {
    EXPECT_FALSE(list.IsActive());
    // Both kinds of removal must cope with a list that has no pool yet.
    list.RemoveCamera(&a, true);
    list.RemoveCamera(&a, false);
    EXPECT_FALSE(list.AddCamera(&a, 0)) << "no pool to take a record from";
    EXPECT_EQ(gb.pCamera, nullptr);
    EXPECT_EQ(list.GetCameraCount(), 0);
    EXPECT_EQ(list.GetCameraAtIndex(0), nullptr);

    list.Init(4);
    EXPECT_FALSE(list.IsActive()) << "initialised but empty";
    list.AddCamera(&a, 0);
    list.AddCamera(&b, 1);
    // Deinit drops the records without a RemoveCamera for each camera. The message sent below
    // therefore reaches nobody, although a and b were both active.
    list.Deinit();
    EXPECT_FALSE(list.IsActive());
    EXPECT_EQ(list.GetCameraCount(), 0);
    EXPECT_EQ(list.GetActiveCameraCount(), 0);
    list.RemoveCamera(&a, true);
    QEMessage msg = {5};
    list.MessageActiveCameras(&msg);
    EXPECT_TRUE(a.messages.empty());

    list.Init(4);
    EXPECT_EQ(list.GetCameraCount(), 0) << "each level starts with an empty list";
}

// A new record goes to the front, and the lookup returns the first active record with the wanted
// index. After three adds the order is b, a, c, so b answers for index 0. Freeing c gives a, b,
// and now a answers. Two active cameras under one index are allowed, but which one is found
// depends on the removals made so far.
TEST_F(SplitScreenTest, TheLastAddedOfOneIndexWinsUntilARemovalReordersTheList) {
    list.Init(12);
    list.AddCamera(&c, 3);
    list.AddCamera(&a, 0);
    list.AddCamera(&b, 0);
    EXPECT_EQ(list.GetCameraAtIndex(0), &b);
    EXPECT_EQ(gb.pCamera, &b);
    // Freeing c moves the front record (b) into c's place, behind a.
    list.RemoveCamera(&c, true);
    EXPECT_EQ(list.GetCameraAtIndex(0), &a);
    list.RemoveCamera(&a, false);
    EXPECT_EQ(list.GetCameraAtIndex(0), &b) << "an inactive record is passed over";
}

TEST_F(SplitScreenTest, AFullPoolRefusesTheCamera) {
    // Two records fill the pool. They take indexes 1 and 2 so that neither sets the global camera:
    // c is the only one to ask for index 0, and a null gb.pCamera then proves that the refusal
    // comes before the hand-over.
    list.Init(2);
    EXPECT_TRUE(list.AddCamera(&a, 1));
    EXPECT_TRUE(list.AddCamera(&b, 2));
    EXPECT_FALSE(list.AddCamera(&c, 0));
    EXPECT_EQ(list.GetCameraData(&c), nullptr);
    EXPECT_EQ(gb.pCamera, nullptr) << "a refused camera does not become the global camera";
    EXPECT_EQ(list.GetCameraCount(), 2);
    // Re-activation takes no new record, which is why it succeeds where c failed.
    EXPECT_TRUE(list.AddCamera(&a, 0)) << "a listed camera is still re-activated";
}

TEST(SplitScreenRenderArea, TheTableInNormalAndWideScreen) {
    // The settings object and the current view are shared by the whole test program, so both are
    // saved here and put back at the end.
    GameSettings* settings = GameData::GetInstance()->GetGameSettings();
    const u8 savedWide = settings->bWideScreen;
    View* const savedCurrent = View::pCurrentView;
    const float kUnchanged = 7.0f; // marks a field the call must leave alone (a one-pixel area)
    // One camera or none gets the full 639 by 511 area whatever its index, as index 5 of 1 shows.
    // Two cameras are stacked and share the row 255; three or four each get a quarter. Wide screen
    // multiplies only the horizontal scale by 0.75, so 0.5 becomes 0.375, and leaves the areas as
    // they are.
    const struct {
        bool wide;
        int index, count;
        float area[4]; // left, top, right, bottom; kUnchanged: left alone
        float horizontal, vertical;
    } cases[] = {
        {false, 0, 0, {0, 0, 639, 511}, 1.0f, 1.0f},
        {true, 0, 0, {0, 0, 639, 511}, 0.75f, 1.0f},
        {false, 5, 1, {0, 0, 639, 511}, 1.0f, 1.0f},
        {false, 0, 2, {0, 0, 639, 255}, 0.5f, 1.0f},
        {false, 1, 2, {0, 255, 639, 511}, 0.5f, 1.0f},
        {true, 1, 2, {0, 255, 639, 511}, 0.375f, 1.0f},
        {false, 0, 3, {0, 0, 319, 255}, 0.5f, 0.5f},
        {false, 1, 4, {319, 0, 639, 255}, 0.5f, 0.5f},
        {false, 2, 4, {0, 255, 319, 511}, 0.5f, 0.5f},
        {true, 3, 4, {319, 255, 639, 511}, 0.375f, 0.5f},
        {true, 3, 3, {319, 255, 639, 511}, 0.375f, 0.5f},
        // Outside the table: nothing changes.
        {false, 2, 2, {kUnchanged, kUnchanged, kUnchanged, kUnchanged}, kUnchanged, kUnchanged},
        {false, 4, 4, {kUnchanged, kUnchanged, kUnchanged, kUnchanged}, kUnchanged, kUnchanged},
        {false, 0, 5, {kUnchanged, kUnchanged, kUnchanged, kUnchanged}, kUnchanged, kUnchanged},
        {true, 0, -1, {kUnchanged, kUnchanged, kUnchanged, kUnchanged}, kUnchanged, kUnchanged},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "index " << t.index << " of " << t.count << (t.wide ? ", wide" : ""));
        settings->bWideScreen = t.wide;
        View view;
        // All edges and both scales start at the marker value, so a case outside the table shows
        // at once if the call wrote to one of them.
        view.Init(kUnchanged, kUnchanged, kUnchanged, kUnchanged);
        view.horizontalScale = view.verticalScale = kUnchanged;
        // Another view is made current first, so the last check of the loop can only pass if
        // SetRenderArea itself switches the view.
        View other;
        other.Init();
        other.Use();
        SplitScreen::SetRenderArea(&view, t.index, t.count);
        for (int i = 0; i < 4; i++) {
            // EXPECT rather than ASSERT: an early return would skip the two restoring lines after
            // the loop.
            EXPECT_EQ(view.renderArea[i], t.area[i]) << "edge " << i;
        }
        EXPECT_EQ(view.horizontalScale, t.horizontal);
        EXPECT_EQ(view.verticalScale, t.vertical);
        EXPECT_EQ(View::pCurrentView, &view) << "the view is made current in every case";
    }
    settings->bWideScreen = savedWide;
    // The views of the loop are gone by now, and the current-view pointer still holds the address
    // of the last one.
    View::pCurrentView = savedCurrent;
}

} // namespace
