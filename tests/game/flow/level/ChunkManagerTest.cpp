// The chunk manager over slots of its own: the queue and its messages, link
// chains, the chooser, the current chunk with its enabling pass and alias
// teleports, and the hooks' message lists and held unloads. The engine's
// load is stood in for by FinishLoad, which does what a slot does when its
// queued load completes.
#include "game/flow/level/ChunkManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/QEHeap.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/LightPropDouble.h"
#include "game/flow/records/ProgressServices.h"
#include "platform/os.h"
#include "game/flow/ChunkLoadDouble.h"
#include "game/flow/HeroDouble.h"
#include "support/TestPlatform.h"

namespace {

// A prop that records the ids it is sent.
class RecordingProp : public QEProp {
public:
    // Copies the offset out of the message, so the checks do not depend on how long the sender
    // keeps it.
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == PXT_MSG_PROP_OFFSET_POS) {
            offsets.push_back(((PXT_Message_PropOffsetPos*)m)->offset);
        }
    }
    std::vector<int> ids;
    std::vector<QEVector3> offsets;
};

// A slot that records what is sent to its props.
class RecordingSlot : public QEDistanceLevelChunk {
public:
    // Overridden so that a broadcast to the slot is noted once and goes no further; the slots in
    // these tests need no real props.
    void SendMessage(QEMessage* m, u32, bool, QEVector3*, float, bool bEnabledOnly) override {
        ids.push_back(m->id);
        if (m->id == PXT_MSG_PROP_OFFSET_POS) {
            offsets.push_back(((PXT_Message_PropOffsetPos*)m)->offset);
            EXPECT_FALSE(bEnabledOnly) << "a move reaches props of disabled zones too";
        }
    }
    std::vector<int> ids;
    std::vector<QEVector3> offsets;
};

class TestCamera : public QEProp {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        // The camera's answer goes back in the message itself. Left unset, it makes the manager
        // reposition the hero with a camera reset as well.
        if (m->id == MSG_TELEPORT_CAMERA_BY_OFFSET && bTakesOffset) {
            ((TeleportCameraByOffsetMessage*)m)->bHandled = 1;
        }
    }
    bool bTakesOffset = false;
    std::vector<int> ids;
};

// The hero's position is its prop's matrix row, as a hero's is.
class TestHero : public HeroDouble {
public:
    // The start values matter for the teleport test: 1 + 100 gives 101 and 3 - 50 gives -47.
    TestHero() { pos = QEVector(1.0f, 2.0f, 3.0f); }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_TELEPORT) {
            // A teleport carries the place to go to, not a distance, so the position is replaced
            // and not added to.
            pos = ((TeleportMsg*)m)->position;
        } else if (m->id == MSG_STABLE_REPOSITION_HERO) {
            reposition = *(StableRepositionHero*)m;
        }
    }
    QEProp* GetCamera() override { return &camera; }
    void UpdateCameraInfo(const QEVector3&) override { cameraUpdates++; }
    // A reference into the inherited matrix, so moving one moves the other. The base is built
    // first and this member before the constructor body, so the assignment there already reaches
    // the matrix.
    QEVector3& pos = *matrix.Translation3();
    std::vector<int> ids;
    StableRepositionHero reposition = {};
    int cameraUpdates = 0;
    TestCamera camera;
};

// The names carry the cases. In L1, a and b are the start chunks, b links to c, env is the
// environment chunk and e to h are plain chunks for filling the queue. In L2, d shows a's data at
// an offset, and z has an offset of zero.
const char* kLevels = "global {\n"
                      "  chunks.size.global = 64 kb\n"
                      "  chunks.size.environment = 32 kb\n"
                      "  chunks.size.level = 300 kb\n"
                      "}\n"
                      "level L1 {\n"
                      "  chunkCount = 3\n"
                      "  startChunks = a b\n"
                      "  envChunk = env\n"
                      "  fogCol = 0.1 0.2 0.3 1\n"
                      "  fogPlanes = 10 100\n"
                      "  chunk env\n"
                      "  chunk a {\n"
                      "    sfxLimit = 4\n"
                      "  }\n"
                      "  chunk b {\n"
                      "    link = c\n"
                      "  }\n"
                      "  chunk c\n"
                      "  chunk e\n"
                      "  chunk f\n"
                      "  chunk g\n"
                      "  chunk h\n"
                      "}\n"
                      "level L2 {\n"
                      "  chunkCount = 3\n"
                      "  fogCol = 0.5 0.5 0.5 1\n"
                      "  fogPlanes = 20 200\n"
                      "  chunk d {\n"
                      "    alias = a\n"
                      "    offset = 100 0 -50\n"
                      "  }\n"
                      "  chunk z {\n"
                      "    offset = 0 0 0\n"
                      "  }\n"
                      "}\n";

