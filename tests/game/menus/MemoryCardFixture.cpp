#include "MemoryCardFixture.h"

#include <fstream>
#include <sstream>

#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEMemoryCard.h"
#include "engine/core/files/Translation.h"
#include "framework/ui/UIControls.h"
#include "framework/support/Pads.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/menus/saves/Autosave.h"
#include "game/menus/saves/MCActionScreen.h"
#include "game/menus/saves/MCScreens.h"
#include "game/menus/saves/MemoryCard.h"
#include "game/hud/UIGroups.h"
#include "game/menus/pause/PauseMenu.h"

namespace {

// The card screens as a screen file lays them out, under a plain bottom
// page; the autosave's two messages are plain pages.
const char kTestCardUi[] = R"(pause {
    UIContainer {
        id = default_bg
    }
    UIScreen {
        id = Main
    }
    UIContainer {
        id = mc_default
        UIText {
            id = Heading
        }
    }
    MCSaveScreen {
        id = SaveGameEntry
    }
    MCSaveScreen {
        id = NewGameEntry
    }
    MCSaveScreen {
        id = LoadGameEntry
    }
    MCSaveScreen {
        id = OtherEntry
    }
    MCSelectCardScreen {
        id = MCSelectCard
        UIContainer {
            id = promptBg
        }
        PromptGroup {
            UIText {
                id = UpDown
            }
            UIText {
                id = Forward
            }
        }
        UIContainer {
            id = skipPrompt
            UIText {
            }
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = SlotA
            }
            UIButton {
                id = SlotB
            }
        }
        UIText {
            id = SelectText
        }
        UIText {
            id = NoCardText
        }
    }
    MCSelectFileScreen {
        id = MCSelectFile
        PromptGroup {
            UIText {
                id = UpDown
            }
            UIText {
                id = Forward
            }
        }
        UIContainer {
            id = skipPrompt
            UIText {
            }
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
            }
            UIButton {
            }
            UIButton {
            }
        }
        UIContainer {
            id = FileInfo
            MCFileInfo {
                id = File1
                UIImage {
                    id = Icon
                }
                UIText {
                    id = Percent
                }
                UIText {
                    id = Time
                }
                UIText {
                    id = OpalCount
                }
                UIImage {
                    id = Opal
                }
                UIText {
                    id = Message
                }
            }
            MCFileInfo {
                id = File2
                UIText {
                    id = Percent
                }
                UIText {
                    id = Message
                }
            }
            MCFileInfo {
                id = File3
                UIText {
                    id = Percent
                }
                UIText {
                    id = Message
                }
            }
            MCFileInfo {
                id = NoDigits
                UIText {
                    id = Message
                }
            }
        }
        UIText {
            id = SelectText
        }
        UIText {
            id = NoFiles
        }
    }
    MCQueryScreen {
        id = MCQuery
        UIContainer {
            id = promptBg
        }
        UIContainer {
            id = dashPrompt
        }
        PromptGroup {
        }
        UIContainer {
            id = skipPrompt
            UIText {
            }
        }
        UIText {
            id = Message
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
                UIText {
                }
            }
            UIButton {
                UIText {
                }
            }
            UIButton {
                UIText {
                }
            }
            UIButton {
                UIText {
                }
            }
        }
    }
    MCActionScreen {
        id = MCAction
        UIContainer {
            id = promptBg
        }
        PromptGroup {
            UIText {
                id = UpDown
            }
            UIText {
                id = Forward
            }
        }
        UIContainer {
            id = skipPrompt
            UIText {
            }
        }
        UIText {
            id = Message
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
                UIText {
                }
            }
            UIButton {
                UIText {
                }
            }
        }
    }
    AutosaveWarningScreen {
        id = AutosaveWarning
        UIText {
            id = Success
        }
    }
    MCLoadCheckScreen {
        id = LoadCheck
        UIText {
            id = Message
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
            }
            UIButton {
            }
        }
        PromptGroup {
        }
    }
    UIScreen {
        id = AutosaveCardRemoved
    }
    UIScreen {
        id = AutosaveError
    }
}
)";

