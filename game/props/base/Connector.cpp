/*
 * Streams a level's chunks in on request and then moves play into the first of them. Message is
 * the way in: a request is queued at once through Queue and QueueEnv, or, when a loading screen is
 * wanted, only leaves pending flags that Update acts on once the screen mask is held shut. Loaded
 * messages from the chunk manager count the requests down, and EnableIfReady then sends the
 * connector its own "EnableChunk" message, which leads to EnableChunk. The static
 * bLoadScreenVisible is shared between connectors, while bShowsLoadScreen marks the one that put
 * the screen up and has to take it down in Deinit.
 */
#include "game/props/base/Connector.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "framework/PropFlags.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/LoadLevel.h"
#include "game/flow/states/SplitScreen.h"
#include "game/props/mission/TriggerProp.h"
#include "platform/os.h"

// While this is set, a connector that wants a loading screen queues directly behind the one
// already up.
bool Connector::bLoadScreenVisible = false;

namespace {

// The named messages the connector takes and sends.
int Named(const char* name) { return globalMessageMap.GetIdFromString(name); }

// The normal one-player game.
constexpr int kOnePlayerGameMode = 4;

// The cutscene system's player runs (its state is not idle).
bool CutsceneInProgress() { return gCutsceneServices.CutsceneState && gCutsceneServices.CutsceneState() != 0; }

// A null chunk, or one without a level chunk behind it, counts as not ready. IsLoadedEnv therefore
// answers false for a level that has no environment chunk.
bool ChunkReady(const ChunkInfo* chunk) {
    const QELevelChunk* slot = chunk ? chunk->GetLevelChunk() : nullptr;
    return slot && slot->IsReady();
}

void SendHero(int id) {
    if (gb.pHeroInterface && id) {
        QEMessage m = {};
        m.id = id;
        gb.pHeroInterface->Message(&m);
    }
}

} // namespace

void Connector::Init() {
    QEProp::Init();
    for (int i = 0; i < CHUNKS; i++) {
        pChunks[i] = nullptr;
        chunkNames[i][0] = '\0';
    }
    // Zero means no teleport, since EnableChunk resolves only ids above 0.
    spawnID = 0;
    missionID = -1;
    for (EventMessage* e : {&onLoaded, &onLoadedEnv, &onQueued, &onQueuedEnv, &onEnable, &onNotLoaded}) {
        e->Clear();
    }
    bQueuePending = bEnvQueuePending = bUseLoadingScreen = bEnableWhenLoaded = bShowsLoadScreen = false;
    queuedCount = envQueuedCount = 0;
}

bool Connector::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    if (onLoaded.LoadLine(line, "onLoaded") || onLoadedEnv.LoadLine(line, "onLoadedEnv") ||
        onQueued.LoadLine(line, "onQueued") || onQueuedEnv.LoadLine(line, "onQueuedEnv") ||
        onEnable.LoadLine(line, "onEnable") || onNotLoaded.LoadLine(line, "onNotLoaded")) {
        return true;
    }
    static const char* const keys[] = {"chunk", "chunk1", "chunk2", "chunk3"};
    // "chunk" and "chunk1" are two spellings of the first slot: k = 0 and k = 1 both write slot 0,
    // k = 2 writes slot 1 and k = 3 slot 2. If a placement has both spellings, the later line
    // wins.
    for (int k = 0; k < 4; k++) {
        const char* name = nullptr;
        if (line->LoadString(keys[k], &name)) {
            // Copied: the name must not hang on the placement's image.
            snprintf(chunkNames[k == 0 ? 0 : k - 1], NAME_LENGTH, "%s", name ? name : "");
            return true;
        }
    }
    return line->LoadInt("spawnID", &spawnID) || line->LoadBool("UseLoadingScreen", &bUseLoadingScreen) ||
           MissionData_LoadID(line, "MissionID", &missionID);
}

void Connector::LoadDone() {
    QEProp::LoadDone();
    // For "levelselect" the pointers keep the null from Init, so Queue, QueueEnv and EnableChunk
    // return without doing anything.
    if (Str_CompareIgnoreCase(chunkNames[0], "levelselect") != 0) {
        for (int i = 0; i < CHUNKS; i++) {
            const char* n = chunkNames[i];
            // An empty name and "none" give null silently; an unknown name also gives null but is
            // reported below.
            pChunks[i] = n[0] && Str_CompareIgnoreCase(n, "none") != 0 ? Level::GetChunkByName(n) : nullptr;
            if (n[0] && Str_CompareIgnoreCase(n, "none") != 0 && !pChunks[i]) {
                OSReport("connector %d: the level has no chunk \"%s\"\n", (int)id, n);
            }
        }
    }
    // Update has work only between PrepareForLoadingScreen, which calls Enable, and the frame in
    // which the queue starts, where Update disables the connector again.
    Disable();
}