class ChunkStreaming : public testing::Test {
protected:
    void SetUp() override {
        // The globals are reset before and after each test, so no hero, spawner or switch mode is
        // left from another one.
        gb = GameGlobals();
        // The static hooks and the free functions take no manager argument, so they depend on this
        // pointer.
        gb.pChunkManager = &manager;
        file.Load(kLevels);
        // Points into the fixture's own ini image, which therefore has to stay loaded as long as
        // the level information is used.
        Level::pGlobalLevelIni = &file.ini;
        ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
        // Global, environment, three level slots.
        chunkSlots.Install(&manager, {0, 2, 1, 1, 1});
    }
    void TearDown() override {
        // Undoes the set-up in reverse: the slots are taken away before the chunk records they
        // refer to are released.
        chunkSlots.Remove();
        ReleaseChunkRecords();
        ChunkManager::pMessageListHook = nullptr;
        gb = GameGlobals();
    }
    static ChunkInfo* C(const char* name) { return ChunkNamed(name); }
    void FinishLoad(ChunkInfo* chunk) { FinishChunkLoad(chunk); }
    // Slot 0 is the global one, 1 the environment's and 2 to 4 the level's. The result is -1 for a
    // chunk without a slot, so it must not be used as an index before a chunk has one.
    int SlotOf(ChunkInfo* chunk) const {
        for (int i = 0; i < 5; i++) {
            if (chunk->GetLevelChunk() == list[i]) {
                return i;
            }
        }
        return -1;
    }
    // Loads the chunks in turn through the queue until nothing is queued.
    void LoadAll(std::initializer_list<const char*> names) {
        // All names go in before anything finishes, so a list may have one chunk to load and six
        // to wait at most.
        for (const char* n : names) {
            manager.QueueChunk(C(n), nullptr);
        }
        // FinishLoad only completes the slot; Update is what notices it and starts the next
        // request, so leaving it out would make this loop endless.
        while (manager.loading.pChunk) {
            FinishLoad(manager.loading.pChunk);
            manager.Update();
        }
    }

    ChunkManagerHooks hooks;
    CompiledIni file;
    ChunkManager manager;
    // Declared before the three references below, which bind to its arrays; members are
    // initialised in the order they are declared.
    ChunkSlotArray<RecordingSlot, 5> chunkSlots;
    ChunkSlotInfo (&info)[5] = chunkSlots.info;
    RecordingSlot (&slots)[5] = chunkSlots.slots;
    QELevelChunk* (&list)[5] = chunkSlots.list;
    RecordingProp p1, p2, p3, p4;
};

TEST_F(ChunkStreaming, OneRequestPerChunkAndItsQueuersToldOnce) {
    EXPECT_FALSE(manager.QueueChunk(nullptr, &p1)) << "no chunk, no request";
    ASSERT_TRUE(manager.QueueChunk(C("a"), &p1));
    EXPECT_EQ(manager.loading.pChunk, C("a")) << "nothing was loading: started at once";
    // Free slots are taken in order within a class: 0 and 1 belong to the global and environment
    // chunks, so a level chunk begins at 2.
    EXPECT_EQ(SlotOf(C("a")), 2) << "the first free level slot";
    EXPECT_STREQ(list[2]->queuedLevelName, "L1");
    ASSERT_TRUE(manager.QueueChunk(C("e"), &p1));
    // The request already holds p1, so p2 and p3 fill its three places. The second p2 is found
    // there and takes no place. For p4 the call still returns true, since the chunk is on its way,
    // but it will not be told.
    for (RecordingProp* p : {&p2, &p2, &p3, &p4}) {
        EXPECT_TRUE(manager.QueueChunk(C("e"), p)) << "joins the waiting request";
    }
    // queuedCount has only the waiting requests, here e; GetQueuedChunkCount adds the one being
    // loaded, here a.
    EXPECT_EQ(manager.queuedCount, 1);
    EXPECT_EQ(manager.GetQueuedChunkCount(), 2);
    FinishLoad(C("a"));
    // The queuers hear of a finished load from Update, which also starts the next waiting chunk in
    // the same call.
    manager.Update();
    EXPECT_EQ(p1.ids, (std::vector<int>{MSG_CHUNK_LOADED}));
    EXPECT_EQ(manager.loading.pChunk, C("e"));
    FinishLoad(C("e"));
    manager.Update();
    EXPECT_EQ(p1.ids, (std::vector<int>{MSG_CHUNK_LOADED, MSG_CHUNK_LOADED}));
    EXPECT_EQ(p2.ids, (std::vector<int>{MSG_CHUNK_LOADED})) << "queued twice, told once";
    EXPECT_EQ(p3.ids, (std::vector<int>{MSG_CHUNK_LOADED}));
    EXPECT_TRUE(p4.ids.empty()) << "a fourth queuer is not kept";
    EXPECT_EQ(manager.GetQueuedChunkCount(), 0);

    // Already loaded: false, and nothing is sent.
    EXPECT_FALSE(manager.QueueChunk(C("a"), &p4));
    manager.Update();
    EXPECT_TRUE(p4.ids.empty());
}

