// Loading a pad script of 100,000 lines, written in reverse field order with
// several lines on each field (the worst case for putting the events in
// order), in milliseconds per load.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/pad.h"

namespace {

std::string ReversedScript(int lines) {
    std::string text;
    text.reserve((size_t)lines * 32);
    for (int i = 0; i < lines; i++) {
        int field = (lines - i) / 4;
        text += std::to_string(field) + " " + std::to_string(i % 4) + " buttons=" + (i & 1 ? "A" : "none") +
                " stick=" + std::to_string(i % 100) + ",0\n";
    }
    return text;
}

void BM_PadScriptLoad(benchmark::State& state) {
    std::string text = ReversedScript((int)state.range(0));
    for (auto _ : state) {
        bool ok = PADLoadScriptText(text.c_str());
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            state.SkipWithError("the script was refused");
            break;
        }
    }
    PADLoadScript(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_PadScriptLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
