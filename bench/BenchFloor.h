// A flat floor at y = 0 as a chunk's collision model: n x n squares of cell
// units from (x0, x0) in X and Z, checkered in two materials (words 1 and
// 2) and two greys, over a collision grid of gridCell.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "tools/cgr/CgrWriter.h"

inline std::vector<u8> Bench_FloorCgr(int n, float cell, float x0, float gridCell) {
    CgrSoup s;
    s.version = 1;
    for (int z = 0; z <= n; z++) {
        for (int x = 0; x <= n; x++) {
            CgrVertex v;
            v.pos[0] = x0 + cell * x, v.pos[1] = 0.0f, v.pos[2] = x0 + cell * z;
            for (int k = 0; k < 4; k++) {
                v.colour[k] = (u8)(k == 3 ? 255 : 100 + 5 * ((x + z) % 20));
            }
            s.vertices.push_back(v);
        }
    }
    for (int z = 0; z < n; z++) {
        for (int x = 0; x < n; x++) {
            const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            CgrTriangle t1, t2;
            t1.v[0] = a, t1.v[1] = b, t1.v[2] = d;
            t2.v[0] = a, t2.v[1] = d, t2.v[2] = c;
            t1.material = t2.material = (x + z) & 1;
            s.triangles.push_back(t1);
            s.triangles.push_back(t2);
        }
    }
    s.materialWords = {1u, 2u};
    s.cellSize[0] = s.cellSize[1] = s.cellSize[2] = gridCell;
    std::vector<u8> out;
    std::string error;
    Cgr_Write(s, &out, &error);
    return out;
}
