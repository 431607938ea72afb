/*
 * Runs a set of level chunks as one scene, passing updates, drawing, searches and load requests on
 * to them. Init builds the chunks, and Deinit takes them down in separate passes. Chunk
 * initialisation, updates and visibility are bracketed by SetWorkingChunk(chunk) and
 * SetWorkingChunk(nullptr), which activate the chunk and publish its id and index through
 * QEResource. The forwarding methods act on that working chunk, while searches try it first and
 * then the rest. pChunks fixes each chunk's index; pUpdateOrder and pDrawOrder hold the same
 * pointers in an order that callers can change.
 */
#include "engine/core/scene/QEChunkSceneManager.h"

#include <float.h>
#include <string.h>

#include "engine/core/QECommandLine.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "engine/render/water/QEFFTWater.h"
#include "platform/os.h"

QEChunkSceneManager gQE;
u8 QEChunkSceneManager::bPackageSystemInUse = 0;
// -1 in both means that no chunk is being worked on. SetWorkingChunk writes the two together.
s32 QEResource::sWorkingChunkID = -1;
s32 QEResource::sWorkingChunkIndex = -1;

namespace {

// A null or empty first name matches nothing, so a chunk with no file name or nothing queued
// cannot match an empty request.
bool NameEquals(const char* a, const char* b) { return a && b && a[0] && !Str_CompareIgnoreCase(a, b); }

} // namespace

void QEChunkSceneManager::Init(QESceneManagerInit* init) {
    QESceneManager::Init(init);
    // The clamped count bounds the reads of init->chunks, the three allocations and the later
    // loops over chunks. A negative count gives a manager with no chunks.
    chunkCount = init->chunkCount < 0 ? 0 : init->chunkCount > MAX_CHUNKS ? MAX_CHUNKS : init->chunkCount;
    // With exactly two chunks, or with the enginechunks parameter, this is false, and both pointer
    // checks near the end then answer false for any pointer.
    bChunksUseHeaps = !(chunkCount == 2 || System_GetCommandLineParameter("enginechunks", false));
    pCreateChunk = init->pCreateChunk ? init->pCreateChunk : QEDistanceLevelChunk::ChunkCreator;
    // The hook is installed before the loop below, so it is already in place when each chunk's
    // Init runs.
    QELevelChunk::pResolver = init->pResolveHook;
    PropResolver_Init();
    pChunks = (QELevelChunk**)QEHeap::Current()->Alloc(chunkCount * (int)sizeof(QELevelChunk*), __FILE__, __LINE__);
    pDrawOrder = (QELevelChunk**)QEHeap::Current()->Alloc(chunkCount * (int)sizeof(QELevelChunk*), __FILE__, __LINE__);
    pUpdateOrder =
        (QELevelChunk**)QEHeap::Current()->Alloc(chunkCount * (int)sizeof(QELevelChunk*), __FILE__, __LINE__);
    for (int i = 0; i < chunkCount; i++) {
        const QESceneManagerChunkInit& slot = init->chunks[i];
        const char* name = Str_Printf("Chunk%d", i);
        QELevelChunk* chunk = pCreateChunk(name);
        // The slot must be filled before SetWorkingChunk, which looks the chunk up in pChunks to
        // find its index. That search stops at the match, so it does not read the later slots that
        // are still unset.
        pChunks[i] = chunk;
        chunk->Create(slot.heapSize, slot.soundMemory, slot.soundCount, slot.sizeRecord, name);
        QELevelChunkInit chunkInit = {slot.bGlobal, slot.pUserData};
        SetWorkingChunk(chunk);
        chunk->Init(&chunkInit);
        SetWorkingChunk(nullptr);
        pDrawOrder[i] = chunk;
        pUpdateOrder[i] = chunk;
    }
    // Set last: until then UpdateState, Update and the Find methods that test it return at once,
    // even when called from a chunk's Init.
    bInitialised = 1;
}

