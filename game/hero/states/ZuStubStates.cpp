#include "game/hero/states/ZuStubStates.h"

#include "game/hero/Zu.h"

void ZuLandStubState::Transition() { pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false); }

void ZuAirStubState::Transition() {
    if (!pZu->AirToWaterTransition()) {
        pZu->TryChangeState(pZu->OnFloor(), Zu::STATE_IDLE, nullptr, false);
    }
}
