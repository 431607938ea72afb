/*
 * Decides which chunks of a level are loaded, one load at a time, and which of them are enabled.
 * Requests wait in a queue until LoadNext hands one to the engine; Game_ChunkChooser picks the
 * slot, Game_UserInit binds the chunk's record to it and Game_ChunkInitComplete registers its
 * contents. Update notices when the load is ready, follows linked chunks and then messages the
 * props that asked. SetCurrentChunk switches levels. A chunk with an alias shares the alias's data
 * and slot, and TeleportChunk moves the contents between the two places.
 */
#include "game/flow/level/ChunkManager.h"

#include <assert.h>
#include <string.h>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/ProgressServices.h"
#include "platform/os.h"

QEPropCreationTable* ChunkManager::pCreationTable = nullptr;
// The chooser leaves its record and slot in this pair for Game_UserInit, which binds them and
// clears both. There is a single pair, so another choice made before that overwrites the first.
ChunkInfo* ChunkManager::pChunkChooser_TempChunkInfo = nullptr;
QELevelChunk* ChunkManager::pChunkChooser_TempSlot = nullptr;

namespace {

ChunkSlotInfo* SlotOf(QELevelChunk* chunk) { return chunk ? (ChunkSlotInfo*)chunk->pUserData : nullptr; }

bool IsEnvironment(const ChunkInfo* chunk) { return chunk && chunk->sizeClass == ChunkInfo::CLASS_ENVIRONMENT; }

void SendToChunk(QELevelChunk* chunk, int id, bool bEnabledZonesOnly) {
    QEMessage message = {id};
    chunk->SendMessage(&message, 0, true, nullptr, 0.0f, bEnabledZonesOnly);
}

// A level-wide spawner is a handle: it may be unset, or its chunk may have
// gone since it was found.
bool IsLiveProp(QEProp* prop) {
    return prop && !gQE.IsStaleChunkPointer(prop) &&
           (prop->chunkIndex < 0 || gQE.IsChunkReadyOrAppLocked(prop->chunkIndex));
}

} // namespace

// ------------------------------------------------------------------ queue

void QueueInfo::Clear() {
    pChunk = nullptr;
    for (QEProp*& q : pQueuers) {
        q = nullptr;
    }
}

void QueueInfo::MessageQueuers(int id) {
    for (QEProp* q : pQueuers) {
        if (q) {
            q->SimpleMessage(id);
        }
    }
}

void QueueInfo::AddQueuer(QEProp* prop) {
    if (!prop) {
        return;
    }
    // The whole list is searched for the prop before a free entry is taken, because RemoveQueuer
    // leaves holes: a single pass could fill a hole in front of the prop's own entry and message
    // it twice. When no entry is free the prop is not recorded and hears nothing.
    for (QEProp* q : pQueuers) {
        if (q == prop) {
            return;
        }
    }
    for (QEProp*& q : pQueuers) {
        if (!q) {
            q = prop;
            return;
        }
    }
}

ChunkManager::ChunkManager()
    : pSlots(nullptr), pCurrentChunk(nullptr), pLevelToLoad(nullptr), slotCount(0), queuedCount(0) {
    loading.Clear();
    for (QueueInfo& q : queue) {
        q.Clear();
    }
}

// Before the first chunk becomes current the level comes from pLevelToLoad, so one of the two has
// to be set before Init.
LevelInfo* ChunkManager::GetLevel() const { return pCurrentChunk ? pCurrentChunk->pLevel : pLevelToLoad; }

