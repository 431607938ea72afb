// The demo level drawn as make run draws it: every chunk carries its tiled
// terrain (the brook also its water sheet in the water-surface group) and
// its demo props, each with its own model; the balls bounce within a unit
// above their places; and the band of the screen the level fills (with its
// shadows, heat haze and depth of field), from its camera a few seconds in,
// matches the golden picture while the rest of the screen is left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DemoLevelRun.h"
#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEDistanceLevelChunk.h"
#include "engine/render/Model.h"
#include "game/demo/DemoLevel.h"
#include "game/demo/DemoProp.h"
#include "support/Golden.h"

namespace {

class DemoLevelDraw : public DemoLevelRun {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }

    static QEDistanceLevelChunk* Chunk(int i) { return (QEDistanceLevelChunk*)gQE.GetChunkArray()[i]; }
    // The demo props of a list with a model and its box.
    static int DemoProps(QEProp* head, const char* modelName) {
        int n = 0;
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pModel && !strcmp(p->pModel->GetName(), modelName)) {
                EXPECT_EQ(p->pBoundingVolume, p->pModel->GetBoundingVolume(-1));
                EXPECT_EQ(p->pLocalToWorld, p->pModel->GetLocalToWorld());
                n++;
            }
        }
        return n;
    }
};

TEST_F(DemoLevelDraw, EveryChunkCarriesItsTerrainAndItsProps) {
    ASSERT_TRUE(RunUntilReady());
    struct Expected {
        int crates, trees, balls;
    };
    const Expected expected[] = {{5, 2, 2}, {2, 8, 1}, {3, 2, 3}};
    for (int i = 0; gDemoLevelChunks[i]; i++) {
        SCOPED_TRACE(gDemoLevelChunks[i]);
        QEDistanceLevelChunk* c = Chunk(i);
        TerrainModel* ground = c->FindTerrain((std::string(gDemoLevelChunks[i]) + "_ground").c_str());
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(c->GetTerrainGroupHead(0)->pNext, ground) << "the solid ground group";
        EXPECT_EQ(ground->leafCount, 16) << "a tree over its 4 x 4 tiles";
        EXPECT_TRUE(ground->IsDone());
        EXPECT_EQ(DemoProps(c->GetStaticHead(), "LevelCrate"), expected[i].crates);
        EXPECT_EQ(DemoProps(c->GetStaticHead(), "LevelTree"), expected[i].trees);
        EXPECT_EQ(DemoProps(c->GetDynamicHead(), "LevelBall"), expected[i].balls);
        EXPECT_EQ(c->staticTree.leafCount, expected[i].crates + expected[i].trees);
        TerrainModel* water = c->GetTerrainGroupHead(3)->pNext;
        if (i == 2) {
            ASSERT_NE(water, c->GetTerrainGroupHead(3));
            EXPECT_STREQ(water->pModel->GetName(), "brook_water");
        } else {
            EXPECT_EQ(water, c->GetTerrainGroupHead(3)) << "only the brook has water";
        }
    }
}

TEST_F(DemoLevelDraw, BallsBounceWithinAUnitAboveTheirPlaces) {
    ASSERT_TRUE(RunUntilReady());
    QEProp* head = Chunk(2)->GetDynamicHead();
    ASSERT_NE(head->pNext, head);
    DemoProp* ball = (DemoProp*)head->pNext;
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 60; frame++) {
        Frame();
        const float y = ball->GetPos().y;
        low = y < low ? y : low;
        high = y > high ? y : high;
    }
    EXPECT_GE(low, ball->restHeight);
    EXPECT_LE(high, ball->restHeight + 1.0f);
    EXPECT_GT(high - low, 0.9f) << "two seconds cover whole bounces";
}

TEST_F(DemoLevelDraw, TheBandMatchesItsGoldenPictureAndTheRestStaysBlack) {
    ASSERT_TRUE(RunUntilReady());
    while (seconds < 5.0f) {
        Frame();
    }
    Frame(true);
    // The band is ortho rows 160 to 327: picture rows 139.96 to 286.04, so
    // the scissor's whole rows 139 and 286 are edge rows that only geometry
    // reaches; the sky covers 140 to 285. Depth of field works on the whole
    // screen: its blur (a 128 x 128 image of it) reaches a few rows past the
    // band's edges, no further.
    const int kBleed = 12;
    EXPECT_EQ(DemoPicture_LitPixels(0, 139 - kBleed), 0);
    EXPECT_EQ(DemoPicture_LitPixels(140, 286), 512 * 146) << "sky or level over the whole band";
    EXPECT_EQ(DemoPicture_LitPixels(287 + kBleed, 448), 0);
    Golden_ExpectEfbPicture("demo_level.png");
}

} // namespace
