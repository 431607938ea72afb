// The automatic level switch over a chunk manager with slots of its own and
// a platform with an output folder of the test's own. The engine's load is
// stood in for by FinishLoad (as in ChunkManagerTest): each step first
// completes the load the manager started, then runs one call of the switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/Game.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/System_GC.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/InGame.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/ChunkLoadDouble.h"
#include "game/flow/HeroDouble.h"

// The switch's own test entry points (game/flow/states/AutoLevelSwitch.cpp).
void AutoLevelSwitch_TestReset(int state);
int AutoLevelSwitch_TestGetState();

namespace {

// A slot that records the ids sent to its props and holds the race prop.
class Slot : public QEDistanceLevelChunk {
public:
    void SendMessage(QEMessage* m, u32, bool, QEVector3*, float, bool) override { ids.push_back(m->id); }
    QEProp* FindProp(const char* name) override {
        return pTimeAttack && strcmp(name, "TimeAttack") == 0 ? pTimeAttack : nullptr;
    }
    std::vector<int> ids;
    QEProp* pTimeAttack = nullptr;
};

// Busy for the next busyCalls calls after each Play.
class CutsceneDouble : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return state != 0; }
    bool IsRunning() override { return state != 0; }
    int GetState() override { return state; }
    bool IsLoaded() override { return true; }
    void Play(CutsceneInfo* cutscene, void*, bool) override {
        played.push_back(cutscene->name);
        busyLeft = busyCalls;
    }
    void AutoLevelSwitchSetPreload(QELevelChunk* chunk) override { preloads.push_back(chunk); }
    // Called before each step.
    void Tick() {
        state = busyLeft > 0 ? 1 : 0;
        if (busyLeft > 0) {
            busyLeft--;
        }
    }
    int state = 0;
    int busyCalls = 3;
    int busyLeft = 0;
    std::vector<std::string> played;
    std::vector<QELevelChunk*> preloads;
};

class Hero : public HeroDouble {
public:
    void Enable() override { log += "E"; }
    void Disable() override { log += "D"; }
    std::string log;
};

const char* kLevels = "global {\n"
                      "  chunks.size.global = 64 kb\n"
                      "  chunks.size.environment = 32 kb\n"
                      "  chunks.size.level = 300 kb\n"
                      "}\n"
                      "level L1 {\n"
                      "  chunkCount = 3\n"
                      "  startChunks = a\n"
                      "  envChunk = env\n"
                      "  chunk env\n"
                      "  chunk a\n"
                      "  chunk b {\n"
                      "    link = c\n"
                      "  }\n"
                      "  chunk c\n"
                      "}\n"
                      "level L2 {\n"
                      "  chunkCount = 3\n"
                      "  chunk d {\n"
                      "    alias = a\n"
                      "  }\n"
                      "  chunk e\n"
                      "  chunk f\n"
                      "}\n";

enum { SLOTS = 8 };

