// The lock-on marker as the camera sees it: a prop made by name
// ("LockOnTarget") when the camera loads, shown on the current lock-on
// target and hidden when there is none or a state does not want it. The
// effects area supplies the class that draws it; this base draws nothing.
// Main thread only.
#pragma once

#include "engine/core/QEProp.h"
#include "engine/core/QEVector.h"

class LockOnTarget : public QEProp {
public:
    // Shows the marker at *base + offset, following *base while shown (the
    // caller keeps it alive until Stop); size in world units, zoomIn lets it
    // grow in, scale multiplies it. The three flags are the reticle's own
    // options; the camera sets all of them. A shown marker starts again.
    virtual void Start(QEVector3* base, const QEVector3& offset, float size, bool flagA, bool flagB, bool flagC,
                       bool zoomIn, float scale);
    // Hides it: at once, or shrinking out when not bAtOnce. A hidden marker
    // stays hidden.
    virtual void Stop(bool bAtOnce);
};
