// Visual effects: the hero's rainbow and rope-bridge test stand in
// as their own blocks below.
#include "engine/core/System_GC.h"
#include "game/flow/level/PropHandle.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

// The hero's rainbow (its invincibility shown): the hero blinks, its alpha
// dropping to 0.3 every other tenth of a second, until the time is out.
struct StandInRainbow {
    PropHandle hero;
    float endTime;
    bool bRunning;
};
StandInRainbow gRainbow = {};

void Rainbow_StartEffect(QEProp*, Zu* hero, float duration, QEVector3*, float, const QEVector3&) {
    gRainbow.hero.Set(hero);
    gRainbow.endTime = gb.gameTime + duration;
    gRainbow.bRunning = true;
    OSReport("effects: rainbow for %.1f s\n", duration);
}

// Ticked by the weather's frame entry (run with every level update) until
// the weather and the rainbow land.
void Rainbow_Tick() {
    if (!gRainbow.bRunning) {
        return;
    }
    Zu* hero = static_cast<Zu*>(gRainbow.hero.Get());
    if (!hero) {
        gRainbow.bRunning = false;
        return;
    }
    const float left = gRainbow.endTime - gb.gameTime;
    if (left <= 0.0f) {
        hero->alpha = 1.0f;
        gRainbow.bRunning = false;
        return;
    }
    hero->alpha = ((int)(left * 10.0f) & 1) ? 0.3f : 1.0f;
}

// No rope bridges yet.
bool RopeBridge_IsDescriptor(QEPropDescriptor*) { return false; }

} // namespace

void StandInEffects_Install() {
    gEffectServices.WeatherUpdate = Rainbow_Tick;
    gHeroBody.RainbowStartEffect = Rainbow_StartEffect;
    gHeroBody.RopeBridgeIsDescriptor = RopeBridge_IsDescriptor;
}
