/*
 * Chooses a belly or seat clip once on entry, then each frame asks for a damped copy of the hero's
 * own velocity. Transition tries the ways out in order and stops at the first one taken.
 */
#include "game/hero/states/ZuSlideState.h"

#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/hero/Zu.h"

namespace {

enum { ANIM_SLIDE_BELLY = 62, ANIM_SLIDE_BUM = 63 };
const float kSlowSpeedSq = 22500.0f; // 150 squared
const float kDamping = 8.0f;

} // namespace

ImmediateFSM<ZuSlideState>::State ZuSlideState::states[1] = {{nullptr, nullptr, nullptr, nullptr}};

void ZuSlideState::Enter(QEMessage*) {
    Zu* zu = pZu;
    zu->abilities &= ~(u32)ZU_ABILITY_THROW;
    const QEVector3 facing = *zu->pLocalToWorld->ZAxis3() * -1.0f;
    // Facing up the slope (against its normal's lean) sits; across it or
    // down it lies on the belly.
    const int anim = zu->groundNormal.Dot(facing) < 0.0f ? ANIM_SLIDE_BUM : ANIM_SLIDE_BELLY;
    zu->SetAnim(anim, 0.17f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    slideMachine.Init(states, 0, this);
}

void ZuSlideState::Update() {
    // Half the damping goes in here and the factor is squared below: at 1/60 s k is 0.067, so 0.87
    // of the velocity stays. Without the cap at 1, a frame longer than a quarter second would
    // start raising the factor again.
    float k = 0.5f * kDamping * gUpdateTimeDelta;
    k = k < 1.0f ? k : 1.0f;
    pZu->SetDesiredVelocity(pZu->velocity * ((1.0f - k) * (1.0f - k)), 540000.0f);
    slideMachine.Update(this);
}

void ZuSlideState::Transition() {
    Zu* zu = pZu;
    const bool slow = zu->velocity.Dot() < kSlowSpeedSq;
    PXInput* in = zu->GetInput();
    const bool stick = in && in->leftStickMagnitude != 0.0f;
    if (zu->TryChangeState(slow && stick, Zu::STATE_MOVE, nullptr, false) ||
        zu->TryChangeState(slow && !stick, Zu::STATE_IDLE, nullptr, false) || zu->LandToWaterTransition() ||
        zu->AnyToGrindRailTransition()) {
        return;
    }
    zu->TryChangeState(!zu->OnFloor(), Zu::STATE_FALL, nullptr, false);
}
