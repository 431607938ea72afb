/*
 * Zero-filled blocks that remember which heap they came from. The block's own heap pointer, not
 * the heap current at the time, decides how it is freed, so it may be released after another heap
 * has become current.
 */
#include "game/traversal/pickups/PickupShared.h"

#include <cstring>
#include <new>

#include "engine/core/QEHeap.h"

bool PickupBlock_Alloc(PickupBlock* block, size_t size) {
    block->pData = nullptr;
    block->pHeap = QEHeap::Current();
    if (size == 0 || size > (size_t)0x7fffffff) {
        return false;
    }
    if (!block->pHeap) {
        block->pData = ::operator new(size, std::nothrow);
    } else {
        // A stack heap stops the program when it runs out; ask first, with
        // room for its alignment.
        int freeBytes = 0;
        block->pHeap->GetMemoryStatistics(nullptr, nullptr, &freeBytes);
        // The 64 spare bytes cover alignment: a request for 100 bytes is refused unless 164 are
        // free.
        if (size + 64 <= (size_t)(freeBytes > 0 ? freeBytes : 0)) {
            block->pData = block->pHeap->Alloc((int)size, __FILE__, __LINE__);
        }
    }
    if (block->pData) {
        memset(block->pData, 0, size);
    }
    return block->pData != nullptr;
}

void PickupBlock_Free(PickupBlock* block) {
    if (block->pData) {
        if (block->pHeap) {
            block->pHeap->Free(block->pData, __FILE__, __LINE__);
        } else {
            ::operator delete(block->pData);
        }
    }
    // Clearing both pointers makes a second free do nothing.
    block->pData = nullptr;
    block->pHeap = nullptr;
}
