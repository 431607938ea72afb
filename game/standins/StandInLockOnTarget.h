// The lock-on marker until the effects area's own lands (row
// "CLS_LockOnTarget"): a small square that faces the camera, drawn after
// the level at the place the camera's lock-on shows it, and nothing while
// hidden. Main thread only.
#pragma once

#include "engine/core/QEMatrix.h"
#include "game/camera/LockOnTarget.h"

class StandInLockOnTarget : public LockOnTarget {
public:
    // Width and height of the square in world units.
    static const float kSize;

    // The base's, hidden at the origin on a matrix of its own, drawn very
    // last and never updated.
    void Init() override;
    void Start(const QEVector3& pos) override;
    void Stop() override;
    void Draw() override;

    bool IsShown() const { return bShown != 0; }

private:
    Matrix matrix;
    u8 bShown = 0;
};

QEProp* StandInLockOnTarget_Create(QEPropDescriptor* descriptor);
