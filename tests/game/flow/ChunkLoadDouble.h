// What the chunk streaming tests share: a chunk record by name, a queued
// chunk load completed as the engine's would (the slot's init hooks, then
// Ready with the flags the load asked for), and the records released after.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/QELevelChunk.h"
#include "game/flow/ChunkManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelInfo.h"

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
