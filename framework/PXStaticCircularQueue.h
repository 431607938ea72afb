// A ring of at most N slots embedded in its owner, used up to a capacity
// set at run time (a boomerang hand's queues hold the kind's ammunition
// count). Adding to a full ring drops its oldest item first.
#pragma once

#include "platform/types.h"

template <class T, int N>
class PXStaticCircularQueue {
public:
    // Empties the ring and uses c slots. Slot indices wrap at the capacity,
    // so it is kept within 0..N (0: nothing can be added).
    void SetCapacity(int c) {
        capacity = c < 0 ? 0 : c > N ? N : c;
        Clear();
    }
    void Clear() {
        count = 0;
        head = 0;
    }
    // The slot after the last item, to be filled by the caller; a full ring
    // drops its oldest item first. Null without capacity.
    T* Add() {
        if (capacity <= 0) {
            return nullptr;
        }
        if (count >= capacity) {
            head = (head + 1) % capacity;
            count--;
        }
        return &items[(head + count++) % capacity];
    }
    // The slot of the i-th item from the head; null outside 0..count-1.
    T* Get(int i) {
        if (i < 0 || i >= count) {
            return nullptr;
        }
        return &items[(head + i) % capacity];
    }
    // Drops the item at the head.
    void RemoveHead() {
        if (count > 0) {
            head = (head + 1) % capacity;
            count--;
        }
    }
    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }

    s32 capacity = 0;
    s32 count = 0;
    s32 head = 0;
    T items[N] = {};
};
