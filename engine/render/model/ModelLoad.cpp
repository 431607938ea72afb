// Checking and unpacking .mdl images, and checking .mdg geometry against
// them. Every field the engine reads is checked against the bytes of its
// file before use: a damaged file is refused with a message, never read
// beyond its end.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelInternal.h"
#include "engine/render/effects/QEShadow.h"
#include "platform/os.h"

namespace {

// Turns big-endian model images into host-order records usable in place, and checks the geometry
// those records point into. ModelData_Unpack tests where the image lies and hands it to an
// Unpacker, which swaps the header first because its counts size the tables that follow.
// ModelData_UnpackShadows and ModelData_CheckGeometry then take the unpacked records together with
// the geometry bytes. Failures that fill *error format their message into this one buffer, so a
// later failure overwrites the text an earlier caller was given.
char gError[160];

// Swaps fields in place, each byte at most once: two records that overlap,
// or a table entry that points into a header, would otherwise be swapped
// twice (or a relocated word read as a count).
class Unpacker {
public:
    Unpacker(u8* image, u32 size) : base(image), size(size), claimed(size, 0) {}

    u8* base;
    u32 size;
    // One mark per image byte, 0 while the byte is free.
    std::vector<u8> claimed;
    const char* error = nullptr;

    // Keeps the first reason, so a later failure cannot hide the cause. It returns false so that a
    // check can return its result directly.
    bool Fail(const char* what) {
        if (!error) {
            error = what;
        }
        return false;
    }
    // Whether [at, at + n) lies inside the image.
    bool Inside(u32 at, u64 n) const { return at <= size && n <= size - at; }
    // Kinds of claimed bytes: swapped (or kept) fields, and names, which
    // several fields may share but no swapped field may cover.
    enum { FIELD = 1, NAME = 2 };
    // Two names may mark the same bytes, so two sub-objects can point at one string, but a field
    // accepts only bytes nobody has marked. A count of 0 marks nothing and needs only a start
    // inside the image.
    bool Claim(u32 at, u32 n, u8 kind = FIELD) {
        if (!Inside(at, n)) {
            return Fail("a field lies beyond the end of the file");
        }
        for (u32 i = 0; i < n; i++) {
            if (claimed[at + i] && (kind == FIELD || claimed[at + i] == FIELD)) {
                return Fail("two records overlap");
            }
            claimed[at + i] = kind;
        }
        return true;
    }
    // Claiming comes first, so the read is in bounds and the bytes are still big-endian. The
    // memcpy lets the field lie at any alignment.
    bool Swap32(u32 at) {
        if (!Claim(at, 4)) {
            return false;
        }
        u32 v = BE32(base + at);
        memcpy(base + at, &v, 4);
        return true;
    }
    bool Swap16(u32 at) {
        if (!Claim(at, 2)) {
            return false;
        }
        u16 v = BE16(base + at);
        memcpy(base + at, &v, 2);
        return true;
    }
    // Each word is claimed separately, so a count that is too large fails at the first word past
    // the end. A count of 0 succeeds without touching anything.
    bool SwapWords(u32 at, u32 count) {
        for (u32 i = 0; i < count; i++) {
            if (!Swap32(at + 4 * i)) {
                return false;
            }
        }
        return true;
    }
    // Does no bounds check and expects a word that Swap32 has already put into host order.
    u32 Word(u32 at) const {
        u32 v;
        memcpy(&v, base + at, 4);
        return v;
    }
    // Swaps an offset field and turns it into a Ptr32 to a target of
    // `bytes` bytes (4-byte aligned when align). Out: the target's file
    // offset, 0 for none.
    bool Relocate(u32 at, u64 bytes, bool bAlign, u32* out = nullptr) {
        if (!Swap32(at)) {
            return false;
        }
        u32 target = Word(at);
        if (out) {
            *out = target;
        }
        // Offset 0 means no target: the word stays zero and the call succeeds. Callers that need a
        // target test *out themselves.
        if (target == 0) {
            return true;
        }
        // With bytes of 0 only the start is tested, so an offset equal to the file size still
        // passes.
        if (!Inside(target, bytes) || (bAlign && (target & 3))) {
            return Fail("an offset points beyond the file or off a 4-byte boundary");
        }
        // From here the field holds a Ptr32 and no longer a file offset, which is why callers that
        // go on to swap the target take the offset from out.
        Ptr32<u8> p;
        p.Set(base + target);
        memcpy(base + at, &p, 4);
        return true;
    }
    // A name: a relocated offset to a NUL-terminated string inside the file.
    bool RelocateName(u32 at, bool bRequired) {
        u32 target;
        // Asking for one byte guarantees that the search for the terminator below has at least one
        // byte to look at.
        if (!Relocate(at, 1, false, &target)) {
            return false;
        }
        if (target == 0) {
            return !bRequired || Fail("a name is missing");
        }
        const u8* end = (const u8*)memchr(base + target, 0, size - target);
        if (!end) {
            return Fail("a name runs beyond the end of the file");
        }
        // The terminator is claimed with the text, so a three-letter name takes four bytes and no
        // swapped field can destroy its end.
        return Claim(target, (u32)(end - (base + target)) + 1, NAME);
    }
    // A table of count records of recordSize bytes at the relocated offset.
    bool Table(u32 at, s32 count, u32 recordSize, u32* out) {
        if (count < 0) {
            return Fail("a negative count");
        }
        // The 64-bit product cannot wrap for a large count, so Relocate compares the table's true
        // size with the file.
        if (!Relocate(at, (u64)count * recordSize, true, out)) {
            return false;
        }
        // An empty table may have offset 0. The loops and SwapWords calls that follow then do
        // nothing, so the 0 in *out is not used as a position.
        if (count > 0 && *out == 0) {
            return Fail("a table with entries has no offset");
        }
        return true;
    }

