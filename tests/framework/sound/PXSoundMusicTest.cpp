// The sound layer's music on recorded engine calls: switching with fades,
// the same track, pause and delayed requests, ducking, stops and the master
// volumes. Frames are 1/8 s.
#include "framework/sound/SoundLayerFixture.h"

using namespace soundlayer;

namespace {

// Each test begins with no sound events and the level id "beach", so level-dependent track names
// come out as "music_beach" and so on.
class Music : public SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        Start("");
        PXSound_SetLevelID("beach");
    }
    // The music volume the engine was last given.
    f32 EngineMusic() const { return Rec().masterVolumes.back().second; }
    // Hands over the music calls logged since the last take and empties the log, so each check
    // sees just the calls made after the previous one. Several tests call it only to throw away
    // the calls of their preparation.
    std::vector<std::string> TakeMusic() {
        std::vector<std::string> m = Rec().music;
        Rec().music.clear();
        return m;
    }
};

using Log = std::vector<std::string>;

// The engine is handed sound and music as one pair, each being master volume times scale. The
// second argument of the scale call is a mask: 1 scales the sound, 2 the music and 3 both.
TEST_F(Music, MasterVolumesReachTheEngineAtStartAndOnlyWhenTheyChange) {
    ASSERT_EQ(Rec().masterVolumes.size(), 1u);
    EXPECT_EQ(Rec().masterVolumes[0], std::make_pair(1.0f, 0.75f));
    // Scale 1 and volume 0.75 are already in force, so neither call adds an entry to the log.
    PXSound_ScaleMasterVolume(1.0f, 3);
    PXSound_SetMasterMusicVolume(0.75f);
    EXPECT_EQ(Rec().masterVolumes.size(), 1u) << "nothing changed";
    PXSound_ScaleMasterVolume(0.5f, 1);
    EXPECT_EQ(Rec().masterVolumes.back(), std::make_pair(0.5f, 0.75f));
    // The sound keeps its scale of 0.5 and the music becomes 0.75 * 0.5 = 0.375.
    PXSound_ScaleMasterVolume(0.5f, 2);
    EXPECT_EQ(Rec().masterVolumes.back(), std::make_pair(0.5f, 0.375f));
    // Only the sound volume is set here, yet the music returns from 0.375 to 0.75, because setting
    // a master volume resets both scales.
    PXSound_SetMasterSoundVolume(0.8f);
    EXPECT_EQ(Rec().masterVolumes.back(), std::make_pair(0.8f, 0.75f)) << "both scales back to 1";
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolume(), 0.75f);
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolumeScale(), 1.0f);
}

// The third argument is the fade-out of the old track and the second the fade-in of the new one.
// The music scale carries both fades, so the test follows the scale and checks that the engine
// volume is 0.75 times it.
TEST_F(Music, ASwitchFadesTheOldTrackOutThenTheNewOneIn) {
    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    EXPECT_EQ(TakeMusic(), (Log{"stop", "play music_a"}));
    PXSound_PlayMusic("music_b", 1.0f, 2.0f);
    EXPECT_TRUE(TakeMusic().empty()) << "the old track plays on while it fades";
    // The current track name changes with the request, although music_a can still be heard for
    // another 2 s.
    EXPECT_STREQ(PXSound_GetCurrentMusicTrackName(), "music_b");
    f32 last = 1.0f;
    // 2 s of fade-out at 1/8 s a frame are 16 frames; the scale has to fall on each of them.
    for (int frame = 1; frame <= 16; frame++) {
        Frame();
        EXPECT_LT(PXSound_GetMasterMusicVolumeScale(), last) << frame;
        last = PXSound_GetMasterMusicVolumeScale();
        EXPECT_FLOAT_EQ(EngineMusic(), 0.75f * last) << "every change reaches the engine";
    }
    EXPECT_EQ(last, 0.0f) << "silent after 2 s";
    EXPECT_TRUE(TakeMusic().empty());
    // The switch takes a frame of its own: frame 16 reaches silence and frame 17 stops music_a and
    // starts music_b.
    Frame();
    EXPECT_EQ(TakeMusic(), (Log{"stop", "play music_b"})) << "switched when the level was exactly 0";
    EXPECT_EQ(PXSound_GetMasterMusicVolumeScale(), 0.0f) << "the new track starts silent";
    Frames(4);
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolumeScale(), 0.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolumeScale(), 1.0f) << "full 1 s after the switch";
    // The level is full after 8 frames of fade-in, and the state is then given two more frames to
    // settle to idle.
    Frames(2);
    EXPECT_EQ(kdsData.musicState, MUSIC_IDLE);
    EXPECT_FLOAT_EQ(EngineMusic(), 0.75f);
}

