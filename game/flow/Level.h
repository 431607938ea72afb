// The level's drawing through the chunk scene manager: the visibility pass,
// then terrain groups and prop layers interleaved with the water pass so
// that what lies below the water surface is drawn before it and what lies
// above after it (the two halves swap while the camera is under water).
//
// Main thread only.
#pragma once

#include "engine/core/QEVector.h"

class Model;
class QEIni;
struct ChunkInfo;
struct ChunkTerrain;
struct CutsceneInfo;
struct LevelInfo;
struct WorldInfo;

class Level {
public:
    // Sets the scene manager's prop distance scale from the level; each
    // frame before drawing.
    static void ApplyViewParameters();
    // Draws every ready chunk through the current view; after the solid
    // layer, the shadows of the casters it drew.
    static void Draw();

    // Shadow casters: models the solid layer draws this frame cast shadow
    // volumes from shadowLight (props add themselves as they draw; calls at
    // any other time are ignored). Beyond MAX_SHADOW_CASTERS a frame's
    // casters are left out.
    enum { MAX_SHADOW_CASTERS = 64 };
    static void AddShadowCaster(Model* model);
    static bool bShadows;
    static QEVector3 shadowLight;
    static float shadowLength; // how far volumes reach beyond their casters

    // The level's prop distance scale.
    static float propDistanceScale;
    // The camera's under-water test. There are no water volumes yet, so
    // nothing sets it and the camera is always above water.
    static bool bCameraUnderWater;

    // ---- The level records (game/flow/LevelInfo.h) and their lookups.

    // Opens "levels.ini" and "global.model" (kept for the whole run) and
    // reads the records; once at start-up. A missing levels.ini gives
    // empty tables.
    static void InitModule();
    // Reads the records from pGlobalLevelIni in two passes (count, then one
    // zero-filled block, then fill) and resolves the names. A file that
    // breaks a limit the chunk streaming relies on (chunkCount outside
    // 1..4, a zero heap for a slot that has one, a chain of links that
    // comes round, a level or chunk without a name) is refused: false, a
    // message (GetLoadError), and empty tables.
    static bool InitLevelInfo();
    // The next record of the block, its index stored; null past the count.
    static LevelInfo* AllocLevelInfo();
    static ChunkInfo* AllocChunkInfo();
    static ChunkTerrain* AllocChunkTerrain();
    // Frees the tables (the game keeps them for the whole run; tests and
    // tools read several files in turn).
    static void FreeLevelInfo();
    // Why the last read was refused; "" when it was not.
    static const char* GetLoadError();

    static WorldInfo* GetWorldInfo();
    // The first level for null; null after the last.
    static LevelInfo* GetNextLevel(LevelInfo* level);
    // Ignoring case, over every record; null when absent.
    static LevelInfo* GetLevelByName(const char* name);
    static ChunkInfo* GetChunkByName(const char* name);
    // File order across levels (null: the first record, the global chunk),
    // never a level's environment chunk; null after the last.
    static ChunkInfo* GetNextChunk(ChunkInfo* chunk);
    // Chunk by chunk, then level by level; null starts at the first.
    static CutsceneInfo* GetNextCutscene(CutsceneInfo* cutscene);

    static LevelInfo* pLevelInfo;
    static ChunkInfo* pChunkInfo; // the global chunk's record first
    static WorldInfo* pWorldInfo;
    static ChunkTerrain* pChunkTerrain;
    static int levelInfoCount, chunkInfoCount, chunkTerrainCount;
    static int levelInfoAllocCount, chunkInfoAllocCount, chunkTerrainAllocCount;
    static QEIni* pGlobalLevelIni;
    static QEIni* pGlobalModelIni;
};