    bool SubObjects(ModelTemplateData* d) {
        u32 t;
        if (!Table(0x50, d->meshCount, sizeof(ModelSubObjectData), &t)) {
            return false;
        }
        for (s32 i = 0; i < d->meshCount; i++) {
            u32 r = t + 64 * i;
            // The record is 64 bytes: twelve words, a name, an offset checked only at its start,
            // two 16-bit fields and four bytes that are claimed but kept in file order.
            if (!SwapWords(r, 12) || !RelocateName(r + 0x30, true) || !Relocate(r + 0x34, 0, false) ||
                !Swap16(r + 0x38) || !Swap16(r + 0x3A) || !Claim(r + 0x3C, 4)) {
                return false;
            }
        }
        return true;
    }

    bool Materials(ModelTemplateData* d) {
        u32 t;
        if (!Table(0x54, d->materialCount, 4, &t)) {
            return false;
        }
        // Each entry is itself a name offset, and several slots may share one string.
        for (s32 i = 0; i < d->materialCount; i++) {
            if (!RelocateName(t + 4 * i, true)) {
                return false;
            }
        }
        return true;
    }

    // An empty name fails on its first character, so name[1] is read only when it is at least the
    // terminator.
    static bool IsParticleName(const char* name) { return (name[0] == 'b' || name[0] == 'B') && name[1] == '_'; }

