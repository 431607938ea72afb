// The video screen on pattern movies from the movie writer: the fade-out
// exit (OnComplete in the last half second, the fade, three black frames,
// the master volumes restored), a button press, the "_50" choice, the
// localised audio track, the four rectangles, and a screen without a
// movie.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/core/Video.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "framework/support/Pads.h"
#include "framework/support/UIProbe.h"
#include "platform/dvd.h"
#include "platform/gx.h"
#include "platform/platform.h"
#include "platform/vi.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/thp/ThpWriter.h"

namespace {

using Log = std::vector<std::string>;

// A 60-frame (one second) movie at 60 a second, a 48-wide "_50" one, and
// one with eight audio tracks.
const char* kScreens = R"(
top {
    UIVideoScreen {
        id = V
        video = clip
        bFadeIn = 1
        bFadeOut = 1
        OnComplete {
            target = system
            message = ChangeScreen
            argument = T
        }
        OnButtonPressed {
            target = log
            message = Show
        }
    }
    UIVideoScreen {
        id = plain
        video = clip
        OnComplete {
            target = system
            message = ChangeScreen
            argument = T
        }
    }
    UIVideoScreen {
        id = tracks
        video = tracks
        bLocalized = 1
    }
    UIVideoScreen {
        id = nomovie
        OnComplete {
            target = system
            message = ChangeScreen
            argument = T
        }
    }
    UIProbeScreen {
        id = T
    }
    UIProbe {
        id = log
    }
}
)";

// Each test gets its own disc folder, engine start-up and freshly loaded video.ui, so a test is
// free to change screen flags or the display. SetUp and TearDown bracket the same modules, and
// globals that tests change are put back by hand in TearDown.
class UIVideoScreenTest : public UITest {
protected:
    void SetUp() override {
        // The scripts name a movie without its suffix ("clip"), and the suffix is chosen when the
        // screen opens it. The two clip files differ in width, 32 against 48, so that a test can
        // tell from videoInfo.xSize which one was opened.
        WriteMovie("clip_60", Thp_PatternMovie(32, 16, 60000, 60, 1, 2));
        WriteMovie("clip_50", Thp_PatternMovie(48, 16, 50000, 50, 1, 2));
        WriteMovie("tracks_60", Thp_PatternMovie(32, 16, 60000, 10, 8, 1));
        PlatformOptions options;
        options.discRoot = disc.c_str();
        TestPlatform_RestartOsHeap(options);
        QEHeap::InitModule();
        QEHeap::SetTempMemOverrideStatus(false);
        gMainHeap.Init(16 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        DVDSetAutoFatalMessaging(FALSE);
        File_InitModule();
        FileSys_InitModule();
        GXInit(nullptr, 0);
        Texture::InitModule();
        Material::InitModule();
        Video_InitModule();
        Sound_CurrentState = SOUND_STATE_NORMAL;
        Pads_Start();
        // The fade counts below follow from this step: half a second of fade at 1/60 per Update
        // moves the level by 1/30 a frame.
        gUpdateTimeDelta = 1.0f / 60.0f;
        gDisplay.refreshRate = 60.0f;
        System_EnableWideScreenMode(false);
        UIObject_MenuStringsInit(32 * 1024);
        UISystem_RegisterTypes();
        // The script uses both probe types, so their descriptors are registered before LoadSystem
        // runs at the end.
        UIObjectDescriptor::Register(&UIProbe::descriptor);
        UIObjectDescriptor::Register(&UIProbeScreen::descriptor);
        UIProbe_Log().clear();
        view.Init();
        view.Use();
        view.SetOrtho(true);
        // Two different values, neither of them 1, let the tests tell restored volumes from the
        // full volume set during a movie, and sound from music.
        PXSound_SetMasterVolume(0.8f, 0.6f);
        ASSERT_TRUE(LoadSystem("video.ui", kScreens));
    }
    void TearDown() override {
        // gtest calls TearDown even after a fatal failure in SetUp, so there may be no system to
        // destroy.
        if (system) {
            system->Destroy();
            system = nullptr;
        }
        UIObject_MenuStringsDeinit();
        UIDisc_Clear();
        view.SetOrtho(false);
        // The view is a member of this fixture, so the global pointer is cleared before the
        // fixture is destroyed.
        View::pCurrentView = nullptr;
        Video_DeinitModule();
        Material::DeinitModule();
        Texture::DeinitModule();
        // Language, refresh rate and wide-screen mode are globals that single tests change;
        // without this reset they would carry over into the next test.
        gCurrentLanguage = -1;
        gDisplay.refreshRate = 60.0f;
        System_EnableWideScreenMode(false);
        FileSys_DeInitModule();
        File_DeInitModule();
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
        UIProbe_Log().clear();
    }
    void WriteMovie(const std::string& name, const ThpMovie& m) {
        std::vector<u8> file;
        std::string error;
        ASSERT_TRUE(Thp_Write(m, &file, &error)) << error;
        std::filesystem::create_directories(disc.File("video"));
        std::ofstream(disc.File("video/" + name + ".thp"), std::ios::binary)
            .write((const char*)file.data(), (std::streamsize)file.size());
    }
    // Runs one frame. The pad state goes in before Update so that a press is seen in the same
    // frame, and a call without an argument counts as releasing the buttons.
    void Frame(const PadState& pad = PadState{}) {
        Pads_Frame(0, pad);
        system->Update();
        RenderContext ctx;
        system->Draw(ctx);
        VIWaitForRetrace();
    }
    // The cast is unchecked, so pass only ids declared as UIVideoScreen in kScreens; T is a
    // UIProbeScreen and is looked up directly instead.
    UIVideoScreen* Screen(const char* id) { return (UIVideoScreen*)system->FindChild(id); }
    // Takes the whole log, including lines after the match, so each call answers only for what was
    // logged since the previous one.
    bool Entered(const char* id) {
        for (const std::string& l : TakeLog()) {
            if (l == std::string(id) + ":enter") {
                return true;
            }
        }
        return false;
    }

    // options.discRoot points into this object, which as a member stays alive until after
    // TearDown.
    TestFolder disc;
    View view;
};

PadState Buttons(u16 buttons) {
    PadState p;
    p.buttons = buttons;
    return p;
}

} // namespace

