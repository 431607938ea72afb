// The four controller ports: fixed test statuses, the pad script, the host
// source of the window, and a record of motor and reset commands.
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dvd.h"
#include "platform/os.h"
#include "platform/os/Internal.h"
#include "platform/pad/PadInternal.h"
#include "platform/vi.h"

namespace {

// One parsed script line. port decides which members count: for 0 to 3 it is value, limited to the
// fields whose has flag is set; for the kEvent* kinds it is event alone.
struct ScriptEvent {
    u32 frame;
    s32 port; // 0-3, or one of the kEvent* kinds
    // Which fields the line names.
    bool hasState, hasButtons, hasStick, hasCStick, hasTriggers, hasAnalog;
    PADStatus value;
    int event; // reset: 0 up, 1 down; drive: the DVD state; diskcheck: TRUE good
};

// A kind must stay negative, because AdvanceScript uses other values of port as an index. It must
// not be -2 either: ParseLine gives that to a blank line and LoadText drops such events.
const s32 kEventReset = -1;
const s32 kEventDrive = -3;
const s32 kEventDiskCheck = -4;

// What the script adds up to at one frame. It relies on gScript being sorted by frame, so that
// next alone marks the border between applied and pending events.
struct ScriptState {
    PADStatus port[PAD_MAX_CONTROLLERS];
    // -1 until a reset event is applied, then 0 for up or 1 for down. While it is -1,
    // OSGetResetButtonState falls through to the host's button.
    int reset;
    size_t next; // events applied so far
    u32 frame;   // frame the state belongs to
};

// Guards the script, the fixed statuses, the logs and the two host callbacks. It is not recursive,
// so code that holds it must not call a function here that locks it again.
std::mutex gMx;
std::vector<ScriptEvent> gScript;
// Kept apart from gScript.empty(): a text with only comments loads as a script without events, and
// that still shuts out the host source.
bool gHasScript = false;
ScriptState gScriptState;

// Ports pinned by PADTest_SetStatus. They win over both script and host, and only PADTest_Clear
// releases them; loading or dropping a script does not.
bool gFixed[PAD_MAX_CONTROLLERS];
PADStatus gFixedStatus[PAD_MAX_CONTROLLERS];
std::vector<PADMotorRecord> gMotorLog;
// The latest command for each port, kept up to date even while gRecording is off.
u32 gMotorState[PAD_MAX_CONTROLLERS];
std::vector<u32> gResetLog;
// The motor and reset records are for tests only: the game resets the pads
// every frame, so they are kept only once a test asks (PADTest_Clear).
bool gRecording = false;

} // namespace

#if QE_HAVE_SDL2
namespace plat {
// The window's controllers and keyboard (backend/sdl/PadSdl.cpp): nothing
// while no window is open.
bool PadSdl_Read(s32 chan, PADStatus* status);
void PadSdl_Motor(s32 chan, u32 command);
} // namespace plat
#endif

