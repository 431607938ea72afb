// The level's drawing through the chunk scene manager: the visibility pass,
// then terrain groups and prop layers interleaved with the water pass so
// that what lies below the water surface is drawn before it and what lies
// above after it (the two halves swap while the camera is under water).
//
// Main thread only.
#pragma once

#include "engine/core/QEVector.h"
#include "platform/types.h"

class Model;
class QEIni;
struct ChunkInfo;
struct ChunkTerrain;
struct CutsceneInfo;
struct LevelInfo;
struct WorldInfo;

// The terrain draw callback of the level's chunks; draws the model plainly
// until the level's overlay fog is drawn.
void Level_DrawTerrain(Model* model, u16* visList, void* userData);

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

    // ---- The running level (one at a time): start-up in the loader's
    // order, shutdown, the frame, switching. MenuOptions: 0 none, 1 the
    // race results screen, 2 race results on the loading screen.
    static void Init();
    static void LoadGlobalResources();
    static void CreateNormalResources();
    static void FinaliseResources();
    static void Deinit();
    static void FreeGlobalResources();
    static void FreeTempMemory();
    static void Update();
    static void SwitchTo(ChunkInfo* chunk, int option);
    static void SwitchTo(LevelInfo* level, int option);
    static bool IsSwitchPending();

    // View parameters (field of view in radians, clip planes) the in-game
    // drawing reads and a playing cutscene overrides.
    static float fov, clipNear, clipFar;
    static void SetProjectionToDefaults();
    // Depth of field (all four planes non-zero to apply) and the frame
    // capture drawn over by refracting materials.
    static void DOFSetPlanes(float a, float b, float c, float d);
    static void DOFGetPlanes(float* a, float* b, float* c, float* d);
    static void DOFApplyEffect();
    static void LockCaptureMaterial();
    static void ReleaseCaptureMaterial();

    // ---- The level records (game/flow/LevelInfo.h) and their lookups.

    // Opens "levels.ini" and "global.model" (kept for the whole run) and
    // reads the records; once at start-up. A missing levels.ini gives
    // empty tables.
    static void InitModule();
    // Frees the records and closes both files (tests and tools that start
    // the game's modules more than once).
    static void DeinitModule();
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

    // The chunk manager's current chunk; its level, else the level to load;
    // that level's name. Null (the name "") without a chunk manager.
    static ChunkInfo* GetCurrentChunk();
    static LevelInfo* GetCurrentLevel();
    static const char* GetLevelName();
    // The world bounds of the chunk's level (null: the current chunk's)
    // from the terrain of the ready slots holding its chunks.
    static void SetupWorldMinMax(ChunkInfo* chunk);

    // What the chunk manager asks of the running level. The fog the level
    // moves to (its drawing takes it up with the level object); the
    // environment dome's choice and the game's own prop look-ups come with
    // the level object.
    static void SetTargetFog(const QEVector4& colour, float nearPlane, float farPlane, float seconds);
    static void EnvDomeChanged();
    static void ResolveGameSpecificProps();
    static QEVector4 targetFogCol;
    static float targetFogNear, targetFogFar, targetFogSeconds;

    static LevelInfo* pLevelInfo;
    static ChunkInfo* pChunkInfo; // the global chunk's record first
    static WorldInfo* pWorldInfo;
    static ChunkTerrain* pChunkTerrain;
    static int levelInfoCount, chunkInfoCount, chunkTerrainCount;
    static int levelInfoAllocCount, chunkInfoAllocCount, chunkTerrainAllocCount;
    static QEIni* pGlobalLevelIni;
    static QEIni* pGlobalModelIni;
};

