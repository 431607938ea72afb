// Reading "global.sound" into one event table, in two walks over the same
// lines: the first sizes the tables and stores the names, the second fills
// them. Both walks read "GroupIndex" and "SoundEvent" lines the same way
// wherever they stand, so every id the second gives was counted by the
// first, and the id table is sized by the highest id given.
#include <string.h>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "framework/sound/PXSoundInternal.h"

namespace {

// Turns the lines of an open compiled ini into gsData: a table of pointers by event id over three
// flat arrays, where an event points at its run of materials and a material at its run of sounds.
// PXSound_LoadEvents drops the old data, makes a temporary name table with one entry per line and
// calls Load, which counts with Measure, allocates, then hands the lines in order to Filler.
// Filler is a small state machine whose cursors move forward through the arrays, so each run stays
// in one piece. The name strings live in the cache, not in the ini or the temporary table.
const int kMaxPerRecord = 255; // materials of an event, sounds of a material (u8 counts)

// A null field name matches nothing, so callers pass GetFieldName() straight in.
bool Is(const char* field, const char* name) { return field && Str_CompareIgnoreCase(field, name) == 0; }

// Where parsing starts: after the lines of the "setup" section, or at the
// first line when there is none.
QEIniLine* FirstLine(QEIni* ini) {
    // Without sections the lookup answers the first line, whatever it is.
    QEIniLine* setup = ini->GotoLine("setup", nullptr);
    // Unless the answer really is the "setup" header, parsing must begin at the very first line,
    // or the events before the next header would be skipped.
    if (!setup || !setup->IsSection("setup")) {
        return ini->GetFirstLine();
    }
    // Ends on the next section header, or on null when "setup" is the last section; null makes
    // both walks empty, and Load then reports no events.
    QEIniLine* line = ini->GetNextLine(setup);
    while (line && !line->GetSectionName()) {
        line = ini->GetNextLine(line);
    }
    return line;
}

// A "GroupIndex" line sets the id counter; values outside the id space are
// refused. bWarn on the second walk only, so each fault is told once.
void ApplyGroupIndex(const QEIniLine* line, int* counter, bool bWarn) {
    if (line->wordCount < 1) {
        return;
    }
    int v = line->GetInt(0);
    // A refused value leaves the counter alone: after id 7, "GroupIndex 65536" is ignored and the
    // next event takes 8.
    if (v < 0 || v >= PXSOUND_MAX_IDS) {
        if (bWarn) {
            PXSound_Warn("GroupIndex %d outside 0..%d ignored", v, PXSOUND_MAX_IDS - 1);
        }
        return;
    }
    // Going back is still obeyed. With the counter at 12, "GroupIndex 5" gives the next event id
    // 5, and its table entry replaces that of an earlier event with id 5.
    if (bWarn && v < *counter) {
        PXSound_Warn("GroupIndex %d falls below the running id %d: later events may take earlier ids", v, *counter);
    }
    *counter = v;
}

// The id of the next event, or -1 when the id space is used up.
int TakeId(int* counter) { return *counter < PXSOUND_MAX_IDS ? (*counter)++ : -1; }

// highestId starts at -1 so that highestId + 1 is the length of the id table, 0 when no id was
// given.
struct Sizes {
    int events = 0, materials = 0, sounds = 0, highestId = -1;
    bool bCacheFull = false;
};

// The stored copy of each name line's word 0, by line index, so that the
// second walk need not search the cache again.
struct LineNames {
    // Indexed by the distance from the ini's first line, so it relies on the lines lying in one
    // array. Lines without a stored name read as null.
    const char** pNames = nullptr;
    const QEIniLine* pFirst = nullptr;
    const char* Of(const QEIniLine* line) const { return pNames[line - pFirst]; }
};

void Store(QEIniLine* line, Sizes* sizes, const LineNames& names) {
    const char* name = line->GetString(0);
    if (!name) {
        return;
    }
    // Once the cache has refused a name, all later ones become "", even short ones that might
    // still fit.
    const char* s = sizes->bCacheFull ? "" : gsData.pNames->Add(name);
    // An empty answer to a non-empty name is the sign of a full cache; a name that is itself empty
    // does not count as one.
    if (!*s && *name && !sizes->bCacheFull) {
        sizes->bCacheFull = true;
        PXSound_Warn("the sound name cache is full at \"%s\": later names are empty", name);
    }
    names.pNames[line - names.pFirst] = s;
}

// The counts are upper limits: "material" and "sound" lines are counted even where Filler will
// ignore them, so the arrays may have unused entries at the end but do not run short.
Sizes Measure(QEIni* ini, QEIniLine* start, const LineNames& names) {
    Sizes sizes;
    int counter = 0;
    for (QEIniLine* line = start; line; line = ini->GetNextLine(line)) {
        const char* field = line->GetFieldName();
        if (Is(field, "GroupIndex")) {
            ApplyGroupIndex(line, &counter, false);
        } else if (Is(field, "SoundEvent")) {
            Store(line, &sizes, names);
            sizes.events++;
            int id = TakeId(&counter);
            // The maximum is kept, not the last id, because GroupIndex may go back: ten events
            // with ids 0..9, then "GroupIndex 3" and one more event, still need ten entries.
            if (id > sizes.highestId) {
                sizes.highestId = id;
            }
        } else if (Is(field, "material")) {
            sizes.materials++;
        }
    }
    // A separate pass puts the event names into the cache before any sound name, so a cache that
    // is too small loses sound names first.
    for (QEIniLine* line = start; line; line = ini->GetNextLine(line)) {
        if (Is(line->GetFieldName(), "sound") && line->GetString(0)) {
            Store(line, &sizes, names);
            sizes.sounds++;
        }
    }
    return sizes;
}

// The second walk: one line at a time through an event's keys, then its
// materials and their sounds.
class Filler {
public:
    // The names are held by reference and must outlive the filler.
    Filler(QEIni* ini, const LineNames& lineNames) : pIni(ini), names(lineNames) {}
    void Line(QEIniLine* line);
    void End() { FinishMaterial(); }

private:
    // OUTSIDE ignores everything but GroupIndex and SoundEvent. EVENT collects the defaults that
    // stand before the first material; MATERIAL fills the current one.
    enum State { OUTSIDE, EVENT, MATERIAL };