class AutoSwitch : public DiscFixture {
protected:
    void SetUp() override {
        Start(true);
        remove(output.File("autoswitch").c_str()); // a case before left it
        gb = GameGlobals();
        savedChunks = gQE.pChunks;
        savedCount = gQE.chunkCount;
        savedWorking = gQE.pWorkingChunk;
        savedInitialised = gQE.bInitialised;
        savedDefaults = gQEDefaults;
        savedDelta = gUpdateTimeDelta;
        QEGameInterface game = gQEGame;
        savedGame = gQEGame;
        game.ChunkUserInit = ChunkManager::Game_UserInit;
        game.ChunkInitComplete = ChunkManager::Game_ChunkInitComplete;
        game.ChunkChooser = ChunkManager::Game_ChunkChooser;
        QEGame_Install(game);
        gb.pChunkManager = &manager;
        gb.pCutsceneSystem = &cutscenes;
        gb.pHeroInterface = &hero;
        gb.autoLevelSwitchMode = 1;
        gb.cutscenesEnabled = true;
        file.Load(kLevels);
        Level::pGlobalLevelIni = &file.ini;
        ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
        // Global, environment, six level slots: every chunk keeps its own.
        for (int i = 0; i < SLOTS; i++) {
            const int sizeClass = i == 0 ? 0 : i == 1 ? 2 : 1;
            info[i] = {sizeClass, 0.0f, nullptr};
            QELevelChunkInit init = {(u8)(sizeClass == 0), &info[i]};
            slots[i].Init(&init);
            list[i] = &slots[i];
        }
        gQE.pChunks = list;
        gQE.chunkCount = SLOTS;
        gQE.pWorkingChunk = nullptr;
        gQE.bInitialised = 1;
        manager.pSlots = info;
        manager.slotCount = SLOTS;
        gUpdateTimeDelta = 0.5f;
        gQEDefaults.bAllow30FpsLock = 1;
        inGameTime = 0.0f;
        // The start chunk loaded and current.
        manager.QueueChunk(C("a"), nullptr);
        FinishLoad(C("a"));
        manager.Update();
        manager.SetCurrentChunk(C("a"));
        AutoLevelSwitch_TestReset(1);
    }
    void TearDown() override {
        AutoLevelSwitch_TestReset(0);
        gPropServices = PropServices();
        gRaceServices = RaceServices();
        manager.pSlots = nullptr;
        manager.slotCount = 0;
        gQE.pChunks = savedChunks;
        gQE.chunkCount = savedCount;
        gQE.pWorkingChunk = savedWorking;
        gQE.bInitialised = savedInitialised;
        gQEDefaults = savedDefaults;
        gUpdateTimeDelta = savedDelta;
        inGameTime = 0.0f;
        QEGame_Install(savedGame);
        ReleaseChunkRecords();
        gb = GameGlobals();
        DiscFixture::TearDown();
    }
    static ChunkInfo* C(const char* name) { return ChunkNamed(name); }
    void FinishLoad(ChunkInfo* chunk) { FinishChunkLoad(chunk); }
    int SlotOf(ChunkInfo* chunk) const {
        for (int i = 0; i < SLOTS; i++) {
            if (chunk->GetLevelChunk() == list[i]) {
                return i;
            }
        }
        return -1;
    }
    // One frame: the started load completes, then one call of the switch.
    void Step() {
        if (manager.loading.pChunk) {
            FinishLoad(manager.loading.pChunk);
            manager.Update();
        }
        cutscenes.Tick();
        InGame_UpdateAutoLevelSwitch();
        calls++;
        states.push_back(AutoLevelSwitch_TestGetState());
    }
    // Steps until the state is reached; false when it is not within limit
    // calls (a stuck machine fails instead of hanging).
    bool StepUntil(int state, int limit = 300) {
        for (int i = 0; i < limit; i++) {
            Step();
            if (AutoLevelSwitch_TestGetState() == state) {
                return true;
            }
        }
        return false;
    }
    std::string Marker(bool* exists) { return ReadOutputFile("autoswitch", exists); }

    QELevelChunk** savedChunks = nullptr;
    int savedCount = 0;
    QELevelChunk* savedWorking = nullptr;
    u8 savedInitialised = 0;
    QEGameInterface savedGame{};
    QEDefaults savedDefaults{};
    float savedDelta = 0.0f;
    CompiledIni file;
    ChunkManager manager;
    ChunkSlotInfo info[SLOTS];
    Slot slots[SLOTS];
    QELevelChunk* list[SLOTS];
    CutsceneDouble cutscenes;
    Hero hero;
    int calls = 0;
    std::vector<int> states;
};

// The whole walk with cutscenes off, in both modes: from state 1 straight to
// 21; visited chunks (the start chunk a, and c, enabled with its level once
// it came in as b's link) and the alias d passed over; the link and the
// environment chunk loaded before a chunk becomes current; mode 2 stops at
// the first chunk of the next level with this level's chunks still loaded
// and the frame lock left off.
struct WalkCase {
    int mode;
    std::vector<std::string> currents;
    u8 frameLock;
    const char* last;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class AutoSwitchWalk : public AutoSwitch, public testing::WithParamInterface<WalkCase> {};

INSTANTIATE_TEST_SUITE_P(Modes, AutoSwitchWalk,
                         testing::Values(WalkCase{1, {"b", "e", "f"}, 1, "f"}, WalkCase{2, {"b"}, 0, "b"}),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                             return info.param.mode == 1 ? std::string("AllLevels") : std::string("OneLevel");
                         });

