#include "game/standins/StandInCutsceneProp.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "engine/core/QEPackage.h"
#include "engine/core/Translation.h"
#include "engine/render/Model.h"
#include "engine/render/QEAnimScript.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/PXInput.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/level/Level.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {
const int kCutsceneBegin = 297;
// The prop whose track plays (one at a time: the camera follows one track).
StandInCutsceneProp* gpPlaying = nullptr;
// The timed prop playing, and the one that played last.
StandInCutsceneProp* gpTimed = nullptr;
const QEProp* gpLastTimed = nullptr;

void Broadcast(QEMessage* message) { gQE.SendMessage(message, PROP_CutScene, true, nullptr, 0.0f, false); }

// The track's own actors are lit where they stand, as the level's props
// are; the player leaves their drawing to this while it is installed.
void DrawActor(CallBackMode mode, int, Model* model, QEAnimScript* script) {
    if (mode != CALLBACK_DRAW) {
        return;
    }
    if (script) {
        model = script->GetModel();
    }
    if (!model) {
        return;
    }
    GameLightManager::LightBegin(model, *model->GetLocalToWorld()->Translation3() + QEVector(0.0f, 60.0f, 0.0f),
                                 nullptr);
    model->Draw();
    GameLightManager::LightEnd();
    // What is drawn next without a light bracket of its own takes the
    // level's lights again.
    GameLightManager::ResetLights();
}
} // namespace

void StandInCutsceneProp::Init() {
    QEProp::Init();
    // The scene manager updates props by their distance to the camera.
    placement.SetIdentity();
    pLocalToWorld = &placement;
    // The track's actors stand anywhere in the level, away from the prop's
    // own place: a volume that bounds nothing keeps the frustum test from
    // leaving the prop (and with it the actors) out of the frames that do
    // not see that place.
    everywhere.min = QEVector(0.0f, 0.0f, 0.0f);
    everywhere.size = QEVector(-1.0f, -1.0f, -1.0f);
    pBoundingVolume = &everywhere;
    player.Deinit();
    cutscene = 0;
    bRunning = false;
    bCameraHeld = false;
}

bool StandInCutsceneProp::LoadLine(QEIniLine* line) {
    return line->LoadInt("cutscene1", &cutscene) || line->LoadFloat("seconds", &seconds) || QEProp::LoadLine(line);
}

bool StandInCutsceneProp::TimedPlaying() { return gpTimed != nullptr; }

bool StandInCutsceneProp::IsCurrent(const QEProp* prop) { return prop && prop == gpLastTimed; }

void StandInCutsceneProp::StartTimed() {
    OSReport("cutscene prop: plays cutscene %d for %.1f s\n", (int)cutscene, (double)seconds);
    bTimed = true;
    endTime = gb.gameTime + seconds;
    gpTimed = this;
    gpLastTimed = this;
    QEMessage start{MSG_CUTSCENE_START};
    Broadcast(&start);
}

void StandInCutsceneProp::EndTimed() {
    bTimed = false;
    if (gpTimed == this) {
        gpTimed = nullptr;
    }
    CutsceneStopMsg stop;
    stop.bSkipped = bSkipNext ? 1 : 0;
    bSkipNext = false;
    Broadcast(&stop);
}

void StandInCutsceneProp::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
}

void StandInCutsceneProp::Message(QEMessage* message) {
    if (message->id == kCutsceneBegin && seconds > 0.0f) {
        if (!bTimed) {
            StartTimed();
        }
        return;
    }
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
    if (bTimed) {
        if (gb.gameTime >= endTime) {
            EndTimed();
        }
        return;
    }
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
        PXTempraPlayer3::pActorCallback = DrawActor;
        if (gEffectServices.LetterBoxActivate) {
            gEffectServices.LetterBoxActivate(true, false);
        }
        player.Play(true);
        gpPlaying = this;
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
    if (gpPlaying == this) {
        gpPlaying = nullptr;
    }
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
    if (gpPlaying == this) {
        gpPlaying = nullptr;
    }
    if (gpTimed == this) {
        gpTimed = nullptr;
    }
    if (gpLastTimed == this) {
        gpLastTimed = nullptr;
    }
    QEProp::Deinit();
}

void StandInCutsceneProp::DrawSubtitles() {
    View* view = View::GetCurrent();
    if (!gpPlaying || !gb.pFont || !view || gpPlaying->player.GetState() != PXTempraPlayer3::STATE_PLAYING) {
        return;
    }
    const PXTP_Subtitles& subtitles = gpPlaying->player.subtitles;
    char text[512];
    size_t length = 0;
    text[0] = 0;
    for (int i = 0; i < subtitles.lineCount && i < PXTP_Subtitles::SLOTS; i++) {
        if (subtitles.slots[i]) {
            const int n = snprintf(text + length, sizeof text - length, "%s\n", subtitles.slots[i]);
            length = n < 0 ? length : std::min(sizeof text - 1, length + (size_t)n);
        }
    }
    if (length == 0) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    gb.pFont->DrawString2dWrapped(text, 320.0f, 466.0f, 440.0f, 56.0f, 1.0f,
                                  FONT_JUSTIFY_CENTRE | FONT_JUSTIFY_MIDDLE, 0x80808080);
    view->SetOrtho(bWasOrtho);
}

QEProp* StandInCutsceneProp_Create(QEPropDescriptor*) { return QE_NEW StandInCutsceneProp; }
