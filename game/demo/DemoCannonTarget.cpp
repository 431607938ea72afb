/*
 * Stands a static collision sphere at the prop's place, tallies the projectile hits that reach it
 * as messages, and sends knocks to a cannon found by its prop id. Resolve adds the sphere once the
 * collision manager is up, Update runs the knock clock, and Message does the counting.
 */
#include "game/demo/DemoCannonTarget.h"

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

void DemoCannonTarget::Init() {
    DemoProp::Init();
    cannonId = -1;
    radius = kDefaultRadius;
    knockInterval = kDefaultKnockInterval;
    // This takes the default interval, as the level's keys are not read yet; a loaded
    // "knockInterval" reaches the timer through Reset or after the first knock.
    knockTimer = knockInterval;
    hits = 0;
    damage = 0.0f;
    knocksSent = 0;
    bSphereAdded = false;
}

bool DemoCannonTarget::LoadLine(QEIniLine* line) {
    return line->LoadInt("cannonID", &cannonId) || line->LoadFloat("radius", &radius) ||
           line->LoadFloat("knockInterval", &knockInterval) || DemoProp::LoadLine(line);
}

void DemoCannonTarget::Resolve() {
    QECollisionManager* manager = gQE.GetCollisionManager();
    // Leaving without setting bSphereAdded lets a later call try again, while a call after success
    // adds no second sphere.
    if (bSphereAdded || !pLocalToWorld || !manager || !manager->IsInitialised()) {
        return;
    }
    collisionInfo.prop = this;
    manager->AddSphere(pLocalToWorld->Translation3(), radius, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                       QECOLLISION_MODE_STATIC, &collisionInfo, 0);
    bSphereAdded = true;
}

void DemoCannonTarget::Reset() { knockTimer = knockInterval; }

void DemoCannonTarget::Update() {
    // An interval of 0 or below would knock every frame: no knocks then.
    if (knockInterval <= 0.0f) {
        return;
    }
    knockTimer -= gUpdateTimeDelta;
    if (knockTimer > 0.0f) {
        return;
    }
    // Adding keeps the overshoot, so knocks do not drift: with an interval of 3, a timer at -0.02
    // becomes 2.98. It comes before the cannon lookup, so a missing cannon costs a whole interval.
    knockTimer += knockInterval;
    QEProp* cannon = cannonId >= 1 ? QESceneManager::PropResolver_Resolve(cannonId) : nullptr;
    if (!cannon) {
        return;
    }
    KnockMessage knock;
    knock.Init(QEVector(0.0f, 0.0f, 0.0f), this, false, false, true);
    cannon->Message(&knock);
    knocksSent++;
}

void DemoCannonTarget::Message(QEMessage* message) {
    if (message->id == MSG_HIT_BY_PROJECTILE) {
        hits++;
        damage += static_cast<HitByProjectileMessage*>(message)->value;
        // A hit ends here and is not passed to DemoProp.
        return;
    }
    DemoProp::Message(message);
}

QEProp* DemoCannonTarget_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<DemoCannonTarget>::Create(descriptor);
}
