/*
 * Exercises the heap allocator through its handle: placement, reuse, merging, the largest request
 * it grants, and frees it must ignore. The tests take the result of OSCheckHeap before and after
 * their calls, since a damaged or leaking heap shows up as a changed figure. Each test gets a new
 * 64 KiB heap from the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/os.h"
#include "support/TestPlatform.h"

namespace {

class OSHeap : public ::testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Restart(PlatformOptions{});
        u8* lo = (u8*)OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 2);
        heap = OSCreateHeap(lo, lo + 64 * 1024);
        // A fatal failure in SetUp skips the test body, so no test runs with a negative handle.
        ASSERT_GE(heap, 0);
    }
    OSHeapHandle heap = -1;
};

} // namespace

TEST_F(OSHeap, BlocksAreAlignedAndFreedSpaceIsReused) {
    long whole = OSCheckHeap(heap);
    void* a = OSAllocFromHeap(heap, 1);
    void* b = OSAllocFromHeap(heap, 100);
    void* c = OSAllocFromHeap(heap, 5000);
    ASSERT_TRUE(a && b && c);
    for (void* p : {a, b, c}) {
        EXPECT_EQ((uintptr_t)p % 32, 0u);
    }
    EXPECT_LT((u8*)a, (u8*)b);
    EXPECT_LT((u8*)b, (u8*)c);
    OSFreeToHeap(heap, b);
    // Blocks a and c are still held, so only the gap between them can give this address back.
    EXPECT_EQ(OSAllocFromHeap(heap, 64), b) << "first fit takes the freed block";
    OSFreeToHeap(heap, a);
    OSFreeToHeap(heap, b);
    OSFreeToHeap(heap, c);
    EXPECT_EQ(OSCheckHeap(heap), whole) << "freed neighbours merge back into one block";
}

TEST_F(OSHeap, CheckHeapIsTheLargestGrantableRequest) {
    long most = OSCheckHeap(heap);
    EXPECT_EQ(OSAllocFromHeap(heap, (u32)most + 1), nullptr);
    void* p = OSAllocFromHeap(heap, (u32)most);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(OSCheckHeap(heap), 0);
    OSFreeToHeap(heap, p);
}

TEST_F(OSHeap, BadFreesAreIgnored) {
    void* a = OSAllocFromHeap(heap, 64);
    long before = OSCheckHeap(heap);
    // The pointer is still 32-byte aligned, so alignment alone can't expose it.
    OSFreeToHeap(heap, (u8*)a + 32); // not a block start
    OSFreeToHeap(heap, nullptr);
    OSFreeToHeap(heap + 1, a); // no such heap
    EXPECT_EQ(OSCheckHeap(heap), before);
    OSFreeToHeap(heap, a);
    OSFreeToHeap(heap, a); // twice
    EXPECT_GT(OSCheckHeap(heap), before);
}

TEST_F(OSHeap, DataThatCopiesAHeaderIsNoBlock) {
    // A block's data may hold anything, its own header's bytes too: a free
    // of a pointer behind such a copy is still not a free of a block, and
    // leaves the data alone.
    u8* a = (u8*)OSAllocFromHeap(heap, 64);
    ASSERT_NE(a, nullptr);
    memset(a, 0, 64);
    // Puts the 32 bytes that precede the block in front of a + 32, so that address looks just like
    // a block start.
    memcpy(a, a - 32, 32);
    std::vector<u8> before(a, a + 64);
    long largest = OSCheckHeap(heap);
    OSFreeToHeap(heap, a + 32);
    EXPECT_EQ(std::vector<u8>(a, a + 64), before);
    EXPECT_EQ(OSCheckHeap(heap), largest);
    OSFreeToHeap(heap, a);
}
