// The chunk connector over a chunk manager of its own slots (the engine's
// load of a slot stood in for as in the chunk streaming tests) and a screen
// mask that only records its states: the event order when everything is in,
// streaming in the background, the one-chunk level switch, the loading
// screen (through the mask, during a cutscene, for a second connector), the
// loaded query and a cancelled queue behind the loading screen.
#include "game/props/base/Connector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/ChunkLoadDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/LoadLevel.h"
#include "game/flow/services/GameServices.h"

namespace {

// Demo01 has two level slots for three level chunks, so with meadow and grove in, loading camp has
// to take a slot from one of them. Solo has a chunkCount of 1, the case that turns a connector's
// request into a level switch.
const char* kLevels = "global {\n"
                      "  chunks.size.global = 64 kb\n"
                      "  chunks.size.environment = 32 kb\n"
                      "  chunks.size.level = 300 kb\n"
                      "}\n"
                      "level Demo01 {\n"
                      "  chunkCount = 2\n"
                      "  startChunks = meadow grove\n"
                      "  envChunk = sky\n"
                      "  chunk sky\n"
                      "  chunk meadow\n"
                      "  chunk grove\n"
                      "  chunk camp\n"
                      "}\n"
                      "level Solo {\n"
                      "  chunkCount = 1\n"
                      "  chunk solo\n"
                      "}\n";

// Listeners, mask and hero all write here, so one comparison checks the order across the three of
// them.
std::vector<std::string> gLog;

// Logs every message it hears by its own name.
class Listener : public QEProp {
public:
    explicit Listener(const char* n) : name(n) {}
    void Message(QEMessage*) override { gLog.push_back(name); }
    const char* name;
};

class RecordingMask : public ScreenMask {
public:
    // Records the state asked for and does no fading, so the mask never closes by itself; a test
    // that needs it closed sets HELD by hand.
    void SetState(int s, bool) override {
        state = (u32)s;
        gLog.push_back("mask " + std::to_string(s));
    }
};

class Hero : public HeroDouble {
public:
    // A teleport is logged with its x cut to a whole number, which shows the spawn point used;
    // other messages go in by their map name, or as "?" when the map has none.
    void Message(QEMessage* m) override {
        const char* n = globalMessageMap.GetString(m->id);
        if (m->id == MSG_TELEPORT) {
            const TeleportMsg* t = static_cast<TeleportMsg*>(m);
            gLog.push_back("teleport " + std::to_string((int)t->position.x));
        } else {
            gLog.push_back(n ? n : "?");
        }
    }
};

// The order matters: entry i belongs to the listener with id i + 1, so onEnable, entry 4, is heard
// by listener 5.
const char* const kEvents[] = {"onQueued", "onLoaded", "onQueuedEnv", "onLoadedEnv", "onEnable", "onNotLoaded"};

class ConnectorTest : public testing::Test {
protected:
    void SetUp() override {
        gb = GameGlobals();
        gb.pChunkManager = &manager;
        gb.pHeroInterface = &hero;
        gb.pScreenMask = &mask;
        gb.gameMode = 4;
        savedCutscenes = gCutsceneServices;
        // The lambda captures nothing, so the flag it reads is a static member. The services are
        // global and go back to the saved copy in TearDown.
        gCutsceneServices.CutsceneState = [] { return bCutscene ? 4 : 0; };
        bCutscene = false;
        Connector::ClearStatics();
        file.Load(kLevels);
        Level::pGlobalLevelIni = &file.ini;
        ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
        chunkSlots.Install(&manager, {0, 2, 1, 1});
        // The sky is left out on purpose: a test that wants everything in must queue it itself,
        // and the others see it stream in behind the chunk they ask for.
        for (const char* n : {"meadow", "grove"}) {
            manager.QueueChunk(ChunkNamed(n), nullptr);
            while (manager.loading.pChunk) {
                Finish();
            }
        }
        manager.SetCurrentChunk(ChunkNamed("meadow"));
        QESceneManager::PropResolver_Init();
        for (int i = 0; i < 6; i++) {
            listeners.push_back(std::make_unique<Listener>(kEvents[i]));
            listeners.back()->id = i + 1;
            listeners.back()->chunkIndex = -1;
            QESceneManager::PropResolver_Add(listeners.back().get(), "listener");
        }
        spawnMatrix.SetIdentity();
        // The x of 1234 is what the log shows as "teleport 1234" when a connector has spawnID =
        // 30.
        spawnMatrix.SetTranslation(QEVector(1234.0f, 0.0f, 3000.0f));
        spawn.pLocalToWorld = &spawnMatrix;
        spawn.id = 30;
        spawn.chunkIndex = -1;
        QESceneManager::PropResolver_Add(&spawn, "spawn");
        // Drops whatever the start chunks logged on their way in, so a test sees its own events
        // only.
        gLog.clear();
    }
    void TearDown() override {
        // Connectors go first, while the manager, the resolver and the slots they may still refer
        // to exist.
        for (auto& c : connectors) {
            c->Deinit();
        }
        connectors.clear();
        // Some tests end with the loading screen up; left active, it would carry over into the
        // next one.
        if (LoadLevel_IsActive()) {
            LoadLevel_Deactivate(true);
        }
        QESceneManager::PropResolver_Deinit();
        chunkSlots.Remove();
        ReleaseChunkRecords();
        // The level switch test leaves these statics set, and nothing in it carries the switch
        // out.
        Level::bSwitchPending = false;
        Level::pSwitchChunk = nullptr;
        Connector::ClearStatics();
        gCutsceneServices = savedCutscenes;
        gb = GameGlobals();
    }

