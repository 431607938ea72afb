// The window's settings file: read, written whole, faults reported with
// their line and the defaults standing for them, the user's file never
// overwritten with what could not be understood.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/backend/Settings.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

using plat::Settings;

namespace {

// Tests the settings code with real files in temporary folders: first plain reads and writes, then
// the run's shared settings, and last the path the platform picks at start. The helpers move whole
// files in binary, so a comparison covers the exact bytes. The tests that call Settings_Start
// share one process-wide state. Each gives it a path of its own before touching Settings_Current
// and ends with a null path, so no later test inherits the file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes it, so
// the text is on disk when the function returns. The parent folder must exist already, as ofstream
// makes none.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Compares key by key, then the four window values. A field added to Settings has to be added here
// too, or the round-trip test would not notice its loss.
bool SameSettings(const Settings& a, const Settings& b) {
    for (int k = 0; k < plat::KEY_COUNT; k++) {
        if (a.keys[k] != b.keys[k]) {
            return false;
        }
    }
    return a.width == b.width && a.height == b.height && a.bFullScreen == b.bFullScreen && a.bVsync == b.bVsync;
}

// An environment variable set for one test and put back after it.
class ScopedEnv {
public:
    // A null value means the variable is to be unset for the test.
    ScopedEnv(const char* name, const char* value) : name(name) {
        const char* old = getenv(name);
        bHad = old != nullptr;
        // The old value is copied, because the pointer from getenv may stop being valid once
        // setenv or unsetenv runs.
        saved = old ? old : "";
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { bHad ? setenv(name, saved.c_str(), 1) : unsetenv(name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name;
    std::string saved;
    // Tells a variable that was unset from one that was set but empty, which the saved text alone
    // cannot do.
    bool bHad = false;
};

} // namespace

TEST(Settings, AFileWrittenReadsBackAsItWasAndAMissingOneGivesTheDefaults) {
    TestFolder folder;
    // The folder is made with the file.
    std::string path = folder.File("config/qegame/settings.ini");
    Settings s;
    std::string messages;
    // A missing file has a result of its own and gives no message, so a first run is not reported
    // as a fault.
    EXPECT_EQ(plat::Settings_Read(path.c_str(), &s, &messages), plat::SETTINGS_NO_FILE);
    EXPECT_TRUE(SameSettings(s, Settings()));
    EXPECT_EQ(messages, "");
    EXPECT_EQ(s.keys[plat::KEY_STICK_UP], "W");
    EXPECT_EQ(s.keys[plat::KEY_START], "Return");
    EXPECT_EQ(s.keys[plat::KEY_RESET], "F12");

    s.width = 1000;
    s.height = 750;
    s.bFullScreen = true;
    s.bVsync = false;
    s.keys[plat::KEY_A] = "Left Shift";
    s.keys[plat::KEY_Z] = ""; // no key
    std::string why;
    ASSERT_TRUE(plat::Settings_Write(path.c_str(), s, &why)) << why;
    std::string text = ReadFile(path);
    // Each entry is looked for separately, so their order is not fixed here. The newline in the
    // pattern keeps "width = 1000" from matching a longer number. Keys the test never changed,
    // such as stick-up, must be there as well: the file holds all these values, not just the
    // changes.
    for (const char* line : {"[window]\n", "width = 1000\n", "height = 750\n", "fullscreen = true\n",
                             "vsync = false\n", "[keys]\n", "a = Left Shift\n", "z = \n", "stick-up = W\n",
                             "c-stick-left = J\n", "dpad-right = Right\n", "reset = F12\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
    }
    Settings back;
    EXPECT_EQ(plat::Settings_Read(path.c_str(), &back, &messages), plat::SETTINGS_READ) << messages;
    EXPECT_TRUE(SameSettings(back, s)) << text;
    // No temporary file is left beside it.
    int entries = 0;
    std::string listing;
    for (auto& e : std::filesystem::directory_iterator(folder.File("config/qegame"))) {
        listing += e.path().filename().string() + " ";
        entries++;
    }
    EXPECT_EQ(entries, 1) << listing;
}

TEST(Settings, AFaultIsReportedWithItsLineAndTheDefaultStandsForIt) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[window]\nwidth = 12\n", "line 2: width must be a number of pixels from 64 to 16384, not \"12\""},
        {"[window]\nheight = 480px\n", "line 2: height must be a number of pixels"},
        {"[window]\nfullscreen = maybe\n", "line 2: fullscreen must be true or false, not \"maybe\""},
        {"[window]\nsize = 3\n", "line 2: no entry \"size\" in [window]"},
        {"# fine\n\n[keys]\njump = Space\n", "line 4: no entry \"jump\" in [keys]"},
        {"width = 800\n", "line 1: an entry before [window] or [keys]"},
        {"[window]\nwidth 800\n", "line 2: \"width 800\" is not an entry"},
        {"[audio]\nvolume = 3\n", "line 1: unknown section [audio]"},
        {"[window]\nvsync = \xff\n", "line 2: vsync must be true or false, not \"\\xff\""},
    };
    TestFolder folder;
    std::string path = folder.File("settings.ini");
    // The appended text repeats the [window] header, so that vsync falls in the right section
    // whatever section the case ended in, even the unknown [audio].
    for (const Case& c : cases) {
        // A good entry after the fault is still read.
        WriteFile(path, std::string(c.text) + "[window]\nvsync = no\n");
        Settings s;
        std::string messages;
        EXPECT_EQ(plat::Settings_Read(path.c_str(), &s, &messages), plat::SETTINGS_MALFORMED) << c.text;
        EXPECT_NE(messages.find("settings: \"" + path + "\" " + c.message), std::string::npos)
            << c.text << "\ngave: " << messages;
        // A rejected width falls back to the default 0 and is not moved to the nearest limit: 12
        // does not become 64. The 800 given before any section is dropped in the same way.
        EXPECT_EQ(s.width, 0) << c.text;
        EXPECT_TRUE(s.keys[plat::KEY_A] == "Space") << c.text;
        EXPECT_FALSE(s.bVsync) << c.text;
    }
    // The key name case runs only where a window can be had, so it is kept out of the table above.
    if (plat::Window_Available()) {
        WriteFile(path, "[keys]\nstart = Enterr\n");
        Settings s;
        std::string messages;
        EXPECT_EQ(plat::Settings_Read(path.c_str(), &s, &messages), plat::SETTINGS_MALFORMED);
        EXPECT_NE(messages.find("line 2: \"Enterr\" for start is not a key name"), std::string::npos) << messages;
        EXPECT_EQ(s.keys[plat::KEY_START], "Return");
    }
    // Not a settings file at all: a folder, a huge file.
    std::string big = folder.File("big.ini");
    // The content is one long comment line, which is valid syntax, so the refusal has to come from
    // the size.
    WriteFile(big, std::string(100000, '#'));
    for (const std::string& p : {folder.Path(), big}) {
        Settings s;
        std::string messages;
        EXPECT_EQ(plat::Settings_Read(p.c_str(), &s, &messages), plat::SETTINGS_MALFORMED) << p;
        EXPECT_NE(messages.find("cannot be read"), std::string::npos) << messages;
        EXPECT_TRUE(SameSettings(s, Settings()));
    }
}

TEST(Settings, TheRunWritesAChangeOnceItHasSettledAndLeavesAFaultyFileAlone) {
    TestFolder folder;
    std::string path = folder.File("qegame/settings.ini");
    plat::Settings_Start(path.c_str());
    // Settings_Current gives access to the shared settings themselves; Settings_Changed then
    // announces the edit so that it gets written.
    plat::Settings_Current().width = 800;
    plat::Settings_Current().height = 600;
    plat::Settings_Changed();
    // A window being dragged: no write until the changes stop for a while.
    for (int i = 0; i < 14; i++) {
        plat::Settings_Poll();
    }
    struct stat st;
    EXPECT_NE(stat(path.c_str(), &st), 0) << "written while still changing";
    // The fifteenth poll after the last change does the write. If the settling time changes, the
    // loop of 14 above must change with it.
    plat::Settings_Poll();
    EXPECT_NE(ReadFile(path).find("width = 800\nheight = 600\n"), std::string::npos) << ReadFile(path);

    // Read at the next start; a change waiting at the end is written then.
    plat::Settings_Start(path.c_str());
    EXPECT_EQ(plat::Settings_Current().width, 800);
    plat::Settings_Current().bFullScreen = true;
    plat::Settings_Changed();
    // Flush writes the waiting change at once, without the fifteen polls.
    plat::Settings_Flush();
    EXPECT_NE(ReadFile(path).find("fullscreen = true\n"), std::string::npos) << ReadFile(path);

    // A hand edit with a fault: said at start, and never overwritten.
    const std::string edited = "[window]\nwidth = 900\nheight = 700\nfulscreen = true\n";
    WriteFile(path, edited);
    // The capture has to begin before Settings_Start, since the fault is reported during that
    // call.
    testing::internal::CaptureStderr();
    plat::Settings_Start(path.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 4: no entry \"fulscreen\" in [window]"), std::string::npos) << err;
    EXPECT_NE(err.find("the file is left as it is"), std::string::npos) << err;
    EXPECT_EQ(plat::Settings_Current().width, 900);
    // Full screen was true in the previous run's state, so false here shows that Start begins
    // again from the defaults and then applies the entries it could read, such as width 900.
    EXPECT_FALSE(plat::Settings_Current().bFullScreen);
    plat::Settings_Current().width = 1000;
    plat::Settings_Changed();
    plat::Settings_Flush();
    // The new width lives on in memory only; the file must match the edited text byte for byte.
    EXPECT_EQ(ReadFile(path), edited);

