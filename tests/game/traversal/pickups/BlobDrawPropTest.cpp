// The blob draw prop: the copies it reads, the fading band and the
// invisible distance, the hidden "c_" sub-objects, one batch per enabled
// sub-object and a single copy not growing the box.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PickupWorld.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/traversal/pickups/BlobDrawProp.h"

namespace {

// One call to the batch hook: how many copies it was asked to draw and which sub-object they
// belong to. The model and blob pointers are not kept, as no test here looks at them.
struct Batch {
    int count;
    int subObject;
};
// Filled by the hook and emptied in SetUp, so each test counts from zero. It has to live outside
// the fixture, since a lambda without captures cannot reach fixture members.
std::vector<Batch> gBatches;

class BlobDrawPropTest : public PickupWorld {
protected:
    void SetUp() override {
        PickupWorld::SetUp();
        gBatches.clear();
        // The hook is a static member and outlives the test, so the old value must be saved before
        // the next line replaces it. TearDown puts it back.
        saved = BlobDrawProp::pSubmitBatch;
        BlobDrawProp::pSubmitBatch = [](Model*, int count, Model::Blob*, int sub) { gBatches.push_back({count, sub}); };
        StartScene();
    }
    void TearDown() override {
        BlobDrawProp::pSubmitBatch = saved;
        PickupWorld::TearDown();
    }
    // Loads a new chunk with one tuft and returns that tuft. The index runs on over the chunks of
    // a test: the first call returns tuft 0, the second tuft 1. A tuft loaded without Place does
    // not advance the count.
    BlobDrawProp* Place(const std::string& blobs) {
        LoadChunk("[GrassTuft] {\n pos = 0 0 0\n BlobArray {\n" + blobs + " }\n}\n");
        return Get<BlobDrawProp>("GrassTuft", placed++);
    }
    // The extra lines come after pos and before the closing brace, so each must end in its own
    // line break or it would run into the brace.
    static std::string Blob(float x, float z, const char* extra = "") {
        return "  b {\n   pos = " + std::to_string(x) + " 0 " + std::to_string(z) + "\n" + extra + "  }\n";
    }
    void (*saved)(Model*, int, Model::Blob*, int) = nullptr;
    int placed = 0;
};

TEST_F(BlobDrawPropTest, CopiesTakeTheirPlaceTurnScaleAndTheLaterColourLine) {
    BlobDrawProp* p = Place(Blob(10, 20, "   scale = 2 3 4\n   color = 1 0 0 1\n   groundColor = 0 1 0 0.5\n") +
                            Blob(-30, 5, "   rot = 0 1.5707963 0\n"));
    ASSERT_EQ(p->blobCount, 2);
    const Model::Blob& a = p->pBlobs[0];
    EXPECT_FLOAT_EQ(a.localToWorld.m[12], 10.0f);
    EXPECT_FLOAT_EQ(a.localToWorld.m[14], 20.0f);
    // Without a rot line the three diagonal entries hold the plain scale, 2, 3 and 4.
    EXPECT_FLOAT_EQ(a.localToWorld.m[0], 2.0f);
    EXPECT_FLOAT_EQ(a.localToWorld.m[5], 3.0f);
    EXPECT_FLOAT_EQ(a.localToWorld.m[10], 4.0f);
    EXPECT_FLOAT_EQ(a.colour[1], 1.0f) << "groundColor came later";
    EXPECT_FLOAT_EQ(a.colour[3], 0.5f);
    const Model::Blob& b = p->pBlobs[1];
    // The absolute value leaves the direction of the turn open and checks only that the axis has
    // swung fully from x to z.
    EXPECT_NEAR(std::fabs(b.localToWorld.m[2]), 1.0f, 1e-5f) << "a quarter turn of yaw";
    EXPECT_FLOAT_EQ(b.colour[0], 1.0f) << "white by default";
}

TEST_F(BlobDrawPropTest, OnlyTheLastBandFadesAndTheMaximumDistanceIsInvisible) {
    // maxBlobDrawDist 1000; level 7 starts where 1 - d2/m2 = sqrt(1/8).
    const float bandStart = 1000.0f * std::sqrt(1.0f - std::sqrt(0.125f));
    // In order: on the maximum, just short of it, about 805 and 803 on either side of the band's
    // start, and well inside at 100.
    BlobDrawProp* p = Place(Blob(1000, 0) + Blob(999.9f, 0) + Blob(bandStart + 1.0f, 0) + Blob(bandStart - 1.0f, 0) +
                            Blob(100, 0));
    ASSERT_EQ(p->blobCount, 5);
    EXPECT_NEAR(bandStart / 1000.0f, 0.804f, 0.001f);
    for (int i = 0; i < 5; i++) {
        // A value that is neither 0 nor 1 shows which blobs UpdateAlphas writes and which it
        // leaves alone.
        p->pBlobs[i].colour[3] = 0.25f;
    }
    // Seen from the origin, each blob's x is also its distance.
    p->UpdateAlphas(QEVector(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(p->pBlobs[0].colour[3], 0.0f) << "exactly at the maximum";
    EXPECT_NEAR(p->pBlobs[1].colour[3], 0.0f, 0.01f) << "fading out at the far end of the band";
    EXPECT_GT(p->pBlobs[2].colour[3], 0.9f) << "just inside the band, nearly whole";
    EXPECT_FLOAT_EQ(p->pBlobs[3].colour[3], 0.25f) << "nearer blobs keep their record's alpha";
    EXPECT_FLOAT_EQ(p->pBlobs[4].colour[3], 0.25f);
    // A cut from beyond the maximum straight to near keeps the blob hidden.
    p->UpdateAlphas(QEVector(1000.0f, 0.0f, 0.0f));
    // The viewpoint now stands on blob 0, at distance 0. Near blobs are not written, so the 0 from
    // the call before remains.
    EXPECT_FLOAT_EQ(p->pBlobs[0].colour[3], 0.0f);
}

TEST_F(BlobDrawPropTest, CollisionSubObjectsOfEitherCaseAreHiddenAndEachOtherGetsOneBatch) {
    BlobDrawProp* p = Place(Blob(0, 0) + Blob(50, 0) + Blob(0, 70));
    Model* m = p->pModel;
    ASSERT_NE(m, nullptr);
    // The count includes hidden sub-objects, and hiding does not renumber them. That is why the
    // batches below name 0 and 2, not 0 and 1.
    ASSERT_EQ(m->GetNmbrOfSubObjects(SUBOBJECT_MESH), 4);
    EXPECT_TRUE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 0));
    EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 1)) << "C_collide";
    EXPECT_TRUE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 2));
    EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 3)) << "c_low";
    p->SubmitBatches();
    ASSERT_EQ(gBatches.size(), 2u);
    EXPECT_EQ(gBatches[0].subObject, 0);
    EXPECT_EQ(gBatches[1].subObject, 2);
    EXPECT_EQ(gBatches[0].count, 3);
}

