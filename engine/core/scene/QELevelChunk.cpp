/*
 * Walks one chunk slot from a queued file name to ready contents and back, running one state per
 * UpdateState call. A load passes through the ini package, the sound bank, the main package, the
 * InitChunk steps and the creation, resolving, optimising and resetting of props. Status bits
 * record what has been built, so an unload that cuts a load short undoes just that part. Slots
 * share QEChunkSceneManager::bPackageSystemInUse: a slot sets it before a package load and clears
 * it once the package is freed. Create comes before Init, and Destroy unloads before it gives the
 * heap back.
 */
#include "engine/core/scene/QELevelChunk.h"

#include <stdio.h>
#include <string.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/Game.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/grass/QEGrass.h"
#include "platform/os.h"

s32 QELevelChunk::idCounter = 1;
// Optional hook, called from StateInit with the chunk's name after the props are created and
// before they are resolved.
void (*QELevelChunk::pResolver)(const char* chunkName) = nullptr;

namespace {

// dst must hold NAME_LENGTH bytes. A null src gives an empty string, which for the queued file
// name means that nothing is queued.
void CopyName(char* dst, const char* src) {
    snprintf(dst, QELevelChunk::NAME_LENGTH, "%s", src ? src : "");
}

bool SoundSwitchOn() { return System_GetCommandLineParameter("sound", true) != nullptr; }

// The field name up to its first '_' equals key, ignoring case.
bool KeyMatches(const char* field, const char* key) {
    // With key "overlay", the fields "overlay" and "overlay_2" match, while "overlays" fails
    // because an 's' follows the key. Reading field[n] stays inside the string, since the first n
    // characters have already matched.
    size_t n = strlen(key);
    return field && strnicmp(field, key, (int)n) == 0 && (field[n] == '\0' || field[n] == '_');
}

bool ContainsIgnoreCase(const char* s, const char* sub) {
    int n = (int)strlen(sub);
    for (; *s; s++) {
        if (strnicmp(s, sub, n) == 0) {
            return true;
        }
    }
    return false;
}

bool IsHeader(const QEIniLine* line) { return line->GetSectionName() != nullptr; }

} // namespace

// ------------------------------------------------------------ slot set-up

void QELevelChunk::Create(int heapSize, int soundMemory, int count, int record, const char* name) {
    // With chunk heaps the slot's block comes from the heap that is current at the call, and
    // baseMark is the point to which Destroy rewinds. Without them both marks stay null and
    // allocations go to the current heap.
    if (QEChunkSceneManager::bChunksUseHeaps) {
        void* memory = QE_NEW u8[heapSize];
        heap.Init(heapSize, 0, name, memory);
        baseMark = heap.Mark();
    } else {
        baseMark = nullptr;
    }
    loadMark = nullptr;
    sizeRecord = record;
    // The ini object and the collision manager are allocated while the slot's heap is active and
    // before a load mark is taken, so Release leaves them in place and they serve one load after
    // another.
    Activate();
    pIni = QE_NEW QEIni;
    pCollisionManager = QE_NEW QECollisionManager;
    Deactivate();
    // soundArea is -1 for a slot without banks, -2 when the bank id is taken over from the first
    // bank loaded, and otherwise the reserved range. With count 3 and a reservation that returns
    // 40, the slot gets soundArea 40 and soundCount 3.
    if (count < 1) {
        soundArea = -1;
        soundCount = 0;
    } else if (QEChunkSceneManager::bChunksUseHeaps) {
        int area = Sound_ReserveMemory(count, soundMemory);
        // A range that does not fit leaves the slot without banks.
        soundArea = area > 0 ? area : -1;
        soundCount = area > 0 ? count : 0;
    } else {
        soundArea = -2;
        soundCount = 0;
    }
    levelName[0] = fileName[0] = queuedLevelName[0] = queuedFileName[0] = '\0';
    requestedFlags = QECHUNK_APPLY_ALL;
    appliedFlags = QECHUNK_APPLY_ALL;
    status = 0;
    fadeFlags = 3;
    terrainDrawDist = 200000.0f;
    state = QECHUNK_NONE;
    loadError[0] = '\0';
}

