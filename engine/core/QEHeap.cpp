// Named stack heaps, the temporary-block area below each heap's end, and the
// global allocation operators.
#include "engine/core/QEHeap.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/os.h"

QEHeap gMainHeap;

// heapList holds the registrations and heapObjects is the stack that Push and Pop work on; the two
// are independent, so a heap can be registered without being current.
QEHeap* QEHeap::heapList[MAX_HEAPS];
QEHeap* QEHeap::heapObjects[MAX_HEAPS];
int QEHeap::currentHeap = -1;
int QEHeap::tempMemOverride = 0;
int QEHeap::peak = 0;
int QEHeap::mainHeapPeak = 0;
int QEHeap::tempHeapPeak = 0;

namespace {

const uintptr_t kAlign = 32;
const uintptr_t kRecordAlignMask = alignof(QEHeapTempRecord) - 1;

// The heaps that lie inside no other heap. Kept up to date on registration so
// that UpdatePeak, which runs after every allocation, stays a short loop.
QEHeap* gTopLevel[QEHeap::MAX_HEAPS];
int gTopLevelCount = 0;

uintptr_t AlignUp(uintptr_t p) { return (p + kAlign - 1) & ~(kAlign - 1); }
uintptr_t AlignDown(uintptr_t p) { return p & ~(kAlign - 1); }

[[noreturn]] __attribute__((format(printf, 1, 2))) void HeapFatal(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    OSFatal(OSColor{255, 255, 255, 255}, OSColor{0, 0, 0, 255}, text);
}

bool InArena(const void* p) {
    uintptr_t base = (uintptr_t)OSGetArenaBase();
    return (uintptr_t)p >= base && (uintptr_t)p < base + OSGetArenaSize();
}

// A nested heap's bytes already count as used in the heap around it, so only outermost heaps go
// into the totals. The list must be rebuilt whenever heapList changes.
void RefreshTopLevel() {
    gTopLevelCount = 0;
    for (QEHeap* heap : QEHeap::heapList) {
        if (heap && !QEHeap::IsWithinAHeap(heap)) {
            gTopLevel[gTopLevelCount++] = heap;
        }
    }
}

// The registered heap that holds p, nested heaps first (they register after
// the heap that contains them).
QEHeap* FindHeap(const void* p) {
    for (int i = QEHeap::MAX_HEAPS - 1; i >= 0; i--) {
        if (QEHeap::heapList[i] && QEHeap::heapList[i]->ExistsInHeap(p)) {
            return QEHeap::heapList[i];
        }
    }
    return nullptr;
}

// Matches only a block's exact start. Size -1 marks a free record; 0 is a live block of no bytes.
QEHeapTempRecord* FindTempRecord(QEHeap* heap, const void* block) {
    if (!heap) {
        return nullptr;
    }
    for (int i = 0; i < heap->tempCount; i++) {
        QEHeapTempRecord& r = heap->tempTable[i];
        if (r.size != -1 && r.address == block) {
            return &r;
        }
    }
    return nullptr;
}

// malloc(0) may return null, which would look like running out of memory, so one byte is asked
// for.
void* GeneralAlloc(size_t size) { return malloc(size ? size : 1); }

void* GeneralAllocOrStop(size_t size) {
    void* p = GeneralAlloc(size);
    if (!p) {
        HeapFatal("Out of memory allocating %zu bytes", size);
    }
    return p;
}

// Stack-heap blocks live in the arena; everything else came from malloc.
void GlobalDelete(void* block) {
    if (!block) {
        return;
    }
    if (InArena(block)) {
        QEHeap::FreeFromAnyHeap(block, nullptr, 0);
    } else {
        free(block);
    }
}

} // namespace

// ------------------------------------------------------------- the module

void QEHeap::InitModule() {
    for (int i = 0; i < MAX_HEAPS; i++) {
        heapList[i] = nullptr;
        heapObjects[i] = nullptr;
    }
    currentHeap = -1;
    RefreshTopLevel();
}

