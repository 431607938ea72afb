// A pool of count items held by value whose live items stay packed at its
// top: the live items are exactly [firstUsed, end), the free slots
// [items, firstUsed). Taking an item moves firstUsed down; destroying one
// moves the item at firstUsed into its slot, so live items do not keep
// their order and a pointer to the moved item then names a free slot.
// Items are copied as bytes, so T must be trivially copyable.
#pragma once

#include <cassert>
#include <type_traits>

#include "engine/core/QEHeap.h"

template <class T>
class StructList {
    static_assert(std::is_trivially_copyable_v<T>, "StructList moves its items as plain copies");

public:
    // count items from the current heap (the general allocator when none is
    // pushed), all free. The name is not used.
    void Init(const char* name, int count) {
        (void)name;
        items = count > 0 ? (T*)QE_NEW u8[sizeof(T) * (size_t)count] : nullptr;
        firstUsed = end = items + (count > 0 ? count : 0);
    }
    // Frees the pool (inside a stack heap the heap's release reclaims it).
    void Deinit() {
        delete[] (u8*)items;
        items = firstUsed = end = nullptr;
    }
    // A free slot made live (its contents are left as they were), or null
    // when the pool is full.
    T* Take() { return firstUsed > items ? --firstUsed : nullptr; }
    // item must be live.
    void Destroy(T* item) {
        assert(item >= firstUsed && item < end);
        if (item != firstUsed) {
            *item = *firstUsed;
        }
        firstUsed++;
    }
    // Visiting: for (T* p = list.firstUsed; p < list.end; p++).
    int Count() const { return (int)(end - firstUsed); }

    T* items = nullptr;
    T* firstUsed = nullptr;
    T* end = nullptr;
};