void QELevelChunk::Destroy() {
    // Once soundArea is -1, SoundWanted is false, so a load caught in LoadSound by the Deinit
    // below settles without a bank instead of polling for the one dropped here.
    if (soundArea >= 0) {
        Sound_UnloadBank(soundArea);
        soundArea = -1;
    }
    status &= ~QECHUNK_SOUND_SETTLED;
    Activate();
    // Unload first: the unload steps still use the ini and the collision
    // manager, which are deleted next.
    Deinit();
    if (pIni) {
        pIni->Deinit();
        pIni->~QEIni();
        pIni = nullptr;
    }
    if (pCollisionManager) {
        if (status & QECHUNK_COLLISION_REGISTERED) {
            QECollision_RemoveManager(pCollisionManager);
        }
        pCollisionManager = nullptr;
    }
    Deactivate();
    if (QEChunkSceneManager::bChunksUseHeaps) {
        heap.Release(baseMark);
        // The start address is read before DeInit because the block is deleted only after the heap
        // built over it has been shut down.
        u8* memory = heap.GetStart();
        gMainHeap.Push();
        heap.DeInit();
        QEHeap::Pop();
        operator delete[](memory, __FILE__, __LINE__);
        baseMark = nullptr;
    }
}

void QELevelChunk::Activate() {
    if (QEChunkSceneManager::bChunksUseHeaps) {
        heap.Push();
    }
}

void QELevelChunk::Deactivate() {
    if (QEChunkSceneManager::bChunksUseHeaps) {
        QEHeap::Pop();
    }
}

// Create must have run first, since this sets neither the heap nor the ini object. Global chunks
// get id -1 and the others count up from 1, so the first two ordinary chunks get 1 and 2. The slot
// ends Unloaded and waits for a queued name or a lock.
void QELevelChunk::Init(QELevelChunkInit* init) {
    state = QECHUNK_UNLOADED;
    enabledZones = 0xffffff;
    disabledZones = 0x80000000u;
    bGlobal = init->bGlobal;
    id = bGlobal ? -1 : idCounter++;
    pCursorProp = nullptr;
    pCursorDescriptor = nullptr;
    pWater = nullptr;
    pWaterVisList = nullptr;
    pTerrainDrawCallback = nullptr;
    pUserData = init->pUserData;
}

// Blocks until the slot is Unloaded by calling UpdateState in a loop. The first loop brings a load
// under way to a state that can be left, and the second unloads a Ready or locked slot. A slot
// that was never initialised returns at once.
void QELevelChunk::Deinit() {
    if (state == QECHUNK_NONE) {
        return;
    }
    QEGrass_LevelDeinit();
    // With the queue emptied, the machine cannot begin a new load once the old contents are gone.
    queuedLevelName[0] = queuedFileName[0] = '\0';
    // A load under way runs on until it can be unloaded.
    while (state != QECHUNK_READY && state != QECHUNK_APP_LOCKED) {
        if (state == QECHUNK_UNLOADED) {
            return;
        }
        Model::Purge();
        // A bank load (this slot's in LoadSound, or another slot's that
        // LoadingIni waits for) only moves on with the sound step; the
        // module may not be running when no bank was started.
        if (Sound_IsBankLoading()) {
            Sound_Update();
        }
        if (state == QECHUNK_LOAD_SOUND) {
            // Waiting here for another slot's package would never end: the
            // slots are torn down one after the other. Unload instead.
            if ((status & QECHUNK_SOUND_SETTLED) && QEChunkSceneManager::bPackageSystemInUse) {
                EnterDeinit();
            }
        }
        // The slot is going away: the game is told, so that it lets go of
        // what it keeps of the chunk, but its answer cannot hold the unload.
        if (state == QECHUNK_DEINIT && !(status & QECHUNK_UNLOAD_AGREED)) {
            Game_ChunkInitComplete(this, false, GetDescriptorList());
            status |= QECHUNK_UNLOAD_AGREED;
        }
        UpdateState();
    }
    Game_ChunkInitComplete(this, false, GetDescriptorList());
    state = QECHUNK_DEINIT;
    deinitStep = 0;
    // The answer is not waited for: clearing the agreement here would let a
    // game that says "not yet" hold this loop for ever.
    status |= QECHUNK_UNLOAD_AGREED | QECHUNK_BUSY;
    // With the agreement already set and the DeinitChunk of this class, this takes 14 passes: nine
    // for the teardown steps and five in StateRelease.
    while (state != QECHUNK_UNLOADED) {
        Model::Purge();
        UpdateState();
    }
    id = -1;
}

