/*
 * Fills the world, level and chunk records from the lines of the level file and ties a chunk
 * record to its loaded slot. Init sets a record's defaults, LoadLine matches each line against
 * tables of key, kind and field offset, and LoadDone finishes the record. Defaults flow down from
 * world to level and from level to chunk and overlay at the moment the lower record is set up, so
 * the order of lines matters. Names stay strings while reading and become pointers in Resolve,
 * which needs the records of all levels.
 */
#include "game/flow/level/LevelInfo.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/Level.h"

// While this is null, WorldInfo::LoadDone has no switch to turn off and bShowCutscenes stays a
// mere record value.
bool* WorldInfo::pCutscenesEnabled = nullptr;

// ------------------------------------------------------------------ sizes

namespace {

// Longest word still compared as a unit; the buffer in SizeToInt has one more place for the
// terminator.
const int kMaxUnitLength = 11;

// Converting a double outside the int range is undefined in C++, so both bounds are tested before
// the cast: 4096 mb is 4294967296 and becomes 2147483647. NaN is the one value unequal to itself
// and gives 0.
int ClampToInt(double v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return 2147483647;
    }
    if (v <= -2147483648.0) {
        return (int)-2147483648.0;
    }
    return (int)v; // toward zero
}

} // namespace

// Reads a number with a known unit as a scaled size, and anything else as a plain whole number.
// "2.5 mb" gives 2621440, "2.5mb" the same, "300000" gives 300000, and "2.5" without a unit gives
// 2. Only null and the word "default" give def; text that is no number gives 0.
int SizeToInt(const char* text, int def) {
    if (!text) {
        return def;
    }
    while (*text == ' ' || *text == '\t') {
        text++;
    }
    if (Str_CompareIgnoreCase(text, "default") == 0) {
        return def;
    }
    char* end = nullptr;
    const double number = strtod(text, &end);
    if (end != text) {
        const char* unit = end;
        while (*unit == ' ' || *unit == '\t') {
            unit++;
        }
        // Ends as 0 when no unit follows and as -1 when the word is too long; both skip the unit
        // table and reach the whole-number reading below. An unknown unit gets there too, so "12
        // foo" is 12.
        int length = 0;
        char word[kMaxUnitLength + 1];
        while (unit[length] && unit[length] != ' ' && unit[length] != '\t') {
            if (length == kMaxUnitLength) {
                length = -1; // too long to be a unit
                break;
            }
            word[length] = unit[length];
            length++;
        }
        if (length > 0) {
            word[length] = 0;
            static const struct {
                const char* name;
                double factor;
            } kUnits[] = {{"mb", 1048576.0}, {"kb", 1024.0}, {"bytes", 1.0}};
            for (const auto& u : kUnits) {
                if (Str_CompareIgnoreCase(word, u.name) == 0) {
                    return ClampToInt(number * u.factor);
                }
            }
        }
    }
    // long may be wider than int, so the value is clamped by hand. The lower bound is written as a
    // subtraction because 2147483648 need not fit a long.
    const long value = strtol(text, nullptr, 10);
    return value > 2147483647L ? 2147483647 : value < -2147483647L - 1 ? (int)(-2147483647L - 1) : (int)value;
}

// ---------------------------------------------------------- key tables

