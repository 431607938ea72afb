// The game as make run starts it at a desktop, under a virtual X server:
// the window opens and shows the game, keeps the picture's 4:3 shape with
// black bars when resized, goes full screen on F11 and back on Alt+Enter,
// starts the game again from start-up on F12 (the reset button), and ends
// on Escape with the run's summary; F10 writes the picture as shown, and the
// window keeps its size, full screen and keys in its settings file. Keys go
// in through the XTEST extension, as a keyboard's would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "game/demo/GameProcess.h"
#include "support/Golden.h"
#include "support/TestFolder.h"
#include "support/TestLimits.h"
#include "support/Xvfb.h"

#ifdef QE_TEST_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

const int kScreenW = 1280, kScreenH = 720; // wider than 4:3, so full screen has bars

using Clock = std::chrono::steady_clock;

bool WaitFor(Clock::time_point deadline, const std::function<bool()>& done) {
    while (!done()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The game's window: a mapped child of the root named "QE"; 0 when none.
Window FindGameWindow(Display* d) {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) {
        return 0;
    }
    for (unsigned i = 0; i < count && !found; i++) {
        XWindowAttributes a;
        char* name = nullptr;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && XFetchName(d, children[i], &name) &&
            name) {
            if (std::string(name) == "QE") {
                found = children[i];
            }
            XFree(name);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

bool Size(Display* d, Window w, int* width, int* height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) {
        return false;
    }
    *width = a.width;
    *height = a.height;
    return true;
}

// The columns of the window that hold a pixel that is not black: the
// picture's left and right edge (the bars are black). False when nothing
// is lit.
bool LitColumns(Display* d, Window w, int* left, int* right, int* width, int* height) {
    if (!Size(d, w, width, height)) {
        return false;
    }
    XImage* img = XGetImage(d, w, 0, 0, (unsigned)*width, (unsigned)*height, AllPlanes, ZPixmap);
    if (!img) {
        return false;
    }
    *left = *width;
    *right = -1;
    for (int y = 0; y < *height; y += 2) {
        for (int x = 0; x < *width; x++) {
            if ((XGetPixel(img, x, y) & 0xFFFFFF) != 0) {
                *left = x < *left ? x : *left;
                *right = x > *right ? x : *right;
            }
        }
    }
    XDestroyImage(img);
    return *right >= 0;
}

// The picture fills the largest 4:3 rectangle of the window, centred: its
// lit columns lie inside it and reach near both its edges (the demo's
// picture has content across its width).
::testing::AssertionResult KeepsItsShape(Display* d, Window w) {
    int left, right, width, height;
    if (!LitColumns(d, w, &left, &right, &width, &height)) {
        return ::testing::AssertionFailure() << "nothing shown";
    }
    int pictureW = width * 3 > height * 4 ? height * 4 / 3 : width;
    int x0 = (width - pictureW) / 2, x1 = x0 + pictureW - 1;
    int slack = pictureW / 16;
    if (left < x0 || right > x1 || left > x0 + slack || right < x1 - slack) {
        return ::testing::AssertionFailure() << "window " << width << "x" << height << ": lit columns " << left << ".."
                                             << right << ", the picture should span " << x0 << ".." << x1;
    }
    return ::testing::AssertionSuccess();
}

void Press(Display* d, Window w, KeySym sym, KeySym modifier = 0) {
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    KeyCode key = XKeysymToKeycode(d, sym), mod = modifier ? XKeysymToKeycode(d, modifier) : 0;
    if (mod) {
        XTestFakeKeyEvent(d, mod, True, 0);
    }
    XTestFakeKeyEvent(d, key, True, 0);
    XFlush(d);
    // Held over a few of the game's frames: the reset button is read once
    // a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeKeyEvent(d, key, False, 0);
    if (mod) {
        XTestFakeKeyEvent(d, mod, False, 0);
    }
    XFlush(d);
}

// The next event that matches, read within the deadline.
bool NextEvent(Display* d, Clock::time_point deadline, const std::function<bool(const XEvent&)>& wanted) {
    return WaitFor(deadline, [&] {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (wanted(e)) {
                return true;
            }
        }
        return false;
    });
}

// Xvfb has no window manager: the test stands in for one where full screen
// is concerned. A window asks for it as the desktop's convention says, with
// a _NET_WM_STATE message to the root window (add or remove
// _NET_WM_STATE_FULLSCREEN); the manager then gives it the whole screen.
bool FullScreenAsked(Display* d, Window w, Clock::time_point deadline, bool bOn) {
    Atom state = XInternAtom(d, "_NET_WM_STATE", False), full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    return NextEvent(d, deadline, [&](const XEvent& e) {
        return e.type == ClientMessage && e.xclient.window == w && e.xclient.message_type == state &&
               e.xclient.data.l[0] == (bOn ? 1 : 0) &&
               ((Atom)e.xclient.data.l[1] == full || (Atom)e.xclient.data.l[2] == full);
    });
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines of text that start with a prefix.
int LinesStartingWith(const std::string& text, const std::string& prefix) {
    int n = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        n += text.compare(at, prefix.size(), prefix) == 0;
        if (text.find('\n', at) == std::string::npos) {
            break;
        }
    }
    return n;
}

} // namespace

