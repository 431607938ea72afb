// The one record of the player's progress and settings, and the save image
// made of it. The record keeps native fields; the image is written and read
// field by field, big-endian, in this order:
//   0    240 header (offsets in GameData.cpp)
//   240  144 saved chunks
//   384  88 per level, in level order
//        24 per mission, 16 per item, an 8-byte trailer
//        the seven collectable sets: bit set, collected, total, used
//        4 + 28 per stone collector
// The image carries no version of its own: an image is read only when its
// length is what the data now loaded gives (GetGameDataSize).
//
// Main thread only.
#pragma once

#include "game/flow/records/CameraData.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "platform/types.h"

struct ChunkInfo;
class QEIni;

struct GameSettings {
    enum { AUDIO_MONO = 1, AUDIO_STEREO = 2, AUDIO_SURROUND = 3 };
    s32 audioMode;
    f32 soundVolume;
    f32 musicVolume;
    u8 bWideScreen;
    s32 reserved32;
    s32 reserved36;
    u8 bRumble;
    s32 heroConfig; // the hero's control configuration (the pad configuration)
    s32 cartConfig[2];
    s32 planeConfig[2];
    s32 kartCameraDistance[2];
    u8 reserved72;
    u8 bSubtitles;
    s32 reserved76;

    void SetDefaults();
};

struct GameDataHeader {
    enum { IMAGE_SIZE = 240, ARENA_COUNT = 8 };
    s32 completion;
    f32 playTime;
    s32 opalCount;
    s32 reserved12;
    GameSettings settings;
    CameraData cameraData;
    GameDDA dda;
    s32 heroHitCount;
    s32 currentRangType;
    s32 prevRangType;
    s32 reserved196;
    u32 shopsVisited; // bit n-1: shop n has played its first-visit scene
    s32 reserved204;
    f32 arenaBests[ARENA_COUNT];

    void Write(u8* out) const;
    void Read(const u8* in);
};

class CollectableData {
public:
    void Setup(int total);
    void Free();
    void Clear();
    bool GetCollected(int i) const;
    // Counts a bit once.
    void SetCollected(int i);
    int GetDataSize() const { return bitSetSize + 12; }
    int WriteData(u8* out) const;
    // The bit set with this kind's size, then collected, total and used. A
    // loaded total beyond the bit set is clamped to it.
    int ReadData(const u8* in);

    u32* bits = nullptr;
    s32 total = 0;
    s32 collected = 0;
    s32 used = 0;
    s32 bitSetSize = 0;
};

class GameData {
public:
    enum Collectable {
        COLLECT_DIRIZO_BERRIES,
        COLLECT_DODUZ,
        COLLECT_PICKUP_FRAME,
        COLLECT_NUVEXIUM_ORB,
        COLLECT_VIDUV,
        COLLECT_DISGUISED_FRILL,
        COLLECT_RADIZU_STONE,
        COLLECT_KINDS,
    };
    static const int kCollectableTotals[COLLECT_KINDS];
    static const char* const kCollectableNames[COLLECT_KINDS];
    static const char* const kArenaMissionNames[GameDataHeader::ARENA_COUNT];
    static constexpr float NO_ARENA_BEST = -3.4028235e38f;

    GameData();

    static void ModuleInit();
    static GameData* GetInstance();

    // Settings, level data, camera settings, difficulty, missions, stones,
    // collectables; then the arena bests into the missions.
    void Init();
    // The same with the two files already open (either may be null: none).
    void InitFrom(QEIni* missionIni, QEIni* stoneIni);
    // Frees what Init allocated (tests, tools); the record is as built.
    void Deinit();
    // A new game: progress cleared; settings, camera settings, difficulty,
    // arena bests and the reserved words at 12 and 196 kept.
    void ClearData();

    GameSettings* GetGameSettings() { return &header.settings; }
    CameraData* GetCameraData() { return &header.cameraData; }
    GameDDA* GetDDA() { return &header.dda; }
    MissionData* GetMissionData() { return &missionData; }
    SavedChunkData* GetSavedChunkData() { return &savedChunks; }
    RadizuStoneManager* GetStoneManager() { return &stones; }
    CollectableData* GetCollectableData(int kind) { return &collectables[kind]; }

    // A negative level: the current chunk's level, or null when it has none
    // (the world chunk).
    LevelData* GetLevelData(int level);
    int GetLevelDataSize() const { return LevelData::IMAGE_SIZE * levelCount; }
    void SetCurrentChunk(ChunkInfo* chunk);
    ChunkInfo* GetCurrentChunk() const { return pCurrentChunk; }
    ChunkInfo* GetPreviousChunk() const { return pPreviousChunk; }

    int GetOpalCount() const { return header.opalCount; }
    int GetCollectedMax(int kind) const { return collectables[kind].total; }
    int GetCollectedCount(int kind) const { return collectables[kind].collected; }
    void AddCollectedCount(int kind, int n) { collectables[kind].collected += n; }
    void AddCollectedUsed(int kind, int n) { collectables[kind].used += n; }
    int GetCollectedAvailable(int kind) const;

    void IncHeroHitCount(int n);
    void IncEnemyKills(int n);
    void StartDDA(int type) { header.dda.activeType = type; }
    void StopDDA() { header.dda.activeType = GameDDA::DDA_INGAME; }
    float GetCurrentDDALevel() const { return header.dda.GetValue(); }

    int GetCurrentHeroBoomerangType() const { return header.currentRangType; }
    void SetCurrentHeroBoomerangType(int t);

    float GetRadizuArenaSaveData(int missionId) const;
    void SetRadizuArenaSaveData(int missionId, float value);

    int GetGameCompletePercent() const;
    void UpdateDataHeader() { header.completion = GetGameCompletePercent(); }
    // "<date>, <n>% Complete" in out (at most size bytes, terminated).
    void GetSaveGameDescription(char* out, int size) const;

    int GetGameDataSize() const;
    // Writes GetGameDataSize() bytes; returns that.
    int CopyFromGameData(void* buffer);
    // Reads an image back and applies its settings. An image whose length is
    // not GetGameDataSize() is refused (false, the record unchanged).
    bool CopyToGameData(const void* buffer, int length);

    GameDataHeader header;
    LevelData* pLevelData = nullptr;
    s32 levelCount = 0;
    ChunkInfo* pCurrentChunk = nullptr;
    ChunkInfo* pPreviousChunk = nullptr;
    u8 bLevelDataReady = 0;
    u8 bMissionDataReady = 0;
    MissionData missionData;
    CollectableData collectables[COLLECT_KINDS];
    RadizuStoneManager stones;
    SavedChunkData savedChunks;
    s32 arenaMissionIds[GameDataHeader::ARENA_COUNT];

private:
    void ApplyArenaBests();
    void ApplySettings();
    static bool bModuleInit;
};

GameData* GetGameData();
