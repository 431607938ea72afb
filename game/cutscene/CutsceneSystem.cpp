/*
 * Turns requests to play, preload or abort a cutscene into states of a state machine that Update
 * steps. A request on an idle system goes through Activate, which picks the first state by whether
 * the track's file exists; on a busy one it replaces the single queued request while Abort ends
 * what runs. A preload takes two calls: Preload loads the track, and a later Play of the object
 * starts it from Waiting. Update and Deinit do their player work inside a CutsceneMemoryScope,
 * which steers allocations while the system is not idle. Init must come before any request, since
 * it creates the player and sets the state machine to Idle.
 */
#include "game/cutscene/CutsceneSystem.h"

#include <stdio.h>
#include <string.h>

#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/QERumble.h"
#include "engine/render/material/Material.h"
#include "game/cutscene/CutsceneEvents.h"
#include "game/cutscene/CutsceneSystemScope.h"
#include "game/effects/screen/Exclamation.h"
#include "game/flow/CutsceneObject.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/states/LoadLevel.h"
#include "platform/os.h"

using namespace cutscene_detail;

bool CutsceneSystem::bIgnoreEvent = false;

namespace {

CutsceneSystem gMain;
CutsceneSystem gPreload;

// Indexed by CutsceneState, so the rows must stay in the order of that enum. Idle and Waiting have
// no functions: no update moves a system out of them, a call such as Activate or Play has to.
const PXStateMachine<CutsceneSystem>::State kRows[CutsceneSystem::STATE_COUNT] = {
    {nullptr, nullptr, nullptr},
    {&CutsceneSystem::LoadFileInit, &CutsceneSystem::LoadFileDeinit, &CutsceneSystem::LoadFileUpdate},
    {&CutsceneSystem::PreLoadingInit, nullptr, &CutsceneSystem::PreLoadingUpdate},
    {nullptr, nullptr, nullptr},
    {&CutsceneSystem::LoadingInit, nullptr, &CutsceneSystem::LoadingUpdate},
    {&CutsceneSystem::PlayCutsceneInit, &CutsceneSystem::PlayCutsceneDeinit, &CutsceneSystem::PlayCutsceneUpdate},
    {&CutsceneSystem::MissingCutsceneInit, &CutsceneSystem::MissingCutsceneDeinit,
     &CutsceneSystem::MissingCutsceneUpdate},
    {&CutsceneSystem::UnloadingInit, &CutsceneSystem::UnloadingDeinit, &CutsceneSystem::UnloadingUpdate},
};

// The 8 spare bytes hold the extension: a full name of 31 characters plus 4 for ".bni" and the
// terminator needs 36 of the 40 bytes.
bool TrackExists(const char* name) {
    char file[CutsceneSystem::NAME_SIZE + 8];
    snprintf(file, sizeof file, "%s.bni", name);
    return FileSys_Exists(file, nullptr);
}

// The destination must hold NAME_SIZE bytes. Names over 31 characters are cut, and null becomes
// the empty string, which in queuedName means that nothing is queued.
void CopyName(char* out, const char* name) {
    snprintf(out, CutsceneSystem::NAME_SIZE, "%s", name ? name : "");
}

} // namespace

// ------------------------------------------------------------ shared calls

namespace cutscene_detail {

void HeroMessage(int id) {
    if (gb.pHeroInterface) {
        QESimpleMessage message;
        message.id = id;
        message.data = 0;
        gb.pHeroInterface->Message(&message);
    }
}

void CameraMessage(int id) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->SimpleMessage(id);
    }
}

void LetterBox(bool bIn, bool bSnap) {
    if (gEffectServices.LetterBoxActivate) {
        gEffectServices.LetterBoxActivate(bIn, bSnap);
    }
}

// Without the service installed the letter box counts as out, so Abort does not try to remove it.
bool LetterBoxIsIn() { return gEffectServices.LetterBoxIsIn && gEffectServices.LetterBoxIsIn(); }

bool HeroDyingOrRespawning() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    return hero && hero->IsActive() && (hero->IsDieing() || hero->IsRespawning());
}

} // namespace cutscene_detail

