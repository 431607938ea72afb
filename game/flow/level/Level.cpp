// The level's drawing for one camera, its view parameters, fog blending,
// plankton, depth of field and the frame capture.
#include "game/flow/level/Level.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/OmniLight.h"
#include "engine/render/effects/QEDOF.h"
#include "engine/render/effects/QEShadow.h"
#include "engine/render/View.h"
#include "framework/physics/PXShatter.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/Tools.h"
#include "platform/os.h"

// Draws one camera's picture in a fixed order and keeps the static view, fog, weather and focus
// state which that order reads. Draw renders the sky dome first with its own projection, then
// ApplyViewParameters installs the level's projection and fog for what follows. While the solid
// layer draws, props hand their models to AddShadowCaster, and EndShadowCasters uses up that list
// straight after. UpdateFog and UpdatePlankton advance state that later drawing picks up. Each
// service hook is tested for null before its call, so an absent module is simply skipped.
float Level::propDistanceScale = 1.0f;
bool Level::bShadows = false;
QEVector3 Level::shadowLight = {0.0f, 100.0f, 0.0f, 0.0f};
float Level::shadowLength = 10.0f;

// 1.0471976 is pi/3, 60 degrees in radians. The proj planes serve the dome's projection and the
// clip planes the level's, so the two can differ in depth range.
float Level::fov = 1.0471976f;
float Level::clipNear = 50.0f;
float Level::clipFar = 2000000.0f;
float Level::projNear = 50.0f;
float Level::projFar = 2000000.0f;
float Level::defaultFogNear = 0.0f;
float Level::defaultFogFar = 0.0f;

// fog is the settled fog, or the start of a blend; fogTarget is its end and fogCurrent the mix
// shown meanwhile. The last two matter only while bFogBlending is set.
LevelFog Level::fog = {};
LevelFog Level::fogCurrent = {};
LevelFog Level::fogTarget = {};
float Level::fogBlend = 1.0f;
float Level::fogBlendTime = 0.0f;
bool Level::bFogBlending = false;

// A negative plankonType turns the underwater swap off. An oldWeatherType of -1 records that no
// weather was running when the camera went under.
int Level::plankonType = -1;
int Level::oldWeatherType = -1;
float Level::dofPlanes[4] = {};

Model* Level::pEnvDomeOverride = nullptr;
QEVector3 Level::sunPos = {};
void* Level::pLensFlare = nullptr;
int Level::captureCount = 0;
Material* Level::pCaptureMaterial = nullptr;

namespace {

// Borrowed pointers, meaningful only between BeginShadowCasters and EndShadowCasters; both ends
// reset the count, so no model is kept into the next frame.
Model* gCasters[Level::MAX_SHADOW_CASTERS];
int gCasterCount = 0;
bool gbCollecting = false;
bool gbNoCameraLogged = false;
const float kBlendDone = 1e-4f;

// The camera's position; the origin without a camera (said once).
QEVector3 CameraPosition() {
    if (gb.pCamera) {
        return gb.pCamera->GetPosition();
    }
    if (!gbNoCameraLogged) {
        OSReport("level: no camera; drawing with the default projection at the origin\n");
        gbNoCameraLogged = true;
    }
    return QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
}

bool CameraUnderWater() { return gb.pCamera && gb.pCamera->IsUnderwater(); }

// The comparison is exact, alpha included: it is meant to recognise a repeated request with
// identical values, and the smallest difference counts as a new fog.
bool SameFog(const LevelFog& f, float nearPlane, float farPlane, const QEVector4& c) {
    return f.nearPlane == nearPlane && f.farPlane == farPlane && f.colour.x == c.x && f.colour.y == c.y &&
           f.colour.z == c.z && f.colour.w == c.w;
}

// The hero is drawn unless it is dying and not already coming back.
bool HeroDrawn() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    return !hero || !hero->IsDieing() || hero->IsRespawning();
}

void DrawHero() {
    if (HeroDrawn() && gHeroServices.HeroDraw) {
        gHeroServices.HeroDraw();
    }
}

void DrawCutscene() {
    if (gb.pCutsceneSystem) {
        gb.pCutsceneSystem->Draw();
    }
}

