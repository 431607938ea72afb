// AttackManager::GetNearestAttackTarget with every slot taken: 16 targets,
// a quarter of them lines, spread over a 2000 x 2000 area, and 50 askers
// that each ask once a frame from where they stand; every asker receives
// the request of its nearest target. The time per query is reported as
// us_per_query.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/properties/AttackManager.h"

namespace {

class PlacedProp : public QEProp {
public:
    PlacedProp(float x, float z) : QEProp() {
        matrix.SetIdentity();
        matrix.SetTranslation(QEVector3{x, 0.0f, z, 0.0f});
        pLocalToWorld = &matrix;
        chunkIndex = -1;
    }
    void Message(QEMessage* message) override { received += message->id == AttackRequestMsg::MSG_ID; }
    Matrix matrix;
    int received = 0;
};

void BM_AttackManagerNearestTarget(benchmark::State& state) {
    const int kTargets = AttackManager::MAX_SLOTS, kAskers = 50;
    u32 seed = 7;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / (float)(1u << 24) * 2000.0f;
    };
    AttackManager manager;
    manager.Init();
    std::vector<std::unique_ptr<PlacedProp>> targets, askers;
    std::vector<AttackLineData> lines(kTargets);
    for (int i = 0; i < kTargets; i++) {
        targets.push_back(std::make_unique<PlacedProp>(next(), next()));
        bool bLine = (i % 4) == 0;
        lines[i] = {};
        lines[i].bUseXAxis = (u8)(i & 1);
        lines[i].length = 300.0f;
        manager.AddAttackObject(targets.back().get(), i % 4, bLine ? ATTACK_AREA_LINE : ATTACK_AREA_POINT,
                                bLine ? &lines[i] : nullptr, 0);
    }
    for (int i = 0; i < kAskers; i++) {
        askers.push_back(std::make_unique<PlacedProp>(next(), next()));
    }
    int found = 0;
    for (auto _ : state) {
        for (auto& a : askers) {
            found += manager.GetNearestAttackTarget(a.get(), a->GetPos(), 0);
        }
        benchmark::ClobberMemory();
    }
    state.counters["us_per_query"] = benchmark::Counter((double)state.iterations() * kAskers * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["found_per_query"] = (double)found / ((double)state.iterations() * kAskers);
}
BENCHMARK(BM_AttackManagerNearestTarget);

} // namespace
