// The music manager over a compiled music list and the sound layer's
// recorded engine calls: loading, the priority queue, owners, stings, the
// master music volume and the master music box's death sting. Fades are 0
// so every switch reaches the engine at once; frames are 1/8 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "framework/sound/SoundLayerFixture.h"
#include "game/flow/records/GameData.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/audio/MusicManager.h"

using namespace soundlayer;

namespace {

// The values are picked for the tests below. Low and Low2 tie on priority, and High outranks them
// with its own volume of 50 in place of the default 80. Jingle ties with Low, so it can interrupt
// Low but not High. Death outranks all and does not ask for the game music to resume. Keys and
// values differ in letter case on purpose of the reading test.
const char* kMusicList = "Defaults {\n"
                         "  Volume = 80\n"
                         "  fadeOutTime = 0\n"
                         "}\n"
                         "Low {\n"
                         "  fileName = music_low\n"
                         "  trackFullName = \"The Low Track\"\n"
                         "  priority = 1\n"
                         "  duckDuringCutscene = true\n"
                         "}\n"
                         "Low2 {\n"
                         "  fileName = music_low2\n"
                         "  priority = 1\n"
                         "  musicType = Normal\n"
                         "}\n"
                         "High {\n"
                         "  fileName = music_high\n"
                         "  priority = 5\n"
                         "  volume = 50\n"
                         "  fadeInTime = 0.25\n"
                         "}\n"
                         "Jingle {\n"
                         "  fileName = music_jingle\n"
                         "  musicType = sting\n"
                         "  priority = 1\n"
                         "  stingMusicTime = 0.5\n"
                         "  bPlayGameMusicAfterSting = true\n"
                         "}\n"
                         "Death {\n"
                         "  fileName = music_death\n"
                         "  musicType = Sting\n"
                         "  priority = 10\n"
                         "  stingMusicTime = 1\n"
                         "}\n";

using Log = std::vector<std::string>;

// MusicManager is used through static calls, so its list, queue and owner callback outlive a test.
// The fixture loads the list afresh before each test and unloads it afterwards; the helpers read
// and empty the recorder's music log, so each check sees only what happened since the last one.
class Music : public SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        // No sound events are needed, as the music goes to the engine by file name.
        Start("");
        savedVolume = GetGameData()->GetGameSettings()->musicVolume;
        // A setting of 1 keeps the player's volume out of the results; the volume test sets its
        // own.
        GetGameData()->GetGameSettings()->musicVolume = 1.0f;
        MusicManager::pfnOwnerReplaced = nullptr;
        Load(kMusicList);
    }
    void TearDown() override {
        // Reading a null list unloads the tracks, and it is done while the sound layer is still
        // up.
        MusicManager::ReadInMusicData(nullptr);
        MusicManager::pfnOwnerReplaced = nullptr;
        GetGameData()->GetGameSettings()->musicVolume = savedVolume;
        SoundLayerTest::TearDown();
    }
    // The ini is gone once loaded: the tracks keep their own texts.
    static bool Load(const std::string& text) {
        CompiledIni ini(text);
        return MusicManager::ReadInMusicData(&ini.ini);
    }
    // The tracks the engine was asked to play and its stops, since the last call.
    static Log TakeMusic() {
        Log m = Rec().music;
        Rec().music.clear();
        return m;
    }
    // Keeps only the file names of started tracks. The stops are dropped but also taken out of the
    // log, so a later TakeMusic does not see them.
    static Log TakePlays() {
        Log plays;
        for (const std::string& s : TakeMusic()) {
            if (s.rfind("play ", 0) == 0) {
                plays.push_back(s.substr(5));
            }
        }
        return plays;
    }
    static const char* TopName() {
        MusicBoxData* top = MusicManager::GetQueue()->GetpTopPriorityTrack();
        // An empty queue gives "" and not null, so the result can go straight into a string
        // comparison.
        return top ? top->name : "";
    }
    float savedVolume = 1.0f;
};

