// Collision model files: the writer's .cgr read back through the loader
// (versions, material resolution, the vertex fetch, unloading and
// reloading), and broken files refused without a read outside the block.
#include "engine/collision/QECollisionModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/QECollisionPrims.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "platform/gx.h"
#include "tools/cgr/CgrWriter.h"
#include "tools/common/Bytes.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// The soup's second material, "nothing", has no section here, so it can only resolve to a material
// without an id, while "stone" goes through MID_STONE to MIDBIT3, which is 1 << 3 = 8.
const char* kGlobalMad = "[stone]\nid stone\n[metal]\nid metal\n";
const char* kMaterialIds = "#define MID_STONE MIDBIT3\n#define MID_METAL MIDBIT31\n";

// Two materials, five vertices with distinct colours, three triangles over
// a grid of 2 x 1 x 2 cells.
CgrSoup Soup() {
    CgrSoup s;
    s.materials = {"stone", "nothing"};
    // The extent is 4 x 2 x 4, and the tests count on it: two cells on x and z at size 2, bounds
    // that end at y 2 and z 4, and index 4 as the largest in use.
    const float pos[5][3] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {4, 1, 4}, {1, 2, 1}};
    for (int i = 0; i < 5; i++) {
        CgrVertex v;
        memcpy(v.pos, pos[i], sizeof(v.pos));
        // Each vertex gets its own four bytes, and none of them leaves the byte range: vertex 4
        // has 40, 196, 132 and 227. A vertex fetched with another one's colour therefore shows up.
        const uint8_t c[4] = {(uint8_t)(10 * i), (uint8_t)(200 - i), (uint8_t)(i * 33), (uint8_t)(255 - 7 * i)};
        memcpy(v.colour, c, 4);
        s.vertices.push_back(v);
    }
    s.triangles = {{{0, 1, 2}, 0}, {{2, 1, 3}, 1}, {{0, 4, 2}, 0}};
    // The y size keeps its default, which leaves the choice to the writer. The load test expects
    // it to pick 1 unit, so the height of 2 gives two cells and the grid has 2 x 2 x 2 = 8.
    s.cellSize[0] = s.cellSize[2] = 2.0f;
    return s;
}

std::vector<u8> Write(const CgrSoup& soup) {
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(Cgr_Write(soup, &out, &error)) << error;
    return out;
}

// A block of exactly size bytes that the model may free (malloc'd: outside
// every heap, so an overrun is the sanitizer's to see).
void* Block(const std::vector<u8>& bytes, size_t size) {
    void* p = malloc(size ? size : 1);
    // A size below the file's length truncates it. A size above it leaves the tail uninitialised,
    // so no result may depend on those bytes. The tests do not free a block once they have handed
    // it to Create.
    memcpy(p, bytes.data(), std::min(size, bytes.size()));
    return p;
}

// Collects three vertices for each record, in record order. A triangle listed in several cells
// appears once for each of them, so two lists match only if the cell and record tables match as
// well.
std::vector<QEVector3> AllVerts(const QECollisionModel* m) {
    std::vector<QEVector3> v;
    for (u32 i = 0; i < m->GetRecordCount(); i++) {
        QEVector3 t[3];
        EXPECT_TRUE(m->GetVerts(i, t));
        v.insert(v.end(), t, t + 3);
    }
    return v;
}

