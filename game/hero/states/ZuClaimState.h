// State 12, "Claim": the short celebration in which the hero takes hold
// of a collectable that asked to be claimed. The collection screen shows,
// the hero turns to the camera and plays a claim clip (by medium, and on
// land by the held kind), and guides the collectable with its hand (the
// CLAIM node) until the clip ends. Movement stays with the player until
// the hero stands on a floor.
#pragma once

#include "game/flow/level/PropHandle.h"
#include "game/hero/ZuState.h"

class ZuClaimState : public ZuState {
public:
    enum {
        ANIM_CLAIM_WATER_FIRST = 76, ANIM_CLAIM_WATER_END = 81, ANIM_CLAIM_LAND_FIRST = 81, ANIM_CLAIM_LAND_SAFE = 83,
        ANIM_CLAIM_LAND_END = 86,
    };

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    void Transition() override;
    void ProcessAnimEvent(u32 event) override;

    // The collectable being claimed, while it still resolves.
    QEProp* GetCollectable() const { return collectable.Get(); }

    u8 bRestoreInput = 0;
    // Held by handle: its chunk may go while the hero claims it.
    PropHandle collectable = {};

private:
    void TakeMovement();
    void Control(int state, float lift);
};
