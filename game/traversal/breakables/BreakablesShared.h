// What the breakables share: deferred prop requests, a flame on a fire
// system, the level-wide answers to "is it on" and the distance checks.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/effects/particles/ParticleFamily.h"

// Filled at the next chunk-loading step; out stays null without a scene.
inline void Breakables_RequestProp(const char* name, QEProp** out) {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(name, out);
    }
}

// Enabled in the working chunk (without a scene: not disabled).
inline bool Breakables_IsEnabled(QEProp* p) {
    QESceneManager* sm = QESceneManager::GetInstance();
    return sm ? sm->IsEnabled(p, QESceneManager::WorkingChunkIndex()) : !p->IsDisabled();
}

// One white flame, turned at random on the view's seed, without spin;
// false when the system has no free particle (the timing goes on).
inline bool Breakables_Flame(QEProp* fire, const QEVector3& pos, const QEVector3& velocity, float size) {
    QEParticle* p = fire ? static_cast<QEParticleSystem*>(fire)->CreateParticle() : nullptr;
    if (!p) {
        return false;
    }
    p->position = pos;
    p->colour = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    p->rotation = QERand_Float(&viewSeed, -3.14159f, 3.14159f);
    QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
    d->velocity = velocity;
    d->scaleMultiplier = size;
    d->spin = 0.0f;
    return true;
}

inline bool Breakables_Within(const QEVector3& a, const QEVector3& b, float r) { return (a - b).Dot() <= r * r; }
