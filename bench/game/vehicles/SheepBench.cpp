// Sheep on a field: a 64 x 64 grid terrain (cells of 40 units, a gentle
// swell) written as a collision file onto the benchmark's own disc with a
// sheep model (a box with "r_044_sheep" 60 up). Fifty sheep stand on a
// 10 x 5 lattice 80 apart, each wandering its square of 100; the hero is
// away. 60 Hz frames.
//
// BM_SheepField/<carried>: one iteration one frame of all fifty (each one
// sphere sweep and one ray, plus the walks that switch every sheep of the
// type off and on again, O(n^2)); with carried 1 one sheep hangs from a
// hook that circles above the field. us_per_frame is one frame of fifty;
// queries_per_frame the rays, sweeps and sphere tests of that frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchCollisionQueries.h"
#include "bench/game/BenchPropSettings.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/props/Sheep.h"
#include "tools/mdl/MdlWriter.h"

namespace {

constexpr int GRID = 64, SHEEP = 50;
const float kCell = 40.0f;

typedef PXPropExCreationRow<SheepDescriptor, Sheep> SheepRow;

MdlModel SheepModel() {
    MdlModel m;
    m.materials = {"wool"};
    const u8 white[4] = {255, 255, 255, 255};
    MdlSubObject body;
    body.name = "body";
    MdlPart p;
    p.material = 0;
    const float size[3] = {60, 50, 80}, at[3] = {0, 25, 0};
    Mdl_AddBox(&p, size, at, white);
    body.parts.push_back(p);
    m.subObjects.push_back(body);
    MdlRefPoint r;
    r.name = "r_044_sheep";
    r.origin[1] = 60.0f;
    m.refPoints.push_back(r);
    return m;
}

struct Field {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni typeIni;
    BenchPropSettings props;
    SheepDescriptor* pType = nullptr;
    std::vector<Sheep*> sheep;

    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        std::vector<u8> mdl, mdg;
        std::string error;
        if (!Mdl_Write(SheepModel(), &mdl, &mdg, &error)) {
            return false;
        }
        const bool bDisc = scene.Start({MakeFile("benchfield_all.cgr", CgrBytes(tris, 100.0f)),
                                        MakeFile("benchsheep.mdl", mdl), MakeFile("benchsheep.mdg", mdg)});
        scene.StartCollision();
        const bool bGround = scene.AddManager(&manager, "benchfield");
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        typeIni.Load("[BenchSheep]\nModel = benchsheep\n");
        pType = (SheepDescriptor*)SheepRow::CreateDescriptor();
        pType->Init();
        pType->ParseGMSection(&typeIni.ini, typeIni.ini.GetFirstLine());
        pType->CreateGeometry();
        pType->LoadDone();
        for (int i = 0; i < SHEEP; i++) {
            Sheep* s = (Sheep*)SheepRow::CreateProp(pType);
            s->pDescriptor = pType;
            s->Init();
            QEProp::loadInfo.Init();
            const float x = -400.0f + 80.0f * (float)(i % 10) + 3.0f, z = -200.0f + 80.0f * (float)(i / 10) - 7.0f;
            QEProp::loadInfo.pos = QEVector(x, BenchTerrain_Height(x, z), z);
            s->CreateGeometry();
            s->LoadDone();
            s->pNextInstance = pType->pFirstInstance;
            pType->pFirstInstance = s;
            s->Resolve();
            s->Reset();
            sheep.push_back(s);
        }
        return bDisc && bGround && pType->pModel != nullptr;
    }
    ~Field() {
        if (pType) {
            pType->pFirstInstance = nullptr;
        }
        for (Sheep* s : sheep) {
            s->Deinit();
            s->~Sheep();
            ::operator delete((void*)s);
        }
        if (pType) {
            pType->Deinit();
            delete pType;
        }
        gb = GameGlobals();
    }
};

void BM_SheepField(benchmark::State& state) {
    Field field;
    if (!field.Start()) {
        state.SkipWithError("no field");
        return;
    }
    const bool bCarried = state.range(0) != 0;
    Matrix hook;
    hook.SetIdentity();
    PickUpMessage lift;
    lift.pHook = &hook;
    lift.hangOffset = -40.0f;
    u64 queries = 0;
    long frames = 0;
    for (auto _ : state) {
        const u64 before = BenchCollision_Queries();
        gb.gameTime += gUpdateTimeDelta;
        if (bCarried) {
            const float t = 0.5f * gb.gameTime;
            hook.SetTranslation(QEVector(300.0f * sinf(t), 400.0f, 300.0f * cosf(t)));
            field.sheep[0]->Message(&lift);
        }
        for (Sheep* s : field.sheep) {
            s->Update();
        }
        queries += BenchCollision_Queries() - before;
        frames++;
    }
    state.counters["queries_per_frame"] = frames ? (double)queries / (double)frames : 0.0;
    state.counters["us_per_frame"] =
        benchmark::Counter((double)frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SheepField)->Arg(0)->Arg(1);

} // namespace
