// What the gameplay camera's benchmarks share: the camera type (the demo's
// "Default" distances), the collision world a benchmark run builds on a
// disc of its own (one manager over its triangles, the camera module and
// the type), a camera started on a type behind a hero, and the per-call
// counters.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "engine/collision/CgrSoup.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/PXCameraDebug.h"
#include "game/flow/services/GameGlobals.h"

inline QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// The type read from *ini, which stays with the type. A camera on a
// collision world gets a collision radius of 50; one without keeps the
// default.
inline GameCamera2Descriptor* CameraBench_LoadType(CompiledIni* ini, bool bCollisionRadius) {
    ini->Load(std::string("[GameCamera2]\n") + (bCollisionRadius ? "collisionRadius = 50\n" : "") +
              "deltaStageType Default\n"
              "closestZDelta = 250\nclosestYDelta = 30\nclosestTargetYOffset = 80\n"
              "middleZDelta = 333\nmiddleYDelta = 66\nmiddleTargetYOffset = 105\n"
              "furtherestZDelta = 500\nfurtherestYDelta = 100\nfurtherestTargetYOffset = 140\n");
    GameCamera2Descriptor* d = (GameCamera2Descriptor*)GameCamera2_CreateDescriptor();
    d->Init();
    d->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
    d->LoadDone();
    return d;
}

// The world of tris for one run: its collision file name + "_all.cgr"
// alone on the disc, one manager of that name over it, the camera module,
// a frame of a thirtieth of a second and the type; all of it ended with the
// run.
class CameraBenchWorld {
public:
    CameraBenchWorld() = default;
    CameraBenchWorld(const CameraBenchWorld&) = delete;
    CameraBenchWorld& operator=(const CameraBenchWorld&) = delete;
    ~CameraBenchWorld() {
        if (pType) {
            pType->Deinit();
            delete pType;
        }
        // The camera list came from the run's heap.
        PXCameraDebug::DeinitModule();
        gb.savedFrameTime = savedFrameTime;
    }
    // False (the benchmark skipped) when the world could not be built.
    bool Start(benchmark::State& state, const std::vector<SoupTri>& tris, const std::string& name) {
        savedFrameTime = gb.savedFrameTime;
        const bool bDisc = scene.Start({MakeFile(name + "_all.cgr", CgrBytes(tris, 100.0f))});
        scene.StartCollision();
        const bool bGround = scene.AddManager(&manager, name.c_str());
        GameCamera2::InitModule();
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
        pType = CameraBench_LoadType(&type, true);
        if (!bDisc || !bGround) {
            state.SkipWithError("no world");
            return false;
        }
        return true;
    }

    BenchScene scene;
    QECollisionManager manager;
    CompiledIni type;
    GameCamera2Descriptor* pType = nullptr;

private:
    float savedFrameTime = 0.0f;
};

// A camera of type at the end of LoadDone, sent *hero and reset behind him.
inline GameCamera2* CameraBench_StartCamera(QEPropDescriptor* type, HeroDataMessage* hero) {
    GameCamera2* camera = (GameCamera2*)GameCamera2_Create(type);
    camera->pDescriptor = type;
    camera->Init();
    camera->LoadDone();
    camera->Message(hero);
    camera->ResetCamera();
    return camera;
}

inline void CameraBench_FreeCamera(GameCamera2* camera) {
    camera->Deinit();
    delete camera;
}

// Microseconds per call over calls calls.
inline benchmark::Counter CameraBench_MicrosPer(double calls) {
    return benchmark::Counter(calls * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// us_per_<what> and queries/<what> over calls calls, the camera's collision
// queries counted from queriesBefore.
inline void CameraBench_ReportPer(benchmark::State& state, const std::string& what, double calls, int queriesBefore) {
    state.counters["us_per_" + what] = CameraBench_MicrosPer(calls);
    state.counters["queries/" + what] = (double)(PXCamera::queryCount - queriesBefore) / calls;
}