namespace {

#if QE_HAVE_SDL2
plat::PadHostSource gHostSource = plat::PadSdl_Read;
plat::PadMotorSink gMotorSink = plat::PadSdl_Motor;
#else
plat::PadHostSource gHostSource = nullptr;
plat::PadMotorSink gMotorSink = nullptr;
#endif

PADStatus AtRest() {
    PADStatus s = {};
    s.err = PAD_ERR_NONE;
    return s;
}

PADStatus Absent() {
    PADStatus s = {};
    s.err = PAD_ERR_NO_CONTROLLER;
    return s;
}

// Port 0 starts as a connected pad at rest and the others as absent. A script must therefore give
// port 1 "state=ok" before its buttons show, since PADRead blanks a port with an error. Once the
// program is running, the caller must hold gMx.
void ResetScriptState() {
    gScriptState.port[0] = AtRest();
    for (int i = 1; i < PAD_MAX_CONTROLLERS; i++) {
        gScriptState.port[i] = Absent();
    }
    gScriptState.reset = -1;
    gScriptState.next = 0;
    gScriptState.frame = 0;
}

// Brings the script state to the given frame (replaying from the start
// when time went back, as after a restart of the platform).
void AdvanceScript(u32 frame) {
    // A repeated call for the same frame does not come here and applies nothing twice, because
    // next has already moved past the events of that frame.
    if (frame < gScriptState.frame) {
        ResetScriptState();
    }
    gScriptState.frame = frame;
    // Applies everything due up to and including this frame, so only the sum is visible. With A
    // pressed at frame 11 and released at 13, reads at frames 10 and 15 both miss the press.
    while (gScriptState.next < gScript.size() && gScript[gScriptState.next].frame <= frame) {
        const ScriptEvent& e = gScript[gScriptState.next++];
        if (e.port == kEventReset) {
            gScriptState.reset = e.event;
            continue;
        }
        // Drive and disk check events act outside gScriptState. ResetScriptState does not undo
        // them, and a replay sends them again. They take effect when a pad read or a reset button
        // query advances the script, and they run with gMx held.
        if (e.port == kEventDrive) {
            plat::Dvd_ScriptDriveState(e.event);
            continue;
        }
        if (e.port == kEventDiskCheck) {
            DVDTest_SetDiskCheck(e.event);
            continue;
        }
        // ParseLine has limited port to 0 to 3 by now. Only named fields are overwritten:
        // "buttons=A" at frame 10 followed by "stick=5,0" at frame 20 leaves A held at frame 20.
        PADStatus& p = gScriptState.port[e.port];
        if (e.hasState) {
            p.err = e.value.err;
        }
        if (e.hasButtons) {
            p.button = e.value.button;
        }
        if (e.hasStick) {
            p.stickX = e.value.stickX;
            p.stickY = e.value.stickY;
        }
        if (e.hasCStick) {
            p.substickX = e.value.substickX;
            p.substickY = e.value.substickY;
        }
        if (e.hasTriggers) {
            p.triggerL = e.value.triggerL;
            p.triggerR = e.value.triggerR;
        }
        if (e.hasAnalog) {
            p.analogA = e.value.analogA;
            p.analogB = e.value.analogB;
        }
    }
}

// Accepts a decimal number only if it fills the rest of the string and lies within lo to hi, so
// "12x" is refused. out is written on success only.
bool ParseLong(const std::string& s, long lo, long hi, long* out) {
    // strtol consumes nothing here and *end would already be the terminator, so an empty field
    // would otherwise pass as 0.
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (*end || v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

// Splits at the first comma. In "1,2,3" the second half is "2,3", which ParseLong refuses. When
// only the second half is bad, a has already been written, so callers must not use the pair after
// false.
bool ParsePair(const std::string& s, long lo, long hi, long* a, long* b) {
    size_t comma = s.find(',');
    return comma != std::string::npos && ParseLong(s.substr(0, comma), lo, hi, a) &&
           ParseLong(s.substr(comma + 1), lo, hi, b);
}

// Turns names joined by '+' into a mask: "a+Start" gives PAD_BUTTON_A | PAD_BUTTON_START. Button
// names ignore case; "none" and the other script words do not.
bool ParseButtons(const std::string& s, u16* out) {
    static const struct {
        const char* name;
        u16 bit;
    } kNames[] = {
        {"A", PAD_BUTTON_A},         {"B", PAD_BUTTON_B},         {"X", PAD_BUTTON_X},
        {"Y", PAD_BUTTON_Y},         {"Z", PAD_TRIGGER_Z},        {"START", PAD_BUTTON_START},
        {"UP", PAD_BUTTON_UP},       {"DOWN", PAD_BUTTON_DOWN},   {"LEFT", PAD_BUTTON_LEFT},
        {"RIGHT", PAD_BUTTON_RIGHT},
    };
    *out = 0;
    if (s == "none") {
        return true;
    }
    size_t pos = 0;
    // The <= lets the empty word after a trailing '+' be looked up and refused. For "A+" pos
    // becomes 2, equal to the size, and the empty word matches no name. An empty list fails the
    // same way.
    while (pos <= s.size()) {
        size_t plus = s.find('+', pos);
        std::string word = s.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
        bool found = false;
        for (const auto& n : kNames) {
            if (strcasecmp(word.c_str(), n.name) == 0) {
                *out |= n.bit;
                found = true;
            }
        }
        if (!found) {
            return false;
        }
        if (plus == std::string::npos) {
            break;
        }
        pos = plus + 1;
    }
    return true;
}

// Parses one line into e; false when malformed. Blank lines give true with
// e.port == -2.
bool ParseLine(const std::string& raw, ScriptEvent* e) {
    // Without a '#', find gives npos and substr keeps the whole line. A '\r' counts as a space
    // below, so files with CRLF line ends read the same.
    std::string line = raw.substr(0, raw.find('#'));
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            i++;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            i++;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    *e = ScriptEvent{};
    // Stays -2 only for a line without words; each other successful path below sets a real port or
    // kind.
    e->port = -2;
    if (words.empty()) {
        return true;
    }
    long frame = 0;
    if (words.size() < 2 || !ParseLong(words[0], 0, 0x7FFFFFFF, &frame)) {
        return false;
    }
    e->frame = (u32)frame;
    if (words[1] == "reset") {
        if (words.size() != 3 || (words[2] != "down" && words[2] != "up")) {
            return false;
        }
        e->port = kEventReset;
        e->event = words[2] == "down" ? 1 : 0;
        return true;
    }
    if (words[1] == "diskcheck") {
        if (words.size() != 3 || (words[2] != "good" && words[2] != "bad")) {
            return false;
        }
        e->port = kEventDiskCheck;
        e->event = words[2] == "good" ? TRUE : FALSE;
        return true;
    }
    if (words[1] == "drive") {
        static const struct {
            const char* name;
            s32 state;
        } kDrive[] = {{"ready", DVD_STATE_END},          {"busy", DVD_STATE_BUSY},
                      {"nodisc", DVD_STATE_NO_DISK},     {"coveropen", DVD_STATE_COVER_OPEN},
                      {"wrongdisc", DVD_STATE_WRONG_DISK}, {"retry", DVD_STATE_RETRY},
                      {"fatal", DVD_STATE_FATAL_ERROR}};
        if (words.size() != 3) {
            return false;
        }
        for (const auto& d : kDrive) {
            if (words[2] == d.name) {
                e->port = kEventDrive;
                e->event = d.state;
                return true;
            }
        }
        return false;
    }
    // A port line needs at least one field after the port. "120 0 buttons=A+B stick=-40,0" gives
    // frame 120 and port 0 with hasButtons and hasStick set. If a key is repeated, the last value
    // wins.
    long port = 0;
    if (!ParseLong(words[1], 0, PAD_MAX_CONTROLLERS - 1, &port) || words.size() < 3) {
        return false;
    }
    e->port = (s32)port;
    for (size_t w = 2; w < words.size(); w++) {
        size_t eq = words[w].find('=');
        if (eq == std::string::npos) {
            return false;
        }
        std::string key = words[w].substr(0, eq);
        std::string value = words[w].substr(eq + 1);
        long a = 0, b = 0;
        if (key == "state") {
            static const struct {
                const char* name;
                s8 err;
            } kStates[] = {{"ok", PAD_ERR_NONE},
                           {"absent", PAD_ERR_NO_CONTROLLER},
                           {"notready", PAD_ERR_NOT_READY},
                           {"transfer", PAD_ERR_TRANSFER}};
            bool found = false;
            for (const auto& s : kStates) {
                if (value == s.name) {
                    e->value.err = s.err;
                    found = true;
                }
            }
            if (!found) {
                return false;
            }
            e->hasState = true;
        } else if (key == "buttons") {
            if (!ParseButtons(value, &e->value.button)) {
                return false;
            }
            e->hasButtons = true;
        } else if (key == "stick" || key == "cstick") {
            // These limits are exactly the range of s8, so the casts below lose nothing; triggers
            // and analog use 0 to 255 for u8 in the same way.
            if (!ParsePair(value, -128, 127, &a, &b)) {
                return false;
            }
            if (key == "stick") {
                e->value.stickX = (s8)a;
                e->value.stickY = (s8)b;
                e->hasStick = true;
            } else {
                e->value.substickX = (s8)a;
                e->value.substickY = (s8)b;
                e->hasCStick = true;
            }
        } else if (key == "triggers" || key == "analog") {
            if (!ParsePair(value, 0, 255, &a, &b)) {
                return false;
            }
            if (key == "triggers") {
                e->value.triggerL = (u8)a;
                e->value.triggerR = (u8)b;
                e->hasTriggers = true;
            } else {
                e->value.analogA = (u8)a;
                e->value.analogB = (u8)b;
                e->hasAnalog = true;
            }
        } else {
            return false;
        }
    }
    return true;
}

// All or nothing: events gather in a local list and replace gScript only when every line has
// parsed. One bad line also drops the script loaded before, which brings the host source back into
// use.
bool LoadText(const char* text, size_t length, const char* source) {
    std::vector<ScriptEvent> events;
    int lineNo = 0;
    const char* p = text;
    const char* stop = text + length;
    while (p < stop) {
        const char* end = (const char*)memchr(p, '\n', (size_t)(stop - p));
        // The last line may lack a newline; it then runs to the end of the text.
        size_t n = end ? (size_t)(end - p) : (size_t)(stop - p);
        lineNo++;
        ScriptEvent e;
        // A NUL inside a line is not text: the line is refused whole.
        if (memchr(p, 0, n) || !ParseLine(std::string(p, n), &e)) {
            // Shown escaped: the line may hold any bytes.
            OSReport("pad script %s:%d: cannot read \"%s\"\n", plat::Printable(source, strlen(source)).c_str(), lineNo,
                     plat::Printable(p, n > 80 ? 80 : n).c_str());
            std::lock_guard<std::mutex> lock(gMx);
            gScript.clear();
            gHasScript = false;
            ResetScriptState();
            return false;
        }
        if (e.port != -2) {
            events.push_back(e);
        }
        p += n;
        if (p < stop && *p == '\n') {
            p++;
        }
    }
    // Frame order; lines of one frame keep their file order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    // The lock is taken only now, so parsing does not hold up pad reads. Since the state restarts
    // at event 0, events for frames already past are all applied at the next read.
    std::lock_guard<std::mutex> lock(gMx);
    gScript = std::move(events);
    gHasScript = true;
    ResetScriptState();
    return true;
}

// The script's clock: fields since start-up.
u32 CurrentFrame() { return VIGetRetraceCount(); }

// Ports as without a script from the start, before PADInit.
struct StartState {
    StartState() { ResetScriptState(); }
} gStartState;

} // namespace

namespace plat {

// A null source is allowed: PADRead then uses the script state's ports, which without a script
// means port 0 at rest and the others absent.
void Pad_SetHostSource(PadHostSource source) {
    std::lock_guard<std::mutex> lock(gMx);
    gHostSource = source;
}

void Pad_SetMotorSink(PadMotorSink sink) {
    std::lock_guard<std::mutex> lock(gMx);
    gMotorSink = sink;
}

// Gives -1 when there is no script or it has not yet named the button. It advances the script
// itself, so the answer is current even if PADRead has not run in this frame.
int Pad_ScriptResetButton() {
    std::lock_guard<std::mutex> lock(gMx);
    if (!gHasScript) {
        return -1;
    }
    AdvanceScript(CurrentFrame());
    return gScriptState.reset;
}

} // namespace plat

// A loaded script keeps its place and its state, so it can be loaded before the game calls this.
BOOL PADInit() {
    std::lock_guard<std::mutex> lock(gMx);
    if (!gHasScript) {
        ResetScriptState();
    }
    return TRUE;
}

// Each port takes the fixed status if there is one, else the host's if no script is loaded, else
// the script state. s is a copy, so the blanking below leaves the script's own values alone:
// buttons set during an error show up once the state is "ok" again.
BOOL PADRead(PADStatus* status) {
    std::lock_guard<std::mutex> lock(gMx);
    AdvanceScript(CurrentFrame());
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        PADStatus s = gScriptState.port[i];
        // A script shuts the host out on all four ports, including those it does not name, so live
        // input cannot disturb a scripted run.
        if (!gHasScript && gHostSource) {
            PADStatus host = Absent();
            if (gHostSource(i, &host)) {
                s = host;
            }
        }
        if (gFixed[i]) {
            s = gFixedStatus[i];
        }
        // A port without a working controller reads nothing but its error.
        if (s.err != PAD_ERR_NONE) {
            // The error must be saved first, because the next line clears the whole status.
            s8 err = s.err;
            s = PADStatus{};
            s.err = err;
        }
        status[i] = s;
    }
    return TRUE;
}

BOOL PADReset(u32 mask) {
    std::lock_guard<std::mutex> lock(gMx);
    if (gRecording) {
        gResetLog.push_back(mask);
    }
    return TRUE;
}

// The state and the log are updated under the lock, but the sink is called after it is released,
// so a sink may use the pad functions without locking up.
void PADControlMotor(s32 chan, u32 command) {
    plat::PadMotorSink sink;
    {
        std::lock_guard<std::mutex> lock(gMx);
        if (chan < 0 || chan >= PAD_MAX_CONTROLLERS) {
            return;
        }
        if (gRecording) {
            gMotorLog.push_back(PADMotorRecord{CurrentFrame(), chan, command});
        }
        gMotorState[chan] = command;
        sink = gMotorSink;
    }
    if (sink) {
        sink(chan, command);
    }
}

// A null path removes the script and succeeds. A file that cannot be opened or read removes it
// too, but gives false.
bool PADLoadScript(const char* path) {
    if (!path) {
        std::lock_guard<std::mutex> lock(gMx);
        gScript.clear();
        gHasScript = false;
        ResetScriptState();
        return true;
    }
    struct stat st;
    // Only a regular file is opened: fopen can succeed on a folder, and opening a pipe could
    // block.
    FILE* f = stat(path, &st) == 0 && S_ISREG(st.st_mode) ? fopen(path, "rb") : nullptr;
    if (!f) {
        OSReport("pad script: cannot open %s%s\n", plat::Printable(path, strlen(path)).c_str(),
                 stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? " (it is a folder)" : "");
        // Must be called without gMx, because the call takes the lock itself.
        PADLoadScript(nullptr);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        text.append(buffer, n);
    }
    // fread gives 0 at the end of the file and on an error alike; ferror tells them apart and has
    // to be asked before fclose.
    bool bReadError = ferror(f) != 0;
    fclose(f);
    if (bReadError) {
        OSReport("pad script: cannot read %s\n", plat::Printable(path, strlen(path)).c_str());
        PADLoadScript(nullptr);
        return false;
    }
    // The size is passed along, so a NUL byte does not cut the text short; LoadText sees it and
    // refuses the line.
    return LoadText(text.data(), text.size(), path);
}

// A null text loads a script without events, which still shuts out the host. To remove a script,
// use PADLoadScript(nullptr).
bool PADLoadScriptText(const char* text) { return LoadText(text ? text : "", text ? strlen(text) : 0, "(text)"); }

// Holds until PADTest_Clear or the next call for this port. A status with an error set still reads
// as that error alone.
void PADTest_SetStatus(s32 chan, const PADStatus& status) {
    if (chan < 0 || chan >= PAD_MAX_CONTROLLERS) {
        return;
    }
    std::lock_guard<std::mutex> lock(gMx);
    gFixed[chan] = true;
    gFixedStatus[chan] = status;
}

// Besides clearing, this starts the recording of motor and reset commands, so a test must call it
// before the commands it wants to count. Nothing here turns recording off again.
void PADTest_Clear() {
    std::lock_guard<std::mutex> lock(gMx);
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        gFixed[i] = false;
        gMotorState[i] = PAD_MOTOR_STOP;
    }
    gMotorLog.clear();
    gResetLog.clear();
    gRecording = true;
    gScript.clear();
    gHasScript = false;
    ResetScriptState();
}

int PADTest_GetMotorCount() {
    std::lock_guard<std::mutex> lock(gMx);
    return (int)gMotorLog.size();
}

// An index out of range gives a record with channel -1, which PADControlMotor does not log.
PADMotorRecord PADTest_GetMotor(int index) {
    std::lock_guard<std::mutex> lock(gMx);
    if (index < 0 || index >= (int)gMotorLog.size()) {
        return PADMotorRecord{0, -1, 0};
    }
    return gMotorLog[index];
}

u32 PADTest_GetMotorState(s32 chan) {
    std::lock_guard<std::mutex> lock(gMx);
    return chan >= 0 && chan < PAD_MAX_CONTROLLERS ? gMotorState[chan] : PAD_MOTOR_STOP;
}

int PADTest_GetResetCount() {
    std::lock_guard<std::mutex> lock(gMx);
    return (int)gResetLog.size();
}

// 0 can mean a bad index or a recorded mask of 0; PADTest_GetResetCount tells which.
u32 PADTest_GetReset(int index) {
    std::lock_guard<std::mutex> lock(gMx);
    return index >= 0 && index < (int)gResetLog.size() ? gResetLog[index] : 0;
}
