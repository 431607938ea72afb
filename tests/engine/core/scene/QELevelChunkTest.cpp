// Level chunk slots: the load states under the virtual clock, unload and
// reload in the same slot with the heap back to its mark, locks, the game's
// hooks, and loads that cannot go on.
#include "engine/core/scene/QELevelChunk.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ChunkFixture.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/sound/Sound.h"
#include "tools/cgr/CgrWriter.h"
#include "tools/gsb/GsbWriter.h"

namespace {

// The lone "=" ends one set of fields and starts another for the same descriptor, so this text
// makes two crates and one lamp. The crates are counted as static props and the lamp as a global.
const char* const kBeach = "[prop_crate] {\n  pos = 1 2 3\n  =\n  pos = 2 0 0\n}\n[prop_lamp] {\n  ID = 7\n}\n";
const char* const kCove = "[prop_lamp] {\n  ID = 8\n}\n";

// The states a slot passes through on an undisturbed load, in order. It starts with Unloaded, so a
// test that compares a later walk with it must restart its record while the slot is in that state.
const std::vector<int> kLoadWalk = {QECHUNK_UNLOADED, QECHUNK_LOADING_INI, QECHUNK_LOAD_SOUND, QECHUNK_LOADING,
                                    QECHUNK_INIT,     QECHUNK_RESOLVE,     QECHUNK_OPTIMISE,   QECHUNK_RESET,
                                    QECHUNK_READY};

// Matches a whole log entry, not a part of one, and leaves the log as it is, so a test can ask
// about several entries in turn.
bool Logged(const std::string& entry) {
    return std::find(ChunkLog().begin(), ChunkLog().end(), entry) != ChunkLog().end();
}

class QELevelChunkTest : public ChunkFixture {};

// Follows one slot through a full load, the unload forced by a second chunk, and that chunk's
// load. The heap top taken while the slot is empty is the mark that the unload must come back to.
TEST_F(QELevelChunkTest, AChunkWalksEveryStateThenUnloadsAndReloadsInItsSlot) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 1);
    ASSERT_TRUE(QEChunkSceneManager::bChunksUseHeaps) << "one slot has a heap of its own";
    QELevelChunk* slot = Slot(0);
    u8* emptyTop = slot->heap.GetTop();

    EXPECT_EQ(Queue("beach"), slot);
    EXPECT_STREQ(slot->GetChunkName(), "beach") << "the queued name before the load starts";
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_EQ(walk[0], kLoadWalk);
    EXPECT_STREQ(slot->GetChunkName(), "beach");
    EXPECT_TRUE(gQE.IsChunkLoaded("BEACH"));
    EXPECT_TRUE(slot->IsReady());
    // These bits stay set while the chunk is ready and record which parts of it were set up. The
    // three checked next belong to the load itself and must be gone by now.
    const u32 loaded = QECHUNK_PROPS_CREATED | QECHUNK_PROPS_RESOLVED | QECHUNK_OPTIMISED | QECHUNK_PROPS_RESET |
                       QECHUNK_USER_INIT | QECHUNK_COLLISION_INIT | QECHUNK_COLLISION_REGISTERED;
    EXPECT_EQ(slot->status & loaded, loaded);
    EXPECT_FALSE(slot->status & (QECHUNK_BUSY | QECHUNK_INI_LOADED | QECHUNK_PACKAGE_LOADED));
    EXPECT_FALSE(QEChunkSceneManager::bPackageSystemInUse);
    EXPECT_TRUE(QECollision_IsManagerRegistered(slot->pCollisionManager));
    EXPECT_EQ(slot->appliedFlags, (u32)QECHUNK_APPLY_ALL);

    // Three props and their descriptor, all inside the slot's heap.
    QEDistanceLevelChunk* chunk = (QEDistanceLevelChunk*)slot;
    // The two position sets of prop_crate became two static props, and the lamp the one global.
    EXPECT_EQ(chunk->GetStaticCount(), 2);
    EXPECT_EQ(chunk->GetGlobalCount(), 1);
    ASSERT_NE(gQE.FindProp("prop_lamp"), nullptr);
    EXPECT_TRUE(slot->heap.ExistsInHeap(gQE.FindProp("prop_lamp")));
    EXPECT_GT(slot->heap.GetTop(), emptyTop);
    EXPECT_TRUE(gQE.ValidateChunkPointer(gQE.FindProp("prop_lamp")));
    EXPECT_TRUE(Logged("resolve desc prop_crate"));
    EXPECT_TRUE(Logged("resolve prop_lamp#7"));
    EXPECT_TRUE(Logged("reset prop_lamp#7"));
    // The hooks log the slot's id followed by 1 for a load or 0 for an unload, so the expected
    // entries are built from the id.
    const std::string id = std::to_string(slot->id);
    EXPECT_EQ(gTestChunkHooks.calls, (std::vector<std::string>{"userinit " + id + " 1", "complete " + id + " 1"}));

    // A new chunk queued on the ready slot: Ready, Deinit, Release (five
    // passes), then the new names are taken in Unloaded.
    walk[0] = {slot->state};
    EXPECT_EQ(Queue("cove", slot), slot);
    // The frames are stepped by hand because the heap has to be looked at during each pass spent
    // in Release, not just at the end.
    int releasePasses = 0;
    while (slot->state != QECHUNK_UNLOADED) {
        Frame();
        if (slot->state == QECHUNK_RELEASE) {
            releasePasses++;
            EXPECT_GT(slot->heap.GetTop(), emptyTop) << "not released before the fifth pass";
        }
        // Stops the test when Release does not finish, instead of looping on.
        ASSERT_LT(releasePasses, 10);
    }
    // The frame that enters Release and four passes end there; the fifth
    // pass releases and leaves.
    EXPECT_EQ(releasePasses, 5);
    EXPECT_EQ(slot->heap.GetTop(), emptyTop) << "the unload gives the whole heap back in one step";
    EXPECT_TRUE(slot->status & QECHUNK_RELEASED);
    EXPECT_FALSE(QECollision_IsManagerRegistered(slot->pCollisionManager));
    EXPECT_TRUE(Logged("deinit prop_lamp#7"));
    EXPECT_EQ(gQE.PropResolver_Resolve(7), nullptr) << "the unloaded prop left the resolver";
    EXPECT_EQ(gTestChunkHooks.calls.back(), "userinit " + id + " 0");

    // Nothing more is queued here: cove has been waiting since before the unload, and the slot
    // goes on from Unloaded to load it.
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_EQ(walk[0], (std::vector<int>{QECHUNK_READY, QECHUNK_DEINIT, QECHUNK_RELEASE, QECHUNK_UNLOADED,
                                         QECHUNK_LOADING_INI, QECHUNK_LOAD_SOUND, QECHUNK_LOADING, QECHUNK_INIT,
                                         QECHUNK_RESOLVE, QECHUNK_OPTIMISE, QECHUNK_RESET, QECHUNK_READY}));
    EXPECT_STREQ(slot->GetChunkName(), "cove");
    EXPECT_FALSE(gQE.IsChunkLoaded("beach"));
    // The cove text has a lamp and no crates, so a static count of 0 shows that the props of beach
    // did not carry over.
    EXPECT_EQ(((QEDistanceLevelChunk*)slot)->GetGlobalCount(), 1);
    EXPECT_EQ(((QEDistanceLevelChunk*)slot)->GetStaticCount(), 0);
    EXPECT_NE(gQE.PropResolver_Resolve(8), nullptr);
}

