/*
 * Runs a frame of play in an order of precedence: a pending level switch, an in-game load, the
 * pause menu and the boomerang selection can each take the whole update, and only after them do
 * missions, cutscenes and the level advance. Drawing tests the switch, the load and the pause in
 * the same order, then draws the level once per camera and the overlays once on top. Both halves
 * work on gb, the Level statics and gUpdateTimeDelta, which the update scales for slow motion.
 * Functions in the service tables are tested for null before they are called, so an absent service
 * just drops its part of the frame.
 */
#include "game/flow/states/InGame.h"

#include <cstdio>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/sound/SoundVoice.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/input/InputRegistry.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/states/Cheats.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/states/LoadLevel.h"
#include "game/flow/states/SplitScreen.h"
#include "game/flow/services/Tools.h"
#include "platform/os.h"

float inGameTime = 0.0f;
// Identity until a listener function first fills it. The translation is in the last row, which is
// why ListenerFromMatrix moves the listener by changing three words there.
Matrix sndCameraMat = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
QEVector3 listenerPos = {};

namespace {

// The pause and information controls of an input: its start and select
// commands.
constexpr int CONTROL_PAUSE = ZU_START;
constexpr int CONTROL_INFO = ZU_SELECT;

// A null input counts as not pressed, so a pad slot without a device can be passed straight in.
bool JustPressed(const PXInput* input, int control) { return input && input->WasPressed(control); }

CutsceneSystemBase* MainCutscenes() { return gb.pCutsceneSystem; }
CutsceneSystemBase* PreloadCutscenes() {
    return gCutsceneServices.GetPreloadSystem ? gCutsceneServices.GetPreloadSystem() : nullptr;
}

bool LoadedAndRunning(CutsceneSystemBase* cs) { return cs && cs->IsLoaded() && cs->IsRunning(); }

// The main system, then the preload one, once each whichever is in charge
// (a prop makes the preload system the current one while it plays).
void UpdateCutscenes() {
    // Asks the service first because gb.pCutsceneSystem can be the preload system for a time; the
    // pointer is only the fallback.
    CutsceneSystemBase* main = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    if (!main) {
        main = MainCutscenes();
    }
    if (main) {
        main->Update();
    }
    CutsceneSystemBase* preload = PreloadCutscenes();
    // The fallback above may already have produced the preload system. Without the comparison it
    // would be updated twice in one frame and run at double speed.
    if (preload && preload != main) {
        preload->Update();
    }
}

// These queries read a missing service as "no", so an area that is not installed does not hold up
// the level or block the pause menu.
bool MessageBoxActive() { return gHudServices.ControlTextBoxIsActive && gHudServices.ControlTextBoxIsActive(); }
bool BoomerangSelectionOpen() { return gHudServices.BoomerangHudIsOpen && gHudServices.BoomerangHudIsOpen(); }
bool MechSelectionOpen() { return gMechServices.WeaponHudIsOpen && gMechServices.WeaponHudIsOpen(); }
bool AutosaveRunning() { return gMenuServices.AutosaveIsRunning && gMenuServices.AutosaveIsRunning(); }
bool HeroDying() { return gb.pHeroInterface && gb.pHeroInterface->IsDieing(); }

void HudUpdate() {
    if (gHudServices.HudUpdate) {
        gHudServices.HudUpdate();
    }
}

// The camera position handed to the sound layer when the listener rides a
// kart that has no listener matrix of its own (listenerPos keeps the last
// position set from a matrix).
QEVector3 cameraListenerPos = {};

// A level without a camera (no hero, a broken hero section) plays on
// without camera calls, drawn from the origin; said once per entry.
bool bNoCameraReported = false;

// The result can be null, so callers test it. Code that reads gb.pCamera directly skips the
// report.
GameCameraBase* Camera() {
    if (!gb.pCamera && !bNoCameraReported) {
        OSReport("in game: no camera; the level is drawn from the origin with the default projection\n");
        bNoCameraReported = true;
    }
    return gb.pCamera;
}

void UseInputDevice(const PXInput* input) { UIControls_SetDevice(input->device); }

void Pause() {
    gb.SetGamePaused(true, gMenuServices.PauseMenuUpdate, gMenuServices.PauseMenuDraw, PAUSE_OWNER_PAUSE_MENU);
}

// Pad presses that open the pause menu or one of its screens; the first
// that applies is taken.
void ExaminePauseRequests() {
    // A pause owned by PAUSE_OWNER_SPECIAL still lets requests through, so the pause menu can open
    // on top of it; a pause with another owner stops here. The lock is set by LoadLevel_Activate
    // for the length of an in-game load.
    if ((gb.bPaused && gb.pauseOwner != PAUSE_OWNER_SPECIAL) || gb.bPauseLocked || gb.bNoPause || AutosaveRunning()) {
        return;
    }
    const LevelInfo* level = Level::GetCurrentLevel();
    if (level && level->bCreditsLevel) {
        return;
    }
    const PXControlInputs& in = gb.inputs;
    // The second player's pads come before the global one, and each branch returns, so one press
    // opens one screen even if the same device serves several inputs. These two branches call
    // their screen's function without calling Pause here.
    if (gb.gameMode != 4 && gb.pPlayerVehicles[1] && JustPressed(in.pCartInputs[1], CONTROL_PAUSE)) {
        UseInputDevice(in.pCartInputs[1]);
        if (gMenuServices.PauseMenuShowCartConfigurationScreen) {
            gMenuServices.PauseMenuShowCartConfigurationScreen(1);
        }
        return;
    }
    if (gb.gameMode != 4 && JustPressed(in.pPlaneInputs[1], CONTROL_PAUSE)) {
        UseInputDevice(in.pPlaneInputs[1]);
        if (gMenuServices.PauseMenuShowDadadaConfigurationScreen) {
            gMenuServices.PauseMenuShowDadadaConfigurationScreen(1);
        }
        return;
    }
    if (JustPressed(in.pGlobalInput, CONTROL_PAUSE) && !HeroDying()) {
        UseInputDevice(in.pGlobalInput);
        Pause();
        if (gMenuServices.PauseMenuReset) {
            gMenuServices.PauseMenuReset(nullptr, true);
        }
        return;
    }
    // Only the low three bits of the mode are compared: 4 and 12 pass, 5 does not. Race levels and
    // a dying hero are shut out as well.
    if (JustPressed(in.pGlobalInput, CONTROL_INFO) && !HeroDying() && (gb.gameMode & 7) == 4 &&
        !(level && level->bRaceLevel)) {
        UseInputDevice(in.pGlobalInput);
        Pause();
        if (gMenuServices.PauseMenuShowGameInfoScreen) {
            gMenuServices.PauseMenuShowGameInfoScreen();
        }
    }
}

// Copies the matrix, then shifts the copy by one X axis, one Y axis and forward Z axes. With an
// identity matrix and forward 150 the listener ends at (1, 1, 150); with forward 0 it ends at (1,
// 1, 0).
void ListenerFromMatrix(const Matrix& m, float forward) {
    sndCameraMat = m;
    QEVector3* t = sndCameraMat.Translation3();
    const QEVector3 move = *m.XAxis3() + *m.YAxis3() + *m.ZAxis3() * forward;
    // Component by component: the row's fourth word stays 1.
    t->x += move.x;
    t->y += move.y;
    t->z += move.z;
    Sound_SetListener(&sndCameraMat);
}

// One pass over the rectangle with the blank square in a blend mode; the
// strip's colour carries the pass colour.
void DrawWarpPass(Material* material, int blend, const QEVector4& colour, float left, float top, float right,
                  float bottom) {
    material->blend = blend;
    // The same material with a new blend: rebuild its state.
    material->flags |= MATERIAL_FLAG_SETUP_PENDING;
    material->Use();
    ScreenMask_DrawTexturedRect(left, top, right, bottom, colour);
}

} // namespace

