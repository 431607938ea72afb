// A chunk being loaded, of the test's own: its record with a message pool
// (the event lists of props read while it is the working chunk come from
// there) behind an engine chunk. Start makes it the working chunk; Stop
// takes it away and frees the pool, after the props that used it are gone.
#pragma once

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"

struct WorkingChunkDouble {
    void Start(int poolBytes = 1024) {
        record.Init();
        record.msgMemSize = poolBytes;
        record.Initialise();
        slot.pChunk = &record;
        chunk.pUserData = &slot;
        gQE.SetWorkingChunk(&chunk);
    }
    void Stop() {
        gQE.SetWorkingChunk(nullptr);
        record.Deinitialise();
    }

    ChunkInfo record;
    ChunkSlotInfo slot = {};
    QEDistanceLevelChunk chunk;
};
