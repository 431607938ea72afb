/*
 * Asks for Idle without any condition each time Transition runs.
 */
#include "game/hero/states/ZuStubStates.h"

#include "game/hero/Zu.h"

void ZuLandStubState::Transition() { pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false); }

