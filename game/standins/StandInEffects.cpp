// Visual effects: a screen mask that draws nothing.
#include "game/flow/GameServices.h"
#include "game/standins/StandIns.h"

namespace {

class StandInScreenMask : public ScreenMask {
public:
    void Update() override {}
    void Draw() override {}
    void SetState(int, bool) override {}
};

StandInScreenMask gMask;

ScreenMask* GetScreenMask() { return &gMask; }

} // namespace

void StandInEffects_Install() { gEffectServices.GetScreenMask = GetScreenMask; }