void QEChunkSceneManager::Deinit() {
    // Every chunk is deinitialised before the first is destroyed, and every one is destroyed
    // before the first object is freed, so a chunk's Deinit still finds the other chunk objects in
    // place. The first two passes run in reverse order of creation.
    for (int i = chunkCount - 1; i >= 0; i--) {
        SetWorkingChunk(pChunks[i]);
        pChunks[i]->Deinit();
        SetWorkingChunk(nullptr);
    }
    for (int i = chunkCount - 1; i >= 0; i--) {
        SetWorkingChunk(pChunks[i]);
        pChunks[i]->Destroy();
        SetWorkingChunk(nullptr);
    }
    for (int i = 0; i < chunkCount; i++) {
        // The destructor is called by hand because a delete expression cannot pass the file and
        // line that this operator delete takes.
        pChunks[i]->~QELevelChunk();
        operator delete(pChunks[i], __FILE__, __LINE__);
        pChunks[i] = nullptr;
    }
    PropResolver_Deinit();
    QEHeap::FreeFromAnyHeap(pUpdateOrder, __FILE__, __LINE__);
    QEHeap::FreeFromAnyHeap(pDrawOrder, __FILE__, __LINE__);
    QEHeap::FreeFromAnyHeap(pChunks, __FILE__, __LINE__);
    pChunks = pDrawOrder = pUpdateOrder = nullptr;
    chunkCount = 0;
    bInitialised = 0;
    QELevelChunk::pResolver = nullptr;
    bPackageSystemInUse = 0;
    QESceneManager::Deinit();
}

// Brackets do not nest: null clears the working chunk and does not bring back an earlier one.
// Deactivate is called on the null path alone, so switching straight from one chunk to another
// leaves the first without that call.
void QEChunkSceneManager::SetWorkingChunk(QELevelChunk* chunk) {
    if (chunk) {
        QEResource::sWorkingChunkID = chunk->id;
        QEResource::sWorkingChunkIndex = -1;
        // Matches by id, and the index stays -1 for a chunk that is not in pChunks.
        for (int i = 0; i < chunkCount; i++) {
            if (pChunks[i] && pChunks[i]->id == chunk->id) {
                QEResource::sWorkingChunkIndex = i;
                break;
            }
        }
        chunk->Activate();
        pWorkingChunk = chunk;
    } else {
        QEResource::sWorkingChunkID = -1;
        QEResource::sWorkingChunkIndex = -1;
        // The test lets null be passed twice in a row; the second call has nothing to deactivate.
        if (pWorkingChunk) {
            pWorkingChunk->Deactivate();
        }
        pWorkingChunk = nullptr;
    }
}

int QEChunkSceneManager::GetWorkingChunkIndex() {
    for (int i = 0; i < chunkCount; i++) {
        if (pWorkingChunk && pChunks[i] == pWorkingChunk) {
            return i;
        }
    }
    return -1;
}

bool QEChunkSceneManager::IsChunkReadyOrAppLocked(int index) {
    // The range test comes first so that pChunks is not read out of bounds. After Deinit the count
    // is 0, so every index gives false.
    return index >= 0 && index < chunkCount && pChunks[index]->IsReadyOrAppLocked();
}

void QEChunkSceneManager::UpdateState() {
    if (!bInitialised) {
        return;
    }
    // Runs for chunks in any state, whereas Update skips those that are not ready or app-locked.
    for (int i = 0; i < chunkCount; i++) {
        SetWorkingChunk(pChunks[i]);
        pChunks[i]->UpdateState();
        SetWorkingChunk(nullptr);
    }
}

void QEChunkSceneManager::Update() {
    if (!bInitialised) {
        return;
    }
    // Finished for all chunks before the first UpdateProps, so no chunk's props update ahead of
    // another chunk's distances. The loop below then follows pUpdateOrder, not the slot order.
    CalculateUpdateDistances();
    for (int i = 0; i < chunkCount; i++) {
        QELevelChunk* chunk = pUpdateOrder[i];
        if (chunk->IsReadyOrAppLocked()) {
            SetWorkingChunk(chunk);
            chunk->UpdateProps();
            SetWorkingChunk(nullptr);
        }
    }
}

void QEChunkSceneManager::CalculateUpdateDistances() {
    for (int i = 0; i < chunkCount; i++) {
        SetWorkingChunk(pChunks[i]);
        pChunks[i]->CalculateUpdateDistances();
        SetWorkingChunk(nullptr);
    }
}

void QEChunkSceneManager::CalculateVisibility(bool bUnderWater) {
    for (int i = 0; i < chunkCount; i++) {
        SetWorkingChunk(pChunks[i]);
        pChunks[i]->CalculateVisibility(bUnderWater);
        SetWorkingChunk(nullptr);
    }
}

void QEChunkSceneManager::DrawProps(int layer) {
    for (int i = 0; i < chunkCount; i++) {
        // Drawing sets no working chunk, so code reached from here must not count on one.
        if (pDrawOrder[i]->IsReadyOrAppLocked()) {
            pDrawOrder[i]->DrawProps(layer);
        }
    }
}

