/*
 * Turns a text description of a node hierarchy into two big-endian buffers, one with the node and
 * key tables and one with the packed key values. Anm_Parse builds the node list and Anm_Write
 * checks its limits, computes all table offsets and then fills the tables. The first buffer is
 * sized once and written by offset, while the second grows by 24 bytes a key. Both functions stop
 * at the first problem with a message and false, and their outputs may then be partly filled, so
 * use them only after true.
 */
#include "tools/anm/AnmWriter.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "tools/common/Bytes.h"
#include "tools/common/Text.h"

namespace {

// Returns false when the magnitude is too large for the 5-bit field.
bool PackComponent(float f, uint16_t* word, uint32_t* field) {
    *word = 0;
    *field = 0;
    // Infinity and NaN have no packed form. The outputs are already 0 here.
    if (!std::isfinite(f)) {
        return false;
    }
    uint32_t bits;
    memcpy(&bits, &f, 4);
    uint32_t sign = bits >> 31;
    // Moves the exponent bias from 127 to 15, so 1.0 gets the field 127 - 112 = 15.
    int32_t e = (int32_t)((bits >> 23) & 0xFF) - 112;
    // Keeps the top 15 of 23 mantissa bits; adding 0x80, half of the dropped 256, rounds to
    // nearest.
    uint32_t mant = ((bits & 0x7FFFFF) + 0x80) >> 8;
    // Rounding can carry out of the mantissa: 0x7FFFFF + 0x80 shifted by 8 is 0x8000. That bit
    // would land on the sign, so it moves into the exponent instead.
    if (mant == 0x8000) {
        mant = 0;
        e++;
    }
    // Field 1 stands for 2^-14; anything smaller leaves both outputs 0, and a negative zero loses
    // its sign.
    if (e <= 0 || f == 0.0f) {
        return true;
    }
    // Field 31 covers magnitudes from 2^16 to just below 2^17. The test follows the carry, so a
    // value that rounds up to 2^17 is refused too.
    if (e > 31) {
        return false;
    }
    *word = (uint16_t)((sign << 15) | mant);
    *field = (uint32_t)e;
    return true;
}

} // namespace

bool Anm_PackVector(const float v[3], uint8_t out[8]) {
    uint16_t w[3];
    uint32_t e[3];
    bool ok = true;
    for (int i = 0; i < 3; i++) {
        // PackComponent stands before ok so that it still runs after an earlier failure; otherwise
        // w and e would be read unset. A refused component is written as 0.
        ok = PackComponent(v[i], &w[i], &e[i]) && ok;
        PutBE16(out + i * 2, w[i]);
    }
    // The three 5-bit fields share one word, x highest. The vector (1, 1, 1) gives 15 in each, or
    // 0x3DEF.
    PutBE16(out + 6, (e[0] << 10) | (e[1] << 5) | e[2]);
    return ok;
}

void Anm_PackQuaternion(const float q[4], uint8_t out[8]) {
    for (int i = 0; i < 4; i++) {
        // 1.0 becomes 16383, and 0.5 becomes 8191.5, which rounds away from zero to 8192. The
        // clamp below keeps components beyond about 2 within 16 bits.
        float s = std::round(q[i] * 16383.0f);
        s = s > 32767.0f ? 32767.0f : (s < -32768.0f ? -32768.0f : s);
        PutBE16(out + i * 2, (uint16_t)(int16_t)s);
    }
}