void Connector::Deinit() {
    // Queue and QueueEnv hand this pointer to the manager, so it has to be withdrawn before the
    // prop goes.
    if (gb.pChunkManager) {
        gb.pChunkManager->RemoveQueuer(this);
    }
    if (bShowsLoadScreen) {
        AbandonLoadScreen();
    }
    QEProp::Deinit();
}

void Connector::SendSelf(int id) {
    QEMessage m = {};
    m.id = id;
    Message(&m);
}

void Connector::EnableIfReady() {
    // A level without an environment chunk has none to wait for (else its
    // connectors would never enable their chunks).
    const ChunkInfo* first = pChunks[0];
    const bool bNoEnv = first && first->pLevel && !first->pLevel->pEnvChunk;
    if (bEnableWhenLoaded && IsLoaded() && (IsLoadedEnv() || bNoEnv)) {
        // Cleared before sending, so that nothing set off by the message can enable the chunk a
        // second time.
        bEnableWhenLoaded = false;
        // Goes through Message instead of calling EnableChunk, so that the race results check and
        // the force field there take part.
        SendSelf(Named("EnableChunk"));
    }
}

// ------------------------------------------------------------ queueing

void Connector::Queue() {
    ChunkManager* manager = gb.pChunkManager;
    ChunkInfo* first = pChunks[0];
    // Returning here sends no event and leaves the count as it was.
    if (gb.autoLevelSwitchMode || !first || !manager) {
        return;
    }
    // This path ends before the events below, so neither onQueued nor onLoaded is sent for a level
    // switch.
    if (first->pLevel && first->pLevel->chunkCount == 1) {
        PXSound_StopMusic(0.5f);
        Level::SwitchTo(first, 0);
        return;
    }
    // With a second or third chunk the whole array is requested in one call, null entries
    // included; a lone first chunk takes the simpler request. Either way queuedCount holds the
    // loaded messages still awaited.
    if (pChunks[1] || pChunks[2]) {
        queuedCount = manager->SetDesiredChunks(pChunks, this);
    } else {
        queuedCount = manager->QueueChunk(first, this) ? 1 : 0;
    }
    onQueued.Send(this);
    // With nothing awaited, Message would ignore a loaded message, so the event has to go out
    // here.
    if (queuedCount == 0) {
        Loaded();
    }
}

void Connector::QueueEnv() {
    ChunkManager* manager = gb.pChunkManager;
    ChunkInfo* first = pChunks[0];
    ChunkInfo* env = first && first->pLevel ? first->pLevel->pEnvChunk : nullptr;
    if (gb.autoLevelSwitchMode || !env || !manager) {
        return;
    }
    // The environment is counted apart from the chunks, because its loaded message has its own id
    // and its own event.
    envQueuedCount = manager->QueueChunk(env, this) ? 1 : 0;
    onQueuedEnv.Send(this);
    if (envQueuedCount == 0) {
        LoadedEnv();
    }
}

bool Connector::IsLoaded() const { return ChunksLoaded(pChunks, CHUNKS); }

// Walks each chain until it ends or returns to its start. For A linked to B and B back to A, it
// tests A, then B, and stops because B's link is A. A chain that loops without passing its start
// again, such as A, B, C, B, is ended by MAX_LINKS. Null entries are skipped.
bool Connector::ChunksLoaded(ChunkInfo* const* chunks, int count) {
    // A chunk and the chunks linked behind it (a chain that loops back is
    // walked once round).
    enum { MAX_LINKS = 16 };
    for (int i = 0; i < count; i++) {
        const ChunkInfo* c = chunks[i];
        const ChunkInfo* x = c;
        for (int n = 0; x && n < MAX_LINKS; n++) {
            if (!ChunkReady(x)) {
                return false;
            }
            x = x->pLink == c ? nullptr : x->pLink;
        }
    }
    return true;
}

bool Connector::IsLoadedEnv() const {
    const ChunkInfo* first = pChunks[0];
    return first && first->pLevel && ChunkReady(first->pLevel->pEnvChunk);
}

bool Connector::IsDifferentLevel() const {
    // No current chunk counts as a different level, so the first chunk ever enabled also enables
    // its level's chunks.
    ChunkInfo* current = Level::GetCurrentChunk();
    return !current || (pChunks[0] && pChunks[0]->pLevel != current->pLevel);
}

// ------------------------------------------------------------ enabling

