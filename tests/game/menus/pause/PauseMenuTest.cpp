// The pause menu: opening and closing by START (not under the briefing, not
// while disallowed), the pages' zoom and fade per frame (push, pop, clear,
// outside play), the main page's greying by the situation and the item it
// keeps, and what the confirmations do (quit, leave a level, restart).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/MenusFixture.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "framework/support/Pads.h"
#include "framework/ui/UIControls.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/menus/pause/ControlOptions.h"
#include "game/menus/pause/PauseMenu.h"
#include "game/menus/pause/PausePages.h"
#include "game/menus/pause/PauseScreens.h"

namespace {

const char kTestPauseUi[] = R"(pause {
    UIContainer {
        id = default_bg
    }
    PauseMainScreen {
        id = Main
        OnDownPressed {
            target = Buttons
            message = SelectNext
        }
        OnSelectPressed {
            target = Buttons
            message = Activate
        }
        OnCancelPressed {
            target = system
            message = PopScreen
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = Save
                UIText {
                    colour = 1 0.5 0.25 1
                }
            }
            UIButton {
                id = CallSheet
                UIText {
                }
            }
            UIButton {
                id = RangSelect
                UIText {
                }
            }
            UIButton {
                id = ScienceFacts
                UIText {
                }
            }
            UIButton {
                id = GameTotals
                UIText {
                }
            }
            UIButton {
                id = Exit
                OnActivate {
                    target = system
                    message = PushScreen
                    argument = ExitMenu
                }
                UIText {
                }
            }
        }
    }
    PauseExitScreen {
        id = ExitMenu
        OnCancelPressed {
            target = system
            message = PopScreen
        }
        UIButtonGroup {
            id = buttons
            UIButton {
                id = MainMenu
            }
        }
    }
    ExitConfirmScreen {
        id = QuitGame
        OnRightPressed {
            target = buttons
            message = SelectNext
        }
        UIButtonGroup {
            id = buttons
            UIButton {
                id = No
            }
            UIButton {
                id = Yes
            }
        }
    }
    ExitConfirmScreen {
        id = ExitLevel
        OnRightPressed {
            target = buttons
            message = SelectNext
        }
        UIButtonGroup {
            id = buttons
            UIButton {
            }
            UIButton {
            }
        }
    }
    RestartRaceScreen {
        id = RestartRace
        OnRightPressed {
            target = buttons
            message = SelectNext
        }
        UIText {
            id = RestartText
            stringId = 40
        }
        UIButtonGroup {
            id = buttons
            UIButton {
            }
            UIButton {
            }
        }
    }
    BriefingScreen {
        id = Briefing
    }
    UIScreen {
        id = AutosaveWarning
    }
    UIScreen {
        id = AutosaveError
    }
    CutsceneQuestionScreen {
        id = CutsceneQuestionScreen
        OnRightPressed {
            target = buttons
            message = SelectNext
        }
        UIText {
            id = question
        }
        UIButtonGroup {
            id = buttons
            UIButton {
            }
            UIButton {
            }
        }
    }
    SaveLaunchScreen {
        id = SaveGame
        OnSelectPressed {
            target = system
            message = PushScreen
            argument = AutosaveWarning
        }
        UIText {
            id = Message
        }
    }
    ControlConfigScreen {
        id = ControlConfig
    }
    RangInfoScreen {
        id = RangInfo
        UIText {
            id = RangName
        }
        UIText {
            id = RangDesc
            stringId = 200
        }
        UIModel {
            id = RangModel
            model = SomeModel
        }
        PromptGroup {
            UIText {
                id = LeftRight
            }
        }
    }
    ScienceFactsScreen {
        id = Facts
        OnRightPressed {
            target = this
            message = SelectNext
        }
        OnLeftPressed {
            target = this
            message = SelectPrevious
        }
        UIText {
            id = Heading
            stringId = 7
        }
        UIText {
            id = Body
            stringId = 8
        }
    }
}
)";

// Records the messages the objective is sent.
class ObjectiveDouble : public QEProp {
public:
    void Message(QEMessage* message) override { ids.push_back(message->id); }
    // Kept in order of arrival, so comparing the whole list also catches a message that is sent
    // twice.
    std::vector<int> ids;
};

