// One frame of an active spline camera override (CameraOverrideSpline::
// OnUpdate) on a winding path of 64 nodes, 80 units apart along X and
// swinging 400 to either side in Z: the hero's time on the path (1000
// samples, refined by 64), the camera's time (1000) and the traverse to the
// camera's place (up to 1000 evaluations), about 3,000 spline evaluations
// in all. The hero walks the path back and forth 150 units to one side of
// it; the camera follows 300 behind him, so the traverse runs backward.
// us_per_update is per OnUpdate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/BenchFrame.h"
#include "bench/game/CameraBenchRig.h"
#include "framework/PXSpline.h"
#include "framework/PropFlags.h"
#include "game/camera/CameraOverride.h"

namespace {

const int kNodes = 64;

QEVector3 PathPoint(float i) { return QEVector(80.0f * i, 0.0f, 400.0f * sinf(0.2f * i)); }

std::string PathLines() {
    std::string s = "waypoints {\n";
    for (int i = 0; i < kNodes; i++) {
        const QEVector3 p = PathPoint((float)i);
        s += " waypoint = " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    }
    return s + "}\ntargetZDistance = 500\n";
}

void BM_CameraOverrideSplineUpdate(benchmark::State& state) {
    GameCamera2::InitModule();
    BenchFrameState frameState;
    const float savedFrameTime = gb.savedFrameTime;
    gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 60.0f;
    GameCameraBase* savedCamera = gb.pCamera;
    gb.pCamera = nullptr;
    // No collision world: the default collision radius.
    CompiledIni type;
    GameCamera2Descriptor* cameraType = CameraBench_LoadType(&type, false);
    HeroDataMessage hero;
    hero.Init(Matrix::identity);
    GameCamera2* camera = CameraBench_StartCamera(cameraType, &hero);

    CompiledIni lines(PathLines());
    QEPropDescriptor overrideType;
    overrideType.Init();
    CameraOverrideSpline* o = new CameraOverrideSpline;
    o->pDescriptor = &overrideType;
    o->Init();
    for (QEIniLine* l = lines.ini.GetFirstLine(); l; l = lines.ini.GetNextLine(l)) {
        o->LoadLine(l);
    }
    o->LoadDone();
    if (o->path.spline.numNodes != kNodes || gb.pCamera != camera) {
        state.SkipWithError("no path or no camera");
    } else {
        o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }

    int f = 0;
    const int kWalk = 1200; // frames from one end to the other
    for (auto _ : state) {
        const int k = f++ % (2 * kWalk);
        const float i = 2.0f + 59.0f * (float)(k < kWalk ? k : 2 * kWalk - k) / (float)kWalk;
        const QEVector3 at = PathPoint(i) + QEVector(0.0f, 0.0f, 150.0f);
        camera->GetHeroData()->message.matrix.SetTranslation(at);
        camera->cameraMatrix.SetTranslation(PathPoint(i - (k < kWalk ? 3.75f : -3.75f)) + QEVector(0, 200, 0));
        o->OnUpdate();
    }
    state.counters["us_per_update"] = CameraBench_MicrosPer((double)state.iterations());

    o->Deinit();
    delete o;
    CameraBench_FreeCamera(camera);
    cameraType->Deinit();
    delete cameraType;
    gb.pCamera = savedCamera;
    PXCameraDebug::DeinitModule();
    gb.savedFrameTime = savedFrameTime;
}

} // namespace

BENCHMARK(BM_CameraOverrideSplineUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);
