/*
 * Turns the text form of an animation script into its big-endian binary form. Bbi_Parse reads
 * statements into a BbiScript, each event going to the anim last opened, and Bbi_Write lays the
 * script out. The writer fixes every table position from the counts first, so string offsets can
 * be stored while the names are still being collected, and appends the string table at the end.
 */
#include "tools/anm/BbiWriter.h"

#include <cstring>

#include "tools/common/Bytes.h"
#include "tools/common/Text.h"

namespace {

// The enable and disable types share list 2. These numbers index kListAt and set the order of the
// event arrays.
int ListOf(int type) {
    return type == BBI_EVENT_CODE ? 0 : type == BBI_EVENT_SOUND ? 1 : type == BBI_EVENT_ALIAS ? 3 : 2;
}

// names and offsets run in parallel. size counts the bytes so far with terminators, which is also
// the offset of the next new name.
struct Strings {
    std::vector<std::string> names;
    std::vector<uint32_t> offsets;
    size_t size = 0;

    // Returns the index of an equal name, ignoring case, or adds it. The first spelling is the one
    // stored: after "Walk", adding "walk" returns the entry of "Walk".
    size_t Add(const std::string& s) {
        for (size_t i = 0; i < names.size(); i++) {
            if (Tools_CompareIgnoreCase(names[i].c_str(), s.c_str()) == 0) {
                return i;
            }
        }
        names.push_back(s);
        offsets.push_back((uint32_t)size);
        size += s.size() + 1;
        return names.size() - 1;
    }
};

// Reads a frame number or one of the two event words, which become negative codes. The output is
// left alone when the word is refused.
bool ParseFrameWord(const std::string& w, int* frame) {
    if (w == "OnEnter" || w == "onenter") {
        *frame = BBI_FRAME_ON_ENTER;
        return true;
    }
    if (w == "OnExit" || w == "onexit") {
        *frame = BBI_FRAME_ON_EXIT;
        return true;
    }
    char* end = nullptr;
    long v = strtol(w.c_str(), &end, 10);
    // The whole word must be a number that fits the signed 16-bit field, so "12a" is refused. An
    // empty word needs its own test, as strtol returns 0 for it and stops at the terminator.
    if (w.empty() || *end || v < -32768 || v > 32767) {
        return false;
    }
    *frame = (int)v;
    return true;
}

} // namespace

bool Bbi_Write(const BbiScript& script, std::vector<uint8_t>* out, std::string* error) {
    if (script.anims.size() > 65535) {
        *error = "more than 65535 anims";
        return false;
    }
    const size_t kHeader = 56, kScript = 16, kAnim = 48, kEvent = 20;
    size_t eventCount = 0;
    for (const BbiAnim& a : script.anims) {
        eventCount += a.events.size();
    }
    // With 2 anims and 3 events the anims start at 72, the events at 72 + 96 = 168 and the strings
    // at 168 + 60 = 228.
    size_t animsAt = kHeader + kScript;
    size_t eventsAt = animsAt + kAnim * script.anims.size();
    size_t stringsAt = eventsAt + kEvent * eventCount;
    // Strings: names are pooled; "" is the empty string at the table's start.
    Strings strings;
    strings.Add("");
    // Gives the offset of a name from the start of the output, or 0 for an empty one. It adds new
    // names as it goes, so every call must come before the string table is written.
    auto name = [&](const std::string& s) -> uint32_t {
        return s.empty() ? 0 : (uint32_t)(stringsAt + strings.offsets[strings.Add(s)]);
    };
    std::vector<uint8_t> body(stringsAt, 0);
    // Pointers into body hold only until the string table is appended, because that can move the
    // buffer; data() is fetched again after it.
    uint8_t* s = body.data() + kHeader;
    PutBE32(s, name(script.mesh));
    PutBE32(s + 4, name(script.skeleton));
    PutBE16(s + 8, (uint32_t)script.anims.size());
    // For each list, where the anim record keeps its event count and its array offset.
    static const int kListAt[4][2] = {{14, 16}, {20, 24}, {28, 32}, {36, 40}};
    size_t at = eventsAt;
    // The list is the outer loop, so two anims with a code and a sound event each give code A,
    // code B, sound A, sound B. Each anim's events of one list stay contiguous, which one count
    // and one offset require.
    for (int list = 0; list < 4; list++) {
        for (size_t i = 0; i < script.anims.size(); i++) {
            const BbiAnim& a = script.anims[i];
            uint8_t* r = body.data() + animsAt + kAnim * i;
            int count = 0;
            for (const BbiEvent& e : a.events) {
                if (ListOf(e.type) != list) {
                    continue;
                }
                // at stays on the start of this anim's run while count steps through it; at moves
                // on after the run.
                uint8_t* er = body.data() + at + kEvent * count;
                PutBE32(er, name(e.name));
                PutBE16(er + 4, (uint32_t)e.type);
                PutBE16(er + 6, (uint32_t)(uint16_t)(int16_t)e.frame);
                // The last two words depend on the type. A code event stores its end frame and a
                // sound event repeats its frame, both after 0xFFFFFFFF; an alias stores two name
                // offsets; sub-object events store zeros.
                int end = e.type == BBI_EVENT_CODE ? e.end : e.type == BBI_EVENT_SOUND ? e.frame : 0;
                uint32_t word8 = e.type == BBI_EVENT_ALIAS ? name(e.name) : (e.type <= 1 ? 0xFFFFFFFFu : 0);
                uint32_t word12 = e.type == BBI_EVENT_ALIAS ? name(e.alias) : (uint32_t)end;
                PutBE32(er + 8, word8);
                PutBE32(er + 12, word12);
                count++;
            }
            PutBE16(r + kListAt[list][0], (uint32_t)count);
            // An empty list gets offset 0 instead of pointing at the next anim's events.
            PutBE32(r + kListAt[list][1], count ? (uint32_t)at : 0);
            at += kEvent * count;
        }
    }
    for (size_t i = 0; i < script.anims.size(); i++) {
        const BbiAnim& a = script.anims[i];
        uint8_t* r = body.data() + animsAt + kAnim * i;
        PutBE32(r, name(a.name));
        PutBE16(r + 4, (uint32_t)(uint16_t)(int16_t)a.length);
        r[8] = (uint8_t)a.mode;
        r[9] = (uint8_t)a.lveMode;
        PutBE16(r + 10, (uint32_t)(uint16_t)(int16_t)a.start);
        PutBE16(r + 12, (uint32_t)(uint16_t)(int16_t)a.end);
    }
    // Written in the order they were added, which is what makes the stored offsets true.
    for (const std::string& n : strings.names) {
        body.insert(body.end(), n.begin(), n.end());
        body.push_back(0);
    }
    body.push_back(0); // the closing empty string
    // The size leaves out the 56 header bytes and can be set only now, with the string table
    // complete.
    PutBE32(body.data() + 40, (uint32_t)(body.size() - kHeader));
    *out = body;
    return true;
}

