/*
 * Owns the single game record: header, levels, missions, stones, collectables and saved chunks,
 * and converts it to and from one save image. InitFrom builds the parts, and the two ready flags
 * tell ClearData which of them exist. CopyFromGameData and CopyToGameData walk the same sequence
 * of blocks, and GetGameDataSize adds up their sizes, so a change to one needs the same change in
 * the other two. After a load the settings are pushed to sound, rumble, controls and view, and the
 * arena bests to the missions.
 */
#include "game/flow/level/ChunkManager.h"
#include "game/flow/records/GameData.h"

#include <stdio.h>
#include <string.h>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QERumble.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/Sound.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/records/ProgressServices.h"
#include "game/flow/services/Tools.h"
#include "platform/os.h"

ProgressServices gProgressServices = {MasterMusicBox_PlayDeathSting, ChunkManager_QueueChunk};
void (*gpGetSavedChunkState)(SavedChunkState* out) = ChunkManager_GetSavedChunkState;

// The totals decide the size of each bit set and so the length of the save image. Raising 30 to 33
// would add one 4-byte word, and CopyToGameData would then refuse images written before the
// change.
const int GameData::kCollectableTotals[COLLECT_KINDS] = {10, 40, 120, 30, 6, 25, 93};
const char* const GameData::kCollectableNames[COLLECT_KINDS] = {
    "DirizoBerries", "Doduz", "PickupFrame", "NuvexiumOrb", "Viduv", "DisguisedFrill", "RadizuStone"};
const char* const GameData::kArenaMissionNames[GameDataHeader::ARENA_COUNT] = {"M52", "M53", "M55", "M56",
                                                                               "M58", "M59", "M61", "M62"};
bool GameData::bModuleInit = false;

namespace {

GameData sGameData;

void PutF(u8* p, f32 v) {
    u32 u;
    memcpy(&u, &v, 4);
    StoreBE32(p, u);
}

void PutS(u8* p, s32 v) { StoreBE32(p, (u32)v); }
s32 GetS(const u8* p) { return (s32)BE32(p); }

float Volume(float v) {
    // Written as a negation so that NaN, which fails every comparison, becomes silence as well.
    if (!(v >= 0.0f)) {
        return 0.0f;
    }
    return v > 1.0f ? 1.0f : v;
}

} // namespace

GameData* GameData::GetInstance() { return &sGameData; }
GameData* GetGameData() { return &sGameData; }
MissionData* GetMissionData() { return &sGameData.missionData; }
RadizuStoneManager* GetRadizuStoneManager() { return &sGameData.stones; }
CameraData* GetCameraData() { return &sGameData.header.cameraData; }

// ---------------------------------------------------------------- header

void GameSettings::SetDefaults() {
    const WorldInfo* world = Level::GetWorldInfo();
    audioMode = AUDIO_MONO;
    soundVolume = world ? world->masterSoundVolume : 1.0f;
    musicVolume = world ? world->masterMusicVolume : 1.0f;
    bWideScreen = 0;
    reserved32 = reserved36 = 0;
    bRumble = 1;
    heroConfig = 0;
    cartConfig[0] = cartConfig[1] = 0;
    planeConfig[0] = planeConfig[1] = 0;
    kartCameraDistance[0] = kartCameraDistance[1] = 1;
    reserved72 = 0;
    bSubtitles = 1;
    reserved76 = 0;
}