bool ChunkManager::BuildSceneInit(QESceneManagerInit* out) {
    pSlots = nullptr;
    queuedCount = 0;
    LevelInfo* level = GetLevel();
    WorldInfo* world = Level::GetWorldInfo();
    if (!level || !world) {
        OSReport("chunk manager: no level to set up the chunk slots for\n");
        return false;
    }
    const int n = level->chunkCount;
    // One global slot, the level slots, and an environment slot when there is more than one level
    // slot. With n = 3 the count is 5: slot 0 global, slot 1 environment, slots 2 to 4 level. With
    // n = 1 the count is 2 and slot 1 is a level slot.
    const int count = n + 1 + (n > 1 ? 1 : 0);
    // The records are checked as they load; this keeps a hand-made record
    // from overrunning the engine's slots.
    if (n < 1 || count > QEChunkSceneManager::MAX_CHUNKS) {
        OSReport("chunk manager: level %s has %d level slots; 1 to %d fit the engine\n", level->name, n,
                 LevelInfo::MAX_CHUNK_SLOTS);
        return false;
    }
    slotCount = count;
    pSlots = QEHeap_NewZeroedArray<ChunkSlotInfo>(count);
    QESceneManagerInit& init = *out;
    init = QESceneManagerInit{};
    int levelHeap = 0, levelSound = 0, levelIds = 0;
    world->GetLevelSlotShares(n, &levelHeap, &levelSound, &levelIds);
    for (int i = 0; i < count; i++) {
        QESceneManagerChunkInit& slot = init.chunks[i];
        ChunkSlotInfo& info = pSlots[i];
        if (i == 0) {
            info.sizeClass = ChunkInfo::CLASS_GLOBAL;
            slot.heapSize = world->chunkHeapSizes[WorldInfo::SIZE_GLOBAL];
            slot.soundMemory = world->soundSizes[WorldInfo::SOUND_GLOBAL];
            slot.soundCount = world->soundCounts[WorldInfo::SOUNDS_GLOBAL];
            slot.bGlobal = 1;
        } else if (i == 1 && n > 1) {
            info.sizeClass = ChunkInfo::CLASS_ENVIRONMENT;
            slot.heapSize = world->chunkHeapSizes[WorldInfo::SIZE_ENVIRONMENT];
            slot.soundMemory = world->soundSizes[WorldInfo::SOUND_ENVIRONMENT];
            slot.soundCount = world->soundCounts[WorldInfo::SOUNDS_ENVIRONMENT];
        } else {
            info.sizeClass = ChunkInfo::CLASS_LEVEL;
            slot.heapSize = levelHeap;
            slot.soundMemory = levelSound;
            slot.soundCount = levelIds;
        }
        slot.sizeRecord = slot.heapSize;
        slot.pUserData = &info;
        info.lastUsed = 0.0f;
        info.pChunk = nullptr;
    }
    init.propDistanceScale = 1.0f;
    init.minPropDistance = 500.0f;
    init.pLevelIni = Level::pGlobalLevelIni;
    init.pDescriptorIni = Level::pGlobalModelIni;
    init.pCreationTable = pCreationTable;
    init.chunkCount = count;
    init.loadTimeSlice = 2.0f;
    init.pCreateChunk = nullptr;
    init.pResolveHook = ResolveGameProps;
    return true;
}

bool ChunkManager::Init() {
    QESceneManagerInit init;
    if (!BuildSceneInit(&init)) {
        return false;
    }
    const int count = slotCount;
    gQE.Init(&init);
    // Updated and drawn in the same order: the level's slots, the global
    // slot last. The engine copies the list.
    QELevelChunk* order[QEChunkSceneManager::MAX_CHUNKS + 1] = {};
    // With 5 slots the order is 1, 2, 3, 4, 0, and the rest of the array stays null behind them.
    for (int i = 1; i < count; i++) {
        order[i - 1] = gQE.GetChunkArray()[i];
    }
    order[count - 1] = gQE.GetChunkArray()[0];
    gQE.SetChunkUpdateOrder(order);
    gQE.SetChunkDrawOrder(order);
    return true;
}

void ChunkManager::Deinit() {
    if (pCurrentChunk && pCurrentChunk->pLevel && pCurrentChunk->pLevel->pEnvChunk) {
        pCurrentChunk->pLevel->pEnvChunk->DeinitEnv();
    }
    // Queuers are messaged here, so this comes before the engine shuts down: a queuer that lives
    // in a chunk could be gone afterwards.
    CancelQueue();
    if (gQE.IsInitialised()) {
        gQE.Deinit();
    }
    // The engine's slots point into this array through pUserData, so it is freed after gQE.Deinit.
    if (pSlots) {
        ::operator delete(pSlots);
    }
    pSlots = nullptr;
    pCurrentChunk = nullptr;
    pLevelToLoad = nullptr;
    slotCount = 0;
    loading.Clear();
    queuedCount = 0;
}

void ChunkManager::Use(ChunkInfo* chunk) {
    if (chunk) {
        chunk->Use();
    }
}

