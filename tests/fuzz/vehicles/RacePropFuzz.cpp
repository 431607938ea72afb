// Fuzzes the race manager's readers and what they feed: an ini (text when
// the first byte is '#', else a compiled image) whose sections named
// "path..." are race paths (type 4 the lap, 15 to 21 alternates, 2 and 13
// the fly-by's camera and look-at paths), the first section named
// "race..." the manager's type (PropNames of any number of entries,
// ResetDescriptors, MissionID, CollectionCount, names of any length) and
// the first named "placement..." the manager's placement (both flat) (NumberOfRacers,
// NumberOfLaps, Reward, a MissionData block, an over-long flyByMusic).
// Mission m1 (a race, activated) exists so that a MissionData block is
// read. The manager is loaded and resolved, its racer count and names
// checked, the line-of-sight table built row by row and its ranges
// checked, the fly-by run to its end, and every result's table written.
// Seeds: tests/fuzz/FuzzSeedsProps.cpp (RacePropSeeds).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "FuzzRacePaths.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/race/RaceProp.h"

namespace {

bool Named(const char* name, const char* prefix) { return name && strncmp(name, prefix, strlen(prefix)) == 0; }

const char kMission[] = "missionData {\n  missions {\n    mission {\n      id = m1\n      type = race\n"
                        "      status = 3\n      titleID = 11\n    }\n  }\n}\n";

void CheckTable(RaceProp* race) {
    const RaceProp::RaceData& rd = race->raceData;
    if (!rd.losEntries) {
        return;
    }
    Fuzz_Check(rd.losEntryCount == race->waypointCount && rd.losMatrix == nullptr);
    for (int i = 0; i < rd.losEntryCount; i++) {
        const RaceProp::LOSEntry* e = rd.losEntries[i];
        Fuzz_Check(e && e->count >= 1);
        for (int k = 0; k < e->count; k++) {
            Fuzz_Check(e->ranges[k].first <= e->ranges[k].last && e->ranges[k].first >= 0 &&
                       e->ranges[k].last < race->waypointCount);
            Fuzz_Check(k == 0 || e->ranges[k].first > e->ranges[k - 1].last + 1);
        }
    }
}

void Run(RaceProp* race) {
    const RacePropDescriptor* d = race->GetDescriptor();
    Fuzz_Check(race->racerCount >= 0 && race->racerCount <= RaceProp::MAX_RACERS &&
               race->racerCount <= d->propNameCount);
    Fuzz_Check(strlen(race->flyByMusic) < sizeof race->flyByMusic);
    Fuzz_Check(race->raceData.missionModelCount >= 0 && race->raceData.missionModelCount <= RaceProp::MAX_RACERS);
    for (int i = 0; i < d->propNameCount; i++) {
        Fuzz_Check(d->GetPropName(i, false) && strlen(d->GetPropName(i, true)) < RacePropDescriptor::NAME_LENGTH);
    }
    race->raceData.bRacersLoaded = true;
    race->InitLOSSetup();
    for (int f = 0; f < race->mainWaypointCount + 2 && !race->raceData.losEntries; f++) {
        race->UpdateLOSSetup();
    }
    Fuzz_Check(!race->mainWaypoints || race->raceData.losEntries || race->raceData.bLOSFailed);
    CheckTable(race);
    race->InitLOSSetup(); // a restart keeps the table
    CheckTable(race);
    race->InitFlyBy();
    for (int f = 0; f < 600 && !race->bFlyByDone; f++) {
        race->UpdateFlyBy();
        Fuzz_Check(std::isnan(race->lookTime) || race->lookTime <= 1.0f);
        Fuzz_Check(race->bFollowRoute || std::isnan(race->cameraTime) ||
                   (race->cameraTime >= 0.0f && race->cameraTime <= 1.0f));
    }
    race->state = RaceProp::STATE_ACTIVE;
    race->UpdateVehiclePositions();
    race->UpdateRacerPairs();
    race->UpdateObstructionData();
    for (int result = RaceProp::RESULT_LOST; result <= RaceProp::RESULT_ABORTED; result++) {
        race->result = result;
        for (int i = 0; i < race->racerCount; i++) {
            race->racers[i].place = 1 + (i * 5 + result) % RaceProp::MAX_RACERS;
            race->racers[i].bOut = (i + result) % 3 == 0;
        }
        race->UpdateResults();
        Fuzz_Check(gb.playerPlaces[0] >= -1 && gb.playerPlaces[0] < RaceProp::MAX_RACERS);
    }
    race->state = RaceProp::STATE_WAITING;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "race.ini", &aligned, &ini)) {
        return 0;
    }
    Fuzz_StartPropModule();
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    gb.gameMode = 4;
    CompiledIni missions;
    missions.Load(kMission);
    Material* (*savedCreateMaterial)(const char*, u32) = MissionData::pfnCreateMaterial;
    MissionData::pfnCreateMaterial = nullptr;
    GetMissionData()->InitFromIni(&missions.ini);
    QESceneManager::PropResolver_Init();
    PXPathManager::Init(29);
    std::vector<PXPathSegmentProp*> paths;
    QEIniLine* typeSection = nullptr;
    QEIniLine* placement = nullptr;
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < 40; l = ini.GetNextLine(l)) {
        const char* name = l->GetSectionName();
        if (!name) {
            continue;
        }
        sections++;
        if (Named(name, "path")) {
            FuzzRace_ReadPath(&ini, l, &paths);
        } else if (Named(name, "race") && !typeSection) {
            typeSection = l;
        } else if (Named(name, "placement") && !placement) {
            placement = l;
        }
    }
    RacePropDescriptor type;
    type.Init();
    if (typeSection) {
        type.ParseGMSection(&ini, typeSection);
    }
    type.LoadDone();
    RaceProp* race = QE_NEW RaceProp;
    race->pDescriptor = &type;
    race->Init();
    // Flat sections, as a chunk's placements are written.
    for (QEIniLine* s = placement ? ini.GetNextLine(placement) : nullptr; s && !s->GetSectionName();
         s = ini.GetNextLine(s)) {
        if (s->GetFieldName()) {
            race->LoadLine(s);
        }
    }
    race->LoadDone();
    race->Resolve();
    Run(race);
    race->Deinit();
    ::operator delete(race);
    type.Deinit();
    FuzzRace_FreePaths(&paths);
    PXPathManager::Deinit();
    QESceneManager::PropResolver_Deinit();
    GetMissionData()->Deinit();
    MissionData::pfnCreateMaterial = savedCreateMaterial;
    gb.gameMode = 0;
    gb.pMinigame = nullptr;
    ini.Deinit();
    return 0;
}