    void StartEvent(QEIniLine* line);
    void EventLine(QEIniLine* line, const char* field);
    void MaterialLine(QEIniLine* line, const char* field);
    void StartMaterials(QEIniLine* line);
    void StartMaterial(QEIniLine* line);
    void FinishMaterial();
    void AddSound(QEIniLine* line);
    int CountMaterials(QEIniLine* line);

    QEIni* pIni;
    const LineNames& names;
    State state = OUTSIDE;
    int counter = 0;
    // Next unused entries of the three shared arrays; they run on across events, while
    // materialIndex restarts for each event.
    int nextEvent = 0, nextMaterial = 0, nextSound = 0;
    SoundEvent* pEvent = nullptr;
    SoundMaterial* pMaterial = nullptr;
    int materialIndex = 0;
    f32 eventMinPitch = 1.0f, eventMaxPitch = 1.0f;
    u8 eventVolume = 255;
    SoundChoice* pLastSound = nullptr; // the sound of the line before, for "chance"
};

void Filler::Line(QEIniLine* line) {
    const char* field = line->GetFieldName();
    // Taken and cleared on every line, so a "chance" counts only directly after its "sound"; any
    // line between them breaks the link.
    SoundChoice* lastSound = pLastSound;
    pLastSound = nullptr;
    if (Is(field, "GroupIndex")) {
        ApplyGroupIndex(line, &counter, true);
        return;
    }
    if (Is(field, "SoundEvent")) {
        FinishMaterial();
        StartEvent(line);
        return;
    }
    if (state == EVENT) {
        EventLine(line, field);
    } else if (state == MATERIAL) {
        if (lastSound && Is(field, "chance")) {
            line->AsFloat(0, &lastSound->chance);
            return;
        }
        MaterialLine(line, field);
    }
}

void Filler::StartEvent(QEIniLine* line) {
    // The id is taken before the check below, so the counter moves exactly as it did in Measure.
    int id = TakeId(&counter);
    if (nextEvent >= gsData.eventCount) {
        state = OUTSIDE;
        return;
    }
    pEvent = &gsData.pEvents[nextEvent++];
    pEvent->name = names.Of(line);
    pEvent->range = 1000;
    pEvent->minRange = 0;
    pEvent->materialCount = 0;
    pEvent->pMaterials = nullptr;
    eventMinPitch = eventMaxPitch = 1.0f;
    eventVolume = 255;
    state = EVENT;
    const char* name = pEvent->name ? pEvent->name : "(unnamed)";
    // The event keeps its record and its lines are still read, but no id leads to it.
    if (id < 0) {
        PXSound_Warn("SoundEvent %s: no id left (ids end at %d)", name, PXSOUND_MAX_IDS - 1);
        return;
    }
    if (id < gsData.idCount) {
        gsData.ppEventById[id] = pEvent;
    }
    if (id == 0) {
        PXSound_Warn("SoundEvent %s takes id 0, the id of names that are not found", name);
    }
}

void Filler::EventLine(QEIniLine* line, const char* field) {
    int v;
    // A line without a field name, such as a section header, ends the event.
    if (!field) {
        state = OUTSIDE;
    } else if (line->LoadFloat("minPitch", &eventMinPitch) || line->LoadFloat("maxPitch", &eventMaxPitch) ||
               line->LoadInt("range", &pEvent->range) || line->LoadInt("minRange", &pEvent->minRange) ||
               Is(field, "Comment")) {
    } else if (line->LoadInt("volume", &v)) {
        // Kept as the default for the materials that follow; StartMaterial copies it, so it has to
        // be read before them.
        eventVolume = (u8)v;
    } else if (Is(field, "material")) {
        StartMaterials(line);
    } else {
        PXSound_Warn("Unknown SoundEvent field %s", field);
        pIni->Warning("Unknown SoundEvent field");
    }
}

// Looks ahead from the first material line, itself included, to the next SoundEvent or nameless
// line, so the whole run can be reserved at once. The main walk does not move.
int Filler::CountMaterials(QEIniLine* line) {
    int n = 0;
    for (; line; line = pIni->GetNextLine(line)) {
        const char* field = line->GetFieldName();
        if (!field || Is(field, "SoundEvent")) {
            break;
        }
        n += Is(field, "material");
    }
    return n;
}

void Filler::StartMaterials(QEIniLine* line) {
    int n = CountMaterials(line);
    // With 300 materials the first 255 are kept; MaterialLine goes OUTSIDE at the 256th and the
    // rest of the event is ignored.
    if (n > kMaxPerRecord) {
        PXSound_Warn("SoundEvent %s: %d materials, only %d kept", pEvent->name ? pEvent->name : "", n, kMaxPerRecord);
        n = kMaxPerRecord;
    }
    if (n > gsData.materialCount - nextMaterial) {
        n = gsData.materialCount - nextMaterial;
    }
    pEvent->pMaterials = &gsData.pMaterials[nextMaterial];
    pEvent->materialCount = (u8)n;
    nextMaterial += n;
    materialIndex = 0;
    if (n == 0) {
        state = OUTSIDE;
        return;
    }
    StartMaterial(line);
}

void Filler::StartMaterial(QEIniLine* line) {
    pMaterial = &pEvent->pMaterials[materialIndex];
    pMaterial->materialMask = (u32)line->GetInt(0);
    // Each material starts again from the event's values. If the event gives minPitch 0.9 and the
    // first material changes its own to 1.1, the second still begins at 0.9.
    pMaterial->minPitch = eventMinPitch;
    pMaterial->maxPitch = eventMaxPitch;
    pMaterial->volume = eventVolume;
    pMaterial->soundCount = 0;
    pMaterial->pSounds = nullptr;
    state = MATERIAL;
}

// The pitch ends are put in order only when the material is complete, since its two keys may come
// in either order: 1.2 and 0.8 become the range 0.8..1.2. In other states the call does nothing.
void Filler::FinishMaterial() {
    if (state == MATERIAL && pMaterial->minPitch > pMaterial->maxPitch) {
        f32 t = pMaterial->minPitch;
        pMaterial->minPitch = pMaterial->maxPitch;
        pMaterial->maxPitch = t;
    }
    if (state == MATERIAL) {
        state = EVENT;
    }
}

void Filler::MaterialLine(QEIniLine* line, const char* field) {
    int v;
    if (!field) {
        return;
    }
    if (Is(field, "material")) {
        FinishMaterial();
        if (++materialIndex < pEvent->materialCount) {
            StartMaterial(line);
        } else {
            state = OUTSIDE; // the event's materials are all read
        }
    } else if (Is(field, "sound")) {
        // Measure did not count sounds without a word 0 either, so they must not take an entry
        // here.
        if (line->GetString(0)) {
            AddSound(line);
        }
    } else if (line->LoadFloat("minPitch", &pMaterial->minPitch) ||
               line->LoadFloat("maxPitch", &pMaterial->maxPitch)) {
    } else if (line->LoadInt("volume", &v)) {
        pMaterial->volume = (u8)v;
    } else {
        PXSound_Warn("Unknown SoundMaterial field %s", field);
        pIni->Warning("Unknown SoundMaterial field");
    }
}

void Filler::AddSound(QEIniLine* line) {
    if (pMaterial->soundCount >= kMaxPerRecord || nextSound >= gsData.soundCount) {
        PXSound_Warn("SoundEvent %s: sound %s left out (%d sounds per material at most)",
                     pEvent->name ? pEvent->name : "", line->GetString(0), kMaxPerRecord);
        return;
    }
    SoundChoice* s = &gsData.pSounds[nextSound++];
    // The first sound fixes the start of the run. The others follow it directly in the array
    // because one material is filled at a time.
    if (pMaterial->soundCount == 0) {
        pMaterial->pSounds = s;
    }
    pMaterial->soundCount++;
    s->name = names.Of(line);
    // The chance of a sound that has no "chance" line after it.
    s->chance = 1.0f;
    s->soundId = 0;
    pLastSound = s;
}

} // namespace