// What both water orders end with: cutscene actors, the last layers, the
// cutscene drawn after the level, the control-command prop.
void DrawLastLayers() {
    // Mode 2 puts the cutscene over the last two layers, any other mode under them. The capture is
    // taken again before a mode 2 cutscene so that it holds those layers too.
    const int mode = gb.pCutsceneSystem ? gb.pCutsceneSystem->GetMode() : 0;
    Level::LockCaptureMaterial();
    if (mode != 2) {
        DrawCutscene();
    }
    gQE.DrawProps(QECHUNK_LAYER_DRAW_LAST);
    gQE.DrawProps(QECHUNK_LAYER_VERY_LAST);
    if (mode == 2) {
        Level::LockCaptureMaterial();
        DrawCutscene();
    }
    if (gPropServices.ControlCommandDraw) {
        gPropServices.ControlCommandDraw();
    }
}

void DrawSolid() {
    gQE.DrawTerrain(0);
    // The bracket encloses only the solid props. GameProp::Draw offers its model in whatever layer
    // it is drawn, and outside this bracket the offer is ignored.
    Level::BeginShadowCasters();
    gQE.DrawProps(QECHUNK_LAYER_SOLID);
    Level::EndShadowCasters();
    if (gEffectServices.ShadowDraw) {
        gEffectServices.ShadowDraw();
    }
}

} // namespace

// ------------------------------------------------------------ shadows

void Level::AddShadowCaster(Model* model) {
    // Models past MAX_SHADOW_CASTERS are dropped silently and cast nothing that frame. Duplicates
    // are not filtered, so a model added twice is rendered twice.
    if (gbCollecting && model && gCasterCount < MAX_SHADOW_CASTERS) {
        gCasters[gCasterCount++] = model;
    }
}

void Level::BeginShadowCasters() {
    // Only what the solid layer draws casts, and only in this frame.
    gCasterCount = 0;
    gbCollecting = true;
}

void Level::EndShadowCasters() {
    gbCollecting = false;
    // bShadows is tested here and not while collecting, so with shadows off the list is still
    // filled and then discarded.
    if (bShadows && gCasterCount > 0) {
        QEShadow_BeginScene();
        for (int i = 0; i < gCasterCount; i++) {
            QEShadow_Render(gCasters[i], shadowLight, shadowLength, shadowLight);
        }
        QEShadow_EndScene(true, false, nullptr);
    }
    gCasterCount = 0;
}

// ------------------------------------------------------------ drawing

void Level::LockCaptureMaterial() {
    // Counts requests since the start of Draw, including those made without a capture material,
    // when nothing is copied.
    captureCount++;
    if (pCaptureMaterial) {
        pCaptureMaterial->CaptureDrawBuffer(0.0f, 0.0f, 640.0f, 512.0f);
    }
}

void Level::ReleaseCaptureMaterial() {}

