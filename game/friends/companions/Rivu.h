// The named friend who walks with the hero: a companion that raises foot
// dust on its "LeftFoot" and "RightFoot" events (numbered 0 and 1, so its
// jumps launch on the left foot's event) and stops when the hero bumps it
// or it touches an enemy.
//
// Creation table row "CLS_Rivu". Main thread only.
#pragma once

#include "game/friends/companions/SmartFriend.h"

class RivuDescriptor : public SmartFriendDescriptor {
public:
    enum { EVENT_LEFT_FOOT = 0, EVENT_RIGHT_FOOT = 1 };
    void Init() override;
    const char* const* CodeEvents() const override;
};

class Rivu : public SmartFriend {
public:
    void PostUpdate() override;
};
