// The program's one pseudo-random generator: a linear congruential generator
// (seed = seed * 214013 + 2531011 modulo 2^32) over a shared seed, or over a
// seed the caller holds. Levels and effects depend on the exact sequences, so
// the number of draws each function makes and their order are fixed; each is
// stated below. Main thread only for the shared seed.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

// The shared seed; 0xBABECAFE until the game seeds it.
extern int nRndSeed;

// The 32 values that QERand_Wobble interpolates.
extern const f32 randomFloats[32];

void QERand_SetSeed(int seed);

// One draw: min + ((seed >> 8) mod (max - min)), the top 24 bits of the new
// seed and a signed 32-bit remainder. Callers pass max > min; an empty range
// (max == min) gives min, and a range wider than 32 bits wraps as it did on
// the console.
int QERand_Int(int min, int max);
int QERand_Int(int* seed, int min, int max);

// One draw: a float in [min, max) from seed bits 8 to 30 (can be exactly min,
// never max).
f32 QERand_Float(f32 min, f32 max);
f32 QERand_Float(int* seed, f32 min, f32 max);

// Two draws: a bell-shaped value of mean 0 and variance 1 in
// [-sqrt(7.5), sqrt(7.5)).
f32 QERand_Gaussian();

// One draw: sample number `index` of 2^bits strata over [min, max), the strata
// taken in bit-reversed (van der Corput) order. bits is 0 to 6; values outside
// are taken as the nearest of those.
f32 QERand_Dispersion(int index, int bits, f32 min, f32 max);

// No draw: smooth noise of period 32 in t (a quadratic B-spline through
// randomFloats).
f32 QERand_Wobble(f32 t);

// One draw: a unit vector in the XZ plane.
QEVector3 QERand_UnitVectorXZ();
// Two draws: a unit vector uniform over the sphere.
QEVector3 QERand_UnitVector();
// Three draws: x, then y, then z, each in [a, b) of that component.
QEVector3 QERand_Vector(const QEVector3& a, const QEVector3& b);
// Three draws in [-size, size): the first is z, the second y, the third x.
QEVector3 QERand_Box(f32 size);
