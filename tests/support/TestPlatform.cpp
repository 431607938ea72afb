/*
 * Starts the platform for tests and remembers it in one flag, so that the plain start runs once,
 * while a restart or a start with arguments runs each time. The heap variants then build an OS
 * heap on the arena.
 */
#include "support/TestPlatform.h"

#include <stdlib.h>

#include <deque>

#include "platform/os.h"
#include "support/TestFolder.h"

namespace {
bool gStarted = false;
}

void TestPlatform_Start() {
    if (!gStarted) {
        Platform_Start(PlatformOptions{});
        gStarted = true;
    }
}

void TestPlatform_Restart(const PlatformOptions& options) {
    Platform_Start(options);
    gStarted = true;
}

namespace {
void MakeOsHeap() {
    // OSInitAlloc takes its bookkeeping from the front of the arena, so the heap must begin at the
    // address it returns.
    void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    OSSetCurrentHeap(OSCreateHeap(lo, OSGetArenaHi()));
}
} // namespace

void TestPlatform_StartOsHeap() {
    TestPlatform_Start();
    MakeOsHeap();
}

void TestPlatform_RestartOsHeap(const PlatformOptions& options) {
    TestPlatform_Restart(options);
    MakeOsHeap();
}

bool TestPlatform_Init(std::vector<std::string> given, int* exitCode, std::vector<std::string>* rest) {
    // The default memory cards are made in the user's data folder, and a
    // window's settings in the config folder: a test's go into folders of
    // its own process.
    static bool bOwnFolders = false;
    if (!bOwnFolders) {
        setenv("XDG_DATA_HOME", TestFolder_Process().File("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", TestFolder_Process().File("config").c_str(), 1);
        bOwnFolders = true;
    }
    // A deque does not move its elements when it grows at the end, so pointers into earlier
    // argument lists stay valid.
    static std::deque<std::vector<std::string>> keep;
    std::vector<std::string>& args = keep.emplace_back(std::move(given));
    args.insert(args.begin(), "qegame");
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int argc = (int)args.size();
    bool ok = Platform_Init(&argc, argv.data(), exitCode);
    if (ok && rest) {
        rest->assign(argv.begin() + 1, argv.begin() + argc);
    }
    // A failed call does not undo an earlier successful start.
    gStarted = gStarted || ok;
    return ok;
}
