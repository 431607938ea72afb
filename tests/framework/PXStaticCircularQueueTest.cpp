// The fixed ring of boomerang hands: capacity, dropping the oldest, and
// indices outside the items.
#include "framework/PXStaticCircularQueue.h"

#include <gtest/gtest.h>

namespace {

TEST(PXStaticCircularQueue, AFullRingDropsItsOldest) {
    PXStaticCircularQueue<int, 4> q;
    // The capacity is 3 of the 4 slots, so the ring has to wrap at the capacity set here and not
    // at the template's slot count.
    q.SetCapacity(3);
    for (int i = 1; i <= 4; i++) {
        *q.Add() = i;
    }
    ASSERT_EQ(q.GetCount(), 3);
    EXPECT_EQ(*q.Get(0), 2) << "the fourth Add dropped the first";
    EXPECT_EQ(*q.Get(2), 4);
    EXPECT_EQ(q.Get(-1), nullptr);
    EXPECT_EQ(q.Get(3), nullptr);
    q.RemoveHead();
    // The ring now holds 3 and 4. Adding 5 fills it and adding 6 drops the 3, which leaves 4, 5
    // and 6.
    EXPECT_EQ(*q.Get(0), 3);
    *q.Add() = 5;
    *q.Add() = 6;
    EXPECT_EQ(*q.Get(0), 4) << "wraps at the capacity";
    EXPECT_EQ(*q.Get(2), 6);
}

TEST(PXStaticCircularQueue, TheCapacityStaysWithinTheSlots) {
    PXStaticCircularQueue<int, 4> q;
    q.SetCapacity(7);
    EXPECT_EQ(q.GetCapacity(), 4);
    q.SetCapacity(0);
    EXPECT_EQ(q.Add(), nullptr) << "no slot to fill";
    EXPECT_EQ(q.GetCount(), 0);
    q.RemoveHead();
    EXPECT_EQ(q.Get(0), nullptr);
}

} // namespace