// Hands a chunk, which must not be null, to the engine and ties it to the slot it gets. True means
// that the load was accepted, not that the chunk is ready; Update watches for that.
bool ChunkManager::LoadChunk(ChunkInfo* chunk) {
    ChunkInfo* current = pCurrentChunk;
    const char* levelName = chunk->pLevel ? chunk->pLevel->name : chunk->name;
    const char* keep[1] = {nullptr};
    int keepCount = 0;
    // A level chunk must not push out the chunk that is current, so that name goes along for the
    // chooser to pass over. Global and environment loads compete for slots of other classes and
    // need no such name.
    if (chunk->sizeClass == ChunkInfo::CLASS_LEVEL && current) {
        keep[0] = current->name;
        keepCount = 1;
    }
    // Without a current chunk the load starts disabled. Otherwise a global chunk starts enabled,
    // and another chunk does when it, its alias or the chunk aliasing it belongs to the current
    // level.
    bool bEnable = chunk->sizeClass == ChunkInfo::CLASS_GLOBAL ? current != nullptr
                                                               : current && chunk->pLevel == current->pLevel;
    QEChunkRequest request = {0, chunk->name, 0, 0, chunk};
    ChunkInfo* other = nullptr;
    if (ChunkInfo* alias = chunk->pAlias) {
        // The chunk shows its alias's data.
        levelName = alias->pLevel ? alias->pLevel->name : alias->name;
        request.name = alias->name;
        // The slot is bound to the alias's record, not to the chunk asked for. Code that walks
        // pSlots therefore finds the alias and reaches the requested chunk through pAliasingChunk.
        request.pRecord = alias;
        bEnable = bEnable || (current && alias->pLevel == current->pLevel);
        other = alias;
    } else if (ChunkInfo* aliasing = chunk->pAliasingChunk) {
        bEnable = bEnable || (current && aliasing->pLevel == current->pLevel);
        other = aliasing;
    }
    QELevelChunk* slot = gQE.QueueChunkLoad(levelName, &request, keep, keepCount, nullptr, true, bEnable);
    if (!slot) {
        OSReport("chunk manager: no slot for chunk %s; its request is dropped\n", chunk->name);
        return false;
    }
    slot->terrainDrawDist = chunk->terrainMaxDrawDist;
    chunk->pLevelChunk = slot;
    // Both chunks of an alias pair point at the shared slot, so either one finds the loaded data
    // through GetLevelChunk.
    if (other) {
        other->pLevelChunk = slot;
    }
    chunk->Use();
    return true;
}

void ChunkManager::LoadNext() {
    // One load runs at a time: nothing is taken from the queue while loading holds a chunk. A
    // request that gets no slot is dropped and the next one is tried, so a failure does not block
    // those behind it.
    while (!loading.pChunk && GetNextInQueue(&loading)) {
        if (!LoadChunk(loading.pChunk)) {
            DropRequest(&loading);
            loading.Clear();
        }
    }
}

// True means that the request is pending, either loading or queued. False means that the chunk is
// ready now or that the queue is full; no message follows in either case. The caller starts the
// load with LoadNext.
bool ChunkManager::AddChunkToQueue(ChunkInfo* chunk, QEProp* queuer) {
    QELevelChunk* slot = chunk->GetLevelChunk();
    if (slot && slot->IsReady()) {
        if (!IsEnvironment(chunk)) {
            Use(chunk);
            return false;
        }
        // The environment has a single slot. Queued environment requests would replace the chunk
        // that is ready, so they are cancelled. If another environment chunk is already loading,
        // it will take the slot, and this chunk has to be queued again behind it.
        CancelAllEnvChunks();
        if (!IsEnvironment(loading.pChunk)) {
            Use(chunk);
            return false;
        }
    }
    if (loading.pChunk == chunk) {
        if (IsEnvironment(chunk)) {
            CancelAllEnvChunks();
        }
        Use(chunk);
        loading.AddQueuer(queuer);
        return true;
    }
    for (int i = 0; i < queuedCount; i++) {
        if (queue[i].pChunk == chunk) {
            queue[i].AddQueuer(queuer);
            return true;
        }
    }
    if (queuedCount >= QUEUE_LENGTH) {
        OSReport("chunk manager: the queue of %d requests is full; chunk %s is not queued\n", QUEUE_LENGTH,
                 chunk->name);
        return false;
    }
    QueueInfo& request = queue[queuedCount++];
    request.Clear();
    request.pChunk = chunk;
    request.AddQueuer(queuer);
    return true;
}

