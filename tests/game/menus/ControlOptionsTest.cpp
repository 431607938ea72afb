// The camera, control and layout pages, and the extras pages: what each
// stores and when, the test rumble, the rows kept, the layout labels, the
// concept pictures' paging and the music list.
#include <gtest/gtest.h>

#include <cstring>

#include "OptionsFixture.h"
#include "engine/core/QERumble.h"
#include "engine/core/Translation.h"
#include "engine/render/Material.h"
#include "framework/Controls.h"
#include "framework/UIControls.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UITools.h"
#include "game/menus/ControlOptions.h"
#include "game/menus/ExtrasScreens.h"
#include "game/menus/OptionsScreens.h"

namespace {

// Runs the options and extras pages on small screen scripts held in the code and checks what they
// show and store. A test builds a script, opens or pushes a page, feeds it pad presses frame by
// frame and compares the page's working values with the shared game data before and after leaving.
// Screen changes take effect on a frame, so the helpers step one after each change. The fixtures
// save the global data they alter and put it back in TearDown, so the tests do not affect one
// another.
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

// ConceptArt names both a button and a page here; the button is looked up inside its group and the
// page among the screens. Elsewhere is a plain screen to put under a pushed page.
const char kExtrasUi[] = R"(extras {
    ExtrasScreen {
        id = Extras
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = ConceptArt
            }
            UIButton {
                id = Music
            }
        }
    }
    ConceptArtScreen {
        id = ConceptArt
        UIImage {
            id = Image
            texture = "from_the_file"
        }
        UIText {
            id = Index
        }
    }
    MusicPlayerScreen {
        id = MusicPlayer
        DSText {
            id = MusicTrack
        }
    }
    UIScreen {
        id = Elsewhere
    }
}
)";

// Saves the cart layouts and the rumble switch around each test, since both are global and the
// tests change them.
class ControlPagesTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        memcpy(savedCartMaps, cartInputMaps, sizeof savedCartMaps);
        QERumble_Reset();
        // Enabling returns the previous setting, which is kept for TearDown.
        savedRumble = QERumble_Enable(true);
    }
    void TearDown() override {
        memcpy(cartInputMaps, savedCartMaps, sizeof savedCartMaps);
        QERumble_Reset();
        QERumble_Enable(savedRumble);
        OptionsTest::TearDown();
    }
    // Over "Elsewhere", so that the page can pop.
    void Push(const char* id) {
        // A pushed page needs a screen beneath it to return to. If one is already open it is kept,
        // so pages can be stacked.
        if (!Top()) {
            Open("Elsewhere");
        }
        pSystem->PushScreen(id);
        Frame(Step);
    }
    void Leave() {
        // Replaces the page instead of popping it, which is the other way a page can be left.
        pSystem->ChangeScreen("Elsewhere");
        Frame(Step);
    }

    PXInputMapping savedCartMaps[CONTROLS_CONFIGS];
    bool savedRumble = true;
};

