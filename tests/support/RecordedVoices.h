// A sound engine that records instead of playing: the events' engine ids
// in the order played, the handles still playing and those stopped. Events
// name their sound "s<id>", which is the id the engine gives. Tests start
// it over a compiled events ini and stop it before the ini goes.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "framework/sound/PXSound.h"

struct RecordedVoices {
    std::vector<int> played;  // engine ids, in order
    std::vector<int> playing; // handles
    std::vector<int> stopped; // handles
    int nextHandle = 1;

    static RecordedVoices*& Current() {
        static RecordedVoices* current = nullptr;
        return current;
    }

    // This recorder becomes the engine; the events of eventsText are loaded
    // into ini.
    void Start(CompiledIni* ini, const char* eventsText) {
        *this = RecordedVoices{};
        Current() = this;
        PXSoundEngine engine = PXSound_GetEngine();
        engine.GetID = [](const char* name) { return name && name[0] == 's' ? atoi(name + 1) : 0; };
        engine.Play3d = [](int id, u8, QEVector3*, f32, f32) {
            RecordedVoices* v = Current();
            v->played.push_back(id);
            v->playing.push_back(v->nextHandle);
            return v->nextHandle++;
        };
        engine.PlayV = [](int id, u8, u8) {
            RecordedVoices* v = Current();
            v->played.push_back(id);
            return v->nextHandle++;
        };
        engine.IsVoicePlaying = [](int h) {
            RecordedVoices* v = Current();
            return std::find(v->playing.begin(), v->playing.end(), h) != v->playing.end();
        };
        engine.Stop3d = [](int h) {
            RecordedVoices* v = Current();
            v->stopped.push_back(h);
            v->playing.erase(std::remove(v->playing.begin(), v->playing.end(), h), v->playing.end());
        };
        engine.Update3d = [](int, int, QEVector3*) {};
        PXSound_SetEngine(&engine);
        ini->Load(eventsText);
        EXPECT_TRUE(PXSound_LoadEvents(&ini->ini, 0));
        PXSound_SetListenerPos(nullptr);
    }
    void Stop() {
        PXSound_DeinitModule();
        PXSound_SetEngine(nullptr);
        Current() = nullptr;
    }
};