void Level::Draw() {
    captureCount = 0;
    const QEVector3 cameraPos = CameraPosition();
    if (gPropServices.CullPropGroups) {
        gPropServices.CullPropGroups(cameraPos, false);
    }
    // Prop group culling has already run by this point, but a pending switch leaves the view, the
    // lights and the picture untouched.
    if (bSwitchPending) {
        return;
    }
    View* view = gb.pView;
    // The dome gets the wide proj planes and zero fog planes, so the level's clip range does not
    // apply to it.
    if (view) {
        view->SetProjection(fov, projNear, projFar);
        view->SetFogPlanes(0.0f, 0.0f);
        view->Use();
    }
    GameLightManager::ResetLights();
    // The returned value is passed back after the dome, which puts back the earlier setting
    // instead of forcing the lights on.
    const bool bOmni = OmniLight_SuspendAll(true);
    DrawEnvDome();
    OmniLight_SuspendAll(bOmni);
    // Must come after the dome, whose projection and fog it replaces, and before
    // CalculateVisibility, since it also sets the engine's prop distance scale.
    ApplyViewParameters();
    if (view) {
        view->Use();
    }
    const bool bUnder = CameraUnderWater();
    gQE.CalculateVisibility(bUnder);
    BaseHeroInterface* hero = gb.pHeroInterface;
    const bool bHeroInWater = hero && PXWaterVolume::IsWithin(hero->GetPos(), nullptr, nullptr);
    // Bit 2 of the wake list's flags: wakes lie on water seen from above
    // and draw before the water surface.
    const bool bWakesFirst = gEffectServices.WakeListFlags && (gEffectServices.WakeListFlags() & (1u << 2)) != 0;
    // The far side of the water surface is drawn first, then the surface, then the camera's side.
    // Seen from above, terrain 2 and the below-water props precede the water and terrain 1 and the
    // above-water props follow; under water the two groups trade places.
    if (!bUnder) {
        DrawSolid();
        // A hero standing in water goes in before the surface so that the water is drawn over it;
        // otherwise it waits until after the water. The two tests on bHeroInWater are opposites,
        // so it is drawn at most once.
        if (bHeroInWater && HeroDrawn()) {
            LockCaptureMaterial();
            DrawHero();
        }
        if (bWakesFirst && gEffectServices.WakeListDraw) {
            gEffectServices.WakeListDraw();
        }
        LockCaptureMaterial();
        PXShatter_Draw();
        gQE.DrawTerrain(2);
        gQE.DrawProps(QECHUNK_LAYER_BELOW_WATER);
        gQE.DrawWater();
        gQE.DrawTerrain(3);
        gQE.PostDrawWater();
        LockCaptureMaterial();
        if (!bHeroInWater) {
            DrawHero();
        }
        LockCaptureMaterial();
        gQE.DrawTerrain(1);
        gQE.DrawProps(QECHUNK_LAYER_ABOVE_WATER);
    } else {
        DrawSolid();
        LockCaptureMaterial();
        DrawHero();
        PXShatter_Draw();
        gQE.DrawTerrain(1);
        gQE.DrawProps(QECHUNK_LAYER_ABOVE_WATER);
        gQE.DrawWater();
        gQE.DrawTerrain(3);
        gQE.PostDrawWater();
        LockCaptureMaterial();
        gQE.DrawTerrain(2);
        gQE.DrawProps(QECHUNK_LAYER_BELOW_WATER);
    }
    DrawLastLayers();
    // Without the wakes-first bit the wakes are drawn here, over everything so far. With it they
    // had their turn before the water, and the list is only reset; under water that turn does not
    // come, so they are reset undrawn.
    if (!bWakesFirst) {
        if (gEffectServices.WakeListDraw) {
            gEffectServices.WakeListDraw();
        }
    } else if (gEffectServices.WakeListReset) {
        gEffectServices.WakeListReset();
    }
    if (gEffectServices.WeatherDraw && view) {
        gEffectServices.WeatherDraw(view);
    }
    if (pLensFlare && gEffectServices.LensFlareDraw) {
        gEffectServices.LensFlareDraw(pLensFlare);
    }
}

// Draws a terrain model with the clip planes and fog of its overlay. A null overlay means the
// current view settings are used and nothing needs restoring.
void Level_DrawTerrain(Model* model, u16* visList, void* overlay) {
    ChunkTerrain* t = (ChunkTerrain*)overlay;
    View* view = gb.pView;
    const s32 savedType = model->renderTypeOverride;
    if (t) {
        if (view) {
            view->SetProjection(Level::fov, t->clipNear, t->clipFar);
            view->SetFogPlanes(t->fogNear, t->fogFar);
        }
        // The two fog methods exclude each other: either the model's render type is overridden, or
        // the global fog colour is changed for this draw.
        if (t->bFogAlpha) {
            model->SetRenderTypeOverride(MATERIAL_TYPE_ALPHAFOG);
        } else {
            Material::SetFogColour(Level::FogColourWord(t->fogCol));
        }
    }
    model->Draw(visList);
    if (t) {
        // Both changes outlive the draw unless undone: the saved override goes back on the model,
        // and ApplyViewParameters reinstates the level's projection, fog planes and fog colour.
        model->SetRenderTypeOverride(savedType);
        Level::ApplyViewParameters();
    }
}

// ------------------------------------------------------------ sky dome

Model* Level::GetEnvDome() {
    // The override wins even under water and without a level. Otherwise the water dome is used
    // only if the environment chunk has one, with the normal dome as fallback; the result may be
    // null.
    if (pEnvDomeOverride) {
        return pEnvDomeOverride;
    }
    LevelInfo* level = GetCurrentLevel();
    ChunkInfo* env = level ? level->pEnvChunk : nullptr;
    if (!env) {
        return nullptr;
    }
    if (CameraUnderWater() && env->pEnvDomeWaterModel) {
        return env->pEnvDomeWaterModel;
    }
    return env->pEnvDomeModel;
}

