// Skeletal animation per frame: a 32-node chain with a key every 4 frames,
// tweened forward and turned into world matrices, and the cached path that
// returns all matrices when nothing changed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Animation.h"
#include "tools/anm/AnmWriter.h"

namespace {

const int kNodes = 32;

// The template is put in the shared list by hand, so Create finds it and
// reads no file; it stays for the whole run.
Animation* MakeChain(int cache) {
    static std::vector<uint8_t> anm, ang;
    static AnimationTemplate t;
    if (!t.data) {
        std::vector<AnmNode> nodes(kNodes);
        for (int i = 0; i < kNodes; i++) {
            nodes[i].name = "bone" + std::to_string(i);
            nodes[i].parent = i - 1;
            nodes[i].origin[1] = (float)i;
            for (int f = 0; f <= 240; f += 4) {
                AnmKey k;
                k.frame = f;
                float a = 0.02f * (float)(f + i);
                k.rot[2] = std::sin(a);
                k.rot[3] = std::cos(a);
                k.pos[0] = 0.01f * (float)f;
                nodes[i].keys.push_back(k);
            }
        }
        std::string error;
        Anm_Write(nodes, &anm, &ang, &error);
        memset((void*)&t, 0, sizeof(t));
        strcpy(t.name, "benchchain");
        t.chunkId = -1;
        t.refCount = 1;
        t.data = AnimationData::Load(anm.data(), (int)anm.size(), nullptr);
        t.guts = ang.data();
        t.gutsSize = (int)ang.size();
        Animation_pTemplates = &t;
    }
    return Animation::Create("benchchain", cache);
}

void BM_AnimationTweenAndMatrices(benchmark::State& state) {
    Animation* a = MakeChain(0);
    Matrix parent;
    parent.SetIdentity();
    float frame = 0.0f;
    for (auto _ : state) {
        frame = frame >= 239.0f ? 0.0f : frame + 0.5f;
        a->Tween(frame, state.range(0) ? 0.25f : 1.0f);
        benchmark::DoNotOptimize(a->CalculateMatrices(nullptr, kNodes, nullptr, &parent));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_AnimationTweenAndMatrices)->Arg(0)->Arg(1);

void BM_AnimationCachedMatrices(benchmark::State& state) {
    Animation* a = MakeChain(1);
    Matrix parent;
    parent.SetIdentity();
    a->Tween(100.0f, 1.0f);
    a->CalculateMatrices(nullptr, kNodes, nullptr, &parent);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a->CalculateMatrices(nullptr, kNodes, nullptr, &parent));
    }
}
BENCHMARK(BM_AnimationCachedMatrices);

} // namespace