    bool RefPoints(ModelTemplateData* d) {
        u32 t;
        if (!Table(0x58, d->refPointCount, 4, &t)) {
            return false;
        }
        // Names first: the particle run (from the first "b_" point, as many
        // entries as there are such names) decides which records must carry
        // the particle fields.
        std::vector<u32> records(d->refPointCount);
        // The run is placed by count, not by each name: particle names at entries 3 and 5 alone
        // give first = 3 and particles = 2, so entries 3 and 4 count as particles.
        int first = -1, particles = 0;
        for (s32 i = 0; i < d->refPointCount; i++) {
            if (!Relocate(t + 4 * i, MODEL_REFPOINT_HEAD_SIZE, true, &records[i])) {
                return false;
            }
            if (records[i] == 0) {
                return Fail("a reference point table entry is empty");
            }
            // Two table entries that point at one record fail here, since the second would claim
            // the same name field again.
            if (!RelocateName(records[i] + 0x10, true)) {
                return false;
            }
            // Readable as a pointer now, because RelocateName has just replaced the offset in the
            // record.
            const char* name = (const char*)((ModelRefPointData*)(base + records[i]))->pName.Get();
            if (IsParticleName(name)) {
                particles++;
                if (first < 0) {
                    first = i;
                }
            }
        }
        if (first >= 0 && first + particles > d->refPointCount) {
            return Fail("the particle reference points run past the table");
        }
        for (s32 i = 0; i < d->refPointCount; i++) {
            u32 r = records[i];
            u8 type = base[r + 0x16];
            bool bParticle = first >= 0 && i >= first && i < first + particles;
            // The word at 0x10 is left out because the first pass has already swapped and
            // relocated it.
            if (!SwapWords(r, 4) || !Claim(r + 0x14, 8) || !Swap16(r + 0x1C) || !Claim(r + 0x1E, 2)) {
                return false;
            }
            // A plain point may end after its head, and the bytes that follow may belong to
            // another record, so they are claimed only for points that carry these fields.
            if ((type != 0 || bParticle) && !SwapWords(r + 0x20, 16)) {
                return false;
            }
            if ((type != 0 || bParticle) && !Swap32(r + 0x60)) {
                return false;
            }
            // A typed point carries its second size value too (the cloth's
            // capsules and planes read both, whatever the point's name).
            if (type != 0 && !Swap32(r + 0x64)) {
                return false;
            }
        }
        return true;
    }

    // Unpacks the cloth records; a table outside the image refuses the file.
    // Out: why an index is out of its table (the model then gets no cloth),
    // or null.
    bool Cloth(u32 data, s32 count, const char** bad) {
        *bad = nullptr;
        for (s32 i = 0; i < count; i++) {
            u32 r = data + MODEL_CLOTH_RECORD_SIZE * i;
            // The name has a fixed-length field, so its terminator must lie within that field and
            // not just somewhere in the file.
            if (!memchr(base + r + MODEL_CLOTH_NAME_OFFSET, 0, MODEL_CLOTH_NAME_LENGTH)) {
                return Fail("a cloth name runs into the record's next field");
            }
            // The counts go into host order first because each Table call below needs its count to
            // size the table.
            if (!Swap32(r + 0x00) || !Swap32(r + 0x08) || !Swap32(r + 0x10) || !Swap32(r + 0x18) ||
                !Swap32(r + 0x20) || !Swap32(r + 0x28) || !Claim(r + MODEL_CLOTH_NAME_OFFSET, MODEL_CLOTH_NAME_LENGTH) ||
                !Swap32(r + 0x50)) {
                return false;
            }
            ClothData* c = (ClothData*)(base + r);
            if ((s32)c->nodeCount < 0 || (s32)c->vertexCount < 0 || (s32)c->constraintCount < 0 ||
                (s32)c->stripCount < 0 || (s32)c->stripIndexCount < 0 || (s32)c->triangleIndexCount < 0) {
                return Fail("a negative count");
            }
            u32 nodes, vertices, constraints, strips, indices, triangles;
            if (!Table(r + 0x04, (s32)c->nodeCount, sizeof(ClothNodeData), &nodes) ||
                !Table(r + 0x0C, (s32)c->vertexCount, sizeof(ClothVertex), &vertices) ||
                !Table(r + 0x14, (s32)c->constraintCount, sizeof(ClothConstraint), &constraints) ||
                !Table(r + 0x1C, (s32)c->stripCount, sizeof(ClothStrip), &strips) ||
                !Table(r + 0x24, (s32)c->stripIndexCount, 4, &indices) ||
                !Table(r + 0x2C, (s32)c->triangleIndexCount, 4, &triangles) || !Relocate(r + 0x54, 0, false)) {
                return false;
            }
            // Table has already bounded every count by the file size, so these products stay
            // small. A node is eight words, a vertex sixteen and a constraint three.
            if (!SwapWords(nodes, 8 * c->nodeCount) || !SwapWords(vertices, 16 * c->vertexCount) ||
                !SwapWords(constraints, 3 * c->constraintCount) || !SwapWords(indices, c->stripIndexCount) ||
                !SwapWords(triangles, c->triangleIndexCount)) {
                return false;
            }
            for (u32 k = 0; k < c->stripCount; k++) {
                u32 e = strips + 16 * k;
                if (!SwapWords(e, 2) || !Swap16(e + 8) || !Claim(e + 10, 2) || !Swap32(e + 12)) {
                    return false;
                }
            }
            // Runs after the swaps and relocations, since it reads through the record's pointers.
            // A bad index does not end the loop: the remaining records are still unpacked, and
            // structural damage in them still refuses the file.
            if (!*bad) {
                *bad = CheckClothIndices(c);
            }
        }
        return true;
    }

