// 20 lasers of 2,500 units and 30 flying homing missiles over a floor of
// 8,000 x 8,000 units (a chunk's collision model), the hero reporting
// itself to every laser as the attack manager does: one frame of all of
// them. Reported: us_per_frame, the lasers' rays_per_frame (three
// segments each) and the bytes the frames allocate (0).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/BenchFloor.h"
#include "bench/game/BenchStandProp.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

using HeroStandIn = BenchStandProp;

// Holds twenty laser beams and thirty homing missiles over a collision floor and steps them
// together as one frame. Start builds the disc, floor, lasers, request and missiles, and must run
// once before Frame. It carries on after a failed disc or floor and reports that only at the end,
// so the destructor meets the same set of objects either way. Frame relaunches hidden missiles,
// passes the hero's request to the lasers, updates everything and then moves the clock. Lasers and
// missiles are given addresses of members, so the scene must not be copied or moved.
struct LaserMissileScene {
    static constexpr int kLasers = 20, kMissiles = 30;
    // Declared first and therefore destroyed last, after the collision manager and the types
    // below.
    BenchScene engine;
    QECollisionManager manager;
    GenericLaserDescriptor laserType;
    ZeveviMissileDescriptor* missileType = nullptr;
    GenericLaser lasers[kLasers];
    QEVector3 starts[kLasers], ends[kLasers];
    std::vector<ZeveviMissile*> missiles;
    QEVector3 target = QEVector(0.0f, 0.0f, 0.0f);
    HeroStandIn hero;
    AttackRequestMsg request;
    CompiledIni kind;

    bool Start() {
        std::vector<RkvInputFile> files;
        // Eight cells of 1,000 from -4,000 reach 4,000, so the floor is centred on the origin.
        files.push_back({"floor_all.cgr", Bench_FloorCgr(8, 1000.0f, -4000.0f, 500.0f)});
        const bool bDisc = engine.Start(files);
        engine.StartCollision();
        const bool bFloor = engine.AddManager(&manager, "floor");
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        // A fixed seed, so each run starts from the same random sequence.
        QERand_SetSeed(3);
        laserType.name = nullptr; // a descriptor the scene did not make has no name to free
        laserType.Init();
        laserType.bSpawnEffectsOnHit = false; // no scene to make the sparks
        laserType.LoadDone();
        for (int i = 0; i < kLasers; i++) {
            GenericLaser& l = lasers[i];
            l.pDescriptor = &laserType;
            l.Init();
            l.LoadDone();
            l.Resolve();
            l.Reset();
            // Level beams 2,500 long above the floor: each tests three segments.
            starts[i] = QEVector(-3000.0f + 300.0f * (float)i, 60.0f, -1500.0f);
            ends[i] = starts[i] + QEVector(0.0f, 0.0f, 2500.0f);
            l.SetPosPtr(&starts[i], &ends[i]);
            l.Start();
        }
        // Laser 10 lies at x = 0 and height 60, so its beam passes 10 above the hero's position;
        // its neighbours are 300 away.
        hero.matrix.SetTranslation(QEVector(0.0f, 50.0f, 0.0f));
        // Built once and sent again each frame, which holds only while the hero stands still.
        // Rebuild it if the hero is made to move.
        request.Init(&hero, hero.GetPos(), 40.0f, false, QEVector(0.0f, 0.0f, 1.0f), 2, false, false, false, false,
                     false);
        kind.Load("[missile]\nAutoSeekTime = 1000\nMaxSpeed = 500\nMinSpeed = 400\ncollisionOffTime = 0\n");
        typedef PXPropExCreationRow<ZeveviMissileDescriptor, ZeveviMissile> Row;
        missileType = (ZeveviMissileDescriptor*)Row::CreateDescriptor();
        missileType->Init();
        missileType->ParseGMSection(&kind.ini, kind.ini.GetFirstLine());
        missileType->CreateGeometry();
        missileType->LoadDone();
        // No missile is launched here; the first Frame does that through Relaunch.
        for (int i = 0; i < kMissiles; i++) {
            ZeveviMissile* m = (ZeveviMissile*)Row::CreateProp(missileType);
            m->pDescriptor = missileType;
            m->Init();
            m->CreateGeometry();
            m->LoadDone();
            m->LoadDone(0, 0, nullptr);
            m->Resolve();
            m->Reset();
            missiles.push_back(m);
        }
        return bDisc && bFloor;
    }
    // Missiles that went off are launched again: 30 are always in the air,
    // circling a point 800 up so that they never reach it.
    void Relaunch() {
        target = QEVector(0.0f, 800.0f, 0.0f);
        for (int i = 0; i < kMissiles; i++) {
            ZeveviMissile* m = missiles[i];
            if (m->GetState() == ZEVEVI_HIDDEN) {
                // Starts are spread along x from -2,000 to 1,770. The third argument is true for
                // every third missile (0, 3, up to 27), ten of the thirty.
                m->Launch(QEVector(-2000.0f + 130.0f * (float)i, 400.0f, 2000.0f), QEVector(0.0f, 0.0f, -1.0f),
                          i % 3 == 0, &target, false, 0.5f, QEVector(0.0f, 1.0f, 0.0f));
            }
        }
    }
    // Relaunching first lets a missile that hid in the last frame fly in this one. The request
    // goes ahead of each laser's Update, so that Update runs with this frame's request delivered.
    void Frame() {
        Relaunch();
        for (GenericLaser& l : lasers) {
            l.Message(&request);
            l.Update();
        }
        for (ZeveviMissile* m : missiles) {
            m->Update();
        }
        gb.gameTime += gUpdateTimeDelta;
    }
    ~LaserMissileScene() {
        // The missiles go before their type, since each still points at it.
        for (ZeveviMissile* m : missiles) {
            m->Deinit();
            m->~ZeveviMissile();
            ::operator delete((void*)m);
        }
        if (missileType) {
            missileType->Deinit();
            delete missileType;
        }
        for (GenericLaser& l : lasers) {
            // Skips a laser that was never given its type and so never initialised.
            if (l.pDescriptor) {
                l.Deinit();
            }
        }
        laserType.Deinit();
    }
};

void BM_LasersAndMissiles(benchmark::State& state) {
    LaserMissileScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    // An untimed frame makes the first launch of the missiles, and the ray count is read after it,
    // so neither enters the figures.
    scene.Frame();
    const int rays = GenericLaser::rayCount;
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    const double frames = (double)state.iterations();
    // rayCount is a running total, so the difference is shared out over the frames: twenty beams
    // of three segments give 60. Read it before the byte count below, whose 60 extra frames would
    // add their rays.
    state.counters["rays_per_frame"] = (double)(GenericLaser::rayCount - rays) / frames;
    state.counters["us_per_frame"] =
        benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Bench_CountFrameBytes(state, 60, [&scene]() { scene.Frame(); });
}
// With real time chosen, the us_per_frame rate is worked out from wall time instead of CPU time.
BENCHMARK(BM_LasersAndMissiles)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
