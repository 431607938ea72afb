// The visibility pass of a distance chunk: culling static props through the
// tree and dynamic props one by one, distance bands and fades, the five draw
// layers and the order in which they are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DistanceChunkFixture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"

namespace {

TEST(QEChunkBands, BandsFollowTheSquaredDistanceCurveAndFadeInTheLast) {
    struct Case {
        float t;
        u32 fadeFlags;
        int lod;
        float alpha;
    };
    const Case cases[] = {
        {0.0f, 3, 0, 1.0f},      {0.25f, 3, 3, 1.0f},     // half the draw distance: v = 3.5
        {0.5f, 3, 6, 1.0f},      {0.9375f, 1, 7, 0.03125f}, // v = 7.96875
        {0.9375f, 2, 7, 1.0f},   {0.75f, 1, 7, 0.5f},     // v = 7.5
        {0.9999999f, 3, 8, 1.0f}, {1.0f, 3, 8, 1.0f},      // past the last band: not drawn
    };
    for (const Case& c : cases) {
        float alpha = -1.0f;
        EXPECT_EQ(QEChunk_Band(c.t, c.fadeFlags, &alpha), c.lod) << "t " << c.t;
        if (c.lod < 8) {
            EXPECT_FLOAT_EQ(alpha, c.alpha) << "t " << c.t;
        }
    }
}

TEST(QEChunkLayers, FlagsChooseTheLayer) {
    enum { S = QECHUNK_LAYER_SOLID, B = QECHUNK_LAYER_BELOW_WATER, A = QECHUNK_LAYER_ABOVE_WATER,
           L = QECHUNK_LAYER_DRAW_LAST, V = QECHUNK_LAYER_VERY_LAST };
    struct Case {
        u32 flags;
        bool bUnder;
        bool bFading;
        int prop;   // static or dynamic
        int global;
    };
    const Case cases[] = {
        {0, false, false, S, S},
        {QEPROP_DRAW_LAST | QEPROP_DRAW_VERY_LAST, false, false, L, L},
        {QEPROP_DRAW_VERY_LAST | QEPROP_ALPHA, false, false, V, V},
        {QEPROP_DRAW_BEFORE_WATER, false, false, B, B},
        {QEPROP_DRAW_BEFORE_WATER, true, false, A, A},
        {QEPROP_ALPHA, false, false, A, L},  // a global alpha prop that does not sort draws last
        {QEPROP_CAPTURE | QEPROP_BELOW_WATER, false, false, B, L},
        {QEPROP_ALPHA | QEPROP_SORTABLE_GLOBAL, false, false, A, A},
        {QEPROP_ALPHA | QEPROP_SORTABLE_GLOBAL | QEPROP_BELOW_WATER, true, false, B, B},
        {0, false, true, A, S}, // fading props sort when the chunk asks for it
        {QEPROP_BELOW_WATER, false, true, B, S},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QEChunk_PropLayer(c.flags, c.bFading ? 0.5f : 1.0f, 3, c.bUnder), c.prop) << std::hex << c.flags;
        EXPECT_EQ(QEChunk_GlobalLayer(c.flags, c.bUnder), c.global) << std::hex << c.flags;
    }
    EXPECT_EQ(QEChunk_PropLayer(0, 0.5f, 1, false), S) << "without fade flag 2 a fading prop stays solid";
}

// The default view: at the origin, looking along +z, 90 degrees wide, near
// 0.5, far 1000.
class QEChunkVisibilityTest : public QEDistanceLevelChunkTest {
protected:
    void SetUp() override {
        QEDistanceLevelChunkTest::SetUp();
        gxtest::Reset();
        view.Init();
        View::pCurrentView = &view;
    }
    void TearDown() override {
        View::pCurrentView = nullptr;
        QEDistanceLevelChunkTest::TearDown();
    }
    ChunkProp* At(ChunkDescriptor* d, int id, float x, float z, u32 extraFlags = 0) {
        ChunkProp* p = Prop(d, id, 0.0f, false);
        p->Place(x, 0, z);
        p->flags |= extraFlags;
        return p;
    }
    ChunkDescriptor* Kind(const char* name, u32 type, float drawDist = 100.0f) {
        ChunkDescriptor* d = Descriptor(name, type);
        d->maxDrawDist = drawDist;
        d->pBoundingVolume = &unitBox;
        return d;
    }
    // Draws the five layers in order and returns the log.
    std::vector<std::string> DrawAll() {
        Take();
        for (int layer = 0; layer < 5; layer++) {
            chunk.DrawProps(layer);
            ChunkLog().push_back("layer " + std::to_string(layer));
        }
        return Take();
    }

    View view;
    BoundingVolume unitBox = {{-0.5f, -0.5f, -0.5f, 0.866f}, {1, 1, 1, 0}};
};

