// Fixed-capacity pointer lists, allocated once and never grown.
//
// Both keep one pointer, pFirst, into an array of pointers framed by a null
// slot on each side: the slots below pFirst are free, the slots from pFirst up
// to the trailing null are in use, most recent first. Iteration runs from
// Begin() until the null:
//
//     for (T** p = list.Begin(); *p; p++) { ... *p ... }
//
// Removal moves the entry at pFirst into the hole, so it changes the order:
// the most recent entry takes the removed one's place.
//
// PtrList<T> holds pointers to objects owned elsewhere. PtrListDL<T> owns a
// block of objects (not constructed) and hands them out and takes them back.
// A capacity of 0 uses a static empty frame and owns no memory.
//
// Memory comes from the current heap, or the general allocator when no heap
// is pushed. Not thread-safe.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// size bytes from QEHeap::Current(), or the general allocator when no heap is
// pushed.
void* PtrList_Alloc(size_t size);
// Gives a block from PtrList_Alloc back: blocks in the arena to the heap that
// holds them (QEHeap::FreeFromAnyHeap), others to the general allocator.
void PtrList_Free(void* block);

// The null-framed pointer array both lists keep: its one field and the
// queries that read it.
template <class T>
class PtrListFrame {
public:
    T** pFirst;

    T** Begin() const { return pFirst; }
    bool IsEmpty() const { return *pFirst == nullptr; }
    bool IsFull() const { return pFirst[-1] == nullptr; }
    int GetSize() const {
        int n = 0;
        for (T** p = pFirst; *p != nullptr; p++) {
            n++;
        }
        return n;
    }
};

template <class T>
class PtrList : public PtrListFrame<T> {
public:
    using PtrListFrame<T>::pFirst;

    // Room for capacity pointers; the name is not kept. Free slots hold a
    // non-null filler so that every slot between the two nulls is non-null.
    void Init(const char* name, int capacity) {
        if (capacity <= 0) {
            pFirst = &sEmpty[1];
            return;
        }
        T** slots = static_cast<T**>(PtrList_Alloc((size_t)(capacity + 2) * sizeof(T*)));
        slots[0] = nullptr;
        for (int i = 1; i <= capacity; i++) {
            slots[i] = Filler();
        }
        slots[capacity + 1] = nullptr;
        pFirst = &slots[capacity + 1];
    }

    // Frees the array; pFirst becomes null. Safe on a list already deinited.
    void Deinit() {
        if (pFirst == nullptr) {
            return;
        }
        T** p = pFirst;
        while (p[-1] != nullptr) {
            p--;
        }
        p--;
        if (p != &sEmpty[0]) {
            PtrList_Free(p);
        }
        pFirst = nullptr;
    }

    // Puts item first. A full list, or a null item (which would end the list
    // early), is refused: false and nothing written.
    bool Add(T* item) {
        if (item == nullptr || pFirst[-1] == nullptr) {
            return false;
        }
        *--pFirst = item;
        return true;
    }

    // Removes the first entry equal to item; nothing when it is not listed.
    void Destroy(T* item) {
        for (T** p = pFirst; *p != nullptr; p++) {
            if (*p == item) {
                *p = *pFirst;
                pFirst++;
                return;
            }
        }
    }

    // Empties the list; the slots keep their old values.
    void Clear() {
        while (*pFirst != nullptr) {
            pFirst++;
        }
    }

private:
    static T* Filler() { return reinterpret_cast<T*>(static_cast<uintptr_t>(0xDEADBEEFDEADBEEFull)); }

    inline static T* sEmpty[2] = {nullptr, nullptr};
};

template <class T>
class PtrListDL : public PtrListFrame<T> {
public:
    using PtrListFrame<T>::pFirst;

    // One block: capacity objects of itemSize bytes (not constructed), then
    // the pointer array [null][object 0 .. capacity - 1][null]. All objects
    // start free; the name is not kept.
    void Init(const char* name, int capacity, int itemSize = (int)sizeof(T)) {
        if (capacity <= 0) {
            pFirst = &sEmpty[1];
            return;
        }
        // The pointer array starts on a pointer boundary whatever the item
        // size.
        size_t objectBytes = (size_t)capacity * (size_t)itemSize;
        objectBytes = (objectBytes + alignof(T*) - 1) & ~(alignof(T*) - 1);
        u8* block = static_cast<u8*>(PtrList_Alloc(objectBytes + (size_t)(capacity + 2) * sizeof(T*)));
        T** slots = reinterpret_cast<T**>(block + objectBytes);
        slots[0] = nullptr;
        for (int i = 0; i < capacity; i++) {
            slots[i + 1] = reinterpret_cast<T*>(block + (size_t)i * (size_t)itemSize);
        }
        slots[capacity + 1] = nullptr;
        pFirst = &slots[capacity + 1];
    }

    // Frees the block (objects are not destroyed); pFirst becomes null. Safe
    // on a list already deinited.
    void Deinit() {
        if (pFirst == nullptr) {
            return;
        }
        if (pFirst != &sEmpty[1]) {
            // Object 0 starts the block: the lowest pointer in any slot.
            uintptr_t lowest = UINTPTR_MAX;
            for (T** p = pFirst - 1; *p != nullptr; p--) {
                lowest = (uintptr_t)*p < lowest ? (uintptr_t)*p : lowest;
            }
            for (T** p = pFirst; *p != nullptr; p++) {
                lowest = (uintptr_t)*p < lowest ? (uintptr_t)*p : lowest;
            }
            PtrList_Free(reinterpret_cast<void*>(lowest));
        }
        pFirst = nullptr;
    }

    // Takes a free object: the next one is the most recently given back, or
    // at first the last object of the block. Null when none is free.
    T* Get() {
        if (pFirst[-1] == nullptr) {
            return nullptr;
        }
        return *--pFirst;
    }

    // Gives back the object of a used slot (one from Begin() on): its slot
    // and the one at pFirst swap, so it is the next one taken.
    void Destroy(T** slot) {
        assert(slot >= pFirst && *slot != nullptr);
        T* given = *slot;
        *slot = *pFirst;
        *pFirst = given;
        pFirst++;
    }

    // Gives back an object in use; nothing when it is free or foreign.
    void Destroy(T* object) {
        for (T** p = pFirst; *p != nullptr; p++) {
            if (*p == object) {
                Destroy(p);
                return;
            }
        }
    }

private:
    inline static T* sEmpty[2] = {nullptr, nullptr};
};
