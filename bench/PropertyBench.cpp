// Property props: one frame's update plus a broadcast flag message over
// 2,000 props of six properties (two of them updating), and loading
// descriptors of ten properties that name each other (declaration, layout
// and the resolving Finds). The frame also reports the bytes a steady frame
// allocates (none).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchFrame.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"

namespace {

class BenchPropEx : public PXPropEx {
public:
    void Message(QEMessage* m) override {
        PXPropEx::Message(m);
        PropFlagsMessage(&flags, m);
    }
};
typedef PXPropExCreationRow<PXPropExDescriptor, BenchPropEx> BenchRow;

// Six properties, two updating (the attachments, which follow their origin).
const char* const kSixProperties = "[prop_bench]\n"
                                   "*PXPosition = offset\n"
                                   "*PXMatrix = pivot\n"
                                   "*PXScript = go {\n  script = pivot none\n}\n"
                                   "*PXModel = other\n"
                                   "*PXPropAttachment = a {\n  origin = pivot\n}\n"
                                   "*PXPropAttachment = b {\n  origin = localToWorld\n}\n";

// Ten properties, each script naming two others.
std::string TenProperties() {
    std::string s = "[prop_bench]\n";
    for (int i = 0; i < 5; i++) {
        s += "*PXMatrix = m" + std::to_string(i) + "\n";
    }
    for (int i = 0; i < 5; i++) {
        s += "*PXScript = s" + std::to_string(i) + " {\n  script {\n    m" + std::to_string((i + 1) % 5) +
             " = x\n    s" + std::to_string((i + 2) % 5) + " = Trigger\n  }\n}\n";
    }
    return s;
}

PXPropExDescriptor* Load(CompiledIni& ini) {
    PXPropExDescriptor* d = (PXPropExDescriptor*)BenchRow::CreateDescriptor();
    d->Init();
    d->ParseGMSection(&ini.ini, ini->GetFirstLine());
    d->CreateGeometry();
    d->LoadDone();
    return d;
}

void Free(PXPropExDescriptor* d) {
    d->Deinit();
    ::operator delete(d);
}

void BM_PropertyPropFrame(benchmark::State& state) {
    const int count = 2000;
    BenchFrameState frameState;
    gUpdateTimeDelta = 1.0f / 60.0f;
    CompiledIni ini(kSixProperties);
    PXPropExDescriptor* d = Load(ini);
    std::vector<BenchPropEx*> props;
    for (int i = 0; i < count; i++) {
        BenchPropEx* p = (BenchPropEx*)BenchRow::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->OnPropSwapIn();
        p->Resolve();
        props.push_back(p);
    }
    QEMessage flag = {PROPFLAG_MSG_UPDATE_ON};
    auto frame = [&]() {
        for (BenchPropEx* p : props) {
            p->Update();
        }
        for (BenchPropEx* p : props) {
            p->Message(&flag);
        }
        benchmark::ClobberMemory();
    };
    double ns = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    // Plain numbers: the per-prop time, and what ten steady frames allocate
    // (no heap is current, so every allocation goes to the host's).
    state.counters["ns_per_prop"] = ns / ((double)state.iterations() * count);
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < 10; i++) {
        frame();
    }
    const struct mallinfo2 after = mallinfo2();
    state.counters["bytes_per_frame"] = (double)((long)after.uordblks - (long)before.uordblks) / 10.0;
    for (BenchPropEx* p : props) {
        p->Deinit();
        ::operator delete(p);
    }
    Free(d);
}
BENCHMARK(BM_PropertyPropFrame)->Unit(benchmark::kMicrosecond);

void BM_PropertyDescriptorLoad(benchmark::State& state) {
    const int count = 300;
    CompiledIni ini(TenProperties());
    double us = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; i++) {
            Free(Load(ini));
        }
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["us_per_descriptor"] = us / ((double)state.iterations() * count);
}
BENCHMARK(BM_PropertyDescriptorLoad)->Unit(benchmark::kMillisecond);

} // namespace
