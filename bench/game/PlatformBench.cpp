// One move of a platform carrying six riders: BeginUpdate (six position
// queries), a turn and a step, the tilt, EndUpdate (the matrix rebuilt and
// six move messages), as a moving platform runs it every frame. The riders
// follow the platform as characters do.
//
// BM_MobilePlatforms: 50 mobile platforms on closed loops, two riders each,
// sway, shadow and smoke on (a slab model with two smoke pairs, one black
// smoke system for all): us_per_platform of an update, shadow rays per
// frame (one per platform: each moves every frame), bytes allocated per
// frame from the main heap (0) and the smoke particles alive at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "engine/core/IniFixture.h"
#include "engine/render/QEParticleSystem.h"
#include "game/effects/SpawnedParticles.h"
#include "game/traversal/MobilePlatform.h"
#include "tools/mdl/MdlWriter.h"

#include "bench/BenchFrame.h"
#include "engine/core/QEMatrix.h"
#include "engine/core/QEProp.h"
#include "engine/core/System_GC.h"
#include "game/actors/PlatformObject.h"

namespace {

// A prop cut down to a matrix and a yaw. It answers the two messages a carried rider gets: it
// hands out its position, and it takes the new position with the platform's turn. Both benchmarks
// start a rider before attaching it.
class BenchRider : public QEProp {
public:
    void Start(const QEVector3& at) {
        pDescriptor = nullptr;
        QEProp::Init();
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        // The base prop now points into this same object, so a started rider must stay at its
        // address. The riders therefore sit in fixed arrays, not in a vector that could grow and
        // move them.
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_GET_POS) {
            static_cast<GetPosMsg*>(m)->pPos = GetPosPtr();
        } else if (m->id == MSG_PLATFORM_MOVE) {
            PlatformMoveMsg* move = static_cast<PlatformMoveMsg*>(m);
            // The position arrives as an absolute value and replaces the old one, while the angle
            // is a change and is summed. Three moves of 0.01 leave yaw at 0.03.
            matrix.SetTranslation(*move->pNewPos);
            yaw += move->pAngleChange->y;
        }
    }

    Matrix matrix;
    float yaw = 0.0f;
};

