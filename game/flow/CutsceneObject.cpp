/*
 * Reads a cutscene's settings from ini sub-lines, picks its track number and file name, and sends
 * the configured events as it goes through its stages. Resolve works from signPost, so it has to
 * follow LoadLine. Begin marks the entry as played, and that mark lets GetNumber and GetFileName
 * switch to the alternative track. ReturnToGame and Update work as a pair through bCameraHold: the
 * first gives the camera a direction, the next Update releases it.
 */
#include "game/flow/CutsceneObject.h"

#include <stdio.h>
#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/files/Translation.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

void CutsceneObject_FormatFileName(char* out, int size, const char* name, int number) {
    if (!out || size <= 0) {
        return;
    }
    if (!name || !name[0]) {
        name = Level::GetLevelName();
    }
    const char* code = Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage());
    // Name "abc", number 5 and code "en" give "csabc_05en.tq2". Two digits is a minimum, so 123
    // keeps all three; text too long for size is cut but still terminated.
    snprintf(out, (size_t)size, "cs%s_%02d%s.tq2", name ? name : "", number, code ? code : "");
}

// An altNumber of -1 stands for no alternative, which GetNumber tests for. entryIndex has to stay
// 0, as the arrays it indexes hold one element.
CutsceneObject::CutsceneObject()
    : bActive(false), briefing{false}, number{-1}, altNumber{-1}, played{false}, fixed{false}, disabledZone(0),
      entryIndex(0), bSnapLetterbox(false), bBlankScreenAfter(false), bSetHeroPos(false), bYesNoOption(false),
      bLeaveHeroVisible(false), bSetCameraPos(false), bCameraHold(false), bUseLoadingScreen(false),
      pQuestionText(nullptr), missionName{}, heroPos{0.0f, 0.0f, 0.0f, 0.0f}, cameraSource{0.0f, 0.0f, 0.0f, 0.0f},
      heroLookYaw(0.0f), signPost(0), pSignPost(nullptr), bEventsEnabled(true), pBriefingBackground(nullptr) {
    for (EventMessage& e : events) {
        e.Clear();
    }
}

namespace {

// Same order as the Events enum: LoadLine reads key i into events[i], so the two have to change
// together.
const char* const kEventKeys[CutsceneObject::EVENT_COUNT] = {
    "onCompletion", "onActivation", "onPreLoaded", "onNotLoaded", "onPlay", "onStop", "onYes", "onNo",
};

bool LoadCameraBlock(QEIniLine* line, QEVector3* source) {
    if (!line->IsField("camera")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        sub->LoadVector3("cameraSource", source);
    }
    return true;
}

} // namespace

bool CutsceneObject::LoadLine(QEIniLine* line) {
    if (!line || !line->IsField("cutscene")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        int zone = (int)disabledZone;
        const int e = entryIndex;
        if (sub->LoadFlag("disabledZone", &zone)) {
            disabledZone = (u32)zone;
            continue;
        }
        // The first loader that accepts the sub-line ends the chain; a line none of them takes
        // goes on to the events, the mission name and the camera block.
        if (sub->LoadInt("cutscene1", &number[e]) || sub->LoadInt("altCutscene1", &altNumber[e]) ||
            sub->LoadBool("fixachronCutscene1", &fixed[e]) || sub->LoadBool("bSnapLetterbox", &bSnapLetterbox) ||
            sub->LoadBool("bBlankScreenAfter", &bBlankScreenAfter) || sub->LoadBool("bSetHeroPos", &bSetHeroPos) ||
            sub->LoadBool("bSetCameraPos", &bSetCameraPos) || sub->LoadBool("bYesNoOption", &bYesNoOption) ||
            sub->LoadVector3("heroPos", &heroPos) || sub->LoadFloat("heroLookYaw", &heroLookYaw) ||
            sub->LoadInt("signPost", &signPost) || sub->LoadBool("bLeaveHeroVisible", &bLeaveHeroVisible) ||
            sub->LoadBool("bUseLoadingScreen", &bUseLoadingScreen)) {
            continue;
        }
        bool bEvent = false;
        for (int i = 0; i < EVENT_COUNT && !bEvent; i++) {
            bEvent = events[i].LoadLine(sub, kEventKeys[i]);
        }
        if (bEvent) {
            continue;
        }
        const char* name = nullptr;
        if (sub->LoadString("missionName", &name)) {
            // Bounded: a longer name keeps its first seven characters.
            missionName[0] = 0;
            // "none" leaves the name empty, and for an empty name CutsceneObject_FormatFileName
            // uses the current level's.
            if (name && Str_CompareIgnoreCase(name, "none") != 0) {
                snprintf(missionName, sizeof missionName, "%s", name);
            }
            continue;
        }
        LoadCameraBlock(sub, &cameraSource);
    }
    return true;
}

