// The gameplay camera's first-person view (1067) on a collision world of
// the benchmark's own disc: a 40 x 40 grid floor (cells of 50 units, a
// gentle swell) and a wall (x = 600, facing -X, 400 high). The hero stands
// 30 units from the wall with the eye 100 above him, so every frame's eye
// is pushed out of the wall (camera radius 50) before the view turns; the
// main stick swings the view back and forth.
//
// BM_CameraFirstPerson: one iteration is one camera update; us_per_update
// is per update, eye_push the distance the last frame's eye was pushed
// (about 20: the push-out ran and moved it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchTerrain.h"
#include "bench/game/CameraBenchRig.h"
#include "framework/input/PXInput.h"

namespace {

const float kWallX = 600.0f;
const float kEyeHeight = 100.0f;

// The world of the benchmark's triangles, started for one run.
bool StartWorld(benchmark::State& state, CameraBenchWorld* w) {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, 40, 50.0f);
    const QEVector3 a = V(kWallX, -50.0f, -1000.0f), b = V(kWallX, -50.0f, 1000.0f);
    BenchTerrain_AddQuad(&tris, a, b, b + V(0.0f, 400.0f, 0.0f), a + V(0.0f, 400.0f, 0.0f), V(-1.0f, 0.0f, 0.0f));
    return w->Start(state, tris, "benchfirstperson");
}

void BM_CameraFirstPerson(benchmark::State& state) {
    CameraBenchWorld world;
    if (!StartWorld(state, &world)) {
        return;
    }
    CameraBenchWorld* w = &world;
    const QEVector3 heroAt = V(kWallX - 30.0f, BenchTerrain_Height(kWallX - 30.0f, 0.0f), 0.0f);
    Matrix m = Matrix::identity;
    *m.Translation3() = heroAt;
    HeroDataMessage hero;
    hero.Init(m);
    hero.collideRadius = 40.0f;
    GameCamera2* camera = CameraBench_StartCamera(w->pType, &hero);
    PXInput pad;
    pad.Init(INPUT_PAD0);
    camera->pAssignedInput = &pad;
    FirstPersonEnterMessage enter;
    enter.Init(1.5707964f, 0.0f, kEyeHeight);
    enter.bWaitForCentredStick = 0;
    camera->Message(&enter);

    int f = 0;
    for (auto _ : state) {
        // Swung one way for a second, then the other.
        pad.leftStickX = (f / 30) % 2 ? -0.7f : 0.7f;
        pad.leftStickY = 0.2f * sinf(0.1f * (float)f);
        camera->Message(&hero);
        camera->UpdateCamera();
        f++;
    }
    state.counters["us_per_update"] = CameraBench_MicrosPer((double)state.iterations());
    state.counters["eye_push"] = (camera->GetPosition() - (heroAt + V(0.0f, kEyeHeight, 0.0f))).Magnitude();
    state.counters["first_person"] = camera->GetStateStack()->GetCurrentDescriptor()->id == GC2STATE_FIRST_PERSON;
    CameraBench_FreeCamera(camera);
}
BENCHMARK(BM_CameraFirstPerson)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