    // Returns a reason instead of calling Fail, so a bad index costs the model its cloth and not
    // the whole load. Triangles, vertices and constraints index the nodes, while the strip list
    // indexes the vertices.
    static const char* CheckClothIndices(const ClothData* c) {
        // Three indices make one triangle; seven would leave one over.
        if (c->triangleIndexCount % 3) {
            return "its triangle indices are not in threes";
        }
        for (u32 k = 0; k < c->triangleIndexCount; k++) {
            if (c->pTriangles.Get()[k] >= c->nodeCount) {
                return "a triangle names a node beyond its nodes";
            }
        }
        for (u32 k = 0; k < c->vertexCount; k++) {
            const ClothVertex& v = c->pVertices.Get()[k];
            if (v.node < 0 || (u32)v.node >= c->nodeCount) {
                return "a vertex names a node beyond its nodes";
            }
        }
        for (u32 k = 0; k < c->constraintCount; k++) {
            const ClothConstraint& q = c->pConstraints.Get()[k];
            if (q.a >= c->nodeCount || q.b >= c->nodeCount) {
                return "a constraint names a node beyond its nodes";
            }
        }
        for (u32 k = 0; k < c->stripCount; k++) {
            const ClothStrip& s = c->pStrips.Get()[k];
            // The first test keeps the subtraction from wrapping. With 20 indices and first = 15 a
            // strip may have up to 5 vertices, and first = 20 is allowed only with none.
            if (s.vertexCount < 0 || s.first > c->stripIndexCount ||
                (u32)s.vertexCount > c->stripIndexCount - s.first) {
                return "a strip runs beyond the strip index list";
            }
        }
        for (u32 k = 0; k < c->stripIndexCount; k++) {
            if (c->pStripIndices.Get()[k] >= c->vertexCount) {
                return "a strip names a vertex beyond its vertices";
            }
        }
        return nullptr;
    }

    bool Hulls(u32 data, s32 count, const char** bad) {
        *bad = nullptr;
        for (s32 i = 0; i < count; i++) {
            u32 r = data + MODEL_HULL_RECORD_SIZE * i;
            if (!SwapWords(r, 9)) {
                return false;
            }
            // The plane count is the last of the nine words just swapped, so Word reads it in host
            // order.
            s32 planes = (s32)Word(r + 0x20);
            u32 p;
            if (!Table(r + 0x24, planes, 16, &p) || !SwapWords(p, 4 * planes) || !SwapWords(r + 0x28, 2)) {
                return false;
            }
            // Exactly 100 planes pass and 101 mark the hulls as bad. The loop goes on, so every
            // record is still unpacked and checked.
            if (planes > CLOTH_MAX_HULL_PLANES && !*bad) {
                *bad = "a hull has more than 100 planes";
            }
        }
        return true;
    }

