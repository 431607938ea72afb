// A stand-in for the walking mech's weapons until the mech's own area
// lands: on "FunctionOn" (268) it sends its target ("targetID") a punch of
// its "punchType" (the weapon type), struck at the target's position.
// Level data wires a switch or an event to it to try the props that only
// the mech's weapons move (3 freezing, 4 and 5 the charging and flame
// weapons, 7 gravity, 11 heavy).
#pragma once

#include "game/props/base/GameProp.h"

class StandInMechPunch : public GameProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Message(QEMessage* message) override;

    // The punch to the target now; false when the id resolves to nothing.
    bool Fire();

    s32 targetID;
    s32 punchType;
};
