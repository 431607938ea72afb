// The placeholder hero until the real one lands: a Hero of row "CLS_Zu" (a
// hero type with the hero's keys, plus its sphere's "charaColRadius" and
// "charaColOffsetY" and "movementGravity") placed in the global chunk. As
// a Hero it makes its own camera ("GameCamera2", the first player's), is
// the current hero gb knows, sends its collect request and camera data
// every frame, is lit by the point lights of props near it and drawn by
// Hero_Draw. The main stick walks it at 600 units a second relative to the
// camera's move yaw, facing where it walks; the jump command (or the raw A
// button) jumps from a floor; it falls under its gravity through its own
// movement and collision objects and rides platforms by their messages
// (126 to 128). Messages 142 and 63 teleport it. Main thread only.
#pragma once

#include "game/actors/CollisionObject.h"
#include "game/actors/MovementObject.h"
#include "game/flow/level/PropHandle.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Hero.h"
#include "game/hero/HeroDescriptor.h"

class GameCameraBase;
class PXCamera;
class PXInput;

class StandInHeroDescriptor : public HeroDescriptor {
public:
    void Init() override;
    // The hero's keys, then the sphere's and the gravity.
    bool LoadLine(QEIniLine* line) override;

    f32 collisionRadius;  // "charaColRadius" (40): the registered sphere and the shadow
    f32 collisionOffsetY; // "charaColOffsetY" (40): its centre above the position
    ColObjDescriptor colObjDesc;
    MovementObjectDescriptor movementDesc; // "movementGravity" (-980)
};

class StandInHero : public Hero {
public:
    // The level draws it (Hero_Draw), not the chunk.
    void Init() override;
    // The hero's, then its collision and movement objects at the placement;
    // it becomes the hero gb knows.
    void LoadDone() override;
    // Registers its sphere with the chunk's collision manager.
    void OnPropSwapIn() override;
    // No longer the hero, off its platform, then the hero's.
    void Deinit() override;
    // Back to its placement, at rest.
    void Reset() override;
    // The nearby props stored, the hero's frame, then the player's walk and
    // jump and one movement step, the platform ride and the camera data.
    void Update() override;
    // The model (when visible) under its lights, and its blob shadow; with
    // the developer switch ("zudev"), its meter as a row of squares above
    // it, facing the camera: bright for what is left, grey for the rest.
    void Draw() override;
    // 142 and 63 teleport; 133 (play starts) puts the camera behind the
    // hero and switches on the player's camera control, auto-centre and
    // the distance by stick (1075, 1121, 1158); 126 and 129 carry it with
    // a platform, 128 drops it; 163 sets the alpha it is drawn with; 197,
    // 78, 79 and 80 are answered with the collision centre; 253/254 lock
    // and free the camera; 258/259 hold and free its movement; the rest is
    // the hero's.
    void Message(QEMessage* message) override;

    float GetCollideRadius() override { return GetType()->collisionRadius; }
    QEVector3 GetCollideCentre() override;
    u32 GetCollisionIgnoreMaterials() override { return 0x220; }
    QECollisionInfo* GetCollisionInfo() override { return &collisionInfo; }
    bool IsSpawning() override { return false; }
    bool IsDieing() override { return false; }
    bool IsRespawning() override { return false; }
    bool IsWarping() override { return false; }
    bool IsInFirstPerson() override { return bFirstPerson; }
    bool InAir() override { return !collision.HasHitFloor(); }
    bool IsInWater() override { return false; }
    bool IsActive() override { return bActive != 0; }
    QEProp* OnProp() override { return platform.Get(); }
    QEVector3 GetHeadPos() override { return GetPos() + QEVector(0.0f, kEyeHeight, 0.0f); }

    StandInHeroDescriptor* GetType() const { return (StandInHeroDescriptor*)pDescriptor; }
    // Moves it out of rock at pos, facing rot's yaw when given.
    void TeleportPos(const QEVector3& pos, const QEVector3* rot);

    static const float kWalkSpeed; // units a second at full stick
    static const float kEyeHeight; // the eye above the position in first person
    static const float kMaxFallSpeed;
    // The developer meter: its height above the position, its squares' size
    // and spacing, and the most squares it shows.
    static const float kMeterHeight;
    static const float kMeterSquare;
    static const float kMeterSpacing;
    enum { kMaxMeterSquares = 32 };

    // Set by 253 and cleared by 254 (a camera-override volume holds the
    // camera): no camera messages from the hero, and no first person.
    bool IsCameraLocked() const { return bCameraLocked; }

    MovementObject movement;
    CollisionObject collision;
    QECollisionInfo collisionInfo;
    PropHandle platform;
    GameLightHint lightHint;
    f32 cameraAlpha = 1.0f;
    bool bMovementEnabled = true;

private:
    void CameraButtons(PXInput* input, PXCamera* camera);
    void Walk(PXInput* input, PXCamera* camera);
    void Step();
    void UpdateModel();
    void PlatformUpdate();
    void PlatformDetach();
    void OnPlatformMove(QEMessage* message);
    void CastBlobShadow();
    void DrawDevMeter();
    void PlayStarts();

    bool bWasWalking = false;
    bool bWasTurning = false;
    bool bFirstPerson = false;
    bool bLockOnHeld = false;
    bool bCameraLocked = false;
};

// The walking direction (unit, on the ground) for a stick: stick up goes
// where the camera looks, projected on the ground, stick right to its
// right; without a camera up is +Z and right +X. Zero for a centred stick;
// the length is the stick's, at most 1.
QEVector3 StandInHero_WalkVector(float stickX, float stickY, const GameCameraBase* camera);
// The same read against a camera's move yaw (PXCamera::GetMoveYaw), which
// faces back from where the camera looks: stick up walks away from it.
QEVector3 StandInHero_WalkVector(float stickX, float stickY, float moveYaw);

// The placed hero, or null; its interface (the one gb is given), or null.
StandInHero* StandInHero_Get();
BaseHeroInterface* StandInHero_GetInterface();

QEPropDescriptor* StandInHero_CreateDescriptor();
QEProp* StandInHero_Create(QEPropDescriptor* descriptor);
