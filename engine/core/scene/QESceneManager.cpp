/*
 * Builds descriptors and props from ini sections, spreads a chunk's loading over several calls,
 * and finds props by id. CreateDescriptor resolves a name through its alias chain to a row of the
 * creation table; MakeProp and FinishProp then turn that row into a live prop, with the instance's
 * ini lines read between the two. LoadChunk is a resumable state machine whose position lives in
 * the load fields that BeginChunkLoad resets, so BeginChunkLoad must come first. Props requested
 * through CreatePropDeferred wait in a ring that LoadChunk drains around each section's own props.
 * Init must run before any of this, since it sorts the table and allocates the ring.
 */
#include "engine/core/scene/QESceneManager.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

QEPropResolverEntry* QESceneManager::pResolverTable = nullptr;
QESceneManager* QESceneManager::pInstance = nullptr;
// While this is 0, TimeUp never reports true, so LoadChunk runs to the end in one call.
u8 QESceneManager::bChunksUseHeaps = 0;

namespace {

// Must order names exactly as the binary search in CreateDescriptor compares them, hence ignoring
// case.
int CompareRows(const QEPropCreationTable& a, const QEPropCreationTable& b) {
    return Str_CompareIgnoreCase(a.name, b.name);
}

// Sections of a chunk ini that hold no props.
bool IsSkippedSection(const char* name) {
    return !Str_CompareIgnoreCase(name, "HEADER") || !Str_CompareIgnoreCase(name, "BOUNDING_REGION") ||
           !Str_CompareIgnoreCase(name, "SWAP_GROUP_INFO");
}

struct ChainEntry {
    const char* name;
    QEIniLine* section;
};

// Null when the line found is not a section of that name, so callers need only test for null.
QEIniLine* FindSection(QEIni* ini, const char* name) {
    if (!ini || !name) {
        return nullptr;
    }
    QEIniLine* l = ini->GotoLine(name, nullptr);
    return l && l->IsSection(name) ? l : nullptr;
}

// Looks no further than the next section heading, and the first alias line wins.
const char* FindAlias(QEIni* ini, QEIniLine* section) {
    for (QEIniLine* l = ini->GetNextLine(section); l && !l->GetSectionName(); l = ini->GetNextLine(l)) {
        if (l->IsField("alias")) {
            return l->GetString(0);
        }
    }
    return nullptr;
}

} // namespace

// ------------------------------------------------------------ set-up

void QESceneManager::Init(QESceneManagerInit* init) {
    // The table must end with a row whose name is null. It is sorted in place, so the caller's
    // rows change order, and the manager keeps the pointer instead of a copy.
    propDistanceScale = init->propDistanceScale;
    minPropDistance = init->minPropDistance;
    pDescriptorIni = init->pDescriptorIni;
    pLevelIni = init->pLevelIni;
    pCreationTable = init->pCreationTable;
    loadTimeSlice = init->loadTimeSlice;
    pResolveHook = init->pResolveHook;
    creationTableCount = 0;
    if (pCreationTable) {
        while (pCreationTable[creationTableCount].name) {
            creationTableCount++;
        }
        // Insertion sort: the table is small and sorted once per level.
        for (int i = 1; i < creationTableCount; i++) {
            QEPropCreationTable row = pCreationTable[i];
            int j = i;
            for (; j > 0 && CompareRows(pCreationTable[j - 1], row) > 0; j--) {
                pCreationTable[j] = pCreationTable[j - 1];
            }
            pCreationTable[j] = row;
        }
    }
    bool bLong = System_GetCommandLineParameter("autolevelswitch", false) ||
                 System_GetCommandLineParameter("makeall", false);
    deferredLength = bLong ? DEFERRED_PROP_QUEUE_LENGTH * 2 : DEFERRED_PROP_QUEUE_LENGTH;
    pDeferredRing = QE_NEW QEDeferredProp[deferredLength];
    // An empty name marks a free entry, so the ring has to start zeroed: RingEmpty and
    // CreatePropDeferred both test the name, not the head and tail.
    memset(pDeferredRing, 0, sizeof(QEDeferredProp) * (size_t)deferredLength);
    deferredHead = deferredTail = 0;
    loadState = 0;
    loadPoolCount = 0;
    pLoadLine = pLoadSectionStart = nullptr;
    pLoadRow = nullptr;
    pLoadDescriptor = nullptr;
    pLoadProp = nullptr;
    pLoadIni = nullptr;
    pInstance = this;
}

