// A player's plane, bullets and bomb run on the unscaled frame time, so the
// warp's slow motion slows everything but them. The global frame time comes
// back on every way out of the scope.
#pragma once

#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"

class FrameTimeSwap {
public:
    explicit FrameTimeSwap(bool swap) : saved(gUpdateTimeDelta), bSwapped(swap) {
        if (swap) {
            gUpdateTimeDelta = gb.savedFrameTime;
        }
    }
    ~FrameTimeSwap() {
        if (bSwapped) {
            gUpdateTimeDelta = saved;
        }
    }
    FrameTimeSwap(const FrameTimeSwap&) = delete;
    FrameTimeSwap& operator=(const FrameTimeSwap&) = delete;

private:
    float saved;
    bool bSwapped;
};
