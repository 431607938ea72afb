// The sound tools: bank and music layouts, and the synthesised sources.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/files/QEEndian.h"
#include "tools/gsb/Adpcm.h"
#include "tools/gsb/GsbWriter.h"
#include "tools/gsb/Synth.h"
#include "platform/types.h"
#include "tools/mus/MusWriter.h"

namespace {

// Builds one bank in both its sorted and unsorted forms and checks each record against the sound
// it came from. The music test decodes a written stream back and compares it with the constant
// input of each channel. The last test covers generated signals and the messages for bad source
// strings. Values in the written files are read big-endian.
TEST(GsbWriter, SortsIgnoringCaseAlignsSamplesAndSizesEachFormat) {
    std::vector<gsb::Sound> sounds(4);
    const char* names[] = {"b_two", "B_one", "a", "_under"};
    int formats[] = {gsb::FORMAT_PCM8, gsb::FORMAT_PCM16, gsb::FORMAT_ADPCM, gsb::FORMAT_PCM8};
    for (int i = 0; i < 4; i++) {
        sounds[i].name = names[i];
        sounds[i].format = formats[i];
        sounds[i].rate = 8000 * (i + 1);
        // Each sound has its own constant level, so data filed under the wrong record shows up.
        sounds[i].pcm.assign(29, (s16)(0x1234 * (i + 1)));
    }
    sounds[1].bLoop = true;
    for (bool bSorted : {true, false}) {
        std::vector<u8> b = gsb::Write(sounds, bSorted);
        EXPECT_EQ(memcmp(b.data(), bSorted ? "SB01" : "GCNS", 4), 0);
        ASSERT_EQ(BE32(&b[4]), 4u);
        u32 dataSize = BE32(&b[8]);
        ASSERT_EQ(b.size(), 32 + 4 * 96 + dataSize);
        EXPECT_EQ(dataSize % 32, 0u);
        // "_" (95) sorts before letters once they are lower case.
        const char* order[] = {"_under", "a", "B_one", "b_two"};
        for (int i = 0; i < 4; i++) {
            const u8* r = &b[32 + 96 * i];
            const char* want = bSorted ? order[i] : names[i];
            EXPECT_STREQ((const char*)r, want);
            int k = 0;
            // Finds which input this record came from. It ends because each wanted name is taken
            // from names.
            while (strcmp(names[k], want)) {
                k++;
            }
            u32 offset = BE32(r + 32);
            EXPECT_EQ(offset % 32, 0u);
            EXPECT_EQ(BE32(r + 36), 29u);
            // ADPCM packs 14 samples into an 8-byte frame, so 29 samples need three frames, 24
            // bytes.
            u32 bytes = formats[k] == gsb::FORMAT_PCM8 ? 29 : formats[k] == gsb::FORMAT_PCM16 ? 58 : 24;
            EXPECT_EQ(BE32(r + 40), bytes);
            EXPECT_LE(offset + bytes, dataSize);
            EXPECT_EQ(BE16(r + 44), 8000u * (k + 1));
            EXPECT_EQ(r[48], formats[k]);
            EXPECT_EQ(r[49], k == 1 ? 1 : 0);
            // Sample offsets count from the end of the record table, not from the start of the
            // file.
            const u8* data = &b[32 + 4 * 96 + offset];
            if (formats[k] == gsb::FORMAT_PCM16) {
                EXPECT_EQ(BE16(data), 0x1234u * 2);
            } else if (formats[k] == gsb::FORMAT_PCM8) {
                EXPECT_EQ(data[0], (u8)((0x1234 * (k + 1)) >> 8));
            } else {
                EXPECT_EQ(BE16(r + 84), data[0]); // first frame's predictor/scale
            }
        }
    }
}

TEST(MusWriter, BlocksHoldLeftThenRightAndTheLoopIsWholeBlocks) {
    int n = mus::SAMPLES_PER_HALF_BLOCK + 100; // two blocks once padded
    std::vector<s16> l(n, 3000), r(n, -3000);
    std::vector<u8> t = mus::Write(l.data(), r.data(), n, 1);
    ASSERT_EQ(t.size(), 128u + 2 * 0x10000);
    // With loop block 1 the two words are 65664 and 65536; their sum, 131200, is the file size.
    EXPECT_EQ(BE32(&t[8]), 128u + 0x10000);
    EXPECT_EQ(BE32(&t[12]), 0x10000u);
    // Decoding each half gives its channel back, roughly.
    for (int ch = 0; ch < 2; ch++) {
        s16 coef[16];
        for (int k = 0; k < 16; k++) {
            // Channel data starts at byte 16 and repeats every 46 bytes: 16 coefficients first,
            // then at +34 and +40 the header bytes of the first frame in block 0 and in block 1.
            coef[k] = (s16)BE16(&t[16 + 46 * ch + 2 * k]);
        }
        EXPECT_EQ(BE16(&t[16 + 46 * ch + 34]), t[128 + ch * 0x8000]);
        EXPECT_EQ(BE16(&t[16 + 46 * ch + 40]), t[128 + 0x10000 + ch * 0x8000]);
        std::vector<s16> out(1000);
        s16 h1 = 0, h2 = 0;
        adpcm::Decode(&t[128 + ch * 0x8000], 1000, coef, &h1, &h2, out.data());
        // The coding is lossy, hence the tolerance. Opposite signs make swapped channels fail.
        EXPECT_NEAR(out[999], ch == 0 ? 3000 : -3000, 30);
    }
}

TEST(SoundSources, SynthesisedSignalsAndErrors) {
    gsb::Pcm p;
    std::string error;
    ASSERT_TRUE(gsb::MakeSource("tone:440:0.5:16000", &p, &error));
    EXPECT_EQ(p.rate, 16000);
    // Half a second at 16000 Hz.
    EXPECT_EQ(p.samples.size(), 8000u);
    ASSERT_TRUE(gsb::MakeSource("tune:1", &p, &error));
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.samples.size(), 64000u);
    // Too few fields: the message must show the expected form.
    EXPECT_FALSE(gsb::MakeSource("tone:440", &p, &error));
    EXPECT_NE(error.find("tone:HZ"), std::string::npos);
    EXPECT_FALSE(gsb::MakeSource("/no/such/file.wav", &p, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

} // namespace
