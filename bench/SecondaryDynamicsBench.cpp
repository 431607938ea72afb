// Wobble bones and rag dolls:
//
// - the wobble-bone update of a full pool, 192 bones on 20 chain models
//   whose animations move every frame (us per frame, and the
//   CalculateMatrices calls it makes per frame);
// - one step of a 15-body rag doll falling free (no world registered: the
//   solver and an empty query), re-placed on its pose every 300 steps;
// - the same rag doll kicked over as it drops onto the meadow chunk's
//   ground (the demo level's grid terrain, written as mkcgr writes it)
//   and lying on it, re-placed every 300 steps: the whole step, and apart
//   from it the step's one world query (QECollision_CollideEllipsoids) in
//   the resting pose, where every body touches; the solver is the rest;
// - a frame of 5 rag dolls: each one's step and bounding volume, then their
//   drawing by ordinary skinning (engine_ms and frame_ms as the drawing
//   benchmarks count them);
// - 600 steps of the rag doll from its pose after a kick, with a hash of
//   the bodies' positions and orientations: the same on every run and every
//   machine load, since nothing reads the host clock.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "engine/collision/QECharacterDynamics.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/collision/RagDollFigure.h"
#include "engine/collision/SoftBody.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/View.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/tex/TexWriter.h"

namespace {

const int kChainNodes = 10;
const int kDolls = 5;

void AddModel(std::vector<RkvInputFile>* files, const std::string& name, const MdlModel& m) {
    std::vector<u8> mdl, mdg;
    std::string error;
    Mdl_Write(m, &mdl, &mdg, &error);
    files->push_back({name + ".mdl", mdl});
    files->push_back({name + ".mdg", mdg});
}

void AddAnimation(std::vector<RkvInputFile>* files, const std::string& name, const std::vector<AnmNode>& nodes) {
    std::vector<u8> anm, ang;
    std::string error;
    Anm_Write(nodes, &anm, &ang, &error);
    files->push_back({name + ".anm", anm});
    files->push_back({name + ".ang", ang});
}

// The chains, the dolls and the meadow's ground (not registered), for one
// run.
struct Scene {
    BenchScene engine;
    View view;
    std::vector<Model*> chains;
    Model* dolls[kDolls];
    QECharacterDynamics rag[kDolls];
    QECollisionManager ground;