bool ChunkManager::GetNextInQueue(QueueInfo* out) {
    if (queuedCount == 0) {
        out->Clear();
        return false;
    }
    *out = queue[0];
    for (int i = 1; i < queuedCount; i++) {
        queue[i - 1] = queue[i];
    }
    // The other requests have moved one place forward, so the last entry is a copy and is cleared.
    queue[--queuedCount].Clear();
    return out->pChunk != nullptr;
}

bool ChunkManager::QueueChunk(ChunkInfo* chunk, QEProp* queuer) {
    if (!chunk) {
        return false;
    }
    // If nothing is loading, LoadNext may start this request at once, or drop it for want of a
    // slot. The result was taken before that, so it can be true for a queuer that has just been
    // told of the drop.
    const bool bQueued = AddChunkToQueue(chunk, queuer);
    LoadNext();
    return bQueued;
}

// Replaces the queued level requests with the wanted set; chunks must hold MAX_DESIRED entries,
// which may be null. The load under way and queued environment requests stay. With A, B and an
// environment chunk queued and B and C wanted, A is dropped, B keeps its place and C joins the
// end, so the result is 2 if C is not ready.
int ChunkManager::SetDesiredChunks(ChunkInfo** chunks, QEProp* queuer) {
    int kept = 0;
    for (int i = 0; i < queuedCount; i++) {
        ChunkInfo* c = queue[i].pChunk;
        bool bWanted = IsEnvironment(c);
        for (int k = 0; k < MAX_DESIRED && !bWanted; k++) {
            bWanted = chunks[k] && chunks[k] == c;
        }
        if (bWanted) {
            queue[kept++] = queue[i];
        } else {
            DropRequest(&queue[i]);
        }
    }
    for (int i = kept; i < queuedCount; i++) {
        queue[i].Clear();
    }
    queuedCount = kept;
    int count = 0;
    for (int k = 0; k < MAX_DESIRED; k++) {
        if (chunks[k] && AddChunkToQueue(chunks[k], queuer)) {
            count++;
        }
    }
    if (count > 0) {
        LoadNext();
    }
    return count;
}

int ChunkManager::DesireStartChunks(LevelInfo* level, ChunkInfo* chosen) {
    if (!level) {
        return 0;
    }
    ChunkInfo* wanted[MAX_DESIRED] = {};
    // The level's start chunks are requested when the chosen chunk is missing, belongs to another
    // level, is not a level chunk or is itself one of the start chunks. Otherwise the chosen chunk
    // is requested alone.
    bool bStart = !chosen || chosen->pLevel != level || chosen->sizeClass != ChunkInfo::CLASS_LEVEL;
    for (int i = 0; i < LevelInfo::MAX_START_CHUNKS; i++) {
        bStart = bStart || level->pStartChunks[i] == chosen;
        if (i < MAX_DESIRED) {
            wanted[i] = level->pStartChunks[i];
        }
    }
    if (!bStart) {
        wanted[0] = chosen;
        for (int i = 1; i < MAX_DESIRED; i++) {
            wanted[i] = nullptr;
        }
    }
    return SetDesiredChunks(wanted, nullptr);
}

// Tells the queuers and nothing more. The entry keeps its chunk, so the caller has to clear or
// overwrite it.
void ChunkManager::DropRequest(QueueInfo* request) {
    request->MessageQueuers(IsEnvironment(request->pChunk) ? MSG_ENV_CHUNK_DROPPED : MSG_CHUNK_DROPPED);
}

// Forgets the load under way without stopping it in the engine: its slot may still become ready,
// but Update no longer reports it.
void ChunkManager::CancelQueue() {
    if (loading.pChunk) {
        DropRequest(&loading);
    }
    loading.Clear();
    for (int i = 0; i < queuedCount; i++) {
        DropRequest(&queue[i]);
        queue[i].Clear();
    }
    queuedCount = 0;
}

// Touches the queue alone; an environment chunk that is already loading carries on.
void ChunkManager::CancelAllEnvChunks() {
    int kept = 0;
    for (int i = 0; i < queuedCount; i++) {
        if (IsEnvironment(queue[i].pChunk)) {
            DropRequest(&queue[i]);
        } else {
            queue[kept++] = queue[i];
        }
    }
    for (int i = kept; i < queuedCount; i++) {
        queue[i].Clear();
    }
    queuedCount = kept;
}

// Takes a prop off the requests so that no message goes to it later. The requests themselves stay
// and their chunks still load.
void ChunkManager::RemoveQueuer(QEProp* prop) {
    auto remove = [prop](QueueInfo& request) {
        for (QEProp*& q : request.pQueuers) {
            if (q == prop) {
                q = nullptr;
            }
        }
    };
    if (loading.pChunk) {
        remove(loading);
    }
    for (int i = 0; i < queuedCount; i++) {
        remove(queue[i]);
    }
}

