// The chunk scene manager: slots and their heaps, the working chunk and the
// resource scope, update order, zones and queries across chunks.
#include "engine/core/scene/QEChunkSceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ChunkFixture.h"
#include "engine/core/QEHeap.h"

namespace {

// Runs small two-chunk levels through the global gQE and checks what it reports, mostly by looking
// up props and comparing the exact order of entries in ChunkLog. Both levels hold a prop_lamp,
// with ID 7 in beach and 8 in cove, so a lookup or log entry shows which chunk answered;
// prop_crate exists in beach alone. Tests queue beach before cove, which puts them in slots 0 and
// 1, and several expectations depend on that order.
const char* const kBeach = "[prop_crate] {\n  pos = 1 2 3\n}\n[prop_lamp] {\n  ID = 7\n}\n";
const char* const kCove = "[prop_lamp] {\n  ID = 8\n  zone = 5\n}\n";

class QEChunkSceneManagerTest : public ChunkFixture {
protected:
    // Queues both levels and runs frames until both are ready, giving up after 200 so that a stuck
    // load fails the assertion. The asserts return from this helper only, not from the test that
    // called it.
    void LoadBoth(int slots = 3, const char* commandLine = "") {
        StartChunks({{"beach", kBeach}, {"cove", kCove}}, slots, commandLine);
        beach = Queue("beach");
        cove = Queue("cove");
        ASSERT_NE(beach, nullptr);
        ASSERT_NE(cove, nullptr);
        for (int i = 0; i < 200 && !(beach->IsReady() && cove->IsReady()); i++) {
            Frame();
        }
        ASSERT_TRUE(beach->IsReady() && cove->IsReady());
    }
    QELevelChunk* beach = nullptr;
    QELevelChunk* cove = nullptr;
};

TEST_F(QEChunkSceneManagerTest, SlotsUseHeapsUnlessThereAreTwoOrTheSwitchSaysSo) {
    struct Case {
        int slots;
        const char* commandLine;
        bool bHeaps;
    } cases[] = {{2, "", false}, {3, "", true}, {3, "enginechunks", false}};
    // Each round starts and stops the whole engine, because the slot count and command line are
    // given at start-up.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slots) + " " + c.commandLine);
        LoadBoth(c.slots, c.commandLine);
        EXPECT_EQ(QEChunkSceneManager::bChunksUseHeaps != 0, c.bHeaps);
        QEProp* lamp = gQE.FindProp("prop_lamp");
        ASSERT_NE(lamp, nullptr);
        // The lamp must lie in one of the two slot heaps exactly when heaps are in use; otherwise
        // it must lie in neither.
        EXPECT_EQ(beach->heap.ExistsInHeap(lamp) || cove->heap.ExistsInHeap(lamp), c.bHeaps);
        EXPECT_EQ(QEHeap::Current(), &gMainHeap) << "every working-chunk set was paired with a reset";
        gQE.Deinit();
        // Deinit has already run here, so the flag is cleared to match before the disc fixture is
        // restarted for the next case.
        bGQEUp = false;
        DiscFixture::TearDown();
        DiscFixture::SetUp();
    }
}