void Level::DrawEnvDome() {
    Model* dome = GetEnvDome();
    if (!dome) {
        return;
    }
    LevelInfo* level = GetCurrentLevel();
    ChunkInfo* env = level ? level->pEnvChunk : nullptr;
    const int mode = env ? env->camLock : ChunkInfo::CAMLOCK_NONE;
    // The dome moves with the camera so that it never gets nearer. With the camera at (100, 40,
    // 7), CAMLOCK_ALL places it at y 40 and CAMLOCK_HORIZONTAL at y 0; other modes leave its
    // translation alone. The mode comes from the level's environment chunk even for an override
    // dome.
    if (mode == ChunkInfo::CAMLOCK_ALL || mode == ChunkInfo::CAMLOCK_HORIZONTAL) {
        const QEVector3 at = CameraPosition();
        QEVector3* t = dome->GetLocalToWorld()->Translation3();
        t->x = at.x;
        t->y = mode == ChunkInfo::CAMLOCK_ALL ? at.y : 0.0f;
        t->z = at.z;
    }
    dome->Draw();
    // Discarding the dome's depth lets the level draw over it, however close the dome's surface
    // lies.
    if (gb.pView) {
        // A split picture keeps the other players' depth.
        gb.pView->ClearZBuffer(!Tools_IsMultiplayerActive());
    }
}

void Level::EnvDomeChanged() {
    Model* dome = GetEnvDome();
    // Without a dome or an "r_sun" point the index is -1: sunPos keeps its last value and the
    // flare is disabled. The flare is also off when the low three bits of gameMode are 1 or 3, so
    // a gameMode of 9 (low bits 1) disables it.
    const int sun = dome ? dome->GetRefPointIndex("r_sun") : -1;
    if (sun >= 0) {
        sunPos = dome->GetRefPointWorldPosition(sun);
    }
    if (pLensFlare && gEffectServices.LensFlareEnable) {
        const int low = gb.gameMode & 7;
        gEffectServices.LensFlareEnable(pLensFlare, low != 1 && low != 3 && sun >= 0);
    }
}

// ------------------------------------------------------------ view

void Level::SetProjectionToDefaults() {
    fov = 1.0471976f;
    projNear = 50.0f;
    projFar = 2000000.0f;
    LevelInfo* level = GetCurrentLevel();
    // Without a level the clip planes and default fog keep their previous values. The fog being
    // shown is not changed here in either case.
    if (level) {
        clipNear = level->clipNear;
        clipFar = level->clipFar;
        defaultFogNear = level->fogNear;
        defaultFogFar = level->fogFar;
    }
}

// Packs x into the lowest byte and w into the highest, with 1.0 in w becoming 128, not 255. For
// example (1, 0.5, 0, 1) gives 255, 127, 0, 128, which is 0x80007FFF. Clamping comes before the
// cast because converting an out-of-range float to an integer is undefined.
u32 Level::FogColourWord(const QEVector4& c) {
    auto byte = [](float v, float scale) -> u32 {
        const float x = v * scale;
        return x <= 0.0f ? 0u : x >= 255.0f ? 255u : (u32)x;
    };
    return byte(c.x, 255.0f) | byte(c.y, 255.0f) << 8 | byte(c.z, 255.0f) << 16 | byte(c.w, 128.0f) << 24;
}

void Level::ApplyViewParameters() {
    GameCameraBase* camera = gb.pCamera;
    // A camera FOV of 0 means no override. A nonzero one is stored in fov and stays after the
    // camera returns to 0, until SetProjectionToDefaults or another value replaces it.
    if (camera && camera->GetVideoCameraFOV() != 0.0f) {
        fov = camera->GetVideoCameraFOV();
    }
    LevelFog use = bFogBlending ? fogCurrent : fog;
    use.colour.w = 0.0f;
    if (gb.pView) {
        gb.pView->SetProjection(fov, clipNear, clipFar);
        gb.pView->SetFogPlanes(use.nearPlane, use.farPlane);
    }
    Material::SetFogColour(FogColourWord(use.colour));
    LevelInfo* level = GetCurrentLevel();
    const float mult = level ? level->propDistMult : 1.0f;
    const float zoom = camera ? camera->GetFirstPersonFOVZoomLevel() : 0.0f;
    // A zoom level of 0 leaves the distance unchanged and -25 doubles it: 1 + 2 * -25 / -50 = 2.
    // The level's multiplier and the global scale are applied on top.
    gQE.propDistanceScale = propDistanceScale * mult * (1.0f + 2.0f * zoom / -50.0f);
}

// ------------------------------------------------------------ fog

