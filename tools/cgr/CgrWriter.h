// The collision model writer: a triangle soup to the engine's .cgr (one
// big-endian block: header, cell grid, triangle records, vertices, material
// names), or the soup of a model description's sub-objects.
//
// What the reader relies on and this writer keeps:
// - every triangle is listed in every cell its bounding box overlaps (the
//   cell of a coordinate being floor((c - boundsMin) * (1 / cellSize)),
//   clamped to the grid, in float as the engine computes it), and its
//   record there carries the neighbour bits 0x10 / 0x20 / 0x40 exactly when
//   it is also listed in the cell at x - 1 / y - 1 / z - 1;
// - record boxes are quantised to 255 per cell size, minima down and maxima
//   up, clamped to 0..255;
// - each cell's records are sorted by qMax y descending, ties by triangle
//   number;
// - vertices are A, B, C with the face normal (C - B) x (B - A)
//   (right-handed);
// - the record table is padded to 4 bytes (fewer than 14 bytes) before the
//   vertex table; the names follow the vertices, NUL-terminated;
// - the reserved words (7, the bounds' fourth words, 49) are 0.
// Inputs past the format's limits (65,536 vertices, first records of cells
// past 65,535, 65,535 records in a cell, 32 materials) are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MdlModel;

struct CgrVertex {
    float pos[3] = {0, 0, 0};
    uint8_t colour[4] = {255, 255, 255, 255};
};

struct CgrTriangle {
    int v[3] = {0, 0, 0}; // A, B, C as written
    int material = 0;
};

struct CgrSoup {
    std::vector<CgrVertex> vertices;
    std::vector<CgrTriangle> triangles;
    // Version 2 writes the names and their offsets; any other version
    // writes the words of materialWords (one per material, 0 when missing).
    int version = 2;
    std::vector<std::string> materials;
    std::vector<uint32_t> materialWords;
    // Cell edge per axis; 0 chooses: an eighth of the longest extent, the
    // extent itself on a flat axis (at least 1 unit).
    float cellSize[3] = {0, 0, 0};
};

// Writes the file. False with a message for a vertex or material index out
// of range or a limit passed. Triangles of (near) zero area are written,
// with a line in warnings when it is given.
bool Cgr_Write(const CgrSoup& soup, std::vector<uint8_t>* out, std::string* error,
               std::vector<std::string>* warnings = nullptr);

// Appends the triangles of a model's sub-objects (all when names is empty,
// else those named) to soup: every strip's triangles, turned so that their
// face normal agrees with the mean of their vertex normals, materials by
// name, equal vertices shared. Strip triangles with a repeated vertex are
// left out. False with a message for a name that matches no sub-object.
bool Cgr_AddModel(const MdlModel& model, const std::vector<std::string>& names, CgrSoup* soup, std::string* error);

// Reads the text soup form (tools/README.md) into soup. False with
// "file:line: what was expected".
bool Cgr_ParseSoup(const std::string& text, const std::string& fileName, CgrSoup* soup, std::string* error);
