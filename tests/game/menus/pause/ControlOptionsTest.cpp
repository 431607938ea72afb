// The camera, control and layout pages: what each stores and when, the
// test rumble, the rows kept and the layout labels.
#include <gtest/gtest.h>

#include <cstring>

#include "game/menus/OptionsFixture.h"
#include "engine/core/QERumble.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIControls.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UITools.h"
#include "game/menus/pause/ControlOptions.h"
#include "game/menus/pause/OptionsScreens.h"

namespace {

// Drives the camera, control and layout pages from an inline UI script, one frame at a time, and
// checks what reaches the game's records. A test builds the screens, opens a page, moves
// selections by pad or directly, then compares the page's own copy with the stored settings.
// Leaving a page is what stores its values, so the record is read on both sides of a screen
// change. The fixture guards two globals the tests alter, the cart layouts and the rumble switch.
const char kControlsUi[] = R"(controls {
    CameraOptionsScreen {
        id = CameraOptions
        UIButtonGroup {
            id = Buttons
            UIButton {
            }
            UIButton {
            }
            UIButton {
            }
            UIButton {
            }
            UIButton {
            }
            UIButton {
            }
            UIButton {
            }
        }
        UIButtonGroup {
            id = FirstPersonButtons
            UIButton {
            }
            UIButton {
            }
        }
        ProgressBar {
            id = RotateCameraSpeed
            width = 100
        }
    }
    ControlOptionsScreen {
        id = ControlOptions
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = HeroConfig
                OnActivate {
                    target = system
                    message = PushScreen
                    argument = ControlConfig
                }
            }
            UIButton {
                id = CartConfigBP1
                UIText {
                    id = CartText
                    stringId = 317
                }
            }
            UIButton {
                id = CartConfigBP2
                UIText {
                    id = CartText
                    stringId = 317
                }
            }
            UIButton {
                id = PlaneConfigBP1
                UIText {
                    id = PlaneText
                    stringId = 390
                }
            }
            UIButton {
                id = PlaneConfigBP2
                UIText {
                    id = PlaneText
                    stringId = 390
                }
            }
            UIButton {
            }
            UIButton {
            }
        }
        UIButtonGroup {
            id = RumbleButtons
            UIButton {
            }
            UIButton {
            }
        }
    }
    ControlConfigScreen {
        id = ControlConfig
        OnRightPressed {
            target = Buttons
            message = SelectNext
        }
        UIText {
            id = Heading
            text = "from the file"
        }
        UIButtonGroup {
            id = Buttons
            UIButton {
            }
            UIButton {
            }
        }
        UIContainer {
            id = Labels
            UIText {
                id = A
            }
            UIText {
                id = B
            }
            UIText {
                id = NoSuchButton
            }
        }
    }
    UIScreen {
        id = Elsewhere
    }
}
)";

class ControlPagesTest : public OptionsTest {
protected:
    // QERumble_Enable hands back the previous switch, which is kept for TearDown, so a test starts
    // with rumble on whatever ran before it. The cart layouts are copied as raw bytes because the
    // label test overwrites the global table.
    void SetUp() override {
        OptionsTest::SetUp();
        memcpy(savedCartMaps, cartInputMaps, sizeof savedCartMaps);
        QERumble_Reset();
        savedRumble = QERumble_Enable(true);
    }
    void TearDown() override {
        // Goes back before the base class tears down, so layouts edited by one test can't leak
        // into the next.
        memcpy(cartInputMaps, savedCartMaps, sizeof savedCartMaps);
        QERumble_Reset();
        QERumble_Enable(savedRumble);
        OptionsTest::TearDown();
    }
    // Over "Elsewhere", so that the page can pop.
    void Push(const char* id) {
        // With a page already up, the new one goes on top of it, so a second Push after a pop adds
        // no further base screen.
        if (!Top()) {
            Open("Elsewhere");
        }
        pSystem->PushScreen(id);
        Frame(Step);
    }
    // Replaces the page instead of covering it. The frame carries the change out, so the page has
    // stored its values by the time this returns.
    void Leave() {
        pSystem->ChangeScreen("Elsewhere");
        Frame(Step);
    }

