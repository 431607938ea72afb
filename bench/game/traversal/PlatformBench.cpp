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
//
// BM_Mechanisms: 20 turning platforms stepping on every second, 20 seesaw
// rocks and 20 spin platforms with a rider each (the spin's rider boards
// again whenever it is thrown), and 20 rams bump-tested by the hero every
// frame: us_per_prop of an update (bump included) and bytes allocated per
// frame from the main heap (0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "engine/core/files/IniFixture.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "framework/PropFlags.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/MobilePlatform.h"
#include "game/traversal/mechanisms/PushingProp.h"
#include "game/traversal/mechanisms/SeesawRock.h"
#include "game/traversal/mechanisms/SpinPlatform.h"
#include "game/traversal/mechanisms/TurningPlatform.h"
#include "tools/mdl/MdlWriter.h"

#include "bench/BenchFrame.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "game/actors/PlatformObject.h"

namespace {

// Times moving platforms and other mechanisms without a running game, using a small rider prop
// that answers position queries and follows move messages. The first benchmark drives a platform
// object directly. The two scene benchmarks start a disc holding one slab model, build their props
// from ini text through the creation rows, and advance them one Frame at a time. A scene's Start
// must succeed before Frame is called, and its destructor takes the props down before their
// descriptors. The code works through globals such as gUpdateTimeDelta, gb and the particle
// module, so one scene is alive at a time.
class BenchRider : public QEProp {
public:
    void Start(const QEVector3& at) {
        pDescriptor = nullptr;
        QEProp::Init();
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        // The prop now points into this very object, so a started rider must not be copied or
        // relocated. That is why riders sit in fixed arrays rather than in a growing vector.
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_GET_POS) {
            // The answer is a pointer to the rider's position, not a copy, so the rider has to
            // outlive the use of the reply.
            static_cast<GetPosMsg*>(m)->pPos = GetPosPtr();
        } else if (m->id == MSG_PLATFORM_MOVE) {
            PlatformMoveMsg* move = static_cast<PlatformMoveMsg*>(m);
            // The message's position is absolute and replaces the old one, while the angle is a
            // change and is summed. The matrix keeps its identity rotation; the turn is recorded
            // in yaw alone.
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
    // The platform gets the address of this local matrix, and the loop moves the platform by
    // writing the translation straight into it.
    platform.LoadDone(&matrix, nullptr, nullptr);
    BenchRider riders[PlatformObject::MAX_RIDERS];
    for (int i = 0; i < PlatformObject::MAX_RIDERS; i++) {
        // Spreads the riders over the platform: x runs from -100 to 100 in steps of 40 and z
        // repeats 0, 30, 60. Rider 5 stands at (100, 10, 60).
        riders[i].Start(QEVector(40.0f * (float)i - 100.0f, 10.0f, 30.0f * (float)(i % 3)));
        platform.Attach(&riders[i]);
    }
    int frame = 0;
    for (auto _ : state) {
        // The turn and the step have to fall between BeginUpdate and EndUpdate, so that the riders
        // are asked for their positions before the platform changes and told their new ones after
        // it.
        platform.BeginUpdate();
        QEVector3 pyr = platform.GetPYR();
        pyr.y += 0.01f;
        platform.SetPYR(pyr);
        // Moves half a unit a frame up to 299.5 at frame 599, then jumps back to 0 at frame 600,
        // so the position stays bounded however many iterations run.
        const float x = (float)(frame++ % 600) * 0.5f;
        matrix.SetTranslation(QEVector(x, 0.0f, 0.0f));
        platform.UpdateTilt();
        platform.EndUpdate();
        benchmark::DoNotOptimize(riders[0].yaw);
    }
    // An inverted rate gives time per move: 2,000,000 moves in one second make 2 per second, which
    // inverts to 0.5 us.
    state.counters["us_per_move"] =
        benchmark::Counter((double)state.iterations() * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Called by hand while the attached riders still exist: they are declared after the platform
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
    // The low bit of i picks origin or target and the upper half picks the pair. Pair one is at x
    // = -50 and pair two at x = 50, each target 10 units above its origin.
    for (int i = 0; i < 4; i++) {
        MdlRefPoint r;
        r.name = names[i];
        r.origin[0] = i < 2 ? -50.0f : 50.0f;
        r.origin[1] = (i & 1) ? 10.0f : 0.0f;
        m.refPoints.push_back(r);
    }
    return m;
}

// The disc of both scenes: the smoking slab as "Slab".
bool StartSlabDisc(BenchScene* disc) {
    std::vector<u8> mdl, mdg;
    std::string error;
    if (!Mdl_Write(SmokeSlab(), &mdl, &mdg, &error)) {
        return false;
    }
    std::vector<RkvInputFile> files(2);
    files[0].name = "Slab.mdl";
    files[0].data = mdl;
    files[1].name = "Slab.mdg";
    files[1].data = mdg;
    return disc->Start(files);
}

// The destructor body runs before any member is destroyed, so the disc, the ini texts and the
// riders are still there while the platforms are taken down.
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

    // Loads the one descriptor completely before any platform is made, since all 50 share it. When
    // the disc fails it returns before anything is created, leaving d null and the platform list
    // empty.
    bool Start() {
        if (!StartSlabDisc(&disc)) {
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
            const float x = 500.0f * (float)i;
            char text[256];
            // The last waypoint repeats the first, which closes the loop. Platform 2 has x = 1000
            // and runs (1000, 100, 0), (1300, 100, 0), (1300, 100, 300) and back to (1000, 100,
            // 0).
            snprintf(text, sizeof text,
                     "[p]\nspeed = 150\nbFunctioning = true\nwaypoints {\n  waypoint = %g 100 0\n"
                     "  waypoint = %g 100 0\n  waypoint = %g 100 300\n  waypoint = %g 100 0\n}\n",
                     x, x + 300, x + 300, x);
            placement.Load(text);
            MobilePlatform* p =
                (MobilePlatform*)PXPropExCreationRow<MobilePlatformDescriptor, MobilePlatform>::CreateProp(d);
            p->pDescriptor = d;
            p->Init();
            // Starts at the line after the first, because the first is the section header and not
            // a property.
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
                // Each platform owns two neighbouring slots: platform 3 takes riders 6 and 7. They
                // start 10 units above the platform's waypoints and 40 apart.
                BenchRider& r = riders[2 * i + k];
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
        // One smoke system serves every platform, so it advances once a frame after the loop and
        // not once per platform.
        smoke.Update();
    }
    ~MobileScene() {
        // Platforms go before the descriptor, because each holds a pointer to it. The destructor
        // call and the global operator delete are separate steps, so the memory bypasses any
        // operator delete of the class.
        for (MobilePlatform* p : platforms) {
            p->Deinit();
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
    // One frame runs before the first heap reading, so that what the first update allocates is not
    // charged to the timed frames.
    scene.Frame();
    int before = 0, after = 0, temp = 0, free = 0;
    // The ray counter runs on and is not reset here, so the result is the difference from this
    // reading.
    const u32 rays = Platform::shadowRayCount;
    gMainHeap.GetMemoryStatistics(&before, &temp, &free);
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    gMainHeap.GetMemoryStatistics(&after, &temp, &free);
    const double frames = (double)state.iterations();
    // Counts platform updates, with the shared smoke update included in the time: 1,000 frames in
    // 0.5 s are 50,000 updates, or 10 us each.
    state.counters["us_per_platform"] = benchmark::Counter(frames * MobileScene::kPlatforms * 1e-6,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rays_per_frame"] = (double)(Platform::shadowRayCount - rays) / frames;
    // This is net growth between the two readings; a block allocated and freed in between does not
    // show.
    state.counters["bytes_per_frame"] = (double)(after - before) / frames;
    state.counters["smoke_particles"] = (double)scene.smoke.particleCount;
}
BENCHMARK(BM_MobilePlatforms)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The hero the rams bump: in front of every ram, taking the pushes.
class BenchHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return &body; }
    // The comparison adds 1 for a push and 0 for any other message.
    void Message(QEMessage* m) override { pushes += m->id == HurtMessage::ID_PUSH; }
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    QEVector3 GetCollideCentre() override { return centre; }
    BenchRider body;
    QEVector3 centre = {0.0f, 150.0f, -1000.0f, 0.0f};
    int pushes = 0;
};

// The order of props is a contract: 0-19 turning platforms, 20-39 seesaws, 40-59 spin platforms,
// 60-79 rams. Start and Frame pick the kind by index alone.
struct MechanismScene {
    static constexpr int kEach = 20;
    BenchScene disc;
    CompiledIni kinds[4];
    CompiledIni placement;
    QEPropDescriptor* types[4] = {};
    std::vector<QEProp*> props;
    std::vector<QEProp*> spins;
    BenchRider riders[2 * kEach];
    BenchHero hero;
    int frame = 0;

    // Loads one descriptor of type D from the common lines plus the kind's own, then places count
    // props of type P in a row along x. Prop 3 of a row with z = 1000 stands at (1200, 100, 1000).
    // The kind's slot must be from 0 to 3 and used once, as it holds both the ini text and the
    // descriptor to free.
    template <class D, class P> void Make(int kind, const char* lines, int count, float z) {
        kinds[kind].Load(std::string("[kind]\nModel = Slab\nmaxShadowHeight = 0\n") + lines);
        D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&kinds[kind].ini, kinds[kind].ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        types[kind] = d;
        for (int i = 0; i < count; i++) {
            char text[96];
            snprintf(text, sizeof text, "[p]\npos = %g 100 %g\nNumberOfPoints = 4\n", 400.0f * (float)i, z);
            placement.Load(text);
            P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
            p->pDescriptor = d;
            p->Init();
            for (QEIniLine* l = placement.ini.GetNextLine(placement.ini.GetFirstLine()); l;
                 l = placement.ini.GetNextLine(l)) {
                p->LoadLine(l);
            }
            p->CreateGeometry();
            p->LoadDone();
            p->Resolve();
            p->Reset();
            props.push_back(p);
        }
    }
    bool Start() {
        if (!StartSlabDisc(&disc)) {
            return false;
        }
        gUpdateTimeDelta = 1.0f / 60.0f;
        QEParticleSystem_InitModule(4000);
        hero.body.Start(QEVector(0.0f, 150.0f, -1000.0f));
        // This global points into the scene, so the destructor clears it again.
        gb.pHeroInterface = &hero;
        // These four calls must keep their order and count, since the index ranges in Frame depend
        // on them.
        Make<TurningPlatformDescriptor, TurningPlatform>(0, "", kEach, 0.0f);
        Make<SeesawRockDescriptor, SeesawRock>(1, "maxTilt = 0.3\n", kEach, 1000.0f);
        Make<SpinPlatformDescriptor, SpinPlatform>(2, "", kEach, 2000.0f);
        Make<PushingPropDescriptor, PushingProp>(3, "", kEach, 3000.0f);
        for (int i = 0; i < 2 * kEach; i++) {
            // Skips the turning platforms: riders 0-19 board the seesaws at 20-39 and riders 20-39
            // the spin platforms at 40-59.
            QEProp* p = props[kEach + i];
            riders[i].Start(p->GetPos() + QEVector(60.0f, 10.0f, 20.0f));
            Board(p, &riders[i]);
        }
        return true;
    }
    static void Board(QEProp* p, BenchRider* r) {
        PlatformAttachDetachMsg attach;
        attach.Init(MSG_PLATFORM_ATTACH, r, nullptr, false);
        p->Message(&attach);
    }
    void Frame() {
        // True on frames 0, 60, 120 and so on, which is once per simulated second at 1/60 s a
        // frame.
        const bool bStep = frame++ % 60 == 0;
        for (int i = 0; i < (int)props.size(); i++) {
            QEProp* p = props[i];
            if (i < kEach && bStep) {
                p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
            }
            // The range test must come first, as the cast is valid only for spin platforms. Spin
            // 45 takes back rider 25, the same one that Start gave it.
            if (i >= 2 * kEach && i < 3 * kEach && static_cast<SpinPlatform*>(p)->platform.GetNumAttached() == 0) {
                Board(p, &riders[i - kEach]);
            }
            p->Update();
            if (i >= 3 * kEach) {
                // The hero stands in front of the ram's face.
                hero.centre = p->GetPos() + QEVector(0.0f, 0.0f, -200.0f);
                CollisionObjectCollideMsg touch(nullptr, nullptr);
                p->Message(&touch);
            }
        }
        // Game time advances after the loop, so every prop in a frame sees the same time.
        gb.gameTime += gUpdateTimeDelta;
    }
    ~MechanismScene() {
        for (QEProp* p : props) {
            p->Deinit();
            p->~QEProp();
            ::operator delete((void*)p);
        }
        for (QEPropDescriptor* d : types) {
            // A slot is still null when Start gave up before making that kind.
            if (d) {
                d->Deinit();
                delete d;
            }
        }
        gb.pHeroInterface = nullptr;
        QEParticleSystem_DeinitModule();
    }
};

void BM_Mechanisms(benchmark::State& state) {
    BenchFrameState frameState;
    MechanismScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the mechanisms' disc did not start");
        return;
    }
    // Two simulated seconds of warm-up: the turning platforms are stepped at frames 0 and 60, and
    // the first timed frame, number 120, steps them again.
    for (int i = 0; i < 120; i++) {
        scene.Frame(); // every kind under way
    }
    int before = 0, after = 0, temp = 0, free = 0;
    gMainHeap.GetMemoryStatistics(&before, &temp, &free);
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    gMainHeap.GetMemoryStatistics(&after, &temp, &free);
    const double frames = (double)state.iterations();
    // An average over all 80 props, so a change in one kind shows up diluted by the other three.
    state.counters["us_per_prop"] = benchmark::Counter(frames * (double)scene.props.size() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_frame"] = (double)(after - before) / frames;
    // The hero has counted since the first warm-up frame, so those 120 frames belong in the
    // divisor: 2,000 pushes over 80 timed frames give 10 a frame.
    state.counters["pushes_per_frame"] = (double)scene.hero.pushes / (frames + 120.0);
}
BENCHMARK(BM_Mechanisms)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
