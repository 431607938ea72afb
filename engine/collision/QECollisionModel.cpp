/*
 * Turns a collision file or a memory block into a model that is queried in place. Each way in ends
 * in Adopt, which lets Check validate the big-endian block without writing to it, then frees the
 * old block, converts the new one with SwapAndFixUp and takes it over. That order matters: a
 * refused block leaves the model as it was, and the conversion relies on the counts and offsets
 * Check put into the Layout. Afterwards the GetVerts overloads read vertices straight from the
 * block.
 */
#include "engine/collision/QECollisionModel.h"

#include <math.h>

#include "engine/collision/QECollisionPrims.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

namespace {

// Header words.
enum {
    W_VERSION = 0,
    W_CELL_COUNT = 1,
    W_CELL_SIZE = 4,
    W_BOUNDS_MIN = 8,
    W_BOUNDS_MAX = 12,
    W_MATERIAL_COUNT = 16,
    W_MATERIALS = 17,
    W_CELL_TABLE = 49,
    W_TRI_TABLE = 50,
    W_VERTEX_TABLE = 51,
};

// Where the tables of a checked block lie, from its start.
struct Layout {
    u64 cellCount;
    u64 triTable;
    u64 vertexTable;
    u32 recordCount;
    u32 vertexCount;
};

// Takes a word index, not a byte offset, and works only while the block is still big-endian.
u32 Word(const u8* block, int word) { return BE32(block + 4 * word); }

// Returns false in every case, so that a check can report and fail in one statement.
bool Refuse(const char* name, const char* why) {
    OSReport("QECollisionModel: %s refused: %s\n", name, why);
    return false;
}

// Checks every count and offset of a big-endian block of size bytes
// against the block, without writing to it.
bool Check(const u8* b, u64 size, const char* name, Layout* out) {
    if ((uintptr_t)b % 4 != 0) {
        return Refuse(name, "the block is not 4-byte aligned");
    }
    if (size < QECOLLISION_HEADER_SIZE) {
        return Refuse(name, Str_Printf("truncated: %llu bytes, shorter than the %d-byte header",
                                       (unsigned long long)size, QECOLLISION_HEADER_SIZE));
    }
    const u32 materialCount = Word(b, W_MATERIAL_COUNT);
    if (materialCount > QECOLLISION_MAX_MATERIALS) {
        return Refuse(name, Str_Printf("%u materials, more than %d", materialCount, QECOLLISION_MAX_MATERIALS));
    }
    u64 cells = 1;
    for (int i = 0; i < 3; i++) {
        const u32 n = Word(b, W_CELL_COUNT + i);
        const f32 cellSize = BEF32(b + 4 * (W_CELL_SIZE + i));
        if (n == 0) {
            return Refuse(name, "a cell count of 0");
        }
        // Written as a negated comparison so that a NaN fails too. Adopt later divides by these
        // sizes.
        if (!(cellSize > 0.0f) || !isfinite(cellSize)) {
            return Refuse(name, "a cell size that is not a positive finite number");
        }
        cells *= n; // checked at each step, so the product never overflows
        if (cells > size) {
            return Refuse(name, "a cell table larger than the file");
        }
    }
    // The two offsets are chained: the triangle table counts from the end of the header, the
    // vertex table from the start of the triangle table. Adding in 64 bits keeps large values from
    // wrapping round to small ones.
    const u64 triTable = (u64)QECOLLISION_HEADER_SIZE + Word(b, W_TRI_TABLE);
    const u64 vertexTable = triTable + Word(b, W_VERTEX_TABLE);
    // A grid of 2 x 1 x 3 cells needs 24 bytes, so its triangle records may start no earlier than
    // byte 232.
    if (triTable < QECOLLISION_HEADER_SIZE + cells * QECOLLISION_CELL_SIZE) {
        return Refuse(name, "the cell table runs past the start of the triangle records");
    }
    if (vertexTable > size) {
        return Refuse(name, "truncated: the triangle records or the vertex table start past the end");
    }
    // Only whole records count: 30 bytes between the tables hold two records and 2 bytes left
    // over.
    const u64 records = (vertexTable - triTable) / QECOLLISION_TRI_SIZE;
    if (records > 0xFFFFFFFFull) {
        return Refuse(name, "too many triangle records");
    }
    for (u64 i = 0; i < cells; i++) {
        const u8* cell = b + QECOLLISION_HEADER_SIZE + QECOLLISION_CELL_SIZE * i;
        // Both values are widened before the sum, so a first record of 65535 with a count of 2
        // cannot wrap and pass.
        if ((u64)BE16(cell) + BE16(cell + 2) > records) {
            return Refuse(name, Str_Printf("cell %llu lists records past the %llu there are", (unsigned long long)i,
                                           (unsigned long long)records));
        }
    }
    u32 vertexCount = 0;
    for (u64 i = 0; i < records; i++) {
        const u8* tri = b + triTable + QECOLLISION_TRI_SIZE * i;
        if (tri[12] >= materialCount) {
            return Refuse(name, Str_Printf("record %llu has material %u of %u", (unsigned long long)i, tri[12],
                                           materialCount));
        }
        for (int k = 0; k < 3; k++) {
            const u32 v = BE16(tri + 6 + 2 * k);
            // The file stores no vertex count, so it is derived as the largest index used plus
            // one: indices 4, 9 and 2 give 10.
            vertexCount = v + 1 > vertexCount ? v + 1 : vertexCount;
        }
    }
    if (vertexTable + (u64)QECOLLISION_VERTEX_SIZE * vertexCount > size) {
        return Refuse(name, Str_Printf("a vertex index past the block (%u vertices)", vertexCount));
    }
    if (Word(b, W_VERSION) == 2) {
        for (u32 i = 0; i < materialCount; i++) {
            const u64 at = vertexTable + Word(b, W_MATERIALS + (int)i);
            // The terminator must lie inside the block, since the name is later read as a C
            // string. The offset is tested first, so that size - at cannot underflow.
            if (at >= size || !memchr(b + at, 0, (size_t)(size - at))) {
                return Refuse(name, Str_Printf("the name of material %u lies outside the file", i));
            }
        }
    }
    out->cellCount = cells;
    out->triTable = triTable;
    out->vertexTable = vertexTable;
    out->recordCount = (u32)records;
    out->vertexCount = vertexCount;
    return true;
}

void Swap16(u8* p) {
    u8 t = p[0];
    p[0] = p[1];
    p[1] = t;
}

void Swap32(u8* p) {
    u32 v = BE32(p);
    memcpy(p, &v, 4);
}

// Swaps a checked block to host order in place and fixes up the header.
void SwapAndFixUp(u8* b, const Layout& l) {
    const u32 materialCount = Word(b, W_MATERIAL_COUNT);
    const bool bNames = Word(b, W_VERSION) == 2;
    // Names are read before anything moves (they may lie anywhere past the
    // vertex table, even among the vertices).
    u32 ids[QECOLLISION_MAX_MATERIALS];
    for (u32 i = 0; bNames && i < materialCount; i++) {
        ids[i] = QECollision_ResolveMaterialNameToID((const char*)b + l.vertexTable + Word(b, W_MATERIALS + (int)i));
    }
    // Stops before the material words. The three table offsets behind those need no swap, as they
    // are overwritten from the layout below.
    for (int w = 0; w < W_MATERIALS; w++) {
        Swap32(b + 4 * w);
    }
    for (u32 i = 0; i < materialCount; i++) {
        Swap32(b + 4 * (W_MATERIALS + i));
    }
    for (u64 i = 0; i < l.cellCount; i++) {
        u8* cell = b + QECOLLISION_HEADER_SIZE + QECOLLISION_CELL_SIZE * i;
        Swap16(cell);
        Swap16(cell + 2);
    }
    // Only the three vertex indices are wider than a byte; the box, material and flags of a record
    // stay as they are.
    for (u32 i = 0; i < l.recordCount; i++) {
        u8* tri = b + l.triTable + QECOLLISION_TRI_SIZE * (u64)i;
        Swap16(tri + 6);
        Swap16(tri + 8);
        Swap16(tri + 10);
    }
    for (u32 i = 0; i < l.vertexCount; i++) {
        u8* v = b + l.vertexTable + QECOLLISION_VERTEX_SIZE * (u64)i;
        Swap32(v);
        Swap32(v + 4);
        Swap32(v + 8);
    }
    ColGridData* d = (ColGridData*)b;
    // Offsets from the block start: 32 bits hold no host address.
    d->cellTableOffset = QECOLLISION_HEADER_SIZE;
    d->triTableOffset = (u32)l.triTable;
    d->vertexTableOffset = (u32)l.vertexTable;
    for (u32 i = 0; bNames && i < materialCount; i++) {
        d->materials[i] = ids[i];
    }
}

} // namespace

