// The lock-on marker until the effects area's own lands (row
// "CLS_LockOnTarget"): a small square that faces the camera, drawn after
// the level at the point the camera's lock-on shows it (following it while
// it moves), and nothing while hidden. It shrinks out at once. Main thread
// only.
#pragma once

#include "engine/core/QEMatrix.h"
#include "game/camera/LockOnTarget.h"

class StandInLockOnTarget : public LockOnTarget {
public:
    // Width and height of the square in world units until a size is given.
    static const float kSize;

    // The base's, hidden at the origin on a matrix of its own, drawn very
    // last and never updated.
    void Init() override;
    // The square of size times scale (kSize when not positive) at *base +
    // offset; the flags and the zoom are not drawn.
    void Start(QEVector3* base, const QEVector3& offset, float size, bool flagA, bool flagB, bool flagC, bool zoomIn,
               float scale) override;
    void Stop(bool bAtOnce) override;
    void Draw() override;

    bool IsShown() const { return bShown != 0; }

private:
    Matrix matrix;
    const QEVector3* pBase = nullptr;
    QEVector3 offset = {};
    f32 size = 0.0f;
    u8 bShown = 0;
};

QEProp* StandInLockOnTarget_Create(QEPropDescriptor* descriptor);
