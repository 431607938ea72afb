// Fuzzes the level records' reader of "levels.ini": any bytes as a .bni
// image are refused by the ini loader, or read into the world, level and
// chunk records, or refused by the records' own limits with a message and
// empty tables. Inputs whose first byte is '#' are compiled as ini text
// first, so the reader meets well-formed files with odd keys and words too.
// What is accepted must hold together: every record within the block, the
// global chunk first, each level's chunks its own, start chunks set, link
// chains that end, counts and slot shares within their limits, and lookups
// and walks that end. The level select's tree and the multiplayer level
// screens are then built from the accepted records: every level is in the
// tree once, under its category or the root, and each screen offers exactly
// the levels of its kind. The race map is set up over every chunk in turn:
// its picture's name takes only the characters the chunk's name has.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Maps.h"
#include "game/menus/frontend/LevelScreens.h"
#include "game/menus/frontend/LevelSelect.h"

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

bool IsLevelRecord(const LevelInfo* l) { return l >= Level::pLevelInfo && l < Level::pLevelInfo + Level::levelInfoCount; }

void CheckLevelSelect() {
    LevelSelectScreen* screen = (LevelSelectScreen*)LevelSelectScreen::descriptor.CreateInstance();
    Check(screen && screen->menu == LevelSelect_GetRoot());
    std::vector<int> seen(Level::levelInfoCount, 0);
    for (MenuItem* c = screen->menu->firstChild; c; c = c->next) {
        Check(c->parent == screen->menu && strlen(c->name) < MenuItem::NAME_SIZE);
        if (c->level) {
            Check(IsLevelRecord(c->level) && !c->firstChild);
            seen[c->level->index]++;
            continue;
        }
        Check(c->name[0] != 0);
        for (MenuItem* l = c->firstChild; l; l = l->next) {
            Check(l->parent == c && l->level && IsLevelRecord(l->level) && !l->firstChild);
            seen[l->level->index]++;
        }
        (void)c->Enabled();
    }
    for (int n : seen) {
        Check(n == 1);
    }
    screen->Destroy();
    Check(LevelSelect_GetRoot() == nullptr);
}

template <class Screen>
void CheckLevelScreen(u8 LevelInfo::*flag, int extra) {
    Screen* screen = (Screen*)Screen::descriptor.CreateInstance();
    Check(screen && Screen::pCurrent == screen);
    screen->Resolve();
    int count = 0;
    for (LevelInfo* l = Level::GetNextLevel(nullptr); l; l = Level::GetNextLevel(l)) {
        count += l->*flag ? 1 : 0;
    }
    Check(screen->numLevels == count && screen->numButtons == count + extra);
    for (int i = 0; i < count; i++) {
        Check(IsLevelRecord(screen->levels[i]) && screen->levels[i]->*flag);
    }
    Check(screen->WrapEntry(-1) == (screen->numButtons ? screen->numButtons - 1 : 0));
    screen->Destroy();
    Check(Screen::pCurrent == nullptr);
}

// A race map made with each chunk current.
void CheckRaceMaps() {
    ChunkManager manager;
    ChunkManager* saved = gb.pChunkManager;
    gb.pChunkManager = &manager;
    for (ChunkInfo* c = Level::GetNextChunk(nullptr); c; c = Level::GetNextChunk(c)) {
        manager.pCurrentChunk = c;
        RaceMap* map = (RaceMap*)RaceMap::descriptor.CreateInstance();
        Check(map && map->maxSlots == RaceMap::MAX_RACERS && map->slotCount == 0);
        char picture[32];
        RaceMap::PictureName(c->name, picture, sizeof(picture));
        Check(strncmp(picture, "Fe_000_", 7) == 0 && strlen(picture) <= strlen("Fe_000_123_Race"));
        map->Destroy();
    }
    manager.pCurrentChunk = nullptr;
    gb.pChunkManager = saved;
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
        UIObject_MenuStringsInit(4096);
        CheckLevelSelect();
        CheckLevelScreen<RaceLevelScreen>(&LevelInfo::bRaceLevel, 2);
        CheckLevelScreen<DadadaBattleScreen>(&LevelInfo::bDadadaLevel, 0);
        CheckRaceMaps();
        Check(menuStrings.GetCount() == 0);
        UIObject_MenuStringsDeinit();
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = nullptr;
        ini.Deinit();
    }
    return 0;
}
