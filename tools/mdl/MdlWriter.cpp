/*
 * Serialises an MdlModel into two big-endian byte buffers, and builds shapes, cloth grids and
 * closed shadow meshes for such models. Mdl_Write runs Check first, and the writers rely on it for
 * their indexing and narrowing casts. It then fills both buffers: an Image takes the header,
 * tables and records, while the geometry vector takes vertex chunks and shadows, which the Image
 * refers to by offset. Tables are reserved before the data they point to, and strings are appended
 * last. The other Mdl_ functions fill parts, cloths and shadows, so they run before Mdl_Write.
 */
#include "tools/mdl/MdlWriter.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "tools/common/Bytes.h"

namespace {

// Record sizes are in bytes and serve both as the amount reserved and as the stride between
// records, so a size must cover the highest field offset its writer uses. MAX_CHUNK_VERTICES is a
// count: with at most 65536 vertices in a chunk, the highest possible index is 65535, which still
// fits the 16-bit indices of the strips.
enum {
    HEADER_SIZE = 0x70,
    SUBOBJECT_SIZE = 64,
    REFPOINT_SIZE = 0x68,
    CUSTOM_SIZE = 16,
    CLOTH_SIZE = 88,
    HULL_SIZE = 48,
    WOBBLE_SIZE = 128,
    RAGDOLL_SIZE = 192,
    SHADOW_RECORD_SIZE = 8,
    CHUNK_HEADER = 32,
    MAX_CHUNK_VERTICES = 65536,
};

// A growing big-endian image with strings patched in at the end.
struct Image {
    std::vector<uint8_t> b;
    // Pairs of the offset of a 32-bit field and the text it must point to. The field stays 0 until
    // WriteStrings runs.
    std::vector<std::pair<size_t, std::string>> strings;

    // Returns an offset and not a pointer, because growing b may move its storage; offsets stay
    // valid across later calls. New bytes are zero, so fields a writer skips read as 0. With n of
    // 0 the result is merely the aligned end of the image, where the next block will land, which
    // is why callers store 0 for an empty table.
    size_t Reserve(size_t n, size_t align = 4) {
        while (b.size() % align) {
            b.push_back(0);
        }
        size_t at = b.size();
        b.resize(at + n, 0);
        return at;
    }
    void U8(size_t at, uint32_t v) { b[at] = (uint8_t)v; }
    void U16(size_t at, uint32_t v) { PutBE16(b, at, v); }
    void U32(size_t at, uint32_t v) { PutBE32(b, at, v); }
    void F32(size_t at, float f) { PutBEF32(b, at, f); }
    void String(size_t field, const std::string& s) { strings.push_back({field, s}); }
    // Each queued string is appended with a terminating zero, and its offset is then stored in the
    // field that asked for it. Equal strings are not shared. Strings queued after this call would
    // never reach the image, so it has to come after all the tables.
    void WriteStrings() {
        for (auto& s : strings) {
            size_t at = b.size();
            b.insert(b.end(), s.second.begin(), s.second.end());
            b.push_back(0);
            U32(s.first, (uint32_t)at);
        }
        while (b.size() % 4) {
            b.push_back(0);
        }
    }
};

// Axis-aligned bounds grown point by point. While bEmpty is true, min and max hold no values and
// must not be read; the first point added sets both.
struct Box {
    float min[3], max[3];
    bool bEmpty = true;
    void Add(const float p[3]) {
        for (int i = 0; i < 3; i++) {
            if (bEmpty || p[i] < min[i]) {
                min[i] = p[i];
            }
            if (bEmpty || p[i] > max[i]) {
                max[i] = p[i];
            }
        }
        bEmpty = false;
    }
    // Adding the two extreme corners is enough to enclose the other box. An empty one is skipped,
    // since its corners are unset.
    void Add(const Box& o) {
        if (!o.bEmpty) {
            Add(o.min);
            Add(o.max);
        }
    }
    // Minimum corner, radius, size, one word not read.
    void Write(Image& img, size_t at) const {
        // An empty box is written as all zeros. The radius is half the diagonal, so a size of 3,
        // 4, 12 gives 0.5 * 13 = 6.5.
        float size[3] = {0, 0, 0}, lo[3] = {0, 0, 0};
        if (!bEmpty) {
            for (int i = 0; i < 3; i++) {
                lo[i] = min[i];
                size[i] = max[i] - min[i];
            }
        }
        float radius = 0.5f * std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
        for (int i = 0; i < 3; i++) {
            img.F32(at + 4 * i, lo[i]);
            img.F32(at + 16 + 4 * i, size[i]);
        }
        img.F32(at + 12, radius);
    }
};

// Compares as long before narrowing, so a rounded value too large for int is limited and not
// truncated.
int Clamp(long v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : (int)v); }

// The bytes of a vertex's array entries (position record, colour, texture
// coordinates): equal vertices share one index, so a repeated vertex is
// byte for byte the same in the strip.
std::vector<uint8_t> EntryBytes(const MdlVertex& v, bool bWeighted) {
    // The layout is 12 bytes of position, 4 more for nodes and weight when weighted, then 4 of
    // colour and 4 of texture coordinates. WriteChunk splits the entry at the same boundaries
    // using its position stride, so the two must change together.
    std::vector<uint8_t> b(bWeighted ? 24 : 20, 0);
    for (int i = 0; i < 3; i++) {
        PutBEF32(&b[4 * i], v.pos[i]);
    }
    size_t at = 12;
    if (bWeighted) {
        b[12] = (uint8_t)v.node[0];
        b[13] = (uint8_t)v.node[1];
        // The weight is stored as a byte: 0.75 becomes 191.25 and rounds to 191. The fourth byte
        // of this group stays 0, so it cannot make equal vertices differ.
        b[14] = (uint8_t)Clamp(std::lround(v.weight * 255.0f), 0, 255);
        at = 16;
    }
    memcpy(&b[at], v.colour, 4);
    for (int i = 0; i < 2; i++) {
        // Texture coordinates are signed fixed point with 12 fraction bits: 1.5 becomes 6144, and
        // 8.0 would be 32768 and is limited to 32767. Going through uint16_t keeps the two's
        // complement pattern of negative values.
        PutBE16(&b[at + 4 + 2 * i], (uint32_t)(uint16_t)Clamp(std::lround(v.uv[i] * 4096.0f), -32768, 32767));
    }
    return b;
}

