// Table trigonometry and angle helpers.
//
// Every rotation, quaternion conversion and random direction takes its sine
// and cosine from one interpolated half-turn table instead of the C library,
// so that results are the same wherever they are computed. Angles are
// radians of any sign.
#pragma once

#include <array>
#include <bit>

#include "platform/types.h"

constexpr f32 QE_PI = 3.14159265358979323846f;
constexpr f32 QE_TWO_PI = 6.28318530717958647692f;  // 6.2831855
constexpr f32 QE_INV_TWO_PI = 0.159154943091895336f; // 0.15915494
constexpr f32 QE_HALF_PI = 1.57079632679489661923f;

// Table scale and step: 1024 steps per half turn.
constexpr f32 QETRIG_K = 325.94932345220164765f;        // 1024 / pi
constexpr f32 QETRIG_STEP = 0.0030679615757712823f;    // pi / 1024

// Entry n is sin(n * pi / 1024) rounded to single precision, n = 0 to 1024;
// entries 0 and 1024 are 0 and entry 512 is 1. The last entry lets every step
// interpolate toward its successor.
extern const std::array<f32, 1025> _sinTable;

namespace QETrig_Detail {

// The table index of an angle: a * K truncated toward zero. An angle beyond
// the 32-bit range of that index (|a| above about 6.6e6) or NaN reads the
// table at angle 0 instead: a huge finite angle gives sine 0 and cosine 1, an
// infinite or NaN angle gives NaN. In range the result is the plain
// truncation. Branch-free so that loops over angles vectorise.
inline void Index(f32 a, s32& i, f32& f) {
    f32 x = a * QETRIG_K;
    bool inRange = x >= -2147483648.0f && x < 2147483648.0f;
    f32 angle = inRange ? a : a - a;
    i = (s32)(inRange ? x : 0.0f);
    // Negative angles get a negative fraction: they interpolate along the
    // slope of the step above the truncated index.
    f32 fi = (f32)i;
    f = (angle - fi * QETRIG_STEP) * QETRIG_K;
}

// The interpolated entry for index i, forced negative (never negated) when
// bit 10 of i is set: the second half of every turn. An interpolated +0
// there becomes -0.
inline f32 Lookup(u32 i, f32 f) {
    u32 j = i & 1023u;
    f32 t0 = _sinTable[j];
    f32 v = t0 + f * (_sinTable[j + 1] - t0);
    return std::bit_cast<f32>(std::bit_cast<u32>(v) | ((i & 1024u) << 21));
}

} // namespace QETrig_Detail

// Table sine of a. Within about 1.2e-6 of the true sine for positive angles,
// about 1e-5 for negative ones, and never positive in the second half of a
// turn (-pi - 0.001 gives about -0.001).
inline f32 _table_sinf(f32 a) {
    s32 i;
    f32 f;
    QETrig_Detail::Index(a, i, f);
    return QETrig_Detail::Lookup((u32)i, f);
}

// Table sine into s and table cosine into c; the cosine is read a quarter
// turn on with the same fraction.
inline void _table_sincosf(f32 a, f32& s, f32& c) {
    s32 i;
    f32 f;
    QETrig_Detail::Index(a, i, f);
    s = QETrig_Detail::Lookup((u32)i, f);
    // Unsigned so that the quarter turn wraps like the 32-bit index did.
    c = QETrig_Detail::Lookup((u32)i + 512u, f);
}

// a wrapped into [0, 2pi). An angle of -2pi gives exactly 0.
f32 NormaliseAngle(f32 a);

// The signed turn from `from` to `to`, in [-pi, pi].
f32 GetAngleDifference(f32 from, f32 to);