// The texts the card screens expand (ids as the screens use them; the
// rest are the string tests' own).
const char kCardTexts[] =
    "TXT_0 Start\r\n"
    "TXT_GAME=3 Test Game\r\n"
    "TXT_SLOT_A=71 Slot A\r\n"
    "TXT_SLOT_B=72 Slot B\r\n"
    "TXT_LINE=500 line\\nbreak\r\n"
    "TXT_CR=501 cr\\rhere\r\n"
    "TXT_BACK=502 back\\\\slash\r\n"
    "TXT_T2=503 %t2!\r\n"
    "TXT_TX=504 %tX\r\n"
    "TXT_S=505 card %s.\r\n"
    "TXT_X=506 %x blocks\r\n"
    "TXT_Y=507 %y%%\r\n";

} // namespace

// The base fixture comes first, then the texts, the card and its modules; the pause menu is
// started last, when all it may draw on is in place.
void CardScreenTest::SetUp() {
    MenusTest::SetUp();
    std::string long400(400, 'a');
    // The last two strings are joined on at run time: TXT_LONG, at index 508, carries 400 letters
    // and is easier to build than to spell out.
    const std::string texts = std::string(kCardTexts) + "TXT_LONG=508 " + long400 + "\r\n" +
                              "TXT_TAG=509 Press <btn=jump> on %s\r\n";
    const std::string archive = "CardText" + std::to_string(archives++) + ".rkv";
    WriteArchive(archive, {MakeText(gLanguageInfo[TRANSLATION_ENGLISH].fileName, texts)});
    // Restarting the file system drops the archive the base SetUp registered, so strings come from
    // the card archive alone.
    Translation_DeInitModule();
    FileSys_DeInitModule();
    FileSys_InitModule();
    ASSERT_TRUE(FileSys_RegisterArchive(archive.c_str(), false));
    Translation_InitModule();
    // The restart above follows the language choice made in the base SetUp, so English is chosen
    // again.
    Translation_SetLanguage(TRANSLATION_ENGLISH);

    // Replaces the base fixture's 0.1 second step. The base TearDown restores the value it saved
    // before either change, so nothing is saved here.
    gUpdateTimeDelta = 1.0f / 60.0f;
    gGMState.currState = GAMESTATE_IN_GAME;
    gb.bPaused = false;
    gb.pauseOwner = gb.prevPauseOwner = 0;
    gb.bPauseLocked = false;
    CARDTest_Reset();
    CARDTest_SetLatency(1);
    // Insert reads dirA, so the folder has to be made before the call.
    dirA = cards.File("a");
    Insert();
    QEMemoryCard_InitModule();
    MemoryCard_InitModule();
    // These are static members that outlive a test; without the reset a card, file or operation
    // picked by one test would carry into the next.
    MemoryCardScreen::selectedCard = nullptr;
    MemoryCardScreen::selectedFile = -1;
    MemoryCardScreen::operation = MemoryCardScreen::OPERATION_NONE;
    MemoryCardScreen::bNewGame = false;
    MCActionScreen::pResetHook = nullptr;
    // The screen text names MCLoadCheckScreen, so its type is registered before the pause menu
    // starts.
    UIObjectDescriptor::Register(&MCLoadCheckScreen::descriptor); // the front end's
    UIDisc_Serve("pause.ui", kTestCardUi);
    PauseMenu_Init();
}

void CardScreenTest::TearDown() {
    PauseMenu_Deinit();
    Autosave_FreeResources();
    Autosave_InitModule();
    MCActionScreen::pResetHook = nullptr;
    MemoryCardScreen::selectedCard = nullptr;
    gb.bPaused = false;
    gb.pauseOwner = gb.prevPauseOwner = 0;
    CARDTest_Reset();
    CARDTest_SetFolder(0, nullptr);
    // Insert fills slot 0 only; slot 1 is cleared as well in case a test gave it a folder.
    CARDTest_SetFolder(1, nullptr);
    MenusTest::TearDown();
}

