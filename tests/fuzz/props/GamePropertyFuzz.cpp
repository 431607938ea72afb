// Fuzzes the readers of the game's property classes, of the projectiles'
// descriptors and of the phrase player's descriptor: any ini (text when the first byte is '#', else a
// compiled image). Every section is one property-prop descriptor read with
// the game's registry (the framework's classes and the game's, declared by
// "*Class = name" lines with sub-lines) and laid out; the field lines of the
// section's block are its placements, each one prop that reads its line and
// is torn down again. Every section is also read as each projectile type,
// and every line and sub-line goes to a phrase
// descriptor (prefix "voice"), whose mask then names a bank. The ini is
// freed before the props go, so no property may keep a name from it.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "FuzzPropEx.h"
#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "game/flow/level/GameProps.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/props/hits/Projectile.h"

namespace {

class FuzzPropEx : public PXPropEx {};

// The line and its sub-lines, depth first, to the phrase descriptor, each
// line once: a compiled image's sub-line index may point back at the top,
// and reading the whole file again at every depth would take minutes.
void ReadPhraseLines(QEIni* ini, QEIniLine* line, PhrasePlayerDescriptor* d, int depth,
                     std::unordered_set<QEIniLine*>* seen) {
    for (QEIniLine* l = line; l && seen->insert(l).second; l = ini->GetNextLine(l)) {
        d->LoadLine(l);
        if (depth < 4) {
            if (QEIniLine* sub = ini->GetSubLine(l)) {
                ReadPhraseLines(ini, sub, d, depth + 1, seen);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "fuzz.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("fuzz", aligned.data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr)) {
        return 0;
    }
    QERand_SetSeed((int)size);
    gUpdateTimeDelta = 1.0f / 60.0f;
    GameProps_InitModule();

    PhrasePlayerDescriptor phrase;
    phrase.Init("voice");
    std::unordered_set<QEIniLine*> seen;
    ReadPhraseLines(&ini, ini.GetFirstLine(), &phrase, 0, &seen);
    phrase.LoadDone();
    char name[PhrasePlayer::NAME_SIZE];
    PhrasePlayer_FormatName(name, sizeof name, phrase.mask, phrase.baseIndex, phrase.actorCode, "EN");
    phrase.Deinit();

    // Every section as each projectile type too.
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        for (QEPropDescriptor* (*create)() : {Projectile_CreateDescriptor, MessageProjectile_CreateDescriptor}) {
            QEPropDescriptor* d = create();
            d->Init();
            d->ParseGMSection(&ini, l);
            d->CreateGeometry();
            d->LoadDone();
            d->Deinit();
            delete d;
        }
    }

    FuzzPropExSet<FuzzPropEx> set;
    set.Read(&ini, false);
    ini.Deinit();

    set.Free(false);
    return 0;
}
