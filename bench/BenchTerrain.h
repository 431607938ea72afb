// The grid terrain the movement benchmarks walk on: square cells with a
// gentle swell (8 units high), both triangles of a cell facing up, as a
// triangle soup for the collision file writer. Material 1 (word 2) keeps
// the surfaces out of the wall list.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "engine/collision/CgrSoup.h"

inline float BenchTerrain_Height(float x, float z) { return 8.0f * sinf(x * 0.01f) * cosf(z * 0.013f); }

// Two triangles a, b, c and a, c, d, each wound to face along normal.
inline void BenchTerrain_AddQuad(std::vector<SoupTri>* out, const QEVector3& a, const QEVector3& b,
                                 const QEVector3& c, const QEVector3& d, const QEVector3& normal) {
    for (int k = 0; k < 2; k++) {
        SoupTri t;
        t.a = a;
        t.b = k == 0 ? b : c;
        t.c = k == 0 ? c : d;
        if (Cross(t.c - t.b, t.b - t.a).Dot(normal) > 0.0f) {
            std::swap(t.b, t.c);
        }
        t.material = 1;
        out->push_back(t);
    }
}

// cells x cells squares of the given size, centred on the origin.
inline void BenchTerrain_AddGrid(std::vector<SoupTri>* out, int cells, float cell) {
    const float half = (float)cells * cell * 0.5f;
    for (int i = 0; i < cells; i++) {
        for (int j = 0; j < cells; j++) {
            const float x0 = -half + (float)i * cell, z0 = -half + (float)j * cell, x1 = x0 + cell, z1 = z0 + cell;
            BenchTerrain_AddQuad(out, QEVector(x0, BenchTerrain_Height(x0, z0), z0),
                                 QEVector(x1, BenchTerrain_Height(x1, z0), z0),
                                 QEVector(x1, BenchTerrain_Height(x1, z1), z1),
                                 QEVector(x0, BenchTerrain_Height(x0, z1), z1), QEVector(0.0f, 1.0f, 0.0f));
        }
    }
}