float Axis(const QEVector3& v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

// Compares bytes because w carries the four colour bytes, which can form a NaN, and a NaN is
// unequal to itself as a float. The size test comes first so that memcmp cannot run past the
// shorter list.
bool SameBits(const std::vector<QEVector3>& a, const std::vector<QEVector3>& b) {
    return a.size() == b.size() && memcmp(a.data(), b.data(), a.size() * sizeof(QEVector3)) == 0;
}

class QECollisionModelTest : public DiscFixture {
protected:
    // The order matters: the archive is written before Start, and it is registered before the
    // texture and material modules start, so its files can be found from then on. TearDown undoes
    // the modules in reverse.
    void SetUp() override {
        DiscFixture::SetUp();
        soup = Soup();
        file = Write(soup);
        CgrSoup v1 = soup;
        v1.version = 1;
        v1.materials.clear();
        // The triangles use material indices 0 and 1, so two words are needed. The second has its
        // top and bottom bits set, which would show a word that was cut short or swapped wrongly.
        v1.materialWords = {0x1234, 0x80000001};
        WriteArchive("Data_GC.rkv", {MakeFile("global.mad.bni", CompileIniText(kGlobalMad)),
                                     MakeFile("MaterialID.ini.bni", CompileIniText(kMaterialIds)),
                                     MakeFile("soup.cgr", file), MakeFile("words.cgr", Write(v1))});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        Texture::InitModule();
        Material::InitModule();
    }
    void TearDown() override {
        Material::DeinitModule();
        Texture::DeinitModule();
        DiscFixture::TearDown();
    }

    CgrSoup soup;
    std::vector<u8> file;
};

TEST_F(QECollisionModelTest, AVersion2FileLoadsSwappedWithItsNamesResolved) {
    // The name is given without its extension; the archive holds the file as soup.cgr.
    QECollisionModel* m = QECollisionModel::Create("soup", nullptr);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->pData, nullptr);
    const ColGridData* d = m->pData;
    EXPECT_EQ(d->version, 2u);
    EXPECT_EQ(d->cellCount[0], 2u);
    EXPECT_EQ(d->cellCount[1], 2u) << "y chosen: 1 unit";
    EXPECT_EQ(d->cellCount[2], 2u);
    EXPECT_EQ(d->materialCount, 2u);
    EXPECT_EQ(d->materials[0], 1u << 3) << "stone's id bit";
    EXPECT_EQ(d->materials[1], 0u) << "a material without an id";
    EXPECT_EQ(m->boundsMin.x, 0.0f);
    EXPECT_EQ(m->boundsMax.y, 2.0f);
    EXPECT_EQ(m->boundsMax.z, 4.0f);
    EXPECT_EQ(m->invCellSize[0], 0.5f);
    EXPECT_EQ(m->invCellSize[1], 1.0f);
    EXPECT_EQ(m->pVertexMatrix, nullptr);
    EXPECT_EQ(m->pTestRay, nullptr);
    EXPECT_EQ(m->GetVertexCount(), 5u) << "the largest index + 1";
    // The offsets now count from the block start.
    EXPECT_EQ(d->cellTableOffset, 208u);
    // The eight cells take 4 bytes each, so the records start at 208 + 32 = 240. The file itself
    // stores this offset counted from the end of the 208-byte header.
    EXPECT_EQ(d->triTableOffset, 208u + 8 * 4);

    // Every record fetches its triangle's vertices, colours as written; a
    // cell lists records sorted by their top, descending.
    for (u32 c = 0; c < 8; c++) {
        const ColGridCell& cell = m->pData->GetCells()[c];
        for (u32 r = cell.firstTri; r < cell.firstTri + cell.triCount; r++) {
            const ColGridTri* tri = m->pData->GetTri(r);
            if (r > cell.firstTri) {
                // qMax is measured from the corner of the record's own cell, so tops can only be
                // compared within one cell. The first record of a cell has nothing before it to
                // compare with.
                EXPECT_GE(m->pData->GetTri(r - 1)->qMax[1], tri->qMax[1]);
            }
            QEVector3 v[3];
            ASSERT_TRUE(m->GetVerts(r, v));
            for (int k = 0; k < 3; k++) {
                // The record's index is used directly on the soup, so this also checks that the
                // writer keeps the vertices in their given order.
                const CgrVertex& want = soup.vertices[ColGridTri_VertexIndex(tri, k)];
                EXPECT_EQ(v[k].x, want.pos[0]);
                EXPECT_EQ(v[k].y, want.pos[1]);
                EXPECT_EQ(v[k].z, want.pos[2]);
                // The positions are swapped to the host's byte order, but the colour must keep its
                // byte order, so w is compared as four bytes and not as a number.
                EXPECT_EQ(memcmp(&v[k].w, want.colour, 4), 0);
            }
        }
    }
    const u32 last = m->GetRecordCount() - 1;
    QEVector3 v[3] = {};
    EXPECT_TRUE(m->GetVerts(last, v));
    QEVector3 untouched[3] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    EXPECT_FALSE(m->GetVerts(last + 1, untouched));
    // The largest index catches a bound check that adds to the index first: 0xFFFFFFFF + 1 wraps
    // to 0 and would pass.
    EXPECT_FALSE(m->GetVerts(0xFFFFFFFFu, untouched));
    EXPECT_EQ(untouched[0].x, 9.0f) << "a refused index writes nothing";

    // Through a translation the positions move and the colour bytes stay.
    Matrix shift;
    shift.SetIdentity();
    shift.SetTranslation(QEVector(100, -50, 3));
    m->pVertexMatrix = &shift;
    QEVector3 moved[3];
    ASSERT_TRUE(m->GetVerts(last, moved));
    // The matrix is a local variable, and the snapshot taken below must hold untransformed
    // positions, so the pointer is cleared as soon as the fetch is done.
    m->pVertexMatrix = nullptr;
    for (int k = 0; k < 3; k++) {
        // Exact equality is fair here: the coordinates and the shift are small whole numbers,
        // which floats add without rounding.
        EXPECT_EQ(moved[k].x, v[k].x + 100);
        EXPECT_EQ(moved[k].y, v[k].y - 50);
        EXPECT_EQ(moved[k].z, v[k].z + 3);
        EXPECT_EQ(memcmp(&moved[k].w, &v[k].w, 4), 0);
    }
    // Unloading twice frees once; a reload answers as the first load did.
    const std::vector<QEVector3> before = AllVerts(m);
    // The words are copied while d still points into a loaded block. After UnLoad d is stale, so
    // the later checks go through m->pData again.
    const u32 words[2] = {d->materials[0], d->materials[1]};
    m->UnLoad();
    EXPECT_EQ(m->pData, nullptr);
    m->UnLoad();
    EXPECT_EQ(m->pData, nullptr);
    EXPECT_FALSE(m->GetVerts(0u, untouched)) << "no block, no records";
    EXPECT_EQ(m->boundsMax.z, 4.0f) << "bounds stay";
    ASSERT_EQ(m->ReLoad("soup"), 1);
    EXPECT_TRUE(SameBits(AllVerts(m), before));
    // The fresh block comes with name offsets again, so equal words mean that ReLoad resolved the
    // names a second time.
    EXPECT_EQ(m->pData->materials[0], words[0]);
    EXPECT_EQ(m->pData->materials[1], words[1]);
    EXPECT_EQ(m->ReLoad("missing"), 0);
    EXPECT_NE(m->pData, nullptr) << "a failed load leaves the model as it was";
    m->Deinit();
    delete m;
    EXPECT_EQ(QECollisionModel::Create("missing", nullptr), nullptr);
}

