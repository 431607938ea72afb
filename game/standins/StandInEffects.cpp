// Visual effects: model shadows that are only records of their prop and
// visible flag, logged as they change. The hero's rainbow, bubbles and rope-bridge test stand in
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

// No bubbles and no rope bridges yet.
void Bubble_Spawn(QEProp*, const QEVector3&, float, float, float, float) {}
bool RopeBridge_IsDescriptor(QEPropDescriptor*) { return false; }

// A fixed pool: a prop past its end simply gets no shadow.
struct StandInShadow {
    QEProp* pProp;
    bool bUsed;
    bool bVisible;
};
StandInShadow gShadows[64];

int ShadowPropId(const StandInShadow* s) { return s->pProp ? s->pProp->id : 0; }

void* Shadow_Init(Model*, float size, QEVector3*, float, QEProp* prop) {
    for (StandInShadow& s : gShadows) {
        if (!s.bUsed) {
            s = {prop, true, true};
            OSReport("effects: shadow for prop %d, %.0f down\n", ShadowPropId(&s), size);
            return &s;
        }
    }
    OSReport("effects: no shadow left for prop %d\n", prop ? prop->id : 0);
    return nullptr;
}

void Shadow_SetVisible(void* shadow, bool bVisible) {
    StandInShadow* s = static_cast<StandInShadow*>(shadow);
    if (s && s->bVisible != bVisible) {
        s->bVisible = bVisible;
        OSReport("effects: shadow for prop %d %s\n", ShadowPropId(s), bVisible ? "shown" : "hidden");
    }
}

void Shadow_Deinit(void* shadow) {
    if (StandInShadow* s = static_cast<StandInShadow*>(shadow)) {
        *s = {nullptr, false, false};
    }
}

} // namespace

void StandInEffects_Install() {
    gEffectServices.WeatherUpdate = Rainbow_Tick;
    gEffectServices.ShadowInit = Shadow_Init;
    gHeroBody.RainbowStartEffect = Rainbow_StartEffect;
    gHeroBody.BubbleSpawn = Bubble_Spawn;
    gHeroBody.RopeBridgeIsDescriptor = RopeBridge_IsDescriptor;
    gEffectServices.ShadowSetVisible = Shadow_SetVisible;
    gEffectServices.ShadowDeinit = Shadow_Deinit;
}