    bool Custom(ModelTemplateData* d) {
        u32 t;
        if (!Table(0x60, d->customCount, sizeof(ModelCustomDataEntry), &t)) {
            return false;
        }
        for (s32 i = 0; i < d->customCount; i++) {
            u32 e = t + 16 * i;
            // The offset at +4 is skipped here, because the size it must cover depends on the
            // type, and each case below relocates it once.
            if (!Swap16(e) || !Claim(e + 2, 2) || !Swap32(e + 8) || !Swap32(e + 12)) {
                return false;
            }
            ModelCustomDataEntry* entry = (ModelCustomDataEntry*)(base + e);
            s32 count = entry->count;
            u32 data;
            switch (entry->type) {
            case MODEL_CUSTOM_CLOTH:
            {
                const char* bad = nullptr;
                if (!Table(e + 4, count, MODEL_CLOTH_RECORD_SIZE, &data) || !Cloth(data, count, &bad)) {
                    return false;
                }
                if (bad) {
                    OSReport("Model: cloth dropped: %s\n", bad);
                    // The file is still accepted. A count of 0 makes the entry look empty to
                    // anyone who walks it by count.
                    entry->count = 0;
                }
                break;
            }
            case MODEL_CUSTOM_CLOTH_REFPOINTS:
                // Here word is the first point and count the length: with 10 reference points and
                // word = 6, up to 4 fit. Comparing against the difference avoids an overflowing
                // sum.
                if (count < 0 || entry->word < 0 || entry->word > d->refPointCount ||
                    count > d->refPointCount - entry->word) {
                    return Fail("the cloth reference point run lies outside the reference points");
                }
                if (!Relocate(e + 4, 0, false)) {
                    return false;
                }
                break;
            case MODEL_CUSTOM_WOBBLE_BONES:
                // Read by the wobble-bone system, which copies and swaps them itself.
                if (!Table(e + 4, count, MODEL_WOBBLE_RECORD_SIZE, &data)) {
                    return false;
                }
                break;
            case MODEL_CUSTOM_RAGDOLL:
                // Used in place by the rag doll: all floats, once into host order.
                if (!Table(e + 4, count, MODEL_RAGDOLL_RECORD_SIZE, &data) ||
                    !SwapWords(data, (u32)count * (MODEL_RAGDOLL_RECORD_SIZE / 4))) {
                    return false;
                }
                break;
            case MODEL_CUSTOM_SHADOWS:
                if (!Table(e + 4, count, MODEL_SHADOW_RECORD_SIZE, &data)) {
                    return false;
                }
                // Each record is a name and one word, the offset that ModelData_UnpackShadows
                // later follows into the geometry.
                for (s32 k = 0; k < count; k++) {
                    if (!RelocateName(data + 8 * k, true) || !Swap32(data + 8 * k + 4)) {
                        return false;
                    }
                }
                break;
            case MODEL_CUSTOM_HULLS:
            {
                const char* bad = nullptr;
                if (!Table(e + 4, count, MODEL_HULL_RECORD_SIZE, &data) || !Hulls(data, count, &bad)) {
                    return false;
                }
                if (bad) {
                    OSReport("Model: cloth hulls dropped: %s\n", bad);
                    // As with cloth, only the entry is emptied and loading goes on.
                    entry->count = 0;
                }
                break;
            }
            default:
                // For other types the record size is not known here, so only the start of the data
                // is checked and its contents keep their file order.
                if (!Relocate(e + 4, 0, false)) {
                    return false;
                }
                break;
            }
        }
        return true;
    }

    ModelTemplateData* Run() {
        // The header's fields are used directly through d below, so the whole struct must fit
        // first.
        if (size < sizeof(ModelTemplateData)) {
            Fail("shorter than its header");
            return nullptr;
        }
        ModelTemplateData* d = (ModelTemplateData*)base;
        // The header's own words: counts, explorer counts, the box.
        if (!Claim(0, 4) || !Swap16(0x04) || !Swap16(0x06) || !Swap16(0x08) || !Swap16(0x0A) || !Swap16(0x0C) ||
            !Claim(0x0E, 6) || !Swap32(0x14) || !Swap32(0x18) || !Claim(0x1C, 2) || !Swap16(0x1E) ||
            !Claim(0x20, 16) || !SwapWords(0x30, 8)) {
            return nullptr;
        }
        // Whatever the file stored in these two fields is discarded.
        d->grassWord = 0;
        d->mdgWord = 0;
        // Refused before the counts are multiplied or used as loop limits below.
        if (d->meshCount < 0 || d->materialCount < 0 || d->nodeCount < 0 || d->refPointCount < 0 ||
            d->customCount < 0) {
            Fail("a negative count");
            return nullptr;
        }
        u32 nodes, geometry;
        // The last table has one entry for each pair of material and sub-object. Its words are
        // swapped but not relocated, because they are offsets into the separate geometry file.
        // Custom data comes after the header counts are checked, as its reference point runs are
        // tested against refPointCount.
        if (!SubObjects(d) || !Materials(d) || !RefPoints(d) || !Table(0x5C, d->nodeCount, 16, &nodes) ||
            !SwapWords(nodes, 4 * d->nodeCount) || !Custom(d) || !Relocate(0x64, 0, false) ||
            !Table(0x68, d->meshCount * d->materialCount, 4, &geometry) ||
            !SwapWords(geometry, d->meshCount * d->materialCount) || !Claim(0x6C, 4)) {
            return nullptr;
        }
        return d;
    }
};

} // namespace

