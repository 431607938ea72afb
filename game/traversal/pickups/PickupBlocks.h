// Arrays the pick-up and utility props own: from the current heap (the
// chunk's while it loads), or the general allocator when none is pushed.
// Null when the heap cannot give the size.
#pragma once

#include <cstddef>

#include "engine/core/QEIni.h"

class QEHeap;

struct PickupBlock {
    void* pData = nullptr;
    QEHeap* pHeap = nullptr; // null: the general allocator
};

bool PickupBlock_Alloc(PickupBlock* block, size_t size);
void PickupBlock_Free(PickupBlock* block);

// The sub-lines of an ini line, in order.
template <class F> void PickupBlock_ForEachSubLine(QEIniLine* line, F f) {
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        f(sub);
    }
}
