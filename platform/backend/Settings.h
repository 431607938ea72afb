// The window's settings file, kept between runs: the window's size, full
// screen, vsync and the keyboard's map onto pad port 0.
//
// It lives at $XDG_CONFIG_HOME/qegame/settings.ini, else
// ~/.config/qegame/settings.ini, and is read only by runs that show a window
// (headless runs and tests neither read nor write it unless a test names a
// file of its own). The format is INI:
//
//   [window]
//   width = 640         the window's size when not full screen, 64 to 16384
//   height = 480
//   fullscreen = false  true or false (also yes/no, on/off, 1/0)
//   vsync = true        presents wait for the display (real clock only)
//   [keys]              a key for each input of pad port 0, by the key's
//   stick-up = W        name ("W", "Space", "Return", "Left Shift",
//   ...                 "Keypad 8"); empty: no key. The entries and their
//                       defaults: stick-up W, stick-down S, stick-left A,
//                       stick-right D, c-stick-up I, c-stick-down K,
//                       c-stick-left J, c-stick-right L, dpad-up Up,
//                       dpad-down Down, dpad-left Left, dpad-right Right,
//                       a Space, b B, x X, y Y, z Z, start Return, l Q, r E,
//                       reset F12 (the console's reset button)
//
// '#' or ';' begins a comment line. What is wrong in the file (an unknown
// section, entry or key name, a bad value, a line that is no entry) is
// reported with its line number, the default stands for it, and the file
// is then left as it is for the rest of the run, so that a hand edit is
// never overwritten by what the program could not understand.
#pragma once

#include <string>

namespace plat {

// The pad inputs of port 0 that keys stand for, in the file's order.
enum SettingsKey {
    KEY_STICK_UP,
    KEY_STICK_DOWN,
    KEY_STICK_LEFT,
    KEY_STICK_RIGHT,
    KEY_C_STICK_UP,
    KEY_C_STICK_DOWN,
    KEY_C_STICK_LEFT,
    KEY_C_STICK_RIGHT,
    KEY_DPAD_UP,
    KEY_DPAD_DOWN,
    KEY_DPAD_LEFT,
    KEY_DPAD_RIGHT,
    KEY_A,
    KEY_B,
    KEY_X,
    KEY_Y,
    KEY_Z,
    KEY_START,
    KEY_L,
    KEY_R,
    KEY_RESET, // the console's reset button
    KEY_COUNT,
};

struct Settings {
    int width = 0; // the window's size when not full screen; 0: the picture's own (640 or 854 x 480)
    int height = 0;
    bool bFullScreen = false;
    bool bVsync = true;
    std::string keys[KEY_COUNT]; // key names (the window library's); empty: no key
    Settings();
};

// The entry's name in [keys] ("stick-up") and its default key ("W").
const char* Settings_KeyEntry(int key);
const char* Settings_DefaultKey(int key);

// $XDG_CONFIG_HOME/qegame/settings.ini, else ~/.config/qegame/settings.ini;
// empty when neither variable is set to an absolute path.
std::string Settings_DefaultPath();

enum SettingsRead {
    SETTINGS_NO_FILE,   // no file: the defaults, nothing said
    SETTINGS_READ,      // every entry understood
    SETTINGS_MALFORMED, // messages say what was wrong; defaults stand for it
};
// Reads a settings file into out (defaults first). Each problem appends a
// line to messages, naming the file and the line.
SettingsRead Settings_Read(const char* path, Settings* out, std::string* messages);
// Writes the file whole or not at all (a temporary file beside it, renamed
// over it), making its folder; false with the reason.
bool Settings_Write(const char* path, const Settings& settings, std::string* why);

// ---- the run's settings
// Reads the run's file (null: none; defaults, never written) and prints
// what was wrong in it to standard error.
void Settings_Start(const char* path);
// The settings in force (the window changes them).
Settings& Settings_Current();
// The window changed a setting: written once changes have stopped for a few
// frames (Settings_Poll), or at Settings_Flush.
void Settings_Changed();
// Once a presented frame, from the window.
void Settings_Poll();
// Writes a pending change now (the window closes, the program restarts).
void Settings_Flush();

} // namespace plat
