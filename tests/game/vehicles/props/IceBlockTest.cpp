// The ice block: two to four chunks on every activation, placed the same
// in the block's frame wherever the block stands, growing to their size,
// shown whole by "Shatter" and burst one a frame.
#include "game/vehicles/props/IceBlock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PropsWorld.h"
#include "engine/render/model/Model.h"
#include "game/flow/messages/GameMessages.h"

namespace {

// Used on a matrix axis, this gives the scale along it.
float Length(const QEVector3& v) { return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

class IceBlockTest : public PropsWorld {
protected:
    IceBlock* Block(const char* placement = "pos = 7 0 -13\n") {
        // The type is made once and shared, so two blocks in a test differ in their placement and
        // nothing else.
        if (!type) {
            type = maker.Type<ShatterableDescriptor, IceBlock>("Model = TestIceBlock\nrangAbility = none\n");
        }
        return maker.Make<ShatterableDescriptor, IceBlock>(type, placement);
    }
    // Chunk i's matrix in the block's frame.
    static Matrix Local(IceBlock* b, int i) {
        Matrix inverse, local;
        inverse.InverseSimple(b->pLocalToWorld);
        // Multiplying by the block's inverse takes its position and rotation out of the chunk's
        // world matrix, which makes chunks of blocks in different places comparable.
        local.Multiply(b->chunks[i].pModel->GetLocalToWorld(), &inverse);
        return local;
    }
    void UpdateFrames(IceBlock* b, int n) {
        for (int i = 0; i < n; i++) {
            // Time moves on first, then the block may start a burst, and then the shatter system
            // moves the fragments.
            gb.gameTime += kDt;
            b->Update();
            PXShatter_Update();
        }
    }

    ShatterableDescriptor* type = nullptr;
};

TEST_F(IceBlockTest, EveryActivationGrowsTwoToFourChunksPlacedInTheBlocksFrame) {
    IceBlock* plain = Block();
    IceBlock* turned = Block("pos = 900 40 -300\nrot = 0.3 1.2 -0.2\n");
    ASSERT_NE(plain->chunks[3].pModel, nullptr);
    // Indexed by the number of chunks, hence five entries for counts up to 4.
    int seen[5] = {};
    for (int round = 0; round < 40; round++) {
        SCOPED_TRACE(round);
        QERand_SetSeed(1000 + round);
        plain->Activate();
        // The same seed again gives the second block the same random draws, so count, offsets and
        // sizes must match and the placement is the one difference.
        QERand_SetSeed(1000 + round);
        turned->Activate();
        const int n = plain->ActiveChunks();
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 4);
        seen[n]++;
        // lastChunk is an index, so for three chunks it is 2.
        EXPECT_EQ(plain->lastChunk, n - 1);
        ASSERT_EQ(turned->ActiveChunks(), n);
        for (int i = 0; i < n; i++) {
            const IceBlock::Chunk& c = turned->chunks[i];
            EXPECT_TRUE(c.bActive);
            EXPECT_GE(c.targetScale, 0.5f);
            EXPECT_LT(c.targetScale, 1.0f);
            EXPECT_GE(c.offset.y, -50.0f);
            EXPECT_LT(c.offset.y, 110.0f);
            const Matrix a = Local(plain, i), b = Local(turned, i);
            for (int k = 0; k < 16; k++) {
                EXPECT_NEAR(a.m[k], b.m[k], 1e-3f) << "element " << k;
            }
            // Element 12 is the x of the matrix's translation.
            EXPECT_NEAR(b.m[12], c.offset.x, 1e-3f) << "at its offset in the block's frame";
            EXPECT_NEAR(Length(*c.pModel->GetLocalToWorld()->XAxis3()), 0.02f, 1e-5f) << "starting small";
        }
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[4], 0) << "all of two to four occur";
}

TEST_F(IceBlockTest, ChunksGrowThenShowWholeAndBurstOneAFrame) {
    IceBlock* b = Block("pos = 7 0 -13\nrot = 0 0.7 0\n");
    QERand_SetSeed(7);
    b->Activate();
    const int n = b->ActiveChunks();
    // Three frames are enough to leave the starting size of 0.02 but not to reach the target,
    // which is at least 0.5.
    UpdateFrames(b, 3);
    const IceBlock::Chunk& first = b->chunks[0];
    const float growing = Length(*first.pModel->GetLocalToWorld()->XAxis3());
    EXPECT_GT(growing, 0.02f) << "the growth shows";
    EXPECT_LT(growing, first.targetScale);

    b->SimpleMessage(MSG_SHATTER);
    for (int i = 0; i < n; i++) {
        const IceBlock::Chunk& c = b->chunks[i];
        // The shatter message skips the rest of the growth: scale jumps to its target before the
        // first chunk bursts.
        EXPECT_EQ(c.scale, c.targetScale);
        EXPECT_NEAR(Length(*c.pModel->GetLocalToWorld()->YAxis3()), c.targetScale, 1e-4f) << "whole before the burst";
    }
    ASSERT_EQ(b->shatter.state, 1) << "the block's own shatter runs";
    for (int f = 1; f <= n; f++) {
        UpdateFrames(b, 1);
        // The last chunk goes first. With three chunks, frame 1 bursts chunk 2, frame 2 chunk 1
        // and frame 3 chunk 0, after which lastChunk is -1; Reset brings it back to 0.
        EXPECT_EQ(b->ActiveChunks(), n - f) << "one chunk a frame, frame " << f;
        EXPECT_TRUE(b->chunks[n - f].pShatter->IsActive()) << "its fragments fly";
    }
    EXPECT_EQ(b->lastChunk, -1);
    b->Reset();
    EXPECT_EQ(b->ActiveChunks(), 0);
    EXPECT_EQ(b->lastChunk, 0);
}

TEST_F(IceBlockTest, AShatterBeforeAnyActivationShowsNothing) {
    IceBlock* b = Block();
    b->SimpleMessage(MSG_SHATTER);
    // Four frames would be enough to burst a full set at one a frame. lastChunk staying at 0
    // instead of -1 shows that no burst was counted.
    UpdateFrames(b, 4);
    EXPECT_EQ(b->ActiveChunks(), 0);
    EXPECT_EQ(b->lastChunk, 0);
}