    PXInputMapping savedCartMaps[CONTROLS_CONFIGS];
    bool savedRumble = true;
};

TEST_F(ControlPagesTest, TheCameraSettingsChangeOnlyOnLeavingAndAnUntouchedVisitWritesThemBack) {
    CameraData* stored = GetGameData()->GetCameraData();
    stored->SetRotateSpeed(1.0f);
    stored->SetFirstPersonInvertPitch(false);
    // A copy by value of the whole record. The memcmp below therefore also catches a changed field
    // that has no getter call in this test.
    const CameraData before = *stored;
    ASSERT_TRUE(Build(kControlsUi));
    CameraOptionsScreen* page = Screen<CameraOptionsScreen>("CameraOptions");
    Open("CameraOptions");
    // The buttons run inverted, then not inverted. From 1, a press of right wraps to 0, which
    // turns the inversion on.
    EXPECT_EQ(page->firstPersonButtons->GetSelection(), 1) << "not inverted";
    Leave();
    EXPECT_EQ(memcmp(stored, &before, sizeof before), 0);

    Open("CameraOptions");
    Press(PAD_BUTTON_RIGHT); // row 0: the pitch inverted
    page->buttons->SetSelection(CameraOptionsScreen::ROW_SPEED);
    Hold(PAD_BUTTON_LEFT, 20); // 2 s
    EXPECT_FLOAT_EQ(page->cameraData.GetRotateSpeed(), CameraOptionsScreen::SPEED_MIN);
    // The script gives the bar a full width of 100, so the lowest speed of 0.1 leaves 100 * 0.1 =
    // 10.
    EXPECT_NEAR(page->speedBar->attributes.width, 10.0f, 1e-4f);
    EXPECT_EQ(stored->GetRotateSpeed(), 1.0f) << "nothing reaches the camera before leaving";
    EXPECT_FALSE(stored->GetFirstPersonInvertPitch());
    Leave();
    EXPECT_FLOAT_EQ(stored->GetRotateSpeed(), 0.1f);
    EXPECT_TRUE(stored->GetFirstPersonInvertPitch());
}

TEST_F(ControlPagesTest, TheRumbleRowTestsOnceInThreeQuartersOfASecondAndOffStopsAtOnce) {
    GetGameData()->GetGameSettings()->bRumble = 1;
    ASSERT_TRUE(Build(kControlsUi));
    ControlOptionsScreen* page = Screen<ControlOptionsScreen>("ControlOptions");
    Push("ControlOptions");
    page->buttons->SetSelection(ControlOptionsScreen::ROW_RUMBLE);
    Frame(Step);
    // Button 0 is off and button 1 is on. Selecting the last button first makes the next press of
    // right wrap to off.
    page->rumbleButtons->SetSelection(1);
    Press(PAD_BUTTON_RIGHT); // wraps to off
    EXPECT_FALSE(QERumble_bEnabled);
    EXPECT_EQ(effectsPlaying, 0);
    Press(PAD_BUTTON_RIGHT); // on: a test rumble
    EXPECT_TRUE(QERumble_bEnabled);
    EXPECT_EQ(effectsPlaying, 1);
    // Selected directly, so the next press goes from 0 to 1 and asks for a test rumble while the
    // cooldown is still running.
    page->rumbleButtons->SetSelection(0);
    Press(PAD_BUTTON_RIGHT); // on again 0.2 s later: no second rumble
    EXPECT_EQ(effectsPlaying, 1);
    // The cooldown starts afresh even though no rumble was played, so quick toggling keeps putting
    // the next test rumble off. Press runs one more frame after the one that set it, hence the 0.1
    // less.
    EXPECT_NEAR(page->rumbleCooldown, ControlOptionsScreen::RUMBLE_COOLDOWN - 0.1f, 1e-5f) << "set again, one frame on";

    // A layout page keeps the row for the way back; a pop starts on row 0.
    page->buttons->SetSelection(ControlOptionsScreen::ROW_CART2);
    // The script gives this button no OnActivate, unlike HeroConfig, so the page itself opens the
    // layout screen and sets configMode to 2 for the second cart player.
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Top(), Screen<ControlConfigScreen>("ControlConfig"));
    EXPECT_EQ(page->configScreen->configMode, 2);
    EXPECT_EQ(GetGameData()->GetGameSettings()->bRumble, 1) << "stored on leaving";
    pSystem->PopScreen();
    Frame(Step);
    EXPECT_EQ(page->buttons->GetSelection(), ControlOptionsScreen::ROW_CART2);
    pSystem->PopScreen(); // the control page itself leaves
    Frame(Step);
    Push("ControlOptions");
    EXPECT_EQ(page->buttons->GetSelection(), ControlOptionsScreen::ROW_HERO);
}

