// Headless presenting: counts the frames that reach the displayed frame
// buffer, writes a hash line for each (--frame-hashes), ends the run after
// the last one --frames asks for, and writes the displayed frame as a PNG.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/Settings.h"
#include "platform/audio/AudioInternal.h"
#include "platform/os/Internal.h"
#include "platform/platform.h"
#include "platform/vi.h"

namespace {

u32 gPresented = 0;
PlatformExitCallback gExitCallback = nullptr;
bool gWide = false;
bool gWindowFailed = false;
std::vector<u8> gWindowRgb; // reused every frame
FILE* gHashFile = nullptr;
std::string gHashPath; // the file gHashFile writes, or the one that failed to open

inline u8 Clamp255(int v) { return (u8)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The shown part of the displayed buffer: the pan window clipped to the
// buffer, with its left edge on a YCbCr pair.
bool PanWindow(int* px, int* py, int* pw, int* ph, int* stride) {
    const GXRenderModeObj* mode = VIGetConfiguredMode();
    if (!mode) {
        return false;
    }
    u16 x, y, w, h;
    VIGetPan(&x, &y, &w, &h);
    *stride = mode->fbWidth;
    int lines = mode->xfbHeight;
    *px = x & ~1;
    *py = y;
    *pw = x + w > *stride ? *stride - x : w;
    *ph = y + h > lines ? lines - y : h;
    if (*pw < 0) {
        *pw = 0;
    }
    if (*ph < 0) {
        *ph = 0;
    }
    return true;
}

void CloseHashFile() {
    if (gHashFile) {
        plat::Output_Close(gHashFile, "--frame-hashes", gHashPath.c_str());
        gHashFile = nullptr;
    }
}

void WriteFrameHash(const char* path) {
    if (gHashPath != path) {
        CloseHashFile();
        gHashPath = path;
        gHashFile = plat::Output_Open(path);
        if (!gHashFile) {
            plat::Output_Failed("--frame-hashes", path, errno);
        }
    }
    if (!gHashFile) {
        return;
    }
    // A line at a time, so that the file is whole whenever the run ends.
    fprintf(gHashFile, "%u %016llx\n", gPresented, (unsigned long long)Platform_HashDisplayedFrame());
    if (fflush(gHashFile) != 0 || ferror(gHashFile)) {
        plat::Output_Failed("--frame-hashes", path, errno);
        fclose(gHashFile);
        gHashFile = nullptr;
    }
}

} // namespace

void Platform_SetExitCallback(PlatformExitCallback callback) { gExitCallback = callback; }

void Platform_SetWidescreen(bool bWide) {
    if (bWide != gWide && plat::Window_IsOpen()) {
        // The window is re-made at the new shape by the next frame.
        plat::Window_Close();
    }
    gWide = bWide;
}

u32 Platform_GetPresentedFrames() { return gPresented; }

u64 Platform_HashDisplayedFrame() {
    const u8* fb = (const u8*)VIGetCurrentFrameBuffer();
    int px, py, pw, ph, stride;
    if (!fb || !PanWindow(&px, &py, &pw, &ph, &stride)) {
        return 0;
    }
    u64 h = 0xcbf29ce484222325ull;
    for (int y = 0; y < ph; y++) {
        const u8* line = fb + ((size_t)(py + y) * stride + px) * 2;
        for (int i = 0; i < pw * 2; i++) {
            h = (h ^ line[i]) * 0x100000001b3ull;
        }
    }
    return h;
}

namespace plat {

bool Present_XfbToRgb(const void* fbPtr, std::vector<u8>* out, int* width, int* height) {
    const u8* fb = (const u8*)fbPtr;
    int px, py, pw, ph, stride;
    if (!fb || !PanWindow(&px, &py, &pw, &ph, &stride)) {
        return false;
    }
    std::vector<u8>& rgb = *out;
    rgb.resize((size_t)pw * ph * 3);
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
    *width = pw;
    *height = ph;
    return true;
}

} // namespace plat

namespace {

// Kept apart from the caller so that nothing lives across the long jump.
bool WritePng(FILE* f, const u8* rgb, u32 pw, u32 ph) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, pw, ph, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (u32 y = 0; y < ph; y++) {
        png_write_row(png, &rgb[(size_t)y * pw * 3]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

namespace {

// rgb (w x h) stretched to outW x outH, nearest pixel, as the window does.
std::vector<u8> Stretch(const std::vector<u8>& rgb, int w, int h, int outW, int outH) {
    std::vector<u8> out((size_t)outW * outH * 3);
    for (int y = 0; y < outH; y++) {
        const u8* line = &rgb[(size_t)((long)y * h / outH) * w * 3];
        for (int x = 0; x < outW; x++) {
            memcpy(&out[((size_t)y * outW + x) * 3], line + (size_t)((long)x * w / outW) * 3, 3);
        }
    }
    return out;
}

// Writes the displayed frame as a PNG, stretched to outW x outH unless 0;
// false with the host's error (0 when there is no frame to write).
bool WriteScreenshot(const char* path, int outW, int outH, int* error) {
    *error = 0;
    std::vector<u8> rgb;
    int w = 0, h = 0;
    if (!path || !plat::Present_XfbToRgb(VIGetCurrentFrameBuffer(), &rgb, &w, &h) || w <= 0 || h <= 0) {
        return false;
    }
    if (outW > 0 && outH > 0 && (outW != w || outH != h)) {
        rgb = Stretch(rgb, w, h, outW, outH);
        w = outW;
        h = outH;
    }
    FILE* f = plat::Output_Open(path);
    if (!f) {
        *error = errno;
        return false;
    }
    bool ok = WritePng(f, rgb.data(), (u32)w, (u32)h) && fflush(f) == 0 && !ferror(f);
    if (!ok) {
        *error = errno ? errno : EIO;
    }
    if (fclose(f) != 0) {
        *error = errno;
        ok = false;
    }
    return ok;
}

// A screenshot the run was asked for: logged when written, else a failed
// output that ends the run.
void TakeScreenshot(const char* what, const char* path, int outW = 0, int outH = 0) {
    int error = 0;
    errno = 0;
    if (WriteScreenshot(path, outW, outH, &error)) {
        fprintf(stderr, "screenshot: %s\n", path);
    } else {
        plat::Output_Failed(what, path, error);
    }
}

} // namespace

bool Platform_WriteScreenshot(const char* path) {
    int error;
    return WriteScreenshot(path, 0, 0, &error);
}

namespace plat {

namespace {

// The screenshot key: the picture as the window shows it (its shape and
// size, without the bars), a PNG named for the host's date and time in the
// data folder's screenshots.
void WriteDatedScreenshot() {
    std::string folder = DataFolder();
    std::string why;
    if (folder.empty() || !MakeFolders((folder += "/screenshots").c_str(), &why)) {
        fprintf(stderr, "screenshot: no folder for screenshots (%s)\n", folder.empty() ? "no data folder" : why.c_str());
        return;
    }
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char name[64];
    strftime(name, sizeof(name), "/qegame-%Y%m%d-%H%M%S", &local);
    std::string path = folder + name;
    // Two in one second get a number.
    std::string file = path + ".png";
    for (int n = 2; access(file.c_str(), F_OK) == 0 && n < 100; n++) {
        file = path + "-" + std::to_string(n) + ".png";
    }
    int w = gWide ? 854 : 640, h = 480;
    Window_PictureSize(&w, &h);
    TakeScreenshot("screenshot", file.c_str(), w, h);
}

} // namespace

void Present_Notify(const void* fb) {
    if (fb != VIGetCurrentFrameBuffer()) {
        return;
    }
    gPresented++;
    const PlatformOptions& opt = Platform_GetOptions();
    if (opt.frameHashes) {
        WriteFrameHash(opt.frameHashes);
    } else if (gHashFile) {
        CloseHashFile();
        gHashPath.clear();
    }
    if (gPresented == 1 && opt.bHeadless && opt.frames < 0 && Program_FromCommandLine()) {
        fprintf(stderr, "running headless until stopped (Ctrl+C); --frames N ends the run after N frames\n");
    }
    bool bClosed = false;
    if (!opt.bHeadless && Window_Available() && !gWindowFailed) {
        if (!Window_IsOpen() && !Window_Open(gWide, !Clock_IsVirtual() && Settings_Current().bVsync)) {
            gWindowFailed = true;
            if (opt.frames < 0) {
                fprintf(stderr, "window: running headless until stopped (Ctrl+C)\n");
            }
        }
        std::vector<u8>& rgb = gWindowRgb;
        int w = 0, h = 0;
        if (Window_IsOpen() && Present_XfbToRgb(fb, &rgb, &w, &h)) {
            Window_Show(rgb.data(), w, h);
        }
        bClosed = Window_IsOpen() && Window_PollQuit();
        if (Window_TakeScreenshotRequest()) {
            WriteDatedScreenshot();
        }
    }
    if (!bClosed && !Output_AnyFailed() && (opt.frames < 0 || gPresented < (u32)opt.frames)) {
        return;
    }
    // The game loop never ends by itself; the platform ends the run here,
    // once every output file is whole or has said why it is not.
    if (opt.screenshot) {
        TakeScreenshot("--screenshot", opt.screenshot);
    }
    CloseHashFile();
    Audio_CloseWav();
    int code = Output_ReportFailures() ? 1 : 0;
    if (gExitCallback) {
        gExitCallback();
    }
    if (Window_IsOpen()) {
        Window_Close();
    }
    fflush(stdout);
    fflush(stderr);
    _exit(code);
}

} // namespace plat

#ifndef QE_HAVE_SDL2
// Built without SDL2: there is no window.
namespace plat {
bool Window_Available() { return false; }
bool Window_Open(bool, bool) { return false; }
bool Window_IsOpen() { return false; }
void Window_Show(const u8*, int, int) {}
bool Window_ReadBack(std::vector<u8>*, int*, int*) { return false; }
bool Window_PollQuit() { return false; }
bool Window_TakeScreenshotRequest() { return false; }
bool Window_PictureSize(int*, int*) { return false; }
void Window_Close() {}
bool Window_KeyKnown(const char*) { return true; }
} // namespace plat
#endif
