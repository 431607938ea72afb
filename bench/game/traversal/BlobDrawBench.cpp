// The blob draw prop with 2,000 copies of a two-sub-object tuft on a
// 45 x 45 grid 100 apart, the view standing at one corner so that the
// copies spread over the whole distance range (about a fifth in the
// fading band, some beyond the maximum of 5000).
//
// BM_BlobAlphaPass: one iteration is one frame's alpha pass (a distance a
// copy). BM_BlobBatchSubmission: one iteration hands both sub-objects'
// batches to the pipeline, which drops them (the engine's own work, no
// rasterising). The time column is the frame's; the counters give the
// copies and the bytes the frames leave allocated (heap_bytes_after_start,
// host_bytes_after_start: 0).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "game/traversal/pickups/BlobDrawProp.h"
#include "platform/gxinspect.h"
#include "support/TexFiles.h"
#include "tools/mdl/MdlWriter.h"

namespace {

const int kBlobs = 2000;
const int kGridSide = 45;

struct Meadow {
    BenchScene engine;
    View view;
    BlobDrawPropDescriptor type;
    BlobDrawProp prop;
    Model* pTuft = nullptr;
    QEVector3 eye = QEVector(0.0f, 150.0f, 0.0f);

    Meadow() {
        std::vector<RkvInputFile> files;
        MdlModel tuft;
        tuft.materials = {"blade"};
        for (int i = 0; i < 2; i++) {
            MdlSubObject s;
            s.name = "blade" + std::to_string(i);
            MdlPart p;
            MdlVertex a, b, c;
            a.pos[0] = -5.0f, b.pos[0] = 5.0f, c.pos[1] = 40.0f - 15.0f * (float)i;
            p.strips = {{a, b, c}};
            s.parts = {p};
            tuft.subObjects.push_back(s);
        }
        std::vector<u8> mdl, mdg;
        std::string error;
        Mdl_Write(tuft, &mdl, &mdg, &error);
        files.push_back({"Tuft.mdl", mdl});
        files.push_back({"Tuft.mdg", mdg});
        files.push_back({"blade.tex", FlatTexture(4, 4, 200)});
        engine.Start(files);
        pTuft = Model::Create("Tuft");
        type.name = nullptr;
        type.Init();
        prop.pDescriptor = &type;
        prop.Init();
        if (PickupBlock_Alloc(&prop.blobBlock, sizeof(Model::Blob) * kBlobs)) {
            prop.pBlobs = static_cast<Model::Blob*>(prop.blobBlock.pData);
            for (int i = 0; i < kBlobs; i++) {
                Model::Blob& b = prop.pBlobs[i];
                b.localToWorld.SetIdentity();
                b.localToWorld.SetTranslation(
                    QEVector(100.0f * (float)(i % kGridSide), 0.0f, 100.0f * (float)(i / kGridSide)));
                b.colour[0] = b.colour[1] = b.colour[2] = b.colour[3] = 1.0f;
                b.geometryIndex = 0;
            }
            prop.blobCount = kBlobs;
        }
        prop.pModel = pTuft;
        view.Init();
        view.SetCameraLookAt(eye, QEVector(2000.0f, 0.0f, 2000.0f));
        view.SetProjection(1.2f, 10.0f, 10000.0f);
        view.Use();
    }
    ~Meadow() {
        prop.pModel = nullptr; // made here, destroyed here
        PickupBlock_Free(&prop.blobBlock);
        prop.pBlobs = nullptr;
        prop.blobCount = 0;
        if (pTuft) {
            pTuft->Destroy();
        }
        type.Deinit();
    }
};

void BM_BlobAlphaPass(benchmark::State& state) {
    Meadow m;
    for (auto _ : state) {
        m.prop.UpdateAlphas(m.eye);
        benchmark::DoNotOptimize(m.prop.pBlobs[kBlobs - 1].colour[3]);
    }
    Bench_CountFrameBytes(state, 60, [&] { m.prop.UpdateAlphas(m.eye); });
    state.counters["blobs"] = m.prop.blobCount;
}

void BM_BlobBatchSubmission(benchmark::State& state) {
    Meadow m;
    plat::GX_SetDiscardPrimitives(true);
    for (auto _ : state) {
        m.prop.SubmitBatches();
    }
    Bench_CountFrameBytes(state, 60, [&] { m.prop.Draw(); });
    plat::GX_SetDiscardPrimitives(false);
    state.counters["blobs"] = m.prop.blobCount;
}

} // namespace

BENCHMARK(BM_BlobAlphaPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlobBatchSubmission)->Unit(benchmark::kMicrosecond);
