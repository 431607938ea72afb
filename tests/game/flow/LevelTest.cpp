// The level's drawing order: visibility, solid terrain and props, then the
// halves below and above the water surface around the water pass, swapped
// under water, then the last layers.
#include "game/flow/Level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEDistanceLevelChunk.h"

namespace {

// One log in call order, compared as a whole, so a missing, extra or swapped call fails alike.
std::vector<std::string> gCalls;

// A ready chunk that records what it is asked to draw.
class RecordingChunk : public QEDistanceLevelChunk {
public:
    void CalculateVisibility(bool bUnder) override { gCalls.push_back(bUnder ? "vis under" : "vis"); }
    void DrawTerrain(int group) override { gCalls.push_back("terrain " + std::to_string(group)); }
    void DrawProps(int layer) override { gCalls.push_back("layer " + std::to_string(layer)); }
    void DrawWater(int pass) override { gCalls.push_back("water " + std::to_string(pass)); }
    void PostDrawWater() override { gCalls.push_back("post water"); }
};

class LevelTest : public testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        QELevelChunkInit init = {0, nullptr};
        chunk.Init(&init);
        chunk.state = QECHUNK_READY;
        saved[0] = gQE.pChunks;
        saved[1] = gQE.pDrawOrder;
        savedCount = gQE.chunkCount;
        // The one-slot array serves both as chunk list and as draw order, so the log holds the
        // calls for a single chunk.
        gQE.pChunks = gQE.pDrawOrder = slots;
        gQE.chunkCount = 1;
    }
    // gQE points into the fixture, which is destroyed after this, so the engine's arrays and count
    // have to go back here. The two Level settings return to fixed values, not to saved ones.
    void TearDown() override {
        gQE.pChunks = saved[0];
        gQE.pDrawOrder = saved[1];
        gQE.chunkCount = savedCount;
        Level::bCameraUnderWater = false;
        Level::propDistanceScale = 1.0f;
    }
    RecordingChunk chunk;
    QELevelChunk* slots[1] = {&chunk};
    QELevelChunk** saved[2] = {};
    int savedCount = 0;
};

// Terrain 2 with layer 1 and terrain 1 with layer 2 are the halves that trade places: from above
// the surface the first pair comes before water 0, from below the second pair does. The other
// calls keep their positions in both lists.
TEST_F(LevelTest, BelowTheSurfaceIsDrawnBeforeTheWaterAndAboveItAfter) {
    Level::Draw();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"vis", "terrain 0", "layer 0", "terrain 2", "layer 1", "water 0",
                                                 "water 3", "terrain 3", "post water", "terrain 1", "layer 2",
                                                 "layer 3", "layer 4"}));
    // Without this the second list would follow the 13 entries of the first.
    gCalls.clear();
    Level::bCameraUnderWater = true;
    Level::Draw();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"vis under", "terrain 0", "layer 0", "terrain 1", "layer 2",
                                                 "water 0", "water 3", "terrain 3", "post water", "terrain 2",
                                                 "layer 1", "layer 3", "layer 4"}));
}

TEST_F(LevelTest, TheLevelSetsThePropDistanceScaleBeforeDrawing) {
    // TearDown does not put this gQE field back, so the test does; the local hides the fixture's
    // array of the same name.
    const float saved = gQE.propDistanceScale;
    Level::propDistanceScale = 0.75f;
    Level::ApplyViewParameters();
    EXPECT_EQ(gQE.propDistanceScale, 0.75f);
    gQE.propDistanceScale = saved;
}

} // namespace