// ------------------------------------------------------------ the state

void InGame_Init() {
    gb.SetGamePaused(false, gMenuServices.PauseMenuUpdate, gMenuServices.PauseMenuDraw, PAUSE_OWNER_PAUSE_MENU);
    inGameTime = 0.0f;
    bNoCameraReported = false;
    QEMessage start = {MSG_PLAY_STARTS};
    gQE.SendMessage(&start, 0, true, nullptr, 0.0f, true);
    if (GameCameraBase* camera = Camera()) {
        camera->UpdateCamera();
    }
    if (gb.pView && gCritterServices.CSSoundSetCameraMatrix) {
        gCritterServices.CSSoundSetCameraMatrix(&gb.pView->cameraMatrix);
    }
    // The first cull is made around the hero's position before the first update; without a hero it
    // is skipped.
    if (gb.pHeroInterface && gPropServices.CullPropGroups) {
        gPropServices.CullPropGroups(gb.pHeroInterface->GetPos(), false);
    }
}

// ResetInGameData comes last, so the level is torn down while gb's in-game data is still in place.
void InGame_Deinit() {
    PXSound_StopMusic(0.0f);
    Level::Deinit();
    gb.ResetInGameData();
}

// The early stops (switch, in-game load, pause, boomerang selection) leave
// the scaled frame time for the rest of the frame.
void InGame_Update() {
    gb.bTriggerActed = false;
    Cheats_Update();

    // The measured time is kept so the end of the update can put it back. With 0.02 s and scales
    // of 0.5 and 1.0, everything in between sees 0.01 s.
    gb.savedFrameTime = gUpdateTimeDelta;
    gUpdateTimeDelta = gUpdateTimeDelta * gb.timeScale[0] * gb.timeScale[1];

    if (Level::IsSwitchPending()) {
        Level::Update(); // performs the switch
        UpdateCutscenes();
        return;
    }

    View::pCurrentView = nullptr;
    if (gMenuServices.AutosaveUpdate) {
        gMenuServices.AutosaveUpdate();
    }

    if (LoadLevel_IsActive()) {
        LoadLevel_Update();
        // Tested again because LoadLevel_Update can finish the load through LoadLevel_Deactivate.
        // Play then goes on in this same frame instead of losing one.
        if (LoadLevel_IsActive()) {
            UpdateCutscenes();
            return;
        }
    }

    // Comes before CanUpdateLevel is asked, so a box that closes in this call no longer holds the
    // level back this frame.
    if (!gb.bPaused && MessageBoxActive() && gHudServices.ControlTextBoxUpdate) {
        gHudServices.ControlTextBoxUpdate();
    }

    // Must come before the paused test: a press then gives the pause menu its first update at
    // once, and the level does not move another step.
    ExaminePauseRequests();

    if (gb.bPaused) {
        if (gb.pfnPauseUpdate) {
            gb.pfnPauseUpdate();
        }
        // The pause callback may itself have ended the pause, in which case the rest of the frame
        // runs as normal. While still paused, only the automatic level switch goes on stepping.
        if (gb.bPaused) {
            InGame_UpdateAutoLevelSwitch();
            return;
        }
    }

    if (BoomerangSelectionOpen()) {
        if (gHudServices.BoomerangHudUpdate) {
            gHudServices.BoomerangHudUpdate();
        }
        if (gHeroServices.UpdateBoomerangs) {
            gHeroServices.UpdateBoomerangs(false);
        }
        InGame_UpdateCamera();
        return;
    }

    // Unlike the boomerang selection this does not return: play time, missions, cutscenes and the
    // HUD go on, and CanUpdateLevel holds only the level itself.
    if (MechSelectionOpen()) {
        if (gMechServices.WeaponHudUpdate) {
            gMechServices.WeaponHudUpdate();
        }
        InGame_UpdateCamera();
    }

    // Play time counts scaled seconds and also runs while a text box or the mech selection is
    // open. gb.gameTime below advances only on frames in which the level does.
    GameData::GetInstance()->header.playTime += gUpdateTimeDelta;

    MissionData* missions = GetMissionData();
    missions->Update();
    UpdateCutscenes();
    // Runs after the cutscene systems have been updated, so it meets them in this frame's state,
    // not the last one's.
    missions->UpdateQueuedCutscene();

    if (CanUpdateLevel()) {
        gb.gameTime += gUpdateTimeDelta;
        if (gb.pInputRegistry) {
            gb.pInputRegistry->Update();
        }
        Level::Update();
    }

    if (gEffectServices.LetterBoxUpdate) {
        gEffectServices.LetterBoxUpdate();
    }
    if (gb.pScreenMask) {
        gb.pScreenMask->Update();
    }

    CutsceneSystemBase* main = MainCutscenes();
    // A running cutscene stops the HUD. One that is loaded and past state 1 but not running lets
    // it update only in mode 1: state 2 with mode 0 does not, state 2 with mode 1 does, and state
    // 1 does in either mode.
    if (LoadedAndRunning(main)) {
        // The cutscene hides the HUD.
    } else if (main && main->IsLoaded() && main->GetState() > 1) {
        if (main->GetMode() == 1) {
            HudUpdate();
        }
    } else {
        HudUpdate();
    }

    InGame_UpdateAutoLevelSwitch();
    InGame_UpdateCamera();

    // Put back last, so the HUD and the camera above still move in slow motion with the level.
    gUpdateTimeDelta = gb.savedFrameTime;
}

