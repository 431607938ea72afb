// The sound layer's tests: a recording stand-in for the engine's sound
// calls (voices end when the test says so), injected random numbers, ticks
// and warnings, and "global.sound" compiled from text and served through
// the file system's load intercept.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "framework/sound/PXSoundInternal.h"
#include "support/TestPlatform.h"

namespace soundlayer {

struct Voice {
    int id = 0;
    int volume = 0; // left (and 3D) volume
    int right = 0;
    bool b3D = false;
    QEVector3 pos = {};
    f32 farDist = 0, nearDist = 0;
    f32 pitch = 1.0f;
    bool bPlaying = true;
};

// Holds both what the engine was told and the switches that decide its answers. Handles and banks
// count from 1 because 0 is the answer for a refused start and for an empty bank stack.
struct Recorder {
    std::map<int, Voice> voices;
    std::vector<int> started; // handles in start order
    int nextHandle = 1;
    bool bRefuse = false; // the engine refuses every voice
    std::map<std::string, int> soundIds; // lower-case engine sound names
    std::vector<std::string> lookups;    // names looked up, in order
    std::vector<std::string> pitchCalls; // "2d"/"3d"
    std::vector<std::pair<int, int>> update3d; // handle, volume
    std::vector<int> stops;
    std::vector<std::pair<f32, f32>> masterVolumes;
    std::set<std::string> files; // lower-case names that exist
    std::vector<std::string> bankLog;
    std::vector<int> bankStack;
    int nextBank = 1;
    std::vector<std::string> music; // "play NAME", "stop", "pause 1"
    bool bMusicPlaying = false;
    bool bMusicStarting = false;
    bool bStreamStartsLate = false; // a played track is starting, not playing
    int pauseAllCalls = 0, stopAllCalls = 0;
};

// A static inside an inline function gives one instance to every source file that includes this
// header. The table's lambdas capture nothing and reach their state through it.
inline Recorder& Rec() {
    static Recorder r;
    return r;
}

inline std::string Lower(const char* s) {
    std::string r(s ? s : "");
    for (char& c : r) {
        // tolower is undefined for negative values, hence the step through unsigned char.
        c = (char)tolower((unsigned char)c);
    }
    return r;
}

inline int StartVoice(int id, u8 volume, u8 right, bool b3D, QEVector3* pos, f32 farDist, f32 nearDist) {
    // A refused start uses up no handle and adds nothing to voices or started, so the next
    // accepted one continues the numbering.
    if (Rec().bRefuse) {
        return 0;
    }
    int h = Rec().nextHandle++;
    Voice v;
    v.id = id;
    v.volume = volume;
    v.right = right;
    v.b3D = b3D;
    v.pos = pos ? *pos : QEVector3{};
    v.farDist = farDist;
    v.nearDist = nearDist;
    Rec().voices[h] = v;
    Rec().started.push_back(h);
    return h;
}

inline Voice* Find(int h) {
    // Uses find because operator[] would insert a voice for an unknown handle, and a new Voice
    // counts as playing.
    auto it = Rec().voices.find(h);
    return it == Rec().voices.end() ? nullptr : &it->second;
}

// Entries are matched by position, so each lambda must keep its place in the table.
inline const PXSoundEngine kRecorder = {
    [](int id, u8 l, u8 r) { return StartVoice(id, l, r, false, nullptr, 0, 0); },
    [](int id, u8 v, QEVector3* pos, f32 f, f32 n) { return StartVoice(id, v, v, true, pos, f, n); },
    [](int h) {
        // Logged before the lookup, so a stop for an unknown handle is recorded too.
        Rec().stops.push_back(h);
        if (Voice* v = Find(h)) {
            v->bPlaying = false;
        }
    },
    [](int h) {
        Voice* v = Find(h);
        return v && v->bPlaying;
    },
    [](int h, u8 l, u8 r) {
        if (Voice* v = Find(h)) {
            v->volume = l;
            v->right = r;
        }
    },
    [](int h, u8* l, u8* r) {
        // For an unknown handle the caller's two values stay as they were.
        if (Voice* v = Find(h)) {
            *l = (u8)v->volume;
            *r = (u8)v->right;
        }
    },
    [](int h, int volume, QEVector3* pos) {
        Rec().update3d.push_back({h, volume});
        if (Voice* v = Find(h)) {
            if (pos) {
                v->pos = *pos;
            }
            // A negative volume means no change: an update with -1 and a position moves the voice
            // and keeps its volume, while update3d still records the -1.
            if (volume >= 0) {
                v->volume = volume;
            }
        }
    },
    [](int h, f32 p) {
        Rec().pitchCalls.push_back("2d");
        if (Voice* v = Find(h)) {
            v->pitch = p;
        }
    },
    [](int h, f32 p) {
        Rec().pitchCalls.push_back("3d");
        if (Voice* v = Find(h)) {
            v->pitch = p;
        }
    },
    [](bool) { Rec().pauseAllCalls++; },
    [] {
        Rec().stopAllCalls++;
        // Voices ended here are not added to stops, which tells a global stop from single ones.
        for (auto& v : Rec().voices) {
            v.second.bPlaying = false;
        }
    },
    [](f32 s, f32 m) { Rec().masterVolumes.push_back({s, m}); },
    [] { return 0; },
    [] {},
    [](const char* name) {
        // Names that are not found are logged as well. The keys of soundIds must be lower case,
        // since the name is lowered before the search.
        Rec().lookups.push_back(Lower(name));
        auto it = Rec().soundIds.find(Lower(name));
        return it == Rec().soundIds.end() ? 0 : it->second;
    },
    [](const char* name, bool, int) {
        Rec().bankLog.push_back(std::string("load ") + name);
        // The number pushed is the one returned: two loads on a fresh recorder give 1 and 2, and 2
        // is then the current bank.
        Rec().bankStack.push_back(Rec().nextBank);
        return Rec().nextBank++;
    },
    [](int bank) {
        Rec().bankLog.push_back("unload " + std::to_string(bank));
        if (!Rec().bankStack.empty()) {
            Rec().bankStack.pop_back();
        }
        return 0;
    },
    [] { return Rec().bankStack.empty() ? 0 : Rec().bankStack.back(); },
    [](const char* name, bool) {
        Rec().music.push_back(std::string("play ") + name);
        // Just one of the two flags is set. With bStreamStartsLate the track stays in the starting
        // state until the test changes the flags or the music is stopped or played again.
        Rec().bMusicPlaying = !Rec().bStreamStartsLate;
        Rec().bMusicStarting = Rec().bStreamStartsLate;
        return true;
    },
    [] {
        Rec().music.push_back("stop");
        Rec().bMusicPlaying = Rec().bMusicStarting = false;
    },
    [](bool b) { Rec().music.push_back(b ? "pause 1" : "pause 0"); },
    [] { return Rec().bMusicPlaying; },
    [] { return Rec().bMusicStarting; },
    [](const char* name) { return Rec().files.count(Lower(name)) != 0; },
};

struct Hooks {
    std::deque<f32> rolls; // handed out first; then the lower bound
    std::vector<std::pair<f32, f32>> randomCalls;
    u32 tick = 0;
    u32 tickStep = 0; // added at every read
    std::vector<std::string> warnings;
};

inline Hooks& Hk() {
    static Hooks h;
    return h;
}

inline const PXSoundHooks kTestHooks = {
    [](f32 min, f32 max) {
        Hk().randomCalls.push_back({min, max});
        // With one roll of 0.5 queued, the first call returns 0.5 and the second returns min. A
        // queued roll is handed out as it is, not clamped to the range.
        if (Hk().rolls.empty()) {
            return min;
        }
        f32 r = Hk().rolls.front();
        Hk().rolls.pop_front();
        return r;
    },
    [] {
        // The value is taken before the step is added: tick 100 with step 5 reads 100, 105, 110.
        // With step 0 time stands still until the test moves it.
        u32 t = Hk().tick;
        Hk().tick += Hk().tickStep;
        return t;
    },
    [](const char* text) { Hk().warnings.push_back(text); },
};

// "global.sound.bni" as the file system's load intercept serves it.
inline std::vector<u8>& GlobalSoundImage() {
    static std::vector<u8> image;
    return image;
}

inline void* ServeGlobalSound(const char* name, int* outSize, void*, int, int* reserved) {
    if (Lower(name) != "global.sound.bni" || GlobalSoundImage().empty()) {
        return nullptr;
    }
    // Each load gets its own copy, so GlobalSoundImage stays unchanged for the next one.
    void* p = malloc(GlobalSoundImage().size() + 32);
    memcpy(p, GlobalSoundImage().data(), GlobalSoundImage().size());
    *outSize = (int)GlobalSoundImage().size();
    *reserved = 2;
    return p;
}

class SoundLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        // The recorder and hooks live as long as the program, so they are replaced here; otherwise
        // voices, queued rolls and handle numbers would carry over from the previous test.
        Rec() = Recorder{};
        Hk() = Hooks{};
        GlobalSoundImage().clear();
        PXSound_SetEngine(&kRecorder);
        PXSound_SetHooks(&kTestHooks);
        previousIntercept = FileSys_SetLoadInterceptHandler(ServeGlobalSound);
        // An eighth is exact in binary, so eight frames add up to exactly 1.0 with no rounding.
        gUpdateTimeDelta = 0.125f;
    }
    void TearDown() override {
        PXSound_SetListenerPos(nullptr);
        PXSound_SetSplitScreen(false);
        // Runs while the recorder and test hooks are still installed, so calls made during
        // shutdown still land in them.
        PXSound_DeinitModule();
        FileSys_SetLoadInterceptHandler(previousIntercept);
        PXSound_SetHooks(nullptr);
        PXSound_SetEngine(nullptr);
    }
    // Starts the layer on text as "global.sound" (none when empty).
    void Start(const std::string& text, bool bLoadCommon = false) {
        // The image is in place before the module starts, so a load during its start already finds
        // it.
        GlobalSoundImage() = text.empty() ? std::vector<u8>{} : CompileIniText(text);
        PXSound_InitModule(bLoadCommon, 0);
    }
    void Frame() { PXSound_Update(); }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Frame();
        }
    }
    // Needs at least one accepted start, as back() on an empty vector is undefined. The reference
    // stays valid when more voices start, because map entries do not move.
    Voice& Last() { return Rec().voices[Rec().started.back()]; }
    // Ends the voice as if it had run out by itself, with no entry in stops.
    void EndVoice(int handle) { Rec().voices[handle].bPlaying = false; }

    FileSysLoadInterceptHandler previousIntercept = nullptr;
};

} // namespace soundlayer
