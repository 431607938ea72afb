/*
 * Builds a collision file from a triangle soup. Cgr_ParseSoup and Cgr_AddModel are two ways to
 * fill a CgrSoup, and both append to what it already holds. Cgr_Write then checks every index,
 * lets MakeGrid fit a cell grid round the triangles, lists each triangle in the cells its box
 * overlaps, sorts the lists and lays out the bytes. The index check has to come first, because the
 * steps after it look vertices up unchecked.
 */
#include "tools/cgr/CgrWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "tools/common/Bytes.h"
#include "tools/common/Text.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// The last header word is at 204, so the data starts at 208. The 32 material words fill 68 to 195.
const int kHeaderSize = 208;
const int kMaxMaterials = 32;
// Triangle records hold vertex numbers in 16 bits, so 65535 is the highest that fits.
const size_t kMaxVertices = 65536;

struct Vec {
    float x, y, z;
};

Vec Sub(const float* a, const float* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Right-handed a x b.
Vec CrossRH(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The face normal the engine reads: (C - B) x (B - A).
Vec FaceNormal(const float* a, const float* b, const float* c) { return CrossRH(Sub(c, b), Sub(b, a)); }

// The box round the triangles and its division into n cells per axis. Cell multiplies by the
// stored float inv instead of dividing, since a different rounding could put a coordinate on a
// cell edge into the neighbouring cell.
struct Grid {
    float min[3], max[3];
    float cellSize[3], inv[3];
    int n[3];

    // The cell of a coordinate, as the engine computes it.
    int Cell(int axis, float c) const {
        float f = std::floor((c - min[axis]) * inv[axis]);
        // Written as a negated test so that a NaN also ends in cell 0.
        if (!(f >= 0.0f)) {
            return 0;
        }
        // Compared as floats before the cast, so a huge value never reaches int. It also pulls the
        // upper bound into the last cell: with an extent of 10 and cells of 5, the maximum gives f
        // = 2 and returns 1.
        return f >= (float)(n[axis] - 1) ? n[axis] - 1 : (int)f;
    }
};

// Takes the bounds from the vertices that triangles use, so a stray vertex does not widen the
// grid. A soup without triangles gets a zero box and one cell per axis.
bool MakeGrid(const CgrSoup& soup, Grid* g, std::string* error) {
    for (int a = 0; a < 3; a++) {
        g->min[a] = g->max[a] = 0.0f;
    }
    bool bFirst = true;
    for (const CgrTriangle& t : soup.triangles) {
        for (int k = 0; k < 3; k++) {
            const float* p = soup.vertices[(size_t)t.v[k]].pos;
            for (int a = 0; a < 3; a++) {
                g->min[a] = bFirst || p[a] < g->min[a] ? p[a] : g->min[a];
                g->max[a] = bFirst || p[a] > g->max[a] ? p[a] : g->max[a];
            }
            bFirst = false;
        }
    }
    float longest = 0.0f;
    for (int a = 0; a < 3; a++) {
        longest = std::max(longest, g->max[a] - g->min[a]);
    }
    for (int a = 0; a < 3; a++) {
        const float extent = g->max[a] - g->min[a];
        float size = soup.cellSize[a];
        // The negated comparison refuses NaN along with negative sizes.
        if (!(size >= 0.0f) || !std::isfinite(size) || !std::isfinite(extent)) {
            *error = "a cell size or coordinate that is not a finite number";
            return false;
        }
        // With a longest extent of 80 the chosen size is 10: an axis of 35 gets ceil(3.5) = 4
        // cells, an axis of 3 gets one cell of size 3, and an axis of 0 keeps size 10 with one
        // cell.
        if (size == 0.0f) {
            size = std::max(longest / 8.0f, 1.0f);
            if (extent > 0.0f && extent < size) {
                size = extent; // one cell across a thin axis
            }
        }
        double cells = std::ceil((double)extent / size);
        if (cells < 1) {
            cells = 1;
        }
        // Tested while still a double, before the cast to int could overflow.
        if (cells > 4096) {
            *error = "more than 4096 cells along one axis: choose a larger cell size";
            return false;
        }
        g->n[a] = (int)cells;
        g->cellSize[a] = size;
        g->inv[a] = 1.0f / size;
    }
    return true;
}

// One triangle's entry in one cell. The box is relative to that cell, so a triangle spanning
// several cells has a different record in each.
struct Record {
    uint8_t qMin[3], qMax[3];
    int tri;
    uint8_t flags;
};

// Rounds outward so that the stored box never ends up smaller than the real one. With a cell from
// 10 and size 4, c = 11 gives 63.75, stored as 63 for a minimum and 64 for a maximum. The clamp
// covers boxes that reach beyond the cell.
uint8_t Quantise(float c, float cellMin, float cellSize, bool bUp) {
    double q = 255.0 * ((double)c - cellMin) / cellSize;
    q = bUp ? std::ceil(q) : std::floor(q);
    return (uint8_t)(q < 0 ? 0 : (q > 255 ? 255 : q));
}

} // namespace

bool Cgr_Write(const CgrSoup& soup, std::vector<uint8_t>* out, std::string* error, std::vector<std::string>* warnings) {
    const bool bNames = soup.version == 2;
    const size_t materialCount = bNames ? soup.materials.size() : soup.materialWords.size();
    if (materialCount > (size_t)kMaxMaterials) {
        *error = "more than 32 materials (" + std::to_string(materialCount) + ")";
        return false;
    }
    if (soup.vertices.size() > kMaxVertices) {
        *error = "more than 65536 vertices (" + std::to_string(soup.vertices.size()) + ")";
        return false;
    }
    // The triangle's indices are checked here once. MakeGrid, the cell loop and the record writer
    // all rely on it.
    for (size_t i = 0; i < soup.triangles.size(); i++) {
        const CgrTriangle& t = soup.triangles[i];
        for (int k = 0; k < 3; k++) {
            if (t.v[k] < 0 || (size_t)t.v[k] >= soup.vertices.size()) {
                *error = "triangle " + std::to_string(i) + " names vertex " + std::to_string(t.v[k]) + " of " +
                         std::to_string(soup.vertices.size());
                return false;
            }
        }
        if (t.material < 0 || (size_t)t.material >= materialCount) {
            *error = "triangle " + std::to_string(i) + " has material " + std::to_string(t.material) + " of " +
                     std::to_string(materialCount);
            return false;
        }
        const Vec n = FaceNormal(soup.vertices[(size_t)t.v[0]].pos, soup.vertices[(size_t)t.v[1]].pos,
                                 soup.vertices[(size_t)t.v[2]].pos);
        // The squared length is compared, so the threshold is a normal about 1e-6 long. The
        // triangle stays in the file either way.
        if (Dot(n, n) <= 1e-12f && warnings) {
            warnings->push_back("triangle " + std::to_string(i) + " has no area: no query will touch it");
        }
    }
    Grid g;
    if (!MakeGrid(soup, &g, error)) {
        return false;
    }

    // Every triangle into every cell its box overlaps.
    const size_t cellCount = (size_t)g.n[0] * g.n[1] * g.n[2];
    // MakeGrid limits each axis alone, and three axes near 4096 would still multiply to billions
    // of cells.
    if (cellCount > (1u << 20)) {
        *error = "more than 1048576 cells: choose a larger cell size";
        return false;
    }
    std::vector<std::vector<Record>> cells(cellCount);
    for (size_t i = 0; i < soup.triangles.size(); i++) {
        const CgrTriangle& t = soup.triangles[i];
        float lo[3], hi[3];
        for (int a = 0; a < 3; a++) {
            lo[a] = hi[a] = soup.vertices[(size_t)t.v[0]].pos[a];
            for (int k = 1; k < 3; k++) {
                lo[a] = std::min(lo[a], soup.vertices[(size_t)t.v[k]].pos[a]);
                hi[a] = std::max(hi[a], soup.vertices[(size_t)t.v[k]].pos[a]);
            }
        }
        int c0[3], c1[3];
        for (int a = 0; a < 3; a++) {
            c0[a] = g.Cell(a, lo[a]);
            c1[a] = g.Cell(a, hi[a]);
        }
        // The box decides, not the triangle's exact shape, so a diagonal triangle is also listed
        // in cells it only passes near.
        for (int iy = c0[1]; iy <= c1[1]; iy++) {
            for (int iz = c0[2]; iz <= c1[2]; iz++) {
                for (int ix = c0[0]; ix <= c1[0]; ix++) {
                    const int at[3] = {ix, iy, iz};
                    Record r;
                    r.tri = (int)i;
                    // Marks every copy but the first along each axis. For a triangle in x cells 2
                    // to 4, the records in 3 and 4 carry 0x10 and the one in 2 does not, so
                    // exactly one record per triangle has no bits set.
                    r.flags = (uint8_t)((ix > c0[0] ? 0x10 : 0) | (iy > c0[1] ? 0x20 : 0) | (iz > c0[2] ? 0x40 : 0));
                    for (int a = 0; a < 3; a++) {
                        const float cellMin = g.min[a] + (float)at[a] * g.cellSize[a];
                        r.qMin[a] = Quantise(lo[a], cellMin, g.cellSize[a], false);
                        r.qMax[a] = Quantise(hi[a], cellMin, g.cellSize[a], true);
                    }
                    // Cells run x fastest, then z, then y. With n = (4, 2, 3), the cell x 1, y 1,
                    // z 2 is (1 * 3 + 2) * 4 + 1 = 21. The cell table below is written in this
                    // same order.
                    cells[((size_t)iy * g.n[2] + iz) * g.n[0] + ix].push_back(r);
                }
            }
        }
    }
    size_t recordCount = 0;
    for (std::vector<Record>& c : cells) {
        // The triangle number settles equal heights, which makes the output repeatable although
        // std::sort is not stable.
        std::sort(c.begin(), c.end(), [](const Record& a, const Record& b) {
            return a.qMax[1] != b.qMax[1] ? a.qMax[1] > b.qMax[1] : a.tri < b.tri;
        });
        // At this point recordCount is the index of this cell's first record, which has to fit 16
        // bits. An empty cell stores 0 instead, so it is exempt, and the total itself may pass
        // 65535.
        if (!c.empty() && recordCount > 0xFFFF) {
            *error = "a cell's first record past 65535: split the model";
            return false;
        }
        if (c.size() > 0xFFFF) {
            *error = "more than 65535 records in one cell: choose a smaller cell size";
            return false;
        }
        recordCount += c.size();
    }

    // Layout.
    const size_t triTable = cellCount * 4;
    const size_t recordBytes = recordCount * 14;
    // Records are 14 bytes, so the padding is 2 for an odd number of them and 0 for an even one.
    const size_t pad = (4 - recordBytes % 4) % 4;
    const size_t vertexTable = triTable + recordBytes + pad; // from the record table: this less triTable
    std::vector<uint8_t>& b = *out;
    // Zero filling supplies the reserved words, the unused material words and the padding, none of
    // which is written later.
    b.assign(kHeaderSize + vertexTable + 16 * soup.vertices.size(), 0);
    std::vector<uint32_t> nameOffsets;
    if (bNames) {
        for (const std::string& name : soup.materials) {
            // Name offsets count from the start of the vertex table, so with 10 vertices the first
            // name is at 160. The names are appended before any pointer into b is taken, because
            // growing the vector may move its bytes.
            nameOffsets.push_back((uint32_t)(b.size() - kHeaderSize - vertexTable));
            b.insert(b.end(), name.begin(), name.end());
            b.push_back(0);
        }
    }

    PutBE32(b, 0, (uint32_t)soup.version);
    for (int a = 0; a < 3; a++) {
        // The vectors start 16 bytes apart from offset 16 on, which leaves a zero fourth word
        // after each.
        PutBE32(b, 4 + 4 * (size_t)a, (uint32_t)g.n[a]);
        PutBEF32(b, 16 + 4 * (size_t)a, g.cellSize[a]);
        PutBEF32(b, 32 + 4 * (size_t)a, g.min[a]);
        PutBEF32(b, 48 + 4 * (size_t)a, g.max[a]);
    }
    PutBE32(b, 64, (uint32_t)materialCount);
    for (size_t i = 0; i < materialCount; i++) {
        PutBE32(b, 68 + 4 * i, bNames ? nameOffsets[i] : soup.materialWords[i]);
    }
    // This offset counts from the end of the header, while the next one counts from the record
    // table and includes its padding.
    PutBE32(b, 200, (uint32_t)triTable);
    PutBE32(b, 204, (uint32_t)(vertexTable - triTable));

    // Walks the cells in the order of the counting loop above, so each cell's first index is the
    // value that was checked there.
    size_t first = 0;
    for (size_t ci = 0; ci < cellCount; ci++) {
        const std::vector<Record>& c = cells[ci];
        PutBE16(b, kHeaderSize + 4 * ci, c.empty() ? 0 : (uint32_t)first);
        PutBE16(b, kHeaderSize + 4 * ci + 2, (uint32_t)c.size());
        for (const Record& r : c) {
            uint8_t* p = &b[kHeaderSize + triTable + 14 * first];
            memcpy(p, r.qMin, 3);
            memcpy(p + 3, r.qMax, 3);
            const CgrTriangle& t = soup.triangles[(size_t)r.tri];
            for (int k = 0; k < 3; k++) {
                PutBE16(p + 6 + 2 * k, (uint32_t)t.v[k]);
            }
            p[12] = (uint8_t)t.material;
            p[13] = r.flags;
            first++;
        }
    }
    for (size_t i = 0; i < soup.vertices.size(); i++) {
        uint8_t* p = &b[kHeaderSize + vertexTable + 16 * i];
        for (int a = 0; a < 3; a++) {
            PutBEF32(p + 4 * a, soup.vertices[i].pos[a]);
        }
        memcpy(p + 12, soup.vertices[i].colour, 4);
    }
    return true;
}

bool Cgr_AddModel(const MdlModel& model, const std::vector<std::string>& names, CgrSoup* soup, std::string* error) {
    // All names are checked before anything is appended, so an unknown name leaves soup unchanged.
    for (const std::string& name : names) {
        bool bFound = false;
        for (const MdlSubObject& so : model.subObjects) {
            bFound = bFound || so.name == name;
        }
        if (!bFound) {
            *error = "no sub-object named " + name;
            return false;
        }
    }
    // Position and colour together identify a vertex, compared exactly with no tolerance, so a
    // corner with two colours stays two vertices. Starting from the soup's own vertices lets a
    // second model share those of the first.
    std::map<std::tuple<float, float, float, uint32_t>, int> shared;
    for (size_t i = 0; i < soup->vertices.size(); i++) {
        const CgrVertex& v = soup->vertices[i];
        uint32_t c;
        memcpy(&c, v.colour, 4);
        shared[{v.pos[0], v.pos[1], v.pos[2], c}] = (int)i;
    }
    auto vertex = [&](const MdlVertex& mv) {
        uint32_t c;
        memcpy(&c, mv.colour, 4);
        auto key = std::make_tuple(mv.pos[0], mv.pos[1], mv.pos[2], c);
        auto it = shared.find(key);
        if (it != shared.end()) {
            return it->second;
        }
        CgrVertex v;
        memcpy(v.pos, mv.pos, sizeof(v.pos));
        memcpy(v.colour, mv.colour, 4);
        soup->vertices.push_back(v);
        shared[key] = (int)soup->vertices.size() - 1;
        return (int)soup->vertices.size() - 1;
    };
    // Returns the soup's number for a material name, adding it on first use. A slot outside the
    // model's list becomes an empty name, so those parts share one entry.
    auto material = [&](int slot) {
        const std::string name = slot >= 0 && (size_t)slot < model.materials.size() ? model.materials[(size_t)slot]
                                                                                   : std::string();
        for (size_t i = 0; i < soup->materials.size(); i++) {
            if (soup->materials[i] == name) {
                return (int)i;
            }
        }
        soup->materials.push_back(name);
        return (int)soup->materials.size() - 1;
    };
    for (const MdlSubObject& so : model.subObjects) {
        if (!names.empty() && std::find(names.begin(), names.end(), so.name) == names.end()) {
            continue;
        }
        for (const MdlPart& part : so.parts) {
            const int m = material(part.material);
            for (const std::vector<MdlVertex>& strip : part.strips) {
                // Adding 2 to k, rather than subtracting it from the unsigned size, keeps strips
                // shorter than three vertices out of the loop. Five vertices give the triangles
                // 0-1-2, 1-2-3 and 2-3-4.
                for (size_t k = 0; k + 2 < strip.size(); k++) {
                    const MdlVertex* tv[3] = {&strip[k], &strip[k + 1], &strip[k + 2]};
                    CgrTriangle t;
                    for (int j = 0; j < 3; j++) {
                        t.v[j] = vertex(*tv[j]);
                    }
                    t.material = m;
                    // Compares shared numbers, so two strip entries equal in position and colour
                    // count as one vertex even if their normals differ.
                    if (t.v[0] == t.v[1] || t.v[1] == t.v[2] || t.v[0] == t.v[2]) {
                        continue;
                    }
                    const Vec source = {tv[0]->normal[0] + tv[1]->normal[0] + tv[2]->normal[0],
                                        tv[0]->normal[1] + tv[1]->normal[1] + tv[2]->normal[1],
                                        tv[0]->normal[2] + tv[1]->normal[2] + tv[2]->normal[2]};
                    const Vec n = FaceNormal(tv[0]->pos, tv[1]->pos, tv[2]->pos);
                    // Winding alternates along a strip, so the vertex normals decide the side
                    // instead of the strip order. Only the sign matters, so their sum serves as
                    // well as the mean. Swapping B and C negates the face normal: A (0,0,0), B
                    // (1,0,0), C (0,1,0) gives (0,0,-1), and the swap gives (0,0,1).
                    if (Dot(n, source) < 0.0f) {
                        std::swap(t.v[1], t.v[2]);
                    }
                    soup->triangles.push_back(t);
                }
            }
        }
    }
    return true;
}

// Appends to soup line by line, so a failure leaves the earlier lines' entries in it. Vertex and
// material numbers are not compared with the lists here, which lets a tri line come before the
// lines it refers to; Cgr_Write checks them.
bool Cgr_ParseSoup(const std::string& text, const std::string& fileName, CgrSoup* soup, std::string* error) {
    const std::vector<std::string> lines = Tools_Lines(text);
    for (size_t li = 0; li < lines.size(); li++) {
        const std::vector<std::string> w = Tools_Words(lines[li]);
        auto fail = [&](const std::string& what) {
            *error = fileName + ":" + std::to_string(li + 1) + ": " + what;
            return false;
        };
        auto number = [&](size_t i, double* out) {
            if (i >= w.size()) {
                return false;
            }
            char* end = nullptr;
            *out = strtod(w[i].c_str(), &end);
            // The whole word has to be used up, so 12x is refused.
            return end && *end == '\0' && end != w[i].c_str();
        };
        if (w.empty()) {
            continue;
        }
        // The word count is part of each test, so a known keyword with the wrong number of words
        // falls through to the last branch.
        if (w[0] == "material" && w.size() == 2) {
            soup->materials.push_back(w[1]);
        } else if (w[0] == "cell" && w.size() == 4) {
            for (int a = 0; a < 3; a++) {
                double v;
                if (!number(1 + (size_t)a, &v) || v < 0) {
                    return fail("expected cell SX SY SZ (0 or more each)");
                }
                soup->cellSize[a] = (float)v;
            }
        } else if (w[0] == "vertex" && (w.size() == 4 || (w.size() == 9 && w[4] == "colour"))) {
            CgrVertex v;
            for (int a = 0; a < 3; a++) {
                double c;
                if (!number(1 + (size_t)a, &c)) {
                    return fail("expected vertex X Y Z [colour R G B A]");
                }
                v.pos[a] = (float)c;
            }
            // Without the colour words the loop does not run and the vertex keeps CgrVertex's
            // default of four 255s.
            for (int k = 0; w.size() == 9 && k < 4; k++) {
                double c;
                if (!number(5 + (size_t)k, &c) || c < 0 || c > 255 || c != std::floor(c)) {
                    return fail("expected colour bytes 0 to 255");
                }
                v.colour[k] = (uint8_t)c;
            }
            soup->vertices.push_back(v);
        } else if (w[0] == "tri" && (w.size() == 4 || (w.size() == 6 && w[4] == "material"))) {
            CgrTriangle t;
            double v[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < 3; k++) {
                // Read as a double and compared with its floor, so 2.0 is accepted and 1.5 is
                // refused.
                if (!number(1 + k, &v[k]) || v[k] < 0 || v[k] != std::floor(v[k])) {
                    return fail("expected tri A B C [material M] with vertex numbers from 0");
                }
                t.v[k] = (int)v[k];
            }
            if (w.size() == 6 && (!number(5, &v[3]) || v[3] < 0 || v[3] != std::floor(v[3]))) {
                return fail("expected a material number from 0");
            }
            // Still 0 when the line names no material, which is the first material. Cgr_Write
            // refuses it if the soup has none.
            t.material = (int)v[3];
            soup->triangles.push_back(t);
        } else {
            return fail("expected material, cell, vertex or tri, not '" + w[0] + "'");
        }
    }
    return true;
}
