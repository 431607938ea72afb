// Push-out: moves a sphere centre out of the contact planes of a sphere
// query until its clearance from each reaches a wanted radius, along
// directions that keep it equally far from the planes that limit it (one,
// two or three of them), as the centre of the largest sphere that fits a
// corner is found. Main thread only; nothing is allocated.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEVector.h"

enum { TOOLS_MAX_PUSHOUT = 30 };

// One contact plane. A QECollisionResult begins with the same two fields.
struct PushOutResult {
    QEVector3 point;
    QEVector3 normal; // unit
};

// Moves pos so that its clearance ((pos - point) . normal) from every
// contact reaches radius * scale where it can, never by more than the
// clearance reached. used[i]: whether result i became a plane (false when
// it repeats an earlier hit point exactly). count at most TOOLS_MAX_PUSHOUT.
void Tools_PushOut(QECollisionResult* results, QEVector3& pos, int count, float radius, bool* used, float scale);
// Backs pos away from the triangle of the listed contact nearest to it
// (index into results in closest; -1, pos unchanged, with none): when its
// distance from that triangle's plane is below radius * scale, pos moves
// along the plane's normal by the part (1 - distance / (radius * scale)).
void Tools_PushAway(QECollisionResult* results, QEVector3& pos, int count, float radius, bool* used, int& closest,
                    float scale);
