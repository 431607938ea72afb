// A collision model: the static triangle soup of one piece of level geometry,
// loaded whole from "<name>.cgr" (big-endian: a 208-byte header with the cell
// counts, cell size and bounds, then the cell, triangle and vertex tables).
//
// Only what the chunks' collision managers need exists yet: loading a file
// and its bounds. Queries over the triangles are not built.
//
// Main thread only.
#pragma once

#include "engine/core/QEVector.h"
#include "platform/types.h"

enum {
    QECOLLISION_HEADER_SIZE = 208,
    QECOLLISION_BOUNDS_MIN_OFFSET = 32,
    QECOLLISION_BOUNDS_MAX_OFFSET = 48,
};

class QECollisionModel {
public:
    virtual ~QECollisionModel() {}
    // A new model from "<name>.cgr" in the current heap, or null when there
    // is no such file or it is shorter than its header.
    static QECollisionModel* Create(const char* name);
    // Frees the file block.
    virtual void Deinit();

    QEVector3 boundsMin;
    QEVector3 boundsMax;
    u8* pData = nullptr; // the loaded file, owned
    QECollisionModel* pNext = nullptr; // the manager's own models
};
