// Visual effects of gameplay props until their effects land: an explosion
// or a shock wave is only reported in the log; trails and ground particles
// make nothing. Smoke and splashes are the effects area's.
#include "game/props/PropEffects.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

void SpawnExplosion(QEPropDescriptor*, const ExplosionInit& init) {
    OSReport("Explosion at (%.0f, %.0f, %.0f), scale %.2f\n", init.position.x, init.position.y, init.position.z,
             init.scale);
}

void StartShockWave(QEProp*, const QEVector3& pos, float startRadius, float endRadius, bool, bool, bool, bool) {
    OSReport("Shock wave at (%.0f, %.0f, %.0f), radius %.0f to %.0f\n", pos.x, pos.y, pos.z, startRadius, endRadius);
}

} // namespace

void StandInPropEffects_Install() {
    gPropEffectServices.SpawnExplosion = SpawnExplosion;
    gPropEffectServices.StartShockWave = StartShockWave;
}
