// Opals in a field, idle and bobbing on a 40-unit grid.
//
// BM_CollectBroadcast: one iteration is one frame's collect requests of two
// collectors (the hero and a boomerang) to every opal, neither near enough
// to pull or take any; ns_per_pair is per collector and opal.
//
// BM_OpalDraw: one iteration is a frame's drawing of every opal (all
// opaque: each builds its camera-facing matrix and joins the render prop's
// list) and the render prop's two batched passes over them. The batch
// submission itself is counted, not rendered: batches/frame must be 2 (the
// blobs live in the render prop's buffer, made once at its Init).
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/pickups/Opal.h"

namespace {

int gBatches = 0;
void CountBatch(Model*, int, Model::Blob*) { gBatches++; }

struct Field {
    CompiledIni ini;
    OpalRenderPropDescriptor renderType;
    OpalRenderProp render;
    OpalDescriptor* pType = nullptr;
    std::vector<Opal*> opals;
    alignas(16) unsigned char modelBytes[2][sizeof(Model)];

    explicit Field(int n) {
        ini.Load("[Opal]\n");
        renderType.name = nullptr;
        renderType.Init();
        // Two stand-in models: the counted batch never reads them.
        memset(modelBytes, 0, sizeof modelBytes);
        renderType.pModels[0] = (Model*)modelBytes[0];
        renderType.pModels[1] = (Model*)modelBytes[1];
        render.pDescriptor = &renderType;
        render.Init();
        pType = new OpalDescriptor;
        pType->name = nullptr;
        pType->Init();
        pType->ParseGMSection(&ini.ini, ini.ini.GetFirstLine());
        pType->LoadDone();
        for (int i = 0; i < n; i++) {
            Opal* o = new Opal;
            o->pDescriptor = pType;
            o->Init();
            QEProp::loadInfo.pos = QEVector(40.0f * (float)(i % 100), 0.0f, 40.0f * (float)(i / 100));
            o->LoadDone();
            o->Reset();
            opals.push_back(o);
        }
    }
    ~Field() {
        for (Opal* o : opals) {
            o->Deinit();
            delete o;
        }
        render.Deinit();
        renderType.pModels[0] = renderType.pModels[1] = nullptr;
        // The type's geometry was never made (no CreateGeometry here): its
        // material field still holds the name, which Deinit would destroy as
        // a material once an earlier benchmark has set the material hooks.
        pType->pMaterialName = nullptr;
        pType->Deinit();
        delete pType;
    }
};

void BM_CollectBroadcast(benchmark::State& state) {
    const int n = (int)state.range(0);
    Field field(n);
    gUpdateTimeDelta = 1.0f / 60.0f;
    QEProp collectors[2];
    Matrix at[2];
    for (int c = 0; c < 2; c++) {
        at[c].SetIdentity();
        at[c].SetTranslation(QEVector(-5000.0f - 100.0f * (float)c, 0.0f, 0.0f));
        collectors[c].pLocalToWorld = &at[c];
        collectors[c].groupMask = 1;
        collectors[c].flags = 0;
    }
    CollectRequestMsg request[2];
    for (int c = 0; c < 2; c++) {
        request[c].collectionType = c; // the hero, then a boomerang
        request[c].pCollector = &collectors[c];
        request[c].pCollectorPos = collectors[c].GetPosPtr();
        request[c].collectRadius = 60.0f;
        request[c].broadcastRadius = 400.0f;
        request[c].fieldStrength = 1.0f;
        request[c].count = 3;
    }
    for (auto _ : state) {
        for (CollectRequestMsg& r : request) {
            for (Opal* o : field.opals) {
                o->Message(&r);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pair"] = benchmark::Counter((double)state.iterations() * 2.0 * n * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollectBroadcast)->Arg(1000)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_OpalDraw(benchmark::State& state) {
    const int n = (int)state.range(0);
    Field field(n);
    void (*saved)(Model*, int, Model::Blob*) = OpalRenderProp::pDrawBatch;
    OpalRenderProp::pDrawBatch = CountBatch;
    gBatches = 0;
    for (auto _ : state) {
        for (Opal* o : field.opals) {
            o->Draw();
        }
        field.render.Draw();
        benchmark::ClobberMemory();
    }
    const double frames = (double)state.iterations();
    state.counters["batches/frame"] = (double)gBatches / frames;
    state.counters["us_per_frame"] = benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
    OpalRenderProp::pDrawBatch = saved;
}
BENCHMARK(BM_OpalDraw)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