TEST(DemoWindow, OpensKeepsItsShapeGoesFullScreenRestartsOnResetAndEndsOnEscape) {
    std::string display;
    pid_t xvfb = Xvfb_Start(&display, kScreenW, kScreenH);
    if (xvfb < 0) {
        GTEST_SKIP() << "Xvfb cannot be started";
    }
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        Xvfb_Stop(xvfb);
        GTEST_SKIP() << "the X server on " << display << " cannot be reached";
    }
    int eventBase, errorBase, major, minor;
    ASSERT_TRUE(XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor)) << "Xvfb without XTEST";
    XSetErrorHandler(IgnoreErrors);

    TestFolder folder;
    GameProcess game;
    game.dir = folder.Path();
    // What is checked here is the window's behaviour on the real clock, which
    // needs frames at the real pace: under the memory checker the game runs
    // natively.
    game.bChecked = false;
    // As make run starts it at a desktop: a window, on the real clock.
    game.args = {"--disc=" QE_DEMO_DISC};
    // SDL's own software renderer: what it shows does not hang on the GL
    // stack's threads of a loaded machine.
    game.env = {"DISPLAY=" + display, "XDG_DATA_HOME=" + folder.File("data"), "SDL_AUDIODRIVER=dummy",
                "SDL_RENDER_DRIVER=software"};
    ASSERT_TRUE(GameProcess_Start(&game));
    auto deadline = Clock::now() + std::chrono::seconds(Test_TimeoutSeconds() - 4);
    auto log = [&] { return "\nstdout:\n" + GameProcess_Out(game) + "\nstderr:\n" + GameProcess_Err(game); };

    Window w = 0;
    int width = 0, height = 0;
    // Found again each time: SDL may make the window anew while it sets up
    // its renderer.
    bool bShown = WaitFor(deadline, [&] {
        w = FindGameWindow(d);
        return w && KeepsItsShape(d, w);
    });
    ASSERT_TRUE(bShown) << "no window with the game's picture: " << (w ? KeepsItsShape(d, w).message() : "") << log();
    EXPECT_TRUE(Size(d, w, &width, &height) && width == 640 && height == 480) << width << "x" << height;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSelectInput(d, w, StructureNotifyMask);

    // Wider, then taller than 4:3: bars at the sides, then above and below.
    // At the screen's corner, so that all of it can be read back.
    for (auto [newW, newH] : {std::pair{1000, 480}, std::pair{640, 700}}) {
        XMoveResizeWindow(d, w, 0, 0, (unsigned)newW, (unsigned)newH);
        XSync(d, False);
        bool bResized = WaitFor(deadline, [&, newW = newW, newH = newH] {
            return Size(d, w, &width, &height) && width == newW && height == newH && KeepsItsShape(d, w);
        });
        EXPECT_TRUE(bResized) << newW << "x" << newH << ": " << KeepsItsShape(d, w).message();
    }

    Press(d, w, XK_F11);
    ASSERT_TRUE(FullScreenAsked(d, w, deadline, true)) << "F11 did not ask for full screen" << log();
    XMoveResizeWindow(d, w, 0, 0, kScreenW, kScreenH);
    XSync(d, False);
    bool bFull = WaitFor(deadline, [&] { return Size(d, w, &width, &height) && KeepsItsShape(d, w); });
    EXPECT_TRUE(bFull) << "full screen: " << KeepsItsShape(d, w).message();
    Press(d, w, XK_Return, XK_Alt_L);
    EXPECT_TRUE(FullScreenAsked(d, w, deadline, false)) << "Alt+Enter did not leave full screen" << log();

    // The reset button: the window goes with the process's old image, and
    // the game starts again with a new one (the server may reuse its id).
    Press(d, w, XK_F12);
    bool bGone = NextEvent(d, deadline, [&](const XEvent& e) { return e.type == DestroyNotify && e.xdestroywindow.window == w; });
    ASSERT_TRUE(bGone) << "the window stayed after F12" << log();
    w = 0;
    bool bRestarted = WaitFor(deadline, [&] {
        w = FindGameWindow(d);
        return w && KeepsItsShape(d, w);
    });
    ASSERT_TRUE(bRestarted) << "no new window after F12" << log();
    EXPECT_NE(GameProcess_Err(game).find("reset: restart; starting again"), std::string::npos) << log();

    Press(d, w, XK_Escape);
    EXPECT_TRUE(GameProcess_Wait(&game, deadline)) << "still running after Escape" << log();
    EXPECT_EQ(GameProcess_ExitCode(game), 0) << log();
    EXPECT_NE(GameProcess_Out(game).find(" presented, "), std::string::npos) << log();
    XCloseDisplay(d);
    Xvfb_Stop(xvfb);
}

