// The factories of the prop creation table: one template per kind of row.
// Plain rows make a descriptor D and a prop P with their default
// constructors; property-set rows make a descriptor D (PXPropExDescriptor
// or derived) that knows the size of P, and a prop P (derived from PXPropEx)
// at the start of one block of the descriptor's instance size, which holds
// its properties' data too. Everything comes from the current heap (the
// chunk's while it loads), else the general allocator, and is released with
// the heap, never one by one. A failed allocation gives null.
//
// Main thread only.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <new>

#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXPropEx.h"

// The property set lays its blocks out from an alignment of 64; the heap
// rounds to 32.
enum { PROPCREATION_EX_ALIGNMENT = 64 };

// An uninitialised block of size bytes at alignment 64: in the current
// heap (over-allocated, the start moved up), else from the general
// allocator (which the engine's delete of a prop gives it back to).
inline void* PropCreation_AllocAligned(size_t size) {
    const size_t align = PROPCREATION_EX_ALIGNMENT;
    if (QEHeap* heap = QEHeap::Current()) {
        if (size > (size_t)0x7fffffff - align) {
            return nullptr;
        }
        void* block = heap->Alloc((int)(size + align), __FILE__, __LINE__);
        if (!block) {
            return nullptr;
        }
        return (void*)(((uintptr_t)block + align - 1) & ~(uintptr_t)(align - 1));
    }
    return aligned_alloc(align, (size + align - 1) & ~(align - 1));
}

template <class P> struct PropCreatorHelper {
    static QEProp* Create(QEPropDescriptor*) { return QE_NEW P(); }
};

template <class D> struct DescriptorCreatorHelper {
    static QEPropDescriptor* Create() { return QE_NEW D(); }
};

template <class P, class D> struct ExDescriptorCreatorHelper {
    static QEPropDescriptor* Create() {
        D* d = QE_NEW D();
        if (d) {
            d->classSize = (s32)sizeof(P);
        }
        return d;
    }
};

template <class P, class D> struct ExPropCreatorHelper {
    static QEProp* Create(QEPropDescriptor* descriptor) {
        PXPropExDescriptor* d = (PXPropExDescriptor*)descriptor;
        const size_t size = d->propertySet.instanceSize > (s32)sizeof(P) ? (size_t)d->propertySet.instanceSize
                                                                          : sizeof(P);
        void* block = PropCreation_AllocAligned(size);
        return block ? new (block) P() : nullptr;
    }
};
