// What the chunk streaming tests share: the chunk manager's hooks in the
// engine's game interface, slots of their own as the scene manager's chunk
// array, a chunk record by name, a queued chunk load completed as the
// engine's would (the slot's init hooks, then Ready with the flags the load
// asked for), and the records released after.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Game.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"

inline ChunkInfo* ChunkNamed(const char* name) {
    ChunkInfo* c = Level::GetChunkByName(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline void FinishChunkLoad(ChunkInfo* chunk) {
    QELevelChunk* s = chunk->GetLevelChunk();
    ASSERT_NE(s, nullptr) << chunk->name << " has no slot";
    snprintf(s->fileName, sizeof s->fileName, "%s", s->queuedFileName);
    snprintf(s->levelName, sizeof s->levelName, "%s", s->queuedLevelName);
    s->queuedFileName[0] = s->queuedLevelName[0] = '\0';
    s->ApplyFlags(s->requestedFlags);
    ASSERT_TRUE(ChunkManager::Game_UserInit(s, true));
    ASSERT_TRUE(ChunkManager::Game_ChunkInitComplete(s, true, nullptr));
    s->state = QECHUNK_READY;
}

// A load the test finished without unloading it keeps its message pool
// (taken from the general allocator without a chunk heap): freed with the
// records, and the chunk chooser's remembered choice forgotten.
inline void ReleaseChunkRecords() {
    for (int i = 0; i < Level::chunkInfoCount; i++) {
        Level::pChunkInfo[i].msgPool.Deinit();
    }
    Level::FreeLevelInfo();
    Level::pGlobalLevelIni = nullptr;
    ChunkManager::pChunkChooser_TempChunkInfo = nullptr;
    ChunkManager::pChunkChooser_TempSlot = nullptr;
}

// The chunk manager's hooks (its slot init, init-complete and chooser) in
// the engine's game interface while the object lives.
struct ChunkManagerHooks {
    ChunkManagerHooks() : saved(gQEGame) {
        QEGameInterface game = gQEGame;
        game.ChunkUserInit = ChunkManager::Game_UserInit;
        game.ChunkInitComplete = ChunkManager::Game_ChunkInitComplete;
        game.ChunkChooser = ChunkManager::Game_ChunkChooser;
        QEGame_Install(game);
    }
    ~ChunkManagerHooks() { QEGame_Install(saved); }
    ChunkManagerHooks(const ChunkManagerHooks&) = delete;
    ChunkManagerHooks& operator=(const ChunkManagerHooks&) = delete;
    QEGameInterface saved;
};

// N slots of the size classes given (0 global, 1 level, 2 environment), the
// scene manager's chunk array and the chunk manager's slots from Install to
// Remove.
template <class Slot, int N>
struct ChunkSlotArray {
    void Install(ChunkManager* m, const int (&classes)[N]) {
        for (int i = 0; i < N; i++) {
            info[i] = {classes[i], 0.0f, nullptr};
            QELevelChunkInit init = {(u8)(classes[i] == 0), &info[i]};
            slots[i].Init(&init);
            list[i] = &slots[i];
        }
        savedChunks = gQE.pChunks;
        savedCount = gQE.chunkCount;
        gQE.pChunks = list;
        gQE.chunkCount = N;
        manager = m;
        manager->pSlots = info;
        manager->slotCount = N;
    }
    void Remove() {
        if (!manager) {
            return;
        }
        manager->pSlots = nullptr;
        manager->slotCount = 0;
        gQE.pChunks = savedChunks;
        gQE.chunkCount = savedCount;
        manager = nullptr;
    }
    ChunkSlotInfo info[N];
    Slot slots[N];
    QELevelChunk* list[N];
    ChunkManager* manager = nullptr;
    QELevelChunk** savedChunks = nullptr;
    int savedCount = 0;
};