void QEChunkSceneManager::DrawTerrain(int group) {
    for (int i = 0; i < chunkCount; i++) {
        if (pDrawOrder[i]->IsReadyOrAppLocked()) {
            pDrawOrder[i]->DrawTerrain(group);
        }
    }
}

void QEChunkSceneManager::DrawWater() {
    // Every chunk lists its water, one managed pass draws it all, then each
    // chunk draws its ocean.
    static const int kPasses[] = {0, 3};
    for (int pass : kPasses) {
        for (int i = 0; i < chunkCount; i++) {
            // Water goes by slot order, so SetChunkDrawOrder does not affect it. A chunk must have
            // its drawn flag applied as well as being ready.
            if (pChunks[i]->IsReadyOrAppLocked() && (pChunks[i]->appliedFlags & QECHUNK_APPLY_DRAWN)) {
                pChunks[i]->DrawWater(pass);
            }
        }
        if (pass == 0) {
            QEFFTWater::ManagedDraw();
        }
    }
}

void QEChunkSceneManager::PostDrawWater() {
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i]->IsReadyOrAppLocked() && (pChunks[i]->appliedFlags & QECHUNK_APPLY_DRAWN)) {
            pChunks[i]->PostDrawWater();
        }
    }
}

void QEChunkSceneManager::SetChunkUpdateOrder(QELevelChunk** list) {
    // Copying stops at the first null or after chunkCount entries, and the remaining slots keep
    // their old values. Pass each chunk once: {C, null} over the order A, B, C leaves C, B, C.
    for (int i = 0; list && i < chunkCount && list[i]; i++) {
        pUpdateOrder[i] = list[i];
    }
}

void QEChunkSceneManager::SetChunkDrawOrder(QELevelChunk** list) {
    for (int i = 0; list && i < chunkCount && list[i]; i++) {
        pDrawOrder[i] = list[i];
    }
}

// ------------------------------------------------------------ forwarding

void QEChunkSceneManager::AddProp(QEProp* prop) { pWorkingChunk->AddProp(prop); }
// Like its neighbours that add or look up locally, this uses pWorkingChunk untested, so call it
// only while a chunk is set as working.
void QEChunkSceneManager::AddTerrainModel(const char* name, int group) { pWorkingChunk->AddTerrainModel(name, group); }
void QEChunkSceneManager::AddPropDescriptor(QEPropDescriptor* d) { pWorkingChunk->AddDescriptor(d); }
QEPropDescriptor* QEChunkSceneManager::FindDescriptorInLocalChunk(const char* name) {
    return pWorkingChunk->FindDescriptor(name);
}
QECollisionManager* QEChunkSceneManager::GetCollisionManager() {
    return pWorkingChunk ? pWorkingChunk->pCollisionManager : nullptr; // none outside a chunk
}

QEPropDescriptor* QEChunkSceneManager::FindDescriptor(const char* name) {
    if (!bInitialised) {
        return nullptr;
    }
    // The working chunk goes first so that a name present in several chunks resolves to the local
    // one. The others follow in slot order, whether ready or not.
    if (pWorkingChunk) {
        if (QEPropDescriptor* d = pWorkingChunk->FindDescriptor(name)) {
            return d;
        }
    }
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i] != pWorkingChunk) {
            if (QEPropDescriptor* d = pChunks[i]->FindDescriptor(name)) {
                return d;
            }
        }
    }
    return nullptr;
}

QEProp* QEChunkSceneManager::FindProp(const char* name) {
    if (!bInitialised) {
        return nullptr;
    }
    if (pWorkingChunk) {
        if (QEProp* p = pWorkingChunk->FindProp(name)) {
            return p;
        }
    }
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i] != pWorkingChunk) {
            if (QEProp* p = pChunks[i]->FindProp(name)) {
                return p;
            }
        }
    }
    return nullptr;
}

void* QEChunkSceneManager::FindTerrainModel(const char* name) {
    if (!bInitialised) {
        return nullptr;
    }
    if (pWorkingChunk) {
        if (void* t = pWorkingChunk->FindTerrainModel(name)) {
            return t;
        }
    }
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i] != pWorkingChunk) {
            if (void* t = pChunks[i]->FindTerrainModel(name)) {
                return t;
            }
        }
    }
    return nullptr;
}

void QEChunkSceneManager::SendMessage(QEMessage* message, u32 searchMask, bool bIncludeStatic, QEVector3* pos,
                                      float range, bool bEnabledOnly) {
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i]->IsReadyOrAppLocked()) {
            pChunks[i]->SendMessage(message, searchMask, bIncludeStatic, pos, range, bEnabledOnly);
        }
    }
}