// Starts a test from ordinary play: in the game, nothing paused or locked, no minigame and no
// screen mask. Tests change these globals freely and leave it to TearDown to put back the ones
// that matter to others.
class PauseMenuTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // A zoom step is then 0.125. Both numbers are exact in binary, so eight steps from -1 land
        // on exactly 0 and the tests can compare the end values without a tolerance.
        gUpdateTimeDelta = 1.0f / 64.0f; // 8 frames a zoom
        gGMState.currState = GAMESTATE_IN_GAME;
        gb.bPaused = false;
        gb.pauseOwner = gb.prevPauseOwner = 0;
        gb.bPauseLocked = false;
        gb.pMinigame = nullptr;
        gb.screenMask.state = ScreenMask::NONE;
        savedMask = gb.pScreenMask;
        gb.pScreenMask = &gb.screenMask;
        savedOpals = GetGameData()->header.opalCount;
        // Must come before PauseMenu_Init, which builds the screens from the served text.
        UIDisc_Serve("pause.ui", kTestPauseUi);
        PauseMenu_Init();
    }
    void TearDown() override {
        PauseMenu_Deinit();
        gb.bPaused = false;
        gb.pauseOwner = gb.prevPauseOwner = 0;
        gb.pMinigame = nullptr;
        // This fixture's SetUp doesn't set the mode, so a test that switches to mode 2 relies on
        // this line to give the next one the main game again.
        gb.gameMode = 4;
        GetGameData()->header.opalCount = savedOpals;
        PauseMenu_RestartRaceOption(false);
        gb.pScreenMask = savedMask;
        gb.screenMask.state = ScreenMask::NONE;
        MenusTest::TearDown();
    }

    // As play opens it on a START press.
    void Open(const char* screen = nullptr) {
        // The pause is taken first, with the menu's own update and draw, and then the stack is
        // reset to the wanted screen. A null screen leads to Main.
        gb.SetGamePaused(true, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
        PauseMenu_Reset(screen, true);
    }
    // Static, so that it can be handed to Frame as a plain function. It reads the update pointer
    // afresh on each call, so it follows a change of owner, and it does nothing once the pause has
    // ended.
    static void Step() {
        if (gb.bPaused && gb.pfnPauseUpdate) {
            gb.pfnPauseUpdate();
        }
    }
    // One frame with the button down and one with the pad at rest, so that a following Press
    // counts as a new press and not as a held button.
    void Press(u16 buttons) {
        PadState p;
        p.buttons = buttons;
        Frame(Step, 0, &p);
        Frame(Step);
    }
    // Moves right (the confirmations' second button) then presses A.
    void Confirm() {
        // The stick is pushed for one frame and let go for the next, which moves the selection by
        // a single step. On QuitGame that is from No to Yes.
        PadState p;
        p.x = 58;
        Frame(Step, 0, &p);
        Frame(Step);
        Press(PAD_BUTTON_A);
    }
    UIScreen* Top() const { return PauseMenu_GetSystem()->GetCurrentScreen(); }
    template <class T>
    T* Screen(const char* id) const {
        // Searches the system and not the stack, so a page is found even while it isn't open.
        return ui_cast<T*>(PauseMenu_GetSystem()->FindChild(id));
    }
    UIObject* MainItem(const char* id) const {
        return Screen<PauseMainScreen>("Main")->buttons->FindChild(id);
    }
    const QEVector4& Label(const char* id) const {
        // The button's first child is its UIText, whose colour the greying changes. The result is
        // a reference into the live object, so it shows later changes too.
        return ((UIContainer*)MainItem(id))->GetChildList()->attributes.colour;
    }

    s32 savedOpals = 0;
    ScreenMask* savedMask = nullptr;
};

TEST_F(PauseMenuTest, StartClosesTheMenuAndResumesPlayButNotUnderTheBriefingOrWhileDisallowed) {
    Open();
    // Ten frames are more than the eight of a zoom, so the page has come to rest before START is
    // pressed.
    Frames(Step, 10);
    ASSERT_EQ(Top(), Screen<UIScreen>("Main"));
    Press(PAD_BUTTON_START);
    EXPECT_FALSE(gb.bPaused) << "START clears the stack and the pause ends";
    EXPECT_EQ(Top(), nullptr);

    // No Open is needed here: starting a briefing takes the pause and brings up its page by
    // itself.
    PauseMenu_BriefingStart();
    Frames(Step, 3);
    ASSERT_EQ(Top(), Screen<UIScreen>("Briefing"));
    Press(PAD_BUTTON_START);
    EXPECT_TRUE(gb.bPaused) << "the briefing ends only by its own end";
    PauseMenu_BriefingEnd();
    Frames(Step, 3);
    EXPECT_FALSE(gb.bPaused) << "the end of a briefing alone closes the menu";

    Open();
    Frames(Step, 10);
    PauseMenu_AllowStartToQuit(false);
    Press(PAD_BUTTON_START);
    EXPECT_TRUE(gb.bPaused);
    EXPECT_EQ(Top(), Screen<UIScreen>("Main"));
}