void QEHeap::Init(int size, int tempBlockCount, const char* heapName, void* memory) {
    long long tableBytes = (long long)tempBlockCount * (long long)sizeof(QEHeapTempRecord);
    if (memory) {
        if (size < 0 || tempBlockCount < 0 || tableBytes > size) {
            HeapFatal("QEHeap::Init: %d bytes cannot hold %d temp records", size, tempBlockCount);
        }
        // The records hold pointers, so the table is kept pointer-aligned.
        uintptr_t table = ((uintptr_t)memory + size - (uintptr_t)tableBytes) & ~kRecordAlignMask;
        // Rounding the table down for alignment can push it below the block even though the plain
        // sizes fitted.
        if (table < (uintptr_t)memory) {
            HeapFatal("QEHeap::Init: %d bytes cannot hold %d temp records", size, tempBlockCount);
        }
        // Supplied memory has to hold the table as well: 1000 bytes from an aligned address with a
        // 96-byte table leave 904 for blocks. Memory taken from the OS below gets the table on top
        // of size.
        start = (u8*)memory;
        end = (u8*)table;
        tempTable = (QEHeapTempRecord*)table;
        bMemorySupplied = 1;
    } else {
        long long tableOffset = size < 0 ? 0 : ((long long)size + kRecordAlignMask) & ~(long long)kRecordAlignMask;
        long long total = tableOffset + tableBytes;
        void* p = nullptr;
        // The request goes out as 32 bits, so a total beyond that is refused rather than cut
        // short.
        if (size >= 0 && tempBlockCount >= 0 && total <= 0xFFFFFFFFll) {
            p = OSAllocFromHeap(OSGetCurrentHeap(), (u32)total);
        }
        if (!p) {
            HeapFatal("QEHeap::Init couldn't grab %d bytes!", size);
        }
        memset(p, 0xCD, (size_t)size);
        start = (u8*)p;
        end = start + size;
        tempTable = (QEHeapTempRecord*)(start + tableOffset);
        bMemorySupplied = 0;
    }
    lastAlloc = nullptr;
    top = start;
    markCount = 0;
    strncpy(name, heapName ? heapName : "", NAME_LENGTH - 1);
    name[NAME_LENGTH - 1] = '\0';
    tempCount = tempBlockCount;
    for (int i = 0; i < tempCount; i++) {
        tempTable[i] = QEHeapTempRecord{nullptr, -1, 0, nullptr};
    }
    // Bump blocks grow up from start and temporary blocks down from end. tempBottom is the border
    // Alloc must stay below, and equals end while there are no temporary blocks.
    tempBottom = end;
    tempUsed = 0;

    int slot = 0;
    // The first free slot is taken, so one given up by DeInit is used again. Slot order matters:
    // slot 0 is Main, and FindHeap prefers the highest slot that holds an address.
    while (slot < MAX_HEAPS && heapList[slot]) {
        slot++;
    }
    if (slot == MAX_HEAPS) {
        HeapFatal("QEHeap::Init: no room to register heap %s (at most %d heaps)", name, (int)MAX_HEAPS);
    }
    heapList[slot] = this;
    RefreshTopLevel();
}

void QEHeap::DeInit() {
    // The OS heap current now has to be the one that was current in Init. The push stack is not
    // touched, so the heap must be popped before this.
    if (!bMemorySupplied && start) {
        OSFreeToHeap(OSGetCurrentHeap(), start);
    }
    for (QEHeap*& slot : heapList) {
        if (slot == this) {
            slot = nullptr;
        }
    }
    RefreshTopLevel();
}

void QEHeap::Push() {
    if (currentHeap + 1 >= MAX_HEAPS) {
        HeapFatal("QEHeap::Push: heap stack full pushing %s (at most %d heaps)", name, (int)MAX_HEAPS);
    }
    heapObjects[++currentHeap] = this;
}

QEHeap* QEHeap::Pop() {
    if (currentHeap < 0) {
        return nullptr;
    }
    QEHeap* heap = heapObjects[currentHeap];
    heapObjects[currentHeap--] = nullptr;
    return heap;
}

QEHeap* QEHeap::Current() { return currentHeap >= 0 ? heapObjects[currentHeap] : nullptr; }

// Whichever heap was registered in slot 0, not gMainHeap by name; null when that slot is free.
QEHeap* QEHeap::Main() { return heapList[0]; }

// ------------------------------------------------------------ bump memory

void* QEHeap::Mark() {
    if (markCount >= MAX_MARKS) {
        HeapFatal("QEHeap::Mark: more than %d marks in heap %s", (int)MAX_MARKS, name);
    }
    marks[markCount++] = top;
    // Without a latest allocation ReAlloc cannot stretch an older block across the mark, where
    // Release would cut off its tail.
    lastAlloc = nullptr;
    return top;
}

