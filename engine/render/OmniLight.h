// Omni (point) lights: a pool of 32 that answers which lights reach a
// sphere. Drawing code applies what it finds (model drawing loads up to
// four into hardware lights 3 to 6; grass adds CalculateColor).
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class OmniLight {
public:
    void SetPosition(const QEVector3& p) { position = p; }
    void SetColor(const QEVector4& c) { colour = c; }
    // Sets the range with its square and reciprocals.
    void SetRange(f32 r);
    // Sets or clears the enabled flag, keeping totalEnabled in step.
    void Enable(bool bOn);
    // The light's contribution at a surface point with a unit normal; both
    // faces are lit. Alpha is 1.
    QEVector4 CalculateColor(const QEVector3& point, const QEVector3& normal);

    static s32 totalEnabled;

    QEVector4 colour;
    QEVector3 position;
    f32 range;
    f32 rangeSquared;
    f32 recipRange;
    f32 recipRangeSquared;
    u8 bEnabled;
};

enum { OMNILIGHT_POOL_SIZE = 32 };

void OmniLight_InitModule();
// Frees the pool (tests restart the module).
void OmniLight_DeinitModule();
// A cleared record, or null when all 32 are in use.
OmniLight* OmniLight_Create();
// A pointer not in use is ignored, apart from its enabled flag.
void OmniLight_Destroy(OmniLight* light);
// Returns the previous value; while set, every search reports no light.
bool OmniLight_SuspendAll(bool bSuspend);
// A light qualifies when enabled and its distance to centre is below
// radius + range.
bool OmniLight_IsLit(const QEVector3& centre, float radius);
// The qualifying light nearest to the current view's camera (the earlier
// in pool order on a tie), or null.
OmniLight* OmniLight_FindNearest(const QEVector3& centre, float radius);
// Up to max qualifying lights, nearest to the camera first; returns the
// count.
int OmniLight_FindNearestGroup(const QEVector3& centre, float radius, OmniLight** out, int max);