TEST_F(QECollisionModelTest, OtherVersionsKeepTheirMaterialWords) {
    QECollisionModel* words = QECollisionModel::Create("words", nullptr);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->pData->materials[0], 0x1234u);
    EXPECT_EQ(words->pData->materials[1], 0x80000001u);
    words->Deinit();
    delete words;

    // The version-2 file marked version 1 keeps its name offsets as words.
    std::vector<u8> marked = file;
    // The version is the big-endian word at offset 0. Only that word changes, so any difference in
    // the material words comes from how the loader treats the version.
    PutBE32(marked, 0, 1);
    QECollisionModel* m = QECollisionModel::Create(Block(marked, marked.size()), (int)marked.size());
    ASSERT_NE(m, nullptr);
    // A vertex takes 16 bytes, three floats and four colour bytes, so the first name is at 80 and
    // the second at 80 + 6 = 86. Both offsets count from the start of the vertex table.
    EXPECT_EQ(m->pData->materials[0], 5u * 16) << "the names follow the five vertices";
    EXPECT_EQ(m->pData->materials[1], 5u * 16 + 6) << "after \"stone\" and its zero";
    m->Deinit();
    delete m;

    // No materials (and so no triangles): nothing to resolve.
    CgrSoup empty;
    const std::vector<u8> none = Write(empty);
    m = QECollisionModel::Create(Block(none, none.size()), (int)none.size());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->pData->materialCount, 0u);
    EXPECT_EQ(m->GetRecordCount(), 0u);
    // With no records even index 0 is out of range, and the refusal must come before the output
    // pointer is touched, since it is null here.
    EXPECT_FALSE(m->GetVerts(0u, nullptr));
    m->Deinit();
    delete m;
}