TEST_F(QEChunkSceneManagerTest, TheWorkingChunkPushesItsHeapAndScopesResources) {
    LoadBoth();
    EXPECT_EQ(gQE.GetWorkingChunk(), nullptr);
    EXPECT_EQ(QEResource::sWorkingChunkID, -1);
    gQE.SetWorkingChunk(cove);
    EXPECT_EQ(QEHeap::Current(), &cove->heap);
    EXPECT_EQ(QEResource::sWorkingChunkID, cove->id);
    EXPECT_EQ(gQE.GetWorkingChunkIndex(), 1);
    EXPECT_EQ(QEResource::sWorkingChunkIndex, 1);
    EXPECT_EQ(gQE.GetCollisionManager(), cove->pCollisionManager);

    // The second value is the id of the owning chunk, with -1 for a resource that belongs to none.
    // Cove is the working chunk throughout these checks.
    QEResource ofBeach = {"model", beach->id};
    QEResource ofCove = {"model", cove->id};
    QEResource global = {"model", -1};
    EXPECT_FALSE(ofBeach.IsResourceAvailable()) << "cove makes its own copy";
    EXPECT_TRUE(ofCove.IsResourceAvailable());
    EXPECT_TRUE(global.IsResourceAvailable());
    QEHeap::ActivateTempMemOverride();
    EXPECT_TRUE(ofBeach.IsResourceAvailable()) << "temporary memory shares everything";
    QEHeap::DeactivateTempMemOverride();
    // While the working chunk carries the lock flag, it may use a resource of another chunk. Only
    // this bit is set and cleared, so the rest of the status is kept.
    cove->status |= QECHUNK_LOCK_FLAG;
    EXPECT_TRUE(ofBeach.IsResourceAvailable());
    cove->status &= ~QECHUNK_LOCK_FLAG;
    gQE.SetWorkingChunk(nullptr);
    EXPECT_EQ(QEHeap::Current(), &gMainHeap);
    EXPECT_EQ(QEResource::sWorkingChunkIndex, -1);
}

TEST_F(QEChunkSceneManagerTest, UpdateRunsReadyChunksInTheUpdateOrder) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 3);
    beach = Queue("beach");
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    cove = Queue("cove");
    Frame(); // cove is loading: it is not updated
    // Drops what loading logged, so the comparison sees just the one Update call.
    ChunkLog().clear();
    gQE.Update();
    EXPECT_EQ(ChunkLog(), (std::vector<std::string>{"update desc prop_lamp", "update desc prop_crate",
                                                     "msg -3 prop_lamp#7", "update prop_lamp#7"}))
        << "only the ready chunk; the crate is static without a position, so never in range";
    ASSERT_TRUE(RunUntil(1, QECHUNK_READY));
    // The order list ends with a null entry.
    QELevelChunk* order[] = {cove, beach, nullptr};
    gQE.SetChunkUpdateOrder(order);
    ChunkLog().clear();
    gQE.Update();
    ASSERT_FALSE(ChunkLog().empty());
    // Message -3 comes with a lamp's first update. Lamp 7 had its own in the Update above, so only
    // lamp 8 gets one here.
    EXPECT_EQ(ChunkLog(), (std::vector<std::string>{"update desc prop_lamp", "msg -3 prop_lamp#8",
                                                     "update prop_lamp#8", "update desc prop_lamp",
                                                     "update desc prop_crate", "update prop_lamp#7"}))
        << "cove first";
}

TEST_F(QEChunkSceneManagerTest, ZonesHideByAnyDisabledBitAndIsEnabledAsksTheChunk) {
    LoadBoth();
    QEProp* lamp8 = cove->FindProp("prop_lamp");
    ASSERT_NE(lamp8, nullptr);
    // The low 24 bits of groupMask are zone bits, so zone 5 means bits 4 and 1 together.
    ASSERT_EQ(lamp8->groupMask & 0xffffff, 5u);
    EXPECT_TRUE(gQE.IsEnabled(lamp8, cove->id));
    // An id of -1 applies the change to all chunks, which is why beach and cove are restored
    // separately below.
    gQE.DisableZones(4, true, -1);
    EXPECT_FALSE(gQE.IsEnabled(lamp8, cove->id)) << "zones 4 and 1, and 4 is hidden";
    EXPECT_TRUE(gQE.IsEnabled(lamp8, -1)) << "no chunk: only the disabled bit counts";
    EXPECT_TRUE(gQE.IsEnabled(lamp8, 9999)) << "no slot with that id";
    gQE.DisableZones(4, false, beach->id);
    EXPECT_FALSE(gQE.IsEnabled(lamp8, cove->id)) << "only beach changed";
    // Lifts the hiding of bit 4 in cove, so that the next check fails for lack of an enabled zone
    // and not because of a disabled one.
    gQE.DisableZones(4, false, cove->id);
    gQE.EnableZones(5, false, cove->id);
    EXPECT_FALSE(gQE.IsEnabled(lamp8, cove->id)) << "no shared enabled zone";
    // One shared enabled bit is enough: the lamp's 5 and the enabled 1 have bit 1 in common,
    // though bit 4 is still not enabled.
    gQE.EnableZones(1, true, cove->id);
    EXPECT_TRUE(gQE.IsEnabled(lamp8, cove->id));
    // The prop's own disabled bit counts even with no chunk given, where the same call returned
    // true above.
    lamp8->Disable();
    EXPECT_FALSE(gQE.IsEnabled(lamp8, -1));
}

