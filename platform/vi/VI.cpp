// Video: render modes, retrace pacing and the displayed frame buffer.
#include <cstring>

#include "platform/audio/AudioInternal.h"
#include "platform/os/Internal.h"
#include "platform/platform.h"
#include "platform/vi.h"

// Our interlaced modes. The copy filter blends each line with its
// neighbours 1-2-1 to tame interlace flicker.
#define QE_VFILTER {0, 0, 16, 32, 16, 0, 0}
#define QE_SAMPLES {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}}

GXRenderModeObj GXNtsc480Int = {VI_NTSC, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0, QE_SAMPLES, QE_VFILTER};
GXRenderModeObj GXPal528Int = {VI_PAL, 640, 528, 528, 40, 23, 640, 528, VI_XFBMODE_DF, 0, 0, QE_SAMPLES, QE_VFILTER};
GXRenderModeObj GXMpal480Int = {VI_MPAL, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0, QE_SAMPLES, QE_VFILTER};

namespace {

GXRenderModeObj gMode;
bool gConfigured = false;
u16 gPanX = 0, gPanY = 0, gPanW = 640, gPanH = 480;
void* gNextFb = nullptr;
void* gCurrentFb = nullptr;
bool gBlack = true;

s64 TicksPerField() {
    u32 tv = Platform_GetOptions().tvFormat;
    return tv == VI_PAL ? OS_TIMER_CLOCK / 50 : OS_TIMER_CLOCK / 60;
}

} // namespace

void VIInit() {
    gConfigured = false;
    gNextFb = gCurrentFb = nullptr;
    gBlack = true;
}

void VIConfigure(const GXRenderModeObj* mode) {
    gMode = *mode;
    gConfigured = true;
    gPanX = 0;
    gPanY = 0;
    gPanW = mode->fbWidth;
    gPanH = mode->viHeight;
}

void VIConfigurePan(u16 xOrigin, u16 yOrigin, u16 width, u16 height) {
    gPanX = xOrigin;
    gPanY = yOrigin;
    gPanW = width;
    gPanH = height;
}

void VISetNextFrameBuffer(void* fb) { gNextFb = fb; }
void* VIGetCurrentFrameBuffer() { return gCurrentFb; }
void VIFlush() { gCurrentFb = gNextFb; }
void VISetBlack(BOOL black) { gBlack = black != FALSE; }
BOOL VIIsBlack() { return gBlack; }

u32 VIGetRetraceCount() { return (u32)(plat::Clock_Elapsed() / TicksPerField()); }

void VIWaitForRetrace() {
    plat::TestHook_Call(PLATFORM_HOOK_RETRACE_CALLED);
    // The retrace after the call, taken before the wait begins: once it has,
    // the idle function runs (pass after pass while it keeps the main thread
    // suspended) and moves the clock itself, and a target read from the
    // moved clock could carry it past a field the idle function has not
    // seen yet.
    s64 field = TicksPerField();
    s64 next = (plat::Clock_Elapsed() / field + 1) * field;
    {
        plat::WaitScope wait;
        plat::Clock_WaitUntil(next);
    }
    // Audio frames fall due with time, whether or not a voice plays, so the
    // output (and its WAV file) keeps the run's timeline.
    plat::Audio_Service();
}

u32 VIGetTvFormat() { return (u32)Platform_GetOptions().tvFormat; }

const GXRenderModeObj* VIGetConfiguredMode() { return gConfigured ? &gMode : nullptr; }

void VIGetPan(u16* xOrigin, u16* yOrigin, u16* width, u16* height) {
    *xOrigin = gPanX;
    *yOrigin = gPanY;
    *width = gPanW;
    *height = gPanH;
}
