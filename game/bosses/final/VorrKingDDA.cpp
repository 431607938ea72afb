// The final boss's dynamic difficulty.
#include "game/bosses/final/VorrKing.h"

void VorrKing::VorrKingDDA::Init() {
    for (f32& s : scales) {
        s = 1.0f;
    }
    hitsTaken = 1;
    hitsLanded = 1;
    ratio = 1.0f;
}

namespace {
float AtLeast(float floor, float v) { return v > floor ? v : floor; }
} // namespace

void VorrKing::VorrKingDDA::Update() {
    // hitsLanded starts at 1 and only grows, so the division is safe.
    const float r = (float)hitsTaken / (0.5f * (float)hitsLanded);
    ratio = r < 1.0f ? r : 1.0f;
    scales[JUMP] = AtLeast(0.5f, ratio);
    scales[EVADE] = AtLeast(0.2f, ratio);
    scales[ATTACK] = AtLeast(0.1f, ratio);
    scales[STEP_AROUND] = 1.0f;
    scales[BLOCK] = AtLeast(0.1f, ratio);
    scales[TAUNT] = 2.0f - AtLeast(0.1f, ratio);
}
