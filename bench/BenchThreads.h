// The thread counts benchmarks run the pipelines with.
#pragma once

#include <cstdlib>
#include <thread>

// Every hardware thread (at least 1).
inline int Bench_AllThreads() {
    int n = (int)std::thread::hardware_concurrency();
    return n < 1 ? 1 : n;
}

// QE_BENCH_THREADS (default 8; 0 is every hardware thread).
inline int Bench_Threads() {
    const char* env = getenv("QE_BENCH_THREADS");
    int n = env ? atoi(env) : 8;
    if (env && n == 0) {
        return Bench_AllThreads();
    }
    return n < 1 ? 1 : n;
}