// Orders entry bytes for finding repeats (size, then bytes). The standard
// ordering of vectors draws a false -Wstringop-overread from GCC 12 at -O3.
struct EntryLess {
    bool operator()(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
        if (a.size() != b.size()) {
            return a.size() < b.size();
        }
        for (size_t i = 0; i < a.size(); i++) {
            if (a[i] != b[i]) {
                return a[i] < b[i];
            }
        }
        return false;
    }
};

// One chunk: strips [first, last) of a part.
size_t WriteChunk(std::vector<uint8_t>& mdg, const MdlPart& part, size_t first, size_t last, bool bWeighted) {
    // Maps each distinct entry to its index. The pointers in entries refer to keys inside this
    // map, which stay in place as a std::map grows, so the map must outlive their use.
    std::map<std::vector<uint8_t>, uint32_t, EntryLess> indices;
    std::vector<const std::vector<uint8_t>*> entries;
    size_t dlSize = 0;
    for (size_t s = first; s < last; s++) {
        // A strip takes 3 bytes of header and 9 per vertex.
        dlSize += 3 + 9 * part.strips[s].size();
        for (const MdlVertex& v : part.strips[s]) {
            // The candidate index is the map size before insertion, so new entries are numbered 0,
            // 1, 2 in order of first appearance and entries[i] is the entry with index i. For a
            // repeated vertex the insert does nothing and the earlier index stands.
            auto ins = indices.insert({EntryBytes(v, bWeighted), (uint32_t)indices.size()});
            if (ins.second) {
                entries.push_back(&ins.first->first);
            }
        }
    }
    // Rounded up to a multiple of 32: one strip of 4 vertices needs 39 bytes and gets 64. The
    // surplus stays zero from the resize below.
    dlSize = (dlSize + 31) & ~(size_t)31;
    const size_t posStride = bWeighted ? 16 : 12, count = entries.size();
    const size_t colourSize = count * 4, posSize = count * posStride, texSize = count * 4;
    while (mdg.size() % 32) {
        mdg.push_back(0);
    }
    size_t at = mdg.size();
    // All the space is claimed at once, in the order header, strips, colours, positions, texture
    // coordinates. The header word at 0x0C is left 0, which marks the end of a chain unless
    // WritePart later links another chunk there.
    mdg.resize(at + CHUNK_HEADER + dlSize + colourSize + posSize + texSize, 0);
    PutBE16(mdg, at + 0x06, (uint32_t)(last - first));
    PutBE32(mdg, at + 0x10, (uint32_t)dlSize);
    PutBE32(mdg, at + 0x14, (uint32_t)colourSize);
    PutBE32(mdg, at + 0x18, (uint32_t)posSize);
    size_t dl = at + CHUNK_HEADER, colours = dl + dlSize, positions = colours + colourSize,
           tex = positions + posSize;
    for (size_t i = 0; i < count; i++) {
        const std::vector<uint8_t>& e = *entries[i];
        // One entry is spread over three parallel arrays, which is why a single index can address
        // all of them.
        memcpy(&mdg[positions + posStride * i], e.data(), posStride);
        memcpy(&mdg[colours + 4 * i], &e[posStride], 4);
        memcpy(&mdg[tex + 4 * i], &e[posStride + 4], 4);
    }
    for (size_t s = first; s < last; s++) {
        const auto& strip = part.strips[s];
        mdg[dl++] = 0x98;
        PutBE16(mdg, dl, (uint32_t)strip.size());
        dl += 2;
        for (const MdlVertex& v : strip) {
            // This lookup always finds an entry, because the first pass inserted the same strips
            // with the same bWeighted. The operator would otherwise add index 0 silently, so both
            // passes must build their keys alike.
            uint32_t index = indices[EntryBytes(v, bWeighted)];
            PutBE16(mdg, dl, index);
            for (int i = 0; i < 3; i++) {
                // Normals are not part of the shared entry but sit in the strip itself as signed
                // bytes in 64ths: 1.0 becomes 64 and -0.5 becomes -32. Vertices that differ only
                // in their normal therefore share one index.
                mdg[dl + 2 + i] = (uint8_t)(int8_t)Clamp(std::lround(v.normal[i] * 64.0f), -128, 127);
            }
            PutBE16(mdg, dl + 5, index);
            PutBE16(mdg, dl + 7, index);
            dl += 9;
        }
    }
    return at;
}

// The chain of a part; returns the first chunk's offset.
uint32_t WritePart(std::vector<uint8_t>& mdg, const MdlPart& part, bool bWeighted) {
    // Offset 0 doubles as "no chunk yet". That works because Mdl_Write starts the geometry with 32
    // filler bytes, so no chunk begins at 0. A part without strips returns 0.
    size_t previous = 0, head = 0, first = 0;
    while (first < part.strips.size()) {
        size_t last = first, vertices = 0;
        // Takes as many whole strips as fit. Check limits a strip to 65535 vertices, so at least
        // one is always taken and the outer loop advances. The strip count must also fit its
        // 16-bit header field, and a stripsPerChunk of 0 or less sets no further limit. With 5
        // strips and stripsPerChunk 2, the chunks hold 2, 2 and 1. Vertices are counted before
        // repeats are merged, so the limit errs on the low side.
        while (last < part.strips.size() && vertices + part.strips[last].size() <= MAX_CHUNK_VERTICES &&
               last - first < 65535 && (part.stripsPerChunk <= 0 || (int)(last - first) < part.stripsPerChunk)) {
            vertices += part.strips[last].size();
            last++;
        }
        size_t at = WriteChunk(mdg, part, first, last, bWeighted);
        // Chunks are linked by file offset, each one's word at 0x0C naming its successor. It can
        // only be filled in once the successor has been placed.
        if (previous) {
            PutBE32(mdg, previous + 0x0C, (uint32_t)at);
        } else {
            head = at;
        }
        previous = at;
        first = last;
    }
    return (uint32_t)head;
}

// Always returns false, so a caller can report and leave in one statement. A null error pointer
// just drops the message.
bool Fail(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
    return false;
}