    // Adds a block for all six events to the given lines, so that whatever the connector sends
    // reaches the listener of that name. The connector is loaded but neither resolved nor reset.
    Connector* Place(const std::string& lines) {
        std::string text = lines;
        for (int i = 0; i < 6; i++) {
            text += std::string(kEvents[i]) + " {\n  event {\n    message = Spawn\n    targetID = " +
                    std::to_string(i + 1) + "\n  }\n}\n";
        }
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load(text);
        auto c = std::make_unique<Connector>();
        c->pDescriptor = nullptr;
        c->Init();
        for (QEIniLine* l = inis.back()->ini.GetFirstLine(); l; l = inis.back()->ini.GetNextLine(l)) {
            c->LoadLine(l);
        }
        c->LoadDone();
        connectors.push_back(std::move(c));
        // The vector may grow with a second connector, but it moves the owning pointers and not
        // the connectors, so earlier results stay valid.
        return connectors.back().get();
    }
    void Send(Connector* c, const char* name) {
        QEMessage m = {};
        m.id = globalMessageMap.GetIdFromString(name);
        c->Message(&m);
    }
    // Needs a running load, since the loading chunk is used unchecked. A chunk still in the slot
    // is let go before the new one is bound, and the manager's update then takes note of the
    // finished load.
    void Finish() {
        QELevelChunk* s = manager.loading.pChunk->GetLevelChunk();
        ASSERT_NE(s, nullptr);
        if (((ChunkSlotInfo*)s->pUserData)->pChunk) {
            ChunkManager::Game_UserInit(s, false);
        }
        FinishChunkLoad(manager.loading.pChunk);
        manager.Update();
    }
    void LoadAll() {
        while (manager.loading.pChunk) {
            Finish();
        }
    }
    std::string Current() const {
        ChunkInfo* c = manager.GetCurrentChunk();
        return c ? c->name : "";
    }
    static bool Enabled(const char* name) {
        QELevelChunk* s = ChunkNamed(name)->GetLevelChunk();
        // A chunk without a slot counts as not enabled, so a chunk that lost its slot can be asked
        // about too.
        return s && (s->appliedFlags & QECHUNK_APPLY_UPDATED) != 0;
    }

