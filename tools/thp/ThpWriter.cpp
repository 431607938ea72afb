// The movie writer.
#include "tools/thp/ThpWriter.h"

#include <cmath>
#include <cstring>

#include "tools/common/Bytes.h"

namespace {

const uint32_t kRate = 32000;
const size_t kHeader = 64;

// Adds zeros up to the next multiple of 32: 88 becomes 96, and 96 stays as it is.
void Pad32(std::vector<uint8_t>* b) {
    while (b->size() % 32) {
        b->push_back(0);
    }
}

} // namespace

bool Thp_CheckMovie(int width, int height, uint32_t rateMilli, long long frames, int tracks, int channels,
                    std::string* error) {
    // Multiples of 16 also make width * height divisible by four, which the quarter-size U and V
    // planes rely on.
    if (width < 16 || height < 16 || width > 1024 || height > 1024 || width % 16 || height % 16) {
        *error = "width and height must be multiples of 16 from 16 to 1024";
        return false;
    }
    if (rateMilli < 1000 || rateMilli > 240000) {
        *error = "the frame rate must be 1 to 240 frames a second";
        return false;
    }
    if (frames < 1 || frames > (1 << 20)) {
        *error = "a movie has 1 to 1048576 frames";
        return false;
    }
    // channels is ignored without tracks, so a silent movie may leave it at 0.
    if (tracks < 0 || tracks > 8 || (tracks && channels != 1 && channels != 2)) {
        *error = "0 to 8 audio tracks of 1 or 2 channels";
        return false;
    }
    return true;
}

// Subtracts two rounded-down clock positions, so rounding errors do not add up over the movie. At
// 60000 the cuts lie at 0, 533, 1066 and 1600, giving 533, 533 and 534 samples. The products need
// 64 bits, and rateMilli must not be 0.
uint32_t Thp_FrameSamples(uint32_t rateMilli, uint32_t i) {
    uint64_t a = (uint64_t)i * kRate * 1000 / rateMilli;
    uint64_t b = (uint64_t)(i + 1) * kRate * 1000 / rateMilli;
    return (uint32_t)(b - a);
}

// Emits a control byte, then data. From 0x80 up, the next byte repeats control - 0x80 + 2 times;
// below 0x80, control + 1 literal bytes follow. The bytes 5 5 5 7 8 8 become 81 05, 00 07, 80 08
// in hex. With n at 0 nothing is appended.
void Thp_PackPlane(const uint8_t* p, size_t n, std::vector<uint8_t>* out) {
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        // 129 is the longest run a control byte can hold: 0x80 + 129 - 2 is 0xFF.
        while (i + run < n && p[i + run] == p[i] && run < 129) {
            run++;
        }
        if (run >= 2) {
            out->push_back((uint8_t)(0x80 + run - 2));
            out->push_back(p[i]);
            i += run;
            continue;
        }
        // Literals up to the next pair of equal bytes.
        size_t start = i, count = 0;
        // At most 128 literals, since count - 1 must stay below 0x80 or it would mean a run.
        while (i < n && count < 128 && !(i + 1 < n && p[i + 1] == p[i])) {
            i++;
            count++;
        }
        if (count == 0) { // a pair starts here after all
            continue;
        }
        out->push_back((uint8_t)(count - 1));
        out->insert(out->end(), p + start, p + start + count);
    }
}

