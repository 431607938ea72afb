// The cutscene object's keys and numbers, and the cutscene prop's messages:
// a start held while the hero dies, a second start, a preload asked twice,
// a prop that goes while its cutscene is handled, 125 silencing four of its
// event lists, and the level's intro (its alternative on a later visit).
#include "game/cutscene/CutsceneProp.h"

#include <gtest/gtest.h>

#include "CutsceneSystemFixture.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/records/GameData.h"
#include "game/flow/messages/HeroMessages.h"
#include "tools/ini/IniCompiler.h"

namespace cutscene {
namespace {

// Adds to the system fixture a way to give a prop its placement keys from text. The compiled image
// is held by the fixture, so it outlives the call that loads it.
class CutscenePropTest : public CutsceneSystemFixture {
protected:
    void TearDown() override {
        placement.Deinit();
        CutsceneSystemFixture::TearDown();
    }
    // The prop's placement lines, compiled and read as the level reads them.
    void Load(CutsceneProp* prop, const std::string& keys) {
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(Ini_Compile("[prop_cutscene] {\n" + keys + "}\n", "placement.ini", &bytes, &error)) << error;
        // Held as 32-bit words for alignment, with spare zeroed space at the end. An image of 10
        // bytes gets 10 / 4 + 2 = 4 words, or 16 bytes.
        placementWords.assign(bytes.size() / 4 + 2, 0);
        memcpy(placementWords.data(), bytes.data(), bytes.size());
        placement.Deinit();
        ASSERT_TRUE(placement.InitFromImage("placement", placementWords.data(), (int)bytes.size(), 0, nullptr));
        prop->pDescriptor = nullptr; // made by the test, not a creator
        prop->Init();
        // The first line is the section itself. Its sub-lines are the keys, and those are what the
        // prop is given.
        QEIniLine* head = placement.GetFirstLine();
        for (QEIniLine* l = placement.GetSubLine(head); l; l = placement.GetNextLine(l)) {
            prop->LoadLine(l);
        }
    }
    // Sends a plain message with no data, for the ids that need nothing more than the id.
    static void Send(CutsceneProp* prop, int id) {
        QESimpleMessage m;
        m.id = id;
        m.data = 0;
        prop->Message(&m);
    }
    QEIni placement;
    std::vector<u32> placementWords;
};

TEST_F(CutscenePropTest, TheNumberPlaysItsAlternativeAfterTheFirstTime) {
    StartTracks({});
    const struct {
        const char* keys;
        int first, later;
    } cases[] = {
        {"cutscene1 = 4\naltCutscene1 = 5\n", 4, 5},
        {"cutscene1 = 4\naltCutscene1 = 5\nfixachronCutscene1 = true\n", 4, 4},
        {"cutscene1 = 4\n", 4, 4},
    };
    for (const auto& c : cases) {
        CutsceneProp prop;
        Load(&prop, std::string("cutscene {\n") + c.keys + "}\n");
        EXPECT_EQ(prop.object.GetNumber(), c.first) << c.keys;
        // Begin and End together count as one showing, without a track having to play.
        prop.object.Begin();
        prop.object.End();
        EXPECT_EQ(prop.object.GetNumber(), c.later) << c.keys;
        prop.Deinit();
    }
    CutsceneProp prop;
    // Two camera blocks at different depths: the outer one must reach the prop's camera and the
    // inner one the cutscene object's, so neither may overwrite the other.
    Load(&prop,
         "bPreload = true\nbBlankScreenAtStart = true\ncamera {\n  cameraTarget = 1 2 3\n}\n"
         "cutscene {\n  bSetHeroPos = true\n  heroPos = 10 20 30\n  heroLookYaw = 0.5\n  missionName = none\n"
         "  disabledZone = 4\n  camera {\n    cameraSource = 7 8 9\n  }\n}\n");
    EXPECT_TRUE(prop.Has(CutsceneProp::FLAG_PRELOAD));
    EXPECT_TRUE(prop.Has(CutsceneProp::FLAG_BLANK_AT_START));
    EXPECT_FALSE(prop.Has(CutsceneProp::FLAG_LEVEL_INTRO));
    EXPECT_FLOAT_EQ(prop.camera.cameraTarget.z, 3.0f);
    EXPECT_TRUE(prop.object.bSetHeroPos);
    EXPECT_FLOAT_EQ(prop.object.heroPos.y, 20.0f);
    EXPECT_FLOAT_EQ(prop.object.heroLookYaw, 0.5f);
    // The word "none" is stored as an empty name, not as text.
    EXPECT_STREQ(prop.object.missionName, "");
    EXPECT_EQ(prop.object.disabledZone, 4u);
    EXPECT_FLOAT_EQ(prop.object.cameraSource.x, 7.0f) << "the cutscene block's own camera";
    // No cutscene1 key was given, and -1 marks the unset number.
    EXPECT_EQ(prop.object.number[0], -1);
    prop.Deinit();
}

TEST_F(CutscenePropTest, AStartWhileTheHeroDiesWaitsAndAnEndCancelsIt) {
    StartTracks({});
    CutsceneProp prop;
    Load(&prop, "cutscene {\n  cutscene1 = 5\n}\n");
    hero.bDying = true;
    Send(&prop, MSG_CUTSCENE_BEGIN);
    // The start is kept as a flag on the prop, and Update tries it again until the hero is no
    // longer dying.
    EXPECT_TRUE(prop.Has(CutsceneProp::FLAG_PLAY_PENDING));
    prop.Update();
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::Idle) << "held while he dies";
    hero.bDying = false;
    prop.Update();
    // The disc was started with no tracks, so number 5 has no file. Reaching this state shows that
    // the start went through to the system.
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::MissingCutscene) << "started on the first update after";
    EXPECT_TRUE(prop.object.bActive);
    EXPECT_FALSE(prop.Has(CutsceneProp::FLAG_PLAY_PENDING));
    Send(&prop, MSG_CUTSCENE_BEGIN);
    EXPECT_EQ(Main()->queuedName[0], 0) << "a second start while active is ignored";
    // Brings the system back to Idle, so the second half begins from the same state as the first.
    Main()->Abort(true);
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 20));

    hero.bDying = true;
    Send(&prop, MSG_CUTSCENE_BEGIN);
    Send(&prop, MSG_CUTSCENE_END);
    EXPECT_FALSE(prop.Has(CutsceneProp::FLAG_PLAY_PENDING)) << "the end cancels the held start";
    hero.bDying = false;
    // The hero is alive again here, so a start that was still held would begin on this update.
    prop.Update();
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::Idle);
    prop.Deinit();
}

