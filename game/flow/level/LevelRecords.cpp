// Level's tables of world, level and chunk records: reading them from
// "levels.ini" and the lookups over them.
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/render/effects/QEDOF.h"
#include "engine/render/grass/QEWind.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "platform/os.h"

// The four record pointers aim into the one shared block held by gpBlock, so none of them is ever
// freed on its own; FreeLevelInfo drops the block and clears them together.
LevelInfo* Level::pLevelInfo = nullptr;
ChunkInfo* Level::pChunkInfo = nullptr;
WorldInfo* Level::pWorldInfo = nullptr;
ChunkTerrain* Level::pChunkTerrain = nullptr;
// A count is the capacity the first pass found; the matching alloc count says how many records
// have been handed out. The Alloc functions stop at the capacity, and the searches by name stop at
// the alloc count.
int Level::levelInfoCount = 0;
int Level::chunkInfoCount = 0;
int Level::chunkTerrainCount = 0;
int Level::levelInfoAllocCount = 0;
int Level::chunkInfoAllocCount = 0;
int Level::chunkTerrainAllocCount = 0;
QEIni* Level::pGlobalLevelIni = nullptr;
QEIni* Level::pGlobalModelIni = nullptr;

namespace {

void* gpBlock = nullptr; // the one block all records live in
// Outlives the tables: FreeLevelInfo leaves it alone, so the reason can still be read after a
// refused load. The next InitLevelInfo empties it.
char gLoadError[160] = "";

void Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Only stores and prints the reason, cut to 159 characters; the caller still has to return false
// and free the tables.
void Refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(gLoadError, sizeof(gLoadError), format, args);
    va_end(args);
    OSReport("levels.ini refused: %s\n", gLoadError);
}

// Rounds an offset up to T's alignment. The mask works because alignments are powers of two: with
// an alignment of 8, 20 gives (20 + 7) & ~7 = 24, and 24 stays 24.
template <class T>
size_t Align(size_t at) {
    return (at + alignof(T) - 1) & ~(alignof(T) - 1);
}

// The first pass: what the second will take from the block.
void CountRecords(QEIni* ini, int* levels, int* chunks, int* overlays) {
    *levels = 0;
    *chunks = 1; // the global chunk "world"
    *overlays = 0;
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        if (!line->IsField("level")) {
            continue;
        }
        (*levels)++;
        for (QEIniLine* c = ini->GetSubLine(line); c; c = ini->GetNextLine(c)) {
            if (!c->IsField("chunk")) {
                continue;
            }
            (*chunks)++;
            for (QEIniLine* o = ini->GetSubLine(c); o; o = ini->GetNextLine(o)) {
                // An overlay with no lines below it gets no record, so it must not be counted.
                if (o->IsField("overlay") && ini->GetSubLine(o)) {
                    (*overlays)++;
                }
            }
        }
    }
}

// Lays the block out as levels, chunks, the single world record and overlays, each part starting
// at an offset rounded up for its type. If there is no memory it returns before touching any
// table.
bool AllocateRecords(int levels, int chunks, int overlays) {
    const size_t chunkAt = Align<ChunkInfo>(sizeof(LevelInfo) * (size_t)levels);
    const size_t worldAt = Align<WorldInfo>(chunkAt + sizeof(ChunkInfo) * (size_t)chunks);
    const size_t overlayAt = Align<ChunkTerrain>(worldAt + sizeof(WorldInfo));
    const size_t total = overlayAt + sizeof(ChunkTerrain) * (size_t)overlays;
    u8* block = QEHeap_NewZeroedArray<u8>((int)total);
    if (!block) {
        return false;
    }
    gpBlock = block;
    // Without levels, offset 0 is where the chunk records start, so the pointer has to be null
    // instead of aiming at records of another type.
    Level::pLevelInfo = levels > 0 ? (LevelInfo*)block : nullptr;
    Level::pChunkInfo = (ChunkInfo*)(block + chunkAt);
    Level::pWorldInfo = (WorldInfo*)(block + worldAt);
    Level::pChunkTerrain = overlays > 0 ? (ChunkTerrain*)(block + overlayAt) : nullptr;
    Level::levelInfoCount = levels;
    Level::chunkInfoCount = chunks;
    Level::chunkTerrainCount = overlays;
    Level::levelInfoAllocCount = 0;
    // With three chunk lines the capacity is 4 and AllocChunkInfo hands out records 1 to 3.
    Level::chunkInfoAllocCount = 1; // record 0 is the global chunk's
    Level::chunkTerrainAllocCount = 0;
    return true;
}

