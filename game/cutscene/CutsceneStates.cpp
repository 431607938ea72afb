// The cutscene system's states and the callbacks that prepare the game for
// a cutscene and put it back.
#include <stdio.h>
#include <string.h>

#include "engine/core/System_GC.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "framework/input/PXInput.h"
#include "game/camera/PXCameraMessages.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/cutscene/CutsceneSystemScope.h"
#include "game/flow/CutsceneObject.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"

using namespace cutscene_detail;

namespace {

constexpr float kBlueBarRate = 1.5f; // per second
// The bar's upper limit. At a rate of 1.5 per second it opens from 0 in a third of a second.
constexpr float kBlueBarOpen = 0.5f;
constexpr float kEndFade = 0.2f; // seconds of a briefing's fade out
constexpr float kEndFadeRate = 0.8f;
constexpr float kFastSpeed = 4.0f;

PXInput* MainInput() { return gb.inputs.pGlobalInput; }

// Without an input no control counts as pressed, so callers need no null check.
bool Pressed(int control) {
    const PXInput* input = MainInput();
    return input && input->WasPressed(control);
}

void UpdateMissions() {
    if (MissionData* missions = GetMissionData()) {
        missions->Update();
    }
}

void Broadcast(QEMessage* message, u32 mask) { gQE.SendMessage(message, mask, true, nullptr, 0.0f, true); }

void CullGroups(const QEVector3& pos) {
    if (gPropServices.CullPropGroups) {
        gPropServices.CullPropGroups(pos, false);
    }
}

void MusicDuck(bool bDuck) {
    // Casting a null pointer gives null, so the one test covers a missing music box as well.
    if (MasterMusicBox* box = static_cast<MasterMusicBox*>(gb.pMusicBox)) {
        if (bDuck) {
            box->DuckMusic();
        } else {
            box->UnDuckMusic();
        }
    }
}

void TimeDistortion(bool bOn) {
    if (QEProp* ps = gb.pTimeDistortionPS) {
        if (bOn) {
            ps->Enable();
        } else {
            ps->Disable();
        }
    }
}

} // namespace

float cutscene_detail::gBlueBar = 0.0f;

// A negative rate closes the bar. The clamp absorbs the last step: 0.49 plus 1.5 * 1/30 would be
// 0.54 and becomes 0.5.
void CutsceneSystem::UpdateBlueBar(float rate) {
    gBlueBar += rate * gUpdateTimeDelta;
    gBlueBar = gBlueBar < 0.0f ? 0.0f : (gBlueBar > kBlueBarOpen ? kBlueBarOpen : gBlueBar);
}

void CutsceneSystem::InitPlayer(bool deferStaticBank) {
    pPlayer->Init(name, false, false, nullptr, false, deferStaticBank);
    pPlayer->SetActorResolveCallback(pResolveCallback);
    pPlayer->pInput = MainInput();
    // This callback and pCameraProp are static, so they are shared by all players and are set
    // again each time one is prepared.
    PXTempraPlayer3::pActorCallback = ActorCallback;
}

// Reads the track out of the package, so it has to run after the package has loaded and before it
// is freed. The mode is set to normal first, which is what a track that cannot be opened keeps.
void CutsceneSystem::CheckCutSceneType() {
    mode = MODE_NORMAL;
    QEIni track;
    if (!track.Init(name, 0, nullptr)) {
        return;
    }
    // A "CAMERA" entry without keys: the track plays alongside play. A track
    // whose "CAMERA" section is empty stays a normal cutscene that never
    // moves the camera.
    QEIniLine* head = track.GotoLine("CAMERA", nullptr);
    QEIniLine* first = head ? track.GetNextLine(head) : nullptr;
    // A section name on the next line means that "CAMERA" was empty, and sub-lines mean that its
    // entry has keys. Both leave the mode normal.
    if (first && !first->GetSectionName() && first->GetNmbrOfSubLines() == 0) {
        mode = MODE_ASYNC;
    }
    track.Deinit();
}

// --------------------------------------------------------------- LoadFile

void CutsceneSystem::LoadFileInit() {
    loadStep = 0;
    // This only asks a running phrase to stop; LoadFileUpdate waits until it has gone.
    PhrasePlayer::StopAny();
}

