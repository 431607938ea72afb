// Visual effects: a screen mask that draws nothing, and model shadows that
// are only records of their prop and visible flag, logged as they change.
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

namespace {

class StandInScreenMask : public ScreenMask {
public:
    void Update() override {}
    void Draw() override {}
    void SetState(int, bool) override {}
};

StandInScreenMask gMask;

ScreenMask* GetScreenMask() { return &gMask; }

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
    gEffectServices.ShadowInit = Shadow_Init;
    gEffectServices.ShadowSetVisible = Shadow_SetVisible;
    gEffectServices.ShadowDeinit = Shadow_Deinit;
}
