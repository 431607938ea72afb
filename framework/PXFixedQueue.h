// The last N items added, kept in a ring embedded in its owner (request
// messages that collect answers).
#pragma once

#include "platform/types.h"

template <class T, int N>
class PXFixedQueue {
public:
    void Add(T& item) {
        items[added % N] = item;
        added++;
    }
    // How many items are held: min(added, N).
    unsigned int GetCount() const { return added < (u32)N ? added : (u32)N; }
    // The i-th oldest of the items held; i below GetCount().
    T& GetItem(unsigned int i) { return items[(added - GetCount() + i) % N]; }

    T items[N];
    u32 added = 0;
};
