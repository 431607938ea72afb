// The lock-on marker as the camera sees it: a prop made by name
// ("LockOnTarget") when the camera loads, shown on the current lock-on
// target and hidden when there is none or a state does not want it. The
// effects area supplies the class that draws it (LockOnTarget); this base
// draws nothing.
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class LockOnTargetBase : public QEProp {
public:
    // Shows the marker at *tracked + offset, following *tracked while shown
    // (the caller keeps it alive until Stop), moved cameraPush toward the
    // camera; snap shows it locked at once instead of zooming in; size is
    // the reticle's (shared by its type). A shown marker starts again only
    // with restart.
    virtual void Start(QEVector3* tracked, const QEVector3& offset, float cameraPush, bool usePlayerMaterial,
                       bool drawIn3D, bool restart, bool snap, float size);
    // Hides it: at once, or shrinking out when not immediately. A hidden
    // marker stays hidden.
    virtual void Stop(bool immediately);
};