TEST_F(QEChunkVisibilityTest, VisiblePropsFillTheLayersInTheirDrawingOrder) {
    ChunkDescriptor* rock = Kind("rock", QEPROP_TYPE_STATIC);
    ChunkDescriptor* tree = Kind("tree", QEPROP_TYPE_STATIC);
    ChunkDescriptor* glass = Kind("glass", QEPROP_TYPE_DYNAMIC);
    ChunkDescriptor* sky = Kind("sky", QEPROP_TYPE_GLOBAL);
    At(rock, 1, 0, 10);
    At(rock, 2, 2, 20);
    At(tree, 3, -2, 30);
    At(rock, 4, 0, -10);                           // behind the camera
    At(rock, 5, 0, 200);                           // beyond its draw distance
    At(tree, 6, 1, 15)->Disable();                 // disabled
    At(tree, 7, 1, 16, QEPROP_NOT_DRAWN);          // not drawn
    At(glass, 8, 0, 40, QEPROP_ALPHA);             // sorted above water
    At(glass, 9, 0, 20, QEPROP_ALPHA);
    At(glass, 10, 0, 60, QEPROP_ALPHA | QEPROP_BELOW_WATER);
    At(glass, 11, 40, 10, QEPROP_ALPHA);           // outside the view's side
    ChunkProp* last = At(glass, 12, 0, 5, QEPROP_DRAW_LAST);
    Prop(sky, 13, 0, false)->flags |= QEPROP_DRAW_VERY_LAST;
    Prop(sky, 14, 0, false);
    Optimise();

    chunk.CalculateVisibility(false);
    EXPECT_EQ(chunk.aboveCount, 2);
    EXPECT_EQ(chunk.belowCount, 1);
    // Layers 0, 3 and 4 draw by descriptor, the one met last first, and
    // within each the prop met last first (the tree met 3, then 2, then 1);
    // the sorted layers farthest first.
    EXPECT_EQ(DrawAll(), (std::vector<std::string>{"draw sky#14", "draw rock#1", "draw rock#2", "draw tree#3",
                                                    "layer 0", "draw glass#10", "layer 1", "draw glass#8",
                                                    "draw glass#9", "layer 2", "draw glass#12", "layer 3",
                                                    "draw sky#13", "layer 4"}));
    EXPECT_EQ(last->clipCode, 1) << "wholly inside";
    EXPECT_FLOAT_EQ(last->distanceSq, 25.0f);
    EXPECT_EQ(chunk.GetLayerList(QECHUNK_LAYER_SOLID), nullptr) << "drawing empties the lists";
    EXPECT_EQ(DrawAll(), (std::vector<std::string>{"layer 0", "draw glass#10", "layer 1", "draw glass#8",
                                                    "draw glass#9", "layer 2", "layer 3", "layer 4"}))
        << "a second draw finds only the sorted layers, which last until the next pass";
    EXPECT_FLOAT_EQ(chunk.activePoint.z, 0.0f);
}

// A box of negative size bounds nothing (the particle systems' untouched
// default): neither the tree nor the one-by-one test culls by it, while a
// real box at the same place is culled; the draw distance still holds.
TEST_F(QEChunkVisibilityTest, APropWithAnUnboundedBoxIsNeverCulledByIt) {
    BoundingVolume unbounded = {{-100000, -100000, -100000, 0}, {-100000, -100000, -100000, 0}};
    ChunkDescriptor* rock = Kind("rock", QEPROP_TYPE_STATIC);
    ChunkDescriptor* spray = Kind("spray", QEPROP_TYPE_STATIC);
    ChunkDescriptor* mist = Kind("mist", QEPROP_TYPE_DYNAMIC);
    spray->pBoundingVolume = &unbounded;
    mist->pBoundingVolume = &unbounded;
    At(rock, 1, 40, 10);  // outside the view's side
    At(spray, 2, 40, 10);
    At(mist, 3, 40, 10);
    At(spray, 4, 0, -10); // behind the camera
    At(mist, 5, 0, 200);  // beyond the draw distance
    Optimise();
    chunk.CalculateVisibility(false);
    EXPECT_EQ(DrawAll(), (std::vector<std::string>{"draw mist#3", "draw spray#2", "draw spray#4", "layer 0",
                                                    "layer 1", "layer 2", "layer 3", "layer 4"}));
}

