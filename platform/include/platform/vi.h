// VI video library stand-in: render modes, TV format, retrace pacing and the
// displayed external frame buffer (YCbCr 4:2:2, bytes Y0 Cb Y1 Cr).
#pragma once

#include "platform/types.h"

enum VITVFormat {
    VI_NTSC = 0,
    VI_PAL = 1,
    VI_MPAL = 2,
};

enum VIXFBMode {
    VI_XFBMODE_SF = 0, // single field
    VI_XFBMODE_DF = 1, // double field (interlaced)
};

// A render mode: how the embedded frame buffer is copied out and shown.
struct GXRenderModeObj {
    u32 viTVmode;   // VITVFormat
    u16 fbWidth;    // embedded frame buffer width
    u16 efbHeight;  // embedded frame buffer height
    u16 xfbHeight;  // external frame buffer height (copy height)
    u16 viXOrigin;  // display position on the TV
    u16 viYOrigin;
    u16 viWidth;    // display size on the TV
    u16 viHeight;
    u32 xFBmode;    // VIXFBMode
    u8 field_rendering;
    u8 aa;
    u8 sample_pattern[12][2];
    u8 vfilter[7]; // vertical copy filter, weights in 64ths
};

// The interlaced modes of the three TV formats, before any edits. Lines on
// the TV: NTSC 480, PAL 574, MPAL 480. Their copy filter is our own 1-2-1
// blend of neighbouring lines.
extern GXRenderModeObj GXNtsc480Int;
extern GXRenderModeObj GXPal528Int;
extern GXRenderModeObj GXMpal480Int;

void VIInit();
void VIConfigure(const GXRenderModeObj* mode);
// The window of the frame buffer that is shown, stretched to viWidth.
void VIConfigurePan(u16 xOrigin, u16 yOrigin, u16 width, u16 height);
void VISetNextFrameBuffer(void* fb);
void* VIGetCurrentFrameBuffer();
void VIFlush();
void VISetBlack(BOOL black);
BOOL VIIsBlack();
// Waits for the next retrace (60 Hz, 50 Hz on PAL). A platform wait.
void VIWaitForRetrace();
u32 VIGetRetraceCount();
u32 VIGetTvFormat();

// The mode last passed to VIConfigure and the pan window (for presenting).
const GXRenderModeObj* VIGetConfiguredMode();
void VIGetPan(u16* xOrigin, u16* yOrigin, u16* width, u16* height);
