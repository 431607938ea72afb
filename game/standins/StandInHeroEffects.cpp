// The effect props the hero makes by class name at LoadDone that the
// effects area does not build yet (its sparks and general particles are
// real): each is a prop that is neither drawn nor does
// anything, so the hero's pointers are real props and every call it makes
// through gHeroEffects (left null) does nothing.
#include "engine/render/effects/QEParticleSystem.h"
#include "game/flow/level/PropCreation.h"
#include "game/standins/StandIns.h"

namespace {

class StandInHeroEffect : public QEProp {
public:
    void Init() override {
        QEProp::Init();
        flags |= QEPROP_NOT_DRAWN;
    }
};

// "ZuWaterDrop": the drops off a wet hero.
class StandInZuWaterDrop : public StandInHeroEffect {};

// "OpalMagnetParticleSystem": the plain ballistic system, its particles
// living as long as the magnet's stream takes to reach the hero (175 at
// 150 a second).
class StandInOpalMagnetPS : public QEParticleSystem {
public:
    void Init() override {
        QEParticleSystem::Init();
        SetMaxParticleAge(1.15f);
        halfWidth = halfHeight = 6.0f;
    }
};

} // namespace

QEProp* StandInZuWaterDrop_Create(QEPropDescriptor* d) { return PropCreatorHelper<StandInZuWaterDrop>::Create(d); }

QEProp* StandInOpalMagnetPS_Create(QEPropDescriptor* d) { return PropCreatorHelper<StandInOpalMagnetPS>::Create(d); }
