// Boomerang operations that later work builds (the lash flight), as no-op
// bodies so that the boomerangs link meanwhile. Each body moves out of
// this file when it is built; a body built twice fails the link.
#include "game/hero/boomerang/Boomerang.h"

void Boomerang::SetNodesLashable(QEVector3*, QEVector3*) {}
void Boomerang::UpdateLashableFired() {}
