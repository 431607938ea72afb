// What the friends ask of the cutscene system, filled at start-up by
// Friends_Install (tests fill it with a spy).
#pragma once

class QEProp;

struct FriendServices {
    // Starts cutscene number (no mission name) for requester, which is told
    // 123 when it stops. False when it did not start.
    bool (*PlayCutscene)(int number, QEProp* requester);
};

extern FriendServices gFriendServices;

// Whether the screen mask is closing, held or opening.
bool ScreenMaskActive();