TEST_F(QELevelChunkTest, ResolveAndResetPassesSpreadOverFramesWhenTheirTimeRunsOut) {
    StartChunks({{"beach", kBeach}}, 1);
    // Each prop's pass takes this many ticks of the virtual clock, so a third prop cannot fit into
    // the slice and the work has to be resumed in a later frame.
    ChunkProp::passTicks = 1000000; // most of a 2/60 s slice per prop
    Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_RESOLVE));
    int resolveFrames = 0, resetFrames = 0;
    // The state is looked at before each frame is stepped, and a true comparison adds 1 to its
    // counter, so each counter holds the frames that began in that state.
    while (Slot(0)->state != QECHUNK_READY) {
        resolveFrames += Slot(0)->state == QECHUNK_RESOLVE;
        resetFrames += Slot(0)->state == QECHUNK_RESET;
        Frame();
        ASSERT_LT(resolveFrames + resetFrames, 50);
    }
    EXPECT_GE(resolveFrames, 3) << "three props at most two to a slice, and a pause at each list's end";
    EXPECT_GE(resetFrames, 2);
    int resolved = 0, reset = 0;
    // Comparing rfind at position 0 with 0 tests for a prefix. An entry such as "resolve desc
    // prop_crate" does not begin with "resolve prop", so descriptors are not counted among the
    // props.
    for (const std::string& e : ChunkLog()) {
        resolved += e.rfind("resolve prop", 0) == 0;
        reset += e.rfind("reset prop", 0) == 0;
    }
    EXPECT_EQ(resolved, 3) << "each prop resolved once across the frames";
    EXPECT_EQ(reset, 3);
}

