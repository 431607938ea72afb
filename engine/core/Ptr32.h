// A pointer stored in 32 bits: the offset from the platform arena's base,
// 0 meaning null. Loaded images that are used in place keep their 32-bit
// fields; where a field holds an offset that the loader turns into a
// pointer, it is a Ptr32. Everything else uses native pointers.
#pragma once

#include "platform/os.h"
#include "platform/types.h"

template <typename T>
struct Ptr32 {
    u32 offset;

    T* Get() const { return offset ? (T*)(OSGetArenaBase() + offset) : nullptr; }
    // Only arena addresses (or null) can be stored; anything else is a
    // programmer error and is stored as null.
    void Set(const T* p) {
        u8* base = OSGetArenaBase();
        if (p && (const u8*)p > base && (const u8*)p < base + OSGetArenaSize()) {
            offset = (u32)((const u8*)p - base);
        } else {
            offset = 0;
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return offset != 0; }
};

static_assert(sizeof(Ptr32<int>) == 4, "Ptr32 keeps the stored width");
