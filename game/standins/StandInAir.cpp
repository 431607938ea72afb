// The air enemies' neighbours until their own areas fill the entries: the
// fortress's "DrillvorrMissile" props are homing missiles (ZeveviMissile)
// and its "FlyingFortressLaser" the traps' line beam.
#include "engine/core/math/QEMatrix.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

ZeveviMissile* Missile(QEProp* p) { return static_cast<ZeveviMissile*>(p); }

void Attach(QEProp* missile, QEProp* owner, int messageId) {
    ZeveviMissile* m = Missile(missile);
    m->LoadDone(owner->id, messageId, owner);
    m->bUsesSmokeRefPoint = true;
    if (owner->pLocalToWorld) {
        m->position = owner->GetPos();
    }
}

void Tune(QEProp* missile, const MissileTuning& t) {
    ZeveviMissileDescriptor* d = Missile(missile)->GetDescriptor();
    if (!d) {
        return;
    }
    // The smoke puffs' growth is the smoke system's own: not retuned here.
    d->modelScale = t.modelScale;
    d->explosionScale = t.explosionScale;
    d->launchSpeed = t.maxSpeed;
    d->cruiseSpeed = t.minSpeed;
    d->collisionOffTime = t.collisionOffTime;
}

void Launch(QEProp* missile, const QEVector3& pos, const QEVector3& dir, QEVector3* target, float damage,
            float lifetime, QECollisionInfo* ignored) {
    ZeveviMissile* m = Missile(missile);
    m->damage = damage;
    m->lifetime = lifetime;
    m->pIgnoredCollision = ignored;
    m->Launch(pos, dir, true, target, true, 3.14159265f / 4.0f, QEVector(0.0f, 1.0f, 0.0f));
}

} // namespace

void StandInAir_Install() {
    gEffectServices.MissileAttach = Attach;
    gEffectServices.MissileTuneType = Tune;
    gEffectServices.MissileReset = [](QEProp* m) { m->Reset(); };
    gEffectServices.MissileIsFlying = [](QEProp* m) { return Missile(m)->GetState() == ZEVEVI_FLYING; };
    gEffectServices.MissileLaunch = Launch;
}