// Stops at the first problem found and writes nothing but the message. The limits follow from how
// the writers store or use each value, so a change to a field's width there needs a matching
// change here.
bool Check(const MdlModel& m, std::string* error) {
    if (m.subObjects.size() > 32767 || m.materials.size() > 32767 || m.refPoints.size() > 32767 ||
        m.nodeOrigins.size() > 32767 || m.custom.size() > 32767) {
        return Fail(error, "more entries than the format's 16-bit counts hold");
    }
    for (const auto& s : m.subObjects) {
        // A node of -1 is accepted here and is written as 0xFFFF; other values must name an entry
        // of nodeOrigins.
        if (s.node < -1 || s.node >= (int)m.nodeOrigins.size()) {
            return Fail(error, "sub-object " + s.name + ": node out of range");
        }
        // The geometry table has a single slot per material and sub-object, so a second part with
        // the same material would overwrite the first one's chain.
        std::vector<bool> seen(m.materials.size(), false);
        for (const auto& p : s.parts) {
            if (p.material < 0 || p.material >= (int)m.materials.size()) {
                return Fail(error, "sub-object " + s.name + ": material out of range");
            }
            if (seen[p.material]) {
                return Fail(error, "sub-object " + s.name + ": material " + m.materials[p.material] + " given twice");
            }
            seen[p.material] = true;
            for (const auto& strip : p.strips) {
                if (strip.size() < 3 || strip.size() > 65535) {
                    return Fail(error, "sub-object " + s.name + ": a strip needs 3 to 65535 vertices");
                }
                for (const auto& v : strip) {
                    if (s.bWeighted && (v.node[0] < 0 || v.node[0] > 255 || v.node[1] < 0 || v.node[1] > 255)) {
                        return Fail(error, "sub-object " + s.name + ": vertex node out of 0..255");
                    }
                }
            }
        }
    }
    for (const auto& r : m.refPoints) {
        // Reference points store their node in a signed byte, hence the extra limit of 127 even
        // when the model has more nodes.
        if (r.node < -1 || r.node >= (int)m.nodeOrigins.size() || r.node > 127) {
            return Fail(error, "reference point " + r.name + ": node out of range");
        }
        if (r.second < -1 || r.second > 127 || r.type < 0 || r.type > 255) {
            return Fail(error, "reference point " + r.name + ": second index or type out of range");
        }
    }
    for (const auto& sh : m.shadows) {
        for (const auto& v : sh.vertices) {
            // The fourth component of a shadow vertex is a node index kept as a float. It must be
            // -1 or a whole number in range. The range tests come first so that the cast to int is
            // reached only after them.
            if (v[3] != -1.0f && (v[3] < 0 || v[3] >= (float)m.nodeOrigins.size() || v[3] != (float)(int)v[3])) {
                return Fail(error, "shadow " + sh.name + ": vertex node out of range");
            }
        }
        for (const auto& e : sh.edges) {
            for (uint32_t i : e) {
                if (i >= sh.vertices.size()) {
                    return Fail(error, "shadow " + sh.name + ": edge vertex out of range");
                }
            }
        }
    }
    // All shadows together occupy one additional custom entry, which has to fit the same count.
    if (m.custom.size() + (m.shadows.empty() ? 0 : 1) > 32767) {
        return Fail(error, "more entries than the format's 16-bit counts hold");
    }
    for (const auto& c : m.custom) {
        for (const auto& b : c.wobbleBones) {
            if (b.node < 0 || b.node >= (int)m.nodeOrigins.size()) {
                return Fail(error, "wobble bone on node " + std::to_string(b.node) + ": node out of range");
            }
        }
        for (const auto& cl : c.cloths) {
            if (cl.name.size() > 31) {
                return Fail(error, "cloth name longer than 31 characters: " + cl.name);
            }
            int nodes = (int)cl.nodes.size();
            // Cloth indices refer to two different lists: vertices, constraints and triangles name
            // nodes, while strips name vertices. WriteCustom reads node positions through the
            // constraints without testing them again.
            for (const auto& v : cl.vertices) {
                if (v.node < 0 || v.node >= nodes) {
                    return Fail(error, "cloth " + cl.name + ": a vertex names a node out of range");
                }
            }
            for (const auto& q : cl.constraints) {
                if (q[0] < 0 || q[0] >= nodes || q[1] < 0 || q[1] >= nodes) {
                    return Fail(error, "cloth " + cl.name + ": a constraint names a node out of range");
                }
            }
            for (const auto& st : cl.strips) {
                if (st.vertices.size() > 32767) {
                    return Fail(error, "cloth " + cl.name + ": a strip longer than 32767 vertices");
                }
                for (int v : st.vertices) {
                    if (v < 0 || v >= (int)cl.vertices.size()) {
                        return Fail(error, "cloth " + cl.name + ": a strip names a vertex out of range");
                    }
                }
            }
            if (cl.triangles.size() % 3) {
                return Fail(error, "cloth " + cl.name + ": triangle indices not in threes");
            }
            for (int t : cl.triangles) {
                if (t < 0 || t >= nodes) {
                    return Fail(error, "cloth " + cl.name + ": a triangle names a node out of range");
                }
            }
        }
    }
    return true;
}

// One 128-byte wobble-bone record at r, the tip words and the enabled flag
// 0; little-endian when the bone asks for it.
void WriteWobbleBone(uint8_t* r, const MdlWobbleBone& b) {
    // Copies the float's bits into an integer so that the byte order can be chosen per record. The
    // custom entry pointing to the record is big-endian either way.
    auto f32 = [&](size_t at, float f) {
        uint32_t v;
        memcpy(&v, &f, 4);
        b.bLittleEndian ? PutLE32(r + at, v) : PutBE32(r + at, v);
    };
    // Only 15 matrix values come from the bone; the sixteenth is fixed at 1.0 just below.
    for (int k = 0; k < 15; k++) {
        f32(4 * k, b.matrix[k]);
    }
    f32(0x3C, 1.0f);
    for (int k = 0; k < 3; k++) {
        f32(0x40 + 4 * k, b.drift[k]);
    }
    b.bLittleEndian ? PutLE16(r + 0x70, (uint32_t)b.node) : PutBE16(r + 0x70, (uint32_t)b.node);
    f32(0x74, b.length);
    f32(0x78, b.stiffness);
    f32(0x7C, b.damping);
}