    void Start();
    ~Scene() {
        for (QECharacterDynamics& r : rag) {
            r.Deinit();
        }
    }
};

void Scene::Start() {
    std::vector<RkvInputFile> files;
    // "Chain": ten nodes a unit apart swaying about z, each a little
    // later than its parent; "Wobble10" and "Wobble9" put a bone on ten
    // or nine of them: 12 x 10 + 8 x 9 = 192, the whole pool.
    std::vector<AnmNode> chain(kChainNodes);
    std::vector<std::array<float, 4>> chainOrigins;
    for (int i = 0; i < kChainNodes; i++) {
        chain[i].name = "link" + std::to_string(i);
        chain[i].parent = i - 1;
        chain[i].origin[1] = (float)i;
        for (int f = 0; f <= 60; f += 10) {
            AnmKey k;
            k.frame = f;
            float a = 0.15f * std::sin(0.1f * (float)(f - 3 * i));
            k.rot[2] = std::sin(a * 0.5f);
            k.rot[3] = std::cos(a * 0.5f);
            chain[i].keys.push_back(k);
        }
        chainOrigins.push_back({0, (float)i, 0, 0});
    }
    AddAnimation(&files, "Chain", chain);
    for (int bones : {10, 9}) {
        MdlModel m;
        m.materials = {"skin"};
        m.nodeOrigins = chainOrigins;
        m.subObjects = {RagDollFigureLimbs(chainOrigins)};
        MdlCustom c;
        c.type = 7;
        for (int i = 0; i < bones; i++) {
            MdlWobbleBone b;
            b.node = i;
            b.matrix[13] = (float)i;
            b.length = 1.0f;
            b.stiffness = 0.3f;
            b.damping = 4.0f;
            c.wobbleBones.push_back(b);
        }
        m.custom = {c};
        AddModel(&files, "Wobble" + std::to_string(bones), m);
    }

    std::vector<AnmNode> doll;
    MdlModel dm;
    RagDollFigure(&doll, &dm, "skin");
    AddAnimation(&files, "Doll", doll);
    AddModel(&files, "Doll", dm);
    std::vector<u8> rgba(32 * 32 * 4, 200), tex;
    std::string error;
    Tex_Write(rgba.data(), 32, 32, TEX_KIND_RGB5A3, false, &tex, &error);
    files.push_back({"skin.tex", tex});
    files.push_back({"meadow_ground_all.cgr", MeadowGroundCgr(&error)});
    engine.Start(files);
    view.Init();
    view.SetCameraLookAt(QEVector(0, -30, -160), QEVector(0, -30, 0));
    view.SetProjection(1.2f, 1.0f, 400.0f);
    for (int i = 0; i < 20; i++) {
        Model* m = Model::Create(i < 12 ? "Wobble10" : "Wobble9", "Chain");
        m->SetPosition(QEVector((f32)(i % 5) * 4.0f, 0, (f32)(i / 5) * 4.0f));
        chains.push_back(m);
    }
    for (int i = 0; i < kDolls; i++) {
        dolls[i] = Model::Create("Doll", "Doll");
        dolls[i]->SetPosition(QEVector((f32)(i - 2) * 16.0f, 0, 0));
        rag[i].Init();
        rag[i].Load(dolls[i]);
    }
    // The ground is registered only while the ground benchmarks run.
    engine.StartCollision();
    engine.AddManager(&ground, "meadow_ground", 0, false);
}

// The doll back on its animated pose (the steps wrote theirs into the
// animation) with a kick at the head.
void Restart(QECharacterDynamics& r) {
    r.pModel->GetAnimation()->Tween(0.0f, 1.0f);
    r.SetToCurrentPosition();
    r.ApplyImpulse(r.pBodies[4].pos, QEVector(300, 0, 100), 10.0f);
}

void BM_WobbleBonesUpdate(benchmark::State& state) {
    Scene s;
    s.Start();
    gUpdateTimeDelta = 1.0f / 30.0f;
    if (gDynamicBones.pool.GetSize() != QEDynamicBoneSystem::MAX_BONES) {
        state.SkipWithError("the pool is not full");
        return;
    }
    float frame = 0.0f;
    u64 calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame = frame >= 59.0f ? 0.0f : frame + 1.0f;
        for (size_t i = 0; i < s.chains.size(); i++) {
            s.chains[i]->GetAnimation()->Tween(frame, 1.0f);
            s.chains[i]->SetPosition(QEVector((f32)(i % 5) * 4.0f + std::sin(frame * 0.2f), 0, (f32)(i / 5) * 4.0f));
        }
        state.ResumeTiming();
        const u32 before = Animation::calculateMatricesCalls;
        gDynamicBones.Update();
        calls += Animation::calculateMatricesCalls - before;
    }
    state.counters["bones"] = (double)gDynamicBones.pool.GetSize();
    state.counters["matrix_calls_per_frame"] = (double)calls / (double)state.iterations();
    state.SetItemsProcessed(state.iterations() * QEDynamicBoneSystem::MAX_BONES);
}
BENCHMARK(BM_WobbleBonesUpdate)->Unit(benchmark::kMicrosecond);

void BM_RagDollStepFree(benchmark::State& state) {
    Scene s;
    s.Start();
    gUpdateTimeDelta = 1.0f / 60.0f;
    QECharacterDynamics& r = s.rag[0];
    Restart(r);
    int steps = 0;
    QECharacterDynamics::queryCount = 0;
    for (auto _ : state) {
        if (++steps == 300) {
            state.PauseTiming();
            Restart(r);
            steps = 0;
            state.ResumeTiming();
        }
        r.Update();
    }
    state.counters["bodies"] = (double)r.numBodies;
    state.counters["queries"] = (double)QECharacterDynamics::queryCount;
    state.SetItemsProcessed(state.iterations() * r.numBodies);
}
BENCHMARK(BM_RagDollStepFree)->Unit(benchmark::kMicrosecond);

// The doll over the middle of the meadow ground (its shins' ellipsoids five
// units up), kicked at the head; the ground registered for the scope.
struct OnTheGround {
    explicit OnTheGround(Scene& s) : scene(s) { QECollision_AddManager(&scene.ground); }
    ~OnTheGround() { QECollision_RemoveManager(&scene.ground); }
    Scene& scene;
};

void DropOnTheGround(QECharacterDynamics& r) {
    Model* m = r.pModel;
    const QEVector3 home = *m->GetLocalToWorld()->Translation3();
    m->SetPosition(QEVector(kMeadowX + 0.37f, 1.0f, 0.29f));
    Restart(r);
    m->SetPosition(home);
}

int Contacts(const QECharacterDynamics& r) {
    int n = 0;
    for (int i = 0; i < r.numActiveBodies; i++) {
        n += QECharacterDynamics::tempData[i].bContact;
    }
    return n;
}

