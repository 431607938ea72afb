// A game for tests: the engine's entry functions, recording what the engine
// asks of them.
#pragma once

#include "platform/types.h"

struct TestGameRecord {
    int initSystemCalls = 0;
    int initCalls = 0;
    int updateCalls = 0;
    int drawCalls = 0;
    f32 lastUpdateDelta = 0; // gUpdateTimeDelta seen by the latest Game_Update
};

extern TestGameRecord gTestGame;
// Runs inside Game_Update when set.
extern void (*gTestGameUpdateHook)();
