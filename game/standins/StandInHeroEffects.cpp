// The effect props the hero makes by class name at LoadDone that the
// effects area does not build yet (its sparks and general particles are
// real): each is a prop that is neither drawn nor does
// anything, so the hero's pointers are real props and every call it makes
// through gHeroEffects (left null) does nothing.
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

} // namespace

QEProp* StandInZuWaterDrop_Create(QEPropDescriptor* d) { return PropCreatorHelper<StandInZuWaterDrop>::Create(d); }