TEST_P(AutoSwitchWalk, WalksEveryChunkOrOneLevel) {
    const WalkCase& k = GetParam();
    gb.autoLevelSwitchMode = k.mode;
    gb.cutscenesEnabled = false;
    std::vector<std::string> currents;
    ChunkInfo* seen = manager.GetCurrentChunk();
    for (int i = 0; i < 300 && AutoLevelSwitch_TestGetState() != 25; i++) {
        Step();
        ChunkInfo* now = manager.GetCurrentChunk();
        if (now && now != seen) {
            currents.push_back(now->name);
            EXPECT_TRUE(C("env")->GetLevelChunk() && C("env")->GetLevelChunk()->IsReady())
                << now->name << " became current before its level's environment chunk was ready";
            EXPECT_EQ(gQEDefaults.bAllow30FpsLock, 1) << "set again once the chunk is in";
            if (now == C("b")) {
                EXPECT_TRUE(C("c")->GetLevelChunk() && C("c")->GetLevelChunk()->IsReady()) << "b's link came in first";
            }
        }
        seen = now ? now : seen;
    }
    ASSERT_EQ(AutoLevelSwitch_TestGetState(), 25);
    Step(); // the final state's first call
    EXPECT_EQ(currents, k.currents);
    EXPECT_STREQ(manager.GetCurrentChunk()->name, k.last);
    EXPECT_EQ(gQEDefaults.bAllow30FpsLock, k.frameLock);
    for (int s : states) {
        EXPECT_FALSE(s >= 2 && s <= 20) << "state " << s << " with cutscenes off";
    }
    EXPECT_TRUE(cutscenes.played.empty());
    EXPECT_EQ(hero.log, "");
    if (k.mode == 2) {
        for (const char* n : {"a", "b", "c"}) {
            EXPECT_GE(SlotOf(C(n)), 2) << n << " stays loaded";
            EXPECT_NE(C(n)->GetLevelChunk()->appliedFlags & QECHUNK_APPLY_UPDATED, 0u) << n << " stays enabled";
        }
        EXPECT_EQ(C("e")->GetLevelChunk(), nullptr);
    }
    bool exists = false;
    EXPECT_EQ(Marker(&exists), "Autoswitch ended");
    EXPECT_TRUE(exists);
}

// The first cutscene of a chunk starts on the first call with no cutscene
// busy; each next one on the 15th call with none busy after the one before;
// shop cutscenes are left to their shops, so a chunk of only shop cutscenes
// plays none. The hero is off while they play.
struct CutsceneCase {
    const char* name;
    std::vector<const char*> shopIds; // "" for none
    std::vector<std::string> played;
};

void PrintTo(const CutsceneCase& c, std::ostream* os) { *os << c.name; }

class AutoSwitchCutscenes : public AutoSwitch, public testing::WithParamInterface<CutsceneCase> {};

INSTANTIATE_TEST_SUITE_P(Chunks, AutoSwitchCutscenes,
                         testing::Values(CutsceneCase{"Mixed", {"", "A1", ""}, {"s0", "s2"}},
                                         CutsceneCase{"OnlyShopCutscenes", {"A1", "b2"}, {}}),
                         [](const testing::TestParamInfo<CutsceneCase>& info) { return std::string(info.param.name); });

