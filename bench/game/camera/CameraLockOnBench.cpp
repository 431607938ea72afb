// One lock-on choice (GameCamera2::LockOnPropSelectNewProp) among 128
// candidates on the extra-prop list, on a collision world of the
// benchmark's own disc: a 60 x 60 grid floor (cells of 50 units, a gentle
// swell) and a wall across z = -300 (400 high) in front of the hero, who
// stands at the origin with the camera behind him. 127 candidates stand
// beyond the wall, hidden from the hero and the camera; the farthest of
// all stands in the open beside the hero. So the choice gathers and sorts
// all 128, and asks each one in turn (its aim point by 197, its position by
// 205, a ray from the hero and one from the camera) until the last passes:
// the worst case.
//
// us_per_selection is per choice; queries/selection counts the camera's
// collision queries per choice.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchTerrain.h"
#include "bench/game/CameraBenchRig.h"

namespace {

const int kCandidates = 128;
const float kWallZ = -300.0f;

// The world of the benchmark's triangles, started for one run.
bool StartWorld(benchmark::State& state, CameraBenchWorld* w) {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, 60, 50.0f);
    BenchTerrain_AddQuad(&tris, V(-1500.0f, -50.0f, kWallZ), V(1500.0f, -50.0f, kWallZ),
                         V(1500.0f, 400.0f, kWallZ), V(-1500.0f, 400.0f, kWallZ), V(0.0f, 0.0f, 1.0f));
    return w->Start(state, tris, "benchlockon");
}

// A candidate: a prop on a matrix of its own, in no chunk, targetable.
class Candidate : public QEProp {
public:
    Candidate() : QEProp() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        chunkIndex = -1;
        groupMask = 1;
        flags = 0x8000;
    }
    Matrix matrix;
};

void BM_CameraLockOnSelect(benchmark::State& state) {
    CameraBenchWorld world;
    if (!StartWorld(state, &world)) {
        return;
    }
    CameraBenchWorld* w = &world;
    HeroDataMessage hero;
    hero.Init(Matrix::identity);
    GameCamera2* camera = CameraBench_StartCamera(w->pType, &hero);

    std::vector<Candidate> candidates(kCandidates);
    for (int i = 0; i < kCandidates - 1; i++) {
        // Beyond the wall, 400 to 900 away, spread across it.
        const float d = 400.0f + 500.0f * (float)i / (float)(kCandidates - 1);
        const float a = -0.6f + 1.2f * (float)(i % 16) / 15.0f;
        candidates[i].matrix.SetTranslation(V(d * sinf(a), 50.0f, -d * cosf(a)));
    }
    Candidate& open = candidates[kCandidates - 1];
    open.matrix.SetTranslation(V(-950.0f, 50.0f, 100.0f));
    for (Candidate& c : candidates) {
        LockOnPropSetOnLockOnListMessage offer;
        offer.Init(&c, true);
        camera->Message(&offer);
    }

    QEProp* chosen = nullptr;
    const int queries = PXCamera::queryCount;
    for (auto _ : state) {
        // Kept through a constant: GCC can leave a variable that
        // DoNotOptimize rewrites in place out of date (the sanitizer build
        // read the null it started with).
        QEProp* const pick = camera->LockOnPropSelectNewProp(nullptr);
        benchmark::DoNotOptimize(pick);
        chosen = pick;
    }
    CameraBench_ReportPer(state, "selection", (double)state.iterations(), queries);
    if (chosen != &open) {
        state.SkipWithError("the candidate in the open was not the one chosen");
    }
    CameraBench_FreeCamera(camera);
}
BENCHMARK(BM_CameraLockOnSelect)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