    static bool bCutscene;
    CutsceneServices savedCutscenes;
    ChunkManagerHooks hooks;
    CompiledIni file;
    ChunkManager manager;
    ChunkSlotArray<QEDistanceLevelChunk, 4> chunkSlots;
    Hero hero;
    RecordingMask mask;
    QEProp spawn;
    Matrix spawnMatrix;
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<std::unique_ptr<Connector>> connectors;
};

bool ConnectorTest::bCutscene = false;

using Log = std::vector<std::string>;

TEST_F(ConnectorTest, EverythingLoadedAlreadyRunsTheWholeChainInsideTheHandler) {
    // With the sky in as well there is no load to wait for, so all five events are sent before
    // Message returns and no update is needed.
    manager.QueueChunk(ChunkNamed("sky"), nullptr);
    LoadAll();
    Connector* c = Place("chunk = grove\n");
    EXPECT_TRUE(c->IsDisabled()) << "asleep after load";
    Send(c, "FunctionOn");
    EXPECT_EQ(gLog, (Log{"onQueued", "onLoaded", "onQueuedEnv", "onLoadedEnv", "onEnable"}));
    EXPECT_EQ(Current(), "grove");
    EXPECT_FALSE(c->bEnableWhenLoaded);
}

TEST_F(ConnectorTest, WithoutALoadingScreenTheChunkStreamsInWhilePlayGoesOn) {
    Connector* c = Place("chunk = camp\n");
    Send(c, "FunctionOn");
    EXPECT_EQ(gLog, (Log{"onQueued", "onQueuedEnv"}));
    // Counts the camp but not the sky, though the sky is on its way too.
    EXPECT_EQ(c->queuedCount, 1);
    EXPECT_EQ(Current(), "meadow");
    gLog.clear();
    LoadAll();
    EXPECT_EQ(gLog, (Log{"onLoaded", "onLoadedEnv", "onEnable"})) << "the camp first, then the sky";
    EXPECT_EQ(Current(), "camp");
    EXPECT_FALSE(LoadLevel_IsActive());
}

TEST_F(ConnectorTest, AChunkOfAOneChunkLevelSwitchesLevelAndSendsNothing) {
    Connector* c = Place("chunk = solo\n");
    Send(c, "FunctionOn");
    EXPECT_TRUE(Level::IsSwitchPending());
    EXPECT_EQ(Level::pSwitchChunk, ChunkNamed("solo"));
    // Not even onQueued is sent: the request becomes a pending switch before any chunk is queued.
    EXPECT_EQ(gLog, Log{});
}

TEST_F(ConnectorTest, TheLoadingScreenComesBehindTheClosedMaskAndGoesWhenTheChunksAreIn) {
    Connector* c = Place("chunk = camp\nUseLoadingScreen = true\nspawnID = 30\nMissionID = 0\n");
    Send(c, "FunctionOn");
    EXPECT_FALSE(c->IsDisabled()) << "awake until the screen is closed";
    EXPECT_EQ(gLog, (Log{"HeroControlsOff", "mask 1"}));
    gLog.clear();
    // The mask still holds the state the connector asked for, not HELD, so this update only waits.
    // The next one, after HELD is set, brings up the screen, turns the chunks off and queues.
    c->Update();
    EXPECT_EQ(gLog, Log{}) << "the mask is still closing";
    mask.state = ScreenMask::HELD;
    c->Update();
    EXPECT_TRUE(LoadLevel_IsActive());
    EXPECT_TRUE(Connector::bLoadScreenVisible);
    EXPECT_TRUE(c->IsDisabled());
    EXPECT_FALSE(Enabled("meadow")) << "every chunk off behind the screen";
    EXPECT_EQ(gLog, (Log{"HeroControlsOn", "mask 0", "onQueued", "onQueuedEnv"}));
    gLog.clear();
    LoadAll();
    // The hero is moved and the mask told to go on before onEnable, so what that event triggers
    // finds him at the spawn point.
    EXPECT_EQ(gLog, (Log{"onLoaded", "onLoadedEnv", "teleport 1234", "mask 3", "onEnable"}));
    EXPECT_EQ(Current(), "camp");
    EXPECT_FALSE(Connector::bLoadScreenVisible);
    EXPECT_TRUE(Enabled("camp"));
    // The camp took the slot of one of the two, and the test does not fix which.
    EXPECT_TRUE(Enabled("meadow") || Enabled("grove")) << "the level's chunks on again";
    // The loader reaches its end and the in-game load finishes.
    EXPECT_EQ(LoadLevel_GetState(), 5);
    LoadLevel_Update();
    EXPECT_FALSE(LoadLevel_IsActive());
}

TEST_F(ConnectorTest, DuringACutsceneTheMaskJumpsClosedAndQueueingWaitsForItsEnd) {
    bCutscene = true;
    Connector* c = Place("chunk = camp\nUseLoadingScreen = true\n");
    Send(c, "FunctionOn");
    EXPECT_EQ(gLog, (Log{"HeroControlsOff", "mask 2"}));
    c->Update();
    EXPECT_FALSE(Connector::bLoadScreenVisible);
    bCutscene = false;
    // The mask state is left as the connector set it, so the end of the cutscene alone lets the
    // queueing start.
    c->Update();
    EXPECT_TRUE(Connector::bLoadScreenVisible);
    EXPECT_EQ(manager.GetQueuedChunkCount(), 2) << "the camp and the sky";
}

TEST_F(ConnectorTest, ASecondConnectorSeesTheLoadingScreenUpAndQueuesAtOnce) {
    Connector* first = Place("chunk = camp\nUseLoadingScreen = true\n");
    Connector* second = Place("chunk = meadow\nUseLoadingScreen = true\n");
    Send(first, "FunctionOn");
    mask.state = ScreenMask::HELD;
    first->Update();
    gLog.clear();
    // No mask or control message shows up in the log and no update is needed, because the screen
    // is already up. QueueChunk also asks for no enabling, so onEnable is missing.
    Send(second, "QueueChunk");
    EXPECT_EQ(gLog, (Log{"onQueued", "onLoaded"})) << "the meadow is in already";
    EXPECT_TRUE(second->IsDisabled());
}

TEST_F(ConnectorTest, TheLoadedQueryAnswersOnlyWhileNotLoaded) {
    Connector* loaded = Place("chunk = grove\n");
    Connector* missing = Place("chunk = camp\n");
    Connector* none = Place("chunk = levelselect\nchunk2 = grove\n");
    Send(loaded, "QueryChunkLoaded");
    Send(none, "QueryChunkLoaded");
    EXPECT_EQ(gLog, Log{});
    Send(missing, "QueryChunkLoaded");
    EXPECT_EQ(gLog, (Log{"onNotLoaded"}));
    // This variant writes its answer into the message, where a caller can read it without an
    // event.
    QueryChunkLoadedSilentMsg q;
    missing->Message(&q);
    EXPECT_EQ(q.bLoaded, 0);
    EXPECT_EQ(none->pChunks[1], nullptr) << "levelselect leaves all three empty";
    EXPECT_FALSE(none->IsLoadedEnv());
}

TEST_F(ConnectorTest, ACancelledQueueOrADeinitTakesTheLoadingScreenDownAndTheChunksBackOn) {
    // Both ways out must leave the same state behind. The second round also proves the first one
    // cleaned up, since it starts with the same steps.
    for (bool bDeinit : {false, true}) {
        gLog.clear();
        mask.state = 0;
        Connector* c = Place("chunk = camp\nUseLoadingScreen = true\n");
        Send(c, "FunctionOn");
        mask.state = ScreenMask::HELD;
        c->Update();
        ASSERT_TRUE(Connector::bLoadScreenVisible);
        ASSERT_FALSE(Enabled("meadow"));
        gLog.clear();
        if (bDeinit) {
            c->Deinit();
            // Already taken down, so it leaves the list here; TearDown would deinit it a second
            // time.
            connectors.pop_back();
        } else {
            QEMessage dropped = {};
            dropped.id = MSG_CHUNK_DROPPED;
            // Besides clearing the count, the connector drops its wish to enable, so a later load
            // of the camp does not make it current.
            c->Message(&dropped);
            EXPECT_EQ(c->queuedCount, 0);
            EXPECT_FALSE(c->bEnableWhenLoaded);
        }
        EXPECT_FALSE(Connector::bLoadScreenVisible) << bDeinit;
        EXPECT_TRUE(Enabled("meadow")) << bDeinit;
        EXPECT_EQ(gLog, (Log{"mask 3", "HeroControlsOn"})) << bDeinit;
        LoadLevel_Update();
        EXPECT_FALSE(LoadLevel_IsActive()) << bDeinit;
        // The camp's request is still with the manager; it is cancelled so that the next round
        // starts with an empty queue.
        manager.CancelQueue();
    }
}

} // namespace