TEST_P(AutoSwitchCutscenes, ArePacedAndSkipShopOnes) {
    const CutsceneCase& k = GetParam();
    std::vector<CutsceneInfo> records(k.shopIds.size());
    std::vector<std::string> names;
    for (size_t i = 0; i < records.size(); i++) {
        names.push_back("s" + std::to_string(i));
    }
    for (size_t i = 0; i < records.size(); i++) {
        records[i] = {names[i].c_str(), k.shopIds[i], (u8)(i == 0), i + 1 < records.size() ? &records[i + 1] : nullptr};
    }
    C("a")->pCutscenes = records.data();

    ASSERT_TRUE(StepUntil(3));
    EXPECT_EQ(hero.log, "D");
    const int entered = calls;
    std::vector<int> playCalls;
    size_t before = 0;
    for (int i = 0; i < 200 && AutoLevelSwitch_TestGetState() == 3; i++) {
        Step();
        if (cutscenes.played.size() != before) {
            playCalls.push_back(calls);
            before = cutscenes.played.size();
        }
    }
    EXPECT_EQ(cutscenes.played, k.played);
    if (!k.played.empty()) {
        EXPECT_EQ(playCalls[0], entered + 1) << "nothing busy: the first plays at once";
        for (size_t i = 1; i < playCalls.size(); i++) {
            EXPECT_EQ(playCalls[i] - playCalls[i - 1], cutscenes.busyCalls + 15)
                << "busy calls are not counted";
        }
        EXPECT_EQ(cutscenes.preloads, (std::vector<QELevelChunk*>{C("a")->GetLevelChunk()}))
            << "only the preloading cutscene preloads";
    }
    ASSERT_TRUE(StepUntil(19)) << "no other chunk has cutscenes left";
    EXPECT_TRUE(C("a")->bCutscenesDone);
    EXPECT_EQ(hero.log, "DE");
    C("a")->pCutscenes = nullptr;
}

// Race doubles: a log of the calls and a cart count the test sets.
struct Race {
    static Race* p;
    int carts = 0;
    int slot = -1;
    int loadsUntilDone = 2;
    int losUpdatesUntilDone = 2;
    std::vector<std::string> log;
    QELevelChunk* workingAtLoad = nullptr;
};
Race* Race::p = nullptr;

// State 13 waits for the race prop to count its carts (the vehicles register
// with it), then each cart's racer data loads in the race prop's chunk and
// the line-of-sight set-up runs to its end.
TEST_F(AutoSwitch, ARaceChunkWaitsForItsCartsThenSetsUpTheRace) {
    Race race;
    Race::p = &race;
    QEProp timeAttack;
    const int raceSlot = SlotOf(C("a"));
    race.slot = raceSlot;
    slots[raceSlot].pTimeAttack = &timeAttack;
    C("a")->bHasCarts = 1;
    C("a")->pLevel->bRaceLevel = 1;
    gRaceServices.GetCartCount = [](QEProp*) { return Race::p->carts; };
    gRaceServices.GetChunkIndex = [](QEProp*) { return Race::p->slot; };
    gRaceServices.LoadRacerData = [](QEProp*) {
        Race::p->workingAtLoad = gQE.GetWorkingChunk();
        Race::p->log.push_back("load");
        return --Race::p->loadsUntilDone <= 0;
    };
    gRaceServices.InitLOSSetup = [](QEProp*) { Race::p->log.push_back("init"); };
    gRaceServices.UpdateLOSSetup = [](QEProp*) {
        Race::p->log.push_back("update");
        Race::p->losUpdatesUntilDone--;
    };
    gRaceServices.IsLOSDone = [](QEProp*) { return Race::p->losUpdatesUntilDone <= 0; };
    gRaceServices.DeinitLOSSetup = [](QEProp*) { Race::p->log.push_back("deinit"); };

    AutoLevelSwitch_TestReset(13);
    for (int i = 0; i < 3; i++) {
        Step();
        EXPECT_EQ(AutoLevelSwitch_TestGetState(), 13) << "no carts yet";
    }
    EXPECT_EQ(gb.pMinigame, &timeAttack);
    EXPECT_EQ(slots[raceSlot].ids, (std::vector<int>{MSG_CHUNK_ENABLED, 54, 54, 54})) << "the register message each try";
    race.carts = 2;
    Step();
    EXPECT_EQ(AutoLevelSwitch_TestGetState(), 14);
    gQE.pWorkingChunk = list[0];
    ASSERT_TRUE(StepUntil(2));
    EXPECT_EQ(race.workingAtLoad, list[raceSlot]) << "racer data loads in the race prop's chunk";
    EXPECT_EQ(gQE.GetWorkingChunk(), list[0]) << "the working chunk is restored";
    // The first cart needs two tries, the second is done at once.
    EXPECT_EQ(race.log, (std::vector<std::string>{"load", "load", "load", "init", "update", "update", "deinit"}));
    EXPECT_EQ(gb.pMinigame, nullptr);
    Race::p = nullptr;
}

