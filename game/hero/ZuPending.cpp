// Hero operations that later work builds, as no-op bodies so that the hero
// links meanwhile. Each body moves out of this file when it is built; a
// body built twice fails the link. Bodies that answer give what a hero
// without that work would: no contact, no water, no target, false.
#include "game/hero/Zu.h"

// Node turning (movement physics).
void NodeHelper::Init(Model* model, int n) {}
void NodeHelper::SetPYR(const QEVector3& angles) {}
void ZuRotation::Init(Model* model, int n) {}
void ZuRotation::RotateTowards(float pitch, float yaw, float roll, float rate) {}
void ZuRotation::PitchTowards(const QEVector3& dir, float rate) {}
void ZuRotation::PitchTowards(float pitch, float rate) {}
void ZuRotation::YawTowards(const QEVector3& dir, float rate) {}
void ZuRotation::YawTowards(float yaw, float rate) {}
void ZuRotation::RollTowards(float roll, float rate) {}
void ZuRotation::ResetPYR() {}

// Opal magnet, fireflies and the hero's sounds.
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
void ZuSoundPlayer::Init() {}
void ZuSoundPlayer::Deinit() {}
void ZuSoundPlayer::Message(QEMessage* msg) {}
void ZuSoundPlayer::Update() {}
void ZuSoundPlayer::FadeIn(int slot) {}
void ZuSoundPlayer::FadeOut(int slot) {}
void ZuSoundPlayer::SetSpeed(int slot, float speed) {}
bool ZuSoundPlayer::SoundIsPlaying(int slot) { return false; }
bool ZuSoundPlayer::SoundIsFadingIn(int slot) { return false; }
bool ZuSoundPlayer::SoundIsFadingOut(int slot) { return false; }

// Collision object, movement physics, platforms and safe positions.
QEProp* Zu::OnProp() { return nullptr; }
void Zu::SetUpCollisionObject() {}
void Zu::CollisionPushOut() {}
void Zu::PositionFromCollision() {}
PXInput* Zu::GetInput() { return Hero::GetInput(); }
void Zu::SetDesiredVelocity(const QEVector3& desired, float maxAccel) {}
void Zu::SetDesiredVelocityHoriz(const QEVector3& desired, float maxAccel) {}
void Zu::SetDesiredVelocityVectical(float vy, float maxAccel) {}
void Zu::SetForce(const QEVector3& force, float maxAccel) {}
QEVector3 Zu::ApplyPhysics(QEVector3 force) { return force; }
QEVector3 Zu::ApplySlipperyPhysics(QEVector3 force) { return force; }
QEVector3 Zu::ApplyEdgePhysics(QEVector3 force) { return force; }
void Zu::SetDeltaPos(const QEVector3& delta) { displacement = displacement + delta; }
void Zu::UpdateMovement() {}
void Zu::UpdateRoll() {}
void Zu::CheckForEdge() {}
QEVector3 Zu::ClipVelToEdge(const QEVector3& step) { return step; }
u32 Zu::GetFloorID() { return 0; }
u32 Zu::GetWallID() { return 0; }
bool Zu::TestFloorID(u32 mask) { return false; }
bool Zu::TestWallID(u32 mask) { return false; }
bool Zu::SlipTest() { return false; }
bool Zu::CanBeHeard() { return false; }
bool Zu::InWater(float* depth, int* types) { return false; }
bool Zu::ShouldFallDive(bool* harmfulWater) { return false; }
bool Zu::WaterTooCloseBelow() { return false; }
QEVector3 Zu::InternalGetCollideCentre() { return GetCollideCentre(); }
float Zu::GetJoyYaw() { return GetYaw(); }
QEVector3 Zu::GetJoyDir() { return QEVector(0.0f, 0.0f, 0.0f); }
QEVector3 Zu::CalcTurnDir(float turnRate) { return QEVector(0.0f, 0.0f, -1.0f); }
void Zu::RotateYawTowards(float yaw, float rate) {}
void Zu::PlatformAttach(QEProp* platform, QECollisionInfo* info) {}
void Zu::PlatformDetach() {}
void Zu::PlatformUpdate() {}
RopeBridge* Zu::OnRopeBridge() { return nullptr; }
void Zu::BridgeHit(float lateral, float strength) {}
void Zu::Teleport(const QEVector3& pos, int mode) {}
void Zu::TeleportEffects(const QEVector3& offset, Matrix* oldMatrix) {}
void Zu::StableReposition(const QEVector3& pos, float yaw, bool resetCamera, bool changeState) {}
void Zu::UpdateScreenMask() {}
void Zu::SetLastSafePos(const QEVector3& pos) {}
void Zu::UpdateLastSafePos() {}
void Zu::CheckForKnockBack(ContextInfo& hits, float amount) {}