// The debug camera, a text box and either weapon selection freeze the level. A running cutscene
// does too unless its mode is 1, which plays over a live level; with no cutscene system the level
// runs.
bool CanUpdateLevel() {
    if ((gb.pCamera && gb.pCamera->IsDebugCameraActive()) || MessageBoxActive() || BoomerangSelectionOpen() ||
        MechSelectionOpen()) {
        return false;
    }
    CutsceneSystemBase* main = MainCutscenes();
    return !(LoadedAndRunning(main) && main->GetMode() != 1);
}

// With split screen on, the cameras come from gSplitScreen and gb.pCamera is left alone; empty
// slots are skipped.
void InGame_UpdateCamera() {
    if (gSplitScreen.IsActive()) {
        const int n = gSplitScreen.GetActiveCameraCount();
        for (int i = 0; i < n; i++) {
            if (GameCameraBase* camera = gSplitScreen.GetCameraAtIndex(i)) {
                camera->UpdateCamera();
            }
        }
        return;
    }
    if (GameCameraBase* camera = Camera()) {
        camera->UpdateCamera();
    }
}

// ------------------------------------------------------------ drawing

void InGame_Draw() {
    if (Level::IsSwitchPending()) {
        return;
    }
    if (LoadLevel_IsActive()) {
        LoadLevel_Draw();
        return;
    }
    // The pause callback has the whole picture: the level and its overlays are not drawn beneath
    // it here.
    if (gb.bPaused) {
        if (gb.pfnPauseDraw) {
            gb.pfnPauseDraw();
        }
        return;
    }

    InGame_UseScreenWarp();

    if (gSplitScreen.IsActive()) {
        // InGame_DrawLevel and the listener code read gb.pCamera, so it is pointed at each
        // split-screen camera in turn and must be put back after the loop, or the next update
        // would start with the last player's camera.
        GameCameraBase* saved = gb.pCamera;
        const int n = gSplitScreen.GetActiveCameraCount();
        for (int i = 0; i < n; i++) {
            SplitScreen::SetRenderArea(gb.pView, i, n);
            gb.pCamera = gSplitScreen.GetCameraAtIndex(i);
            InGame_DrawLevel(i);
            if (gb.pCamera && gb.pCamera->IsUnderwater()) {
                UnderWaterMask_Draw();
            }
            // One bit per camera, matched against gb.warpCameraMask: camera 0 passes 1, camera 1
            // passes 2.
            InGame_DrawWarpEffect(1u << i);
        }
        gb.pCamera = saved;
        // The same arguments as the single-screen path, so the overlays get the same render area
        // in both cases.
        SplitScreen::SetRenderArea(gb.pView, 0, 0);
        if (GameCameraBase* camera = Camera()) {
            camera->Use();
        }
        InGame_DrawOverlays();
    } else {
        SplitScreen::SetRenderArea(gb.pView, 0, 0);
        InGame_DrawLevel(0);
        if (gb.pCamera && gb.pCamera->IsUnderwater()) {
            UnderWaterMask_Draw();
        }
        InGame_DrawWarpEffect(1);
        InGame_DrawOverlays();
    }

    if (View::pDefaultView) {
        View::pDefaultView->Use();
    }

    if (gb.bShowHeroPos && gb.pHeroInterface && gb.pFont) {
        const QEVector3 pos = gb.pHeroInterface->GetPos();
        char text[96];
        snprintf(text, sizeof text, "%.0f, %.0f, %.0f", pos.x, pos.y, pos.z);
        gb.pFont->DrawText(text, 320.0f, 472.0f, 2.0f, 2.0f, (FontJustify)1, (int)0x80FFFFFF);
    }
}

