/*
 * Loads the boomerang sound records once and answers which sound and pitch suit a stone
 * collection. Init waits for the package, opens the ini and hands it to InitFromIni, which fills
 * one record for each "rangSound" line through pCurrent. GetSoundIndex then searches the records
 * and remembers its choice in pLastRecord and lastAbilities. GetPitch does no search of its own
 * but reads that remembered record, so ask for the sound first and for its pitch straight after.
 */
#include "game/hero/boomerang/BoomerangSounds.h"

#include <new>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/QEString.h"
#include "framework/sound/PXSound.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/boomerang/Boomerang.h"
#include "platform/os.h"

const char* const BoomerangSounds::typeNames[NUM_RANGSOUND_TYPES] = {"throw", "caught", "hit", "deflect",
                                                                    "deflectWater"};
const char* const BoomerangSounds::priorityNames[NUM_PRIORITIES] = {
    "exceptionallyHigh", "veryHigh", "high", "normal", "low", "veryLow", "lowerThanVeryLow"};

namespace {

const int kPackageWaitSeconds = 10;

// A null word ends the loop at once and gives -1, the same answer as an unknown word.
int FindWord(const char* word, const char* const* names, int n) {
    for (int i = 0; word && i < n; i++) {
        if (Str_CompareIgnoreCase(word, names[i]) == 0) {
            return i;
        }
    }
    return -1;
}

// Up to three resolved sound names.
void LoadSounds(QEIniLine* line, s32* out) {
    // Variants beyond the words on the line keep the 0 their record started with, and words beyond
    // the third are ignored.
    for (int i = 0; i < BoomerangSounds::NUM_VARIANTS && i < line->wordCount; i++) {
        const char* name = line->GetString(i);
        out[i] = name ? PXSound_ResolveSound(name) : 0;
    }
}

// The loader run until the package is in, for at most the given time: a
// package that never arrives must not hang the start-up.
bool WaitForPackage(int handle) {
    const OSTime start = OSGetTime();
    while (!QEPackage_QIsLoaded(handle, nullptr, nullptr)) {
        if (OSGetTime() - start > OSSecondsToTicks(kPackageWaitSeconds)) {
            return false;
        }
        QEPackage_Update();
        OSYieldThread();
    }
    return true;
}

} // namespace

void BoomerangSounds::Init() {
    // The count rises even if the load below fails, so a later call does not try again.
    if (initCount++ != 0) {
        return;
    }
    lastAbilities = -1;
    pLastRecord = nullptr;
    const int handle = QEPackage_QLoad("rangsounds", 0);
    if (!WaitForPackage(handle)) {
        OSReport("BoomerangSounds: package \"rangsounds\" did not load; no boomerang sounds\n");
        QEPackage_QCancel(handle);
        return;
    }
    QEIni ini;
    QEHeap::ActivateTempMemOverride();
    const bool ok = ini.Init("rangsounds.ini", 0, nullptr);
    QEHeap::DeactivateTempMemOverride();
    QEPackage_QFree(handle);
    if (!ok) {
        OSReport("BoomerangSounds: no rangsounds.ini; no boomerang sounds\n");
        return;
    }
    InitFromIni(&ini);
    ini.Deinit();
}

void BoomerangSounds::InitFromIni(QEIni* ini) {
    // Drops earlier records together with the remembered choice, which points into the array being
    // freed.
    Deinit();
    int n = 0;
    // The first pass only counts, so that the array can be allocated in one piece; the second pass
    // must use the same field test to stay within it.
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        n += l->IsField("rangSound") ? 1 : 0;
    }
    if (n == 0) {
        return;
    }
    // The trailing () zeroes the records, so a line without "type" is a throw record, one without
    // "ability" is a default and one without "priority" ranks highest.
    pRecords = QE_NEW BoomerangSoundRecord[n]();
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        if (!l->IsField("rangSound")) {
            continue;
        }
        pCurrent = &pRecords[numRecords++];
        *pCurrent = BoomerangSoundRecord();
        for (QEIniLine* sub = ini->GetSubLine(l); sub; sub = ini->GetNextLine(sub)) {
            LoadLineCurrentSound(sub);
        }
    }
    pCurrent = nullptr;
}

