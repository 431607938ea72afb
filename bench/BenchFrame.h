// The frame-wide values a benchmark run sets as the game's frame would (the
// time step, the render state, the shared random generator's seed), kept
// when the run begins and given back when it ends, so that the benchmark
// after it starts from what the process began with rather than from what
// this one left: a grass sway or a water spectrum drawn from the seed, or
// a step taken by the frame time, is then the same whatever ran before.
#pragma once

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"

class BenchFrameState {
public:
    BenchFrameState() : delta(gUpdateTimeDelta), renderState(gRenderState), seed(nRndSeed) {}
    BenchFrameState(const BenchFrameState&) = delete;
    BenchFrameState& operator=(const BenchFrameState&) = delete;
    ~BenchFrameState() {
        gUpdateTimeDelta = delta;
        gRenderState = renderState;
        nRndSeed = seed;
    }

private:
    f32 delta;
    QERenderState renderState;
    int seed;
};
