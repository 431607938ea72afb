// Tables of animation and event names bound to an animation script once,
// then answered by index: which named events fired in the last frame step
// (a bit set), which animation stands at an index. The names are static
// tables of the owner. Main thread only.
#pragma once

#include "platform/types.h"

struct QEAnim;
class QEAnimScript;

struct AnimEventEntry {
    const char* name;
    const char* event; // the script's event of that name (code events), or null
};

struct AnimEventDesc {
    // Binds every entry to the script's event of its name (null when the
    // script has none).
    void Init(AnimEventEntry* table, int n, QEAnimScript* script);

    AnimEventEntry* entries;
    s32 count;
};

class AnimEventManager {
public:
    void Init(AnimEventDesc* d);
    // Once per frame after the script advanced: previous = raised; raised =
    // bit i for each of the first 32 entries whose event was crossed in the
    // last frame step.
    void Update(QEAnimScript* script);
    bool IsRaised(int i) const { return i >= 0 && i < 32 && ((raised >> i) & 1); }

    AnimEventDesc* desc;
    u32 raised;
    u32 previous;
};

struct AnimEntry {
    const char* name;
    QEAnim* anim; // null when the script has no such animation
};

struct AnimManager {
    void Init(AnimEntry* table, int n, QEAnimScript* script);
    // The animation of an entry of the owner's own table (index below count).
    QEAnim* GetAnim(int index) const { return entries[index].anim; }

    AnimEntry* entries;
    s32 count;
};
