// The SDL2 window: shows the external frame buffer stretched to a 4:3 or
// 16:9 picture, kept in shape with black bars when the window is resized or
// full screen; its size and full screen are kept in the settings file.
#include <SDL.h>

#include <cstdio>

#include "platform/backend/Backend.h"
#include "platform/backend/Settings.h"
#include "platform/pad/PadInternal.h"

namespace plat {

namespace {

// Window_Open starts SDL's video, a window and a renderer, or cleans up and returns false.
// Window_Show then copies each RGB frame into one streaming texture, draws it and presents it,
// while Window_ReadBack draws the same texture again to read the output's pixels. Window_PollQuit
// empties the event queue and turns keys and size changes into a quit, a screenshot request or
// changed settings. All of them work on the globals below, and a null gRenderer makes showing and
// reading do nothing.
SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
// The size gTexture was created with; a frame of another size makes Window_Show create it anew.
int gTexW = 0, gTexH = 0;
bool gWide = false;
// Set by F10 and cleared when taken, so several presses between two takes count as one.
bool gScreenshotAsked = false;
int gLastW = 0, gLastH = 0; // the window's size as last seen

// The picture's rectangle in an output of w x h: as large as fits, centred.
SDL_Rect PictureRect(int w, int h) {
    int aw = gWide ? 16 : 4, ah = gWide ? 9 : 3;
    SDL_Rect r;
    // Compares w/h with aw/ah without fractions. For 1920 x 1080 at 4:3, 5760 > 4320, so the
    // height limits: the picture is 1440 wide with a bar of 240 on each side.
    if ((long)w * ah > (long)h * aw) {
        r.h = h;
        r.w = (int)((long)h * aw / ah);
    } else {
        r.w = w;
        r.h = (int)((long)w * ah / aw);
    }
    // The window's starting sizes (640 x 480, 854 x 480) are the picture.
    if (r.w > w - 2 && r.h == h) {
        // 854 x 480 at 16:9 gives a width of 7680 / 9 = 853; widening it to 854 avoids a black
        // column one pixel wide.
        r.w = w;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// Fills the back buffer only; presenting is left to the caller, so that Window_ReadBack can read
// in between.
void Draw() {
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    // Clears the whole output, which makes the bars; without a texture the window is plain black.
    SDL_RenderClear(gRenderer);
    int w = 0, h = 0;
    if (gTexture && SDL_GetRendererOutputSize(gRenderer, &w, &h) == 0) {
        SDL_Rect r = PictureRect(w, h);
        SDL_RenderCopy(gRenderer, gTexture, nullptr, &r);
    }
}

// The desktop full screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this one test covers
// both kinds.
bool IsFullScreen() { return (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN) != 0; }

void ToggleFullScreen() {
    bool bFull = IsFullScreen();
    if (SDL_SetWindowFullscreen(gWindow, bFull ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        fprintf(stderr, "window: cannot change to %s: %s\n", bFull ? "a window" : "full screen", SDL_GetError());
        return;
    }
    // Changed only after SDL has switched, so a failed switch leaves the setting as the window is.
    Settings_Current().bFullScreen = !bFull;
    Settings_Changed();
}

// A size the user gave the window; full screen's is the screen's, not kept.
void NoteSize(int w, int h) {
    Settings& s = Settings_Current();
    // Window_Open records the starting size, so an event that merely repeats it does not store the
    // default size as the user's choice.
    bool bNew = w != gLastW || h != gLastH;
    gLastW = w;
    gLastH = h;
    if (!bNew || IsFullScreen() || (s.width == w && s.height == h)) {
        return;
    }
    s.width = w;
    s.height = h;
    Settings_Changed();
}

} // namespace

bool Window_Available() { return true; }

bool Window_IsOpen() { return gWindow != nullptr; }

bool Window_Open(bool bWide, bool bVsync) {
    if (gWindow) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "window: %s; running headless\n", SDL_GetError());
        return false;
    }
    // Nearest scaling keeps the picture's pixels sharp and the read-back
    // exact.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    gWide = bWide;
    const Settings& settings = Settings_Current();
    int w = bWide ? 854 : 640, h = 480;
    // A saved size counts only when both sides are positive; otherwise the default for the
    // picture's shape stands.
    if (settings.width > 0 && settings.height > 0) {
        w = settings.width;
        h = settings.height;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (settings.bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    gWindow = SDL_CreateWindow("QE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (gWindow) {
        gRenderer = SDL_CreateRenderer(gWindow, -1, bVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    }
    if (!gWindow || !gRenderer) {
        fprintf(stderr, "window: %s; running headless\n", SDL_GetError());
        // Copes with a half-finished opening, since it tests each handle; the error is printed
        // first, before more SDL calls can replace it.
        Window_Close();
        return false;
    }
    gScreenshotAsked = false;
    SDL_GetWindowSize(gWindow, &gLastW, &gLastH);
    return true;
}

void Window_Show(const u8* rgb, int width, int height) {
    if (!gRenderer || width <= 0 || height <= 0) {
        return;
    }
    if (!gTexture || gTexW != width || gTexH != height) {
        if (gTexture) {
            SDL_DestroyTexture(gTexture);
        }
        gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
        // Recorded even if the creation failed: the null gTexture alone makes the next frame try
        // again.
        gTexW = width;
        gTexH = height;
    }
    if (gTexture) {
        // The rows are packed without padding, three bytes a pixel: 640 pixels make a pitch of
        // 1920.
        SDL_UpdateTexture(gTexture, nullptr, rgb, width * 3);
    }
    Draw();
    SDL_RenderPresent(gRenderer);
}

bool Window_ReadBack(std::vector<u8>* rgb, int* width, int* height) {
    if (!gRenderer) {
        return false;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(gRenderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return false;
    }
    // The back buffer is undefined after a present: draw the frame again.
    Draw();
    // Holds the whole output, bars included; Window_PictureSize gives the size of the picture
    // alone.
    rgb->resize((size_t)w * h * 3);
    bool ok = SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb->data(), w * 3) == 0;
    SDL_RenderPresent(gRenderer);
    *width = w;
    *height = h;
    return ok;
}

bool Window_PictureSize(int* width, int* height) {
    int w = 0, h = 0;
    if (!gRenderer || SDL_GetRendererOutputSize(gRenderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return false;
    }
    SDL_Rect r = PictureRect(w, h);
    *width = r.w;
    *height = r.h;
    return true;
}

bool Window_PollQuit() {
    bool bQuit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            bQuit = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            NoteSize(e.window.data1, e.window.data2);
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            // Key repeats are already filtered out, so holding F11 switches once rather than back
            // and forth.
            SDL_Keycode key = e.key.keysym.sym;
            const std::string& reset = Settings_Current().keys[KEY_RESET];
            // The reset key is matched by its place on the keyboard, the fixed keys below by their
            // symbol. An empty name means no reset key.
            if (!reset.empty() && e.key.keysym.scancode == SDL_GetScancodeFromName(reset.c_str())) {
                Pad_NoteHostResetPress();
            }
            if (key == SDLK_ESCAPE) {
                bQuit = true;
            } else if (key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                ToggleFullScreen();
            } else if (key == SDLK_F10) {
                gScreenshotAsked = true;
            }
        }
    }
    Settings_Poll();
    return bQuit;
}

bool Window_TakeScreenshotRequest() {
    bool b = gScreenshotAsked;
    gScreenshotAsked = false;
    return b;
}

void Window_Close() {
    Settings_Flush();
    // The texture goes before its renderer, because SDL frees a renderer's textures along with it.
    if (gTexture) {
        SDL_DestroyTexture(gTexture);
        gTexture = nullptr;
    }
    if (gRenderer) {
        SDL_DestroyRenderer(gRenderer);
        gRenderer = nullptr;
    }
    if (gWindow) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

bool Window_KeyKnown(const char* name) { return SDL_GetScancodeFromName(name) != SDL_SCANCODE_UNKNOWN; }

} // namespace plat
