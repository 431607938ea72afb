// The loader of game states 2 and 4 and the in-game load: the level
// loader's steps over a chunk manager of its own slots (the engine's load
// of a slot is stood in for as in ChunkManagerTest), the race results it
// loads and frees, the loading screens' fades, the paused screen's press,
// the reuse of a showing screen, the budgets while loading, and a screen
// file without its screen. Screens are built in code: no disc.
#include "game/flow/states/LoadLevel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Game.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/System_GC.h"
#include "framework/support/Pads.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/states/LoadingScreen.h"
#include "game/flow/ChunkLoadDouble.h"
#include "support/TestPlatform.h"

namespace {

const char* kLevels = "global {\n"
                      "  chunks.size.global = 64 kb\n"
                      "  chunks.size.environment = 32 kb\n"
                      "  chunks.size.level = 300 kb\n"
                      "  availableFrameTime = 1.5\n"
                      "}\n"
                      "level Meadow {\n"
                      "  chunkCount = 2\n"
                      "  startChunks = a b\n"
                      "  envChunk = env\n"
                      "  chunk env\n"
                      "  chunk a\n"
                      "  chunk b\n"
                      "  chunk c\n"
                      "}\n"
                      "level Track {\n"
                      "  chunkCount = 1\n"
                      "  bRaceLevel = 1\n"
                      "  startChunks = r\n"
                      "  chunk r\n"
                      "}\n";

class RecordingProp : public QEProp {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

// One frame of the loader as the game runs it.
struct FrameRecord {
    int state;
    int loadState;
    int queued;
};

// The step the level loader is at each time it runs (it runs the autosave
// first).
std::vector<int> sSteps;

class LoadLevelTest : public testing::Test {
protected:
    void SetUp() override {
        savedMenus = gMenuServices;
        gMenuServices.AutosaveUpdate = [] {
            if (sSteps.empty() || sSteps.back() != gLoadLevel.loadState) {
                sSteps.push_back(gLoadLevel.loadState);
            }
        };
        TestPlatform_Start();
        Pads_Start();
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb = GameGlobals();
        gb.frontEndPad = -1;
        saved = gQEGame;
        QEGameInterface game = gQEGame;
        game.ChunkUserInit = ChunkManager::Game_UserInit;
        game.ChunkInitComplete = ChunkManager::Game_ChunkInitComplete;
        game.ChunkChooser = ChunkManager::Game_ChunkChooser;
        QEGame_Install(game);
        savedSlice = gQE.loadTimeSlice;
        // The level's start-up makes the chunk manager's slots in a main
        // heap, as the game's does.
        TestPlatform_RestartOsHeap(PlatformOptions());
        QEHeap::InitModule();
        gMainHeap.Init(8 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        gb.pChunkManager = &manager;
        file.Load(kLevels);
        Level::pGlobalLevelIni = &file.ini;
        ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
        QEPackage_InitModule();
        GetGameData()->ClearData();
        GetGameData()->GetSavedChunkData()->ClearData();
        UIStringTable_SetCurrent(&strings);
        strings.Init(1024);
        UIObjectDescriptor::Register(&LoadingScreen::descriptor);
        UIObjectDescriptor::Register(&PausedLoadingScreen::descriptor);
    }
    void TearDown() override {
        LoadLevel_FreeResources();
        for (UISystem* s : built) {
            s->Destroy();
        }
        UIObject_MenuStringsDeinit();
        UIStringTable_SetCurrent(nullptr);
        strings.Deinit();
        UIInput(0)->pMapping = &FrontEndControlsMapping;
        QEPackage_DeInitModule();
        // A load that got as far as the level's start-up is taken down as
        // leaving the game's play does.
        const bool bLevelUp = gGMState.currState == GAMESTATE_IN_GAME ||
                              (gGMState.currState == GAMESTATE_LOAD_LEVEL && gLoadLevel.loadState >= 1);
        if (bLevelUp) {
            Level::Deinit();
        }
        manager.Deinit();
        gQE.loadTimeSlice = savedSlice;
        gQEDefaults.bAllow30FpsLock = 1;
        QEGame_Install(saved);
        ReleaseChunkRecords();
        gGMState = GameStateMachine();
        gb = GameGlobals();
        gMenuServices = savedMenus;
        sSteps.clear();
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
    }

    static ChunkInfo* C(const char* name) { return ChunkNamed(name); }
    void FinishLoad(ChunkInfo* chunk) { FinishChunkLoad(chunk); }
    bool AllReady(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            QELevelChunk* s = C(n)->GetLevelChunk();
            if (!s || s->state != QECHUNK_READY) {
                return false;
            }
        }
        return true;
    }

