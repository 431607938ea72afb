// The front end's module: the screens stacked by why it is entered, what
// the state keeps of the players and game mode, building once and listing
// each type once, the pulled-pad freeze, and the turning backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/menus/MenusFixture.h"
#include "framework/support/Pads.h"
#include "framework/ui/UIControls.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/menus/frontend/FrontEnd.h"

namespace {

using Names = std::vector<std::string>;

// The fixture adds nothing of its own. Tests that call FrontEnd_Init or FrontEnd_Deinit themselves
// keep bFrontEnd in step with whether the front end is built.
class FrontEnd : public MenusTest {};

// --------------------------------------------------------------- entry

TEST_F(FrontEnd, TheEntryStackFollowsWhyTheFrontEndIsEntered) {
    // The stacks are listed from the bottom up, so the last name is the screen the player sees.
    const Names title = {"Title"};
    const Names mainMenu = {"Title", "MainMenu"};
    const Names race = {"Title", "MainMenu", "MultiplayerScreen", "MultiplayerCartSelect", "MultiplayerRaceScreen",
                        "BaseScreen"};
    const Names dadada = {"Title",
                          "MainMenu",
                          "MultiplayerScreen",
                          "MultiplayerDadadaSelect",
                          "MultiplayerDadadaBattleScreen",
                          "Scr_DadadaResultScreen"};
    struct Case {
        const char* what;
        void (*go)(); // null: power-on or an earlier entry
        // Used as it stands when go is null. With a go function it is just a starting value, which
        // the function replaces with its own reason for entry.
        int state;
        bool bSkipIntro;
        Names stack;
        // True for the two results entries: the 2 players and mode 1 set before the entry survive
        // it. The other entries leave 1 player and mode 4.
        bool bKeepsPlayers;
    } cases[] = {
        {"power-on", nullptr, FRONTEND_POWER_ON, false, {"Copyright"}, false},
        {"power-on, skipping the intro", nullptr, FRONTEND_POWER_ON, true, mainMenu, false},
        {"back to the main menu", FrontEnd_GotoMainMenu, 0, false, mainMenu, false},
        {"the skip only changes a power-on", FrontEnd_GotoMainMenu, 0, true, mainMenu, false},
        {"a race's results", FrontEnd_GotoRaceResults, 0, false, race, true},
        {"a plane battle's results", FrontEnd_GotoDadadaResults, 0, false, dadada, true},
        {"any later entry", nullptr, FRONTEND_ENTERED, false, title, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gb.skipMainMenu = c.bSkipIntro;
        // Neither 2 players nor mode 1 equals what a resetting entry leaves, so a kept value and a
        // reset one cannot be confused.
        gb.numPlayers = 2;
        gb.gameMode = 1;
        // This has to come before go, which would otherwise have its own state overwritten.
        FrontEnd_SetLoadingState(c.state);
        if (c.go) {
            c.go();
            EXPECT_EQ(gGMState.nextState, GAMESTATE_LOAD_FRONT_END);
            // The mask picks out one flag, so other transition flags may be set without failing
            // the test.
            EXPECT_EQ(gGMState.transitionFlags & GAMESTATE_LEAVE_FIRST, (u32)GAMESTATE_LEAVE_FIRST);
        }
        // Asked before the entry, because entering uses up the reason and leaves FRONTEND_ENTERED
        // behind.
        EXPECT_EQ(FrontEnd_IsGoingToRaceResults(), c.go == FrontEnd_GotoRaceResults);
        EnterFrontEnd(FrontEnd_GetLoadingState());
        EXPECT_EQ(Stack(), c.stack);
        EXPECT_EQ(gb.numPlayers, c.bKeepsPlayers ? 2 : 1);
        EXPECT_EQ(gb.gameMode, c.bKeepsPlayers ? 1 : 4);
        EXPECT_EQ(FrontEnd_GetLoadingState(), FRONTEND_ENTERED);
        // The stack is complete as soon as the front end is entered, but the top screen's own
        // entry waits for an update, so one frame runs before the current screen is checked.
        Frame(FrontEnd_Update);
        ASSERT_TRUE(FrontEnd_GetSystem()->GetCurrentScreen());
        EXPECT_EQ(FrontEnd_GetSystem()->GetCurrentScreen()->id, c.stack.back()) << "the top screen is entered";
        // Each case builds a new front end, so the old one is taken down inside the loop and must
        // leave a null system.
        FrontEnd_Deinit();
        bFrontEnd = false;
        EXPECT_EQ(FrontEnd_GetSystem(), nullptr);
    }
}

// The type list's names from the first of the front end's on.
Names FrontEndTypes() {
    // The walk starts at the head of the list and takes in every type, including those listed by
    // the HUD, so an index into the result is a place in the whole list.
    Names all;
    for (UIObjectDescriptor* d = UIObjectDescriptor::list; d; d = d->next) {
        all.push_back(d->name);
    }
    return all;
}

TEST_F(FrontEnd, TheStateAfterItsLoadingStepBuildsNothingAndASecondEntryListsNoTypeTwice) {
    // The HUD's UIPie was listed at start-up and keeps its place there.
    const Names order = {"CopyrightScreen", "TitleScreen",      "MainMenuScreen",     "LanguageSelectScreen",
                         "AliasModel",      "WobbleImage",      "BlinkingEyeImage",   "LetterboxDotsImage",
                         "Zu3Logo",         "FEBackground"};
    UIDisc_Serve("frontend.ui", kTestFrontEndUi);
    gGMState.currState = GAMESTATE_LOAD_FRONT_END;
    FrontEnd_Init();
    bFrontEnd = true;
    // The pointer is kept because the second Init is judged by it: a rebuild would normally show
    // as another system or a changed loading state.
    UISystem* built = FrontEnd_GetSystem();
    ASSERT_TRUE(built);
    const int state = FrontEnd_GetLoadingState();
    // These two states tell Init that the loading step has just run. Both must be set before the
    // second call, or it would look like another loading step.
    gGMState.lastState = GAMESTATE_LOAD_FRONT_END;
    gGMState.currState = GAMESTATE_FRONT_END;
    FrontEnd_Init();
    EXPECT_EQ(FrontEnd_GetSystem(), built) << "the loading step built it";
    EXPECT_EQ(FrontEnd_GetLoadingState(), state);

    FrontEnd_Deinit();
    bFrontEnd = false;
    // After a full Deinit the second entry registers the types again, which is when a type could
    // end up in the list twice.
    EnterFrontEnd(FRONTEND_MAIN_MENU);
    const Names all = FrontEndTypes();
    // The lower bound for the next name's place. It moves up with each name found, so other types
    // may stand between two of these but their order may not change.
    size_t at = 0;
    for (const std::string& name : order) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::count(all.begin(), all.end(), name), 1) << "listed once";
        // For an absent name this is the size of the list, which would pass the order check; the
        // count of one just above is what catches that case.
        const size_t found = std::find(all.begin(), all.end(), name) - all.begin();
        EXPECT_GE(found, at) << "in the front end's order";
        at = found;
    }
    EXPECT_EQ(std::count(all.begin(), all.end(), "UIPie"), 1);
    EXPECT_LT(std::find(all.begin(), all.end(), "UIPie") - all.begin(),
              std::find(all.begin(), all.end(), "CopyrightScreen") - all.begin())
        << "the HUD's come first";
}

