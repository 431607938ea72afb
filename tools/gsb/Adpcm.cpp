/*
 * Turns 16-bit samples into 8-byte ADPCM frames by exhaustive search, and decodes them again. For
 * each frame EncodeAppend runs TryFrame over the coefficient pairs and scales and keeps the result
 * with the least error. TryFrame and Decode share DecodeOne, so the encoder's histories are those
 * the decoder will reach. The two last decoded samples pass from frame to frame, which means that
 * frames must be encoded and decoded in order.
 */
#include "tools/gsb/Adpcm.h"

#include <cstring>

namespace adpcm {

namespace {

// Each row is a pair c1, c2 in which 2048 stands for 1.0. The row 4096, -2048 predicts 2 * h1 -
// h2: after 90 and 100 it expects 110.
const int16_t kCoef[16] = {
    0,    0,     // silence and noise
    2048, 0,     // first order
    4096, -2048, // second order, straight line
    3840, -1856, //
    3584, -1664, //
    3072, -1024, //
    1024, 0,     //
    3968, -1984, // low tones
};

inline int Clamp16(int64_t x) { return x < -32768 ? -32768 : x > 32767 ? 32767 : (int)x; }

// Adding 1024 before the shift by 11 rounds to the nearest integer. Nibble 3, scale 4, c1 2048, c2
// 0 and h1 100 give (98304 + 204800 + 1024) >> 11 = 148. The sums are 64-bit so that large
// histories and scales do not overflow.
inline int DecodeOne(int nib, int scale, int c1, int c2, int h1, int h2) {
    int64_t acc = ((int64_t)nib << scale) * 2048 + (int64_t)c1 * h1 + (int64_t)c2 * h2 + 1024;
    return Clamp16(acc >> 11);
}

// Encodes one frame of 14 samples with a pair and scale; returns the squared
// error and fills the nibbles and the histories after it.
int64_t TryFrame(const int* x, int c1, int c2, int scale, int h1, int h2, int* nibs, int* outH1, int* outH2) {
    int64_t err = 0;
    int64_t step = (int64_t)2048 << scale;
    for (int i = 0; i < SAMPLES_PER_FRAME; i++) {
        int64_t pred = (int64_t)c1 * h1 + (int64_t)c2 * h2 + 1024;
        // This is the part of the sample that the nibble must supply, in the decoder's 11-bit
        // fractions.
        int64_t want = ((int64_t)x[i] << 11) - pred;
        // Round to the nearest step (the decoder truncates after adding 1024).
        int64_t q = want >= 0 ? (want + step / 2) / step : -((-want + step / 2) / step);
        // A nibble is a signed 4-bit value; a larger residual saturates here and shows up in the
        // error.
        int nib = q < -8 ? -8 : q > 7 ? 7 : (int)q;
        int s = DecodeOne(nib, scale, c1, c2, h1, h2);
        // The neighbouring nibble can be closer once clamping is taken in.
        for (int alt = nib - 1; alt <= nib + 1; alt += 2) {
            if (alt < -8 || alt > 7) {
                continue;
            }
            int sa = DecodeOne(alt, scale, c1, c2, h1, h2);
            if ((int64_t)(sa - x[i]) * (sa - x[i]) < (int64_t)(s - x[i]) * (s - x[i])) {
                s = sa;
                nib = alt;
            }
        }
        nibs[i] = nib;
        int64_t d = s - x[i];
        err += d * d;
        // The histories take the decoded sample, not the source one, so each error influences the
        // next prediction as it will on playback.
        h2 = h1;
        h1 = s;
    }
    *outH1 = h1;
    *outH2 = h2;
    return err;
}

} // namespace

void DefaultCoefficients(int16_t coef[16]) { memcpy(coef, kCoef, sizeof kCoef); }

void EncodeAppend(const int16_t* pcm, int n, const int16_t coef[16], int16_t* yn1, int16_t* yn2,
                  std::vector<uint8_t>* out) {
    int h1 = *yn1;
    int h2 = *yn2;
    for (int base = 0; base < n; base += SAMPLES_PER_FRAME) {
        int x[SAMPLES_PER_FRAME];
        for (int i = 0; i < SAMPLES_PER_FRAME; i++) {
            // Samples past the end are read as 0, which fills up the last frame.
            x[i] = base + i < n ? pcm[base + i] : 0;
        }
        // A negative best means that nothing has been tried yet, so the first candidate is always
        // taken.
        int64_t best = -1;
        int bestPair = 0, bestScale = 0, bestH1 = 0, bestH2 = 0;
        int bestNibs[SAMPLES_PER_FRAME] = {};
        for (int pair = 0; pair < 8; pair++) {
            for (int scale = 0; scale <= 12; scale++) {
                int nibs[SAMPLES_PER_FRAME];
                int o1, o2;
                int64_t e = TryFrame(x, coef[2 * pair], coef[2 * pair + 1], scale, h1, h2, nibs, &o1, &o2);
                if (best < 0 || e < best) {
                    best = e;
                    bestPair = pair;
                    bestScale = scale;
                    bestH1 = o1;
                    bestH2 = o2;
                    memcpy(bestNibs, nibs, sizeof nibs);
                }
                // No later candidate can beat an error of 0, so both loops end early. Silence
                // after zero histories stops at the very first try.
                if (e == 0) {
                    break;
                }
            }
            if (best == 0) {
                break;
            }
        }
        // Pair 3 with scale 5 gives the header byte 0x35.
        out->push_back((uint8_t)((bestPair << 4) | bestScale));
        for (int i = 0; i < SAMPLES_PER_FRAME; i += 2) {
            // The earlier sample goes into the high nibble. The mask keeps the two's complement
            // bits: -3 is stored as 13.
            out->push_back((uint8_t)(((bestNibs[i] & 15) << 4) | (bestNibs[i + 1] & 15)));
        }
        h1 = bestH1;
        h2 = bestH2;
    }
    *yn1 = (int16_t)h1;
    *yn2 = (int16_t)h2;
}

std::vector<uint8_t> Encode(const int16_t* pcm, int n, Info* info) {
    // The starting and loop histories stay 0 from here on, matching the zero h1 and h2 that the
    // encoding starts with.
    memset(info, 0, sizeof *info);
    DefaultCoefficients(info->coef);
    std::vector<uint8_t> out;
    int16_t h1 = 0, h2 = 0;
    EncodeAppend(pcm, n, info->coef, &h1, &h2, &out);
    info->predScale = out.empty() ? 0 : out[0];
    info->loopPredScale = info->predScale;
    return out;
}

// The frame position is counted from frames at every call, so a stream decoded in pieces must be
// split at multiples of 14 samples, passing the same yn1 and yn2 on.
void Decode(const uint8_t* frames, int n, const int16_t coef[16], int16_t* yn1, int16_t* yn2, int16_t* out) {
    int h1 = *yn1;
    int h2 = *yn2;
    for (int i = 0; i < n; i++) {
        const uint8_t* f = frames + (i / SAMPLES_PER_FRAME) * BYTES_PER_FRAME;
        int k = i % SAMPLES_PER_FRAME;
        int pair = (f[0] >> 4) & 7;
        int scale = f[0] & 15;
        int b = f[1 + k / 2];
        int nib = (k & 1) ? (b & 15) : (b >> 4);
        // Restores the sign: 13 becomes -3.
        if (nib >= 8) {
            nib -= 16;
        }
        int s = DecodeOne(nib, scale, coef[2 * pair], coef[2 * pair + 1], h1, h2);
        out[i] = (int16_t)s;
        h2 = h1;
        h1 = s;
    }
    *yn1 = (int16_t)h1;
    *yn2 = (int16_t)h2;
}

} // namespace adpcm