void BM_RagDollStepOnGround(benchmark::State& state) {
    Scene s;
    s.Start();
    OnTheGround ground(s);
    gUpdateTimeDelta = 1.0f / 30.0f;
    QECharacterDynamics& r = s.rag[0];
    DropOnTheGround(r);
    int steps = 0;
    u64 contacts = 0;
    QECharacterDynamics::queryCount = 0;
    for (auto _ : state) {
        if (++steps == 300) {
            state.PauseTiming();
            DropOnTheGround(r);
            steps = 0;
            state.ResumeTiming();
        }
        r.Update();
        contacts += (u64)Contacts(r);
    }
    state.counters["bodies"] = (double)r.numBodies;
    state.counters["contacts_per_step"] = (double)contacts / (double)state.iterations();
    state.counters["queries_per_step"] = (double)QECharacterDynamics::queryCount / (double)state.iterations();
    state.SetItemsProcessed(state.iterations() * r.numBodies);
}
BENCHMARK(BM_RagDollStepOnGround)->Unit(benchmark::kMicrosecond);

// The step's world query alone, in the pose where the dropped doll lies
// still: every body's enlarged ellipsoid meets the ground.
void BM_RagDollGroundQuery(benchmark::State& state) {
    Scene s;
    s.Start();
    OnTheGround ground(s);
    gUpdateTimeDelta = 1.0f / 30.0f;
    QECharacterDynamics& r = s.rag[0];
    DropOnTheGround(r);
    for (int i = 0; i < 200; i++) {
        r.Update();
    }
    r.BuildMatrices();
    int contacts = 0;
    QECollisionModel_ResetCounters();
    for (auto _ : state) {
        r.InitialCollisionSweep();
        contacts = Contacts(r);
    }
    state.counters["contacts"] = (double)contacts;
    if (kQECollisionCounters) {
        // Each body's ellipsoid, 10 units larger, meets many of the
        // ground's 2-unit cells' triangles.
        state.counters["tri_tests_per_query"] =
            (double)QECollisionModel_GetCounters().triTests / (double)state.iterations();
    }
    state.counters["resting_speed"] = r.GetAverageSpeed();
    state.SetItemsProcessed(state.iterations() * r.numBodies);
}
BENCHMARK(BM_RagDollGroundQuery)->Unit(benchmark::kMicrosecond);

void BM_RagDollFrame(benchmark::State& state) {
    Scene s;
    s.Start();
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (QECharacterDynamics& r : s.rag) {
        Restart(r);
    }
    int steps = 0;
    double update = 0.0, engine = 0.0, frame = 0.0;
    for (auto _ : state) {
        if (++steps == 20) { // before they fall out of the picture
            for (QECharacterDynamics& r : s.rag) {
                Restart(r);
            }
            steps = 0;
        }
        const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        for (QECharacterDynamics& r : s.rag) {
            r.Update();
            benchmark::DoNotOptimize(r.GetCurrentVolume());
        }
        update += Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
        Bench_TimeDraw(
            [&] {
                s.view.Use();
                for (QECharacterDynamics& r : s.rag) {
                    r.Draw();
                }
                GXDrawDone();
            },
            &engine, &frame);
    }
    const double n = (double)state.iterations();
    state.counters["update_ms"] = update / n;
    state.counters["engine_ms"] = engine / n;
    state.counters["frame_ms"] = frame / n;
}
BENCHMARK(BM_RagDollFrame)->Unit(benchmark::kMillisecond);

void BM_RagDoll600StepsHash(benchmark::State& state) {
    Scene s;
    s.Start();
    gUpdateTimeDelta = 1.0f / 60.0f;
    QECharacterDynamics& r = s.rag[0];
    u32 hash = 0;
    for (auto _ : state) {
        r.normaliseIndex = 0;
        Restart(r);
        for (int i = 0; i < 600; i++) {
            r.Update();
        }
        hash = 2166136261u;
        for (int i = 0; i < r.numBodies; i++) {
            const QECharacterDynamics::RigidBody& b = r.pBodies[i];
            const float words[7] = {b.pos.x, b.pos.y, b.pos.z, b.rot.x, b.rot.y, b.rot.z, b.rot.w};
            const u8* p = reinterpret_cast<const u8*>(words);
            for (size_t k = 0; k < sizeof(words); k++) {
                hash = (hash ^ p[k]) * 16777619u;
            }
        }
    }
    char label[48];
    snprintf(label, sizeof(label), "pose hash %08x%s", hash, std::isfinite(r.pBodies[0].pos.y) ? "" : " (not finite)");
    state.SetLabel(label);
}
BENCHMARK(BM_RagDoll600StepsHash)->Unit(benchmark::kMillisecond);

} // namespace