void ChunkManager::Update() {
    ChunkInfo* chunk = loading.pChunk;
    if (!chunk || !chunk->GetLevelChunk() || !chunk->GetLevelChunk()->IsReady()) {
        return;
    }
    // During a load, or with no hero, there is no camera to cull from.
    // The game camera places the view's camera.
    if (gb.pCamera && gb.pView && gPropServices.CullPropGroups) {
        gPropServices.CullPropGroups(*gb.pView->cameraMatrix.Translation3(), true);
    }
    if (chunk->pLink && !gb.autoLevelSwitchMode) {
        // The queuers hear only once the last chunk of the chain is ready.
        loading.pChunk = chunk->pLink;
        if (!LoadChunk(loading.pChunk)) {
            DropRequest(&loading);
            loading.Clear();
            LoadNext();
        }
        return;
    }
    loading.MessageQueuers(IsEnvironment(chunk) ? MSG_ENV_CHUNK_LOADED : MSG_CHUNK_LOADED);
    loading.Clear();
    LoadNext();
}

// ------------------------------------------------------ current chunk

void ChunkManager_QueueChunk(ChunkInfo* chunk) {
    if (ChunkManager* manager = gb.GetChunkManager()) {
        manager->QueueChunk(chunk, nullptr);
    }
}

void ChunkManager_GetSavedChunkState(SavedChunkState* out) {
    ChunkManager* manager = gb.GetChunkManager();
    if (!manager) {
        return;
    }
    out->pLevel = manager->GetLevel();
    // The count is the smallest of the manager's slots, the engine's chunks and the room in the
    // record, so none of the three arrays is read or written past its end. Without a manager out
    // is left untouched.
    const int count = manager->slotCount < gQE.GetChunkCount() ? manager->slotCount : gQE.GetChunkCount();
    out->slotCount = count < SavedChunkState::MAX_SLOTS ? count : (int)SavedChunkState::MAX_SLOTS;
    for (int i = 0; i < out->slotCount; i++) {
        QELevelChunk* slot = gQE.GetChunkArray()[i];
        const ChunkSlotInfo* info = (const ChunkSlotInfo*)slot->pUserData;
        out->slots[i].pChunk = info ? info->pChunk : nullptr;
        out->slots[i].bLoaded = slot->IsReady();
        out->slots[i].key = info ? info->lastUsed : 0.0f;
    }
    ChunkInfo* current = Level::GetCurrentChunk();
    out->currentChunkName = current ? current->name : nullptr;
}

// A slot holds the alias's record when the chunk has an alias, so the level of the aliasing chunk
// counts as well. With a null level just the global slot's chunk is wanted. The slot may be null,
// the chunk may not.
bool ChunkManager_IsWanted(const ChunkSlotInfo* slot, ChunkInfo* chunk, LevelInfo* level) {
    return (level && chunk->pLevel == level) ||
           (level && chunk->pAliasingChunk && chunk->pAliasingChunk->pLevel == level) ||
           (slot && slot->sizeClass == ChunkInfo::CLASS_GLOBAL);
}

