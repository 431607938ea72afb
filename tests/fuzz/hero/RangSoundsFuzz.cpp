// Fuzzes the boomerang sounds' reader: any ini (text when the first byte is
// '#', else a compiled image) read as "rangsounds.ini". There is one record
// per top-level "rangSound" line, each type and priority stays in its list
// whatever the words (any priority word, more than three variants, missing
// "pitch"), and the record choice for every type and a few stone
// collections (none, fire at level 1, fire and ice at level 5, every
// ability at level 7) gives a sound of a record of that type or 0, and a
// pitch of the chosen record or 1.0.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/boomerang/BoomerangSounds.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool IsVariantOf(const BoomerangSounds& s, int type, int id, bool additional) {
    for (int i = 0; i < s.numRecords; i++) {
        const BoomerangSoundRecord& r = s.pRecords[i];
        for (int v = 0; v < BoomerangSounds::NUM_VARIANTS && r.type == type; v++) {
            if ((additional ? r.additionalSound[v] : r.soundName[v]) == id) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "rangsounds.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("rangsounds.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    int lines = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        lines += l->IsField("rangSound") ? 1 : 0;
    }
    BoomerangSounds sounds;
    sounds.InitFromIni(&ini);
    Check(sounds.numRecords == lines);
    for (int i = 0; i < sounds.numRecords; i++) {
        Check(sounds.pRecords[i].type >= 0 && sounds.pRecords[i].type < NUM_RANGSOUND_TYPES);
        Check(sounds.pRecords[i].priority >= 0 && sounds.pRecords[i].priority < BoomerangSounds::NUM_PRIORITIES);
    }
    const s32 words[] = {0x8 | 1, 0x18 | 5, (s32)(STONE_ABILITY_MASK | 7)};
    RadizuStoneAbility abilities[3];
    RadizuStoneCollection collections[3];
    RadizuStoneCollection* choices[4] = {nullptr, &collections[0], &collections[1], &collections[2]};
    for (int i = 0; i < 3; i++) {
        abilities[i].SetDefaults();
        abilities[i].flags = words[i];
        collections[i].SetDefaults(nullptr);
        collections[i].pBasicAbility = &abilities[i];
        collections[i].CalculateCurrentAbilities();
    }
    for (int pass = 0; pass < 2; pass++) { // the second answers from the cache
        for (RadizuStoneCollection* c : choices) {
            for (int type = -1; type <= NUM_RANGSOUND_TYPES; type++) {
                for (bool additional : {false, true}) {
                    const int id = sounds.GetSoundIndex(type, c, additional);
                    Check(id == 0 || IsVariantOf(sounds, type, id, additional));
                }
                const float pitch = sounds.GetPitch(c);
                Check(sounds.pLastRecord ? (pitch == sounds.pLastRecord->pitch[0] ||
                                            pitch == sounds.pLastRecord->pitch[1] ||
                                            pitch == sounds.pLastRecord->pitch[2]) ||
                                               pitch != pitch
                                         : pitch == 1.0f);
            }
        }
    }
    sounds.Deinit();
    ini.Deinit();
    return 0;
}