// The route is chosen once and kept in bChunk, because Deactivate may clear bPreload while the
// scope is open. Asking PreloadsIntoChunk again in the destructor could then undo the wrong
// override.
CutsceneMemoryScope::CutsceneMemoryScope(CutsceneSystem* system, bool open)
    : pSystem(system), bOpen(open), bChunk(false), pSaved(nullptr) {
    if (!bOpen) {
        return;
    }
    bChunk = system->PreloadsIntoChunk();
    if (bChunk) {
        pSaved = gQE.GetWorkingChunk();
        gQE.SetWorkingChunk(nullptr);
        gQE.SetWorkingChunk(system->pTargetChunk);
    } else {
        QEHeap::ActivateTempMemOverride();
    }
}

CutsceneMemoryScope::~CutsceneMemoryScope() {
    if (!bOpen) {
        return;
    }
    if (bChunk) {
        gQE.SetWorkingChunk(nullptr);
        gQE.SetWorkingChunk(pSaved);
        // A chunk preload that has come back to Idle by the end of the scope is over, so the next
        // request is treated as an ordinary one. The destructor reads the state for this, so the
        // state machine must still be usable when the scope closes.
        if (pSystem->GetState() == CutsceneSystem::Idle) {
            pSystem->bPreload = false;
        }
    } else {
        QEHeap::DeactivateTempMemOverride();
    }
}

// -------------------------------------------------------------------- life

CutsceneSystem* CutsceneSystem::GetMain() { return &gMain; }
CutsceneSystem* CutsceneSystem::GetPreload() { return &gPreload; }

void CutsceneSystem::Init() {
    PXTempraPlayer3::pEventCreationTable = gEventCreationTable;
    stateMachine.Init(kRows, this, nullptr);
    stateMachine.SetState(this, Idle);
    pPlayer = QE_NEW PXTempraPlayer3;
    pPlayer->Deinit();
    pCurrent = nullptr;
    queuedName[0] = 0;
    pQueuedObject = nullptr;
    bQueuedBriefing = false;
    pBriefingBackground = nullptr;
    package = 0;
    bBlankScreen = false;
    bHeroWasEnabled = true;
    bActive = bSkipped = bPreload = bUseTempMemory = false;
    bStopping = bActionArmed = bEndRequested = bQuestionOpen = false;
    mode = MODE_NORMAL;
    name[0] = 0;
    subtitleBuffer[0] = 0;
    pTargetChunk = nullptr;
    pResolveCallback = nullptr;
    pRequestingProp = nullptr;
    pCameraProp = nullptr;
    shopByte = 0;
    loadStep = 0;
    endTimer = 0.0f;
    InitDrawing();
    location.Init(this);
}

// A package number of zero or less means that none is held, so a second call does nothing.
void CutsceneSystem::FreePackage() {
    if (package <= 0) {
        package = 0;
        return;
    }
    // A cancelled package keeps loading until the loader lets go of it;
    // freeing it before would free memory the file thread still writes.
    QEPackage_QCancel(package);
    int pumps = 0;
    // Blocks the caller while it drives the loader and gives the file thread time. With the
    // present limits it reports at 10000, 20000 and so on, and gives up after 100000 passes.
    while (!QEPackage_QIsLoaded(package, nullptr, nullptr) && pumps < MAX_PUMPS) {
        QEPackage_Update();
        OSYieldThread();
        if (++pumps % PUMP_WARNING == 0) {
            OSReport("cutscenes: package of %s still loading after %d pumps\n", name, pumps);
        }
    }
    // Asked again because the loop also ends at its limit. In that case the package is left alone,
    // since the loader may still be writing to it.
    if (QEPackage_QIsLoaded(package, nullptr, nullptr)) {
        QEPackage_QFree(package);
    } else {
        OSReport("cutscenes: package of %s left loading, not freed\n", name);
    }
    package = 0;
}

void CutsceneSystem::Deinit() {
    if (!pPlayer) {
        return;
    }
    {
        // The inner block closes the scope before stateMachine.Deinit and before the player is
        // deleted. The argument is worked out before Deactivate changes anything.
        CutsceneMemoryScope scope(this, GetState() > Idle);
        Deactivate();
        FreePackage();
        const int s = pPlayer->GetState();
        // Relies on the order of the player's states: those in use and below
        // STATE_UNLOADING_WHILE_LOADING have not begun to unload yet, so only they are told to.
        if (s != PXTempraPlayer3::STATE_NOT_IN_USE && s < PXTempraPlayer3::STATE_UNLOADING_WHILE_LOADING) {
            SkipPlayer();
            pPlayer->Unload();
        }
        // The unload takes several updates, and one begun during a load also needs the package
        // loader to run. The thread yields only in that case; MAX_PUMPS keeps the wait from being
        // endless.
        for (int i = 0; i < MAX_PUMPS && (pPlayer->GetState() == PXTempraPlayer3::STATE_UNLOADING_WHILE_LOADING ||
                                          pPlayer->GetState() == PXTempraPlayer3::STATE_UNLOADING_AFTER_PARSING);
             i++) {
            QEPackage_Update();
            pPlayer->Update();
            if (pPlayer->GetState() == PXTempraPlayer3::STATE_UNLOADING_WHILE_LOADING) {
                OSYieldThread();
            }
        }
        pPlayer->Deinit();
    }
    stateMachine.Deinit();
    pCurrent = nullptr;
    delete pPlayer;
    pPlayer = nullptr;
    DeinitDrawing();
    location.Deinit();
}