TEST_F(BlobDrawPropTest, TheBoxGrowsBySpreadAndNotForOneCopyOrNone) {
    BoundingVolume* box = nullptr;
    {
        // Two copies on the same spot have no spread, so this box serves as the ungrown baseline.
        BlobDrawProp* p = Place(Blob(0, 0) + Blob(0, 0));
        box = p->pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
    }
    // Copied by value, so that later placements cannot alter the baseline through the pointer.
    const BoundingVolume before = *box;
    BlobDrawProp* one = Place(Blob(40, 40));
    const BoundingVolume* oneBox = one->pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
    EXPECT_FLOAT_EQ(oneBox->size.x, before.size.x);
    EXPECT_FLOAT_EQ(oneBox->size.z, before.size.z);
    // The copies span 0 to 300 in x and 0 to 50 in z. The growth is crossed: 50 goes to the box's
    // x and 300 to its z.
    BlobDrawProp* spread = Place(Blob(0, 0) + Blob(300, 0) + Blob(100, 50));
    const BoundingVolume* spreadBox = spread->pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
    EXPECT_FLOAT_EQ(spreadBox->size.x, before.size.x + 50.0f) << "the z range along the local x";
    EXPECT_FLOAT_EQ(spreadBox->size.z, before.size.z + 300.0f) << "the x range along the local z";
    LoadChunk("[GrassTuft] {\n pos = 0 0 0\n BlobArray {\n }\n}\n");
    // Three calls of Place took tufts 0 to 2, so the one loaded directly is number 3.
    BlobDrawProp* none = Get<BlobDrawProp>("GrassTuft", 3);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->blobCount, 0);
    none->SubmitBatches();
    EXPECT_TRUE(gBatches.empty());
}

} // namespace