// Fills one 16-byte entry: type at 0, data offset at 4, count at 8 and a free word at 12. The data
// itself is reserved behind the table. A type with its own record layout uses it only when its
// list is filled; in all other cases, including such a type with an empty list, the raw bytes and
// c.count are written as given.
void WriteCustom(Image& img, size_t entry, const MdlCustom& c) {
    img.U16(entry, (uint32_t)c.type);
    img.U32(entry + 12, (uint32_t)c.word);
    if (c.type == 2 && !c.cloths.empty()) {
        img.U32(entry + 8, (uint32_t)c.cloths.size());
        // The records are reserved as one block so that they stay contiguous, and the arrays each
        // one points to follow after them.
        size_t records = img.Reserve(CLOTH_SIZE * c.cloths.size());
        img.U32(entry + 4, (uint32_t)records);
        for (size_t i = 0; i < c.cloths.size(); i++) {
            const MdlCloth& cl = c.cloths[i];
            size_t r = records + CLOTH_SIZE * i;
            img.U32(r + 0x00, (uint32_t)cl.nodes.size());
            size_t nodes = img.Reserve(32 * cl.nodes.size());
            for (size_t k = 0; k < cl.nodes.size(); k++) {
                for (int j = 0; j < 3; j++) {
                    img.F32(nodes + 32 * k + 4 * j, cl.nodes[k].pos[j]);
                }
                img.F32(nodes + 32 * k + 0x10, cl.nodes[k].invMass);
                img.F32(nodes + 32 * k + 0x14, cl.nodes[k].follow);
            }
            // An empty list gets offset 0, because the offset from an empty Reserve belongs to
            // whatever is written next.
            img.U32(r + 0x04, cl.nodes.empty() ? 0 : (uint32_t)nodes);
            img.U32(r + 0x08, (uint32_t)cl.vertices.size());
            size_t verts = img.Reserve(64 * cl.vertices.size());
            for (size_t k = 0; k < cl.vertices.size(); k++) {
                const MdlClothVertex& v = cl.vertices[k];
                size_t at = verts + 64 * k;
                for (int j = 0; j < 4; j++) {
                    img.F32(at + 4 * j, v.colour[j]);
                }
                img.U32(at + 0x20, (uint32_t)v.node);
                img.F32(at + 0x28, v.u);
                img.F32(at + 0x2C, v.v);
                img.U32(at + 0x30, (uint32_t)v.bone1);
                img.U32(at + 0x34, (uint32_t)v.bone2);
                img.F32(at + 0x38, v.weight1);
                img.F32(at + 0x3C, v.weight2);
            }
            img.U32(r + 0x0C, cl.vertices.empty() ? 0 : (uint32_t)verts);
            img.U32(r + 0x10, (uint32_t)cl.constraints.size());
            size_t cons = img.Reserve(12 * cl.constraints.size());
            for (size_t k = 0; k < cl.constraints.size(); k++) {
                // The third word of a constraint is the distance between its two nodes as
                // modelled, so it follows the node positions: nodes 3 apart in x and 4 in y give
                // 5.
                const float* a = cl.nodes[cl.constraints[k][0]].pos;
                const float* b = cl.nodes[cl.constraints[k][1]].pos;
                float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
                img.U32(cons + 12 * k, (uint32_t)cl.constraints[k][0]);
                img.U32(cons + 12 * k + 4, (uint32_t)cl.constraints[k][1]);
                img.F32(cons + 12 * k + 8, std::sqrt(dx * dx + dy * dy + dz * dz));
            }
            img.U32(r + 0x14, cl.constraints.empty() ? 0 : (uint32_t)cons);
            img.U32(r + 0x18, (uint32_t)cl.strips.size());
            size_t strips = img.Reserve(16 * cl.strips.size());
            size_t indexCount = 0;
            for (const auto& st : cl.strips) {
                indexCount += st.vertices.size();
            }
            // The strips share one index pool, and each record stores where its run starts,
            // counted in indices and not bytes. Strips of 6 and 8 vertices start at 0 and 6, and
            // the pool holds 14.
            size_t indices = img.Reserve(4 * indexCount);
            size_t first = 0;
            for (size_t k = 0; k < cl.strips.size(); k++) {
                const MdlClothStrip& st = cl.strips[k];
                img.U32(strips + 16 * k + 4, (uint32_t)st.material);
                img.U16(strips + 16 * k + 8, (uint32_t)st.vertices.size());
                img.U32(strips + 16 * k + 12, (uint32_t)first);
                for (int v : st.vertices) {
                    img.U32(indices + 4 * first++, (uint32_t)v);
                }
            }
            img.U32(r + 0x1C, cl.strips.empty() ? 0 : (uint32_t)strips);
            img.U32(r + 0x20, (uint32_t)indexCount);
            img.U32(r + 0x24, indexCount ? (uint32_t)indices : 0);
            img.U32(r + 0x28, (uint32_t)cl.triangles.size());
            size_t tris = img.Reserve(4 * cl.triangles.size());
            for (size_t k = 0; k < cl.triangles.size(); k++) {
                img.U32(tris + 4 * k, (uint32_t)cl.triangles[k]);
            }
            img.U32(r + 0x2C, cl.triangles.empty() ? 0 : (uint32_t)tris);
            // Check limits the name to 31 characters, so it stays inside the record, and the
            // zero-filled bytes behind it terminate it.
            memcpy(&img.b[r + 48], cl.name.c_str(), cl.name.size());
        }
    } else if (c.type == 7 && !c.wobbleBones.empty()) {
        img.U32(entry + 8, (uint32_t)c.wobbleBones.size());
        size_t records = img.Reserve(WOBBLE_SIZE * c.wobbleBones.size());
        img.U32(entry + 4, (uint32_t)records);
        for (size_t i = 0; i < c.wobbleBones.size(); i++) {
            // This pointer into the image holds only until the next Reserve, which may move the
            // buffer. The call writes in place and does not grow it.
            WriteWobbleBone(&img.b[records + WOBBLE_SIZE * i], c.wobbleBones[i]);
        }
    } else if (c.type == 9 && !c.ragDollBones.empty()) {
        img.U32(entry + 8, (uint32_t)c.ragDollBones.size());
        size_t records = img.Reserve(RAGDOLL_SIZE * c.ragDollBones.size());
        img.U32(entry + 4, (uint32_t)records);
        for (size_t i = 0; i < c.ragDollBones.size(); i++) {
            const MdlRagDollBone& b = c.ragDollBones[i];
            size_t r = records + RAGDOLL_SIZE * i;
            for (int k = 0; k < 3; k++) {
                img.F32(r + 0x00 + 4 * k, b.minAngles[k]);
                img.F32(r + 0x10 + 4 * k, b.maxAngles[k]);
                img.F32(r + 0x60 + 4 * k, b.radii[k]);
                img.F32(r + 0x70 + 4 * k, b.centreOffset[k]);
            }
            for (int k = 0; k < 16; k++) {
                img.F32(r + 0x20 + 4 * k, b.shapeMatrix[k]);
                img.F32(r + 0x80 + 4 * k, b.jointMatrix[k]);
            }
            img.F32(r + 0x7C, b.size);
        }
    } else if (c.type == 10 && !c.hulls.empty()) {
        img.U32(entry + 8, (uint32_t)c.hulls.size());
        // Each hull is a list of four-float planes. The plane arrays lie outside the 48-byte
        // records, which hold just the plane count and offset and are otherwise left zero.
        size_t records = img.Reserve(HULL_SIZE * c.hulls.size());
        img.U32(entry + 4, (uint32_t)records);
        for (size_t i = 0; i < c.hulls.size(); i++) {
            size_t r = records + HULL_SIZE * i;
            img.U32(r + 0x20, (uint32_t)c.hulls[i].size());
            size_t planes = img.Reserve(16 * c.hulls[i].size());
            for (size_t k = 0; k < c.hulls[i].size(); k++) {
                for (int j = 0; j < 4; j++) {
                    img.F32(planes + 16 * k + 4 * j, c.hulls[i][k][j]);
                }
            }
            img.U32(r + 0x24, c.hulls[i].empty() ? 0 : (uint32_t)planes);
        }
    } else {
        img.U32(entry + 8, (uint32_t)c.count);
        // Without raw data the offset stays 0, while the count is still written as the model gives
        // it.
        if (!c.raw.empty()) {
            size_t data = img.Reserve(c.raw.size());
            memcpy(&img.b[data], c.raw.data(), c.raw.size());
            img.U32(entry + 4, (uint32_t)data);
        }
    }
}