void Connector::EnableChunk() {
    ChunkManager* manager = gb.pChunkManager;
    ChunkInfo* first = pChunks[0];
    if (gb.autoLevelSwitchMode || !first || !manager) {
        return;
    }
    if (IsDifferentLevel()) {
        manager->EnableChunksForLevel(first->pLevel);
    }
    QEProp* spawn = spawnID > 0 ? QESceneManager::PropResolver_Resolve(spawnID) : nullptr;
    BaseHeroInterface* hero = gb.pHeroInterface;
    // The spawn's position and direction are read from its matrix, so a spawn without one causes
    // no teleport.
    if (spawn && spawn->pLocalToWorld && hero) {
        TeleportMsg teleport = {};
        teleport.id = MSG_TELEPORT;
        teleport.position = spawn->GetPos();
        teleport.yaw = PXMath_GetYaw(spawn->GetDir());
        hero->Message(&teleport);
        // Follows the teleport message, so the camera information is built from the position the
        // hero has after it.
        hero->UpdateCameraInfo(hero->GetPos());
        if (PXCamera* camera = static_cast<PXCamera*>(hero->GetCamera())) {
            camera->ResetCamera();
            // The order matters to the reader of the camera's state: snap behind the hero first,
            // then player adjustment on.
            for (int id : {(int)MSG_GC2_SNAP_BEHIND, (int)MSG_GC2_PLAYER_ADJUST_ON}) {
                QEMessage m = {};
                m.id = id;
                camera->Message(&m);
            }
            gSplitScreen.AddCamera(camera, 0);
        }
    }
    // Both values describe the chunk being left, so they must be read before SetCurrentChunk
    // replaces it.
    ChunkInfo* previous = manager->GetCurrentChunk();
    const bool bDifferent = IsDifferentLevel();
    manager->SetCurrentChunk(first);
    if (bDifferent) {
        QEMessage start = {};
        start.id = MSG_PLAY_STARTS;
        gQE.SendMessage(&start, 0, true, nullptr, 0.0f, true);
    }
    ScreenMask* mask = gb.pScreenMask;
    // Enabling the chunk that is already current does not count here, so it leaves the mask alone
    // unless the loading screen is active.
    const bool bMaskMoving = mask && mask->GetState() != 0 && previous != first;
    if (LoadLevel_IsActive() || bMaskMoving) {
        // Returns at once when no screen is up, so the case of a mask alone only opens the mask.
        ShowLoadScreen(false);
        if (mask) {
            mask->SetState(ScreenMask::OPENING, true);
        }
    }
    onEnable.Send(this);
}

// ------------------------------------------------------------ loading screen

void Connector::PrepareForLoadingScreen() {
    // Update has to run to see the mask shut and start the pending queue; LoadDone left the
    // connector disabled.
    Enable();
    SendHero(Named("HeroControlsOff"));
    ScreenMask* mask = gb.pScreenMask;
    // Without a mask there is nothing to wait for: Update treats that as HELD.
    if (!mask) {
        return;
    }
    LevelInfo* level = Level::GetCurrentLevel();
    // In these cases the mask is put straight to HELD instead of being closed first, so the next
    // Update outside a cutscene can start the queue.
    if (CutsceneInProgress() || gb.bInShop || gb.gameMode != kOnePlayerGameMode || (level && level->bRaceLevel)) {
        mask->SetState(ScreenMask::HELD, true);
        return;
    }
    const int state = mask->GetState() & ScreenMask::STATE_MASK;
    // A mask already closing or held is left as it is, so a second request does not restart the
    // closing.
    if (state == ScreenMask::NONE || state == ScreenMask::OPENING) {
        mask->SetState(ScreenMask::CLOSING, true);
    }
}

void Connector::ShowLoadScreen(bool bShow) {
    // Makes repeated calls harmless to the chunks: they are switched only when the screen really
    // changes.
    if (bLoadScreenVisible == bShow) {
        return;
    }
    if (bShow) {
        LoadLevel_Activate(pChunks[0], missionID);
        gQE.EnableAllChunks(false);
    } else {
        LoadLevel_Deactivate(false);
        // Every chunk went off with the screen; the level's come back.
        if (gb.pChunkManager) {
            gb.pChunkManager->EnableChunksForLevel(gb.pChunkManager->GetLevel());
        }
    }
    bLoadScreenVisible = bShow;
    bShowsLoadScreen = bShow;
}

void Connector::AbandonLoadScreen() {
    // The screen may already have been taken down by another connector or by ClearStatics; then
    // only this connector's own mark is dropped, and the mask and hero are not touched.
    if (!bLoadScreenVisible) {
        bShowsLoadScreen = false;
        return;
    }
    ShowLoadScreen(false);
    if (gb.pScreenMask) {
        gb.pScreenMask->SetState(ScreenMask::OPENING, true);
    }
    SendHero(Named("HeroControlsOn"));
}