void ChunkManager::SetCurrentChunk(ChunkInfo* chunk) {
    ChunkInfo* current = pCurrentChunk;
    // Staying in the same chunk skips the level, fog and sound work below.
    if (chunk && chunk == current) {
        Use(chunk);
        return;
    }
    bool bLevelChanged = false;
    if (chunk && (!current || chunk->pLevel != current->pLevel)) {
        // Going from one chunk of an alias pair to the other keeps the same data: its contents and
        // the hero are moved by the offset, so no load is needed.
        if (current && (chunk == current->pAlias || chunk == current->pAliasingChunk)) {
            TeleportChunk(chunk, true);
        }
        // On the first chunk of a session, slots may already hold alias data in its home place.
        // Data that the new level shows through an aliasing chunk is moved to that chunk's place;
        // the hero stays put.
        if (!current) {
            for (int i = 0; i < slotCount; i++) {
                ChunkInfo* x = pSlots[i].pChunk;
                if (pSlots[i].sizeClass == ChunkInfo::CLASS_LEVEL && x && x->pAliasingChunk &&
                    x->pAliasingChunk->pLevel == chunk->pLevel) {
                    TeleportChunk(x->pAliasingChunk, false);
                }
            }
        }
        LevelInfo* level = chunk->pLevel;
        if (level) {
            Level::SetTargetFog(level->fogNear, level->fogFar, level->fogCol, 10.0f);
            PXSound_SetLevelID(level->name);
        }
        EnableChunksForLevel(level);
        bLevelChanged = true;
    } else if (!chunk && current) {
        // Leaving for no chunk undoes the shift: x is the alias's own record, so TeleportChunk
        // moves its contents back by the negated offset.
        for (int i = 0; i < slotCount; i++) {
            ChunkInfo* x = pSlots[i].pChunk;
            if (pSlots[i].sizeClass == ChunkInfo::CLASS_LEVEL && x && x->pAliasingChunk &&
                x->pAliasingChunk->pLevel == current->pLevel) {
                TeleportChunk(x, false);
            }
        }
    }
    pCurrentChunk = chunk;
    Use(chunk);
    // Comes after pCurrentChunk is set, so that a look at the current chunk from inside the call
    // finds the new one.
    if (bLevelChanged) {
        Level::EnvDomeChanged();
    }
    // A limit of -1 means that the chunk sets none, and the limit is switched off.
    if (chunk && chunk->sfxLimit != -1) {
        PXSound_SetSFXLimit(true, chunk->sfxLimit);
    } else {
        PXSound_SetSFXLimit(false, 0);
    }
}

void ChunkManager::EnableChunksForLevel(LevelInfo* level) {
    for (int i = 0; i < slotCount; i++) {
        ChunkInfo* x = pSlots[i].pChunk;
        QELevelChunk* slot = x ? x->GetLevelChunk() : nullptr;
        if (!slot) {
            continue;
        }
        const bool bWanted = ChunkManager_IsWanted(&pSlots[i], x, level);
        // The enabled and disabled messages go out on a change alone, and before the flags change.
        // A chunk whose state already fits is applied again without a message.
        const bool bEnabled = (slot->appliedFlags & QECHUNK_APPLY_UPDATED) != 0;
        if (!bWanted && bEnabled) {
            SendToChunk(slot, MSG_CHUNK_DISABLED, true);
            x->Enable(false);
        } else if (bWanted && !bEnabled) {
            SendToChunk(slot, MSG_CHUNK_ENABLED, true);
            x->Enable(true);
        } else {
            x->Enable(bWanted);
        }
    }
}