void CutsceneSystem::Update() {
    {
        // The state is read before the update, so an idle system runs without a scope. That also
        // lets the flag set by AutoLevelSwitchSetPreload last until a request comes.
        CutsceneMemoryScope scope(this, GetState() > Idle);
        if (pPlayer) {
            stateMachine.Update(this);
        }
    }
    location.Update();
}

bool CutsceneSystem::IsPlaying() { return pPlayer && pPlayer->GetState() == PXTempraPlayer3::STATE_PLAYING; }

// Outside a cutscene the text's 60 taken as degrees, with planes 10 and
// 20000, as flow's interface does.
float CutsceneSystem::GetCameraFOV() { return IsPlaying() ? pPlayer->camera.fieldOfView : 1.0471976f; }
float CutsceneSystem::GetCameraNearPlane() { return IsPlaying() ? pPlayer->camera.nearPlane : 10.0f; }
float CutsceneSystem::GetCameraFarPlane() { return IsPlaying() ? pPlayer->camera.farPlane : 20000.0f; }

void CutsceneSystem::SetActorResolveCallback(void* resolve) {
    pResolveCallback = (PXTempraResolveCallback)resolve;
    if (pPlayer) {
        pPlayer->SetActorResolveCallback(pResolveCallback);
    }
}

void CutsceneSystem::SetCameraProp(GameCameraBase* camera) { pCameraProp = camera; }

// ---------------------------------------------------------------- requests

const char* CutsceneSystem::MakeCutsceneFilename(int number, const char* levelName, char* out) {
    // Shared by all calls, so the returned pointer holds its text only until the next one. The
    // whole array is copied to the out buffer, which must therefore have NAME_SIZE bytes.
    static char file[NAME_SIZE];
    CutsceneObject_FormatFileName(file, sizeof file, levelName, number);
    if (out) {
        memcpy(out, file, sizeof file);
    }
    return file;
}

bool CutsceneSystem::Play(int number, const char* levelName) {
    if (number == -1) {
        return false;
    }
    char file[NAME_SIZE];
    MakeCutsceneFilename(number, levelName, file);
    return Play(file, nullptr, false);
}

void CutsceneSystem::Play(CutsceneInfo* cutscene, void* resolve, bool briefing) {
    if (cutscene && cutscene->name) {
        Play(cutscene->name, (PXTempraResolveCallback)resolve, briefing);
    }
}

// There is room for one request, so the newest wins. Abort gets false because the old entry is
// overwritten just below; if it returns early on bStopping, the new request is still stored.
void CutsceneSystem::Queue(const char* fileName, CutsceneObject* object, bool briefing) {
    Abort(false);
    if (mode != MODE_ASYNC) {
        bBlankScreen = true;
    }
    CopyName(queuedName, fileName);
    pQueuedObject = object;
    bQueuedBriefing = briefing;
}

// True means accepted, not started: a busy system queues the request. It is refused while the hero
// dies or respawns and while a file is loading.
bool CutsceneSystem::Play(const char* fileName, PXTempraResolveCallback callback, bool briefing) {
    if (HeroDyingOrRespawning() || GetState() == LoadFile) {
        return false;
    }
    // Idle alone is not enough, because bActive stays set until Deactivate has put the game back.
    if ((!pPlayer || GetState() == Idle) && !bActive) {
        pResolveCallback = callback;
        CutsceneMemoryScope scope(this, bPreload);
        return Activate(fileName, !LoadLevel_IsActive(), briefing);
    }
    Queue(fileName, nullptr, briefing);
    return true;
}