void GameDataHeader::Write(u8* out) const {
    memset(out, 0, IMAGE_SIZE); // the padding areas too
    PutS(out + 0, completion);
    PutF(out + 4, playTime);
    PutS(out + 8, opalCount);
    PutS(out + 12, reserved12);
    PutS(out + 16, settings.audioMode);
    PutF(out + 20, settings.soundVolume);
    PutF(out + 24, settings.musicVolume);
    out[28] = settings.bWideScreen;
    PutS(out + 32, settings.reserved32);
    PutS(out + 36, settings.reserved36);
    out[40] = settings.bRumble;
    PutS(out + 44, settings.heroConfig);
    PutS(out + 48, settings.cartConfig[0]);
    PutS(out + 52, settings.cartConfig[1]);
    PutS(out + 56, settings.planeConfig[0]);
    PutS(out + 60, settings.planeConfig[1]);
    PutS(out + 64, settings.kartCameraDistance[0]);
    PutS(out + 68, settings.kartCameraDistance[1]);
    out[72] = settings.reserved72;
    out[73] = settings.bSubtitles;
    PutS(out + 76, settings.reserved76);
    // The camera block fills bytes 80 to 111 and the difficulty block 112 to 183, so neither may
    // grow without moving every field behind it.
    cameraData.Write(out + 80);
    dda.Write(out + 112);
    PutS(out + 184, heroHitCount);
    PutS(out + 188, currentRangType);
    PutS(out + 192, prevRangType);
    PutS(out + 196, reserved196);
    StoreBE32(out + 200, shopsVisited);
    PutS(out + 204, reserved204);
    for (int i = 0; i < ARENA_COUNT; i++) {
        PutF(out + 208 + 4 * i, arenaBests[i]);
    }
}

// Mirrors Write offset by offset. Values are taken as they stand; volumes, for instance, are
// clamped later in ApplySettings.
void GameDataHeader::Read(const u8* in) {
    completion = GetS(in + 0);
    playTime = BEF32(in + 4);
    opalCount = GetS(in + 8);
    reserved12 = GetS(in + 12);
    settings.audioMode = GetS(in + 16);
    settings.soundVolume = BEF32(in + 20);
    settings.musicVolume = BEF32(in + 24);
    settings.bWideScreen = in[28];
    settings.reserved32 = GetS(in + 32);
    settings.reserved36 = GetS(in + 36);
    settings.bRumble = in[40];
    settings.heroConfig = GetS(in + 44);
    settings.cartConfig[0] = GetS(in + 48);
    settings.cartConfig[1] = GetS(in + 52);
    settings.planeConfig[0] = GetS(in + 56);
    settings.planeConfig[1] = GetS(in + 60);
    settings.kartCameraDistance[0] = GetS(in + 64);
    settings.kartCameraDistance[1] = GetS(in + 68);
    settings.reserved72 = in[72];
    settings.bSubtitles = in[73];
    settings.reserved76 = GetS(in + 76);
    cameraData.Read(in + 80);
    dda.Read(in + 112);
    heroHitCount = GetS(in + 184);
    currentRangType = GetS(in + 188);
    prevRangType = GetS(in + 192);
    reserved196 = GetS(in + 196);
    shopsVisited = BE32(in + 200);
    reserved204 = GetS(in + 204);
    for (int i = 0; i < ARENA_COUNT; i++) {
        arenaBests[i] = BEF32(in + 208 + 4 * i);
    }
}

// ----------------------------------------------------------- collectables

void CollectableData::Setup(int t) {
    // Freeing first lets Setup run again on a kind that already has a bit set.
    Free();
    total = t;
    // Rounds up to whole 32-bit words: a total of 40 gives 8 bytes and 93 gives 12.
    bitSetSize = 4 * ((t + 31) / 32);
    bits = QEHeap_NewZeroedArray<u32>(bitSetSize / 4);
    Clear();
}

void CollectableData::Free() {
    delete[] (u8*)bits;
    bits = nullptr;
    bitSetSize = 0;
    total = collected = used = 0;
}

void CollectableData::Clear() {
    if (bits) {
        memset(bits, 0, (size_t)bitSetSize);
    }
    collected = 0;
    used = 0;
}

bool CollectableData::GetCollected(int i) const {
    if (!bits || i < 0 || i >= bitSetSize * 8) {
        return false;
    }
    // Index 40 is bit 8 of word 1.
    return (bits[i / 32] >> (i % 32)) & 1u;
}

void CollectableData::SetCollected(int i) {
    if (!bits || i < 0 || i >= bitSetSize * 8) {
        return;
    }
    const u32 bit = 1u << (i % 32);
    // The count moves only when the bit was clear, so collecting the same object twice counts
    // once. It stops at the maximum because a loaded image can hold any number.
    if (!(bits[i / 32] & bit)) {
        bits[i / 32] |= bit;
        collected += collected < 2147483647 ? 1 : 0;
    }
}