ModelTemplateData* ModelData_Unpack(u8* image, int size, const char** error) {
    const char* why = nullptr;
    ModelTemplateData* d = nullptr;
    u8* arena = OSGetArenaBase();
    if (!image || size < 0) {
        why = "no data";
    } else if (image < arena || (u64)(image - arena) + (u64)size > OSGetArenaSize()) {
        why = "not loaded into the arena";
    } else if ((uintptr_t)image & 3) {
        // The records are read in place as structs with 4-byte fields, so the base must be aligned
        // for offsets that are multiples of four to be aligned too.
        why = "not loaded on a 4-byte boundary";
    } else {
        Unpacker u(image, (u32)size);
        d = u.Run();
        // The message is a string literal, so it stays valid after the Unpacker goes out of scope.
        why = u.error;
    }
    // On success *error is left untouched, so callers must go by the returned pointer.
    if (!d && error) {
        snprintf(gError, sizeof(gError), "%s", why ? why : "damaged");
        *error = gError;
    }
    return d;
}

ModelRefPointData* ModelData_RefPoint(const ModelTemplateData* data, int i) {
    if (!data || i < 0 || i >= data->refPointCount) {
        return nullptr;
    }
    // Two steps: the table holds pointers, and each leads to a record inside the unpacked image.
    // The result therefore lives only as long as that image.
    return data->pRefPoints.Get()[i].Get();
}

namespace {

// Always returns false, so a check can fail and report in one statement. Passing null for error
// drops only the text. An index of -1 means the failure belongs to no particular chain.
bool GeometryFail(const char** error, const char* what, int material, int subObject) {
    if (error) {
        snprintf(gError, sizeof(gError), "%s (material %d, sub-object %d)", what, material, subObject);
        *error = gError;
    }
    return false;
}

} // namespace