// What a level starts in: its start chunks, unless the chunk chosen (the
// "chunk" switch) is another of its level chunks, which then comes alone.
TEST_F(ChunkStreaming, ALevelStartsInItsStartChunksOrInTheChosenChunkOfItsOwn) {
    struct Case {
        const char* chosen;
        const char* wanted;
    };
    // Choosing a or b changes nothing as both are start chunks; e comes alone. The chunk d belongs
    // to L2 and env is not a level chunk, so both are passed over.
    const Case cases[] = {
        {nullptr, "a b"}, {"a", "a b"}, {"b", "a b"}, {"e", "e"}, {"d", "a b"}, {"env", "a b"},
    };
    LevelInfo* level = Level::GetLevelByName("L1");
    ASSERT_NE(level, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen ? c.chosen : "none");
        // Each case needs an empty queue, or the requests of the one before would be joined and
        // listed as well.
        manager.CancelQueue();
        manager.DesireStartChunks(level, c.chosen ? C(c.chosen) : nullptr);
        std::string got;
        if (manager.loading.pChunk) {
            got = manager.loading.pChunk->name;
        }
        // The first wanted chunk is already loading and no longer in the queue, so the list is put
        // together from both places: "a" from loading, then " b" from the queue.
        for (int i = 0; i < manager.queuedCount; i++) {
            got += std::string(got.empty() ? "" : " ") + manager.queue[i].pChunk->name;
        }
        // Only the front is compared, so requests that come after the wanted ones do not fail the
        // case.
        EXPECT_EQ(got.substr(0, std::string(c.wanted).size()), c.wanted);
        // The letter of the other outcome must be missing: no "e" where the start chunks are
        // wanted, which shuts out env too, and no "a" where e is wanted.
        EXPECT_EQ(got.find(c.wanted[0] == 'e' ? 'a' : 'e'), std::string::npos) << got;
    }
    EXPECT_EQ(manager.DesireStartChunks(nullptr, C("e")), 0);
}

TEST_F(ChunkStreaming, TheQueueHoldsSixAndRefusesASeventh) {
    // Goes straight to loading and takes none of the six waiting places.
    ASSERT_TRUE(manager.QueueChunk(C("a"), nullptr)); // loading
    const char* waiting[] = {"b", "c", "e", "f", "g", "h"};
    for (const char* n : waiting) {
        EXPECT_TRUE(manager.QueueChunk(C(n), nullptr)) << n;
    }
    EXPECT_EQ(manager.queuedCount, 6);
    // The queue is full, and the refusal leaves the six waiting requests as they were.
    EXPECT_FALSE(manager.QueueChunk(C("d"), &p1)) << "refused";
    EXPECT_EQ(manager.queuedCount, 6);
    // Joining adds a queuer to the entry of h and needs no new place, so a full queue does not
    // matter.
    EXPECT_TRUE(manager.QueueChunk(C("h"), &p1)) << "joining a waiting request still works";
}

TEST_F(ChunkStreaming, DesiredChunksDropTheOthersButKeepTheEnvironment) {
    // Something has to be loading first; otherwise c would start at once and would not be among
    // the waiting requests that get dropped.
    ASSERT_TRUE(manager.QueueChunk(C("h"), nullptr)); // loading
    manager.QueueChunk(C("c"), &p1);
    manager.QueueChunk(C("env"), &p2);
    // The null entry is skipped, and the result counts the two real chunks.
    ChunkInfo* wanted[3] = {C("a"), C("b"), nullptr};
    EXPECT_EQ(manager.SetDesiredChunks(wanted, &p3), 2);
    EXPECT_EQ(p1.ids, (std::vector<int>{MSG_CHUNK_DROPPED}));
    EXPECT_TRUE(p2.ids.empty()) << "the environment request stays";
    ASSERT_EQ(manager.queuedCount, 3);
    // The kept environment request moves to the front, and the desired chunks follow in the order
    // they were given.
    EXPECT_EQ(manager.queue[0].pChunk, C("env"));
    EXPECT_EQ(manager.queue[1].pChunk, C("a"));
    EXPECT_EQ(manager.queue[2].pChunk, C("b"));

    // Cancelling with the environment chunk loading: 201 for it, 200 for the
    // level chunks; the loading request goes too.
    manager.CancelQueue();
    manager.QueueChunk(C("env"), &p4);
    manager.QueueChunk(C("a"), &p1);
    EXPECT_EQ(manager.loading.pChunk, C("env"));
    EXPECT_EQ(SlotOf(C("env")), 1) << "the environment slot";
    manager.CancelQueue();
    // The environment's queuer gets an id of its own, so a receiver can tell which kind of chunk
    // it lost.
    EXPECT_EQ(p4.ids, (std::vector<int>{MSG_ENV_CHUNK_DROPPED}));
    // Two notices in all: the first is for c, dropped earlier in this test, the second for a.
    EXPECT_EQ(p1.ids, (std::vector<int>{MSG_CHUNK_DROPPED, MSG_CHUNK_DROPPED}));
    EXPECT_EQ(manager.GetQueuedChunkCount(), 0);
}

