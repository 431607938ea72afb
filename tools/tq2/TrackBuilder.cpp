/*
 * Collects the parts of a cutscene track call by call and joins them into ini text, which can then
 * be compiled into an image. Some parts are turned into text at once, while timed bars and camera
 * paths stay as records until Text() has checked and written them. The adding calls return no
 * error: a name they cannot accept goes on the shared list bad, and both text builders refuse to
 * run while that list holds anything. An actor must be added before its paths, but its bars may
 * come at any time. The order of the calls decides the numbered keys and the order of the output.
 */
#include "tools/tq2/TrackBuilder.h"

#include <cstdio>

#include "tools/ini/IniCompiler.h"

namespace {

// Nine significant digits are enough to read any finite float back unchanged: 0.1f is written as
// 0.100000001, while 0.5f stays 0.5.
std::string Num(float v) {
    char b[32];
    snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// Does no escaping, so a quote inside s would end the string early. That is why callers look for
// one and record the name in bad.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

} // namespace

// The key number is the table size before the line is added. A first call with 0, 1 and the points
// (0, 0) and (1, 1) gives "e0 = 0 1 2 0 0 1 1", where the 2 is the number of points.
void TrackBuilder::Envelope(float minimum, float maximum, const std::vector<std::pair<float, float>>& points) {
    std::string line = "e" + std::to_string(envelopes.size()) + " = " + Num(minimum) + " " + Num(maximum) + " " +
                       std::to_string(points.size());
    for (const auto& p : points) {
        line += " " + Num(p.first) + " " + Num(p.second);
    }
    envelopes.push_back(line);
}

// Borrows TimedBar for its name, start and length; the other fields are fillers that Text() does
// not write for dialogue.
void TrackBuilder::DynamicLine(const std::string& name, int start, int length) {
    if (name.find('"') != std::string::npos) bad.push_back(name);
    dialogue.push_back({name, start, length, 0, 0, false, 0});
}

// Leaves the actor's brace open. Text() closes it after adding the paths, which may still arrive
// through later Path() calls.
void TrackBuilder::Actor(const std::string& name, const std::string& file, const std::vector<std::string>& keys) {
    if (name.find('"') != std::string::npos || file.find('"') != std::string::npos) bad.push_back(name);
    std::string line = "a" + std::to_string(actors.size()) + " = " + Quote(name) + " " + Quote(file) + " {\n";
    for (const std::string& k : keys) line += "  " + k + "\n";
    actors.push_back({line, ""});
    // actorNames runs parallel to actors: Path() finds an index in one and uses it in the other,
    // so both must grow together.
    actorNames.push_back(name);
}

// Adds the path to the first actor of that name; if two actors share a name, the later one gets
// none.
void TrackBuilder::Path(const std::string& actor, const std::string& name,
                        const std::vector<std::array<float, 3>>& nodes,
                        const std::vector<std::array<float, 3>>& rotations, bool lve, bool aim) {
    if (name.find('"') != std::string::npos) bad.push_back(name);
    for (size_t i = 0; i < actorNames.size(); i++) {
        if (actorNames[i] != actor) continue;
        std::string t = "    " + Quote(name) + " = {\n";
        for (const auto& n : nodes) t += "      pos = " + Num(n[0]) + " " + Num(n[1]) + " " + Num(n[2]) + "\n";
        for (const auto& r : rotations) t += "      rot = " + Num(r[0]) + " " + Num(r[1]) + " " + Num(r[2]) + "\n";
        t += std::string("      LVE = ") + (lve ? "1" : "0") + "\n      AimAtPath = " + (aim ? "1" : "0") + "\n    }\n";
        actors[i].paths += t;
        return;
    }
    // An unknown actor goes on the same list as unusable names, so the mistake shows up when
    // Text() or CadText() is called.
    bad.push_back("path of an unknown actor " + actor);
}

// Finds the actor's entry or makes an empty one, so Actor() need not have been called. The
// reference points into a vector: use it before another BarsOf() call, which may add an entry and
// move them all.
TrackBuilder::ActorBars& TrackBuilder::BarsOf(const std::string& actor) {
    for (ActorBars& a : actorBars) {
        if (a.actor == actor) return a;
    }
    actorBars.push_back({actor, {}, {}, "", ""});
    return actorBars.back();
}

void TrackBuilder::Bar(const std::string& actor, const std::string& kind, const std::string& name,
                       const std::string& word0, int start, int length, int env, bool breaker) {
    if (name.find('"') != std::string::npos || word0.find('"') != std::string::npos) bad.push_back(name);
    ActorBars& a = BarsOf(actor);
    // Keys at their defaults are left out: long tracks meet the image's
    // line limit.
    std::string line = "        " + Quote(name) + " = " + Quote(word0) + " {\n          start = " +
                       std::to_string(start) + "\n          length = " + std::to_string(length) + "\n";
    if (env) line += "          env = " + std::to_string(env) + "\n";
    if (breaker) line += "          breaker = 1\n";
    line += "        }\n";
    // Bars of one kind share a block and keep their call order. The first bar of a new kind opens
    // a block after the existing ones.
    for (auto& block : a.blocks) {
        if (block.first == kind) {
            block.second += line;
            return;
        }
    }
    a.blocks.push_back({kind, line});
}

// Numbers the entries per actor: the first call for an actor makes v0, the next v1.
void TrackBuilder::Awfs(const std::string& actor, const std::vector<int>& amplitudes) {
    std::string words;
    for (int v : amplitudes) words += " " + std::to_string(v);
    ActorBars& a = BarsOf(actor);
    const std::string entry = "v" + std::to_string(a.awfs.size());
    // Each word brings its own leading space. An empty list is written as a single 0, so the key
    // still has a value and the entry keeps its place in the numbering.
    a.awfs.push_back("    " + entry + " = {\n      a =" + (words.empty() ? std::string(" 0") : words) + "\n    }\n");
}

// Replaces the list from an earlier call for the same actor, whereas ActorsRaw() appends.
void TrackBuilder::Hidden(const std::string& actor, const std::vector<std::string>& names) {
    std::string words;
    for (const std::string& n : names) words += " " + Quote(n);
    BarsOf(actor).hidden = "  HiddenSubObjs =" + words + "\n";
}

void TrackBuilder::ActorsRaw(const std::string& actor, const std::string& text) { BarsOf(actor).raw += text; }

void TrackBuilder::CameraPath(const std::string& name, float fromFov, float toFov, float nearPlane, float farPlane,
                              const std::vector<std::array<float, 4>>& eyes,
                              const std::vector<std::array<float, 3>>& targets) {
    if (name.find('"') != std::string::npos) bad.push_back(name);
    paths.push_back({name, fromFov, toFov, nearPlane, farPlane, eyes, targets});
}

// The section of 0 only marks a normal bar here; Text() tells it from an empty line by the sign.
void TrackBuilder::CameraBar(const std::string& name, int start, int length, int env, int freq) {
    if (name.find('"') != std::string::npos) bad.push_back(name);
    cameraBars.push_back({name, start, length, env, freq, false, 0});
}

// The section of -1 makes Text() skip the length check and write the bare key.
void TrackBuilder::EmptyCameraLine() { cameraBars.push_back({"", 0, 0, 0, 0, false, -1}); }

void TrackBuilder::EventDef(const std::string& name, const std::string& type, const std::vector<std::string>& keys) {
    if (name.find('"') != std::string::npos || type.find('"') != std::string::npos) bad.push_back(name);
    std::string line = Quote(name) + " = {\n  type = " + Quote(type) + "\n";
    for (const std::string& k : keys) line += "  " + k + "\n";
    eventDefs.push_back(line + "}\n");
}

// The section and length are stored unchecked; Text() refuses them if they are out of range.
void TrackBuilder::EventBar(int section, const std::string& name, int start, int length, int env, bool breaker) {
    if (name.find('"') != std::string::npos) bad.push_back(name);
    eventBars.push_back({name, start, length, env, 0, breaker, section});
}

// Used by CadText() alone; Text() does not write tool cameras.
void TrackBuilder::ToolCamera(const std::string& name, int first, int last) {
    if (name.find('"') != std::string::npos) bad.push_back(name);
    toolCameras.push_back({name, {first, last}});
}

// Runs all checks before building anything and sets out only at the end, so a failure leaves out
// unchanged.
bool TrackBuilder::Text(std::string* out, std::string* error) const {
    // Only the first entry is reported, so several bad names come to light one at a time.
    if (!bad.empty()) {
        *error = "a name without '\"': " + bad[0];
        return false;
    }
    for (size_t i = 1; i < dialogue.size(); i++) {
        // Equal starts are allowed: 10, 10, 12 passes, while 10, 9 is refused.
        if (dialogue[i].start < dialogue[i - 1].start) {
            *error = "dialogue lines in start order: " + dialogue[i].name + " starts before " + dialogue[i - 1].name;
            return false;
        }
    }
    for (const TimedBar& b : cameraBars) {
        if (b.section >= 0 && b.length < 1) {
            *error = "camera bar " + b.name + " of at least one frame";
            return false;
        }
    }
    for (const TimedBar& b : eventBars) {
        if (b.length < 1 || b.section < 0 || b.section > 31) {
            *error = "event bar " + b.name + " of at least one frame in EVENT_0 to EVENT_31";
            return false;
        }
    }
    std::string t = "[GENERAL]\nVersion = " + std::to_string(version) + "\n";
    t += "[ENVELOPE_TABLE]\n";
    for (const std::string& e : envelopes) t += e + "\n";
    t += "[DYNAMIC_SFX]\n";
    for (const TimedBar& d : dialogue) t += Quote(d.name) + " = " + std::to_string(d.start) + " " + std::to_string(d.length) + "\n";
    if (!actors.empty()) {
        t += "[ACTOR_DATA]\nheader = 0\n";
        for (const ActorLine& a : actors) {
            t += a.line;
            if (!a.paths.empty()) t += "  Paths = {\n" + a.paths + "  }\n";
            t += "}\n";
        }
    }
    if (!actorBars.empty()) {
        t += "[ACTORS]\n";
        for (const ActorBars& a : actorBars) {
            t += Quote(a.actor) + " = {\n";
            for (const auto& block : a.blocks) {
                // The block key joins actor and kind: kind "Pos" of an actor "A" becomes "A_Pos".
                t += "  " + Quote(a.actor + "_" + block.first) + " = {\n    Bars = {\n" + block.second + "    }\n  }\n";
            }
            if (!a.awfs.empty()) {
                t += "  AWFS = {\n";
                for (const std::string& e : a.awfs) t += e;
                t += "  }\n";
            }
            // The raw text goes in just before the closing brace, so it must end with its own line
            // break.
            t += a.hidden + a.raw + "}\n";
        }
    }
    // This header and the one of "CAMERA" are written even when nothing follows them, unlike the
    // actor and event sections.
    t += "[CAMERA_NODES]\n";
    for (const CameraPathSpec& p : paths) {
        t += Quote(p.name) + " = {\n  FromFOV = " + Num(p.fromFov) + "\n  ToFOV = " + Num(p.toFov) +
             "\n  NearPlane = " + Num(p.nearPlane) + "\n  FarPlane = " + Num(p.farPlane) + "\n";
        for (const auto& e : p.eyes) t += "  eye = " + Num(e[0]) + " " + Num(e[1]) + " " + Num(e[2]) + " " + Num(e[3]) + "\n";
        for (const auto& d : p.targets) t += "  dst = " + Num(d[0]) + " " + Num(d[1]) + " " + Num(d[2]) + "\n";
        t += "}\n";
    }
    t += "[CAMERA]\n";
    for (size_t i = 0; i < cameraBars.size(); i++) {
        const TimedBar& b = cameraBars[i];
        if (b.section < 0) {
            // Empty lines use up a number too: a bar, an empty line and a bar become c0, c1 and
            // c2.
            t += "c" + std::to_string(i) + "\n";
            continue;
        }
        t += "c" + std::to_string(i) + " = {\n  BarName = " + Quote(b.name) + "\n  start = " + std::to_string(b.start) +
             "\n  length = " + std::to_string(b.length) + "\n  env = " + std::to_string(b.env) +
             "\n  freq = " + std::to_string(b.freq) + "\n}\n";
    }
    if (!eventDefs.empty()) {
        t += "[EVENT_DATA]\n";
        for (const std::string& d : eventDefs) t += d;
    }
    // Sorts the bars by section while each key keeps the bar's overall index. Bars added to
    // sections 2, 0 and 2 give b1 in EVENT_0, then b0 and b2 in EVENT_2. Sections without bars are
    // left out.
    for (int section = 0; section < 32; section++) {
        std::string lines;
        for (size_t i = 0; i < eventBars.size(); i++) {
            const TimedBar& b = eventBars[i];
            if (b.section != section) continue;
            lines += "b" + std::to_string(i) + " = {\n  BarName = " + Quote(b.name) + "\n  start = " +
                     std::to_string(b.start) + "\n  length = " + std::to_string(b.length) + "\n  env = " +
                     std::to_string(b.env) + "\n  breaker = " + (b.breaker ? "1" : "0") + "\n}\n";
        }
        if (!lines.empty()) t += "[EVENT_" + std::to_string(section) + "]\n" + lines;
    }
    *out = t;
    return true;
}

// The compiler runs only if Text() succeeds; either step can supply the error message.
bool TrackBuilder::Image(std::vector<uint8_t>* out, std::string* error) const {
    std::string text;
    return Text(&text, error) && Ini_Compile(text, "track.tq2", out, error);
}

// Shares the list bad with Text(), so an unusable name from any call stops this output too. Bar
// lengths and dialogue order are not checked here.
bool TrackBuilder::CadText(std::string* out, std::string* error) const {
    if (!bad.empty()) {
        *error = "a name without '\"': " + bad[0];
        return false;
    }
    std::string t = "[Camera]\n";
    for (const auto& c : toolCameras) {
        // A camera "Cam" from 10 to 50 gets the line "Range = 10 50".
        t += Quote(c.first) + " = {\n  Range = " + std::to_string(c.second.first) + " " +
             std::to_string(c.second.second) + "\n}\n";
    }
    *out = t;
    return true;
}

bool TrackBuilder::CadImage(std::vector<uint8_t>* out, std::string* error) const {
    std::string text;
    return CadText(&text, error) && Ini_Compile(text, "track.cad", out, error);
}
