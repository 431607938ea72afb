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

// The same two draws, with the real one's wall time and its pipeline work
// split by thread: the main thread's (decoding, transform, lighting and
// set-up, and the tiles it draws itself) and the raster workers'.
struct BenchDrawSplit {
    double engine = 0, wall = 0, main = 0, workers = 0;
};

template <class Draw>
void Bench_TimeDrawSplit(Draw draw, BenchDrawSplit* sum) {
    const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
    plat::GX_SetDiscardPrimitives(true);
    draw();
    plat::GX_SetDiscardPrimitives(false);
    const double t1 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double w0 = Bench_CpuMs(CLOCK_MONOTONIC);
    // The process's clock read outside the thread's, so that without
    // workers their share is not below 0.
    const double p0 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double m0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
    draw();
    const double m1 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double p1 = Bench_CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    sum->wall += Bench_CpuMs(CLOCK_MONOTONIC) - w0;
    sum->engine += t1 - t0;
    sum->main += (m1 - m0) - (t1 - t0);
    sum->workers += (p1 - p0) - (m1 - m0);
}
