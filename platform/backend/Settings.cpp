// The window's settings file: read at start by runs with a window, written
// when the window changes it.
#include "platform/backend/Settings.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/os/Internal.h"

namespace plat {

namespace {

// Turns the settings file into a Settings value and back, and holds the one copy in force for the
// run. Settings_Start resets that copy and fills it through Settings_Read, which lays the file's
// good entries over the defaults. Callers then alter it through Settings_Current() and call
// Settings_Changed(), which marks a write as pending; Settings_Poll() counts quiet frames and
// hands over to Settings_Flush(), which writes the whole file anew. A file that was malformed on
// reading, or that could not be written, is not written again until the next Settings_Start.
const struct {
    const char* entry;
    const char* key;
} kKeys[KEY_COUNT] = {
    {"stick-up", "W"},         {"stick-down", "S"},        {"stick-left", "A"},        {"stick-right", "D"},
    {"c-stick-up", "I"},       {"c-stick-down", "K"},      {"c-stick-left", "J"},      {"c-stick-right", "L"},
    {"dpad-up", "Up"},         {"dpad-down", "Down"},      {"dpad-left", "Left"},      {"dpad-right", "Right"},
    {"a", "Space"},            {"b", "B"},                 {"x", "X"},                 {"y", "Y"},
    {"z", "Z"},                {"start", "Return"},        {"l", "Q"},                 {"r", "E"},
    {"reset", "F12"},
};

// Larger than any settings file: a file past it is not one.
const long kMaxFileSize = 64 * 1024;
const int kMinSide = 64, kMaxSide = 16384;
// Presented frames without a change before one is written: a window
// dragged to a new size sends many.
const int kQuietPolls = 15;

// Dropping '\r' as well lets a file with CRLF line ends parse the same. A blank string has no
// first character to keep (a is npos), so it is answered before substr.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Case does not matter: "Yes" and "ON" are true. On any other word *out is untouched, so the
// default, or an earlier good line, stands.
bool ParseBool(const std::string& v, bool* out) {
    static const char* const kTrue[] = {"true", "yes", "on", "1"};
    static const char* const kFalse[] = {"false", "no", "off", "0"};
    for (int i = 0; i < 4; i++) {
        if (!strcasecmp(v.c_str(), kTrue[i]) || !strcasecmp(v.c_str(), kFalse[i])) {
            *out = !strcasecmp(v.c_str(), kTrue[i]);
            return true;
        }
    }
    return false;
}

bool ParseSide(const std::string& v, int* out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number fail.
    errno = 0;
    long n = strtol(v.c_str(), &end, 10);
    // *end refuses trailing text, so "640px" fails; both limits are included, so 64 passes and 63
    // does not.
    if (v.empty() || *end || errno || n < kMinSide || n > kMaxSide) {
        return false;
    }
    *out = (int)n;
    return true;
}

std::string Shown(const std::string& s) { return Printable(s.data(), s.size()); }

// One entry of a section; false with what is wrong.
bool TakeEntry(const std::string& section, const std::string& name, const std::string& value, Settings* out,
               std::string* why) {
    if (section == "window") {
        if (name == "width" || name == "height") {
            if (!ParseSide(value, name == "width" ? &out->width : &out->height)) {
                *why = name + " must be a number of pixels from 64 to 16384, not \"" + Shown(value) + "\"";
                return false;
            }
            return true;
        }
        if (name == "fullscreen" || name == "vsync") {
            if (!ParseBool(value, name == "vsync" ? &out->bVsync : &out->bFullScreen)) {
                *why = name + " must be true or false, not \"" + Shown(value) + "\"";
                return false;
            }
            return true;
        }
        *why = "no entry \"" + Shown(name) + "\" in [window] (width, height, fullscreen, vsync)";
        return false;
    }
    // Names must match exactly, case included. Nothing stops two entries from naming the same key,
    // and an entry given twice keeps its last good value.
    for (int k = 0; k < KEY_COUNT; k++) {
        if (name == kKeys[k].entry) {
            // Empty is a valid value, meaning no key, so it must not reach the name check.
            if (!value.empty() && !Window_KeyKnown(value.c_str())) {
                *why = "\"" + Shown(value) + "\" for " + name + " is not a key name";
                return false;
            }
            out->keys[k] = value;
            return true;
        }
    }
    *why = "no entry \"" + Shown(name) + "\" in [keys]";
    return false;
}

// The file's lines into out; false when any was wrong (messages say which).
bool ParseLines(const std::string& text, const std::string& where, Settings* out, std::string* messages) {
    bool ok = true;
    std::string section;
    int lineNo = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // A last line without a newline ends at the end of the text; at then becomes size + 1,
        // which ends the loop.
        end = end == std::string::npos ? text.size() : end;
        std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        lineNo++;
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        std::string why;
        if (line[0] == '[') {
            // "[window]" has 8 characters, so substr(1, 6) gives "window". A lone "[" does not end
            // in ']' and becomes the empty name, which is reported as unknown.
            std::string name = line.back() == ']' ? Trim(line.substr(1, line.size() - 2)) : "";
            if (name == "window" || name == "keys") {
                section = name;
                continue;
            }
            // "?" marks an unknown section: the header is reported once and its entries are passed
            // over in silence until the next known header. A line without '=' is still reported
            // there, since that test comes first.
            section = "?";
            why = "unknown section " + Shown(line) + " (there are [window] and [keys]); its entries are skipped";
        } else if (line.find('=') == std::string::npos) {
            why = "\"" + Shown(line) + "\" is not an entry (name = value)";
        } else if (section.empty()) {
            why = "an entry before [window] or [keys]";
        } else if (section != "?") {
            // The split is at the first '=', so "x = =" gives x the value "=".
            size_t eq = line.find('=');
            TakeEntry(section, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), out, &why);
        } else {
            continue; // in an unknown section, already reported
        }
        // TakeEntry's result is not needed here: it fills why exactly when it returns false.
        if (!why.empty()) {
            *messages += where + " line " + std::to_string(lineNo) + ": " + why + "\n";
            ok = false;
        }
    }
    return ok;
}

