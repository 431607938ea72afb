// A point that a character casts a sphere shadow from: a body node (or
// none) with a radius and a world position. A shadow list is an array of
// them; a type's default list is the one point inside its descriptor, which
// each character rewrites just before it casts (main thread only).
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

struct CharacterRefPoint {
    CharacterRefPoint() : nodeIndex(-1), radius(10.0f), position(QEVector(0.0f, 0.0f, 0.0f)) {}

    s32 nodeIndex; // -1: none
    f32 radius;
    QEVector3 position;
};
