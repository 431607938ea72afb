// MessagePropList::SendMessage over a full prop list: 100 descriptors of 20
// instances each, spread over a 400 x 400 area, half of them of the type the
// message asks for; each call messages the props within 60 units of a point
// that moves across the area (an explosion's or a boomerang's broadcast).
// The time per call is reported as us_per_call.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/MessagePropList.h"
#include "support/TestPlatform.h"

namespace {

class CountingProp : public QEProp {
public:
    void Message(QEMessage*) override { received++; }
    int received = 0;
};

void BM_MessagePropListSend(benchmark::State& state) {
    TestPlatform_Start();
    const int kDescriptors = 100, kInstances = 20;
    std::vector<std::unique_ptr<QEPropDescriptor>> descriptors;
    std::vector<std::unique_ptr<CountingProp>> props;
    std::vector<std::unique_ptr<Matrix>> matrices;
    MessagePropList list;
    list.Init("PropList", kDescriptors);
    u32 seed = 1;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / (float)(1u << 24);
    };
    for (int d = 0; d < kDescriptors; d++) {
        descriptors.push_back(std::make_unique<QEPropDescriptor>());
        QEPropDescriptor* desc = descriptors.back().get();
        desc->Init();
        desc->searchMask = (d & 1) ? PROP_Prop : PROP_Enemy;
        QEProp** link = &desc->pFirstInstance;
        for (int i = 0; i < kInstances; i++) {
            props.push_back(std::make_unique<CountingProp>());
            matrices.push_back(std::make_unique<Matrix>());
            CountingProp* p = props.back().get();
            p->pDescriptor = desc;
            p->Init();
            p->chunkIndex = -1;
            matrices.back()->SetIdentity();
            matrices.back()->SetTranslation(QEVector3{next() * 400.0f, 0.0f, next() * 400.0f, 0.0f});
            p->pLocalToWorld = matrices.back().get();
            *link = p;
            link = &p->pNextInstance;
        }
        list.Add(desc);
    }
    QEMessage message = {300};
    int step = 0;
    for (auto _ : state) {
        const float t = (float)(step++ % 100) * 4.0f;
        list.SendMessage(&message, PROP_Prop, QEVector3{t, 0.0f, 400.0f - t, 0.0f}, 60.0f);
        benchmark::ClobberMemory();
    }
    int received = 0;
    for (auto& p : props) {
        received += p->received;
    }
    state.counters["us_per_call"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["messaged_per_call"] = (double)received / (double)state.iterations();
    list.Deinit();
}
BENCHMARK(BM_MessagePropListSend);

} // namespace