// The layout is the bit set followed by collected, total and used, 4 bytes each. ReadData finds
// the three counters through bitSetSize, so Setup must have run with the same total before a load.
int CollectableData::WriteData(u8* out) const {
    for (int w = 0; w < bitSetSize / 4; w++) {
        StoreBE32(out + 4 * w, bits ? bits[w] : 0u);
    }
    u8* p = out + bitSetSize;
    PutS(p + 0, collected);
    PutS(p + 4, total);
    PutS(p + 8, used);
    return GetDataSize();
}

int CollectableData::ReadData(const u8* in) {
    for (int w = 0; bits && w < bitSetSize / 4; w++) {
        bits[w] = BE32(in + 4 * w);
    }
    const u8* p = in + bitSetSize;
    collected = GetS(p + 0);
    total = GetS(p + 4);
    used = GetS(p + 8);
    // A larger total would let SetCollected write past the bit set.
    if (total > bitSetSize * 8) {
        OSReport("GameData: a saved collectable total of %d is beyond its %d bits; clamped\n", (int)total,
                 bitSetSize * 8);
        total = bitSetSize * 8;
    } else if (total < 0) {
        total = 0;
    }
    return GetDataSize();
}

// -------------------------------------------------------------- the record

GameData::GameData() {
    // Must come before the assignments below. It also gives a zero start to header fields that
    // ClearData does not touch, such as the arena bests, and it wipes the camera defaults, which
    // are then set again.
    memset((void*)&header, 0, sizeof(header));
    header.reserved12 = 2;
    header.cameraData.ClearData();
    // Both flags must be down before ClearData, which would otherwise walk levels and reset
    // missions that are not built yet.
    bLevelDataReady = 0;
    bMissionDataReady = 0;
    ClearData();
    // arenaMissionIds runs parallel to header.arenaBests: the same index means the same arena in
    // both.
    for (int i = 0; i < GameDataHeader::ARENA_COUNT; i++) {
        MissionData_GetMissionIDNumber(kArenaMissionNames[i], &arenaMissionIds[i]);
    }
}

void GameData::ModuleInit() {
    sGameData.Init();
    bModuleInit = true;
}

void GameData::Init() {
    QEIni missionIni, stoneIni;
    const bool bMissions = MissionData_OpenPackagedIni("mission", "mission.ini", &missionIni);
    const bool bStones = MissionData_OpenPackagedIni("stoneabilities", "stoneabilities.ini", &stoneIni);
    if (!bMissions) {
        OSReport("GameData: no mission.ini; no missions, items or shops\n");
    }
    // A file that did not open is passed as null, and InitFrom then empties the part it would have
    // filled. Both ini objects stay open until the call returns.
    InitFrom(bMissions ? &missionIni : nullptr, bStones ? &stoneIni : nullptr);
    stoneIni.Deinit();
    missionIni.Deinit();
}

// The order matters: the stones are given the mission data, so missions come first, and
// ApplyArenaBests comes last because it walks the loaded missions. Calling this again replaces the
// level array.
void GameData::InitFrom(QEIni* missionIni, QEIni* stoneIni) {
    header.settings.SetDefaults();

    delete[] (u8*)pLevelData;
    levelCount = Level::levelInfoCount > 0 ? Level::levelInfoCount : 0;
    pLevelData = QEHeap_NewZeroedArray<LevelData>(levelCount);
    bLevelDataReady = 1;
    header.reserved196 = -1;
    for (int i = 0; i < levelCount; i++) {
        pLevelData[i].ClearData();
        pLevelData[i].Init();
    }

    header.cameraData.ClearData();
    header.dda.Init();
    if (missionIni) {
        missionData.InitFromIni(missionIni);
    } else {
        missionData.Deinit();
    }
    if (stoneIni) {
        stones.InitFromIni(stoneIni, &missionData);
    } else {
        stones.Deinit();
    }
    savedChunks.Init();

    for (int k = 0; k < COLLECT_KINDS; k++) {
        collectables[k].Setup(kCollectableTotals[k]);
    }
    bMissionDataReady = 1;
    ApplyArenaBests();
}

