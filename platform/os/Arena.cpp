// The arena and the OS heap: a first-fit allocator with boundary headers.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/os/Internal.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
// Defined only when the Valgrind header can be included; otherwise OSMarkUndefined and
// OSMarkNoAccess compile to empty bodies and the allocator works the same without them.
#define QE_HAVE_MEMCHECK 1
#endif

namespace {

// Must stay a power of two, because all rounding here masks with kAlign - 1.
const u32 kAlign = 32;
const u32 kMagicUsed = 0x55534544; // "USED"
const u32 kMagicFree = 0x46524545; // "FREE"

// 32 bytes, so that every block's data stays 32-byte aligned.
struct BlockHeader {
    // kMagicUsed or kMagicFree for a block in the chain; 0 once the block has been merged into a
    // neighbour.
    u32 magic;
    // A multiple of 32. Next steps by it, so one wrong size breaks the walk for every later block.
    u32 size;     // whole block including this header
    u32 prevSize; // size of the block below, 0 for the first
    u32 pad[5];
};
static_assert(sizeof(BlockHeader) == kAlign, "header keeps data aligned");

// The half-open range [start, end), both ends 32-byte aligned. The blocks fill it without gaps,
// and there is no separate free list: the headers are the only record.
struct Heap {
    u8* start;
    u8* end;
    bool bUsed;
};

const int kMaxHeaps = 8;

u8* gArenaBase = nullptr;
u32 gArenaSize = 0;
u8* gArenaLo = nullptr;
u8* gArenaHi = nullptr;
Heap gHeaps[kMaxHeaps];
// Usable slots of gHeaps. It is 0 until OSInitAlloc runs, so OSCreateHeap fails before that.
int gMaxHeaps = 0;
OSHeapHandle gCurrentHeap = -1;

// Example: 0x1001 + 31 = 0x1020, which the mask leaves at 0x1020; an aligned address comes back
// unchanged.
u8* AlignUp(u8* p) { return (u8*)(((uintptr_t)p + kAlign - 1) & ~(uintptr_t)(kAlign - 1)); }
u8* AlignDown(u8* p) { return (u8*)((uintptr_t)p & ~(uintptr_t)(kAlign - 1)); }

// Null for a handle out of range or a destroyed heap, so callers need only this one check.
Heap* GetHeap(OSHeapHandle h) {
    if (h < 0 || h >= gMaxHeaps || !gHeaps[h].bUsed) {
        return nullptr;
    }
    return &gHeaps[h];
}

// The last block ends exactly at heap->end, which is how a walk knows to stop.
BlockHeader* Next(Heap* heap, BlockHeader* b) {
    u8* n = (u8*)b + b->size;
    return n < heap->end ? (BlockHeader*)n : nullptr;
}

BlockHeader* Prev(Heap* heap, BlockHeader* b) {
    return b->prevSize ? (BlockHeader*)((u8*)b - b->prevSize) : nullptr;
}

// Whether the heap's chain of blocks reaches b. A block's data may hold
// anything, a copy of a header too, so the magic number alone proves nothing.
bool IsBlock(Heap* heap, BlockHeader* target) {
    // Addresses only rise along the chain, so the walk can give up once it has passed target.
    for (BlockHeader* b = (BlockHeader*)heap->start; b && b <= target; b = Next(heap, b)) {
        if (b == target) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace plat {

// Replaces any earlier arena: its mapping is released, so pointers into it become invalid.
void Arena_Start(u32 size) {
    if (gArenaBase) {
        munmap(gArenaBase, gArenaSize);
    }
    // Rounds up to a whole MiB: 0x100001 becomes 0x200000.
    size = (size + 0xFFFFF) & ~0xFFFFFu;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        fprintf(stderr, "platform: cannot reserve an arena of %u bytes\n", size);
        _exit(OS_FATAL_EXIT_CODE);
    }
    gArenaBase = (u8*)p;
    gArenaSize = size;
    gArenaLo = gArenaBase;
    gArenaHi = gArenaBase + size;
    // The old heaps describe memory that is no longer mapped, so every slot is cleared.
    memset(gHeaps, 0, sizeof(gHeaps));
    gMaxHeaps = 0;
    gCurrentHeap = -1;
}

} // namespace plat

void* OSGetArenaLo() { return gArenaLo; }
void* OSGetArenaHi() { return gArenaHi; }
void OSSetArenaLo(void* lo) { gArenaLo = (u8*)lo; }
void OSSetArenaHi(void* hi) { gArenaHi = (u8*)hi; }
u8* OSGetArenaBase() { return gArenaBase; }
u32 OSGetArenaSize() { return gArenaSize; }

void OSMarkUndefined(const void* p, u32 size) {
#ifdef QE_HAVE_MEMCHECK
    (void)VALGRIND_MAKE_MEM_UNDEFINED(p, size);
#endif
}

void OSMarkNoAccess(const void* p, u32 size) {
#ifdef QE_HAVE_MEMCHECK
    (void)VALGRIND_MAKE_MEM_NOACCESS(p, size);
#endif
}

u32 OSGetPhysicalMemSize() { return gArenaSize; }
u32 OSGetConsoleSimulatedMemSize() { return gArenaSize; }

// Forgets all heaps and caps their number at kMaxHeaps. The bookkeeping lives in gHeaps, so
// nothing is taken from the range except the rounding of lo.
void* OSInitAlloc(void* lo, void* hi, int maxHeaps) {
    memset(gHeaps, 0, sizeof(gHeaps));
    gMaxHeaps = maxHeaps < kMaxHeaps ? maxHeaps : kMaxHeaps;
    gCurrentHeap = -1;
    return AlignUp((u8*)lo);
}

OSHeapHandle OSCreateHeap(void* startPtr, void* endPtr) {
    u8* start = AlignUp((u8*)startPtr);
    u8* end = AlignDown((u8*)endPtr);
    // After rounding inwards, the range must hold at least two headers (64 bytes) and its length
    // must fit the 32-bit size field.
    if (end <= start || (u64)(end - start) < 2 * sizeof(BlockHeader) || (u64)(end - start) > 0xFFFFFFFFu) {
        return -1;
    }
    for (int i = 0; i < gMaxHeaps; i++) {
        if (!gHeaps[i].bUsed) {
            gHeaps[i].start = start;
            gHeaps[i].end = end;
            gHeaps[i].bUsed = true;
            // Whatever the memory held before (a heap of an earlier start),
            // none of it is a value now.
            OSMarkUndefined(start, (u32)(end - start));
            BlockHeader* b = (BlockHeader*)start;
            // The zeroed prevSize marks this as the first block, below which Prev finds nothing.
            memset(b, 0, sizeof(*b));
            b->magic = kMagicFree;
            b->size = (u32)(end - start);
            return i;
        }
    }
    return -1;
}

// Only the slot is given up; the memory is left as it is, and a later OSCreateHeap may hand out
// the same handle.
void OSDestroyHeap(OSHeapHandle h) {
    if (Heap* heap = GetHeap(h)) {
        heap->bUsed = false;
        if (gCurrentHeap == h) {
            gCurrentHeap = -1;
        }
    }
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle h) {
    OSHeapHandle prev = gCurrentHeap;
    gCurrentHeap = h;
    return prev;
}

OSHeapHandle OSGetCurrentHeap() { return gCurrentHeap; }

void* OSAllocFromHeap(OSHeapHandle h, u32 size) {
    Heap* heap = GetHeap(h);
    // The limit leaves room for both the rounding and the header, so need cannot wrap around.
    if (!heap || size > 0xFFFFFFFFu - 2 * kAlign) {
        return nullptr;
    }
    // Example: 100 bytes round up to 128, and the header makes 160.
    u32 need = ((size + kAlign - 1) & ~(kAlign - 1)) + sizeof(BlockHeader);
    for (BlockHeader* b = (BlockHeader*)heap->start; b; b = Next(heap, b)) {
        if (b->magic != kMagicFree || b->size < need) {
            continue;
        }
        // Splits only if at least 64 bytes remain. With need = 160, a free block of 224 leaves a
        // new block of 64, while one of 192 is handed out whole.
        if (b->size - need >= 2 * sizeof(BlockHeader)) {
            BlockHeader* rest = (BlockHeader*)((u8*)b + need);
            // The new header lies in what was a block's data, which its
            // owner may have marked inaccessible.
            OSMarkUndefined(rest, sizeof(*rest));
            memset(rest, 0, sizeof(*rest));
            rest->magic = kMagicFree;
            rest->size = b->size - need;
            rest->prevSize = need;
            // The block above now borders on rest, so its link downwards must give the size of
            // rest.
            if (BlockHeader* after = Next(heap, rest)) {
                after->prevSize = rest->size;
            }
            // Shrunk last, since rest->size is computed from the old size.
            b->size = need;
        }
        b->magic = kMagicUsed;
        OSMarkUndefined((u8*)b + sizeof(BlockHeader), size);
        return (u8*)b + sizeof(BlockHeader);
    }
    return nullptr;
}

void OSFreeToHeap(OSHeapHandle h, void* ptr) {
    Heap* heap = GetHeap(h);
    if (!heap || !ptr) {
        return;
    }
    u8* p = (u8*)ptr;
    BlockHeader* b = (BlockHeader*)(p - sizeof(BlockHeader));
    // The cheap range and alignment tests come first, and the magic is read only after IsBlock has
    // confirmed a real header. A second free of the same pointer ends here too, as its magic is no
    // longer kMagicUsed.
    if (p < heap->start + sizeof(BlockHeader) || p >= heap->end || ((uintptr_t)p & (kAlign - 1)) ||
        !IsBlock(heap, b) || b->magic != kMagicUsed) {
        OSReport("OSFreeToHeap: %p is not a block of heap %d; ignored\n", ptr, h);
        return;
    }
    b->magic = kMagicFree;
    // Merging with both neighbours on each free keeps two free blocks from ever lying side by
    // side. Example: freeing 160 between free blocks of 64 and 96 gives 256 here, then 320 below.
    if (BlockHeader* n = Next(heap, b); n && n->magic == kMagicFree) {
        b->size += n->size;
        n->magic = 0;
        if (BlockHeader* after = Next(heap, b)) {
            after->prevSize = b->size;
        }
    }
    if (BlockHeader* pr = Prev(heap, b); pr && pr->magic == kMagicFree) {
        pr->size += b->size;
        b->magic = 0;
        if (BlockHeader* after = Next(heap, pr)) {
            after->prevSize = pr->size;
        }
    }
}

// Returns the data size of the largest free block, not the sum of free space: 0 when nothing is
// free, -1 for a handle that is not live.
long OSCheckHeap(OSHeapHandle h) {
    Heap* heap = GetHeap(h);
    if (!heap) {
        return -1;
    }
    long best = 0;
    for (BlockHeader* b = (BlockHeader*)heap->start; b; b = Next(heap, b)) {
        if (b->magic == kMagicFree && (long)(b->size - sizeof(BlockHeader)) > best) {
            best = (long)(b->size - sizeof(BlockHeader));
        }
    }
    return best;
}