// Works in two steps spread over several frames. Step 0 waits for the chunk queue and the phrase
// player and then starts loading the package. Step 1 waits for the package, reads the cutscene's
// type from it and frees it. A briefing has no package here and passes through both steps with its
// mode unchanged.
void CutsceneSystem::LoadFileUpdate() {
    if (mode == MODE_BRIEFING) {
        UpdateBlueBar(kBlueBarRate);
    }
    if (loadStep == 0) {
        // The phrase is kept updated while waiting, because this state cannot move on until
        // pCurrent is null.
        if (PhrasePlayer::pCurrent) {
            PhrasePlayer::pCurrent->Update();
        }
        const int queued = gb.pChunkManager ? gb.pChunkManager->GetQueuedChunkCount() : 0;
        if (queued != 0 || PhrasePlayer::pCurrent) {
            return;
        }
        if (mode != MODE_BRIEFING) {
            // The extra 8 bytes leave room for ".bni" and the terminator after the longest name.
            char file[NAME_SIZE + 8];
            snprintf(file, sizeof file, "%s.bni", name);
            // The override encloses just this load and must be switched off again before any way
            // out, the failure below included.
            QEHeap::ActivateTempMemOverride();
            package = QEPackage_QLoadDynamic(file, 0, file);
            QEHeap::DeactivateTempMemOverride();
            // A handle below 1 means the load failed. It is reset to 0 before Abort, so no invalid
            // handle stays behind.
            if (package < 1) {
                package = 0;
                Abort(false);
                return;
            }
        }
        loadStep = 1;
        return;
    }
    if (mode != MODE_BRIEFING) {
        if (!QEPackage_QIsLoaded(package, nullptr, nullptr)) {
            return;
        }
        CheckCutSceneType();
        QEPackage_QFree(package);
        package = 0;
    }
    // With cutscenes switched off the game's side still runs from start to stop, so the object's
    // events and the missions advance as if it had played. Only the player is left out. Async
    // tracks are exempt and load as usual.
    if (!gb.cutscenesEnabled && mode != MODE_ASYNC) {
        OnBeginLoad();
        OnPlay();
        OnStop();
        Deactivate();
        SetState(Idle);
        return;
    }
    SetState(Loading);
}

// ------------------------------------------------------ PreLoading, Loading

void CutsceneSystem::PreLoadingInit() {
    // The scope lasts until the function returns, so it has to be created before InitPlayer for
    // the player's setup to run inside it.
    CutsceneMemoryScope scope(this, true);
    InitPlayer(true);
    PXTempraPlayer3::pCameraProp = gb.GetCamera();
}

void CutsceneSystem::PreLoadingUpdate() {
    pPlayer->Update();
    if (pPlayer->GetState() == PXTempraPlayer3::STATE_READY) {
        // The state changes before the event is raised, so anything the event sets off already
        // finds the system waiting.
        SetState(Waiting);
        if (pCurrent) {
            pCurrent->OnPreloadedEvent();
        }
    }
}

void CutsceneSystem::LoadingInit() {
    OnBeginLoad();
    InitPlayer(false);
    // An async track gets no camera, as play goes on and the game keeps control of the view.
    PXTempraPlayer3::pCameraProp = mode == MODE_ASYNC ? nullptr : gb.GetCamera();
}

void CutsceneSystem::LoadingUpdate() {
    if (mode == MODE_BRIEFING) {
        UpdateBlueBar(kBlueBarRate);
    }
    pPlayer->Update();
    if (pPlayer->GetState() != PXTempraPlayer3::STATE_READY) {
        return;
    }
    // A normal cutscene waits for the letterbox even when the player is ready. Briefings and async
    // tracks show none, so waiting for it would hold them here.
    if (mode == MODE_NORMAL && !LetterBoxIsIn()) {
        return;
    }
    SetState(PlayCutscene);
}

// ------------------------------------------------------- the game's side

void CutsceneSystem::OnBeginLoad() {
    // An async track runs alongside play, so the hero keeps his controls and the camera is not
    // told of any load.
    if (mode != MODE_ASYNC) {
        QEMessage loading = {MSG_CUTSCENE_LOADING};
        Broadcast(&loading, 0);
        HeroMessage(MSG_HERO_CONTROLS_OFF);
        HeroMessage(MSG_HERO_MOVEMENT_OFF);
        CameraMessage(MSG_CAMERA_CUTSCENE_LOAD);
        CameraMessage(MSG_CAMERA_CUTSCENE_LOAD_2);
    }
    if (mode == MODE_NORMAL) {
        LetterBox(true, bBlankScreen || (pCurrent && pCurrent->bSnapLetterbox));
        // Ice crystals are shattered by their own owners' lists; the level
        // keeps no list of every crystal to send "Shatter" to.
    } else {
        LetterBox(false, false);
    }
}

