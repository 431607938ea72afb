// Boomerang operations that later work builds (the throw and the flights,
// the trail, colour and element particles, the opals, the steering
// camera), as no-op bodies so that the boomerangs link meanwhile. Each
// body moves out of this file when it is built; a body built twice fails
// the link.
#include "game/hero/boomerang/Boomerang.h"

bool Boomerang::Fire(QEVector3* dir, QEVector3* target) { return false; }

void Boomerang::InitFired() {}

void Boomerang::UpdateFired() {}

void Boomerang::UpdateParticleEffect() {}

void Boomerang::UpdateTrail() {}

void Boomerang::UpdateColor() {}

void Boomerang::SendOpalCollectMessage() {}

void Boomerang::UpdateCameraInfo() {}
