// BM_RibbonFrame: one frame's vertex submission of the ribbons and ground
// marks with the pipeline dropping what it is sent (rendering stubbed):
// 16 boomerang trails, 4 glide trails of 32 pairs, 10 wakes of 20 points,
// 4 skid tracks of 50 points and 30 footprints, all full and each drawn
// once (1368 vertices). us_per_frame, and the bytes the frames allocate
// once everything is set up (0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "engine/collision/QECollision.h"
#include "engine/render/material/Material.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/trails/SkidMark.h"
#include "game/effects/trails/Trails.h"
#include "game/effects/trails/Wakes.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Holds the whole set for one run. The wakes and the skid point to the two descriptors kept here,
// and the skid is also handed the addresses of wheels, so the object must stay at one address from
// Start to Stop.
struct Ribbons {
    BoomerangTrail rangs[16];
    GlideTrail glides[4];
    QEPropDescriptor wakeDesc{};
    Wake wakes[10];
    QEPropDescriptor skidDesc{};
    SkidMark skid;
    QEVector3 wheels[4];
    FootPrint prints;

    void Start() {
        gb.gameTime = 0.0f;
        for (int i = 0; i < 16; i++) {
            rangs[i].Init("RANGTRAIL_01", 0.5f);
            for (int k = 0; k < 12; k++) {
                // Each trail gets its own strip, 4 units wide and 5 apart in z: trail 3 lies
                // between z = 15 and z = 19 while x runs from 0 to 110.
                rangs[i].Update(QEVector(10.0f * k, 0.0f, 5.0f * i), QEVector(10.0f * k, 0.0f, 5.0f * i + 4.0f));
            }
        }
        for (GlideTrail& g : glides) {
            g.Init(32, nullptr);
            g.bEnabled = true;
            for (int k = 0; k < 80; k++) {
                g.Update(QEVector(5.0f * k, 10.0f, 5.0f), QEVector(5.0f * k, 10.0f, -5.0f), 0, 0.0f);
            }
        }
        wakeDesc.Init();
        for (int i = 0; i < 10; i++) {
            wakes[i].pDescriptor = &wakeDesc;
            wakes[i].Init();
            wakes[i].Reset();
            wakes[i].Setup(4.0f, 20.0f, false, 0.0f);
            for (int k = 0; k < 20; k++) {
                // The last argument is true just for k = 0, the point that opens the wake; the
                // other 19 follow 20 units apart along the direction (1, 0, 0) passed with them.
                wakes[i].Add(QEVector(20.0f * k, 0.0f, 100.0f * i), QEVector(1.0f, 0.0f, 0.0f),
                             QEVector(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, k == 0);
            }
        }
        skidDesc.Init();
        skid.pDescriptor = &skidDesc;
        skid.Init();
        skid.LoadDone();
        // Add is given no wheel positions: they reach the skid through these pointers, so the loop
        // below has to move wheels before it calls Add. The array itself is local, but what it
        // points to are members.
        QEVector3* at[4] = {&wheels[0], &wheels[1], &wheels[2], &wheels[3]};
        float drops[4] = {1, 1, 1, 1}, widths[4] = {6, 6, 6, 6};
        skid.Setup(4, at, drops, widths, 50);
        bool ground[4] = {true, true, true, true};
        for (int k = 0; k < 50; k++) {
            for (int w = 0; w < 4; w++) {
                // Bit 0 of w picks the x offset and bit 1 the z offset: at k = 2, wheel 3 stands
                // at x = 40 and z = 20 + 60 = 80.
                wheels[w] = QEVector(40.0f * (w & 1), 0.0f, 10.0f * k + 60.0f * (w >> 1));
            }
            QECollisionResult hit;
            hit.Init();
            hit.normal = QEVector(0.0f, 1.0f, 0.0f);
            skid.Add(&hit, QEVector(0.0f, 0.0f, 1.0f), QEVector(0.0f, 0.0f, 1.0f), ground);
        }
        prints.Init("demo_footprint");
        for (int k = 0; k < 30; k++) {
            prints.EmitFootStep(QEVector(30.0f * k, 0.0f, 0.0f), QEVector(0.0f, 1.0f, 0.0f),
                                QEVector(0.0f, 0.0f, 1.0f), QEVector(1.0f, 1.0f, 1.0f, 1.0f), k & 1, 1.0f);
        }
    }
    void Stop() {
        for (BoomerangTrail& r : rangs) {
            r.Deinit();
        }
        for (GlideTrail& g : glides) {
            g.Deinit();
        }
        for (Wake& w : wakes) {
            w.Deinit();
        }
        skid.Deinit();
        prints.Deinit();
        // The descriptors go last because the wakes and the skid still point to them during their
        // own Deinit.
        wakeDesc.Deinit();
        skidDesc.Deinit();
    }
    void Draw() {
        for (BoomerangTrail& r : rangs) {
            r.Draw();
        }
        for (GlideTrail& g : glides) {
            g.Draw();
        }
        for (Wake& w : wakes) {
            w.Draw();
        }
        skid.Draw();
        prints.Draw();
    }
};

void BM_RibbonFrame(benchmark::State& state) {
    BenchScene scene;
    scene.Start({});
    View view;
    view.Init();
    view.SetCameraLookAt(QEVector(0.0f, 300.0f, -800.0f), QEVector(0.0f, 0.0f, 0.0f));
    view.Use();
    std::unique_ptr<Ribbons> r = std::make_unique<Ribbons>();
    r->Start();
    plat::GX_SetDiscardPrimitives(true);
    // One draw outside the clock, so that any work done just on a first submission stays out of
    // us_per_frame.
    r->Draw();
    f64 us = 0.0;
    for (auto _ : state) {
        const f64 t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        r->Draw();
        us += (Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0) * 1000.0;
    }
    state.counters["us_per_frame"] = us / (f64)state.iterations();
    Bench_CountFrameBytes(state, 60, [&] { r->Draw(); });
    // Waits for the submitted commands to finish before discarding is switched off and the ribbons
    // are released.
    GXDrawDone();
    plat::GX_SetDiscardPrimitives(false);
    r->Stop();
    r.reset();
    // The view is a local of this function, so the global pointer must not outlive it.
    View::pCurrentView = nullptr;
}

} // namespace

BENCHMARK(BM_RibbonFrame)->Unit(benchmark::kMicrosecond);
