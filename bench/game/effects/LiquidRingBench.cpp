// The liquids and rings, headless:
// - BM_ThreeLiquidEmitters: three liquid emitters of 55 blobs each throwing
//   a blob whenever they may over a swelling grid ground, in steady state
//   (blobs landing, spreading and ending); us_per_emitter is one emitter's
//   update, rays_per_frame the collision queries of all three (each blob
//   tests once every sixth frame, so at most a sixth of the 165 blobs).
// - BM_RingGather: a freezing ring gathering its targets among 500 willing
//   props of a loaded chunk, from a new centre each time; us a gather.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchCollisionQueries.h"
#include "engine/collision/CgrSoup.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "game/effects/areas/AreaEffect.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/flow/level/PropCreation.h"

namespace {

// The warm-up loop and the timed loop share one Frame lambda, so the emitters enter timing already
// loaded with blobs. The benchmark library may call this function several times with growing
// iteration counts, so each call builds its scene, seed and emitters afresh.
void BM_ThreeLiquidEmitters(benchmark::State& state) {
    BenchScene scene;
    // Declared after scene, so it is destroyed before it.
    QECollisionManager ground;
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, 40, 100.0f);
    const bool bDisc = scene.Start({MakeFile("benchground_all.cgr", CgrBytes(tris, 100.0f))});
    scene.StartCollision();
    // When the disc did not start, the short circuit keeps AddManager from running at all.
    if (!bDisc || !scene.AddManager(&ground, "benchground")) {
        state.SkipWithError("no ground");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    QERand_SetSeed(11);
    LiquidFXDescriptor type{};
    type.Init();
    type.LoadDone();
    constexpr int EMITTERS = 3;
    static LiquidFX emitters[EMITTERS];
    for (LiquidFX& fx : emitters) {
        // The array is static and outlives a call, so whatever an earlier run left is overwritten
        // before Init.
        fx = LiquidFX{};
        fx.pDescriptor = &type;
        fx.Init();
    }
    auto Frame = [&]() {
        for (int i = 0; i < EMITTERS; i++) {
            // The emitters stand at x = -900, 0 and 900, 300 up, well inside the 4000 wide grid.
            const QEVector3 from = QEVector(-900.0f + 900.0f * (float)i, 300.0f, 0.0f);
            const QEVector3 vel = QEVector(QERand_Float(-300.0f, 300.0f), 400.0f, QERand_Float(-300.0f, 300.0f));
            emitters[i].Emit(from, vel, QEVector(1.0f, 1.0f, 1.0f), 1.8f);
            emitters[i].Update();
        }
    };
    // 240 frames of 1/60 s are four seconds of simulated time.
    for (int i = 0; i < 240; i++) {
        Frame();
    }
    // Read after the warm-up, so the difference taken below covers the timed frames alone.
    const u64 q0 = BenchCollision_Queries();
    for (auto _ : state) {
        Frame();
    }
    int blobs = 0;
    for (LiquidFX& fx : emitters) {
        blobs += fx.BlobCount();
    }
    state.counters["blobs"] = (double)blobs;
    state.counters["rays_per_frame"] = (double)(BenchCollision_Queries() - q0) / (double)state.iterations();
    // Inverting the rate gives time divided by emitter updates: 1000 frames in 30 ms are 3000
    // updates, so 10 microseconds each.
    state.counters["us_per_emitter"] = benchmark::Counter((double)state.iterations() * EMITTERS,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (LiquidFX& fx : emitters) {
        fx.Deinit();
    }
    type.Deinit();
}
BENCHMARK(BM_ThreeLiquidEmitters)->Unit(benchmark::kMicrosecond);

// A prop of the rings' search bits that takes area effects.
class WillingProp : public QEProp {
public:
    void Init() override {
        QEProp::Init();
        matrix.SetIdentity();
        // Points into the prop itself, so a later write to matrix shows through pLocalToWorld with
        // no further call.
        pLocalToWorld = &matrix;
    }
    // The answer goes back inside the message, and the id is checked first because only that kind
    // may be cast to AOEQuery. Other messages are dropped.
    void Message(QEMessage* m) override {
        if (m->id == MSG_AOE_QUERY) {
            static_cast<AOEQuery*>(m)->bAnswer = true;
        }
    }
    Matrix matrix;
};

class WillingDescriptor : public QEPropDescriptor {
public:
    void Init() override {
        QEPropDescriptor::Init();
        // Set after the base Init, so that call cannot overwrite it.
        searchMask = 0x8;
    }
};

// The names match the alias values in the descriptor text of BM_RingGather. No row count is passed
// with the table, so the null row has to stay last.
QEPropCreationTable gRows[] = {
    {"CLS_IceRingEffect", ExDescriptorCreatorHelper<IceRingEffect, IceRingEffectDescriptor>::Create,
     ExPropCreatorHelper<IceRingEffect, IceRingEffectDescriptor>::Create},
    {"CLS_Willing", DescriptorCreatorHelper<WillingDescriptor>::Create, PropCreatorHelper<WillingProp>::Create},
    {nullptr, nullptr, nullptr},
};

void BM_RingGather(benchmark::State& state) {
    BenchScene scene;
    scene.Start({});
    CompiledIni descriptors, chunk;
    descriptors.Load("[IceRing]\nalias = CLS_IceRingEffect\nType = dynamic\n"
                     "[Willing]\nalias = CLS_Willing\nType = dynamic\n");
    QESceneManagerInit init = {};
    init.pDescriptorIni = &descriptors.ini;
    init.pCreationTable = gRows;
    init.chunkCount = 2;
    init.loadTimeSlice = -1.0f;
    gQE.Init(&init);
    gQE.SetWorkingChunk(gQE.GetChunkArray()[1]);
    std::string text = "[IceRing] pool 1\n";
    for (int i = 0; i < 500; i++) {
        text += "[Willing] {\n  pos = 0 0 0\n}\n";
    }
    chunk.Load(text);
    gQE.BeginChunkLoad(&chunk.ini);
    // The bound ends the wait if loading never finishes, and the null checks below then catch
    // missing descriptors.
    for (int i = 0; i < 1000 && !gQE.LoadChunk(); i++) {
    }
    QEPropDescriptor* willing = gQE.FindDescriptorInLocalChunk("Willing");
    IceRingEffectDescriptor* rings = (IceRingEffectDescriptor*)gQE.FindDescriptorInLocalChunk("IceRing");
    IceRingEffect* ring = rings ? (IceRingEffect*)rings->CreateInstance() : nullptr;
    if (!willing || !ring) {
        state.SkipWithError("no scene");
        // gQE is global and outlives this call, so the early exit needs the same teardown as the
        // normal one.
        gQE.SetWorkingChunk(nullptr);
        gQE.Deinit();
        return;
    }
    // Seeded after loading, so the prop positions and the sequence of centres repeat from run to
    // run.
    QERand_SetSeed(5);
    for (QEProp* p = willing->pFirstInstance; p; p = p->pNextInstance) {
        static_cast<WillingProp*>(p)->matrix.SetTranslation(
            QEVector(QERand_Float(-3000.0f, 3000.0f), 0.0f, QERand_Float(-3000.0f, 3000.0f)));
    }
    ring->maxRadius = 700.0f;
    int gathered = 0;
    for (auto _ : state) {
        // A centre lies at most 2000 out on either axis, so with radius 700 the ring reaches 2700
        // and stays within the 3000 over which the props are scattered.
        ring->centre = QEVector(QERand_Float(-2000.0f, 2000.0f), 0.0f, QERand_Float(-2000.0f, 2000.0f));
        // The qualified name bypasses virtual dispatch, so AreaEffect's own version runs even if
        // the ring's class overrides it.
        ring->AreaEffect::ExpandingEnter();
        gathered += ring->TargetCount();
    }
    state.counters["targets_per_gather"] = (double)gathered / (double)state.iterations();
    gQE.SetWorkingChunk(nullptr);
    gQE.Deinit();
}
BENCHMARK(BM_RingGather)->Unit(benchmark::kMicrosecond);

} // namespace
