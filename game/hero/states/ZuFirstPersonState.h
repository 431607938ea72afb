// State 8, "FirstPerson": while the first-person control is held the
// camera looks from the hero's eyes, the model is hidden, the boomerang
// sight shows and the hero turns with the camera, standing still. The
// medium stays the one the hero had. Throwing stays allowed and aims by
// the view.
#pragma once

#include "game/hero/ZuState.h"

class ZuFirstPersonState : public ZuState {
public:
    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    void Transition() override;
    // The control released, the floor lost on land, or a screen mask
    // closing, held or opening.
    bool CheckExitConditions();

    u8 bExit = 0;
};
