// World collision queries over the demo level's chunk managers (their
// ground files from the demo disc): 200 dynamic sphere items (half of them
// moving every frame), 20 capsules and 50 turned crates as model items
// (LevelCrate_01.cgr). Queries per second of each kind through the front
// end, items met and tested per query (from the manager counters, when they
// are compiled in), QECollision_Update per frame with still and with moving
// items, and a mixed frame of 500 queries. Every query run is checked to
// leave the heap as it was; a hash of the answers tells a change of speed
// from a change of result.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "BenchDisc.h"
#include "engine/render/model/ModelModules.h"
#include "framework/physics/PXCollisionObject.h"
#include "platform/gx/GxTestUtil.h"
#include "support/TestPlatform.h"

namespace {

struct Lcg {
    u32 s = 1234;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(s >> 8) / 16777216.0f;
    }
};

const char* const kGrounds[] = {"meadow_ground", "grove_ground", "brook_ground"};
enum { SPHERES = 200, CAPSULES = 20, CRATES = 50 };

// The level's grounds and items for one run.
struct World {
    BenchScene scene;
    QECollisionManager managers[3];
    QEVector3 lo, hi; // the union of the managers' boxes
    QEVector3 spheres[SPHERES];
    QEVector3 sphereHome[SPHERES];
    QEVector3 capsuleEnds[CAPSULES][2];
    QECollisionInfo infos[SPHERES + CAPSULES + CRATES];
    Model* crates[CRATES] = {};
    u32 frame = 0;
    u32 hash = 0;

    // The demo disc's grounds with the items on them; false without them.
    bool Start();
};

QECollisionManager* ManagerAt(World& w, const QEVector3& p) {
    for (QECollisionManager& m : w.managers) {
        if (m.IsWithin(QEVector(p.x, 0.5f * (m.min.y + m.max.y), p.z))) {
            return &m;
        }
    }
    return &w.managers[0];
}

float GroundY(const QEVector3& p) {
    QECollisionResult r;
    if (QECollision_GetGroundPoint(QEVector(p.x, 200.0f, p.z), 400.0f, &r, 0, 0, nullptr, QECOLLISION_MODE_GROUND)) {
        return r.pos.y;
    }
    return 0.0f;
}

bool World::Start() {
    if (!scene.StartOn(PlatformOptions())) { // the demo disc
        return false;
    }
    scene.StartCollision();
    for (int i = 0; i < 3; i++) {
        if (!scene.AddManager(&managers[i], kGrounds[i], 1024)) {
            return false;
        }
        lo = i ? Min(lo, managers[i].min) : managers[i].min;
        hi = i ? Max(hi, managers[i].max) : managers[i].max;
    }
    Lcg rng;
    auto somewhere = [&] {
        QEVector3 p = QEVector(rng.Next(lo.x, hi.x), 0, rng.Next(lo.z, hi.z));
        p.y = GroundY(p);
        return p;
    };
    for (int i = 0; i < CRATES; i++) {
        const QEVector3 p = somewhere();
        crates[i] = Model::Create("LevelCrate");
        if (!crates[i]) {
            return false;
        }
        Matrix m;
        m.SetIdentity();
        m.SetRotationYaw(rng.Next(0.0f, 6.283f));
        m.SetTranslation(p);
        *crates[i]->GetLocalToWorld() = m;
        ManagerAt(*this, p)->AddModel(crates[i], 1, QECOLLISION_MODE_STATIC, &infos[SPHERES + CAPSULES + i], 0);
    }
    for (int i = 0; i < CAPSULES; i++) {
        const QEVector3 p = somewhere();
        capsuleEnds[i][0] = p + QEVector(-3, 1, 0);
        capsuleEnds[i][1] = p + QEVector(3, 1, rng.Next(-2, 2));
        ManagerAt(*this, p)->AddCapsule(&capsuleEnds[i][0], &capsuleEnds[i][1], 0.3f, QEVector(1, 0, 0, 1),
                                        QEVector(0, 0, 1, 1), QECOLLISION_MODE_STATIC, &infos[SPHERES + i], 0);
    }
    for (int i = 0; i < SPHERES; i++) {
        spheres[i] = sphereHome[i] = somewhere();
        QECollisionManager* m = ManagerAt(*this, spheres[i]);
        m->AddSphere(&spheres[i], 0.8f, 0.8f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, &infos[i], 0);
    }
    return true;
}

// Heights below the ground's zero are negative: through a signed integer,
// which wraps into the hash as the unsigned conversion cannot.
void Mix(World& w, bool hit, const QECollisionResult& r) {
    w.hash = w.hash * 31u + (hit ? 1u : 0u) + (hit ? (u32)(s64)(r.pos.y * 64.0f) : 0u);
}