// Rewinding to loadMark frees in one go what was allocated in the slot's heap since the load or
// empty lock began. Clearing the mark keeps a second call from rewinding again.
void QELevelChunk::Release() {
    if (QEChunkSceneManager::bChunksUseHeaps && loadMark) {
        heap.Release(loadMark);
        loadMark = nullptr;
    }
}

// Only records the request; a later call replaces an earlier one. An Unloaded slot starts the load
// on a later step, a Ready slot unloads first, and a load under way is abandoned at its next check
// of IsQueuedOrLocked.
void QELevelChunk::QueueChunkLoad(const char* level, const char* file, bool bApplyAll) {
    CopyName(queuedLevelName, level);
    CopyName(queuedFileName, file);
    requestedFlags = bApplyAll ? (u32)QECHUNK_APPLY_ALL : 0u;
}

// Mode 1 keeps the contents of a Ready slot; other modes unload it and then lock it empty. A load
// under way is undone in both cases, because the loading states treat a lock request like a newly
// queued chunk. The lock takes hold on a later UpdateState, not here.
void QELevelChunk::LockChunk(int mode, bool bFlag) {
    queuedLevelName[0] = queuedFileName[0] = '\0';
    if (bFlag) {
        status |= QECHUNK_LOCK_FLAG;
    }
    status |= QECHUNK_LOCK_REQUESTED;
    if (mode == 1) {
        status |= QECHUNK_LOCK_KEEP;
        status &= ~QECHUNK_LOCK_UNLOAD;
    } else {
        ApplyFlags(0);
        status |= QECHUNK_LOCK_UNLOAD;
    }
}

// LOCK_REQUESTED stays set, so the slot remains locked until StateAppLocked sees LOCKED_IN_USE
// gone and picks the way out.
void QELevelChunk::UnlockChunk() { status &= ~(QECHUNK_LOCKED_IN_USE | QECHUNK_LOCK_KEEP); }

// Only the collision bit causes work here; the other bits are just stored in appliedFlags. The
// registered bit keeps the manager from being added or removed twice.
void QELevelChunk::ApplyFlags(u32 flags) {
    if (pCollisionManager) {
        if ((flags & QECHUNK_APPLY_COLLISION) && !(status & QECHUNK_COLLISION_REGISTERED)) {
            QECollision_AddManager(pCollisionManager);
            status |= QECHUNK_COLLISION_REGISTERED;
        } else if (!(flags & QECHUNK_APPLY_COLLISION) && (status & QECHUNK_COLLISION_REGISTERED)) {
            QECollision_RemoveManager(pCollisionManager);
            status &= ~QECHUNK_COLLISION_REGISTERED;
        }
    }
    appliedFlags = flags;
}

// A hook that is not set counts as agreement, here and in Game_ChunkInitComplete, so a game
// without hooks never holds up an unload.
bool QELevelChunk::Game_UserInit(QELevelChunk* chunk, bool bInit) {
    return gQEGame.ChunkUserInit ? gQEGame.ChunkUserInit(chunk, bInit) : true;
}

bool QELevelChunk::Game_ChunkInitComplete(QELevelChunk* chunk, bool bComplete, QEPropDescriptor* descriptors) {
    return gQEGame.ChunkInitComplete ? gQEGame.ChunkInitComplete(chunk, bComplete, descriptors) : true;
}

QELevelChunk* QELevelChunk::Game_ChunkChooser(QEChunkRequest* request, const char** keep, int keepCount,
                                              QELevelChunk** chunks, int chunkCount) {
    return gQEGame.ChunkChooser ? gQEGame.ChunkChooser(request, keep, keepCount, chunks, chunkCount) : nullptr;
}