void GameData::Deinit() {
    delete[] (u8*)pLevelData;
    pLevelData = nullptr;
    levelCount = 0;
    bLevelDataReady = 0;
    bMissionDataReady = 0;
    missionData.Deinit();
    stones.Deinit();
    for (int k = 0; k < COLLECT_KINDS; k++) {
        collectables[k].Free();
    }
    savedChunks.Init();
    // The chunk pointers are borrowed, so they are only dropped here.
    pCurrentChunk = pPreviousChunk = nullptr;
}

void GameData::ApplyArenaBests() {
    for (int i = 0; i < missionData.GetMissionCount(); i++) {
        Mission* m = missionData.GetMission(i);
        const float best = GetRadizuArenaSaveData(m->id);
        // A best can only raise a mission's condition. With a condition of 50, a recorded best of
        // 62 makes it 62, while a best of 40 changes nothing.
        if (best > NO_ARENA_BEST && best > m->otherWinningCondition) {
            m->SetOtherWinningCondition(best);
        }
    }
}

// Resets progress but leaves settings, camera options, the difficulty tracker and the arena bests
// as they are. The constructor calls it too, before any level or mission exists, hence the flag
// checks.
void GameData::ClearData() {
    header.completion = 0;
    header.opalCount = 0;
    header.playTime = 0.0f;
    header.heroHitCount = 0;
    header.shopsVisited = 0;
    header.reserved204 = 0;
    for (int k = 0; k < COLLECT_KINDS; k++) {
        collectables[k].Clear();
    }
    header.currentRangType = 0;
    header.prevRangType = 0;
    if (bLevelDataReady) {
        for (int i = 0; i < levelCount; i++) {
            pLevelData[i].ClearData();
        }
    }
    if (bMissionDataReady) {
        missionData.Reset();
        stones.Reset();
        // Adds one purchase to each of the items i1 to i27 except i18 and i19, after the reset so
        // that it is not undone. Numbers without an item are skipped.
        if (gb.bAllRangs) {
            for (int n = 1; n <= 27; n++) {
                if (n == 18 || n == 19) {
                    continue;
                }
                char name[16];
                snprintf(name, sizeof(name), "i%d", n);
                int id;
                MissionData_GetMissionIDNumber(name, &id);
                if (Item* item = missionData.FindItem(id)) {
                    item->numPurchased += item->numPurchased < 2147483647 ? 1 : 0;
                }
            }
        }
    }
    pCurrentChunk = nullptr;
    pPreviousChunk = nullptr;
}

LevelData* GameData::GetLevelData(int level) {
    // Any negative level stands for the level of the current chunk. The result is null when there
    // is no such level or the index is past the array, so callers must check it.
    if (level < 0) {
        // The world chunk belongs to no level.
        if (!pCurrentChunk || !pCurrentChunk->pLevel) {
            return nullptr;
        }
        level = pCurrentChunk->pLevel->index;
    }
    return pLevelData && level < levelCount ? &pLevelData[level] : nullptr;
}

void GameData::SetCurrentChunk(ChunkInfo* chunk) {
    // Setting the same chunk twice makes previous and current equal.
    pPreviousChunk = pCurrentChunk;
    pCurrentChunk = chunk;
}

// 12 collected and 5 used leave 7, and more used than collected reads as 0. The subtraction is
// 64-bit because both numbers can come from an image. The kind is not checked, so it must be a
// valid index.
int GameData::GetCollectedAvailable(int kind) const {
    const CollectableData& c = collectables[kind];
    const long long available = (long long)c.collected - c.used;
    return available < 0 ? 0 : (available > 2147483647LL ? 2147483647 : (int)available);
}

void GameData::IncHeroHitCount(int n) {
    const long long v = (long long)header.heroHitCount + n;
    header.heroHitCount = v > 2147483647LL ? 2147483647 : (v < -2147483648LL ? (s32)-2147483648LL : (s32)v);
    // The header keeps one total over all contexts, while the tracker counts the same hits for its
    // active context and lowers or raises the difficulty value from there.
    header.dda.UpdateDDA(GameDDA::DDA_HERO_HIT, (float)n);
}