void CutsceneSystem::OnPlay() {
    if (mode != MODE_ASYNC) {
        // The blank screen is lifted before the props are notified, and set again afterwards for a
        // briefing only. An async track leaves it as it was.
        bBlankScreen = false;
        NotifyProps(true);
        if (mode == MODE_BRIEFING) {
            bBlankScreen = true;
        }
    }
    if (pCurrent) {
        pCurrent->PlayEvent();
    }
    // Switched back on in OnStop, so each OnPlay needs a matching OnStop.
    TimeDistortion(false);
    if (mode == MODE_NORMAL) {
        if (gHudServices.BoomerangHudEnableRangSelectionScreen) {
            gHudServices.BoomerangHudEnableRangSelectionScreen(false);
        }
        if (gb.pScreenMask) {
            gb.pScreenMask->SetState(0, true);
        }
    }
}

// Tells the props of a start or stop and hides or restores the hero. The start part records in
// bHeroWasEnabled whether he was enabled, and the stop part reads it, so the calls must come in
// pairs. Briefings leave at once; OnStop sends their stop message itself.
void CutsceneSystem::NotifyProps(bool starting) {
    if (mode == MODE_BRIEFING) {
        return;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEProp* heroProp = hero ? hero->GetProp() : nullptr;
    const u32 zones = pCurrent ? pCurrent->disabledZone : 0;
    // True when the hero shares at least one group bit with the zones to be disabled: mask 0x06
    // and zones 0x04 match. He is then not disabled separately here, nor enabled on stop.
    const bool bHeroInZones = heroProp && (heroProp->groupMask & zones) != 0;
    if (!starting && hero) {
        // A hero who was already disabled before the cutscene stays disabled after it.
        if (zones ? (!bHeroInZones && bHeroWasEnabled) : bHeroWasEnabled) {
            hero->Enable();
        }
    }
    if (starting) {
        // Groups are culled around the cutscene's eye on a start and around the hero on a stop,
        // each time before the broadcast, so the props receive it with the new culling in place.
        CullGroups(pPlayer ? pPlayer->camera.eye : QEVector3{0.0f, 0.0f, 0.0f, 0.0f});
        QEMessage start = {MSG_CUTSCENE_START};
        Broadcast(&start, 0x40);
    } else {
        CullGroups(hero ? hero->GetPos() : QEVector3{0.0f, 0.0f, 0.0f, 0.0f});
        CutsceneStopMsg stop;
        stop.word = bSkipped ? 1 : 0;
        Broadcast(&stop, 0x40);
        if (pRequestingProp) {
            pRequestingProp->SimpleMessage(MSG_CUTSCENE_REQUESTER_STOP);
        }
    }
    if (!starting || !hero) {
        // The mech's stay-visible flag waits for the mech itself.
        return;
    }
    if (zones && pCurrent) {
        if (!pCurrent->bLeaveHeroVisible && !bHeroInZones) {
            // Must be read before Disable, or the hero would count as disabled and not be enabled
            // again on stop.
            bHeroWasEnabled = heroProp && !heroProp->IsDisabled();
            hero->Disable();
        } else if (pCurrent->bLeaveHeroVisible && hero->GetHeroType() == 1) {
            hero->Enable();
        }
    } else {
        bHeroWasEnabled = heroProp && !heroProp->IsDisabled();
        hero->Disable();
    }
}

void CutsceneSystem::OnStop() {
    bStopping = true;
    // OnStop also runs for cutscenes that were never loaded, so the sounds are released only if
    // the player is in use.
    if (gb.cutscenesEnabled && pPlayer && pPlayer->GetState() != PXTempraPlayer3::STATE_NOT_IN_USE) {
        pPlayer->DeinitSounds();
    }
    if (mode != MODE_ASYNC) {
        CameraMessage(MSG_CAMERA_USE_ASSIGNED_INPUT);
        NotifyProps(false);
    }
    if (mode == MODE_BRIEFING) {
        CutsceneStopMsg stop;
        stop.word = bSkipped ? 1 : 0;
        Broadcast(&stop, 0x40);
    }
    // The pointer is taken once for these two calls. pCurrent is read again before End, so a
    // change made by the events in between is respected.
    if (CutsceneObject* object = pCurrent) {
        object->StopEvent();
        object->ReturnToGame();
    }
    TimeDistortion(true);
    if (mode != MODE_ASYNC) {
        MusicDuck(false);
    }
    if (pCurrent) {
        pCurrent->End();
    }
    // With another cutscene waiting, the mission update is put off. UnloadingInit makes the same
    // test.
    if (!HoldsRequest()) {
        UpdateMissions();
    }
    bStopping = false;
}

// ----------------------------------------------------------- PlayCutscene

void CutsceneSystem::PlayCutsceneInit() {
    bSkipped = false;
    bEndRequested = false;
    bQuestionOpen = false;
    endTimer = 0.0f;
    // Pausing is blocked from here until UnloadingDeinit lifts it under the same condition.
    if (PreloadsIntoChunk()) {
        gb.bNoPause = true;
    }
    OnPlay();
    // Bit 2 is always added to the object's zones: 8 becomes 10. PlayCutsceneDeinit builds the
    // same mask, so it enables exactly what was disabled here, provided the object has not
    // changed.
    const u32 zones = (pCurrent ? pCurrent->disabledZone : 0) | 2;
    if (mode == MODE_NORMAL) {
        gQE.DisableZones(zones, true, -1);
    }
    if (mode != MODE_ASYNC) {
        CameraMessage(MSG_CAMERA_CUTSCENE_ENTER);
    }
    pPlayer->Play(pPlayer->camera.barCount > 0);
    if (gb.fastCutscenes) {
        pPlayer->SetPlaySpeed(kFastSpeed);
    }
    if (mode != MODE_ASYNC) {
        MusicDuck(true);
    }
}

// Called once per frame until it returns true. It does so at once when the object has no question,
// and otherwise after sending the yes or no event. The pause screen is opened on the first call
// only, guarded by bQuestionOpen.
bool CutsceneSystem::AskQuestion() {
    if (!pCurrent || !pCurrent->bYesNoOption) {
        return true;
    }
    if (!bQuestionOpen) {
        gb.SetGamePaused(true, gMenuServices.PauseMenuUpdate, gMenuServices.PauseMenuDraw, PAUSE_OWNER_PAUSE_MENU);
        if (gMenuServices.PauseMenuShowCutsceneQuestionScreen) {
            gMenuServices.PauseMenuShowCutsceneQuestionScreen(pCurrent->pQuestionText);
        }
        bQuestionOpen = true;
    }
    // The screen reads -1 until the player confirms: the choice waits for it
    // (read in the frame the screen opens, it was always "no").
    const int answer =
        gMenuServices.PauseMenuCutsceneQuestionResult ? gMenuServices.PauseMenuCutsceneQuestionResult() : 1;
    if (answer != 0 && answer != 1) {
        return false;
    }
    bQuestionOpen = false;
    pCurrent->SendEvent(answer == 0 ? CutsceneObject::EVENT_YES : CutsceneObject::EVENT_NO);
    return true;
}

void CutsceneSystem::PlayCutsceneUpdate() {
    // A positive timer means that a finished briefing is fading out. Nothing else runs until it
    // has passed zero and unloading starts.
    if (endTimer > 0.0f) {
        UpdateBlueBar(-kBlueBarRate);
        endTimer -= kEndFadeRate * gUpdateTimeDelta;
        if (endTimer < 0.0f) {
            SetState(Unloading);
        }
        return;
    }
    if (mode == MODE_BRIEFING) {
        UpdateBlueBar(kBlueBarRate);
    }
    // While the question is open the player stands still and the buttons are not read. Reading
    // them would overwrite bSkipped, which OnStop reports to the props.
    if (!bQuestionOpen) {
        bSkipped = Pressed(ZU_ACTION) || (mode == MODE_BRIEFING && Pressed(ZU_START));
        // A cutscene preloaded into chunk memory cannot be skipped by a button.
        if (PreloadsIntoChunk()) {
            bSkipped = false;
        }
        // An async track ignores both the skip and the end request and runs to its end. The end is
        // tested again after Update, because that very call may reach it.
        if ((!bSkipped && !bEndRequested) || mode == MODE_ASYNC) {
            if (!pPlayer->IsAtEnd()) {
                pPlayer->Update();
            }
            if (!pPlayer->IsAtEnd()) {
                if (pPlayer->GetState() == PXTempraPlayer3::STATE_PLAYING && mode == MODE_NORMAL) {
                    CullGroups(pPlayer->camera.eye);
                }
                return;
            }
        }
        if (MainInput()) {
            // The press that skipped the cutscene is cleared here, or it could also answer the
            // question that opens next.
            MainInput()->Reset();
        }
    }
    if (!AskQuestion()) {
        return;
    }
    SkipPlayer();
    // Only a briefing fades out first; other modes unload straight away.
    if (mode == MODE_BRIEFING) {
        endTimer = kEndFade;
    } else {
        SetState(Unloading);
    }
}

void CutsceneSystem::PlayCutsceneDeinit() {
    const u32 zones = (pCurrent ? pCurrent->disabledZone : 0) | 2;
    if (mode == MODE_NORMAL) {
        // The zones are enabled again before OnStop, so props in them are back when the stop
        // message goes out.
        gQE.DisableZones(zones, false, -1);
    }
    if (mode != MODE_ASYNC) {
        CameraMessage(MSG_CAMERA_CUTSCENE_EXIT);
    }
    OnStop();
}

// -------------------------------------------------------- MissingCutscene

void CutsceneSystem::MissingCutsceneInit() {
    bBlankScreen = true;
    bQuestionOpen = false;
    OnBeginLoad();
    OnPlay();
    const PXInput* input = MainInput();
    // A button still held from earlier play must not dismiss the screen, so the action counts only
    // once it has been up. With no input there is nothing to release.
    bActionArmed = !input || input->controls[ZU_ACTION] < PXINPUT_PRESS_THRESHOLD;
}

void CutsceneSystem::MissingCutsceneUpdate() {
    const PXInput* input = MainInput();
    if (!bQuestionOpen) {
        if (!bActionArmed) {
            // Arms on the update in which the button falls from the threshold or above to below
            // it. That update returns at once, so only a later press counts.
            bActionArmed = input && input->controls[ZU_ACTION] < PXINPUT_PRESS_THRESHOLD &&
                           input->prevControls[ZU_ACTION] >= PXINPUT_PRESS_THRESHOLD;
            return;
        }
        if (!Pressed(ZU_ACTION)) {
            return;
        }
    }
    if (!AskQuestion()) {
        return;
    }
    SetState(Unloading);
}

void CutsceneSystem::MissingCutsceneDeinit() {
    OnStop();
    Deactivate();
}

// -------------------------------------------------------------- Unloading

void CutsceneSystem::UnloadingInit() {
    if (!HoldsRequest()) {
        UpdateMissions();
    }
    // The player may never have been started, as after a missing cutscene, and then there is
    // nothing to unload.
    if (pPlayer->GetState() != PXTempraPlayer3::STATE_NOT_IN_USE) {
        pPlayer->Unload();
    }
}

void CutsceneSystem::UnloadingUpdate() {
    if (mode == MODE_BRIEFING) {
        UpdateBlueBar(-kBlueBarRate);
    }
    const int s = pPlayer->GetState();
    // A player that is unused or already unloaded skips the wait. Otherwise it is updated each
    // frame until it reports that it has unloaded.
    if (s != PXTempraPlayer3::STATE_NOT_IN_USE && s != PXTempraPlayer3::STATE_UNLOADED) {
        pPlayer->Update();
        if (pPlayer->GetState() != PXTempraPlayer3::STATE_UNLOADED) {
            return;
        }
    }
    // Noted before the state change, since the mode may not survive it and Activate needs it for
    // the queued cutscene.
    const bool bWasAsync = mode == MODE_ASYNC;
    SetState(Idle);
    if (!HoldsRequest()) {
        return;
    }
    pCurrent = pQueuedObject;
    if (pCurrent && bQueuedBriefing) {
        pBriefingBackground = pCurrent->pBriefingBackground;
    }
    char queued[NAME_SIZE];
    // The queued request is copied out and cleared before Activate runs, so the name passed does
    // not point into the queue and a new request made meanwhile is not wiped afterwards.
    memcpy(queued, queuedName, sizeof queued);
    const bool bBriefing = bQueuedBriefing;
    queuedName[0] = 0;
    pQueuedObject = nullptr;
    bQueuedBriefing = false;
    Activate(queued, bWasAsync, bBriefing);
}

void CutsceneSystem::UnloadingDeinit() {
    if (pPlayer->GetState() != PXTempraPlayer3::STATE_NOT_IN_USE) {
        pPlayer->Deinit();
    }
    // Lifts the pause block that PlayCutsceneInit set for a cutscene in chunk memory.
    if (PreloadsIntoChunk()) {
        gb.bNoPause = false;
    }
    Deactivate();
}
