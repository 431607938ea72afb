// Allocation helpers shared by the file system and the package loader.
#pragma once

#include <cstdlib>

#include "engine/core/QEHeap.h"
#include "platform/os.h"

namespace filesys {

// Disc reads need 32-byte-aligned memory; heap blocks are, malloc's are not.
inline void* GeneralAlloc(int size) {
    size_t n = size > 0 ? ((size_t)size + 31) & ~(size_t)31 : 32;
    return aligned_alloc(32, n);
}

inline bool InArena(const void* p) {
    const u8* base = OSGetArenaBase();
    return base && (const u8*)p >= base && (const u8*)p < base + OSGetArenaSize();
}

// From the current heap, or the general allocator when none is pushed.
inline void* AllocCurrent(int size) {
    if (QEHeap* heap = QEHeap::Current()) {
        return heap->Alloc(size, __FILE__, __LINE__);
    }
    return GeneralAlloc(size);
}

// A temporary block of the main heap (the general allocator when there is
// no main heap). With bAllowFail, null when it does not fit.
inline void* AllocTemp(int size, bool bAllowFail) {
    if (QEHeap* main = QEHeap::Main()) {
        return main->TAlloc(size, __FILE__, __LINE__, bAllowFail);
    }
    return GeneralAlloc(size);
}

// Frees a block of any heap (bump memory stays until its mark is released)
// or of the general allocator.
inline void FreeBlock(void* p) {
    if (!p) {
        return;
    }
    if (InArena(p)) {
        QEHeap::FreeFromAnyHeap(p, __FILE__, __LINE__);
    } else {
        free(p);
    }
}

} // namespace filesys