QECollisionModel* QECollisionModel::Create(const char* name, Model*) {
    if (!FileSys_Exists(Str_Printf("%s.cgr", name), nullptr)) {
        return nullptr;
    }
    QECollisionModel* model = QE_NEW QECollisionModel;
    if (!model->Load(name)) {
        delete model;
        return nullptr;
    }
    return model;
}

QECollisionModel* QECollisionModel::Create(void* data, int size) {
    QECollisionModel* model = QE_NEW QECollisionModel;
    if (!model->Load(data, size)) {
        delete model;
        return nullptr;
    }
    return model;
}

int QECollisionModel::Load(const char* name) {
    const char* file = Str_CopyString(Str_Printf("%s.cgr", name), 255);
    int size = 0;
    void* data = FileSys_Load(file, &size, nullptr, -1);
    return data ? Adopt(data, size, file) : 0;
}

int QECollisionModel::Load(void* data, int size) { return Adopt(data, size, "a block in memory"); }

// Owns data from the moment it is called and frees it with operator delete on refusal, so the
// block must come from the matching operator new. The name serves only for messages.
int QECollisionModel::Adopt(void* data, int size, const char* name) {
    u8* b = (u8*)data;
    Layout layout;
    if (!b || size < 0 || !Check(b, (u64)size, name, &layout)) {
        operator delete(data);
        return 0;
    }
    // Comes after the check, so that a refused block does not cost the model the one it holds.
    Deinit();
    SwapAndFixUp(b, layout);
    pData = (ColGridData*)b;
    recordCount = layout.recordCount;
    vertexCount = layout.vertexCount;
    boundsMin = pData->boundsMin;
    boundsMax = pData->boundsMax;
    for (int i = 0; i < 3; i++) {
        invCellSize[i] = 1.0f / pData->cellSize[i];
    }
    // Drops any matrix or test ray set for a query on the earlier block.
    pVertexMatrix = nullptr;
    pTestRay = nullptr;
    return 1;
}