TEST_F(FrontEnd, AMissingScreenFileLeavesAnEmptySystemThatRunsOn) {
    gb.numPlayers = 2;
    gGMState.currState = GAMESTATE_LOAD_FRONT_END;
    // No frontend.ui is served here, and Init is called directly instead of through EnterFrontEnd.
    // The system must still exist, because the updates below run on it.
    FrontEnd_Init();
    bFrontEnd = true;
    ASSERT_TRUE(FrontEnd_GetSystem());
    EXPECT_EQ(FrontEnd_GetSystem()->GetCurrentScreen(), nullptr);
    // The resets of an ordinary entry do not depend on the screens having loaded.
    EXPECT_EQ(gb.numPlayers, 1);
    EXPECT_EQ(FrontEnd_GetLoadingState(), FRONTEND_ENTERED);
    // Several updates with no current screen, so the update has to cope with a null one each time.
    Frames(FrontEnd_Update, 3);
    EXPECT_EQ(FrontEnd_GetSystem()->GetCurrentScreen(), nullptr);
}

// ---------------------------------------------------------- pulled pads

TEST_F(FrontEnd, APulledPadFreezesTheMainMenuUntilItIsBackButNotTheTitle) {
    EnterFrontEnd(FRONTEND_ENTERED); // the title alone
    Frame(FrontEnd_Update);
    const PadState absent = Pads_Absent();
    Frame(FrontEnd_Update, 0, &absent);
    EXPECT_EQ(gb.lostControllerDevice, -1) << "the title does not freeze";
    EXPECT_FALSE(UIInput(-1)->bLocked);
    // The freeze depends on the screen on top, so the second half needs a new entry with the main
    // menu above the title.
    FrontEnd_Deinit();
    bFrontEnd = false;

    EnterFrontEnd(FRONTEND_MAIN_MENU);
    Frame(FrontEnd_Update);
    ASSERT_STREQ(FrontEnd_GetSystem()->GetCurrentScreen()->id, "MainMenu");
    Frame(FrontEnd_Update, 0, &absent);
    EXPECT_EQ(gb.lostControllerDevice, 0);
    EXPECT_TRUE(UIInput(-1)->bLocked);
    // A second frame without the pad checks that the loss is remembered, neither forgotten nor
    // noted as something new.
    Frame(FrontEnd_Update, 0, &absent);
    EXPECT_EQ(gb.lostControllerDevice, 0) << "still out";
    PadState down;
    down.buttons = PAD_BUTTON_DOWN;
    Frame(FrontEnd_Update, 1, &down);
    EXPECT_EQ(gb.lostControllerDevice, -1) << "the same pad is ready again";
    EXPECT_FALSE(UIInput(-1)->bLocked);
}

