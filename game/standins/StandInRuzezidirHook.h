// RuzezidirHook ("CLS_RuzezidirHook"): a point the lash boomerang locks on.
// It answers the boomerang's target request (79) with its position and
// itself while it is free; the swinging hero clears the free flag and sets
// it again when it lets go (through the hero's hook neighbour). Descriptor
// key "bWarpHook": a warp hook, taken only by a kind with "warp", reels
// the hero in. Type words "Prop Hook" list it for the request.
#pragma once

#include "game/props/base/GameProp.h"

class RuzezidirHookDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    bool bWarpHook = false;
};

class RuzezidirHook : public GameProp {
public:
    void Init() override;
    void Message(QEMessage* msg) override;

    u8 bFree = 1;
};

// Fills the hero's hook neighbour.
void StandInRuzezidirHook_Install();
