// The grind rail ("CLS_GrindRail") until traversal's own lands: a rail of
// up to 16 "waypoint" lines (world points) made a waypoint spline, with
// the keys "radius" (the rider's feet above it, default 0), "leanAmount"
// (default 400), "doubleDirection" (ridden both ways, default false),
// "bLooping" (a closed loop: the first waypoint again at the end, default
// false) and "usable" (default true). It has no collision items: a hero
// coming down within 60 of the rail is asked to ride it (344), and not
// again until it has been off the rail for half a second.
#pragma once

#include "framework/PXSpline.h"
#include "game/hero/HeroNeighbours.h"
#include "game/props/GameProp.h"

class GrindRail : public GameProp {
public:
    enum { MAX_WAYPOINTS = 16 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;

    // The hero's neighbour entries for rails.
    static void Install();

    QEVector3 waypoints[MAX_WAYPOINTS] = {};
    s32 numWaypoints = 0;
    HeroGrindRailInfo info = {};
    PXUniformSpline spline;
    u8 bHasSpline = 0;
    u8 bUsable = 1;
    u8 bCollision = 1; // off while the hero rides it
    f32 armedAt = 0.0f; // the game time from which it takes a rider again
};