// The menu opened over the shop's pause gives the pause back to the shop
// when it closes, and its update says the game stays paused.
TEST_F(PauseMenuTest, ClosingOverTheShopsPauseHandsThePauseBackToTheShop) {
    // Held as a plain function pointer, so that the very same address can be compared with
    // pfnPauseUpdate after the menu closes.
    static bool (*shopUpdate)() = [] { return true; };
    gb.SetGamePaused(true, shopUpdate, nullptr, PAUSE_OWNER_SPECIAL);
    // The menu takes the pause while the shop still has it, which makes the shop the owner to
    // return to.
    Open();
    ASSERT_EQ(gb.pauseOwner, (u32)PAUSE_OWNER_PAUSE_MENU);
    Frames(Step, 9);
    PauseMenu_GetSystem()->ClearStack(nullptr);
    // Called directly because Step drops the return value, and that value is what tells the caller
    // whether the game stays paused.
    EXPECT_TRUE(PauseMenu_Update()) << "still paused, by the shop";
    EXPECT_TRUE(gb.bPaused);
    EXPECT_EQ(gb.pauseOwner, (u32)PAUSE_OWNER_SPECIAL);
    EXPECT_EQ(gb.pfnPauseUpdate, shopUpdate);
    // With the pause back at the shop there is no earlier owner left, so this release really ends
    // it.
    gb.SetGamePaused(false, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
    EXPECT_FALSE(gb.bPaused);
}

// At namespace scope because the lambdas put into the sound engine and the HUD services capture
// nothing.
std::vector<std::string> gSoundCalls;
bool bBoxShowing = false;

// Closing resumes the sounds, or stops them once after
// PauseMenu_StopSoundsOnPauseMenuExit, and leaves them paused while the
// message box shows.
TEST_F(PauseMenuTest, ClosingResumesTheSoundsOrStopsThemOnceOrKeepsThemPausedUnderTheBox) {
    const PXSoundEngine saved = PXSound_GetEngine();
    // A copy of the current engine with two entries replaced, so the other sound calls go on
    // working as before.
    PXSoundEngine engine = saved;
    engine.PauseAll = [](bool bPause) { gSoundCalls.push_back(bPause ? "pause" : "resume"); };
    engine.StopAll = [] { gSoundCalls.push_back("stop"); };
    PXSound_SetEngine(&engine);
    bool (*const savedBox)() = gHudServices.ControlTextBoxIsActive;
    gHudServices.ControlTextBoxIsActive = [] { return bBoxShowing; };
    struct Case {
        bool bStop;
        bool bBox;
        std::vector<std::string> calls;
    } cases[] = {
        {false, false, {"pause", "resume"}},
        {true, false, {"pause", "resume", "stop"}}, // the request resumes at once, the close stops
        {false, false, {"pause", "resume"}},        // once only
        {false, true, {"pause"}},
    };
    // The order of the cases matters. The third repeats the first directly after the one that asks
    // for a stop, so a request that outlived its close would show up there as an extra "stop".
    for (const Case& c : cases) {
        gSoundCalls.clear();
        // Set before the menu opens, so the box counts as showing for the whole visit and the
        // close finds it there.
        bBoxShowing = c.bBox;
        Open();
        if (c.bStop) {
            PauseMenu_StopSoundsOnPauseMenuExit();
        }
        Frames(Step, 9);
        Press(PAD_BUTTON_START);
        EXPECT_FALSE(gb.bPaused);
        EXPECT_EQ(gSoundCalls, c.calls);
    }
    bBoxShowing = false;
    gHudServices.ControlTextBoxIsActive = savedBox;
    PXSound_SetEngine(&saved);
}

// Zoom is -1 for a page that is about to come in, 0 for one in place and 1 for one that has grown
// away. A push moves both pages upwards along this scale and a pop moves both downwards.
TEST_F(PauseMenuTest, APushedPageZoomsInOverEightFramesAndThePageBelowGrowsAway) {
    Open();
    Frame(Step); // entered
    PauseMainScreen* main = Screen<PauseMainScreen>("Main");
    EXPECT_EQ(main->transition, TransitionScreen::ENTER_PUSH);
    EXPECT_FLOAT_EQ(main->zoom, -1.0f + 0.125f) << "entered, then one frame on";
    // The seven frames left of the eight: -0.875 + 7 * 0.125 is 0, where the page goes idle.
    Frames(Step, 7);
    EXPECT_EQ(main->transition, TransitionScreen::IDLE);
    EXPECT_EQ(main->zoom, 0.0f);

    PauseMenu_GetSystem()->PushScreen("ExitMenu");
    Frame(Step); // the main page leaves at once for another transition page
    PauseExitScreen* exit = Screen<PauseExitScreen>("ExitMenu");
    ASSERT_EQ(Top(), exit);
    EXPECT_EQ(exit->transition, TransitionScreen::ENTER_PUSH);
    EXPECT_FLOAT_EQ(exit->zoom, -0.875f);
    // Both pages move in the same frame, so the old one stays exactly 1 above the new one: -0.875
    // + 1 is 0.125.
    EXPECT_FLOAT_EQ(main->zoom, 0.125f) << "the old page is one ahead: larger and fading";
    Frames(Step, 7);
    EXPECT_EQ(exit->zoom, 0.0f);
    EXPECT_EQ(main->zoom, 1.0f);

    // A pop reverses the directions.
    PauseMenu_GetSystem()->PopScreen();
    Frame(Step);
    ASSERT_EQ(Top(), main);
    EXPECT_EQ(main->transition, TransitionScreen::ENTER_POP);
    // Main starts back from 1 and the exit page from 0, and each has gone down by one step of
    // 0.125.
    EXPECT_FLOAT_EQ(main->zoom, 0.875f);
    EXPECT_FLOAT_EQ(exit->zoom, -0.125f);

    // The draw's scale and fade from zoom: 1 / (1 - z / 2) above 0.
    RenderContext ctx;
    main->Draw(ctx);
    // At a zoom of 0.875 the scale is 1 / 0.5625, about 1.78, and the alpha is what is left up to
    // 1, 0.125. The position shifts by 320 and 240 minus their scaled values, about -249 and -187,
    // so the point (320, 240) stays where it is while the page grows.
    EXPECT_FLOAT_EQ(main->attributes.scale, 1.0f / (1.0f - 0.5f * 0.875f));
    EXPECT_FLOAT_EQ(main->attributes.colour.w, 0.125f);
    EXPECT_FLOAT_EQ(main->attributes.position.x, 320.0f - main->attributes.scale * 320.0f);
    EXPECT_FLOAT_EQ(main->attributes.position.y, 240.0f - main->attributes.scale * 240.0f);
}

TEST_F(PauseMenuTest, TheLastPageLeavingByAPopAnimatesAndAClearOrTheFrontEndSwitchesAtOnce) {
    Open("ExitMenu");
    Frames(Step, 9);
    // QuitGame has no zoom of its own to run alongside, so the exit page first plays its leaving
    // animation alone and the switch follows it.
    PauseMenu_GetSystem()->PushScreen("QuitGame"); // a plain screen comes in
    Frame(Step);
    PauseExitScreen* exit = Screen<PauseExitScreen>("ExitMenu");
    EXPECT_EQ(exit->transition, TransitionScreen::ENTER_PUSH + TransitionScreen::LEAVE_OFFSET);
    EXPECT_EQ(Top(), exit) << "the exit waits for the animation";
    // One frame has already started the leaving, and eight more are enough to bring the zoom to 1
    // and let the new page in.
    Frames(Step, 8);
    EXPECT_EQ(exit->zoom, 1.0f);
    EXPECT_EQ(Top(), Screen<UIScreen>("QuitGame"));

    PauseMenu_GetSystem()->ClearStack(nullptr);
    // A single frame is enough, because a cleared stack doesn't wait for an animation.
    Frame(Step);
    EXPECT_FALSE(gb.bPaused);

    // Set before the menu opens, so that the main page already enters under this state and stands
    // at 0 after its first frame.
    gGMState.currState = GAMESTATE_FRONT_END;
    Open();
    Frame(Step);
    EXPECT_EQ(Screen<PauseMainScreen>("Main")->transition, TransitionScreen::IDLE);
    EXPECT_EQ(Screen<PauseMainScreen>("Main")->zoom, 0.0f) << "no animation outside play";
}

// The two conditions are separate: the game mode decides over the in-game items, the screen mask
// over Exit. Mode 2 without a mask therefore greys the five and leaves Exit, while a closing or
// held mask in mode 4 does the reverse.
TEST_F(PauseMenuTest, TheMainPageGreysItsItemsBySituationAndKeepsItsSelectionOnReturn) {
    struct Case {
        int gameMode;
        int mask;
        bool bInGame; // the five in-game items
        bool bExit;
    } cases[] = {
        {4, ScreenMask::NONE, true, true},
        {4, ScreenMask::OPENING, true, true},
        {4, ScreenMask::CLOSING, true, false},
        {4, ScreenMask::HELD, true, false},
        {2, ScreenMask::NONE, false, true},
    };
    for (const Case& c : cases) {
        gb.gameMode = c.gameMode;
        gb.screenMask.state = c.mask;
        Open();
        Frames(Step, 9);
        for (const char* name : pInGameButtonName) {
            EXPECT_EQ(MainItem(name)->bEnabled, c.bInGame) << name << " mode " << c.gameMode;
            // A red value of 0.75 marks a greyed label, so this must hold exactly for the disabled
            // items.
            EXPECT_EQ(Label(name).x == 0.75f, !c.bInGame) << name;
        }
        EXPECT_EQ(MainItem("Exit")->bEnabled, c.bExit) << "mask " << c.mask;
        PauseMenu_GetSystem()->ClearStack(nullptr);
        Frame(Step);
    }
    gb.gameMode = 4;
    gb.screenMask.state = ScreenMask::NONE;
    // The loop ended in mode 2 with the labels greyed, so this opening has to bring back the 1 0.5
    // of the page text.
    Open();
    Frames(Step, 9);
    EXPECT_EQ(Label("Save").x, 1.0f) << "restored: the label's own colour";
    EXPECT_EQ(Label("Save").y, 0.5f);
    UIButtonGroup* buttons = Screen<PauseMainScreen>("Main")->buttons;
    // Counting from 0, item 5 is Exit, whose OnActivate pushes ExitMenu. B on that page pops it
    // again.
    ASSERT_TRUE(buttons->SetSelection(5));
    Press(PAD_BUTTON_A);
    Frames(Step, 9);
    ASSERT_EQ(Top(), Screen<UIScreen>("ExitMenu"));
    Press(PAD_BUTTON_B);
    Frames(Step, 9);
    ASSERT_EQ(Top(), Screen<UIScreen>("Main"));
    EXPECT_EQ(buttons->GetSelection(), 5) << "returning keeps the item";
    PauseMenu_GetSystem()->ClearStack(nullptr);
    Frame(Step);
    // A fresh opening, unlike the return by B above, starts again at the first item.
    Open();
    Frames(Step, 9);
    EXPECT_EQ(buttons->GetSelection(), 0) << "opening selects the first";
}

TEST_F(PauseMenuTest, QuittingGoesToTheMainMenuAndLeavingWithoutASaveLevelToo) {
    for (const char* page : {"QuitGame", "ExitLevel"}) {
        // Cleared for each page, so the state requested by the first page can't satisfy the check
        // for the second.
        gGMState.nextState = -1;
        Open(page);
        Frames(Step, 3);
        ASSERT_EQ(Top(), Screen<UIScreen>(page));
        // ExitLevel's buttons have no ids in the page text, so there the second position alone
        // stands for the yes.
        Confirm();
        EXPECT_EQ(gGMState.nextState, GAMESTATE_LOAD_FRONT_END) << page;
        PauseMenu_GetSystem()->ClearStack(nullptr);
        Frame(Step);
    }
}

// With 250 opals 150 remain, with 40 the result is 0 and not -60, and in mode 2 the 100 stay
// untouched.
TEST_F(PauseMenuTest, RestartingCostsOneHundredOpalsInTheMainGameNeverBelowNothing) {
    ObjectiveDouble objective;
    gb.pMinigame = &objective;
    struct Case {
        int gameMode;
        int opals;
        int after;
    } cases[] = {{4, 100, 0}, {4, 250, 150}, {4, 40, 0}, {2, 100, 100}};
    for (const Case& c : cases) {
        gb.gameMode = c.gameMode;
        GetGameData()->header.opalCount = c.opals;
        objective.ids.clear();
        Open("RestartRace");
        Frames(Step, 3);
        UIText* text = ui_cast<UIText*>(Screen<UIScreen>("RestartRace")->FindChild("RestartText"));
        ASSERT_TRUE(text);
        // 40 is the id from the page text. The same page object serves all the cases, so the
        // wording has to be chosen anew on opening.
        EXPECT_EQ(text->stringId, c.gameMode == 4 ? 40 : 41) << "outside the main game the wording without the cost";
        Confirm();
        EXPECT_EQ(GetGameData()->header.opalCount, c.after) << c.opals << " in mode " << c.gameMode;
        // Exactly one message goes to the objective, also in the mode where the restart costs
        // nothing.
        EXPECT_EQ(objective.ids, std::vector<int>{59});
        Frames(Step, 2);
        EXPECT_FALSE(gb.bPaused) << "the menu closes";
    }
}

// Stands in for a cutscene in progress: a briefing is mode 2.
class CutsceneDouble : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override { updates++; }
    // What the cutscene is drawn under: the current view's lights.
    void Draw() override {
        draws++;
        // Copied at the moment of drawing, since the values may be different once the draw has
        // returned. Without a current view the fields keep their zeros.
        if (View* v = View::GetCurrent()) {
            drawnAmbient = v->ambientColor;
            drawnLight = v->lightColor[0];
        }
    }
    bool IsPlaying() override { return bPlaying; }
    bool IsRunning() override { return bPlaying; }
    int GetState() override { return bPlaying ? 1 : 0; }
    int GetMode() override { return mode; }
    // One switch answers IsPlaying, IsRunning and GetState, so the three can't contradict each
    // other.
    bool bPlaying = false;
    int mode = 0;
    int updates = 0;
    int draws = 0;
    QEVector4 drawnAmbient = {};
    QEVector4 drawnLight = {};
};

