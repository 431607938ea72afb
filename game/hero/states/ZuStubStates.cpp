#include "game/hero/states/ZuStubStates.h"

#include "game/hero/Zu.h"

void ZuAirStubState::Transition() { pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false); }

void ZuDeathStubState::Transition() { pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false); }
