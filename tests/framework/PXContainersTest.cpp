// The fixed containers and one-value messages.
#include <gtest/gtest.h>

#include "engine/core/math/QEVector.h"
#include "framework/PXCircularQueue.h"
#include "framework/PXDataMessage.h"
#include "framework/PXFixedQueue.h"
#include "framework/StructList.h"

namespace {

struct Item {
    int value;
};

// Slots are taken from the end of the array downwards, so the live items run from firstUsed up to
// end with the newest first.
TEST(PXContainers, StructListKeepsLiveItemsPacked) {
    StructList<Item> list;
    list.Init("items", 3);
    EXPECT_EQ(list.Count(), 0);
    Item* a = list.Take();
    Item* b = list.Take();
    Item* c = list.Take();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(list.Take(), nullptr) << "full";
    a->value = 1;
    b->value = 2;
    c->value = 3;
    EXPECT_EQ(list.firstUsed, c);
    // The hole is filled with the item at firstUsed, which then moves up one slot. Pointers held
    // across Destroy may therefore name another item: a now reads 3, and c's old slot is free.
    list.Destroy(a);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(a->value, 3) << "c moved into a's slot";
    EXPECT_EQ(b->value, 2);
    std::vector<int> live;
    for (Item* p = list.firstUsed; p < list.end; p++) {
        live.push_back(p->value);
    }
    EXPECT_EQ(live, (std::vector<int>{2, 3}));
    // Here the destroyed item is itself the first, so the remaining 3 stays where it is.
    list.Destroy(list.firstUsed);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.firstUsed->value, 3);
    EXPECT_NE(list.Take(), nullptr) << "a freed slot is taken again";
    list.Deinit();
    EXPECT_EQ(list.items, nullptr);
}

TEST(PXContainers, CircularQueueDropsTheOldest) {
    PXCircularQueue<QEVector3> q;
    EXPECT_EQ(q.items, nullptr);
    q.Init(3);
    EXPECT_EQ(q.Last(), nullptr) << "empty";
    // Five adds into three slots overwrite 1 and 2, leaving 3, 4, 5 with index 0 the oldest.
    for (int i = 1; i <= 5; i++) {
        q.Add()->x = (float)i;
    }
    EXPECT_EQ(q.count, 3);
    EXPECT_EQ(q.Get(0)->x, 3.0f);
    EXPECT_EQ(q.Get(1)->x, 4.0f);
    EXPECT_EQ(q.Get(2)->x, 5.0f);
    EXPECT_EQ(q.Last()->x, 5.0f);
    q.Deinit();
    EXPECT_EQ(q.items, nullptr);
    EXPECT_EQ(q.capacity, 0);
    EXPECT_EQ(q.count, 0);

    PXCircularQueue<int> one;
    // With one slot every add lands on the same place, so 8 replaces 7 and the count stays at 1.
    one.Init(1);
    *one.Add() = 7;
    *one.Add() = 8;
    EXPECT_EQ(*one.Last(), 8);
    EXPECT_EQ(one.count, 1);
    one.Deinit();
}

TEST(PXContainers, ACircularQueueWithoutSlotsIsRefused) {
    PXCircularQueue<int> q;
#ifdef NDEBUG
    // With NDEBUG the assertion is compiled out, so Init itself has to leave the queue empty and
    // Add has to return null.
    q.Init(0);
    EXPECT_EQ(q.items, nullptr);
    EXPECT_EQ(q.Add(), nullptr) << "no division by a capacity of 0";
    EXPECT_EQ(q.Last(), nullptr);
    q.Deinit();
#else
    EXPECT_DEATH(q.Init(0), "at least one");
#endif
}

TEST(PXContainers, FixedQueueHoldsTheLastN) {
    PXFixedQueue<int, 10> q;
    EXPECT_EQ(q.GetCount(), 0u);
    for (int i = 1; i <= 12; i++) {
        q.Add(i);
        // The front stays 1 until the tenth add; the eleventh drops 1 and makes it 2, the twelfth
        // makes it 3.
        EXPECT_EQ(q.GetItem(0), i <= 10 ? 1 : i - 9) << i;
    }
    EXPECT_EQ(q.GetCount(), 10u);
    for (unsigned int i = 0; i < 10; i++) {
        EXPECT_EQ(q.GetItem(i), (int)i + 3);
    }
}

TEST(PXContainers, DataMessageCarriesItsIdAndValue) {
    PXDataMessage<QEVector3, 1047> m;
    EXPECT_EQ(m.data, 0) << "argument word cleared";
    m.Init(QEVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m.id, 1047);
    EXPECT_EQ(m.value.y, 2.0f);
    PXDataMessage<float, 1035> f;
    f.Init(0.5f);
    // Seen through the base pointer, just the id tells which value type the message holds.
    QEMessage* sent = &f;
    ASSERT_EQ(sent->id, 1035);
    using FloatMsg = PXDataMessage<float, 1035>;
    // static_cast checks nothing at run time, hence the id is asserted first. The alias keeps the
    // comma of the template arguments from splitting the macro's arguments.
    EXPECT_EQ(static_cast<FloatMsg*>(sent)->value, 0.5f);
}

} // namespace