void QECollisionModel::UnLoad() { Deinit(); }

u32 QECollisionModel::unloadGeneration = 1;

void QECollisionModel::Deinit() {
    if (pData) {
        operator delete(pData);
        pData = nullptr;
        unloadGeneration++; // hints into the block are stale now
    }
}

QEVector3* QECollisionModel::GetVerts(QEVector3* out, const unsigned short* indices) const {
    const u8* table = (const u8*)pData + pData->vertexTableOffset;
    for (int i = 0; i < 3; i++) {
        u16 index;
        // Copied bytewise because a 14-byte record may leave its indices unaligned.
        memcpy(&index, (const u8*)indices + 2 * i, 2);
        QEVector3 v;
        memcpy(&v, table + QECOLLISION_VERTEX_SIZE * (u32)index, QECOLLISION_VERTEX_SIZE);
        if (pVertexMatrix) {
            // The colour bytes travel as they are, never as a float.
            u8 colour[4];
            memcpy(colour, &v.w, 4);
            v = ApplyMatrix(v, pVertexMatrix);
            memcpy(&v.w, colour, 4);
        }
        out[i] = v;
    }
    return out;
}

// The checked way in: the overload it calls tests neither the block nor the indices.
bool QECollisionModel::GetVerts(unsigned int index, QEVector3* out) const {
    if (!pData || index >= recordCount) {
        return false;
    }
    const ColGridTri* tri = pData->GetTri(index);
    GetVerts(out, (const unsigned short*)tri->vertexIndex);
    return true;
}