void GameData::IncEnemyKills(int n) { header.dda.UpdateDDA(GameDDA::DDA_ENEMY_KILL, (float)n); }

void GameData::SetCurrentHeroBoomerangType(int t) {
    header.prevRangType = header.currentRangType;
    header.currentRangType = t;
}

float GameData::GetRadizuArenaSaveData(int missionId) const {
    for (int i = 0; i < GameDataHeader::ARENA_COUNT; i++) {
        if (arenaMissionIds[i] == missionId) {
            return header.arenaBests[i];
        }
    }
    // Missions that are not arenas end here, which is how ApplyArenaBests passes over them.
    return NO_ARENA_BEST;
}

void GameData::SetRadizuArenaSaveData(int missionId, float value) {
    for (int i = 0; i < GameDataHeader::ARENA_COUNT; i++) {
        if (arenaMissionIds[i] == missionId) {
            header.arenaBests[i] = value;
        }
    }
}

// Works out four percentages and weights them 700 for missions, 75 for boomerangs, 25 for items
// and 200 for collectables, out of 1000. Each group guards against an empty total, which counts as
// 0 percent.
int GameData::GetGameCompletePercent() const {
    long long m = 0, g = 0;
    for (int i = 0; i < missionData.GetMissionCount(); i++) {
        const Mission* mission = missionData.GetMission(i);
        if (mission->IsType(0)) {
            m++;
            g += mission->ObjectGained() ? 1 : 0;
        }
    }
    const long long mp = m ? 100 * g / m : 0;

    long long bp = 0;
    // Without a hero this share stays 0, so the result can be up to 7.5 points lower than with
    // one.
    if (gHeroServices.HeroExists && gHeroServices.HeroExists()) {
        // Two are taken off both counts, so 2 available of 10 is 0 percent and 6 of 10 is 100 * 4
        // / 8 = 50. A service that is not set gives -2, which is raised to 0 below.
        long long t = (gHeroServices.GetTotalRangs ? gHeroServices.GetTotalRangs() : 0) - 2;
        long long a =
            (gHeroServices.GetNumberOfAvailableRangs ? gHeroServices.GetNumberOfAvailableRangs() : 0) - 2;
        t = t < 0 ? 0 : t;
        a = a < 0 ? 0 : a;
        bp = t ? 100 * a / t : 0;
    }

    long long n = 0;
    // The range covers six items, and the division by 6 below has to match it.
    for (int number = 150; number <= 155; number++) {
        char name[8];
        snprintf(name, sizeof(name), "i%d", number);
        int id;
        MissionData_GetMissionIDNumber(name, &id);
        const Item* item = missionData.FindItem(id);
        n += item && item->ObjectGained() ? 1 : 0;
    }
    const long long ip = 100 * n / 6;

    long long c = 0, total = 0;
    // The loop relies on these kinds having consecutive indexes. It divides by the constant
    // totals, not by the total field, which a load can overwrite.
    for (int k = COLLECT_DIRIZO_BERRIES; k <= COLLECT_VIDUV; k++) {
        c += collectables[k].collected;
        total += kCollectableTotals[k];
    }
    const long long cp = total ? 100 * c / total : 0;

    // Shares of 50, 40, 33 and 25 give (35000 + 3000 + 825 + 5000) / 1000 = 43. Every division
    // rounds down, so 100 needs all four shares to be full.
    long long result = (700 * mp + 75 * bp + 25 * ip + 200 * cp) / 1000;
    // Counts from a damaged image cannot show more than complete.
    return (int)(result < 0 ? 0 : (result > 100 ? 100 : result));
}

void GameData::GetSaveGameDescription(char* out, int size) const {
    TimerInfo now;
    Timer_GetSystemTime(&now);
    // The date lives in a rotating buffer: copied out at once.
    char date[32];
    snprintf(date, sizeof(date), "%s", Tools_GetDateString(&now));
    snprintf(out, (size_t)size, "%s, %d%% Complete", date, GetGameCompletePercent());
}

