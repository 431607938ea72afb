/*
 * Passes calls straight to the bound hero, so answers reflect its state at the moment of the call
 * and nothing is cached. Calls with plain names reach the hero itself, mostly through its virtual
 * methods, so a derived hero's overrides apply. Calls prefixed Hero_ go through the hero's own
 * forwarders, which choose between hero and mech. pHero is used without a null check, so it must
 * point to a live hero whenever a call is made.
 */
#include "game/hero/HeroInterface.h"

#include "game/camera/PXCamera.h"
#include "game/hero/Hero.h"

// The conversion to QEProp needs the full Hero class, hence the include above.
QEProp* HeroInterface::GetProp() { return pHero; }
void HeroInterface::Message(QEMessage* message) { pHero->Message(message); }
void HeroInterface::Update() { pHero->Update(); }
void HeroInterface::Enable() { pHero->Enable(); }
void HeroInterface::Disable() { pHero->Disable(); }
float HeroInterface::GetCollideRadius() { return pHero->GetCollideRadius(); }
QEVector3 HeroInterface::GetCollideCentre() { return pHero->GetCollideCentre(); }
u32 HeroInterface::GetCollisionIgnoreMaterials() { return pHero->GetCollisionIgnoreMaterials(); }
QECollisionInfo* HeroInterface::GetCollisionInfo() { return pHero->GetCollisionInfo(); }
// Counts segments, whereas the current value counts units. The built-in records have one unit per
// segment, so a full health meter gives 4 and 4; with two units per segment it would give 4 and 8.
int HeroInterface::GetMaxHealth() { return pHero->GetHealth()->GetInfo()->numSegments; }
int HeroInterface::GetCurrentHealth() { return pHero->GetHealth()->GetInfo()->current; }
PXInput* HeroInterface::GetInput() { return pHero->GetInput(); }
// Reads the hero's input flag directly; IsActive below asks the concrete hero instead, so the two
// can differ.
bool HeroInterface::IsInputActive() { return pHero->bActive != 0; }
QEProp* HeroInterface::GetCamera() { return pHero->GetCamera(); }
void HeroInterface::UpdateCameraInfo(const QEVector3& pos) { pHero->UpdateCameraInfo(pos); }
bool HeroInterface::IsActive() { return pHero->IsActive(); }
bool HeroInterface::IsAttackable() { return pHero->IsAttackable(); }
bool HeroInterface::IsInvincible() { return pHero->IsInvincible(); }
bool HeroInterface::IsSpawning() { return pHero->IsSpawning(); }
bool HeroInterface::IsDieing() { return pHero->IsDieing(); }
bool HeroInterface::IsRespawning() { return pHero->IsRespawning(); }
bool HeroInterface::IsWarping() { return pHero->IsWarping(); }
bool HeroInterface::IsInFirstPerson() { return pHero->IsInFirstPerson(); }
bool HeroInterface::InAir() { return pHero->InAir(); }
bool HeroInterface::IsInWater() { return pHero->IsInWater(); }
bool HeroInterface::IsBiting() { return pHero->IsBiting(); }
bool HeroInterface::IsOnVehicle() { return pHero->IsOnVehicle(); }
QEProp* HeroInterface::OnProp() { return pHero->OnProp(); }
QEVector3 HeroInterface::GetHeadPos() { return pHero->GetHeadPos(); }
float HeroInterface::GetCollectHeight() { return pHero->GetCollectHeight(); }
float HeroInterface::GetExclamationYOffset() { return 2.0f * pHero->GetCollideRadius() * 1.5f; }
bool HeroInterface::CollidingWithSphere(const QEVector3& centre, float radius) {
    return pHero->CollidingWithSphere(centre, radius);
}
void HeroInterface::Hide() { pHero->Hide(); }
void HeroInterface::Show() { pHero->Show(); }
Radizu* HeroInterface::GetPowerRadizu() { return pHero->GetPowerRadizu(); }
// From here the answer may come from the mech: while one is ridden, Hero_Message reaches it,
// whereas Message above still goes to the hero.
QEProp* HeroInterface::Hero_GetPropPtr() { return pHero->Hero_GetPropPtr(); }
QEVector3 HeroInterface::Hero_GetCollideCentre() { return pHero->Hero_GetCollideCentre(); }
QECollisionInfo* HeroInterface::Hero_GetCollisionInfo() { return pHero->Hero_GetCollisionInfo(); }
bool HeroInterface::Hero_IsInvincible() { return pHero->Hero_IsInvincible(); }
void HeroInterface::Hero_Message(QEMessage* message) { pHero->Hero_Message(message); }
bool HeroInterface::Hero_CollidingWithSphere(const QEVector3& centre, float radius) {
    return pHero->Hero_CollidingWithSphere(centre, radius);
}
float HeroInterface::Hero_GetCollideRadius() { return pHero->Hero_GetCollideRadius(); }