int QEChunkSceneManager::GetPropsInRange(QEProp** out, int maxCount, const QEVector3& pos, float range,
                                         int searchMask, bool bFlag) {
    int total = 0;
    for (int i = 0; i < chunkCount && total < maxCount; i++) {
        // Each chunk appends after the previous one's results: with maxCount 10 and 4 props from
        // the first chunk, the second writes from out + 4 with room for 6. The loop ends once the
        // array is full.
        total += pChunks[i]->GetPropsInRange(out + total, maxCount - total, pos, range, searchMask, bFlag);
    }
    return total;
}

void QEChunkSceneManager::SetActivePoint(const QEVector3& point) {
    for (int i = 0; i < chunkCount; i++) {
        pChunks[i]->SetActivePoint(point);
    }
}

void QEChunkSceneManager::EnableTerrainModel(const char* name, bool bEnable) {
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i]->IsReadyOrAppLocked()) {
            pChunks[i]->EnableTerrainModel(name, bEnable);
        }
    }
}

QELevelChunk* QEChunkSceneManager::GetChunkAt(const QEVector3& point) {
    QELevelChunk* best = nullptr;
    // A chunk without terrain answers the largest float, so it never wins.
    float bestDistance = FLT_MAX;
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i]->IsReadyOrAppLocked()) {
            float d = pChunks[i]->GetDistanceFromPoint(point);
            // The strict comparison keeps the lower slot on a tie, and the result stays null when
            // no chunk is ready.
            if (d < bestDistance) {
                bestDistance = d;
                best = pChunks[i];
            }
        }
    }
    return best;
}

void QEChunkSceneManager::EnableAllChunks(bool bEnable) {
    for (int i = 0; i < chunkCount; i++) {
        pChunks[i]->ApplyFlags(bEnable ? (u32)QECHUNK_APPLY_ALL : 0u);
    }
}

// ------------------------------------------------------------ loads and locks

bool QEChunkSceneManager::IsChunkLoaded(const char* name) {
    for (int i = 0; i < chunkCount; i++) {
        if (NameEquals(pChunks[i]->GetChunkName(), name)) {
            // The first chunk with this name decides the answer; later slots are not tried even if
            // it is not ready.
            return pChunks[i]->state == QECHUNK_READY;
        }
    }
    return false;
}

QELevelChunk* QEChunkSceneManager::QueueChunkLoad(const char* levelName, QEChunkRequest* request, const char** keep,
                                                  int keepCount, const char*, bool, bool bApplyAll) {
    for (int i = 0; i < chunkCount; i++) {
        QELevelChunk* c = pChunks[i];
        // Reuses a chunk that already has the level, is loading it with nothing queued behind it,
        // or has it queued. A chunk still loading A with B queued matches a request for B but not
        // for A, since B is due to replace A.
        if ((c->state == QECHUNK_READY && NameEquals(c->GetChunkName(), request->name)) ||
            (NameEquals(c->fileName, request->name) && !c->queuedFileName[0]) ||
            NameEquals(c->queuedFileName, request->name)) {
            return c;
        }
    }
    request->result = 0;
    request->flag = 0;
    QELevelChunk* chunk = QELevelChunk::Game_ChunkChooser(request, keep, keepCount, pChunks, chunkCount);
    if (!chunk) {
        // The chooser found no free slot: nothing is queued.
        OSReport("QEChunkSceneManager: no slot for chunk \"%s\"\n", request->name ? request->name : "");
        return nullptr;
    }
    chunk->QueueChunkLoad(levelName, request->name, bApplyAll);
    return chunk;
}

QELevelChunk* QEChunkSceneManager::LockChunk(QEChunkRequest* request, const char** keep, int keepCount) {
    QELevelChunk* chunk = QELevelChunk::Game_ChunkChooser(request, keep, keepCount, pChunks, chunkCount);
    if (!chunk) {
        OSReport("QEChunkSceneManager: no slot to lock\n");
        return nullptr;
    }
    // Mode and flag are read after the chooser has been handed the request, so changes it makes to
    // them take effect here.
    chunk->LockChunk(request->mode, request->flag != 0);
    return chunk;
}

void QEChunkSceneManager::UnlockChunk(QELevelChunk* chunk) {
    if (chunk) {
        chunk->UnlockChunk();
    }
}

bool QEChunkSceneManager::IsLockedChunkReadyForUse(QELevelChunk* chunk) {
    return chunk && (chunk->status & QECHUNK_LOCKED_IN_USE);
}

