// The level-wide hit flashes ("HitFX", kept in gb.pHitFX): a landed hit
// flashes with flying embers, a blocked one flashes with rising sparks. The
// prop owns no particles: its type makes four environment particle systems
// by name, whose sections give their looks, and each hit creates particles
// in them.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class PXEnvParticleSystem;

// Creation table row "CLS_HitFX".
class HitFXDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // Makes "HitFXHitFlashPS", "HitFXHitEmbersPS", "HitFXBlockFlashPS" and
    // "HitFXBlockSparksPS", in this order; a name the level lacks stays null.
    void LoadDone() override;

    PXEnvParticleSystem* pHitFlash;
    PXEnvParticleSystem* pHitEmbers;
    PXEnvParticleSystem* pBlockFlash;
    PXEnvParticleSystem* pBlockSparks;
};

class HitFX : public QEProp {
public:
    enum { KIND_BLOCK = 0, KIND_HIT = 1, EMBERS_PER_SCALE = 20, SPARKS_PER_SCALE = 10 };
    static constexpr float MAX_SCALE = 1000.0f;

    // Kind 1 a hit, kind 0 a block, any other nothing. Twenty embers or ten
    // sparks for each whole unit of scale (none below 1); a particle the
    // system cannot make (pool empty, system off or missing) is skipped.
    void SpawnHitEffect(const QEVector3& pos, float scale, int kind);

    HitFXDescriptor* GetDescriptor() const { return (HitFXDescriptor*)pDescriptor; }
};

// For the areas below (gPropEffectServices, the hero's entries): the call on
// the level's prop, nothing without one.
void HitFX_ServiceSpawn(QEProp* hitFX, const QEVector3& pos, float scale, int kind);