TEST_F(FrontEnd, TheAutomaticLevelSwitchRunsTheLoadersThenStartsTheStartChunkAndLeavesTheMenusAlone) {
    ChunkInfo start = {};
    gb.pStartChunk = &start;
    gb.autoLevelSwitchMode = 1;
    EnterFrontEnd(FRONTEND_MAIN_MENU);
    int frames = 0;
    // The limit of 10 ends the loop if the switch does not come. The expected worst case is one
    // frame for each of five loaders and one for the switch, 6 in all.
    while (gGMState.nextState != GAMESTATE_LOAD_LEVEL && frames < 10) {
        Frame(FrontEnd_Update);
        frames++;
    }
    EXPECT_EQ(gGMState.nextState, GAMESTATE_LOAD_LEVEL);
    EXPECT_LE(frames, 6) << "five loaders, done at once until their screens exist, then the switch";
    EXPECT_EQ(GetGameData()->GetCurrentChunk(), &start);
    // A menu update would have carried out the pending entry and cleared this flag, so its still
    // being set shows that the switch kept the menus from running.
    EXPECT_TRUE(FrontEnd_GetSystem()->bEnterPending) << "the menus were never updated";
    // gb outlives the test, so the mode is put back for those that follow.
    gb.autoLevelSwitchMode = 0;
}

// -------------------------------------------------------------- backdrop

TEST_F(FrontEnd, TheBackdropTurnsOnceIn256SecondsAndItsYawStaysInTheHalfOpenCircle) {
    EnterFrontEnd(FRONTEND_ENTERED);
    FEBackground* backdrop = ui_cast<FEBackground*>(FrontEnd_GetSystem()->FindChild("Backdrop"));
    ASSERT_TRUE(backdrop && backdrop->environment);
    // 6000 draws at 0.1 s make the 600 s used below. The yaw advances in Draw, so no updates are
    // needed to turn the backdrop.
    gUpdateTimeDelta = 0.1f;
    const RenderContext ctx;
    float lowest = 0.0f;
    for (int frame = 0; frame < 6000; frame++) { // ten minutes
        backdrop->Draw(ctx);
        const float yaw = backdrop->environment->attributes.rotation.y;
        // The range leaves out -pi and includes +pi, so a yaw that reaches the lower end has to
        // come back in at the top.
        ASSERT_GT(yaw, -3.14159265f) << frame;
        ASSERT_LE(yaw, 3.14159265f) << frame;
        lowest = std::min(lowest, yaw);
    }
    // 600 s of 2 pi / 256 a second, less two whole turns.
    const float expected = -600.0f * 6.2831853f / 256.0f + 2.0f * 6.2831853f;
    // 600 / 256 is 2.34 turns, or -14.726 radians; adding two turns of 6.283 gives about -2.160,
    // which lies inside the range. The tolerance takes up the rounding of 6000 small additions.
    EXPECT_NEAR(backdrop->environment->attributes.rotation.y, expected, 2e-3f);
    // One draw turns about 0.00245 radians, so a yaw that wraps at -pi must come closer to it than
    // -3.1 first. This rules out a backdrop that wraps early.
    EXPECT_LT(lowest, -3.1f);
}

// There is no fixture here, so the test sets up the string memory before the box and releases it
// after the box is done.
TEST(ErrorMessageBox, HoldsADarkBackingDrawnFirstAndItsTextOverIt) {
    UIObject_MenuStringsInit(4096);
    ErrorMessage box;
    box.Init();
    ASSERT_EQ(box.GetChildCount(), 2);
    // Children are drawn in order, so the backing must be child 0; as child 1 it would cover the
    // text.
    UIImage* backing = ui_cast<UIImage*>(box.GetChild(0));
    ASSERT_TRUE(backing);
    EXPECT_EQ(box.GetChild(1), box.text);
    EXPECT_STREQ(backing->textureName, "blank_square");
    EXPECT_FLOAT_EQ(backing->attributes.colour.w, 0.75f);
    EXPECT_FLOAT_EQ(backing->attributes.width, 856.0f);
    EXPECT_FLOAT_EQ(box.text->attributes.width, 540.0f);
    EXPECT_EQ(box.text->attributes.alignment, UIALIGN_CENTRE | UIALIGN_MIDDLE);
    EXPECT_STREQ(box.text->fontName, "font_arial");
    box.Deinit();
    UIObject_MenuStringsDeinit();
}

} // namespace