// At namespace scope because the service is a plain function pointer and GetCutscene has no other
// way to reach the object.
CutsceneDouble gCutscene;
CutsceneSystemBase* GetCutscene() { return &gCutscene; }

class PausePagesTest : public PauseMenuTest {
protected:
    void SetUp() override {
        PauseMenuTest::SetUp();
        savedCutscenes = gCutsceneServices.GetMainSystem;
        // Replaced after the menu has been built, so the pages must ask the service when they need
        // the cutscene and not keep one from PauseMenu_Init.
        gCutsceneServices.GetMainSystem = GetCutscene;
        // Resets the flags and counters left by the test before, while the address that
        // GetCutscene returns stays the same.
        gCutscene = CutsceneDouble();
    }
    void TearDown() override {
        gCutsceneServices.GetMainSystem = savedCutscenes;
        PauseMenuTest::TearDown();
    }
    CutsceneSystemBase* (*savedCutscenes)() = nullptr;
};

TEST_F(PausePagesTest, TheQuestionIsUnansweredUntilAskedAndAnsweredAndAStartCloseAnswersNo) {
    // The page shows this text itself until it exits, so the text has to live at least as long as
    // the question is open.
    static const char kQuestion[] = "Ride the rapids?";
    struct Case {
        bool bMoveRight;
        bool bStart;
        // 0 is the first button and 1 the second, which is the no. START gives 1 as well, although
        // the selection hasn't moved from the first button.
        int answer;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}};
    for (const Case& c : cases) {
        gb.SetGamePaused(true, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
        PauseMenu_ShowCutsceneQuestionScreen(kQuestion);
        EXPECT_EQ(PauseMenu_CutsceneQuestionResult(), -1) << "asked: no answer yet";
        Frames(Step, 2);
        auto* screen = Screen<CutsceneQuestionScreen>("CutsceneQuestionScreen");
        ASSERT_EQ(Top(), screen);
        EXPECT_EQ(screen->Question()->GetString(), kQuestion) << "the caller's own text";
        EXPECT_EQ(PauseMenu_CutsceneQuestionResult(), -1);
        if (c.bMoveRight) {
            PadState p;
            p.x = 58;
            Frame(Step, 0, &p);
            Frame(Step);
        }
        Press(c.bStart ? PAD_BUTTON_START : PAD_BUTTON_A);
        Frames(Step, 2);
        // The answer can still be read after the menu has closed and the pause has ended.
        EXPECT_EQ(PauseMenu_CutsceneQuestionResult(), c.answer);
        EXPECT_FALSE(gb.bPaused);
        EXPECT_EQ(screen->Question()->text, nullptr) << "the text is forgotten on exit";
    }
}

