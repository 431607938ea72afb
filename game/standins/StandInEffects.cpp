// Visual effects: the hit flashes and soot marks stand in until those
// effects land.
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/props/base/PropEffects.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

// The game's hit flashes until the effects area draws them: logged.
void HitFX_SpawnHitEffect(QEProp*, const QEVector3& pos, float scale, int kind) {
    OSReport("effects: hit flash %d at %.0f %.0f %.0f scale %.1f\n", kind, pos.x, pos.y, pos.z, scale);
}

void SootSpawner_Spawn(QEProp*, const QEVector3& pos, float size) {
    OSReport("effects: soot at %.0f %.0f %.0f size %.2f\n", pos.x, pos.y, pos.z, size);
}

} // namespace

void StandInEffects_Install() {
    gHeroEffects.SpawnHitEffect = HitFX_SpawnHitEffect;
    gPropEffectServices.SpawnHitEffect = HitFX_SpawnHitEffect;
    gPropEffectServices.SpawnSoot = SootSpawner_Spawn;
}