bool ReadText(const char* path, std::string* text, std::string* why) {
    FILE* f = fopen(path, "rb");
    if (!f) {
        *why = strerror(errno);
        return false;
    }
    struct stat st;
    // fopen can open a folder for reading on Linux, so the kind of file is checked on the open
    // handle.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(f);
        *why = "not a file";
        return false;
    }
    char buf[4096];
    size_t n;
    // The size is tested before each append, so reading stops soon after the limit: text holds at
    // most 65536 + 4096 bytes. A file of exactly 65536 bytes is accepted.
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0 && (long)text->size() <= kMaxFileSize) {
        text->append(buf, n);
    }
    bool bError = ferror(f) != 0;
    fclose(f);
    if (bError) {
        *why = strerror(EIO);
        return false;
    }
    if ((long)text->size() > kMaxFileSize) {
        *why = "larger than 64 KiB: not a settings file";
        return false;
    }
    return true;
}

std::string Text(const Settings& s) {
    std::string t = "# The game's window settings, written when the window changes them.\n"
                    "# Edit while the game is not running; a key is named as on the keyboard\n"
                    "# (W, Space, Return, Left Shift, Keypad 8, F5 ...), empty for none.\n"
                    "[window]\n";
    // A size of 0 means none was chosen. It is left out, because ParseSide would refuse "width =
    // 0" at the next start and the file would count as malformed.
    if (s.width > 0 && s.height > 0) {
        t += "width = " + std::to_string(s.width) + "\nheight = " + std::to_string(s.height) + "\n";
    }
    t += std::string("fullscreen = ") + (s.bFullScreen ? "true" : "false") + "\n";
    t += std::string("vsync = ") + (s.bVsync ? "true" : "false") + "\n\n[keys]\n";
    // An input without a key is written as "x = ", which reads back as empty and not as the
    // default.
    for (int k = 0; k < KEY_COUNT; k++) {
        t += std::string(kKeys[k].entry) + " = " + s.keys[k] + "\n";
    }
    return t;
}

struct Run {
    std::string path; // empty: no file
    Settings current;
    bool bDirty = false;
    bool bKeep = false; // the file had faults, or cannot be written: left alone
    int quietPolls = 0;
};
// Its constructor takes the defaults from kKeys, so Settings_Current() has usable values even
// before Settings_Start.
Run gRun;

} // namespace

