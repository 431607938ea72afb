// Platform start-up and options.
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/Settings.h"
#include "platform/card/CardInternal.h"
#include "platform/dvd.h"
#include "platform/os/Internal.h"
#include "platform/pad.h"
#include "platform/platform.h"
#include "platform/vi.h"


namespace {

PlatformOptions gOptions;
// Result of PADLoadScript, carried from Platform_Start to Platform_Init, which turns a failure
// into exit code 2.
bool gPadScriptLoaded = false;
// Only the pointer is kept, so the text must stay valid until Platform_Init has run.
const char* gGameHelp = nullptr;
// The program's arguments as given, for a restart from start-up.
std::vector<std::string> gArgs;
// Storage for option values the platform makes itself (default card folders).
std::string gDefaultCard[2];
std::string gDiscRoot;
// Owns the characters that settingsFile in the options points to, so it has to outlive
// Platform_Init.
std::string gSettingsFile;

// A printf format whose single %s takes the program name; a literal percent sign added here would
// have to be doubled.
const char* kUsage = "Usage: %s [OPTION]... [SWITCH]...\n"
                     "Runs the game on the disc folder. Options start with a double dash (--opt value or\n"
                     "--opt=value); every other argument is a game switch, joined into the game's command\n"
                     "line (at most 255 characters).\n\n";

// Written with fputs, so percent signs need no escaping here, unlike in kUsage.
const char* kHelp =
    "Platform options:\n"
    "  --tv ntsc|pal|mpal    TV format: 60 Hz (ntsc, mpal) or 50 Hz (pal); default ntsc\n"
    "  --frames N            end after N presented frames (headless default: run until\n"
    "                        stopped with Ctrl+C)\n"
    "  --screenshot FILE     at the end, write the last presented frame as a PNG, as\n"
    "                        drawn (512 wide, not stretched to the window's shape)\n"
    "  --frame-hashes FILE   write a line per presented frame: its number and a\n"
    "                        64-bit hash of the displayed picture\n"
    "  --headless            no window (the default without a display, or with --frames)\n"
    "  --window              show the picture in a window (the default with SDL2 and a\n"
    "                        display); Escape or closing it ends the run\n"
    "  --clock virtual|real  virtual: time moves one field per retrace wait, runs are\n"
    "                        reproducible (default headless); real: wall-clock time\n"
    "                        (default in a window)\n"
    "  --disc DIR            the folder that stands for the disc, holding Data_GC.rkv and\n"
    "                        Media_GC.rkv (default: the demo disc of the build,\n"
    "                        " QE_DEFAULT_DISC_DIR ")\n"
    "  --output DIR          a writable folder for output files such as order.txt\n"
    "                        (made when missing; default none: they do not open)\n"
    "  --language L          console language: en de fr es it nl (default en); the\n"
    "                        game's text follows it at 50 Hz (--tv pal) only, and\n"
    "                        lang=CODE overrides it (game switches, below)\n"
    "  --wav FILE            write the audio output to a WAV file (32 kHz stereo)\n"
    "  --pad-script FILE     pads, reset button and disc drive by field\n"
    "  --card DIR            memory card in slot A: a host folder, made when missing\n"
    "                        (default: card-a in the data folder, below)\n"
    "  --card-b DIR          memory card in slot B (default: card-b in the data folder)\n"
    "  --card-latency N      polls a memory-card operation takes (default 1)\n"
    "  --arena MB            size of the memory arena in MiB, 16 to 2048 (default 96)\n"
    "  -h, --help            this text\n"
    "  --version             the program's version\n"
    "A long option may be shortened to the start of its name when that names only it\n"
    "(--head for --headless; --fr could be --frames or --frame-hashes and is refused).\n"
    "\n"
    "The data folder is $XDG_DATA_HOME/qegame, else ~/.local/share/qegame: the memory\n"
    "cards and the window's screenshots live there.\n"
    "The window keeps its size, full screen, vsync and keys in\n"
    "$XDG_CONFIG_HOME/qegame/settings.ini, else ~/.config/qegame/settings.ini.\n"
    "\n"
    "In a window: port 0 follows the keyboard (W A S D main stick, I J K L C stick,\n"
    "arrow keys d-pad, Space A, B X Y Z their buttons, Enter Start, Q and E the L and R\n"
    "triggers) and game controllers by position (bottom face button A, left B, right X,\n"
    "top Y, right shoulder Z). F12 is the reset button (the game starts again), F11 or\n"
    "Alt+Enter toggle full screen, F10 writes a dated screenshot to the data folder,\n"
    "Escape or closing the window ends the run.\n"
    "\n"
    "Exit codes: 0 the run ended; 1 the disc cannot be used, or an output file could not\n"
    "be written whole during the run (a full disc, say); 2, before the first frame, a bad\n"
    "option, a file or folder named by one that cannot be written or made, or a pad\n"
    "script that cannot be read; headless, a reset ends the run with 80 (restart), 81\n"
    "(hot reset) or 82 (hot reset to the console menu).\n";

// Long options without a short form start at 256, clear of the character codes and of the 1, ':'
// and '?' that getopt_long also returns.
enum {
    OPT_HELP = 'h',
    OPT_TV = 256,
    OPT_FRAMES,
    OPT_SCREENSHOT,
    OPT_HEADLESS,
    OPT_WINDOW,
    OPT_CLOCK,
    OPT_ARENA,
    OPT_DISC,
    OPT_WAV,
    OPT_FRAME_HASHES,
    OPT_OUTPUT,
    OPT_LANGUAGE,
    OPT_PAD_SCRIPT,
    OPT_CARD_A,
    OPT_CARD_B,
    OPT_CARD_LATENCY,
    OPT_VERSION,
};

// The order matters where two names share a value: OptionName takes the first, so --card-a is
// called "card" in messages. The row of nulls ends the table for getopt_long.
const option kOptions[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {"tv", required_argument, nullptr, OPT_TV},
    {"frames", required_argument, nullptr, OPT_FRAMES},
    {"screenshot", required_argument, nullptr, OPT_SCREENSHOT},
    {"headless", no_argument, nullptr, OPT_HEADLESS},
    {"window", no_argument, nullptr, OPT_WINDOW},
    {"clock", required_argument, nullptr, OPT_CLOCK},
    {"arena", required_argument, nullptr, OPT_ARENA},
    {"disc", required_argument, nullptr, OPT_DISC},
    {"wav", required_argument, nullptr, OPT_WAV},
    {"frame-hashes", required_argument, nullptr, OPT_FRAME_HASHES},
    {"output", required_argument, nullptr, OPT_OUTPUT},
    {"language", required_argument, nullptr, OPT_LANGUAGE},
    {"pad-script", required_argument, nullptr, OPT_PAD_SCRIPT},
    {"card", required_argument, nullptr, OPT_CARD_A},
    {"card-a", required_argument, nullptr, OPT_CARD_A},
    {"card-b", required_argument, nullptr, OPT_CARD_B},
    {"card-latency", required_argument, nullptr, OPT_CARD_LATENCY},
    {nullptr, 0, nullptr, 0},
};

// The long options a shortened one could stand for, when there are more
// than one ("--fr": --frames, --frame-hashes); empty otherwise.
std::string AmbiguousChoices(const char* given) {
    // Short options such as -x cannot be abbreviated, so they never count as ambiguous.
    if (strncmp(given, "--", 2) != 0) {
        return "";
    }
    std::string name = given + 2;
    // Drops an attached value: "--fr=10" is looked up as "fr". Without '=', find returns npos and
    // the whole name stays.
    name = name.substr(0, name.find('='));
    std::string choices;
    int n = 0;
    for (const option& o : kOptions) {
        if (o.name && !name.empty() && strncmp(o.name, name.c_str(), name.size()) == 0) {
            choices += (n++ ? ", --" : "--") + std::string(o.name);
        }
    }
    // One match or none is not ambiguity, and the caller then reports an unknown option.
    return n > 1 ? choices : "";
}

// The name as typed after "--", for messages; the null row is skipped because it has no name.
const char* OptionName(int id) {
    for (const option& o : kOptions) {
        if (o.name && o.val == id) {
            return o.name;
        }
    }
    return "?";
}

// Accepts a decimal number that fills the whole string and lies within lo to hi, both included. On
// failure *out keeps its old value.
bool ParseInt(const char* s, long lo, long hi, long* out) {
    if (!s || !*s) {
        return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale value would make a good number
    // fail.
    errno = 0;
    long v = strtol(s, &end, 10);
    // *end catches trailing characters, as in "12x"; errno catches numbers too large for a long.
    if (*end || errno || v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

// Index of value in a list of words, or -1.
int Pick(const char* value, std::initializer_list<const char*> words) {
    int i = 0;
    for (const char* w : words) {
        if (!strcmp(value, w)) {
            return i;
        }
        i++;
    }
    return -1;
}

// Writes one line to standard error and adds the newline itself, so formats passed in leave it
// out.
void Complain(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

// Every user-given string in a message goes through this, so control bytes in it cannot disturb
// the terminal.
std::string Shown(const char* s) { return plat::Printable(s, strlen(s)); }

// stat follows symbolic links, so a link to a folder counts as a folder. A missing path gives
// false.
bool IsFolder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Also false when stat fails for another reason, such as a parent folder that may not be searched.
bool Exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// A file the run writes: refused now, before the first frame, rather than
// found unwritable at the end.
bool CheckWritableFile(const char* option, const char* path) {
    if (!*path) {
        Complain("--%s: expected a file name", option);
        return false;
    }
    // Tested before opening, to give a clearer message than the error from open would.
    if (IsFolder(path)) {
        Complain("--%s: \"%s\" is a folder, not a file", option, Shown(path).c_str());
        return false;
    }
    struct stat st;
    bool bExisted = stat(path, &st) == 0;
    // Opening and closing a pipe as a trial could show its reader an early end of file, so pipes
    // are turned away before the open. Device files such as /dev/null pass.
    if (bExisted && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        Complain("--%s: \"%s\" is a pipe or a socket, not a file", option, Shown(path).c_str());
        return false;
    }
    // No O_TRUNC: the trial open leaves the contents of an existing file alone.
    int fd = plat::Output_OpenFd(path, 0);
    if (fd < 0) {
        Complain("--%s: cannot write \"%s\": %s", option, Shown(path).c_str(), strerror(errno));
        return false;
    }
    close(fd);
    // The trial open created this file, so it is removed again; otherwise a start refused over a
    // later option would leave an empty file behind.
    if (!bExisted) {
        unlink(path);
    }
    return true;
}

// Makes the folder at once, parents included, so a bad path ends the run before the first frame. A
// folder that already exists is accepted.
bool CheckFolder(const char* option, const char* path) {
    if (!*path) {
        Complain("--%s: expected a folder", option);
        return false;
    }
    // A file in the way gets its own message here; MakeFolders would only report it as a failure
    // to make the folder.
    if (Exists(path) && !IsFolder(path)) {
        Complain("--%s: \"%s\" is a file, not a folder", option, Shown(path).c_str());
        return false;
    }
    std::string why;
    if (!plat::MakeFolders(path, &why)) {
        Complain("--%s: cannot make the folder \"%s\": %s", option, Shown(path).c_str(), why.c_str());
        return false;
    }
    return true;
}

// Checks only that something other than a folder is there. The contents are read later, by
// PADLoadScript in Platform_Start.
bool CheckPadScript(const char* path) {
    if (IsFolder(path)) {
        Complain("--pad-script: \"%s\" is a folder, not a script", Shown(path).c_str());
        return false;
    }
    if (!Exists(path)) {
        Complain("--pad-script: no file \"%s\"", Shown(path).c_str());
        return false;
    }
    return true;
}

// The default memory cards: folders of the data folder, made on first use.
// A folder that cannot be made is reported once and leaves the slot empty.
const char* DefaultCard(int slot) {
    std::string base = plat::DataFolder();
    if (base.empty()) {
        fprintf(stderr, "card: no data folder ($XDG_DATA_HOME and $HOME are not set); slot %c is empty\n",
                'A' + slot);
        return nullptr;
    }
    std::string folder = base + (slot ? "/card-b" : "/card-a");
    std::string why;
    if (IsFolder(folder.c_str()) || plat::MakeFolders(folder.c_str(), &why)) {
        // Kept in a global because the caller stores the bare pointer in the options, which
        // outlive this function.
        gDefaultCard[slot] = folder;
        return gDefaultCard[slot].c_str();
    }
    if (why.empty()) {
        why = "a file of that name is there";
    }
    fprintf(stderr, "card: cannot make \"%s\" (%s); slot %c is empty\n", Shown(folder.c_str()).c_str(), why.c_str(),
            'A' + slot);
    return nullptr;
}

// The part of argv[0] after the last slash: "/opt/bin/prog" gives "prog". A null or empty argv[0]
// gives "qegame".
std::string ProgramName(const char* argv0) {
    const char* slash = argv0 ? strrchr(argv0, '/') : nullptr;
    return slash ? slash + 1 : (argv0 && *argv0 ? argv0 : "qegame");
}

// Parses one option's value into opt; false after a message.
bool TakeOption(int id, const char* value, PlatformOptions* opt, bool* bWindowChosen, bool* bClockChosen) {
    long n = 0;
    const char* name = OptionName(id);
    switch (id) {
    // --headless and --window write the same flag, so the later one on the command line wins. Both
    // record that a choice was made, which stops Platform_Init from picking a window by itself.
    case OPT_HEADLESS:
        opt->bHeadless = true;
        *bWindowChosen = true;
        return true;
    case OPT_WINDOW:
        opt->bHeadless = false;
        *bWindowChosen = true;
        return true;
    case OPT_TV: {
        // Must keep the order of the words given to Pick: "pal" has index 1 and selects
        // kFormats[1], VI_PAL.
        static const int kFormats[] = {VI_NTSC, VI_PAL, VI_MPAL};
        int k = Pick(value, {"ntsc", "pal", "mpal"});
        if (k < 0) {
            Complain("--tv: expected ntsc, pal or mpal, not \"%s\"", Shown(value).c_str());
            return false;
        }
        opt->tvFormat = kFormats[k];
        return true;
    }
    case OPT_FRAMES:
        // Zero is refused, so a negative count in the options can mean that no limit was given.
        if (!ParseInt(value, 1, 100000000, &n)) {
            Complain("--frames: expected a number of frames from 1, not \"%s\"", Shown(value).c_str());
            return false;
        }
        opt->frames = (int)n;
        return true;
    case OPT_CLOCK: {
        int k = Pick(value, {"virtual", "real"});
        if (k < 0) {
            Complain("--clock: expected virtual or real, not \"%s\"", Shown(value).c_str());
            return false;
        }
        // Pick returns 0 for the first word, "virtual", and 1 for "real".
        opt->bVirtualClock = k == 0;
        *bClockChosen = true;
        return true;
    }
    case OPT_ARENA:
        if (!ParseInt(value, 16, 2048, &n)) {
            Complain("--arena: expected a size in MiB from 16 to 2048, not \"%s\"", Shown(value).c_str());
            return false;
        }
        // MiB to bytes: 96 becomes 100,663,296. The largest value, 2048, becomes 2^31, which still
        // fits a u32.
        opt->arenaSize = (u32)n << 20;
        return true;
    case OPT_LANGUAGE: {
        // The position in this list is the number stored, and OSGetLanguage returns it unchanged:
        // "fr" gives 2. Reordering the words would change the console language reported.
        int k = Pick(value, {"en", "de", "fr", "es", "it", "nl"});
        if (k < 0) {
            Complain("--language: expected en, de, fr, es, it or nl, not \"%s\"", Shown(value).c_str());
            return false;
        }
        opt->language = (u8)k;
        return true;
    }
    case OPT_CARD_LATENCY:
        // 0 is allowed here, unlike for --frames.
        if (!ParseInt(value, 0, 1000, &n)) {
            Complain("--card-latency: expected a number of polls from 0 to 1000, not \"%s\"", Shown(value).c_str());
            return false;
        }
        opt->cardLatency = (int)n;
        return true;
    // These options are stored first and checked second; a failed check makes Platform_Init return
    // before the stored value is used.
    case OPT_SCREENSHOT: opt->screenshot = value; return CheckWritableFile(name, value);
    case OPT_WAV: opt->wavFile = value; return CheckWritableFile(name, value);
    case OPT_FRAME_HASHES: opt->frameHashes = value; return CheckWritableFile(name, value);
    // Not checked here: Platform_CheckDisc does that after the start, when the name of the archive
    // to look for is known.
    case OPT_DISC: opt->discRoot = value; return true;
    case OPT_OUTPUT: opt->outputRoot = value; return CheckFolder(name, value);
    case OPT_PAD_SCRIPT: opt->padScript = value; return CheckPadScript(value);
    case OPT_CARD_A: opt->cardFolder[0] = value; return CheckFolder(name, value);
    case OPT_CARD_B: opt->cardFolder[1] = value; return CheckFolder(name, value);
    // No message for an id without a case: Platform_Init handles help, version and getopt errors
    // before calling this.
    default: return false;
    }
}

} // namespace

namespace plat {

std::string Printable(const char* s, size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; i++) {
        // Unsigned, so bytes from 0x80 up do not turn negative and break the range test or the
        // index into kHex.
        u8 c = (u8)s[i];
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += (char)c;
        } else if (c == '\\') {
            // A backslash is doubled so that typed text "\x0a" cannot be mistaken for an escaped
            // newline.
            out += "\\\\";
        } else {
            out += "\\x";
            // High digit first: a newline, 0x0a, comes out as \x0a.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Makes each prefix of the path that ends before a slash or at the end. Folders made before a
// failure are left in place.
bool MakeFolders(const char* path, std::string* why) {
    std::string p = path;
    // Starts at 1 so that the slash of an absolute path does not yield an empty name. For "/a/b"
    // the prefixes are "/a" at 2 and "/a/b" at 4.
    for (size_t at = 1; at <= p.size(); at++) {
        if (at < p.size() && p[at] != '/') {
            continue;
        }
        std::string part = p.substr(0, at);
        // EEXIST is the normal case for parents that are already there.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            if (why) {
                *why = strerror(errno);
            }
            return false;
        }
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so the end result is checked
    // once more.
    if (!IsFolder(path)) {
        if (why) {
            *why = Exists(path) ? "a file of that name is there" : strerror(ENOENT);
        }
        return false;
    }
    return true;
}

std::string DataFolder() {
    // Relative values are ignored, as the base-directory convention says.
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        return std::string(xdg) + "/qegame";
    }
    const char* home = getenv("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/.local/share/qegame";
    }
    return "";
}

// Only Platform_Init fills gArgs; a caller that uses Platform_Start directly leaves it empty.
bool Program_FromCommandLine() { return !gArgs.empty(); }

bool Program_Restart() {
    if (gArgs.empty()) {
        return false;
    }
    std::vector<char*> argv;
    for (std::string& a : gArgs) {
        // These pointers lead into the strings of gArgs, which must not change before execv.
        argv.push_back(a.data());
    }
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    // execv replaces the process without running destructors or flushing stdio, so whatever is
    // still buffered has to be written first.
    Settings_Flush();
    fflush(stdout);
    fflush(stderr);
    // This link names the running executable whatever argv[0] says. The working folder survives
    // the exec, so relative paths in the options mean the same again.
    execv("/proc/self/exe", argv.data());
    // Reached only if execv failed; on success it does not return.
    fprintf(stderr, "reset: cannot start the program again: %s\n", strerror(errno));
    return false;
}

} // namespace plat

// Call it before Platform_Init, which prints the text while handling --help.
void Platform_SetGameHelp(const char* text) { gGameHelp = text; }

// True means the game should go on, with argv reduced to the program name and the game's switches.
// False means the process should end with *exitCode: 0 after --help or --version, 2 after a bad
// option or a pad script that did not load.
bool Platform_Init(int* argc, char** argv, int* exitCode) {
    PlatformOptions opt;
    bool bWindowChosen = false; // --headless or --window given
    bool bClockChosen = false;  // --clock given
    *exitCode = 0;
    // Copied before argv is rewritten below, so that a restart sees the platform options as well
    // as the switches.
    gArgs.assign(argv, argv + *argc);
    std::string program = ProgramName(argv[0]);

    // Leading '-': switches stay in place among the options, in their order;
    // ':' lets a missing value be told from an unknown option.
    std::vector<char*> rest;
    // With glibc, 0 rather than 1 makes getopt start afresh, so the function also works when
    // called more than once in a process.
    optind = 0;
    // getopt's own messages are turned off; the ones below replace them.
    opterr = 0;
    for (;;) {
        // Remembers which argument is about to be read, since getopt_long has moved optind on by
        // the time an error is reported. While optind is still 0, that is argv[1].
        int at = optind ? optind : 1;
        int id = getopt_long(*argc, argv, "-:h", kOptions, nullptr);
        if (id == -1) {
            break;
        }
        const char* given = at < *argc ? argv[at] : "";
        // Because of the leading '-', an argument that is no option arrives as id 1 with its text
        // in optarg.
        if (id == 1) {
            rest.push_back(optarg);
            continue;
        }
        // Acts as soon as it is met: options before it have already been checked, later ones are
        // not looked at.
        if (id == OPT_HELP) {
            printf(kUsage, program.c_str());
            fputs(kHelp, stdout);
            if (gGameHelp) {
                printf("\n%s", gGameHelp);
            }
            return false;
        }
        if (id == OPT_VERSION) {
            printf("%s %s (%s build; window: %s)\n", program.c_str(), QE_VERSION, QE_BUILD_TYPE,
                   plat::Window_Available() ? "SDL2" : "none, headless only");
            return false;
        }
        if (id == ':' || id == '?') {
            std::string what = Shown(given);
            // The ':' result means a known option without its value; '?' covers both unknown and
            // ambiguous names, which AmbiguousChoices tells apart.
            if (id == ':') {
                Complain("%s: the option %s needs a value; %s --help lists the options", program.c_str(),
                         what.c_str(), program.c_str());
            } else if (std::string choices = AmbiguousChoices(given); !choices.empty()) {
                Complain("%s: the option \"%s\" is ambiguous: it could be %s", program.c_str(), what.c_str(),
                         choices.c_str());
            } else {
                Complain("%s: unknown option \"%s\"; %s --help lists the options", program.c_str(), what.c_str(),
                         program.c_str());
            }
            *exitCode = 2;
            return false;
        }
        if (!TakeOption(id, optarg, &opt, &bWindowChosen, &bClockChosen)) {
            *exitCode = 2;
            return false;
        }
    }
    // What follows "--" goes to the game as it stands.
    for (int i = optind; i < *argc; i++) {
        rest.push_back(argv[i]);
    }
    // argv[0] stays. Example: "prog --frames 10 a=1 -- b" leaves "prog a=1 b" and an argc of 3.
    int out = 1;
    for (char* r : rest) {
        // Writing in place is fine because rest already holds all the pointers and never has more
        // entries than argv had after the program name.
        argv[out++] = r;
    }
    *argc = out;
    // Keeps the rule that argv[argc] is null.
    argv[out] = nullptr;

#ifdef QE_HAVE_SDL2
    // Scripted runs (--frames) stay headless unless --window asks.
    const char* display = getenv("DISPLAY");
    // A window is chosen only if neither --window nor --headless was given, no frame count is set
    // and DISPLAY is not empty.
    if (!bWindowChosen && opt.frames < 0 && display && *display) {
        opt.bHeadless = false;
    }
#else
    (void)bWindowChosen;
#endif
    // A window shows the game at its real pace unless --clock says otherwise.
    if (!opt.bHeadless && !bClockChosen) {
        opt.bVirtualClock = false;
    }
    for (int slot = 0; slot < 2; slot++) {
        // Only a slot without its own option gets a default, so naming both cards leaves the data
        // folder untouched here.
        if (!opt.cardFolder[slot]) {
            opt.cardFolder[slot] = DefaultCard(slot);
        }
    }
    if (!opt.discRoot) {
        opt.discRoot = QE_DEFAULT_DISC_DIR;
    }
    // Only a window reads or writes the settings: headless runs, and so the
    // tests and CI, stay clear of the user's.
    if (!opt.bHeadless) {
        gSettingsFile = plat::Settings_DefaultPath();
        // Points into the global string, not a local one, because Platform_Start keeps a copy of
        // the options. An empty path becomes null.
        opt.settingsFile = gSettingsFile.empty() ? nullptr : gSettingsFile.c_str();
    }
    Platform_Start(opt);
    // A failed load matters only if a script was asked for. The check has to follow
    // Platform_Start, which does the loading.
    if (opt.padScript && !gPadScriptLoaded) {
        *exitCode = 2;
        return false;
    }
    return true;
}

// Also usable without Platform_Init, by a caller that fills in the options itself. Then
// Program_Restart has no arguments to work with and returns false.
void Platform_Start(const PlatformOptions& options) {
    // Copies the structure but not the text its pointers lead to, so those strings must last as
    // long as the options are read.
    gOptions = options;
    // The calling thread becomes the main thread, which Clock_WaitUntil later tests before it runs
    // the test hook.
    plat::Thread_Start();
    plat::Clock_Start(options.bVirtualClock, options.tickStart);
    // Drops the arena and all heaps of an earlier start.
    plat::Arena_Start(options.arenaSize);
    gPadScriptLoaded = PADLoadScript(options.padScript);
    plat::Card_Start(options.cardFolder[0], options.cardFolder[1], options.cardLatency);
    plat::Dvd_Start(options.discRoot ? options.discRoot : QE_DEFAULT_DISC_DIR, options.outputRoot);
    plat::Settings_Start(options.settingsFile);
}

// Returns false after printing the reason. Call it after Platform_Start, which sets gOptions and
// starts the disc.
bool Platform_CheckDisc(const char* mainArchive) {
    const char* root = gOptions.discRoot ? gOptions.discRoot : QE_DEFAULT_DISC_DIR;
    std::string where = Shown(root);
    // Tested before the archive, so that a wrong folder and a folder lacking the archive get
    // different messages.
    if (!IsFolder(root)) {
        fprintf(stderr, "disc: no folder \"%s\"%s; --disc DIR names the folder that holds %s\n", where.c_str(),
                Exists(root) ? " (it is a file)" : "", mainArchive);
        return false;
    }
    DVDFileInfo file;
    if (!DVDOpen(mainArchive, &file)) {
        fprintf(stderr, "disc: no %s in \"%s\"; --disc DIR names the folder that holds it\n", mainArchive,
                where.c_str());
        return false;
    }
    // The length is taken before the close, so the file is closed on both paths.
    bool bEmpty = file.length == 0;
    DVDClose(&file);
    if (bEmpty) {
        fprintf(stderr, "disc: %s in \"%s\" is empty\n", mainArchive, where.c_str());
        return false;
    }
    return true;
}

// _exit runs no exit handlers or destructors and flushes no stdio streams. Only the two standard
// streams are flushed here, so other output files must be closed beforehand.
void Platform_Exit(int code) {
    fflush(stdout);
    fflush(stderr);
    _exit(code);
}

u8 OSGetLanguage() { return gOptions.language; }

const PlatformOptions& Platform_GetOptions() { return gOptions; }