// The type 8 entry: a record per shadow (name, .mdg offset) and, in the
// .mdg, each shadow's header, vertices and edges.
void WriteShadows(Image& img, size_t entry, std::vector<uint8_t>& mdg, const std::vector<MdlShadow>& shadows) {
    img.U16(entry, 8);
    img.U32(entry + 8, (uint32_t)shadows.size());
    size_t records = img.Reserve(SHADOW_RECORD_SIZE * shadows.size());
    img.U32(entry + 4, (uint32_t)records);
    for (size_t i = 0; i < shadows.size(); i++) {
        const MdlShadow& sh = shadows[i];
        // Each shadow starts on a 32-byte boundary behind what the geometry already holds.
        while (mdg.size() % 32) {
            mdg.push_back(0);
        }
        size_t at = mdg.size();
        // Offsets count from the start of the geometry buffer, not from the shadow. With the
        // header at 0x40 and 8 vertices, the vertices start at 0x50 and the edges at 0xD0.
        size_t vertices = at + 16, edges = vertices + 16 * sh.vertices.size();
        mdg.resize(edges + 16 * sh.edges.size(), 0);
        PutBE32(mdg, at, (uint32_t)sh.vertices.size());
        PutBE32(mdg, at + 4, (uint32_t)sh.edges.size());
        PutBE32(mdg, at + 8, (uint32_t)vertices);
        PutBE32(mdg, at + 12, (uint32_t)edges);
        for (size_t k = 0; k < sh.vertices.size(); k++) {
            for (int j = 0; j < 4; j++) {
                PutBEF32(mdg, vertices + 16 * k + 4 * j, sh.vertices[k][j]);
            }
        }
        for (size_t k = 0; k < sh.edges.size(); k++) {
            for (int j = 0; j < 4; j++) {
                PutBE32(mdg, edges + 16 * k + 4 * j, sh.edges[k][j]);
            }
        }
        img.String(records + SHADOW_RECORD_SIZE * i, sh.name);
        img.U32(records + SHADOW_RECORD_SIZE * i + 4, (uint32_t)at);
    }
}

} // namespace