void Level::SetTargetFog(float nearPlane, float farPlane, const QEVector4& colour, float seconds) {
    if (seconds <= 0.0f) {
        fog = LevelFog{nearPlane, farPlane, colour};
        fogBlend = 1.0f;
        bFogBlending = false;
        return;
    }
    if (bFogBlending) {
        // Asking again for the fog already being approached leaves the blend running, so a caller
        // may repeat its request every frame without restarting it. The new duration is ignored in
        // that case.
        if (SameFog(fogTarget, nearPlane, farPlane, colour)) {
            return;
        }
        fog = fogCurrent; // the new blend starts where this one stands
    } else if (SameFog(fog, nearPlane, farPlane, colour)) {
        return;
    }
    bFogBlending = true;
    // ApplyViewParameters reads fogCurrent as soon as bFogBlending is set, so it must hold the
    // starting fog before the first UpdateFog.
    fogCurrent = fog;
    fogTarget = LevelFog{nearPlane, farPlane, colour};
    fogBlendTime = seconds;
    fogBlend = 0.0f;
}

void Level::SetDefaultFog(float seconds) {
    LevelInfo* level = GetCurrentLevel();
    if (level) {
        SetTargetFog(level->fogNear, level->fogFar, level->fogCol, seconds);
    }
}

void Level::UpdateFog() {
    if (!bFogBlending) {
        return;
    }
    // Each frame adds its share of the blend time: a 2 second blend at 1/60 second per frame gains
    // 1/120. The mix is taken from the fixed start in fog, not from the last result, so it stays
    // linear; near planes 100 and 300 give 200 at one half.
    fogBlend = fogBlendTime > 0.0f ? fogBlend + gUpdateTimeDelta / fogBlendTime : 1.0f;
    // Summed frame fractions fall a few units in the last place short of 1
    // (120 steps of 1/120 give 0.9999994): within kBlendDone counts as done,
    // so a blend ends on the frame its time runs out.
    if (fogBlend < 1.0f - kBlendDone) {
        fogCurrent.nearPlane = fog.nearPlane + (fogTarget.nearPlane - fog.nearPlane) * fogBlend;
        fogCurrent.farPlane = fog.farPlane + (fogTarget.farPlane - fog.farPlane) * fogBlend;
        fogCurrent.colour = InterpolateLinear(fog.colour, fogTarget.colour, fogBlend);
    } else {
        bFogBlending = false;
        // With the flag cleared the view reads fog again, so the target has to be copied there for
        // the blend to end without a jump.
        fog = fogTarget;
    }
}

// ------------------------------------------------------------ plankton

void Level::UpdatePlankton() {
    const EffectServices& w = gEffectServices;
    // Without a weather module or a plankton type there is nothing to swap.
    if (plankonType < 0 || !w.WeatherGetType || !w.WeatherSetType || !w.WeatherIsEnabled || !w.WeatherEnable) {
        return;
    }
    const bool bOn = w.WeatherIsEnabled();
    const bool bPlankton = bOn && w.WeatherGetType() == plankonType;
    if (CameraUnderWater()) {
        // The old weather is saved only on the change to plankton; saving on later underwater
        // frames would record the plankton itself. Weather 3 is saved as 3 and set again on
        // surfacing, while weather that was off is saved as -1 and switched off again.
        if (!bPlankton) {
            oldWeatherType = bOn ? w.WeatherGetType() : -1;
            w.WeatherSetType(plankonType);
            w.WeatherEnable(true);
        }
    } else if (bPlankton) {
        if (oldWeatherType > -1) {
            w.WeatherSetType(oldWeatherType);
        } else {
            w.WeatherEnable(false);
        }
    }
}

// ------------------------------------------------------------ depth of field

void Level::DOFSetPlanes(float a, float b, float c, float d) {
    // The local copy is what DOFGetPlanes returns and DOFApplyEffect tests.
    dofPlanes[0] = a;
    dofPlanes[1] = b;
    dofPlanes[2] = c;
    dofPlanes[3] = d;
    QEDOF_SetPlanes(a, b, c, d);
}

void Level::DOFGetPlanes(float* a, float* b, float* c, float* d) {
    float* out[4] = {a, b, c, d};
    for (int i = 0; i < 4; i++) {
        // Callers may pass null for planes they do not need.
        if (out[i]) {
            *out[i] = dofPlanes[i];
        }
    }
}

void Level::DOFApplyEffect() {
    // A single zero plane disables the effect. The planes start as zeros, so nothing is applied
    // until DOFSetPlanes has given four nonzero values.
    if (dofPlanes[0] != 0.0f && dofPlanes[1] != 0.0f && dofPlanes[2] != 0.0f && dofPlanes[3] != 0.0f) {
        QEDOF_ApplyEffect();
    }
}
