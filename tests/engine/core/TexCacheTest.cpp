// Texture memory: the cache regions per map id and the preloaded segments,
// whose runs never cross from one bank to the other.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/TexCache_GC.h"
#include "platform/gx/GxTestUtil.h"

namespace {

class TexCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        Init_TexCache();
    }
    void TearDown() override { GXSetTexRegionCallback(nullptr); }
    // Holds exactly the segments listed, each alone.
    void UseOnly(const std::vector<int>& used) {
        for (int k : used) {
            gPreloadedSegments[k].bUsed = 1;
            noOfAllocatedTMemPreloadedRegions++;
        }
    }
    static int Index(const QEPreloadedSegment* s) { return s ? (int)(s - gPreloadedSegments) : -1; }
};

TEST_F(TexCacheTest, EachMapIdHasItsOwnRegionInBothBanks) {
    EXPECT_EQ(plat::GX_State().texRegionCallback, &TexRegionCallback);
    for (int id = 0; id < 8; id++) {
        GXTexRegion* r = TexRegionCallback(nullptr, (GXTexMapID)id);
        EXPECT_EQ(r, &gTexCacheRegions[id].region);
        EXPECT_EQ(r->tmemEven, (u32)id * 32768) << id;
        EXPECT_EQ(r->tmemOdd, 524288 + (u32)id * 32768) << id;
        EXPECT_EQ(r->sizeEven, 32768u);
        EXPECT_EQ(r->sizeOdd, 32768u);
        EXPECT_EQ(gTexCacheRegions[id].user[0], 0u);
    }
    // Ids beyond 7 wrap onto the eight regions.
    EXPECT_EQ(TexRegionCallback(nullptr, (GXTexMapID)11), &gTexCacheRegions[3].region);
    // No region reaches into the preloaded halves.
    EXPECT_LE(gTexCacheRegions[7].region.tmemEven + 32768, gPreloadedSegments[0].address);
    EXPECT_LE(gTexCacheRegions[7].region.tmemOdd + 32768, gPreloadedSegments[8].address);
}

TEST_F(TexCacheTest, SegmentsLieInTheUpperHalfOfEachBank) {
    for (int k = 0; k < 16; k++) {
        u32 want = k < 8 ? 262144 + (u32)k * 32768 : 786432 + (u32)(k - 8) * 32768;
        EXPECT_EQ(gPreloadedSegments[k].address, want) << k;
    }
}

TEST_F(TexCacheTest, RequestSizes) {
    struct Case {
        int size;
        int segments; // 0: refused
    } cases[] = {
        {-1, 0}, {0, 0}, {16383, 0}, {16384, 1}, {32768, 1}, {32769, 2},
        {262144, 8}, {262145, 0}, {0x7FFFFFFF, 0},
    };
    for (const Case& c : cases) {
        Init_TexCache();
        u32 address = 0xDEAD;
        QEPreloadedSegment* s = RequestPreloadedTextureRegion(c.size, &address);
        EXPECT_EQ(noOfAllocatedTMemPreloadedRegions, c.segments) << c.size;
        if (!c.segments) {
            EXPECT_EQ(s, nullptr) << c.size;
            EXPECT_EQ(address, 0xDEADu) << c.size;
            continue;
        }
        ASSERT_EQ(s, &gPreloadedSegments[0]) << c.size;
        EXPECT_EQ(address, 262144u);
        // The allocation is one chain of consecutive segments.
        int n = 0;
        for (QEPreloadedSegment* p = s; p; p = p->pNext, n++) {
            EXPECT_EQ(p, &gPreloadedSegments[n]);
            EXPECT_TRUE(p->bUsed);
        }
        EXPECT_EQ(n, c.segments);
        EXPECT_FALSE(gPreloadedSegments[n].bUsed);
    }
}

TEST_F(TexCacheTest, RunsStayWithinOneBank) {
    struct Case {
        std::vector<int> used;
        int size;
        int start; // -1: refused
    } cases[] = {
        // Only 6, 7, 8, 9 and 10 free: three segments go to 8, not 6.
        {{0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15}, 3 * 32768, 8},
        // Two still fit before the bank's end.
        {{0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15}, 2 * 32768, 6},
        // One takes the first free segment.
        {{0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15}, 16384, 6},
        // A used segment inside a run moves the scan past it.
        {{2, 9}, 3 * 32768, 3},
        {{0, 7}, 8 * 32768, 8},
        // Seven free segments, but no bank holds eight of them together.
        {{0, 15, 3, 4, 11, 12, 13, 14, 9}, 5 * 32768, -1},
        {{3, 12}, 8 * 32768, -1},
        // All sixteen used.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16384, -1},
        // More needed than are free.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 3 * 32768, -1},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        const Case& c = cases[i];
        Init_TexCache();
        UseOnly(c.used);
        u32 address = 0;
        QEPreloadedSegment* s = RequestPreloadedTextureRegion(c.size, &address);
        EXPECT_EQ(Index(s), c.start) << i;
        if (s) {
            EXPECT_EQ(address, s->address) << i;
        }
    }
}

TEST_F(TexCacheTest, ReleaseFreesTheWholeChainOnly) {
    QEPreloadedSegment* a = RequestPreloadedTextureRegion(3 * 32768, nullptr);
    QEPreloadedSegment* b = RequestPreloadedTextureRegion(2 * 32768, nullptr);
    ASSERT_EQ(Index(a), 0);
    ASSERT_EQ(Index(b), 3);
    EXPECT_EQ(noOfAllocatedTMemPreloadedRegions, 5);
    ReleasePreloadedTextureRegion(a);
    EXPECT_EQ(noOfAllocatedTMemPreloadedRegions, 2);
    for (int k = 0; k < 3; k++) {
        EXPECT_FALSE(gPreloadedSegments[k].bUsed);
        EXPECT_EQ(gPreloadedSegments[k].pNext, nullptr);
    }
    EXPECT_TRUE(gPreloadedSegments[3].bUsed);
    EXPECT_EQ(gPreloadedSegments[3].pNext, &gPreloadedSegments[4]);
    // A record that is none of the sixteen, null, and a second release are
    // ignored.
    QEPreloadedSegment stranger = {};
    stranger.bUsed = 1;
    ReleasePreloadedTextureRegion(&stranger);
    ReleasePreloadedTextureRegion(nullptr);
    ReleasePreloadedTextureRegion(a);
    EXPECT_EQ(noOfAllocatedTMemPreloadedRegions, 2);
    // The freed room is found again: three segments fit before b.
    EXPECT_EQ(Index(RequestPreloadedTextureRegion(3 * 32768, nullptr)), 0);
}

} // namespace