bool CutsceneSystem::Play(CutsceneObject& object, bool blankScreenAtStart) {
    if (bPreload) {
        // A preload can start only from Waiting. Before that the call returns false and leaves the
        // object untouched, without the ReturnToGame of the refusal below, so it can be repeated.
        if (GetState() != Waiting) {
            return false;
        }
        pCurrent = &object;
        object.Begin();
        bActive = true;
        OnBeginLoad();
        SetState(PlayCutscene);
        return true;
    }
    if (HeroDyingOrRespawning() || GetState() == LoadFile) {
        object.ReturnToGame();
        return false;
    }
    const bool bBriefing = object.briefing[object.entryIndex];
    if ((!pPlayer || GetState() == Idle) && !bActive) {
        pCurrent = &object;
        pBriefingBackground = object.pBriefingBackground;
        return Activate(object.GetFileName(nullptr), !blankScreenAtStart && !LoadLevel_IsActive(), bBriefing);
    }
    Queue(object.GetFileName(nullptr), &object, bBriefing);
    return true;
}

// Only loads: bActive stays as it is and the object's Begin is not called until Play. With
// useTempMemory set, PreloadsIntoChunk is false and the scopes use the temporary memory override
// instead of the chunk.
void CutsceneSystem::Preload(CutsceneObject& object, bool useTempMemory, QELevelChunk* chunk) {
    mode = MODE_NORMAL;
    bPreload = true;
    bUseTempMemory = useTempMemory;
    CopyName(name, object.GetFileName(nullptr));
    pTargetChunk = chunk;
    pCurrent = &object;
    SetState(TrackExists(name) ? PreLoading : MissingCutscene);
}

// Goes straight to Activate, without the hero and busy checks of Play, and always starts with a
// blank screen.
void CutsceneSystem::PlayIntro(CutsceneObject& object) {
    pCurrent = &object;
    Activate(object.GetFileName(nullptr), false, object.briefing[object.entryIndex]);
}

// Only arms the system. The next Play by name then opens a scope on this chunk, and Activate picks
// Loading instead of LoadFile.
void CutsceneSystem::AutoLevelSwitchSetPreload(QELevelChunk* chunk) {
    bPreload = true;
    bUseTempMemory = false;
    pTargetChunk = chunk;
}

// True means that this system has no preload left in the chunk. Otherwise it asks for the unload
// once and returns false until Idle is reached, so the caller repeats the call while updates go
// on.
bool CutsceneSystem::PreloadUnload(QELevelChunk* chunk) {
    if (!PreloadsIntoChunk() || pTargetChunk != chunk || GetState() == Idle) {
        return true;
    }
    if (GetState() != Unloading) {
        SetState(Unloading);
    }
    return GetState() == Idle;
}

// The flag is static and so covers both systems; it must be lowered again before returning, or
// later timeline events would be ignored. Rumble is reset even when there was nothing to skip.
void CutsceneSystem::SkipPlayer() {
    bIgnoreEvent = true;
    const int s = pPlayer ? pPlayer->GetState() : 0;
    // Only a parsed track has an end to skip to.
    if (s == PXTempraPlayer3::STATE_READY || s == PXTempraPlayer3::STATE_PLAYING) {
        pPlayer->SkipToEnd(true);
    }
    QERumble_Reset();
    bIgnoreEvent = false;
}

// The end request is noted in every case, but only a chunk preload that is not idle is unloaded
// here. The target chunk is the working one during the skip and the state change, and the previous
// one is put back after.
void CutsceneSystem::Terminate() {
    bEndRequested = true;
    if (!PreloadsIntoChunk() || GetState() == Idle) {
        return;
    }
    QELevelChunk* saved = gQE.GetWorkingChunk();
    gQE.SetWorkingChunk(nullptr);
    gQE.SetWorkingChunk(pTargetChunk);
    SkipPlayer();
    SetState(Unloading);
    gQE.SetWorkingChunk(nullptr);
    gQE.SetWorkingChunk(saved);
}

// A null or empty mission name matches on the number alone.
bool CutsceneSystem::IsCurrentCutScene(int number, const char* missionName) const {
    if (!pCurrent || number != pCurrent->GetNumber()) {
        return false;
    }
    if (missionName && missionName[0]) {
        return strcmp(missionName, pCurrent->missionName) == 0;
    }
    return true;
}

void CutsceneSystem::Forget(CutsceneObject* object) {
    if (!object) {
        return;
    }
    if (pCurrent == object) {
        // Abort leaves a preload as it is: one for a prop that goes is
        // unloaded too.
        Abort(true);
        if (GetState() == PreLoading || GetState() == Waiting) {
            SetState(Unloading);
        }
        pCurrent = nullptr;
    }
    // Covers an object that was only queued. Abort(true) above has already emptied the queue,
    // unless bStopping made it return early.
    if (pQueuedObject == object) {
        queuedName[0] = 0;
        pQueuedObject = nullptr;
    }
}

