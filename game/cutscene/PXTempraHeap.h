// The Tempra player's heap: one size-then-allocate heap of two bump blocks,
// one in 4-byte units and one in 16-byte units. The sizing pass adds what
// the parsing pass will take, Create takes both blocks at once, and the
// parse hands out pieces of them; everything lives until Deinit.
//
// Alloc checks its block's end: a piece that does not fit gives null and
// marks the heap failed (logged once), so that a parse whose passes disagree
// ends with empty parts instead of writing past the block.
#pragma once

#include "platform/types.h"

enum PXTH_Alignment {
    PXTH_ALIGN16 = 0,
    PXTH_ALIGN4 = 1,
};

struct MicroHeap4 {
    u8* base = nullptr;
    u8* current = nullptr;
    u8* end = nullptr;
    s32 count = 0; // 4-byte words
};

struct MicroHeap16 {
    u8* base = nullptr;
    u8* current = nullptr;
    u8* end = nullptr;
    s32 count = 0; // 16-byte units
};

class PXTempraHeap {
public:
    void Init();
    // Adds (size + 3) / 4 words or (size + 15) / 16 units; a negative size
    // adds nothing.
    void AddSize(int size, PXTH_Alignment alignment);
    // Takes both blocks from the current heap (the general allocator when
    // none is pushed); an empty count takes nothing.
    void Create();
    // The chosen block's current pointer, advanced by size rounded up to the
    // block's unit; null (and Failed) when the piece would pass its end.
    void* Alloc(int size, PXTH_Alignment alignment);
    void Deinit();
    void Check() {}

    bool Failed() const { return bFailed; }
    // What Create took, in bytes.
    int GetBytes() const { return heap4.count * 4 + heap16.count * 16; }

    MicroHeap4 heap4;
    MicroHeap16 heap16;
    bool bFailed = false;
};

// Records are sized and taken through one call each, so that the two passes
// cannot disagree: with sizing the heap counts count records of T, else it
// hands them out (null for a count of 0 or a failed piece). Records that
// hold host pointers need more than 4-byte alignment and take 16-byte units.
template <class T>
T* PXTempraHeap_Take(PXTempraHeap* heap, bool bSizing, int count, PXTH_Alignment alignment) {
    const long total = count > 0 ? (long)sizeof(T) * count : 0;
    const int bytes = total > 0x7FFFFFF0L ? -1 : (int)total;
    if (alignof(T) > 4) {
        alignment = PXTH_ALIGN16;
    }
    if (bSizing) {
        heap->AddSize(bytes, alignment);
        return nullptr;
    }
    return bytes != 0 ? (T*)heap->Alloc(bytes, alignment) : nullptr;
}
