// The fighter planes over a ground sheet of 40,000 x 40,000 units:
// - BM_FighterPlaneUpdate: one plane's FighterPlane::Update (player: the
//   unscaled time swap, the collect broadcast and the nearby-prop store;
//   drone: its own empty input) banking through a circle at 60 Hz, with the
//   collision-manager visits per frame;
// - BM_FighterStoreClosestProps: a player plane's store of the props within
//   15,500 when 100, 500 or 2,000 are in range (at most 511 kept);
// - BM_FighterMinigameFrame: six planes of a one-human battle and the
//   minigame, one frame.
// - BM_FighterBattleFrame: six planes (one human, five drones with every
//   AI behaviour on, one of them leading two in a V) with 60 bullets in
//   flight, one frame; the rays cast (bullets, one visibility ray each
//   drone).
// - BM_FighterGetMissileTarget: a player plane's missile-target choice
//   among ten enemy planes ahead of it.
// - BM_FighterAvoidCollisions: the AI's steer round 52 block-list entries.
// Reported: us_per_update or us_per_frame, the collision managers each
// plane's queries met a frame (visited or turned away by their box), props
// stored, rays_per_frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchBallModel.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/craft/plane/AIModule.h"
#include "game/craft/plane/FighterBullet.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Planes and their type both come from this row's static functions.
typedef PXPropExCreationRow<FighterPlaneDescriptor, FighterPlane> PlaneRow;

// The ground, one plane type and the planes made from it. The planes vector owns its planes as raw
// pointers, and all of them share pType, so the type has to outlive them.
struct Sky {
    // Cells along one side: 20 * 2000 gives the sheet's 40,000 units.
    static constexpr int GRID = 20;
    static constexpr float kCell = 2000.0f;
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni typeIni;
    FighterPlaneDescriptor* pType = nullptr;
    std::vector<FighterPlane*> planes;
    PXInput input;

    // Makes the world and the type but no plane; the benchmarks add planes with Plane() once this
    // has returned true.
    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        std::vector<u8> mdl, mdg, anm, ang;
        // The ball's writer also fills an animation pair, anm and ang, but just the model pair
        // goes on the disc, so the planes are measured without it.
        if (!BenchBall_Write(60.0f, 0.0f,
                             {BenchBall_RefPoint("R_GunLeft", 0.0f, -50.0f), BenchBall_RefPoint("R_WINGLeft", 0.0f, 0.0f),
                              BenchBall_RefPoint("R_WINGRight", 0.0f, 0.0f)},
                             10, &mdl, &mdg, &anm, &ang)) {
            return false;
        }
        const bool bDisc = scene.Start({MakeFile("benchsky_all.cgr", CgrBytes(tris, 2000.0f)),
                                        MakeFile("benchplane.mdl", mdl), MakeFile("benchplane.mdg", mdg)});
        scene.StartCollision();
        const bool bGround = scene.AddManager(&manager, "benchsky");
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        input.Init(INPUT_PAD0);
        typeIni.Load("[plane]\nModel = benchplane\nLeftGunSubObject = body\n");
        pType = (FighterPlaneDescriptor*)PlaneRow::CreateDescriptor();
        pType->Init();
        pType->ParseGMSection(&typeIni.ini, typeIni.ini.GetFirstLine());
        pType->CreateGeometry();
        pType->LoadDone();
        // A type without its model counts as a failed start, so a broken disc file ends in a
        // skipped benchmark and not in a time for a plane with nothing loaded.
        return bDisc && bGround && pType->pModel;
    }
    // Runs a plane through its whole start-up, from creation to being switched on, and hands it to
    // planes, which frees it. The pointer returned is therefore borrowed and is good for as long
    // as the Sky lives.
    FighterPlane* Plane(bool bPlayer, float x, float z) {
        FighterPlane* p = (FighterPlane*)PlaneRow::CreateProp(pType);
        p->pDescriptor = pType;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        if (bPlayer) {
            // The player reads the Sky's single input, so a second player plane would fly by the
            // same stick. Drones get an input of their own.
            p->SetInput(&input, -1, nullptr);
        } else {
            p->CreateInput(-1, nullptr, false);
        }
        p->Resolve();
        p->Reset();
        // Comes after Reset, so the place asked for is the last one set before the plane is
        // switched on. Planes start at a height of 2000, whatever x and z are.
        p->Teleport(QEVector(x, 2000.0f, z), QEVector(0.0f, 0.0f, 0.0f), false);
        p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        planes.push_back(p);
        return p;
    }
    // Planes first, since their pDescriptor points at the type. As with other props made by a
    // creation row, the destructor is called by hand and the memory goes to the global operator
    // delete.
    ~Sky() {
        for (FighterPlane* p : planes) {
            p->Deinit();
            p->~FighterPlane();
            ::operator delete((void*)p);
        }
        if (pType) {
            pType->Deinit();
            delete pType;
        }
    }
};

