// The bounds of a model: a box stored as its minimum corner and its size,
// with the bounding-sphere radius in the fourth word of the minimum corner.
#pragma once

#include "engine/core/QEVector.h"

struct BoundingVolume {
    QEVector3 min; // w: bounding-sphere radius
    QEVector3 size;
};
