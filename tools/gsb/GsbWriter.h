// Writer of sound banks (.gsb, big-endian): a 32-byte header {magic, count,
// sample-data size}, 96-byte records {name[32], offset, samples, bytes,
// rate u16, -, format u8, loop u8, ADPCM block}, then the sample data.
// "SB01" banks have their records sorted by name ignoring ASCII case (the
// engine looks them up by binary search); "GCNS" banks keep the given order.
// Each sample starts on a 32-byte boundary of the sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gsb {

enum Format {
    FORMAT_PCM8 = 1,
    FORMAT_PCM16 = 2,
    FORMAT_ADPCM = 3,
};

enum {
    HEADER_SIZE = 32,
    RECORD_SIZE = 96,
    NAME_LENGTH = 32,
};

struct Sound {
    std::string name; // at most 31 characters are kept
    int format = FORMAT_ADPCM;
    int rate = 32000;
    bool bLoop = false;
    std::vector<int16_t> pcm; // mono source samples
};

// The bank image. bSorted: "SB01" with sorted records, else "GCNS".
std::vector<uint8_t> Write(std::vector<Sound> sounds, bool bSorted);

// ASCII case-insensitive order, as the engine compares names.
int CompareIgnoreCase(const char* a, const char* b);

} // namespace gsb
