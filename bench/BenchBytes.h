// What a benchmark's frames allocate once everything is started: a run of
// frames after the timed ones, counted on the engine's heaps (used and
// temporary) and on the host's.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "engine/core/QEHeap.h"

inline int Bench_EngineHeapUsed() {
    int heaps = 0, reserved = 0, used = 0, temp = 0, lost = 0;
    QEHeap::GetHeapStatistics(&heaps, &reserved, &used, &temp, &lost);
    return used + temp;
}

// Runs frame() count times and sets the counters "heap_bytes_after_start"
// and "host_bytes_after_start" to what those frames left allocated.
template <class F> void Bench_CountFrameBytes(benchmark::State& state, int count, F frame) {
    const int heapBefore = Bench_EngineHeapUsed();
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < count; i++) {
        frame();
    }
    const struct mallinfo2 after = mallinfo2();
    state.counters["heap_bytes_after_start"] = (double)(Bench_EngineHeapUsed() - heapBefore);
    state.counters["host_bytes_after_start"] = (double)((long)after.uordblks - (long)before.uordblks);
}