void BM_PlatformMoveSixRiders(benchmark::State& state) {
    BenchFrameState frameState;
    gUpdateTimeDelta = 1.0f / 30.0f;
    PlatformObjectDesc desc = {};
    desc.maxTiltAngle = 0.15f;
    desc.fullTiltDistance = 200.0f;
    desc.levelDistance = 10.0f;
    desc.tiltSpeed = 3.0f;
    Matrix matrix;
    matrix.SetIdentity();
    PlatformObject platform;
    platform.Init(&desc, nullptr);
    // The platform is placed by this matrix, and the timed loop steps it by writing to the same
    // matrix. It is declared before the platform, so it outlives it.
    platform.LoadDone(&matrix, nullptr, nullptr);
    BenchRider riders[PlatformObject::MAX_RIDERS];
    for (int i = 0; i < PlatformObject::MAX_RIDERS; i++) {
        // With six riders x runs -100, -60, -20, 20, 60, 100 and z repeats 0, 30, 60. The load
        // averages 0 in x but 30 in z, so it stands off centre.
        riders[i].Start(QEVector(40.0f * (float)i - 100.0f, 10.0f, 30.0f * (float)(i % 3)));
        platform.Attach(&riders[i]);
    }
    int frame = 0;
    for (auto _ : state) {
        // The turn, the step and the tilt must stay between BeginUpdate and EndUpdate: the first
        // asks where the riders are before the move, the second passes the finished move on to
        // them.
        platform.BeginUpdate();
        QEVector3 pyr = platform.GetPYR();
        pyr.y += 0.01f;
        platform.SetPYR(pyr);
        // x goes from 0 to 299.5 in steps of 0.5, then returns to 0 at iteration 600, so one move
        // in 600 is a long jump back.
        const float x = (float)(frame++ % 600) * 0.5f;
        matrix.SetTranslation(QEVector(x, 0.0f, 0.0f));
        platform.UpdateTilt();
        platform.EndUpdate();
        benchmark::DoNotOptimize(riders[0].yaw);
    }
    // An inverted rate gives time per unit: 2,000,000 moves count as 2, and over one second that
    // is 2 per second, inverted to 0.5 us a move.
    state.counters["us_per_move"] =
        benchmark::Counter((double)state.iterations() * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Taken down here, while the attached riders still exist; they are declared after the platform
    // and so are destroyed before it.
    platform.Deinit();
}
BENCHMARK(BM_PlatformMoveSixRiders);

MdlModel SmokeSlab() {
    MdlModel m;
    m.materials = {"white"};
    MdlSubObject s;
    s.name = "slab";
    MdlPart p;
    const float size[3] = {200, 20, 100}, at[3] = {0, 0, 0};
    const uint8_t white[4] = {255, 255, 255, 255};
    Mdl_AddBox(&p, size, at, white);
    s.parts = {p};
    m.subObjects = {s};
    const char* names[] = {"R_Smoke01_Origin", "R_Smoke01_Target", "R_Smoke02_Origin", "R_Smoke02_Target"};
    for (int i = 0; i < 4; i++) {
        MdlRefPoint r;
        r.name = names[i];
        // Points 0 and 1 form the pair at x = -50, points 2 and 3 the pair at x = 50. In each pair
        // the odd one, the target, lies 10 above its origin.
        r.origin[0] = i < 2 ? -50.0f : 50.0f;
        r.origin[1] = (i & 1) ? 10.0f : 0.0f;
        m.refPoints.push_back(r);
    }
    return m;
}

// Fifty platforms sharing one descriptor and one smoke system, with two riders each. The scene
// owns them all, and its destructor also runs when Start has failed, so d may still be null there.
struct MobileScene {
    static constexpr int kPlatforms = 50;
    BenchScene disc;
    CompiledIni kind;
    CompiledIni placement;
    MobilePlatformDescriptor* d = nullptr;
    std::vector<MobilePlatform*> platforms;
    BenchRider riders[2 * kPlatforms];
    QEBaseParticleSystemDescriptor smokeDesc;
    BlackSmokePS smoke;

    bool Start() {
        std::vector<u8> mdl, mdg;
        std::string error;
        if (!Mdl_Write(SmokeSlab(), &mdl, &mdg, &error)) {
            return false;
        }
        std::vector<RkvInputFile> files(2);
        // The base name must match the "Model = Slab" line given to the descriptor below.
        files[0].name = "Slab.mdl";
        files[0].data = mdl;
        files[1].name = "Slab.mdg";
        files[1].data = mdg;
        if (!disc.Start(files)) {
            return false;
        }
        gUpdateTimeDelta = 1.0f / 60.0f;
        QEParticleSystem_InitModule(4000);
        smokeDesc.Init();
        smoke.pDescriptor = &smokeDesc;
        smoke.Init();
        smoke.SimpleMessage(QEPROP_MSG_UPDATE_ON);
        kind.Load("[kind]\nModel = Slab\n");
        d = (MobilePlatformDescriptor*)PXPropExCreationRow<MobilePlatformDescriptor, MobilePlatform>::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&kind.ini, kind.ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        for (int i = 0; i < kPlatforms; i++) {
            // Each path is a triangle whose last waypoint repeats the first. Platform 1 goes (500,
            // 0), (800, 0), (800, 300) and back in x and z, about 1024 units, or some 6.8 s at a
            // steady 150 a second. Paths start 500 apart and reach 300, so they do not overlap.
            const float x = 500.0f * (float)i;
            char text[256];
            snprintf(text, sizeof text,
                     "[p]\nspeed = 150\nbFunctioning = true\nwaypoints {\n  waypoint = %g 100 0\n"
                     "  waypoint = %g 100 0\n  waypoint = %g 100 300\n  waypoint = %g 100 0\n}\n",
                     x, x + 300, x + 300, x);
            placement.Load(text);
            MobilePlatform* p =
                (MobilePlatform*)PXPropExCreationRow<MobilePlatformDescriptor, MobilePlatform>::CreateProp(d);
            p->pDescriptor = d;
            p->Init();
            // Starts at the line after the first, since that one is the [p] header and not a
            // property. The text is loaded anew for each platform, so its lines are read before
            // the next pass.
            for (QEIniLine* l = placement.ini.GetNextLine(placement.ini.GetFirstLine()); l;
                 l = placement.ini.GetNextLine(l)) {
                p->LoadLine(l);
            }
            p->CreateGeometry();
            p->LoadDone();
            p->pSmoke = &smoke; // as the deferred creation fills it
            p->Resolve();
            p->Reset();
            for (int k = 0; k < 2; k++) {
                BenchRider& r = riders[2 * i + k];
                // Platform i owns riders 2i and 2i + 1, so platform 3 has 6 and 7. They start 10
                // above the path's height of 100, 40 apart in x.
                r.Start(QEVector(x + 40.0f * (float)k, 110.0f, 10.0f));
                PlatformAttachDetachMsg attach;
                attach.Init(MSG_PLATFORM_ATTACH, &r, nullptr, false);
                p->Message(&attach);
            }
            platforms.push_back(p);
        }
        return true;
    }
    void Frame() {
        for (MobilePlatform* p : platforms) {
            p->Update();
        }
        // Updated once a frame after all the platforms, because they share it; updating it per
        // platform would run it fifty times.
        smoke.Update();
    }
    ~MobileScene() {
        // Platforms go first, as they still point to the descriptor and the smoke; the particle
        // module goes last, after the system that was set up on it.
        for (MobilePlatform* p : platforms) {
            p->Deinit();
            // The destructor is called by hand and the storage then freed as raw memory; a plain
            // delete in place of the second step would destroy the object twice.
            p->~MobilePlatform();
            ::operator delete((void*)p);
        }
        if (d) {
            d->Deinit();
            delete d;
        }
        smoke.Deinit();
        QEParticleSystem_DeinitModule();
    }
};

void BM_MobilePlatforms(benchmark::State& state) {
    BenchFrameState frameState;
    MobileScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the platforms' disc did not start");
        return;
    }
    // One frame runs before the counters are read, so what the first update alone allocates or
    // casts stays out of the averages.
    scene.Frame();
    int before = 0, after = 0, temp = 0, free = 0;
    // The ray count is a running total, so the figure for this run is the difference from this
    // value.
    const u32 rays = Platform::shadowRayCount;
    gMainHeap.GetMemoryStatistics(&before, &temp, &free);
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    gMainHeap.GetMemoryStatistics(&after, &temp, &free);
    const double frames = (double)state.iterations();
    // With 50 platforms, 1000 frames count as 0.05; if they take 0.1 s of wall time the result is
    // 2 us. The shared smoke's update is inside that time, spread over the platforms.
    state.counters["us_per_platform"] = benchmark::Counter(frames * MobileScene::kPlatforms * 1e-6,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rays_per_frame"] = (double)(Platform::shadowRayCount - rays) / frames;
    state.counters["bytes_per_frame"] = (double)(after - before) / frames;
    state.counters["smoke_particles"] = (double)scene.smoke.particleCount;
}
BENCHMARK(BM_MobilePlatforms)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
