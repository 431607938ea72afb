// Land vehicles on a 64 x 64 grid terrain (cells of 40 units, a gentle
// swell) with a wall facing -X at x = 600 and a 20-degree slope rising
// beyond the grid's -Z edge, written as a collision file onto the
// benchmark's own disc with a buggy model (a box body and its three
// reference points). The buggy type is the demo's: AccelerationRate 800,
// MaxSpeed 1200, RotateRate 0.5, TurnRadiusFactor 0.5. 60 Hz frames.
//
// BM_VehicleUpdate/<course>: one vehicle at full throttle, one iteration
// one Vehicle::Update (the control scheme, the physics and box resolve,
// collisions, ground tilt): 0 straight across the grid, 1 along the wall
// (steering into it), 2 up the slope. Each run starts the vehicle afresh
// every 120 frames (untimed) so that it stays on its course.
// queries_per_update: rays, sweeps and sphere tests the update made (the
// counters of CharacterBench.cpp's wrappers; ground-point probes are not
// among them).
// BM_SixteenVehicles: sixteen vehicles, 600 scripted frames (throttle, the
// stick swinging) per iteration; ms_per_frame is one frame of all
// sixteen; heap and host bytes a further 60 frames left allocated.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "game/vehicles/land/BuggyModel.h"
#include "bench/game/BenchCollisionQueries.h"
#include "bench/game/BenchPropSettings.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/land/Vehicle.h"
#include "tools/mdl/MdlWriter.h"

namespace {

constexpr int GRID = 64;
const float kCell = 40.0f, kHalf = GRID * kCell * 0.5f, kWallX = 600.0f;

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

const char* const kBuggyType =
    "[BenchBuggy]\nModel = benchbuggy\nAccelerationRate = 800\nMaxSpeed = 1200\nRotateRate = 0.5\n"
    "TurnRadiusFactor = 0.5\nObjectRadius = 20\nrefPointF = r_buggy_front\nrefPointBL = r_buggy_bl\n"
    "refPointBR = r_buggy_br\nbUseGameCamera = false\n";

struct Yard {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni typeIni;
    BenchPropSettings props;
    VehicleDescriptor* pType = nullptr;
    std::vector<Vehicle*> vehicles;
    PXInput inputs[16]; // one per vehicle made

    bool Start();
    Vehicle* Make(const QEVector3& at, float yaw);
    // Back to its place, switched on and driving.
    static void Restart(Vehicle* v) { v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); }
    ~Yard() {
        for (Vehicle* v : vehicles) {
            v->Deinit();
            v->~Vehicle();
            ::operator delete((void*)v);
        }
        if (pType) {
            pType->Deinit();
            delete pType;
        }
        gb = GameGlobals();
    }
};

bool Yard::Start() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, kCell);
    BenchTerrain_AddQuad(&tris, V(kWallX, -50, -kHalf), V(kWallX, 300, -kHalf), V(kWallX, 300, kHalf),
                         V(kWallX, -50, kHalf), V(-1, 0, 0));
    const float rise = tanf(20.0f * 3.14159265f / 180.0f) * 2000.0f;
    BenchTerrain_AddQuad(&tris, V(-400, 0, -kHalf), V(400, 0, -kHalf), V(400, rise, -kHalf - 2000.0f),
                         V(-400, rise, -kHalf - 2000.0f), Normalise(V(0, 1, tanf(20.0f * 3.14159265f / 180.0f))));
    std::vector<u8> mdl, mdg;
    std::string error;
    if (!Mdl_Write(Buggy_Model(), &mdl, &mdg, &error)) {
        return false;
    }
    const bool bDisc = scene.Start({MakeFile("benchyard_all.cgr", CgrBytes(tris, 100.0f)),
                                    MakeFile("benchbuggy.mdl", mdl), MakeFile("benchbuggy.mdg", mdg)});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchyard");
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    typeIni.Load(kBuggyType);
    pType = (VehicleDescriptor*)PXPropExCreationRow<VehicleDescriptor, Vehicle>::CreateDescriptor();
    pType->Init();
    pType->ParseGMSection(&typeIni.ini, typeIni.ini.GetFirstLine());
    pType->CreateGeometry();
    pType->LoadDone();
    return bDisc && bGround && pType->pModel != nullptr;
}

