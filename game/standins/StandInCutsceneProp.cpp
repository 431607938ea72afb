#include "game/standins/StandInCutsceneProp.h"

#include <cstdio>

#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "engine/core/QEPackage.h"
#include "engine/core/Translation.h"
#include "framework/PXInput.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/level/Level.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

namespace {
const int kCutsceneBegin = 297;
} // namespace

void StandInCutsceneProp::Init() {
    QEProp::Init();
    // The scene manager updates props by their distance to the camera.
    placement.SetIdentity();
    pLocalToWorld = &placement;
    player.Deinit();
    cutscene = 0;
    bRunning = false;
    bCameraHeld = false;
}

bool StandInCutsceneProp::LoadLine(QEIniLine* line) {
    return line->LoadInt("cutscene1", &cutscene) || QEProp::LoadLine(line);
}

void StandInCutsceneProp::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
}

void StandInCutsceneProp::Message(QEMessage* message) {
    if (message->id != kCutsceneBegin || bRunning) {
        QEProp::Message(message);
        return;
    }
    char name[PXTempraPlayer3::NAME_LENGTH + 8];
    snprintf(name, sizeof name, "cs%s_%02d%s.tq2", Level::GetLevelName(), (int)cutscene,
             Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage()));
    OSReport("cutscene prop: plays %s\n", name);
    player.Init(name, false, false, nullptr, false, false);
    // Before the track is parsed: its subtitles take the main input's glyphs.
    player.pInput = PXInput::GetCurrentInput();
    bRunning = true;
}

void StandInCutsceneProp::Update() {
    if (!bRunning) {
        return;
    }
    const int state = player.GetState();
    if (state < PXTempraPlayer3::STATE_READY || state > PXTempraPlayer3::STATE_PLAYING) {
        player.Update();
        if (player.GetState() == PXTempraPlayer3::STATE_UNLOADED) {
            player.Deinit();
            bRunning = false;
        }
        return;
    }
    if (state == PXTempraPlayer3::STATE_READY) {
        GameCameraBase* camera = gb.GetCamera();
        PXTempraPlayer3::pCameraProp = camera;
        if (camera) {
            camera->SimpleMessage(MSG_CAMERA_CUTSCENE_ENTER);
            bCameraHeld = true;
        }
        player.Play(true);
        return;
    }
    player.Update();
    if (player.IsAtEnd()) {
        Finish();
    }
}

// The actors the player draws itself, with the level.
void StandInCutsceneProp::Draw() {
    if (bRunning) {
        player.Draw();
    }
}

void StandInCutsceneProp::Finish() {
    if (bCameraHeld && gb.GetCamera()) {
        gb.GetCamera()->SimpleMessage(MSG_CAMERA_CUTSCENE_EXIT);
    }
    bCameraHeld = false;
    PXTempraPlayer3::pCameraProp = nullptr;
    player.Unload();
}

void StandInCutsceneProp::Deinit() {
    if (bRunning) {
        const int state = player.GetState();
        if (state >= PXTempraPlayer3::STATE_READY && state <= PXTempraPlayer3::STATE_PLAYING) {
            Finish();
        } else {
            player.Unload();
        }
        // The level goes: the player finishes unloading first, so that no
        // package of it stays queued (bounded, as a stuck loader would hang
        // the chunk's unload).
        for (int i = 0; i < 10000 && player.GetState() != PXTempraPlayer3::STATE_UNLOADED; i++) {
            QEPackage_Update();
            player.Update();
        }
        player.Deinit();
        bRunning = false;
    }
    QEProp::Deinit();
}

QEProp* StandInCutsceneProp_Create(QEPropDescriptor*) { return QE_NEW StandInCutsceneProp; }
