/*
 * Checks the pointer list and the object pool built on the same layout: an array with a null at
 * each end, where pFirst marks the border between free slots below it and used ones from it up to
 * the closing null. Adding moves pFirst down and removing moves it up, so the newest entry is at
 * the front and order is not kept on removal. Tests read pFirst[-i] directly to check the free
 * part, and the last one checks that the memory comes from the pushed heap.
 */
#include "engine/core/PtrList.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QEHeap.h"
#include "platform/os.h"
#include "support/TestPlatform.h"

namespace {

struct Item {
    int id;
};

// Walks from the front to the closing null, so the result is newest first. It relies on no entry
// in use being null, which is why Add refuses null.
template <class L, class T = Item>
std::vector<T*> Contents(const L& list) {
    std::vector<T*> out;
    for (T** p = list.Begin(); *p != nullptr; p++) {
        out.push_back(*p);
    }
    return out;
}

// ------------------------------------------------------------ PtrList

class PtrListTest : public testing::Test {
protected:
    void SetUp() override { list.Init("test", 3); }
    void TearDown() override { list.Deinit(); }

    PtrList<Item> list;
    Item a{1}, b{2}, c{3}, d{4};
};

// With capacity 3 an empty list is null, three filled slots, null, and pFirst stands on the last
// null. Free slots must not be null, because a null just below pFirst is what marks the list as
// full.
TEST_F(PtrListTest, StartsEmptyWithFramedFilledSlots) {
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.IsFull());
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.pFirst[0], nullptr);
    for (int i = 1; i <= 3; i++) {
        EXPECT_NE(list.pFirst[-i], nullptr) << "free slot " << i;
    }
    EXPECT_EQ(list.pFirst[-4], nullptr);
}

TEST_F(PtrListTest, AddsAtTheFrontAndRefusesWhenFull) {
    EXPECT_TRUE(list.Add(&a));
    EXPECT_TRUE(list.Add(&b));
    EXPECT_TRUE(list.Add(&c));
    EXPECT_EQ(Contents(list), (std::vector<Item*>{&c, &b, &a}));
    EXPECT_TRUE(list.IsFull());
    // A refused Add must leave pFirst in place; one step further down would take the leading null
    // into the list.
    Item** before = list.pFirst;
    EXPECT_FALSE(list.Add(&d));
    EXPECT_EQ(list.pFirst, before);
    EXPECT_EQ(list.pFirst[-1], nullptr); // the leading null is intact
    EXPECT_EQ(Contents(list), (std::vector<Item*>{&c, &b, &a}));
}

TEST_F(PtrListTest, RefusesNull) {
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_TRUE(list.IsEmpty());
}

// Entries are not shifted to close the gap. From c, b, a, removing a writes c into its slot and
// moves the front up by one, leaving b, c.
TEST_F(PtrListTest, DestroyMovesTheFrontEntryIntoTheHole) {
    struct {
        Item* removed;
        std::vector<Item*> after;
    } const cases[] = {
        {&a, {&b, &c}},     // oldest: the newest takes its place
        {&b, {&c, &a}},     // middle
        {&c, {&b, &a}},     // newest
        {&d, {&c, &b, &a}}, // not listed: unchanged
    };
    for (const auto& k : cases) {
        list.Clear();
        list.Add(&a);
        list.Add(&b);
        list.Add(&c);
        list.Destroy(k.removed);
        EXPECT_EQ(Contents(list), k.after) << "removing " << k.removed->id;
    }
}

// Clear only moves pFirst back to the closing null. a was added first and so lies right below it,
// at pFirst[-1]. The old pointers left behind are not null, so the slots count as free again.
TEST_F(PtrListTest, ClearEmptiesAndSlotsAreReused) {
    list.Add(&a);
    list.Add(&b);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    // The slots keep their old values.
    EXPECT_EQ(list.pFirst[-1], &a);
    EXPECT_EQ(list.pFirst[-2], &b);
    list.Add(&c);
    list.Add(&d);
    list.Add(&a);
    EXPECT_EQ(Contents(list), (std::vector<Item*>{&a, &d, &c}));
    EXPECT_FALSE(list.Add(&b));
}

// Lists without room all point at one shared frame, so no call on one list may write to it or free
// it; the second list is still used after the first has gone.
TEST(PtrListEmptyTest, CapacityZeroSharesAStaticFrame) {
    PtrList<Item> one, two;
    one.Init("zero", 0);
    two.Init("zero", 0);
    EXPECT_EQ(one.pFirst, two.pFirst);
    EXPECT_TRUE(one.IsEmpty());
    Item x{1};
    EXPECT_FALSE(one.Add(&x));
    one.Destroy(&x);
    one.Clear();
    EXPECT_TRUE(Contents(one).empty());
    one.Deinit();
    EXPECT_EQ(one.pFirst, nullptr);
    two.Deinit();
    two.Deinit(); // a second Deinit does nothing
}

// ------------------------------------------------------------ PtrListDL

class PtrListDLTest : public testing::Test {
protected:
    // Before the first Get all three slots are free and hold the object addresses, so pFirst[-3]
    // is the lowest object and pFirst[-1] the one handed out first.
    void SetUp() override {
        pool.Init("pool", 3, sizeof(Item));
        // Object 0 starts the block; the first taken is the last object.
        base = pool.pFirst[-3];
    }
    void TearDown() override { pool.Deinit(); }

    Item* Object(int i) const { return base + i; }

    PtrListDL<Item> pool;
    Item* base = nullptr;
};