// The moving half bobs along its own circle each frame.
void MoveItems(World& w) {
    w.frame++;
    for (int i = 0; i < SPHERES; i += 2) {
        const float a = 0.05f * (float)w.frame + (float)i;
        w.spheres[i] = w.sphereHome[i] + QEVector(3.0f * cosf(a), 0.5f, 3.0f * sinf(a));
    }
}

enum Kind { RAY, SWEEP, SPHERE, GROUND, GROUND_HINT, BOX_SWEEP, ELLIPSOIDS, KINDS };
const char* const kKindNames[KINDS] = {"ray", "sweep", "sphere", "ground", "ground_hint", "box_sweep", "ellipsoids"};

struct Query {
    Kind kind;
    QEVector3 a, b;
};

std::vector<Query> MakeQueries(World& w, Kind only, int count) {
    Lcg rng;
    rng.s = 99;
    std::vector<Query> q;
    for (int i = 0; i < count; i++) {
        const Kind k = only == KINDS ? (Kind)(i % KINDS) : only;
        // Most queries start near an item, as a prop's own queries do.
        const QEVector3 base = i % 3 ? w.sphereHome[i % SPHERES]
                                     : QEVector(rng.Next(w.lo.x, w.hi.x), 0, rng.Next(w.lo.z, w.hi.z));
        const QEVector3 a = base + QEVector(rng.Next(-4, 4), rng.Next(1, 4), rng.Next(-4, 4));
        const QEVector3 b = a + QEVector(rng.Next(-8, 8), rng.Next(-6, 0), rng.Next(-8, 8));
        q.push_back({k, a, b});
    }
    return q;
}

bool Run(World& w, const Query& q, QECollisionGroundHint* hint) {
    QECollisionResult r;
    QECollisionResult many[QECOLLISION_MAX_BOX_SWEEP_RESULTS];
    bool hit = false;
    switch (q.kind) {
    case RAY: hit = QECollision_RayCollide(q.a, q.b, &r, QECOLLISION_MODE_ALL, 0); break;
    case SWEEP: hit = QECollision_SweepSphereCollide(q.a, q.b, 0.5f, &r, QECOLLISION_MODE_ALL, 0); break;
    case SPHERE: hit = QECollision_SphereCollide(q.a, 1.5f, many, 8, QECOLLISION_MODE_ALL, 0) > 0; break;
    case GROUND: hit = QECollision_GetGroundPoint(q.a, 10.0f, &r, 0, 0, nullptr, QECOLLISION_MODE_ALL); break;
    case GROUND_HINT: hit = QECollision_GetGroundPoint(q.a, 10.0f, &r, 0, 0, hint, QECOLLISION_MODE_ALL); break;
    case BOX_SWEEP: {
        Matrix end;
        end.SetIdentity();
        end.SetTranslation(q.b);
        hit = QECollision_ProtoSweepBoxCollide(q.a, end, QEVector(0.5f, 0.5f, 0.5f), many, QECOLLISION_MODE_ALL, 0) > 0;
        break;
    }
    case ELLIPSOIDS: {
        QECollisionEllipsoid e[2];
        Matrix m;
        m.SetIdentity();
        m.SetTranslation(q.a - QEVector(0, 1.5f, 0));
        e[0].Init(m, QEVector(0.6f, 1.0f, 0.6f));
        m.SetTranslation(q.a - QEVector(0, 0.5f, 0));
        e[1].Init(m, QEVector(0.5f, 0.5f, 0.5f));
        QECollisionResult er[2];
        QECollision_CollideEllipsoids(e, 2, er, QECOLLISION_MODE_ALL, 0);
        hit = er[0].hit || er[1].hit;
        r = er[0];
        break;
    }
    default: break;
    }
    Mix(w, hit, r);
    return hit;
}

void ReportWork(benchmark::State& state, u64 queries, u64 hits) {
    state.counters["queries/s"] = benchmark::Counter((double)queries, benchmark::Counter::kIsRate);
    state.counters["hit_rate"] = queries ? (double)hits / (double)queries : 0.0;
    if (kQECollisionCounters && queries) {
        const QECollisionManagerCounters& c = QECollisionManager_GetCounters();
        state.counters["items_met/q"] = (double)c.itemsMet / (double)queries;
        state.counters["items_tested/q"] = (double)c.itemsTested / (double)queries;
        state.counters["managers_skipped/q"] = (double)c.managersRejected / (double)queries;
    }
}

int HeapUsed() {
    int used, temp, free;
    QEHeap::Current()->GetMemoryStatistics(&used, &temp, &free);
    return used + temp;
}