TEST_F(UIVideoScreenTest, FadingMovieCompletesInTheLastHalfSecondThenFadesToBlackBeforeTheNextScreen) {
    UIVideoScreen* v = Screen("V");
    system->ChangeScreen("V");
    Frame();
    ASSERT_NE(v->pVideo, nullptr);
    EXPECT_EQ(v->pVideo->videoInfo.xSize, 32u); // "_60" on a 60 Hz display
    EXPECT_FLOAT_EQ(PXSound_GetMasterSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolume(), 1.0f);
    // Level 1 is black and 0 is clear. The entering Update already takes one step, so the first
    // value seen is 1 - 1/30, about 0.967.
    EXPECT_NEAR(v->fadeLevel, 1.0f - 1.0f / 30.0f, 1e-4f); // fading in from black
    int exitFrame = -1, blackFrame = -1, enterFrame = -1;
    f32 remainingBeforeExit = -1.0f;
    f32 lastFade = 0.0f;
    for (int f = 1; f < 200 && enterFrame < 0; f++) {
        // Read before Frame, since the movie is closed by the time T enters. The loop ends on that
        // entry, so the null pVideo is not used here again.
        f32 remaining = Video_GetRemainingTime(v->pVideo);
        Frame();
        // A fade target of 1 marks the start of the fade-out.
        if (exitFrame < 0 && v->fadeTarget == 1.0f) {
            exitFrame = f;
            remainingBeforeExit = remaining;
        }
        // Checked from the first fading frame up to black: the level must rise every frame while
        // the sound volume falls in step. lastFade starts at 0, so the fade-in has to be over by
        // then.
        if (exitFrame >= 0 && blackFrame < 0) {
            EXPECT_GT(v->fadeLevel, lastFade);
            EXPECT_FLOAT_EQ(PXSound_GetMasterSoundVolume(), 1.0f - v->fadeLevel);
            lastFade = v->fadeLevel;
            // The level has to land on exactly 1, otherwise blackFrame stays -1 and the frame
            // counts below fail.
            if (v->fadeLevel == 1.0f) {
                blackFrame = f;
            }
        }
        if (Entered("T")) {
            enterFrame = f;
        }
    }
    ASSERT_GE(exitFrame, 0);
    // OnComplete came in the last half second of the one-second movie, and
    // the exit began on the next frame.
    EXPECT_LT(remainingBeforeExit, 0.5f + 2.0f / 60.0f);
    // Together the two bounds allow about 0.45 to 0.53 seconds remaining, a few frames around the
    // half-second mark.
    EXPECT_GT(remainingBeforeExit, 0.5f - 3.0f / 60.0f);
    // Half a second of fade, three frames held black, then T on the next.
    EXPECT_NEAR(blackFrame - exitFrame, 29, 1);
    // exitFrame already holds the first of the 30 steps, hence 29 frames to black above.
    EXPECT_EQ(enterFrame - blackFrame, 4);
    EXPECT_EQ(v->pVideo, nullptr);
    EXPECT_FLOAT_EQ(PXSound_GetMasterSoundVolume(), 0.8f);
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolume(), 0.6f);
}

