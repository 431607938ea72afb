// The demo level's collision-driven effects: a crate in the meadow that
// bursts with the level's explosion into its "f_" fragments every few
// seconds and comes back whole (PXShatter), a tilted box that drops onto the meadow, tumbles and settles
// (PXRigidBody, its corners against the ground below them), dropped again
// every few seconds, and the blob shadows under the balls
// (PXDropShadow, drawn at once under each ball as it draws, shrinking as it
// rises).
//
// Main thread only; while the level's scenery (DemoScenery) runs.
#pragma once

#include "engine/core/math/QEVector.h"

class PXRigidBody;

void DemoBreakable_Start();
// Places the crate once the meadow's ground is there, then breaks it on
// its timer.
void DemoBreakable_Update();
void DemoBreakable_Stop();
// The crate while it is whole (PXShatter_Draw draws it in flight).
void DemoBreakable_Draw();
// A blob shadow on the ground at groundY under a ball whose base is at
// base: smaller and fainter the higher the ball.
void DemoBreakable_BallShadow(const QEVector3& base, float groundY);
// Times the crate has broken (for the run test).
int DemoBreakable_GetBreakCount();
// The dropped box's body, null before it is first dropped; seconds since
// its last drop.
const PXRigidBody* DemoBreakable_GetBox(float* sinceDrop);