TEST_F(ChunkStreaming, ALinkedChunkIsReportedOnlyWhenTheLinkIsReady) {
    manager.QueueChunk(C("b"), &p1);
    FinishLoad(C("b"));
    // The first Update holds the report back and asks for c; the second, with c ready, sends it.
    // The queuer of b hears once and only about b.
    manager.Update();
    EXPECT_TRUE(p1.ids.empty()) << "b links to c";
    EXPECT_EQ(manager.loading.pChunk, C("c"));
    FinishLoad(C("c"));
    manager.Update();
    EXPECT_EQ(p1.ids, (std::vector<int>{MSG_CHUNK_LOADED}));

    // The automatic level switch does not follow links.
    gb.autoLevelSwitchMode = 1;
    manager.QueueChunk(C("b"), &p2); // loaded: nothing
    EXPECT_TRUE(p2.ids.empty());
    C("b")->Deinitialise(); // as the unload hook does
    // With its record cleared and its slot marked unloaded, b counts as absent again, so the next
    // QueueChunk makes a real request instead of returning false.
    list[SlotOf(C("b"))]->state = QECHUNK_UNLOADED;
    manager.QueueChunk(C("b"), &p2);
    FinishLoad(C("b"));
    manager.Update();
    EXPECT_EQ(p2.ids, (std::vector<int>{MSG_CHUNK_LOADED}));
}

TEST_F(ChunkStreaming, ASaveReadsTheSlotsAndQueuesWithoutAQueuer) {
    ChunkManager_QueueChunk(C("a"));
    EXPECT_EQ(manager.loading.pChunk, C("a"));
    FinishLoad(C("a"));
    manager.Update();
    manager.SetCurrentChunk(C("a"));
    SavedChunkState state = {};
    ChunkManager_GetSavedChunkState(&state);
    EXPECT_EQ(state.pLevel, Level::GetLevelByName("L1"));
    // Counts all slots, loaded or not, so an entry has the same index here as in the slot array.
    ASSERT_EQ(state.slotCount, 5);
    const int s = SlotOf(C("a"));
    EXPECT_EQ(state.slots[s].pChunk, C("a"));
    EXPECT_TRUE(state.slots[s].bLoaded);
    // The key is the time the slot was last used, which gives a save the order of use as well as
    // the names.
    EXPECT_EQ(state.slots[s].key, info[s].lastUsed);
    EXPECT_FALSE(state.slots[0].bLoaded) << "nothing in the global slot";
    EXPECT_STREQ(state.currentChunkName, "a");
}

TEST_F(ChunkStreaming, TheChooserTakesAFreeSlotOfTheClassThenTheLeastRecentlyUsed) {
    // Calls the chooser directly with a request made by hand. The chunk's record travels in the
    // request's last field, and the keep list holds names of chunks that must not be replaced.
    auto choose = [&](ChunkInfo* record, const char** keep = nullptr, int keepCount = 0) {
        QEChunkRequest request = {0, record->name, 0, 0, record};
        return ChunkManager::Game_ChunkChooser(&request, keep, keepCount, list, 5);
    };
    EXPECT_EQ(choose(C("a")), list[2]);
    EXPECT_EQ(ChunkManager::pChunkChooser_TempChunkInfo, C("a")) << "remembered for the slot's init";
    EXPECT_EQ(choose(C("env")), list[1]);
    EXPECT_EQ(choose(Level::GetWorldInfo()->pGlobalChunk), list[0]);
    // Slot 2 is still empty; the lock request alone makes the chooser pass it by and take 3.
    slots[2].status |= QECHUNK_LOCK_REQUESTED;
    EXPECT_EQ(choose(C("a")), list[3]) << "a slot with a lock request is not free";
    slots[2].status &= ~QECHUNK_LOCK_REQUESTED;
    // Slots 3 and 4 share the oldest time, 2.0, to show the tie, while slot 2 with 5.0 is the last
    // resort. The times of slots 0 and 1 are older still but belong to other classes, so they must
    // not win.
    const float used[] = {0.0f, 0.0f, 5.0f, 2.0f, 2.0f};
    const char* names[] = {"world", "env", "e", "f", "g"};
    for (int i = 0; i < 5; i++) {
        // With every slot ready there is no free one left, so from here on the chooser has to give
        // up a loaded chunk.
        slots[i].state = QECHUNK_READY;
        snprintf(slots[i].fileName, sizeof slots[i].fileName, "%s", names[i]);
        info[i].lastUsed = used[i];
    }
    EXPECT_EQ(choose(C("a")), list[3]) << "the least recently used; the earlier of equal times";
    // A capital here against the "f" in the slot: kept names are compared without regard to case.
    const char* keep[] = {"F"};
    EXPECT_EQ(choose(C("a"), keep, 1), list[4]) << "a kept name is not given up";
    slots[4].status |= QECHUNK_LOCK_REQUESTED;
    // Slot 3 is kept and 4 locked, so 2 is given up although it was used last.
    EXPECT_EQ(choose(C("a"), keep, 1), list[2]);
    slots[2].status |= QECHUNK_LOCK_REQUESTED;
    // Cleared first, as an earlier choice left a record here; a failed choice must not put one in.
    ChunkManager::pChunkChooser_TempChunkInfo = nullptr;
    EXPECT_EQ(choose(C("a"), keep, 1), nullptr) << "locked, kept or global: none";
    EXPECT_EQ(ChunkManager::pChunkChooser_TempChunkInfo, nullptr);

    // None: nothing is queued, and the request is dropped.
    slots[3].status |= QECHUNK_LOCK_REQUESTED;
    // A request through the queue may bring another keep list, so slot 3 had to be locked as well
    // for no level slot to remain.
    manager.QueueChunk(C("h"), &p1);
    EXPECT_EQ(C("h")->GetLevelChunk(), nullptr);
    EXPECT_EQ(p1.ids, (std::vector<int>{MSG_CHUNK_DROPPED}));
    EXPECT_EQ(manager.GetQueuedChunkCount(), 0);
}

