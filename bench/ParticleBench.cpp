// The level's particle pool in use: 1344 of its 1400 particles over seven standard
// systems (half alpha-blended, so their chunks are depth sorted, half
// additive), updated and drawn, and a rain field of 3000 line streaks.
//
// Each iteration updates every system and the rain, then draws the frame
// twice: once with the pipeline dropping the primitives it is handed (the
// engine's own time: sorting, building the quads and lines, writing the
// FIFO), then for real up to draw done. Counters: update_ms and engine_ms
// (main-thread CPU of the update and of the dropped draw), frame_ms
// (process CPU of the real draw, raster threads included) and pipeline_ms
// (frame_ms less engine_ms).
//
// The framework's systems: 16 of 500 particles each, fed by a point emitter
// at 500 a second with a lifetime of 1 s, emitting and updating at 60 Hz
// for 10 s (600 frames) per iteration on this thread, plain and with a
// four-row envelope. Counters: us_per_frame, particles (live at the end),
// and the bytes a frame allocates from the current engine heap and from
// the host's allocator (none: particles come from the pool).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchFrame.h"
#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QEParticleGen.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "framework/particles/PXParticleEmitter.h"
#include "framework/particles/PXParticleSystem.h"
#include "platform/gx/GxTestUtil.h"

namespace {

const int kSystems = 7, kParticlesPerSystem = 192; // eight whole chunks each

// Keeps its system full: every particle that dies is born again.
class Spray : public QEParticleSystem {
public:
    void EmitParticles() override {
        while (particleCount < kParticlesPerSystem) {
            QEParticle* p = CreateParticle();
            if (!p) {
                return;
            }
            ParticleData* d = Data(p);
            d->velocity = QEVector(QERand_Float(&seed, -2, 2), QERand_Float(&seed, 3, 6), QERand_Float(&seed, -2, 2));
            d->spin = QERand_Float(&seed, -2, 2);
            d->birthTime -= QERand_Float(&seed, 0, 2); // staggered ages
            p->frame = QERand_Float(&seed, 0, 4);
        }
    }
    int seed = 1;
};

// The pipeline, the materials, the pool and the seven systems with the
// rain, for one run.
struct Scene {
    BenchFrameState frameState;
    View view;
    QEBaseParticleSystemDescriptor descriptors[2];
    Spray systems[kSystems];
    QEParticleGenType rainType;
    QEParticleGenType::Envelope still[1] = {{{0, 0, 0}, {}}};
    QEParticleGen rain;

