/*
 * Drives the hero's visual extras from one prop: particle bursts and breath mist, two pairs of
 * hand trails, speed lines and the left-hand glow. Init allocates the trails and asks the scene
 * for the particle systems, Resolve ties the loaded systems to the emitters, and Update then
 * places everything from the hero's nodes before Draw shows it. The emitters share one position,
 * so the order in which they are served within a frame matters. The glow is a prop of the scene,
 * but its placing and drawing are called from here.
 */
#include "game/hero/ZuEffectsProp.h"

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/camera/PXCamera.h"
#include "game/effects/weather/Weather.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"

namespace {

const int kTrailPoints = 16;
const char* const kMaterialTrail = "fx_283";
const float kGlowRate = 1.0f;
// A level at or under this becomes exactly 0, the value Draw tests to skip the model.
const float kGlowGone = 0.0001f;

// One row for each value of the Emitter enum, in the same order, since Init and Resolve index the
// table and the emitters alike.
struct EmitterSettings {
    const char* system;
    float rate, angle, minVel, maxVel, minRot, maxRot, minRotVel, maxRotVel;
};

// Nothing of the hero switches the defence emitter on; it is kept set up
// as the others are.
const EmitterSettings kEmitters[ZuEffectsProp::NUM_EMITTERS] = {
    {"FX027_defence", 3.0f, 1.021018f, 1.0f, 1.0f, 0.0f, 0.0f, -17.453293f, 17.453293f},
    {"FX028_noimpact", 20.0f, 1.570796f, 100.0f, 800.0f, 0.0f, 0.0f, -3.141593f, 3.141593f},
    {"FX029_impact", 40.0f, 1.919862f, 100.0f, 800.0f, 0.0f, 0.0f, -3.141593f, 3.141593f},
    {"FX037_mist", 25.0f, 0.292699f, 20.0f, 150.0f, 0.0f, 1.745329f, -3.141593f, 3.141593f},
};

} // namespace

// ------------------------------------------------------------ the glow

void ZuGlowEffect::Init() {
    PXProp::Init();
    level = target = 0.0f;
    bVisible = 1;
}

void ZuGlowEffect::Reset() {
    PXProp::Reset();
    // Both go to 0: with the target left at 1 the glow would come back on its own after a reset.
    level = target = 0.0f;
    bVisible = 1;
}

void ZuGlowEffect::Update(const QEVector3& p) {
    if (pLocalToWorld) {
        *pLocalToWorld->Translation3() = p;
        // Whatever w came in with p, a translation needs 1 here.
        pLocalToWorld->Translation3()->w = 1.0f;
    }
    Zu* hero = static_cast<Zu*>(gb.GetZu());
    const float heroAlpha = hero ? hero->alpha : 1.0f;
    // The hero's alpha scales the target here and the drawn alpha again in Draw. With the hero at
    // 0.5 and the glow on, the level heads for 0.5 and is then drawn at 0.25.
    level = PXMath_Smooth(level, target * heroAlpha, kGlowRate, gUpdateTimeDelta);
    if (level <= kGlowGone) {
        level = 0.0f;
    }
    PXProp::Update();
}

void ZuGlowEffect::Draw() {
    if (!bVisible || level <= 0.0f) {
        return;
    }
    Zu* hero = static_cast<Zu*>(gb.GetZu());
    const float heroAlpha = hero ? hero->alpha : 1.0f;
    if (pModel) {
        // The model's alpha scales every one of its materials.
        pModel->colour[3] = level * heroAlpha;
    }
    PXProp::Draw();
}

// ------------------------------------------------------------ the effects prop