// initCount stays as it is, so calling Init after this does not load the records again;
// InitFromIni does.
void BoomerangSounds::Deinit() {
    delete[] pRecords;
    pRecords = nullptr;
    numRecords = 0;
    lastAbilities = -1;
    pLastRecord = nullptr;
    pCurrent = nullptr;
}

bool BoomerangSounds::LoadLineCurrentSound(QEIniLine* line) {
    BoomerangSoundRecord* r = pCurrent;
    if (!r) {
        return false;
    }
    if (line->IsField("type") || line->IsField("priority")) {
        // A word outside its list leaves the field as it was.
        const bool bType = line->IsField("type");
        const int w = bType ? FindWord(line->GetString(0), typeNames, NUM_RANGSOUND_TYPES)
                            : FindWord(line->GetString(0), priorityNames, NUM_PRIORITIES);
        if (w >= 0) {
            (bType ? r->type : r->priority) = w;
        }
        return true;
    }
    if (line->IsField("ability")) {
        RadizuStoneAbility::LoadFlags(line, &r->ability);
        return true;
    }
    if (line->IsField("soundName") || line->IsField("additionalSound")) {
        LoadSounds(line, line->IsField("soundName") ? r->soundName : r->additionalSound);
        return true;
    }
    if (line->IsField("pitch")) {
        for (int i = 0; i < NUM_VARIANTS && i < line->wordCount; i++) {
            line->LoadFloat("pitch", &r->pitch[i], i);
        }
        return true;
    }
    return false;
}

// Levels start at 1 and variants at 0: level 0 or 1 gives variant 0, level 2 gives 1, and level 3
// or more gives 2.
int BoomerangSounds::VariantIndex(const BoomerangSoundRecord* r, RadizuStoneCollection* c) {
    const int level = c ? c->GetLevel(r->ability) : 0;
    return level <= 0 ? 0 : level - 1 < 2 ? level - 1 : 2;
}

int BoomerangSounds::GetSoundIndex(int type, RadizuStoneCollection* c, bool additional) {
    const s32 abilities = c ? c->currentAbilities : 0;
    BoomerangSoundRecord* r = nullptr;
    // The type is compared too, because only one choice is remembered and throw and hit sounds
    // share it.
    if (abilities == lastAbilities && pLastRecord && pLastRecord->type == type) {
        r = pLastRecord;
    } else {
        // For example, with a default record, then matching ones of priority 3, 2 and 2, r goes
        // from the default to the 3 and then to the first 2; the last one loses because the
        // comparison is strict.
        for (int i = 0; i < numRecords; i++) {
            BoomerangSoundRecord* s = &pRecords[i];
            if (s->type != type) {
                continue;
            }
            if (s->ability == 0) {
                // A default only while nothing matched before it.
                if (!r) {
                    r = s;
                }
            } else if ((s->ability & abilities & STONE_ABILITY_MASK) &&
                       (!r || r->ability == 0 || s->priority < r->priority)) {
                r = s;
            }
        }
        // When nothing is found the earlier choice stays, and GetPitch goes on answering from it.
        if (r) {
            pLastRecord = r;
            lastAbilities = abilities;
        }
    }
    if (!r) {
        return 0;
    }
    const int v = VariantIndex(r, c);
    return additional ? r->additionalSound[v] : r->soundName[v];
}

// The level is read from the collection on each call, so the pitch follows a level change even
// while the remembered record stays the same.
float BoomerangSounds::GetPitch(RadizuStoneCollection* c) const {
    return pLastRecord ? pLastRecord->pitch[VariantIndex(pLastRecord, c)] : 1.0f;
}

void BoomerangSounds_Init() { Boomerang::sounds.Init(); }