namespace {

// The level through the current camera, swayed under water; the view's own
// projection comes back after it however the draw ends.
void DrawLevelThroughCamera(GameCameraBase* cam) {
    if (gEffectServices.UWWobbleView) {
        gEffectServices.UWWobbleView();
    }
    struct WobbleOff {
        ~WobbleOff() {
            if (gEffectServices.UWDisableWobble) {
                gEffectServices.UWDisableWobble();
            }
        }
    } wobbleOff;

    CutsceneSystemBase* main = MainCutscenes();
    if (main && main->IsPlaying() && main->GetMode() != 1) {
        Level::fov = main->GetCameraFOV();
        Level::clipNear = main->GetCameraNearPlane();
        Level::clipFar = main->GetCameraFarPlane();
    } else {
        // Defaults go in first and the camera's field of view second, so the camera has the last
        // word on it. A playing cutscene in a mode other than 1 supplies the view angle and both
        // clip planes itself.
        Level::SetProjectionToDefaults();
        if (cam) {
            Level::fov = cam->GetFieldOfView();
        }
    }
    // A running mode 0 cutscene replaces the level's picture, so only the projection is set.
    // Returning here still runs the wobbleOff destructor.
    if (LoadedAndRunning(main) && main->GetMode() == 0) {
        return;
    }
    Level::Draw();
}

} // namespace