// The size depends on the loaded levels, missions and stones, so it is only meaningful after Init.
int GameData::GetGameDataSize() const {
    int size = (int)GameDataHeader::IMAGE_SIZE + (int)SavedChunkData::IMAGE_SIZE + (int)LevelData::IMAGE_SIZE * levelCount;
    size += missionData.GetSaveSize();
    for (int k = 0; k < COLLECT_KINDS; k++) {
        size += collectables[k].GetDataSize();
    }
    size += stones.GetSaveSize();
    return size;
}

// The buffer must hold at least GetGameDataSize() bytes, since no length is passed. Each part
// returns how far it wrote, and the sum is returned.
int GameData::CopyFromGameData(void* buffer) {
    u8* p = (u8*)buffer;
    header.Write(p);
    p += GameDataHeader::IMAGE_SIZE;
    p += savedChunks.SaveData(p);
    for (int i = 0; i < levelCount; i++) {
        pLevelData[i].Write(p);
        p += LevelData::IMAGE_SIZE;
    }
    p += missionData.SaveState(p);
    for (int k = 0; k < COLLECT_KINDS; k++) {
        p += collectables[k].WriteData(p);
    }
    p += stones.SaveState(p);
    return (int)(p - (u8*)buffer);
}

bool GameData::CopyToGameData(const void* buffer, int length) {
    const int expected = GetGameDataSize();
    if (!buffer) {
        return false;
    }
    // The length is checked before the first read, so a refused image leaves the running game
    // unchanged.
    if (length != expected) {
        OSReport("GameData: a save image of %d bytes is not one of this data's %d; refused\n", length, expected);
        return false;
    }
    const u8* p = (const u8*)buffer;
    header.Read(p);
    p += GameDataHeader::IMAGE_SIZE;
    p += savedChunks.LoadData(p);
    // An empty first entry means the image names no chunk, and play resumes from the start chunk.
    if (savedChunks.GetEntryName(0)[0]) {
        SetCurrentChunk(Level::GetChunkByName(savedChunks.GetCurrentChunkName()));
    } else {
        SetCurrentChunk((ChunkInfo*)gb.pStartChunk);
    }
    for (int i = 0; i < levelCount; i++) {
        pLevelData[i].Read(p);
        p += LevelData::IMAGE_SIZE;
    }
    p += missionData.LoadState(p);
    for (int k = 0; k < COLLECT_KINDS; k++) {
        p += collectables[k].ReadData(p);
    }
    // Only looks at the count; p stays at the start of the stone block for LoadState. As this
    // block is the last one, a differing count cannot shift the reading of the others.
    int saved = RadizuStoneManager::GetSavedCount(p);
    if (saved != stones.collectionCount) {
        OSReport("GameData: the save holds %d stone collectors, the data %d\n", saved, (int)stones.collectionCount);
        saved = saved < 0 ? 0 : (saved > stones.collectionCount ? stones.collectionCount : saved);
    }
    stones.LoadState(p, saved);
    // Both calls need the finished load: the settings come from the new header, and the arena
    // bests have to be laid over the mission state that LoadState has just replaced.
    ApplySettings();
    ApplyArenaBests();
    return true;
}

void GameData::ApplySettings() {
    const GameSettings& s = header.settings;
    // A system mode of 0 is left alone, whatever mode the save holds.
    if (Sound_GetSystemAudioMode() != 0) {
        Sound_SetSystemAudioMode(s.audioMode);
    }
    PXSound_SetMasterMusicVolume(Volume(s.musicVolume));
    PXSound_SetMasterSoundVolume(Volume(s.soundVolume));
    // The saved option can switch rumble off, but it cannot switch it on against the global flag.
    QERumble_Enable(gb.rumbleEnabled && s.bRumble);
    Controls_SetConfig(s.heroConfig);
    PXControlInputs* inputs = Controls_GetInputs();
    for (int i = 0; i < 2; i++) {
        Controls_SetCartConfig(inputs->pCartInputs[i], s.cartConfig[i]);
        Controls_SetPlaneConfig(inputs->pPlaneInputs[i], s.planeConfig[i]);
    }
    Tools_EnableWideScreen(gb.pView, s.bWideScreen != 0);
}
