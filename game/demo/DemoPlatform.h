// The demo level's moving platform, until the game's own platforms come: a
// framework prop of its model (a slab whose hidden "C_" sub-object is its
// collision, a dynamic item owned by the prop, so a character standing on
// it finds it as its floor's prop and rides it) that shuttles back and
// forth along its own waypoints and carries its riders through a platform
// object.
//
// Placement keys (lengths in the level's unit):
//   path { waypoint = x y z ... }   2 to MAX_WAYPOINTS points, the slab's
//                                   origin at each; the first is where it starts
//   speed = s                       the mean speed along the path (default 200)
// The slab eases out of each end and into the other (a half cosine over
// the whole run), so it stops gently and turns round. A path of fewer than
// two points, or of no length, is logged and the slab stands still at its
// placement.
#pragma once

#include "framework/PXProp.h"
#include "game/actors/PlatformObject.h"

class DemoPlatform : public PXProp {
public:
    enum { MAX_WAYPOINTS = 8 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The platform object over the model's matrix and the prop's collision
    // record; the path checked.
    void LoadDone() override;
    // Back at the start of its run, at rest.
    void Reset() override;
    // Each frame one move along the path, bracketed so the riders follow.
    void Update() override;
    // The framework prop's draw; the slab casts the level's shadow.
    void Draw() override;
    // 205 is answered with the position (a platform may ride another); 126
    // to 128 go to the platform object.
    void Message(QEMessage* message) override;
    // Lets its riders go first.
    void Deinit() override;

    // Where the slab stands after t seconds of its run.
    QEVector3 PositionAt(float t) const;
    // Seconds from one end to the other; 0 when it does not move.
    float RunTime() const { return speed > 0.0f && length > 0.0f ? length / speed : 0.0f; }

    PlatformObjectDesc platformDesc;
    PlatformObject platform;
    QEVector3 waypoints[MAX_WAYPOINTS];
    s32 waypointCount;
    f32 length; // along the waypoints
    f32 speed;
    f32 time; // seconds into the run, forth and back
    bool bPlatformUp;
};

QEProp* DemoPlatform_Create(QEPropDescriptor* descriptor);
