// A player hero of the default type for the hero's benchmarks: loaded on
// the scene's collision, reset and idle. False without its collision
// object.
#pragma once

#include "game/hero/Zu.h"

inline bool BenchZu_Start(ZuDescriptor* type, Zu* zu) {
    type->Init();
    type->LoadDone();
    zu->pDescriptor = type;
    zu->Init();
    zu->CreateGeometry();
    zu->LoadDone();
    zu->Reset();
    zu->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    return zu->pCollisionObject != nullptr;
}
