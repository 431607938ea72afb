/*
 * Builds a wind field from random sine waves and samples it by point and time. Init draws every
 * wave's direction, strength and speed once, storing them with the base wind in the global wind
 * object and setting its clock to zero. After that QEWind_Update only moves the clock, and
 * QEWind_GetVelocity only reads the object, adding each wave's current push to the base.
 */
#include "engine/render/grass/QEWind.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"

QEWind wind;

namespace {

// Sine from the table's step below the angle, no interpolation. The index
// wraps as a 32-bit integer, so negative phases read the negative half; a
// phase beyond any index (or NaN) reads angle 0.
f32 StepSine(f32 phase) {
    const f32 x = phase * QETRIG_K;
    // The range test comes before the cast because converting a float outside the s64 range is
    // undefined; NaN fails both comparisons and gives 0.
    const s64 n = (x > -9.0e18f && x < 9.0e18f) ? (s64)x : 0;
    const u32 i = (u32)n;
    const f32 v = _sinTable[i & 1023u];
    // The table holds half a turn and bit 10 marks the other half, which is its negative. For n =
    // -1, i is 0xFFFFFFFF: entry 1023, negated.
    return (i & 1024u) ? -v : v;
}

} // namespace

void QEWind::Init(float shortestWavelength, float longestWavelength, float strength, float waveSpeed,
                  const QEVector3& baseWind, float shear) {
    const f32 lMax = longestWavelength;
    const f32 k0 = QE_TWO_PI / lMax;
    // With wavelengths 400 and 40000, r is 100^(1/8), about 1.78, so the eighth wave is about 711
    // long, not 400.
    const f32 r = powf(lMax / shortestWavelength, 0.125f);
    const f32 floorRoot = sqrtf(lMax / 63.0f);
    f32 weights[QEWIND_WAVES];
    f32 total = 0.0f;
    for (int i = 0; i < QEWIND_WAVES; i++) {
        const f32 s = powf(r, (f32)-i);
        weights[i] = sqrtf(lMax * s + lMax / 63.0f) - floorRoot;
        total += weights[i];
    }
    f32 sb, cb;
    _table_sincosf(shear * QE_HALF_PI, sb, cb);
    for (int i = 0; i < QEWIND_WAVES; i++) {
        Wave& w = waves[i];
        const f32 ki = k0 * powf(r, (f32)i);
        // Dividing by ki cancels the length of d, which is also ki, so the wave's peak speed is
        // its weight's share of strength.
        w.amplitude = weights[i] * (strength / total) / ki;
        f32 azimuth = QERand_Dispersion(i, 1, 0.0f, QE_PI);
        if (QERand_Int(0, 2) != 0) {
            azimuth += QE_PI;
        }
        const f32 elevation = QERand_Float(-QE_PI / 4.0f, QE_PI / 4.0f);
        f32 sa, ca, se, ce;
        _table_sincosf(azimuth, sa, ca);
        _table_sincosf(elevation, se, ce);
        w.k = QEVector(ki * ce * sa, ki * se, ki * ce * ca);
        w.d = QEVector(w.k.x * cb - w.k.z * sb, w.k.y, w.k.x * sb + w.k.z * cb);
        w.omega = waveSpeed * ki;
    }
    base = QEVector(baseWind, 0.0f);
    time = 0.0f;
}

void QEWind_Set(float shortestWavelength, float longestWavelength, float strength, float waveSpeed,
                const QEVector3& base, float shear) {
    wind.Init(shortestWavelength, longestWavelength, strength, waveSpeed, base, shear);
}

void QEWind_Update() { wind.time += gUpdateTimeDelta; }

QEVector4 QEWind_GetVelocity(const QEVector3& p) {
    QEVector4 v = wind.base;
    for (const QEWind::Wave& w : wind.waves) {
        const f32 s = w.amplitude * StepSine(w.k.Dot(p) + wind.time * w.omega);
        v.x += s * w.d.x;
        v.y += s * w.d.y;
        v.z += s * w.d.z;
    }
    return v;
}
