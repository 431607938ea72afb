// The shock wave: one global displacement field of up to four concentric
// rings about one centre, each a half-sine bump of the ground across its
// band. Model drawing bends marked geometry with it; game code samples its
// height. Game code drives it every frame.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

enum { QESHOCKWAVE_RINGS = 4 };

struct QEShockWaveData {
    f32 radius[QESHOCKWAVE_RINGS]; // centre radius of each band
    f32 width[QESHOCKWAVE_RINGS];
    f32 innerRadius[QESHOCKWAVE_RINGS]; // radius - width / 2
    f32 wavenumber[QESHOCKWAVE_RINGS];  // pi / width, 0 for width 0
    f32 height[QESHOCKWAVE_RINGS];      // 0: ring off
    QEVector4 centre;
    bool bEnabled;
    f32 largestRadius; // of the rings that are on
    f32 largestWidth;
};

extern QEShockWaveData gShockWaveData;

// Centre set, every ring off, enabled.
void QEShockWave_Enable(const QEVector3& centre);
// Sets one ring (0..3; others are ignored) without touching the enabled flag.
void QEShockWave_Set(int ring, float radius, float width, float height);
// Centre and ring 0 only, and enabled.
void QEShockWave_Set(const QEVector3& centre, float radius, float width, float height);
// The rings keep their values for the next enable.
void QEShockWave_Disable();
// Whether a sphere may reach the rings: |p - centre| < r + largest radius + largest width.
bool QEShockWave_IsWithin(const QEVector3& p, float r);
// The displacement at p, 0 when disabled.
float QEShockWave_Height(const QEVector3& p);
