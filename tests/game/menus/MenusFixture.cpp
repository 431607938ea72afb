/*
 * Sets up the global state menus depend on, from the frame time and display mode to pads, strings
 * and the game state machine, and puts it back afterwards. Frames are driven by hand: Frame sets
 * the pads, refreshes input and then calls the update function the test passes in. EnterFrontEnd
 * builds the front end from the screen text here, after which Stack and FindInFrontEnd look into
 * its system. UI sounds go to a list instead of being played, and state switches land in a table
 * of idle states.
 */
#include "MenusFixture.h"

#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "framework/input/Controls.h"
#include "framework/support/Pads.h"
#include "framework/ui/UIControls.h"
#include "framework/support/UIDisc.h"
#include "game/flow/level/Level.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/Hud.h"
#include "game/hud/UIGroups.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/frontend/Language.h"

namespace {

void RecordSound(int id, float) { MenusTest::Sounds().push_back(id); }

// Fills every callback of the six test states, so the state machine has something harmless to
// call.
void Nop() {}

// Six states that do nothing: the front end's switches are only recorded.
GameStateMachineState gTestStates[] = {
    {0, "0", 0, -1, Nop, Nop, Nop, Nop}, {1, "1", 0, -1, Nop, Nop, Nop, Nop}, {2, "2", 0, -1, Nop, Nop, Nop, Nop},
    {3, "3", 0, -1, Nop, Nop, Nop, Nop}, {4, "4", 0, -1, Nop, Nop, Nop, Nop}, {5, "5", 0, -1, Nop, Nop, Nop, Nop},
    {-1, nullptr, 0, -1, nullptr, nullptr, nullptr, nullptr},
};

} // namespace

// Options on the main menu pushes OptionsScreen, and cancel there pops it, which gives tests a
// full round trip through the stack. The screens without content are there to be found by id.
const char kTestFrontEndUi[] = R"(frontend {
    UIContainer {
        id = o_default
        LetterboxDotsImage {
            id = Img_Dots
            width = 640
            height = 512
        }
    }
    FEBackground {
        id = Backdrop
        UIModel {
            id = Enviro
        }
    }
    CopyrightScreen {
        id = Copyright
        UIText {
            text = "legal"
        }
    }
    UIScreen {
        id = PublisherVideo
    }
    UIScreen {
        id = GamePlay1Video
    }
    TitleScreen {
        id = Title
        UIText {
            id = PressStart
            text = "Press START"
        }
        Zu3Logo {
            id = Zu3Logo
            position = 320 256 0
            UIImage {
                id = Img_ZCZ
                width = 300
                height = 120
            }
            WobbleImage {
                id = Img_HUSK
                width = 300
                height = 40
            }
        }
        BlinkingEyeImage {
            id = Img_Eyes00
            width = 40
            height = 20
        }
        BlinkingEyeImage {
            id = Img_Eyes01
            width = 40
            height = 20
        }
        BlinkingEyeImage {
            id = Img_Eyes02
            width = 40
            height = 20
        }
        BlinkingEyeImage {
            id = Img_Eyes03
            width = 40
            height = 20
        }
        BlinkingEyeImage {
            id = Img_Eyes04
            width = 40
            height = 20
        }
    }
    MainMenuScreen {
        id = MainMenu
        OnDownPressed {
            target = MainMenuButtons
            message = SelectNext
        }
        Zu3Logo {
            id = Zu3Logo
            position = 320 256 0
            UIImage {
                id = Img_ZCZ
            }
            WobbleImage {
                id = Img_HUSK
            }
        }
        UIImage {
            id = Img_Fader
        }
        NoisyButtonGroup {
            id = MainMenuButtons
            UIButton {
                id = NewGame
            }
            UIButton {
                id = Options
                OnActivate {
                    target = system
                    message = PushScreen
                    argument = OptionsScreen
                }
            }
        }
    }
    UIScreen {
        id = OptionsScreen
        OnCancelPressed {
            target = system
            message = PopScreen
        }
        UIButtonGroup {
            id = OptionButtons
            UIButton {
            }
            UIButton {
            }
        }
    }
    UIScreen {
        id = MultiplayerScreen
    }
    UIScreen {
        id = MultiplayerCartSelect
    }
    UIScreen {
        id = MultiplayerRaceScreen
    }
    UIScreen {
        id = BaseScreen
    }
    UIScreen {
        id = MultiplayerDadadaSelect
    }
    UIScreen {
        id = MultiplayerDadadaBattleScreen
    }
    UIScreen {
        id = Scr_DadadaResultScreen
    }
    LanguageSelectScreen {
        id = LanguageSelect
    }
}
)";

// Static because the sound hook is a plain function pointer with no fixture to reach. The list is
// shared by all tests, so SetUp empties it.
std::vector<int>& MenusTest::Sounds() {
    static std::vector<int> sounds;
    return sounds;
}

