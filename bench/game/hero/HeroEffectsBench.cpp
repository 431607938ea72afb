// The hero's effects in one frame, wading 15 deep in a pond of the
// benchmark's own over a sea bed at y -300 (the splash line is 20):
// - BM_ZuEffectsFrame: UpdateEffects (the ripple chance, the wake, the
//   wet flag, the bubble timer), a footstep every fifteenth frame (its
//   ripple and splash), the opal magnet with a particle system of its own
//   (50 particles a second), the sparkles of a pie bonus and the nine
//   cloth-sphere moves. us_per_frame and the bytes taken from the main heap
//   per frame (0).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchZu.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/support/PondDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"

namespace {

struct PondWorld {
    BenchScene scene;
    QECollisionManager manager;
    ZuDescriptor type{};
    Zu zu;
    BaseHeroInterface* savedHero = nullptr;
    QEBaseParticleSystemDescriptor psType{};
    QEParticleSystem stream;

    bool Start();
    ~PondWorld();
};

bool PondWorld::Start() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddQuad(&tris, QEVector(-4000, -300, -4000), QEVector(4000, -300, -4000),
                         QEVector(4000, -300, 4010), QEVector(-4000, -300, 4010), QEVector(0.0f, 1.0f, 0.0f));
    for (SoupTri& t : tris) {
        t.material = 3; // 0x8: nothing the hero tests
    }
    const bool bDisc = scene.Start({MakeFile("benchpond_all.cgr", CgrBytes(tris, 400.0f))});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchpond");
    savedHero = gb.pHeroInterface;
    const bool bHero = BenchZu_Start(&type, &zu);
    QEParticleSystem_InitModule(2400);
    psType.Init();
    stream.pDescriptor = &psType;
    stream.Init();
    stream.SetMaxParticleAge(1.15f);
    QEMessage on = {QEPROP_MSG_UPDATE_ON};
    stream.Message(&on);
    return bDisc && bGround && bHero;
}

PondWorld::~PondWorld() {
    zu.opalMagnet.pParticleSystem = nullptr;
    stream.Deinit();
    psType.Deinit();
    QEParticleSystem_DeinitModule();
    if (zu.pDescriptor) {
        zu.Deinit();
    }
    type.Deinit();
    gb.pHeroInterface = savedHero;
}

void BM_ZuEffectsFrame(benchmark::State& state) {
    PondWorld w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    Pond pond(QEVector(0.0f, -2000.0f, 0.0f), 4000.0f);
    gUpdateTimeDelta = 1.0f / 60.0f;
    Zu& zu = w.zu;
    zu.pCollisionObject->UncheckedTeleport(QEVector(0, -15, 0));
    zu.SetPos(QEVector(0, -15, 0));
    zu.stateMachine.Reset(Zu::STATE_MOVE, nullptr);
    zu.velocity = QEVector(0.0f, 0.0f, -300.0f);
    zu.opalMagnet.pParticleSystem = &w.stream;
    zu.opalMagnet.Resolve();
    const int kFrames = 600;
    double bytes = 0.0, frames = 0.0;
    for (auto _ : state) {
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        zu.opalMagnet.Activate();
        zu.SetPieBonusCollected();
        for (int f = 0; f < kFrames; f++) {
            gb.gameTime += gUpdateTimeDelta;
            QEVector3 start = zu.GetPos();
            zu.wake.Update();
            zu.UpdateEffects(&start);
            if (f % 15 == 0) {
                zu.AddFootEffect((f / 15) % 2 == 0, true, nullptr);
            }
            zu.opalMagnet.Update(zu.shockWaveHeight);
            w.stream.Update();
            zu.UpdateParticleEffects();
            zu.UpdateClothCollision();
            benchmark::ClobberMemory();
        }
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        bytes += (double)(after - before);
        frames += kFrames;
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_frame"] = bytes / frames;
    state.counters["particles"] = (double)w.stream.particleCount;
}
BENCHMARK(BM_ZuEffectsFrame);

} // namespace