void ZuEffectsProp::Init() {
    QEProp::Init();
    speedLines.Init();
    pHero = static_cast<Zu*>(gb.GetZu());
    flags |= QEPROP_DRAW_VERY_LAST;
    pHandTrails = QE_NEW GlideTrail[NUM_HANDS];
    pMaterialTrails = QE_NEW GlideTrail[NUM_HANDS];
    for (int side = 0; side < NUM_HANDS; side++) {
        pHandTrails[side].Init(kTrailPoints, nullptr);
        pMaterialTrails[side].Init(kTrailPoints, kMaterialTrail);
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    // The scene makes the glow, and Deinit just drops the pointer, unlike the trails, which are
    // deleted there.
    pGlow = scene ? static_cast<ZuGlowEffect*>(scene->CreateProp("ZuGlowEffect")) : nullptr;
    if (pGlow) {
        // Drawn by this prop, after the trails.
        pGlow->flags |= QEPROP_NOT_DRAWN;
    }
    for (int i = 0; i < NUM_EMITTERS; i++) {
        // Cleared first, because the scene gets the slot's address and fills it later. Until then
        // the slot must stay in place, so Deinit cancels the request.
        pSystems[i] = nullptr;
        if (scene) {
            scene->CreatePropDeferred(kEmitters[i].system, &pSystems[i]);
        }
        emitters[i].Init();
        emitters[i].bActive = false;
    }
    emitPos = QEVector(0.0f, 0.0f, 0.0f);
    bBreath = 0;
    mistMatrix = Matrix::identity;
}

void ZuEffectsProp::Resolve() {
    QEProp::Resolve();
    for (int i = 0; i < NUM_EMITTERS; i++) {
        PXParticleEmitter* e = &emitters[i];
        const EmitterSettings& s = kEmitters[i];
        e->Init();
        e->bActive = false;
        e->rate = s.rate;
        e->angle = s.angle;
        e->minVel = s.minVel;
        e->maxVel = s.maxVel;
        e->minRot = s.minRot;
        e->maxRot = s.maxRot;
        e->minRotVel = s.minRotVel;
        e->maxRotVel = s.maxRotVel;
        e->LoadDone();
        // The systems are the framework's particle systems by their data.
        e->pSystem = reinterpret_cast<PXParticleSystem*>(pSystems[i]);
        e->LoadDone();
        e->SetPosition(&emitPos);
    }
}

void ZuEffectsProp::Reset() {
    QEProp::Reset();
    speedLines.Reset();
    if (pGlow) {
        pGlow->Reset();
    }
    for (int side = 0; side < NUM_HANDS; side++) {
        pHandTrails[side].Clear();
        pMaterialTrails[side].Clear();
    }
    for (PXParticleEmitter& e : emitters) {
        e.bActive = false;
    }
}

void ZuEffectsProp::Deinit() {
    // A level's end may take this prop down before the hero: the hero's own
    // teardown (a close-combat exit turning off the trails) must not reach it.
    if (pHero && pHero->pEffectsProp == this) {
        pHero->pEffectsProp = nullptr;
    }
    pHero = nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (QEProp*& system : pSystems) {
            // A load still pending would otherwise write into a slot of a prop that is gone.
            scene->CancelPropDeferred(&system);
        }
    }
    QEProp::Deinit();
    speedLines.Deinit();
    // Testing one array is enough, as the two are allocated and freed together.
    for (int side = 0; side < NUM_HANDS && pHandTrails; side++) {
        pHandTrails[side].Deinit();
        pMaterialTrails[side].Deinit();
    }
    delete[] pHandTrails;
    delete[] pMaterialTrails;
    // Null arrays make later trail calls, and a second Deinit, pass over the trails.
    pHandTrails = pMaterialTrails = nullptr;
    pGlow = nullptr;
}