void MenusTest::SetUp() {
    Start();
    // Old values are saved before being overwritten, for TearDown. At 0.1 a frame, ten frames make
    // one second of menu time.
    savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 0.1f;
    savedDisplayMode = gDisplay.mode;
    gDisplay.mode = 1;
    UIDisc_Clear();
    UIObject_MenuStringsInit(16 * 1024);
    Hud_RegisterTypes();
    Controls_InitModule();
    Pads_Start();
    UIControls_Setup();
    UIControls_SetDevice(INPUT_PAD0);
    UIControls_Reset();
    Sounds().clear();
    gUISoundHook = RecordSound;
    // WriteTranslations restarts the translation module and picks no language, so the choice has
    // to follow it.
    WriteTranslations({TRANSLATION_ENGLISH});
    Translation_SetLanguage(TRANSLATION_ENGLISH);
    gb.lostControllerDevice = -1;
    gb.skipMainMenu = false;
    gb.autoLevelSwitchMode = 0;
    gb.numPlayers = 1;
    gb.gameMode = 4;
    GetGameData()->SetCurrentChunk(nullptr);
    // Init comes before the fields below are set by hand. They pose the machine as having just
    // gone from loading global resources to loading the front end, with no next state.
    gGMState.Init(gTestStates, nullptr);
    gGMState.lastState = GAMESTATE_LOAD_GLOBAL_RESOURCES;
    gGMState.currState = GAMESTATE_LOAD_FRONT_END;
    gGMState.nextState = -1;
    FrontEnd_SetLoadingState(FRONTEND_POWER_ON);
}

// The front end and language screen go first, while the controls, strings and translations they
// were built on are still up.
void MenusTest::TearDown() {
    // The flag is set by EnterFrontEnd, so a test that never entered the front end skips this.
    if (bFrontEnd) {
        FrontEnd_Deinit();
    }
    if (bLanguage) {
        Language_Deinit();
    }
    gUISoundHook = nullptr;
    gb.lostControllerDevice = -1;
    gb.pStartChunk = nullptr;
    GetGameData()->SetCurrentChunk(nullptr);
    // A level switch a test asked for (the automatic switch, a level
    // screen's choice) is never carried out here: left pending, it would
    // hold off the next test's autosave.
    Level::ClearSwitch();
    // The trackers are global, so a lock left by one test would otherwise deaden a controller in
    // the next.
    for (UIInputTracker& t : allControllers) {
        t.bLocked = 0;
    }
    Controls_Deinit();
    UIDisc_Clear();
    UIObject_MenuStringsDeinit();
    Translation_DeInitModule();
    gDisplay.mode = savedDisplayMode;
    gUpdateTimeDelta = savedDt;
    // Takes the test state table away from the global state machine.
    gGMState.Init(nullptr, nullptr);
    DiscFixture::TearDown();
}

// Each language gets one file holding a single string, such as "TXT_0 text of English". Archive
// names carry a counter, so Text0.rkv would be followed by Text1.rkv.
void MenusTest::WriteTranslations(const std::vector<int>& languages) {
    // An archive of its own each time, read by a file system started over,
    // so that no earlier set's files are found.
    std::vector<RkvInputFile> files;
    for (int l : languages) {
        files.push_back(MakeText(gLanguageInfo[l].fileName, std::string("TXT_0 text of ") + gLanguageInfo[l].englishName + "\r\n"));
    }
    const std::string archive = "Text" + std::to_string(archives++) + ".rkv";
    WriteArchive(archive, files);
    Translation_DeInitModule();
    FileSys_DeInitModule();
    FileSys_InitModule();
    // A failed assert returns from this function only; the caller carries on.
    ASSERT_TRUE(FileSys_RegisterArchive(archive.c_str(), false));
    Translation_InitModule();
}

// Pads are written before input is read, and controls are updated before the menu, so the menu
// reacts to buttons in the frame they are given.
void MenusTest::Frame(void (*update)(), int port, const PadState* state) {
    for (int p = 0; p < 2; p++) {
        // Ports 0 and 1 are written each frame; the one not named goes to rest, so a press lasts
        // one frame unless it is passed again.
        Pads_Set(p, p == port && state ? *state : PadState{});
    }
    // Higher ports are touched only when a state is given for them. The loop above does not put
    // them back to rest on later frames.
    if (port >= 2 && state) {
        Pads_Set(port, *state);
    }
    Input_Update(true);
    Controls_Update();
    update();
}

void MenusTest::Frames(void (*update)(), int count) {
    for (int i = 0; i < count; i++) {
        Frame(update);
    }
}

// Replaces the power-on loading state from SetUp with the one asked for, and serves the screen
// text before the front end looks for it.
void MenusTest::EnterFrontEnd(int loadingState) {
    UIDisc_Serve("frontend.ui", kTestFrontEndUi);
    FrontEnd_SetLoadingState(loadingState);
    gGMState.currState = GAMESTATE_LOAD_FRONT_END;
    FrontEnd_Init();
    // Set once for the two Init calls, as TearDown undoes them with a single Deinit.
    bFrontEnd = true;
    gGMState.lastState = GAMESTATE_LOAD_FRONT_END;
    gGMState.currState = GAMESTATE_FRONT_END;
    FrontEnd_Init(); // the state's own entry: built already
}

// Lists ids from the bottom up. top is the index of the last screen, not a count, so a top of 1
// gives two entries; without a system the list is empty.
std::vector<std::string> MenusTest::Stack() const {
    std::vector<std::string> out;
    const UISystem* s = FrontEnd_GetSystem();
    for (int i = 0; s && i <= s->top; i++) {
        out.push_back(s->stack[i] && s->stack[i]->id ? s->stack[i]->id : "(none)");
    }
    return out;
}

// Finding the screen first matters for ids used twice: Zu3Logo is on both Title and MainMenu. With
// a null child the screen itself is returned.
UIObject* MenusTest::FindInFrontEnd(const char* screen, const char* child) const {
    UISystem* s = FrontEnd_GetSystem();
    UIObject* o = s ? s->FindChild(screen) : nullptr;
    if (o && child) {
        // The cast is unchecked, so a child may be asked for only when the first id names a
        // container.
        o = ((UIContainer*)o)->FindChild(child);
    }
    return o;
}
