// The texture-memory layout: cache regions and preloaded segments.
#include "engine/core/TexCache_GC.h"

namespace {

// Splits texture memory between fixed cache regions and a small first-fit allocator of 32 KB
// segments. Init_TexCache builds the GX records, empties the allocator and installs the callback
// through which GX asks for a region. Requests and releases share bUsed, pNext and the count of
// reserved segments, and must keep the three in step.
const u32 kBank = GX_TMEM_SIZE / 2;

// With banks of 512 KB, k = 0 gives 0x40000, k = 8 gives 0xC0000 and k = 15 gives 0xF8000, whose
// 32 KB end exactly at 1 MB.
u32 SegmentAddress(int k) {
    // The upper half of the even bank, then the upper half of the odd one.
    return k < 8 ? kBank / 2 + (u32)k * TEXCACHE_SEGMENT_SIZE : kBank + kBank / 2 + (u32)(k - 8) * TEXCACHE_SEGMENT_SIZE;
}

} // namespace

QETexCacheRegion gTexCacheRegions[TEXCACHE_REGION_COUNT];
// The addresses hold from the start, so textures made by code that never
// ran start-up still get apart places.
QEPreloadedSegment gPreloadedSegments[TEXCACHE_SEGMENT_COUNT] = {
    {{}, 0, SegmentAddress(0), nullptr},  {{}, 0, SegmentAddress(1), nullptr},  {{}, 0, SegmentAddress(2), nullptr},
    {{}, 0, SegmentAddress(3), nullptr},  {{}, 0, SegmentAddress(4), nullptr},  {{}, 0, SegmentAddress(5), nullptr},
    {{}, 0, SegmentAddress(6), nullptr},  {{}, 0, SegmentAddress(7), nullptr},  {{}, 0, SegmentAddress(8), nullptr},
    {{}, 0, SegmentAddress(9), nullptr},  {{}, 0, SegmentAddress(10), nullptr}, {{}, 0, SegmentAddress(11), nullptr},
    {{}, 0, SegmentAddress(12), nullptr}, {{}, 0, SegmentAddress(13), nullptr}, {{}, 0, SegmentAddress(14), nullptr},
    {{}, 0, SegmentAddress(15), nullptr},
};
int noOfAllocatedTMemPreloadedRegions = 0;

void Init_TexCache() {
    for (int i = 0; i < TEXCACHE_REGION_COUNT; i++) {
        QETexCacheRegion& r = gTexCacheRegions[i];
        // Region 7 ends 256 KB into each bank, right where the preloaded segments begin.
        GXInitTexCacheRegion(&r.region, GX_FALSE, (u32)i * TEXCACHE_SEGMENT_SIZE, GX_TEXCACHE_32K,
                             kBank + (u32)i * TEXCACHE_SEGMENT_SIZE, GX_TEXCACHE_32K);
        r.user[0] = r.user[1] = 0;
    }
    for (int k = 0; k < TEXCACHE_SEGMENT_COUNT; k++) {
        QEPreloadedSegment& s = gPreloadedSegments[k];
        s.address = SegmentAddress(k);
        GXInitTexPreLoadRegion(&s.region, s.address, TEXCACHE_SEGMENT_SIZE, 0, 0);
        s.bUsed = 0;
        s.pNext = nullptr;
    }
    noOfAllocatedTMemPreloadedRegions = 0;
    GXInvalidateTexAll();
    // Installed last, because the callback hands out regions that must already be set up.
    GXSetTexRegionCallback(TexRegionCallback);
}

GXTexRegion* TexRegionCallback(const GXTexObj*, GXTexMapID mapId) {
    return &gTexCacheRegions[(u32)mapId & 7].region;
}

QEPreloadedSegment* RequestPreloadedTextureRegion(int size, u32* outAddress) {
    if (noOfAllocatedTMemPreloadedRegions >= TEXCACHE_SEGMENT_COUNT || size < TEXCACHE_PRELOAD_MIN ||
        size > TEXCACHE_PRELOAD_MAX) {
        return nullptr; // above 256 KB the rounded size is above it too
    }
    // Rounds up: 40000 bytes take 2 segments, 256 KB takes 8.
    int n = (size + TEXCACHE_SEGMENT_SIZE - 1) / TEXCACHE_SEGMENT_SIZE;
    // Enough free segments is only a first test; the search below still needs them side by side.
    if (n > TEXCACHE_SEGMENT_COUNT - noOfAllocatedTMemPreloadedRegions) {
        return nullptr;
    }
    int start = 0;
    for (;;) {
        // With n = 3 and start = 6 only two segments are left in the even bank, so the search
        // moves on to 8.
        if (start < 8 && 8 - start < n) {
            start = 8; // a run stays within one bank
        }
        if (start + n > TEXCACHE_SEGMENT_COUNT) {
            return nullptr;
        }
        int used = -1;
        for (int k = start; k < start + n; k++) {
            if (gPreloadedSegments[k].bUsed) {
                used = k;
                break;
            }
        }
        if (used < 0) {
            break;
        }
        // A run starting anywhere from start to the used segment would contain it, so the search
        // resumes just past it. start therefore only grows and the loop ends.
        start = used + 1;
    }
    for (int k = start; k < start + n; k++) {
        gPreloadedSegments[k].bUsed = 1;
        gPreloadedSegments[k].pNext = k + 1 < start + n ? &gPreloadedSegments[k + 1] : nullptr;
    }
    noOfAllocatedTMemPreloadedRegions += n;
    if (outAddress) {
        *outAddress = gPreloadedSegments[start].address;
    }
    return &gPreloadedSegments[start];
}

void ReleasePreloadedTextureRegion(QEPreloadedSegment* region) {
    bool bOurs = false;
    for (QEPreloadedSegment& s : gPreloadedSegments) {
        bOurs = bOurs || &s == region;
    }
    if (!bOurs) {
        return;
    }
    while (region) {
        // Read before pNext is cleared, or the rest of the chain would be lost.
        QEPreloadedSegment* next = region->pNext;
        // A record that is already free does not lower the count again.
        if (region->bUsed) {
            region->bUsed = 0;
            noOfAllocatedTMemPreloadedRegions--;
        }
        region->pNext = nullptr;
        region = next;
    }
}
