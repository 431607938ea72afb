// The effects' particle family at work.
//
// Update and quads: 40 systems of four members (smoke, exhaust smoke,
// sparks, fire), 100 live particles each (4,000 in all, topped up by their
// spawn operations every frame), updated at 60 Hz and drawn with the
// pipeline dropping the primitives it is handed (the engine's own work:
// sorting, building the quads, writing the FIFO). Counters: particles_per_us
// (live particles updated and drawn per microsecond of this thread's CPU),
// particles, and the bytes a steady frame allocates from the current engine
// heap and from the host's allocator (none: particles come from the pool).
//
// Flames at a collision scene: 200 young FlamePSC particles (under the 0.7 s
// of burning, their spins spread over the five test slots) in a field of
// 64 dynamic collision spheres. Counters: sphere_queries_per_frame (a flame
// tests on one frame in five: 40) and us_per_frame.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchFrame.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "game/effects/particles/FireParticles.h"
#include "platform/gx/GxTestUtil.h"
#include "support/TestPlatform.h"

namespace {

const int kSystems = 40, kPerSystem = 100;

struct FamilyScene {
    BenchFrameState frameState;
    View view;
    QEBaseParticleSystemDescriptor descriptor;
    std::vector<std::unique_ptr<QEParticleSystem>> systems;
    int seed = 7;