TEST_F(Music, TracksReadTheirKeysOverTheDefaults) {
    // Six blocks give five tracks, since Defaults only supplies values for keys that a track
    // leaves out.
    ASSERT_EQ(MusicManager::GetTrackCount(), 5) << "the Defaults block is no track";
    struct Row {
        const char* name;
        const char* fileName;
        int volume, priority, type;
        float fadeIn, fadeOut, stingTime;
        bool bDuck, bAfter;
    };
    // Low's volume of 80 comes from Defaults and High's 50 from its own block. The last two names
    // are written in another letter case than in the list, which tests the lookup.
    const Row rows[] = {
        {"Low", "music_low", 80, 1, MUSIC_NORMAL, 0.0f, 0.0f, 0.0f, true, false},
        {"Low2", "music_low2", 80, 1, MUSIC_NORMAL, 0.0f, 0.0f, 0.0f, false, false},
        {"High", "music_high", 50, 5, MUSIC_NORMAL, 0.25f, 0.0f, 0.0f, false, false},
        {"jingle", "music_jingle", 80, 1, MUSIC_STING, 0.0f, 0.0f, 0.5f, false, true},
        {"DEATH", "music_death", 80, 10, MUSIC_STING, 0.0f, 0.0f, 1.0f, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MusicBoxData* t = MusicManager::FindMusicData(r.name);
        ASSERT_NE(t, nullptr) << "found ignoring case";
        EXPECT_STREQ(t->fileName, r.fileName);
        EXPECT_EQ(t->volume, r.volume);
        EXPECT_EQ(t->priority, r.priority);
        EXPECT_EQ(t->musicType, r.type);
        EXPECT_FLOAT_EQ(t->fadeInTime, r.fadeIn);
        EXPECT_FLOAT_EQ(t->fadeOutTime, r.fadeOut);
        EXPECT_FLOAT_EQ(t->stingMusicTime, r.stingTime);
        EXPECT_EQ(t->bDuckDuringCutscene != 0, r.bDuck);
        EXPECT_EQ(t->bPlayGameMusicAfterSting != 0, r.bAfter);
        EXPECT_EQ(t->pOwner, nullptr);
    }
    EXPECT_STREQ(MusicManager::FindMusicData("Low")->trackFullName, "The Low Track");
    EXPECT_EQ(MusicManager::FindMusicData("Defaults"), nullptr);
    EXPECT_EQ(MusicManager::FindMusicData("Nothing"), nullptr);
    EXPECT_EQ(MusicManager::FindMusicData(nullptr), nullptr);
}

TEST_F(Music, ListsWithoutTracksPlayNothing) {
    // No blocks at all, only defaults, and a track without a file name. Whether the last one
    // counts as a track is left open: the result of the load only has to agree with the track
    // count.
    for (const char* text : {"", "Defaults {\n  Volume = 10\n}\n", "Lonely {\n}\n"}) {
        SCOPED_TRACE(text);
        const bool bTracks = Load(text);
        EXPECT_EQ(bTracks, MusicManager::GetTrackCount() > 0);
        MusicManager::PlayMusic("Lonely", nullptr);
        MusicManager::PlayMusic(MUSIC_GAME);
        MusicManager::StopMusic("Lonely", nullptr);
        MusicManager::ClearAllMusic();
        MusicManager::DuckMusic();
        EXPECT_TRUE(TakePlays().empty()) << "no file name: nothing to stream";
    }
    // With the list unloaded the requests must not even reach the engine as stops, so the whole
    // log is checked here and not just the plays.
    MusicManager::ReadInMusicData(nullptr);
    MusicManager::PlayMusic("Low", nullptr);
    MusicManager::StopGameMusic(true);
    MusicManager::SetMasterMusicVolume(0.3f);
    EXPECT_TRUE(TakeMusic().empty());
    // No top track scales the volume, so 0.3 arrives unchanged.
    EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolume(), 0.3f);
}