// Shops of the chunk, through the prop services: each is switched on, waited
// for, its cutscenes (of any level, by shop id ignoring case) played with
// the shop's actor resolve function, switched off and waited for.
struct Shop : QEProp {
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        state = m->id == 268 ? 4 : 0;
    }
    const char* id = "";
    int state = 0;
    std::vector<int> ids;
};
Shop* gShops[2];

TEST_F(AutoSwitch, EachShopOfTheChunkOpensPlaysItsCutscenesAndCloses) {
    Shop s1, s2;
    s1.id = "A1";
    s2.id = "B2";
    gShops[0] = &s1;
    gShops[1] = &s2;
    gPropServices.GetNextShop = [](QEProp* after, ChunkInfo* chunk) -> QEProp* {
        if (chunk != Level::GetChunkByName("a")) {
            return nullptr;
        }
        return !after ? gShops[0] : after == gShops[0] ? gShops[1] : nullptr;
    };
    gPropServices.ShopGetState = [](QEProp* shop) { return ((Shop*)shop)->state; };
    gPropServices.ShopGetId = [](QEProp* shop) { return (const char*)((Shop*)shop)->id; };
    gPropServices.ShopInUse = []() -> QEProp* { return gShops[0]; };
    EXPECT_EQ(InGame_GetNextShop(nullptr, C("a")), &s1);
    EXPECT_EQ(InGame_GetNextShop(&s1, C("a")), &s2);
    EXPECT_EQ(InGame_GetNextShop(&s2, C("a")), nullptr);

    // A1's cutscenes lie in another level's chunk; B2 has none.
    CutsceneInfo records[3] = {{"shopA", "a1", 0, &records[1]}, {"plain", "", 0, &records[2]}, {"shopA2", "A1", 0, nullptr}};
    C("e")->pCutscenes = records;
    ASSERT_TRUE(StepUntil(13));
    EXPECT_EQ(cutscenes.played, (std::vector<std::string>{"shopA", "shopA2"}));
    EXPECT_EQ(s1.ids, (std::vector<int>{268, 267}));
    EXPECT_EQ(s2.ids, (std::vector<int>{268, 267}));
    C("e")->pCutscenes = nullptr;
}

// The final state writes the marker on every call, with exactly its text:
// a marker that could not be opened (a folder in its place) comes on the
// first call after the way is clear, and one removed comes back.
TEST_F(AutoSwitch, TheMarkerIsWrittenOnEveryCall) {
    const std::string marker = output.File("autoswitch");
    ASSERT_EQ(mkdir(marker.c_str(), 0700), 0);
    AutoLevelSwitch_TestReset(25);
    Step();
    Step();
    EXPECT_EQ(AutoLevelSwitch_TestGetState(), 25);
    ASSERT_EQ(rmdir(marker.c_str()), 0);
    for (int call = 0; call < 2; call++) {
        Step();
        bool exists = false;
        EXPECT_EQ(Marker(&exists), "Autoswitch ended") << "call " << call;
        EXPECT_TRUE(exists) << "call " << call;
        ASSERT_EQ(remove(marker.c_str()), 0);
    }
    EXPECT_EQ(AutoLevelSwitch_TestGetState(), 25);
}

// Mode 0: the switch does nothing at all.
TEST_F(AutoSwitch, OffDoesNothing) {
    gb.autoLevelSwitchMode = 0;
    for (int i = 0; i < 10; i++) {
        Step();
    }
    EXPECT_EQ(AutoLevelSwitch_TestGetState(), 1);
    EXPECT_EQ(inGameTime, 0.0f);
}

} // namespace
