// The SDL window under a virtual X server: what it shows is the external
// frame buffer's picture stretched to the window. Skips when the build has
// no SDL2 or no X server can be found or started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/vi.h"
#include "support/Xvfb.h"

namespace {

constexpr int kSkip = 77;

// Runs in a child process, so that the display libraries' own state and
// leaks stay out of the test program; returns the exit code.
int ShowAndReadBack(bool bWide, std::string* message) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto fail = [&](const std::string& m, int code) {
            ssize_t w = write(fds[1], m.data(), m.size());
            (void)w;
            _exit(code);
        };
        setenv("SDL_RENDER_DRIVER", "software", 1);
        if (!plat::Window_Open(bWide)) {
            fail("no window", kSkip);
        }
        // A 512 x 448 picture: left half red, right half blue, a green
        // top band of 64 lines.
        std::vector<u8> rgb(512 * 448 * 3, 0);
        for (int y = 0; y < 448; y++) {
            for (int x = 0; x < 512; x++) {
                u8* p = &rgb[(y * 512 + x) * 3];
                if (y < 64) {
                    p[1] = 255;
                } else if (x < 256) {
                    p[0] = 255;
                } else {
                    p[2] = 255;
                }
            }
        }
        plat::Window_Show(rgb.data(), 512, 448);
        std::vector<u8> shown;
        int w = 0, h = 0;
        if (!plat::Window_ReadBack(&shown, &w, &h)) {
            fail("no read-back", 1);
        }
        int wantW = bWide ? 854 : 640;
        if (w != wantW || h != 480) {
            fail("window " + std::to_string(w) + "x" + std::to_string(h), 1);
        }
        auto at = [&](int x, int y) {
            const u8* p = &shown[((size_t)y * w + x) * 3];
            return ((u32)p[0] << 16) | ((u32)p[1] << 8) | p[2];
        };
        struct Probe {
            int x, y;
            u32 rgb;
        } probes[] = {{w / 4, 200, 0xFF0000},     {w * 3 / 4, 200, 0x0000FF}, {w / 2, 30, 0x00FF00},
                      {w / 2 - 2, 300, 0xFF0000}, {w / 2 + 2, 300, 0x0000FF}, {w - 1, 479, 0x0000FF}};
        for (const Probe& p : probes) {
            if (at(p.x, p.y) != p.rgb) {
                char m[96];
                snprintf(m, sizeof(m), "pixel (%d, %d) is %06X, not %06X", p.x, p.y, at(p.x, p.y), p.rgb);
                fail(m, 1);
            }
        }
        bool bQuit = plat::Window_PollQuit();
        plat::Window_Close();
        fail(bQuit ? "quit without being asked" : "", bQuit ? 1 : 0);
    }
    close(fds[1]);
    char buf[256] = {};
    ssize_t n = read(fds[0], buf, sizeof(buf) - 1);
    close(fds[0]);
    *message = n > 0 ? std::string(buf, (size_t)n) : "";
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(GxWindow, ShowsThePictureStretchedToTheWindow) {
    if (!plat::Window_Available()) {
        GTEST_SKIP() << "built without SDL2";
    }
    // Always a private server: the test must not open windows on a desktop.
    std::string display;
    pid_t xvfb = Xvfb_Start(&display);
    if (xvfb < 0) {
        GTEST_SKIP() << "Xvfb cannot be started";
    }
    const char* old = getenv("DISPLAY");
    std::string saved = old ? old : "";
    setenv("DISPLAY", display.c_str(), 1);
    for (bool bWide : {false, true}) {
        std::string message;
        int code = ShowAndReadBack(bWide, &message);
        if (code == kSkip) {
            ADD_FAILURE() << "no window on " << display << ": " << message;
            break;
        }
        EXPECT_EQ(code, 0) << (bWide ? "16:9: " : "4:3: ") << message;
    }
    if (old) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    Xvfb_Stop(xvfb);
}