TEST_F(QELevelChunkTest, ALoadThatCannotGoOnEndsInAnUnloadedSlotWithAMessage) {
    struct Case {
        const char* what;
        ChunkFile file;
        const char* inMessage;
    } cases[] = {
        {"no ini on the disc", {"ghost", "", false, {}}, "ghost.lv3.bni"},
        {"a damaged ini image", {"broken", "", false, {1, 2, 3, 4, 5, 6, 7, 8}}, "broken.lv3.bni"},
        {"no package list", {"bare", kCove, true, {}}, "bare.pkg"},
    };
    // Each case needs other files on the disc, so each pass starts the engine afresh and takes it
    // down at the end.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ChunkFile> files = {{"beach", kBeach}};
        // The chunk "ghost" is queued but never put on the disc; the other two are present and
        // fail later, on what they contain or lack.
        if (std::string(c.what) != "no ini on the disc") {
            files.push_back(c.file);
        }
        StartChunks(files, 1);
        QELevelChunk* slot = Slot(0);
        u8* emptyTop = slot->heap.GetTop();
        Queue(c.file.name.c_str());
        // The slot is still Unloaded right after queueing, so RunUntil would be satisfied before
        // anything was tried. One frame first gets the load going.
        Frame();
        ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
        ASSERT_NE(slot->GetLoadError(), nullptr);
        EXPECT_NE(std::string(slot->GetLoadError()).find(c.inMessage), std::string::npos) << slot->GetLoadError();
        // A failed load has to clean up as a normal unload does: the heap back at its mark, the
        // package system free for others and no name left in the slot.
        EXPECT_EQ(slot->heap.GetTop(), emptyTop);
        EXPECT_FALSE(QEChunkSceneManager::bPackageSystemInUse);
        EXPECT_EQ(slot->GetChunkName(), nullptr);
        // The slot is usable again.
        Queue("beach");
        ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
        EXPECT_EQ(slot->GetLoadError(), nullptr);
        // The engine goes down before its disc files do, and the flag is cleared to match, since
        // the engine is already down when the fixture's parts are torn down and set up again.
        gQE.Deinit();
        bGQEUp = false;
        DiscFixture::TearDown();
        DiscFixture::SetUp();
    }
}

TEST_F(QELevelChunkTest, QueueingFindsTheSlotAlreadyHoldingTheChunk) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 3);
    QELevelChunk* beach = Queue("beach");
    ASSERT_NE(beach, nullptr);
    // Names are compared without regard to case. The chooser count stays at 1 because the slot
    // holding the chunk is found before the chooser is asked.
    EXPECT_EQ(Queue("BEACH"), beach) << "already queued";
    EXPECT_EQ(gTestChunkHooks.chooserCalls, 1);
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_EQ(Queue("beach"), beach) << "ready";
    EXPECT_EQ(beach->state, QECHUNK_READY);
    // An empty queued name means that no reload was started for a chunk that is already ready.
    EXPECT_EQ(beach->queuedFileName[0], '\0') << "left untouched";
    EXPECT_EQ(gTestChunkHooks.chooserCalls, 1);

    // Only one package load is in flight: a second chunk waits in Unloaded.
    QELevelChunk* cove = Queue("cove");
    ASSERT_NE(cove, nullptr);
    ASSERT_NE(cove, beach);
    gTestChunkHooks.bChooseNone = true;
    QEChunkRequest request = {0, "other", 0, 0, nullptr};
    EXPECT_EQ(gQE.QueueChunkLoad("level", &request, nullptr, 0, nullptr, false, true), nullptr)
        << "a chooser without a slot queues nothing";
    EXPECT_EQ(gQE.LockChunk(&request, nullptr, 0), nullptr);
    gTestChunkHooks.bChooseNone = false;
    // The chooser picked this slot, so its index is not known here and the wait goes by the
    // pointer instead of RunUntil. The limit of 100 frames ends the wait if the load hangs.
    for (int i = 0; i < 100 && !cove->IsReady(); i++) {
        Frame();
    }
    EXPECT_TRUE(cove->IsReady());
}