// Argument 1 measures the player's plane and 0 a drone. The stick is set in both cases, but a
// drone does not read this input.
void BM_FighterPlaneUpdate(benchmark::State& state) {
    Sky sky;
    if (!sky.Start()) {
        state.SkipWithError("no sky");
        return;
    }
    FighterPlane* p = sky.Plane(state.range(0) != 0, 0.0f, 0.0f);
    // A drone is flown by its AI pilot (it has no target here).
    sky.input.leftStickX = 0.6f;
    // One second of flight to get past the first frames before the counters are cleared.
    for (int i = 0; i < 60; i++) {
        p->Update();
    }
    // The counters are global and the warm-up has already raised them; cleared here, they cover
    // the timed frames alone.
    QECollisionManager_ResetCounters();
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        benchmark::ClobberMemory();
    }
    const double n = (double)state.iterations();
    // Queries meet the ground's manager by its box: above it they are
    // turned away there.
    const QECollisionManagerCounters& c = QECollisionManager_GetCounters();
    // With a single manager in the world a query meets it once, so visited plus rejected is the
    // number of queries. Over 1,000 frames, 200 visited and 2,800 rejected give 3 queries and 0.2
    // visits a frame.
    state.counters["queries_per_frame"] = (double)(c.managersVisited + c.managersRejected) / n;
    state.counters["visits_per_frame"] = (double)c.managersVisited / n;
    // Iterations in millionths per second, inverted: 2,000 updates in 0.1 s are 0.002 / 0.1 =
    // 0.02, so 50 microseconds each.
    state.counters["us_per_update"] =
        benchmark::Counter(n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(0) ? "player" : "drone");
}
BENCHMARK(BM_FighterPlaneUpdate)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Props of the prop list's types spread within 15,000 of the plane.
struct PropField {
    // The objects are held by pointer because the instance links, the prop list and pLocalToWorld
    // keep raw addresses; those stay good when the vectors grow.
    std::vector<std::unique_ptr<QEPropDescriptor>> types;
    std::vector<std::unique_ptr<QEProp>> props;
    std::vector<std::unique_ptr<Matrix>> matrices;

