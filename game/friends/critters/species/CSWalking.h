// What the walking species (compies, generic walkers, tumbleweeds) share:
// every change of direction is a turn toward the next target first, then
// the next state with its own block, keeping the turn's target.
#pragma once

#include "game/friends/critters/CSCritter.h"

// Within this angle of straight ahead a turn is skipped.
constexpr float kCSTurnSkipAngle = 0.1f;

// The turn's block and target: the given one, or a new point when it is
// the zero vector.
inline void CSWalking_AimTurn(CSCritter* critter, CSCritterMovementSettings* block, const QEVector3& target) {
    critter->movement.SetSettings(block);
    const bool bNewPoint = target.x == 0.0f && target.y == 0.0f && target.z == 0.0f;
    critter->movement.SetTarget(bNewPoint ? critter->GenerateInnerPosition(true) : target);
}

inline bool CSWalking_TurnSkipped(float angle) { return angle > -kCSTurnSkipAngle && angle < kCSTurnSkipAngle; }

// One step of a turn: done when the turn block arrives or the critter
// already faces its target.
inline bool CSWalking_TurnDone(CSCritter* critter) {
    return critter->movement.Update(critter, &critter->matrix) ||
           CSWalking_TurnSkipped(critter->GetTurnAngleToTarget());
}
