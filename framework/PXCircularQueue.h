// A ring of a set capacity that drops its oldest item when an item is added
// to it full (trails, wakes, skid marks). Slots come from the current heap
// (the general allocator when none is pushed).
#pragma once

#include <cassert>

#include "engine/core/QEHeap.h"
#include "platform/types.h"

template <class T>
class PXCircularQueue {
public:
    PXCircularQueue() : items(nullptr) {}

    // capacity must be at least 1.
    void Init(int n) {
        assert(n >= 1 && "a circular queue holds at least one item");
        capacity = n > 0 ? n : 0;
        count = 0;
        start = 0;
        items = capacity > 0 ? QE_NEW T[capacity] : nullptr;
    }
    void Deinit() {
        delete[] items;
        items = nullptr;
        capacity = count = start = 0;
    }
    // The slot for a new item, which the caller fills; when full the oldest
    // item goes first. Null on a queue that has no slots.
    T* Add() {
        assert(capacity >= 1);
        if (capacity < 1) {
            return nullptr;
        }
        if (count == capacity) {
            start = (start + 1) % capacity;
            count--;
        }
        T* slot = &items[(start + count) % capacity];
        count++;
        return slot;
    }
    // The newest item, or null when empty.
    T* Last() { return count > 0 ? &items[(start + count - 1) % capacity] : nullptr; }
    // The i-th oldest item, i below count.
    T* Get(int i) { return &items[(start + i) % capacity]; }

    s32 capacity = 0;
    s32 count = 0;
    s32 start = 0;
    T* items;
};
