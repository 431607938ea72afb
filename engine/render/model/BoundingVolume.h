// The bounds of a model: a box stored as its minimum corner and its size,
// with the bounding-sphere radius in the fourth word of the minimum corner
// and a word of flag bits in the fourth word of the size (model files leave
// it unread; a descriptor's own volume keeps its flags there).
#pragma once

#include <cmath>
#include <cstring>

#include "engine/core/math/QEVector.h"

struct BoundingVolume {
    QEVector3 min; // w: bounding-sphere radius
    QEVector3 size; // w: the flag word (GetFlags)

    // The three low flag bits, which a descriptor of a volume of its own
    // clears.
    static constexpr u32 LOW_FLAGS = 0x7;

    u32 GetFlags() const {
        u32 f;
        memcpy(&f, &size.w, sizeof f);
        return f;
    }
    void SetFlags(u32 f) { memcpy(&size.w, &f, sizeof f); }

    QEVector3 GetCentre() const { return min + size * 0.5f; }
    // A negative size bounds nothing (the particle systems' default box):
    // visibility passes never cull by it.
    bool IsUnbounded() const { return size.x < 0.0f || size.y < 0.0f || size.z < 0.0f; }
    f32 GetRadius() const { return min.w; }
    // Minimum corner, radius and size times f.
    void Scale(float f) {
        min.x *= f;
        min.y *= f;
        min.z *= f;
        min.w *= f;
        size *= f;
    }
    // The box of both; the radius word is not maintained.
    void Include(const BoundingVolume* other) {
        QEVector3 maxA = min + size, maxB = other->min + other->size;
        min.x = fminf(min.x, other->min.x);
        min.y = fminf(min.y, other->min.y);
        min.z = fminf(min.z, other->min.z);
        size.x = fmaxf(maxA.x, maxB.x) - min.x;
        size.y = fmaxf(maxA.y, maxB.y) - min.y;
        size.z = fmaxf(maxA.z, maxB.z) - min.z;
    }
};
