// Bounding-volume trees: nearest-neighbour pairing, the reduction of a row to
// a power of two, linking rows up to the root, and building that resumes
// across calls when the time slice runs out.
#include "engine/core/scene/QEChunkTree.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <vector>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEProp.h"
#include "platform/platform.h"

namespace {

// Static props with unit boxes centred on the given x positions, in a list
// of their own.
class QEChunkTreeTest : public testing::Test {
protected:
    void SetUp() override {
        savedSlice = gQE.loadTimeSlice;
        gQE.loadTimeSlice = 1000.0f;
        head.pNext = head.pPrev = &head;
        descriptor.Init();
        box.min = QEVector3{-0.5f, -0.5f, -0.5f, 0.0f};
        box.size = QEVector3{1.0f, 1.0f, 1.0f, 0.0f};
        descriptor.pBoundingVolume = &box;
        descriptor.maxDrawDist = 50.0f;
        farDescriptor = descriptor;
        farDescriptor.maxDrawDist = 80.0f;
    }
    void TearDown() override {
        tree.Reset();
        gQE.loadTimeSlice = savedSlice;
        PlatformTest_SetTickStepPerRead(0);
    }
    // With bOwnBox the prop has a box of its own, and the descriptor that
    // draws to 80.
    QEProp* Add(float x, bool bOwnBox = false) {
        props.push_back(std::make_unique<QEProp>());
        matrices.push_back(std::make_unique<Matrix>());
        QEProp* p = props.back().get();
        Matrix* m = matrices.back().get();
        m->SetIdentity();
        m->Translation3()->x = x;
        p->pDescriptor = &descriptor;
        p->pLocalToWorld = m;
        p->pBoundingVolume = nullptr;
        if (bOwnBox) {
            ownBoxes.push_back(std::make_unique<BoundingVolume>(BoundingVolume{{-1, -1, -1, 0}, {2, 2, 2, 0}}));
            p->pBoundingVolume = ownBoxes.back().get();
            p->pDescriptor = &farDescriptor;
        }
        p->pNext = &head;
        p->pPrev = head.pPrev;
        head.pPrev->pNext = p;
        head.pPrev = p;
        return p;
    }
    // Builds the tree over the list; the number of Update calls it took.
    int Build(int count = -1) {
        tree.InitProps(&head, count < 0 ? (int)props.size() : count);
        int calls = 1;
        while (!tree.Update() && calls < 100000) {
            calls++;
        }
        return calls;
    }
    static float CentreX(const SMNode* n) { return n->bv.GetCentre().x; }
    // The subtree as nested x positions of its leaves: "(0 1)" and so on.
    static std::string Shape(const SMNode* n) {
        if (!n->pChildA) {
            char buf[16];
            snprintf(buf, sizeof(buf), "%g", CentreX(n));
            return buf;
        }
        return "(" + Shape(n->pChildA) + " " + Shape(n->pChildB) + ")";
    }

