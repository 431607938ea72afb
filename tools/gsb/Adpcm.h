// DSP-ADPCM encoder: 8-byte frames of one header byte (coefficient pair in
// the high nibble, scale in the low one) and 14 four-bit samples, decoded as
//   s = clamp16((nibble * 2^scale * 2048 + c1 * h1 + c2 * h2 + 1024) >> 11).
// The encoder tries every pair of its fixed coefficient table and every
// scale per frame, simulating that decoder exactly, and keeps the frame with
// the smallest squared error, so its output plays back as it predicted.
#pragma once

#include <cstdint>
#include <vector>

namespace adpcm {

enum {
    SAMPLES_PER_FRAME = 14,
    BYTES_PER_FRAME = 8,
};

// The decoder parameters a bank record or music header carries.
struct Info {
    int16_t coef[16];
    uint16_t gain;
    uint16_t predScale; // of the first frame
    int16_t yn1;
    int16_t yn2;
    uint16_t loopPredScale;
    int16_t loopYn1;
    int16_t loopYn2;
};

// The fixed table of coefficient pairs (11-bit fractions) the encoder uses.
void DefaultCoefficients(int16_t coef[16]);

// Bytes needed for n samples: whole frames.
inline int BytesFor(int samples) { return (samples + SAMPLES_PER_FRAME - 1) / SAMPLES_PER_FRAME * BYTES_PER_FRAME; }

// Encodes n samples (the last frame padded with silence) starting from
// histories yn1, yn2 (updated to the decoder's state after the last frame).
// Returns the frames; info gets the coefficients, the first frame's
// predictor/scale and the starting histories; the loop context is the same
// (a loop back to the start).
std::vector<uint8_t> Encode(const int16_t* pcm, int n, Info* info);
// Appends the frames of n samples to out, continuing from the histories.
void EncodeAppend(const int16_t* pcm, int n, const int16_t coef[16], int16_t* yn1, int16_t* yn2,
                  std::vector<uint8_t>* out);

// Reference decoder of the same law, for tools and tests of the tools.
void Decode(const uint8_t* frames, int n, const int16_t coef[16], int16_t* yn1, int16_t* yn2, int16_t* out);

} // namespace adpcm
