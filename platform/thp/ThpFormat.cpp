// The movie container's reader.
#include "platform/thpformat.h"

#include <cstring>

namespace plat {

namespace {

// Each byte is widened to u32 before it is shifted: as an int, a first byte of 0x80 or more would
// not fit after << 24. Reading bytewise also works at any alignment and host byte order.
u32 Be32(const u8* p) { return ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3]; }
u32 Be16(const u8* p) { return ((u32)p[0] << 8) | p[1]; }

// Offset of texel (x, y) in an I8 image of width w (tiles of 8 x 4).
inline u32 I8Offset(u32 x, u32 y, u32 w) { return ((y >> 2) * (w >> 3) + (x >> 3)) * 32 + (y & 3) * 8 + (x & 7); }

// One plane from the packed stream at *at; false when it runs out or a run
// crosses the plane's end.
bool UnpackPlane(const u8* src, u32 size, u32* at, u8* dst, u32 w, u32 h) {
    // i counts pixels row by row while I8Offset scatters them into tiles. *at moves only on
    // success.
    u32 n = w * h, i = 0, p = *at;
    while (i < n) {
        if (p >= size) {
            return false;
        }
        u32 c = src[p++];
        // Below 0x80 the control byte announces literals, one more than its value: 0x00 copies 1
        // byte, 0x7F copies 128.
        if (c < 0x80) {
            u32 run = c + 1;
            // Comparing with what is left, instead of adding to i or p, cannot wrap: i < n and p
            // <= size hold here.
            if (run > n - i || run > size - p) {
                return false;
            }
            for (u32 k = 0; k < run; k++, i++) {
                // With w = 16, pixel 21 is x = 5, y = 1 and lands at byte 13 of the first tile.
                dst[I8Offset(i % w, i / w, w)] = src[p++];
            }
        } else {
            // Repeats start at two: 0x80 gives 2 copies of the next byte, 0xFF gives 129.
            u32 run = c - 0x80 + 2;
            if (run > n - i || p >= size) {
                return false;
            }
            u8 v = src[p++];
            for (u32 k = 0; k < run; k++, i++) {
                dst[I8Offset(i % w, i / w, w)] = v;
            }
        }
    }
    *at = p;
    return true;
}

} // namespace

// Returns null when the header is good, else the reason. The fields are stored before they are
// checked, so after a refusal h may hold bad values.
const char* Thp_ReadHeader(const u8* b, u32 fileSize, ThpHeader* h) {
    if (fileSize < THP_HEADER_SIZE) {
        return "shorter than its header";
    }
    if (memcmp(b, "QMV1", 4) != 0 || Be32(b + 4) != THP_HEADER_SIZE) {
        return "not a movie of ours";
    }
    h->width = Be16(b + 8);
    h->height = Be16(b + 10);
    h->rateMilli = Be32(b + 12);
    h->frameCount = Be32(b + 16);
    h->maxRecord = Be32(b + 20);
    h->tableOffset = Be32(b + 24);
    h->tracks = Be32(b + 28);
    h->channels = Be32(b + 32);
    h->sampleRate = Be32(b + 36);
    for (int i = 40; i < THP_HEADER_SIZE; i++) {
        if (b[i]) {
            return "reserved header bytes set";
        }
    }
    // Sides in multiples of 16 leave the halved U and V planes multiples of 8, so they too fill
    // whole 8 x 4 tiles.
    if (h->width < 16 || h->height < 16 || h->width > THP_MAX_SIDE || h->height > THP_MAX_SIDE || h->width % 16 ||
        h->height % 16) {
        return "bad picture size";
    }
    if (h->rateMilli < THP_RATE_MIN || h->rateMilli > THP_RATE_MAX) {
        return "bad frame rate";
    }
    // The player takes frame numbers modulo frameCount, so zero must not pass.
    if (h->frameCount < 1 || h->frameCount > THP_MAX_FRAMES) {
        return "bad frame count";
    }
    if (h->maxRecord < THP_FRAME_HEAD || h->maxRecord > THP_MAX_RECORD) {
        return "bad record size";
    }
    if (h->tracks > 8 || (h->tracks && ((h->channels != 1 && h->channels != 2) || h->sampleRate != THP_SAMPLE_RATE)) ||
        (!h->tracks && (h->channels || h->sampleRate))) {
        return "bad audio description";
    }
    // Summed in 64 bits: offset 0xFFFFFFE0 plus 32 bytes of table would wrap to 0 in 32.
    u64 tableEnd = (u64)h->tableOffset + (u64)h->frameCount * THP_TABLE_ENTRY;
    if (h->tableOffset < THP_HEADER_SIZE || h->tableOffset % 32 || tableEnd > fileSize) {
        return "frame table outside the file";
    }
    return nullptr;
}

// The maxRecord limit matters to the player, whose record buffer is sized by it. offset and size
// are written only on success.
const char* Thp_CheckEntry(const ThpHeader& h, const u8* e, u32 fileSize, u32* offset, u32* size) {
    u32 o = Be32(e), s = Be32(e + 4);
    u64 tableEnd = (u64)h.tableOffset + (u64)h.frameCount * THP_TABLE_ENTRY;
    if (o % 32 || o < tableEnd || s < THP_FRAME_HEAD || s > h.maxRecord || (u64)o + s > fileSize) {
        return "frame record outside the file";
    }
    *offset = o;
    *size = s;
    return nullptr;
}

// rateMilli counts frames per 1000 seconds, hence the factor. The division rounds down; the 2
// extra samples give frames some slack.
u32 Thp_MaxFrameSamples(const ThpHeader& h) { return (u32)((u64)THP_SAMPLE_RATE * 1000 / h.rateMilli) + 2; }

// out points into r, so it holds only until that buffer is reused for another record.
const char* Thp_ReadFrame(const ThpHeader& h, const u8* r, u32 size, ThpFrame* out) {
    if (size < THP_FRAME_HEAD) {
        return "frame record too short";
    }
    u32 video = Be32(r), samples = Be32(r + 4);
    if (samples > Thp_MaxFrameSamples(h) || (!h.tracks && samples)) {
        return "too many audio samples in a frame";
    }
    // Audio is 16-bit, one track after another: 2 tracks of 100 stereo samples take 800 bytes.
    u64 want = (u64)THP_FRAME_HEAD + video + (u64)h.tracks * samples * h.channels * 2;
    if (want != size) {
        return "frame record size does not match its contents";
    }
    out->video = r + THP_FRAME_HEAD;
    out->videoSize = video;
    out->samples = samples;
    out->audio = r + THP_FRAME_HEAD + video;
    return nullptr;
}

// A 16 x 16 picture takes 256 + 2 * 64 = 384 bytes.
u32 Thp_PlaneBytes(const ThpHeader& h) { return h.width * h.height + 2 * (h.width / 2) * (h.height / 2); }

// The three planes share one stream, and at carries the position from each to the next, so their
// order is fixed. A failure can leave the planes partly overwritten.
const char* Thp_UnpackPlanes(const ThpHeader& h, const u8* src, u32 size, u8* y, u8* u, u8* v) {
    u32 at = 0;
    if (!UnpackPlane(src, size, &at, y, h.width, h.height) ||
        !UnpackPlane(src, size, &at, u, h.width / 2, h.height / 2) ||
        !UnpackPlane(src, size, &at, v, h.width / 2, h.height / 2)) {
        return "packed planes damaged";
    }
    if (at != size) {
        return "bytes left over after the planes";
    }
    return nullptr;
}

} // namespace plat
