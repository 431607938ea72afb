// The distance chunk's work over a chunk of a few thousand props: the
// per-frame distance update with props joining and leaving the updated set,
// a ranged broadcast, building the static tree, the visibility pass with its
// draw layers, and streaming a chunk in and out of its slot.
#include <benchmark/benchmark.h>

#include <math.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/ChunkFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"

namespace {

struct ChunkOfProps {
    QEDistanceLevelChunk chunk;
    std::vector<QEPropDescriptor> descriptors;
    std::vector<QEProp> props;
    std::vector<Matrix> matrices;
    BoundingVolume box = {{-1, 0, -1, 1.5f}, {2, 2, 2, 0}};
    char names[4][8] = {"static", "dynamic", "global", "glass"};
    f32 savedScale, savedMinDistance; // the scene manager's, given back

    // A third static, half dynamic, the rest global, spread over a square
    // of 2 km (or on a 2 km line); a tenth of the dynamic ones are alpha.
    explicit ChunkOfProps(int count, bool bSquare = false)
        : descriptors(4), props((size_t)count), matrices((size_t)count) {
        savedScale = gQE.propDistanceScale;
        savedMinDistance = gQE.minPropDistance;
        gQE.propDistanceScale = 1.0f;
        gQE.minPropDistance = 0.0f;
        QELevelChunkInit init = {0, nullptr};
        chunk.Init(&init);
        chunk.state = QECHUNK_READY;
        for (int t = 0; t < 4; t++) {
            QEPropDescriptor& d = descriptors[(size_t)t];
            d.Init();
            d.name = names[t];
            d.flags = (d.flags & ~QEPROP_TYPE_MASK) | (u32)(t == 3 ? 1 : t) | (t == 3 ? (u32)QEPROP_ALPHA : 0u);
            d.maxUpdateDist = 300.0f;
            d.maxDrawDist = 600.0f;
            d.searchMask = 1u << t;
            d.pBoundingVolume = &box;
            chunk.AddDescriptor(&d);
        }
        for (int i = 0; i < count; i++) {
            int type = i % 6 < 2 ? 0 : i % 6 < 5 ? (i % 10 == 3 ? 3 : 1) : 2;
            QEProp& p = props[(size_t)i];
            p.pDescriptor = &descriptors[(size_t)type];
            p.flags = p.pDescriptor->flags;
            p.groupMask = 1;
            Matrix& m = matrices[(size_t)i];
            m.SetIdentity();
            if (bSquare) {
                m.Translation3()->x = (float)((i * 7919) % 2000) - 1000.0f;
                m.Translation3()->z = (float)((i * 104729) % 2000) - 1000.0f;
            } else {
                m.Translation3()->x = (float)(i % 2000);
            }
            p.pLocalToWorld = type == 2 ? nullptr : &m;
            chunk.AddProp(&p);
        }
    }
    ~ChunkOfProps() {
        chunk.staticTree.Reset();
        gQE.propDistanceScale = savedScale;
        gQE.minPropDistance = savedMinDistance;
    }
    void BuildTrees() {
        const float slice = gQE.loadTimeSlice;
        gQE.loadTimeSlice = 1.0e6f;
        while (!chunk.Optimise()) {
        }
        gQE.loadTimeSlice = slice;
    }
};

void BM_ChunkUpdateProps(benchmark::State& state) {
    ChunkOfProps c((int)state.range(0));
    c.BuildTrees();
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
    c.BuildTrees();
    QEMessage m = {141};
    QEVector3 at = {1000.0f, 0, 0, 0};
    for (auto _ : state) {
        c.chunk.SendMessage(&m, 0, true, &at, 100.0f, true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChunkRangedBroadcast)->Arg(3000);

// The static tree over the chunk's static props, built in one go.
void BM_ChunkStaticTreeBuild(benchmark::State& state) {
    ChunkOfProps c((int)state.range(0), true);
    for (auto _ : state) {
        c.chunk.optimiseStep = 1;
        c.BuildTrees();
    }
    state.counters["leaves"] = (double)c.chunk.staticTree.leafCount;
}
BENCHMARK(BM_ChunkStaticTreeBuild)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// One frame's visibility pass and the five layers drawn (the props draw
// nothing), with the camera turning about the middle of the square.
void BM_ChunkVisibilityAndLayers(benchmark::State& state) {
    gxtest::Reset();
    ChunkOfProps c((int)state.range(0), true);
    c.BuildTrees();
    View view;
    view.Init();
    View::pCurrentView = &view;
    float yaw = 0.0f;
    int drawn = 0;
    for (auto _ : state) {
        yaw += 0.05f;
        view.SetCameraRot(QEVector3{0, 0, 0, 0}, QEVector3{0, yaw, 0, 0});
        c.chunk.CalculateVisibility(false);
        drawn = c.chunk.aboveCount + c.chunk.belowCount;
        for (QEPropDescriptor* d = c.chunk.GetLayerList(QECHUNK_LAYER_SOLID); d; d = d->pNextSolid) {
            for (QEProp* p = d->pFirstSolid; p; p = p->pNextDraw) {
                drawn++;
            }
        }
        for (int layer = 0; layer < 5; layer++) {
            c.chunk.DrawProps(layer);
        }
    }
    View::pCurrentView = nullptr;
    state.counters["drawn"] = (double)drawn;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChunkVisibilityAndLayers)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------ streaming

// A prop that keeps the placement it was loaded with.
class PlacedProp : public QEProp {
public:
    Matrix matrix;
    void LoadDone() override {
        QEProp::LoadDone();
        matrix = loadInfo.matrix;
        pLocalToWorld = &matrix;
    }
};

// The chunk test disc on the host's clock, with a chunk of count props.
class StreamFixture : public ChunkFixture {
public:
    void TestBody() override {}
    void Begin(int count) {
        bRealClock = true;
        slotHeapSize = 2 << 20;
        SetUp();
        std::string ini = "[prop_crate] {\n";
        for (int i = 0; i < count; i++) {
            ini += (i ? "  =\n" : "") + std::string("  pos = ") + std::to_string((i * 7919) % 2000) + " 0 " +
                   std::to_string((i * 104729) % 2000) + "\n";
        }
        ini += "}\n";
        StartChunks({{"big", ini}, {"small", "[prop_lamp]\n"}}, 3);
        table[0].pCreateProp = [](QEPropDescriptor*) -> QEProp* { return QE_NEW PlacedProp; };
    }
    void End() { TearDown(); }
    using ChunkFixture::Queue;
    using ChunkFixture::Slot;
};

void BM_ChunkStreamInOut(benchmark::State& state) {
    StreamFixture f;
    f.Begin((int)state.range(0));
    QELevelChunk* slot = f.Slot(0);
    using Clock = std::chrono::steady_clock;
    std::vector<double> perState(QECHUNK_APP_LOCKED + 1, 0.0);
    double longestFrame = 0.0, inSeconds = 0.0, outSeconds = 0.0;
    int peak = 0, loads = 0;
    // Frames until the slot is ready with nothing queued, or unloaded.
    auto run = [&](int until) {
        const auto begin = Clock::now();
        while (until == QECHUNK_READY ? !slot->IsReady() : slot->state != until) {
            const int s = slot->state;
            const auto t0 = Clock::now();
            Model::Purge();
            gQE.UpdateState();
            const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
            perState[(size_t)s] += dt;
            longestFrame = std::max(longestFrame, dt);
            if (QEChunkSceneManager::bChunksUseHeaps) {
                peak = std::max(peak, (int)(slot->heap.GetTop() - slot->heap.GetStart()));
            }
        }
        return std::chrono::duration<double>(Clock::now() - begin).count();
    };
    for (auto _ : state) {
        f.Queue("big", slot);
        inSeconds += run(QECHUNK_READY);
        if (((QEDistanceLevelChunk*)slot)->GetStaticCount() != state.range(0)) {
            state.SkipWithError("the chunk did not load its props");
            break;
        }
        loads++;
        f.Queue("small", slot);
        outSeconds += run(QECHUNK_UNLOADED);
        run(QECHUNK_READY);
    }
    static const char* const kNames[] = {"", "unloaded", "ini", "sound", "loading", "init", "resolve",
                                         "optimise", "reset", "ready", "deinit", "release", "locked"};
    for (int s = QECHUNK_LOADING_INI; s <= QECHUNK_RELEASE; s++) {
        if (s != QECHUNK_READY && loads) {
            state.counters[std::string("ms_") + kNames[s]] = perState[(size_t)s] * 1000.0 / loads;
        }
    }
    if (loads) {
        state.counters["ms_in"] = inSeconds * 1000.0 / loads;
        state.counters["ms_out"] = outSeconds * 1000.0 / loads;
    }
    state.counters["ms_longest_frame"] = longestFrame * 1000.0;
    state.counters["ms_slice"] = gQE.loadTimeSlice * 1000.0 / 60.0;
    state.counters["heap_peak_KB"] = peak / 1024.0;
    f.End();
}
BENCHMARK(BM_ChunkStreamInOut)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
