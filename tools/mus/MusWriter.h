// Writer of streamed music tracks (.mus, big-endian): a 128-byte header
// {-, -, loop start u32 at 8, loop length u32 at 12, left and right 46-byte
// DSP-ADPCM parameter blocks at 16 and 62}, then blocks of 64 KB, each the
// left channel's next 32 KB of ADPCM followed by the right channel's. The
// data and the loop length are whole blocks; the track is padded with
// silence up to the next block.
#pragma once

#include <cstdint>
#include <vector>

namespace mus {

enum {
    HEADER_SIZE = 128,
    BLOCK_SIZE = 0x10000,
    HALF_BLOCK = 0x8000,
    SAMPLES_PER_HALF_BLOCK = HALF_BLOCK / 8 * 14, // 57344 per channel and block
};

// left and right hold n samples each. The loop goes back to block
// loopBlock (0: the start). The encoding restarts from silent histories at
// the loop block, as the header's loop context says.
std::vector<uint8_t> Write(const int16_t* left, const int16_t* right, int n, int loopBlock);

} // namespace mus