TEST_F(Music, TheTrackPlayingOrStartingIsNotStartedAgain) {
    // With this flag the recorder accepts a play but reports the track as starting, not yet
    // playing, until told otherwise.
    Rec().bStreamStartsLate = true;
    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    TakeMusic();
    for (int i = 0; i < 4; i++) {
        // The name is compared without regard to case, and other fade times do not make it a new
        // request either.
        PXSound_PlayMusic("MUSIC_A", 0.0f, 0.0f);
        PXSound_PlayMusic("music_a", 1.0f, 2.0f);
        Frame();
    }
    EXPECT_TRUE(TakeMusic().empty()) << "the stream has not reached it yet: still not restarted";
    EXPECT_STREQ(PXSound_GetLastPlayMusicTrack(), "music_a");
    // The track is now neither playing nor starting, so asking for the same name again does
    // restart it.
    Rec().bMusicStarting = false; // the stream refused it
    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    EXPECT_EQ(TakeMusic(), (Log{"stop", "play music_a"}));

    PXSound_SetMusicNotInterrupt(true);
    PXSound_PlayMusic("music_c", 0.0f, 0.0f);
    PXSound_StopMusic(0.0f);
    PXSound_PlayDelayedMusic(0.0f, "music_d", 0.0f, 0.0f, false);
    Frames(2);
    EXPECT_TRUE(TakeMusic().empty()) << "requests are dropped while not interruptible";
    // A dropped play is still noted as the last one asked for, while the current track stays
    // music_a. The delayed request for music_d leaves no trace in either name.
    EXPECT_STREQ(PXSound_GetLastPlayMusicTrack(), "music_c");
    EXPECT_STREQ(PXSound_GetCurrentMusicTrackName(), "music_a");
}

// A play during a pause silences the old track at once but keeps the new one as a delayed request.
// That is why "stop" is logged twice: at the request, and again when the request goes through as
// an ordinary play.
TEST_F(Music, APlayWhilePausedWaitsForTheResume) {
    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    PXSound_PauseMusic(true, false);
    TakeMusic();
    PXSound_PlayMusic("music_b", 0.0f, 0.0f);
    Frames(3);
    EXPECT_EQ(TakeMusic(), Log{"stop"}) << "nothing starts while paused";
    PXSound_PauseMusic(false, false);
    EXPECT_EQ(TakeMusic(), Log{"pause 0"});
    // The resume itself only lifts the pause; the waiting track needs the next frame to start.
    Frame();
    EXPECT_EQ(TakeMusic(), (Log{"stop", "play music_b"})) << "a delayed request without delay";
}

TEST_F(Music, DelayedRequestsWaitTheirTimeAndYieldWhenChecked) {
    // The last argument asks for a check when the time is up: the request is then dropped if other
    // music has taken its place. Nothing is current here, so it plays.
    PXSound_PlayDelayedMusic(1.0f, "level", 0.0f, 0.0f, true);
    TakeMusic();
    // 1 s is 8 frames; the request is still waiting after the eighth and starts on the ninth.
    Frames(8);
    EXPECT_TRUE(TakeMusic().empty());
    Frame();
    EXPECT_EQ(TakeMusic(), (Log{"stop", "play music_beach"})) << "\"level\" is the level's track";

    PXSound_PlayDelayedMusic(0.0f, "music_x", 0.0f, 0.0f, true);
    TakeMusic();
    Frame();
    EXPECT_TRUE(TakeMusic().empty()) << "the current track is music_beach: dropped";

    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    Rec().bMusicPlaying = true; // as if the delayed request's stop had not silenced it
    PXSound_PlayDelayedMusic(0.0f, "music_x", 0.0f, 0.0f, true);
    // The request has just issued its stop, which clears the recorder's playing flag, so the flag
    // has to be raised again after the call for the check to find audible music.
    Rec().bMusicPlaying = true;
    TakeMusic();
    Frame();
    EXPECT_TRUE(TakeMusic().empty()) << "audible music is playing: dropped";
    PXSound_PlayDelayedMusic(0.0f, "music_x", 0.0f, 0.0f, false);
    Rec().bMusicPlaying = true;
    TakeMusic();
    Frame();
    EXPECT_EQ(TakeMusic(), (Log{"stop", "play music_x"})) << "without the check it plays";
}

