// At most three subtitle lines, taken from the actors' voice bars: a bar
// that starts takes the next of three slots in turn and clears its slot when
// it ends (even when a later bar took it over meanwhile). The game draws the
// slots below the line count.
#pragma once

#include "platform/types.h"

class PXTP_ActorList;

class PXTP_Subtitles {
public:
    enum { SLOTS = 3 };

    void Init();
    // Before the actors are updated, every playing step.
    void Update(PXTP_ActorList* actors, int frame);

    s32 lineCount = 0; // one more than the highest occupied slot
    s32 nextSlot = 0;
    const char* slots[SLOTS] = {};
};
