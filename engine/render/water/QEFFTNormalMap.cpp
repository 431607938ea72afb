/*
 * Simulates a square patch of water waves on a grid of frequencies. Settings arrive through Init
 * and then LoadLine; LoadDone seeds the generator and has BuildWave turn them into omega, the
 * angular speed of a wave, and h0, its random starting amplitude. Update moves time on, rotates h0
 * by omega times time and writes the slope spectrum, which FFT2D transforms in place into grid
 * values. A changed wind, height or seed setting reaches the waves only when BuildWave runs again,
 * while Update reads patchWidth directly.
 */
#include "engine/render/water/QEFFTNormalMap.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"

namespace {

constexpr float kPi = 3.14159265f;

using Complex = QEFFTNormalMap::ComplexNumber;

struct FloatKey {
    const char* name;
    f32 QEFFTNormalMap::*field;
};

const FloatKey kFloatKeys[] = {
    {"directionality", &QEFFTNormalMap::directionality},
    {"gravity", &QEFFTNormalMap::gravity},
    {"overallWaveHeight", &QEFFTNormalMap::overallWaveHeight},
    {"patchWidth", &QEFFTNormalMap::patchWidth},
    {nullptr, nullptr}, // randomSeed, an integer, is tried here
    {"smoothness", &QEFFTNormalMap::smoothness},
    {"waterDepth", &QEFFTNormalMap::waterDepth},
    {"windAngle", &QEFFTNormalMap::windAngle},
    {"windSpeed", &QEFFTNormalMap::windSpeed},
};

} // namespace

void QEFFTNormalMap::Init() {
    for (int i = 0; i < SIZE; i++) {
        for (int j = 0; j < SIZE; j++) {
            omega[i][j] = 0.0f;
            h0[i][j] = Complex{0.0f, 0.0f};
            slopes[i][j] = Complex{0.0f, 0.0f};
        }
    }
    gravity = 9.8f;
    time = 0.0f;
    patchWidth = 4.0f;
    smoothness = 0.02f;
    overallWaveHeight = 0.0015f;
    windAngle = 208.0f;
    windSpeed = 3.2311f;
    directionality = 1.0f;
    randomSeed = nRndSeed;
    waterDepth = 1.0f;
}

bool QEFFTNormalMap::LoadLine(QEIniLine* line) {
    for (const FloatKey& k : kFloatKeys) {
        // The entry without a name needs AsInt instead of AsFloat, so it branches off before its
        // null member pointer could be used.
        if (!k.name) {
            if (line->IsField("randomSeed")) {
                line->AsInt(0, &randomSeed);
                return true;
            }
        } else if (line->IsField(k.name)) {
            line->AsFloat(0, &(this->*k.field));
            return true;
        }
    }
    return false;
}

void QEFFTNormalMap::LoadDone() {
    QERand_SetSeed(randomSeed);
    BuildWave();
}

float QEFFTNormalMap::GetPower(float k) const {
    if (k == 0.0f) {
        return 0.0f;
    }
    // L is the wave scale set by the wind: with the defaults 3.2311 squared / 9.8 is about 1.065.
    // Waves much longer than L are suppressed by the first exponential.
    const float L = windSpeed * windSpeed / gravity;
    // l damps short waves: by default it is 0.02 * 4 = 0.08, so at k = 25.1, the highest index
    // along one axis, the last factor is about exp(-4.04) = 0.018.
    const float l = smoothness * patchWidth;
    const float kL = k * L;
    return overallWaveHeight * expf(-1.0f / (kL * kL)) / (k * k * k * k) * expf(-k * k * l * l);
}

float QEFFTNormalMap::GetDirectionScale(float x, float y) const {
    const float D = directionality;
    // From 1 to 2 the wind direction fades out: 1 gives x, 2 gives 1 for every direction. Below 1
    // the waves running against the wind are scaled down, and 0 removes them.
    if (D >= 1.0f) {
        return x * (2.0f - D) + (D - 1.0f);
    }
    return y >= 0.0f ? x : x * D;
}

float QEFFTNormalMap::GetAmplitude(const QEVector3& k) const {
    const float k2 = k.x * k.x + k.y * k.y + k.z * k.z;
    // The constant term has no direction, and the division by len below would fail for it.
    if (k2 <= 1e-6f) {
        return 0.0f;
    }
    const float len = sqrtf(k2);
    const float theta = kPi * windAngle / 180.0f;
    // The cosine is read from the sine table a quarter turn on. Angle 0 therefore points along +z
    // and 90 degrees along +x.
    const float wx = _table_sinf(theta), wz = _table_sinf(theta + kPi * 0.5f);
    const float d = (k.x * wx + k.z * wz) / len;
    const float p = GetPower(len) * GetDirectionScale(d * d, d);
    // A negative directionality can make p negative; such a wave gets no amplitude instead of a
    // NaN.
    return p > 0.0f ? sqrtf(p) : 0.0f;
}

