// Fuzzes the reader of the save image over fixed data (two levels, a few
// missions and items, one stone collector). An input whose first byte is
// odd is cut or padded with zeros to the image length the data gives and
// read from its second byte on; any other input is read as it stands and
// is refused unless its length is the image length. What is read must be
// safe to use: collectable totals within their bit sets, chunk names
// bounded, a completion within 0..100, and the record written out again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/records/GameData.h"
#include "game/flow/level/Level.h"
#include "tools/ini/IniCompiler.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

const char kLevels[] = "level L1 {\n  startChunks = a b\n  envChunk = sky\n  saveLevel = L1\n"
                       "  chunk sky {\n  }\n  chunk a {\n  }\n  chunk b {\n  }\n}\n"
                       "level L2 {\n  chunk d {\n  }\n}\n";
const char kMissions[] = "missionData {\n  missions {\n"
                         "    mission {\n      id = m52\n      type = rescue allowRetry\n"
                         "      cutscenes = zovuzeIntro zovuzeReminder firstPassSuccess\n      rewardID = i1\n    }\n"
                         "    mission {\n      id = m2\n      preconPrimary {\n        id = i1\n      }\n    }\n"
                         "  }\n  items {\n"
                         "    item {\n      id = i1\n    }\n"
                         "    item {\n      id = i150\n      preconSecondary {\n        id = m52\n      }\n    }\n"
                         "  }\n}\n";
const char kStones[] = "stones {\n  ability {\n    itemID = i1\n    flags = fire level3 rare\n  }\n}\n"
                       "collectors {\n  collector Belt {\n    numSlots = 2\n  }\n}\n";

struct Compiled {
    std::vector<uint32_t> words;
    QEIni ini;
    void Load(const char* text, const char* name) {
        std::vector<uint8_t> image;
        std::string error;
        Check(Ini_Compile(text, name, &image, &error));
        words = Fuzz_Aligned(image);
        Check(ini.InitFromImage(name, words.data(), (int)image.size(), 0, nullptr));
    }
};

void Start() {
    static Compiled levels, missions, stones;
    levels.Load(kLevels, "levels.ini");
    missions.Load(kMissions, "mission.ini");
    stones.Load(kStones, "stoneabilities.ini");
    Level::pGlobalLevelIni = &levels.ini;
    Check(Level::InitLevelInfo());
    MissionData::pfnCreateMaterial = nullptr;
    MissionData::pfnBroadcast = [](MissionChangedMessage*) {};
    GetGameData()->InitFrom(&missions.ini, &stones.ini);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    GameData* g = GetGameData();
    const int expected = g->GetGameDataSize();
    std::vector<uint8_t> image;
    if (size >= 1 && (data[0] & 1)) {
        image.assign(data + 1, data + size);
        image.resize((size_t)expected, 0);
    } else {
        image.assign(data, data + size);
    }
    g->ClearData();
    const bool ok = g->CopyToGameData(image.empty() ? nullptr : image.data(), (int)image.size());
    Check(ok == ((int)image.size() == expected));
    for (int k = 0; k < GameData::COLLECT_KINDS; k++) {
        const CollectableData& c = g->collectables[k];
        Check(c.total >= 0 && c.total <= c.bitSetSize * 8);
        g->collectables[k].SetCollected(c.total - 1);
        (void)g->GetCollectedAvailable(k);
    }
    SavedChunkData* saved = g->GetSavedChunkData();
    for (int i = 0; i < SavedChunkData::ENTRIES; i++) {
        Check(strlen(saved->GetEntryName(i)) < 32);
    }
    Check(strlen(saved->GetCurrentChunkName()) < 36);
    saved->QueueChunks();
    const int percent = g->GetGameCompletePercent();
    Check(percent >= 0 && percent <= 100);
    (void)g->GetCurrentDDALevel();
    g->IncHeroHitCount(1);
    g->IncEnemyKills(1);
    const float dda = g->GetCurrentDDALevel();
    Check(!(dda < 0.0f) && !(dda > 1.0f));
    (void)g->GetLevelData(-1);
    g->GetMissionData()->Update();
    std::vector<uint8_t> out((size_t)g->GetGameDataSize());
    Check(g->CopyFromGameData(out.data()) == (int)out.size());
    return 0;
}