// The pause's lock, not a playing cutscene, keeps the briefing from
// pausing: a briefing plays during a cutscene.
TEST_F(PausePagesTest, ABriefingPausesWhileACutscenePlaysButNotWhileThePauseIsLocked) {
    gCutscene.bPlaying = true;
    PauseMenu_BriefingStart();
    EXPECT_TRUE(gb.bPaused);
    EXPECT_EQ(gb.pauseOwner, (u32)PAUSE_OWNER_PAUSE_MENU);
    Frames(Step, 2);
    EXPECT_EQ(Top(), Screen<UIScreen>("Briefing"));
    PauseMenu_BriefingEnd();
    Frames(Step, 2);
    EXPECT_FALSE(gb.bPaused);

    gb.bPauseLocked = true;
    PauseMenu_BriefingStart();
    // Checked without running a frame, because the refusal has to come from the call itself.
    EXPECT_FALSE(gb.bPaused);
    gb.bPauseLocked = false;
}

TEST_F(PausePagesTest, TheBriefingPageRunsOnlyABriefingCutsceneBehindIt) {
    // Both conditions are needed. Mode 2 without a playing cutscene and a playing cutscene of mode
    // 0 leave the count at 0; just the two together run it.
    struct Case {
        bool bPlaying;
        int mode;
        bool bUpdated;
    } cases[] = {{false, 2, false}, {true, 0, false}, {true, 2, true}};
    for (const Case& c : cases) {
        gCutscene.bPlaying = c.bPlaying;
        gCutscene.mode = c.mode;
        gCutscene.updates = 0;
        PauseMenu_BriefingStart();
        Frames(Step, 4);
        ASSERT_EQ(Top(), Screen<UIScreen>("Briefing"));
        EXPECT_EQ(gCutscene.updates > 0, c.bUpdated) << "mode " << c.mode;
        PauseMenu_BriefingEnd();
        Frames(Step, 2);
    }
}