bool ModelData_CheckGeometry(const ModelTemplateData* d, const u8* mdg, int size, const char** error) {
    if (!mdg || size < 0) {
        return GeometryFail(error, "no geometry", -1, -1);
    }
    const u32 usize = (u32)size;
    // Already in host order after ModelData_Unpack, while the chunks it leads to are read as
    // big-endian. With five sub-objects, material 2 and sub-object 3 use entry 13; an entry of 0
    // is an empty chain.
    const u32* table = d->pGeometry.Get();
    const ModelSubObjectData* subs = d->pSubObjects.Get();
    for (int m = 0; m < d->materialCount; m++) {
        for (int s = 0; s < d->meshCount; s++) {
            const u32 stride = subs[s].bWeighted ? MESH_WEIGHTED_POSITION_SIZE : MESH_POSITION_SIZE;
            // A chain can hold at most one chunk per 32 bytes; more means a loop.
            u32 links = 0;
            for (u32 at = table[m * d->meshCount + s]; at; links++) {
                // In a 96-byte file the limit is 3, so a chunk that links to itself is refused on
                // its fifth visit instead of hanging the load.
                if (links > usize / MESHCHUNK_HEADER_SIZE) {
                    return GeometryFail(error, "a chunk chain loops", m, s);
                }
                // The header must fit before any of its sizes are read, and testing at first keeps
                // the subtraction from wrapping.
                if (at > usize || usize - at < MESHCHUNK_HEADER_SIZE) {
                    return GeometryFail(error, "a chunk lies beyond the end of the geometry", m, s);
                }
                const MeshChunkGC* c = (const MeshChunkGC*)(mdg + at);
                u64 dl = c->GetDisplayListSize(), colours = c->GetColourArraySize(),
                    positions = c->GetPositionArraySize();
                u64 body = (u64)at + MESHCHUNK_HEADER_SIZE;
                // Summed in 64 bits, since three 32-bit sizes from a damaged file could wrap to a
                // small total.
                if (body + dl + colours + positions > usize) {
                    return GeometryFail(error, "a chunk's arrays lie beyond the end of the geometry", m, s);
                }
                const u8* p = mdg + body;
                const u8* end = p + dl;
                // The texture array comes last and has no size in the header, so all bytes up to
                // the end of the file count as available to it.
                u64 texBytes = usize - (body + dl + colours + positions);
                for (u32 strip = 0; strip < c->GetStripCount(); strip++) {
                    if (end - p < MESH_STRIP_HEADER_SIZE || p[0] != MESH_STRIP_COMMAND) {
                        return GeometryFail(error, "a strip is missing from the display list", m, s);
                    }
                    u32 n = BE16(p + 1);
                    p += MESH_STRIP_HEADER_SIZE;
                    // Checked before the vertex loop, so that loop can read its nine bytes a time
                    // without further tests.
                    if ((u64)(end - p) < (u64)n * MESH_VERTEX_SIZE) {
                        return GeometryFail(error, "a strip runs beyond its display list", m, s);
                    }
                    for (u32 v = 0; v < n; v++, p += MESH_VERTEX_SIZE) {
                        // The test is on the end of the element: index 99 with 12-byte positions
                        // needs 1200 bytes. The sum is done in int, so index 65535 becomes 65536
                        // and does not wrap to 0.
                        if ((u64)(BE16(p) + 1) * stride > positions || (u64)(BE16(p + 5) + 1) * 4 > colours ||
                            (u64)(BE16(p + 7) + 1) * 4 > texBytes) {
                            return GeometryFail(error, "a vertex index lies outside its array", m, s);
                        }
                    }
                }
                // The pipeline runs the whole list: only padding may follow.
                for (; p < end; p++) {
                    if (*p != 0) {
                        return GeometryFail(error, "the display list holds more than its strips", m, s);
                    }
                }
                // Offset 0 ends the chain. Any other value goes through the same checks as the
                // first chunk.
                at = c->GetNextOffset();
            }
        }
    }
    return true;
}

namespace {

bool ShadowFail(const char** error, const char* what, int subObject) {
    if (error) {
        snprintf(gError, sizeof(gError), "%s (shadow sub-object %d)", what, subObject);
        *error = gError;
    }
    return false;
}

// Swaps count big-endian words at at to host order.
void SwapWords(u8* at, u64 count) {
    // Does no bounds check and does not remember what it swapped; a second run over the same bytes
    // would undo the first. Callers claim the range beforehand.
    for (u64 i = 0; i < count; i++) {
        u32 v = BE32(at + 4 * i);
        memcpy(at + 4 * i, &v, 4);
    }
}

} // namespace