// Turns false as soon as another chunk is queued, even though the old contents are still there
// until the unload begins.
bool QELevelChunk::IsReady() const { return IsReadyOrAppLocked() && queuedFileName[0] == '\0'; }

const char* QELevelChunk::GetChunkName() const {
    const char* name = nullptr;
    // The ini keeps its name after it is freed: it names the contents only
    // while this load has read it, not in a slot emptied since or a load
    // undone before its ini was read.
    const bool bIniRead = (status & (QECHUNK_INI_LOADED | QECHUNK_PROPS_CREATED)) != 0;
    if ((state == QECHUNK_READY || state == QECHUNK_DEINIT || state == QECHUNK_APP_LOCKED) && bIniRead && pIni &&
        pIni->GetName()[0]) {
        name = pIni->GetName();
    } else if (fileName[0]) {
        name = fileName;
    } else if (queuedFileName[0]) {
        name = queuedFileName;
    }
    return name ? QEChunkSceneManager::StripExtension(name, '.') : nullptr;
}

void QELevelChunk::AddWaterModel(const char* name) {
    if (pWater) {
        // A second system would leave the first one's types in the
        // cross-chunk lists: one water model per chunk.
        OSReport("Chunk %s: only the first fftwater line makes water (%s is skipped)\n",
                 fileName[0] ? fileName : "?", name);
        return;
    }
    pWater = QEHeap_NewZeroedArray<QEFFTWater>(1);
    pWater->Init(name);
    // The list has two entries more than the model has meshes: 12 for ten meshes, and 2 when there
    // is no model. The write to index 1 below is therefore in range in both cases.
    const int n = pWater->pModel ? pWater->pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH) : 0;
    pWaterVisList = QEHeap_NewZeroedArray<u16>(n + 2);
    pWaterVisList[1] = 0xFFFF;
}

// ------------------------------------------------------------ the machine

void QELevelChunk::EnterDeinit() {
    state = QECHUNK_DEINIT;
    deinitStep = 0;
    status &= ~QECHUNK_UNLOAD_AGREED;
}

void QELevelChunk::FailLoad(const char* why) {
    // The text is kept through the unload for GetLoadError and is erased only when StateUnloaded
    // starts the next load.
    snprintf(loadError, sizeof(loadError), "%s", why);
    OSReport("QELevelChunk: chunk \"%s\" not loaded: %s\n", fileName, why);
    // Nothing queued or locked stays behind, so the slot ends Unloaded.
    requestedFlags = 0;
    EnterDeinit();
}

// An area of -2 counts as wanted: the slot has no range of its own yet but may still take a bank.
bool QELevelChunk::SoundWanted() const { return soundArea != -1 && bBankFileExists && SoundSwitchOn(); }

void QELevelChunk::UpdateState() {
    switch (state) {
    case QECHUNK_UNLOADED: StateUnloaded(); break;
    case QECHUNK_LOADING_INI: StateLoadingIni(); break;
    case QECHUNK_LOAD_SOUND: StateLoadSound(); break;
    case QECHUNK_LOADING: StateLoading(); break;
    case QECHUNK_INIT: StateInit(); break;
    case QECHUNK_RESOLVE:
        // A step that returns false is called again on the next update, so resolving and
        // optimising may spread over many frames.
        if (ResolveAllProps()) {
            status |= QECHUNK_PROPS_RESOLVED;
            if (status & QECHUNK_INI_LOADED) {
                // The ini can go only now, as StateInit still creates the props from it and passes
                // its name to pResolver.
                pIni->Deinit();
                status &= ~QECHUNK_INI_LOADED;
            }
            state = QECHUNK_OPTIMISE;
        }
        break;
    case QECHUNK_OPTIMISE:
        if (Optimise()) {
            status |= QECHUNK_OPTIMISED;
            pCursorProp = nullptr;
            pCursorDescriptor = nullptr;
            state = QECHUNK_RESET;
        }
        break;
    case QECHUNK_RESET: StateReset(); break;
    case QECHUNK_READY: StateReady(); break;
    case QECHUNK_DEINIT: StateDeinit(); break;
    case QECHUNK_RELEASE: StateRelease(); break;
    case QECHUNK_APP_LOCKED: StateAppLocked(); break;
    default: break;
    }
}