TEST_F(ControlPagesTest, TheLabelsNameWhatEachButtonDoesInTheChosenLayoutOnTheSameFrame) {
    WriteStrings("N=317 Cart player %d with a heading too long to keep\r\n");
    // Empties every slot of every cart layout, so only the three commands set below can give a
    // label.
    for (PXInputMapping& m : cartInputMaps) {
        for (s32& c : m.command) {
            c = -1;
        }
    }
    // Slots 14 and 15 are the A and B buttons. Layout 0 has only jump on A (string 379); layout 1
    // has throw on A (380) and bite on B (385).
    cartInputMaps[0].command[14] = ZU_JUMP;  // A
    cartInputMaps[1].command[14] = ZU_THROW; // A
    cartInputMaps[1].command[15] = ZU_BITE;  // B
    GameSettings* s = GetGameData()->GetGameSettings();
    // Mode 2 reads entry 1, the second cart player. A 7 is past the layouts on offer, and the page
    // must fall back to 0 instead of selecting a button that isn't there.
    s->cartConfig[1] = 7; // a save made with other layouts
    // Set ahead of Build because the label's font is checked straight after it, before the page is
    // opened.
    gGMState.currState = GAMESTATE_IN_GAME;
    ASSERT_TRUE(Build(kControlsUi));
    ControlConfigScreen* page = Screen<ControlConfigScreen>("ControlConfig");
    UIText* a = ui_cast<UIText*>(page->labels->FindChild("A"));
    UIText* b = ui_cast<UIText*>(page->labels->FindChild("B"));
    UIText* other = ui_cast<UIText*>(page->labels->FindChild("NoSuchButton"));
    EXPECT_STREQ(a->fontName, "font_arial") << "in play";

    page->configMode = 2;
    Push("ControlConfig");
    // The number fills the format of string 317 and replaces the text from the script. The cut
    // falls inside "too", after its second letter.
    EXPECT_STREQ(page->heading->GetString(), "Cart player 2 with a heading to") << "31 characters";
    EXPECT_EQ(page->buttons->GetSelection(), 0) << "clamped to the first layout";
    EXPECT_EQ(a->stringId, 379);
    EXPECT_EQ(b->stringId, CONTROL_STRING_NONE);
    EXPECT_EQ(other->stringId, CONTROL_STRING_NONE);
    PadState right;
    right.buttons = PAD_BUTTON_RIGHT;
    // A single frame instead of Press, which runs a further one and would hide labels that lag a
    // frame behind the selection. The frame after the checks lets the button go.
    Frame(Step, 0, &right);
    EXPECT_EQ(a->stringId, 380) << "the second layout, on the frame of the move";
    EXPECT_EQ(b->stringId, 385);
    Frame(Step);
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Top(), Screen<UIScreen>("Elsewhere")) << "popped";
    EXPECT_EQ(s->cartConfig[1], 1);

    // A mode outside 0 to 4 would take the table's end row: the hero's.
    page->configMode = 9;
    Open("ControlConfig");
    EXPECT_EQ(page->configMode, 0);
    EXPECT_EQ(page->mapping, &mappings[0]);
}

} // namespace