TEST_F(QECollisionModelTest, ABlockInMemoryReadsOnlyItsExtent) {
    // A larger extent gives the same model; a shorter one cuts the last
    // name's end and is refused.
    QECollisionModel* exact = QECollisionModel::Create(Block(file, file.size()), (int)file.size());
    // The extra 64 bytes are never filled in. Equal results show that the loader takes its table
    // sizes from the header and not from the extent it is given.
    QECollisionModel* roomy = QECollisionModel::Create(Block(file, file.size() + 64), (int)file.size() + 64);
    ASSERT_NE(exact, nullptr);
    ASSERT_NE(roomy, nullptr);
    EXPECT_TRUE(SameBits(AllVerts(exact), AllVerts(roomy)));
    EXPECT_EQ(exact->pData->materials[0], roomy->pData->materials[0]);
    EXPECT_EQ(QECollisionModel::Create(Block(file, file.size() - 1), (int)file.size() - 1), nullptr);
    for (QECollisionModel* m : {exact, roomy}) {
        m->Deinit();
        delete m;
    }
}

TEST_F(QECollisionModelTest, BrokenFilesAreRefusedWithAMessage) {
    // Offsets into the writer's file: the header words, the first cell, the
    // first record (after the 8 cells).
    const size_t cell0 = 208, rec0 = 208 + 32;
    // Some values are chosen to overflow 32-bit sums. With 0x40000000 cells on y the cell count is
    // 2 x 0x40000000 x 2, which wraps to 0. A vertex offset of 0xFFFFFF00 puts the table at 240 +
    // 0xFFFFFF00 = 0xFFFFFFF0, where a single 16-byte vertex wraps to 0.
    struct Mutation {
        const char* name;
        size_t at;
        // A width of 0 patches nothing, for the cases that only shorten the file.
        int width; // 1, 2 or 4 bytes, big-endian
        u32 value;
        // 0xFFFF is a marker and not a length: it stands for a cut inside the vertex table, which
        // is worked out below from the file. Other non-zero values are used as the length itself.
        size_t size; // 0: the whole file
        // A part of the text expected on stderr, so that a file refused for some other reason does
        // not pass.
        const char* message;
    } const cases[] = {
        {"33 materials", 64, 4, 33, 0, "materials"},
        {"no cells on x", 4, 4, 0, 0, "cell count"},
        {"cells past the file", 8, 4, 0x40000000, 0, "cell table"},
        {"cell table past the records", 200, 4, 8, 0, "cell table"},
        {"records past the end", 200, 4, 0x7FFFFFF0, 0, "truncated"},
        {"vertex table past the end", 204, 4, 0xFFFFFF00, 0, "truncated"},
        {"a cell past the records", cell0 + 2, 2, 0xFFFF, 0, "past the"},
        {"a first record past the records", cell0, 2, 0xFFF0, 0, "past the"},
        {"a vertex index past the block", rec0 + 6, 2, 0xFFFF, 0, "vertex index"},
        {"material index 2 of 2", rec0 + 12, 1, 2, 0, "material 2 of 2"},
        {"material index 200", rec0 + 12, 1, 200, 0, "material 200"},
        {"a name outside the block", 68, 4, 0x7FFFFFF0, 0, "outside the file"},
        {"zero cell size", 16, 4, 0, 0, "cell size"},
        {"NaN cell size", 20, 4, 0x7FC00000, 0, "cell size"},
        {"infinite cell size", 24, 4, 0x7F800000, 0, "cell size"},
        {"negative cell size", 16, 4, 0xC0000000, 0, "cell size"},
        {"truncated header", 0, 0, 0, 207, "header"},
        {"truncated vertices", 0, 0, 0, 0xFFFF, "vertex index"}, // cut inside the vertex table
    };
    // The word at 200 counts from the end of the header to the records, and the word at 204 counts
    // from the records to the vertices, so all three parts are added.
    const u32 vertexTable = 208 + BE32(&file[200]) + BE32(&file[204]);
    for (const Mutation& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case patches a fresh copy, so it holds one fault only.
        std::vector<u8> b = file;
        if (k.width == 4) {
            PutBE32(b, k.at, k.value);
        } else if (k.width == 2) {
            PutBE16(b, k.at, k.value);
        } else if (k.width == 1) {
            b[k.at] = (u8)k.value;
        }
        // The marker keeps two whole vertices and 5 bytes of the third, 37 bytes in all. The
        // records use indices up to 4, so the loader has to notice a vertex that lies partly or
        // wholly past the end.
        size_t size = k.size == 0 ? b.size() : (k.size == 0xFFFF ? vertexTable + 16 * 2 + 5 : k.size);
        // Only one capture can be active at a time, so it is closed right after Create, before the
        // checks and the next case.
        testing::internal::CaptureStderr();
        QECollisionModel* m = QECollisionModel::Create(Block(b, size), (int)size);
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(m, nullptr);
        EXPECT_NE(out.find("refused"), std::string::npos) << out;
        EXPECT_NE(out.find(k.message), std::string::npos) << out;
    }
}

