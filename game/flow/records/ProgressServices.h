// What the progress record asks of game flow's music and chunk streaming,
// as replaceable entries: each starts as that module's own function
// (MasterMusicBox_PlayDeathSting, ChunkManager_QueueChunk,
// ChunkManager_GetSavedChunkState) and tests put recorders in their place;
// an entry left null does what its comment says. What the record asks of
// the areas above flow is in GameServices.h.
//
// Main thread only.
#pragma once

struct ChunkInfo;
struct LevelInfo;

struct ProgressServices {
    // The "Death" sting, then the music resumes (the music manager). Null:
    // nothing.
    void (*PlayDeathSting)();
    // Queues a chunk to load (null: none named) without a requesting prop
    // (the chunk manager). Null: nothing.
    void (*QueueChunk)(ChunkInfo* chunk);
};

extern ProgressServices gProgressServices;

// The chunk streaming's present state as the saved-chunk record reads it.
struct SavedChunkSlot {
    ChunkInfo* pChunk; // the chunk record of the slot's request, or null
    bool bLoaded;      // the request is in the loaded state
    float key;         // the request's time value the chunk chooser compares
};

struct SavedChunkState {
    enum { MAX_SLOTS = 8 };
    // The chunk manager's level: the current chunk's level when there is a
    // current chunk, else the level to load; null when it has none.
    LevelInfo* pLevel;
    // The chunk slots in slot order, up to the chunk manager's slot count;
    // an empty slot (null chunk and not loaded) ends the walk.
    SavedChunkSlot slots[MAX_SLOTS];
    int slotCount;
    // The running level's current chunk name, or null.
    const char* currentChunkName;
};

// Filled by whoever owns the chunk manager. Null: no level and no slots.
extern void (*gpGetSavedChunkState)(SavedChunkState* out);
