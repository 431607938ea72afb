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
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "bench/BenchClock.h"
#include "engine/core/QERand.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/Material.h"
#include "engine/render/QEParticleGen.h"
#include "engine/render/QEParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"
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

struct Scene {
    View view;
    QEBaseParticleSystemDescriptor descriptors[2];
    Spray systems[kSystems];
    QEParticleGenType rainType;
    QEParticleGenType::Envelope still[1] = {{{0, 0, 0}, {}}};
    QEParticleGen rain;
};

Scene& TheScene() {
    static Scene* scene = [] {
        TestPlatform_Start();
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        gxtest::SetEngineVertexFormats();
        QE_InvalidateVDMode();
        QEParticleSystem_InitModule(1400);
        Scene* s = new Scene;
        s->view.Init();
        s->view.SetCameraLookAt(QEVector(0, 4, -14), QEVector(0, 2, 0));
        s->view.SetProjection(1.4f, 0.2f, 100.0f);
        s->view.SetFogPlanes(10.0f, 60.0f);
        const int blends[2] = {MATERIAL_BLEND_ALPHA, MATERIAL_BLEND_ADDITIVE};
        std::vector<MaterialPixel> px(16 * 16, MaterialPixel{200, 220, 255, 160});
        for (int i = 0; i < 2; i++) {
            Material* m = Material::CreateFromRawData(i ? "spark" : "drop", nullptr, TEXTURE_RAW_RGBA8, 16, 16);
            m->SetAllPixels(px.data());
            m->blend = blends[i];
            m->flags |= MATERIAL_FLAG_NO_ZWRITE;
            s->descriptors[i].Init();
            s->descriptors[i].pMaterial = m;
            s->descriptors[i].numSubTextures = 4;
            s->descriptors[i].recipNumSubTextures = 0.25f;
        }
        for (int i = 0; i < kSystems; i++) {
            Spray& sys = s->systems[i];
            sys.pDescriptor = &s->descriptors[i % 2];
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
        s->rainType = QEParticleGenType{};
        s->rainType.alpha = 0.8f;
        s->rainType.radius = 12.0f;
        s->rainType.kind = QEPARTICLEGEN_LINE;
        s->rainType.halfHeight = 0.3f;
        s->rainType.colours[0] = QEVector(0.8f, 0.9f, 1, 0.6f);
        s->rainType.colours[1] = QEVector(0.8f, 0.9f, 1, 0.1f);
        s->rainType.velocity[1] = -16.0f;
        s->rainType.numParticles = 3000;
        s->rainType.maxHeight = 100.0f;
        s->rainType.minHeight = -100.0f;
        s->rainType.SetEnvelope(s->still, 1);
        s->rain.Init(&s->rainType, nullptr);
        gUpdateTimeDelta = 1.0f / 30.0f;
        return s;
    }();
    return *scene;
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
    Scene& s = TheScene();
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