TEST_F(ControlPagesTest, TheCameraSettingsChangeOnlyOnLeavingAndAnUntouchedVisitWritesThemBack) {
    CameraData* stored = GetGameData()->GetCameraData();
    // A speed well above the minimum and a pitch that is not inverted, so that both edits below
    // make a visible change.
    stored->SetRotateSpeed(1.0f);
    stored->SetFirstPersonInvertPitch(false);
    // A copy of the whole structure, so the byte comparison also catches a setting that the page
    // has no row for.
    const CameraData before = *stored;
    ASSERT_TRUE(Build(kControlsUi));
    CameraOptionsScreen* page = Screen<CameraOptionsScreen>("CameraOptions");
    Open("CameraOptions");
    EXPECT_EQ(page->firstPersonButtons->GetSelection(), 1) << "not inverted";
    Leave();
    EXPECT_EQ(memcmp(stored, &before, sizeof before), 0);

    Open("CameraOptions");
    // The selection moves from 1 round to 0, which stands for inverted.
    Press(PAD_BUTTON_RIGHT); // row 0: the pitch inverted
    page->buttons->SetSelection(CameraOptionsScreen::ROW_SPEED);
    // Twenty frames of 0.1 s bring the speed from 1.0 down to its minimum, where it has to stop.
    Hold(PAD_BUTTON_LEFT, 20); // 2 s
    EXPECT_FLOAT_EQ(page->cameraData.GetRotateSpeed(), CameraOptionsScreen::SPEED_MIN);
    // The bar is 100 wide in the script, so a speed of 0.1 shows as 10.
    EXPECT_NEAR(page->speedBar->attributes.width, 10.0f, 1e-4f);
    // The page edits its own copy of the camera data; the stored one is written when the page is
    // left.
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
    // Index 1 is on and 0 is off, so a step right from here wraps to off.
    page->rumbleButtons->SetSelection(1);
    Press(PAD_BUTTON_RIGHT); // wraps to off
    EXPECT_FALSE(QERumble_bEnabled);
    EXPECT_EQ(effectsPlaying, 0);
    Press(PAD_BUTTON_RIGHT); // on: a test rumble
    EXPECT_TRUE(QERumble_bEnabled);
    EXPECT_EQ(effectsPlaying, 1);
    // Back to off without a press, so the next step right turns rumble on again while the wait
    // from the first test is still running.
    page->rumbleButtons->SetSelection(0);
    Press(PAD_BUTTON_RIGHT); // on again 0.2 s later: no second rumble
    EXPECT_EQ(effectsPlaying, 1);
    // The wait starts over even though no rumble was played: 0.75 s, less the 0.1 s of the frame
    // that follows the press.
    EXPECT_NEAR(page->rumbleCooldown, ControlOptionsScreen::RUMBLE_COOLDOWN - 0.1f, 1e-5f) << "set again, one frame on";

    // A layout page keeps the row for the way back; a pop starts on row 0.
    page->buttons->SetSelection(ControlOptionsScreen::ROW_CART2);
    // Leaves for the layout page by a push, so this page stays below it and is returned to.
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Top(), Screen<ControlConfigScreen>("ControlConfig"));
    // The second cart row hands mode 2 to the layout page before that page opens.
    EXPECT_EQ(page->configScreen->configMode, 2);
    EXPECT_EQ(GetGameData()->GetGameSettings()->bRumble, 1) << "stored on leaving";
    pSystem->PopScreen();
    Frame(Step);
    EXPECT_EQ(page->buttons->GetSelection(), ControlOptionsScreen::ROW_CART2);
    pSystem->PopScreen(); // the control page itself leaves
    Frame(Step);
    Push("ControlOptions");
    // Popping the control page itself forgets the kept row, unlike the return from a layout page
    // above.
    EXPECT_EQ(page->buttons->GetSelection(), ControlOptionsScreen::ROW_HERO);
}

