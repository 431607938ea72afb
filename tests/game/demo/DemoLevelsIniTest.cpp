// The demo's levels.ini as the build compiles it onto the demo disc: it is
// accepted, starts in Demo01 on its three level chunks with the sky as the
// environment chunk, sizes every slot the streaming will make, and names
// only chunks whose files are on the disc.
#include <gtest/gtest.h>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"

namespace {

class DemoLevelsIni : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    }
    void TearDown() override {
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = nullptr;
        ini.Deinit();
        DiscFixture::TearDown();
    }
    QEIni ini;
};

TEST_F(DemoLevelsIni, StartsInDemo01OnItsChunks) {
    ASSERT_TRUE(ini.Init("levels.ini", 0, nullptr));
    Level::pGlobalLevelIni = &ini;
    ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
    LevelInfo* level = Level::GetLevelByName("Demo01");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->bStartLevel, 1);
    EXPECT_EQ(level->chunkCount, 2);
    ASSERT_NE(level->pEnvChunk, nullptr);
    EXPECT_STREQ(level->pEnvChunk->name, "sky");
    EXPECT_EQ(level->pEnvChunk->sizeClass, ChunkInfo::CLASS_ENVIRONMENT);
    EXPECT_STREQ(level->pEnvChunk->envDome, "SkyDome");
    EXPECT_EQ(level->pEnvChunk->camLock, ChunkInfo::CAMLOCK_ALL) << "the dome follows the camera";
    // In the game's centimetres: the default near plane of the clip planes
    // (50) and fog that closes in before the far one.
    EXPECT_EQ(level->clipNear, 50.0f);
    EXPECT_EQ(level->clipFar, 15000.0f);
    EXPECT_EQ(level->fogNear, 5000.0f);
    EXPECT_EQ(level->fogFar, 13000.0f);
    EXPECT_LT(level->fogFar, level->clipFar);
    EXPECT_EQ(level->terrainMaxDrawDist, 15000.0f);
    const char* const starts[] = {"meadow", "grove"};
    for (int i = 0; i < 2; i++) {
        ASSERT_NE(level->pStartChunks[i], nullptr) << starts[i];
        EXPECT_STREQ(level->pStartChunks[i]->name, starts[i]);
    }
    EXPECT_EQ(level->pStartChunks[2], nullptr) << "the brook streams in as it is walked to";
    ASSERT_NE(Level::GetChunkByName("brook"), nullptr);
    int heap, soundBytes, soundIds;
    const WorldInfo* world = Level::GetWorldInfo();
    world->GetLevelSlotShares(level->chunkCount, &heap, &soundBytes, &soundIds);
    EXPECT_EQ(heap, 512 << 10);
    EXPECT_GT(soundBytes, 0);
    EXPECT_GT(soundIds, 0);
    EXPECT_GT(world->chunkHeapSizes[WorldInfo::SIZE_GLOBAL], 0);
    EXPECT_GT(world->chunkHeapSizes[WorldInfo::SIZE_ENVIRONMENT], 0);
    int count = 0;
    for (ChunkInfo* c = level->pChunks; c; c = c->pNext, count++) {
        EXPECT_TRUE(QEIni::Exists(Str_Printf("%s.lv3", c->name))) << c->name;
        EXPECT_EQ(c->pOverlays, nullptr) << c->name << ": plain overlay lines make no fog records";
    }
    EXPECT_EQ(count, 7) << "the sky, the meadow, the grove, the brook, the camp, the yard and the forge";
}

} // namespace