    // A system holding one screen of the type under id.
    template <class T>
    UISystem* SystemWith(const char* id, T** out = nullptr) {
        UISystem* system = (UISystem*)UISystem::descriptor.CreateInstance();
        T* screen = (T*)T::descriptor.CreateInstance();
        screen->id = UIStringTable_Add(id);
        system->Add(screen);
        system->Resolve();
        built.push_back(system);
        if (out) {
            *out = screen;
        }
        return system;
    }

    // The engine's frame as far as the loader sees it: packages, then the
    // state machine, and a queued chunk load completing every third frame.
    void Frame() {
        QEPackage_Update();
        gGMState.Update();
        if (manager.loading.pChunk && ++frame % 3 == 0) {
            FinishLoad(manager.loading.pChunk);
            manager.Update();
        }
        const FrameRecord r = {gGMState.currState, gLoadLevel.loadState, manager.GetQueuedChunkCount()};
        frames.push_back(r);
    }
    // Frames until the state machine is in state (at most limit).
    bool RunUntilState(int state, int limit = 600) {
        for (int i = 0; i < limit; i++) {
            Frame();
            if (gGMState.currState == state) {
                return true;
            }
        }
        return false;
    }
    void StartLoad(ChunkInfo* chunk) {
        GetGameData()->SetCurrentChunk(chunk);
        frames.clear();
        sSteps.clear();
        if (gGMState.pStates) {
            gGMState.SwitchState(GAMESTATE_LOAD_LEVEL, 0, 0);
        } else {
            stateInit.initialState = GAMESTATE_LOAD_LEVEL;
            gGMState.Init(gameStates, &stateInit);
        }
    }
    // The steps the loader went through, the one it ended at included.
    static std::vector<int> LoaderSteps() {
        std::vector<int> steps = sSteps;
        if (steps.empty() || steps.back() != gLoadLevel.loadState) {
            steps.push_back(gLoadLevel.loadState);
        }
        return steps;
    }