TEST_F(ControlPagesTest, TheLabelsNameWhatEachButtonDoesInTheChosenLayoutOnTheSameFrame) {
    WriteStrings("N=317 Cart player %d with a heading too long to keep\r\n");
    // Every command is cleared first, so a button without an entry below has nothing to name and
    // must show no label.
    for (PXInputMapping& m : cartInputMaps) {
        for (s32& c : m.command) {
            c = -1;
        }
    }
    // The two layouts differ on A, and B has a command in the second alone, so a label shows which
    // layout it was taken from.
    cartInputMaps[0].command[14] = ZU_JUMP;  // A
    cartInputMaps[1].command[14] = ZU_THROW; // A
    cartInputMaps[1].command[15] = ZU_BITE;  // B
    GameSettings* s = GetGameData()->GetGameSettings();
    // Mode 2 is the second cart player, stored at index 1. The page offers two layouts, so 7 must
    // not be used as an index.
    s->cartConfig[1] = 7; // a save made with other layouts
    // Set before the build, because the labels' font is checked straight after it.
    gGMState.currState = GAMESTATE_IN_GAME;
    ASSERT_TRUE(Build(kControlsUi));
    ControlConfigScreen* page = Screen<ControlConfigScreen>("ControlConfig");
    UIText* a = ui_cast<UIText*>(page->labels->FindChild("A"));
    UIText* b = ui_cast<UIText*>(page->labels->FindChild("B"));
    UIText* other = ui_cast<UIText*>(page->labels->FindChild("NoSuchButton"));
    EXPECT_STREQ(a->fontName, "font_arial") << "in play";

    // The mode has to be known before the page opens, as it chooses the heading, the layouts and
    // the stored setting.
    page->configMode = 2;
    Push("ControlConfig");
    EXPECT_STREQ(page->heading->GetString(), "Cart player 2 with a heading to") << "31 characters";
    EXPECT_EQ(page->buttons->GetSelection(), 0) << "clamped to the first layout";
    EXPECT_EQ(a->stringId, 379);
    // The first layout gives B no command, and the third label matches no button at all; both end
    // up with the same empty id.
    EXPECT_EQ(b->stringId, CONTROL_STRING_NONE);
    EXPECT_EQ(other->stringId, CONTROL_STRING_NONE);
    // Fed by hand for a single frame, because Press would run a further one and hide a label that
    // changes a frame late.
    PadState right;
    right.buttons = PAD_BUTTON_RIGHT;
    Frame(Step, 0, &right);
    EXPECT_EQ(a->stringId, 380) << "the second layout, on the frame of the move";
    EXPECT_EQ(b->stringId, 385);
    // A frame without input, so that the A press below is not mixed with the held direction.
    Frame(Step);
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Top(), Screen<UIScreen>("Elsewhere")) << "popped";
    // Accepting stores the chosen layout in place of the unusable 7.
    EXPECT_EQ(s->cartConfig[1], 1);

    // A mode outside 0 to 4 would take the table's end row: the hero's.
    page->configMode = 9;
    Open("ControlConfig");
    EXPECT_EQ(page->configMode, 0);
    EXPECT_EQ(page->mapping, &mappings[0]);
}

} // namespace

namespace {

// Saves and restores the collected picture frames, which live in the shared game data.
class ExtrasTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // A copy of the record and not a pointer to it, since SetFrames overwrites the original.
        frames = *GetGameData()->GetCollectableData(ConceptArtScreen::PICTURE_FRAMES);
    }
    void TearDown() override {
        *GetGameData()->GetCollectableData(ConceptArtScreen::PICTURE_FRAMES) = frames;
        OptionsTest::TearDown();
    }
    void SetFrames(int collected, int total) {
        CollectableData* d = GetGameData()->GetCollectableData(ConceptArtScreen::PICTURE_FRAMES);
        d->collected = collected;
        d->total = total;
    }
    void Push(const char* id) {
        if (!Top()) {
            Open("Elsewhere");
        }
        pSystem->PushScreen(id);
        Frame(Step);
    }
    static std::string MusicFile() {
        // The name carries the language code, so the served file matches the one the page asks for
        // in English.
        return std::string("music") + Translation_GetLanguageCode(TRANSLATION_ENGLISH) + ".ini";
    }

    CollectableData frames;
};