// The writer turns every triangle of a model so that (C - B) x (B - A)
// agrees with the source normals: a box's faces all point outward, whatever
// the winding of its strips.
TEST_F(QECollisionModelTest, TheWriterTurnsModelTrianglesToTheirNormals) {
    MdlModel model;
    model.materials = {"metal"};
    MdlSubObject box, other;
    box.name = "box";
    other.name = "other";
    MdlPart part;
    const float size[3] = {2, 4, 6}, at[3] = {10, 0, -5};
    const uint8_t white[4] = {255, 255, 255, 255};
    Mdl_AddBox(&part, size, at, white);
    // A strip of four: its two triangles wind opposite ways as listed.
    MdlVertex a, b, c, d;
    a.pos[0] = 0, b.pos[0] = 1, c.pos[2] = 1, d.pos[0] = 1, d.pos[2] = 1;
    // The strip lies flat at y 0. Its first triangle (a, c, b) gives (C - B) x (B - A) = (0, -1,
    // 0) and its second (c, b, d) gives (0, 1, 0), so the writer has to turn the first one to make
    // both face up.
    part.strips.push_back({a, c, b, d});
    box.parts = {part};
    // The same part under a second name: if the selection by name failed, the soup would hold 28
    // triangles instead of 14.
    other.parts = {part};
    model.subObjects = {box, other};
    CgrSoup s;
    std::string error;
    ASSERT_TRUE(Cgr_AddModel(model, {"box"}, &s, &error)) << error;
    // No sub-object has this name. The counts below are taken after this call, so they also show
    // that the failed call added nothing to the soup.
    EXPECT_FALSE(Cgr_AddModel(model, {"lid"}, &s, &error));
    EXPECT_NE(error.find("lid"), std::string::npos);
    ASSERT_EQ(s.triangles.size(), 12u + 2u);
    EXPECT_EQ(s.materials, std::vector<std::string>{"metal"});
    EXPECT_EQ(s.vertices.size(), 8u + 4u) << "the box's faces share its corners";

    const std::vector<u8> bytes = Write(s);
    QECollisionModel* m = QECollisionModel::Create(Block(bytes, bytes.size()), (int)bytes.size());
    ASSERT_NE(m, nullptr);
    const QEVector3 centre = QEVector(10, 0, -5);
    // seen counts records and not triangles. A triangle has one record in each cell it touches, so
    // the total depends on the grid and is not simply 14.
    int outward = 0, up = 0, seen = 0;
    for (u32 r = 0; r < m->GetRecordCount(); r++) {
        QEVector3 v[3];
        ASSERT_TRUE(m->GetVerts(r, v));
        const QEVector3 n = CrossRH(v[2] - v[1], v[1] - v[0]);
        const QEVector3 mid = (v[0] + v[1] + v[2]) / 3.0f;
        // The box lies around x 10 and the strip between x 0 and 1, so the middle of a triangle
        // tells which of the two it belongs to.
        if (mid.x > 5) {
            outward += n.Dot(mid - centre) > 0.0f;
        } else {
            up += n.y > 0.0f;
        }
        seen++;
    }
    EXPECT_EQ(outward + up, seen) << "every record faces its source normal";
    // Without this the sum above could hold even if no record of the strip had been seen.
    EXPECT_GT(up, 0);
    m->Deinit();
    delete m;
}

