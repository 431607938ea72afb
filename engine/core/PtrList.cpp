/*
 * Serves list memory from the pushed heap or malloc, and routes each returned block by its
 * address, so the heap pushed at that time does not matter.
 */
#include "engine/core/PtrList.h"

#include <cstdlib>

#include "engine/core/QEHeap.h"
#include "platform/os.h"

void* PtrList_Alloc(size_t size) {
    QEHeap* heap = QEHeap::Current();
    if (heap != nullptr) {
        return heap->Alloc((int)size, __FILE__, __LINE__);
    }
    return std::malloc(size);
}

void PtrList_Free(void* block) {
    uintptr_t p = (uintptr_t)block;
    uintptr_t base = (uintptr_t)OSGetArenaBase();
    if (base != 0 && p >= base && p < base + OSGetArenaSize()) {
        QEHeap::FreeFromAnyHeap(block, __FILE__, __LINE__);
    } else {
        std::free(block);
    }
}