void CutsceneObject::Resolve() {
    // The post's snap of the wizard to it is an empty operation, so only the
    // resolved prop is kept.
    pSignPost = signPost > 0 ? QESceneManager::PropResolver_Resolve(signPost) : nullptr;
}

void CutsceneObject::Update() {
    if (!bCameraHold) {
        return;
    }
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->SimpleMessage(MSG_CAMERA_RELEASE_GIVEN_DIRECTION);
    }
    // Cleared even when there is no camera, so one that appears later is not sent a stale release.
    bCameraHold = false;
}

int CutsceneObject::GetNumber() const {
    const int e = entryIndex;
    // With number 12 and altNumber 13, the first play gives 12 and, once Begin has run, 13. A
    // fixed entry stays at 12.
    if (played[e] && !fixed[e] && altNumber[e] != -1) {
        return altNumber[e];
    }
    return number[e];
}

const char* CutsceneObject::GetFileName(char* out) const {
    // One buffer serves all cutscene objects, so a call on another object overwrites the text too.
    static char name[FILE_NAME_SIZE];
    CutsceneObject_FormatFileName(name, sizeof name, missionName, GetNumber());
    if (out) {
        memcpy(out, name, sizeof name);
    }
    return name;
}

void CutsceneObject::SendEvent(int event, QEProp* sender) const {
    if (event >= 0 && event < EVENT_COUNT) {
        events[event].Send(sender);
    }
}

void CutsceneObject::Begin() {
    SendEvent(EVENT_ACTIVATION);
    // From here GetNumber may return the alternative, so the file name for this play has to be
    // taken before Begin.
    played[entryIndex] = true;
    bActive = true;
}

void CutsceneObject::End() {
    bActive = false;
    SendEvent(EVENT_COMPLETION);
}

void CutsceneObject::PlayEvent() const {
    // bEventsEnabled gates the play, stop, preloaded and not-loaded events; activation and
    // completion are sent regardless.
    if (bEventsEnabled) {
        SendEvent(EVENT_PLAY);
    }
}

void CutsceneObject::StopEvent() const {
    if (bEventsEnabled) {
        SendEvent(EVENT_STOP);
    }
}

void CutsceneObject::OnPreloadedEvent() const {
    if (bEventsEnabled) {
        SendEvent(EVENT_PRELOADED);
    }
}

void CutsceneObject::OnNotLoadedEvent(QEProp* sender) const {
    if (bEventsEnabled) {
        SendEvent(EVENT_NOT_LOADED, sender);
    }
}

void CutsceneObject::ReturnToGame() {
    if (bSetHeroPos && gb.pHeroInterface) {
        StableRepositionHero reposition;
        reposition.Init(heroPos, heroLookYaw, false);
        gb.pHeroInterface->Message(&reposition);
    }
    if (bSetCameraPos) {
        if (GameCameraBase* camera = gb.GetCamera()) {
            HoldGivenDirectionMessage hold;
            // Points from cameraSource to heroPos, unnormalised: hero (10, 0, 5) and source (4, 2,
            // 5) give (6, -2, 0). heroPos is used even when bSetHeroPos is off.
            QEVector3 dir = heroPos;
            dir.x -= cameraSource.x;
            dir.y -= cameraSource.y;
            dir.z -= cameraSource.z;
            dir.w = 0.0f;
            hold.InitEnter(dir);
            camera->Message(&hold);
        }
        bCameraHold = true;
    }
}