void ChunkManager::TeleportChunk(ChunkInfo* chunk, bool bMoveHero) {
    // The sign depends on which chunk of the pair is passed. If B shows A's data at offset (100,
    // 0, 0), passing B moves the contents by +100 in x and passing A moves them by -100, so the
    // two calls cancel out.
    QEVector3 offset = chunk->pAliasingChunk ? -chunk->pAliasingChunk->offset : chunk->offset;
    offset.w = 0.0f;
    QELevelChunk* slot = chunk->GetLevelChunk();
    if ((offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f) || !slot) {
        return;
    }
    // The working chunk is the moved slot while the messages run and is put back at the end.
    QELevelChunk* previous = gQE.GetWorkingChunk();
    gQE.SetWorkingChunk(slot);
    PXT_Message_PropOffsetPos move;
    move.Init(offset);
    slot->SendMessage(&move, 0, true, nullptr, 0.0f, false);
    // Level-wide spawners are reached separately from the chunk's own message, and handles that
    // are no longer live are skipped.
    for (QEProp* spawner : gb.pSpawners) {
        if (IsLiveProp(spawner)) {
            spawner->Message(&move);
        }
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (bMoveHero && hero) {
        const QEVector3 pos = hero->GetPos();
        const f32 yaw = PXMath_GetYaw(hero->GetDir());
        TeleportMsg teleport = {};
        teleport.id = MSG_TELEPORT;
        teleport.position = pos + offset;
        teleport.yaw = yaw;
        hero->Message(&teleport);
        hero->UpdateCameraInfo(hero->GetPos());
        TeleportCameraByOffsetMessage cameraMove = {};
        cameraMove.id = MSG_TELEPORT_CAMERA_BY_OFFSET;
        cameraMove.offset = offset;
        if (QEProp* camera = hero->GetCamera()) {
            camera->Message(&cameraMove);
        }
        // A camera sets bHandled when it has taken the move. With no camera, or one that leaves
        // the flag clear, the hero is repositioned where it now stands, and the camera information
        // is refreshed from there.
        if (!cameraMove.bHandled) {
            StableRepositionHero reposition;
            reposition.Init(hero->GetPos(), PXMath_GetYaw(hero->GetDir()), false);
            reposition.bTeleport = 1;
            reposition.bChangeState = 1;
            reposition.bMusic = 0;
            hero->Message(&reposition);
            hero->UpdateCameraInfo(hero->GetPos());
        }
    }
    if (previous != slot) {
        gQE.SetWorkingChunk(previous);
    }
}

// Acts for the global chunk alone; its name falls back to "world" when there is no world or global
// record.
void ChunkManager::ResolveGameProps(const char* chunkName) {
    WorldInfo* world = Level::GetWorldInfo();
    const char* global = world && world->pGlobalChunk ? world->pGlobalChunk->name : "world";
    if (chunkName && !Str_CompareIgnoreCase(chunkName, global)) {
        Level::ResolveGameSpecificProps();
    }
}

// ------------------------------------------------------------------ hooks

QELevelChunk* ChunkManager::Game_ChunkChooser(QEChunkRequest* request, const char** keepNames, int keepCount,
                                              QELevelChunk** slots, int slotCount) {
    ChunkInfo* record = request ? (ChunkInfo*)request->pRecord : nullptr;
    const int sizeClass = record ? record->sizeClass : ChunkInfo::CLASS_LEVEL;
    QELevelChunk* chosen = nullptr;
    // First choice is an empty slot of the right class. One that is asked to lock or has a file
    // name queued is already spoken for and is passed over.
    for (int i = 0; i < slotCount && !chosen; i++) {
        ChunkSlotInfo* info = SlotOf(slots[i]);
        if (info && info->sizeClass == sizeClass && slots[i]->state == QECHUNK_UNLOADED &&
            !(slots[i]->status & QECHUNK_LOCK_REQUESTED) && !slots[i]->queuedFileName[0]) {
            chosen = slots[i];
        }
    }
    f32 oldest = 0.0f;
    if (!chosen) {
        for (int i = 0; i < slotCount; i++) {
            QELevelChunk* s = slots[i];
            ChunkSlotInfo* info = SlotOf(s);
            if (!info || info->sizeClass != sizeClass || s->bGlobal || (s->status & QECHUNK_LOCK_REQUESTED)) {
                continue;
            }
            const char* name = s->GetChunkName();
            bool bKept = false;
            for (int k = 0; name && k < keepCount; k++) {
                bKept = bKept || (keepNames[k] && !Str_CompareIgnoreCase(keepNames[k], name));
            }
            // Otherwise the slot with the smallest lastUsed gives way. With values 12, 5 and 9,
            // where 5 holds a kept name, the slot with 9 is chosen. When none qualifies the result
            // is null.
            if (!bKept && (!chosen || info->lastUsed < oldest)) {
                chosen = s;
                oldest = info->lastUsed;
            }
        }
    }
    if (chosen) {
        pChunkChooser_TempChunkInfo = record;
        pChunkChooser_TempSlot = chosen;
    }
    return chosen;
}

bool ChunkManager::Game_UserInit(QELevelChunk* chunk, bool bInit) {
    ChunkSlotInfo* info = SlotOf(chunk);
    if (!info) {
        return true;
    }
    assert((bInit || !Level::bUpdatingProps) && "a chunk unloads while the level's props update");
    if (bInit) {
        WorldInfo* world = Level::GetWorldInfo();
        const f32 slice = gb.autoLevelSwitchMode ? 2.0f : world ? world->availableFrameTime : 1.0f;
        PXSound_ResolveSoundIDs(slice);
        // The record remembered by the chooser must be this slot's: a lock
        // that chose in between would bind the wrong one.
        assert((!pChunkChooser_TempChunkInfo || pChunkChooser_TempSlot == chunk) &&
               "the chooser's record belongs to another slot");
        // The remembered record is bound when it was chosen for this slot. Clearing the pair
        // afterwards keeps a later init from binding an old record.
        if (pChunkChooser_TempSlot == chunk) {
            info->pChunk = pChunkChooser_TempChunkInfo;
        }
        pChunkChooser_TempChunkInfo = nullptr;
        pChunkChooser_TempSlot = nullptr;
    }
    ChunkInfo* record = info->pChunk;
    if (!record) {
        return true;
    }
    if (bInit) {
        record->pLevelChunk = chunk;
        record->InitEnv();
        chunk->SetTerrainDrawCallback(Level_DrawTerrain);
        record->Initialise();
    } else {
        record->DeinitEnv();
        chunk->SetTerrainDrawCallback(nullptr);
        record->Deinitialise();
        // The slot pointer is cleared after the teardown calls, which can still reach the slot
        // through the record. Both partners of an alias pair are cleared too, or GetLevelChunk
        // would go on returning a slot that no longer holds their data.
        record->pLevelChunk = nullptr;
        if (record->pAlias) {
            record->pAlias->pLevelChunk = nullptr;
        }
        if (record->pAliasingChunk) {
            record->pAliasingChunk->pLevelChunk = nullptr;
        }
        info->pChunk = nullptr;
    }
    return true;
}

void (*ChunkManager::pMessageListHook)(QEPropDescriptor* descriptor, int lists, bool bAdd) = nullptr;

int ChunkManager_MessageListsOf(u32 typeMask) {
    const u32 kPropListMask = PROP_Prop | PROP_Friend | PROP_Trap | PROP_Hero | PROP_Shatterable | PROP_ExplodeMsg;
    int lists = 0;
    // The enemy bit wins over the prop bits, so a type with both goes on the enemy list alone. The
    // collect list is independent: an enemy type that also takes collect requests gets
    // CHUNK_LIST_ENEMY and CHUNK_LIST_COLLECT.
    if (typeMask & PROP_Enemy) {
        lists |= CHUNK_LIST_ENEMY;
    } else if (typeMask & kPropListMask) {
        lists |= CHUNK_LIST_PROP;
    }
    if (typeMask & PROP_CollectRequestMsg) {
        lists |= CHUNK_LIST_COLLECT;
    }
    return lists;
}

bool ChunkManager::Game_ChunkInitComplete(QELevelChunk* chunk, bool bInit, QEPropDescriptor* descriptors) {
    ChunkSlotInfo* info = SlotOf(chunk);
    if (bInit) {
        for (QEPropDescriptor* d = descriptors; d && pMessageListHook; d = d->pNext) {
            if (const int lists = ChunkManager_MessageListsOf(d->searchMask)) {
                pMessageListHook(d, lists, true);
            }
        }
        // The level's lights come with the game's light manager.
        ChunkInfo* record = info ? info->pChunk : nullptr;
        if (!record) {
            return true;
        }
        GameLightManager::AddLights(record, descriptors);
        ChunkInfo* current = gb.pChunkManager ? gb.pChunkManager->GetCurrentChunk() : nullptr;
        LevelInfo* level = current ? current->pLevel : nullptr;
        const bool bWanted = ChunkManager_IsWanted(info, record, level);
        // The current level may have changed since LoadChunk chose whether to load enabled, so the
        // flags are checked against the level of now.
        if (bWanted != ((chunk->appliedFlags & QECHUNK_APPLY_UPDATED) != 0)) {
            chunk->ApplyFlags(bWanted ? (u32)QECHUNK_APPLY_ALL : 0u);
        }
        // Freshly loaded alias data sits in its home place. If the current level shows it through
        // the aliasing chunk, it is moved there at once, without the hero.
        if (record->pAliasingChunk && level && record->pAliasingChunk->pLevel == level && gb.pChunkManager) {
            gb.pChunkManager->TeleportChunk(record->pAliasingChunk, false);
        }
        return true;
    }
    // The unload can be refused here, so this stands before the steps that undo anything; a
    // repeated call then finds the lights and lists still registered.
    if (gCutsceneServices.PreloadUnload && !gCutsceneServices.PreloadUnload(chunk)) {
        return false; // asked again later
    }
    // Works while the slot still has its record, which Game_UserInit clears on unload.
    if (info && info->pChunk) {
        GameLightManager::RemoveLights(info->pChunk);
    }
    for (QEPropDescriptor* d = descriptors; d && pMessageListHook; d = d->pNext) {
        if (const int lists = ChunkManager_MessageListsOf(d->searchMask)) {
            pMessageListHook(d, lists, false);
        }
    }
    // The range includes both ends: an area of 40 with 3 sounds covers ids 40 to 42.
    if (chunk->soundArea > 0 && chunk->soundCount > 0) {
        PXSound_InvalidateSoundIDRange(chunk->soundArea, chunk->soundArea + chunk->soundCount - 1);
    }
    return true;
}
