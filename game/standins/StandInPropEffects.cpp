// Visual effects of gameplay props until the effects area lands: an
// explosion, a shock wave or a water splash is only reported in the log;
// smoke, trails and ground particles make nothing.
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

void SpawnSmoke(QEProp*, const QEVector3&, const QEVector3&, float) {}

void SpawnWaterSplash(QEPropDescriptor*, const QEVector3& pos, float size, float) {
    OSReport("Water splash at (%.0f, %.0f, %.0f), size %.2f\n", pos.x, pos.y, pos.z, size);
}

} // namespace

void StandInPropEffects_Install() {
    gPropEffectServices.SpawnExplosion = SpawnExplosion;
    gPropEffectServices.StartShockWave = StartShockWave;
    gPropEffectServices.SpawnSmoke = SpawnSmoke;
    gPropEffectServices.SpawnWaterSplash = SpawnWaterSplash;
}
