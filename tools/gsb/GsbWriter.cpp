/*
 * Builds a complete sound bank image in memory from a list of sounds. Names are shortened and, for
 * the sorted kind, ordered first; then one pass encodes each sound into the sample data and fills
 * its record with the offset and sizes found on the way. Header, records and data are joined at
 * the end, when their sizes are known.
 */
#include "tools/gsb/GsbWriter.h"

#include <algorithm>
#include <cstring>

#include "tools/common/Bytes.h"
#include "tools/gsb/Adpcm.h"

namespace gsb {

int CompareIgnoreCase(const char* a, const char* b) { return Tools_CompareIgnoreCase(a, b); }

// The list is taken by value, so shortening and sorting do not touch the caller's sounds.
std::vector<uint8_t> Write(std::vector<Sound> sounds, bool bSorted) {
    // Names are cut before the sort so that the order agrees with the names actually stored.
    for (Sound& s : sounds) {
        if (s.name.size() > NAME_LENGTH - 1) {
            s.name.resize(NAME_LENGTH - 1);
        }
    }
    if (bSorted) {
        // Names that differ only in case compare equal and keep their given order.
        std::stable_sort(sounds.begin(), sounds.end(), [](const Sound& a, const Sound& b) {
            return CompareIgnoreCase(a.name.c_str(), b.name.c_str()) < 0;
        });
    }
    std::vector<uint8_t> records(sounds.size() * RECORD_SIZE, 0);
    std::vector<uint8_t> data;
    for (size_t i = 0; i < sounds.size(); i++) {
        const Sound& s = sounds[i];
        uint8_t* r = &records[i * RECORD_SIZE];
        // Rounds up to a multiple of 32: 70 bytes become 96. Header and records are multiples of
        // 32 as well, so samples are also aligned within the image.
        data.resize((data.size() + 31) & ~(size_t)31, 0);
        // The offset counts from the start of the sample data, not of the image.
        uint32_t offset = (uint32_t)data.size();
        int n = (int)s.pcm.size();
        // Stays all zero for the PCM formats, whose records therefore have an empty ADPCM block.
        adpcm::Info info = {};
        if (s.format == FORMAT_ADPCM) {
            std::vector<uint8_t> frames = adpcm::Encode(s.pcm.data(), n, &info);
            data.insert(data.end(), frames.begin(), frames.end());
        } else if (s.format == FORMAT_PCM16) {
            for (int16_t v : s.pcm) {
                data.push_back((uint8_t)((uint16_t)v >> 8));
                data.push_back((uint8_t)v);
            }
        } else {
            for (int16_t v : s.pcm) {
                // Any other format value ends up here and keeps the high byte of each sample.
                data.push_back((uint8_t)(int8_t)(v >> 8));
            }
        }
        // Measured before the next alignment, so padding is not counted.
        uint32_t bytes = (uint32_t)data.size() - offset;
        // The record is zero-filled and the name has at most 31 characters, so a terminating 0
        // always follows.
        memcpy(r, s.name.c_str(), s.name.size());
        PutBE32(r + 32, offset);
        PutBE32(r + 36, (uint32_t)n);
        PutBE32(r + 40, bytes);
        PutBE16(r + 44, (uint32_t)s.rate);
        r[48] = (uint8_t)s.format;
        r[49] = s.bLoop ? 1 : 0;
        for (int k = 0; k < 16; k++) {
            PutBE16(r + 50 + 2 * k, (uint16_t)info.coef[k]);
        }
        PutBE16(r + 82, info.gain);
        PutBE16(r + 84, info.predScale);
        PutBE16(r + 86, (uint16_t)info.yn1);
        PutBE16(r + 88, (uint16_t)info.yn2);
        PutBE16(r + 90, info.loopPredScale);
        PutBE16(r + 92, (uint16_t)info.loopYn1);
        PutBE16(r + 94, (uint16_t)info.loopYn2);
    }
    data.resize((data.size() + 31) & ~(size_t)31, 0);
    // Sized once and filled in place (growing the header by inserts draws
    // a false -Warray-bounds from GCC 12 at -O3).
    std::vector<uint8_t> out(HEADER_SIZE + records.size() + data.size(), 0);
    memcpy(out.data(), bSorted ? "SB01" : "GCNS", 4);
    PutBE32(&out[4], (uint32_t)sounds.size());
    PutBE32(&out[8], (uint32_t)data.size());
    std::copy(records.begin(), records.end(), out.begin() + HEADER_SIZE);
    std::copy(data.begin(), data.end(), out.begin() + HEADER_SIZE + (ptrdiff_t)records.size());
    return out;
}

} // namespace gsb