TEST_F(Music, TheTopPriorityTrackPlays) {
    struct Case {
        std::vector<const char*> requests;
        Log plays;
        const char* top;
    };
    // A new track takes over when its priority is at least that of the top one. In the fourth case
    // Low is asked for again while it waits under Low2: it is neither queued twice nor moved to
    // the front, so nothing new plays.
    const Case cases[] = {
        {{"Low", "Low2"}, {"music_low", "music_low2"}, "Low2"}, // equal priority: the second
        {{"High", "Low"}, {"music_high"}, "High"},              // the lower one waits
        {{"Low", "High"}, {"music_low", "music_high"}, "High"},
        {{"Low", "Low2", "Low"}, {"music_low", "music_low2"}, "Low2"}, // queued already: one entry
        {{"Missing"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requests.empty() ? "" : c.requests[0]);
        MusicManager::ClearAllMusic();
        // Clearing the queue can itself log a stop, which must not be counted for the next case.
        TakeMusic();
        for (const char* name : c.requests) {
            MusicManager::PlayMusic(name, nullptr);
        }
        EXPECT_EQ(TakePlays(), c.plays);
        EXPECT_STREQ(TopName(), c.top);
    }
    // A removal recomputes the top: among equals the latest queued.
    MusicManager::ClearAllMusic();
    MusicManager::PlayMusic("Low", nullptr);
    MusicManager::PlayMusic("High", nullptr);
    MusicManager::PlayMusic("Low2", nullptr);
    EXPECT_EQ(MusicManager::GetQueue()->GetCount(), 3);
    // Low and Low2 are left, both of priority 1, and the later one wins, as it would have if High
    // had never been there.
    MusicManager::GetQueue()->Remove(MusicManager::FindMusicData("High"));
    EXPECT_STREQ(TopName(), "Low2");
}

TEST_F(Music, AnEleventhTrackIsNotQueued) {
    std::string text;
    // Eleven tracks, T0 to T10, without priorities. As equals each takes over from the one before,
    // so the top track shows which request was the last to be accepted.
    for (int i = 0; i <= 10; i++) {
        text += "T" + std::to_string(i) + " {\n  fileName = music_t" + std::to_string(i) + "\n}\n";
    }
    ASSERT_TRUE(Load(text));
    for (int i = 0; i <= 10; i++) {
        MusicManager::PlayMusic(("T" + std::to_string(i)).c_str(), nullptr);
    }
    EXPECT_EQ(MusicManager::GetQueue()->GetCount(), MusicPriorityQueue::MAX_TRACKS);
    // The queue is full after T9, so T10 is dropped without pushing out an older track.
    EXPECT_STREQ(TopName(), "T9");
    EXPECT_EQ(TakePlays().back(), "music_t9") << "the tenth is the last that played";
}

TEST_F(Music, OnlyTheOwnerOrAnOwnerlessRequestStopsATrack) {
    QEProp boxA{}, boxB{};
    // Static because pfnOwnerReplaced takes a lambda without captures. It is cleared first, as it
    // would keep its contents if the test ran again in the same process.
    static std::vector<QEProp*> replaced;
    replaced.clear();
    MusicManager::pfnOwnerReplaced = [](QEProp* owner) { replaced.push_back(owner); };
    MusicManager::PlayMusic("Low", &boxA);
    TakeMusic();
    MusicManager::StopMusic("Low", &boxB);
    EXPECT_TRUE(TakeMusic().empty()) << "another box cannot stop it";
    EXPECT_STREQ(TopName(), "Low");
    // A request without an owner stops the track whoever owns it; boxB's request just before did
    // not.
    MusicManager::StopMusic("Low", nullptr);
    EXPECT_EQ(TakeMusic(), (Log{"stop"}));
    EXPECT_STREQ(TopName(), "");

    // A second box asking for a queued track takes it over.
    MusicManager::PlayMusic("Low", &boxA);
    MusicManager::PlayMusic("Low", &boxB);
    // The callback is told of the owner that lost the track, not the new one. From here on boxA's
    // stop is ignored and boxB's works.
    EXPECT_EQ(replaced, (std::vector<QEProp*>{&boxA}));
    EXPECT_EQ(MusicManager::FindMusicData("Low")->pOwner, &boxB);
    TakeMusic();
    MusicManager::StopMusic("Low", &boxA);
    EXPECT_TRUE(TakeMusic().empty());
    MusicManager::StopMusic("Low", &boxB);
    EXPECT_EQ(TakeMusic(), (Log{"stop"}));
}

TEST_F(Music, StoppingThePlayingTrackLeavesTheNextSilentUntilGameMusicPlays) {
    MusicManager::PlayMusic("Low", nullptr);
    MusicManager::PlayMusic("High", nullptr);
    TakeMusic();
    MusicManager::StopMusic("Low", nullptr);
    EXPECT_TRUE(TakeMusic().empty()) << "a waiting track leaves quietly";
    // Queues Low again beneath High, so that stopping High leaves a track waiting.
    MusicManager::PlayMusic("Low", nullptr);
    MusicManager::StopMusic("High", nullptr);
    // Only a stop is logged: Low becomes the top track but is not started. A caller that wants it
    // heard has to ask for the game music, as below.
    EXPECT_EQ(TakeMusic(), (Log{"stop"}));
    EXPECT_STREQ(TopName(), "Low");
    MusicManager::PlayMusic(MUSIC_NORMAL);
    EXPECT_TRUE(TakeMusic().empty()) << "only type 1 is the game music";
    MusicManager::PlayMusic(MUSIC_GAME);
    EXPECT_EQ(TakePlays(), (Log{"music_low"}));
}

TEST_F(Music, StingsInterruptAndResumeTheGameMusic) {
    MusicManager::PlayMusic("High", nullptr);
    TakeMusic();
    // The sting's priority is measured against the top track: 1 against 5 is refused outright, and
    // it is not kept for later.
    MusicManager::PlayMusic("Jingle", nullptr);
    EXPECT_TRUE(TakeMusic().empty()) << "a priority-1 sting under a priority-5 track";
    EXPECT_FALSE(MusicManager::IsStingPlaying());

    MusicManager::ClearAllMusic();
    MusicManager::PlayMusic("Low", nullptr);
    TakeMusic();
    MusicManager::PlayMusic("Jingle", nullptr);
    EXPECT_EQ(TakeMusic(), (Log{"stop", "stop", "play music_jingle"})) << "game music paused, then the sting";
    EXPECT_TRUE(MusicManager::IsStingPlaying());
    // Frames of 1/8 s add up exactly in binary, so the sting of 0.5 s ends in the fourth Update
    // and not one frame later through rounding.
    for (int frame = 1; frame <= 3; frame++) {
        MusicManager::Update();
    }
    EXPECT_TRUE(MusicManager::IsStingPlaying()) << "0.375 s of 0.5";
    EXPECT_TRUE(TakeMusic().empty());
    MusicManager::Update();
    EXPECT_FALSE(MusicManager::IsStingPlaying());
    // Low plays again because Jingle sets bPlayGameMusicAfterSting.
    EXPECT_EQ(TakeMusic(), (Log{"stop", "stop", "play music_low"})) << "the sting ends, the game music resumes";
    EXPECT_STREQ(TopName(), "Low");
}

TEST_F(Music, TheMasterMusicVolumeScalesByTheTopTrack) {
    struct Case {
        const char* track;
        float setting, expected;
    };
    // The result is the setting times the top track's volume in percent: 0.8 * 50 / 100 = 0.4 and
    // 0.5 * 80 / 100 = 0.4. Without a track the setting stands alone.
    const Case cases[] = {{"High", 0.8f, 0.4f}, {"Low", 0.5f, 0.4f}, {nullptr, 0.6f, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track ? c.track : "none");
        // A track left on top from the case before would still scale the volume: with Low there,
        // 0.6 would come out as 0.48.
        MusicManager::ClearAllMusic();
        GetGameData()->GetGameSettings()->musicVolume = c.setting;
        if (c.track) {
            // Starting a track applies the stored setting by itself; without one, the volume has
            // to be set by a direct call.
            MusicManager::PlayMusic(c.track, nullptr);
        } else {
            MusicManager::SetMasterMusicVolume(c.setting);
        }
        EXPECT_FLOAT_EQ(PXSound_GetMasterMusicVolume(), c.expected);
    }
}

TEST_F(Music, TheHeroDeathBroadcastPlaysDeathThenResumes) {
    MasterMusicBox box{}; // zeroed: the prop's own handling reads its fields
    box.PlayMusic("Low", nullptr);
    TakeMusic();
    QEMessage death = {MSG_HERO_DEATH};
    box.Message(&death);
    // The list leaves this flag off for Death. The box turns it on when it handles the message,
    // and that is why Low comes back after the sting.
    EXPECT_TRUE(MusicManager::FindMusicData("Death")->bPlayGameMusicAfterSting);
    EXPECT_EQ(TakePlays(), (Log{"music_death"}));
    for (int frame = 1; frame <= 7; frame++) {
        box.Update();
    }
    EXPECT_TRUE(TakeMusic().empty()) << "7/8 s of 1";
    // The eighth frame reaches 8 * 0.125 = 1 s, the length of the death sting. The box's own
    // Update is what moves the music manager's time on here.
    box.Update();
    EXPECT_EQ(TakePlays(), (Log{"music_low"}));
    // Type 1 stops with the top track's removal; other types do nothing.
    box.StopMusic(MUSIC_STING);
    EXPECT_STREQ(TopName(), "Low");
    box.StopMusic(MUSIC_GAME);
    EXPECT_EQ(TakeMusic(), (Log{"stop"}));
    EXPECT_STREQ(TopName(), "");
}

} // namespace
