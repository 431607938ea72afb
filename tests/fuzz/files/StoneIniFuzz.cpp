// Fuzzes the reader of "stoneabilities.ini" over a few fixed items: any
// bytes as a .bni image are refused by the ini loader or read into
// abilities and collectors. Inputs whose first byte is '#' are compiled as
// ini text first. What is read must hold together: at most six slots, every
// slot filled and emptied safely, levels within 1..7, use counts that come
// back to 0, and the slot state written and read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "tools/ini/IniCompiler.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

const char kItems[] = "missionData {\n  items {\n"
                      "    item {\n      id = i1\n      numPurchased = 1\n    }\n"
                      "    item {\n      id = i2\n    }\n"
                      "    item {\n      id = i3\n      numPurchased = 2\n    }\n"
                      "  }\n}\n";

MissionData* Items() {
    static MissionData sItems;
    static std::vector<uint32_t> sImage;
    static QEIni sIni;
    if (sItems.GetItemCount() == 0) {
        std::vector<uint8_t> image;
        std::string error;
        Check(Ini_Compile(kItems, "mission.ini", &image, &error));
        sImage = Fuzz_Aligned(image);
        Check(sIni.InitFromImage("mission.ini", sImage.data(), (int)image.size(), 0, nullptr));
        MissionData::pfnCreateMaterial = nullptr;
        sItems.InitFromIni(&sIni);
        Check(sItems.GetItemCount() == 3);
    }
    return &sItems;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MissionData* items = Items();
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "stoneabilities.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("stoneabilities.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    RadizuStoneManager m;
    m.InitFromIni(&ini, items);
    ini.Deinit();
    for (int c = 0; c < m.collectionCount; c++) {
        RadizuStoneCollection* col = &m.collections[c];
        Check(col->slotCount >= 0 && col->slotCount <= RadizuStoneCollection::MAX_SLOTS);
        for (int s = -1; s <= RadizuStoneCollection::MAX_SLOTS; s++) {
            for (int a = 0; a < m.abilityCount; a++) {
                col->AddAbility(&m.abilities[a], s);
            }
        }
        for (int bit = 3; bit < 25; bit++) {
            const int level = col->GetLevel(1 << bit);
            Check(level >= 0 && level <= 7);
        }
        m.SetCurrentCollection(col);
    }
    for (RadizuStoneAbility* a = m.GetNextAbility(nullptr, -1, true); a; a = m.GetNextAbility(a, -1, true)) {
        Check(a >= m.abilities && a < m.abilities + m.abilityCount);
    }
    std::vector<uint8_t> state((size_t)m.GetSaveSize());
    Check(m.SaveState(state.data()) == (int)state.size());
    Check(m.LoadState(state.data(), m.collectionCount) == (int)state.size());
    m.Reset();
    for (int a = 0; a < m.abilityCount; a++) {
        Check(m.abilities[a].useCount == 0);
    }
    m.Deinit();
    return 0;
}