namespace {

bool Load(QEIni* ini, int cacheSize, const LineNames& names) {
    QEIniLine* start = FirstLine(ini);
    gsData.pNames = QEStringCache::Create(cacheSize > 0 ? cacheSize : PXSOUND_DEFAULT_CACHE_SIZE);
    if (!gsData.pNames) {
        PXSound_Warn("no memory for the sound name cache");
        return false;
    }
    Sizes sizes = Measure(ini, start, names);
    // The pointers gathered by Measure are used after this call, so Optimise must leave stored
    // names where they are.
    gsData.pNames->Optimise();
    if (sizes.events == 0) {
        return false;
    }
    gsData.idCount = sizes.highestId + 1;
    gsData.eventCount = sizes.events;
    gsData.materialCount = sizes.materials;
    gsData.soundCount = sizes.sounds;
    gsData.ppEventById = QEHeap_NewZeroedArray<SoundEvent*>(gsData.idCount);
    gsData.pEvents = QEHeap_NewZeroedArray<SoundEvent>(gsData.eventCount);
    gsData.pMaterials = QEHeap_NewZeroedArray<SoundMaterial>(gsData.materialCount);
    gsData.pSounds = QEHeap_NewZeroedArray<SoundChoice>(gsData.soundCount);
    // Null is a failure only for a table that needs entries: events without any materials or
    // sounds are valid.
    if ((gsData.idCount > 0 && !gsData.ppEventById) || !gsData.pEvents ||
        (gsData.materialCount > 0 && !gsData.pMaterials) || (gsData.soundCount > 0 && !gsData.pSounds)) {
        PXSound_Warn("no memory for %d sound events", sizes.events);
        PXSound_DeinitModule();
        return false;
    }
    Filler filler(ini, names);
    for (QEIniLine* line = start; line; line = ini->GetNextLine(line)) {
        filler.Line(line);
    }
    filler.End();
    return true;
}

} // namespace

bool PXSound_LoadEvents(QEIni* ini, int cacheSize) {
    // The old events go first, so a load that fails leaves none rather than the previous set.
    PXSound_DeinitModule();
    if (ini->GetLineCount() <= 0) {
        return false;
    }
    LineNames names;
    names.pFirst = ini->GetLines();
    // A temporary block: it goes before the tables are made.
    QEHeap::ActivateTempMemOverride();
    names.pNames = QEHeap_NewZeroedArray<const char*>(ini->GetLineCount());
    // The override has to end before Load, or the lasting tables and the name cache would also be
    // made in temporary memory.
    QEHeap::DeactivateTempMemOverride();
    if (!names.pNames) {
        PXSound_Warn("no memory to read %d lines of sound events", ini->GetLineCount());
        return false;
    }
    bool ok = Load(ini, cacheSize, names);
    ::operator delete(names.pNames);
    return ok;
}
