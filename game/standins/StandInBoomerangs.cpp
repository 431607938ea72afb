// Stand-ins for what the boomerangs ask of areas not built yet: the HUD's
// boomerang-name caption (hidden: nothing to hide), the critters' weapon
// slots (none free), and the three shared element particle systems, props
// that make no particles.
#include "engine/core/QEHeap.h"
#include "engine/core/QEProp.h"
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"

namespace {

// "ZuFirePS", "ZuSnowFlakePS", "ZuChronoRangPS".
class StandInElementPS : public QEProp {
public:
    // No particle free.
    void* CreateParticle() { return nullptr; }
};

void SurpressRangName() {}

int EnableWeapon(int, float) { return -1; }

void SetWeaponPosition(int, const QEVector3&) {}

void DisableWeapon(int) {}

} // namespace

QEProp* StandInBoomerangs_CreateElementPS(QEPropDescriptor*) { return QE_NEW StandInElementPS(); }

void StandInBoomerangs_Install() {
    gHeroHud.BoomerangHudSurpressRangName = SurpressRangName;
    gHeroCritters.EnableWeapon = EnableWeapon;
    gHeroCritters.SetWeaponPosition = SetWeaponPosition;
    gHeroCritters.DisableWeapon = DisableWeapon;
}
