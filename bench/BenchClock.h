// CPU time for benchmarks that tell the engine's time from the software
// pipeline's: the main thread's clock with the pipeline dropping what it is
// handed gives the engine's share; the process clock (raster threads
// included) of the real draw, less that, gives the pipeline's.
#pragma once

#include <ctime>

inline double Bench_CpuMs(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}
