// The demo movie, played before the rest of the demo.
#include "game/demo/DemoMovie.h"

#include "engine/core/QECommandLine.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/core/Video.h"
#include "platform/os.h"

namespace {
Video* gMovie = nullptr;
} // namespace

bool DemoMovie_Start() {
    const char* name = System_GetCommandLineParameter("movie", false);
    // A value that begins with + or - is not taken as a movie name and counts as none.
    if (!name || name[0] == '+' || name[0] == '-') {
        return false;
    }
    // The name "intro" becomes "intro_60" in display mode 1 and "intro_50" in any other mode.
    const char* file = Str_Printf("%s_%d", name, gDisplay.mode == 1 ? 60 : 50);
    gMovie = Video_CreateStreaming(file, nullptr, false, 0, nullptr, 0);
    // A failed start leaves gMovie null, so Update and Draw both answer false.
    if (!gMovie) {
        OSReport("movie %s: cannot be played\n", file);
        return false;
    }
    OSReport("movie %s: %.1f seconds\n", file, Video_GetRemainingTime(gMovie));
    return true;
}

bool DemoMovie_Update() {
    if (!gMovie) {
        return false;
    }
    // A false result means the movie is over. It is destroyed once, and the cleared pointer keeps
    // later calls away from it.
    if (Video_Update(gMovie)) {
        return true;
    }
    OSReport("movie: ended\n");
    Video_Destroy(gMovie);
    gMovie = nullptr;
    return false;
}

bool DemoMovie_Draw() {
    if (!gMovie) {
        return false;
    }
    // 4:3 across the whole width of the 640 x 512 ortho space.
    Video_Draw(gMovie, 0.0f, 16.0f, 640.0f, 496.0f, 0.0f);
    return true;
}