// The gauntlet's messages.
void ZuDescriptor::SetGauntletEnabled(bool on) {}

// Damage.
bool Zu::Hurt(HurtMessage* msg) { return false; }
bool Zu::DealDamage(float amount, bool giveInvincibility, bool ignoreInvincible, HurtMessage* msg) { return false; }
bool Zu::IsBlocking() { return false; }
void Zu::UpdateAttackRequest() {}
void Zu::UpdateBattleHud() {}
void Zu::UpdateVorrachGlow() {}
void Zu::TurnBattleHudOn(bool animated) {}
void Zu::TurnBattleHudOff(bool animated) {}

// Mediums and their transitions.
void Zu::LandMediumEnter() {}
void Zu::LandMediumExit() {}
void Zu::LandMediumUpdate() {}
void Zu::WaterMediumEnter() {}
void Zu::WaterMediumExit() {}
void Zu::WaterMediumUpdate() {}
void Zu::UnderWaterMediumEnter() {}
void Zu::UnderWaterMediumExit() {}
void Zu::UnderWaterMediumUpdate() {}
void Zu::AirMediumEnter() {}
void Zu::AirMediumExit() {}
void Zu::AirMediumUpdate() {}
bool Zu::LandToWaterTransition() { return false; }
bool Zu::LandToAirTransition(bool canJump) { return false; }
bool Zu::AirToWaterTransition() { return false; }
bool Zu::AirToLandTransition() { return false; }
bool Zu::AnyToGrindRailTransition() { return false; }
bool Zu::AnyToCloseCombatTransition() { return false; }
bool Zu::LandToClimbTransition() { return false; }
bool Zu::AirToClimbTransition() { return false; }
bool Zu::AnyToFirstPersonTransition() { return false; }
bool Zu::LavaTransition() { return false; }
void Zu::ResetDrownTimer() {}

// Boomerang throw control.
bool Zu::HandleInput(InputController* controller) { return false; }
void Zu::CheckForBoomerangThrow() {}
bool Zu::CanSpinThrow() { return false; }
void Zu::DoDodgySidewaysThrowCode() {}
bool Zu::CanUseBoomerangSelectionScreen() { return false; }
void Zu::EnableRangCollision() {}
QEProp* Zu::GetRangTargetProp() { return nullptr; }
float Zu::GetRangTargetRange() { return 0.0f; }
void Zu::SetRangTargetRange(float range) {}
float Zu::GetRangTargetScope() { return 0.0f; }
void Zu::SetRangTargetScope(float scope) {}
float Zu::GetMaxTargetHeightDifference() { return 0.0f; }
void Zu::SetMaxTargetHeightDifference(float difference) {}
// Needs the held kind's stones.
bool Zu::IsInvisible() { return false; }

// Warnings, sonar and net sag.
void Zu::UpdateWarningSound() {}
void Zu::ResetWarningSound() {}
void Zu::DetermineClosestInvisibleObject(QEMessage* msg) {}
void Zu::UpdateSonarBeepSnd() {}
void Zu::UpdateNet() {}

// Effects, cloth spheres and lighting.
void Zu::ColorZuFromGround(float amount) {}
void Zu::InitClothCollision() {}
void Zu::ResetClothCollision() {}
void Zu::DeinitClothCollision() {}
void Zu::EnableClothCollision(bool on) {}
void Zu::UpdateClothCollision() {}
void Zu::AddFootEffect(bool left, bool soft, float* strength) {}
void Zu::UpdateEffects(QEVector3* previousPos) {}
void Zu::SpawnSplash(QEVector3* previousPos, float depth) {}
void Zu::UpdateShockwavePosition() {}
void Zu::DisplayGeneralParticles() {}
void Zu::SetWarpFlowerLaunch() {}
void Zu::SetWarpFlowerLand() {}
void Zu::SetPieBonusCollected() {}
void Zu::UpdateParticleEffects() {}
void Zu::EmitNoDamage(QEVector3 pos) {}
void Zu::EmitHit(QEVector3 pos) {}
void Zu::AddUnderwaterDust() {}
void Zu::SpawnBiteyBiteBiteTrail(const QEVector3& dir) {}
void Zu::SetLighting() { Hero::SetLighting(); }

// Built with this file's neighbours below, until their own files hold them.
