// The demo level as the game's loader streams it: the chunks of the built
// demo disc walk every load state in their slots under the virtual clock,
// then their counter props update once a frame in play; a disc without the
// descriptors leaves the scene down.
#include "game/demo/DemoLevel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/collision/QECollision.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEPackage.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/model/Model.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/LevelInfo.h"
#include "platform/gx.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/rkv/RkvWriter.h"

namespace {

char gCommandLine[8];

class DemoLevel : public testing::Test {
protected:
    // discRoot null: the build's demo disc.
    void Start(const char* discRoot) {
        PlatformOptions options;
        options.discRoot = discRoot;
        TestPlatform_Restart(options);
        void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
        OSSetCurrentHeap(OSCreateHeap(lo, OSGetArenaHi()));
        QEHeap::InitModule();
        gMainHeap.Init(16 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        gCommandLine[0] = 0;
        System_InitCommandLineArgs(gCommandLine);
        DVDSetAutoFatalMessaging(FALSE);
        File_InitModule();
        FileSys_InitModule();
        bStarted = true;
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        QEPackage_InitModule();
        QECollision_InitModule();
        // The chunks' terrain and props are models.
        GXInit(nullptr, 0);
        Texture::InitModule();
        Material::InitModule();
        Model_InitModule();
        QEAnimScript_InitModule(); // the grove's signal arm plays scripts
        DemoGame_StartRecords();
    }
    void TearDown() override {
        DemoGame_StopLevel();
        DemoGame_StopRecords();
        if (bStarted) {
            QEAnimScript::templates.Deinit();
            Model_DeinitModule();
            Material::DeinitModule();
            Texture::DeinitModule();
            View::pCurrentView = nullptr;
            DVDTest_SetDriveState(DVD_STATE_END);
            QEPackage_DeInitModule();
            FileSys_DeInitModule();
            File_DeInitModule();
            while (QEHeap::Pop()) {
            }
            QEHeap::InitModule();
        }
    }
    // One game frame of the level; the states each slot went through are
    // appended to walk[slot] (repeats left out).
    void Frame() {
        DemoGame_LevelFrame();
        for (int i = 0; i < gQE.GetChunkCount(); i++) {
            int state = gQE.GetChunkArray()[i]->state;
            if (walk[(size_t)i].empty() || walk[(size_t)i].back() != state) {
                walk[(size_t)i].push_back(state);
            }
        }
    }
    bool AllReady() {
        for (int i = 0; i < gQE.GetChunkCount(); i++) {
            if (!gQE.GetChunkArray()[i]->IsReady()) {
                return false;
            }
        }
        return true;
    }

    bool bStarted = false;
    TestFolder ownDisc; // for a test that makes a disc of its own
    std::vector<std::vector<int>> walk;
};

TEST_F(DemoLevel, EveryChunkWalksItsStatesInItsOwnSlotThenItsPropsUpdateEachFrame) {
    Start(nullptr);
    ASSERT_TRUE(DemoGame_StartLevel());
    // Two level slots after the global slot and the environment slot: the
    // start chunks; the brook waits for a slot until it is walked to.
    const char* const slotNames[] = {"world", "sky", "meadow", "grove"};
    const int slotCount = 4;
    ASSERT_EQ(gQE.GetChunkCount(), slotCount);
    walk.assign((size_t)slotCount, {QECHUNK_UNLOADED});
    int frames = 0;
    while (!AllReady() && frames < 300) {
        Frame();
        frames++;
    }
    ASSERT_TRUE(AllReady()) << "after " << frames << " frames";
    EXPECT_GT(frames, slotCount) << "the loads are spread over frames";
    ChunkManager* manager = gb.GetChunkManager();
    Frame();
    EXPECT_EQ(manager->GetQueuedChunkCount(), 0);
    ASSERT_NE(manager->GetCurrentChunk(), nullptr) << "made current once nothing is queued";
    EXPECT_STREQ(manager->GetCurrentChunk()->name, "meadow");

    const std::vector<int> loadWalk = {QECHUNK_UNLOADED, QECHUNK_LOADING_INI, QECHUNK_LOAD_SOUND,
                                       QECHUNK_LOADING,  QECHUNK_INIT,        QECHUNK_RESOLVE,
                                       QECHUNK_OPTIMISE, QECHUNK_RESET,       QECHUNK_READY};
    for (int i = 0; i < slotCount; i++) {
        QELevelChunk* slot = gQE.GetChunkArray()[i];
        EXPECT_STREQ(slot->GetChunkName(), slotNames[i]);
        EXPECT_EQ(walk[(size_t)i], loadWalk) << slotNames[i];
        EXPECT_EQ(slot->GetLoadError(), nullptr) << slotNames[i];
        EXPECT_EQ(slot->appliedFlags, (u32)QECHUNK_APPLY_ALL) << slotNames[i] << ": the current level's";
    }
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(DemoLevel_GetChunk(i), gQE.GetChunkArray()[2 + i]) << gDemoLevelChunks[i];
    }
    EXPECT_EQ(DemoLevel_GetChunk(2), nullptr) << "the brook has no slot yet";

