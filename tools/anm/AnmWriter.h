// Writer of skeletal animations: the node hierarchy and key tables (.anm) and
// the packed key values (.ang), both big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AnmKey {
    int frame = 0; // 0 to 65535, strictly ascending within a node
    float pos[3] = {0, 0, 0};
    float rot[4] = {0, 0, 0, 1}; // quaternion x, y, z, w
    float scale[3] = {1, 1, 1};
};

struct AnmNode {
    std::string name;
    int parent = -1; // index of an earlier node, or -1
    float origin[3] = {0, 0, 0};
    std::vector<AnmKey> keys; // at least one
};

// One packed vector item: three sign-and-magnitude 15-bit mantissas and a
// word of three 5-bit exponents (field = float exponent - 112). Mantissas
// are rounded to nearest; magnitudes below 2^-14 become 0 and magnitudes of
// 2^17 or more are refused.
bool Anm_PackVector(const float v[3], uint8_t out[8]);
// One quaternion item: each component times 16383, rounded, as signed 16-bit.
void Anm_PackQuaternion(const float q[4], uint8_t out[8]);

// Each node gets a block of its own holding its keys' position, rotation
// and scale items in key order; the unread words are written as 0.
bool Anm_Write(const std::vector<AnmNode>& nodes, std::vector<uint8_t>* anm, std::vector<uint8_t>* ang,
               std::string* error);

// The text source of mkanm (tools/README.md):
//   node NAME PARENT OX OY OZ          PARENT is an earlier node's name or -
//   key FRAME PX PY PZ AX AY AZ DEGREES [SX SY SZ]
// A key belongs to the last node; its rotation is DEGREES about the axis
// (AX, AY, AZ). '//' starts a comment.
bool Anm_Parse(const std::string& text, std::vector<AnmNode>* nodes, std::string* error);