// ------------------------------------------------------------ zones

bool QEChunkSceneManager::IsEnabled(QEProp* prop, int chunkId) {
    if (prop->IsDisabled()) {
        return false;
    }
    if (chunkId == -1) {
        return true;
    }
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i]->id == chunkId) {
            // The low 24 bits are zones. At least one must be enabled and none disabled: zones 0x6
            // with 0x2 enabled pass, but fail once 0x4 is disabled. A prop with no zone bits
            // fails.
            u32 zones = prop->groupMask & 0xffffff;
            return (zones & pChunks[i]->enabledZones) && !(zones & pChunks[i]->disabledZones);
        }
    }
    return true;
}

bool QEChunkSceneManager::IsEnabled(QETerrainModel* terrain, int chunkId) {
    // Here -1 answers true before the disabled bit is looked at, while the prop overload tests for
    // disabled first.
    if (chunkId == -1) {
        return true;
    }
    // The group mask is the second word of a terrain model record.
    u32 mask = ((const u32*)terrain)[1];
    if (mask & QEPROP_DISABLED) {
        return false;
    }
    for (int i = 0; i < chunkCount; i++) {
        if (pChunks[i]->id == chunkId) {
            u32 zones = mask & 0xffffff;
            return (zones & pChunks[i]->enabledZones) && !(zones & pChunks[i]->disabledZones);
        }
    }
    return true;
}

void QEChunkSceneManager::EnableZones(u32 zones, bool bOn, int chunkId) {
    for (int i = 0; i < chunkCount; i++) {
        if (chunkId == -1 || pChunks[i]->id == chunkId) {
            // Only the given bits change: enabledZones 0x5 with zones 0x2 switched on becomes 0x7.
            // A chunkId of -1 applies this to every chunk.
            pChunks[i]->enabledZones = bOn ? (pChunks[i]->enabledZones | zones) : (pChunks[i]->enabledZones & ~zones);
        }
    }
}

void QEChunkSceneManager::DisableZones(u32 zones, bool bOn, int chunkId) {
    for (int i = 0; i < chunkCount; i++) {
        if (chunkId == -1 || pChunks[i]->id == chunkId) {
            // A separate mask that overrides enabledZones in IsEnabled. Clearing a bit here lifts
            // the veto but does not enable the zone.
            pChunks[i]->disabledZones =
                bOn ? (pChunks[i]->disabledZones | zones) : (pChunks[i]->disabledZones & ~zones);
        }
    }
}

bool QEChunkSceneManager::ValidateChunkPointer(const void* p) {
    for (int i = 0; i < chunkCount; i++) {
        if (!bChunksUseHeaps) {
            break;
        }
        int code = pChunks[i]->heap.ValidatePointerStrict(p);
        // Code 2 passes the question on to the next chunk's heap; any other code settles the
        // answer with this one.
        if (code == 2) {
            continue;
        }
        // Above the heap's top lies memory that was released: a pointer
        // there is stale even while the chunk is ready.
        return code == 0 && pChunks[i]->IsReadyOrAppLocked();
    }
    return false;
}

bool QEChunkSceneManager::IsStaleChunkPointer(const void* p) {
    for (int i = 0; bChunksUseHeaps && i < chunkCount; i++) {
        int code = pChunks[i]->heap.ValidatePointerStrict(p);
        if (code != 2) {
            // Not the plain opposite of ValidateChunkPointer: a pointer that no chunk heap claims
            // gets false from both.
            return code != 0 || !pChunks[i]->IsReadyOrAppLocked();
        }
    }
    return false;
}

const char* QEChunkSceneManager::StripExtension(const char* name, char c) {
    const char* at = name ? Str_FindChar(name, c) : nullptr;
    // Returns name itself when there is nothing to cut or the cut would leave an empty string, so
    // the result is not always a new copy. With '.', "hero.mdl" has at - name = 4 and gives
    // "hero".
    if (!at || at == name) {
        return name;
    }
    return Str_CopyString(name, (int)(at - name));
}

bool QEResource::IsAvailable(s32 chunkId) {
    // An id of -1 ties the resource to no chunk. Otherwise it must belong to the working chunk,
    // unless the temporary memory override is active or, below, the working chunk carries the lock
    // flag.
    if (chunkId == -1 || chunkId == sWorkingChunkID || QEHeap::IsTempMemOverrideActive()) {
        return true;
    }
    QELevelChunk* working = gQE.GetWorkingChunk();
    return working && (working->status & QECHUNK_LOCK_FLAG);
}