void QELevelChunk::StateUnloaded() {
    // The mask covers bits 16 to 25, INI_PACKAGE_LOADED to RELEASED, which describe the progress
    // of one load. The lower bits stay, among them the lock requests handled next.
    status &= ~0x3ff0000u;
    if (status & QECHUNK_LOCK_REQUESTED) {
        // Finding the lock already entered means that the slot was locked, then unlocked, and has
        // finished unloading. The request is over, and the next update may start a queued load.
        if (status & QECHUNK_LOCK_ENTERED) {
            status &= ~(QECHUNK_LOCK_REQUESTED | QECHUNK_LOCK_ENTERED);
            return;
        }
        if (QEChunkSceneManager::bChunksUseHeaps) {
            loadMark = heap.Mark();
        }
        status |= QECHUNK_LOCKED_IN_USE | QECHUNK_LOCK_ENTERED;
        state = QECHUNK_APP_LOCKED;
        return;
    }
    // The name stays queued while another slot holds the package flag, and the test is repeated on
    // each update.
    if (!queuedFileName[0] || QEChunkSceneManager::bPackageSystemInUse) {
        return;
    }
    if (QEChunkSceneManager::bChunksUseHeaps) {
        // The mark is taken before the load allocates anything, so that Release can give all of it
        // back.
        loadMark = heap.Mark();
    }
    CopyName(fileName, queuedFileName);
    CopyName(levelName, queuedLevelName);
    queuedFileName[0] = queuedLevelName[0] = '\0';
    loadError[0] = '\0';
    status |= QECHUNK_BUSY;
    QEChunkSceneManager::bPackageSystemInUse = 1;
    QEHeap::ActivateTempMemOverride();
    package = QEPackage_QLoadDynamic(Str_Printf("%s.lv3.bni", fileName), 0, fileName);
    QEHeap::DeactivateTempMemOverride();
    state = QECHUNK_LOADING_INI;
}

void QELevelChunk::StateLoadingIni() {
    if (!QEPackage_QIsLoaded(package, nullptr, nullptr)) {
        return;
    }
    // Cancelling is considered only after the package has arrived. This bit then tells StateDeinit
    // that the slot still holds the shared package flag.
    status |= QECHUNK_INI_PACKAGE_LOADED;
    if (IsQueuedOrLocked()) {
        EnterDeinit();
        return;
    }
    // One bank loads at a time. The slot that owns the running bank load needs no package to
    // finish it, so holding the package flag here does not block it.
    if (Sound_IsBankLoading()) {
        return;
    }
    QEHeap::ActivateTempMemOverride();
    bool bIni = pIni->Init(Str_Printf("%s.lv3", fileName), 4, nullptr);
    QEHeap::DeactivateTempMemOverride();
    // The package is freed and the flag cleared before the result is looked at, so a failed load
    // does not keep other slots waiting.
    QEPackage_QFree(package);
    package = 0;
    QEChunkSceneManager::bPackageSystemInUse = 0;
    status &= ~QECHUNK_INI_PACKAGE_LOADED;
    if (!bIni) {
        // Without its ini there is nothing to create from: the load is
        // given up and the slot unloaded.
        const char* why = QEIni::GetLoadError();
        FailLoad(why ? Str_Printf("%s.lv3.bni: %s", fileName, why) : Str_Printf("%s.lv3.bni is missing", fileName));
        return;
    }
    status |= QECHUNK_INI_LOADED;
    const char* bank = Str_Printf("sfx_%s", fileName);
    bBankFileExists = FileSys_Exists(Str_Printf("%s.gsb", bank), nullptr);
    if (SoundWanted()) {
        // A reserved range is passed on as it is, while -2 becomes -1 and leaves the id to the
        // sound system; StateLoadSound picks that id up.
        Sound_LoadBank(bank, true, soundArea >= 0 ? soundArea : -1);
    }
    state = QECHUNK_LOAD_SOUND;
}