// The writer lists every triangle in exactly the cells its box overlaps
// (cells as the engine computes them, in float), with neighbour bits set
// exactly when the triangle is also listed in the cell at x - 1, y - 1 or
// z - 1, boxes quantised outward and records sorted by their top: the walks
// rely on all of it.
TEST_F(QECollisionModelTest, TheWriterListsEachTriangleInExactlyTheCellsItsBoxOverlaps) {
    CgrSoup s;
    // Version 1 takes material words directly, so this soup needs no material names.
    s.version = 1;
    s.materialWords = {1};
    u32 seed = 7;
    // A generator with a fixed seed, so each run builds the same triangles. The top 24 bits fit a
    // float exactly and give a fraction from 0 to just below 1. The first call turns seed 7 into
    // 1025555898, a fraction of about 0.239, so the first y is about 0.43.
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 400; i++) {
        // Small and large triangles, some flat, some on cell boundaries.
        const float size = i % 5 == 0 ? 9.0f : 1.5f;
        const float x = i % 7 == 0 ? 3.0f * (float)(i % 4) : next(-2, 10);
        const float y = next(-1, 5), z = next(0, 12);
        // Corner 1 is moved by size along x and corner 2 by size along z, while corner 0 stays
        // within 0.5 of the start, so no triangle is a sliver. Those two branches skip a call of
        // next, so a change here shifts all the numbers that follow.
        for (int k = 0; k < 3; k++) {
            CgrVertex v;
            v.pos[0] = x + (k == 1 ? size : next(0, 0.5f));
            v.pos[1] = i % 3 == 0 ? y : y + next(0, size);
            v.pos[2] = z + (k == 2 ? size : next(0, 0.5f));
            s.vertices.push_back(v);
        }
        // The triangles share no vertices: triangle i owns 3i to 3i + 2. Any corner's index
        // divided by 3 therefore names the source triangle, even if the writer has reordered the
        // corners.
        s.triangles.push_back({{3 * i, 3 * i + 1, 3 * i + 2}, 0});
    }
    s.cellSize[0] = 1.5f;
    s.cellSize[1] = 2.0f;
    s.cellSize[2] = 3.0f;
    const std::vector<u8> bytes = Write(s);
    QECollisionModel* m = QECollisionModel::Create(Block(bytes, bytes.size()), (int)bytes.size());
    ASSERT_NE(m, nullptr);
    ColGridData* d = m->pData;
    // It multiplies by the model's own inverse size, because a division could round to the other
    // side of a cell boundary. The clamp keeps a point on the upper bound in the last cell: with 8
    // cells, 8.0 becomes 7. After it the value is not negative, so the cast rounds down.
    auto cellOf = [&](int a, float c) {
        const float mins[3] = {m->boundsMin.x, m->boundsMin.y, m->boundsMin.z};
        float f = (c - mins[a]) * m->invCellSize[a];
        const float n = (float)d->cellCount[a] - 1.0f;
        f = f < 0.0f ? 0.0f : (f > n ? n : f);
        return (int)f;
    };
    // Where each triangle is listed: (cell, record) pairs.
    std::vector<std::vector<int>> listed(s.triangles.size());
    const int nx = (int)d->cellCount[0], ny = (int)d->cellCount[1], nz = (int)d->cellCount[2];
    // x runs fastest, then z, then y. The number serves only as a unique key for a cell inside the
    // grid.
    auto cellIndex = [&](int ix, int iy, int iz) { return (iy * nz + iz) * nx + ix; };
    for (int iy = 0; iy < ny; iy++) {
        for (int iz = 0; iz < nz; iz++) {
            for (int ix = 0; ix < nx; ix++) {
                const ColGridCell* cell = d->GetCell((u32)ix, (u32)iy, (u32)iz);
                for (u32 k = 0; k < cell->triCount; k++) {
                    const ColGridTri* tri = d->GetTri(cell->firstTri + k);
                    if (k > 0) {
                        EXPECT_GE(d->GetTri(cell->firstTri + k - 1)->qMax[1], tri->qMax[1]) << "sorted by top";
                    }
                    // Repeats are kept on purpose, so a triangle listed twice in one cell fails
                    // the comparison below.
                    listed[ColGridTri_VertexIndex(tri, 0) / 3].push_back(cellIndex(ix, iy, iz));
                }
            }
        }
    }
    for (size_t i = 0; i < s.triangles.size(); i++) {
        SCOPED_TRACE(i);
        float lo[3], hi[3];
        for (int a = 0; a < 3; a++) {
            // The box comes from the source vertices and not from the record's quantised bounds,
            // which keeps the expected list independent of what the writer stored.
            lo[a] = hi[a] = s.vertices[3 * i].pos[a];
            for (int k = 1; k < 3; k++) {
                lo[a] = std::min(lo[a], s.vertices[3 * i + k].pos[a]);
                hi[a] = std::max(hi[a], s.vertices[3 * i + k].pos[a]);
            }
        }
        int c0[3], c1[3];
        for (int a = 0; a < 3; a++) {
            c0[a] = cellOf(a, lo[a]);
            c1[a] = cellOf(a, hi[a]);
        }
        std::vector<int> want;
        for (int iy = c0[1]; iy <= c1[1]; iy++) {
            for (int iz = c0[2]; iz <= c1[2]; iz++) {
                for (int ix = c0[0]; ix <= c1[0]; ix++) {
                    want.push_back(cellIndex(ix, iy, iz));
                }
            }
        }
        std::vector<int> got = listed[i];
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        // This is fatal because the neighbour checks below use the same lists as their reference.
        ASSERT_EQ(got, want) << "listed once in each overlapped cell, nowhere else";
    }
    // Neighbour bits and quantised boxes, record by record.
    for (int iy = 0; iy < ny; iy++) {
        for (int iz = 0; iz < nz; iz++) {
            for (int ix = 0; ix < nx; ix++) {
                const ColGridCell* cell = d->GetCell((u32)ix, (u32)iy, (u32)iz);
                const float corner[3] = {m->boundsMin.x + ix * d->cellSize[0], m->boundsMin.y + iy * d->cellSize[1],
                                         m->boundsMin.z + iz * d->cellSize[2]};
                for (u32 k = 0; k < cell->triCount; k++) {
                    const ColGridTri* tri = d->GetTri(cell->firstTri + k);
                    const std::vector<int>& in = listed[ColGridTri_VertexIndex(tri, 0) / 3];
                    // The sign tests must come before cellIndex, since a negative coordinate gives
                    // the key of another cell. With 8 cells on x, (-1, 0, 1) gives 7, which is
                    // really cell (7, 0, 0).
                    auto has = [&](int jx, int jy, int jz) {
                        return jx >= 0 && jy >= 0 && jz >= 0 &&
                               std::find(in.begin(), in.end(), cellIndex(jx, jy, jz)) != in.end();
                    };
                    // For a triangle in x cells 2 to 4 of one row, the bit is clear in cell 2 and
                    // set in cells 3 and 4.
                    EXPECT_EQ((tri->flags & QECOLLISION_TRI_IN_PREV_X) != 0, has(ix - 1, iy, iz));
                    EXPECT_EQ((tri->flags & QECOLLISION_TRI_IN_PREV_Y) != 0, has(ix, iy - 1, iz));
                    EXPECT_EQ((tri->flags & QECOLLISION_TRI_IN_PREV_Z) != 0, has(ix, iy, iz - 1));
                    QEVector3 v[3];
                    ASSERT_TRUE(m->GetVerts(cell->firstTri + k, v));
                    for (int a = 0; a < 3; a++) {
                        const float c[3] = {Axis(v[0], a), Axis(v[1], a), Axis(v[2], a)};
                        // A cell is divided into 255 steps on each axis. On y, with cells of 2
                        // units, a minimum 0.5 above the corner gives 63.75, so qMin may be at
                        // most 63; a maximum there needs a qMax of at least 64.
                        const float tlo = 255.0f * (std::min({c[0], c[1], c[2]}) - corner[a]) * m->invCellSize[a];
                        const float thi = 255.0f * (std::max({c[0], c[1], c[2]}) - corner[a]) * m->invCellSize[a];
                        // A triangle that starts before the cell or ends past it is held to 0 or
                        // 255. Both checks are one-sided: a box that is too wide passes, but one
                        // that cuts off part of its triangle fails. The small margin covers float
                        // rounding.
                        EXPECT_LE((float)tri->qMin[a], std::max(tlo, 0.0f) + 1e-3f) << "minima round down";
                        EXPECT_GE((float)tri->qMax[a], std::min(thi, 255.0f) - 1e-3f) << "maxima round up";
                    }
                }
            }
        }
    }
    m->Deinit();
    delete m;
}

