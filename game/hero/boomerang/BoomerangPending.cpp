// Boomerang operations that later work builds (the steered, lash,
// multi-target and straight flights and the steering camera), as no-op
// bodies so that the boomerangs link meanwhile. Each body moves out of
// this file when it is built; a body built twice fails the link.
#include "game/hero/boomerang/Boomerang.h"

void Boomerang::UpdateCameraInfo() {}

// The steered, lash, multi-target and straight flights.
void Boomerang::SetNodesControllable(QEVector3*, QEVector3*) {}
void Boomerang::SetNodesLashable(QEVector3*, QEVector3*) {}
void Boomerang::SetNodesMultiTarget(QEVector3*, QEVector3*) {}
void Boomerang::SetNodesStraightPath(QEVector3*, QEVector3*) {}
void Boomerang::UpdateControllableFired() {}
void Boomerang::UpdateLashableFired() {}
void Boomerang::UpdateMultiTargetFired() {}
void Boomerang::UpdateStraightPathFired() {}