// Everything above the mark goes at once, with no destructors run; temporary blocks stay. The
// address comes from the caller and only the count of marks is stepped back, so marks must be
// released in reverse order.
void* QEHeap::Release(void* mark) {
    if (markCount <= 0) {
        HeapFatal("QEHeap::Release: no mark to release in heap %s", name);
    }
    markCount--;
    if (top > (u8*)mark) {
        OSMarkNoAccess(mark, (u32)(top - (u8*)mark));
    }
    top = (u8*)mark;
    lastAlloc = nullptr;
    return mark;
}

void* QEHeap::Alloc(int size, const char* file, int line) {
    if (tempMemOverride && Main()) {
        return Main()->TAlloc(size, file, line, false);
    }
    u8* p = (u8*)AlignUp((uintptr_t)top);
    // Signed, because aligning up can pass tempBottom. A block must leave at least one byte free:
    // with 64 bytes of room, 63 fit and 64 stop the program.
    long long room = (long long)((intptr_t)tempBottom - (intptr_t)p);
    if (size < 0 || size >= room) {
        HeapFatal("No memory allocating %d bytes\n(%d free in heap %s)\n[heapsize=%d]", size, (int)room, name,
                  (int)(end - start));
    }
    // The alignment gap too: a block that is copied whole (ReAlloc) spans the
    // gaps of the blocks after it.
    OSMarkUndefined(top, (u32)(p + size - top));
    // If the old top was at offset 100 from an aligned start, p is at 128 and a 10-byte block
    // leaves top at 138. Two blocks of 0 bytes in a row share one address.
    lastAlloc = p;
    top = p + size;
    UpdatePeak();
    return p;
}

void* QEHeap::ReAlloc(void* block, int size, const char* file, int line) {
    if (tempMemOverride && Main()) {
        return Main()->TReAlloc(block, size, file, line);
    }
    if (!block) {
        QEHeap* heap = Current();
        return heap ? heap->Alloc(size, file, line) : GeneralAllocOrStop(size < 0 ? 0 : (size_t)size);
    }
    u8* p = (u8*)block;
    // The latest block is resized in place by moving top, up or down. Exactly filling the room is
    // allowed here, unlike in Alloc.
    if (p == lastAlloc) {
        if (size < 0 || (long long)size > (long long)((intptr_t)tempBottom - (intptr_t)p)) {
            HeapFatal("Out of memory realloc'ing %d bytes", size);
        }
        if (p + size > top) {
            OSMarkUndefined(top, (u32)(p + size - top));
        }
        top = p + size;
        UpdatePeak();
        return block;
    }
    // Not the latest allocation (a mark was taken since, or more came after
    // it): it cannot move in place, so it gets a fresh allocation with as
    // much of the old contents as can belong to it (nothing past top).
    if (p >= start && p <= top) {
        // Block sizes are not stored, so everything up to top is the upper bound; it has to be
        // measured before Alloc moves top. The old block stays in place until a Release.
        size_t oldBytes = (size_t)(top - p);
        u8* q = (u8*)Alloc(size, file, line);
        memcpy(q, p, oldBytes < (size_t)size ? oldBytes : (size_t)size);
        return q;
    }
    // A temporary block (made while the override was on) stays temporary.
    if (FindTempRecord(this, block)) {
        return TReAlloc(block, size, file, line);
    }
    if (FindTempRecord(Main(), block)) {
        return Main()->TReAlloc(block, size, file, line);
    }
    HeapFatal("QEHeap::ReAlloc: %p is not a block of heap %s", block, name);
}

void QEHeap::Free(void* block, const char* file, int line) {
    if (!block) {
        return;
    }
    u8* p = (u8*)block;
    if (ExistsInHeap(p)) {
        // A temporary block goes back to its own table; bump memory is only
        // released by Release.
        if (p >= tempBottom) {
            TFree(block, file, line);
        }
        return;
    }
    // Main's temporary area is tested before the search: if a nested heap was built inside such a
    // block, FindHeap would return that heap, which takes the address for bump memory and frees
    // nothing.
    QEHeap* mainHeap = Main();
    if (mainHeap && p >= mainHeap->tempBottom && p < mainHeap->end) {
        mainHeap->TFree(block, file, line);
        return;
    }
    // Another heap's block is that heap's business; the OS heap never saw it.
    if (QEHeap* owner = FindHeap(p)) {
        owner->Free(block, file, line);
        return;
    }
    if (InArena(p)) {
        OSFreeToHeap(OSGetCurrentHeap(), block);
    } else {
        free(block);
    }
}

// -------------------------------------------------------- temporary blocks