TEST_F(ExtrasTest, ConceptArtIsOfferedFromOneFrameAndPagesTheUnlockedPicturesBothWays) {
    // Set before the page opens, where the button is enabled or disabled.
    SetFrames(0, 5);
    ASSERT_TRUE(Build(kExtrasUi));
    ExtrasScreen* extras = Screen<ExtrasScreen>("Extras");
    Open("Extras");
    EXPECT_FALSE(extras->buttons->FindChild("ConceptArt")->bEnabled);

    // Reached anyway (a screen-file link), the page closes itself.
    Push("ConceptArt");
    // The push has already run one frame; the page needs this one to take itself off again.
    Frame(Step);
    EXPECT_EQ(Top(), Screen<UIScreen>("Extras"));

    ConceptArtScreen* art = Screen<ConceptArtScreen>("ConceptArt");
    SetFrames(1, 5);
    Push("ConceptArt");
    EXPECT_STREQ(art->indexText->GetString(), "1/5");
    // With a single picture both neighbours are the picture itself, so the press must change
    // nothing and play nothing.
    Press(PAD_BUTTON_RIGHT);
    EXPECT_EQ(art->current, 0) << "one picture: nothing to page";

    SetFrames(3, 5);
    // The page is closed and opened again so that it starts with the new count.
    pSystem->PopScreen();
    Frame(Step);
    Push("ConceptArt");
    // Checked first, because the next line reads the material's name.
    ASSERT_NE(art->currentMaterial, nullptr);
    EXPECT_STREQ(art->currentMaterial->name, "G_001");
    Press(PAD_BUTTON_LEFT);
    EXPECT_EQ(art->current, 2) << "left from the first shows the last";
    EXPECT_STREQ(art->indexText->GetString(), "3/5");
    // The names count from 1, so index 2 is G_003. Its neighbours wrap as well: 2 before it and 1
    // after it.
    EXPECT_STREQ(art->currentMaterial->name, "G_003");
    EXPECT_STREQ(art->prevMaterial->name, "G_002");
    EXPECT_STREQ(art->nextMaterial->name, "G_001");
    // Two steps from index 2 go to 0 and then to 1.
    Press(PAD_BUTTON_RIGHT);
    Press(PAD_BUTTON_RIGHT);
    EXPECT_EQ(art->current, 1) << "right from the last shows the first, then the second";
    EXPECT_STREQ(art->currentMaterial->name, "G_002");
    EXPECT_EQ(art->image->pMaterial, art->currentMaterial);
    // One sound for the step left and two for the steps right; the press with a single picture
    // added none.
    EXPECT_EQ(Count(ConceptArtScreen::SOUND_PAGE), 3);
    pSystem->PopScreen();
    Frame(Step);
    EXPECT_EQ(art->currentMaterial, nullptr);
    // The image has to let go of the picture too, or it would point to a material the page has
    // given up.
    EXPECT_EQ(art->image->pMaterial, nullptr);
}

TEST_F(ExtrasTest, TheMusicListIsReadOncePerVisitOfTheResourcesAndAnEmptyListIsNeverIndexed) {
    UIDisc_Serve(MusicFile(), R"(music {
    "First tune" = track_one
    "Second tune" = track_two
}
)");
    ASSERT_TRUE(Build(kExtrasUi));
    MusicPlayerScreen* page = Screen<MusicPlayerScreen>("MusicPlayer");
    Push("MusicPlayer");
    // Both entries must be there before the lines below index the list.
    ASSERT_EQ(MusicPlayerScreen::musicCount, 2);
    EXPECT_STREQ(MusicPlayerScreen::pMusic[1].name, "Second tune");
    EXPECT_STREQ(MusicPlayerScreen::pMusic[1].track, "track_two");
    // Two tunes are enough to show wrapping: left from 0 goes to 1, and right from 1 goes back to
    // 0.
    Press(PAD_BUTTON_LEFT);
    EXPECT_EQ(page->current, 1) << "wraps to the last";
    Press(PAD_BUTTON_RIGHT);
    EXPECT_EQ(page->current, 0);

    // Another list on the disc is not read until the resources are freed.
    UIDisc_Serve(MusicFile(), "music {\n}\n");
    pSystem->PopScreen();
    Frame(Step);
    Push("MusicPlayer");
    // The list is held in static members that outlast a visit, so the empty file now on the disc
    // goes unnoticed.
    EXPECT_EQ(MusicPlayerScreen::musicCount, 2);
    EXPECT_EQ(page->current, 0) << "each visit starts at the first";

    // Drops the list, so the next visit has to read the file again and finds no tunes in it.
    page->FreeResources();
    pSystem->PopScreen();
    Frame(Step);
    Push("MusicPlayer");
    EXPECT_EQ(MusicPlayerScreen::musicCount, 0);
    // Removes the sounds of the earlier presses, so the check covers just the two below.
    Sounds().clear();
    Press(PAD_BUTTON_A);
    Press(PAD_BUTTON_RIGHT);
    EXPECT_TRUE(Sounds().empty()) << "nothing to play or choose";
    EXPECT_EQ(page->current, 0);
    RenderContext ctx;
    // Drawing would normally show the current tune's name; with no entries it must leave the text
    // unset and not read entry 0.
    page->Draw(ctx);
    EXPECT_EQ(page->trackText->GetString(), nullptr);
}

} // namespace
