// Hero operations that later work builds, as no-op bodies so that the hero
// links meanwhile. Each body moves out of this file when it is built; a
// body built twice fails the link. Bodies that answer give what a hero
// without that work would: no contact, no water, no target, false.
#include "game/hero/Zu.h"


// Opal magnet and fireflies.
void ZuOpalMagnet::Init(Matrix* heroMatrix) {}
void ZuOpalMagnet::Deinit() {}
void ZuOpalMagnet::LoadDone() {}
void ZuOpalMagnet::Resolve() {}
void ZuOpalMagnet::Reset() {}
void ZuOpalMagnet::Activate() {}
bool ZuOpalMagnet::IsActive() { return false; }
void ZuOpalMagnet::Update(float lift) {}
float ZuOpalMagnet::GetCurrentRange() { return 500.0f; }
void ZuFlies::Init() {}
void ZuFlies::Deinit() {}
void ZuFlies::Resolve(Matrix* heroMatrix) {}
void ZuFlies::Enable() {}
void ZuFlies::Disable() {}
void ZuFlies::Update(float lift) {}

// Collision object, movement physics, platforms and safe positions.


// Boomerang throw control.
void Zu::EnableRangCollision() {}
// Needs the held kind's stones.
bool Zu::IsInvisible() { return false; }

// Effects, cloth spheres and lighting.
void Zu::InitClothCollision() {}
void Zu::ResetClothCollision() {}
void Zu::DeinitClothCollision() {}
void Zu::EnableClothCollision(bool on) {}
void Zu::UpdateClothCollision() {}
void Zu::SpawnSplash(QEVector3* previousPos, float depth) {}
void Zu::DisplayGeneralParticles() {}
void Zu::SetWarpFlowerLaunch() {}
void Zu::SetWarpFlowerLand() {}
void Zu::SetPieBonusCollected() {}
void Zu::UpdateParticleEffects() {}
void Zu::EmitNoDamage(QEVector3 pos) {}
void Zu::EmitHit(QEVector3 pos) {}
void Zu::SetLighting() { Hero::SetLighting(); }

// Built with this file's neighbours below, until their own files hold them.