TEST_F(CutscenePropTest, APreloadAskedTwiceLoadsOnceAndAGoingPropIsForgotten) {
    StartTracks({"csD1_06EN.tq2"}, 600);
    CutsceneProp prop;
    Load(&prop, "bPreload = true\ncutscene {\n  cutscene1 = 6\n}\n");
    Send(&prop, MSG_CUTSCENE_PRELOAD);
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::PreLoading) << "temporary memory: the main system";
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Waiting));
    // The track is already in and waiting, so a second load would show as a change back to a
    // loading state.
    Send(&prop, MSG_CUTSCENE_PRELOAD);
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::Waiting) << "not loaded a second time";
    // The answer comes back in the message itself, so the object has to be kept and read after the
    // call.
    QueryChunkLoadedSilentMsg query;
    prop.Message(&query);
    EXPECT_EQ(query.bLoaded, 1);

    // The prop goes while its cutscene is held: no system keeps its object.
    prop.Deinit();
    EXPECT_EQ(Main()->GetCurrentObject(), nullptr);
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 50));
}

// Records the ids of the events it is sent.
struct Receiver : QEProp {
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

TEST_F(CutscenePropTest, After125OnlyTheActivationAndCompletionEventsAreSent) {
    // The values follow the order of the object's event lists, because the loop below gives list e
    // the id 801 + e. A list added or moved there needs the same change here.
    enum { EV_COMPLETION = 801, EV_ACTIVATION, EV_PRELOADED, EV_NOT_LOADED, EV_PLAY, EV_STOP };
    StartTracks({"csD1_01EN.tq2"});
    // The receiver is registered so that the events, which name their target by id, can find it.
    // The resolver is shut down at the end of the test.
    QESceneManager::PropResolver_Init();
    Receiver receiver;
    receiver.id = 70;
    receiver.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&receiver, "receiver");
    const struct {
        bool bSilenced;
        std::vector<int> heard;
    } cases[] = {
        {false, {EV_ACTIVATION, EV_NOT_LOADED, EV_PLAY, EV_STOP, EV_COMPLETION, EV_PRELOADED}},
        {true, {EV_ACTIVATION, EV_COMPLETION}},
    };
    for (const auto& c : cases) {
        CutsceneProp prop;
        Load(&prop, "cutscene {\n  cutscene1 = 1\n}\n");
        for (int e = CutsceneObject::EVENT_COMPLETION; e <= CutsceneObject::EVENT_STOP; e++) {
            prop.object.events[e].word0 = EV_COMPLETION + e;
            prop.object.events[e].word1 = receiver.id;
        }
        if (c.bSilenced) {
            Send(&prop, MSG_CUTSCENE_EVENTS_OFF);
        }
        receiver.ids.clear();
        gLetterBoxIn = true;
        Send(&prop, MSG_CUTSCENE_BEGIN);
        // Must hold before the query below: "not loaded" is the answer only while the file is
        // still on its way.
        ASSERT_EQ(Main()->GetState(), CutsceneSystem::LoadFile);
        Send(&prop, MSG_QUERY_CHUNK_LOADED); // asked while it loads
        ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 20000));
        prop.object.OnPreloadedEvent();
        EXPECT_EQ(receiver.ids, c.heard) << c.bSilenced;
        prop.Deinit();
    }
    QESceneManager::PropResolver_Deinit();
}

