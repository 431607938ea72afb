// Fuzzes the level records' reader of "levels.ini": any bytes as a .bni
// image are refused by the ini loader, or read into the world, level and
// chunk records, or refused by the records' own limits with a message and
// empty tables. Inputs whose first byte is '#' are compiled as ini text
// first, so the reader meets well-formed files with odd keys and words too.
// What is accepted must hold together: every record within the block, the
// global chunk first, each level's chunks its own, start chunks set, link
// chains that end, counts and slot shares within their limits, and lookups
// and walks that end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/QEIni.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool IsChunkRecord(const ChunkInfo* c) {
    return c >= Level::pChunkInfo && c < Level::pChunkInfo + Level::chunkInfoAllocCount;
}

void CheckRecords() {
    const WorldInfo* world = Level::GetWorldInfo();
    if (!world) {
        Check(Level::chunkInfoCount == 0 && Level::levelInfoCount == 0);
        return;
    }
    Check(Level::chunkInfoCount >= 1 && world->pGlobalChunk == &Level::pChunkInfo[0]);
    Check(Level::chunkInfoAllocCount == Level::chunkInfoCount);
    Check(Level::levelInfoAllocCount == Level::levelInfoCount);
    Check(Level::chunkTerrainAllocCount == Level::chunkTerrainCount);
    int levels = 0, chunks = 1;
    for (LevelInfo* l = Level::GetNextLevel(nullptr); l; l = Level::GetNextLevel(l)) {
        Check(l == &Level::pLevelInfo[levels] && l->index == levels);
        levels++;
        Check(l->name && Level::GetLevelByName(l->name));
        Check(l->chunkCount >= 1 && l->chunkCount <= LevelInfo::MAX_CHUNK_SLOTS);
        Check(!l->pChunks || l->pStartChunks[0]);
        int inLevel = 0;
        for (ChunkInfo* c = l->pChunks; c; c = c->pNext) {
            Check(IsChunkRecord(c) && c->pLevel == l && c->name);
            Check(!c->pLink || c->pLink->pLevel == l);
            Check(!c->pAlias || IsChunkRecord(c->pAlias));
            Check(c->sizeClass == (c == l->pEnvChunk ? ChunkInfo::CLASS_ENVIRONMENT : ChunkInfo::CLASS_LEVEL));
            int steps = 0;
            for (ChunkInfo* k = c->pLink; k; k = k->pLink) {
                Check(++steps < Level::chunkInfoCount);
            }
            for (ChunkTerrain* t = c->pOverlays; t; t = t->pNext) {
                Check(t >= Level::pChunkTerrain && t < Level::pChunkTerrain + Level::chunkTerrainCount);
            }
            inLevel++;
        }
        chunks += inLevel;
        int heap, bytes, ids;
        world->GetLevelSlotShares(l->chunkCount, &heap, &bytes, &ids);
        Check(heap >= 0 && bytes >= 0 && ids >= 0);
    }
    Check(levels == Level::levelInfoCount && chunks == Level::chunkInfoCount);
    int walked = 0;
    for (ChunkInfo* c = Level::GetNextChunk(nullptr); c; c = Level::GetNextChunk(c)) {
        Check(IsChunkRecord(c) && ++walked <= Level::chunkInfoCount);
        Check(!c->pLevel || c != c->pLevel->pEnvChunk);
    }
    Check(Level::GetNextCutscene(nullptr) == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "levels.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (ini.InitFromImage("levels.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        Level::pGlobalLevelIni = &ini;
        const bool ok = Level::InitLevelInfo();
        Check(ok == (Level::GetLoadError()[0] == 0));
        CheckRecords();
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = nullptr;
        ini.Deinit();
    }
    return 0;
}