void QEFFTNormalMap::BuildWave() {
    const float dk = 2.0f * kPi / patchWidth;
    for (int i = 0; i < SIZE; i++) {
        const int n = QEFFT_FrequencyIndex(i);
        for (int j = 0; j < SIZE; j++) {
            const int m = QEFFT_FrequencyIndex(j);
            const QEVector3 kv = QEVector(n * dk, 0.0f, m * dk);
            const float k = sqrtf(kv.x * kv.x + kv.z * kv.z);
            // Speed depends on the length of k alone, so the entries for n and -n write the same
            // value to one cell.
            omega[abs(n)][abs(m)] = sqrtf(gravity * k * tanhf(k * waterDepth));
            const float a = GetAmplitude(kv);
            h0[i][j].re = a * QERand_Gaussian();
            h0[i][j].im = a * QERand_Gaussian();
        }
    }
}

void QEFFTNormalMap::Update() {
    time += gUpdateTimeDelta;
    const float dk = 2.0f * kPi / patchWidth;
    for (int i = 0; i < SIZE; i++) {
        const int n = QEFFT_FrequencyIndex(i);
        const float kx = n * dk;
        for (int j = 0; j < SIZE; j++) {
            const int m = QEFFT_FrequencyIndex(j);
            const float kz = m * dk;
            const float phi = time * omega[abs(n)][abs(m)];
            // A polynomial sine and cosine over one half turn, the sign from
            // the half turn's parity.
            // (Kept in floats: settings from the data can make phi huge.)
            float q = truncf(phi / kPi);
            q = std::isfinite(q) ? q : 0.0f;
            // x is what remains within the half turn. For phi = 4, q = 1 and x = 0.858, giving s =
            // 0.794 and c = 0.634; q is odd, so both are negated, near the true -0.757 and -0.654.
            const float x = phi - kPi * q;
            float s = 1.273f * x - 0.4053f * x * x;
            float c = 1.0f - 0.608f * x * x + 0.129f * x * x * x;
            if (fmodf(q, 2.0f) != 0.0f) {
                s = -s, c = -c;
            }
            const Complex a = h0[i][j];
            // The entry of the opposite wave: index 1 pairs with 31, while 0 and 16 pair with
            // themselves.
            const Complex b = h0[(SIZE - i) & (SIZE - 1)][(SIZE - j) & (SIZE - 1)];
            // h = h0(k) e^(i phi) + conj(h0(-k)) e^(-i phi), the sum that makes the height field
            // real.
            const float hre = c * (a.re + b.re) - s * (a.im + b.im);
            const float him = s * (a.re - b.re) + c * (a.im - b.im);
            // i kx h and i kz h packed as one spectrum: both transforms are
            // real, so they come out in re and im.
            slopes[i][j].re = -kx * him - kz * hre;
            slopes[i][j].im = kx * hre - kz * him;
        }
    }
    FFT2D(SIZE, &slopes[0][0]);
}

// ------------------------------------------------------------------ FFT

void QEFFTNormalMap::FFT2D(int n, ComplexNumber* data) {
    int levels = 0;
    for (int k = n; k > 1; k >>= 1) {
        levels++;
    }
    // The row transform runs down the columns and the transpose swaps the axes; doing both twice
    // covers both axes and restores the layout.
    for (int pass = 0; pass < 2; pass++) {
        BitReverse(data, n, n);
        FFT(levels, data, n, n);
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < i; j++) {
                const Complex t = data[i * n + j];
                data[i * n + j] = data[j * n + i];
                data[j * n + i] = t;
            }
        }
    }
}

void QEFFTNormalMap::BitReverse(ComplexNumber* data, int stride, int count) {
    int j = 0;
    // The last row is its own mirror. Stepping j on from there would bring k to 0 and the inner
    // loop would not end.
    for (int i = 0; i < count - 1; i++) {
        // Swap a pair once, from its lower index; a second swap would undo it.
        if (i < j) {
            Complex* a = data + i * stride;
            Complex* b = data + j * stride;
            for (int e = 0; e < count; e++) {
                const Complex t = a[e];
                a[e] = b[e];
                b[e] = t;
            }
        }
        // Adds 1 to j with the carry running from the top bit down: for 8 rows j goes 0, 4, 2, 6,
        // 1, 5, 3, 7.
        int k = count / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

void QEFFTNormalMap::FFT(int levels, ComplexNumber* data, int stride, int count) {
    float c1 = -1.0f, c2 = 0.0f;
    int l2 = 1;
    for (int level = 0; level < levels; level++) {
        const int l1 = l2;
        l2 <<= 1;
        float ure = 1.0f, uim = 0.0f;
        for (int j = 0; j < l1; j++) {
            for (int i = j; i < count; i += l2) {
                Complex* r0 = data + i * stride;
                Complex* r1 = data + (i + l1) * stride;
                for (int e = 0; e < count; e++) {
                    const float tre = ure * r1[e].re - uim * r1[e].im;
                    const float tim = ure * r1[e].im + uim * r1[e].re;
                    r1[e].re = r0[e].re - tre;
                    r1[e].im = r0[e].im - tim;
                    r0[e].re += tre;
                    r0[e].im += tim;
                }
            }
            // The new real part waits in z because uim still needs the old ure.
            const float z = ure * c1 - uim * c2;
            uim = ure * c2 + uim * c1;
            ure = z;
        }
        // The positive root keeps the exponent positive: the inverse.
        c2 = sqrtf((1.0f - c1) * 0.5f);
        // c1 is replaced last, since c2 above needs its old value. The half-angle steps take the
        // root from (-1, 0) to (0, 1), then to (0.707, 0.707).
        c1 = sqrtf((1.0f + c1) * 0.5f);
    }
}