void BM_WorldQuery(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("the demo disc (Data_GC.rkv with the level's ground and crate files) is missing");
        return;
    }
    const Kind kind = (Kind)state.range(0);
    state.SetLabel(kKindNames[kind]);
    const std::vector<Query> queries = MakeQueries(w, kind, 512);
    QECollisionGroundHint hint;
    QECollisionManager_ResetCounters();
    const int heap = HeapUsed();
    u64 n = 0, hits = 0;
    for (auto _ : state) {
        hits += Run(w, queries[n % queries.size()], &hint);
        n++;
    }
    if (HeapUsed() != heap) {
        state.SkipWithError("a query allocated");
    }
    ReportWork(state, n, hits);
}
BENCHMARK(BM_WorldQuery)->DenseRange(0, KINDS - 1);

// The per-frame update: 100 of the 200 dynamic spheres moved (or none).
void BM_WorldUpdate(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("the demo disc is missing");
        return;
    }
    const bool bMoving = state.range(0) != 0;
    state.SetLabel(bMoving ? "100 of 200 moving" : "still");
    QECollisionManager_ResetCounters();
    u64 frames = 0;
    for (auto _ : state) {
        if (bMoving) {
            MoveItems(w);
        }
        QECollision_Update();
        frames++;
    }
    state.counters["frames/s"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
    if (kQECollisionCounters && frames) {
        state.counters["links/frame"] = (double)QECollisionManager_GetCounters().linksWritten / (double)frames;
    }
}
BENCHMARK(BM_WorldUpdate)->Arg(0)->Arg(1);

// A frame's worth: the moving items update, then 500 mixed queries.
void BM_WorldMixedFrame(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("the demo disc is missing");
        return;
    }
    const std::vector<Query> queries = MakeQueries(w, KINDS, 500);
    QECollisionGroundHint hint;
    // One frame from a fixed state gives the answers' hash.
    w.frame = 0;
    w.hash = 0;
    MoveItems(w);
    QECollision_Update();
    for (const Query& q : queries) {
        Run(w, q, &hint);
    }
    state.counters["result_hash"] = (double)(w.hash & 0xFFFFFFu);
    QECollisionManager_ResetCounters();
    const int heap = HeapUsed();
    u64 n = 0, hits = 0;
    for (auto _ : state) {
        MoveItems(w);
        QECollision_Update();
        for (const Query& q : queries) {
            hits += Run(w, q, &hint);
        }
        n += queries.size();
    }
    if (HeapUsed() != heap) {
        state.SkipWithError("a query allocated");
    }
    ReportWork(state, n, hits);
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldMixedFrame);

// 64 collision objects (radius 0.8, four sweeps a move) walking over the
// level: each frame every one moves along its own circle with a downward
// pull, sliding over the ground, crates and other items. Microseconds per
// PXCollisionObject::Update.
enum { WALKERS = 64 };

void BM_PXCollisionObjectUpdate(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("the demo disc is missing");
        return;
    }
    PXColObjDescriptor desc;
    desc.radius = 0.8f;
    desc.centreOffset = 0.8f;
    desc.mode = QECOLLISION_MODE_ALL;
    desc.iterations = 4;
    desc.floor = {0.7f, 1.0f, PXCOLOBJ_RESPONSE_SLIDE};
    desc.wall = {0.0f, 1.0f, PXCOLOBJ_RESPONSE_SLIDE};
    desc.ceiling = {-0.7f, 1.0f, PXCOLOBJ_RESPONSE_SLIDE};
    PXCollisionObject walkers[WALKERS];
    Lcg rng;
    rng.s = 99;
    for (int i = 0; i < WALKERS; i++) {
        QEVector3 p = QEVector(rng.Next(w.lo.x, w.hi.x), 0, rng.Next(w.lo.z, w.hi.z));
        p.y = GroundY(p) + 1.0f;
        walkers[i].Init(&desc, p, nullptr, nullptr);
    }
    const int heap = HeapUsed();
    u64 frame = 0, touched = 0;
    for (auto _ : state) {
        frame++;
        for (int i = 0; i < WALKERS; i++) {
            const float a = 0.02f * (float)frame + (float)i;
            QEVector3 v = QEVector(6.0f * cosf(a), -3.0f, 6.0f * sinf(a)) * (1.0f / 60.0f) * 10.0f;
            touched += walkers[i].Update(&v) == PXCollisionObject::UPDATE_RESULT_TOUCHED;
        }
    }
    if (HeapUsed() != heap) {
        state.SkipWithError("an update allocated");
    }
    const double updates = (double)state.iterations() * (double)WALKERS;
    state.counters["us/Update"] =
        benchmark::Counter(updates * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["touched"] = updates > 0 ? (double)touched / updates : 0.0;
    for (PXCollisionObject& o : walkers) {
        o.Deinit();
    }
}
BENCHMARK(BM_PXCollisionObjectUpdate);

} // namespace
