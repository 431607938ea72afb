// CPU time for benchmarks that tell the engine's time from the software
// pipeline's: the main thread's clock with the pipeline dropping what it is
// handed gives the engine's share; the process clock (raster threads
// included) of the real draw, less that, gives the pipeline's.
#pragma once

#include <ctime>

#include "platform/gxinspect.h"

inline double Bench_CpuMs(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Draws one frame twice: once with the pipeline dropping what it is handed
// (the engine's share, on this thread's clock) and once for real (the
// process clock, raster threads included). Adds both to the sums.
template <class Draw>
void Bench_TimeDraw(Draw draw, double* engine, double* frame) {
    const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
    plat::GX_SetDiscardPrimitives(true);
    draw();
    plat::GX_SetDiscardPrimitives(false);
    const double t1 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double p0 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    draw();
    *engine += t1 - t0;
    *frame += Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0;
}