void ZuEffectsProp::Update() {
    QEProp::Update();
    Zu* zu = pHero;
    if (!zu) {
        return;
    }
    PXCamera* camera = zu->GetCamera();
    const QEVector3 view = camera ? QEVector(camera->GetPitch(), camera->GetYaw(), 0.0f) : QEVector(0, 0, 0);
    speedLines.Update(zu->GetNodePos(Zu::NODE_PELVIS), view);
    if (pGlow) {
        pGlow->Update(zu->GetNodePos(Zu::NODE_HAND_L));
    }
    const int kind = (int)zu->rangManager.GetType();
    const float lift = zu->shockWaveHeight;
    const QEVector3 l = zu->GetNodePos(Zu::NODE_RANG_L), r = zu->GetNodePos(Zu::NODE_RANG_R);
    const QEVector3 wl = zu->GetRefPos(Zu::REFPT_WING_L), wr = zu->GetRefPos(Zu::REFPT_WING_R);
    GlideTrail* const trailSets[2] = {pHandTrails, pMaterialTrails};
    // Both sets follow the same points every update, even with a boomerang out of the hand; Draw
    // decides what is shown.
    for (GlideTrail* trails : trailSets) {
        trails[LEFT].Update(l, wl, kind, lift);
        trails[RIGHT].Update(r, wr, kind, lift);
    }
    // The mist is left out and served last, because it overwrites emitPos with the nose. A burst
    // asked for before this update has used its own point by then.
    for (int i = EMIT_DEFENCE; i <= EMIT_IMPACT; i++) {
        emitters[i].SetPosition(&emitPos);
        emitters[i].Update();
    }
    PXParticleEmitter* mist = &emitters[EMIT_MIST];
    const int nose = zu->refPointIndex[Zu::REFPT_NOSE];
    Matrix local;
    if (bBreath && zu->pModel && zu->pLocalToWorld && nose >= 0 && zu->pModel->GetRefPointMatrix(nose, &local)) {
        // The nose point's matrix is relative to the model, so the hero's matrix brings it into
        // the world.
        mistMatrix.Multiply(&local, zu->pLocalToWorld);
        emitPos = *mistMatrix.Translation3();
        mist->SetPosition(&emitPos);
        // The emitter keeps this pointer, which is why the matrix is a member and not a local.
        mist->pMatrix = &mistMatrix;
        if (!mist->bActive) {
            // Only on the change from off to on, so nothing accumulated during an earlier breath
            // carries into this one.
            mist->accumulator = 0.0f;
        }
        mist->bActive = true;
    } else {
        mist->bActive = false;
    }
    mist->Update();
    // One request lasts one update; steady mist needs EmitBreath called again each frame.
    bBreath = 0;
}

void ZuEffectsProp::Draw() {
    Zu* zu = pHero;
    for (int side = 0; side < NUM_HANDS && zu; side++) {
        if (zu->rangManager.IsReady(side)) {
            pHandTrails[side].Draw();
            pMaterialTrails[side].Draw();
        }
    }
    speedLines.Draw();
    if (pGlow) {
        pGlow->Draw();
    }
}

void ZuEffectsProp::EmitNoDamage(const QEVector3& p) {
    emitPos = p;
    emitters[EMIT_NO_IMPACT].SetPosition(&emitPos);
    emitters[EMIT_NO_IMPACT].Burst();
}

void ZuEffectsProp::EmitHit(const QEVector3& p) {
    emitPos = p;
    emitters[EMIT_IMPACT].SetPosition(&emitPos);
    emitters[EMIT_IMPACT].Burst();
}

// The comparison matters: bBreath is 8 bits wide, and the bare masked value 0x2000000 would be cut
// to 0. A call in other weather also withdraws a request made earlier in the frame.
void ZuEffectsProp::EmitBreath() { bBreath = (Weather_GetCurrentEnableMask() & kColdWeather) != 0; }

void ZuEffectsProp::SetHandTrail(int side, bool bOn) {
    // A wrong side, or a call before Init or after Deinit, is ignored.
    if (side >= 0 && side < NUM_HANDS && pHandTrails) {
        pHandTrails[side].bEnabled = bOn;
    }
}

void ZuEffectsProp::SetMaterialTrail(int side, bool bOn) {
    if (side >= 0 && side < NUM_HANDS && pMaterialTrails) {
        pMaterialTrails[side].bEnabled = bOn;
    }
}

// Shifts the recorded points along with the hero, so that no trail is stretched across the jump.
void ZuEffectsProp::TeleportTrails(const QEVector3& offset) {
    for (int side = 0; side < NUM_HANDS && pHandTrails; side++) {
        pHandTrails[side].Teleport(offset);
        pMaterialTrails[side].Teleport(offset);
    }
}
