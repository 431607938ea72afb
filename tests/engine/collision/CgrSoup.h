// Triangle soups for the collision tests, and the collision files the
// writer makes of them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/math/QEVector.h"
#include "tools/cgr/CgrWriter.h"

struct SoupTri {
    QEVector3 a, b, c;
    uint8_t colour[4] = {255, 255, 255, 255};
    int material = 0;
};

// An up-facing square [x0, x1] x [z0, z1] at height y ((C - B) x (B - A)
// points up), all four corners of one colour.
inline void FloorTris(std::vector<SoupTri>* out, float x0, float z0, float x1, float z1, float y,
                      const uint8_t colour[4] = nullptr, int material = 0) {
    SoupTri t1, t2;
    t1.a = QEVector(x0, y, z0);
    t1.b = QEVector(x1, y, z0);
    t1.c = QEVector(x1, y, z1);
    t2.a = QEVector(x0, y, z0);
    t2.b = QEVector(x1, y, z1);
    t2.c = QEVector(x0, y, z1);
    for (SoupTri* t : {&t1, &t2}) {
        if (colour) {
            memcpy(t->colour, colour, 4);
        }
        t->material = material;
        out->push_back(*t);
    }
}

// The writer's soup of the triangles (three vertices each, in order),
// material i the word 1 << i (version 1: no name resolution).
inline CgrSoup CgrSoupOf(const std::vector<SoupTri>& tris, float cx, float cy, float cz) {
    CgrSoup s;
    s.version = 1;
    int materials = 1;
    for (const SoupTri& t : tris) {
        const QEVector3* v[3] = {&t.a, &t.b, &t.c};
        CgrTriangle ct;
        for (int k = 0; k < 3; k++) {
            CgrVertex cv;
            cv.pos[0] = v[k]->x;
            cv.pos[1] = v[k]->y;
            cv.pos[2] = v[k]->z;
            memcpy(cv.colour, t.colour, 4);
            ct.v[k] = (int)s.vertices.size();
            s.vertices.push_back(cv);
        }
        ct.material = t.material;
        materials = t.material + 1 > materials ? t.material + 1 : materials;
        s.triangles.push_back(ct);
    }
    for (int i = 0; i < materials; i++) {
        s.materialWords.push_back(1u << i);
    }
    s.cellSize[0] = cx;
    s.cellSize[1] = cy;
    s.cellSize[2] = cz;
    return s;
}

// The .cgr of the triangles, one cell size on every axis (0: the writer's).
inline std::vector<u8> CgrBytes(const std::vector<SoupTri>& tris, float cell = 0.0f) {
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(Cgr_Write(CgrSoupOf(tris, cell, cell, cell), &out, &error)) << error;
    return out;
}