TEST_F(QELevelChunkTest, LocksKeepOrHoldTheSlotAndAnEmptyLockReleasesWhatWasAllocated) {
    StartChunks({{"beach", kBeach}}, 2, "", {}, nullptr);
    EXPECT_FALSE(QEChunkSceneManager::bChunksUseHeaps) << "two slots share the current heap";
    QELevelChunk* slot = Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));

    // A keeping lock: Ready to AppLocked while held, back after the unlock.
    gTestChunkHooks.pChosen = slot;
    // In a lock request the leading 1 asks to keep what the slot holds. The 0 in the request
    // further down asks to unload it.
    QEChunkRequest keep = {1, "beach", 0, 0, nullptr};
    EXPECT_EQ(gQE.LockChunk(&keep, nullptr, 0), slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_APP_LOCKED));
    EXPECT_TRUE(gQE.IsLockedChunkReadyForUse(slot));
    EXPECT_FALSE(gQE.IsChunkLoaded("beach")) << "AppLocked is not loaded";
    EXPECT_NE(gQE.FindProp("prop_lamp"), nullptr) << "the contents stay";
    // One more frame shows that the lock holds until UnlockChunk and does not run out by itself.
    Frame();
    EXPECT_EQ(slot->state, QECHUNK_APP_LOCKED);
    gQE.UnlockChunk(slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_TRUE(gQE.IsChunkLoaded("beach"));

    // An unloading lock hides the chunk at once and unloads after the unlock.
    QEChunkRequest drop = {0, "beach", 0, 0, nullptr};
    gQE.LockChunk(&drop, nullptr, 0);
    // No frame has run since the lock call, so the flags and the collision registration were taken
    // away inside the call. The props themselves are deinitialised after the unlock.
    EXPECT_EQ(slot->appliedFlags, 0u);
    EXPECT_FALSE(QECollision_IsManagerRegistered(slot->pCollisionManager));
    ASSERT_TRUE(RunUntil(0, QECHUNK_APP_LOCKED));
    gQE.UnlockChunk(slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    EXPECT_TRUE(Logged("deinit prop_lamp#7"));
    // Nothing is queued, so the slot must stay Unloaded through these frames. They also give it
    // the chance to clear the lock bits that would otherwise still be set from the lock just
    // ended.
    Frame();
    Frame();
    EXPECT_EQ(slot->state, QECHUNK_UNLOADED);
    EXPECT_EQ(slot->status & (QECHUNK_LOCK_REQUESTED | QECHUNK_LOCK_ENTERED), 0u) << "leftover lock bits cleared";
    gTestChunkHooks.pChosen = nullptr;
}

TEST_F(QELevelChunkTest, AnEmptyLockGivesTheSlotsHeapToTheApplicationUntilTheUnload) {
    StartChunks({{"beach", kBeach}}, 1);
    QELevelChunk* slot = Slot(0);
    u8* emptyTop = slot->heap.GetTop();
    gTestChunkHooks.pChosen = slot;
    QEChunkRequest drop = {0, "scratch", 0, 0, nullptr};
    gQE.LockChunk(&drop, nullptr, 0);
    ASSERT_TRUE(RunUntil(0, QECHUNK_APP_LOCKED));
    EXPECT_TRUE(gQE.IsLockedChunkReadyForUse(slot));
    // While a slot is the working chunk, its heap is the current one, so the block below lands in
    // the slot. The working chunk must be set back to null, or later allocations would go there
    // too.
    gQE.SetWorkingChunk(slot);
    void* block = QEHeap::Current()->Alloc(4096, __FILE__, __LINE__);
    gQE.SetWorkingChunk(nullptr);
    EXPECT_TRUE(slot->heap.ExistsInHeap(block));
    gQE.UnlockChunk(slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    // Although no chunk was loaded, the slot still passes through Deinit and Release, because that
    // is how the application's block is given back.
    EXPECT_EQ(walk[0], (std::vector<int>{QECHUNK_UNLOADED, QECHUNK_APP_LOCKED, QECHUNK_DEINIT, QECHUNK_RELEASE,
                                         QECHUNK_UNLOADED}));
    EXPECT_EQ(slot->heap.GetTop(), emptyTop);
    gTestChunkHooks.pChosen = nullptr;
}

TEST_F(QELevelChunkTest, AKeepingLockOnAnEmptySlotEndsReadyAndItsBlocksStayUntilTheNextUnload) {
    StartChunks({{"beach", kBeach}}, 1);
    QELevelChunk* slot = Slot(0);
    u8* emptyTop = slot->heap.GetTop();
    gTestChunkHooks.pChosen = slot;
    // The slot is empty and the request asks to keep its contents, so after the unlock it goes to
    // Ready instead of through an unload, holding the application's block but no chunk.
    QEChunkRequest keep = {1, "scratch", 0, 0, nullptr};
    gQE.LockChunk(&keep, nullptr, 0);
    ASSERT_TRUE(RunUntil(0, QECHUNK_APP_LOCKED));
    gQE.SetWorkingChunk(slot);
    void* block = QEHeap::Current()->Alloc(4096, __FILE__, __LINE__);
    gQE.SetWorkingChunk(nullptr);
    gQE.UnlockChunk(slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_EQ(slot->GetChunkName(), nullptr) << "ready with nothing loaded";
    EXPECT_EQ(slot->status & (QECHUNK_LOCK_REQUESTED | QECHUNK_LOCK_ENTERED | QECHUNK_LOCK_KEEP), 0u);
    EXPECT_GT(slot->heap.GetTop(), (u8*)block) << "the application's block stays";

    // The slot is Ready, so the queued load has to unload it first. That frees the 4096 byte
    // block, which the unlock had left in place.
    Queue("beach", slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    EXPECT_EQ(slot->heap.GetTop(), emptyTop) << "the release goes back to the mark taken at the lock";
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_STREQ(slot->GetChunkName(), "beach");
    gTestChunkHooks.pChosen = nullptr;
}

TEST_F(QELevelChunkTest, ASlotNamesOnlyTheChunkItHoldsNotOneItHeldBefore) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 1);
    QELevelChunk* slot = Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));

    // A load of cove superseded before its ini was read is undone under
    // its own name.
    Queue("cove", slot);
    // The slot must have taken the name cove but not yet read its ini when beach is queued again.
    // That is the moment at which three names could be mixed up: the one held before, the one
    // loading and the one waiting.
    ASSERT_TRUE(RunUntil(0, QECHUNK_LOADING_INI));
    Queue("beach", slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_DEINIT));
    EXPECT_STREQ(slot->GetChunkName(), "cove");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_STREQ(slot->GetChunkName(), "beach");

    // Emptied by an unloading lock, then held empty by a keeping one: the
    // slot holds nothing, so beach is not loaded and queueing it loads it.
    gTestChunkHooks.pChosen = slot;
    // This lock empties the slot, and the keeping lock further down then makes it Ready without
    // loading. A name left over from beach would make the slot look as if it still held that
    // chunk.
    QEChunkRequest drop = {0, "beach", 0, 0, nullptr};
    gQE.LockChunk(&drop, nullptr, 0);
    ASSERT_TRUE(RunUntil(0, QECHUNK_APP_LOCKED));
    gQE.UnlockChunk(slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    Frame(); // clears the leftover lock bits
    QEChunkRequest keep = {1, "scratch", 0, 0, nullptr};
    gQE.LockChunk(&keep, nullptr, 0);
    ASSERT_TRUE(RunUntil(0, QECHUNK_APP_LOCKED));
    EXPECT_EQ(slot->GetChunkName(), nullptr);
    gQE.UnlockChunk(slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_EQ(slot->GetChunkName(), nullptr);
    EXPECT_FALSE(gQE.IsChunkLoaded("beach"));
    // Were the old name still believed, this call would return the slot and leave the queued name
    // empty, as it does for a chunk that really is ready.
    EXPECT_EQ(Queue("beach", slot), slot);
    EXPECT_STREQ(slot->queuedFileName, "beach") << "queued, not taken for loaded";
    walk[0] = {slot->state};
    // Reaching LoadingIni proves that a real load starts. Waiting for Ready alone would prove
    // nothing, since the slot is Ready already.
    ASSERT_TRUE(RunUntil(0, QECHUNK_LOADING_INI));
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_TRUE(gQE.IsChunkLoaded("beach"));
}

TEST_F(QELevelChunkTest, ALoadQueuedDuringALoadDivertsItToAnUnloadFirst) {
    // The state at which the second chunk is queued, from the first step after Unloaded to the
    // last one before Ready.
    struct Case {
        int divertAt;
    } cases[] = {{QECHUNK_LOADING_INI}, {QECHUNK_LOAD_SOUND}, {QECHUNK_LOADING}, {QECHUNK_RESET}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divertAt);
        StartChunks({{"beach", kBeach}, {"cove", kCove}}, 1);
        QELevelChunk* slot = Slot(0);
        u8* emptyTop = slot->heap.GetTop();
        Queue("beach");
        ASSERT_TRUE(RunUntil(0, c.divertAt));
        Queue("cove", slot);
        ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
        EXPECT_EQ(walk[0].back(), QECHUNK_UNLOADED);
        // An undone load ends in Deinit, Release, Unloaded, so Deinit is third from the end.
        // Diverted at LoadingIni, the walk is Unloaded, LoadingIni, Deinit, Release, Unloaded:
        // five entries, with Deinit at index 2.
        EXPECT_EQ(walk[0][walk[0].size() - 3], QECHUNK_DEINIT) << "the superseded load is undone";
        EXPECT_FALSE(QEChunkSceneManager::bPackageSystemInUse) << "its package was given back";
        EXPECT_EQ(slot->heap.GetTop(), emptyTop);
        ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
        EXPECT_STREQ(slot->GetChunkName(), "cove");
        EXPECT_EQ(std::count(gTestChunkHooks.calls.begin(), gTestChunkHooks.calls.end(),
                             "complete " + std::to_string(slot->id) + " 1"),
                  1)
            << "only cove became ready";
        gQE.Deinit();
        bGQEUp = false;
        DiscFixture::TearDown();
        DiscFixture::SetUp();
        // The hook log would otherwise carry its "complete" entries into the next case and spoil
        // the count there.
        gTestChunkHooks = TestChunkHooks();
    }
}