TEST_F(PausePagesTest, TheBriefingsCutsceneIsDrawnWithTheLevelsLightsReset) {
    View level;
    level.Init();
    // The values differ from the expected ones, so a draw without the reset would show: the light
    // would be 1 and not 0, the ambient 0.2 and not 1.
    level.lightColor[0] = QEVector4{1.0f, 0.5f, 0.25f, 1.0f};
    level.ambientColor = QEVector4{0.2f, 0.2f, 0.2f, 1.0f};
    View* savedView = gb.pView;
    gb.pView = &level;
    gCutscene.bPlaying = true;
    gCutscene.mode = 2;
    PauseMenu_BriefingStart();
    Frames(Step, 4);
    UIScreen* briefing = Screen<UIScreen>("Briefing");
    ASSERT_EQ(Top(), briefing);
    RenderContext ctx;
    briefing->Draw(ctx);
    EXPECT_EQ(gCutscene.draws, 1);
    EXPECT_FLOAT_EQ(gCutscene.drawnAmbient.x, 1.0f) << "full ambient: the cutscene lights itself";
    EXPECT_FLOAT_EQ(gCutscene.drawnLight.x, 0.0f) << "the level's lights off";
    PauseMenu_BriefingEnd();
    Frames(Step, 2);
    // The level view is local to this test, so the global pointer must leave it before the
    // function returns.
    gb.pView = savedView;
}