void* QEHeap::TAlloc(int size, const char* file, int line, bool bAllowFail) {
    if (size >= 0) {
        // The table runs from high addresses to low. A run of free records
        // i..k-1 shares one gap: from the block of the used record before it
        // (or end) down to the block of record k (or top).
        uintptr_t upper = (uintptr_t)end;
        // Used records stay in order of falling address, so a run of free ones matches one gap.
        // Taking the first record of the run keeps that order.
        int i = 0;
        while (i < tempCount) {
            if (tempTable[i].size != -1) {
                upper = (uintptr_t)tempTable[i].address;
                i++;
                continue;
            }
            int k = i + 1;
            while (k < tempCount && tempTable[k].size == -1) {
                k++;
            }
            uintptr_t lower = k < tempCount ? AlignUp((uintptr_t)tempTable[k].address + tempTable[k].size)
                                            : AlignUp((uintptr_t)top);
            // Blocks start on 32 bytes and end at least one byte short of upper. With upper 1024,
            // lower 128 and size 100 the test is 992 - 128 = 864 >= 100, and the block starts at
            // 896 and ends at 996.
            if ((intptr_t)AlignDown(upper - 1) - (intptr_t)lower >= (intptr_t)size) {
                u8* address = (u8*)AlignDown(upper - size - 1);
                tempTable[i] = QEHeapTempRecord{address, size, line, file};
                OSMarkUndefined(address, (u32)size);
                if (address < tempBottom) {
                    tempBottom = address;
                }
                tempUsed += size;
                UpdatePeak();
                return address;
            }
            i = k;
        }
        // A full table fails like a full heap. bAllowFail covers only a size of 0 or more; a
        // negative one stops the program regardless.
        if (bAllowFail) {
            return nullptr;
        }
    }
    HeapFatal("Couldn't find room/position for temp alloc!\nsize=%d [heapsize=%d]", size, (int)(end - start));
}

void* QEHeap::TReAlloc(void* block, int size, const char* file, int line) {
    if (!block) {
        return TAlloc(size, file, line, false);
    }
    // The result is null for a block this heap has no temporary record of.
    QEHeapTempRecord* old = FindTempRecord(this, block);
    if (!old) {
        return nullptr;
    }
    int oldSize = old->size;
    // Both blocks exist until the copy is done, so there must be room and a free record for the
    // new one next to the old.
    void* fresh = TAlloc(size, file, line, false);
    memcpy(fresh, block, (size_t)(oldSize < size ? oldSize : size));
    TFree(block, file, line);
    return fresh;
}

void QEHeap::TFree(void* block, const char* file, int line) {
    QEHeapTempRecord* r = FindTempRecord(this, block);
    if (!r) {
        return;
    }
    tempUsed -= r->size;
    OSMarkNoAccess(block, (u32)r->size);
    *r = QEHeapTempRecord{nullptr, -1, 0, nullptr};
    // Only freeing the lowest block widens the room for Alloc. With blocks at 896 and 832, freeing
    // 832 moves tempBottom to 896, while freeing 896 leaves a hole that only TAlloc can reuse.
    if ((u8*)block == tempBottom) {
        tempBottom = end;
        for (int i = 0; i < tempCount; i++) {
            if (tempTable[i].size != -1 && tempTable[i].address < tempBottom) {
                tempBottom = tempTable[i].address;
            }
        }
    }
    UpdatePeak();
}

// ------------------------------------------------------- finding pointers

void QEHeap::FreeFromAnyHeap(void* block, const char* file, int line) {
    if (!block) {
        return;
    }
    if (QEHeap* heap = FindHeap(block)) {
        heap->Free(block, file, line);
    }
}

bool QEHeap::ValidatePointer(const void* p, int* outCode) {
    // Codes: 0 for memory in use, 1 for a heap's unused part, 2 for outside every heap. The scan
    // goes from slot 0 up, so a pointer into a nested heap is judged by the heap around it when
    // that has the lower slot.
    int code = 2;
    if (InArena(p)) {
        for (QEHeap* heap : heapList) {
            if (heap && heap->ExistsInHeap(p)) {
                const u8* b = (const u8*)p;
                code = b <= heap->top ? 0 : 1;
                for (int i = 0; code == 1 && i < heap->tempCount; i++) {
                    const QEHeapTempRecord& r = heap->tempTable[i];
                    if (r.size != -1 && b >= r.address && b < r.address + r.size) {
                        code = 0;
                    }
                }
                break;
            }
        }
    }
    if (outCode) {
        *outCode = code;
    }
    return code == 0;
}

