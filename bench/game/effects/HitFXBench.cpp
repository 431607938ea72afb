// The level-wide hit effects:
// - BM_HitFXSpawn: one SpawnHitEffect at scale 2.7, hits and blocks in turn
//   (a flash and 40 embers, or a flash and 20 sparks) into four environment
//   particle systems; the pool is emptied whenever it nears its end, so
//   every call makes all its particles. us_per_spawn.
// - BM_DeathGhostFrame: one update of the ghost prop with all 16 ghosts
//   live (each freed ghost is emitted again at once), drawing excluded.
//   us_per_frame.
#include <benchmark/benchmark.h>

#include "bench/game/BenchHitFX.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"

namespace {

void BM_HitFXSpawn(benchmark::State& state) {
    gUpdateTimeDelta = 1.0f / 60.0f;
    QERand_SetSeed(7);
    BenchHitFX rig;
    int kind = HitFX::KIND_HIT;
    for (auto _ : state) {
        rig.KeepRoom();
        rig.fx.SpawnHitEffect(QEVector(10.0f, 20.0f, 30.0f), 2.7f, kind);
        kind = HitFX::KIND_HIT + HitFX::KIND_BLOCK - kind;
    }
    state.counters["us_per_spawn"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HitFXSpawn)->Unit(benchmark::kMicrosecond);

void BM_DeathGhostFrame(benchmark::State& state) {
    gUpdateTimeDelta = 1.0f / 60.0f;
    BenchHitFX rig;
    DeathGhost* ghost = rig.pGhost;
    const QEVector4 white = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < DeathGhost::MAX_GHOSTS; i++) {
        ghost->Emit(QEVector((float)i, 0.0f, 0.0f), 1.0f, white);
        ghost->ghosts[i].age = rig.pGhostType->lifeTime * (float)i / (float)DeathGhost::MAX_GHOSTS; // staggered ends
    }
    for (auto _ : state) {
        ghost->Update();
        while (ghost->CountLive() < DeathGhost::MAX_GHOSTS) {
            ghost->Emit(QEVector(0.0f, 0.0f, 0.0f), 1.0f, white);
        }
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeathGhostFrame)->Unit(benchmark::kMicrosecond);

} // namespace
