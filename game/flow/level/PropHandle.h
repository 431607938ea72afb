// A prop held across chunk streaming: its address with the id and chunk
// slot it had when it was set. Get gives the prop only while the pointer is
// still its own: not in freed chunk memory, in a slot that is worked on or
// ready, and (with the prop resolver up) still resolving to the same id.
// A prop without an id that is taken down inside a live chunk cannot be
// told apart: such props let go of what they hold in their Deinit.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "platform/types.h"

struct PropHandle {
    void Set(QEProp* prop);
    void Clear() { Set(nullptr); }
    QEProp* Get() const;
    // Compares addresses only: the prop is not read.
    bool Holds(const QEProp* prop) const { return pProp == prop; }

    QEProp* pProp;
    s32 id;
    s32 chunkIndex;
};