TEST_F(QEChunkSceneManagerTest, QueriesCrossChunksAndBroadcastsReachOnlyReadyOnes) {
    LoadBoth();
    gQE.SetWorkingChunk(cove);
    EXPECT_EQ(gQE.FindProp("prop_lamp"), cove->FindProp("prop_lamp")) << "the working chunk is asked first";
    // Cove has no crate, so the search goes on from the working chunk to the others.
    EXPECT_EQ(gQE.FindProp("prop_crate"), beach->FindProp("prop_crate"));
    gQE.SetWorkingChunk(nullptr);
    // With no working chunk the slots are searched in order, and beach comes first.
    EXPECT_EQ(gQE.FindProp("prop_lamp"), beach->FindProp("prop_lamp"));

    ChunkLog().clear();
    QEMessage m = {141};
    gQE.SendMessage(&m, 0, true, nullptr, 0, false);
    EXPECT_EQ(ChunkLog(), (std::vector<std::string>{"msg 141 prop_crate", "msg 141 prop_lamp#7",
                                                     "msg 141 prop_lamp#8"}));
    EXPECT_TRUE(gQE.ValidateChunkPointer(cove->FindProp("prop_lamp")));
    // A variable on the stack belongs to no chunk.
    EXPECT_FALSE(gQE.ValidateChunkPointer(&m));
    EXPECT_FALSE(gQE.ValidateChunkPointer(cove->heap.GetTop() + 64)) << "released memory of a ready chunk";
    gQE.EnableAllChunks(false);
    EXPECT_EQ(beach->appliedFlags, 0u);
    gQE.EnableAllChunks(true);
    EXPECT_EQ(cove->appliedFlags, (u32)QECHUNK_APPLY_ALL);
    EXPECT_STREQ(QEChunkSceneManager::StripExtension("beach.lv3", '.'), "beach");
    // A dot at the very start is not taken as an extension, so the name does not become empty.
    EXPECT_STREQ(QEChunkSceneManager::StripExtension(".hidden", '.'), ".hidden");
}

TEST_F(QEChunkSceneManagerTest, DeinitUnloadsEveryChunkAndLeavesTheMainHeapAsItWas) {
    StartChunks({{"beach", kBeach}, {"cove", kCove}}, 3);
    beach = Queue("beach");
    cove = Queue("cove");
    // Few enough frames that neither chunk is ready, so Deinit has to stop a load halfway as well
    // as drop one still waiting.
    for (int i = 0; i < 4; i++) {
        Frame(); // beach is mid-load, cove waits for the package system
    }
    gQE.Deinit();
    bGQEUp = false;
    EXPECT_FALSE(gQE.IsInitialised());
    EXPECT_EQ(gQE.FindProp("prop_lamp"), nullptr) << "nothing answers before Init";
    // The load that was cut short must not leave the package system marked as taken.
    EXPECT_FALSE(QEChunkSceneManager::bPackageSystemInUse);
    EXPECT_EQ(QEHeap::Current(), &gMainHeap);
}

} // namespace