    void Start();
    ~Scene() {
        GXDrawDone();
        rain.Deinit();
        for (Spray& sys : systems) {
            sys.Deinit();
        }
        QEParticleSystem_DeinitModule();
        Material::DeinitModule();
        Texture::DeinitModule();
        View::pCurrentView = nullptr;
        QE_InvalidateVDMode();
    }
};

void Scene::Start() {
    TestPlatform_Start();
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    gxtest::SetEngineVertexFormats();
    QE_InvalidateVDMode();
    Texture::InitModule();
    Material::InitModule();
    QEParticleSystem_InitModule(1400);
    view.Init();
    view.SetCameraLookAt(QEVector(0, 4, -14), QEVector(0, 2, 0));
    view.SetProjection(1.4f, 0.2f, 100.0f);
    view.SetFogPlanes(10.0f, 60.0f);
    const int blends[2] = {MATERIAL_BLEND_ALPHA, MATERIAL_BLEND_ADDITIVE};
    std::vector<MaterialPixel> px(16 * 16, MaterialPixel{200, 220, 255, 160});
    for (int i = 0; i < 2; i++) {
        Material* m = Material::CreateFromRawData(i ? "spark" : "drop", nullptr, TEXTURE_RAW_RGBA8, 16, 16);
        m->SetAllPixels(px.data());
        m->blend = blends[i];
        m->flags |= MATERIAL_FLAG_NO_ZWRITE;
        descriptors[i].Init();
        descriptors[i].pMaterial = m;
        descriptors[i].numSubTextures = 4;
        descriptors[i].recipNumSubTextures = 0.25f;
    }
    for (int i = 0; i < kSystems; i++) {
        Spray& sys = systems[i];
        sys.pDescriptor = &descriptors[i % 2];
        sys.Init();
        sys.SimpleMessage(QEPROP_MSG_UPDATE_ON);
        sys.halfWidth = sys.halfHeight = 0.15f;
        sys.acceleration = QEVector(0, -9, 0);
        sys.floorHeight = 0.0f;
        sys.SetMaxParticleAge(2.0f);
        sys.textureAnimationSpeed = 6.0f;
        sys.seed = i + 1;
        sys.matrix.SetTranslation(QEVector((f32)(i - 3) * 3.0f, 0, (f32)(i % 3) * 2.0f));
    }
    rainType = QEParticleGenType{};
    rainType.alpha = 0.8f;
    rainType.radius = 12.0f;
    rainType.kind = QEPARTICLEGEN_LINE;
    rainType.halfHeight = 0.3f;
    rainType.colours[0] = QEVector(0.8f, 0.9f, 1, 0.6f);
    rainType.colours[1] = QEVector(0.8f, 0.9f, 1, 0.1f);
    rainType.velocity[1] = -16.0f;
    rainType.numParticles = 3000;
    rainType.maxHeight = 100.0f;
    rainType.minHeight = -100.0f;
    rainType.SetEnvelope(still, 1);
    rain.Init(&rainType, nullptr);
    gUpdateTimeDelta = 1.0f / 30.0f;
}

void Update(Scene& s) {
    for (Spray& sys : s.systems) {
        sys.Update();
    }
    s.rain.Update();
}

void DrawFrame(Scene& s) {
    s.view.Use();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    for (Spray& sys : s.systems) {
        sys.Draw();
    }
    s.rain.Draw(&s.view, s.view.cameraPosition, QEVector(0, 0, 0));
    GXDrawDone();
}

void BM_ParticlePoolAndRain(benchmark::State& state) {
    Scene s;
    s.Start();
    f64 update = 0, engine = 0, frame = 0;
    for (auto _ : state) {
        f64 u0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        Update(s);
        update += Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - u0;
        Bench_TimeDraw([&] { DrawFrame(s); }, &engine, &frame);
    }
    f64 n = (f64)state.iterations();
    int particles = 0;
    for (Spray& sys : s.systems) {
        particles += sys.particleCount;
    }
    state.counters["update_ms"] = update / n;
    state.counters["engine_ms"] = engine / n;
    state.counters["frame_ms"] = frame / n;
    state.counters["pipeline_ms"] = (frame - engine) / n;
    state.counters["particles"] = particles;
    state.counters["rain_lines"] = s.rainType.numParticles;
}

} // namespace

BENCHMARK(BM_ParticlePoolAndRain)->Unit(benchmark::kMillisecond);

namespace {

const int kPXSystems = 16, kPXRate = 500, kPXFrames = 600;

// Sixteen systems with their emitters, owning the particle pool while the
// benchmark runs (a pool set up before is replaced).
struct PXScene {
    PXEnvParticleSystemDescriptor descriptor;
    PXEnvParticleSystemDescriptor::Row rows[4] = {
        {0.0f, 0.0f, 0.5f, 0, 0}, {0.1f, 1.0f, 1.0f, 0, 0}, {0.6f, 0.8f, 1.5f, 0, 0}, {1.0f, 0.0f, 2.0f, 0, 0}};
    PXParticleSystem plain[kPXSystems];
    PXEnvParticleSystem env[kPXSystems];
    PXParticleEmitter emitters[kPXSystems];
    QEVector3 positions[kPXSystems];