Vehicle* Yard::Make(const QEVector3& at, float yaw) {
    Vehicle* v = (Vehicle*)PXPropExCreationRow<VehicleDescriptor, Vehicle>::CreateProp(pType);
    v->pDescriptor = pType;
    v->Init();
    QEProp::loadInfo.Init();
    QEProp::loadInfo.pos = V(at.x, BenchTerrain_Height(at.x, at.z) + 2.0f, at.z);
    QEProp::loadInfo.rot = V(0, yaw, 0);
    v->CreateGeometry();
    v->LoadDone();
    v->Resolve();
    v->Reset();
    PXInput* input = &inputs[vehicles.size()];
    input->Init(INPUT_PAD0);
    input->controls[Vehicle::CONTROL_ACCELERATE] = 1.0f;
    v->pInput = input;
    vehicles.push_back(v);
    return v;
}

void BM_VehicleUpdate(benchmark::State& state) {
    Yard yard;
    if (!yard.Start()) {
        state.SkipWithError("no yard");
        return;
    }
    const int course = (int)state.range(0);
    // Straight ahead (-Z), along the wall (facing -Z beside it, steering
    // toward +X), up the slope (from the grid's -Z edge).
    const QEVector3 at[3] = {V(-300, 0, 1000), V(kWallX - 40, 0, 1000), V(0, 0, -kHalf + 150)};
    Vehicle* v = yard.Make(at[course], 0.0f);
    if (course == 1) {
        yard.inputs[0].leftStickX = -0.3f;
    }
    Yard::Restart(v);
    u64 queries = 0;
    long updates = 0, frame = 0;
    for (auto _ : state) {
        if (++frame % 120 == 0) {
            state.PauseTiming();
            Yard::Restart(v);
            state.ResumeTiming();
        }
        const u64 before = BenchCollision_Queries();
        gb.gameTime += gUpdateTimeDelta;
        v->Update();
        queries += BenchCollision_Queries() - before;
        updates++;
    }
    state.counters["queries_per_update"] = updates ? (double)queries / (double)updates : 0.0;
    state.counters["us_per_update"] = benchmark::Counter((double)updates * 1e-6, benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_VehicleUpdate)->Arg(0)->Arg(1)->Arg(2);

void BM_SixteenVehicles(benchmark::State& state) {
    Yard yard;
    if (!yard.Start()) {
        state.SkipWithError("no yard");
        return;
    }
    for (int i = 0; i < 16; i++) {
        yard.Make(V(-1000.0f + 120.0f * (float)i, 0, 1100.0f), 0.0f);
    }
    auto frame = [&](int f) {
        for (size_t i = 0; i < yard.vehicles.size(); i++) {
            yard.inputs[i].leftStickX = sinf(0.02f * (float)f + (float)i);
            yard.inputs[i].controls[Vehicle::CONTROL_BRAKE] = (f + (int)i * 37) % 200 > 180 ? 1.0f : 0.0f;
            yard.vehicles[i]->Update();
        }
        gb.gameTime += gUpdateTimeDelta;
    };
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Vehicle* v : yard.vehicles) {
            Yard::Restart(v);
        }
        state.ResumeTiming();
        for (int f = 0; f < 600; f++) {
            frame(f);
        }
        frames += 600;
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter((double)frames * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Bench_CountFrameBytes(state, 60, [&] { frame(0); });
}
BENCHMARK(BM_SixteenVehicles)->Unit(benchmark::kMillisecond);

} // namespace