TEST_F(PausePagesTest, TheSavePageBlocksOutsideTheMainGameAndDuringAnOrdinaryCutsceneButNotABriefing) {
    struct Case {
        int gameMode;
        bool bCutscene;
        int mode;
        // 1005 is the message when saving is possible and 949 the one when it is blocked. A
        // cutscene of mode 2 counts as a briefing and doesn't block.
        int message;
    } cases[] = {{4, false, 0, 1005}, {4, true, 2, 1005}, {4, true, 0, 949}, {2, false, 0, 949}};
    for (const Case& c : cases) {
        gb.gameMode = c.gameMode;
        gCutscene.bPlaying = c.bCutscene;
        gCutscene.mode = c.mode;
        Open("SaveGame");
        Frames(Step, 2);
        auto* save = Screen<SaveLaunchScreen>("SaveGame");
        EXPECT_EQ(save->message->stringId, c.message);
        Press(PAD_BUTTON_A);
        Frames(Step, 2);
        // The page text pushes AutosaveWarning on any A press, so the page has to hold the press
        // back while it is blocked. The cast gives both branches the same pointer type.
        EXPECT_EQ(Top(), c.message == 949 ? (UIScreen*)save : Screen<UIScreen>("AutosaveWarning"))
            << "A leads on only when saving is possible";
        PauseMenu_GetSystem()->ClearStack(nullptr);
        Frame(Step);
    }
}