    void Start() {
        TestPlatform_Start();
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        gxtest::SetEngineVertexFormats();
        QE_InvalidateVDMode();
        Texture::InitModule();
        Material::InitModule();
        QEParticleSystem_InitModule(kSystems * kPerSystem + 24 * kSystems);
        view.Init();
        view.SetCameraLookAt(QEVector(0, 300, -1600), QEVector(0, 100, 0));
        view.SetProjection(1.2f, 10.0f, 8000.0f);
        std::vector<MaterialPixel> px(16 * 16, MaterialPixel{200, 200, 200, 160});
        Material* m = Material::CreateFromRawData("smoke", nullptr, TEXTURE_RAW_RGBA8, 16, 16);
        m->SetAllPixels(px.data());
        m->blend = MATERIAL_BLEND_ALPHA;
        m->flags |= MATERIAL_FLAG_NO_ZWRITE;
        descriptor.Init();
        descriptor.pMaterial = m;
        for (int i = 0; i < kSystems; i++) {
            QEParticleSystem* s = nullptr;
            switch (i % 4) {
            case 0: s = new BlackSmokePS(); break;
            case 1: s = new ExhaustSmokePS(); break;
            case 2: s = new SparkPS(); break;
            default: s = new FireParticleSystem(); break;
            }
            s->pDescriptor = &descriptor;
            s->Init();
            s->SimpleMessage(QEPROP_MSG_UPDATE_ON);
            s->matrix.SetTranslation(QEVector((f32)(i % 8 - 4) * 200.0f, 0, (f32)(i / 8) * 200.0f));
            systems.emplace_back(s);
        }
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    // Every system back to its 100 particles through its own spawn.
    void TopUp() {
        for (size_t i = 0; i < systems.size(); i++) {
            QEParticleSystem* s = systems[i].get();
            while (s->particleCount < kPerSystem) {
                const QEVector3 pos = QEVector(QERand_Float(&seed, -50, 50), QERand_Float(&seed, 0, 100), 0);
                QEVector3 vel = QEVector(QERand_Float(&seed, -20, 20), QERand_Float(&seed, 20, 80), 0);
                QEParticle* p = nullptr;
                switch (i % 4) {
                case 0: p = ((BlackSmokePS*)s)->SpawnParticle(pos, vel, 1.0f); break;
                case 1: p = ((ExhaustSmokePS*)s)->SpawnParticle((QEVector3*)&pos, &vel, 1.0f); break;
                case 2: p = ((SparkPS*)s)->Spawn(pos, nullptr); break;
                default:
                    if ((p = s->CreateParticle())) {
                        p->position = pos;
                        QEParticleSystem::Data(p)->velocity = vel;
                    }
                    break;
                }
                if (!p) {
                    break;
                }
            }
        }
    }
    void Frame() {
        TopUp();
        for (auto& s : systems) {
            s->Update();
        }
        view.Use();
        plat::GX_SetDiscardPrimitives(true);
        for (auto& s : systems) {
            s->Draw();
        }
        plat::GX_SetDiscardPrimitives(false);
        GXDrawDone();
    }
    int Live() const {
        int n = 0;
        for (const auto& s : systems) {
            n += s->particleCount;
        }
        return n;
    }
    ~FamilyScene() {
        GXDrawDone();
        for (auto& s : systems) {
            s->Deinit();
        }
        systems.clear();
        QEParticleSystem_DeinitModule();
        Material::DeinitModule();
        Texture::DeinitModule();
        View::pCurrentView = nullptr;
        QE_InvalidateVDMode();
    }
};

void BM_ParticleFamilyUpdateAndQuads(benchmark::State& state) {
    FamilyScene* scene = new FamilyScene;
    scene->Start();
    for (int i = 0; i < 120; i++) {
        scene->Frame();
    }
    f64 ms = 0.0, particles = 0.0;
    for (auto _ : state) {
        const f64 t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        scene->Frame();
        ms += Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
        particles += scene->Live();
    }
    state.counters["particles_per_us"] = particles / (ms * 1000.0);
    state.counters["particles"] = scene->Live();
    std::vector<u8> block(1 << 17);
    QEHeap heap;
    heap.Init((int)block.size(), 16, "ParticleFamilyBench", block.data());
    heap.Push();
    int heapBefore, temp, freeBytes;
    heap.GetMemoryStatistics(&heapBefore, &temp, &freeBytes);
    const size_t mallocBefore = mallinfo2().uordblks;
    for (int f = 0; f < 60; f++) {
        scene->Frame();
    }
    const size_t mallocAfter = mallinfo2().uordblks;
    int heapAfter;
    heap.GetMemoryStatistics(&heapAfter, &temp, &freeBytes);
    QEHeap::Pop();
    heap.DeInit();
    state.counters["heap_bytes_per_frame"] = (f64)(heapAfter - heapBefore) / 60.0;
    state.counters["malloc_bytes_per_frame"] = ((f64)mallocAfter - (f64)mallocBefore) / 60.0;
    delete scene;
}

// ---------------------------------------------------------------- flames

const int kFlames = 200, kSpheres = 64;

void BM_FlamePSCAtACollisionScene(benchmark::State& state) {
    BenchFrameState frameState;
    TestPlatform_Start();
    QECollision_InitModule();
    QECollision_Init();
    QECollisionManager* manager = new QECollisionManager;
    manager->Init(QEVector(-2000, -500, -2000), QEVector(2000, 1500, 2000), 0, nullptr);
    QECollision_AddManager(manager);
    std::vector<QEVector3> centres(kSpheres);
    std::vector<QECollisionInfo> infos(kSpheres);
    int seed = 3;
    for (int i = 0; i < kSpheres; i++) {
        centres[(size_t)i] = QEVector((f32)(i % 8 - 4) * 100.0f, 50.0f, (f32)(i / 8 - 4) * 100.0f);
        manager->AddSphere(&centres[(size_t)i], 40.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC,
                           &infos[(size_t)i], 0);
    }
    manager->Update();
    QEParticleSystem_InitModule(kFlames + 24);
    QEBaseParticleSystemDescriptor descriptor;
    descriptor.Init();
    FlamePSC flames;
    flames.pDescriptor = &descriptor;
    flames.Init();
    flames.SimpleMessage(QEPROP_MSG_UPDATE_ON);
    flames.acceleration = QEVector(0, 0, 0);
    for (int i = 0; i < kFlames; i++) {
        QEParticle* p = flames.CreateParticle();
        p->position = QEVector(QERand_Float(&seed, -400, 400), QERand_Float(&seed, 0, 100),
                               QERand_Float(&seed, -400, 400));
        // Spins spread evenly over the five test slots, as a flame's owner
        // spreads them; unevenly spread spins put more tests on some frames.
        QEParticleSystem::Data(p)->spin = (f32)(i % 5) + QERand_Float(&seed, 0, 1);
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    f64 us = 0.0;
    int frames = 0;
    const int testsBefore = flames.sphereTests;
    for (auto _ : state) {
        // Keep every flame young enough to burn.
        QEBaseParticleSystem::ParticleRec c;
        for (QEParticle* p = flames.GetFirstParticle(&c); p; p = flames.GetNextParticle(&c)) {
            QEParticleSystem::Data(p)->birthTime = flames.systemTime - 0.3f;
        }
        const auto start = std::chrono::steady_clock::now();
        flames.Update();
        us += std::chrono::duration<f64, std::micro>(std::chrono::steady_clock::now() - start).count();
        frames++;
    }
    state.counters["sphere_queries_per_frame"] = (f64)(flames.sphereTests - testsBefore) / frames;
    state.counters["us_per_frame"] = us / frames;
    state.counters["flames"] = flames.particleCount;
    flames.Deinit();
    QEParticleSystem_DeinitModule();
    manager->Deinit();
    delete manager;
    QECollision_Deinit();
}

} // namespace

BENCHMARK(BM_ParticleFamilyUpdateAndQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlamePSCAtACollisionScene)->Unit(benchmark::kMicrosecond);
