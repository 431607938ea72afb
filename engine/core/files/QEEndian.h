// Byte order. The console is big-endian and data keep their on-disc order:
// readers use these accessors instead of casting.
#pragma once

#include <cstring>

#include "platform/types.h"

inline u16 BE16(const void* p) {
    const u8* b = (const u8*)p;
    return (u16)((b[0] << 8) | b[1]);
}

inline u32 BE32(const void* p) {
    const u8* b = (const u8*)p;
    return ((u32)b[0] << 24) | ((u32)b[1] << 16) | ((u32)b[2] << 8) | b[3];
}

inline f32 BEF32(const void* p) {
    u32 v = BE32(p);
    f32 f;
    memcpy(&f, &v, 4);
    return f;
}

inline u16 LE16(const void* p) {
    const u8* b = (const u8*)p;
    return (u16)(b[0] | (b[1] << 8));
}

inline u32 LE32(const void* p) {
    const u8* b = (const u8*)p;
    return b[0] | ((u32)b[1] << 8) | ((u32)b[2] << 16) | ((u32)b[3] << 24);
}

inline void StoreBE16(void* p, u16 v) {
    u8* b = (u8*)p;
    b[0] = (u8)(v >> 8);
    b[1] = (u8)v;
}

inline void StoreBE32(void* p, u32 v) {
    u8* b = (u8*)p;
    b[0] = (u8)(v >> 24);
    b[1] = (u8)(v >> 16);
    b[2] = (u8)(v >> 8);
    b[3] = (u8)v;
}

// Reverse the byte order of one value in place, unconditionally. Code that
// reads a stored image uses the accessors above; this is for images that
// must be swapped once where they lie.
void FlipEndian(u16* p);
void FlipEndian(u32* p);
void FlipEndian(int* p);
void FlipEndian(float* p);