    // Deals count props out to 20 types in turn: type d gets props d, d + 20, d + 40 and so on, so
    // 100 props make 5 a type and 2,000 make 100.
    void Make(int count) {
        const int kTypes = 20;
        gb.propList.Init("PropList", 100);
        // A fixed seed gives each run the same field, so times can be compared.
        u32 seed = 7;
        // A linear congruential step that wraps at 32 bits; the upper 24 bits over 2^24 give a
        // value from 0 up to but not including 1. A float holds 24 bits exactly, so the result
        // can't round up to 1. The first call makes the seed 1025555898, and 4006077 / 16777216 is
        // about 0.239.
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return (float)(seed >> 8) / (float)(1u << 24);
        };
        for (int d = 0; d < kTypes; d++) {
            types.push_back(std::make_unique<QEPropDescriptor>());
            QEPropDescriptor* t = types.back().get();
            t->Init();
            // Types 0, 3, 6 up to 18 are traps, 7 of the 20, and the other 13 plain props. Both
            // bits are in the mask the benchmark searches with.
            t->searchMask = (d % 3 == 0) ? PROP_Trap : PROP_Prop;
            // Points at the place the next instance goes, the head at first and then the last
            // prop's pNextInstance, so the first prop needs no special case and the order is kept.
            QEProp** link = &t->pFirstInstance;
            for (int i = d; i < count; i += kTypes) {
                props.push_back(std::make_unique<QEProp>());
                matrices.push_back(std::make_unique<Matrix>());
                QEProp* p = props.back().get();
                p->pDescriptor = t;
                p->Init();
                p->chunkIndex = -1;
                matrices.back()->SetIdentity();
                // x and z lie within 5,000 of the origin and y between 0 and 2,000. From the plane
                // at (0, 2000, 0) the farthest corner is about 7,350 away, so the whole field is
                // inside the 15,500 search.
                matrices.back()->SetTranslation(
                    QEVector(10000.0f * (next() - 0.5f), 2000.0f * next(), 10000.0f * (next() - 0.5f)));
                p->pLocalToWorld = matrices.back().get();
                *link = p;
                link = &p->pNextInstance;
            }
            gb.propList.Add(t);
        }
    }
    // This body runs before the vectors are destroyed, so the global list lets go of the types
    // while they still exist.
    ~PropField() {
        for (auto& t : types) {
            gb.propList.Remove(t.get());
        }
        gb.propList.Deinit();
    }
};

