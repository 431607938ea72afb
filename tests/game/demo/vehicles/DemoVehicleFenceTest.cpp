// A vehicle fence raised in the meadow from the demo disc's wall model: one
// wall a segment, each as high as the last waypoint stands above the first
// and standing on the first's height, answering rays with the fence as
// their owner; gone from the meadow's collision with the fence.
#include <gtest/gtest.h>

#include <string>

#include "DemoLevelRun.h"
#include "engine/collision/QECollision.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/hud/RaradarTriggerBox.h"

namespace {

class DemoVehicleFence : public DemoLevelRun {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }
    void TestBody() override {}
};

// What a horizontal ray from a to b meets: the owner prop (null for none
// or the ground) and whether anything was hit.
bool Hit(const QEVector3& a, const QEVector3& b, QEProp** owner) {
    QECollisionResult r;
    r.Init();
    const bool bHit = QECollision_RayCollide(a, b, &r, QECOLLISION_MODE_ALL, 0);
    *owner = bHit ? r.GetProp() : nullptr;
    return bHit;
}

} // namespace

TEST_F(DemoVehicleFence, WallsFollowTheSegmentsAtTheFencesHeightAndAnswerForIt) {
    ASSERT_TRUE(RunUntilReady());
    ChunkInfo* meadow = Level::GetChunkByName("meadow");
    ASSERT_TRUE(meadow && meadow->GetLevelChunk());
    gQE.SetWorkingChunk(meadow->GetLevelChunk());
    // Over the meadow's west, clear of its ground and props and inside its
    // collision's box: the last waypoint 300 above the first, the middle
    // one lower than both.
    CompiledIni ini;
    ini.Load("waypoints {\n  waypoint = -4000 600 -400\n  waypoint = -3000 500 -400\n"
             "  waypoint = -3000 900 600\n}\n");
    RaradarTriggerBoxDescriptor desc;
    desc.Init();
    RaradarTriggerBox fence;
    fence.pDescriptor = &desc;
    fence.Init();
    for (QEIniLine* l = ini.ini.GetFirstLine(); l; l = ini.ini.GetNextLine(l)) {
        fence.LoadLine(l);
    }
    fence.LoadDone();
    ASSERT_EQ(fence.GetWallCount(), 2);
    ASSERT_TRUE(fence.GetWall(0) && fence.GetWall(1));

    const struct {
        QEVector3 from, to;
        bool bWall;
        const char* what;
    } rays[] = {
        {QEVector(-3500, 750, -600), QEVector(-3500, 750, -200), true, "across the first wall"},
        {QEVector(-3100, 750, 100), QEVector(-2900, 750, 100), true, "across the second wall"},
        {QEVector(-3500, 950, -600), QEVector(-3500, 950, -200), false, "over it: 300 high"},
        {QEVector(-3500, 550, -600), QEVector(-3500, 550, -200), false, "under it: on the first's height"},
        {QEVector(-2800, 750, -600), QEVector(-2800, 750, -200), false, "past the first wall's end"},
    };
    for (const auto& r : rays) {
        QEProp* owner = nullptr;
        EXPECT_EQ(Hit(r.from, r.to, &owner), r.bWall) << r.what;
        if (r.bWall) {
            EXPECT_EQ(owner, &fence) << r.what;
        }
    }
    fence.Deinit();
    QEProp* owner = nullptr;
    EXPECT_FALSE(Hit(rays[0].from, rays[0].to, &owner)) << "the walls go with the fence";
    TriggerProp::ClearStatics();
    gQE.SetWorkingChunk(nullptr);
}
