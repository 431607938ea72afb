// The global wind: a constant base wind plus eight travelling sine waves of
// wavelengths spread geometrically between a shortest and a longest, so
// that the wind at a point varies smoothly in space and time. Cloth, the
// weather's particle generators and screens sample it; game code sets it
// once when a level starts and advances it every frame.
//
// Without QEWind_Set the field is zero everywhere. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

enum { QEWIND_WAVES = 8 };

struct QEWind {
    struct Wave {
        QEVector3 k;     // wave vector: its length is the wavenumber (radians per unit)
        QEVector3 d;     // displacement: k turned about the vertical by the shear
        f32 omega;       // radians per second
        f32 amplitude;   // times |d| (the wavenumber) gives the wave's speed amplitude
    };

    // Wavelengths from longest down to longest / r^7, r = (longest /
    // shortest)^(1/8); the wave speed amplitudes add up to strength, the
    // longer waves carrying more. Directions come from the shared random
    // generator (three draws per wave). shear 0 pushes along each wave's
    // travel, 1 across it. Restarts the clock.
    void Init(float shortestWavelength, float longestWavelength, float strength, float waveSpeed,
              const QEVector3& base, float shear);

    Wave waves[QEWIND_WAVES];
    QEVector4 base;
    f32 time; // seconds since Init
};

extern QEWind wind;

// QEWind::Init on the global wind. The game passes (400, 40000, 1000, 400,
// (0, 0, 0), 0.5).
void QEWind_Set(float shortestWavelength, float longestWavelength, float strength, float waveSpeed,
                const QEVector3& base, float shear);
// The clock moves on by the frame's time step.
void QEWind_Update();
// The wind at p: never faster than |base| + strength. The sines are table
// look-ups without interpolation (2048 steps per turn).
QEVector4 QEWind_GetVelocity(const QEVector3& p);