// Times the store by itself, without the rest of the plane's update. Neither the plane nor the
// props move, so each pass searches the same field.
void BM_FighterStoreClosestProps(benchmark::State& state) {
    Sky sky;
    if (!sky.Start()) {
        state.SkipWithError("no sky");
        return;
    }
    FighterPlane* p = sky.Plane(true, 0.0f, 0.0f);
    PropField field;
    field.Make((int)state.range(0));
    // The helper belongs to the plane and is borrowed here; without one there is nothing to time.
    Tools_SendMessageHelper* helper = p->pNearbyProps;
    if (!helper) {
        state.SkipWithError("no helper");
        return;
    }
    for (auto _ : state) {
        helper->StoreClosestProps(p->GetPos(), 15500.0f, PROP_Prop | PROP_Enemy | PROP_Trap);
        benchmark::ClobberMemory();
    }
    state.counters["stored"] = helper->GetCount();
    state.counters["us_per_store"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FighterStoreClosestProps)->Arg(100)->Arg(500)->Arg(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Steps six planes and the minigame they belong to, with planes and game linked by hand.
void BM_FighterMinigameFrame(benchmark::State& state) {
    Sky sky;
    if (!sky.Start()) {
        state.SkipWithError("no sky");
        return;
    }
    QEPropDescriptor objectiveType;
    objectiveType.Init();
    FighterMinigame game;
    game.pDescriptor = &objectiveType;
    game.Init();
    // The box spans 20,000 by 4,000 by 20,000 and is placed at the planes' starting height of
    // 2000. They start at x -4000 to 3500 and z 0 to 1600.
    CompiledIni box("Volume\n{\n    box\n    {\n        pos = 0 2000 0\n        scale = 20000 4000 20000\n    }\n}\n");
    for (QEIniLine* l = box.ini.GetFirstLine(); l; l = box.ini.GetNextLine(l)) {
        game.LoadLine(l);
    }
    game.LoadDone();
    for (int i = 0; i < 6; i++) {
        FighterPlane* p = sky.Plane(i == 0, 1500.0f * (float)i - 4000.0f, 800.0f * (float)(i % 3));
        p->pMinigame = &game;
    }
    // The minigame is updated after the six planes, so it works on the positions they reached in
    // this same frame.
    auto frame = [&] {
        gb.gameTime += gUpdateTimeDelta;
        for (FighterPlane* p : sky.planes) {
            p->Update();
        }
        game.Update();
    };
    for (int i = 0; i < 60; i++) {
        frame();
    }
    QECollisionManager_ResetCounters();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    const double n = (double)state.iterations();
    const QECollisionManagerCounters& c = QECollisionManager_GetCounters();
    // Divided by the planes as well as the frames: 36 queries in one frame come out as 6.
    state.counters["queries_per_plane_frame"] = (double)(c.managersVisited + c.managersRejected) / (6.0 * n);
    state.counters["us_per_frame"] =
        benchmark::Counter(n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    game.Deinit();
}
BENCHMARK(BM_FighterMinigameFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Loads a battle to its full weight and keeps it there: pools, AI flags and targets are put back
// before each update, so the cost doesn't fade as bullets end or the AI changes its mind.
void BM_FighterBattleFrame(benchmark::State& state) {
    Sky sky;
    if (!sky.Start()) {
        state.SkipWithError("no sky");
        return;
    }
    // Set up and published before the first plane is made, so that the manager is there from the
    // planes' creation on.
    gBlockPropManager.Init();
    gb.pBlockManager = &gBlockPropManager;
    for (int i = 0; i < 6; i++) {
        FighterPlane* p = sky.Plane(i == 0, 1500.0f * (float)i - 4000.0f, 800.0f * (float)(i % 3));
        p->bDoVisibilityTests = true;
    }
    // Done once all six exist. Plane 0 is the human, plane 1 leads 2 and 3, and planes 4 and 5 fly
    // without a leader.
    sky.planes[2]->SetLeader(sky.planes[1]);
    sky.planes[3]->SetLeader(sky.planes[1]);
    const unsigned int all = AIModule::AI_TURN_TO_TARGET | AIModule::AI_ATTACK | AIModule::AI_AVOID_COLLISIONS |
                             AIModule::AI_AVOID_ATTACKS | AIModule::AI_VFORMATION | AIModule::AI_FOLLOW_PATH;
    // Every pool full: bullets fired straight ahead from each plane.
    auto refill = [&] {
        // The loop ends because each shot takes a place in the pool until CanFire says no; 60
        // bullets over six planes are ten a plane. The position and direction are copied to locals
        // because Fire takes them by address.
        for (FighterPlane* p : sky.planes) {
            QEVector3 at = p->GetPos(), dir = p->GetDir();
            while (p->bullets.CanFire()) {
                p->bullets.Fire(&at, &dir, 6000.0f);
            }
        }
    };
    // Refilling comes first, so the updates start from full pools. Flags and targets are set
    // before each plane's own Update, which is where they are used.
    auto frame = [&] {
        gb.gameTime += gUpdateTimeDelta;
        refill();
        for (FighterPlane* p : sky.planes) {
            // A plane may have no AI pilot, so the result is tested before its flags are touched.
            if (AIModule* ai = p->GetAI()) {
                ai->flags |= all;
                ai->pTarget = sky.planes[0];
            }
            p->pAttackTarget = sky.planes[0];
            p->Update();
        }
    };
    for (int i = 0; i < 60; i++) {
        frame();
    }
    // rayCount is a static running total, so the warm-up's rays are taken off afterwards.
    const int raysBefore = FighterBullet::rayCount;
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    const double n = (double)state.iterations();
    state.counters["rays_per_frame"] = (double)(FighterBullet::rayCount - raysBefore) / n;
    state.counters["us_per_frame"] =
        benchmark::Counter(n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    gb.pBlockManager = nullptr;
}
BENCHMARK(BM_FighterBattleFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Times the choice alone: planes stand still and the nearby props are stored once, ahead of the
// loop.
void BM_FighterGetMissileTarget(benchmark::State& state) {
    Sky sky;
    if (!sky.Start()) {
        state.SkipWithError("no sky");
        return;
    }
    FighterPlane* player = sky.Plane(true, 0.0f, 0.0f);
    // Ten enemy planes ahead, listed as the level lists its enemies.
    sky.pType->SetIsEnemy();
    // The player has the same type, now marked as enemy, but is not linked here, so it can't turn
    // up among its own candidates.
    QEProp** link = &sky.pType->pFirstInstance;
    for (int i = 0; i < 10; i++) {
        // The ten run from (-3000, -3000) to (2400, -7500) in x and z, at the player's height.
        // That is about 4,240 to 7,880 away, inside both the 10,000 of the call and the 15,500 of
        // the store.
        FighterPlane* e = sky.Plane(false, 600.0f * (float)(i - 5), -3000.0f - 500.0f * (float)i);
        e->chunkIndex = -1;
        *link = e;
        link = &e->pNextInstance;
    }
    gb.enemyList.Init("EnemyList", 50);
    gb.enemyList.Add(sky.pType);
    player->pNearbyProps->StoreClosestProps(player->GetPos(), 15500.0f, PROP_Enemy);
    const QEVector3 from = player->GetPos();
    for (auto _ : state) {
        // Both parts of the last lock are cleared, so each pass chooses from nothing and doesn't
        // start with a target already held.
        player->pMissileTarget = nullptr;
        player->pMissileTargetPos = nullptr;
        player->GetMissileTarget(10000.0f, from);
        benchmark::ClobberMemory();
    }
    state.counters["stored"] = player->pNearbyProps->GetCount();
    state.counters["locked"] = player->pMissileTarget ? 1 : 0;
    state.counters["us_per_call"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The global list must drop the type before the Sky deletes it, and the type must drop its
    // instances before the planes are freed.
    gb.enemyList.Remove(sky.pType);
    gb.enemyList.Deinit();
    sky.pType->pFirstInstance = nullptr;
}
BENCHMARK(BM_FighterGetMissileTarget)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Calls the AI's steering directly on a plane that is not updated, so each pass sees the same
// blocks at the same distances.
void BM_FighterAvoidCollisions(benchmark::State& state) {
    Sky sky;
    if (!sky.Start()) {
        state.SkipWithError("no sky");
        return;
    }
    BlockPropManager blocks;
    blocks.Init();
    gb.pBlockManager = &blocks;
    FighterPlane* p = sky.Plane(false, 0.0f, 0.0f);
    std::vector<std::unique_ptr<QEProp>> props;
    std::vector<std::unique_ptr<Matrix>> matrices;
    // Sized once and not grown after that, because AddToList is given pointers to its elements.
    std::vector<QEVector3> motions(BlockPropManager::MAX_BLOCKS);
    // Starts the list again after the plane was made, so entries its creation may have added don't
    // take one of the MAX_BLOCKS places.
    blocks.Init();
    for (int i = 0; i < BlockPropManager::MAX_BLOCKS; i++) {
        props.push_back(std::make_unique<QEProp>());
        matrices.push_back(std::make_unique<Matrix>());
        matrices.back()->SetIdentity();
        // Rows of 13, from x -1800 to 1800 in steps of 300, at the plane's own height. With 52
        // entries there are four rows, at z -400, -800, -1200 and -1600.
        matrices.back()->SetTranslation(QEVector(300.0f * (float)(i % 13 - 6), 2000.0f, -400.0f * (float)(i / 13 + 1)));
        props.back()->pLocalToWorld = matrices.back().get();
        // Steps of -16, 0 and 16 along z in turn, but just odd entries pass theirs on: entry 3
        // moves by -16, entry 5 by 16, and even ones are given no motion at all.
        motions[i] = QEVector(0.0f, 0.0f, (i % 3 - 1) * 16.0f);
        blocks.AddToList(props.back().get(), 6000.0f, 300.0f, false, i % 2 ? &motions[i] : nullptr);
    }
    // The plane is not updated here, so its movement is set by hand: 16 units a frame towards the
    // rows, 960 a second at 60 Hz.
    p->displacement = QEVector(0.0f, 0.0f, -16.0f);
    AIModule* ai = p->GetAI();
    for (auto _ : state) {
        // The steer is written to this stick value; cleared, it can't carry over from one pass to
        // the next.
        ai->leftStickX = 0.0f;
        ai->AvoidCollisions();
        benchmark::DoNotOptimize(ai->leftStickX);
    }
    state.counters["us_per_call"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Called while blocks still exists and gb still points at it. blocks is declared after sky and
    // so is destroyed before the planes, which is why the pointer is cleared too.
    p->SetBlockable(false);
    gb.pBlockManager = nullptr;
}
BENCHMARK(BM_FighterAvoidCollisions)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