TEST_F(QELevelChunkTest, TheGameCanHoldAnUnloadAndIdsFollowInitOrder) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 3);
    EXPECT_EQ(Slot(1)->id, Slot(0)->id + 1);
    EXPECT_EQ(Slot(2)->id, Slot(1)->id + 1);
    QELevelChunk* slot = Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    // With this hook false the slot may enter Deinit but not start on its props, which is why the
    // lamp's deinit entry must be missing until the hook allows it.
    gTestChunkHooks.bAllowUnload = false;
    Queue("cove", slot);
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    EXPECT_EQ(slot->state, QECHUNK_DEINIT) << "waits while the game says not yet";
    EXPECT_FALSE(Logged("deinit prop_lamp#7"));
    gTestChunkHooks.bAllowUnload = true;
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_STREQ(slot->GetChunkName(), "cove");
}

// A slot torn down while the game holds its unload: the game is still told,
// once, and the unload goes on whatever it answers.
TEST_F(QELevelChunkTest, DeinitTellsTheGameOfAnUnloadItHolds) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 3);
    QELevelChunk* slot = Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    gTestChunkHooks.bAllowUnload = false;
    Queue("cove", slot);
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    ASSERT_EQ(slot->state, QECHUNK_DEINIT) << "the game holds the unload";
    // The entry with 0 is the question whether the unload may go on. The load's own entry ends in
    // 1.
    const std::string asked = "complete " + std::to_string(slot->id) + " 0";
    // The frames above have already asked the question, so the log is emptied to count what Deinit
    // itself asks.
    gTestChunkHooks.calls.clear();
    // No frame is stepped after this: the call itself takes the slot from the held Deinit state to
    // Unloaded, although the hook still refuses.
    slot->Deinit();
    EXPECT_EQ(std::count(gTestChunkHooks.calls.begin(), gTestChunkHooks.calls.end(), asked), 1);
    EXPECT_EQ(slot->state, QECHUNK_UNLOADED);
    EXPECT_TRUE(Logged("deinit prop_lamp#7")) << "its props went";
}