void QELevelChunk::StateLoadSound() {
    // The settled bit lets the bank part finish once, although this state may be repeated while
    // another slot holds the package flag.
    if (!(status & QECHUNK_SOUND_SETTLED)) {
        if (SoundWanted()) {
            int bankId = 0;
            if (!Sound_IsBankLoaded(&bankId)) {
                return;
            }
            if (bankId <= 0) {
                // The bank was there but refused (damaged or too large).
                FailLoad(Str_Printf("sfx_%s.gsb was refused", fileName));
                return;
            }
            if (soundArea == -2) {
                soundArea = bankId;
            }
        } else if (soundArea == -2) {
            soundArea = -1;
        }
        status |= QECHUNK_SOUND_SETTLED;
    }
    if (IsQueuedOrLocked()) {
        EnterDeinit();
        return;
    }
    if (QEChunkSceneManager::bPackageSystemInUse) {
        return;
    }
    // Tested before the package flag is taken, so a missing file fails without a claim to give
    // back.
    if (!FileSys_Exists(Str_Printf("%s.pkg", fileName), nullptr)) {
        FailLoad(Str_Printf("%s.pkg is missing", fileName));
        return;
    }
    QEChunkSceneManager::bPackageSystemInUse = 1;
    package = QEPackage_QLoad(fileName, 0);
    initStep = 0;
    state = QECHUNK_LOADING;
}

// Repeats until InitChunk returns true, five calls after the package has arrived. A queued chunk
// or a lock is looked for before each of them, so the load can be cut between steps.
void QELevelChunk::StateLoading() {
    status &= ~QECHUNK_SOUND_SETTLED;
    if (!QEPackage_QIsLoaded(package, nullptr, nullptr)) {
        return;
    }
    status |= QECHUNK_PACKAGE_LOADED;
    if (IsQueuedOrLocked()) {
        EnterDeinit();
        return;
    }
    if (!InitChunk()) {
        return;
    }
    gQE.BeginChunkLoad(pIni);
    state = QECHUNK_INIT;
}

void QELevelChunk::StateInit() {
    // There is no check for a queued chunk in this state or the next two; a request made meanwhile
    // is acted on in StateReset.
    if (!gQE.LoadChunk()) {
        return;
    }
    QEGrass_LevelInit();
    status &= ~QECHUNK_PACKAGE_LOADED;
    QEPackage_QFree(package);
    package = 0;
    QEChunkSceneManager::bPackageSystemInUse = 0;
    status |= QECHUNK_PROPS_CREATED;
    pCursorProp = nullptr;
    pCursorDescriptor = nullptr;
    if (pResolver) {
        pResolver(QEChunkSceneManager::StripExtension(pIni->GetName(), '.'));
    }
    state = QECHUNK_RESOLVE;
}

void QELevelChunk::StateReset() {
    if (!ResetAllProps()) {
        return;
    }
    status |= QECHUNK_PROPS_RESET;
    // Comes before the flags are applied and the game is told, so a chunk that is already unwanted
    // is never announced as complete.
    if (IsQueuedOrLocked()) {
        EnterDeinit();
        return;
    }
    // InitChunk has registered the collision manager already. A load queued with bApplyAll false
    // has requestedFlags 0 and is taken off the list again here.
    ApplyFlags(requestedFlags);
    Game_ChunkInitComplete(this, true, GetDescriptorList());
    pCursorProp = nullptr;
    pCursorDescriptor = nullptr;
    fileName[0] = levelName[0] = '\0';
    requestedFlags = 0;
    status &= ~QECHUNK_BUSY;
    state = QECHUNK_READY;
}

void QELevelChunk::StateReady() {
    if (!IsQueuedOrLocked()) {
        return;
    }
    // A keeping lock leaves the contents in place. Otherwise the slot unloads, and a queued name
    // survives that, since StateRelease empties only the current names.
    if (status & QECHUNK_LOCK_KEEP) {
        status |= QECHUNK_LOCKED_IN_USE | QECHUNK_LOCK_ENTERED;
        state = QECHUNK_APP_LOCKED;
        return;
    }
    status |= QECHUNK_BUSY;
    EnterDeinit();
}