// The duck volume is the absolute level the music should have, not a scale. With a master volume
// of 0.75, ducking to 0.3 means a scale of 0.3 / 0.75 = 0.4.
TEST_F(Music, DuckingLowersTheMusicToItsShareAndBack) {
    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    // 0.8 is above the master volume of 0.75, so ducking to it would make the music louder; the
    // request changes nothing.
    PXSound_DuckMusic(0.8f, 1.0f);
    EXPECT_EQ(kdsData.musicState, MUSIC_PLAYING) << "not below the master volume: nothing";
    PXSound_DuckMusic(0.3f, 1.0f);
    EXPECT_EQ(kdsData.musicState, MUSIC_DUCKING);
    Frames(4);
    // Four of the eight frames are done, so half of the way from 1 to 0.4 is left: 0.4 + 0.6 * 0.5
    // = 0.7.
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolumeScale(), 0.4f + 0.6f * 0.5f);
    PXSound_DuckMusic(0.1f, 4.0f);
    EXPECT_FLOAT_EQ(kdsData.duckVolume, 0.3f) << "a duck while ducking is ignored";
    Frames(5);
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolumeScale(), 0.4f);
    EXPECT_FLOAT_EQ(EngineMusic(), 0.3f) << "the music plays at 0.3";
    Frame();
    EXPECT_EQ(kdsData.musicState, MUSIC_IDLE);
    // The state is idle again, but the music is still held down. The ducked flag, not the state,
    // is what refuses a second duck until the music has been let up.
    PXSound_DuckMusic(0.1f, 4.0f);
    EXPECT_FLOAT_EQ(kdsData.duckVolume, 0.3f) << "still ducked: ignored";

    // The 9 s given here have no effect: the music is back after 8 frames, the 1 s the duck was
    // started with.
    PXSound_UnDuckMusic(9.0f);
    Frames(8);
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolumeScale(), 1.0f) << "back over the duck's own time";
    Frames(2);
    EXPECT_EQ(kdsData.musicState, MUSIC_IDLE);
    EXPECT_FLOAT_EQ(kdsData.duckVolume, 1.0f);
    EXPECT_FALSE(bMusicDucked);
}

// Ducking and switching both work through the music scale. The duck therefore ends the switch
// inside its own call, without waiting for the remaining 13 frames of the fade-out, and then
// lowers the new track.
TEST_F(Music, ADuckWhileSwitchingCompletesTheSwitchFirst) {
    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    PXSound_PlayMusic("music_b", 1.0f, 2.0f);
    Frames(3);
    TakeMusic();
    PXSound_DuckMusic(0.3f, 1.0f);
    EXPECT_EQ(TakeMusic(), (Log{"stop", "play music_b"}));
    EXPECT_EQ(kdsData.pPendingTrack, nullptr);
    EXPECT_EQ(kdsData.musicState, MUSIC_DUCKING);
}

TEST_F(Music, StopsAndTheLayersEndDropThePendingTrack) {
    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    PXSound_PlayMusic("music_b", 0.0f, 1.0f);
    Frames(2);
    PXSound_StopMusic(1.0f);
    TakeMusic();
    // 20 frames are 2.5 s, longer than both the switch's fade and the stop's, so a pending music_b
    // would have shown up by then.
    Frames(20);
    EXPECT_EQ(TakeMusic(), Log{"stop"}) << "a fading stop ends the switch: music_b never starts";
    EXPECT_EQ(kdsData.musicState, MUSIC_IDLE);

    PXSound_PlayMusic("music_a", 0.0f, 0.0f);
    PXSound_PlayMusic("music_b", 0.0f, 1.0f);
    // Ending the layer in mid-switch has to clear the pending track, or one of the following
    // frames would start it.
    PXSound_Deinit();
    EXPECT_EQ(kdsData.pPendingTrack, nullptr);
    TakeMusic();
    Frames(20);
    EXPECT_TRUE(TakeMusic().empty());

    PXSound_PlayMusic("music_c", 0.0f, 0.0f);
    TakeMusic();
    // A stop without a fade acts inside the call and needs no frame.
    PXSound_StopMusic(0.0f);
    EXPECT_EQ(TakeMusic(), Log{"stop"});
    EXPECT_FALSE(PXSound_IsMusicPlaying());
}

// Level, minigame and boss tracks are built from the level id; the main menu and credits have
// fixed names. Each name differs from the one before it, so no play is skipped as already running.
TEST_F(Music, TrackKindsTakeTheLevelsName) {
    const struct {
        PXMusicType type;
        const char* name;
    } cases[] = {{PXMUSIC_LEVEL, "music_beach"},
                 {PXMUSIC_MINIGAME, "music_beach_mg"},
                 {PXMUSIC_BOSS, "music_beach_mb"},
                 {PXMUSIC_MAINMENU, "music_mainmenu"},
                 {PXMUSIC_CREDITS, "music_credits"}};
    for (const auto& c : cases) {
        PXSound_PlayMusic(c.type, 0.0f, 0.0f);
        // Each play logs "stop" before "play", so the track is found in the last entry.
        EXPECT_EQ(Rec().music.back(), std::string("play ") + c.name);
    }
}

} // namespace
