// Headless presenting: counts the frames that reach the displayed frame
// buffer, ends the run after the last one --frames asks for, and writes
// the displayed frame as a PNG.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/os/Internal.h"
#include "platform/platform.h"
#include "platform/vi.h"

namespace {

u32 gPresented = 0;
PlatformExitCallback gExitCallback = nullptr;

inline u8 Clamp255(int v) { return (u8)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

} // namespace

void Platform_SetExitCallback(PlatformExitCallback callback) { gExitCallback = callback; }

u32 Platform_GetPresentedFrames() { return gPresented; }

bool Platform_WriteScreenshot(const char* path) {
    const GXRenderModeObj* mode = VIGetConfiguredMode();
    const u8* fb = (const u8*)VIGetCurrentFrameBuffer();
    if (!mode || !fb || !path) {
        return false;
    }
    u16 px, py, pw, ph;
    VIGetPan(&px, &py, &pw, &ph);
    int stride = mode->fbWidth;
    int lines = mode->xfbHeight;
    if (px + pw > stride) {
        pw = (u16)(stride - px);
    }
    if (py + ph > lines) {
        ph = (u16)(lines - py);
    }
    px &= ~1;
    std::vector<u8> rgb((size_t)pw * ph * 3);
    for (int y = 0; y < ph; y++) {
        const u8* line = fb + ((size_t)(py + y) * stride + px) * 2;
        for (int x = 0; x < pw; x++) {
            const u8* pair = line + (x & ~1) * 2;
            int yy = pair[(x & 1) ? 2 : 0] - 16;
            int cb = pair[1] - 128, cr = pair[3] - 128;
            u8* o = &rgb[((size_t)y * pw + x) * 3];
            o[0] = Clamp255((298 * yy + 409 * cr + 128) >> 8);
            o[1] = Clamp255((298 * yy - 100 * cb - 208 * cr + 128) >> 8);
            o[2] = Clamp255((298 * yy + 516 * cb + 128) >> 8);
        }
    }
    FILE* f = fopen(path, "wb");
    if (!f) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, pw, ph, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < ph; y++) {
        png_write_row(png, &rgb[(size_t)y * pw * 3]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

namespace plat {

void Present_Notify(const void* fb) {
    if (fb != VIGetCurrentFrameBuffer()) {
        return;
    }
    gPresented++;
    const PlatformOptions& opt = Platform_GetOptions();
    if (opt.frames < 0 || gPresented < (u32)opt.frames) {
        return;
    }
    // The game loop never ends by itself; the platform ends the run here.
    if (gExitCallback) {
        gExitCallback();
    }
    if (opt.screenshot) {
        if (Platform_WriteScreenshot(opt.screenshot)) {
            printf("screenshot: %s\n", opt.screenshot);
        } else {
            fprintf(stderr, "screenshot: cannot write %s\n", opt.screenshot);
        }
    }
    fflush(stdout);
    fflush(stderr);
    _exit(0);
}

} // namespace plat
