/*
 * Turns camera keys from text into the bytes of a key file. Mcd_ParseText reads one key per line
 * and lets Mcd_LookAt turn its eye and target points into rotation rows and a position; Mcd_Write
 * then appends the chunks field by field. The Put helpers shift values out byte by byte, so the
 * result is little-endian on any host.
 */
#include "tools/mcd/McdWriter.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

void PutLE32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; i++) out->push_back((uint8_t)(v >> (8 * i)));
}

void PutLE16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back((uint8_t)v);
    out->push_back((uint8_t)(v >> 8));
}

void PutF32(std::vector<uint8_t>* out, float f) {
    uint32_t bits;
    memcpy(&bits, &f, 4);
    PutLE32(out, bits);
}

// A vector of length zero is left as it is, which avoids a division by zero.
void Normalise(float v[3]) {
    const float m = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (m > 0.0f) {
        for (int i = 0; i < 3; i++) v[i] /= m;
    }
}

} // namespace

void Mcd_LookAt(McdKey* key, const float eye[3], const float target[3]) {
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalise(z);
    // The cross product of (0, 1, 0) and z. It is shorter than 1 when the view is tilted, hence
    // the second Normalise; y needs none, being the product of two perpendicular unit vectors.
    float x[3] = {z[2], 0.0f, -z[0]};
    Normalise(x);
    const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    for (int i = 0; i < 3; i++) {
        key->rows[0][i] = x[i];
        key->rows[1][i] = y[i];
        key->rows[2][i] = z[i];
        key->position[i] = eye[i];
    }
}

std::vector<uint8_t> Mcd_Write(const std::vector<McdKey>& keys) {
    std::vector<uint8_t> out = {'I', 'N', 'F', 'O'};
    PutLE32(&out, 4);
    PutLE32(&out, 0);
    out.insert(out.end(), {'C', 'A', 'M', 'D'});
    // 12 bytes for the two unused words and the count, then 48 per key: one key gives 60.
    PutLE32(&out, (uint32_t)(12 + keys.size() * 48));
    PutLE32(&out, 0);
    PutLE32(&out, 0);
    PutLE32(&out, (uint32_t)keys.size());
    for (const McdKey& k : keys) {
        PutLE32(&out, (uint32_t)k.frame);
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) {
                // 1.0 is stored as 16384 and -0.5 as -8192; the clamp keeps larger values from
                // wrapping in 16 bits.
                const long v = std::lround(k.rows[r][c] * 16384.0f);
                PutLE16(&out, (uint32_t)(uint16_t)(int16_t)(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)));
            }
        }
        // Brings the 18 bytes of rotation to 20, so the floats start at a multiple of 4.
        PutLE16(&out, 0);
        for (float p : k.position) PutF32(&out, p);
        PutF32(&out, k.fov);
        PutF32(&out, k.nearPlane);
        PutF32(&out, k.farPlane);
    }
    return out;
}

bool Mcd_ParseText(const std::string& text, const std::string& fileName, std::vector<McdKey>* keys,
                   std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        lineNo++;
        const size_t comment = raw.find("//");
        std::istringstream line(comment == std::string::npos ? raw : raw.substr(0, comment));
        std::string word;
        if (!(line >> word)) continue;
        McdKey key;
        float eye[3], target[3], fovDegrees;
        if (word != "key" || !(line >> key.frame >> eye[0] >> eye[1] >> eye[2] >> target[0] >> target[1] >>
                               target[2] >> fovDegrees >> key.nearPlane >> key.farPlane)) {
            *error = fileName + ":" + std::to_string(lineNo) + ": expected key FRAME EX EY EZ TX TY TZ FOV NEAR FAR";
            return false;
        }
        // Equal frames are refused too, so each frame has at most one key.
        if (!keys->empty() && key.frame <= keys->back().frame) {
            *error = fileName + ":" + std::to_string(lineNo) + ": expected frames in rising order";
            return false;
        }
        Mcd_LookAt(&key, eye, target);
        key.fov = fovDegrees * 0.017453293f;
        keys->push_back(key);
    }
    return true;
}