void QELevelChunk::StateDeinit() {
    // The game may answer false for as long as it needs, and nothing is torn down before it
    // agrees. The bit then stops it from being asked again during the teardown steps.
    if (!(status & QECHUNK_UNLOAD_AGREED)) {
        if (!Game_ChunkInitComplete(this, false, GetDescriptorList())) {
            return;
        }
        status |= QECHUNK_UNLOAD_AGREED;
    }
    if (!DeinitChunk()) {
        return;
    }
    if (package) {
        QEPackage_QFree(package);
        package = 0;
    }
    // Only these bits show that the shared flag was this slot's. Clearing it without the test
    // could drop the claim of another slot in the middle of its load.
    if (status & (QECHUNK_INI_PACKAGE_LOADED | QECHUNK_PACKAGE_LOADED)) {
        QEChunkSceneManager::bPackageSystemInUse = 0;
    }
    status &= ~(QECHUNK_INI_PACKAGE_LOADED | QECHUNK_PACKAGE_LOADED);
    status |= QECHUNK_DEINITIALISED;
    releaseCount = 0;
    state = QECHUNK_RELEASE;
}

void QELevelChunk::StateRelease() {
    // Passes one to four only count; the fifth rewinds the heap.
    if (++releaseCount < RELEASE_PASSES) {
        return;
    }
    Release();
    status |= QECHUNK_RELEASED;
    status &= ~QECHUNK_BUSY;
    fileName[0] = levelName[0] = '\0';
    state = QECHUNK_UNLOADED;
}

void QELevelChunk::StateAppLocked() {
    if (status & QECHUNK_LOCKED_IN_USE) {
        return;
    }
    // An empty lock leaves through a full unload, so memory taken from the slot's heap during the
    // lock is released too. A kept chunk goes back to Ready with LOCK_REQUESTED cleared, as
    // StateReady would otherwise unload it at once.
    if (status & QECHUNK_LOCK_UNLOAD) {
        status |= QECHUNK_BUSY;
        status &= ~QECHUNK_LOCK_FLAG;
        EnterDeinit();
    } else {
        status &= ~(QECHUNK_LOCK_REQUESTED | QECHUNK_LOCK_ENTERED | QECHUNK_LOCK_FLAG);
        state = QECHUNK_READY;
    }
}

// ------------------------------------------------------------ init steps

QEIniLine* QELevelChunk::FindLevelBlock() {
    QEIni* level = gQE.pLevelIni;
    if (!level) {
        return nullptr;
    }
    for (QEIniLine* line = level->GetFirstLine(); line;) {
        const char* field = line->GetFieldName();
        if (line->IsSection(fileName)) {
            return level->GetNextLine(line);
        }
        if (field && line->wordCount > 0) {
            if (!Str_CompareIgnoreCase(field, "chunk") && !Str_CompareIgnoreCase(line->GetString(0), fileName)) {
                return level->GetSubLine(line);
            }
            if (!Str_CompareIgnoreCase(field, "level") && !Str_CompareIgnoreCase(line->GetString(0), levelName) &&
                level->GetSubLine(line)) {
                line = level->GetSubLine(line);
                continue;
            }
        }
        line = level->GetNextLine(line);
    }
    return nullptr;
}