TEST_F(QEChunkVisibilityTest, PropsGetTheirBandFadeAndClipCode) {
    ChunkDescriptor* rock = Kind("rock", QEPROP_TYPE_STATIC, 100.0f);
    ChunkDescriptor* ball = Kind("ball", QEPROP_TYPE_DYNAMIC, 100.0f);
    ChunkProp* half = At(rock, 1, 0, 50);         // t = 0.25
    ChunkProp* edge = At(rock, 2, 0, 96.8246f);   // t = 0.9375
    ChunkProp* crossing = At(ball, 3, 0, 0.2f);   // straddles the near plane
    ChunkProp* fading = At(ball, 4, 0, 96.8246f);
    gQE.propDistanceScale = 1.0f;
    Optimise();
    chunk.fadeFlags = 1;
    chunk.CalculateVisibility(false);
    EXPECT_EQ(half->lod, 3);
    EXPECT_FLOAT_EQ(half->fadeAlpha, 1.0f);
    EXPECT_EQ(edge->lod, 7);
    EXPECT_NEAR(edge->fadeAlpha, 0.03125f, 1e-3f);
    EXPECT_EQ(crossing->clipCode, (u16)-1) << "a dynamic prop keeps the test's answer";
    EXPECT_EQ(fading->lod, 7);
    EXPECT_EQ(chunk.aboveCount, 0) << "fading props stay solid without fade flag 2";

    chunk.fadeFlags = 3;
    chunk.CalculateVisibility(false);
    EXPECT_EQ(chunk.aboveCount, 2) << "both fading props sort";

    // The scene's distance scale and floor decide the limit.
    gQE.propDistanceScale = 0.5f;
    chunk.CalculateVisibility(false);
    EXPECT_EQ(chunk.aboveCount, 0) << "both beyond 50 now";
    gQE.minPropDistance = 200.0f;
    chunk.CalculateVisibility(false);
    EXPECT_EQ(edge->lod, 3) << "t = 0.234";
}

TEST_F(QEChunkVisibilityTest, ListsOfAChunkNotDrawnAreEmptiedNotKept) {
    ChunkDescriptor* rock = Kind("rock", QEPROP_TYPE_STATIC);
    At(rock, 1, 0, 10);
    At(rock, 2, 0, 12, QEPROP_ALPHA);
    Optimise();
    chunk.CalculateVisibility(false);
    ASSERT_NE(chunk.GetLayerList(QECHUNK_LAYER_SOLID), nullptr);
    // Hidden after its visibility was worked out, before it was drawn.
    chunk.ApplyFlags(0);
    chunk.CalculateVisibility(false);
    EXPECT_EQ(chunk.GetLayerList(QECHUNK_LAYER_SOLID), nullptr);
    EXPECT_EQ(chunk.aboveCount, 0);
    EXPECT_EQ(rock->pFirstSolid, nullptr);
    chunk.ApplyFlags(QECHUNK_APPLY_ALL);
    chunk.CalculateVisibility(false);
    EXPECT_EQ(DrawAll(), (std::vector<std::string>{"draw rock#1", "layer 0", "layer 1", "draw rock#2", "layer 2",
                                                    "layer 3", "layer 4"}));
}

TEST_F(QEChunkVisibilityTest, SortedLayersDrawFarthestFirstAndGlobalsWithoutAPositionSortAtTheCamera) {
    ChunkDescriptor* glass = Kind("glass", QEPROP_TYPE_DYNAMIC);
    ChunkDescriptor* sky = Kind("sky", QEPROP_TYPE_GLOBAL);
    At(glass, 1, 0, 10, QEPROP_ALPHA);
    At(glass, 2, 0, 30, QEPROP_ALPHA);
    At(glass, 3, 1, 20, QEPROP_ALPHA);
    Prop(sky, 4, 0, false)->flags |= QEPROP_ALPHA | QEPROP_SORTABLE_GLOBAL;
    ChunkProp* placed = Prop(sky, 5, 0, false);
    placed->Place(0, 0, 25);
    placed->flags |= QEPROP_ALPHA | QEPROP_SORTABLE_GLOBAL;
    chunk.CalculateVisibility(false);
    ASSERT_EQ(chunk.aboveCount, 5);
    EXPECT_FLOAT_EQ(chunk.aboveWater[0].depth, 0.0f);
    EXPECT_FLOAT_EQ(chunk.aboveWater[4].depth, 30.0f);
    EXPECT_EQ(DrawAll(), (std::vector<std::string>{"layer 0", "layer 1", "draw glass#2", "draw sky#5",
                                                    "draw glass#3", "draw glass#1", "draw sky#4", "layer 2",
                                                    "layer 3", "layer 4"}));
}

TEST_F(QEChunkVisibilityTest, AFullSortedLayerLeavesFurtherPropsOut) {
    ChunkDescriptor* glass = Kind("glass", QEPROP_TYPE_DYNAMIC, 1000.0f);
    for (int i = 0; i < QECHUNK_SORTED_LAYER_SIZE + 3; i++) {
        At(glass, i + 1, 0, 10.0f + (float)i * 0.5f, QEPROP_ALPHA);
    }
    ChunkDescriptor* sky = Kind("sky", QEPROP_TYPE_GLOBAL);
    Prop(sky, 9999, 0, false)->flags |= QEPROP_ALPHA | QEPROP_SORTABLE_GLOBAL;
    chunk.CalculateVisibility(false);
    EXPECT_EQ(chunk.aboveCount, QECHUNK_SORTED_LAYER_SIZE);
    for (int i = 1; i < chunk.aboveCount; i++) {
        ASSERT_LE(chunk.aboveWater[i - 1].depth, chunk.aboveWater[i].depth);
    }
}

} // namespace
