// Byte-order writers and the engine's name order, shared by the tools that
// write our data formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline void PutBE16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}

inline void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// A float's bits, big-endian.
inline void PutBEF32(uint8_t* p, float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    PutBE32(p, v);
}

inline void PutLE16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

inline void PutLE32(uint8_t* p, uint32_t v) {
    PutLE16(p, v & 0xFFFF);
    PutLE16(p + 2, v >> 16);
}

// At an offset of a buffer the caller has sized.
inline void PutBE16(std::vector<uint8_t>& b, size_t at, uint32_t v) { PutBE16(&b[at], v); }
inline void PutBE32(std::vector<uint8_t>& b, size_t at, uint32_t v) { PutBE32(&b[at], v); }
inline void PutBEF32(std::vector<uint8_t>& b, size_t at, float f) { PutBEF32(&b[at], f); }
inline void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v) { PutLE32(&b[at], v); }

inline void AppendLE16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

inline void AppendLE32(std::vector<uint8_t>& b, uint32_t v) {
    AppendLE16(b, v & 0xFFFF);
    AppendLE16(b, v >> 16);
}

// The engine's name order: bytes compared unsigned with only 'A' to 'Z'
// folded, as Str_CompareIgnoreCase does, so that tables the tools sort are
// found by the engine's binary searches.
inline int Tools_CompareIgnoreCase(const char* a, const char* b) {
    for (;; a++, b++) {
        int ca = (unsigned char)*a;
        int cb = (unsigned char)*b;
        if (ca >= 'A' && ca <= 'Z') {
            ca += 'a' - 'A';
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb += 'a' - 'A';
        }
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}