TEST_F(QECollisionModelTest, TheWriterRefusesWhatTheFormatCannotHold) {
    std::string error;
    std::vector<u8> out;
    std::vector<std::string> warnings;
    CgrSoup many = Soup();
    many.materials.resize(33, "m");
    EXPECT_FALSE(Cgr_Write(many, &out, &error));
    EXPECT_NE(error.find("32 materials"), std::string::npos);
    CgrSoup wide = Soup();
    // A record stores its vertex indices in 16 bits, so 65536 vertices can be reached and one more
    // cannot.
    wide.vertices.resize(65537);
    EXPECT_FALSE(Cgr_Write(wide, &out, &error));
    EXPECT_NE(error.find("65536 vertices"), std::string::npos);
    CgrSoup bad = Soup();
    // The soup has vertices 0 to 4, so 5 is the first index out of range.
    bad.triangles.push_back({{0, 1, 5}, 0});
    EXPECT_FALSE(Cgr_Write(bad, &out, &error));
    // The bad triangle is replaced, not followed by another, so the material index 2 of 2 is the
    // only fault left.
    bad.triangles.back() = {{0, 1, 2}, 2};
    EXPECT_FALSE(Cgr_Write(bad, &out, &error));
    // A sliver is written, with a warning.
    CgrSoup sliver = Soup();
    // Two corners share vertex 2, so the triangle collapses to a line. The single warning expected
    // below also shows that the soup's other triangles raise none.
    sliver.triangles.push_back({{0, 2, 2}, 0});
    EXPECT_TRUE(Cgr_Write(sliver, &out, &error, &warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no area"), std::string::npos);
}

} // namespace
