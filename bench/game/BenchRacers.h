// A race for the race benchmarks: a ring of race paths added straight to
// the path manager with its race manager, and AI racers of the demo's
// buggy tuning on its grid, each of a type of its own.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/land/BuggyModel.h"
#include "tools/mdl/MdlWriter.h"
#include "bench/game/BenchRacePaths.h"
#include "engine/core/files/IniFixture.h"
#include "framework/PXPropEx.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"

inline QEVector3 BenchRace_V(float x, float y, float z) { return QEVector(x, y, z); }

// The racers' ground: a 64 x 64 grid terrain (cells of 40 units) and the
// buggy model on a disc, the path manager up, 60 Hz from game time 0; the
// globals cleared when it goes.
struct BenchRaceGround {
    BenchScene scene;
    QECollisionManager manager;

    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, 64, 40.0f);
        std::vector<u8> mdl, mdg;
        std::string error;
        Mdl_Write(Buggy_Model(), &mdl, &mdg, &error);
        const bool bDisc = scene.Start({MakeFile("benchring_all.cgr", CgrBytes(tris, 100.0f)),
                                        MakeFile("benchbuggy.mdl", mdl), MakeFile("benchbuggy.mdg", mdg)});
        scene.StartCollision();
        const bool bGround = scene.AddManager(&manager, "benchring");
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        PXPathManager::Init(29);
        return bDisc && bGround;
    }
    ~BenchRaceGround() {
        PXPathManager::Deinit();
        gb = GameGlobals();
    }
};

// Race paths added straight to the path manager, and a race on them.
struct RaceTrackBench {
    std::vector<PXPathSegment*> segments;
    RacePropDescriptor raceType;
    RaceProp race;

    void Add(int type, const std::vector<QEVector3>& pts) { BenchRace_AddPath(&segments, type, pts); }
    // A ring of n waypoints of radius r in three type-4 sections, with an
    // alternate across every `every` waypoints.
    bool Ring(int n, float r, int every) {
        auto on = [&](int i, float radius) {
            const float a = 6.2831853f * (float)i / (float)n;
            return BenchRace_V(radius * sinf(a), 0.0f, radius * cosf(a));
        };
        for (int s = 0; s < 3; s++) {
            std::vector<QEVector3> pts;
            for (int i = s * n / 3; i <= (s + 1) * n / 3; i++) {
                pts.push_back(on(i, r));
            }
            Add(RaceProp::PATH_MAIN, pts);
        }
        for (int from = 10; every > 0 && from + 12 < n; from += every) {
            std::vector<QEVector3> pts = {on(from, r)};
            for (int j = 1; j <= 4; j++) {
                pts.push_back(on(from + 2 * j, r * 0.97f));
            }
            pts.push_back(on(from + 10, r));
            Add(RaceProp::PATH_ALTERNATE_FIRST, pts);
        }
        raceType.Init();
        race.pDescriptor = &raceType;
        race.Init();
        race.racerCount = RaceProp::MAX_RACERS;
        return race.SetupTrack();
    }
    ~RaceTrackBench() {
        race.Deinit();
        raceType.Deinit();
        BenchRace_FreePaths(&segments);
    }
};

inline const char* const kBenchBuggy = "Model = benchbuggy\nAccelerationRate = 800\nMaxSpeed = 1200\nRotateRate = 0.5\n"
                           "TurnRadiusFactor = 0.5\nObjectRadius = 20\nrefPointF = r_buggy_front\n"
                           "refPointBL = r_buggy_bl\nrefPointBR = r_buggy_br\nbUseGameCamera = false\n";

// Each racer a type of its own, as the race data gives them.
struct Racers {
    std::vector<CompiledIni*> inis;
    std::vector<RaceVehicleDescriptor*> types;
    std::vector<RaceVehicle*> racers;

    // extra: more type keys.
    RaceVehicle* Make(RaceProp* race, int i, const std::string& extra = "") {
        CompiledIni* ini = new CompiledIni;
        ini->Load(std::string("[BenchRacer]\n") + kBenchBuggy + extra);
        inis.push_back(ini);
        RaceVehicleDescriptor* d =
            (RaceVehicleDescriptor*)PXPropExCreationRow<RaceVehicleDescriptor, RaceVehicle>::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        d->Resolve();
        types.push_back(d);
        RaceVehicle* v = (RaceVehicle*)PXPropExCreationRow<RaceVehicleDescriptor, RaceVehicle>::CreateProp(d);
        v->pDescriptor = d;
        v->Init();
        QEProp::loadInfo.Init();
        const QEVector4 g = race->gridPositions[i];
        QEProp::loadInfo.pos = BenchRace_V(g.x, BenchTerrain_Height(g.x, g.z) + 2.0f, g.z);
        QEProp::loadInfo.rot = BenchRace_V(0, race->racers[i].gridHeading, 0);
        v->CreateGeometry();
        v->LoadDone();
        v->Resolve();
        v->Reset();
        v->race = race;
        v->racerIndex = i;
        v->SetAIDriven();
        race->racerProps[i] = v;
        race->racers[i].vehicle = v;
        racers.push_back(v);
        return v;
    }
    ~Racers() {
        for (RaceVehicle* v : racers) {
            v->Deinit();
            v->~RaceVehicle();
            ::operator delete((void*)v);
        }
        for (RaceVehicleDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        for (CompiledIni* i : inis) {
            delete i;
        }
    }
};