bool Bbi_Parse(const std::string& text, BbiScript* script, std::string* error) {
    *script = BbiScript();
    std::vector<std::string> lines = Tools_Lines(text);
    for (size_t li = 0; li < lines.size(); li++) {
        std::vector<std::string> w = Tools_Words(lines[li]);
        if (w.empty()) {
            continue;
        }
        std::string where = "line " + std::to_string(li + 1) + ": ";
        const std::string& k = w[0];
        // A repeated mesh or skeleton line replaces the earlier one. With any other word count the
        // line falls through to the error returns below.
        if ((k == "mesh" || k == "skeleton") && w.size() == 2) {
            (k == "mesh" ? script->mesh : script->skeleton) = w[1];
            continue;
        }
        if (k == "anim" && w.size() >= 4) {
            BbiAnim a;
            a.name = w[1];
            if (!ParseFrameWord(w[2], &a.start) || !ParseFrameWord(w[3], &a.end)) {
                *error = where + "expected: anim NAME START END [stop|loop|rebound] [LVE|XZ]";
                return false;
            }
            a.length = a.end - a.start;
            // Later words win: "loop rebound" ends as mode 2. "stop" is accepted but changes
            // nothing, so it does not undo an earlier "loop".
            for (size_t i = 4; i < w.size(); i++) {
                if (w[i] == "loop") {
                    a.mode = 1;
                } else if (w[i] == "rebound") {
                    a.mode = 2;
                } else if (w[i] == "LVE") {
                    a.lveMode = 1;
                } else if (w[i] == "XZ") {
                    a.lveMode = 2;
                } else if (w[i] != "stop") {
                    *error = where + "unknown anim word " + w[i];
                    return false;
                }
            }
            script->anims.push_back(a);
            continue;
        }
        // Events are added to the last anim, so one must exist by now.
        if (script->anims.empty()) {
            *error = where + "expected mesh, skeleton or anim before " + k;
            return false;
        }
        BbiEvent e;
        bool ok = false;
        if (k == "code" && (w.size() == 3 || w.size() == 4)) {
            e.name = w[1];
            // Without an END the comma expression copies the frame and yields true, so "code hit
            // 12" runs from 12 to 12. The copy comes after the frame has been parsed.
            ok = ParseFrameWord(w[2], &e.frame) && (w.size() == 3 ? (e.end = e.frame, true) : ParseFrameWord(w[3], &e.end));
        } else if (k == "sound" && w.size() == 3) {
            e.type = BBI_EVENT_SOUND;
            e.name = w[1];
            ok = ParseFrameWord(w[2], &e.frame);
        } else if ((k == "enable" || k == "disable") && w.size() == 3) {
            e.type = k == "enable" ? BBI_EVENT_SUBOBJECT_ENABLE : BBI_EVENT_SUBOBJECT_DISABLE;
            e.name = w[1];
            ok = ParseFrameWord(w[2], &e.frame);
        } else if ((k == "enableall" || k == "disableall") && w.size() == 2) {
            // These lines have no name word, so the name stays empty and is written as offset 0.
            e.type = k == "enableall" ? BBI_EVENT_SUBOBJECT_ENABLE_ALL : BBI_EVENT_SUBOBJECT_DISABLE_ALL;
            ok = ParseFrameWord(w[1], &e.frame);
        } else if (k == "alias" && w.size() == 4) {
            e.type = BBI_EVENT_ALIAS;
            e.name = w[1];
            e.alias = w[2];
            ok = ParseFrameWord(w[3], &e.frame);
        }
        // Unknown keywords, wrong word counts and unreadable frames all arrive here with ok still
        // false.
        if (!ok) {
            *error = where + "cannot read the " + k + " line";
            return false;
        }
        script->anims.back().events.push_back(e);
    }
    return true;
}
