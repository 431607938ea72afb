// Visual effects: a screen mask that runs its states (closing to held
// after its duration, opening to none) and draws nothing, and model
// shadows that are only records of their prop and visible flag, logged as
// they change. The hero's rainbow, bubbles and rope-bridge test stand in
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

// The iris's size runs from its maximum to 0 while closing and back while
// opening, over the duration; its upper state bits are carried along.
class StandInScreenMask : public ScreenMask {
public:
    enum { NONE = 0, CLOSING = 1, HELD = 2, OPENING = 3 };
    void Init(float maximum, float seconds) {
        state = NONE;
        size = 0.0f;
        maxSize = maximum;
        duration = seconds > 0.0f ? seconds : 1.0f;
    }
    void Update() override {
        Rainbow_Tick();
        const float step = gUpdateTimeDelta * maxSize / duration;
        if ((state & 0xffff) == CLOSING) {
            size -= step;
            if (size <= 0.0f) {
                SetState((state & ~0xffff) | HELD, true);
            }
        } else if ((state & 0xffff) == OPENING) {
            size += step;
            if (size >= maxSize) {
                SetState(NONE, true);
            }
        }
    }
    void Draw() override {}
    void SetState(int s, bool) override {
        if (s == state) {
            return;
        }
        state = s;
        const int low = s & 0xffff;
        if (low == CLOSING) {
            size = maxSize;
        } else if (low == HELD || low == OPENING) {
            size = 0.0f;
        }
        OSReport("effects: screen mask state %d\n", low);
    }
    int GetState() override { return state; }

    int state = NONE;
    float size = 0.0f;
    float maxSize = 640.0f;
    float duration = 1.0f;
};

StandInScreenMask gMask;

ScreenMask* GetScreenMask() { return &gMask; }

void ScreenMask_Init(const char*, float maximum, float seconds) { gMask.Init(maximum, seconds); }

void ScreenMask_Deinit() { gMask.Init(gMask.maxSize, gMask.duration); }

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
    gEffectServices.GetScreenMask = GetScreenMask;
    gEffectServices.ScreenMaskInit = ScreenMask_Init;
    gEffectServices.ScreenMaskDeinit = ScreenMask_Deinit;
    gEffectServices.ShadowInit = Shadow_Init;
    gHeroBody.RainbowStartEffect = Rainbow_StartEffect;
    gHeroBody.BubbleSpawn = Bubble_Spawn;
    gHeroBody.RopeBridgeIsDescriptor = RopeBridge_IsDescriptor;
    gEffectServices.ShadowSetVisible = Shadow_SetVisible;
    gEffectServices.ShadowDeinit = Shadow_Deinit;
}