bool ModelData_UnpackShadows(const ModelTemplateData* d, u8* mdg, int size, const char** error) {
    const ModelCustomDataEntry* entry = nullptr;
    const ModelCustomDataEntry* table = d->pCustomData.Get();
    // Stops at the first entry of the shadow type; a later one is not looked at.
    for (int i = 0; i < d->customCount && !entry; i++) {
        entry = table[i].type == MODEL_CUSTOM_SHADOWS ? &table[i] : nullptr;
    }
    // A model without shadows succeeds here even when mdg is null.
    if (!entry || entry->count <= 0) {
        return true;
    }
    if (!mdg || size < 0) {
        return ShadowFail(error, "no geometry", 0);
    }
    const u32 usize = (u32)size;
    const ModelShadowData* records = (const ModelShadowData*)entry->pData.Get();
    // Bytes already taken by a sub-object's data: two sub-objects may share
    // the same data, but not parts of it.
    std::vector<u8> claimed(usize, 0);
    // Refuses ranges that are misaligned, leave the geometry or touch bytes already taken. Marks
    // made before a refusal stay, which does no harm because every refusal ends the unpacking.
    auto Claim = [&](u32 at, u64 n) {
        if ((at & 3) || at > usize || n > usize - at) {
            return false;
        }
        for (u64 i = 0; i < n; i++) {
            if (claimed[at + i]) {
                return false;
            }
            claimed[at + i] = 1;
        }
        return true;
    };
    const int maxVertices = QEShadow_MaxVertices(), maxEdges = (int)gQEDefaults.shadowEdgeCount;
    for (int k = 0; k < entry->count; k++) {
        const u32 at = records[k].mdgOffset;
        bool bShared = false;
        for (int j = 0; j < k && !bShared; j++) {
            bShared = records[j].mdgOffset == at;
        }
        // The earlier record has already checked and swapped this data, and swapping it again
        // would put it back into file order.
        if (bShared) {
            continue;
        }
        if (!Claim(at, sizeof(QEShadowSubObjectMP::Header))) {
            return ShadowFail(error, "the data lies beyond the geometry, off a 4-byte boundary or over another's", k);
        }
        // Counts and offsets are all in these four words, so they must be in host order before
        // anything below reads the header.
        SwapWords(mdg + at, 4);
        QEShadowSubObjectMP::Header* h = (QEShadowSubObjectMP::Header*)(mdg + at);
        if (h->vertexCount < 0 || h->edgeCount < 0) {
            return ShadowFail(error, "a negative count", k);
        }
        const u64 vBytes = (u64)h->vertexCount * sizeof(QEShadowSubObjectMP::Vertex);
        const u64 eBytes = (u64)h->edgeCount * sizeof(QEShadowSubObjectMP::Edge);
        // Both offsets count from the start of the geometry, not from this header. An empty list
        // still needs an aligned offset inside the file.
        if (!Claim(h->vertexOffset, vBytes) || !Claim(h->edgeOffset, eBytes)) {
            return ShadowFail(error, "the vertices or edges lie beyond the geometry or over other data", k);
        }
        SwapWords(mdg + h->vertexOffset, vBytes / 4);
        SwapWords(mdg + h->edgeOffset, eBytes / 4);
        const auto* v = (const QEShadowSubObjectMP::Vertex*)(mdg + h->vertexOffset);
        for (s32 i = 0; i < h->vertexCount; i++) {
            const f32 node = v[i].node;
            // The node number is stored as a float. With 10 nodes, -1 to 9 pass, while 2.5 fails
            // the whole-number test. The range test is negated so that NaN fails it too, and it
            // runs first so that only values that fit reach the int cast.
            if (!(node >= -1.0f && node < (f32)d->nodeCount) || node != (f32)(int)node) {
                return ShadowFail(error, "a vertex names a node the model does not have", k);
            }
        }
        const auto* e = (const QEShadowSubObjectMP::Edge*)(mdg + h->edgeOffset);
        for (s32 i = 0; i < h->edgeCount; i++) {
            // The index is unsigned, so one comparison against the count covers both ends.
            for (u32 index : e[i].v) {
                if (index >= (u32)h->vertexCount) {
                    return ShadowFail(error, "an edge names a vertex outside the sub-object", k);
                }
            }
        }
        // Too large is not damage: the data is already swapped and checked, so only a message is
        // printed and the loop goes on.
        if (h->vertexCount > maxVertices || h->edgeCount > maxEdges) {
            const char* name = records[k].pName.Get();
            OSReport("Model shadow sub-object %s: %d vertices and %d edges, over the buffers (%d, %d); it casts no "
                     "shadow\n",
                     name ? name : "", (int)h->vertexCount, (int)h->edgeCount, maxVertices, maxEdges);
        }
    }
    return true;
}

// Chunk headers stay big-endian in memory, and these accessors convert on each call. The three
// sizes give the lengths of the parts that follow the header in order: display list, colours,
// positions.
u16 MeshChunkGC::GetStripCount() const { return BE16(bytes + 0x06); }
u32 MeshChunkGC::GetNextOffset() const { return BE32(bytes + 0x0C); }
u32 MeshChunkGC::GetDisplayListSize() const { return BE32(bytes + 0x10); }
u32 MeshChunkGC::GetColourArraySize() const { return BE32(bytes + 0x14); }
u32 MeshChunkGC::GetPositionArraySize() const { return BE32(bytes + 0x18); }