// Needs dirA to be set. A second call with another card changes the card's settings while the
// files already in the folder stay.
void CardScreenTest::Insert(const CARDTestCard& card) {
    ASSERT_TRUE(CARDTest_SetFolder(0, dirA.c_str()));
    CARDTest_SetCard(0, card);
}

// Drives the service alone, without pads, autosave or menu. The service is handed a pointer into
// the caller's vector, which stays alive because this function waits for the save to end.
void CardScreenTest::ServiceSave(int file, const std::vector<u8>& data) {
    QEMemoryCard_Save(0, file, (void*)data.data(), (int)data.size(), nullptr, nullptr);
    // Polls for at most 2000 updates. A save still busy after that leaves the loop too, and the
    // status check below then fails the test.
    for (int i = 0; i < 2000 && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
        QEMemoryCard_Update();
    }
    ASSERT_EQ(QEMemoryCard_GetStatus(0), QEMC_STATUS_OK);
}

// Starts the check state on card 0, then updates the service ahead of the operation machine in
// each pass, until the machine reports no more work or 4000 passes are done.
void CardScreenTest::CheckCardA() {
    ASSERT_TRUE(PXMemoryCard::GetCard(0)->SetState(PXMC_CHECKCARD));
    for (int i = 0; i < 4000; i++) {
        QEMemoryCard_Update();
        if (!PXMemoryCard::Update()) {
            break;
        }
    }
}

namespace {

// A free function because Frame takes a plain function pointer. The service goes first, so the
// autosave and the menu see card results from the same frame.
void PlayFrame() {
    QEMemoryCard_Update();
    Autosave_Update();
    // The menu is reached through the hook that Open installs with SetGamePaused; once the game is
    // unpaused, frames run the service and autosave only.
    if (gb.bPaused && gb.pfnPauseUpdate) {
        gb.pfnPauseUpdate();
    }
}

} // namespace

void CardScreenTest::Step(u16 buttons) {
    PadState p;
    p.buttons = buttons;
    Frame(PlayFrame, 0, &p);
}

// The second, empty step releases the pad, so two calls with the same button count as two presses
// and not one long hold.
void CardScreenTest::Press(u16 buttons) {
    Step(buttons);
    Step();
}

// Looks before it steps, so a screen already on top costs no frame. No buttons are held while
// waiting.
bool CardScreenTest::RunUntilScreen(const char* id, int frames) {
    for (int i = 0; i < frames; i++) {
        if (TopId() == id) {
            return true;
        }
        Step();
    }
    // Checks once more, since the last step may have brought the screen up. With frames at 1 the
    // order is check, step, check.
    return TopId() == id;
}

// The default 600 frames stand for ten seconds at the 1/60 step set in SetUp.
bool CardScreenTest::RunUntil(bool (*done)(), int frames) {
    for (int i = 0; i < frames && !done(); i++) {
        Step();
    }
    // The predicate is asked again after the loop, even when it has just held, so it should only
    // look at state and not change it.
    return done();
}

// Pauses with the pause menu as owner, which installs the update hook that PlayFrame calls, and
// resets the menu to Main.
void CardScreenTest::Open(const char* screen) {
    gb.SetGamePaused(true, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
    PauseMenu_Reset("Main", true);
    // Main gets one frame of its own before the card screen goes over it. The pushed screen has
    // its first frame on the test's next step.
    Step();
    PauseMenu_GetSystem()->PushScreen(screen);
}

UIScreen* CardScreenTest::Top() const {
    UISystem* s = PauseMenu_GetSystem();
    return s ? s->GetCurrentScreen() : nullptr;
}

// A missing screen and a screen without an id both read as "(none)", which also keeps a null
// pointer out of the std::string.
std::string CardScreenTest::TopId() const {
    UIScreen* t = Top();
    return t && t->id ? t->id : "(none)";
}

UIObject* CardScreenTest::FindScreen(const char* id) const {
    UISystem* s = PauseMenu_GetSystem();
    return s ? s->FindChild(id) : nullptr;
}

// Binary mode keeps the bytes as they are on disk. An empty file and a missing one both give an
// empty string.
std::string CardScreenTest::ReadCardFile(const char* name) const {
    std::ifstream in(dirA + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