    SMTree tree;
    QEProp head;
    QEPropDescriptor descriptor;
    QEPropDescriptor farDescriptor;
    BoundingVolume box;
    std::vector<std::unique_ptr<QEProp>> props;
    std::vector<std::unique_ptr<Matrix>> matrices;
    std::vector<std::unique_ptr<BoundingVolume>> ownBoxes;
    float savedSlice = 0;
};

TEST_F(QEChunkTreeTest, RowsPairNearestNeighboursAfterReducingToAPowerOfTwo) {
    struct Case {
        std::vector<float> xs;
        const char* shape;
    };
    const Case cases[] = {
        // The reduction joins one pair; the root joins its parent with the rest.
        {{5, 0, 1}, "((0 1) 5)"},
        // 0 and 1 join in the reduction; the row of four pairs that parent
        // with 2, and 10 with 11.
        {{11, 2, 10, 0, 1}, "(((0 1) 2) (10 11))"},
        // A power of two needs no reduction: nearest neighbours pair.
        {{0, 10, 1, 11}, "((0 1) (10 11))"},
        {{3, 7}, "(3 7)"},
        {{4}, "4"},
    };
    for (const Case& c : cases) {
        tree.Reset();
        props.clear();
        matrices.clear();
        head.pNext = head.pPrev = &head;
        for (float x : c.xs) {
            Add(x);
        }
        Build();
        ASSERT_TRUE(tree.IsDone());
        const int n = (int)c.xs.size();
        EXPECT_EQ(tree.leafCount, n);
        EXPECT_EQ(tree.nodeCount, 2 * n - 1);
        EXPECT_EQ(tree.pRoot, &tree.pNodes[2 * n - 2]) << "the root is the last node";
        EXPECT_EQ(Shape(tree.pRoot), c.shape) << c.xs.size() << " leaves";
    }
}

TEST_F(QEChunkTreeTest, ParentsEncloseTheirChildrenAndKeepTheLargerDrawDistance) {
    Add(0.0f);
    Add(1.0f);
    Add(6.0f, true);
    Build();
    // Each leaf holds its prop, its world box (its own box before the
    // descriptor's) and its descriptor's distance.
    int leaves = 0;
    for (int i = 0; i < tree.nodeCount; i++) {
        const SMNode& n = tree.pNodes[i];
        if (n.leaf) {
            leaves++;
            EXPECT_EQ(n.pChildA, nullptr);
            EXPECT_FLOAT_EQ(n.bv.size.x, n.GetProp()->pBoundingVolume ? 2.0f : 1.0f);
            EXPECT_FLOAT_EQ(CentreX(&n), n.GetProp()->GetPos().x);
            EXPECT_FLOAT_EQ(n.maxDrawDist, n.GetProp()->pDescriptor->maxDrawDist);
        }
    }
    EXPECT_EQ(leaves, 3);
    ASSERT_EQ(Shape(tree.pRoot), "((0 1) 6)");
    EXPECT_FLOAT_EQ(tree.pRoot->bv.min.x, -0.5f);
    EXPECT_FLOAT_EQ(tree.pRoot->bv.size.x, 7.5f);
    EXPECT_FLOAT_EQ(tree.pRoot->maxDrawDist, 80.0f);
    EXPECT_FLOAT_EQ(tree.pRoot->pChildA->maxDrawDist, 50.0f);
    EXPECT_FLOAT_EQ(tree.pRoot->pChildA->bv.size.x, 2.0f);

    // A leaf's world box is the box around the corners of the turned box.
    BoundingVolume local = {{0, 0, 0, 0}, {2, 1, 1, 0}};
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(1.5707964f);
    m.SetTranslation(QEVector3{10, 0, 0, 0});
    BoundingVolume world = SMTree_WorldBox(local, &m);
    EXPECT_NEAR(world.size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.size.z, 2.0f, 1e-5f);
    EXPECT_NEAR(world.min.w, 0.5f * sqrtf(6.0f), 1e-5f) << "the radius word holds the box";
}

TEST_F(QEChunkTreeTest, BuildingResumesAcrossCallsWhenTheTimeRunsOut) {
    const float xs[] = {40, 3, 17, 8, 1, 25, 12, 33, 5, 29, 20};
    for (float x : xs) {
        Add(x);
    }
    const int wholeCalls = Build();
    std::vector<SMNode> whole(tree.pNodes, tree.pNodes + tree.nodeCount);
    const std::string wholeShape = Shape(tree.pRoot);

    // Every read of the clock now moves it on, and the slice is empty: each
    // call gets one unit of work done.
    gQE.loadTimeSlice = 0.0f;
    PlatformTest_SetTickStepPerRead(1);
    const int slicedCalls = Build();
    PlatformTest_SetTickStepPerRead(0);
    ASSERT_TRUE(tree.IsDone());
    EXPECT_GT(slicedCalls, wholeCalls + 10) << "gathering, reducing and every row stopped and resumed";
    EXPECT_EQ(Shape(tree.pRoot), wholeShape);
    for (int i = 0; i < tree.nodeCount; i++) {
        EXPECT_EQ(tree.pNodes[i].leaf, whole[(size_t)i].leaf) << "node " << i;
        EXPECT_FLOAT_EQ(tree.pNodes[i].bv.min.x, whole[(size_t)i].bv.min.x) << "node " << i;
    }
}

TEST_F(QEChunkTreeTest, AListShorterThanItsCountGivesASmallerTree) {
    Add(0.0f);
    Add(1.0f);
    Add(9.0f);
    Build(6);
    ASSERT_TRUE(tree.IsDone());
    EXPECT_EQ(tree.leafCount, 3);
    EXPECT_EQ(tree.nodeCount, 5);
    EXPECT_EQ(tree.pRoot, &tree.pNodes[4]);
    EXPECT_EQ(Shape(tree.pRoot), "((0 1) 9)");

    // A longer list stops at the count; an empty one gives no nodes.
    Build(2);
    EXPECT_EQ(tree.leafCount, 2);
    Build(0);
    EXPECT_TRUE(tree.IsDone());
    EXPECT_EQ(tree.pRoot, nullptr);
}

TEST_F(QEChunkTreeTest, NodesFarApartStillPairInTheirRow) {
    // No node lies within 10^7 units of another: no partner is swapped in,
    // and the rows are joined in the order they stand.
    Add(0.0f);
    Add(4.0e7f);
    Add(2.0e7f);
    Add(6.0e7f);
    Build();
    ASSERT_TRUE(tree.IsDone());
    EXPECT_EQ(Shape(tree.pRoot), "((0 4e+07) (2e+07 6e+07))");
}

TEST(QEChunkTimeBudget, SlicesFromLevelDataAreKeptWithinTheTickCounter) {
    const float saved = gQE.loadTimeSlice;
    struct Case {
        float slice;
        u32 ticks;
    };
    const Case cases[] = {{1.0f, 675000u}, {2.0f, 1350000u}, {0.0f, 0u},         {-3.0f, 0u},
                          {NAN, 0u},       {1.0e9f, 0xFFFFFF00u}, {INFINITY, 0xFFFFFF00u}};
    for (const Case& c : cases) {
        gQE.loadTimeSlice = c.slice;
        EXPECT_EQ(QEChunk_TimeBudget(), c.ticks) << c.slice;
    }
    gQE.loadTimeSlice = saved;
}

} // namespace
