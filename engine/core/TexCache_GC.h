// The texture-memory layout: 1 MB in two banks of 512 KB. The lower half
// of each bank holds eight cache regions, one per texture map id; the
// upper halves hold sixteen preloaded segments of 32 KB for textures that
// stay resident (segments 0 to 7 in the even bank, 8 to 15 in the odd one).
//
// Main thread only.
#pragma once

#include "platform/gx.h"
#include "platform/types.h"

enum {
    TEXCACHE_REGION_COUNT = 8,
    TEXCACHE_SEGMENT_COUNT = 16,
    TEXCACHE_SEGMENT_SIZE = 32 * 1024,
    TEXCACHE_PRELOAD_MIN = 16384,
    TEXCACHE_PRELOAD_MAX = 256 * 1024,
};

struct QETexCacheRegion {
    GXTexRegion region;
    u32 user[2]; // cleared at start-up
};

struct QEPreloadedSegment {
    GXTexRegion region;
    u8 bUsed;
    u32 address;                // texture-memory address
    QEPreloadedSegment* pNext;  // next segment of the same allocation
};

extern QETexCacheRegion gTexCacheRegions[TEXCACHE_REGION_COUNT];
extern QEPreloadedSegment gPreloadedSegments[TEXCACHE_SEGMENT_COUNT];
extern int noOfAllocatedTMemPreloadedRegions;

// Sets up the regions and segments (every segment free), invalidates all
// textures and installs TexRegionCallback.
void Init_TexCache();
// Each map id always uses its own region: that of (id AND 7).
GXTexRegion* TexRegionCallback(const GXTexObj* texObj, GXTexMapID mapId);

// Reserves whole segments for size bytes (16 KB to 256 KB); a run of
// segments never crosses from one bank to the other. Returns the first
// segment and its texture-memory address in outAddress, or null when the
// request cannot be met (outAddress is then untouched).
QEPreloadedSegment* RequestPreloadedTextureRegion(int size, u32* outAddress);
// Frees the allocation that starts at region; anything that is not one of
// the sixteen records is ignored.
void ReleasePreloadedTextureRegion(QEPreloadedSegment* region);