    MenuServices savedMenus{};
    QEGameInterface saved{};
    float savedSlice = 0.0f;
    CompiledIni file;
    ChunkManager manager;
    UIStringTable strings;
    std::vector<UISystem*> built;
    GameStateMachineInit stateInit = {};
    std::vector<FrameRecord> frames;
    int frame = 0;
};

TEST_F(LoadLevelTest, TheLevelLoaderRunsItsStepsAndPlayStartsOnlyOnceEveryChunkIsReady) {
    LoadingScreen* screen = nullptr;
    gLoadLevel.pResidentLSSystem = SystemWith<LoadingScreen>("LoadLevelScreen", &screen);
    built.clear(); // freed with the resident screens
    StartLoad(C("a"));
    EXPECT_EQ(gLoadLevel.pLoadingScreenSystem, gLoadLevel.pResidentLSSystem);
    EXPECT_EQ(gQE.loadTimeSlice, 2.0f) << "two sixtieths of a second of prop creation a frame";
    EXPECT_EQ(gQEDefaults.bAllow30FpsLock, 0) << "loading runs unthrottled";

    ASSERT_TRUE(RunUntilState(GAMESTATE_IN_GAME));
    EXPECT_EQ(LoaderSteps(), (std::vector<int>{0, 1, 2, 3, 5}));
    int waited = 0;
    for (const FrameRecord& r : frames) {
        waited += r.loadState == 3;
        if (r.loadState == 5) {
            EXPECT_EQ(r.queued, 0) << "step 3 waits for the queue";
        }
    }
    EXPECT_GE(waited, 9) << "four chunks, one every third frame";
    EXPECT_TRUE(AllReady({"world", "a", "b", "env"})) << "global, start and environment chunks";
    EXPECT_EQ(manager.GetCurrentChunk(), C("a"));
    EXPECT_EQ(gLoadLevel.pLoadingScreenSystem, nullptr);
    EXPECT_EQ(gQE.loadTimeSlice, 1.5f) << "the world's availableFrameTime in play";
    EXPECT_EQ(gQEDefaults.bAllow30FpsLock, 1);
    EXPECT_EQ(screen->attributes.colour.x, 0.0f) << "faded out before leaving";
}

// Leaving play for the front end takes the level down and releases the
// load's heap mark: the front end's load starts where the level's did.
TEST_F(LoadLevelTest, LeavingALevelForTheFrontEndPutsTheHeapBackAtTheLoadsMark) {
    static u8* sTop;
    static int sTemp, sEntries;
    sTop = nullptr;
    sTemp = -1;
    sEntries = 0;
    stateInit.pfnPreInit = [](GameStateMachineInit*) {
        if (gGMState.currState == GAMESTATE_LOAD_FRONT_END) {
            sTop = gMainHeap.GetTop();
            sTemp = gMainHeap.GetTempUsed();
            sEntries++;
        }
    };
    gMenuServices.FrontEndGotoMainMenu = [] { gGMState.SwitchState(GAMESTATE_LOAD_FRONT_END, 0, 0); };
    u8* const start = gMainHeap.GetTop();
    const int temp = gMainHeap.GetTempUsed();
    StartLoad(C("a"));
    ASSERT_TRUE(RunUntilState(GAMESTATE_IN_GAME));
    for (int f = 0; f < 10; f++) {
        Frame();
    }
    EXPECT_GT(gMainHeap.GetTop(), start) << "the level's memory lies above the mark";

    Level::SwitchTo((ChunkInfo*)nullptr, 0); // to the main menu
    ASSERT_TRUE(RunUntilState(GAMESTATE_LOAD_FRONT_END, 30));
    EXPECT_EQ(sEntries, 1);
    EXPECT_EQ(sTop, start);
    EXPECT_EQ(sTemp, temp) << "no temporary block outlives the level";
    EXPECT_EQ(gMainHeap.GetMarkCount(), 1) << "only the front end's load holds a mark";
    EXPECT_EQ(manager.GetCurrentChunk(), nullptr);
}

TEST_F(LoadLevelTest, ASavedGameQueuesItsChunksAndNoChunkFallsBackToTheStartChunk) {
    // No saved current chunk: the start-up chunk; saved chunks queue
    // instead of the level's start chunks.
    gb.pStartChunk = C("b");
    SavedChunkData* saved = GetGameData()->GetSavedChunkData();
    snprintf(saved->entries[0].name, sizeof saved->entries[0].name, "%s", "b");
    StartLoad(nullptr);
    ASSERT_TRUE(RunUntilState(GAMESTATE_IN_GAME));
    EXPECT_EQ(manager.GetCurrentChunk(), C("b"));
    EXPECT_TRUE(AllReady({"world", "b", "env"}));
    EXPECT_EQ(C("a")->GetLevelChunk(), nullptr) << "the start chunks were not asked for";
    EXPECT_EQ(saved->GetEntryName(0)[0], '\0') << "queued once, then cleared";

    // Nothing at all to load: back to the front end's load.
    UIObject_MenuStringsDeinit();
    gb.pStartChunk = nullptr;
    StartLoad(nullptr);
    ASSERT_TRUE(RunUntilState(GAMESTATE_LOAD_FRONT_END, 30));
}

// A load aimed at a chunk the level does not start in (the "chunk"
// switch) loads that chunk in place of the start chunks, so that the chunk
// made current is there.
TEST_F(LoadLevelTest, ALoadOfAChunkOutsideTheStartChunksLoadsThatChunk) {
    StartLoad(C("c"));
    ASSERT_TRUE(RunUntilState(GAMESTATE_IN_GAME));
    EXPECT_EQ(manager.GetCurrentChunk(), C("c"));
    EXPECT_TRUE(AllReady({"world", "c", "env"}));
    EXPECT_EQ(C("a")->GetLevelChunk(), nullptr) << "the start chunks were not asked for";
    EXPECT_EQ(C("b")->GetLevelChunk(), nullptr);
}

TEST_F(LoadLevelTest, ARaceLevelLoadsTheRaceResultsAndTheNextOtherLevelFreesThem) {
    StartLoad(C("r"));
    ASSERT_TRUE(RunUntilState(GAMESTATE_IN_GAME));
    EXPECT_EQ(LoaderSteps(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_NE(gLoadLevel.pTempLoadingSystem, nullptr) << "kept while the race level runs";

    UIObject_MenuStringsDeinit();
    StartLoad(C("a"));
    ASSERT_TRUE(RunUntilState(GAMESTATE_IN_GAME));
    EXPECT_EQ(LoaderSteps(), (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(gLoadLevel.pTempLoadingSystem, nullptr) << "freed as the next level's load ended";
}

TEST_F(LoadLevelTest, TheFrontEndLoaderSetsTheFrontEndUpAndWaitsForTheRaceResultsModels) {
    static int sInits, sModelCalls;
    sInits = sModelCalls = 0;
    gMenuServices.FrontEndInit = [] { sInits++; };
    gMenuServices.FrontEndIsGoingToRaceResults = [] { return true; };
    gMenuServices.RaceResultsScreenLoadModels = [] { return ++sModelCalls == 3; };
    gLoadLevel.pResidentLSSystem = SystemWith<LoadingScreen>("LoadLevelScreen");
    built.clear();
    stateInit.initialState = GAMESTATE_LOAD_FRONT_END;
    gGMState.Init(gameStates, &stateInit);
    std::vector<int> steps;
    for (int f = 0; f < 120 && gGMState.currState == GAMESTATE_LOAD_FRONT_END; f++) {
        if (steps.empty() || steps.back() != gLoadLevel.loadState) {
            steps.push_back(gLoadLevel.loadState);
        }
        Frame();
    }
    EXPECT_EQ(gGMState.currState, GAMESTATE_FRONT_END);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 5}));
    EXPECT_EQ(sInits, 1);
    EXPECT_EQ(sModelCalls, 3);
    EXPECT_TRUE(sSteps.empty()) << "the level loader did not run";
}

TEST_F(LoadLevelTest, ALoadingScreenFadesInAndOutOverAThirdOfASecond) {
    LoadingScreen* screen = nullptr;
    UISystem* system = SystemWith<LoadingScreen>("LoadLevelScreen", &screen);
    system->PushScreen(screen);
    gLoadLevel.loadState = 0;
    // Entered black, then 3 a second: full after 20 frames of 1/60 s.
    const struct {
        int frames;
        float red;
    } fadeIn[] = {{1, 0.05f}, {10, 0.5f}, {19, 0.95f}, {20, 1.0f}, {30, 1.0f}};
    int done = 0;
    for (const auto& c : fadeIn) {
        for (; done < c.frames; done++) {
            system->Update();
        }
        EXPECT_NEAR(screen->attributes.colour.x, c.red, 1e-4f) << c.frames << " frames";
    }
    EXPECT_EQ(screen->attributes.colour.w, 1.0f);

    gLoadLevel.loadState = 5;
    int toBlack = -1;
    for (int f = 0; f < 60 && system->GetCurrentScreen(); f++) {
        system->Update();
        if (toBlack < 0 && screen->bExiting && screen->attributes.colour.x <= 0.0f) {
            toBlack = f;
        }
    }
    EXPECT_EQ(system->GetCurrentScreen(), nullptr) << "left the stack";
    // The pop, the exit request, then 20 frames down.
    EXPECT_GE(toBlack, 20);
    EXPECT_LE(toBlack, 22);
}

TEST_F(LoadLevelTest, APausedLoadingScreenWithoutAPawLeavesOnTheFirstPressWhileLoading) {
    // Control 12 from every button on pad 0 (the front-end map drives no
    // control 12).
    static PXInputMapping toTwelve;
    for (s32& c : toTwelve.command) {
        c = 12;
    }
    PausedLoadingScreen* screen = nullptr;
    gLoadLevel.pMissionLSSystem = SystemWith<PausedLoadingScreen>("BaseScreen", &screen);
    built.clear();
    UIInput(0)->pMapping = &toTwelve; // after the system has set its trackers up
    gGMState.currState = GAMESTATE_IN_GAME;
    LoadLevel_Activate(C("a"), 1);
    ASSERT_EQ(gLoadLevel.pLoadingScreenSystem, gLoadLevel.pMissionLSSystem);
    EXPECT_EQ(screen->pPaw, nullptr);
    for (int f = 0; f < 10; f++) {
        Pads_Frame(0, PadState{});
        LoadLevel_Update();
        ASSERT_TRUE(LoadLevel_IsActive()) << "no press yet, frame " << f;
    }
    EXPECT_EQ(gLoadLevel.loadState, 0) << "still loading";
    PadState press;
    press.buttons = PAD_BUTTON_A;
    for (int f = 0; f < 5 && LoadLevel_IsActive(); f++) {
        Pads_Frame(0, press);
        LoadLevel_Update();
    }
    EXPECT_FALSE(LoadLevel_IsActive()) << "left on the press";
    EXPECT_FALSE(gb.bPauseLocked);
}

TEST_F(LoadLevelTest, ASecondInGameLoadReusesTheShowingScreenAndTheMessageGoesOutAtTheEnd) {
    LoadingScreen* screen = nullptr;
    gLoadLevel.pFlybyLSSystem = SystemWith<LoadingScreen>("BaseScreen", &screen);
    built.clear();
    gGMState.currState = GAMESTATE_IN_GAME;
    RecordingProp prop;
    LoadLevel_Activate(C("a"), 0);
    LoadLevel_CaptureMessage(77, &prop);
    EXPECT_EQ(gLoadLevel.screenType, LOADSCREEN_FLYBY);
    EXPECT_TRUE(gb.bPauseLocked);
    for (int f = 0; f < 5; f++) {
        LoadLevel_Update();
    }
    LoadLevel_Deactivate(false);
    EXPECT_EQ(LoadLevel_GetState(), 5) << "the chunk is in; the screen stays";

    // A second load while the screen shows: no new LoadLevel_Init (the
    // step would restart at 0 and the message be cleared).
    LoadLevel_Activate(C("b"), 0);
    EXPECT_EQ(LoadLevel_GetState(), 5);
    EXPECT_EQ(gLoadLevel.pChunk, C("b"));
    EXPECT_EQ(gLoadLevel.enableChunkMessage.pProp, &prop);
    EXPECT_EQ(gLoadLevel.pFlybyLSSystem->GetCurrentScreen(), screen);

    for (int f = 0; f < 60 && LoadLevel_IsActive(); f++) {
        EXPECT_TRUE(prop.ids.empty());
        LoadLevel_Update();
    }
    EXPECT_FALSE(LoadLevel_IsActive());
    EXPECT_EQ(prop.ids, (std::vector<int>{77}));
    EXPECT_EQ(gLoadLevel.screenType, LOADSCREEN_RESIDENT);
    EXPECT_EQ(gLoadLevel.pChunk, nullptr);
    EXPECT_FALSE(gb.bPauseLocked);
}

TEST_F(LoadLevelTest, AnInGameLoadStopsThePhraseThatIsPlaying) {
    PhrasePlayerDescriptor voice;
    voice.Init("voice");
    PhrasePlayer phrase;
    phrase.Init(&voice);
    phrase.state = PhrasePlayer::STATE_PLAYING;
    PhrasePlayer::pCurrent = &phrase;
    gGMState.currState = GAMESTATE_IN_GAME;
    LoadLevel_Activate(C("a"), 0);
    EXPECT_EQ(PhrasePlayer::pCurrent, nullptr);
    EXPECT_EQ(phrase.state, PhrasePlayer::STATE_IDLE);
    PhrasePlayer::pCurrent = nullptr;
}

TEST_F(LoadLevelTest, AScreenFileWithoutItsScreenHoldsTheLoadUntilTheLoaderIsDone) {
    // No disc: every screen file fails to load and leaves its system empty,
    // which is no fault to report (a disc may leave loading screens out).
    testing::internal::CaptureStderr();
    LoadLevel_LoadResources();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(gLoadLevel.pResidentLSSystem, nullptr);
    EXPECT_EQ(gLoadLevel.pResidentLSSystem->GetChildCount(), 0);
    StartLoad(C("a"));
    EXPECT_EQ(gLoadLevel.pLoadingScreenSystem, gLoadLevel.pResidentLSSystem);
    EXPECT_EQ(gQEDefaults.bAllow30FpsLock, 0);
    ASSERT_TRUE(RunUntilState(GAMESTATE_IN_GAME));
    EXPECT_EQ(LoaderSteps(), (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_TRUE(AllReady({"world", "a", "b", "env"}));
    EXPECT_GT(frames.size(), 6u) << "not ended in the first frame";
    EXPECT_EQ(gQEDefaults.bAllow30FpsLock, 1);
}

} // namespace