void Connector::Update() {
    QEProp::Update();
    // A pending request waits out a cutscene and is picked up by the first Update after it.
    if (!(bQueuePending || bEnvQueuePending) || CutsceneInProgress()) {
        return;
    }
    ScreenMask* mask = gb.pScreenMask;
    const int state = mask ? mask->GetState() & ScreenMask::STATE_MASK : ScreenMask::HELD;
    // A mask that has finished opening since the request is closed again. While it is still
    // opening or closing nothing is done, and a later Update looks again.
    if (state == ScreenMask::NONE) {
        mask->SetState(ScreenMask::CLOSING, true);
    } else if (state == ScreenMask::HELD) {
        SendHero(Named("HeroControlsOn"));
        Disable();
        // Comes before the queueing, because it switches the chunks off and the enabling that may
        // follow below has to come after that.
        ShowLoadScreen(true);
        if (bQueuePending) {
            Queue();
        }
        if (bEnvQueuePending) {
            QueueEnv();
        }
        bQueuePending = bEnvQueuePending = false;
        // If everything was loaded already, no loaded message will arrive to trigger the enabling.
        EnableIfReady();
    }
}

// ------------------------------------------------------------ messages

void Connector::Message(QEMessage* message) {
    const int id = message->id;
    const bool bScreenWanted = bUseLoadingScreen && !bLoadScreenVisible;
    // Unlike most branches below, this one does not return, so the base class also gets the
    // message.
    if (id == PROPFLAG_MSG_FUNCTION_ON) {
        bEnableWhenLoaded = true;
        if (bScreenWanted) {
            PrepareForLoadingScreen();
            bQueuePending = bEnvQueuePending = true;
        } else {
            Queue();
            QueueEnv();
            // Covers chunks that were already loaded; otherwise the loaded messages call it again.
            EnableIfReady();
        }
    } else if (id == Named("QueueChunk")) {
        if (bScreenWanted) {
            PrepareForLoadingScreen();
            bQueuePending = true;
        } else {
            Queue();
        }
        return;
    } else if (id == Named("QueueChunkEnv")) {
        if (bScreenWanted) {
            PrepareForLoadingScreen();
            bEnvQueuePending = true;
        } else {
            QueueEnv();
        }
        return;
    } else if (id == Named("QueueChunkClear")) {
        if (gb.pChunkManager) {
            // The current chunk is given up before queueing, and this request goes ahead without a
            // loading screen even when UseLoadingScreen is set.
            gb.pChunkManager->SetCurrentChunk(nullptr);
        }
        Queue();
        return;
    } else if (id == Named("EnableChunk")) {
        // While race results are up the chunk is not enabled now: the screen goes down, and the
        // message id is handed over together with this connector.
        if (LoadLevel_IsRaceResults_Active()) {
            ShowLoadScreen(false);
            LoadLevel_CaptureMessage(id, this);
        } else {
            EnableChunk();
        }
        if (gb.pRadizuForceField) {
            gb.pRadizuForceField->Message(message);
        }
        return;
    } else if (id == Named("DisableChunk")) {
        if (pChunks[0]) {
            pChunks[0]->Enable(false);
        }
        return;
    } else if (id == Named("QueryChunkLoaded")) {
        if (!IsLoaded()) {
            onNotLoaded.Send(this);
        }
        return;
    } else if (id == MSG_QUERY_CHUNK_LOADED_SILENT) {
        static_cast<QueryChunkLoadedSilentMsg*>(message)->bLoaded = IsLoaded() ? 1 : 0;
        return;
    } else if (id == MSG_CHUNK_LOADED) {
        // A loaded message with no request outstanding is ignored, which includes one arriving
        // after a drop has zeroed the count. The event depends on IsLoaded and not on the count,
        // so linked chunks have to be ready too.
        if (queuedCount > 0) {
            queuedCount--;
            if (IsLoaded()) {
                Loaded();
                EnableIfReady();
            }
        }
        return;
    } else if (id == MSG_ENV_CHUNK_LOADED) {
        if (envQueuedCount > 0) {
            envQueuedCount--;
            LoadedEnv();
            EnableIfReady();
        }
        return;
    } else if (id == MSG_CHUNK_DROPPED || id == MSG_ENV_CHUNK_DROPPED) {
        // A dropped request also cancels the wish to enable, so a later load cannot move play by
        // itself. Only the count of the dropped kind is zeroed.
        bEnableWhenLoaded = false;
        (id == MSG_CHUNK_DROPPED ? queuedCount : envQueuedCount) = 0;
        // A cancelled queue behind the loading screen would leave every
        // chunk off and the screen up for good.
        if (bShowsLoadScreen) {
            AbandonLoadScreen();
        }
        return;
    }
    QEProp::Message(message);
}

QEProp* Connector_Create(QEPropDescriptor*) { return QE_NEW Connector; }