TEST_F(UIVideoScreenTest, AButtonPressFiresOnceAndThenOnlyTheMovieEndCompletes) {
    UIVideoScreen* v = Screen("V");
    system->ChangeScreen("V");
    Frame();
    Frame();
    TakeLog();
    Frame(Buttons(PAD_BUTTON_A));
    // The empty frame releases A, so B is a new press and not a continued one; it must still send
    // nothing, as bButtonPressed is already set.
    Frame();
    Frame(Buttons(PAD_BUTTON_B));
    int shows = 0;
    for (const std::string& l : TakeLog()) {
        // The comparison adds 0 or 1; "log:msg 2" is what the probe logs for the Show message of
        // OnButtonPressed.
        shows += l == "log:msg 2";
    }
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(v->bButtonPressed);
    int endFrame = -1;
    for (int f = 0; f < 120 && endFrame < 0; f++) {
        Frame();
        if (Entered("T")) {
            endFrame = f;
        }
        // No fade after a press: the exit is at once, when the movie ends.
        if (endFrame < 0) {
            EXPECT_NE(v->fadeTarget, 1.0f) << f;
        }
    }
    ASSERT_GE(endFrame, 0);
    // Five frames ran before the loop, so the 60-frame movie ends near f = 55, while leaving at
    // the half-second mark would give about 25.
    EXPECT_GT(endFrame, 50); // not half a second early
    EXPECT_EQ(v->pVideo, nullptr);
    EXPECT_FLOAT_EQ(PXSound_GetMasterSoundVolume(), 0.8f);
}

TEST_F(UIVideoScreenTest, FiftyHertzDisplayAsksForTheFiftyMovie) {
    // Set before the screen is entered, because the movie file is picked on entry.
    gDisplay.refreshRate = 50.0f;
    system->ChangeScreen("plain");
    Frame();
    UIVideoScreen* v = Screen("plain");
    ASSERT_NE(v->pVideo, nullptr);
    EXPECT_EQ(v->pVideo->videoInfo.xSize, 48u);
    EXPECT_EQ(v->fadeLevel, 0.0f); // no fade-in asked
}

TEST_F(UIVideoScreenTest, LocalisedMoviesPlayTheLanguageTrack) {
    const struct {
        int language;
        // The cases fit track = language - 1 from 2 to 7 and track 0 otherwise. Languages 8 and 9
        // give 0 although the movie has eight tracks, so the fallback does not come from a missing
        // track.
        int track;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {7, 6}, {8, 0}, {9, 0}};
    for (const auto& tc : cases) {
        gCurrentLanguage = tc.language;
        system->ChangeScreen("tracks");
        Frame();
        UIVideoScreen* v = Screen("tracks");
        ASSERT_NE(v->pVideo, nullptr) << tc.language;
        EXPECT_EQ(v->pVideo->audioTrack, tc.track) << tc.language;
        // Leaving for T closes the movie, so that the next language opens it afresh.
        system->ChangeScreen("T");
        Frame();
        EXPECT_EQ(v->pVideo, nullptr);
    }
    EXPECT_EQ(UIVideoScreen::AudioTrackForLanguage(-1), 0);
    EXPECT_EQ(UIVideoScreen::AudioTrackForLanguage(12), 0);
}

// The screen is never entered here: the rectangle comes from the two flags and the display mode,
// without an open movie.
TEST_F(UIVideoScreenTest, TheMovieRectangleFollowsTheFlagsAndTheDisplay) {
    UIVideoScreen* v = Screen("plain");
    const struct {
        bool bWideFlag, bZoomFlag, bWideDisplay;
        // The plain picture is 640 by 512. A wide movie on a normal display loses 64 lines at top
        // and bottom (384 high), with or without zoom. Zoom on a wide display grows both ways to
        // 856 by 684, nearly the same 5:4 shape, and on a normal display it changes nothing.
        f32 x0, y0, x1, y1;
    } cases[] = {
        {true, false, true, -108, 0, 748, 512},  {true, false, false, 0, 64, 640, 448},
        {true, true, false, 0, 64, 640, 448},    {false, true, true, -108, -86, 748, 598},
        {false, true, false, 0, 0, 640, 512},    {false, false, true, 0, 0, 640, 512},
        {false, false, false, 0, 0, 640, 512},
    };
    for (const auto& tc : cases) {
        v->bWideScreen = tc.bWideFlag;
        v->bZoom = tc.bZoomFlag;
        System_EnableWideScreenMode(tc.bWideDisplay);
        f32 r[4];
        v->GetVideoRect(&r[0], &r[1], &r[2], &r[3]);
        EXPECT_EQ(r[0], tc.x0);
        EXPECT_EQ(r[1], tc.y0);
        EXPECT_EQ(r[2], tc.x1);
        EXPECT_EQ(r[3], tc.y1);
    }
}

TEST_F(UIVideoScreenTest, AScreenWithoutAMovieCompletesAtOnceWithOneTransition) {
    system->ChangeScreen("nomovie");
    Frame();
    EXPECT_FLOAT_EQ(PXSound_GetMasterSoundVolume(), 1.0f);
    // The change requested by OnComplete is carried out by a later Update, so T enters in this
    // second frame.
    Frame();
    EXPECT_TRUE(Entered("T"));
    Frame();
    Frame();
    // The earlier call emptied the log, so another request toward T would show up here as a second
    // entry.
    EXPECT_FALSE(Entered("T"));
    EXPECT_EQ(system->GetCurrentScreen(), (UIScreen*)system->FindChild("T"));
    EXPECT_FLOAT_EQ(PXSound_GetMasterSoundVolume(), 0.8f);
}