TEST_F(ChunkStreaming, SlotInitBindsTheRecordAndDeinitLetsGoOfItsAliases) {
    manager.QueueChunk(C("a"), nullptr);
    FinishLoad(C("a"));
    QELevelChunk* s = C("a")->GetLevelChunk();
    EXPECT_EQ(info[2].pChunk, C("a"));
    EXPECT_EQ(s->pTerrainDrawCallback, Level_DrawTerrain);
    // Sets up by hand what an alias looks like: two records that point to one slot.
    C("d")->pLevelChunk = s; // d shows a's data
    // False asks the same hook to undo the binding. Each record pointing to the slot must be
    // cleared, not only the one it was loaded for, or d would go on showing data that has left.
    ASSERT_TRUE(ChunkManager::Game_UserInit(s, false));
    EXPECT_EQ(info[2].pChunk, nullptr);
    EXPECT_EQ(C("a")->GetLevelChunk(), nullptr);
    EXPECT_EQ(C("d")->GetLevelChunk(), nullptr);
    EXPECT_EQ(s->pTerrainDrawCallback, nullptr);
}

TEST_F(ChunkStreaming, TheCurrentChunkEnablesItsLevelAndMovesAliases) {
    // Puts world in slot 0, a in slot 2 and e in slot 3, the indices used by the checks that
    // follow.
    LoadAll({"world", "a", "e"});
    EXPECT_EQ(list[2]->appliedFlags, 0u) << "no current chunk yet: a level chunk stays off";
    EXPECT_EQ(list[0]->appliedFlags, (u32)QECHUNK_APPLY_ALL) << "the global chunk is always wanted";

    Level::SetTargetFog(0.0f, 0.0f, QEVector4{}, 0.0f); // no blend left by another test
    manager.SetCurrentChunk(C("a"));
    // Entering another level starts a fog blend; the far plane of 100 is the second number of L1's
    // fogPlanes.
    EXPECT_EQ(Level::fogBlendTime, 10.0f);
    EXPECT_EQ(Level::fogTarget.farPlane, 100.0f);
    EXPECT_STREQ(PXSound_GetLevelID(), "L1");
    EXPECT_EQ(slots[2].ids, (std::vector<int>{MSG_CHUNK_ENABLED}));
    EXPECT_EQ(slots[3].ids, (std::vector<int>{MSG_CHUNK_ENABLED}));
    EXPECT_TRUE(slots[0].ids.empty()) << "the global chunk was on already";
    EXPECT_EQ(list[2]->appliedFlags, (u32)QECHUNK_APPLY_ALL);
    EXPECT_EQ(Level::GetCurrentChunk(), C("a"));
    EXPECT_STREQ(Level::GetLevelName(), "L1");

    // Within the level: no fog, no enabling pass.
    Level::fogBlendTime = 0.0f;
    manager.SetCurrentChunk(C("e"));
    EXPECT_EQ(Level::fogBlendTime, 0.0f);
    // Still the one message from before: moving between chunks of one level must not enable them a
    // second time.
    EXPECT_EQ(slots[2].ids.size(), 1u);

    // Into d, the alias of a in L2: a's props move by d's offset (2055 to
    // the chunk and to the live spawners), L1's other chunk is disabled,
    // the hero goes with them.
    TestHero hero;
    gb.pHeroInterface = &hero;
    RecordingProp live, gone;
    // An index of -1 ties the spawner to no chunk, so it moves with the hero's surroundings. The
    // other one names slot 4, which nothing was loaded into.
    live.chunkIndex = -1;
    gone.chunkIndex = 4; // an unloaded slot: its chunk has left
    gb.pSpawners[0] = &live;
    gb.pSpawners[2] = &gone;
    // Goes back to a first, since the offset is applied on the way between a and its alias d; the
    // messages this causes are then cleared away.
    manager.SetCurrentChunk(C("a"));
    hero.ids.clear();
    slots[2].ids.clear();
    slots[3].ids.clear();
    manager.SetCurrentChunk(C("d"));
    // Only the move and no enabling message: the slot was on under L1 and stays on under L2,
    // because d uses it.
    EXPECT_EQ(slots[2].ids, (std::vector<int>{PXT_MSG_PROP_OFFSET_POS}));
    ASSERT_EQ(slots[2].offsets.size(), 1u);
    EXPECT_EQ(slots[2].offsets[0].x, 100.0f);
    EXPECT_EQ(slots[2].offsets[0].z, -50.0f);
    EXPECT_EQ(live.ids, (std::vector<int>{PXT_MSG_PROP_OFFSET_POS}));
    EXPECT_TRUE(gone.ids.empty()) << "a spawner whose chunk left gets nothing";
    EXPECT_EQ(slots[3].ids, (std::vector<int>{MSG_CHUNK_DISABLED}));
    EXPECT_EQ(list[3]->appliedFlags, 0u);
    EXPECT_EQ(list[2]->appliedFlags, (u32)QECHUNK_APPLY_ALL) << "aliased by the current level's chunk";
    // The order counts: the hero is moved first and then repositioned at the new place. The second
    // message is there because this camera did not take the offset.
    EXPECT_EQ(hero.ids, (std::vector<int>{MSG_TELEPORT, MSG_STABLE_REPOSITION_HERO}));
    EXPECT_EQ(hero.pos.x, 101.0f);
    EXPECT_EQ(hero.pos.z, -47.0f);
    EXPECT_EQ(hero.camera.ids, (std::vector<int>{MSG_TELEPORT_CAMERA_BY_OFFSET}));
    EXPECT_EQ(hero.reposition.bTeleport, 1);
    EXPECT_EQ(hero.reposition.bChangeState, 1);
    EXPECT_EQ(hero.reposition.bMasked, 0);
    EXPECT_EQ(hero.reposition.bResetCamera, 1);
    EXPECT_EQ(hero.reposition.bMusic, 0);
    // The counter is not cleared on the way, so two is the total since this hero was put in place.
    EXPECT_EQ(hero.cameraUpdates, 2);
    EXPECT_EQ(Level::fogTarget.farPlane, 200.0f);

    // Back into a: the props go back, and a camera that takes the offset
    // needs no repositioning.
    hero.camera.bTakesOffset = true;
    hero.ids.clear();
    slots[2].offsets.clear();
    manager.SetCurrentChunk(C("a"));
    ASSERT_EQ(slots[2].offsets.size(), 1u);
    // Leaving the alias applies the offset with its sign turned, so the props end where they
    // began: 100 - 100 = 0.
    EXPECT_EQ(slots[2].offsets[0].x, -100.0f);
    EXPECT_EQ(hero.ids, (std::vector<int>{MSG_TELEPORT}));
}

