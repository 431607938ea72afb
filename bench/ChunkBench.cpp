// The distance chunk's per-frame work over a chunk of a few thousand props:
// the distance update with props joining and leaving the updated set, and a
// ranged broadcast.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEDistanceLevelChunk.h"

namespace {

struct ChunkOfProps {
    QEDistanceLevelChunk chunk;
    std::vector<QEPropDescriptor> descriptors;
    std::vector<QEProp> props;
    std::vector<Matrix> matrices;
    char names[3][8] = {"static", "dynamic", "global"};

    explicit ChunkOfProps(int count) : descriptors(3), props((size_t)count), matrices((size_t)count) {
        gQE.propDistanceScale = 1.0f;
        gQE.minPropDistance = 0.0f;
        QELevelChunkInit init = {0, nullptr};
        chunk.Init(&init);
        chunk.state = QECHUNK_READY;
        for (int t = 0; t < 3; t++) {
            QEPropDescriptor& d = descriptors[(size_t)t];
            d.Init();
            d.name = names[t];
            d.flags = (d.flags & ~QEPROP_TYPE_MASK) | (u32)t;
            d.maxUpdateDist = 300.0f;
            d.searchMask = 1u << t;
            chunk.AddDescriptor(&d);
        }
        for (int i = 0; i < count; i++) {
            // A third static, half dynamic, the rest global; on a 2 km line.
            int type = i % 6 < 2 ? 0 : i % 6 < 5 ? 1 : 2;
            QEProp& p = props[(size_t)i];
            p.pDescriptor = &descriptors[(size_t)type];
            p.flags = p.pDescriptor->flags;
            p.groupMask = 1;
            matrices[(size_t)i].SetIdentity();
            matrices[(size_t)i].Translation3()->x = (float)(i % 2000);
            p.pLocalToWorld = type == 2 ? nullptr : &matrices[(size_t)i];
            chunk.AddProp(&p);
        }
    }
};

void BM_ChunkUpdateProps(benchmark::State& state) {
    ChunkOfProps c((int)state.range(0));
    float x = 0.0f;
    for (auto _ : state) {
        // The active point sweeps the line, so props keep joining and leaving.
        x = x > 2000.0f ? 0.0f : x + 7.0f;
        c.chunk.SetActivePoint(QEVector3{x, 0, 0, 0});
        c.chunk.UpdateProps();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChunkUpdateProps)->Arg(3000);

void BM_ChunkRangedBroadcast(benchmark::State& state) {
    ChunkOfProps c((int)state.range(0));
    QEMessage m = {141};
    QEVector3 at = {1000.0f, 0, 0, 0};
    for (auto _ : state) {
        c.chunk.SendMessage(&m, 0, true, &at, 100.0f, true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChunkRangedBroadcast)->Arg(3000);

} // namespace