// Lays out the header, a table with the offset and size of each frame's record, then the records,
// each on a 32-byte boundary. Planes and tracks are checked frame by frame, so after a failure out
// can hold part of a movie.
bool Thp_Write(const ThpMovie& m, std::vector<uint8_t>* out, std::string* error) {
    if (!Thp_CheckMovie(m.width, m.height, m.rateMilli, (long long)m.frames.size(), m.tracks, m.channels, error)) {
        return false;
    }
    const size_t ySize = (size_t)m.width * m.height, cSize = ySize / 4;
    const uint32_t count = (uint32_t)m.frames.size();
    std::vector<uint8_t>& b = *out;
    b.assign(kHeader, 0);
    memcpy(b.data(), "QMV1", 4);
    PutBE32(b, 4, kHeader);
    PutBE16(b, 8, (uint32_t)m.width);
    PutBE16(b, 10, (uint32_t)m.height);
    PutBE32(b, 12, m.rateMilli);
    PutBE32(b, 16, count);
    PutBE32(b, 24, kHeader);
    PutBE32(b, 28, (uint32_t)m.tracks);
    PutBE32(b, 32, m.tracks ? (uint32_t)m.channels : 0);
    PutBE32(b, 36, m.tracks ? kRate : 0);
    // The table gets its room before any record, because an entry can be filled in only once its
    // record is built. With three frames 64 + 24 is 88, so the first record starts at 96.
    b.resize(kHeader + (size_t)count * 8, 0);
    Pad32(&b);
    uint32_t maxRecord = 8;
    std::vector<uint8_t> video;
    for (uint32_t i = 0; i < count; i++) {
        const ThpFrameData& f = m.frames[i];
        if (f.y.size() != ySize || f.u.size() != cSize || f.v.size() != cSize) {
            *error = "frame " + std::to_string(i) + ": planes of the wrong size";
            return false;
        }
        const uint32_t samples = m.tracks ? Thp_FrameSamples(m.rateMilli, i) : 0;
        if (f.audio.size() != (size_t)m.tracks) {
            *error = "frame " + std::to_string(i) + ": one sample run per track";
            return false;
        }
        for (const std::vector<int16_t>& a : f.audio) {
            if (a.size() != (size_t)samples * m.channels) {
                *error = "frame " + std::to_string(i) + ": " + std::to_string(samples) + " samples per channel needed";
                return false;
            }
        }
        // Each plane is packed by its own call, so no run crosses from one plane into the next.
        video.clear();
        Thp_PackPlane(f.y.data(), ySize, &video);
        Thp_PackPlane(f.u.data(), cSize, &video);
        Thp_PackPlane(f.v.data(), cSize, &video);
        // An index rather than a pointer, because the vector may move as it grows.
        const size_t at = b.size();
        b.resize(at + 8);
        PutBE32(b, at, (uint32_t)video.size());
        PutBE32(b, at + 4, samples);
        b.insert(b.end(), video.begin(), video.end());
        for (const std::vector<int16_t>& a : f.audio) {
            for (int16_t s : a) {
                // High byte first: -2 is written as FF FE.
                b.push_back((uint8_t)((uint16_t)s >> 8));
                b.push_back((uint8_t)s);
            }
        }
        // Taken before the padding, so the table holds the record's length without the fill.
        const uint32_t size = (uint32_t)(b.size() - at);
        if (b.size() > 0x7FFFFFFFu || size > (16u << 20)) {
            *error = "the movie is too large";
            return false;
        }
        maxRecord = size > maxRecord ? size : maxRecord;
        PutBE32(b, kHeader + (size_t)i * 8, (uint32_t)at);
        PutBE32(b, kHeader + (size_t)i * 8 + 4, size);
        Pad32(&b);
    }
    // The largest record is known only after the last frame, so this header field is filled in
    // last.
    PutBE32(b, 20, maxRecord);
    return true;
}

