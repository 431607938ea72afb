// The options pages: the sound page's bars, test sounds, music pause and
// surround row; the root page's "Sound" under a cutscene; the display
// page's way back from the position page; the position page's limits.
#include <gtest/gtest.h>

#include "game/menus/OptionsFixture.h"
#include "engine/core/sound/Sound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UITools.h"
#include "game/menus/pause/OptionsScreens.h"

namespace {

// Runs the options pages from an inline UI script and checks when each setting takes effect and
// when it is stored. The tests work on three layers: the button selections, the page's own values,
// and the game settings or the sound system behind them. Engine calls and sounds are logged by the
// fixture, so a test clears those logs just before the stretch it measures. Some settings act at
// once and others wait until the page is left, and a pushed page doesn't count as leaving. The
// last tests cover the position page and the number formats it relies on.
const char kOptionsUi[] = R"(options {
    OptionsScreen {
        id = Root
        UIButtonGroup {
            id = OptionsButtons
            UIButton {
                id = Language
            }
            UIButton {
                id = Sound
            }
            UIButton {
                id = Screen
            }
        }
        UIButtonGroup {
            id = Labels
            UIButton {
            }
            UIButton {
            }
            UIButton {
            }
        }
    }
    OptionsScreen {
        id = RadialRoot
        RadialButtonGroup {
            id = OptionsButtons
            width = 200
            height = 200
            UIButton {
                id = Sound
            }
            UIButton {
                id = Screen
            }
        }
    }
    SoundOptionsScreen {
        id = SoundOptions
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
        }
        UIButtonGroup {
            id = SurroundButtons
            UIButton {
            }
            UIButton {
            }
        }
        UIImage {
            id = MusicVolumeBg
            width = 200
        }
        ProgressBar {
            id = MusicVolume
            width = 200
        }
        UIImage {
            id = SfxVolumeBg
            width = 200
        }
        ProgressBar {
            id = SfxVolume
            width = 200
        }
        PromptGroup {
            width = 400
            PromptText {
                id = Forward
            }
            PromptText {
                id = LeftRight
            }
        }
    }
    ScreenOptionsScreen {
        id = ScreenOptions
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = Position
            }
            UIButton {
            }
            UIButton {
            }
            UIButton {
            }
        }
        UIButtonGroup {
            id = WidescreenButtons
            UIButton {
            }
            UIButton {
            }
        }
        UIButtonGroup {
            id = SubtitlesButtons
            UIButton {
            }
            UIButton {
            }
        }
    }
    PositionScreen {
        id = PositionScreen
        UIText {
            id = HShift
            stringId = 1
        }
        UIText {
            id = VShift
            stringId = 2
        }
    }
    UIScreen {
        id = Elsewhere
    }
}
)";