// Callers set pCurrent first, as it decides on the loading screen and receives Begin. The result
// is true even for a missing track, which runs through MissingCutscene instead of failing.
bool CutsceneSystem::Activate(const char* fileName, bool screenVisible, bool briefing) {
    gBlueBar = 0.0f;
    mode = briefing ? MODE_BRIEFING : MODE_NORMAL;
    if (briefing) {
        if (gMenuServices.PauseMenuBriefingStart) {
            gMenuServices.PauseMenuBriefingStart();
        }
        subtitleScale = kBriefingSubtitleScale;
    }
    if (gb.pExclamation && gb.pHeroInterface) {
        static_cast<Exclamation*>(gb.pExclamation)->Stop(gb.pHeroInterface->GetPosPtr(), false);
    }
    CopyName(name, fileName);
    bBlankScreen = !screenVisible;
    if (TrackExists(name)) {
        SetState(bPreload ? Loading : LoadFile);
        if (pCurrent && pCurrent->bUseLoadingScreen && !LoadLevel_IsActive() &&
            gGMState.GetCurrState() != &gameStates[GAMESTATE_LOAD_LEVEL]) {
            bBlankScreen = true;
            LoadLevel_Activate(nullptr, 0);
            LoadLevel_Deactivate(false);
        }
    } else {
        SetState(MissingCutscene);
    }
    if (pCurrent) {
        pCurrent->Begin();
    }
    bActive = true;
    return true;
}

void CutsceneSystem::Deactivate() {
    if (!bActive) {
        return;
    }
    CutsceneSystemBase* current = gb.pCutsceneSystem;
    // Read before gb.pCutsceneSystem is handed back to the main system below. The hero stays
    // without controls if another system is playing, or if a chunk preload ends while the main
    // system is busy.
    const bool bOtherPlaying = current && current != this && current->IsPlaying();
    const bool bMainBusy = PreloadsIntoChunk() && current == GetMain() && GetMain()->GetState() > Idle;
    if (!bOtherPlaying && mode != MODE_ASYNC && !bMainBusy) {
        // With a request queued the letter box stays in, so it does not leave the screen between
        // two cutscenes.
        if (mode == MODE_NORMAL && !HoldsRequest()) {
            LetterBox(false, false);
        }
        HeroMessage(MSG_HERO_CONTROLS_ON);
        HeroMessage(MSG_HERO_MOVEMENT_ON);
    }
    if (bPreload) {
        gb.pCutsceneSystem = GetMain();
    }
    pCurrent = nullptr;
    bActive = false;
    pResolveCallback = nullptr;
    bPreload = false;
    bBlankScreen = false;
    pRequestingProp = nullptr;
    if (mode == MODE_BRIEFING) {
        if (gMenuServices.PauseMenuBriefingEnd) {
            gMenuServices.PauseMenuBriefingEnd();
        }
        subtitleScale = kSubtitleScale;
    }
}

void CutsceneSystem::Abort(bool dropQueued) {
    // Nothing happens while bStopping is set; even the queued request survives a call with
    // dropQueued.
    if (bStopping) {
        return;
    }
    if (dropQueued) {
        queuedName[0] = 0;
        pQueuedObject = nullptr;
    }
    if (LetterBoxIsIn()) {
        LetterBox(false, false);
    }
    switch (GetState()) {
    // Nothing has played yet, but the begin, play and stop steps still run in that order before
    // Deactivate. The package is freed here, so the state goes directly to Idle and skips
    // Unloading.
    case LoadFile:
        FreePackage();
        OnBeginLoad();
        OnPlay();
        OnStop();
        Deactivate();
        SetState(Idle);
        break;
    case Loading:
        OnPlay();
        OnStop();
        SkipPlayer();
        SetState(Unloading);
        break;
    case PlayCutscene:
        SkipPlayer();
        // Only a chunk preload lifts the pause block here, before its unload begins.
        if (PreloadsIntoChunk()) {
            gb.bNoPause = false;
        }
        SetState(Unloading);
        break;
    case MissingCutscene:
        SetState(Unloading);
        break;
    // Idle, PreLoading, Waiting and Unloading end up here and keep their state.
    default:
        break;
    }
}

