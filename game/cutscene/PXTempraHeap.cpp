/*
 * Sums the sizes in units of 4 or 16 bytes, allocates both blocks in one step, then serves pieces
 * by moving a pointer forward. The order is Init, AddSize, Create, Alloc, Deinit; pieces have no
 * release of their own.
 */
#include "game/cutscene/PXTempraHeap.h"

#include "engine/core/QEHeap.h"
#include "platform/os.h"

void PXTempraHeap::Init() {
    heap4 = MicroHeap4();
    heap16 = MicroHeap16();
    bFailed = false;
}

void PXTempraHeap::AddSize(int size, PXTH_Alignment alignment) {
    if (size < 0) {
        return;
    }
    if (alignment == PXTH_ALIGN4) {
        heap4.count += (size + 3) / 4;
    } else {
        // PXTempraHeap_Take passes at most 0x7FFFFFF0 bytes, so adding 15 still fits an int.
        heap16.count += (size + 15) / 16;
    }
}

void PXTempraHeap::Create() {
    if (heap4.count > 0) {
        heap4.base = QE_NEW u8[(size_t)heap4.count * 4];
        heap4.current = heap4.base;
        heap4.end = heap4.base + (size_t)heap4.count * 4;
    }
    if (heap16.count > 0) {
        heap16.base = QE_NEW u8[(size_t)heap16.count * 16];
        heap16.current = heap16.base;
        heap16.end = heap16.base + (size_t)heap16.count * 16;
    }
}

void* PXTempraHeap::Alloc(int size, PXTH_Alignment alignment) {
    u8** current = alignment == PXTH_ALIGN4 ? &heap4.current : &heap16.current;
    u8* end = alignment == PXTH_ALIGN4 ? heap4.end : heap16.end;
    const int unit = alignment == PXTH_ALIGN4 ? 4 : 16;
    // In the 4-byte block 10 becomes 12, in the other 16.
    const long rounded = size < 0 ? -1 : ((long)size + unit - 1) / unit * unit;
    // A block that got no memory has a null current pointer and fails here too.
    if (rounded < 0 || !*current || rounded > end - *current) {
        if (!bFailed) {
            OSReport("PXTempraHeap: %d bytes do not fit the %d-byte block\n", size, unit);
        }
        bFailed = true;
        return nullptr;
    }
    void* p = *current;
    *current += rounded;
    return p;
}

void PXTempraHeap::Deinit() {
    delete[] heap4.base;
    delete[] heap16.base;
    // Nulls the freed pointers, so a second Deinit deletes nothing.
    Init();
}
