// A broadcast list of prop descriptors: area effects and nearby-prop
// queries find every instance of the listed descriptors inside a sphere
// without asking the scene manager. Fixed capacity, set once by Init.
// Main thread only.
#pragma once

#include "engine/core/QEVector.h"

class QEProp;
class QEPropDescriptor;

class MessagePropList {
public:
    enum { MAX_CAPACITY = 128 };

    // An empty list of at most capacity descriptors (clamped to
    // MAX_CAPACITY); the name is kept for messages.
    void Init(const char* name, int capacity);
    void Deinit();
    // False when the list is full or the descriptor is null.
    bool Add(QEPropDescriptor* descriptor);
    void Remove(QEPropDescriptor* descriptor);
    int GetCount() const { return count; }

    // Instances of the listed descriptors, in list and instance order, whose
    // position lies strictly within radius of centre (squared compare);
    // with a non-zero mask only descriptors whose searchMask
    // shares a bit with it. At most max props; returns the number stored.
    int GetPropsInRange(QEProp** out, int max, const QEVector3& centre, float radius, int mask) const;

private:
    const char* name = nullptr;
    int capacity = 0;
    int count = 0;
    QEPropDescriptor* entries[MAX_CAPACITY] = {};
};
