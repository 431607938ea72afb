/*
 * Exercises a heap whose plain allocations climb from the bottom while temporary blocks descend
 * from the top, the latter entered in a record table. The fixture starts the OS heap, clears the
 * heap registry and the static counters, then pushes a main heap on which the tests build nested
 * and separate heaps. Helpers read the record table to show where a block was entered. Conditions
 * that stop the program run in child processes, driven by a table of actions and expected
 * messages.
 */
#include "engine/core/QEHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/os.h"
#include "support/TestPlatform.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#endif

namespace {

const int kMainSize = 1 << 20;
const int kMainTemp = 16;

uintptr_t Down32(uintptr_t p) { return p & ~(uintptr_t)31; }
// Adding 31 before clearing the low five bits moves 33 up to 64 and leaves 32 where it is.
uintptr_t Up32(uintptr_t p) { return (p + 31) & ~(uintptr_t)31; }

bool InArena(const void* p) {
    return (const u8*)p >= OSGetArenaBase() && (const u8*)p < OSGetArenaBase() + OSGetArenaSize();
}

u8* MainAlloc(int size) { return (u8*)gMainHeap.Alloc(size, __FILE__, __LINE__); }
u8* TAlloc(QEHeap& heap, int size, bool bAllowFail = false) {
    return (u8*)heap.TAlloc(size, __FILE__, __LINE__, bAllowFail);
}

// A heap inside the heap that is current, the way a chunk slot makes its own.
void InitNested(QEHeap& heap, int size, int tempCount, const char* name) {
    heap.Init(size, tempCount, name, QEHeap::Current()->Alloc(size, __FILE__, __LINE__));
}

int RecordIndex(const QEHeap& heap, const void* block) {
    for (int i = 0; i < heap.GetTempCount(); i++) {
        // A size of -1 marks a free record, so the size is tested as well as the address: a match
        // on the address alone could be a block already freed.
        if (heap.GetTempTable()[i].size != -1 && heap.GetTempTable()[i].address == block) {
            return i;
        }
    }
    return -1;
}

int gDestroyed = 0;
struct Obj {
    explicit Obj(int v) : value(v) {}
    ~Obj() { gDestroyed++; }
    int value;
    char payload[40];
};

// Every test starts with a fresh OS heap over the arena and a pushed main heap
// taken from it.
class QEHeapTest : public testing::Test {
protected:
    void SetUp() override {
        // The order matters: the main heap is initialised with a null memory pointer and so draws
        // on the OS heap, which has to exist by then, and the registry is cleared before a heap
        // enters it.
        TestPlatform_StartOsHeap();
        QEHeap::InitModule();
        QEHeap::SetTempMemOverrideStatus(false);
        QEHeap::peak = QEHeap::mainHeapPeak = QEHeap::tempHeapPeak = 0;
        gMainHeap.Init(kMainSize, kMainTemp, "Main", nullptr);
        gMainHeap.Push();
        gDestroyed = 0;
    }
    void TearDown() override {
        QEHeap::SetTempMemOverrideStatus(false);
        // The stack and the registry are emptied because nested and other are members of the
        // fixture and go away with it, while the static tables would still point at them.
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
    }