class SoundOptionsTest : public OptionsTest {
protected:
    // The system starts in stereo (1) while the settings ask for surround (2), so a test can tell
    // which of the two a page used. Both volumes start at 0.25, which leaves room to raise them.
    void SetUp() override {
        OptionsTest::SetUp();
        savedAudioMode = Sound_GetSystemAudioMode();
        Sound_SetSystemAudioMode(1);
        GameSettings* s = GetGameData()->GetGameSettings();
        s->audioMode = 2;
        s->musicVolume = 0.25f;
        s->soundVolume = 0.25f;
    }
    void TearDown() override {
        Sound_SetSystemAudioMode(savedAudioMode);
        OptionsTest::TearDown();
    }
    SoundOptionsScreen* Page() const { return Screen<SoundOptionsScreen>("SoundOptions"); }
    void Row(int row) { Page()->buttons->SetSelection(row); }
    // Keeps the log entries that begin with "music", in order; rfind with position 0 is a prefix
    // test. It doesn't clear the log, so entries from before the last clear of EngineCalls would
    // show up again.
    static std::vector<std::string> MusicCalls() {
        std::vector<std::string> out;
        for (const std::string& c : EngineCalls()) {
            if (c.rfind("music", 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }

    int savedAudioMode = 0;
};

TEST_F(SoundOptionsTest, AMonoConsoleDisablesTheSurroundRowShowsStereoAndKeepsTheStoredMode) {
    // Mode 0 is mono. It is set before Build so that the page is already loaded on a mono console.
    Sound_SetSystemAudioMode(0);
    ASSERT_TRUE(Build(kOptionsUi));
    Open("SoundOptions");
    EXPECT_FALSE(Page()->buttons->GetChild(SoundOptionsScreen::ROW_SURROUND)->bEnabled);
    EXPECT_EQ(Page()->surroundButtons->GetSelection(), 0) << "stereo shown";
    pSystem->ChangeScreen("Elsewhere");
    Frame(Step);
    // Selection 0 stands for mode 1 and selection 1 for mode 2. The row shows 0 here, so storing
    // it on leaving would turn the player's surround into stereo.
    EXPECT_EQ(GetGameData()->GetGameSettings()->audioMode, 2) << "the stored surround stays";
    EXPECT_EQ(Sound_GetSystemAudioMode(), 0);

    // With stereo or surround available the row switches the system at once
    // (left steps forward on this row) and the choice is stored on leaving.
    Sound_SetSystemAudioMode(1);
    // Stored stereo gives selection 0 on opening, so the step to 1 below is a real change.
    GetGameData()->GetGameSettings()->audioMode = 1;
    Page()->buttons->GetChild(SoundOptionsScreen::ROW_SURROUND)->SendMessage(UIMSG_ENABLE); // as loaded on stereo
    Open("SoundOptions");
    Row(SoundOptionsScreen::ROW_SURROUND);
    Press(PAD_BUTTON_LEFT);
    EXPECT_EQ(Page()->surroundButtons->GetSelection(), 1);
    EXPECT_EQ(Sound_GetSystemAudioMode(), 2);
    pSystem->ChangeScreen("Elsewhere");
    Frame(Step);
    EXPECT_EQ(GetGameData()->GetGameSettings()->audioMode, 2);
}

TEST_F(SoundOptionsTest, HoldingRightRaisesAVolumeByHalfASecondWithATestSoundEveryQuarterSecond) {
    ASSERT_TRUE(Build(kOptionsUi));
    Open("SoundOptions");
    Row(SoundOptionsScreen::ROW_SFX);
    EngineCalls().clear();
    Sounds().clear();
    Hold(PAD_BUTTON_RIGHT, 10); // 1 s at 0.1 s a frame
    // The volume moves 0.5 a second: 0.25 + 10 frames * 0.05 = 0.75.
    EXPECT_NEAR(Page()->sfxVolume, 0.75f, 1e-5f);
    EXPECT_EQ(EngineCalls().size(), 10u) << "one master-volume call a frame";
    EXPECT_EQ(EngineCalls().back().substr(0, 12), "volumes 0.75");
    // The timer drops by 0.1 a moving frame and is set to 0.25 when it plays. It then goes 0.15,
    // 0.05, -0.05, so the sound comes on every third frame: frames 1, 4, 7 and 10.
    EXPECT_EQ(Count(SoundOptionsScreen::SOUND_TEST), 4) << "at once (the timer starts at 0), then at 0.3, 0.6, 0.9 s";
    // The bar is 200 wide in the script, and 200 * 0.75 = 150.
    EXPECT_NEAR(Page()->sfxBar->attributes.width, 150.0f, 1e-3f);

    // The timer keeps its remainder while nothing moves, and across visits.
    Frame(Step);
    pSystem->ChangeScreen("Elsewhere");
    Frame(Step);
    EXPECT_NEAR(GetGameData()->GetGameSettings()->soundVolume, 0.75f, 1e-5f) << "stored on leaving";
    // Changed while the page is closed, so the next visit loads a volume already at its upper
    // limit.
    GetGameData()->GetGameSettings()->soundVolume = 1.0f;
    Open("SoundOptions");
    Row(SoundOptionsScreen::ROW_SFX);
    EngineCalls().clear();
    Sounds().clear();
    Hold(PAD_BUTTON_RIGHT, 5);
    EXPECT_TRUE(EngineCalls().empty()) << "at 1.0 nothing changes";
    EXPECT_EQ(Count(SoundOptionsScreen::SOUND_TEST), 0);
    // Written into the page's own copy, which makes room for the volume to move again without
    // another visit.
    Page()->sfxVolume = 0.5f;
    Hold(PAD_BUTTON_RIGHT, 1);
    EXPECT_EQ(Count(SoundOptionsScreen::SOUND_TEST), 0) << "0.25 left on the timer, 0.1 gone";
    // Frame 10 of the first hold had just set the timer to 0.25. The single frame above left 0.15,
    // and these two take it to 0.05 and -0.05, which plays the sound.
    Hold(PAD_BUTTON_RIGHT, 2);
    EXPECT_EQ(Count(SoundOptionsScreen::SOUND_TEST), 1);
}

TEST_F(SoundOptionsTest, InGameTheMusicPlaysOnItsRowButAnOrdinaryCutsceneKeepsItPaused) {
    gGMState.currState = GAMESTATE_IN_GAME;
    ASSERT_TRUE(Build(kOptionsUi));
    Open("SoundOptions");
    EXPECT_EQ(MusicCalls(), std::vector<std::string>{"music resumed"}) << "row 0 is selected on entry";
    // Leaves out the resume from opening the page, so the list checked below starts with the move
    // to the other row.
    EngineCalls().clear();
    Row(SoundOptionsScreen::ROW_SFX);
    Frame(Step);
    Row(SoundOptionsScreen::ROW_MUSIC);
    Frame(Step);
    pSystem->ChangeScreen("Elsewhere");
    Frame(Step);
    EXPECT_EQ(MusicCalls(), (std::vector<std::string>{"music paused", "music resumed", "music paused"}))
        << "paused on another row and on leaving";

    // An ordinary cutscene: the music stays paused, the change is heard
    // through the test sound, and the cutscene's music volume follows.
    cutscene.bPlaying = true;
    Open("SoundOptions");
    EngineCalls().clear();
    Sounds().clear();
    // Six frames raise the volume from 0.25 by 6 * 0.05 to 0.55. The sound plays on frames 1 and
    // 4; the next would be due on frame 7.
    Hold(PAD_BUTTON_RIGHT, 6);
    EXPECT_TRUE(MusicCalls().empty());
    EXPECT_EQ(Count(SoundOptionsScreen::SOUND_TEST), 2) << "at 0.1 s and at 0.4 s";
    EXPECT_TRUE(Page()->bMusicChanged);
    EXPECT_NEAR(Page()->musicVolume, 0.55f, 1e-5f);

    // A briefing is no such cutscene: the music plays on the row.
    cutscene.mode = 2;
    // The log was last cleared before the hold and had no music entry after it, so the one resume
    // found here comes from this frame.
    Frame(Step);
    EXPECT_EQ(MusicCalls(), std::vector<std::string>{"music resumed"});
}

// The root page in a cutscene: a plain group hides "Sound" and a Reset that
// would land on it takes the next row; a radial group shows it disabled.
TEST_F(OptionsTest, TheRootPageDropsSoundDuringACutsceneInAPlainGroupAndGreysItInARadialOne) {
    ASSERT_TRUE(Build(kOptionsUi));
    OptionsScreen* root = Screen<OptionsScreen>("Root");
    UIObject* sound = root->optionButtons->FindChild("Sound");
    // Row 1 is "Sound". Choosing it before the page opens makes the reset land on the very row
    // that the cutscene takes away.
    root->optionButtons->SetSelection(1);
    cutscene.bPlaying = true;
    Open("Root");
    EXPECT_FALSE(root->optionButtons->FindChild("Language")->bVisible);
    EXPECT_FALSE(sound->bVisible);
    EXPECT_FALSE(sound->bEnabled);
    // The selection moves on from 1 to 2, "Screen". The label group has its own selection and must
    // be moved with it, or the wrong label would be lit.
    EXPECT_EQ(root->optionButtons->GetSelection(), 2);
    EXPECT_EQ(root->labels->GetSelection(), 2) << "the labels follow";

    OptionsScreen* radial = Screen<OptionsScreen>("RadialRoot");
    Open("RadialRoot");
    UIObject* radialSound = radial->optionButtons->FindChild("Sound");
    // The same page class with the same cutscene; only the kind of button group differs, and that
    // decides between hiding the row and just disabling it.
    EXPECT_TRUE(radialSound->bVisible);
    EXPECT_FALSE(radialSound->bEnabled);

    cutscene.bPlaying = false;
    // The row is worked out anew each time the page opens. Otherwise a visit during a cutscene
    // would hide "Sound" for good.
    Open("Root");
    EXPECT_TRUE(sound->bVisible);
    EXPECT_TRUE(sound->bEnabled);
}

TEST_F(OptionsTest, TheDisplayPageKeepsItsStateOnlyOnTheWayBackFromThePositionPage) {
    GameSettings* s = GetGameData()->GetGameSettings();
    // The two settings start opposite, so the single press on each row below flips one to 1 and
    // the other to 0.
    s->bWideScreen = 0;
    s->bSubtitles = 1;
    ASSERT_TRUE(Build(kOptionsUi));
    ScreenOptionsScreen* page = Screen<ScreenOptionsScreen>("ScreenOptions");
    Open("ScreenOptions");
    EXPECT_EQ(page->buttons->GetSelection(), ScreenOptionsScreen::ROW_WIDESCREEN) << "row 0 is never offered";
    EXPECT_FALSE(page->buttons->FindChild("Position")->bVisible);
    Press(PAD_BUTTON_RIGHT);
    EXPECT_EQ(s->bWideScreen, 1) << "wide screen applies at once";
    page->buttons->SetSelection(ScreenOptionsScreen::ROW_SUBTITLES);
    // The subtitles selection goes from 1 and wraps to 0. Until the page is left, only the buttons
    // hold this choice.
    Press(PAD_BUTTON_RIGHT);
    EXPECT_EQ(s->bSubtitles, 1) << "subtitles wait for the page to be left";

    // A push covers the page without leaving it. If the way back loaded the settings again, the
    // pending choice of 0 would return to the stored 1.
    pSystem->PushScreen("PositionScreen");
    Frame(Step);
    EXPECT_EQ(s->bSubtitles, 1) << "not on a push";
    pSystem->PopScreen();
    Frame(Step);
    EXPECT_EQ(page->buttons->GetSelection(), ScreenOptionsScreen::ROW_SUBTITLES) << "kept on the way back";
    EXPECT_EQ(page->subtitlesButtons->GetSelection(), 0);

    // Replacing the screen does leave the page, so the subtitles are stored now, and the next
    // visit starts from the settings instead of the old selections.
    pSystem->ChangeScreen("Elsewhere");
    Frame(Step);
    EXPECT_EQ(s->bSubtitles, 0);
    Open("ScreenOptions");
    EXPECT_EQ(page->buttons->GetSelection(), ScreenOptionsScreen::ROW_WIDESCREEN);
    EXPECT_EQ(page->widescreenButtons->GetSelection(), 1) << "from the stored values";
    EXPECT_EQ(page->subtitlesButtons->GetSelection(), 0);
}

TEST_F(OptionsTest, ThePositionPageStopsAtSixteenZeroesOnYAndKeepsItsValues) {
    // Each line gives an id after "N=" and then its text; ids 1 and 2 are the ones the script's
    // two shift texts name.
    WriteStrings("N=1 Across %d\r\nN=2 Down %d\r\n");
    ASSERT_TRUE(Build(kOptionsUi));
    PositionScreen* page = Screen<PositionScreen>("PositionScreen");
    Open("PositionScreen");
    // Four more presses than the limit, one step each, so the value has to stop at 16 and not
    // wrap.
    for (int i = 0; i < 20; i++) {
        Press(PAD_BUTTON_RIGHT);
    }
    Press(PAD_BUTTON_UP);
    EXPECT_EQ(page->hShift, 16);
    // Up lowers the value: the vertical shift counts downwards.
    EXPECT_EQ(page->vShift, -1);
    EXPECT_EQ(page->hShiftText->GetString(), nullptr) << "the texts only carry their formats";
    // The shifts live in the page object and aren't reset on opening, so they outlast a change of
    // screen.
    pSystem->ChangeScreen("Elsewhere");
    Frame(Step);
    Open("PositionScreen");
    EXPECT_EQ(page->hShift, 16) << "kept however the page was left";
    EXPECT_EQ(page->vShift, -1);
    Press(PAD_BUTTON_Y);
    EXPECT_EQ(page->hShift, 0);
    EXPECT_EQ(page->vShift, 0);
}

// The formats come from the translation files: only the first "%d" takes
// the value, so a damaged text never reaches printf with the wrong
// arguments.
TEST_F(OptionsTest, TranslatedFormatsTakeTheValueOnlyAtTheirFirstInteger) {
    WriteStrings("N=1 Across %d\r\nN=2 %s and %d%%\r\nN=3 %d %d\r\nN=4 no number\r\n");
    // In case 2 the "%s" is copied as it stands, "%d" becomes -3 and "%%" becomes a single "%". In
    // case 3 the second "%d" stays as text. A text with no number is copied unchanged, and an id
    // with no text gives an empty string.
    const struct {
        int id;
        const char* shown;
    } cases[] = {{1, "Across -3"}, {2, "%s and -3%"}, {3, "-3 %d"}, {4, "no number"}, {99, ""}};
    for (const auto& c : cases) {
        char out[16];
        OptionRows_FormatInt(c.id, -3, out, sizeof out);
        EXPECT_STREQ(out, c.shown) << c.id;
    }
    // Six bytes hold five characters and the terminator, so the text is cut before the number is
    // reached and still ends properly.
    char small[6];
    OptionRows_FormatInt(1, 16, small, sizeof small);
    EXPECT_STREQ(small, "Acros") << "cut to the buffer";
}

} // namespace
