/*
 * Takes a particle from an effect's particle system and writes the caller's launch values into it,
 * giving null when no particle can be had.
 */
#include "game/craft/crab/CrabParticles.h"

#include "engine/render/effects/QEParticleSystem.h"

QEParticle* CrabParticle_Spawn(QEProp* effect, const CrabParticle& particle) {
    QEParticle* p = effect ? static_cast<QEParticleSystem*>(effect)->CreateParticle() : nullptr;
    if (!p) {
        return nullptr;
    }
    QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
    p->position = particle.position;
    p->rotation = particle.angle;
    d->velocity = particle.velocity;
    d->spin = particle.spin;
    // With bKeepLook set, the values CreateParticle gave stay.
    if (!particle.bKeepLook) {
        p->colour = particle.colour;
        d->scaleMultiplier = particle.size;
        d->alphaMultiplier = particle.fade;
    }
    return p;
}
