/*
 * Flies a projectile whose velocity eases toward a commanded one, and turns a wall or roof contact
 * into damage plus an explosion. UpdateMovement moves blastVelocity toward targetVelocity;
 * SetVelocity writes the command and StartFire zeroes only the current velocity, so a command
 * given just before the launch takes effect. Wall and roof contacts go through DamageProp and then
 * Explode, while the end of life hides the blast without an explosion.
 */
#include "game/enemies/plasma/PlasmaBlast.h"

#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "engine/core/System_GC.h"

const float PlasmaBlast::kSpeed = 2000.0f;
const float PlasmaBlast::kSteerRate = 2.0f;

QECollisionResult* Projectile_NewestContact(Projectile* projectile) {
    ContextInfo* lists[3] = {&projectile->collision.floor, &projectile->collision.wall, &projectile->collision.roof};
    for (ContextInfo* list : lists) {
        if (list->IsValid()) {
            return list->LastResult();
        }
    }
    return nullptr;
}

void Projectile_SendHit(Projectile* projectile, QEProp* target, QECollisionResult* contact) {
    HitByProjectileMessage hit;
    hit.pProjectile = projectile;
    hit.pResult = contact;
    hit.bOwnedByHero = 0;
    hit.bFlag = 0;
    hit.value = 1.0f;
    hit.trailing = 1;
    target->Message(&hit);
}

void PlasmaBlastDescriptor::LoadDone() {
    // Set ahead of the base call, so ProjectileDescriptor::LoadDone already runs with these two
    // values.
    maxLifeTime = 10.0f;
    collideRadius = 140.0f;
    ProjectileDescriptor::LoadDone();
}

void PlasmaBlast::Init() {
    Projectile::Init();
    blastVelocity = targetVelocity = QEVector(0.0f, 0.0f, 0.0f);
}

void PlasmaBlast::StartFire(const QEVector3& from, const QEVector3& direction) {
    blastVelocity = QEVector(0.0f, 0.0f, 0.0f);
    Projectile::StartFire(from, direction, true, true);
    SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
}

// v is not normalised here, so its length scales the speed: (1, 0, 0) commands 2000 units per
// second, (0.5, 0, 0) only 1000.
void PlasmaBlast::SetVelocity(const QEVector3& v) { targetVelocity = v * kSpeed; }

void PlasmaBlast::UpdateMovement() {
    const float dt = gUpdateTimeDelta;
    blastVelocity = PXMath_Smooth(blastVelocity, targetVelocity, kSteerRate, dt);
    QEVector3 move = blastVelocity * dt;
    UpdatePos(&move);
}

void PlasmaBlast::Event_CollideWithWall(QECollisionResult*) {
    DamageProp();
    Explode();
}

void PlasmaBlast::Event_CollideWithRoof(QECollisionResult*) {
    DamageProp();
    Explode();
}

void PlasmaBlast::Event_EndOfLife() {
    SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    StartHide();
}

void PlasmaBlast::DamageProp() {
    QECollisionResult* contact = Projectile_NewestContact(this);
    QEProp* prop = contact ? contact->GetProp() : nullptr;
    if (!prop) {
        return;
    }
    prop->SimpleMessage(MSG_SHATTER);
    Projectile_SendHit(this, prop, contact);
    // The test goes out after the shatter and hit messages, so the prop has been sent both before
    // it answers. The sound needs its flag and a descriptor that spawns no explosion on hit.
    TestFlagMsg test(MSG_PLASMA_HIT_TEST);
    prop->Message(&test);
    PlasmaBlastDescriptor* d = GetDescriptor();
    if (test.bFlag && !d->bSpawnExplosionOnHit && d->sndHitHero != PXSOUND_NO_SOUND) {
        PXSound_Play3d(d->sndHitHero, &position);
    }
}

void PlasmaBlast::Explode() {
    StartHide();
    PlasmaBlastDescriptor* d = GetDescriptor();
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(position, this, d->sndExplode, true);
        init.scale = d->explosionScale;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
    ActivateAmbientSound(false);
    // The command is cleared too, so the next launch needs a fresh SetVelocity or the blast stays
    // at rest.
    blastVelocity = targetVelocity = QEVector(0.0f, 0.0f, 0.0f);
    SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
}
