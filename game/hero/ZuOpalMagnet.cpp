// The opal magnet's stream of particles and the fireflies' swarm point.
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PXMath.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"

namespace {

const float kMagnetTime = 20.0f;
const float kMagnetRange = 500.0f;
const float kStreamRadius = 150.0f;
const float kStreamSpread = 25.0f;
const float kStreamLift = 40.0f;
const float kFliesAhead = 50.0f;
const float kFliesAbove = 80.0f;
const float kFliesHome = 52.0f;
const float kFliesRate = 10.0f;

// A missing matrix gives the origin, so the flies can be placed without one.
QEVector3 MatrixPos(Matrix* m) { return m ? *m->Translation3() : QEVector(0.0f, 0.0f, 0.0f); }

} // namespace

void ZuOpalMagnet::Init(Matrix* heroMatrix) {
    pHeroMatrix = heroMatrix;
    pParticleSystem = nullptr;
    pOpalDescriptor = nullptr;
    activeUntil.Init();
    // One particle every 0.02 seconds, or 50 a second whatever the frame rate.
    emitInterval = 0.02f;
    nextEmit = clock = 0.0f;
}

// LoadDone gave the scene the address of this field, so the request has to be withdrawn before the
// magnet goes away.
void ZuOpalMagnet::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&pParticleSystem);
    }
}

void ZuOpalMagnet::LoadDone() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred("OpalMagnetParticleSystem", &pParticleSystem);
    }
}

// Has to run once the particle system exists, for a null one gets no spawn position. The system
// receives a pointer into the hero's matrix, not a copy: the spawn point follows the hero, and the
// matrix must stay alive as long as the system reads it.
void ZuOpalMagnet::Resolve() {
    QESceneManager* scene = QESceneManager::GetInstance();
    pOpalDescriptor = scene ? scene->FindDescriptor("Opal") : nullptr;
    if (pParticleSystem && pHeroMatrix) {
        static_cast<QEBaseParticleSystem*>(pParticleSystem)->pSpawnPosition =
            reinterpret_cast<QEVector4*>(pHeroMatrix->Translation3());
    }
}

void ZuOpalMagnet::Reset() { activeUntil.endTime = 0.0f; }

// A second call restarts the 20 seconds instead of adding to them. The clock also runs while the
// magnet is inactive, so without zeroing it here the idle time would come out as one burst of
// particles.
void ZuOpalMagnet::Activate() {
    activeUntil.endTime = gb.gameTime + kMagnetTime;
    nextEmit = 0.0f;
    clock = 0.0f;
}

bool ZuOpalMagnet::IsActive() { return gb.gameTime < activeUntil.endTime; }

float ZuOpalMagnet::GetCurrentRange() { return kMagnetRange; }

void ZuOpalMagnet::Update(float lift) {
    clock += gUpdateTimeDelta;
    if (!IsActive()) {
        return;
    }
    QEParticleSystem* system = static_cast<QEParticleSystem*>(pParticleSystem);
    // Catches up on long frames: a first frame of 0.05 seconds emits for 0, 0.02 and 0.04.
    // nextEmit moves on before the null check, so the loop ends even when no particle can be had.
    while (clock >= nextEmit) {
        nextEmit += emitInterval;
        QEParticle* p = system ? system->CreateParticle() : nullptr;
        if (!p) {
            continue;
        }
        // From a shell round the hero, flowing in toward it.
        // The direction drawn before the depth (one draw a statement).
        const QEVector3 dir = QERand_UnitVector();
        // Offset and speed both scale with d. Particles start 35 to 166.25 units from the lifted
        // centre and move at 30 to 142.5 units a second, so at constant velocity each needs 175 /
        // 150, about 1.17 seconds, to reach it.
        const QEVector3 d = dir * QERand_Float(0.2f, 0.95f);
        p->position += d * (kStreamRadius + kStreamSpread) + QEVector(0.0f, kStreamLift + lift, 0.0f);
        p->colour = QEVector(0.02f, 0.45f, 1.0f, 1.0f);
        QEParticleSystem::ParticleData* data = QEParticleSystem::Data(p);
        data->velocity = -d * kStreamRadius;
        data->scaleMultiplier = 0.5f;
    }
}

void ZuFlies::Init() {
    pCritterField = nullptr;
    state = STATE_PARKED;
    pHeroMatrix = nullptr;
    fieldPos = QEVector(0.0f, 0.0f, 0.0f);
}

void ZuFlies::Deinit() {}

void ZuFlies::Resolve(Matrix* heroMatrix) {
    pHeroMatrix = heroMatrix;
    QESceneManager* scene = QESceneManager::GetInstance();
    pCritterField = scene ? scene->FindProp("CSZuFly") : nullptr;
    fieldPos = MatrixPos(pHeroMatrix);
    if (pCritterField && gHeroCritters.FieldMoveTo) {
        gHeroCritters.FieldMoveTo(pCritterField, fieldPos);
    }
    if (pCritterField && gHeroCritters.FieldEnable) {
        gHeroCritters.FieldEnable(pCritterField, false);
    }
}

// The field is moved to the hero before it is switched on, so the swarm sets out from there and
// not from its last place.
void ZuFlies::Enable() {
    fieldPos = MatrixPos(pHeroMatrix);
    if (pCritterField && gHeroCritters.FieldMoveTo) {
        gHeroCritters.FieldMoveTo(pCritterField, fieldPos);
    }
    if (pCritterField && gHeroCritters.FieldEnable) {
        gHeroCritters.FieldEnable(pCritterField, true);
    }
    state = STATE_FOLLOWING;
}

// Only starts the way home. Update switches the field off once the swarm is near, so it has to
// keep being called.
void ZuFlies::Disable() { state = STATE_LEAVING; }

void ZuFlies::Update(float lift) {
    if (!pHeroMatrix || state < STATE_FOLLOWING || state > STATE_PARKED) {
        return;
    }
    const QEVector3 hero = MatrixPos(pHeroMatrix);
    const QEVector3 base = hero - *pHeroMatrix->ZAxis3() * kFliesAhead;
    QEVector3 target = base;
    // Leaving flies head for base, 50 units from the hero when the Z axis has unit length, and
    // park within 52. Keep kFliesAhead below kFliesHome, or a swarm settling at base would never
    // park.
    if (state == STATE_FOLLOWING) {
        target.y += kFliesAbove + lift;
    } else if (state == STATE_LEAVING && (fieldPos - hero).Magnitude() <= kFliesHome) {
        state = STATE_PARKED;
        if (pCritterField && gHeroCritters.FieldEnable) {
            gHeroCritters.FieldEnable(pCritterField, false);
        }
    }
    fieldPos = PXMath_Smooth(fieldPos, target, kFliesRate, gUpdateTimeDelta);
    if (pCritterField && gHeroCritters.FieldMoveTo) {
        gHeroCritters.FieldMoveTo(pCritterField, fieldPos);
    }
}
