// Hero operations that later work builds, as no-op bodies so that the hero
// links meanwhile. Each body moves out of this file when it is built; a
// body built twice fails the link.
#include "game/hero/Zu.h"

void ZuRotation::Init(Model* model, int n) {}

void ZuRotation::ResetPYR() {}

QEProp* Zu::OnProp() { return nullptr; }

void Zu::SetUpCollisionObject() {}

void Zu::UpdateCameraInfo() {}

void Zu::SetupCamera() {}

void Zu::ColorZuFromGround(float amount) {}

void Zu::InitClothCollision() {}

void Zu::ResetClothCollision() {}

void Zu::DeinitClothCollision() {}

u32 Zu::GetFloorID() { return 0; }

bool Zu::InWater(float* depth, int* types) { return false; }

void Zu::AddFootEffect(bool left, bool soft, float* strength) {}

void Zu::BridgeHit(float lateral, float strength) {}
