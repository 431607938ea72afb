// The world, level and chunk records: everything "levels.ini" says about the
// game's levels, read once at start-up (Level::InitModule) into one
// zero-filled block and kept for the whole run. Strings point into the
// level ini, which stays loaded as long as the records.
//
// File shape: a top-level "global" line whose sub-lines are world keys; a
// "level <name>" line per level whose sub-lines are level keys and
// "chunk <name>" lines, whose sub-lines are chunk keys and "overlay <model>"
// lines. Unknown keys are ignored; level and chunk names compare ignoring
// case. The engine reads the same chunk blocks for its own keys ("overlay*",
// "ground", "fftwater*"): an "overlay" line gives the engine a terrain model
// and, only when it has sub-lines, the game an overlay fog record here.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/flow/messages/EventMessage.h"
#include "platform/types.h"

class Model;
class QELevelChunk;
struct QEIniLine;
struct ChunkInfo;
struct LevelInfo;

// "2.5 mb", "512 kb", "100 bytes" (units ignore case; the product truncated
// toward zero), "default" (any case: def), else the text's leading integer.
// A unit word of more than 11 letters is no unit. Null text gives def.
int SizeToInt(const char* text, int def);

// Three directional lights and the ambient light of a world or a level.
struct LevelLights {
    QEVector4 col[3];
    QEVector3 dir[3];
    QEVector4 ambient;
};

// A chunk's cutscene record. The cutscene system fills the lists; the
// records here only walk them (Level::GetNextCutscene).
struct CutsceneInfo {
    const char* name;
    const char* shopId; // empty or null: the cutscene belongs to no shop
    u8 bPreload;
    CutsceneInfo* pNext; // the next cutscene of the same chunk
};

// One "overlay" block with sub-lines: the fog and clip planes the level's
// terrain callback uses while it draws that overlay terrain model.
struct ChunkTerrain {
    const char* name; // the terrain model
    QEVector4 fogCol;
    f32 fogNear;
    f32 fogFar;
    u8 bFogAlpha; // "fogCol alpha"
    f32 clipNear;
    f32 clipFar;
    ChunkTerrain* pNext;
};

struct WorldInfo {
    enum { SIZE_GLOBAL, SIZE_ENVIRONMENT, SIZE_CUTSCENE, SIZE_LEVEL };         // chunkSizes, chunkHeapSizes
    enum { SOUNDS_GLOBAL, SOUNDS_ENVIRONMENT, SOUNDS_CUTSCENE };               // soundCounts
    enum { SOUND_TOTAL, SOUND_GLOBAL, SOUND_ENVIRONMENT, SOUND_CUTSCENE, SOUND_STRING_CACHE }; // soundSizes

    f32 terrainMaxDrawDist;
    s32 maxParticles;
    f32 minFadingPropAlpha;
    u8 bShowCheatButtons;
    u8 bShowPosButton;
    u8 bShowCutscenes;
    f32 enemyHitpointsScale;
    f32 mipBias;
    LevelInfo* pLevels;       // in file order
    ChunkInfo* pGlobalChunk;  // "world"
    f32 availableFrameTime;   // sixtieths of a second
    const char* defaultSaveLevel;
    s32 chunkSizes[4];        // bytes
    s32 chunkHeapSizes[4];    // the same values
    s32 soundCounts[3];
    s32 soundSizes[5];        // bytes
    f32 masterMusicVolume;
    f32 masterSoundVolume;
    f32 cutsceneMusicVolume;  // masterMusicVolume x musicMultiplierForCutscene
    f32 musicMultiplierForCutscene;
    f32 maxSndDistForMultiPlayerRace;
    LevelLights lights;
    f32 clipNear;
    f32 clipFar;

    // The key defaults; the first chunk record becomes the global chunk.
    // The level list is left as it is.
    void Init();
    bool LoadLine(const QEIniLine* line);
    // Clears *pCutscenesEnabled when "bShowCutscenes" is false, computes the
    // cutscene music volume and writes "mipBias" into the engine defaults.
    void LoadDone();
    // True when the field is key: the size goes to *out and, when given,
    // *out2; "default" gives def.
    bool LoadSize(const QEIniLine* line, const char* key, s32* out, s32* out2, int def);
    void AddLevelInfo(LevelInfo* level);

    // What each of levelSlots level slots gets: an equal share of the level
    // heap bytes, of the sound bytes and of the sound ids the global,
    // environment and cutscene budgets leave; a budget spent past the total
    // gives 0, never less.
    void GetLevelSlotShares(int levelSlots, int* heapBytes, int* soundBytes, int* soundIds) const;

    // The flag LoadDone clears, set by whoever owns it (the game's globals)
    // before the records are read; null: none.
    static bool* pCutscenesEnabled;
};