TEST_F(ChunkStreaming, AZeroOffsetMovesNothing) {
    // The chunk is really loaded, into slot 2, so a move that was sent by mistake would be
    // recorded there.
    manager.QueueChunk(C("z"), nullptr);
    FinishLoad(C("z"));
    TestHero hero;
    gb.pHeroInterface = &hero;
    manager.TeleportChunk(C("z"), true);
    EXPECT_TRUE(slots[2].ids.empty());
    EXPECT_TRUE(hero.ids.empty());
}

// Global because the message list hook is a plain function pointer, and a lambda with captures
// would not convert to one.
std::vector<std::string> gListCalls;

TEST_F(ChunkStreaming, DescriptorsGoIntoTheirMessageListsAndAHeldUnloadWaits) {
    // The enemy list shuts out the prop list, so a descriptor with both bits goes only to the
    // first. The collect list is separate and is added to either. Camera and light descriptors go
    // into none.
    const struct {
        u32 mask;
        int lists;
    } cases[] = {
        {PROP_Enemy, CHUNK_LIST_ENEMY},
        {PROP_Enemy | PROP_Prop, CHUNK_LIST_ENEMY},
        {PROP_Prop, CHUNK_LIST_PROP},
        {PROP_Friend, CHUNK_LIST_PROP},
        {PROP_Trap, CHUNK_LIST_PROP},
        {PROP_Hero, CHUNK_LIST_PROP},
        {PROP_Shatterable, CHUNK_LIST_PROP},
        {PROP_ExplodeMsg, CHUNK_LIST_PROP},
        {PROP_CollectRequestMsg, CHUNK_LIST_COLLECT},
        {PROP_Enemy | PROP_CollectRequestMsg, CHUNK_LIST_ENEMY | CHUNK_LIST_COLLECT},
        {PROP_Prop | PROP_CollectRequestMsg, CHUNK_LIST_PROP | CHUNK_LIST_COLLECT},
        {PROP_Camera | PROP_Light, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChunkManager_MessageListsOf(c.mask), c.lists) << std::hex << c.mask;
    }

    QEPropDescriptor enemy{}, light{};
    enemy.searchMask = PROP_Enemy;
    light.searchMask = PROP_Light;
    // The hook is given the head of a chain. The light is in it to show that a descriptor with no
    // list causes no call.
    enemy.pNext = &light;
    gListCalls.clear();
    ChunkManager::pMessageListHook = [](QEPropDescriptor* d, int lists, bool bAdd) {
        gListCalls.push_back(std::string(bAdd ? "add " : "remove ") + std::to_string(d->searchMask) + " " +
                             std::to_string(lists));
    };
    manager.QueueChunk(C("a"), nullptr);
    FinishLoad(C("a"));
    QELevelChunk* s = C("a")->GetLevelChunk();
    ASSERT_TRUE(ChunkManager::Game_ChunkInitComplete(s, true, &enemy));
    // The number at the end is the list mask passed to the hook, which for a plain enemy is the
    // enemy list alone.
    const std::string added = "add " + std::to_string(PROP_Enemy) + " 1";
    EXPECT_EQ(gListCalls, (std::vector<std::string>{added}));

    const CutsceneServices savedCutscenes = gCutsceneServices;
    // Static so that the lambda can read it without a capture; the service is a plain function
    // pointer.
    static bool bLetGo = false;
    gCutsceneServices.PreloadUnload = [](QELevelChunk*) { return bLetGo; };
    // The cutscene is asked before anything is taken out of the lists. A result of false means the
    // chunk stays whole and the same call has to be made again.
    EXPECT_FALSE(ChunkManager::Game_ChunkInitComplete(s, false, &enemy)) << "held by the preloaded cutscene";
    EXPECT_EQ(gListCalls.size(), 1u) << "nothing removed yet";
    bLetGo = true;
    EXPECT_TRUE(ChunkManager::Game_ChunkInitComplete(s, false, &enemy));
    EXPECT_EQ(gListCalls.back(), "remove " + std::to_string(PROP_Enemy) + " 1");
    gCutsceneServices = savedCutscenes;
}

