#include "engine/core/math/QERand.h"

#include <bit>
#include <cmath>

#include "engine/core/math/QETrig.h"

int nRndSeed = (int)0xBABECAFEu;

const f32 randomFloats[32] = {
    -0.29822916f, 0.5936226f,  -0.4843653f, -0.0735494f,  0.47882313f,  -0.18211779f, 0.7729012f,   0.3144439f,
    -0.6596719f,  -0.8214236f, 0.77623653f, 0.95024157f,  -0.2643957f,  0.6665349f,   0.42203128f,  -0.7270422f,
    0.69495124f,  -0.43485847f, -0.17519344f, 0.6664443f, -0.85166466f, 0.103948f,    0.3957287f,   -0.37438297f,
    0.89853126f,  0.7465425f,  -0.21932544f, 0.36201334f, -0.26116818f, 0.425119f,    -0.33990887f, -0.8937692f,
};

namespace {

// One generator step, modulo 2^32.
inline u32 Step(int* seed) {
    u32 s = (u32)*seed * 214013u + 2531011u;
    *seed = (int)s;
    return s;
}

inline int IntFromSeed(u32 s, int min, int max) {
    s32 r = (s32)(s >> 8);
    // The range and the sum wrap modulo 2^32 as the console's did; the
    // remainder of the 24-bit draw can never be INT_MIN % -1.
    s32 range = (s32)((u32)max - (u32)min);
    if (range == 0) {
        // x86 traps on a division by zero; an empty range has only min.
        return min;
    }
    return (int)((u32)min + (u32)(r % range));
}

inline f32 FloatFromSeed(u32 s, f32 min, f32 max) {
    f32 f = std::bit_cast<f32>(0x3F800000u | ((s >> 8) & 0x7FFFFFu));
    return min + (f - 1.0f) * (max - min);
}

} // namespace

void QERand_SetSeed(int seed) { nRndSeed = seed; }

int QERand_Int(int min, int max) { return IntFromSeed(Step(&nRndSeed), min, max); }

int QERand_Int(int* seed, int min, int max) { return IntFromSeed(Step(seed), min, max); }

f32 QERand_Float(f32 min, f32 max) { return FloatFromSeed(Step(&nRndSeed), min, max); }

f32 QERand_Float(int* seed, f32 min, f32 max) { return FloatFromSeed(Step(seed), min, max); }

f32 QERand_Gaussian() {
    f32 u = QERand_Float(0.0f, 1.0f);
    f32 v = QERand_Float(0.0f, 1.0f);
    // Accept u with density 1 - 3u^2 + 2u^3; the rejected ones fold onto the
    // negative side.
    if (v > 1.0f - 3.0f * u * u + 2.0f * u * u * u) {
        u = u - 1.0f;
    }
    return u * 2.73861278752583f; // sqrt(7.5): the density's variance is 2/15
}

f32 QERand_Dispersion(int index, int bits, f32 min, f32 max) {
    // Only six bits are reversed; other counts would shift out of range.
    if (bits < 0) {
        bits = 0;
    } else if (bits > 6) {
        bits = 6;
    }
    u32 b = (u32)index;
    u32 rev = ((b & 1u) << 5) | ((b & 2u) << 3) | ((b & 4u) << 1) | ((b & 8u) >> 1) | ((b & 16u) >> 3) |
              ((b & 32u) >> 5);
    u32 r = rev >> (6 - bits);
    f32 u = QERand_Float(0.0f, 1.0f);
    return min + (max - min) * ((f32)r + u) / (f32)(1u << bits);
}

f32 QERand_Wobble(f32 t) {
    f32 x = t + 0.5f;
    // Truncation toward zero, so f is negative for negative x. A float beyond
    // the 32-bit range is a whole multiple of 32, so it is index 0 with no
    // fraction; NaN stays NaN.
    bool inRange = x >= -2147483648.0f && x < 2147483648.0f;
    s32 i = inRange ? (s32)x : 0;
    f32 f = inRange ? x - (f32)i : x - x;
    f32 a = randomFloats[((u32)i - 1u) & 31u];
    f32 b = randomFloats[(u32)i & 31u];
    f32 c = randomFloats[((u32)i + 1u) & 31u];
    return (a + b) / 2.0f + (b - a) * f + (a - 2.0f * b + c) * f * f / 2.0f;
}

QEVector3 QERand_UnitVectorXZ() {
    f32 angle = QERand_Float(0.0f, QE_TWO_PI);
    f32 s, c;
    _table_sincosf(angle, s, c);
    return QEVector(s, 0.0f, -c);
}

QEVector3 QERand_UnitVector() {
    QEVector3 v = QERand_UnitVectorXZ();
    f32 h = QERand_Float(-1.0f, 1.0f);
    f32 r = std::sqrt(1.0f - h * h);
    return QEVector(v.x * r, h, v.z * r);
}

QEVector3 QERand_Vector(const QEVector3& a, const QEVector3& b) {
    f32 x = QERand_Float(a.x, b.x);
    f32 y = QERand_Float(a.y, b.y);
    f32 z = QERand_Float(a.z, b.z);
    return QEVector(x, y, z);
}

QEVector3 QERand_Box(f32 size) {
    f32 z = QERand_Float(-size, size);
    f32 y = QERand_Float(-size, size);
    f32 x = QERand_Float(-size, size);
    return QEVector(x, y, z);
}