    // No file at all (headless runs): nothing is ever written.
    plat::Settings_Start(nullptr);
    plat::Settings_Changed();
    plat::Settings_Flush();
    EXPECT_TRUE(SameSettings(plat::Settings_Current(), Settings()));
}

TEST(Settings, AFileThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
    TestFolder folder;
    WriteFile(folder.File("file"), "");
    std::string path = folder.File("file/qegame/settings.ini"); // under a file: no folder can be made
    plat::Settings_Start(path.c_str());
    plat::Settings_Current().width = 800;
    // Two rounds of change and flush run under one capture, and the whole output is compared
    // below, so a second message would fail the test.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; i++) {
        plat::Settings_Changed();
        plat::Settings_Flush();
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "settings: cannot write \"" + path + "\" (Not a directory); the window's changes are not kept\n");
    EXPECT_EQ(plat::Settings_Current().width, 800);
    plat::Settings_Start(nullptr);
}

TEST(Settings, TheFileIsInTheConfigFolderAndOnlyAWindowUsesIt) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        {"/x/config", "/h", "/x/config/qegame/settings.ini"},
        {"relative", "/h", "/h/.config/qegame/settings.ini"}, // a relative XDG value is ignored
        {nullptr, "/h", "/h/.config/qegame/settings.ini"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        // Both variables are restored at the end of each pass, so no row sees the values of the
        // one before.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(plat::Settings_DefaultPath(), c.path) << (c.xdg ? c.xdg : "(unset)");
    }

    int code = 0;
    ASSERT_TRUE(TestPlatform_Init({"--headless"}, &code));
    EXPECT_EQ(Platform_GetOptions().settingsFile, nullptr) << "a headless run reads and writes no settings";
    TestFolder folder;
    // Set before the platform starts, because the start picks the path. Being declared after the
    // folder, it is undone before the folder object is destroyed.
    ScopedEnv xdg("XDG_CONFIG_HOME", folder.c_str());
    ASSERT_TRUE(TestPlatform_Init({"--window", "--frames=1"}, &code));
    ASSERT_NE(Platform_GetOptions().settingsFile, nullptr);
    EXPECT_EQ(std::string(Platform_GetOptions().settingsFile), folder.File("qegame/settings.ini"));
    // Leaves the platform with default options for the tests that follow.
    TestPlatform_Restart(PlatformOptions{});
}
