/*
 * Encodes two PCM channels to ADPCM and joins them behind one header as alternating half blocks,
 * left before right. Write settles the block count and loop block once and passes them to both
 * channels, so a single loop offset and length serve the pair.
 */
#include "tools/mus/MusWriter.h"

#include <cstring>

#include "tools/common/Bytes.h"
#include "tools/gsb/Adpcm.h"

namespace mus {

namespace {

// One channel padded to whole half blocks, encoded in two runs (before the
// loop block and from it) so that the loop starts from silent histories.
std::vector<uint8_t> Channel(const int16_t* pcm, int n, int blocks, int loopBlock) {
    std::vector<int16_t> padded((size_t)blocks * SAMPLES_PER_HALF_BLOCK, 0);
    memcpy(padded.data(), pcm, (size_t)n * 2);
    int16_t coef[16];
    adpcm::DefaultCoefficients(coef);
    std::vector<uint8_t> out;
    int split = loopBlock * SAMPLES_PER_HALF_BLOCK;
    int16_t h1 = 0, h2 = 0;
    adpcm::EncodeAppend(padded.data(), split, coef, &h1, &h2, &out);
    h1 = h2 = 0;
    adpcm::EncodeAppend(padded.data() + split, (int)padded.size() - split, coef, &h1, &h2, &out);
    return out;
}

// Fills 46 bytes at p, so the left record at 16 ends where the right one starts, at 62.
void Params(uint8_t* p, const std::vector<uint8_t>& ch, int loopBlock) {
    int16_t coef[16];
    adpcm::DefaultCoefficients(coef);
    for (int k = 0; k < 16; k++) {
        PutBE16(p + 2 * k, (uint16_t)coef[k]);
    }
    PutBE16(p + 32, 0);                        // gain
    PutBE16(p + 34, ch[0]);                    // predictor/scale of the first frame
    PutBE16(p + 36, 0);                        // history 1
    PutBE16(p + 38, 0);                        // history 2
    // Write keeps loopBlock below the block count, so this index stays inside the channel.
    PutBE16(p + 40, ch[(size_t)loopBlock * HALF_BLOCK]); // loop predictor/scale
    PutBE16(p + 42, 0);
    PutBE16(p + 44, 0);
}

} // namespace

std::vector<uint8_t> Write(const int16_t* left, const int16_t* right, int n, int loopBlock) {
    // Rounds up: one sample more than a half block holds gives 2 blocks. Empty input gives 0,
    // raised to 1 below so that Params has a first byte to read.
    int blocks = (n + SAMPLES_PER_HALF_BLOCK - 1) / SAMPLES_PER_HALF_BLOCK;
    if (blocks < 1) {
        blocks = 1;
    }
    // An out-of-range loop block means looping from the start.
    if (loopBlock < 0 || loopBlock >= blocks) {
        loopBlock = 0;
    }
    std::vector<uint8_t> l = Channel(left, n, blocks, loopBlock);
    std::vector<uint8_t> r = Channel(right, n, blocks, loopBlock);
    std::vector<uint8_t> out(HEADER_SIZE, 0);
    uint32_t loopStart = HEADER_SIZE + (uint32_t)loopBlock * BLOCK_SIZE;
    PutBE32(&out[8], loopStart);
    // The loop runs to the end of the data: with 10 blocks and loopBlock 4, it covers 6.
    PutBE32(&out[12], (uint32_t)(blocks - loopBlock) * BLOCK_SIZE);
    Params(&out[16], l, loopBlock);
    Params(&out[62], r, loopBlock);
    for (int b = 0; b < blocks; b++) {
        out.insert(out.end(), l.begin() + (size_t)b * HALF_BLOCK, l.begin() + (size_t)(b + 1) * HALF_BLOCK);
        out.insert(out.end(), r.begin() + (size_t)b * HALF_BLOCK, r.begin() + (size_t)(b + 1) * HALF_BLOCK);
    }
    return out;
}

} // namespace mus