void InGame_DrawLevel(int camera) {
    GameCameraBase* cam = Camera();
    if (gb.pView) {
        if (!cam) {
            Matrix origin = Matrix::identity;
            gb.pView->SetCameraMatrix(&origin);
        }
        gb.pView->Use();
    }
    if (cam) {
        cam->Use();
    }
    // The listener code reads the view's camera matrix, so it runs after the view and the camera
    // have been put to use.
    UpdateListenerPos(camera);
    DrawLevelThroughCamera(cam);
    if (cam) {
        cam->DrawCamera();
    }
}

void InGame_DrawOverlays() {
    Level::DOFApplyEffect();
    // The level's fog settings are replaced before the flat layers are drawn, so they are not
    // tinted by them.
    if (gb.pView) {
        gb.pView->SetFogPlanes(0.0f, 100000.0f);
    }
    Material::SetFogColour(0);

    CutsceneSystemBase* main = MainCutscenes();
    CutsceneSystemBase* preload = PreloadCutscenes();
    // A mode 2 cutscene in any state but 0 takes the overlays over: its subtitles are drawn and
    // everything below is skipped.
    if (main && main->IsLoaded() && main->GetState() != 0 && main->GetMode() == 2) {
        main->DrawSubtitles();
        return;
    }

    const bool bHideHud = LoadedAndRunning(main) ||
                          (main && main->IsLoaded() && main->GetState() > 1 && main->GetMode() != 1) ||
                          LoadedAndRunning(preload) || (preload && preload->IsPlaying() && preload->GetMode() != 1);
    // An open weapon selection brings the HUD back even where a cutscene would hide it. The layers
    // after it follow in painting order: the screen mask can cover the HUD, while the subtitles
    // come later and stay readable during a fade.
    if ((!bHideHud || BoomerangSelectionOpen() || MechSelectionOpen()) && gHudServices.HudDraw) {
        gHudServices.HudDraw();
    }

    if (gb.pScreenMask) {
        gb.pScreenMask->Draw();
    }
    if (gEffectServices.LetterBoxDraw) {
        gEffectServices.LetterBoxDraw();
    }
    if (main) {
        main->DrawSubtitles();
    }
    if (preload) {
        preload->DrawSubtitles();
    }
    if (gMenuServices.AutosaveDraw) {
        gMenuServices.AutosaveDraw();
    }

    // The dying hero is drawn over everything.
    if (HeroDying() && !gb.pHeroInterface->IsRespawning()) {
        // Depth left by the level would hide parts of the hero, so it is cleared first.
        if (View* view = View::GetCurrent()) {
            view->ClearZBuffer(true);
        }
        Level::LockCaptureMaterial();
        if (gHeroServices.HeroDraw) {
            gHeroServices.HeroDraw();
        }
        Level::ReleaseCaptureMaterial();
    }

    if (gHudServices.ControlTextBoxDraw) {
        gHudServices.ControlTextBoxDraw();
    }
}