// Checks everything before it touches out, so a refused request leaves the movie as it was.
bool Thp_MakeDemo(int width, int height, uint32_t rateMilli, double seconds, const std::vector<int16_t>& audio,
                  ThpMovie* out, std::string* error) {
    // Written as a negated range so that NaN is refused too.
    if (!(seconds > 0 && seconds < 3600)) {
        *error = "the demo lasts more than 0 and less than 3600 seconds";
        return false;
    }
    // 2 seconds at 60000 give 120 frames. A time so short that it rounds to 0 frames is refused by
    // the check below.
    const long long count = (long long)std::lround(seconds * rateMilli / 1000.0);
    if (!Thp_CheckMovie(width, height, rateMilli, count, 1, 2, error)) {
        return false;
    }
    // BT.601 full range.
    struct Yuv {
        uint8_t y, u, v;
    };
    auto ToYuv = [](int r, int g, int b) {
        double y = 0.299 * r + 0.587 * g + 0.114 * b;
        // The clamp matters: pure red has a V of about 255.5, which would round to 256 and wrap to
        // 0 in a byte.
        auto C = [](double v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); };
        return Yuv{C(y), C(128 + (b - y) / 1.772), C(128 + (r - y) / 1.402)};
    };
    const Yuv bars[8] = {ToYuv(255, 255, 255), ToYuv(255, 255, 0), ToYuv(0, 255, 255), ToYuv(0, 255, 0),
                         ToYuv(255, 0, 255),   ToYuv(255, 0, 0),   ToYuv(0, 0, 255),   ToYuv(0, 0, 0)};
    const Yuv square = ToYuv(255, 128, 0);
    out->width = width;
    out->height = height;
    out->rateMilli = rateMilli;
    out->tracks = 1;
    out->channels = 2;
    out->frames.assign((size_t)count, ThpFrameData());
    const int side = height / 4;
    size_t sample = 0;
    for (long long i = 0; i < count; i++) {
        ThpFrameData& f = out->frames[(size_t)i];
        f.y.resize((size_t)width * height);
        f.u.resize((size_t)width * height / 4);
        f.v.resize((size_t)width * height / 4);
        // The square bounces across and down; the bottom bar grows with time.
        const double t = (double)i / (double)count;
        // Goes across and back twice: 0 at the start, width - side at t = 0.25, 0 again at 0.5.
        // The sine below goes down and up three times.
        const int sx = (int)std::lround((width - side) * (0.5 - 0.5 * std::cos(t * 6.2831853 * 2)));
        const int sy = (int)std::lround((height - side) * std::fabs(std::sin(t * 6.2831853 * 1.5)));
        const int barEnd = (int)((long long)width * (i + 1) / count);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                // At width 256, x = 31 gives bar 0, 32 gives bar 1 and 255 gives bar 7. The square
                // then covers the bars, and the bottom rows cover both.
                Yuv c = bars[x * 8 / width];
                if (x >= sx && x < sx + side && y >= sy && y < sy + side) {
                    c = square;
                }
                if (y >= height - height / 16) {
                    c = x < barEnd ? bars[0] : bars[7];
                }
                f.y[(size_t)y * width + x] = c.y;
                if (!(x & 1) && !(y & 1)) {
                    f.u[(size_t)(y / 2) * (width / 2) + x / 2] = c.u;
                    f.v[(size_t)(y / 2) * (width / 2) + x / 2] = c.v;
                }
            }
        }
        const uint32_t n = Thp_FrameSamples(rateMilli, (uint32_t)i);
        std::vector<int16_t> a((size_t)n * 2, 0);
        // sample counts single values, not pairs. Once audio runs out, the zeros that a was filled
        // with remain.
        for (size_t k = 0; k < a.size() && sample + k < audio.size(); k++) {
            a[k] = audio[sample + k];
        }
        sample += a.size();
        f.audio.assign(1, a);
    }
    return true;
}

// Does not call Thp_CheckMovie: tracks must be 0 or more, and with tracks rateMilli must not be 0.
ThpMovie Thp_PatternMovie(int width, int height, uint32_t rateMilli, int frames, int tracks, int channels) {
    ThpMovie m;
    m.width = width;
    m.height = height;
    m.rateMilli = rateMilli;
    m.tracks = tracks;
    m.channels = tracks ? channels : 0;
    m.frames.resize((size_t)(frames > 0 ? frames : 0));
    std::vector<uint32_t> next((size_t)tracks, 0);
    for (int i = 0; i < frames; i++) {
        ThpFrameData& f = m.frames[(size_t)i];
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                f.y.push_back((uint8_t)(x + 3 * y + 16 * i));
            }
        }
        for (int y = 0; y < height / 2; y++) {
            for (int x = 0; x < width / 2; x++) {
                f.u.push_back((uint8_t)(x + y + i));
                f.v.push_back((uint8_t)(255 - x - i));
            }
        }
        const uint32_t n = tracks ? Thp_FrameSamples(rateMilli, (uint32_t)i) * (uint32_t)channels : 0;
        f.audio.resize((size_t)tracks);
        for (int t = 0; t < tracks; t++) {
            for (uint32_t k = 0; k < n; k++) {
                // next carries on from frame to frame, so a track has no break between frames. An
                // eighth track peaks at 8000 + 19999 = 27999, still inside int16_t.
                f.audio[(size_t)t].push_back((int16_t)((t + 1) * 1000 + (int)(next[(size_t)t]++ % 20000)));
            }
        }
    }
    return m;
}