bool Anm_Write(const std::vector<AnmNode>& nodes, std::vector<uint8_t>* anm, std::vector<uint8_t>* ang,
               std::string* error) {
    // The parent index is stored as a signed byte, with -1 for a root.
    if (nodes.size() > 127) {
        *error = "more than 127 nodes";
        return false;
    }
    size_t n = nodes.size();
    // The tables follow each other: 16 bytes of header, 32 a node, 8 a key, 8 a block, then the
    // names. Two nodes with three keys in total put the keys at 80, the blocks at 104 and the
    // names at 120.
    size_t keysAt = 16 + 32 * n;
    size_t keyBytes = 0;
    for (size_t i = 0; i < n; i++) {
        const AnmNode& node = nodes[i];
        // Requiring an earlier node rules out cycles and puts every parent before its children.
        if (node.parent < -1 || node.parent >= (int)i) {
            *error = "node " + node.name + ": the parent must be an earlier node";
            return false;
        }
        if (node.keys.empty() || node.keys.size() > 65535) {
            *error = "node " + node.name + ": needs 1 to 65535 keys";
            return false;
        }
        for (size_t k = 0; k < node.keys.size(); k++) {
            int f = node.keys[k].frame;
            if (f < 0 || f > 65535 || (k > 0 && f < node.keys[k - 1].frame)) {
                *error = "node " + node.name + ": key frames must not descend, within 0 to 65535";
                return false;
            }
        }
        keyBytes += node.keys.size() * 8;
    }
    size_t blocksAt = keysAt + keyBytes;
    size_t namesAt = blocksAt + 8 * n;
    size_t size = namesAt;
    for (const AnmNode& node : nodes) {
        size += node.name.size() + 1;
    }
    // The size is rounded up to a multiple of 4. The zero fill supplies the padding and each field
    // not written below, and the buffer is not resized again, so b stays valid.
    anm->assign((size + 3) & ~(size_t)3, 0);
    ang->clear();
    uint8_t* b = anm->data();
    b[4] = (uint8_t)n;
    PutBE32(b + 8, n ? (uint32_t)blocksAt : 0);
    size_t keyAt = keysAt, nameAt = namesAt;
    for (size_t i = 0; i < n; i++) {
        const AnmNode& node = nodes[i];
        uint8_t* r = b + 16 + 32 * i;
        for (int c = 0; c < 3; c++) {
            PutBEF32(r + c * 4, node.origin[c]);
        }
        PutBE32(r + 16, (uint32_t)nameAt);
        memcpy(b + nameAt, node.name.c_str(), node.name.size() + 1);
        nameAt += node.name.size() + 1;
        PutBE16(r + 20, (uint32_t)node.keys.size());
        r[22] = (uint8_t)(int8_t)node.parent;
        r[23] = (uint8_t)i;
        PutBE32(r + 24, (uint32_t)keyAt);
        // Taken before the keys are appended, so it is the byte offset where this node's block
        // begins.
        PutBE32(b + blocksAt + 8 * i, (uint32_t)ang->size());
        for (size_t k = 0; k < node.keys.size(); k++) {
            const AnmKey& key = node.keys[k];
            uint8_t items[24];
            // Position, rotation and scale take bytes 0, 8 and 16 of the 24.
            if (!Anm_PackVector(key.pos, items) || !Anm_PackVector(key.scale, items + 16)) {
                *error = "node " + node.name + ": a value of 2^17 or more";
                return false;
            }
            Anm_PackQuaternion(key.rot, items + 8);
            uint8_t* kr = b + keyAt;
            PutBE16(kr, (uint32_t)key.frame);
            // Item indexes count from the start of the node's own block, three a key: key 2 uses
            // 6, 7 and 8.
            PutBE16(kr + 2, (uint32_t)(k * 3));
            PutBE16(kr + 4, (uint32_t)(k * 3 + 1));
            PutBE16(kr + 6, (uint32_t)(k * 3 + 2));
            keyAt += 8;
            ang->insert(ang->end(), items, items + 24);
        }
        // Item indexes are 16 bits wide. 21845 keys make 65535 items and pass; 21846 make 65538
        // and are refused, a lower limit than the key count check sets.
        if (node.keys.size() * 3 > 65536) {
            *error = "node " + node.name + ": too many items for one block";
            return false;
        }
    }
    return true;
}

bool Anm_Parse(const std::string& text, std::vector<AnmNode>* nodes, std::string* error) {
    nodes->clear();
    std::vector<std::string> lines = Tools_Lines(text);
    for (size_t li = 0; li < lines.size(); li++) {
        std::istringstream in(Tools_StripComment(lines[li]));
        std::string word;
        if (!(in >> word)) {
            continue;
        }
        std::string where = "line " + std::to_string(li + 1) + ": ";
        if (word == "node") {
            AnmNode node;
            std::string parent;
            if (!(in >> node.name >> parent >> node.origin[0] >> node.origin[1] >> node.origin[2])) {
                *error = where + "expected: node NAME PARENT OX OY OZ";
                return false;
            }
            if (parent != "-") {
                // -2 marks a name not found yet, since -1 already means a root. The new node is
                // not in the list during the search, so it cannot be its own parent; with repeated
                // names the latest one wins.
                node.parent = -2;
                for (size_t i = 0; i < nodes->size(); i++) {
                    if ((*nodes)[i].name == parent) {
                        node.parent = (int)i;
                    }
                }
                if (node.parent == -2) {
                    *error = where + "unknown parent " + parent;
                    return false;
                }
            }
            nodes->push_back(node);
        } else if (word == "key") {
            AnmKey key;
            float axis[3], degrees;
            if (nodes->empty()) {
                *error = where + "a key before any node";
                return false;
            }
            if (!(in >> key.frame >> key.pos[0] >> key.pos[1] >> key.pos[2] >> axis[0] >> axis[1] >> axis[2] >>
                  degrees)) {
                *error = where + "expected: key FRAME PX PY PZ AX AY AZ DEGREES [SX SY SZ]";
                return false;
            }
            // The scale is read into locals and applied only when all three numbers are there;
            // otherwise the default of 1 stays.
            float sx, sy, sz;
            if (in >> sx >> sy >> sz) {
                key.scale[0] = sx;
                key.scale[1] = sy;
                key.scale[2] = sz;
            }
            // Dividing by the length lets the axis have any length. For 90 degrees about (0, 2,
            // 0), half is 0.785, s is 0.707 / 2 = 0.354, and the quaternion is (0, 0.707, 0,
            // 0.707). A zero axis gives the identity, whatever the angle.
            float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
            float half = degrees * 3.14159265f / 360.0f;
            float s = len > 0 ? std::sin(half) / len : 0.0f;
            key.rot[0] = axis[0] * s;
            key.rot[1] = axis[1] * s;
            key.rot[2] = axis[2] * s;
            key.rot[3] = len > 0 ? std::cos(half) : 1.0f;
            nodes->back().keys.push_back(key);
        } else {
            *error = where + "expected node or key, found " + word;
            return false;
        }
    }
    return true;
}
