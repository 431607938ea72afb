// Fuzzes the race route and the race vehicle's reader: an ini (text when
// the first byte is '#', else a compiled image) whose sections named
// "path..." are race paths (type, waypoints: type-4 networks, alternates of
// types 15 to 21, any point count, zero-length steps, junctions with no way
// on), "width..." width markers (pathSegmentID counts the path sections
// from 100, Point, Box; zero and negative scales), and any other section a
// race vehicle type with one racer. The route is built for eight racers,
// its rings, indices and grid are checked, it is queried around the
// track, and the racer is started and put along the route to be tracked
// for a few laps' worth of frames, then ended.
// Seeds: tests/fuzz/FuzzSeedsProps.cpp (RaceRouteSeeds).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "FuzzRacePaths.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "framework/PXPath.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"
#include "game/vehicles/race/WidthProp.h"

namespace {

bool Named(const char* name, const char* prefix) { return name && strncmp(name, prefix, strlen(prefix)) == 0; }

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckRoute(RaceProp* race) {
    const int n = race->mainWaypointCount;
    Fuzz_Check((n > 0) == (race->mainWaypoints != nullptr));
    bool bFinite = true;
    for (int i = 0; i < n; i++) {
        const TAWayPointData& w = race->mainWaypoints[i];
        Fuzz_Check(w.next == &race->mainWaypoints[(i + 1) % n] && w.previous == &race->mainWaypoints[(i + n - 1) % n]);
        Fuzz_Check(w.index == (float)i && w.id == i && w.width >= 0.0f);
        bFinite = bFinite && Finite(w.position);
        for (const TAWayPointData* b = w.branch; b && b->kind != 0; b = b->next) {
            Fuzz_Check(b->kind >= 1 && b->kind <= 7 && b->id >= n && b->id < race->waypointCount);
            Fuzz_Check(b->next != nullptr);
        }
    }
    if (!n) {
        return;
    }
    Fuzz_Check(race->startWaypoint == &race->mainWaypoints[0]);
    for (int i = 0; i < 8 && bFinite; i++) {
        // Slots stay at finite places whatever the lengths behind the start.
        Fuzz_Check(Finite(race->gridPositions[i].ToVector3()) && std::isfinite(race->racers[i].gridHeading));
    }
    const QEVector3 probes[] = {QEVector(0.0f, 0.0f, 0.0f), race->mainWaypoints[n / 2].position,
                                QEVector(1e6f, -5.0f, 3.0f)};
    for (const QEVector3& p : probes) {
        Fuzz_Check(race->GetNearestPoint(p) != nullptr);
        TAWayPointData* all = race->GetNearestPointAll(p);
        TAWayPointData* w = race->GetNearestPoint(p);
        const float d = race->GetDistance(w, p);
        float t = 0.0f;
        const float c = race->GetDistanceFromCenterOfTrack(w, w->next->position, p, &t);
        Fuzz_Check(!bFinite || !Finite(p) || (all && !std::isnan(d) && !std::isnan(c) && !std::isnan(t)));
        (void)race->IsPastPoint(w, p, true);
    }
}

void Race(RaceProp* race, RaceVehicle* racer) {
    if (!racer->pPhysics || !race->mainWaypoints) {
        return;
    }
    PXInput input;
    input.Init(INPUT_PAD0);
    racer->pInput = &input;
    racer->race = race;
    race->racers[0].vehicle = racer;
    racer->SimpleMessage(34);
    racer->SimpleMessage(275);
    const int n = race->mainWaypointCount;
    // Around the lap three times, with a step back and a jump across.
    for (int f = 0; f < 3 * n * 2 + 4; f++) {
        const int i = f == 5 ? (f / 2 + n / 2) : (f == 7 ? f / 2 - 1 : f / 2);
        const TAWayPointData& w = race->mainWaypoints[(i % n + n) % n];
        const QEVector3 p = w.position + (w.next->position - w.position) * ((f & 1) ? 0.75f : 0.25f);
        racer->pLocalToWorld->SetTranslation(p);
        racer->movementState = (f % 7 == 3) ? Vehicle::MOVE_REVERSING : Vehicle::MOVE_ACCELERATING;
        racer->UpdateRacePosition();
        Fuzz_Check(racer->lapCount >= -1 && racer->lapCount <= f);
        Fuzz_Check(!racer->sectionBits || racer->sectionWordCount == n / 32 + 1);
    }
    input.controls[Vehicle::CONTROL_ACCELERATE] = 1.0f;
    for (int f = 0; f < 4; f++) {
        gb.gameTime += gUpdateTimeDelta;
        racer->Update();
    }
    racer->SimpleMessage(276);
    Fuzz_Check(racer->sectionBits == nullptr);
    racer->pInput = nullptr;
    race->racers[0].vehicle = nullptr;
}

void CheckType(RaceVehicleDescriptor* d) {
    if (!d->LevelLoad) {
        return;
    }
    Fuzz_Check(d->Weight >= RaceVehicleDescriptor::kMinWeight && d->Weight <= RaceVehicleDescriptor::kMaxWeight);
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
    QESceneManager::PropResolver_Init();
    PXPathManager::Init(29);
    std::vector<PXPathSegmentProp*> paths;
    std::vector<WidthProp*> widths;
    QEIniLine* racerSection = nullptr;
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < 40; l = ini.GetNextLine(l)) {
        const char* name = l->GetSectionName();
        if (!name) {
            continue;
        }
        sections++;
        if (Named(name, "path")) {
            FuzzRace_ReadPath(&ini, l, &paths);
        } else if (Named(name, "width")) {
            widths.push_back(QE_NEW WidthProp);
        } else if (!racerSection) {
            racerSection = l;
        }
    }
    // The markers read their lines now that every path they may name exists.
    WidthPropDescriptor widthType;
    widthType.Init();
    size_t wi = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && wi < widths.size(); l = ini.GetNextLine(l)) {
        if (Named(l->GetSectionName(), "width")) {
            WidthProp* w = widths[wi++];
            w->pDescriptor = &widthType;
            w->Init();
            for (QEIniLine* s = ini.GetSubLine(l); s; s = ini.GetNextLine(s)) {
                w->LoadLine(s);
            }
            w->LoadDone();
            w->Resolve();
        }
    }
    RacePropDescriptor raceType;
    raceType.Init();
    RaceProp* race = QE_NEW RaceProp;
    race->pDescriptor = &raceType;
    race->Init();
    race->racerCount = 8;
    const bool bBuilt = race->SetupTrack();
    Fuzz_Check(bBuilt == (race->mainWaypoints != nullptr));
    CheckRoute(race);
    if (racerSection) {
        FuzzPropEx_ReadOne<RaceVehicleDescriptor, RaceVehicle>(&ini, racerSection, [race](RaceVehicle* v) {
            CheckType(v->GetDescriptor());
            Race(race, v);
        });
    }
    race->Deinit();
    ::operator delete(race);
    raceType.Deinit();
    for (WidthProp* w : widths) {
        w->Deinit();
        ::operator delete(w);
    }
    widthType.Deinit();
    FuzzRace_FreePaths(&paths);
    PXPathManager::Deinit();
    QESceneManager::PropResolver_Deinit();
    gb.pPlayerVehicles[0] = gb.pPlayerVehicles[1] = nullptr;
    ini.Deinit();
    return 0;
}