// Each call does one step and sets its status bit for DeinitChunk. The order is terrain,
// collision, water and then the game's hook, which can therefore rely on the other three having
// been handled.
bool QELevelChunk::InitChunk() {
    QEIni* level = gQE.pLevelIni;
    switch (initStep) {
    case 0: initStep = 1; return false;
    case 1:
        for (QEIniLine* l = FindLevelBlock(); l && !IsHeader(l); l = level->GetNextLine(l)) {
            if (KeyMatches(l->GetFieldName(), "overlay") && l->wordCount > 0) {
                const char* name = l->GetString(0);
                // "rock" is looked up as "rock.mdl", while a name that already contains ".mdl" is
                // used unchanged. Without a second word the group is 0, and a missing file skips
                // the line.
                const char* file = ContainsIgnoreCase(name, ".mdl") ? name : Str_Printf("%s.mdl", name);
                int group = l->wordCount > 1 ? l->GetInt(1) : 0;
                // Only eight terrain groups exist.
                if (FileSys_Exists(file, nullptr) && group >= 0 && group < 8) {
                    AddTerrainModel(QEChunkSceneManager::StripExtension(name, '.'), group);
                }
            }
        }
        status |= QECHUNK_TERRAIN_LOADED;
        initStep = 2;
        return false;
    case 2: {
        int max = (int)gQEDefaults.chunkTempListSize;
        const char** names = max > 0 ? (const char**)gMainHeap.TAlloc(max * (int)sizeof(char*), __FILE__, __LINE__, false)
                                     : nullptr;
        int count = 0;
        for (QEIniLine* l = FindLevelBlock(); l && !IsHeader(l); l = level->GetNextLine(l)) {
            const char* field = l->GetFieldName();
            // Names beyond the temporary list are left out.
            if (field && !Str_CompareIgnoreCase(field, "ground") && l->wordCount > 0 && count < max) {
                names[count++] = Str_CopyString(QEChunkSceneManager::StripExtension(l->GetString(0), '.'), 31);
            }
        }
        // Without a ground line the collision manager is set up from the default bounds instead of
        // from models.
        if (count > 0) {
            pCollisionManager->Init(names, -1, 1024, &gQE, count);
        } else {
            pCollisionManager->Init(defaultCollisionMin, defaultCollisionMax, 1024, &gQE);
        }
        if (QECollision_AddManager(pCollisionManager)) {
            status |= QECHUNK_COLLISION_REGISTERED;
        }
        if (names) {
            gMainHeap.TFree(names, __FILE__, __LINE__);
        }
        status |= QECHUNK_COLLISION_INIT;
        initStep = 3;
        return false;
    }
    case 3:
        for (QEIniLine* l = FindLevelBlock(); l && !IsHeader(l); l = level->GetNextLine(l)) {
            if (KeyMatches(l->GetFieldName(), "fftwater") && l->wordCount > 0 &&
                FileSys_Exists(Str_Printf("%s.mdl", l->GetString(0)), nullptr)) {
                AddWaterModel(l->GetString(0));
            }
        }
        status |= QECHUNK_WATER_CREATED;
        initStep = 4;
        return false;
    default:
        Game_UserInit(this, true);
        status |= QECHUNK_USER_INIT;
        return true;
    }
}

// Steps 0, 4, 5, 7 and 8 do work and the others only let an update pass, so a teardown takes nine
// calls. The game's hook runs before water and collision are removed, while both still exist.
bool QELevelChunk::DeinitChunk() {
    int step = deinitStep++;
    switch (step) {
    case 0:
        QEGrass_LevelDeinit();
        if (pCollisionManager && pCollisionManager->IsInitialised()) {
            pCollisionManager->Enable(false);
        }
        break;
    case 4:
        if (status & QECHUNK_USER_INIT) {
            Game_UserInit(this, false);
            status &= ~QECHUNK_USER_INIT;
        }
        break;
    case 5:
        if (status & QECHUNK_WATER_CREATED) {
            if (pWater) {
                pWater->Deinit();
                ::operator delete(pWater);
            }
            ::operator delete(pWaterVisList);
            pWater = nullptr;
            pWaterVisList = nullptr;
            status &= ~QECHUNK_WATER_CREATED;
        }
        break;
    case 7:
        if (status & QECHUNK_COLLISION_INIT) {
            pCollisionManager->Deinit();
            status &= ~QECHUNK_COLLISION_INIT;
        }
        // Kept apart from the COLLISION_INIT test because ApplyFlags may already have unregistered
        // a manager that is still initialised.
        if (status & QECHUNK_COLLISION_REGISTERED) {
            QECollision_RemoveManager(pCollisionManager);
            status &= ~QECHUNK_COLLISION_REGISTERED;
        }
        break;
    case 8:
        // Still set only when the load was cut short before resolving ended; a finished load has
        // freed its ini already.
        if (status & QECHUNK_INI_LOADED) {
            pIni->Deinit();
            status &= ~QECHUNK_INI_LOADED;
        }
        return true;
    default: break;
    }
    return false;
}