namespace {

// The kind decides how many bytes LoadRecordKey writes through a raw cast, so it must match the
// member's type: KEY_BOOL stores one byte, KEY_INT an int, KEY_STRING a pointer. The compiler does
// not check this.
enum KeyKind { KEY_FLOAT, KEY_INT, KEY_BOOL, KEY_STRING, KEY_VECTOR3, KEY_VECTOR4, KEY_TWO_FLOATS };

// One plain key: the field it names and where its value goes in a record.
// KEY_TWO_FLOATS reads words 0 and 1 into two consecutive floats.
struct RecordKey {
    const char* key;
    KeyKind kind;
    size_t offset;
};

// Tries the keys in table order; true when one is the line's field.
bool LoadRecordKey(const QEIniLine* line, const RecordKey* keys, int count, void* record) {
    // True means that the key matched, not that its value could be read, so a caller stops trying
    // other tables even for a bad value.
    for (int i = 0; i < count; i++) {
        const RecordKey& k = keys[i];
        if (!line->IsField(k.key)) {
            continue;
        }
        u8* at = (u8*)record + k.offset;
        switch (k.kind) {
        case KEY_FLOAT:
            line->AsFloat(0, (float*)at);
            break;
        case KEY_INT:
            line->AsInt(0, (int*)at);
            break;
        case KEY_BOOL: {
            // b has no value until AsBool succeeds; on failure the record keeps the default or the
            // value of an earlier line.
            bool b;
            if (line->AsBool(0, &b)) {
                *at = b ? 1 : 0;
            }
            break;
        }
        case KEY_STRING:
            line->AsString(0, (const char**)at);
            break;
        case KEY_VECTOR3:
            line->AsVector3(0, (QEVector3*)at);
            break;
        case KEY_VECTOR4:
            line->AsVector4(0, (QEVector4*)at);
            break;
        case KEY_TWO_FLOATS:
            line->AsFloat(0, (float*)at);
            line->AsFloat(1, (float*)at + 1);
            break;
        }
        return true;
    }
    return false;
}

// "lights.col0..2", "lights.dir0..2", "lights.ambient".
bool LoadLights(const QEIniLine* line, LevelLights* lights) {
    // The offsets count from the start of the LevelLights, not of the record around it, which lets
    // world and level records share this table.
    static const RecordKey kKeys[] = {
        {"lights.col0", KEY_VECTOR4, offsetof(LevelLights, col) + 0 * sizeof(QEVector4)},
        {"lights.col1", KEY_VECTOR4, offsetof(LevelLights, col) + 1 * sizeof(QEVector4)},
        {"lights.col2", KEY_VECTOR4, offsetof(LevelLights, col) + 2 * sizeof(QEVector4)},
        {"lights.dir0", KEY_VECTOR3, offsetof(LevelLights, dir) + 0 * sizeof(QEVector3)},
        {"lights.dir1", KEY_VECTOR3, offsetof(LevelLights, dir) + 1 * sizeof(QEVector3)},
        {"lights.dir2", KEY_VECTOR3, offsetof(LevelLights, dir) + 2 * sizeof(QEVector3)},
        {"lights.ambient", KEY_VECTOR4, offsetof(LevelLights, ambient)},
    };
    return LoadRecordKey(line, kKeys, (int)(sizeof(kKeys) / sizeof(kKeys[0])), lights);
}

QEVector4 Vector4(f32 x, f32 y, f32 z, f32 w) { return {x, y, z, w}; }
QEVector3 Vector3(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// The clip planes' near default: one unit in the last place above 30.
const f32 kDefaultClipNear = 30.000002f;

} // namespace

// ------------------------------------------------------------------ world

void WorldInfo::Init() {
    // These values hold for each key the file leaves out. LevelInfo::Init copies the terrain
    // distance, lights and clip planes from here, so this must have run before the first level is
    // set up.
    terrainMaxDrawDist = 200000.0f;
    maxParticles = 1400;
    minFadingPropAlpha = 0.5f;
    bShowCheatButtons = 0;
    bShowPosButton = 0;
    bShowCutscenes = 1;
    enemyHitpointsScale = 1.0f;
    // Starts from the engine's own value, so that LoadDone writes the same value back when the
    // file has no "mipBias".
    mipBias = gQEDefaults.mipMapBias;
    availableFrameTime = 1.0f;
    defaultSaveLevel = nullptr;
    memset(chunkSizes, 0, sizeof(chunkSizes));
    memset(chunkHeapSizes, 0, sizeof(chunkHeapSizes));
    memset(soundCounts, 0, sizeof(soundCounts));
    memset(soundSizes, 0, sizeof(soundSizes));
    masterMusicVolume = 1.0f;
    masterSoundVolume = 1.0f;
    cutsceneMusicVolume = 1.0f;
    musicMultiplierForCutscene = 1.0f;
    maxSndDistForMultiPlayerRace = 0.0f;
    lights.ambient = Vector4(0.5f, 0.5f, 0.5f, 1.0f);
    lights.col[0] = Vector4(0.0f, 0.3f, 0.7f, 1.0f);
    lights.col[1] = Vector4(0.65f, 0.65f, 0.65f, 1.0f);
    lights.col[2] = Vector4(0.65f, 0.65f, 0.65f, 1.0f);
    lights.dir[0] = Vector3(0.0f, 1.0f, 0.0f);
    lights.dir[1] = Vector3(1.0f, -1.0f, 0.0f);
    lights.dir[2] = Vector3(-1.0f, -1.0f, 0.0f);
    clipNear = kDefaultClipNear;
    clipFar = 200000.0f;
    // The first chunk record belongs to the world and not to a level. Its Init comes before the
    // other stores because it clears the name and sets the class to CLASS_LEVEL.
    if (Level::chunkInfoCount > 0) {
        pGlobalChunk = &Level::pChunkInfo[0];
        pGlobalChunk->Init();
        pGlobalChunk->name = "world";
        pGlobalChunk->sizeClass = ChunkInfo::CLASS_GLOBAL;
        pGlobalChunk->pLevel = nullptr;
    }
}

// True when the line is this key, whatever its value. out2, when given, receives a copy of the
// size, as chunk sizes are kept both as size and as heap size.
bool WorldInfo::LoadSize(const QEIniLine* line, const char* key, s32* out, s32* out2, int def) {
    if (!line->IsField(key)) {
        return false;
    }
    // The value and its unit are two words ("2.5 mb"), or one ("300000").
    char text[64];
    const char* number = line->GetString(0);
    const char* unit = line->GetString(1);
    if (unit) {
        // Two words of at most 31 characters, the blank and the terminator fill the 64 bytes
        // exactly; longer words are cut.
        snprintf(text, sizeof(text), "%.31s %.31s", number ? number : "", unit);
    } else {
        snprintf(text, sizeof(text), "%.63s", number ? number : "");
    }
    *out = SizeToInt(text, def);
    if (out2) {
        *out2 = *out;
    }
    return true;
}

bool WorldInfo::LoadLine(const QEIniLine* line) {
    static const RecordKey kKeys[] = {
        {"terrainMaxDrawDist", KEY_FLOAT, offsetof(WorldInfo, terrainMaxDrawDist)},
        {"maxParticles", KEY_INT, offsetof(WorldInfo, maxParticles)},
        {"minFadingPropAlpha", KEY_FLOAT, offsetof(WorldInfo, minFadingPropAlpha)},
        {"bShowCheatButtons", KEY_BOOL, offsetof(WorldInfo, bShowCheatButtons)},
        {"bShowPosButton", KEY_BOOL, offsetof(WorldInfo, bShowPosButton)},
        {"bShowCutscenes", KEY_BOOL, offsetof(WorldInfo, bShowCutscenes)},
        {"enemyHitpointsScale", KEY_FLOAT, offsetof(WorldInfo, enemyHitpointsScale)},
        {"defaultSaveLevel", KEY_STRING, offsetof(WorldInfo, defaultSaveLevel)},
        {"availableFrameTime", KEY_FLOAT, offsetof(WorldInfo, availableFrameTime)},
        {"mipBias", KEY_FLOAT, offsetof(WorldInfo, mipBias)},
        {"sounds.count.global", KEY_INT, offsetof(WorldInfo, soundCounts) + SOUNDS_GLOBAL * sizeof(s32)},
        {"sounds.count.environment", KEY_INT, offsetof(WorldInfo, soundCounts) + SOUNDS_ENVIRONMENT * sizeof(s32)},
        {"sounds.count.cutscene", KEY_INT, offsetof(WorldInfo, soundCounts) + SOUNDS_CUTSCENE * sizeof(s32)},
        {"sounds.masterMusicVolume_GC", KEY_FLOAT, offsetof(WorldInfo, masterMusicVolume)},
        {"sounds.masterSoundFXVolume", KEY_FLOAT, offsetof(WorldInfo, masterSoundVolume)},
        {"sounds.musicMultiplierForCutscene_GC", KEY_FLOAT, offsetof(WorldInfo, musicMultiplierForCutscene)},
        {"sounds.maxSndDistForMultiPlayerRace", KEY_FLOAT, offsetof(WorldInfo, maxSndDistForMultiPlayerRace)},
        {"clipPlanes", KEY_TWO_FLOATS, offsetof(WorldInfo, clipNear)},
    };
    // "clipPlanes" stores its second word in the float right after clipNear. A member put between
    // the two would receive the far plane, so the build stops instead.
    static_assert(offsetof(WorldInfo, clipFar) == offsetof(WorldInfo, clipNear) + sizeof(f32), "two floats");
    if (LoadRecordKey(line, kKeys, (int)(sizeof(kKeys) / sizeof(kKeys[0])), this)) {
        return true;
    }
    // Sizes: "default" gives the key's default, the engine's sound memory
    // for the total and 0 for the rest.
    static const struct {
        const char* key;
        bool bChunk; // a chunk size, stored for the heap too
        int index;
    } kSizes[] = {
        {"sounds.size.total", false, SOUND_TOTAL},
        {"sounds.size.global", false, SOUND_GLOBAL},
        {"sounds.size.environment", false, SOUND_ENVIRONMENT},
        {"sounds.size.cutscene", false, SOUND_CUTSCENE},
        {"sounds.size.stringCache", false, SOUND_STRING_CACHE},
        {"chunks.size.global", true, SIZE_GLOBAL},
        {"chunks.size.environment", true, SIZE_ENVIRONMENT},
        {"chunks.size.cutscene", true, SIZE_CUTSCENE},
        {"chunks.size.level", true, SIZE_LEVEL},
    };
    for (const auto& s : kSizes) {
        // Chunk and sound indices come from separate sets and may share a number, so bChunk has to
        // be tested along with the index.
        const int def = (!s.bChunk && s.index == SOUND_TOTAL) ? (int)gQEDefaults.soundMemoryTotal : 0;
        if (s.bChunk ? LoadSize(line, s.key, &chunkSizes[s.index], &chunkHeapSizes[s.index], def)
                     : LoadSize(line, s.key, &soundSizes[s.index], nullptr, def)) {
            return true;
        }
    }
    // Lights come last; false from here tells the caller that the line is no key of the world.
    return LoadLights(line, &lights);
}

void WorldInfo::LoadDone() {
    // Can only turn cutscenes off: with bShowCutscenes set, the switch keeps whatever state it
    // had.
    if (!bShowCutscenes && pCutscenesEnabled) {
        *pCutscenesEnabled = false;
    }
    // Worked out here and not while reading, as the two factors may stand in either order in the
    // file; 0.8 and 0.5 give 0.4.
    cutsceneMusicVolume = masterMusicVolume * musicMultiplierForCutscene;
    gQEDefaults.mipMapBias = mipBias;
}

void WorldInfo::AddLevelInfo(LevelInfo* level) {
    // Appends at the end, so levels stay in the order they are added. Walking the address of the
    // link rather than the record makes the empty list no special case. Init does not set pLevels,
    // so the walk relies on the record's memory starting as zeroes.
    level->pWorld = this;
    level->pNext = nullptr;
    LevelInfo** at = &pLevels;
    while (*at) {
        at = &(*at)->pNext;
    }
    *at = level;
}

void WorldInfo::GetLevelSlotShares(int levelSlots, int* heapBytes, int* soundBytes, int* soundIds) const {
    // At least one slot, so that the divisions below never divide by zero.
    const int n = levelSlots > 0 ? levelSlots : 1;
    // What the global, cutscene and environment parts leave is shared evenly among the level
    // slots: a total of 6000000 less 1000000, 500000 and 500000 leaves 4000000, or 2000000 for
    // each of two slots. The wide type keeps the subtraction from overflowing, and parts larger
    // than the total give a share of 0 rather than a negative one.
    const long long bytes = (long long)soundSizes[SOUND_TOTAL] - soundSizes[SOUND_GLOBAL] -
                            soundSizes[SOUND_CUTSCENE] - soundSizes[SOUND_ENVIRONMENT];
    const long long ids = (long long)gQEDefaults.maxSounds - soundCounts[SOUNDS_GLOBAL] -
                          soundCounts[SOUNDS_CUTSCENE] - soundCounts[SOUNDS_ENVIRONMENT];
    const int heap = chunkHeapSizes[SIZE_LEVEL] / n;
    *heapBytes = heap > 0 ? heap : 0;
    *soundBytes = bytes > 0 ? (int)(bytes / n) : 0;
    *soundIds = ids > 0 ? (int)(ids / n) : 0;
}

// ------------------------------------------------------------------ level

void LevelInfo::Init() {
    // The world record must exist and have read its own lines by now. Its values are copied, so a
    // later change to the world does not reach this level.
    const WorldInfo* world = Level::pWorldInfo;
    category = nullptr;
    titleId = 0;
    bossCameo = nullptr;
    levelMap = nullptr;
    bShowInLevelMenu = bBossLevel = bHubLevel = bStartLevel = bLockedOut = 0;
    bRaceLevel = bDadadaLevel = bOverWorldLevel = bCreditsLevel = bArena = 0;
    bUpdateAvailMissions = bEnemiesPullCameraOut = bAllowExitLevel = 1;
    chunkCount = 1;
    saveLevel = nullptr;
    levelMusicDelayTime = 0.0f;
    levelMusicPrevFadeOutTime = 0.1f;
    terrainMaxDrawDist = world->terrainMaxDrawDist;
    bHasRaceMap = 0;
    raceMapScaleX = raceMapScaleZ = 1.0f;
    raceMapOffsetX = raceMapOffsetY = raceMapYaw = 0.0f;
    lights = world->lights;
    fogCol = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    fogNear = 10000.0f;
    fogFar = 100000.0f;
    clipNear = world->clipNear;
    clipFar = world->clipFar;
    windDir = Vector3(0.0f, 0.0f, 0.0f);
    propDistMult = 1.0f;
    // Both the names and the pointers are cleared: a null name is how Resolve and LoadDone know
    // that the file gave none.
    for (int i = 0; i < MAX_START_CHUNKS; i++) {
        pStartChunks[i] = nullptr;
        startChunkNames[i] = nullptr;
    }
    pEnvChunk = nullptr;
    envChunkName = nullptr;
    pChunks = nullptr;
}

bool LevelInfo::LoadLine(const QEIniLine* line) {
    // Handled apart from the table because it fills several fields from one line. A line with
    // fewer than three words leaves the remaining names as they were.
    if (line->IsField("startChunks")) {
        // Only the first three names count; the line may carry more.
        const int count = line->wordCount < (int)MAX_START_CHUNKS ? (int)line->wordCount : (int)MAX_START_CHUNKS;
        for (int i = 0; i < count; i++) {
            startChunkNames[i] = line->GetString(i);
        }
        return true;
    }
    static const RecordKey kKeys[] = {
        {"category", KEY_STRING, offsetof(LevelInfo, category)},
        {"titleId", KEY_INT, offsetof(LevelInfo, titleId)},
        {"bossCameo", KEY_STRING, offsetof(LevelInfo, bossCameo)},
        {"levelMap", KEY_STRING, offsetof(LevelInfo, levelMap)},
        {"bShowInLevelMenu", KEY_BOOL, offsetof(LevelInfo, bShowInLevelMenu)},
        {"bBossLevel", KEY_BOOL, offsetof(LevelInfo, bBossLevel)},
        {"bHubLevel", KEY_BOOL, offsetof(LevelInfo, bHubLevel)},
        {"bStartLevel", KEY_BOOL, offsetof(LevelInfo, bStartLevel)},
        {"bLockedOut", KEY_BOOL, offsetof(LevelInfo, bLockedOut)},
        {"bRaceLevel", KEY_BOOL, offsetof(LevelInfo, bRaceLevel)},
        {"bDadadaLevel", KEY_BOOL, offsetof(LevelInfo, bDadadaLevel)},
        {"bOverWorldLevel", KEY_BOOL, offsetof(LevelInfo, bOverWorldLevel)},
        {"bCreditsLevel", KEY_BOOL, offsetof(LevelInfo, bCreditsLevel)},
        {"bUpdateAvailMissions", KEY_BOOL, offsetof(LevelInfo, bUpdateAvailMissions)},
        {"bEnemiesPullCameraOut", KEY_BOOL, offsetof(LevelInfo, bEnemiesPullCameraOut)},
        {"bAllowExitLevel", KEY_BOOL, offsetof(LevelInfo, bAllowExitLevel)},
        {"bArena", KEY_BOOL, offsetof(LevelInfo, bArena)},
        {"chunkCount", KEY_INT, offsetof(LevelInfo, chunkCount)},
        {"saveLevel", KEY_STRING, offsetof(LevelInfo, saveLevel)},
        {"levelMusicDelayTime", KEY_FLOAT, offsetof(LevelInfo, levelMusicDelayTime)},
        {"levelMusicPrevFadeOutTime", KEY_FLOAT, offsetof(LevelInfo, levelMusicPrevFadeOutTime)},
        {"terrainMaxDrawDist", KEY_FLOAT, offsetof(LevelInfo, terrainMaxDrawDist)},
        {"bHasRaceMap", KEY_BOOL, offsetof(LevelInfo, bHasRaceMap)},
        {"raceMapScaleX", KEY_FLOAT, offsetof(LevelInfo, raceMapScaleX)},
        {"raceMapScaleZ", KEY_FLOAT, offsetof(LevelInfo, raceMapScaleZ)},
        {"raceMapOffsetY", KEY_FLOAT, offsetof(LevelInfo, raceMapOffsetY)},
        {"raceMapOffsetX", KEY_FLOAT, offsetof(LevelInfo, raceMapOffsetX)},
        {"raceMapYaw", KEY_FLOAT, offsetof(LevelInfo, raceMapYaw)},
        {"fogCol", KEY_VECTOR4, offsetof(LevelInfo, fogCol)},
        {"nearPlane", KEY_FLOAT, offsetof(LevelInfo, fogNear)},
        {"fogFarPlane", KEY_FLOAT, offsetof(LevelInfo, fogFar)},
        {"fogPlanes", KEY_TWO_FLOATS, offsetof(LevelInfo, fogNear)},
        {"clipPlanes", KEY_TWO_FLOATS, offsetof(LevelInfo, clipNear)},
        {"windDir", KEY_VECTOR3, offsetof(LevelInfo, windDir)},
        {"propDistMult", KEY_FLOAT, offsetof(LevelInfo, propDistMult)},
        // The same slot as the first name of "startChunks": the later line wins.
        {"startChunk", KEY_STRING, offsetof(LevelInfo, startChunkNames)},
        {"envChunk", KEY_STRING, offsetof(LevelInfo, envChunkName)},
    };
    static_assert(offsetof(LevelInfo, fogFar) == offsetof(LevelInfo, fogNear) + sizeof(f32), "two floats");
    static_assert(offsetof(LevelInfo, clipFar) == offsetof(LevelInfo, clipNear) + sizeof(f32), "two floats");
    // The level's lights started as a copy of the world's, so a level need only name the lights it
    // changes.
    if (LoadRecordKey(line, kKeys, (int)(sizeof(kKeys) / sizeof(kKeys[0])), this) || LoadLights(line, &lights)) {
        return true;
    }
    // A "chunk" line opens a block: its first word is the name and its sub-lines are the chunk's
    // own keys, read here before the next line of the level.
    if (!line->IsField("chunk")) {
        return false;
    }
    ChunkInfo* chunk = Level::AllocChunkInfo();
    if (!chunk) {
        return true; // counted out: the first pass saw fewer chunks (cannot happen on one image)
    }
    // The order matters. Init clears pLevel and the name, so it comes first, and AddChunkInfo must
    // set pLevel before the sub-lines are read because LoadTerrain takes its fog and clip planes
    // from there.
    chunk->Init();
    // ChunkInfo::Init does not set this field. The chunk gets the level's distance as read so far,
    // so a level's "terrainMaxDrawDist" line placed after the chunk does not reach it.
    chunk->terrainMaxDrawDist = terrainMaxDrawDist;
    AddChunkInfo(chunk);
    chunk->name = line->GetString(0);
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine((QEIniLine*)line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        // The result is dropped: a sub-line that the chunk does not know is skipped without
        // failing the level.
        chunk->LoadLine(sub);
    }
    chunk->LoadDone();
    return true;
}

void LevelInfo::LoadDone() {
    // Runs after the level's lines, so the environment chunk may be named before its block
    // appears. It is looked up among this level's chunks alone; an unknown name leaves the level
    // without one.
    pEnvChunk = envChunkName ? GetChunkByName(envChunkName) : nullptr;
    if (pEnvChunk) {
        pEnvChunk->sizeClass = ChunkInfo::CLASS_ENVIRONMENT;
    }
    // A fade-out time of 0 in the file is read as the default 0.1.
    if (levelMusicPrevFadeOutTime == 0.0f) {
        levelMusicPrevFadeOutTime = 0.1f;
    }
}

bool LevelInfo::Resolve() {
    // The first start chunk is one of the level's own; the others may lie
    // in any level.
    pStartChunks[0] = startChunkNames[0] ? GetChunkByName(startChunkNames[0]) : nullptr;
    // A missing or unknown name falls back to the first chunk in the level's list, so this is null
    // only for a level without chunks.
    if (!pStartChunks[0]) {
        pStartChunks[0] = pChunks;
    }
    // No fallback here: an unknown name leaves the slot null. The search covers every level, so
    // all of them must have been read.
    for (int i = 1; i < MAX_START_CHUNKS; i++) {
        pStartChunks[i] = startChunkNames[i] ? Level::GetChunkByName(startChunkNames[i]) : nullptr;
    }
    int count = 0;
    for (ChunkInfo* c = pChunks; c; c = c->pNext) {
        // Sets all links of the level before the next loop follows them; checking within this loop
        // would meet chunks whose link is not yet set.
        c->Resolve();
        count++;
    }
    // A load follows links until a chunk has none, so a chain must end.
    for (ChunkInfo* c = pChunks; c; c = c->pNext) {
        // Links stay within the level, so a chain that ends takes fewer steps than there are
        // chunks, and more steps than count prove a ring. With three chunks where a links to b and
        // b back to a, the walk from a visits b, a, b, a and the fourth step refuses the level.
        int steps = 0;
        for (ChunkInfo* l = c->pLink; l; l = l->pLink) {
            if (++steps > count) {
                return false;
            }
        }
    }
    return true;
}

void LevelInfo::AddChunkInfo(ChunkInfo* chunk) {
    // Sets the owner and appends at the end. The order counts here, since the head of the list is
    // the fallback start chunk in Resolve.
    chunk->pLevel = this;
    chunk->pNext = nullptr;
    ChunkInfo** at = &pChunks;
    while (*at) {
        at = &(*at)->pNext;
    }
    *at = chunk;
}

// Ignores case and searches this level only; of two chunks with the same name the one added first
// is found. Chunks without a name are passed over.
ChunkInfo* LevelInfo::GetChunkByName(const char* chunkName) const {
    if (!chunkName) {
        return nullptr;
    }
    for (ChunkInfo* c = pChunks; c; c = c->pNext) {
        if (c->name && Str_CompareIgnoreCase(c->name, chunkName) == 0) {
            return c;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------ chunk

void ChunkInfo::Init() {
    name = nullptr;
    saveLevel = nullptr;
    pLevel = nullptr;
    pNext = nullptr;
    sizeClass = CLASS_LEVEL;
    pCutscenes = nullptr;
    sfxLimit = -1;
    music = nullptr;
    bDontPlayMusic = 0;
    bHasCarts = 0;
    bVisited = 0;
    bCutscenesDone = 0;
    offset = Vector3(0.0f, 0.0f, 0.0f);
    envDome = envDomeWater = nullptr;
    // Null models tell InitEnv that the domes are still to be created.
    pEnvDomeModel = pEnvDomeWaterModel = nullptr;
    camLock = CAMLOCK_NONE;
    pLevelChunk = nullptr;
    // pAliasingChunk is filled from outside, by the Resolve of the chunk that names this one as
    // its alias. Clearing it after that would lose the connection.
    pLink = pAlias = pAliasingChunk = nullptr;
    pOverlays = nullptr;
    msgMemSize = -1;
    msgPool.Init();
    linkName = aliasName = nullptr;
}

bool ChunkInfo::LoadLine(const QEIniLine* line) {
    static const RecordKey kKeys[] = {
        {"envDome", KEY_STRING, offsetof(ChunkInfo, envDome)},
        {"envDomeWater", KEY_STRING, offsetof(ChunkInfo, envDomeWater)},
        {"bHasCarts", KEY_BOOL, offsetof(ChunkInfo, bHasCarts)},
        {"link", KEY_STRING, offsetof(ChunkInfo, linkName)},
        {"alias", KEY_STRING, offsetof(ChunkInfo, aliasName)},
        {"offset", KEY_VECTOR3, offsetof(ChunkInfo, offset)},
        {"music", KEY_STRING, offsetof(ChunkInfo, music)},
        {"bDontPlayMusic", KEY_BOOL, offsetof(ChunkInfo, bDontPlayMusic)},
        {"sfxLimit", KEY_INT, offsetof(ChunkInfo, sfxLimit)},
        {"msgMemSize", KEY_INT, offsetof(ChunkInfo, msgMemSize)},
        {"saveLevel", KEY_STRING, offsetof(ChunkInfo, saveLevel)},
        {"terrainMaxDrawDist", KEY_FLOAT, offsetof(ChunkInfo, terrainMaxDrawDist)},
    };
    // Plain keys first, then the overlay block, and "camLock" last, as its word has to be turned
    // into a mode.
    if (LoadRecordKey(line, kKeys, (int)(sizeof(kKeys) / sizeof(kKeys[0])), this) || LoadTerrain(line)) {
        return true;
    }
    if (!line->IsField("camLock")) {
        return false;
    }
    static const struct {
        const char* word;
        s32 mode;
    } kModes[] = {{"none", CAMLOCK_NONE}, {"all", CAMLOCK_ALL}, {"horizontal", CAMLOCK_HORIZONTAL}};
    const char* word = line->GetString(0);
    for (const auto& m : kModes) {
        if (word && Str_CompareIgnoreCase(word, m.word) == 0) {
            camLock = m.mode;
            return true;
        }
    }
    return false; // another word changes nothing
}

bool ChunkInfo::LoadTerrain(const QEIniLine* line) {
    // Only the field "overlay" itself: the engine's "overlay_x" terrain
    // lines carry no fog record.
    if (!line->IsField("overlay")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    QEIniLine* sub = ini ? ini->GetSubLine((QEIniLine*)line) : nullptr;
    // An "overlay" line without a block is accepted but gets no record, so its terrain draws with
    // no planes or colour of its own.
    if (!sub) {
        return true;
    }
    ChunkTerrain* t = Level::AllocChunkTerrain();
    if (!t) {
        return true;
    }
    // The level's fog and clip planes as they stand when the block is read.
    t->fogCol = pLevel->fogCol;
    // These are copies, which the block below may replace one by one. A fog or clip line that
    // follows this chunk in the level's block does not change them.
    t->fogNear = pLevel->fogNear;
    t->fogFar = pLevel->fogFar;
    t->clipNear = pLevel->clipNear;
    t->clipFar = pLevel->clipFar;
    t->bFogAlpha = 0;
    t->name = line->GetString(0);
    // Puts the record at the head, so the list runs in the reverse of the file's order.
    t->pNext = pOverlays;
    pOverlays = t;
    for (; sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("fogCol")) {
            const char* w = sub->GetString(0);
            // The word "alpha" in place of a colour only sets the flag; the colour stays the one
            // copied from the level.
            if (w && Str_CompareIgnoreCase(w, "alpha") == 0) {
                t->bFogAlpha = 1;
            } else {
                sub->AsVector4(0, &t->fogCol);
            }
        } else if (sub->IsField("fogPlanes")) {
            sub->AsFloat(0, &t->fogNear);
            sub->AsFloat(1, &t->fogFar);
        } else if (sub->IsField("clipPlanes")) {
            sub->AsFloat(0, &t->clipNear);
            sub->AsFloat(1, &t->clipFar);
        }
    }
    return true;
}

void ChunkInfo::Resolve() {
    // A link is searched in the chunk's own level, which is what bounds the chain check in
    // LevelInfo::Resolve; an alias may name a chunk of any level. The world's chunk has no level
    // and so gets no link.
    pLink = (linkName && pLevel) ? pLevel->GetChunkByName(linkName) : nullptr;
    pAlias = aliasName ? Level::GetChunkByName(aliasName) : nullptr;
    if (pAlias) {
        pAlias->pAliasingChunk = this; // the later aliasing chunk wins
    }
}

// ------------------------------------------------------ chunk in a slot

void ChunkInfo::Use() {
    // The time stamp lives in the slot's data and needs a loaded chunk, while the visited mark is
    // in the record and is set either way.
    if (pLevelChunk && pLevelChunk->pUserData) {
        ((ChunkSlotInfo*)pLevelChunk->pUserData)->lastUsed = gb.gameTime;
    }
    bVisited = 1;
}

void ChunkInfo::Enable(bool bOn) {
    // Turning a chunk on counts as a use and stamps the time; turning it off leaves the old time
    // standing.
    if (bOn) {
        Use();
    }
    if (pLevelChunk) {
        // No flags at all is the off state; without a loaded chunk there is nothing to apply them
        // to.
        pLevelChunk->ApplyFlags(bOn ? (u32)QECHUNK_APPLY_ALL : 0u);
    }
}

void ChunkInfo::InitEnv() {
    // Pairs each dome's name with the address of its model pointer, so that both domes take the
    // same path below.
    struct {
        const char* name;
        Model** model;
    } domes[] = {{envDome, &pEnvDomeModel}, {envDomeWater, &pEnvDomeWaterModel}};
    for (auto& d : domes) {
        // An existing model is kept, so a second call creates nothing twice.
        if (d.name && d.name[0] && !*d.model) {
            // The camera stands inside a dome: always near, and prelit.
            *d.model = Model::Create(d.name, nullptr, 0);
            // Create may give null; the pointer then stays null and a later call tries again.
            if (*d.model) {
                (*d.model)->SetFlag(MODEL_FLAG_NEAR, true);
                (*d.model)->SetRenderTypeOverride(MATERIAL_TYPE_PRELIT);
            }
        }
    }
}

// Sets each pointer back to null after destroying its model, so a repeated call does nothing and
// InitEnv can build the domes anew.
void ChunkInfo::DeinitEnv() {
    Model** models[] = {&pEnvDomeModel, &pEnvDomeWaterModel};
    for (Model** m : models) {
        if (*m) {
            (*m)->Destroy();
            *m = nullptr;
        }
    }
}

void ChunkInfo::Initialise() {
    // The pool takes its size from the record on each start, before Load; it is -1 when the file
    // gave no "msgMemSize".
    msgPool.size = msgMemSize;
    msgPool.Load();
    // Hangs each overlay record on the terrain of the same name as its user data. The terrain then
    // holds a plain pointer into the level tables, so these must stay in place until Deinitialise.
    for (ChunkTerrain* t = pOverlays; t && pLevelChunk; t = t->pNext) {
        pLevelChunk->SetTerrainUserData(t->name, t);
    }
}

void ChunkInfo::Deinitialise() {
    // Takes the pointers back while the chunk is still attached: once pLevelChunk is null this
    // loop does nothing, so it has to run before the slot lets go of the chunk.
    for (ChunkTerrain* t = pOverlays; t && pLevelChunk; t = t->pNext) {
        pLevelChunk->SetTerrainUserData(t->name, nullptr);
    }
    msgPool.Deinit();
}
