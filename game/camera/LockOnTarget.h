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
    // Shows the marker at pos (world space); a shown marker moves there.
    virtual void Start(const QEVector3& pos);
    // Hides it; a hidden marker stays hidden.
    virtual void Stop();
};
