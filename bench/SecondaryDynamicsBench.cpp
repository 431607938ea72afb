// Wobble bones and rag dolls without a world to touch:
//
// - the wobble-bone update of a full pool, 192 bones on 20 chain models
//   whose animations move every frame (us per frame, and the
//   CalculateMatrices calls it makes per frame);
// - one step of a 15-body rag doll falling free (no contacts, so no world
//   query: the solver alone), re-placed on its pose every 300 steps;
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
#include "engine/collision/SoftBody.h"
#include "engine/core/System_GC.h"
#include "engine/render/Animation.h"
#include "engine/render/Model.h"
#include "engine/render/ModelModules.h"
#include "engine/render/View.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/tex/TexWriter.h"

namespace {

const int kChainNodes = 10;
const int kDollNodes = 15;
const int kDolls = 5;

struct DollNode {
    const char* name;
    int parent;
    float x, y;
};
// A figure standing 18 units tall: pelvis, spine, chest, neck, head, two
// arms of three and two legs of two.
const DollNode kDoll[kDollNodes] = {
    {"pelvis", -1, 0, 10},   {"spine", 0, 0, 12},     {"chest", 1, 0, 14},     {"neck", 2, 0, 16},
    {"head", 3, 0, 17},      {"l_upper", 2, -2, 15.5f}, {"l_fore", 5, -4.5f, 15.5f}, {"l_hand", 6, -6.5f, 15.5f},
    {"r_upper", 2, 2, 15.5f}, {"r_fore", 8, 4.5f, 15.5f}, {"r_hand", 9, 6.5f, 15.5f}, {"l_thigh", 0, -1, 9.5f},
    {"l_shin", 11, -1, 5},   {"r_thigh", 0, 1, 9.5f}, {"r_shin", 13, 1, 5},
};

// A weighted box per node, each vertex on its node alone.
MdlSubObject Limbs(const std::vector<std::array<float, 4>>& origins) {
    const uint8_t white[4] = {255, 255, 255, 255};
    MdlSubObject s;
    s.name = "limbs";
    s.bWeighted = true;
    MdlPart p;
    for (size_t k = 0; k < origins.size(); k++) {
        size_t first = p.strips.size();
        const float size[3] = {1.2f, 1.2f, 1.2f}, at[3] = {origins[k][0], origins[k][1] + 0.6f, origins[k][2]};
        Mdl_AddBox(&p, size, at, white);
        for (size_t i = first; i < p.strips.size(); i++) {
            for (MdlVertex& v : p.strips[i]) {
                v.node[0] = v.node[1] = (int)k;
                v.weight = 1.0f;
            }
        }
    }
    s.parts = {p};
    return s;
}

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

struct Scene {
    View view;
    std::vector<Model*> chains;
    Model* dolls[kDolls];
    QECharacterDynamics rag[kDolls];
};

Scene& TheScene() {
    static Scene* scene = [] {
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
            m.subObjects = {Limbs(chainOrigins)};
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

        std::vector<AnmNode> doll(kDollNodes);
        MdlModel dm;
        dm.materials = {"skin"};
        MdlCustom rd;
        rd.type = 9;
        for (int i = 0; i < kDollNodes; i++) {
            const DollNode& d = kDoll[i];
            doll[i].name = d.name;
            doll[i].parent = d.parent;
            doll[i].origin[0] = d.x; // rest origins in model space
            doll[i].origin[1] = d.y;
            doll[i].keys.resize(1);
            dm.nodeOrigins.push_back({d.x, d.y, 0, 0});
            MdlRagDollBone b;
            for (int k = 0; k < 3; k++) {
                b.minAngles[k] = -0.6f;
                b.maxAngles[k] = 0.6f;
                b.radii[k] = 0.8f;
            }
            b.size = 1.0f;
            rd.ragDollBones.push_back(b);
        }
        dm.subObjects = {Limbs(dm.nodeOrigins)};
        dm.custom = {rd};
        AddAnimation(&files, "Doll", doll);
        AddModel(&files, "Doll", dm);
        std::vector<u8> rgba(32 * 32 * 4, 200), tex;
        std::string error;
        Tex_Write(rgba.data(), 32, 32, TEX_KIND_RGB5A3, false, &tex, &error);
        files.push_back({"skin.tex", tex});

        Bench_StartDisc(files);
        Scene* s = new Scene;
        s->view.Init();
        s->view.SetCameraLookAt(QEVector(0, -30, -160), QEVector(0, -30, 0));
        s->view.SetProjection(1.2f, 1.0f, 400.0f);
        for (int i = 0; i < 20; i++) {
            Model* m = Model::Create(i < 12 ? "Wobble10" : "Wobble9", "Chain");
            m->SetPosition(QEVector((f32)(i % 5) * 4.0f, 0, (f32)(i / 5) * 4.0f));
            s->chains.push_back(m);
        }
        for (int i = 0; i < kDolls; i++) {
            s->dolls[i] = Model::Create("Doll", "Doll");
            s->dolls[i]->SetPosition(QEVector((f32)(i - 2) * 16.0f, 0, 0));
            s->rag[i].Init();
            s->rag[i].Load(s->dolls[i]);
        }
        QECharacterDynamics::worldQuery = nullptr;
        return s;
    }();
    return *scene;
}

// The doll back on its animated pose (the steps wrote theirs into the
// animation) with a kick at the head.
void Restart(QECharacterDynamics& r) {
    r.pModel->GetAnimation()->Tween(0.0f, 1.0f);
    r.SetToCurrentPosition();
    r.ApplyImpulse(r.pBodies[4].pos, QEVector(300, 0, 100), 10.0f);
}

void BM_WobbleBonesUpdate(benchmark::State& state) {
    Scene& s = TheScene();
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
    Scene& s = TheScene();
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

void BM_RagDollFrame(benchmark::State& state) {
    Scene& s = TheScene();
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
    Scene& s = TheScene();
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
