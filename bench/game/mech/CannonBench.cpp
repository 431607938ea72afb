// The manned cannon at full load: the cannon manned with "throw" held (its
// two gun rays cast every frame at a target sphere 600 ahead, which they
// hit, and its two beams live) and 13 more beams in its pool, so that all
// 15 are live, each with its trail (2 ribbons x 30 + 30 vertices), their
// ends sweeping sideways so the trails have length. The pipeline drops
// what it is sent (rendering stubbed).
//
// BM_CannonUpdate: us_per_update (the cannon's frame with its rays and the
// beams' phases); BM_CannonDraw: us_per_draw (the 15 beams); both report
// the bytes their frames allocate once set up (0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/BenchBytes.h"
#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "bench/game/BenchPropTypes.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/render/View.h"
#include "framework/input/PXInput.h"
#include "framework/ui/UIObject.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/cannon/MortarCannon.h"

namespace {

class BenchCannonCamera : public PXCamera {
public:
    BenchCannonCamera() {
        pSource = &source;
        pTarget = &target;
        pLocalToWorld = &cameraMatrix;
    }
    ~BenchCannonCamera() override { pSource = pTarget = nullptr; }
    void Message(QEMessage*) override {}
    PXCameraPoint source, target;
};

struct CannonField {
    enum { EXTRA_BEAMS = RadizuCannonBeam::MAX_BEAMS - 2 };

    QECollisionManager manager;
    QEProp target;
    Matrix targetMatrix;
    QECollisionInfo targetInfo;
    BenchCannonCamera camera;
    PXInput pad;
    RadizuCannonBeamDescriptor beamType;
    RadizuCannonBeam beams;
    MortarCannonDescriptor* type = nullptr;
    MortarCannon* cannon = nullptr;
    QEVector3 starts[EXTRA_BEAMS];
    QEVector3 ends[EXTRA_BEAMS];
    int frame = 0;

    bool Start() {
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 10.0f;
        manager.Init(QEVector(-5000, -1000, -5000), QEVector(5000, 1000, 15000), 0, nullptr);
        QECollision_AddManager(&manager);
        targetMatrix.SetIdentity();
        targetMatrix.SetTranslation(QEVector(0.0f, 50.0f, 600.0f));
        target.pDescriptor = nullptr;
        target.Init();
        target.pLocalToWorld = &targetMatrix;
        targetInfo.prop = &target;
        manager.AddSphere(targetMatrix.Translation3(), 40.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC,
                          &targetInfo, 0);
        camera.source.pos = QEVector(0.0f, 60.0f, 0.0f);
        camera.target.pos = QEVector(0.0f, 60.0f, 1000.0f);
        View::SetCameraMatrixLookAt(&camera.cameraMatrix, camera.source.pos, camera.target.pos);
        gb.pCamera = &camera;
        pad.Init(INPUT_PAD0);
        gb.inputs.pGlobalInput = &pad;
        beamType.Init();
        beams.pDescriptor = &beamType;
        beams.Init();
        type = BenchProp_Type<MortarCannonDescriptor, MortarCannon>("maxHealth = 5\n");
        cannon = BenchProp_Place<MortarCannonDescriptor, MortarCannon>(type, "pos = 0 0 0\n");
        cannon->lasers.pBeams = &beams;
        cannon->SimpleMessage(MortarCannon::MSG_FUNCTION_ON);
        pad.controls[ZU_THROW] = 1.0f; // pressed in the first frame, then held
        Update();
        Update();
        for (int i = 0; i < EXTRA_BEAMS; i++) {
            starts[i] = QEVector(30.0f * (float)i, 50.0f, 0.0f);
            ends[i] = QEVector(30.0f * (float)i, 50.0f, 2000.0f);
            beams.SpawnEnergyBeam(starts[i], ends[i], 2.0f, &starts[i], &ends[i]);
        }
        return cannon->IsManned() && beams.GetLiveCount() == RadizuCannonBeam::MAX_BEAMS;
    }
    void Stop() {
        if (cannon) {
            BenchProp_Free(cannon);
            cannon = nullptr;
        }
        if (type) {
            type->Deinit();
            delete type;
            type = nullptr;
        }
        beams.Deinit();
        beamType.Deinit();
        QECollision_RemoveManager(&manager);
        manager.Deinit();
        gb.pCamera = nullptr;
        gb.inputs.pGlobalInput = nullptr;
    }
    void Update() {
        gb.gameTime += gUpdateTimeDelta;
        cannon->Update();
        beams.Update();
        pad.prevControls[ZU_THROW] = pad.controls[ZU_THROW];
    }
    // The extra beams' ends sweep sideways, so every trail has length.
    void Draw() {
        frame++;
        const float sway = 200.0f * std::sin(0.05f * (float)frame);
        for (int i = 0; i < EXTRA_BEAMS; i++) {
            ends[i].x = 30.0f * (float)i + sway;
        }
        beams.Draw();
    }
};

struct CannonBenchRun {
    BenchScene scene;
    View view;
    std::unique_ptr<CannonField> field = std::make_unique<CannonField>();

    bool Start() {
        scene.Start({});
        QECollision_InitModule();
        QECollision_Init();
        UIObject_MenuStringsInit(32 * 1024);
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 300.0f, -800.0f), QEVector(0.0f, 0.0f, 600.0f));
        view.Use();
        plat::GX_SetDiscardPrimitives(true);
        return field->Start();
    }
    void Stop() {
        GXDrawDone();
        plat::GX_SetDiscardPrimitives(false);
        field->Stop();
        field.reset();
        UIObject_MenuStringsDeinit();
        QECollision_Deinit();
        View::pCurrentView = nullptr;
    }
};

// One benchmark over a started field: step timed per iteration under the
// counter's name, then the bytes 60 more steps allocate.
template <class F> void RunCannonBench(benchmark::State& state, const char* counter, F step) {
    CannonBenchRun run;
    if (!run.Start()) {
        state.SkipWithError("the cannon is not manned with 15 beams");
        run.Stop();
        return;
    }
    CannonField* f = run.field.get();
    step(f);
    f64 us = 0.0;
    for (auto _ : state) {
        const f64 t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        step(f);
        us += (Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0) * 1000.0;
    }
    state.counters[counter] = us / (f64)state.iterations();
    state.counters["live_beams"] = f->beams.GetLiveCount();
    Bench_CountFrameBytes(state, 60, [&] { step(f); });
    run.Stop();
}

void BM_CannonUpdate(benchmark::State& state) {
    RunCannonBench(state, "us_per_update", [](CannonField* f) { f->Update(); });
}

void BM_CannonDraw(benchmark::State& state) {
    RunCannonBench(state, "us_per_draw", [](CannonField* f) { f->Draw(); });
}

} // namespace

BENCHMARK(BM_CannonUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CannonDraw)->Unit(benchmark::kMicrosecond);
