/*
 * Fires one beam strike at a time through a small state machine that Update advances and Draw
 * reads. Fire stores the target and enters the firing state, which places the beam above it and
 * passes straight on to falling. Update lowers the beam until it reaches the target height, where
 * Impact sends the explosion, the messages and the dust ring before the lit and fading states run
 * on the shared timer. A full run takes about 2.4 seconds: 0.4 falling (2000 / 5000), 1 lit and 1
 * fading.
 */
#include "game/effects/impacts/SatelliteStrike.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

namespace {

// The order matters: Draw shows the last entry alone while the beam falls and all four once it has
// landed.
const char* const kBeamMaterials[SatelliteStrike::MATERIALS] = {"fx_beam_02", "fx_beam_04", "fx_beam_05",
                                                                "fx_beam_01"};
const int kFireSound = 515;
const int kBangSound = 49;
const f32 kDefaultStrikeRadius = 500.0f;
const f32 kExplosionScale = 1.5f;
const u32 kExplosionFlags = EXPLOSION_SHAKE | EXPLOSION_OWNED_VOICE | EXPLOSION_LOW_DETAIL;
const f32 kWaveStart = 200.0f;
const f32 kWaveEnd = 2000.0f;
const int kExplodeKind = 2;

} // namespace

void SatelliteStrikeDescriptor::Init() {
    PXPropExDescriptor::Init();
    strikeRadius = kDefaultStrikeRadius;
}

bool SatelliteStrikeDescriptor::LoadLine(QEIniLine* line) {
    if (PXPropExDescriptor::LoadLine(line)) {
        return true;
    }
    return line->LoadFloat("StrikeRadius", &strikeRadius);
}

void SatelliteStrikeDescriptor::LoadDone() {
    PXPropExDescriptor::LoadDone();
    // Added with |= after the base call, so the flags already set stay set.
    flags |= QEPROP_DRAW_VERY_LAST;
}

void SatelliteStrike::Init() {
    PXPropEx::Init();
    for (Material*& m : pMaterials) {
        m = nullptr;
    }
    pShockWave = nullptr;
    state = SS_IDLE;
    timer = 0.0f;
    colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    current = target = QEVector(0.0f, 0.0f, 0.0f);
    bArmed = false;
}

void SatelliteStrike::LoadDone() {
    PXPropEx::LoadDone();
    for (int i = 0; i < MATERIALS; i++) {
        pMaterials[i] = Material::Find(kBeamMaterials[i]);
    }
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene manager is handed the address of pShockWave, not a value. The pointer can
        // therefore still be null when it is used, and Deinit must cancel the request before this
        // object goes away.
        scene->CreatePropDeferred("ShockWave", (QEProp**)&pShockWave);
    }
    current = target = loadInfo.pos;
    bArmed = true;
}

void SatelliteStrike::Resolve() {
    PXPropEx::Resolve();
    if (pShockWave) {
        pShockWave->SetMessage(0, 0, nullptr);
    }
}

void SatelliteStrike::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred((QEProp**)&pShockWave);
    }
    PXPropEx::Deinit();
}

void SatelliteStrike::Fire(QEVector3 position) {
    if (state != SS_IDLE) {
        return;
    }
    // Impact clears this flag, so a new strike has to set it again or the falling beam would never
    // land.
    bArmed = true;
    target = position;
    SetState(SS_FIRING);
}

void SatelliteStrike::SetState(SSState s) {
    if (s == state) {
        return;
    }
    // The state is stored before the switch runs because the firing case calls SetState again.
    // After Fire returns, the state is already SS_FALLING.
    state = s;
    switch (s) {
    case SS_FIRING:
        current = target + QEVector(0.0f, DROP_HEIGHT, 0.0f);
        SetPos(current);
        // The previous fade left the colour at zero, so it goes back to full white here.
        colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        PXSound_Play3d(kFireSound, &target);
        SetState(SS_FALLING);
        break;
    case SS_FALLING:
    case SS_LIT:
        timer = 0.0f;
        break;
    case SS_FADING:
        // Fading counts down from 1 where the other timed states count up from 0, which lets
        // Update use the timer directly as the brightness.
        timer = 1.0f;
        break;
    case SS_IDLE:
        break;
    }
}

void SatelliteStrike::Impact() {
    current.y = target.y;
    if (ExplosionDescriptor* d = (ExplosionDescriptor*)gb.pExplosionDesc) {
        ExplosionInit request;
        request.Init(target, this, kBangSound, true);
        request.scale = kExplosionScale;
        // The flags are merged after Init, so those it set are kept.
        request.flags |= kExplosionFlags;
        d->Spawn(&request);
    }
    ExplodeMsg explode;
    explode.pSource = this;
    explode.value = kExplodeKind;
    explode.bFlag0 = 1;
    explode.bFlag1 = 0;
    explode.bHurtEnemies = 1;
    gb.enemyList.SendMessage(&explode, PROP_ExplodeMsg, target, REACH);
    gb.propList.SendMessage(&explode, PROP_ExplodeMsg, target, REACH);
    bArmed = false;
    if (pShockWave) {
        // The ring grows from 200 to 2000 at 1200 units a second, so it lasts about 1.5 seconds.
        // Both hurt flags and the distortion flag are off.
        pShockWave->Start(target, kWaveStart, kWaveEnd, true, false, false, false);
    }
    SetState(SS_LIT);
}

void SatelliteStrike::Update() {
    PXPropEx::Update();
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case SS_FALLING:
        timer += dt;
        current.y -= FALL_SPEED * dt;
        SetPos(current);
        if (current.y <= target.y && bArmed) {
            Impact();
        }
        break;
    case SS_LIT:
        timer += dt;
        if (timer >= 1.0f) {
            SetState(SS_FADING);
        }
        break;
    case SS_FADING:
        // Clamped at zero so a long frame cannot give a negative colour; the test below then ends
        // the strike.
        timer = timer - dt > 0.0f ? timer - dt : 0.0f;
        colour = QEVector(timer, timer, timer, timer);
        if (timer <= 0.0f) {
            SetState(SS_IDLE);
        }
        break;
    default:
        break;
    }
}

void SatelliteStrike::Draw() {
    if (state == SS_IDLE) {
        return;
    }
    if (pModel) {
        pModel->SetColour(colour.x, colour.y, colour.z, colour.w);
    }
    if (pLocalToWorld) {
        QEVector3 pyr = pLocalToWorld->GetRotationPYR();
        View* view = View::GetCurrent();
        // Just the yaw is taken from the camera, so the beam turns to face the view while its own
        // pitch and roll stay. Without a current view it keeps its old yaw.
        pyr.y = view ? view->cameraMatrix.GetRotationPYR().y : pyr.y;
        pLocalToWorld->SetRotationPYR(pyr);
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    }
    // The beam materials are shared: their alphas are this draw's alone.
    float saved[MATERIALS];
    for (int i = 0; i < MATERIALS; i++) {
        saved[i] = pMaterials[i] ? pMaterials[i]->colour[3] : 0.0f;
        float a = 1.0f;
        if (state == SS_FIRING || state == SS_FALLING) {
            a = i == MATERIALS - 1 ? 1.0f : 0.0f;
        } else if (state == SS_FADING) {
            a = colour.w;
        }
        if (pMaterials[i]) {
            pMaterials[i]->colour[3] = a;
        }
    }
    PXProp::Draw();
    for (int i = 0; i < MATERIALS; i++) {
        if (pMaterials[i]) {
            pMaterials[i]->colour[3] = saved[i];
        }
    }
}