struct LevelInfo {
    enum { MAX_START_CHUNKS = 3, MAX_CHUNK_SLOTS = 4 };

    s32 index; // place of the level block in the file, from 0
    const char* name;
    const char* category;
    s32 titleId;
    const char* bossCameo;
    const char* levelMap;
    u8 bShowInLevelMenu;
    u8 bBossLevel;
    u8 bHubLevel;
    u8 bStartLevel;
    u8 bLockedOut;
    u8 bRaceLevel;
    u8 bDadadaLevel;
    u8 bOverWorldLevel;
    u8 bCreditsLevel;
    u8 bUpdateAvailMissions;
    u8 bEnemiesPullCameraOut;
    u8 bAllowExitLevel;
    u8 bArena;
    s32 chunkCount; // level chunk slots, 1..MAX_CHUNK_SLOTS
    const char* saveLevel;
    QEVector3 worldMin; // set from the loaded terrain, not the file
    QEVector3 worldMax;
    QEVector3 worldCentre;
    f32 levelMusicDelayTime;
    f32 levelMusicPrevFadeOutTime;
    f32 terrainMaxDrawDist;
    u8 bHasRaceMap;
    f32 raceMapScaleX;
    f32 raceMapScaleZ;
    f32 raceMapOffsetY;
    f32 raceMapOffsetX;
    f32 raceMapYaw;
    LevelLights lights;
    QEVector4 fogCol;
    f32 fogNear;
    f32 fogFar;
    f32 clipNear;
    f32 clipFar;
    QEVector3 windDir;
    f32 propDistMult;
    ChunkInfo* pStartChunks[MAX_START_CHUNKS]; // set by Resolve
    ChunkInfo* pEnvChunk;                      // set by LoadDone
    ChunkInfo* pChunks;                        // in file order
    WorldInfo* pWorld;
    LevelInfo* pNext;
    // The names until they are resolved.
    const char* startChunkNames[MAX_START_CHUNKS];
    const char* envChunkName;

    // Defaults; clip planes and lights are the world's as they stand.
    void Init();
    bool LoadLine(const QEIniLine* line);
    void LoadDone();
    // The start chunks, then each chunk's link and alias. False (with the
    // reason in Level::GetLoadError) when a chain of links comes round.
    bool Resolve();
    void AddChunkInfo(ChunkInfo* chunk);
    // Among this level's chunks only; null when none.
    ChunkInfo* GetChunkByName(const char* chunkName) const;
};

struct ChunkInfo {
    enum { CLASS_GLOBAL = 0, CLASS_LEVEL = 1, CLASS_ENVIRONMENT = 2 };
    enum { CAMLOCK_NONE = 0, CAMLOCK_ALL = 1, CAMLOCK_HORIZONTAL = 2 };

    const char* name; // also the chunk file's name
    const char* saveLevel;
    LevelInfo* pLevel; // null for the global chunk
    ChunkInfo* pNext;  // the next chunk of the level
    s32 sizeClass;
    CutsceneInfo* pCutscenes;
    s32 sfxLimit; // -1: no limit
    const char* music;
    u8 bDontPlayMusic;
    u8 bHasCarts;
    u8 bVisited;
    u8 bCutscenesDone;
    QEVector3 offset; // where an alias shows its chunk's data
    const char* envDome;
    const char* envDomeWater;
    Model* pEnvDomeModel;
    Model* pEnvDomeWaterModel;
    s32 camLock;
    f32 terrainMaxDrawDist;
    QELevelChunk* pLevelChunk; // the engine slot holding the chunk, or null
    ChunkInfo* pLink;
    ChunkInfo* pAlias;
    ChunkInfo* pAliasingChunk; // the chunk whose "alias" names this one
    ChunkTerrain* pOverlays;   // in reverse file order
    s32 msgMemSize;            // message pool bytes; -1: the default
    MemPool msgPool;           // reserved while the chunk is loaded
    // The names until they are resolved.
    const char* linkName;
    const char* aliasName;

    void Init();
    bool LoadLine(const QEIniLine* line);
    bool LoadTerrain(const QEIniLine* line);
    void LoadDone() {}
    void Resolve();
    QELevelChunk* GetLevelChunk() const { return pLevelChunk; }
    ChunkInfo* GetAliasingChunkInfo() const { return pAliasingChunk; }
    // Stamps the slot's last use with the game clock; marks it visited.
    void Use();
    // On: Use, and the level chunk drawn, updated and colliding; off: none.
    void Enable(bool bOn);
    // The environment domes' models ("envDome", "envDomeWater").
    void InitEnv();
    void DeinitEnv();
    // Hands each overlay record to its terrain model, and takes them back.
    void Initialise();
    void Deinitialise();
};