TEST_F(PausePagesTest, AnAutosaveMessageReplacesTheWarningAndWaitsOutTheShopsPause) {
    Open("AutosaveWarning");
    Frames(Step, 2);
    // The depth with one page on the stack. Replacing the warning must keep it, and pushing over
    // Main must add 1.
    const int depth = PauseMenu_GetSystem()->top;
    PauseMenu_ShowAutosaveErrorScreen();
    Frames(Step, 2);
    EXPECT_EQ(PauseMenu_GetSystem()->top, depth) << "in place of the warning";
    EXPECT_EQ(Top(), Screen<UIScreen>("AutosaveError"));
    PauseMenu_GetSystem()->ClearStack(nullptr);
    Frame(Step);
    ASSERT_FALSE(gb.bPaused);

    Open();
    Frames(Step, 9);
    PauseMenu_ShowAutosaveErrorScreen();
    // Main zooms away before the message comes in, which takes longer than replacing the plain
    // warning page.
    Frames(Step, 9);
    EXPECT_EQ(PauseMenu_GetSystem()->top, depth + 1) << "pushed over the page";
    PauseMenu_GetSystem()->ClearStack(nullptr);
    Frame(Step);

    static bool (*shopUpdate)() = [] { return true; };
    gb.SetGamePaused(true, shopUpdate, nullptr, PAUSE_OWNER_SPECIAL);
    PauseMenu_ShowAutosaveErrorScreen();
    // Asking again while the shop holds the pause must neither show the message nor lose it: the
    // same call brings it up once the shop has let go.
    PauseMenu_ShowPendingAutosave();
    EXPECT_EQ(Top(), nullptr) << "nothing over the shop";
    gb.SetGamePaused(false, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
    ASSERT_FALSE(gb.bPaused);
    PauseMenu_ShowPendingAutosave();
    Frames(Step, 2);
    EXPECT_TRUE(gb.bPaused);
    EXPECT_EQ(Top(), Screen<UIScreen>("AutosaveError")) << "held until the shop let go";
}

TEST_F(PauseMenuTest, ACartOrAPlanePausesOnItsPlayersControllerLayout) {
    // The layout follows from the vehicle and the player: a cart gives 1 plus the player, the
    // other function 3 plus the player.
    const struct {
        void (*show)(int);
        int player;
        int mode;
    } cases[] = {{PauseMenu_ShowCartConfigurationScreen, 0, 1}, {PauseMenu_ShowCartConfigurationScreen, 1, 2},
                 {PauseMenu_ShowDadadaConfigurationScreen, 0, 3}, {PauseMenu_ShowDadadaConfigurationScreen, 1, 4}};
    for (const auto& c : cases) {
        // The call takes the pause and opens the page by itself, so Open isn't used here.
        c.show(c.player);
        Frames(Step, 10);
        EXPECT_TRUE(gb.bPaused);
        auto* page = Screen<ControlConfigScreen>("ControlConfig");
        ASSERT_TRUE(page);
        EXPECT_EQ(Top(), page) << c.mode;
        EXPECT_EQ(page->configMode, c.mode);
        PauseMenu_GetSystem()->ClearStack(nullptr);
        Frames(Step, 2);
        gb.SetGamePaused(false, nullptr, nullptr, 0);
    }
}

TEST_F(PausePagesTest, TheBoomerangPageNamesTheFirstBoomerangAndSpinsUntilTheSecondStickTakesOver) {
    auto* info = Screen<RangInfoScreen>("RangInfo");
    ASSERT_TRUE(info && info->rangModel && info->descText);
    // The page text names SomeModel, but the page drops the name when it is set up.
    EXPECT_EQ(info->rangModel->modelName, nullptr) << "it shows the boomerang's own model";
    EXPECT_EQ(info->descBaseId, 200);
    // The description text points at the page's own buffer, so the page can change the wording by
    // writing there.
    EXPECT_EQ(info->descText->text, info->description);
    BoomerangManager* saved = BoomerangManager::pHeroManager;
    BoomerangManager::pHeroManager = nullptr; // no hero: no boomerangs
    Open("RangInfo");
    Frames(Step, 10);
    EXPECT_EQ(info->nameText->stringId, RangInfoScreen::NAME_STRING);
    EXPECT_EQ(info->rangModel->pModel, nullptr);
    // A reference, so r follows the model from frame to frame. The values to compare with later
    // are therefore copied into spun and turned.
    const QEVector3& r = info->rangModel->attributes.rotation;
    EXPECT_FLOAT_EQ(r.x, -0.6f) << "the idle spin holds the pitch";
    const float spun = r.y;
    EXPECT_GT(spun, 0.0f);
    PadState stick;
    // The second stick, held for one frame. From then on bStickUsed keeps the idle spin off, even
    // with the stick back at rest.
    stick.cx = 58;
    Frame(Step, 0, &stick);
    EXPECT_TRUE(info->bStickUsed);
    const float turned = r.y;
    EXPECT_GT(turned, spun);
    Frames(Step, 5);
    EXPECT_FLOAT_EQ(r.y, turned) << "with the stick let go nothing turns for the rest of the visit";
    EXPECT_FLOAT_EQ(r.x, -0.6f) << "only the stick's own axis moved the pitch";
    BoomerangManager::pHeroManager = saved;
    PauseMenu_GetSystem()->ClearStack(nullptr);
    Frame(Step);
}

TEST_F(PausePagesTest, TheFactsPageWrapsThroughTheFileAndWithoutFactsKeepsItsOwnTexts) {
    auto* facts = Screen<ScienceFactsScreen>("Facts");
    EXPECT_EQ(facts->factCount, 0) << "no facts.ini on this disc";
    Open("Facts");
    Frames(Step, 10);
    PadState right;
    right.x = 58;
    Sounds().clear();
    Frame(Step, 0, &right);
    Frame(Step);
    // The move still plays its sound when there are no facts, while the heading and body keep the
    // 7 and 8 of the page text.
    EXPECT_EQ(Sounds(), std::vector<int>{122});
    EXPECT_EQ(facts->heading->stringId, 7);
    EXPECT_EQ(facts->body->stringId, 8);
    PauseMenu_GetSystem()->ClearStack(nullptr);
    Frame(Step);
}

TEST_F(PausePagesTest, TheFactsPageShowsTheFilesFactsInOrderAndWrapsBothWays) {
    // SetUp has already built the menu without a facts.ini, so it is taken down and built again
    // once the file is served.
    PauseMenu_Deinit();
    UIDisc_Serve("facts.ini", R"(facts {
    other {
        heading = 9
    }
    fact {
        heading = 300
        body = 301
    }
    fact {
        heading = 302
    }
    fact {
        body = 305
        heading = 304
    }
}
)");
    PauseMenu_Init();
    auto* facts = Screen<ScienceFactsScreen>("Facts");
    // The block named "other" isn't counted, so its heading 9 must not appear among the facts.
    ASSERT_EQ(facts->factCount, 3);
    Open("Facts");
    Frames(Step, 10);
    EXPECT_EQ(facts->heading->stringId, 300);
    EXPECT_EQ(facts->body->stringId, 301);
    PadState left, right;
    left.x = -58;
    right.x = 58;
    Frame(Step, 0, &left);
    Frame(Step);
    EXPECT_EQ(facts->currentFact, 2) << "back from the first: the last";
    // This fact lists its body before its heading, so the values must be read by key and not by
    // position.
    EXPECT_EQ(facts->heading->stringId, 304);
    EXPECT_EQ(facts->body->stringId, 305);
    // Two pushes with a rest between them: the first wraps from fact 2 to fact 0, the second goes
    // on to fact 1.
    Frame(Step, 0, &right);
    Frame(Step);
    Frame(Step, 0, &right);
    Frame(Step);
    EXPECT_EQ(facts->currentFact, 1);
    EXPECT_EQ(facts->heading->stringId, 302);
    // The id becomes 0, so the 301 of the fact shown just before doesn't stay on the page.
    EXPECT_EQ(facts->body->stringId, 0) << "a fact without a body";
    PauseMenu_GetSystem()->ClearStack(nullptr);
    Frame(Step);
}

} // namespace