// A collision file of one empty cell over the box from lo to hi.
// A collision file whose one triangle spans lo to hi; cut to size bytes
// when size is given.
RkvInputFile Cgr(const char* name, QEVector3 lo, QEVector3 hi, size_t size = 0) {
    CgrSoup soup;
    soup.version = 1;
    soup.materialWords = {0};
    // The corners are lo, lo with the x of hi, and hi. Between them they touch both ends on every
    // axis, so the triangle's bounding box is exactly lo to hi.
    const float corners[3][3] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}};
    for (const auto& c : corners) {
        CgrVertex v;
        memcpy(v.pos, c, sizeof(v.pos));
        soup.vertices.push_back(v);
    }
    soup.triangles = {{{0, 1, 2}, 0}};
    std::vector<u8> b;
    std::string error;
    EXPECT_TRUE(Cgr_Write(soup, &b, &error)) << error;
    // The cut is made after a complete file was written, so the beginning stays well formed and
    // just the tail is missing. A size of 0 keeps the whole file.
    if (size) {
        b.resize(size);
    }
    return {name, b};
}

TEST_F(QELevelChunkTest, TheLevelIniBlockGivesTheCollisionModels) {
    // A ground value loses its extension and gets "_all.cgr", so beach_col.mdl is looked for as
    // beach_col_all.cgr. The ground_2 line must be ignored although x_all.cgr exists.
    const char* level = "level = level {\n  chunk = beach {\n    ground = beach_col.mdl\n    ground_2 = x\n"
                        "    ground = rocks\n    ground = gone\n    ground = stub\n    ground = rocks\n  }\n}\n"
                        "[cove]\nother = 1\n";
    const std::vector<RkvInputFile> files = {
        Cgr("beach_col_all.cgr", QEVector3{-100, -5, -50, 0}, QEVector3{100, 5, 50, 0}),
        // The plain name is missing, so the alternative is taken.
        Cgr("rocks_allb.cgr", QEVector3{0, 0, 0, 0}, QEVector3{3000, 20, 400, 0}),
        Cgr("x_all.cgr", QEVector3{-9000, 0, 0, 0}, QEVector3{0, 0, 0, 0}),
        // Shorter than its header: refused.
        Cgr("stub_all.cgr", QEVector3{-1e6f, 0, 0, 0}, QEVector3{0, 0, 0, 0}, 40),
    };
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 1, "", files, level);
    QELevelChunk* slot = Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    QECollisionManager* m = slot->pCollisionManager;
    // Beach_col and rocks make the two. The files behind x and stub reach down to x = -9000 and
    // -1000000, so the check of min.x below would also show either of them having been taken in.
    ASSERT_EQ(m->GetModelCount(), 2) << "the field must be exactly ground; missing and short files are left out, "
                                        "a name listed twice shares its model";
    ASSERT_NE(m->FindTemplate("rocks_allb"), nullptr);
    EXPECT_EQ(m->FindTemplate("rocks_allb")->refCount, 2);
    EXPECT_EQ(m->FindTemplate("gone_allb")->model, nullptr) << "the name last tried is kept";
    // The box holds every model; the grid follows the last name's model
    // (3000 wide: 6 cells).
    EXPECT_EQ(m->min.x, -100.0f);
    EXPECT_EQ(m->min.z, -50.0f);
    EXPECT_EQ(m->max.x, 3000.0f);
    EXPECT_EQ(m->max.z, 400.0f);
    EXPECT_EQ(m->cellsPerSide, 6);
    // The box runs in x from -100, given by beach_col, to 3000, given by rocks. That is 3100 over
    // 6 cells, or about 516.7 each.
    EXPECT_FLOAT_EQ(m->cellSize.x, 3100.0f / 6);
    EXPECT_TRUE(QECollision_IsManagerRegistered(m));

    Queue("cove", slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    // The manager belongs to the slot and outlives the chunk, so the same pointer can be asked
    // again here. What must go are its models and its initialised state.
    EXPECT_FALSE(m->IsInitialised());
    EXPECT_EQ(m->templates, nullptr);
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_EQ(m->GetModelCount(), 0) << "no ground lines: the default box";
    EXPECT_EQ(m->max.x, 500000.0f);
    EXPECT_EQ(m->cellsPerSide, 31);
}

