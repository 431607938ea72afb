// The movie container: what the writer makes reads back through the
// player's reader (planes, audio, the frame table), the packing's run
// limits, and the refusals of both sides.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/QEEndian.h"
#include "platform/thpformat.h"
#include "tools/common/Bytes.h"
#include "tools/thp/ThpWriter.h"

namespace {

using plat::ThpFrame;
using plat::ThpHeader;

// An I8-tiled plane back to rows.
std::vector<uint8_t> Untile(const uint8_t* tiled, int w, int h) {
    std::vector<uint8_t> out((size_t)w * h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // A tile is 8 texels wide and 4 high, 32 bytes, and tiles run in rows. For w = 16, x =
            // 9, y = 5 falls in tile 3 at row 1, column 1: 3 * 32 + 8 + 1 = 105. The width must be
            // a multiple of 8, or w / 8 loses the last tile.
            out[(size_t)y * w + x] = tiled[((y / 4) * (w / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8];
        }
    }
    return out;
}

// Reads a whole file as the player does; null when it is sound, the
// frames' planes and audio into the outputs.
const char* ReadAll(const std::vector<uint8_t>& file, ThpHeader* h, std::vector<std::vector<uint8_t>>* planes,
                    std::vector<std::vector<int16_t>>* audio) {
    if (const char* why = plat::Thp_ReadHeader(file.data(), (uint32_t)file.size(), h)) {
        return why;
    }
    // One buffer serves all frames, with Y first, then U and V at a quarter of its size: 512, 128
    // and 128 bytes for 32x16. Untile copies the planes out before the next frame overwrites them.
    std::vector<uint8_t> buf(plat::Thp_PlaneBytes(*h));
    audio->assign(h->tracks, {});
    for (uint32_t i = 0; i < h->frameCount; i++) {
        uint32_t offset = 0, size = 0;
        const uint8_t* entry = file.data() + h->tableOffset + i * 8;
        ThpFrame f;
        const char* why = plat::Thp_CheckEntry(*h, entry, (uint32_t)file.size(), &offset, &size);
        // The first reason found is kept and the later steps are skipped. This matters for more
        // than the message: offset, size and f are filled only by the step before, so they must
        // not be used once it has failed.
        why = why ? why : plat::Thp_ReadFrame(*h, file.data() + offset, size, &f);
        uint8_t* y = buf.data();
        uint8_t* u = y + h->width * h->height;
        uint8_t* v = u + h->width * h->height / 4;
        why = why ? why : plat::Thp_UnpackPlanes(*h, f.video, f.videoSize, y, u, v);
        if (why) {
            return why;
        }
        // Callers that only want the verdict pass null here.
        if (planes) {
            planes->push_back(Untile(y, (int)h->width, (int)h->height));
            planes->push_back(Untile(u, (int)h->width / 2, (int)h->height / 2));
            planes->push_back(Untile(v, (int)h->width / 2, (int)h->height / 2));
        }
        for (uint32_t t = 0; t < h->tracks; t++) {
            // Within a frame the tracks follow one another, each with samples * channels 16-bit
            // values, high byte first.
            const uint8_t* a = f.audio + (size_t)t * f.samples * h->channels * 2;
            for (uint32_t k = 0; k < f.samples * h->channels; k++) {
                (*audio)[t].push_back((int16_t)((a[2 * k] << 8) | a[2 * k + 1]));
            }
        }
    }
    return nullptr;
}

TEST(ThpWriter, MoviesRoundTripThroughTheReader) {
    struct Case {
        int w, h;
        uint32_t rate;
        // The rate is in thousandths of a frame per second. The cases cover several tracks, a rate
        // that does not divide the audio clock evenly, and a movie without sound.
        int frames, tracks, channels;
    } cases[] = {{32, 16, 30000, 3, 2, 2}, {16, 32, 29970, 4, 1, 1}, {48, 16, 60000, 2, 0, 0}};
    for (const Case& c : cases) {
        ThpMovie m = Thp_PatternMovie(c.w, c.h, c.rate, c.frames, c.tracks, c.channels);
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(Thp_Write(m, &file, &error)) << error;
        ThpHeader h;
        std::vector<std::vector<uint8_t>> planes;
        std::vector<std::vector<int16_t>> audio;
        ASSERT_EQ(ReadAll(file, &h, &planes, &audio), nullptr) << c.w;
        EXPECT_EQ(h.width, (uint32_t)c.w);
        EXPECT_EQ(h.height, (uint32_t)c.h);
        EXPECT_EQ(h.rateMilli, c.rate);
        EXPECT_EQ(h.frameCount, (uint32_t)c.frames);
        EXPECT_EQ(h.tracks, (uint32_t)c.tracks);
        // A movie without tracks carries a sample rate of zero.
        EXPECT_EQ(h.sampleRate, c.tracks ? 32000u : 0u);
        ASSERT_EQ(planes.size(), (size_t)c.frames * 3);
        for (int i = 0; i < c.frames; i++) {
            EXPECT_EQ(planes[i * 3], m.frames[i].y) << i;
            EXPECT_EQ(planes[i * 3 + 1], m.frames[i].u) << i;
            EXPECT_EQ(planes[i * 3 + 2], m.frames[i].v) << i;
        }
        // Each track whole and in order: the 32 kHz clock cut at the frames.
        uint64_t perChannel = (uint64_t)c.frames * 32000 * 1000 / c.rate;
        for (int t = 0; t < c.tracks; t++) {
            // At 29.97 frames a second, four frames last 4270.9 samples, rounded down to 4270. A
            // single frame has no whole number of samples, so rounding each frame by itself would
            // drift from this total.
            ASSERT_EQ(audio[t].size(), perChannel * c.channels) << t;
            for (size_t k = 0; k < audio[t].size(); k++) {
                // The expected value depends on k, which runs on across frames and counts both
                // channels, so a sample lost or repeated at a frame boundary shifts what follows.
                // The base of 1000 per track tells the tracks apart.
                ASSERT_EQ(audio[t][k], (int16_t)((t + 1) * 1000 + (int)(k % 20000))) << t << " " << k;
            }
        }
        // Records start on 32-byte units, as disc reads need.
        for (int i = 0; i < c.frames; i++) {
            // The frame table starts at byte 64, and the first word of each 8-byte entry is the
            // record's file offset.
            EXPECT_EQ(BE32(&file[64 + i * 8]) % 32, 0u);
        }
    }
}

TEST(ThpWriter, PackingKeepsEveryRunLength) {
    std::vector<std::vector<uint8_t>> planes;
    // 512 is the luma size of a 32x16 frame: three runs of 129 and one of 125.
    planes.push_back(std::vector<uint8_t>(512, 7));       // runs of 129 and the rest
    std::vector<uint8_t> alternate(512);
    for (size_t i = 0; i < alternate.size(); i++) {
        // No two neighbours are equal, so no run can form; 512 bytes make exactly four full
        // literals.
        alternate[i] = (uint8_t)(i & 1);                  // literals only, 128 at a time
    }
    planes.push_back(alternate);
    std::vector<uint8_t> mixed(512);
    for (size_t i = 0; i < mixed.size(); i++) {
        mixed[i] = (uint8_t)(i % 130 < 129 ? 3 : i);      // 129 equal, then one other
    }
    planes.push_back(mixed);
    for (const std::vector<uint8_t>& p : planes) {
        ThpMovie m = Thp_PatternMovie(32, 16, 30000, 1, 0, 0);
        // Only luma is replaced. The generated chroma planes stay, so the reader also has to find
        // where the next plane begins in the packed stream.
        m.frames[0].y = p;
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(Thp_Write(m, &file, &error)) << error;
        ThpHeader h;
        std::vector<std::vector<uint8_t>> out;
        std::vector<std::vector<int16_t>> audio;
        ASSERT_EQ(ReadAll(file, &h, &out, &audio), nullptr);
        EXPECT_EQ(out[0], p);
    }
    // A plane of one value packs to two bytes per 129.
    std::vector<uint8_t> packed;
    Thp_PackPlane(planes[0].data(), 258, &packed);
    // A control byte from 0x80 up repeats the next byte control - 126 times, so 0xFF means 129 and
    // 0x80 means 2. Below 0x80, control + 1 literal bytes follow.
    EXPECT_EQ(packed, (std::vector<uint8_t>{0xFF, 7, 0xFF, 7}));
}

TEST(ThpWriter, RefusesMoviesBreakingTheRules) {
    struct Case {
        const char* what;
        int w, h;
        uint32_t rate;
        long long frames;
        // Each row breaks one rule and keeps the others. Height 1040, for instance, is a multiple
        // of 16, so only the upper limit can refuse it; 999 and 240001 lie just outside the
        // accepted rates.
        int tracks, channels;
    } cases[] = {
        {"width", 15, 16, 30000, 1, 0, 0},      {"height", 16, 1040, 30000, 1, 0, 0},
        {"negative", -16, 16, 30000, 1, 0, 0},  {"slow", 16, 16, 999, 1, 0, 0},
        {"fast", 16, 16, 240001, 1, 0, 0},      {"no frames", 16, 16, 30000, 0, 0, 0},
        {"millions", 16, 16, 30000, 2000000, 0, 0}, {"tracks", 16, 16, 30000, 1, 9, 1},
        {"channels", 16, 16, 30000, 1, 1, 3},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Thp_CheckMovie(c.w, c.h, c.rate, c.frames, c.tracks, c.channels, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    ThpMovie m = Thp_PatternMovie(32, 16, 30000, 2, 1, 2);
    std::vector<uint8_t> file;
    std::string error;
    // Each fault goes into its own copy, so the second refusal cannot be caused by the first. The
    // short plane sits in the second frame, which shows that later frames are checked too.
    ThpMovie shortPlane = m;
    shortPlane.frames[1].u.pop_back();
    EXPECT_FALSE(Thp_Write(shortPlane, &file, &error));
    ThpMovie shortAudio = m;
    shortAudio.frames[0].audio[0].pop_back();
    EXPECT_FALSE(Thp_Write(shortAudio, &file, &error));
    EXPECT_NE(error.find("samples"), std::string::npos) << error;
}

TEST(ThpReader, DamagedFilesAreRefusedWithAReason) {
    ThpMovie m = Thp_PatternMovie(32, 16, 30000, 3, 1, 2);
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(Thp_Write(m, &good, &error)) << error;
    // The file offset of the second frame's record, read from table entry 1. The cases below use
    // it to damage the entry as well as the record itself.
    const uint32_t rec1 = BE32(&good[64 + 8]);
    // One 32-bit overwrite, or one cut, for each case. Values are picked so that an earlier check
    // does not hide the one meant: offsets 64 and 0x7FFFFFE0 are both multiples of 32, so they
    // pass for alignment and must be refused for where they point.
    struct Case {
        const char* what;
        size_t at; // -1: cut the file there instead
        uint32_t value;
        bool bCut;
    } cases[] = {
        {"magic", 0, 0x514D5632, false},             {"header size", 4, 32, false},
        {"width", 8, 0x00110010, false},             {"rate", 12, 0, false},
        {"no frames", 16, 0, false},                 {"frames beyond the table", 16, 1 << 20, false},
        {"huge record size", 20, 0x7FFFFFFF, false}, {"table misaligned", 24, 72, false},
        {"nine tracks", 28, 9, false},               {"three channels", 32, 3, false},
        {"sample rate", 36, 48000, false},           {"reserved", 40, 1, false},
        {"record misaligned", 64 + 8, rec1 + 4, false}, {"record inside the table", 64 + 8, 64, false},
        {"record past the end", 64 + 8, 0x7FFFFFE0, false}, {"record size", 64 + 12, 9, false},
        {"video size", rec1, 3, false},              {"samples", rec1 + 4, 40000, false},
        {"cut", 200, 0, true},                       {"cut in a record", rec1 + 20, 0, true},
    };
    for (const Case& c : cases) {
        // Damage is done to a fresh copy, so cases do not add up.
        std::vector<uint8_t> bad = good;
        if (c.bCut) {
            bad.resize(c.at);
        } else {
            PutBE32(bad, c.at, c.value);
        }
        ThpHeader h;
        std::vector<std::vector<int16_t>> audio;
        EXPECT_NE(ReadAll(bad, &h, nullptr, &audio), nullptr) << c.what;
    }
    // Packed planes: a run past the plane, a literal past the stream, and
    // bytes left over.
    ThpHeader h;
    // The undamaged header supplies the plane sizes, so the refusals below come from the packed
    // bytes alone.
    ASSERT_EQ(plat::Thp_ReadHeader(good.data(), (uint32_t)good.size(), &h), nullptr);
    std::vector<uint8_t> planes(plat::Thp_PlaneBytes(h));
    uint8_t* y = planes.data();
    uint8_t* u = y + 32 * 16;
    uint8_t* v = u + 16 * 8;
    // The fourth run already reaches 516, so the unpacker has to check the room left before it
    // writes a run.
    std::vector<uint8_t> tooLong = {0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0x80, 1}; // 518 into 512
    EXPECT_NE(plat::Thp_UnpackPlanes(h, tooLong.data(), (uint32_t)tooLong.size(), y, u, v), nullptr);
    // The control byte promises 128 literal bytes, but only three follow.
    std::vector<uint8_t> cutLiteral = {0x7F, 1, 2, 3};
    EXPECT_NE(plat::Thp_UnpackPlanes(h, cutLiteral.data(), (uint32_t)cutLiteral.size(), y, u, v), nullptr);
    std::vector<uint8_t> whole;
    for (int p = 0; p < 3; p++) {
        // Thp_PackPlane appends, so the three calls build one stream of 512, 128 and 128 bytes.
        // The temporary vector lives until the call returns, which keeps its pointer valid.
        Thp_PackPlane(std::vector<uint8_t>(p ? 128 : 512, 9).data(), p ? 128 : 512, &whole);
    }
    // The intact stream has to be accepted first; otherwise the refusal after the extra byte would
    // prove little.
    EXPECT_EQ(plat::Thp_UnpackPlanes(h, whole.data(), (uint32_t)whole.size(), y, u, v), nullptr);
    whole.push_back(0);
    EXPECT_NE(plat::Thp_UnpackPlanes(h, whole.data(), (uint32_t)whole.size(), y, u, v), nullptr);
}

} // namespace