// Returns false with the reason in error when Check rejects the model, in which case mdl and mdg
// are left untouched. On success both are replaced. Both must point to vectors, while error may be
// null.
bool Mdl_Write(const MdlModel& m, std::vector<uint8_t>* mdl, std::vector<uint8_t>* mdg, std::string* error) {
    if (!Check(m, error)) {
        return false;
    }
    const size_t meshCount = m.subObjects.size(), materialCount = m.materials.size();
    Image img;
    // The header must be the first thing reserved, since its fields are addressed below by fixed
    // offsets from 0.
    img.Reserve(HEADER_SIZE);
    img.U16(0x04, (uint32_t)meshCount);
    img.U16(0x06, (uint32_t)materialCount);
    img.U16(0x08, (uint32_t)m.nodeOrigins.size());
    img.U16(0x0A, (uint32_t)m.refPoints.size());
    const size_t customCount = m.custom.size() + (m.shadows.empty() ? 0 : 1);
    img.U16(0x0C, (uint32_t)customCount);
    img.U32(0x14, (uint32_t)m.explore[0]);
    img.U32(0x18, (uint32_t)m.explore[1]);
    img.U16(0x1E, (uint32_t)m.explore[2]);

    // Geometry first, so that the boxes and the geometry table are known.
    std::vector<uint8_t> geometry(32, 0); // offset 0 means none
    // One row per material and one column per sub-object. With 3 sub-objects, material 2 of
    // sub-object 1 is at 2 * 3 + 1 = 7. A slot left 0 means the sub-object has no strips in that
    // material.
    std::vector<uint32_t> table(materialCount * meshCount, 0);
    std::vector<Box> boxes(meshCount);
    Box whole;
    for (size_t s = 0; s < meshCount; s++) {
        const MdlSubObject& so = m.subObjects[s];
        for (const MdlPart& p : so.parts) {
            for (const auto& strip : p.strips) {
                for (const auto& v : strip) {
                    // Positions are taken as stored, without adding the sub-object's origin, for
                    // its own box and hence also for the whole model's box.
                    boxes[s].Add(v.pos);
                }
            }
            if (!p.strips.empty()) {
                table[p.material * meshCount + s] = WritePart(geometry, p, so.bWeighted);
            }
        }
        whole.Add(boxes[s]);
    }
    whole.Write(img, 0x30);

    if (meshCount) {
        size_t t = img.Reserve(SUBOBJECT_SIZE * meshCount);
        img.U32(0x50, (uint32_t)t);
        for (size_t s = 0; s < meshCount; s++) {
            const MdlSubObject& so = m.subObjects[s];
            size_t r = t + SUBOBJECT_SIZE * s;
            boxes[s].Write(img, r);
            for (int i = 0; i < 3; i++) {
                img.F32(r + 0x20 + 4 * i, so.origin[i]);
            }
            img.String(r + 0x30, so.name);
            img.U16(r + 0x38, so.bWeighted ? 1 : 0);
            img.U16(r + 0x3A, (uint32_t)(uint16_t)so.node);
        }
    }
    if (materialCount) {
        size_t t = img.Reserve(4 * materialCount);
        img.U32(0x54, (uint32_t)t);
        for (size_t i = 0; i < materialCount; i++) {
            img.String(t + 4 * i, m.materials[i]);
        }
    }
    if (!m.refPoints.empty()) {
        // A table of offsets comes first, and each record is reserved while its slot is filled.
        // The records are thus reached through the table, unlike sub-objects, which lie directly
        // in theirs.
        size_t t = img.Reserve(4 * m.refPoints.size());
        img.U32(0x58, (uint32_t)t);
        for (size_t i = 0; i < m.refPoints.size(); i++) {
            const MdlRefPoint& rp = m.refPoints[i];
            size_t r = img.Reserve(REFPOINT_SIZE);
            img.U32(t + 4 * i, (uint32_t)r);
            for (int k = 0; k < 3; k++) {
                img.F32(r + 4 * k, rp.origin[k]);
            }
            img.F32(r + 0x0C, rp.radius);
            img.String(r + 0x10, rp.name);
            // Passing through int8_t turns -1 into the byte 0xFF.
            img.U8(r + 0x14, (uint32_t)(uint8_t)(int8_t)rp.node);
            img.U8(r + 0x15, (uint32_t)(uint8_t)(int8_t)rp.second);
            img.U8(r + 0x16, (uint32_t)rp.type);
            img.U16(r + 0x1C, (uint32_t)(uint16_t)rp.material);
            for (int k = 0; k < 16; k++) {
                img.F32(r + 0x20 + 4 * k, rp.matrix[k]);
            }
            // A nonzero particleSize takes the place of sizes[0], as both use the same field.
            img.F32(r + 0x60, rp.particleSize != 0 ? rp.particleSize : rp.sizes[0]);
            img.F32(r + 0x64, rp.sizes[1]);
        }
    }
    if (!m.nodeOrigins.empty()) {
        size_t t = img.Reserve(16 * m.nodeOrigins.size());
        img.U32(0x5C, (uint32_t)t);
        for (size_t i = 0; i < m.nodeOrigins.size(); i++) {
            for (int k = 0; k < 4; k++) {
                img.F32(t + 16 * i + 4 * k, m.nodeOrigins[i][k]);
            }
        }
    }
    if (customCount) {
        // The whole entry table is reserved before any entry's data, so that the entries stay
        // adjacent. The shadow entry, if there is one, comes last.
        size_t t = img.Reserve(CUSTOM_SIZE * customCount);
        img.U32(0x60, (uint32_t)t);
        for (size_t i = 0; i < m.custom.size(); i++) {
            WriteCustom(img, t + CUSTOM_SIZE * i, m.custom[i]);
        }
        if (!m.shadows.empty()) {
            WriteShadows(img, t + CUSTOM_SIZE * m.custom.size(), geometry, m.shadows);
        }
    }
    if (!table.empty()) {
        size_t t = img.Reserve(4 * table.size());
        img.U32(0x68, (uint32_t)t);
        for (size_t i = 0; i < table.size(); i++) {
            img.U32(t + 4 * i, table[i]);
        }
    }
    img.WriteStrings();
    *mdl = std::move(img.b);
    *mdg = std::move(geometry);
    return true;
}

namespace {

// Sets position, normal, texture coordinates and colour, and leaves node and weight at what
// MdlVertex starts with. Mdl_SetWeightsByHeight fills those for weighted parts.
MdlVertex Vertex(const float p[3], const float n[3], float u, float v, const uint8_t colour[4]) {
    MdlVertex out;
    for (int i = 0; i < 3; i++) {
        out.pos[i] = p[i];
        out.normal[i] = n[i];
    }
    out.uv[0] = u;
    out.uv[1] = v;
    memcpy(out.colour, colour, 4);
    return out;
}

} // namespace