TEST_F(CutscenePropTest, TheLevelIntroPlaysItsAlternativeOnALaterVisit) {
    StartTracks({"csD1_04EN.tq2", "csD1_05EN.tq2"});
    // The current level's progress record, put back afterwards.
    GameData* data = GameData::GetInstance();
    // Puts the shared game data back in its destructor, so this also happens when an assert leaves
    // the test early.
    struct Restore {
        GameData* data;
        LevelData* levels;
        s32 count;
        ChunkInfo* chunk;
        ~Restore() {
            data->pLevelData = levels;
            data->levelCount = count;
            data->pCurrentChunk = chunk;
            gb.autoLevelSwitchMode = 0;
            gb.pActivateName = nullptr;
        }
    } restore{data, data->pLevelData, data->levelCount, data->pCurrentChunk};
    LevelData record = {};
    // Index 0 selects the only record. The current chunk leads to this level, and the level's
    // index to the visit count that decides between the two tracks.
    level.index = 0;
    ChunkInfo chunk;
    chunk.Init();
    chunk.pLevel = &level;
    data->pLevelData = &record;
    data->levelCount = 1;
    data->pCurrentChunk = &chunk;

    const struct {
        bool bIntro;
        int visits;
        int tour;
        const char* activate;
        const char* plays; // null: nothing starts
    } cases[] = {
        {true, 1, 0, nullptr, "csD1_04EN.tq2"},
        {true, 2, 0, nullptr, "csD1_05EN.tq2"},
        {false, 1, 0, nullptr, nullptr},
        {true, 1, 1, nullptr, nullptr}, // the automatic tour
        {true, 1, 0, "A1", nullptr},    // the "activate" option
    };
    for (const auto& c : cases) {
        record.visitCount = (u8)c.visits;
        gb.autoLevelSwitchMode = c.tour;
        gb.pActivateName = c.activate;
        // Set to the other system before each case, so a switch to the main one can be seen, and
        // so can the lack of one.
        gb.pCutsceneSystem = Pre();
        CutsceneProp prop;
        Load(&prop, std::string(c.bIntro ? "bLevelIntro = true\n" : "") +
                        "cutscene {\n  cutscene1 = 4\n  altCutscene1 = 5\n}\n");
        Send(&prop, MSG_LEVEL_INTRO);
        if (c.plays) {
            EXPECT_EQ(Main()->GetState(), CutsceneSystem::LoadFile) << c.visits;
            EXPECT_STREQ(Main()->name, c.plays) << c.visits;
            EXPECT_TRUE(Main()->IsRunning()) << "on a blank screen";
            EXPECT_EQ(gb.pCutsceneSystem, Main()) << "the main system takes charge";
            EXPECT_EQ(Main()->GetCurrentObject(), &prop.object);
        } else {
            EXPECT_EQ(Main()->GetState(), CutsceneSystem::Idle) << c.bIntro << c.tour;
            EXPECT_EQ(gb.pCutsceneSystem, Pre()) << "left as it was";
        }
        // Each case must end with the system idle before its prop goes, or the next case would
        // start on a busy system.
        Main()->Abort(true);
        ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 200));
        prop.Deinit();
    }
}

} // namespace
} // namespace cutscene