// Looks at this heap's bump area only, so a live temporary block yields 1.
int QEHeap::ValidatePointerStrict(const void* p) const {
    if (!ExistsInHeap(p)) {
        return 2;
    }
    return (const u8*)p > top ? 1 : 0;
}

// ---------------------------------------------------------------- override

void QEHeap::ActivateTempMemOverride() { tempMemOverride++; }
// Activations are counted, so each needs its own deactivation; SetTempMemOverrideStatus discards
// the count.
void QEHeap::DeactivateTempMemOverride() { tempMemOverride--; }
void QEHeap::SetTempMemOverrideStatus(bool bOn) { tempMemOverride = bOn ? 1 : 0; }

// -------------------------------------------------------------- statistics

void QEHeap::GetMemoryStatistics(int* used, int* temp, int* freeBytes) const {
    if (used) {
        *used = (int)(top - start);
    }
    // The span from the lowest temporary block to end, holes included; tempUsed, which the peaks
    // use, adds up the block sizes only.
    if (temp) {
        *temp = (int)(end - tempBottom);
    }
    if (freeBytes) {
        *freeBytes = (int)(tempBottom - top);
    }
}

void QEHeap::GetHeapStatistics(int* heapCount, int* reserved, int* used, int* temp, int* lost) {
    int count = 0, totalReserved = 0, totalUsed = 0, totalTemp = 0;
    for (int i = 0; i < gTopLevelCount; i++) {
        int u = 0, t = 0, f = 0;
        gTopLevel[i]->GetMemoryStatistics(&u, &t, &f);
        count++;
        totalUsed += u;
        totalTemp += t;
        totalReserved += u + t + f;
    }
    if (heapCount) {
        *heapCount = count;
    }
    if (reserved) {
        *reserved = totalReserved;
    }
    if (used) {
        *used = totalUsed;
    }
    if (temp) {
        *temp = totalTemp;
    }
    if (lost) {
        *lost = 0;
    }
}

void QEHeap::UpdatePeak() {
    int bump = 0, temp = 0;
    for (int i = 0; i < gTopLevelCount; i++) {
        bump += (int)(gTopLevel[i]->top - gTopLevel[i]->start);
        temp += gTopLevel[i]->tempUsed;
    }
    // Each peak is its own high point: bump 100 with temp 0, then 20 with 90, gives 110, 100 and
    // 90, so peak is not the sum of the other two.
    if (bump + temp > peak) {
        peak = bump + temp;
    }
    if (bump > mainHeapPeak) {
        mainHeapPeak = bump;
    }
    if (temp > tempHeapPeak) {
        tempHeapPeak = temp;
    }
}

// By range, not by start: a nested heap made by a heap's first allocation
// starts where that heap starts.
bool QEHeap::IsWithinAHeap(const QEHeap* heap) {
    for (const QEHeap* other : heapList) {
        // The strict size test keeps two heaps with the same range from each counting as inside
        // the other, which would drop both from the totals.
        if (other && other != heap && other->start <= heap->start && heap->end <= other->end &&
            other->end - other->start > heap->end - heap->start) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------ global operators
// The plain forms stay on malloc so that the standard library and the test
// framework never put memory into a stack heap (a mark release would free it
// under them). Every delete comes here, so blocks that QE_NEW put into a heap
// are told apart by address.

void* operator new(size_t size) { return GeneralAllocOrStop(size); }
void* operator new[](size_t size) { return GeneralAllocOrStop(size); }
// The nothrow forms return null when memory runs out; the plain ones stop the program instead of
// throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return GeneralAlloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return GeneralAlloc(size); }

void operator delete(void* block) noexcept { GlobalDelete(block); }
void operator delete[](void* block) noexcept { GlobalDelete(block); }
void operator delete(void* block, size_t) noexcept { GlobalDelete(block); }
void operator delete[](void* block, size_t) noexcept { GlobalDelete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { GlobalDelete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { GlobalDelete(block); }

void* operator new(size_t size, const char* file, int line) {
    QEHeap* heap = QEHeap::Current();
    if (!heap) {
        return GeneralAllocOrStop(size);
    }
    // Alloc takes an int, so a larger size could arrive negative or too small.
    if (size > (size_t)INT_MAX) {
        HeapFatal("No memory allocating %zu bytes in heap %s", size, heap->GetName());
    }
    return heap->Alloc((int)size, file, line);
}

void* operator new[](size_t size, const char* file, int line) { return operator new(size, file, line); }

void operator delete(void* block, const char*, int) noexcept { GlobalDelete(block); }
void operator delete[](void* block, const char*, int) noexcept { GlobalDelete(block); }