    // The props of the loaded chunks' inis, ids 1 to 3, each in its chunk's
    // heap; the brook's (4) is not loaded.
    const int chunkOfId[] = {0, 0, 1};
    for (int id = 1; id <= 3; id++) {
        QEProp* prop = QESceneManager::PropResolver_Resolve(id);
        ASSERT_NE(prop, nullptr) << "id " << id;
        EXPECT_TRUE(DemoLevel_GetChunk(chunkOfId[id - 1])->heap.ExistsInHeap(prop)) << "id " << id;
    }
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(4), nullptr);

    // Each chunk's collision is registered: its ground, its crates as model
    // items and its balls as dynamic spheres, each naming its prop.
    EXPECT_EQ(QECollision_GetManagerCount(), slotCount);
    QECollisionResult crate, ball, ground;
    ASSERT_TRUE(QECollision_RayCollide(QEVector(-4030, 1000, -620), QEVector(-4030, -1000, -620), &crate,
                                       QECOLLISION_MODE_STATIC, 0));
    ASSERT_NE(crate.GetProp(), nullptr) << "a crate, not the ground";
    EXPECT_NE(crate.model, nullptr);
    EXPECT_NEAR(crate.pos.y, -74.0f + 200.0f, 1.0f) << "the crate's top";
    ASSERT_TRUE(
        QECollision_RayCollide(QEVector(-3400, 1000, -400), QEVector(-3400, -1000, -400), &ball, QECOLLISION_MODE_DYNAMIC, 0));
    ASSERT_NE(ball.GetProp(), nullptr);
    EXPECT_NE(ball.GetProp(), crate.GetProp());
    ASSERT_TRUE(QECollision_GetGroundPoint(QEVector(-3400, 1000, -400), 2000, &ground, 0, 0, nullptr, QECOLLISION_MODE_GROUND));
    EXPECT_EQ(ground.GetProp(), nullptr) << "the level's own ground";
    EXPECT_LT(ground.pos.y, ball.pos.y);

    const u32 before = DemoLevel_GetUpdateCount();
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    EXPECT_EQ(DemoLevel_GetUpdateCount() - before, 40u) << "four counters (one global), one update each a frame";
    for (const std::vector<int>& w : walk) {
        EXPECT_EQ(w.back(), QECHUNK_READY) << "ready chunks stay loaded";
    }
}

TEST_F(DemoLevel, ADiscWithoutTheDescriptorsLeavesTheSceneDown) {
    RkvInputFile placeholder;
    placeholder.name = "placeholder.txt";
    placeholder.data = {'x'};
    std::vector<u8> bytes;
    std::string error;
    ASSERT_TRUE(Rkv_Build({placeholder}, RkvBuildOptions(), &bytes, &error)) << error;
    ASSERT_TRUE(Rkv_WriteFile(ownDisc.File("Data_GC.rkv"), bytes));
    Start(ownDisc.c_str());
    // The count is the program's: earlier tests in this process add to it.
    const u32 before = DemoLevel_GetUpdateCount();
    EXPECT_FALSE(DemoGame_StartLevel());
    EXPECT_FALSE(gQE.IsInitialised());
    DemoGame_LevelFrame(); // harmless while the level is down
    EXPECT_EQ(DemoLevel_GetUpdateCount(), before) << "no prop was updated";
}

} // namespace