TEST_F(ChunkStreaming, ALoadedChunksLightBoxesLightUntilItUnloads) {
    GameLightManager::InitModule();
    LightPropKit kit;
    QEPropDescriptor* boxes = kit.BoxDescriptor();
    kit.Box(boxes, "box {\n width = 4\n height = 4\n depth = 4\n}\ncolor = 0 0 1\n");
    manager.QueueChunk(C("a"), nullptr);
    FinishLoad(C("a"));
    QELevelChunk* s = C("a")->GetLevelChunk();
    // Finds the light entry registered for a chunk, or null if there is none, so the test need not
    // know which entry is used.
    auto entryOf = [](ChunkInfo* chunk) -> GameLightChunkData* {
        for (GameLightChunkData& d : GameLightManager::lights) {
            if (d.pChunk == chunk) {
                return &d;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(ChunkManager::Game_ChunkInitComplete(s, true, boxes));
    GameLightChunkData* d = entryOf(C("a"));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->lightCount, 1);
    EXPECT_TRUE(d->pLights[0].IsDirectional());
    EXPECT_FLOAT_EQ(d->pLights[0].colour.z, 1.0f);
    // The lights are stored in the memory of the chunk they came with, between the pool's base and
    // its end, the end itself excluded.
    EXPECT_GE((u8*)d->pLights, C("a")->msgPool.pBase) << "in the chunk's pool";
    EXPECT_LT((u8*)d->pLights, C("a")->msgPool.pEnd);
    EXPECT_TRUE(ChunkManager::Game_ChunkInitComplete(s, false, boxes));
    // The entry has to go with the chunk: its light pointer leads into the chunk's pool and would
    // be left dangling.
    EXPECT_EQ(entryOf(C("a")), nullptr);
    EXPECT_TRUE(GameLightManager::bHintsFlush);
    GameLightManager::DeinitModule();
}

} // namespace

namespace {

// The slots a level gets, through the engine's own scene manager.
class ChunkSlotLayout : public testing::Test {
protected:
    void SetUp() override {
        // The heaps are built from the bottom up: the system heap, the heap module, then a main
        // heap of 8 << 20 bytes, that is 8 MB. The push makes it the current one for what the
        // manager and engine allocate.
        TestPlatform_RestartOsHeap(PlatformOptions());
        QEHeap::InitModule();
        gMainHeap.Init(8 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        gb = GameGlobals();
        gb.pChunkManager = &manager;
    }
    void TearDown() override {
        // Comes first, while the heap its memory came from and the level records are still there.
        manager.Deinit();
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = nullptr;
        gb = GameGlobals();
        // The engine's chunk set-up chose chunk heaps for every later test.
        QESceneManager::bChunksUseHeaps = 0;
        // Pops until nothing is left, the main heap pushed in SetUp included, before the module
        // starts afresh.
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
    }
    // Loads a level with the given chunk count and makes it the one to set slots up for. The sizes
    // are plain numbers chosen so that the shares can be worked out by hand.
    bool Read(int chunkCount) {
        file.Load("global {\n"
                  "  chunks.size.global = 40000\n"
                  "  chunks.size.environment = 30000\n"
                  "  chunks.size.level = 100000\n"
                  "  sounds.size.total = 100000\n"
                  "  sounds.size.global = 10000\n"
                  "  sounds.size.environment = 5000\n"
                  "  sounds.size.cutscene = 1000\n"
                  "  sounds.count.global = 50\n"
                  "  sounds.count.environment = 20\n"
                  "  sounds.count.cutscene = 10\n"
                  "}\n"
                  "level L {\n  chunkCount = " +
                  std::to_string(chunkCount) + "\n  chunk a\n}\n");
        Level::pGlobalLevelIni = &file.ini;
        if (!Level::InitLevelInfo()) {
            return false;
        }
        manager.pLevelToLoad = Level::GetLevelByName("L");
        return true;
    }
    CompiledIni file;
    ChunkManager manager;
};

TEST_F(ChunkSlotLayout, OneOrThreeLevelSlotsWithTheirShares) {
    // The sound memory left for the level is 100000 - 10000 - 5000 - 1000 = 84000, or 28000 for
    // each of three slots. The 432 sound ids split into 144 each. The heap of 100000 is divided
    // with rounding down, so each slot gets 33333. With one level slot there is no environment
    // slot, yet the environment's sound share is still taken off.
    const struct {
        int chunkCount;
        std::vector<int> classes;
        std::vector<int> heaps, soundBytes, soundIds;
    } cases[] = {
        {1, {0, 1}, {40000, 100000}, {10000, 84000}, {50, 432}},
        {3, {0, 2, 1, 1, 1}, {40000, 30000, 33333, 33333, 33333}, {10000, 5000, 28000, 28000, 28000},
         {50, 20, 144, 144, 144}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunkCount);
        ASSERT_TRUE(Read(c.chunkCount)) << Level::GetLoadError();
        QESceneManagerInit init;
        // Fills the engine's set-up and allocates the manager's slot array at the same time, so
        // the array has an owner even though the engine is not started.
        ASSERT_TRUE(manager.BuildSceneInit(&init));
        ASSERT_EQ(init.chunkCount, (int)c.classes.size());
        EXPECT_EQ(manager.slotCount, init.chunkCount);
        for (int i = 0; i < init.chunkCount; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(manager.pSlots[i].sizeClass, c.classes[(size_t)i]);
            // This pointer is how the static hooks get from an engine chunk back to the manager's
            // data for it.
            EXPECT_EQ(init.chunks[i].pUserData, &manager.pSlots[i]);
            EXPECT_EQ(init.chunks[i].heapSize, c.heaps[(size_t)i]);
            EXPECT_EQ(init.chunks[i].sizeRecord, c.heaps[(size_t)i]);
            EXPECT_EQ(init.chunks[i].soundMemory, c.soundBytes[(size_t)i]);
            EXPECT_EQ(init.chunks[i].soundCount, c.soundIds[(size_t)i]);
            EXPECT_EQ(init.chunks[i].bGlobal, i == 0);
        }
        EXPECT_EQ(init.loadTimeSlice, 2.0f);
        EXPECT_EQ(init.minPropDistance, 500.0f);
        EXPECT_EQ(init.pResolveHook, ChunkManager::ResolveGameProps);
        ::operator delete(manager.pSlots);
        // The array was released just above. A pointer left here would reach the next case and the
        // manager's Deinit in TearDown.
        manager.pSlots = nullptr;
    }
}

TEST_F(ChunkSlotLayout, TheEngineUpdatesAndDrawsTheLevelSlotsThenTheGlobalSlot) {
    ASSERT_TRUE(Read(3));
    ASSERT_TRUE(manager.Init());
    ASSERT_EQ(gQE.GetChunkCount(), 5);
    QELevelChunk** slots = gQE.GetChunkArray();
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(slots[i]->pUserData, &manager.pSlots[i]);
        // The order is the array turned by one: 1, 2, 3, 4 and then 0, so the environment slot
        // leads and the global slot comes last.
        EXPECT_EQ(gQE.pUpdateOrder[i], slots[(i + 1) % 5]) << i;
        EXPECT_EQ(gQE.pDrawOrder[i], slots[(i + 1) % 5]) << i;
    }
    EXPECT_EQ(slots[0]->bGlobal, 1);
    EXPECT_EQ(slots[2]->sizeRecord, 33333);
    // Deinit must stand being called more than once: the fixture's TearDown calls it again on this
    // same manager.
    manager.Deinit();
    EXPECT_FALSE(gQE.IsInitialised());
    EXPECT_EQ(manager.pSlots, nullptr);

    // No level to set the slots up for.
    manager.pLevelToLoad = nullptr;
    // Without a level there is no chunk count to build from, so Init gives up before it starts the
    // engine.
    EXPECT_FALSE(manager.Init());
    EXPECT_FALSE(gQE.IsInitialised());
}

} // namespace