void ReadLevel(QEIni* ini, QEIniLine* line) {
    LevelInfo* level = Level::AllocLevelInfo();
    // The first pass counted lines by the same "level" test, so the table should not run out here.
    if (!level) {
        return;
    }
    Level::pWorldInfo->AddLevelInfo(level);
    level->Init();
    // Copied after Init and before the level's own lines are read. The level takes the world's
    // value as it stands now, so a "global" block has to come earlier in the file to reach it.
    level->terrainMaxDrawDist = Level::pWorldInfo->terrainMaxDrawDist;
    level->name = line->GetString(0);
    for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
        level->LoadLine(sub);
    }
    level->LoadDone();
}

// The limits the chunk streaming relies on: slot counts the engine has
// records for, heaps that can take an allocation, names to load by.
bool CheckRecords() {
    const WorldInfo* world = Level::pWorldInfo;
    for (LevelInfo* level = world->pLevels; level; level = level->pNext) {
        // Tested first because the messages further down print the name.
        if (!level->name) {
            Refuse("level %d has no name", level->index);
            return false;
        }
        const int n = level->chunkCount;
        if (n < 1 || n > LevelInfo::MAX_CHUNK_SLOTS) {
            Refuse("level %s: chunkCount %d is outside 1..%d", level->name, n, LevelInfo::MAX_CHUNK_SLOTS);
            return false;
        }
        for (ChunkInfo* c = level->pChunks; c; c = c->pNext) {
            if (!c->name) {
                Refuse("level %s: a chunk has no name", level->name);
                return false;
            }
        }
        // One level slot streams without chunk heaps; more give every slot
        // a heap, and an empty one fails its first allocation.
        if (n > 1) {
            static const struct {
                const char* key;
                int index;
            } kHeaps[] = {{"chunks.size.global", WorldInfo::SIZE_GLOBAL},
                          {"chunks.size.environment", WorldInfo::SIZE_ENVIRONMENT},
                          {"chunks.size.level", WorldInfo::SIZE_LEVEL}};
            for (const auto& h : kHeaps) {
                // The level heap's size is shared by all slots, while the other two count whole. A
                // size of 3000 with 3 slots gives 1000 each; a size of 2 with 3 slots gives 0 by
                // integer division and is refused.
                const int bytes = world->chunkHeapSizes[h.index] / (h.index == WorldInfo::SIZE_LEVEL ? n : 1);
                if (bytes <= 0) {
                    Refuse("level %s: %d level slots need chunk heaps, but %s gives %d bytes a slot", level->name, n,
                           h.key, bytes);
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

void Level::InitModule() {
    // Each reader object is created once and kept, so a repeated call reads the files again into
    // the same objects.
    if (!pGlobalLevelIni) {
        pGlobalLevelIni = QE_NEW QEIni;
    }
    // The reader's own platform code is this console's ("GC"): lines masked
    // for other platforms are skipped.
    pGlobalLevelIni->Init("levels.ini", 0, nullptr);
    if (!pGlobalModelIni) {
        pGlobalModelIni = QE_NEW QEIni;
    }
    pGlobalModelIni->Init("global.model", 0, nullptr);
    QEDOF_InitModule();
    QEWind_Set(400.0f, 40000.0f, 1000.0f, 400.0f, QEVector3{0.0f, 0.0f, 0.0f, 0.0f}, 0.5f);
    // Needs the level file read above. The result is not passed on: after a refusal the tables are
    // empty and GetLoadError has the reason.
    InitLevelInfo();
}

void Level::DeinitModule() {
    FreeLevelInfo();
    // Holds the addresses of the static pointers, so that the loop can null the statics themselves
    // and a later InitModule creates new readers.
    QEIni** files[] = {&pGlobalLevelIni, &pGlobalModelIni};
    for (QEIni** f : files) {
        if (*f) {
            (*f)->Deinit();
            delete *f;
            *f = nullptr;
        }
    }
}

// Runs in fixed steps: count, allocate, read, resolve the links, check the limits. False means the
// file was refused or memory ran out, and leaves the tables empty; a file without lines is no
// error.
bool Level::InitLevelInfo() {
    // Gives back the block of an earlier load, which would otherwise be lost when gpBlock is set
    // again.
    FreeLevelInfo();
    gLoadError[0] = 0;
    QEIni* ini = pGlobalLevelIni;
    if (!ini || ini->GetLineCount() == 0) {
        return true; // no file: empty tables
    }
    int levels, chunks, overlays;
    CountRecords(ini, &levels, &chunks, &overlays);
    if (!AllocateRecords(levels, chunks, overlays)) {
        Refuse("no memory for %d levels and %d chunks", levels, chunks);
        return false;
    }
    // Defaults even for a file without a "global" block.
    pWorldInfo->Init();
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        if (line->IsField("global")) {
            pWorldInfo->Init();
            for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
                pWorldInfo->LoadLine(sub);
            }
            pWorldInfo->LoadDone();
        } else if (line->IsField("level")) {
            ReadLevel(ini, line);
        }
    }
    // Links are resolved only after the whole file has been read, and before CheckRecords, so a
    // level may still lack a name here.
    for (LevelInfo* level = pWorldInfo->pLevels; level; level = level->pNext) {
        if (!level->Resolve()) {
            // The message must be written before the tables are freed, since the name is reached
            // through a record in the block.
            Refuse("level %s: the chunks' links go round in a loop", level->name ? level->name : "(no name)");
            FreeLevelInfo();
            return false;
        }
    }
    if (!CheckRecords()) {
        FreeLevelInfo();
        return false;
    }
    return true;
}

// Hands out records in file order, so a level's index is also its place in pLevelInfo. Gives null
// once the table is full.
LevelInfo* Level::AllocLevelInfo() {
    if (levelInfoAllocCount >= levelInfoCount) {
        return nullptr;
    }
    LevelInfo* level = &pLevelInfo[levelInfoAllocCount];
    level->index = levelInfoAllocCount++;
    return level;
}

// The record comes as the zeroed block left it. Single records cannot be given back; FreeLevelInfo
// takes them all at once.
ChunkInfo* Level::AllocChunkInfo() {
    return chunkInfoAllocCount < chunkInfoCount ? &pChunkInfo[chunkInfoAllocCount++] : nullptr;
}

ChunkTerrain* Level::AllocChunkTerrain() {
    return chunkTerrainAllocCount < chunkTerrainCount ? &pChunkTerrain[chunkTerrainAllocCount++] : nullptr;
}

// Can be called with nothing loaded. The block goes back as raw memory without running
// destructors, and any record pointer still held elsewhere is dead afterwards.
void Level::FreeLevelInfo() {
    if (gpBlock) {
        ::operator delete(gpBlock);
        gpBlock = nullptr;
    }
    pLevelInfo = nullptr;
    pChunkInfo = nullptr;
    pWorldInfo = nullptr;
    pChunkTerrain = nullptr;
    levelInfoCount = chunkInfoCount = chunkTerrainCount = 0;
    levelInfoAllocCount = chunkInfoAllocCount = chunkTerrainAllocCount = 0;
}

const char* Level::GetLoadError() { return gLoadError; }

// ---------------------------------------------------------------- lookups

WorldInfo* Level::GetWorldInfo() { return pWorldInfo; }

// Null starts the walk at the first level; null comes back after the last one or when no tables
// are loaded.
LevelInfo* Level::GetNextLevel(LevelInfo* level) {
    if (level) {
        return level->pNext;
    }
    return pWorldInfo ? pWorldInfo->pLevels : nullptr;
}

// Ignores case. Of two levels with the same name the earlier in the file is found; a null name
// finds nothing.
LevelInfo* Level::GetLevelByName(const char* name) {
    for (int i = 0; name && i < levelInfoAllocCount; i++) {
        if (pLevelInfo[i].name && Str_CompareIgnoreCase(pLevelInfo[i].name, name) == 0) {
            return &pLevelInfo[i];
        }
    }
    return nullptr;
}

// Searches the chunks of all levels together, record 0 included, so a name used in two levels
// gives the record that was handed out first.
ChunkInfo* Level::GetChunkByName(const char* name) {
    for (int i = 0; name && i < chunkInfoAllocCount; i++) {
        if (pChunkInfo[i].name && Str_CompareIgnoreCase(pChunkInfo[i].name, name) == 0) {
            return &pChunkInfo[i];
        }
    }
    return nullptr;
}

// Walks record 0 first, then the levels' chunks in list order, leaving out environment chunks. If
// level A has a1 and then its environment chunk a2, level B has none and level C has c1, the call
// after a1 steps over a2, passes B and returns c1.
ChunkInfo* Level::GetNextChunk(ChunkInfo* chunk) {
    if (!chunk) {
        return chunkInfoCount > 0 ? &pChunkInfo[0] : nullptr;
    }
    while (true) {
        ChunkInfo* next = chunk->pNext;
        // Entered only when the chunk's own list has ended; it then goes on to the next level that
        // has chunks. A chunk without a level continues at the first level.
        for (LevelInfo* level = chunk->pLevel ? chunk->pLevel->pNext : GetNextLevel(nullptr); !next && level;
             level = level->pNext) {
            next = level->pChunks;
        }
        if (!next || next != next->pLevel->pEnvChunk) {
            return next;
        }
        chunk = next; // an environment chunk: go on from it
    }
}

// Keeps no state: each call searches from the first level for the given cutscene and returns the
// one after it. Null gives the first, and a cutscene that is not in the lists gives null.
CutsceneInfo* Level::GetNextCutscene(CutsceneInfo* cutscene) {
    bool bPassed = cutscene == nullptr;
    for (LevelInfo* level = GetNextLevel(nullptr); level; level = level->pNext) {
        for (ChunkInfo* c = level->pChunks; c; c = c->pNext) {
            for (CutsceneInfo* ci = c->pCutscenes; ci; ci = ci->pNext) {
                if (bPassed) {
                    return ci;
                }
                // Set after the test above, so the match itself is not returned; the next cutscene
                // may lie in a later chunk or level.
                bPassed = ci == cutscene;
            }
        }
    }
    return nullptr;
}

// ------------------------------------------------------------ running level

ChunkInfo* Level::GetCurrentChunk() { return gb.pChunkManager ? gb.pChunkManager->GetCurrentChunk() : nullptr; }

LevelInfo* Level::GetCurrentLevel() { return gb.pChunkManager ? gb.pChunkManager->GetLevel() : nullptr; }

// Gives an empty string instead of null, so callers can print or compare the result without a
// test.
const char* Level::GetLevelName() {
    LevelInfo* level = GetCurrentLevel();
    return level && level->name ? level->name : "";
}

// Rebuilds the level's box from the slots that are ready now; null stands for the current chunk.
void Level::SetupWorldMinMax(ChunkInfo* chunk) {
    if (!chunk) {
        chunk = GetCurrentChunk();
    }
    LevelInfo* level = chunk ? chunk->pLevel : nullptr;
    if (!level) {
        return;
    }
    // The box starts inside out, with its minimum at the largest float, so the first slot's
    // corners replace it whatever their values.
    const f32 big = 3.4028235e38f;
    level->worldMin = QEVector3{big, big, big, 0.0f};
    level->worldMax = QEVector3{-big, -big, -big, 0.0f};
    const int count = gb.pChunkManager ? gb.pChunkManager->slotCount : 0;
    QELevelChunk** slots = gQE.GetChunkArray();
    for (int i = 0; slots && i < count && i < gQE.GetChunkCount(); i++) {
        // Only slots that hold terrain: an empty or loading slot's volume
        // is zero or stale and would pull the box to the origin.
        ChunkSlotInfo* info = (ChunkSlotInfo*)slots[i]->pUserData;
        ChunkInfo* held = info ? info->pChunk : nullptr;
        // A slot whose chunk is not known still counts if it is ready; one known to hold another
        // level's chunk does not.
        if (!slots[i]->IsReady() || (held && held->pLevel != level)) {
            continue;
        }
        // Minimum and maximum corners; the minimum lies above the maximum
        // without terrain.
        const BoundingVolume box = ((QEDistanceLevelChunk*)slots[i])->GetTerrainBoundingVolume();
        const QEVector3 lo = box.min, hi = box.size;
        if (lo.x > hi.x) {
            continue;
        }
        level->worldMin = QEVector3{fminf(level->worldMin.x, lo.x), fminf(level->worldMin.y, lo.y),
                                    fminf(level->worldMin.z, lo.z), 0.0f};
        level->worldMax = QEVector3{fmaxf(level->worldMax.x, hi.x), fmaxf(level->worldMax.y, hi.y),
                                    fmaxf(level->worldMax.z, hi.z), 0.0f};
    }
    // Slots spanning x from -100 to 50 and from 50 to 300 give a centre of 100. If no slot
    // counted, the huge values cancel to a centre of 0 while the box stays inside out, which shows
    // there is no terrain.
    level->worldCentre = (level->worldMin + level->worldMax) * 0.5f;
    level->worldCentre.w = 0.0f;
}
