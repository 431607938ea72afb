// Visual effects: the rope-bridge test and the hit flashes stand in until
// rope bridges and hit effects land.
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

// No rope bridges yet.
bool RopeBridge_IsDescriptor(QEPropDescriptor*) { return false; }

// The game's hit flashes until the effects area draws them: logged.
void HitFX_SpawnHitEffect(QEProp*, const QEVector3& pos, float scale, int kind) {
    OSReport("effects: hit flash %d at %.0f %.0f %.0f scale %.1f\n", kind, pos.x, pos.y, pos.z, scale);
}

} // namespace

void StandInEffects_Install() {
    gHeroBody.RopeBridgeIsDescriptor = RopeBridge_IsDescriptor;
    gHeroEffects.SpawnHitEffect = HitFX_SpawnHitEffect;
}
