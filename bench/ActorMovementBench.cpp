// The actor movement kit on a 64 x 64 grid terrain (cells of 20 units, a
// gentle swell) with two walls meeting in a corner, written as a collision
// file onto the benchmark's own disc: CollisionObject::Update (full and
// quick resolvers; flat ground, along a wall, into the corner),
// Tools_PushOut with 3, 10 and 30 contacts, 200 movement objects dropped
// onto the terrain (ms per frame over 600 frames and front-end collision
// queries per object per frame), and one box-collision resolve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/CgrSoup.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/MovementObject.h"
#include "game/actors/ToolsPushOut.h"

namespace {

constexpr int GRID = 64, MOVERS = 200, FRAMES = 600;
const float kCell = 20.0f;
const float kWall = 600.0f; // walls at x = 600 and z = 600, facing the middle

float Height(float x, float z) { return BenchTerrain_Height(x, z); }

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// The terrain and the walls on the benchmark's disc, one manager over
// them, for one run.
struct World {
    BenchScene scene;
    QECollisionManager manager;
    ColObjDescriptor desc;

    bool Start() {
        std::vector<SoupTri> tris;
        const float half = GRID * kCell * 0.5f;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        BenchTerrain_AddQuad(&tris, V(kWall, -50, -half), V(kWall, 200, -half), V(kWall, 200, half),
                             V(kWall, -50, half), V(-1, 0, 0));
        BenchTerrain_AddQuad(&tris, V(-half, -50, kWall), V(-half, 200, kWall), V(half, 200, kWall),
                             V(half, -50, kWall), V(0, 0, -1));
        const bool bDisc = scene.Start({MakeFile("benchgrid_all.cgr", CgrBytes(tris, 100.0f))});
        scene.StartCollision();
        desc.Init();
        desc.radius = 12.0f;
        desc.heightOffset = 12.0f;
        desc.maxIterations = 2; // as characters
        desc.floor.forceMask = 0x4000;
        gUpdateTimeDelta = 1.0f / 60.0f;
        return scene.AddManager(&manager, "benchgrid") && bDisc;
    }
};

u64 Queries() {
    const QECollisionManagerCounters& c = QECollisionManager_GetCounters();
    return c.managersVisited + c.managersRejected;
}

// start, move per update, by place.
const struct {
    QEVector3 start, move;
} kPlaces[] = {
    {{0, 0, 0, 0}, {3, -1, 2, 0}},         // flat
    {{kWall - 13, 0, 0, 0}, {3, -1, 4, 0}}, // along the wall
    {{kWall - 13, 0, kWall - 13, 0}, {3, -1, 3, 0}}, // into the corner
};

void BM_ActorCollisionObjectUpdate(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    const bool bQuick = state.range(0) != 0;
    const auto& place = kPlaces[state.range(1)];
    QEVector3 start = place.start;
    start.y = Height(start.x, start.z) + 0.1f;
    CollisionObject o;
    o.Init(&w.desc, start, bQuick, nullptr, false, false, 0, nullptr, false);
    const u64 q0 = Queries();
    for (auto _ : state) {
        o.Move(start);
        QEVector3 move = place.move;
        benchmark::DoNotOptimize(o.Update(&move, 0.0f));
    }
    state.counters["queries/update"] = (double)(Queries() - q0) / (double)state.iterations();
    o.Deinit();
}
BENCHMARK(BM_ActorCollisionObjectUpdate)
    ->ArgNames({"quick", "place"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

void BM_PushOut(benchmark::State& state) {
    const int n = (int)state.range(0);
    // Planes around a bowl whose bottom the centre lies in.
    QECollisionResult contacts[TOOLS_MAX_PUSHOUT];
    for (int i = 0; i < n; i++) {
        const float a = 6.2831853f * (float)i / (float)n;
        const QEVector3 normal = Normalise(V(-cosf(a), 1.5f, -sinf(a)));
        contacts[i].Init();
        contacts[i].normal = normal;
        contacts[i].pos = V(cosf(a) * 6.0f, 0.0f, sinf(a) * 6.0f);
    }
    bool used[TOOLS_MAX_PUSHOUT];
    for (auto _ : state) {
        QEVector3 pos = V(0.3f, 1.0f, -0.2f);
        Tools_PushOut(contacts, pos, n, 10.0f, used, 1.0f);
        benchmark::DoNotOptimize(pos);
    }
}
BENCHMARK(BM_PushOut)->Arg(3)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

// 200 movers dropped from 30 to 90 units above the terrain, each pushed
// with a small drifting velocity; one benchmark iteration is one frame,
// restarting every 600 frames.
void BM_MovementObjects(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    MovementObjectDescriptor moveDesc = {550.0f, 9.0f, -980.0f, MovementObjectDescriptor::FLAG_COLLIDE, 0};
    std::unique_ptr<CollisionObject[]> cols(new CollisionObject[MOVERS]);
    std::unique_ptr<MovementObject[]> movers(new MovementObject[MOVERS]);
    auto restart = [&] {
        for (int i = 0; i < MOVERS; i++) {
            const float x = -500.0f + 70.0f * (float)(i % 15), z = -500.0f + 70.0f * (float)(i / 15);
            const QEVector3 at = V(x, Height(x, z) + 30.0f + (float)(i % 7) * 10.0f, z);
            cols[i].Init(&w.desc, at, false, nullptr, false, false, 0, nullptr, false);
            movers[i].Init(&moveDesc, nullptr, &cols[i]);
            movers[i].startPosition = QEVector(at, 1.0f);
            movers[i].Reset();
            movers[i].velocity = QEVector(20.0f * sinf((float)i), 0.0f, 20.0f * cosf((float)i), 0.0f);
            movers[i].drag = 0.5f;
        }
    };
    restart();
    int frame = 0;
    u64 queries = 0;
    for (auto _ : state) {
        if (frame == FRAMES) {
            state.PauseTiming();
            restart();
            frame = 0;
            state.ResumeTiming();
        }
        const u64 q0 = Queries();
        for (int i = 0; i < MOVERS; i++) {
            movers[i].Update(0.0f);
        }
        queries += Queries() - q0;
        frame++;
    }
    state.counters["queries/object/frame"] = (double)queries / ((double)state.iterations() * MOVERS);
    for (int i = 0; i < MOVERS; i++) {
        cols[i].Deinit();
    }
}
BENCHMARK(BM_MovementObjects)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

void BM_BoxResolve(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    ColObjDescriptor desc = w.desc;
    desc.heightOffset = 8.0f;
    desc.maxIterations = 1;
    BoundingVolume bv;
    bv.min = V(-10, 0, -20);
    bv.size = V(20, 12, 40);
    Matrix transform;
    transform.SetIdentity();
    transform.SetTranslation(V(kWall - 40.0f, Height(kWall - 40.0f, 0.0f) - 2.0f, 0.0f));
    BoxCollisionObject box;
    box.Init(&desc, &transform, &bv, nullptr, false, false, 0);
    const QEVector3 start = box.GetPos();
    const u64 q0 = Queries();
    for (auto _ : state) {
        box.Move(start);
        QEVector3 move = V(4.0f, -0.5f, 1.0f);
        benchmark::DoNotOptimize(box.Update(&move, 0.0f));
    }
    state.counters["queries/resolve"] = (double)(Queries() - q0) / (double)state.iterations();
    box.Deinit();
}
BENCHMARK(BM_BoxResolve)->Unit(benchmark::kMicrosecond);

} // namespace
