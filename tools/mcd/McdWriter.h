// Tool camera key files (.mcd): little-endian chunks of a 4-byte tag, a
// 4-byte size and the data; the "CAMD" chunk holds two unused words, the
// key count and 48-byte keys {int32 frame; 9 x int16 rotation rows X, Y, Z
// times 16384; 2 bytes padding; float32 x, y, z, field of view (radians),
// near, far}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct McdKey {
    int frame = 0;
    float rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; // X, Y, Z
    float position[3] = {};
    float fov = 1.0471976f; // radians
    float nearPlane = 30.0f;
    float farPlane = 20000.0f;
};

// Rows of a camera at eye looking at target as the engine's look-at builds
// them: Z toward the target, X = up x Z with up +Y, Y = Z x X.
void Mcd_LookAt(McdKey* key, const float eye[3], const float target[3]);

// The file: a "INFO" chunk of 4 zero bytes, then the "CAMD" chunk.
std::vector<uint8_t> Mcd_Write(const std::vector<McdKey>& keys);

// Text keys, one statement a line ("//" starts a comment):
//   key FRAME EX EY EZ TX TY TZ FOV_DEGREES NEAR FAR
// False with "file:line: expected ..." in error.
bool Mcd_ParseText(const std::string& text, const std::string& fileName, std::vector<McdKey>* keys,
                   std::string* error);
