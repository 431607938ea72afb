// The progress record on the demo disc: GameData::Init finds the demo's
// mission.ini (one mission, its item, the boomerang stones' items and the
// health paws) and stoneabilities.ini (the three boomerang collectors), so
// the save image ends with a stone state of a count and three collectors,
// and it reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/records/GameData.h"
#include "game/flow/level/Level.h"

namespace {

class DemoMissionIni : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    }
    void TearDown() override {
        GetGameData()->Deinit();
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = nullptr;
        levels.Deinit();
        DiscFixture::TearDown();
    }
    QEIni levels;
};

TEST_F(DemoMissionIni, OneMissionItsItemTwoHealthPawsAndTheBoomerangStones) {
    ASSERT_TRUE(levels.Init("levels.ini", 0, nullptr));
    Level::pGlobalLevelIni = &levels;
    ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
    MissionData::pfnCreateMaterial = nullptr;
    GameData* g = GetGameData();
    g->Init();
    MissionData* d = GetMissionData();
    ASSERT_EQ(d->GetMissionCount(), 6) << "the first, the call sheet's three and the village elder's two";
    ASSERT_EQ(d->GetItemCount(), 15)
        << "the reward, the boomerang kinds' six stones, the six stones to fit and the hero's two health paws";
    EXPECT_EQ(d->GetShopCount(), 0);
    int m1, i1;
    MissionData_GetMissionIDNumber("m1", &m1);
    MissionData_GetMissionIDNumber("i1", &i1);
    Mission* mission = d->FindMission(m1);
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->IsType(0)) << "a rescue mission";
    EXPECT_EQ(d->GetCurrentMission(), mission);
    EXPECT_EQ(g->GetStoneManager()->collectionCount, 6)
        << "the fire, aqua, lash, multi-target, two-handed and steered kinds' collectors";
    EXPECT_EQ(g->GetStoneManager()->abilityCount, 10) << "the six kinds' and four to fit";
    const int levelCount = Level::levelInfoCount;
    EXPECT_EQ(g->GetGameDataSize(), 240 + 144 + 88 * levelCount + (24 * 6 + 16 * 15 + 8) + 136 + 4 + 28 * 6);

    // Completing it pays its opals and gives its item; a save brings both
    // back after a new game.
    g->ClearData();
    mission->MakeCompleted(false, nullptr);
    EXPECT_EQ(g->GetOpalCount(), 50);
    EXPECT_TRUE(d->FindItem(i1)->ObjectGained());
    std::vector<u8> image((size_t)g->GetGameDataSize());
    g->UpdateDataHeader();
    g->CopyFromGameData(image.data());
    g->ClearData();
    EXPECT_EQ(g->GetOpalCount(), 0);
    ASSERT_TRUE(g->CopyToGameData(image.data(), (int)image.size()));
    EXPECT_EQ(g->GetOpalCount(), 50);
    EXPECT_EQ(mission->completionCount, 1);
    EXPECT_TRUE(d->FindItem(i1)->ObjectGained());
    EXPECT_EQ(g->header.completion, g->GetGameCompletePercent());
}

// With the packages recording what is loaded while they are held: the
// mission and stone files each load inside their own package.
class DemoMissionIniPackages : public DemoMissionIni {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start(true, "outputPackages");
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        QEPackage_InitModule();
    }
};

TEST_F(DemoMissionIniPackages, TheMissionAndStoneFilesLoadInsideTheirPackages) {
    ASSERT_TRUE(levels.Init("levels.ini", 0, nullptr));
    Level::pGlobalLevelIni = &levels;
    ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
    MissionData::pfnCreateMaterial = nullptr;
    GetGameData()->Init();
    ASSERT_EQ(GetMissionData()->GetMissionCount(), 6);
    File_Sync(0, 0);
    bool bExists = false;
    const std::string missions = ReadOutputFile("mission.pkg", &bExists);
    ASSERT_TRUE(bExists) << "the package \"mission\" was held and freed";
    EXPECT_EQ(missions.rfind("+mission.ini", 0), 0u) << "read with temporary memory in force: " << missions;
    ReadOutputFile("stoneabilities.pkg", &bExists);
    EXPECT_TRUE(bExists) << "and \"stoneabilities\" (the demo has no stone file to record)";
}

} // namespace