// Appends six strips of 4 vertices, one per face, to whatever the part already holds. The size is
// the full extent centred on at, so a size of 2 reaches 1 to each side. Faces share no vertices in
// the strips, so each keeps its own flat normal.
void Mdl_AddBox(MdlPart* part, const float size[3], const float at[3], const uint8_t colour[4]) {
    // Per face: normal n and tangents u, v with u x v = n, so the strip's
    // first triangle (-u-v, +u-v, -u+v) faces outward.
    static const int kFaces[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    // The sign belongs to the face at the same position in kFaces. Swapping u and v in every
    // second row turns the cross product round to match the negative normal, so the two tables
    // must be changed together.
    static const float kSign[6] = {1, -1, 1, -1, 1, -1};
    for (int f = 0; f < 6; f++) {
        int n = kFaces[f][0], u = kFaces[f][1], v = kFaces[f][2];
        float normal[3] = {0, 0, 0};
        normal[n] = kSign[f];
        std::vector<MdlVertex> strip;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (const auto& c : corners) {
            float p[3];
            p[n] = at[n] + normal[n] * size[n] * 0.5f;
            p[u] = at[u] + c[0] * size[u] * 0.5f;
            p[v] = at[v] + c[1] * size[v] * 0.5f;
            strip.push_back(Vertex(p, normal, (c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f, colour));
        }
        part->strips.push_back(strip);
    }
}

// Builds one strip per ring from the +y pole down, each with 2 * (segments + 1) vertices: 4 rings
// and 8 segments give 4 strips of 18.
void Mdl_AddSphere(MdlPart* part, float radius, int rings, int segments, const float at[3], const uint8_t colour[4]) {
    const float pi = 3.14159265358979f;
    for (int r = 0; r < rings; r++) {
        std::vector<MdlVertex> strip;
        // The last step returns to the starting angle on purpose. The seam needs a second pair of
        // vertices with u at 1, or the texture would run backwards across the final segment.
        for (int s = 0; s <= segments; s++) {
            float phi = 2 * pi * s / segments;
            // Lower latitude first, so that each strip triangle faces outward.
            for (int k = 1; k >= 0; k--) {
                float theta = pi * (r + k) / rings;
                // The direction from the centre has length 1, so it serves both as the normal and,
                // times the radius, as the position.
                float n[3] = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
                float p[3] = {at[0] + radius * n[0], at[1] + radius * n[1], at[2] + radius * n[2]};
                strip.push_back(Vertex(p, n, (float)s / segments, (float)(r + k) / rings, colour));
            }
        }
        part->strips.push_back(strip);
    }
}

// Appends a wavy sheet centred on at in x and z. The height is computed from the final x and z, so
// strips meet exactly along shared edges, and moving the grid also moves it through the wave.
void Mdl_AddGrid(MdlPart* part, int cols, int rows, float cell, float amplitude, float frequency, int uvRepeat,
                 const float at[3], const uint8_t colour[4]) {
    // Texture coordinates hold -8..8: each row is cut into strips of
    // uvRepeat cells that start again at u 0.
    uvRepeat = uvRepeat < 1 ? 1 : (uvRepeat > 7 ? 7 : uvRepeat);
    float x0 = at[0] - cols * cell * 0.5f, z0 = at[2] - rows * cell * 0.5f;
    for (int r = 0; r < rows; r++) {
        for (int c0 = 0; c0 < cols; c0 += uvRepeat) {
            std::vector<MdlVertex> strip;
            // Runs one column past the strip's cells to close the last one, and stops at the
            // grid's edge. With 10 columns and uvRepeat 4, the strips cover columns 0 to 4, 4 to 8
            // and 8 to 10.
            for (int c = c0; c <= cols && c <= c0 + uvRepeat; c++) {
                for (int k = 0; k < 2; k++) {
                    float x = x0 + c * cell, z = z0 + (r + k) * cell;
                    float h = amplitude * std::sin(x * frequency) * std::cos(z * frequency);
                    // The slopes of the height in x and z. The upward normal of such a surface is
                    // (-dx, 1, -dz) scaled to length 1, so a flat grid gives (0, 1, 0).
                    float dx = amplitude * frequency * std::cos(x * frequency) * std::cos(z * frequency);
                    float dz = -amplitude * frequency * std::sin(x * frequency) * std::sin(z * frequency);
                    float len = std::sqrt(dx * dx + 1 + dz * dz);
                    float n[3] = {-dx / len, 1 / len, -dz / len};
                    float p[3] = {x, at[1] + h, z};
                    // The v coordinate also restarts every uvRepeat rows, so it reaches uvRepeat
                    // at most, which the clamp above keeps to 7.
                    strip.push_back(Vertex(p, n, (float)(c - c0), (float)(r % uvRepeat + k), colour));
                }
            }
            part->strips.push_back(strip);
        }
    }
}

// Blends linearly by height over all strips already in the part, so shapes added afterwards are
// not covered. The weight is 1 at y0 and below and 0 at y1 and above: with y0 at 0 and y1 at 4, a
// vertex at 1 gets 0.75. The values reach the geometry only if the sub-object is weighted.
void Mdl_SetWeightsByHeight(MdlPart* part, int a, int b, float y0, float y1) {
    for (auto& strip : part->strips) {
        for (auto& v : strip) {
            // When y1 is not above y0 there is no span to divide by, and the blend becomes a step
            // at y1.
            float t = y1 > y0 ? (v.pos[1] - y0) / (y1 - y0) : (v.pos[1] >= y1 ? 1.0f : 0.0f);
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            v.node[0] = a;
            v.node[1] = b;
            v.weight = 1.0f - t;
        }
    }
}

// Lays nodes out row by row, from at towards +x and downwards in y, with one vertex per node under
// the same index. This lets the strips, which name vertices, and the triangles, which name nodes,
// use the same numbers.
MdlCloth Mdl_GridCloth(const std::string& name, int cols, int rows, float spacing, const float at[3], int material,
                       bool bPinTop, int bone) {
    MdlCloth c;
    c.name = name;
    for (int r = 0; r < rows; r++) {
        for (int k = 0; k < cols; k++) {
            MdlClothNode n;
            n.pos[0] = at[0] + spacing * (float)k;
            n.pos[1] = at[1] - spacing * (float)r;
            n.pos[2] = at[2];
            // Pinning gives the top row an inverse mass of 0; the other nodes get 1.
            n.invMass = bPinTop && r == 0 ? 0.0f : 1.0f;
            c.nodes.push_back(n);
            MdlClothVertex v;
            v.node = r * cols + k;
            // A single column or row has no span to divide by, so its coordinate is 0.
            v.u = cols > 1 ? (float)k / (float)(cols - 1) : 0.0f;
            v.v = rows > 1 ? (float)r / (float)(rows - 1) : 0.0f;
            v.bone1 = bone;
            c.vertices.push_back(v);
        }
    }
    // Links each node to its right, lower and lower-right neighbours where these exist, so no pair
    // is listed twice. A grid of 3 columns and 2 rows gets 4 + 3 + 2 = 9 constraints.
    for (int r = 0; r < rows; r++) {
        for (int k = 0; k < cols; k++) {
            int i = r * cols + k;
            if (k + 1 < cols) {
                c.constraints.push_back({i, i + 1});
            }
            if (r + 1 < rows) {
                c.constraints.push_back({i, i + cols});
            }
            if (k + 1 < cols && r + 1 < rows) {
                c.constraints.push_back({i, i + cols + 1});
            }
        }
    }
    // Every pair of adjacent rows gives one strip, alternating lower and upper vertices, and two
    // triangles per cell. In a 3-column grid the first strip is 3, 0, 4, 1, 5, 2 and the first
    // cell's triangles are 0, 1, 3 and 1, 4, 3. A single row gives neither.
    for (int r = 0; r + 1 < rows; r++) {
        MdlClothStrip st;
        st.material = material;
        for (int k = 0; k < cols; k++) {
            st.vertices.push_back((r + 1) * cols + k);
            st.vertices.push_back(r * cols + k);
        }
        c.strips.push_back(st);
        for (int k = 0; k + 1 < cols; k++) {
            int i = r * cols + k;
            c.triangles.insert(c.triangles.end(), {i, i + 1, i + cols, i + 1, i + cols + 1, i + cols});
        }
    }
    return c;
}

// Replaces the shadow's vertices and edges but uses its name only for messages, so the caller sets
// that. Faces must be wound consistently and form a closed mesh. Vertices are matched by index and
// not by position, so a seam with duplicated points counts as open. On failure the vertices are
// already replaced and the edges may be incomplete.
bool Mdl_ShadowFromTriangles(MdlShadow* shadow, const std::vector<std::array<float, 3>>& positions,
                             const std::vector<std::array<uint32_t, 3>>& triangles, int node, std::string* error) {
    shadow->vertices.clear();
    shadow->edges.clear();
    for (const auto& p : positions) {
        shadow->vertices.push_back({p[0], p[1], p[2], (float)node});
    }
    // Each directed edge (from, to) and the third vertex of its face.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> directed;
    for (const auto& t : triangles) {
        for (int k = 0; k < 3; k++) {
            uint32_t a = t[k], b = t[(k + 1) % 3], c = t[(k + 2) % 3];
            if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
                return Fail(error, "shadow " + shadow->name + ": a triangle names a vertex out of range");
            }
            // In a consistently wound mesh, two faces sharing an edge run it in opposite
            // directions. A second face running it the same way means a flipped face or more than
            // two faces on that edge.
            if (!directed.emplace(std::make_pair(a, b), c).second) {
                return Fail(error, "shadow " + shadow->name + ": an edge is run the same way by two faces");
            }
        }
    }
    for (const auto& [key, third] : directed) {
        auto twin = directed.find({key.second, key.first});
        if (twin == directed.end()) {
            return Fail(error, "shadow " + shadow->name + ": the mesh is not closed");
        }
        // Each undirected edge once, from its lower vertex: v0 -> v1 is run by
        // the twin's face, v1 -> v0 by this one's.
        if (key.first > key.second) {
            // Faces 0, 1, 2 and 1, 0, 3 share an edge that is stored as 0, 1, 2, 3: both ends,
            // then the third vertex of the face running 0 to 1, then that of the other face. The
            // order records which face lies on which side.
            shadow->edges.push_back({key.second, key.first, twin->second, third});
        }
    }
    return true;
}

void Mdl_MakeShadowBox(MdlShadow* shadow, const float size[3], const float at[3], int node) {
    std::vector<std::array<float, 3>> p;
    // The bits of a corner's number choose its side: 1 for +x, 2 for +y, 4 for +z. Corner 5 is
    // thus at +x, -y, +z, and the quads below depend on this numbering.
    for (int i = 0; i < 8; i++) {
        p.push_back({at[0] + ((i & 1) ? 0.5f : -0.5f) * size[0], at[1] + ((i & 2) ? 0.5f : -0.5f) * size[1],
                     at[2] + ((i & 4) ? 0.5f : -0.5f) * size[2]});
    }
    // Counter-clockwise seen from outside (x right, y up, z toward the viewer).
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<std::array<uint32_t, 3>> tris;
    for (const auto& q : quads) {
        tris.push_back({q[0], q[1], q[2]});
        tris.push_back({q[0], q[2], q[3]});
    }
    // The result is not needed, since the fixed faces always form a closed, consistently wound
    // mesh whatever the size. Its 12 triangles give 18 edges, including a diagonal on each face.
    std::string ignored;
    Mdl_ShadowFromTriangles(shadow, p, tris, node, &ignored);
}

void Mdl_MakeShadowSphere(MdlShadow* shadow, float radius, int rings, int segments, const float at[3], int node) {
    // At least one ring is needed between the poles, and 3 segments to enclose a volume. Fewer
    // would give faces that collapse or run the same edges, which the edge search rejects.
    rings = rings < 2 ? 2 : rings;
    segments = segments < 3 ? 3 : segments;
    std::vector<std::array<float, 3>> p;
    p.push_back({at[0], at[1] + radius, at[2]}); // top pole
    for (int r = 1; r < rings; r++) {
        float theta = 3.14159265f * (float)r / (float)rings;
        for (int s = 0; s < segments; s++) {
            float phi = 6.28318531f * (float)s / (float)segments;
            p.push_back({at[0] + radius * std::sin(theta) * std::cos(phi), at[1] + radius * std::cos(theta),
                         at[2] - radius * std::sin(theta) * std::sin(phi)});
        }
    }
    p.push_back({at[0], at[1] - radius, at[2]}); // bottom pole
    const uint32_t bottom = (uint32_t)p.size() - 1;
    // Index of a ring vertex, with the top pole at 0 and rings counted from 1. The modulo wraps
    // the last segment to the first vertex, keeping the mesh closed: with 8 segments, ring(2, 8)
    // is 9, the same as ring(2, 0).
    auto ring = [&](int r, int s) { return (uint32_t)(1 + (r - 1) * segments + (s % segments)); };
    std::vector<std::array<uint32_t, 3>> tris;
    for (int s = 0; s < segments; s++) {
        tris.push_back({0, ring(1, s), ring(1, s + 1)});
        // Bands between neighbouring rings, two triangles per segment. With 2 rings there are
        // none, and the two fans around the poles meet directly.
        for (int r = 1; r < rings - 1; r++) {
            tris.push_back({ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
            tris.push_back({ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
        }
        tris.push_back({ring(rings - 1, s), bottom, ring(rings - 1, s + 1)});
    }
    std::string ignored;
    Mdl_ShadowFromTriangles(shadow, p, tris, node, &ignored);
}
