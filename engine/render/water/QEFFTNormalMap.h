// The wave simulation of a water type or an ocean: a 32 x 32 Phillips
// spectrum drawn once from the wind, gravity and depth settings, advanced by
// the frame time step each time its owner is drawn and turned by an inverse
// 2D FFT (unscaled, our own) into the surface slopes over one square patch.
// After Update, slopes[p][q].re is dh/dx and .im dh/dz at grid point p along
// x and q along z. Nothing is allocated after Init. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

struct QEIniLine;

class QEFFTNormalMap {
public:
    enum { SIZE = 32 };
    struct ComplexNumber {
        f32 re, im;
    };

    // The defaults; randomSeed is the shared seed at this moment.
    void Init();
    // directionality, gravity, overallWaveHeight, patchWidth, randomSeed
    // (an integer), smoothness, waterDepth, windAngle, windSpeed: true when
    // the line is one of them.
    bool LoadLine(QEIniLine* line);
    // Seeds the shared generator with randomSeed and builds the spectrum.
    void LoadDone();
    // omega and h0; two draws of QERand_Gaussian per entry, also where the
    // amplitude is 0, so the spectrum depends only on the seed and settings.
    void BuildWave();
    float GetAmplitude(const QEVector3& k) const;
    // x = d squared, y = d, d the cosine between wave and wind.
    float GetDirectionScale(float x, float y) const;
    float GetPower(float k) const;
    // time += gUpdateTimeDelta, then the slopes at that time.
    void Update();

    // In place, n x n, n a power of two: the inverse DFT without scaling,
    // x_p = sum over k of X_k e^(+2 pi i p k / n), over both indices.
    static void FFT2D(int n, ComplexNumber* data);
    // Reorders count rows (stride elements apart) into bit-reversed order.
    static void BitReverse(ComplexNumber* data, int stride, int count);
    // Radix-2 butterflies over count rows of count elements, every element
    // of a row at once: a 1D transform down each column.
    static void FFT(int levels, ComplexNumber* data, int stride, int count);

    // Fields in the documented order.
    f32 omega[SIZE][SIZE]; // at [|n|][|m|], indices 0 to 16 used
    ComplexNumber h0[SIZE][SIZE];
    ComplexNumber slopes[SIZE][SIZE];
    f32 gravity;
    f32 time;
    f32 patchWidth;
    f32 smoothness;
    f32 overallWaveHeight;
    f32 windAngle; // degrees
    f32 windSpeed;
    f32 directionality;
    s32 randomSeed;
    f32 waterDepth;
};

// The frequency index of row or column i: 0..15 for 0..15, -16..-1 above.
inline int QEFFT_FrequencyIndex(int i) { return ((i + 16) & 31) - 16; }