// The chunk's collision while it unloads: disabled at step 0 but still
// answering, unregistered at step 7; a result kept from before names no
// prop once the chunk has left ready.
TEST_F(QELevelChunkTest, AChunksCollisionAnswersUntilStepSevenButNamesNoPropOnceItLeftReady) {
    const char* level = "level = level {\n  chunk = beach {\n    ground = sand\n    ground = rocks\n  }\n}\n";
    const std::vector<RkvInputFile> files = {
        Cgr("sand_all.cgr", QEVector3{-100, 0, -100, 0}, QEVector3{100, 0, 100, 0}),
        Cgr("rocks_all.cgr", QEVector3{0, 0, 0, 0}, QEVector3{300, 20, 300, 0}),
    };
    StartChunks({{"beach", "[beach]\n"}, {"cove", "[cove]\nother = 1\n"}}, 1, "", files, level);
    QELevelChunk* slot = Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    QECollisionManager* m = slot->pCollisionManager;
    ASSERT_EQ(m->GetModelCount(), 2);
    ASSERT_TRUE(QECollision_IsManagerRegistered(m));
    // An item whose info lies in the chunk's heap, owned by a prop.
    slot->heap.Push();
    // The heap pushed just before makes this allocation land in the slot. The result's check on
    // the info depends on that, as it goes by the slot in whose memory the info lies.
    QECollisionInfo* info = QE_NEW QECollisionInfo;
    QEHeap::Pop();
    QEProp owner;
    owner.groupMask = 1; // enabled, in zone 1: the chunk's scene manager is asked
    info->prop = &owner;
    QEVector3 pos = QEVector(100, 12, 50);
    // The sphere's top is at y = 12 + 5 = 17, and the ray goes down from 19 to 15, so it hits. The
    // rocks triangle is at y = 50 / 15, about 3.3, under that point, so it cannot be what the ray
    // meets.
    m->AddSphere(&pos, 5, 0, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, info, 0);
    QECollisionResult kept;
    const QEVector3 a = QEVector(100, 19, 50), b = QEVector(100, 15, 50); // inside the manager's box
    ASSERT_TRUE(QECollision_RayCollide(a, b, &kept, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(kept.GetProp(), &owner);

    Queue("cove", slot);
    int disabledFrames = 0;
    for (int frame = 0; frame < 200 && slot->state != QECHUNK_UNLOADED; frame++) {
        Frame();
        // Frames before step 0 has finished are skipped, since the manager is still enabled then.
        // So are the frames of Release, where the collision has already gone.
        if (slot->state != QECHUNK_DEINIT || slot->deinitStep < 1) {
            continue;
        }
        EXPECT_FALSE(m->IsEnabled()) << "step 0 disables it";
        if (QECollision_IsManagerRegistered(m)) {
            disabledFrames++;
            QECollisionResult r;
            // The ray must still hit something, but neither the new result nor the one kept from
            // before may name the owner, although that prop is still alive on the stack.
            EXPECT_TRUE(QECollision_RayCollide(a, b, &r, QECOLLISION_MODE_ALL, 0)) << "step " << slot->deinitStep;
            EXPECT_EQ(r.GetProp(), nullptr);
            EXPECT_EQ(kept.GetProp(), nullptr);
        }
    }
    // The checks above run just in frames where the manager is registered, so without this count
    // the test could pass without having made them.
    EXPECT_GE(disabledFrames, 5) << "answering through the steps before the last";
    ASSERT_EQ(slot->state, QECHUNK_UNLOADED);
    EXPECT_FALSE(QECollision_IsManagerRegistered(m));
    EXPECT_FALSE(QECollision_RayCollide(a, b, nullptr, QECOLLISION_MODE_ALL, 0));
}

} // namespace

namespace {

// Builds a bank of one sound, 800 samples of constant value. Its name is written "Chime" and
// looked up as "chime", so the lookup must ignore case.
std::vector<u8> ChimeBank() {
    gsb::Sound s;
    s.name = "Chime";
    s.format = gsb::FORMAT_PCM16;
    s.pcm.assign(800, 1000);
    return gsb::Write({s}, true);
}

class QELevelChunkSoundTest : public ChunkFixture {
protected:
    void SetUp() override {
        ChunkFixture::SetUp();
        // Both are set before the test calls StartChunks, and the slot then reports 8 as its sound
        // count.
        bSound = true;
        slotSoundCount = 8;
    }
};

TEST_F(QELevelChunkSoundTest, AChunksBankLoadsIntoItsSlotsRangeAndAChunkWithoutOneSkipsIt) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 1, "", {MakeFile("sfx_beach.gsb", ChimeBank())});
    QELevelChunk* slot = Slot(0);
    const int area = slot->soundArea;
    ASSERT_GT(area, 0) << "the slot reserved its range";
    EXPECT_EQ(slot->soundCount, 8);
    Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    // The area is the first id of the slot's range, and the bank's sounds are numbered from there.
    EXPECT_EQ(Sound_GetID("chime"), area) << "the bank's first sound is the range's first id";
    EXPECT_EQ(walk[0], kLoadWalk);

    Queue("cove", slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    // The record restarts while the slot is Unloaded, so the second load can be compared with the
    // whole of kLoadWalk.
    walk[0] = {slot->state};
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_EQ(walk[0], kLoadWalk) << "no bank, but LoadSound is still walked";
    EXPECT_EQ(slot->soundArea, area);
}

TEST_F(QELevelChunkSoundTest, WithTheSoundSwitchOffNoBankLoads) {
    StartChunks({{"beach", kBeach}}, 1, "sound-", {MakeFile("sfx_beach.gsb", ChimeBank())});
    Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    // An id of 0 means that the name is unknown, which is why the other tests ask for an area
    // above 0.
    EXPECT_EQ(Sound_GetID("chime"), 0);
}

TEST_F(QELevelChunkSoundTest, WithoutChunkHeapsTheFirstBankGivesTheSlotItsArea) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 2, "", {MakeFile("sfx_beach.gsb", ChimeBank())});
    QELevelChunk* slot = Slot(0);
    // With two slots no range is reserved at the start. The -2 stands until the first chunk is
    // loaded; then the area becomes a real one above 0 if that chunk has a bank, or -1 if it has
    // none.
    EXPECT_EQ(slot->soundArea, -2);
    gTestChunkHooks.pChosen = slot;
    Queue("beach", slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_GT(slot->soundArea, 0);
    EXPECT_EQ(Sound_GetID("chime"), slot->soundArea);

    // A slot whose first chunk has no bank loads none from then on.
    QELevelChunk* other = Slot(1);
    Queue("cove", other);
    ASSERT_TRUE(RunUntil(1, QECHUNK_READY));
    EXPECT_EQ(other->soundArea, -1);
    gTestChunkHooks.pChosen = nullptr;
}

