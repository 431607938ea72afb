/*
 * Keeps the global ring field and evaluates it at a point. The setters store each ring with its
 * derived values and maintain the largest radius and width, which QEShockWave_IsWithin uses as a
 * cheap test before a caller needs the exact sum from QEShockWave_Height.
 */
#include "engine/render/effects/QEShockWave.h"

#include "engine/core/math/QETrig.h"

QEShockWaveData gShockWaveData;

namespace {

const f32 kPi = 3.14159265358979f;

// Largest radius and width over the rings that are on.
void FindLargest() {
    QEShockWaveData& w = gShockWaveData;
    w.largestRadius = 0.0f;
    w.largestWidth = 0.0f;
    for (int i = 0; i < QESHOCKWAVE_RINGS; i++) {
        if (w.height[i] != 0.0f) {
            w.largestRadius = w.radius[i] > w.largestRadius ? w.radius[i] : w.largestRadius;
            w.largestWidth = w.width[i] > w.largestWidth ? w.width[i] : w.largestWidth;
        }
    }
}

void SetRing(int ring, float radius, float width, float height) {
    QEShockWaveData& w = gShockWaveData;
    w.radius[ring] = radius;
    w.width[ring] = width;
    w.innerRadius[ring] = radius - width * 0.5f;
    w.height[ring] = height;
    // Width 0 would divide by zero, so such a ring gets wavenumber 0.
    w.wavenumber[ring] = width != 0.0f ? kPi / width : 0.0f;
}

void SetCentre(const QEVector3& c) {
    gShockWaveData.centre.x = c.x;
    gShockWaveData.centre.y = c.y;
    gShockWaveData.centre.z = c.z;
    gShockWaveData.centre.w = 1.0f;
}

} // namespace

void QEShockWave_Enable(const QEVector3& centre) {
    SetCentre(centre);
    // Height 0 is what turns a ring off; its radius and width stay stored but no longer count
    // toward the largest values.
    for (f32& h : gShockWaveData.height) {
        h = 0.0f;
    }
    gShockWaveData.largestRadius = 0.0f;
    gShockWaveData.largestWidth = 0.0f;
    gShockWaveData.bEnabled = true;
}

void QEShockWave_Set(int ring, float radius, float width, float height) {
    if (ring < 0 || ring >= QESHOCKWAVE_RINGS) {
        return;
    }
    SetRing(ring, radius, width, height);
    FindLargest();
}

void QEShockWave_Set(const QEVector3& centre, float radius, float width, float height) {
    SetCentre(centre);
    SetRing(0, radius, width, height);
    gShockWaveData.largestRadius = radius;
    gShockWaveData.largestWidth = width;
    gShockWaveData.bEnabled = true;
}

void QEShockWave_Disable() { gShockWaveData.bEnabled = false; }

bool QEShockWave_IsWithin(const QEVector3& p, float r) {
    const QEShockWaveData& w = gShockWaveData;
    if (!w.bEnabled) {
        return false;
    }
    f32 dx = p.x - w.centre.x, dy = p.y - w.centre.y, dz = p.z - w.centre.z;
    // Generous, since a band ends at radius + width / 2: radius 10 and width 4 reach 14 here,
    // while the bump stops at 12.
    f32 reach = r + w.largestRadius + w.largestWidth;
    return dx * dx + dy * dy + dz * dz < reach * reach;
}

float QEShockWave_Height(const QEVector3& p) {
    const QEShockWaveData& w = gShockWaveData;
    if (!w.bEnabled) {
        return 0.0f;
    }
    f32 dx = p.x - w.centre.x, dy = p.y - w.centre.y, dz = p.z - w.centre.z;
    f32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
    f32 h = 0.0f;
    for (int i = 0; i < QESHOCKWAVE_RINGS; i++) {
        f32 x = d - (w.radius[i] - w.width[i] * 0.5f);
        // Position across the band, clamped to it. With radius 10, width 4 and height 2, distance
        // 10 gives x = 2 and the full height 2, while distances 8 and 12 give nothing. A ring of
        // width 0 fails the next test, so the division is never reached. Overlapping rings add up.
        x = x < 0.0f ? 0.0f : (x > w.width[i] ? w.width[i] : x);
        if (x > 0.0f && x < w.width[i]) {
            h += w.height[i] * _table_sinf(x * kPi / w.width[i]);
        }
    }
    return h;
}
