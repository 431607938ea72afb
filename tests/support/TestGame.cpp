/*
 * Supplies a game whose callbacks count or log their calls in globals that tests read, and whose
 * answers tests steer through globals too. The table at the end gathers the callbacks, and QE_GAME
 * registers it. Nothing here resets the globals, so counts carry over between tests of one process
 * unless a test clears them.
 */
#include "support/TestGame.h"

#include "engine/core/Game.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/System_GC.h"

TestGameRecord gTestGame;
TestChunkHooks gTestChunkHooks;
void (*gTestGameUpdateHook)() = nullptr;

namespace {

// Sets what the engine's start-up and frame loop read of the game's
// settings, with the game's values.
void Game_InitSystem() {
    gTestGame.initSystemCalls++;
    gQEDefaults.bLockTo30Fps = 1;
    gQEDefaults.tempBlockCount = 768;
    gbGoldMaster = 1;
}

void Game_Init() { gTestGame.initCalls++; }

void Game_Update() {
    gTestGame.updateCalls++;
    gTestGame.lastUpdateDelta = gUpdateTimeDelta;
    // Called after the count and delta are recorded, so the hook sees this update's values.
    if (gTestGameUpdateHook) {
        gTestGameUpdateHook();
    }
}

void Game_Draw() { gTestGame.drawCalls++; }

bool ChunkUserInit(QELevelChunk* chunk, bool bInit) {
    gTestChunkHooks.calls.push_back("userinit " + std::to_string(chunk->id) + (bInit ? " 1" : " 0"));
    return true;
}

bool ChunkInitComplete(QELevelChunk* chunk, bool bComplete, QEPropDescriptor*) {
    gTestChunkHooks.calls.push_back("complete " + std::to_string(chunk->id) + (bComplete ? " 1" : " 0"));
    return bComplete || gTestChunkHooks.bAllowUnload;
}

QELevelChunk* ChunkChooser(QEChunkRequest*, const char**, int, QELevelChunk** chunks, int chunkCount) {
    gTestChunkHooks.chooserCalls++;
    // Checked first, so it wins even when pChosen is set.
    if (gTestChunkHooks.bChooseNone) {
        return nullptr;
    }
    if (gTestChunkHooks.pChosen) {
        return gTestChunkHooks.pChosen;
    }
    // Being unloaded is not enough: a slot with a lock requested or a file name queued is passed
    // over. If slot 0 has a queued name and slot 1 is idle, slot 1 is returned.
    for (int i = 0; i < chunkCount; i++) {
        if (chunks[i]->state == QECHUNK_UNLOADED && !(chunks[i]->status & QECHUNK_LOCK_REQUESTED) &&
            !chunks[i]->queuedFileName[0]) {
            return chunks[i];
        }
    }
    return nullptr;
}

// No boot image and no sound events: tests that need them set their own.
const QEGameInterface kTestGame = {
    .InitSystem = Game_InitSystem,
    .Init = Game_Init,
    .Update = Game_Update,
    .Draw = Game_Draw,
    .logoImage = nullptr,
    .ChunkUserInit = ChunkUserInit,
    .ChunkInitComplete = ChunkInitComplete,
    .ChunkChooser = ChunkChooser,
    .DebugMenuAddOption = nullptr,
    .ResolveSound = nullptr,
};

} // namespace

QE_GAME(kTestGame);