TEST_F(QELevelChunkSoundTest, ARefusedBankEndsTheLoadWithAMessage) {
    std::vector<u8> bank = ChimeBank();
    bank.resize(40); // records cut off
    StartChunks({{"beach", kBeach}}, 1, "", {MakeFile("sfx_beach.gsb", bank)});
    QELevelChunk* slot = Slot(0);
    u8* emptyTop = slot->heap.GetTop();
    Queue("beach");
    // Gets the slot out of Unloaded first; otherwise the wait for that state would end before the
    // bank was read.
    Frame();
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    ASSERT_NE(slot->GetLoadError(), nullptr);
    EXPECT_NE(std::string(slot->GetLoadError()).find("sfx_beach.gsb"), std::string::npos);
    EXPECT_EQ(slot->heap.GetTop(), emptyTop);
}

// A collision result hands out its info only while the info's memory is
// live: in a ready slot's heap below its top, or in no slot's memory.
TEST_F(QELevelChunkTest, ACollisionResultHandsOutNoInfoOfAChunkOnItsWayOut) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 1);
    QELevelChunk* slot = Slot(0);
    Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    // Built straight in the slot's heap, so its address lies below the heap's top while the chunk
    // is ready. The info on the stack further down is the counterpart that belongs to no slot.
    QECollisionInfo* inChunk = new (slot->heap.Alloc(sizeof(QECollisionInfo), nullptr, 0)) QECollisionInfo;
    QEProp prop;
    inChunk->prop = &prop;
    QECollisionInfo outside;
    outside.prop = &prop;

    QECollisionResult r;
    r.Init();
    r.info = inChunk;
    EXPECT_EQ(r.GetInfo(), inChunk) << "a ready slot";
    // GetInfo does not depend on the hit field, but GetProp does: with hit still 0 it returns null
    // even though the info names a prop.
    EXPECT_EQ(r.GetProp(), nullptr) << "no hit";
    r.hit = 1;
    EXPECT_EQ(r.GetProp(), &prop);
    QECollisionResult free = r;
    free.info = &outside;
    EXPECT_EQ(free.GetProp(), &prop) << "in no slot's memory";

    Queue("cove", slot);
    Frame();
    ASSERT_FALSE(slot->IsReadyOrAppLocked());
    // The result still holds the same pointer. Null comes from asking about the slot at the time
    // of the call, so a result may be kept across an unload and asked again later.
    EXPECT_EQ(r.GetInfo(), nullptr) << "the slot is unloading";
    EXPECT_EQ(r.GetProp(), nullptr);
    EXPECT_EQ(r.GetModel(), nullptr);
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    EXPECT_EQ(r.GetInfo(), nullptr) << "unloaded";
    // The unload must not affect a result whose info lies outside every slot.
    EXPECT_EQ(free.GetProp(), &prop);
}

} // namespace
