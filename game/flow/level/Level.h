// The running level: its start-up, frame, shutdown and switching; its
// drawing through the chunk scene manager (the sky dome, then terrain groups
// and prop layers interleaved with the water pass so that what lies below
// the water surface is drawn before it and what lies above after it, the
// halves swapped while the camera is under water); its view parameters and
// fog; and the level records read from "levels.ini".
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Material;
class Model;
class QEIni;
struct ChunkInfo;
struct ChunkTerrain;
struct CutsceneInfo;
struct LevelInfo;
struct WorldInfo;

// The terrain draw callback of the level's chunks; overlay is the chunk's
// ChunkTerrain record for the model or null. An overlay draws with its own
// clip and fog planes and fog colour ("alpha": draw mode 5), then the
// level's view comes back.
void Level_DrawTerrain(Model* model, u16* visList, void* overlay);

// A fog: its planes and colour (red, green, blue, alpha, 0..1).
struct LevelFog {
    float nearPlane, farPlane;
    QEVector4 colour;
};

class Level {
public:
    // The view's projection, clip and fog planes and fog colour, and the
    // scene manager's prop distance factor, from the level; each frame
    // before drawing.
    static void ApplyViewParameters();
    // Draws the level through gb.pCamera (without one: the default
    // projection at the origin) into gb.pView: the sky dome, the layers in
    // the water order, shadows, weather, lens flare. Nothing but the
    // prop-group culling while a switch is pending.
    static void Draw();
    // The material fog colour of a fog colour: red x 255 in the lowest
    // byte, then green and blue, alpha x 128 in the top byte (truncated).
    static u32 FogColourWord(const QEVector4& colour);

    // The sky dome: the override, else the current level's environment
    // chunk's dome (its water dome while the camera is under water); null
    // when there is none. DrawEnvDome places it by the chunk's "camLock",
    // draws it and clears the depth buffer. EnvDomeChanged (the current
    // chunk's level changed) finds the dome's "r_sun" for the lens flare.
    static Model* GetEnvDome();
    static void DrawEnvDome();
    static void EnvDomeChanged();
    static Model* pEnvDomeOverride;
    static QEVector3 sunPos;
    static void* pLensFlare; // through gEffectServices; null without one

    // The captures asked for since the last Draw began (each copies the
    // frame buffer into "capture" when that material exists).
    static int captureCount;
    static Material* pCaptureMaterial;

    // Solid-layer shadow casters (see AddShadowCaster): Begin clears and
    // starts collecting, End stops and draws their shadow volumes.
    static void BeginShadowCasters();
    static void EndShadowCasters();

    // Shadow casters: models the solid layer draws this frame cast shadow
    // volumes from shadowLight (props add themselves as they draw; calls at
    // any other time are ignored). Beyond MAX_SHADOW_CASTERS a frame's
    // casters are left out.
    enum { MAX_SHADOW_CASTERS = 64 };
    static void AddShadowCaster(Model* model);
    static bool bShadows;
    static QEVector3 shadowLight;
    static float shadowLength; // how far volumes reach beyond their casters

    // The level's factor on the scene manager's prop distance factor.
    static float propDistanceScale;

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
    // Forgets a pending switch (as the level start and shut-down do).
    static void ClearSwitch();
    // The pending switch: set by every request, counted down by Update
    // (SWITCH_COUNTDOWN); null chunk: the main menu.
    enum { SWITCH_COUNTDOWN = 5 };
    static bool bSwitchPending;
    // While the chunks' props and the trigger props' active list update: no
    // chunk may unload then (the active list would keep freed triggers).
    static bool bUpdatingProps;
    static int switchCountdown;
    static ChunkInfo* pSwitchChunk;

    // View parameters (field of view in radians, clip planes) the in-game
    // drawing reads and a playing cutscene overrides; the projection's own
    // planes; the current level's fog planes.
    static float fov, clipNear, clipFar;
    static float projNear, projFar;
    static float defaultFogNear, defaultFogFar;
    static void SetProjectionToDefaults();

    // Fog: fog is the settled fog; while bFogBlending, fogCurrent moves
    // from fog to fogTarget over fogBlendTime seconds. A time of 0 or less
    // applies at once and ends a blend; the same target again changes
    // nothing; a new target restarts from the blended fog.
    static void SetTargetFog(float nearPlane, float farPlane, const QEVector4& colour, float seconds);
    // The current level record's fog as the target.
    static void SetDefaultFog(float seconds);
    // One step of the blend by the frame time (Update runs it twice).
    static void UpdateFog();
    static LevelFog fog, fogCurrent, fogTarget;
    static float fogBlend, fogBlendTime;
    static bool bFogBlending;

    // Under water the weather becomes the plankton type; out of it the
    // weather before the dive comes back (or stays off).
    static void UpdatePlankton();
    static int plankonType;     // -1: none
    static int oldWeatherType;  // -1: the weather was off

    // Depth of field (all four planes non-zero to apply) and the frame
    // capture drawn over by refracting materials.
    static void DOFSetPlanes(float a, float b, float c, float d);
    static void DOFGetPlanes(float* a, float* b, float* c, float* d);
    static void DOFApplyEffect();
    static float dofPlanes[4];
    static void LockCaptureMaterial();
    static void ReleaseCaptureMaterial();
    // Held only so that these two materials stay loaded while the level
    // runs.
    static Material* pHackMaterial1;
    static Material* pHackMaterial2;

    // ---- The level records (game/flow/level/LevelInfo.h) and their lookups.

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

    // The level-wide props and descriptors into gb by name (null for a
    // name no loaded chunk defines); the drop shadow to the critters.
    static void ResolveGameSpecificProps();

    static LevelInfo* pLevelInfo;
    static ChunkInfo* pChunkInfo; // the global chunk's record first
    static WorldInfo* pWorldInfo;
    static ChunkTerrain* pChunkTerrain;
    static int levelInfoCount, chunkInfoCount, chunkTerrainCount;
    static int levelInfoAllocCount, chunkInfoAllocCount, chunkTerrainAllocCount;
    static QEIni* pGlobalLevelIni;
    static QEIni* pGlobalModelIni;
};

