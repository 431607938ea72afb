// A game for tests: the engine's entry functions and chunk hooks, installed
// in gQEGame, recording what the engine asks of them.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct TestGameRecord {
    int initSystemCalls = 0;
    int initCalls = 0;
    int updateCalls = 0;
    int drawCalls = 0;
    f32 lastUpdateDelta = 0; // gUpdateTimeDelta seen by the latest Game_Update
};

extern TestGameRecord gTestGame;

class QELevelChunk;
class QEPropDescriptor;
struct QEChunkRequest;

// What the engine asked of the game's chunk hooks, in order, as
// "userinit <id> <0|1>" and "complete <id> <0|1>".
struct TestChunkHooks {
    std::vector<std::string> calls;
    // The answer to "complete <id> 0"; false holds the unload.
    bool bAllowUnload = true;
    // The chooser's answer; null picks the first Unloaded slot without a
    // lock request, else null.
    QELevelChunk* pChosen = nullptr;
    bool bChooseNone = false;
    int chooserCalls = 0;
};
extern TestChunkHooks gTestChunkHooks;
// Runs inside Game_Update when set.
extern void (*gTestGameUpdateHook)();
