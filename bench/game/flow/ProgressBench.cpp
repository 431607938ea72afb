// The progress record's hot and cold paths: one in-game frame of the
// missions (every mission's precondition test and the pick of the next
// mission) over 200 missions whose preconditions list five items each, none
// of them met, so every frame tests them all; and writing and reading a
// save image of about 10 KB (those 200 missions and 300 items).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/QERumble.h"
#include "framework/sound/PXSound.h"
#include "game/flow/records/GameData.h"
#include "game/flow/level/Level.h"

namespace {

std::string ManyMissions() {
    std::string s = "missionData {\n  missions {\n";
    for (int m = 0; m < 200; m++) {
        s += "    mission {\n      id = m" + std::to_string(m + 1) + "\n      type = rescue\n"
             "      cutscenes = zovuzeReminder\n      priority = " + std::to_string(m % 7) + "\n"
             "      preconPrimary {\n";
        for (int k = 0; k < 5; k++) {
            s += "        id = i" + std::to_string(1 + (m * 5 + k) % 300) + "\n";
        }
        s += "      }\n    }\n";
    }
    s += "  }\n  items {\n";
    for (int i = 0; i < 300; i++) {
        s += "    item {\n      id = i" + std::to_string(i + 1) + "\n    }\n";
    }
    return s + "  }\n}\n";
}

// The record read from the missions, with the mission hooks of its own
// (no marker materials, broadcasts dropped); the hooks there were are
// given back, and the rumble switch and the master volumes that reading a
// save image sets from its settings.
struct Record {
    CompiledIni missions;
    decltype(MissionData::pfnCreateMaterial) savedCreateMaterial = MissionData::pfnCreateMaterial;
    decltype(MissionData::pfnBroadcast) savedBroadcast = MissionData::pfnBroadcast;
    const bool bSavedRumble = QERumble_bEnabled;
    const float savedSound = PXSound_GetMasterSoundVolume();
    const float savedMusic = PXSound_GetMasterMusicVolume();
    Record() {
        missions.Load(ManyMissions());
        MissionData::pfnCreateMaterial = nullptr;
        MissionData::pfnBroadcast = [](MissionChangedMessage*) {};
        GetGameData()->InitFrom(&missions.ini, nullptr);
    }
    ~Record() {
        GetGameData()->Deinit();
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        MissionData::pfnBroadcast = savedBroadcast;
        QERumble_Enable(bSavedRumble);
        PXSound_SetMasterSoundVolume(savedSound);
        PXSound_SetMasterMusicVolume(savedMusic);
    }
};

void BM_MissionUpdate(benchmark::State& state) {
    Record record;
    MissionData* d = GetMissionData();
    for (auto _ : state) {
        d->bPickNextMission = 1; // nothing to pick: the whole search every frame
        d->Update();
    }
    state.counters["missions"] = d->GetMissionCount();
}
BENCHMARK(BM_MissionUpdate)->Unit(benchmark::kMicrosecond);

void BM_SaveImageWriteRead(benchmark::State& state) {
    Record record;
    GameData* g = GetGameData();
    std::vector<u8> image((size_t)g->GetGameDataSize());
    for (auto _ : state) {
        g->CopyFromGameData(image.data());
        benchmark::DoNotOptimize(g->CopyToGameData(image.data(), (int)image.size()));
    }
    state.counters["bytes"] = (double)image.size();
}
BENCHMARK(BM_SaveImageWriteRead)->Unit(benchmark::kMicrosecond);

} // namespace