    void Start(bool bEnvelope) {
        QEParticleSystem_InitModule(kPXSystems * (kPXRate + 100)); // room for part-filled chunks
        QERand_SetSeed(11);
        gUpdateTimeDelta = 1.0f / 60.0f;
        descriptor.name = nullptr;
        descriptor.Init();
        descriptor.lifetime = 1.0f;
        descriptor.damping = 0.8f;
        descriptor.drift = QEVector(0.5f, 0.0f, 0.0f);
        descriptor.accel = QEVector(0.0f, -9.8f, 0.0f);
        if (bEnvelope) {
            descriptor.numEnvelope = 4;
            descriptor.pEnvelope = rows;
        }
        descriptor.LoadDone();
        for (int i = 0; i < kPXSystems; i++) {
            PXParticleSystem* s = System(bEnvelope, i);
            s->pDescriptor = &descriptor;
            s->Init();
            s->SimpleMessage(QEPROP_MSG_UPDATE_ON);
            PXParticleEmitter& e = emitters[i];
            e.Init();
            e.rate = (f32)kPXRate;
            e.angle = 0.5f;
            e.minVel = 5.0f;
            e.maxVel = 10.0f;
            e.minRotVel = -2.0f;
            e.maxRotVel = 2.0f;
            e.minScale = 0.5f;
            e.maxScale = 1.5f;
            e.LoadDone();
            e.pSystem = s;
            positions[i] = QEVector((f32)(i % 4) * 20.0f, 0.0f, (f32)(i / 4) * 20.0f);
            e.SetPosition(&positions[i]);
        }
    }
    PXParticleSystem* System(bool bEnvelope, int i) { return bEnvelope ? (PXParticleSystem*)&env[i] : &plain[i]; }
    void Frame(bool bEnvelope) {
        descriptor.Update();
        for (int i = 0; i < kPXSystems; i++) {
            positions[i].x += 0.05f; // a moving source: inherited velocity
            emitters[i].Update();
            PXParticleSystem* s = System(bEnvelope, i);
            s->UpdateParticles();
            s->PostUpdate();
        }
    }
    int Live(bool bEnvelope) {
        int n = 0;
        for (int i = 0; i < kPXSystems; i++) {
            n += System(bEnvelope, i)->particleCount;
        }
        return n;
    }
    void Stop(bool bEnvelope) {
        for (int i = 0; i < kPXSystems; i++) {
            System(bEnvelope, i)->Deinit();
        }
        descriptor.pEnvelope = descriptor.defaultEnvelope; // the rows are this scene's
        descriptor.Deinit();
        QEParticleSystem_DeinitModule();
    }
};

void BM_PXParticles(benchmark::State& state) {
    const bool bEnvelope = state.range(0) != 0;
    BenchFrameState frameState;
    PXScene* scene = new PXScene;
    scene->Start(bEnvelope);
    for (int i = 0; i < 90; i++) {
        scene->Frame(bEnvelope); // to the steady state: births match deaths
    }
    f64 us = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kPXFrames; f++) {
            scene->Frame(bEnvelope);
        }
        us += std::chrono::duration<f64, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["us_per_frame"] = us / ((f64)state.iterations() * kPXFrames);
    state.counters["particles"] = scene->Live(bEnvelope);
    // What steady frames allocate: from an engine heap made current for them
    // (QE_NEW) and from the host's allocator (everything else).
    std::vector<u8> block(1 << 17);
    QEHeap heap;
    heap.Init((int)block.size(), 16, "PXParticleBench", block.data());
    heap.Push();
    int heapBefore, temp, freeBytes;
    heap.GetMemoryStatistics(&heapBefore, &temp, &freeBytes);
    const size_t mallocBefore = mallinfo2().uordblks;
    for (int f = 0; f < 60; f++) {
        scene->Frame(bEnvelope);
    }
    const size_t mallocAfter = mallinfo2().uordblks;
    int heapAfter;
    heap.GetMemoryStatistics(&heapAfter, &temp, &freeBytes);
    QEHeap::Pop();
    heap.DeInit();
    state.counters["heap_bytes_per_frame"] = (f64)(heapAfter - heapBefore) / 60.0;
    state.counters["malloc_bytes_per_frame"] = ((f64)mallocAfter - (f64)mallocBefore) / 60.0;
    scene->Stop(bEnvelope);
    delete scene;
}

} // namespace

BENCHMARK(BM_PXParticles)->Arg(0)->Arg(1)->ArgName("envelope")->Unit(benchmark::kMillisecond);