TEST(DemoWindow, F10WritesThePictureAsShownAndTheWindowKeepsItsSettingsAndKeys) {
    std::string display;
    pid_t xvfb = Xvfb_Start(&display, kScreenW, kScreenH);
    if (xvfb < 0) {
        GTEST_SKIP() << "Xvfb cannot be started";
    }
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        Xvfb_Stop(xvfb);
        GTEST_SKIP() << "the X server on " << display << " cannot be reached";
    }
    XSetErrorHandler(IgnoreErrors);

    TestFolder folder;
    // A window wider than 4:3 from the last run, and the reset button on P.
    const std::string settings = folder.File("config/qegame/settings.ini");
    std::filesystem::create_directories(folder.File("config/qegame"));
    std::ofstream(settings) << "[window]\nwidth = 1000\nheight = 600\n[keys]\nreset = P\n";
    GameProcess game;
    game.dir = folder.Path();
    game.bChecked = false; // the real clock's pace, as the test above
    game.args = {"--disc=" QE_DEMO_DISC};
    // The sound library asked for a card no host has: the start a player
    // without a sound device sees.
    game.env = {"DISPLAY=" + display, "XDG_DATA_HOME=" + folder.File("data"), "XDG_CONFIG_HOME=" + folder.File("config"),
                "SDL_AUDIODRIVER=alsa", "ALSA_CARD=qe_no_such_card", "SDL_RENDER_DRIVER=software"};
    ASSERT_TRUE(GameProcess_Start(&game));
    auto deadline = Clock::now() + std::chrono::seconds(Test_TimeoutSeconds() - 4);
    auto log = [&] { return "\nstdout:\n" + GameProcess_Out(game) + "\nstderr:\n" + GameProcess_Err(game); };

    Window w = 0;
    int width = 0, height = 0;
    bool bShown = WaitFor(deadline, [&] {
        w = FindGameWindow(d);
        return w && KeepsItsShape(d, w);
    });
    ASSERT_TRUE(bShown) << "no window with the game's picture" << log();
    EXPECT_TRUE(Size(d, w, &width, &height) && width == 1000 && height == 600) << width << "x" << height;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSelectInput(d, w, StructureNotifyMask);

    // The picture as the window shows it: 800 x 600 between its bars, not
    // the 512 x 448 frame nor the 1000 x 600 window.
    const std::string shots = folder.File("data/qegame/screenshots");
    Press(d, w, XK_F10);
    std::string shot;
    bool bWritten = WaitFor(deadline, [&] {
        std::error_code e;
        for (const auto& f : std::filesystem::directory_iterator(shots, e)) {
            shot = f.path().string();
        }
        return !shot.empty() && GameProcess_Err(game).find("screenshot: " + shot + "\n") != std::string::npos;
    });
    ASSERT_TRUE(bWritten) << "no screenshot logged in " << shots << log();
    int shotW = 0, shotH = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(shot, &shotW, &shotH, &rgb)) << shot;
    EXPECT_EQ(shotW, 800);
    EXPECT_EQ(shotH, 600);
    EXPECT_EQ(GameProcess_Out(game).find("screenshot"), std::string::npos) << "logged on standard output" << log();

    // A new size and full screen go to the file.
    XMoveResizeWindow(d, w, 0, 0, 700, 525);
    XSync(d, False);
    EXPECT_TRUE(WaitFor(deadline, [&] { return ReadFile(settings).find("width = 700\nheight = 525\n") != std::string::npos; }))
        << ReadFile(settings) << log();
    Press(d, w, XK_F11);
    ASSERT_TRUE(FullScreenAsked(d, w, deadline, true)) << "F11 did not ask for full screen" << log();
    EXPECT_TRUE(WaitFor(deadline, [&] { return ReadFile(settings).find("fullscreen = true\n") != std::string::npos; }))
        << ReadFile(settings) << log();
    Press(d, w, XK_Return, XK_Alt_L);
    ASSERT_TRUE(FullScreenAsked(d, w, deadline, false)) << "Alt+Enter did not leave full screen" << log();
    EXPECT_TRUE(WaitFor(deadline, [&] { return ReadFile(settings).find("fullscreen = false\n") != std::string::npos; }))
        << ReadFile(settings) << log();
    EXPECT_NE(ReadFile(settings).find("reset = P\n"), std::string::npos) << "the key map is kept" << ReadFile(settings);

    // The reset button on its new key: the window goes with the process's
    // old image.
    Press(d, w, XK_p);
    bool bGone = NextEvent(d, deadline, [&](const XEvent& e) { return e.type == DestroyNotify && e.xdestroywindow.window == w; });
    ASSERT_TRUE(bGone) << "P did not press the reset button" << log();
    EXPECT_NE(GameProcess_Err(game).find("reset: restart; starting again"), std::string::npos) << log();
    // Started again, the window reads the file: the size it was left at.
    // (Found again until it shows a picture: SDL may make the window anew
    // while it sets up its renderer.)
    bool bRestarted = WaitFor(deadline, [&] {
        int left, right;
        w = FindGameWindow(d);
        return w && LitColumns(d, w, &left, &right, &width, &height) && width == 700 && height == 525;
    });
    EXPECT_TRUE(bRestarted) << "no new window of 700 x 525 after the reset: " << width << "x" << height << log();
    Press(d, w, XK_Escape);
    EXPECT_TRUE(GameProcess_Wait(&game, deadline)) << "still running after Escape" << log();
    EXPECT_EQ(GameProcess_ExitCode(game), 0) << log();

    // A quiet start: no line of the sound library's own, the missing
    // device told once a start (two starts here), no absent screen files.
    const std::string err = GameProcess_Err(game);
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    EXPECT_LE(LinesStartingWith(err, "audio:"), 2) << err;
    EXPECT_EQ(err.find("screen file"), std::string::npos) << err;
    XCloseDisplay(d);
    Xvfb_Stop(xvfb);
}

#else
TEST(DemoWindow, OpensKeepsItsShapeGoesFullScreenRestartsOnResetAndEndsOnEscape) {
    GTEST_SKIP() << "built without Xlib and XTEST (libx11-dev, libxtst-dev), which drive the window";
}
TEST(DemoWindow, F10WritesThePictureAsShownAndTheWindowKeepsItsSettingsAndKeys) {
    GTEST_SKIP() << "built without Xlib and XTEST (libx11-dev, libxtst-dev), which drive the window";
}
#endif