// kKeys is indexed by SettingsKey, so its rows must keep the enum's order and number.
Settings::Settings() {
    for (int k = 0; k < KEY_COUNT; k++) {
        keys[k] = kKeys[k].key;
    }
}

// Out of range gives an empty string, never null.
const char* Settings_KeyEntry(int key) { return key >= 0 && key < KEY_COUNT ? kKeys[key].entry : ""; }
const char* Settings_DefaultKey(int key) { return key >= 0 && key < KEY_COUNT ? kKeys[key].key : ""; }

std::string Settings_DefaultPath() {
    // Relative values are ignored, as the base-directory convention says.
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        return std::string(xdg) + "/qegame/settings.ini";
    }
    const char* home = getenv("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/.config/qegame/settings.ini";
    }
    // Passed to Settings_Start, an empty path means a run without a file.
    return "";
}

SettingsRead Settings_Read(const char* path, Settings* out, std::string* messages) {
    *out = Settings();
    std::string where = "settings: \"" + Shown(path) + "\"";
    struct stat st;
    // ENOTDIR, where a part of the path is a plain file, also counts as no file. Other failures go
    // on to ReadText, whose fopen gives the reason.
    if (stat(path, &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return SETTINGS_NO_FILE;
    }
    std::string text, why;
    if (!ReadText(path, &text, &why)) {
        *messages += where + ": cannot be read (" + why + ")\n";
        return SETTINGS_MALFORMED;
    }
    return ParseLines(text, where, out, messages) ? SETTINGS_READ : SETTINGS_MALFORMED;
}

bool Settings_Write(const char* path, const Settings& settings, std::string* why) {
    std::string folder = path;
    folder = folder.substr(0, folder.rfind('/'));
    if (!folder.empty() && !MakeFolders(folder.c_str(), why)) {
        return false;
    }
    // The temporary file stands in the same folder because rename cannot cross file systems.
    // mkstemp puts the real name into tmp, which rename and unlink use below.
    std::string tmp = std::string(path) + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        *why = strerror(errno);
        return false;
    }
    std::string text = Text(settings);
    // mkstemp makes the file readable by its owner alone, hence fchmod. fsync comes before the
    // rename so that a crash does not leave the new name on data that never reached the disk.
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    // Saved before close, which may change errno.
    int error = errno;
    // close stands first so that it runs even when the write failed.
    ok = close(fd) == 0 && ok;
    if (ok && rename(tmp.c_str(), path) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        unlink(tmp.c_str());
        *why = strerror(error ? error : EIO);
    }
    return ok;
}

void Settings_Start(const char* path) {
    // Drops any change still pending from an earlier start; a caller that wants it kept must flush
    // first.
    gRun = Run();
    if (!path || !*path) {
        return;
    }
    gRun.path = path;
    std::string messages;
    // SETTINGS_NO_FILE does not set bKeep, so the first change creates the file.
    if (Settings_Read(path, &gRun.current, &messages) == SETTINGS_MALFORMED) {
        gRun.bKeep = true;
        fprintf(stderr, "%ssettings: the defaults stand for what is wrong, and the file is left as it is\n",
                messages.c_str());
    }
}

Settings& Settings_Current() { return gRun.current; }

void Settings_Changed() {
    // Without a path, or with bKeep set, the change holds for this run only and nothing becomes
    // pending.
    gRun.bDirty = !gRun.path.empty() && !gRun.bKeep;
    gRun.quietPolls = 0;
}

void Settings_Poll() {
    // Each change restarts the count: after a change, 14 polls and another change, it takes 15
    // more polls to write.
    if (gRun.bDirty && ++gRun.quietPolls >= kQuietPolls) {
        Settings_Flush();
    }
}

void Settings_Flush() {
    if (!gRun.bDirty) {
        return;
    }
    // Cleared before the attempt, and bKeep is set if it fails, so a folder that cannot be written
    // gives one message and not one for each later change.
    gRun.bDirty = false;
    std::string why;
    if (!Settings_Write(gRun.path.c_str(), gRun.current, &why)) {
        gRun.bKeep = true;
        fprintf(stderr, "settings: cannot write \"%s\" (%s); the window's changes are not kept\n",
                Shown(gRun.path).c_str(), why.c_str());
    }
}

} // namespace plat