void InGame_DrawWarpEffect(unsigned int cameraBit) {
    CutsceneSystemBase* main = MainCutscenes();
    if (main && main->IsLoaded() && main->GetState() != 0 && main->GetMode() == 2) {
        return;
    }
    const float scale = gb.timeScale[0];
    // Only the first time scale brings the effect up, though both slow the game. At normal speed
    // or faster nothing is drawn.
    if (scale >= 1.0f || (cameraBit & gb.warpCameraMask) == 0) {
        return;
    }
    View* view = View::GetCurrent();
    Material* material = gb.pBlankSquare;
    if (!view || !material) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    view->SetFogPlanes(0.0f, 0.0f);
    float top, left, bottom, right;
    view->GetTopLeftBottomRight(&top, &left, &bottom, &right, false);
    const int savedBlend = material->blend;
    // The slower the game, the stronger the tint: a scale of 0.3 gives an alpha of 0.7.
    const float alpha = 1.0f - scale;
    DrawWarpPass(material, MATERIAL_BLEND_ADDITIVE, QEVector(0.0f, 0.0f, 0.0f, alpha), left, top, right, bottom);
    // Takes some green and blue away but no red, so the picture shifts towards red.
    DrawWarpPass(material, MATERIAL_BLEND_SUBTRACTIVE, QEVector(0.0f, 0.1f, 0.1f, alpha), left, top, right, bottom);
    // The blank square is shared through gb, so its blend goes back and its state is marked for
    // rebuilding; otherwise its next user would draw subtractively.
    material->blend = savedBlend;
    material->flags |= MATERIAL_FLAG_SETUP_PENDING;
    view->SetOrtho(bWasOrtho);
}

void InGame_UseScreenWarp() {
    View* view = gb.pView;
    if (!view) {
        return;
    }
    const LevelInfo* level = Level::GetCurrentLevel();
    GameCameraBase* camera = Camera();
    const float fov = camera ? camera->GetFieldOfView() : Level::fov;
    if (level) {
        view->SetProjection(fov, level->clipNear, level->clipFar);
        view->SetFogPlanes(level->fogNear, level->fogFar);
        // Packs red into the lowest byte. A colour of (0.5, 0.25, 1.0) gives 127, 63 and 255,
        // hence 0xFF3F7F. The mask wraps instead of clamping, so components must lie in 0 to 1:
        // 1.01 would become 257 and then 1.
        const u32 r = (u32)(level->fogCol.x * 255.0f) & 0xFF;
        const u32 g = (u32)(level->fogCol.y * 255.0f) & 0xFF;
        const u32 b = (u32)(level->fogCol.z * 255.0f) & 0xFF;
        Material::SetFogColour(r | g << 8 | b << 16);
    } else {
        view->SetProjection(fov, Level::clipNear, Level::clipFar);
    }
    view->Use();
}

// ------------------------------------------------------------ the listener

void UpdateListenerPos(int camera) {
    if (Tools_IsMinigameActive(0)) {
        if (Tools_IsMultiplayerActive()) {
            // The listener rides the kart of the player the race wants
            // heard, while the other player's camera is drawn.
            const int player = gRaceServices.GetListenerPlayer ? gRaceServices.GetListenerPlayer(gb.pMinigame) : 0;
            if ((player == 1 && camera == 0) || (player == 0 && camera == 1)) {
                ConfigureRaceKartListenerPos(player);
            }
        } else {
            ConfigureRaceKartListenerPos(0);
        }
        return;
    }
    if (gHeroServices.IsOnVehicle && gHeroServices.IsOnVehicle()) {
        ConfigureRaceKartListenerPos(0);
    } else {
        SetListenerToCamera();
    }
}

void ConfigureRaceKartListenerPos(int player) {
    Matrix kart;
    // The kart matrix is filled only by this call and is read only when it reports success.
    if (gRaceServices.GetKartListenerMatrix && gRaceServices.GetKartListenerMatrix(player, &kart)) {
        ListenerFromMatrix(kart, 150.0f);
        listenerPos = *sndCameraMat.Translation3();
        PXSound_SetListenerPos(&listenerPos);
        return;
    }
    if (!gb.pView) {
        return;
    }
    // Without a kart matrix the camera's stands in, with no forward shift. The position sent below
    // is the camera's own, so it lacks the small sideways and upward shift of the matrix.
    ListenerFromMatrix(gb.pView->cameraMatrix, 0.0f);
    // The sound layer keeps the pointer: a copy that outlives the camera.
    cameraListenerPos = gb.pCamera ? gb.pCamera->GetPosition() : *gb.pView->cameraMatrix.Translation3();
    PXSound_SetListenerPos(&cameraListenerPos);
}

void SetListenerToCamera() {
    // With no view the last listener stays as it was.
    if (!gb.pView) {
        return;
    }
    sndCameraMat = gb.pView->cameraMatrix;
    Sound_SetListener(&sndCameraMat);
    listenerPos = *sndCameraMat.Translation3();
    PXSound_SetListenerPos(&listenerPos);
}
