/*
 * Turns a hit or a block into a burst of particles: one flash, plus embers or sparks whose number
 * grows with the scale. The descriptor creates the four particle systems by name after loading,
 * and SpawnHitEffect picks a pair by kind and sends each particle through Emit. A system that is
 * missing or gives no particle simply loses its part of the burst.
 */
#include "game/effects/hits/HitFX.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "framework/particles/PXParticleSystem.h"

namespace {

// One particle with its motion record; null when the system makes none.
QEParticle* Emit(PXEnvParticleSystem* system, const QEVector3& pos, const QEVector3& velocity, float spin,
                 float scale) {
    QEParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) {
        return nullptr;
    }
    p->position = pos;
    PXParticleData* d = PXParticle_Data(p);
    d->velocity = velocity;
    d->spin = spin;
    d->birthTime = system->clock;
    // Must be set before configure runs, since that sizes the particle from it.
    d->startScale = scale;
    // The envelope's first row over the size the hit asked for.
    system->configure(system, p);
    return p;
}

float RandomSpin() { return QERand_Float(-QE_TWO_PI, QE_TWO_PI); }

} // namespace

void HitFXDescriptor::Init() {
    QEPropDescriptor::Init();
    pHitFlash = pHitEmbers = pBlockFlash = pBlockSparks = nullptr;
}

void HitFXDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    // The pointers then stay null from Init, and Emit skips them.
    if (!scene) {
        return;
    }
    pHitFlash = (PXEnvParticleSystem*)scene->CreateProp("HitFXHitFlashPS");
    pHitEmbers = (PXEnvParticleSystem*)scene->CreateProp("HitFXHitEmbersPS");
    pBlockFlash = (PXEnvParticleSystem*)scene->CreateProp("HitFXBlockFlashPS");
    pBlockSparks = (PXEnvParticleSystem*)scene->CreateProp("HitFXBlockSparksPS");
}

void HitFX::SpawnHitEffect(const QEVector3& pos, float scale, int kind) {
    HitFXDescriptor* d = GetDescriptor();
    if (!d || (kind != KIND_HIT && kind != KIND_BLOCK)) {
        return;
    }
    const QEVector3 still = QEVector(0.0f, 0.0f, 0.0f);
    // Truncated toward zero. A scale past any pool's size makes no more
    // particles than that (and a broken one, NaN, none).
    const float whole = scale >= 1.0f ? fminf(scale, MAX_SCALE) : 0.0f;
    // A scale of 2.7 gives n = 2 for the count, while distances and speeds still use 2.7. Below 1
    // only the flash appears.
    const int n = (int)whole;
    if (kind == KIND_HIT) {
        Emit(d->pHitFlash, pos, still, RandomSpin(), scale);
        for (int i = 0; i < EMBERS_PER_SCALE * n; i++) {
            const QEVector3 u = QERand_UnitVector();
            const QEVector3 at = pos + u * (QERand_Float(0.0f, 1.0f) * 30.0f * scale);
            // A second, independent direction, so embers do not all fly straight out from the
            // centre.
            const QEVector3 u2 = QERand_UnitVector();
            Emit(d->pHitEmbers, at, u2 * (QERand_Float(0.0f, 1.0f) * 700.0f * scale), 0.0f, scale);
        }
        return;
    }
    Emit(d->pBlockFlash, pos, still, RandomSpin(), scale);
    for (int i = 0; i < SPARKS_PER_SCALE * n; i++) {
        const QEVector3 u = QERand_UnitVector();
        // The random part is at most as long as the upward 500, so no spark starts downward: at
        // scale 1 the vertical speed lies between 0 and 1000.
        const QEVector3 velocity = (QEVector(0.0f, 500.0f, 0.0f) + u * (QERand_Float(0.0f, 1.0f) * 500.0f)) * scale;
        Emit(d->pBlockSparks, pos, velocity, RandomSpin(), scale);
    }
}

void HitFX_ServiceSpawn(QEProp* hitFX, const QEVector3& pos, float scale, int kind) {
    if (hitFX) {
        static_cast<HitFX*>(hitFX)->SpawnHitEffect(pos, scale, kind);
    }
}