void QESceneManager::Deinit() {
    delete[] pDeferredRing;
    pDeferredRing = nullptr;
    deferredLength = 0;
    // Another manager may have run Init since and taken over pInstance; it is then left in place.
    if (pInstance == this) {
        pInstance = nullptr;
    }
}

// The -1 given without a manager matches the chunkIndex of props made outside every chunk.
int QESceneManager::WorkingChunkIndex() { return pInstance ? pInstance->GetWorkingChunkIndex() : -1; }

// ------------------------------------------------------------- creation

QEPropDescriptor* QESceneManager::CreateDescriptor(const char* name, QEPropCreationTable** outRow) {
    if (outRow) {
        *outRow = nullptr;
    }
    if (!name) {
        return nullptr;
    }
    // With the "*" section as fallback, the chain still starts with the requested name, so a
    // creation row of that name is found even when the ini has no section for it.
    QEIniLine* section = FindSection(pDescriptorIni, name);
    if (!section) {
        section = FindSection(pDescriptorIni, "*");
    }
    // The chain ends at 16 entries, so an alias loop only fills it.
    ChainEntry chain[ALIAS_CHAIN_LENGTH];
    int chainLength = 0;
    chain[chainLength++] = {name, section};
    for (QEIniLine* current = section; current && chainLength < ALIAS_CHAIN_LENGTH;) {
        const char* alias = FindAlias(pDescriptorIni, current);
        if (!alias) {
            break;
        }
        current = FindSection(pDescriptorIni, alias);
        chain[chainLength++] = {alias, current};
    }
    // The entry nearest the requested name decides the class. If "crate_red" aliases "crate" and
    // only "crate" has a row, the first search fails and the second supplies the row, while the
    // descriptor keeps the name "crate_red".
    QEPropCreationTable* row = nullptr;
    for (int i = 0; i < chainLength && !row; i++) {
        int lo = 0, hi = creationTableCount - 1;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            int c = Str_CompareIgnoreCase(chain[i].name, pCreationTable[mid].name);
            if (c == 0) {
                row = &pCreationTable[mid];
                break;
            }
            if (c < 0) {
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
    }
    if (!row) {
        return nullptr;
    }
    // Reuse is limited to the local chunk. The row is looked up before this test because a caller
    // making a prop needs it for an existing descriptor too.
    if (QEPropDescriptor* existing = FindDescriptorInLocalChunk(name)) {
        if (outRow) {
            *outRow = row;
        }
        return existing;
    }
    QEPropDescriptor* d = row->pCreateDescriptor ? row->pCreateDescriptor() : QE_NEW QEPropDescriptor;
    AddPropDescriptor(d);
    // A heap copy, because the descriptor's Deinit frees it.
    d->name = QE_NEW char[QEPropDescriptor::NAME_LENGTH];
    snprintf(d->name, QEPropDescriptor::NAME_LENGTH, "%s", name);
    d->Init();
    // The nearest section last, so that it overrides the ones it aliases.
    for (int i = chainLength - 1; i >= 0; i--) {
        d->ParseGMSection(pDescriptorIni, chain[i].section);
    }
    // Has to follow the parsing of the whole chain: until here the geometry fields hold names,
    // which a nearer section may still replace.
    d->CreateGeometry();
    d->LoadDone();
    if (outRow) {
        *outRow = row;
    }
    return d;
}

// Gives a prop that is initialised but not yet placed or added to the scene. Null when the row has
// no prop factory or the factory makes nothing.
QEProp* QESceneManager::MakeProp(QEPropDescriptor* descriptor, QEPropCreationTable* row) {
    if (!row || !row->pCreateProp) {
        return nullptr;
    }
    QEProp* prop = row->pCreateProp(descriptor);
    if (prop) {
        // Set before Init, which takes the prop's flags from the descriptor.
        prop->pDescriptor = descriptor;
        prop->Init();
    }
    return prop;
}

// The geometry comes first because LoadDone applies the placement to the model's matrix. The
// placement record is shared, so this must run before another prop's Init resets it.
void QESceneManager::FinishProp(QEProp* prop) {
    prop->CreateGeometry();
    prop->LoadDone();
    prop->OnPropSwapIn();
    AddProp(prop);
}

// A null result can still leave a new descriptor behind, when its row makes no props.
QEProp* QESceneManager::CreateProp(const char* name) {
    QEPropCreationTable* row = nullptr;
    QEPropDescriptor* d = CreateDescriptor(name, &row);
    if (!d) {
        return nullptr;
    }
    QEProp* prop = MakeProp(d, row);
    if (prop) {
        FinishProp(prop);
    }
    return prop;
}

// Out is cleared at once and filled when the ring is drained, so it must stay valid until then or
// be passed to CancelPropDeferred. The name is copied, so the caller's string may go.
bool QESceneManager::CreatePropDeferred(const char* name, QEProp** out) {
    *out = nullptr;
    // A manager not yet set up has no ring to queue the request in.
    if (!pDeferredRing) {
        OSReport("QESceneManager: deferred prop \"%s\" refused: no request ring\n", name ? name : "(null)");
        return false;
    }
    QEDeferredProp& e = pDeferredRing[deferredHead];
    // An entry still holding a name means the ring has come round to its tail.
    if (e.name[0]) {
        OSReport("QESceneManager: deferred prop \"%s\" dropped: %d requests pending\n", name, deferredLength);
        return false;
    }
    // A name too long is refused instead of cut, since a shortened one could match a different
    // section.
    if (!name || !name[0] || strlen(name) >= sizeof(e.name)) {
        OSReport("QESceneManager: deferred prop name \"%s\" refused\n", name ? name : "(null)");
        return false;
    }
    e.out = out;
    snprintf(e.name, sizeof(e.name), "%s", name);
    deferredHead = (deferredHead + 1) % deferredLength;
    return true;
}

void QESceneManager::CancelPropDeferred(QEProp** out) {
    if (!pDeferredRing || !out) {
        return;
    }
    // Scans the whole ring, so several requests sharing one out are all cancelled.
    for (int i = 0; i < deferredLength; i++) {
        if (pDeferredRing[i].name[0] && pDeferredRing[i].out == out) {
            // Left in the ring, so the ring's order holds; the drain skips it.
            pDeferredRing[i].out = nullptr;
        }
    }
}

// --------------------------------------------------------- chunk loading

void QESceneManager::BeginChunkLoad(QEIni* chunkIni) {
    // Only the position is reset; requests already in the ring stay queued. The ini is kept by
    // pointer and must outlive the load. With a null ini LoadChunk reports completion at once.
    loadState = 0;
    loadPoolCount = 0;
    pLoadDescriptor = nullptr;
    pLoadProp = nullptr;
    pLoadRow = nullptr;
    pLoadIni = chunkIni;
    pLoadLine = chunkIni ? chunkIni->GetFirstLine() : nullptr;
    pLoadSectionStart = nullptr;
}

bool QESceneManager::TimeUp(u32 startTick, u32 budget) const {
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 0x20 ticks.
    return bChunksUseHeaps && (u32)(OSGetTick() - startTick) > budget;
}

bool QESceneManager::RingEmpty() const { return !pDeferredRing[deferredTail].name[0]; }

// True when no request is left. Time is checked after an entry, so each call handles at least one
// pending request, even with the budget already spent.
bool QESceneManager::DrainDeferred(u32 startTick, u32 budget) {
    while (!RingEmpty()) {
        QEDeferredProp& e = pDeferredRing[deferredTail];
        // A request without out was cancelled.
        if (e.out) {
            *e.out = CreateProp(e.name);
        }
        e.out = nullptr;
        // Freed only after CreateProp returns: the name is in use during the call, and a request
        // queued from inside it must not land on this entry.
        e.name[0] = 0;
        deferredTail = (deferredTail + 1) % deferredLength;
        if (TimeUp(startTick, budget)) {
            // If time ran out on the last entry the work is still done, so the answer depends on
            // the ring and not on the clock.
            return RingEmpty();
        }
    }
    return true;
}

void QESceneManager::CreateSectionProps() {
    pLoadProp = nullptr;
    if (loadPoolCount > 0) {
        // One pooled prop per call, so that LoadChunk can stop between them. A pool of 3 takes
        // three calls, the count going 2, 1, 0. It drops even when MakeProp fails, which keeps the
        // loop finite. The section's instance lines are not read in this case.
        loadPoolCount--;
        if (QEProp* prop = MakeProp(pLoadDescriptor, pLoadRow)) {
            FinishProp(prop);
            // Disabled instances are what the descriptor's CreateInstance hands out, so this is
            // what puts the prop in the pool.
            prop->Disable();
        }
        return;
    }
    // Each run of lines with field names is one instance; a line without one
    // ends it.
    for (QEIniLine* l = pLoadIni->GetSubLine(pLoadSectionStart); l; l = pLoadIni->GetNextLine(l)) {
        if (!l->GetFieldName()) {
            if (pLoadProp) {
                // Finishing here, before the next run's MakeProp, keeps the two instances'
                // placements apart. Further lines without a field name find no prop and do
                // nothing.
                FinishProp(pLoadProp);
            }
            pLoadProp = nullptr;
            continue;
        }
        if (!pLoadProp) {
            pLoadProp = MakeProp(pLoadDescriptor, pLoadRow);
            if (!pLoadProp) {
                return;
            }
        }
        pLoadProp->LoadLine(l);
    }
    // The last run may end with the lines themselves, with no separator to finish it.
    if (pLoadProp) {
        FinishProp(pLoadProp);
    }
    pLoadProp = nullptr;
}

u32 QESceneManager::GetTimeSliceTicks() const {
    // The slice may come from level data: keep the tick budget within u32.
    const float ticks = loadTimeSlice * (float)TICKS_PER_SLICE_UNIT;
    // The negated test also sends NaN to 0. 4294967040 is the largest float below 2^32 and equals
    // 0xFFFFFF00; converting anything larger to u32 would be undefined.
    return !(ticks > 0.0f) ? 0u : ticks >= 4294967040.0f ? 0xFFFFFF00u : (u32)ticks;
}

// True when the chunk is finished, false when it must be called again. Each state stores its
// successor before the time check at the bottom, so the next call resumes with the following step.
// One step runs whole, so a call can exceed its budget.
bool QESceneManager::LoadChunk() {
    const u32 start = OSGetTick();
    const u32 budget = GetTimeSliceTicks();
    if (!pLoadIni) {
        return true;
    }
    while (true) {
        switch (loadState) {
        case 0: {
            pLoadSectionStart = pLoadLine;
            if (!pLoadSectionStart) {
                return true;
            }
            loadState = 1;
            loadPoolCount = 0;
            pLoadDescriptor = nullptr;
            pLoadRow = nullptr;
            const char* section = pLoadSectionStart->GetSectionName();
            // Skipped sections, and lines that are no section heading, leave the descriptor null
            // and pass through the other states without effect.
            if (section && !IsSkippedSection(section)) {
                pLoadSectionStart->LoadInt("pool", &loadPoolCount);
                pLoadDescriptor = CreateDescriptor(section, &pLoadRow);
            }
            break;
        }
        case 1:
            if (pLoadDescriptor && !DrainDeferred(start, budget)) {
                // The state stays 1, so the next call goes on draining before any prop of this
                // section is made.
                return false;
            }
            loadState = 2;
            break;
        case 2:
            if (pLoadDescriptor) {
                CreateSectionProps();
            }
            loadState = 3;
            break;
        case 3:
            if (pLoadDescriptor && !DrainDeferred(start, budget)) {
                return false;
            }
            // Goes back for the next pooled prop, draining the ring after each one.
            if (pLoadDescriptor && loadPoolCount > 0) {
                loadState = 2;
            } else {
                pLoadLine = pLoadIni->GetNextLine(pLoadSectionStart);
                loadState = 0;
            }
            break;
        }
        if (TimeUp(start, budget)) {
            return false;
        }
    }
}

// ------------------------------------------------------------- resolver

void QESceneManager::PropResolver_Init() {
    pResolverTable = QE_NEW QEPropResolverEntry[RESOLVER_SIZE];
    for (int i = 0; i < RESOLVER_SIZE; i++) {
        // An id of -1 marks a free entry; registered ids start at 1.
        pResolverTable[i].id = -1;
        pResolverTable[i].pProp = nullptr;
        pResolverTable[i].name[0] = 0;
    }
}

void QESceneManager::PropResolver_Deinit() {
    delete[] pResolverTable;
    pResolverTable = nullptr;
}

void QESceneManager::PropResolver_Add(QEProp* prop, const char* name) {
    if (!pResolverTable || prop->id < 1) {
        return;
    }
    // Ids that differ by a multiple of RESOLVER_SIZE share a home entry; the later one takes the
    // next free entry, wrapping at the table's end.
    int home = prop->id % RESOLVER_SIZE;
    // One round of the table at most: a full table refuses instead of
    // probing for ever.
    for (int i = 0; i < RESOLVER_SIZE; i++) {
        QEPropResolverEntry& e = pResolverTable[(home + i) % RESOLVER_SIZE];
        if (e.id == -1) {
            e.id = prop->id;
            e.pProp = prop;
            const char* n = name && name[0] ? name : (prop->pDescriptor ? prop->pDescriptor->name : nullptr);
            snprintf(e.name, sizeof(e.name), "%s", n ? n : "");
            return;
        }
    }
    OSReport("PropResolver: table full, prop id %d not registered\n", prop->id);
}

void QESceneManager::PropResolver_Remove(QEProp* prop) {
    if (!pResolverTable || prop->id < 1) {
        return;
    }
    int home = prop->id % RESOLVER_SIZE;
    for (int i = 0; i < RESOLVER_PROBES; i++) {
        QEPropResolverEntry& e = pResolverTable[(home + i) % RESOLVER_SIZE];
        if (e.id == prop->id) {
            // The entry can simply be freed, because lookups step over free entries instead of
            // stopping at them.
            e.id = -1;
            e.pProp = nullptr;
            return;
        }
    }
}

QEProp* QESceneManager::PropResolver_Resolve(int id) {
    if (!pResolverTable || id < 1) {
        return nullptr;
    }
    int home = id % RESOLVER_SIZE;
    for (int i = 0; i < RESOLVER_PROBES; i++) {
        QEPropResolverEntry& e = pResolverTable[(home + i) % RESOLVER_SIZE];
        if (e.id != id) {
            continue;
        }
        QEProp* prop = e.pProp;
        // A prop made outside every chunk cannot be loading or unloading.
        if (prop->chunkIndex < 0 || prop->chunkIndex == WorkingChunkIndex()) {
            return prop;
        }
        // A prop in another chunk is withheld until that chunk is ready or locked by the
        // application, so null can mean "not yet" as well as "no such id". Code working in the
        // prop's own chunk gets it even during loading.
        return pInstance && pInstance->IsChunkReadyOrAppLocked(prop->chunkIndex) ? prop : nullptr;
    }
    return nullptr;
}