    QEHeap nested{};
    QEHeap other{};
};

// ------------------------------------------------------------ bump memory

TEST_F(QEHeapTest, InitLaysOutHeapWithTableBehindEnd) {
    EXPECT_EQ(&gMainHeap, QEHeap::Main());
    EXPECT_EQ(&gMainHeap, QEHeap::Current());
    EXPECT_EQ(kMainSize, gMainHeap.GetEnd() - gMainHeap.GetStart());
    // With memory from the OS heap the table comes on top of the requested size: the whole of
    // kMainSize lies between start and end, and the records begin at end.
    EXPECT_EQ((const void*)gMainHeap.GetEnd(), (const void*)gMainHeap.GetTempTable());
    EXPECT_EQ(gMainHeap.GetEnd(), gMainHeap.GetTempBottom());
    EXPECT_EQ(0xCD, gMainHeap.GetStart()[0]);
    EXPECT_EQ(0xCD, gMainHeap.GetEnd()[-1]);
    EXPECT_EQ(-1, gMainHeap.GetTempTable()[kMainTemp - 1].size);

    // Supplied memory keeps the table inside it; names are cut to 15.
    InitNested(nested, 4096, 4, "AVeryLongHeapName");
    EXPECT_EQ(4096 - 4 * (int)sizeof(QEHeapTempRecord), nested.GetEnd() - nested.GetStart());
    EXPECT_STREQ("AVeryLongHeapNa", nested.GetName());
    EXPECT_EQ(1, nested.bMemorySupplied);
}

TEST_F(QEHeapTest, OneByteAllocationsStart32BytesApart) {
    u8* a = MainAlloc(1);
    u8* b = MainAlloc(1);
    EXPECT_EQ(0u, (uintptr_t)a % 32);
    // Rounding is applied to the start of the next block, not to the end of the last: a ends at a
    // + 1 and b moves up to a + 32.
    EXPECT_EQ(a + 32, b);
    EXPECT_EQ(b + 1, gMainHeap.GetTop()); // the size itself is not rounded
}

TEST_F(QEHeapTest, ReleaseRestoresTopAndKeepsEarlierBlocks) {
    u8* before = MainAlloc(40);
    memset(before, 0x5A, 40);
    u8* topAtMark = gMainHeap.GetTop();
    void* mark = gMainHeap.Mark();
    EXPECT_EQ(topAtMark, mark);
    // Mark forgets the latest allocation. Otherwise a ReAlloc after the mark could resize an
    // earlier block in place and push it past the point that Release returns to.
    EXPECT_EQ(nullptr, gMainHeap.lastAlloc);

    MainAlloc(1000);
    void* inner = gMainHeap.Mark();
    MainAlloc(3);
    EXPECT_EQ(inner, gMainHeap.Release(inner));
    EXPECT_EQ(mark, gMainHeap.Release(mark));

    EXPECT_EQ(topAtMark, gMainHeap.GetTop());
    EXPECT_EQ(0, gMainHeap.GetMarkCount());
    EXPECT_EQ(nullptr, gMainHeap.lastAlloc);
    EXPECT_EQ(before + 64, MainAlloc(1));
    for (int i = 0; i < 40; i++) {
        ASSERT_EQ(0x5A, before[i]) << i;
    }
}

TEST_F(QEHeapTest, AllocationMayComeUpToJustBelowTempBottom) {
    InitNested(nested, 1024, 0, "Small");
    // The end of a block has to stay below the temp bottom, which is the heap's end here, so 1023
    // of 1024 bytes is the most that fits.
    u8* p = (u8*)nested.Alloc(1023, __FILE__, __LINE__);
    EXPECT_EQ(nested.GetStart(), p);
    EXPECT_EQ(nested.GetEnd() - 1, nested.GetTop());
}

// -------------------------------------------------------- temporary blocks

TEST_F(QEHeapTest, FirstTempBlockLandsBelowEndInRecordZero) {
    const QEHeapTempRecord* table = gMainHeap.GetTempTable();
    // The sizes sit on both sides of the 32-byte steps. With an end on a multiple of 32, sizes 0
    // to 31 start 32 bytes below it and size 32 starts 64 below, because one byte more than the
    // size is set aside before rounding down. That byte also gives size 0 an address below the
    // end.
    for (int size : {0, 1, 31, 32, 100, 4096}) {
        SCOPED_TRACE(size);
        u8* t = TAlloc(gMainHeap, size);
        EXPECT_EQ((u8*)Down32((uintptr_t)gMainHeap.GetEnd() - size - 1), t);
        EXPECT_EQ(t, table[0].address);
        EXPECT_EQ(size, table[0].size);
        EXPECT_EQ(t, gMainHeap.GetTempBottom());
        EXPECT_EQ(size, gMainHeap.GetTempUsed());
        gMainHeap.TFree(t, __FILE__, __LINE__);
        EXPECT_EQ(-1, table[0].size);
        EXPECT_EQ(gMainHeap.GetEnd(), gMainHeap.GetTempBottom());
        EXPECT_EQ(0, gMainHeap.GetTempUsed());
    }
}

TEST_F(QEHeapTest, FreeingLowestRaisesTempBottomAndMiddleGapIsReused) {
    u8* a = TAlloc(gMainHeap, 100);
    u8* b = TAlloc(gMainHeap, 200);
    u8* c = TAlloc(gMainHeap, 50);
    // From an end E on a multiple of 32, a starts at E - 128, b at E - 352 and c at E - 416.
    ASSERT_TRUE(a > b && b > c);
    EXPECT_EQ(c, gMainHeap.GetTempBottom());

    gMainHeap.TFree(c, __FILE__, __LINE__);
    EXPECT_EQ(b, gMainHeap.GetTempBottom());
    EXPECT_EQ(300, gMainHeap.GetTempUsed());

    c = TAlloc(gMainHeap, 50);
    // Freeing the middle block leaves the bottom alone, as c still lies below. The gap runs from c
    // + 50 up to a, 238 bytes.
    gMainHeap.TFree(b, __FILE__, __LINE__);
    EXPECT_EQ(c, gMainHeap.GetTempBottom());

    // Too big for the gap: goes below c, in the next free record.
    u8* big = TAlloc(gMainHeap, 300);
    EXPECT_LT(big, c);
    // Record 1 is free at this point, yet big gets record 3. Together with reuse in record 1 this
    // leaves the table in falling address order: a, reuse, c, big.
    EXPECT_EQ(3, RecordIndex(gMainHeap, big));
    // Fits the gap: lands at its top, in the freed record.
    u8* reuse = TAlloc(gMainHeap, 150);
    EXPECT_EQ((u8*)Down32((uintptr_t)a - 150 - 1), reuse);
    EXPECT_EQ(1, RecordIndex(gMainHeap, reuse));
    EXPECT_EQ(big, gMainHeap.GetTempBottom());
    EXPECT_EQ(100 + 50 + 300 + 150, gMainHeap.GetTempUsed());
}

TEST_F(QEHeapTest, TAllocWithAllowFailReturnsNullWhenNothingFits) {
    struct Case {
        const char* what;
        int bump;         // bytes allocated from the bump area first
        int blocks[2];    // temporary blocks taken first (0: none)
        int size;
    };
    // Small heap: 1024 bytes with two records, so end is start + 976.
    const Case cases[] = {
        {"every record in use", 0, {16, 16}, 1},
        {"bigger than the heap", 0, {0, 0}, 2000},
        {"bump area in the way", 800, {0, 0}, 161},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QEHeap small{};
        InitNested(small, 1024, 2, "Small");
        // In the third case the bump area ends at 800 and the heap at 976, which leaves 176 bytes.
        // A size of 161 comes to 192 when rounded up to a multiple of 32, whereas the 160 tried
        // after the loop fits.
        if (c.bump) {
            small.Alloc(c.bump, __FILE__, __LINE__);
        }
        for (int b : c.blocks) {
            if (b) {
                ASSERT_NE(nullptr, TAlloc(small, b));
            }
        }
        int usedBefore = small.GetTempUsed();
        EXPECT_EQ(nullptr, TAlloc(small, c.size, true));
        EXPECT_EQ(usedBefore, small.GetTempUsed());
        // small goes out of scope with this pass, so it has to leave the registry first, or the
        // static table would keep a pointer to a dead object.
        small.DeInit();
    }
    // The bump case again with a block that just fits above top.
    InitNested(nested, 1024, 2, "Small");
    nested.Alloc(800, __FILE__, __LINE__);
    EXPECT_EQ(nested.GetStart() + 800, TAlloc(nested, 160, true));
}

TEST_F(QEHeapTest, TReAllocMovesContentsToNewBlock) {
    u8* t = TAlloc(gMainHeap, 64);
    memset(t, 0x11, 64);
    u8* grown = (u8*)gMainHeap.TReAlloc(t, 128, __FILE__, __LINE__);
    ASSERT_NE(nullptr, grown);
    // The block isn't extended, even though it is the only one: a new one is taken, the 64 bytes
    // are copied and the old record is freed, which leaves 128 in use and not 192.
    EXPECT_NE(t, grown);
    EXPECT_EQ(-1, RecordIndex(gMainHeap, t));
    EXPECT_EQ(128, gMainHeap.GetTempUsed());
    for (int i = 0; i < 64; i++) {
        ASSERT_EQ(0x11, grown[i]) << i;
    }
    int notTemp = 0;
    // A pointer without a record gives null here, whereas ReAlloc stops the program for a block it
    // doesn't know.
    EXPECT_EQ(nullptr, gMainHeap.TReAlloc(&notTemp, 8, __FILE__, __LINE__));
}

// ------------------------------------------------- free, delete, override

TEST_F(QEHeapTest, DeleteInsideNestedHeapLeavesBothHeapsUnchanged) {
    InitNested(nested, 4096, 4, "Chunk0");
    nested.Push();
    Obj* o = QE_NEW Obj(7);
    Obj* arr = QE_NEW Obj[3]{Obj(1), Obj(2), Obj(3)};
    // Popped before the deletes, so that delete can't rely on the current heap and has to find the
    // owner by address.
    nested.Pop();
    ASSERT_TRUE(nested.ExistsInHeap(o));
    ASSERT_TRUE(nested.ExistsInHeap(arr));
    EXPECT_EQ(7, o->value);

    u8* mainTop = gMainHeap.GetTop();
    u8* nestedTop = nested.GetTop();
    delete o;
    delete[] arr;
    EXPECT_EQ(4, gDestroyed);
    EXPECT_EQ(mainTop, gMainHeap.GetTop());
    EXPECT_EQ(nestedTop, nested.GetTop());
    EXPECT_EQ(gMainHeap.GetEnd(), gMainHeap.GetTempBottom());
    EXPECT_EQ(nested.GetEnd(), nested.GetTempBottom());
}

void FreeThroughCurrent(QEHeap*, void* block) { QEHeap::Current()->Free(block, __FILE__, __LINE__); }

TEST_F(QEHeapTest, TempBlocksGoBackToTheTableOfTheirOwnHeap) {
    InitNested(nested, 4096, 4, "Chunk0");
    other.Init(4096, 4, "Other", nullptr);
    struct Case {
        const char* what;
        QEHeap* owner;
        void (*release)(QEHeap* owner, void* block);
    };
    const Case cases[] = {
        {"delete, main heap", &gMainHeap, [](QEHeap*, void* b) { ::operator delete(b); }},
        {"delete, nested heap", &nested, [](QEHeap*, void* b) { ::operator delete(b); }},
        {"own Free, nested heap", &nested, [](QEHeap* h, void* b) { h->Free(b, __FILE__, __LINE__); }},
        {"nested heap's Free, main block", &gMainHeap, FreeThroughCurrent},
        {"nested heap's Free, other heap's block", &other, FreeThroughCurrent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nested.Push(); // the last cases free through the nested heap
        u8* t = TAlloc(*c.owner, 100);
        c.release(c.owner, t);
        nested.Pop();
        // Whichever heap was asked, the record has to vanish from the owner's table; one left
        // behind would hold down its temp bottom.
        EXPECT_EQ(-1, RecordIndex(*c.owner, t));
        EXPECT_EQ(0, c.owner->GetTempUsed());
        EXPECT_EQ(c.owner->GetEnd(), c.owner->GetTempBottom());
    }
}

TEST_F(QEHeapTest, OverrideTurnsNewOnNestedHeapIntoMainTempBlock) {
    InitNested(nested, 4096, 4, "Chunk0");
    nested.Push();
    u8* mainTop = gMainHeap.GetTop();
    u8* nestedTop = nested.GetTop();

    QEHeap::ActivateTempMemOverride();
    QEHeap::ActivateTempMemOverride();
    QEHeap::DeactivateTempMemOverride(); // the counter nests
    ASSERT_TRUE(QEHeap::IsTempMemOverrideActive());
    Obj* o = QE_NEW Obj(3);
    // Called on nested directly and still redirected: the override applies to Alloc itself and not
    // only to the new operator.
    u8* viaAlloc = (u8*)nested.Alloc(10, __FILE__, __LINE__);
    QEHeap::DeactivateTempMemOverride();
    EXPECT_FALSE(QEHeap::IsTempMemOverrideActive());

    EXPECT_GE(RecordIndex(gMainHeap, o), 0);
    EXPECT_GE(RecordIndex(gMainHeap, viaAlloc), 0);
    EXPECT_EQ(mainTop, gMainHeap.GetTop());
    EXPECT_EQ(nestedTop, nested.GetTop());
    EXPECT_EQ(-1, RecordIndex(nested, o));

    delete o;
    EXPECT_EQ(1, gDestroyed);
    EXPECT_EQ(-1, RecordIndex(gMainHeap, o));
    EXPECT_EQ(10, gMainHeap.GetTempUsed());
}

TEST_F(QEHeapTest, PlainNewAndNewWithoutHeapStayOnGeneralAllocator) {
    InitNested(nested, 4096, 0, "Chunk0");
    nested.Push();
    u8* nestedTop = nested.GetTop();
    std::string* s = new std::string(300, 'x');
    std::vector<int> v(1000, 5);
    EXPECT_FALSE(InArena(s));
    EXPECT_FALSE(InArena(s->data()));
    EXPECT_FALSE(InArena(v.data()));
    EXPECT_EQ(nestedTop, nested.GetTop());
    delete s;

    // With no heap on the stack, QE_NEW falls back to the general allocator. The delete that
    // follows has to recognise that the block belongs to no heap.
    while (QEHeap::Pop()) {
    }
    Obj* o = QE_NEW Obj(9);
    EXPECT_FALSE(InArena(o));
    EXPECT_EQ(9, o->value);
    delete o;
    EXPECT_EQ(1, gDestroyed);
}

// --------------------------------------------------------------- ReAlloc

TEST_F(QEHeapTest, ReAllocResizesLatestAllocationInPlace) {
    u8* a = MainAlloc(10);
    EXPECT_EQ(a, gMainHeap.ReAlloc(a, 100, __FILE__, __LINE__));
    EXPECT_EQ(a + 100, gMainHeap.GetTop());
    EXPECT_EQ(a, gMainHeap.ReAlloc(a, 5, __FILE__, __LINE__));
    EXPECT_EQ(a + 5, gMainHeap.GetTop());
    // A null block is a new allocation of the current heap.
    EXPECT_EQ(a + 32, gMainHeap.ReAlloc(nullptr, 1, __FILE__, __LINE__));
}

TEST_F(QEHeapTest, ReAllocOfOtherBlocksCopiesWhatBelongsToThem) {
    // After a mark the heap no longer knows the block as its latest.
    u8* a = MainAlloc(16);
    memset(a, 0x7E, 16);
    void* mark = gMainHeap.Mark();
    u8* topBefore = gMainHeap.GetTop();
    u8* b = (u8*)gMainHeap.ReAlloc(a, 64, __FILE__, __LINE__);
    EXPECT_EQ((u8*)Up32((uintptr_t)topBefore), b);
    EXPECT_EQ(b + 64, gMainHeap.GetTop());
    for (int i = 0; i < 16; i++) {
        ASSERT_EQ(0x7E, b[i]) << i;
    }
    EXPECT_EQ(b + 64, MainAlloc(1)); // the heap goes on from the new block
    gMainHeap.Release(mark);
    EXPECT_EQ(topBefore, gMainHeap.GetTop());

    // An older block shrunk behind a newer one.
    u8* older = MainAlloc(16);
    memset(older, 0x21, 16);
    u8* newer = MainAlloc(16);
    memset(newer, 0x43, 16);
    u8* shrunk = (u8*)gMainHeap.ReAlloc(older, 8, __FILE__, __LINE__);
    // newer ends at newer + 16, so the next start is newer + 32. Even a shrink moves the block
    // when it isn't the latest one.
    EXPECT_EQ(newer + 32, shrunk);
    EXPECT_EQ(0x21, shrunk[7]);
    EXPECT_EQ(0x43, newer[0]);

    // A block made while the override was on stays temporary.
    QEHeap::ActivateTempMemOverride();
    u8* t = (u8*)gMainHeap.Alloc(32, __FILE__, __LINE__);
    QEHeap::DeactivateTempMemOverride();
    memset(t, 0x65, 32);
    // Called through ReAlloc and not TReAlloc: the heap recognises the block by its record and
    // keeps it temporary. The used figure is 200 because the old 32 bytes are freed, and moved[31]
    // is the last byte that had to be copied.
    u8* moved = (u8*)gMainHeap.ReAlloc(t, 200, __FILE__, __LINE__);
    EXPECT_GE(RecordIndex(gMainHeap, moved), 0);
    EXPECT_EQ(-1, RecordIndex(gMainHeap, t));
    EXPECT_EQ(200, gMainHeap.GetTempUsed());
    EXPECT_EQ(0x65, moved[31]);
}

// --------------------------------------------------- pointers and figures

TEST_F(QEHeapTest, ValidatePointerCodes) {
    InitNested(nested, 4096, 0, "Chunk0");
    u8* bump = MainAlloc(64);
    u8* t = TAlloc(gMainHeap, 100);
    u8* freed = TAlloc(gMainHeap, 50);
    gMainHeap.TFree(freed, __FILE__, __LINE__);
    u8* top = gMainHeap.GetTop();
    int local = 0;
    void* osBlock = OSAllocFromHeap(OSGetCurrentHeap(), 64); // arena, but no heap's

    // Code 0 means memory in use, 1 memory inside a heap that no live block covers, 2 memory
    // outside the heaps. The top itself passes while top + 1 doesn't. nested.GetEnd() - 1 is
    // unused within nested but part of a main heap block, so it gives 0.
    struct Case {
        const char* what;
        const void* p;
        int code;
    };
    const Case cases[] = {
        {"bump block", bump, 0},         {"top", top, 0},
        {"above top", top + 1, 1},       {"temp block", t, 0},
        {"temp block's last byte", t + 99, 0}, {"just past temp block", t + 100, 1},
        {"freed temp block", freed, 1},  {"nested heap (main answers)", nested.GetEnd() - 1, 0},
        {"stack", &local, 2},            {"OS heap block", osBlock, 2},
        {"null", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int code = -1;
        EXPECT_EQ(c.code == 0, QEHeap::ValidatePointer(c.p, &code));
        EXPECT_EQ(c.code, code);
    }
    EXPECT_TRUE(QEHeap::ValidatePointer(bump, nullptr));

    u8* inNested = (u8*)nested.Alloc(10, __FILE__, __LINE__);
    // The strict form asks this one heap alone, so a main heap block that passed above is foreign
    // here and gives 2.
    EXPECT_EQ(0, nested.ValidatePointerStrict(inNested));
    EXPECT_EQ(0, nested.ValidatePointerStrict(nested.GetTop()));
    EXPECT_EQ(1, nested.ValidatePointerStrict(nested.GetTop() + 1));
    EXPECT_EQ(2, nested.ValidatePointerStrict(bump));
}

TEST_F(QEHeapTest, StatisticsAndPeakCountOnlyTopLevelHeaps) {
    // The nested heap is the main heap's first allocation, so both start at
    // the same address.
    InitNested(nested, 8192, 2, "Chunk0");
    other.Init(8192, 2, "Other", nullptr);
    nested.Alloc(1000, __FILE__, __LINE__);
    TAlloc(nested, 100);
    other.Alloc(500, __FILE__, __LINE__);
    TAlloc(other, 40);
    TAlloc(gMainHeap, 70);

    EXPECT_TRUE(QEHeap::IsWithinAHeap(&nested));
    EXPECT_FALSE(QEHeap::IsWithinAHeap(&gMainHeap));
    EXPECT_FALSE(QEHeap::IsWithinAHeap(&other));

    int mainUsed, mainTemp, mainFree, otherUsed, otherTemp, otherFree;
    gMainHeap.GetMemoryStatistics(&mainUsed, &mainTemp, &mainFree);
    other.GetMemoryStatistics(&otherUsed, &otherTemp, &otherFree);
    EXPECT_EQ(kMainSize, mainUsed + mainTemp + mainFree);
    // This figure is the span from the lowest temporary block to the end, padding included: with
    // an end on a multiple of 32 the 70-byte block counts as 96. The peak further down adds
    // requested sizes instead, hence 70 + 40.
    EXPECT_EQ(gMainHeap.GetEnd() - gMainHeap.GetTempBottom(), mainTemp);

    int count = 0, reserved = 0, used = 0, temp = 0, lost = -1;
    QEHeap::GetHeapStatistics(&count, &reserved, &used, &temp, &lost);
    EXPECT_EQ(2, count);
    EXPECT_EQ(kMainSize + 8192, reserved);
    EXPECT_EQ(mainUsed + otherUsed, used);
    EXPECT_EQ(mainTemp + otherTemp, temp);
    EXPECT_EQ(0, lost);

    // Bump and temporary use of the top-level heaps; the nested heap's
    // memory is already part of the main heap's bump use.
    int peak = mainUsed + otherUsed + 70 + 40;
    EXPECT_EQ(peak, QEHeap::GetPeak());
    EXPECT_EQ(mainUsed + otherUsed, QEHeap::mainHeapPeak);
    EXPECT_EQ(110, QEHeap::tempHeapPeak);
    // The top of other stands 500 bytes up, so the next block starts at 512 and ends at 612. After
    // the release one byte only reaches 513, and the peak keeps its high mark.
    void* mark = other.Mark();
    other.Alloc(100, __FILE__, __LINE__);
    other.Release(mark);
    EXPECT_GT(QEHeap::GetPeak(), peak);
    int raised = QEHeap::GetPeak();
    other.Alloc(1, __FILE__, __LINE__);
    EXPECT_EQ(raised, QEHeap::GetPeak()); // below the earlier high

    other.DeInit();
    QEHeap::GetHeapStatistics(&count, &reserved, nullptr, nullptr, nullptr);
    EXPECT_EQ(1, count);
    EXPECT_EQ(kMainSize, reserved);
}

// ------------------------------------------------- what a memory checker sees

#if __has_include(<valgrind/memcheck.h>)
// Under valgrind's memcheck (make memcheck) a read of what nobody wrote into
// an arena block is reported only if the heaps say which of their bytes hold
// no value yet and which belong to nobody.
enum class Seen { Undefined, Defined, NoAccess };

// Memcheck keeps validity bits for each byte, where a set bit means undefined. A single byte that
// can't be addressed makes the request return 3 and decides the answer; otherwise one undefined
// bit is enough for Undefined, and Defined needs all bits zero.
Seen CheckerSees(const void* p, int size) {
    std::vector<u8> bits((size_t)size);
    if (VALGRIND_GET_VBITS(p, bits.data(), size) == 3) {
        return Seen::NoAccess;
    }
    for (u8 b : bits) {
        if (b) {
            return Seen::Undefined;
        }
    }
    return Seen::Defined;
}

TEST_F(QEHeapTest, AMemoryCheckerSeesFreshBlocksUndefinedAndTakenBackOnesInaccessible) {
    // Without valgrind the request does nothing and returns 0, so the zeroed buffer would read as
    // Defined.
    if (!RUNNING_ON_VALGRIND) {
        GTEST_SKIP() << "only under valgrind's memcheck";
    }
    void* mark = gMainHeap.Mark();
    u8* bump = MainAlloc(100);
    u8* temp = TAlloc(gMainHeap, 100);
    u8* os = (u8*)OSAllocFromHeap(OSGetCurrentHeap(), 100);
    // Init fills the heap with 0xCD, and a fill counts as a write. The heap therefore has to
    // declare a block undefined when handing it out, or reading it unset would go unnoticed.
    EXPECT_EQ(Seen::Undefined, CheckerSees(bump, 100)) << "a fresh block";
    EXPECT_EQ(Seen::Undefined, CheckerSees(temp, 100)) << "a fresh temporary block";
    EXPECT_EQ(Seen::Undefined, CheckerSees(os, 100)) << "a fresh block of the OS heap";
    memset(bump, 1, 100);
    EXPECT_EQ(Seen::Defined, CheckerSees(bump, 100)) << "once written";
    gMainHeap.TFree(temp, __FILE__, __LINE__);
    EXPECT_EQ(Seen::NoAccess, CheckerSees(temp, 100)) << "a freed temporary block";
    gMainHeap.Release(mark);
    EXPECT_EQ(Seen::NoAccess, CheckerSees(bump, 100)) << "released memory";
    EXPECT_EQ(bump, MainAlloc(100));
    EXPECT_EQ(Seen::Undefined, CheckerSees(bump, 100)) << "released memory handed out again";
    OSFreeToHeap(OSGetCurrentHeap(), os);
}
#endif

// ------------------------------------------------------- fatal conditions

std::string Literal(const std::string& text) {
    // The text is matched as a regular expression, in which brackets and parentheses have a
    // meaning of their own. Without the escapes [heapsize=1024] would stand for a single character
    // out of a set.
    std::string out;
    for (char ch : text) {
        if (strchr(".^$|()[]{}*+?\\", ch)) {
            out += '\\';
        }
        out += ch;
    }
    return out;
}

QEHeap* SmallHeap(int tempCount) {
    static QEHeap small;
    small.Init(1024, tempCount, "Small", MainAlloc(1024));
    return &small;
}

struct FatalCase {
    const char* name;
    void (*run)();
    const char* message;
};

// Each action has to stop the program in its last call. Free figures follow from the rounded
// start: after 100 bytes the next block begins at 128, which leaves 1024 - 128 = 896. A request
// for just those 896 bytes fails too, as it would end on the temp bottom. In InitCannotGrab, 200
// << 20 is 209715200.
const FatalCase kFatalCases[] = {
    {"AllocExhausted",
     [] {
         QEHeap* h = SmallHeap(0);
         h->Alloc(100, __FILE__, __LINE__);
         h->Alloc(1000, __FILE__, __LINE__);
     },
     "No memory allocating 1000 bytes\n(896 free in heap Small)\n[heapsize=1024]"},
    {"AllocReachingTempBottom",
     [] {
         QEHeap* h = SmallHeap(0);
         h->Alloc(100, __FILE__, __LINE__);
         h->Alloc(896, __FILE__, __LINE__);
     },
     "No memory allocating 896 bytes\n(896 free in heap Small)\n[heapsize=1024]"},
    {"AllocNegative", [] { SmallHeap(0)->Alloc(-1, __FILE__, __LINE__); },
     "No memory allocating -1 bytes\n(1024 free in heap Small)\n[heapsize=1024]"},
    {"TempBlockDoesNotFit", [] { SmallHeap(2)->TAlloc(2000, __FILE__, __LINE__, false); },
     "Couldn't find room/position for temp alloc!\nsize=2000 [heapsize=976]"},
    {"ReAllocPastTempBottom",
     [] {
         QEHeap* h = SmallHeap(0);
         h->ReAlloc(h->Alloc(10, __FILE__, __LINE__), 5000, __FILE__, __LINE__);
     },
     "Out of memory realloc'ing 5000 bytes"},
    {"ReAllocOfForeignBlock",
     [] {
         static int local;
         gMainHeap.ReAlloc(&local, 8, __FILE__, __LINE__);
     },
     "is not a block of heap Main"},
    {"NinthMark",
     [] {
         for (int i = 0; i < 9; i++) {
             gMainHeap.Mark();
         }
     },
     "more than 8 marks in heap Main"},
    {"ReleaseWithoutMark", [] { gMainHeap.Release(gMainHeap.GetTop()); }, "no mark to release in heap Main"},
    {"EleventhPushedHeap",
     [] {
         for (int i = 0; i < 10; i++) { // the main heap is pushed already
             gMainHeap.Push();
         }
     },
     "heap stack full pushing Main"},
    {"EleventhRegisteredHeap",
     [] {
         static QEHeap heaps[10];
         // The main heap holds one place, H1 to H9 take the other nine, and H10 finds none.
         for (int i = 0; i < 10; i++) {
             char name[8];
             snprintf(name, sizeof(name), "H%d", i + 1);
             heaps[i].Init(256, 0, name, MainAlloc(256));
         }
     },
     "no room to register heap H10"},
    {"InitCannotGrab", [] { static QEHeap big; big.Init(200 << 20, 0, "Big", nullptr); },
     "QEHeap::Init couldn't grab 209715200 bytes!"},
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class QEHeapFatalTest : public QEHeapTest, public testing::WithParamInterface<FatalCase> {};

TEST_P(QEHeapFatalTest, StopsWithMessage) {
    // The threadsafe style starts the test program again for the child, which goes through SetUp
    // itself and runs the case on a fresh heap. The parent's heap is untouched, so the cases can't
    // disturb one another.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(GetParam().run(), testing::ExitedWithCode(OS_FATAL_EXIT_CODE), Literal(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Heap, QEHeapFatalTest, testing::ValuesIn(kFatalCases),
                         [](const testing::TestParamInfo<FatalCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
