// The movie container's reader (see platform/thp.h for the layout): header
// and frame-table checks, frame records and the run-length planes. Pure
// functions over bytes, shared by the player, its tests and the fuzz target.
#pragma once

#include "platform/types.h"

namespace plat {

enum {
    THP_HEADER_SIZE = 64,
    THP_TABLE_ENTRY = 8,
    THP_FRAME_HEAD = 8,
    THP_MAX_SIDE = 1024,
    THP_MAX_FRAMES = 1 << 20,
    THP_MAX_RECORD = 16 << 20,
    THP_RATE_MIN = 1000,   // frames per 1000 s
    THP_RATE_MAX = 240000,
    THP_SAMPLE_RATE = 32000,
};

struct ThpHeader {
    u32 width, height;
    u32 rateMilli;
    u32 frameCount;
    u32 maxRecord;
    u32 tableOffset;
    u32 tracks, channels, sampleRate;
};

struct ThpFrame {
    const u8* video;
    u32 videoSize;
    u32 samples;      // per channel
    const u8* audio;  // track 0; track t starts t x samples x channels x 2 bytes later
};

// Null when the 64 header bytes describe a movie that a file of fileSize
// bytes can hold (the frame table included), else why not.
const char* Thp_ReadHeader(const u8* header, u32 fileSize, ThpHeader* out);
// Null when table entry i (8 bytes at entry) is sound for the file.
const char* Thp_CheckEntry(const ThpHeader& h, const u8* entry, u32 fileSize, u32* offset, u32* size);
// The most samples per channel a frame record may carry.
u32 Thp_MaxFrameSamples(const ThpHeader& h);
// Null when the record of size bytes is whole.
const char* Thp_ReadFrame(const ThpHeader& h, const u8* record, u32 size, ThpFrame* out);
// Unpacks the three planes into y, u and v in the I8 tile layout; null
// when the packed bytes make exactly the three planes.
const char* Thp_UnpackPlanes(const ThpHeader& h, const u8* src, u32 size, u8* y, u8* u, u8* v);
// Bytes of the three unpacked planes.
u32 Thp_PlaneBytes(const ThpHeader& h);

} // namespace plat
