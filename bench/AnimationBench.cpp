// Skeletal animation per frame: a 32-node chain with a key every 4 frames,
// tweened forward and turned into world matrices, and the cached path that
// returns all matrices when nothing changed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/model/Animation.h"
#include "tools/anm/AnmWriter.h"

namespace {

const int kNodes = 32;

// The chain's template, made once (its data is read in place) and put in
// the shared list by hand for one run, so that Create finds it and reads
// no file; the run's animation is destroyed and the template taken out of
// the list again when the run ends.
AnimationTemplate& ChainTemplate() {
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
    }
    return t;
}

class ChainRun {
public:
    explicit ChainRun(int cache) : t(ChainTemplate()) {
        t.prev = nullptr;
        t.next = Animation_pTemplates;
        if (t.next) {
            t.next->prev = &t;
        }
        Animation_pTemplates = &t;
        animation = Animation::Create("benchchain", cache);
    }
    ~ChainRun() {
        animation->Destroy();
        if (t.next) {
            t.next->prev = t.prev;
        }
        (t.prev ? t.prev->next : Animation_pTemplates) = t.next;
        t.next = t.prev = nullptr;
    }
    Animation* animation;

private:
    AnimationTemplate& t;
};

void BM_AnimationTweenAndMatrices(benchmark::State& state) {
    ChainRun chain(0);
    Animation* a = chain.animation;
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
    ChainRun chain(1);
    Animation* a = chain.animation;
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
