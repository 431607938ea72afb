// What the progress record asks of the game areas above game flow (hero,
// HUD, menus, cutscenes, music) and of the chunk streaming. Flow never
// names an upper area's function: each area fills its entries once at
// start-up. An entry left null does what its comment says, so the record
// runs (and is tested) without those areas.
//
// Main thread only.
#pragma once

struct ChunkInfo;
struct LevelInfo;
struct ControlTextParameters;
struct CutsceneObject;
class QEProp;

struct ProgressServices {
    // ---- Hero and boomerangs.
    // Whether a hero exists. Null: none.
    bool (*HeroExists)();
    // The hero's boomerang kinds in all, and those it owns. Null: 0.
    int (*GetTotalRangs)();
    int (*GetNumberOfAvailableRangs)();

    // ---- Heads-up display.
    // The global message box takes the parameter block and opens (for the
    // prop, or none). Null: nothing.
    void (*ControlTextBoxShow)(ControlTextParameters* params, QEProp* prop);
    // The collection screen shows. Null: false.
    bool (*CollectionScreenActive)();
    // The opal counter collects a mission reward. Null: nothing.

    // ---- Menus.
    // Starts an autosave unless one runs. Null: nothing.
    void (*AutosaveActivate)();
    // The game is in the load-level state coming straight from the front
    // end. Null: false.
    bool (*LoadingFromFrontEnd)();
    // The wide-screen setting on the main view. Null: nothing.
    void (*EnableWideScreen)(bool bOn);

    // ---- Cutscenes.
    // A cutscene is playing. Null: false.
    bool (*CutsceneActive)();
    // The cutscene system holds a request. Null: false.
    bool (*CutsceneHoldsRequest)();
    // The cutscene system's state (0 idle, 7 unloading). Null: 0.
    int (*CutsceneState)();
    // Plays a mission cutscene. Null: nothing.
    void (*CutscenePlay)(CutsceneObject* cutscene);

    // ---- Music.
    // The "Death" sting, then the music resumes. Null: nothing.
    void (*PlayDeathSting)();

    // ---- Chunk streaming.
    // Queues a chunk to load (null: none named) without a requesting prop.
    // Null: nothing.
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