TEST_F(PtrListDLTest, HandsOutTheLastObjectsFirstThenNull) {
    EXPECT_TRUE(pool.IsEmpty());
    EXPECT_EQ(pool.Get(), Object(2));
    EXPECT_EQ(pool.Get(), Object(1));
    EXPECT_EQ(pool.Get(), Object(0));
    Item** full = pool.pFirst;
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.pFirst, full);
    EXPECT_TRUE(pool.IsFull());
    // Most recently taken first.
    EXPECT_EQ(Contents(pool), (std::vector<Item*>{Object(0), Object(1), Object(2)}));
    // The objects are usable memory.
    for (Item* p : Contents(pool)) {
        p->id = 7;
    }
}

TEST_F(PtrListDLTest, GivenBackObjectIsTakenNext) {
    pool.Get();
    pool.Get();
    pool.Get();
    // The front object 0 moves into the slot of object 1, and 1 goes to the slot just below the
    // new front, where the next Get looks.
    pool.Destroy(Object(1));
    EXPECT_EQ(Contents(pool), (std::vector<Item*>{Object(0), Object(2)}));
    EXPECT_EQ(pool.Get(), Object(1));
    EXPECT_EQ(pool.Get(), nullptr);
}

TEST_F(PtrListDLTest, DestroySlotSwapsWithTheFront) {
    pool.Get();
    pool.Get();
    pool.Get(); // used: 0, 1, 2
    // Give back the oldest through its slot: the newest moves into it.
    Item** slot = pool.Begin() + 2;
    ASSERT_EQ(*slot, Object(2));
    // This overload takes the slot and needs no search. The two pointers are swapped, not
    // overwritten, since the pool would otherwise lose the address of the returned object.
    pool.Destroy(slot);
    EXPECT_EQ(Contents(pool), (std::vector<Item*>{Object(1), Object(0)}));
    EXPECT_EQ(pool.Get(), Object(2));
}

// Destroy by address looks only among the objects in use. The next Get still returning object 1
// shows that the order of the free slots was not disturbed.
TEST_F(PtrListDLTest, DestroyOfFreeOrForeignObjectChangesNothing) {
    pool.Get(); // 2 in use; 0 and 1 free
    Item foreign{9};
    pool.Destroy(Object(0));
    pool.Destroy(&foreign);
    EXPECT_EQ(Contents(pool), (std::vector<Item*>{Object(2)}));
    EXPECT_EQ(pool.Get(), Object(1));
}

TEST_F(PtrListDLTest, RemovingWhileIteratingVisitsEveryObject) {
    while (pool.Get() != nullptr) {
    }
    int visited = 0;
    for (Item** p = pool.Begin(); *p != nullptr;) {
        visited++;
        pool.Destroy(p);
        // After the swap the front has moved up and p may point at a slot that is now free, so the
        // walk starts again from the new front.
        p = pool.Begin();
    }
    EXPECT_EQ(visited, 3);
    EXPECT_TRUE(pool.IsEmpty());
}

TEST(PtrListDLEmptyTest, CapacityZero) {
    PtrListDL<Item> pool;
    pool.Init("zero", 0, sizeof(Item));
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_TRUE(Contents(pool).empty());
    pool.Deinit();
    EXPECT_EQ(pool.pFirst, nullptr);
}

TEST(PtrListDLLayoutTest, ItemSizeThatIsNotAPointerMultiple) {
    struct Small {
        char bytes[12];
    };
    // Five objects of 12 bytes take 60 bytes, which is no multiple of an 8-byte pointer, so the
    // pointer array behind them needs padding to be aligned.
    PtrListDL<Small> pool;
    pool.Init("odd", 5, (int)sizeof(Small));
    Small* first = pool.Get();
    Small* second = pool.Get();
    EXPECT_EQ(reinterpret_cast<char*>(first) - reinterpret_cast<char*>(second), 12);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.pFirst) % alignof(Small*), 0u);
    // The pointer array lies behind the objects.
    EXPECT_GT(reinterpret_cast<uintptr_t>(pool.pFirst), reinterpret_cast<uintptr_t>(first));
    pool.Deinit();
}

// ------------------------------------------------------------ with a heap

TEST(PtrListHeapTest, ListsComeFromThePushedHeap) {
    TestPlatform_Start();
    void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    // The engine heap needs a current OS heap to take its memory from, so one is made from the
    // whole arena first.
    OSSetCurrentHeap(OSCreateHeap(lo, OSGetArenaHi()));
    QEHeap::InitModule();
    QEHeap heap{};
    heap.Init(64 * 1024, 0, "Test", nullptr);
    heap.Push();

    PtrList<Item> list;
    list.Init("heap list", 8);
    PtrListDL<Item> pool;
    pool.Init("heap pool", 4, sizeof(Item));
    EXPECT_TRUE(heap.ExistsInHeap(list.pFirst));
    EXPECT_TRUE(heap.ExistsInHeap(pool.pFirst));
    Item* item = pool.Get();
    EXPECT_TRUE(heap.ExistsInHeap(item));
    // The list holds only the pointer; the object stays the pool's, so the list can go first.
    EXPECT_TRUE(list.Add(item));
    EXPECT_EQ(list.GetSize(), 1);
    // Freed through the heaps, not the general allocator.
    list.Deinit();
    pool.Deinit();
    EXPECT_EQ(list.pFirst, nullptr);
    EXPECT_EQ(pool.pFirst, nullptr);

    // Both lists have given their memory back by now; the heap is popped before it is destroyed,
    // so it is never current while gone.
    QEHeap::Pop();
    heap.DeInit();
    QEHeap::InitModule();
}

} // namespace
