// The placeholder hero until the real one lands: a character of row
// "CLS_Zu" (a character descriptor) placed in the global chunk. It makes
// its own camera ("GameCamera2", the first player's) as it loads, tells it
// where it is every frame (hero data) and puts it behind itself as play
// starts. The main stick walks it at 600 units a second relative to the
// camera's move yaw, facing where it walks; the jump command (or the raw A
// button) jumps from a floor; gravity, landing and platform riding are the
// character base's. Messages 142 and 63 teleport it. The level draws it
// through Hero_Draw, so the chunk's prop drawing leaves it alone. While one
// is placed, gb holds its BaseHeroInterface. Main thread only.
#pragma once

#include "game/actors/Character.h"
#include "game/flow/services/GameServices.h"

class GameCameraBase;
class PXCamera;
class PXInput;

class StandInHero : public Character {
public:
    // The base's, then this one becomes the hero gb knows and makes its
    // camera (split-screen index 0).
    void LoadDone() override;
    // No longer the hero, then the base's.
    void Deinit() override;
    // The base's frame, then the player's control and one movement step.
    void Update() override;
    // Nothing: the level draws the hero once, through Hero_Draw.
    void Draw() override {}
    // 142 and 63 teleport; 133 (play starts) puts the camera behind the
    // hero and switches on the player's camera control, auto-centre and
    // the distance by stick (1075, 1121, 1158); 163 sets the alpha the
    // hero is drawn with; 197 is answered with the collision centre;
    // 253/254 lock and free the camera; the rest goes to the base (205
    // among them).
    void Message(QEMessage* message) override;

    // The camera made at load, while it lives; else null.
    PXCamera* GetCamera() const;
    // This frame's hero data to the camera (which must be this hero's).
    void SendHeroData(PXCamera* camera);

    // The character's own drawing (light bracket, model, shadow).
    void DrawHero() { Character::Draw(); }

    static const float kWalkSpeed; // units a second at full stick
    // The camera's hero fade: opaque from the far distance out, gone
    // nearer than the near one (the camera sends 163 with the alpha).
    static const float kFadeFarDistance;
    static const float kFadeNearDistance;

    // The eye above the hero's position in first person.
    static const float kEyeHeight;

    // The first-person button toggles first person (1067 with its limits,
    // then 1068); the enemy-camera button holds the lock-on (1100 as it is
    // pressed, 1101 as it is let go).
    bool IsInFirstPerson() const { return bFirstPerson; }
    // Set by 253 and cleared by 254 (a camera-override volume holds the
    // camera): no camera messages from the hero, and no first person.
    bool IsCameraLocked() const { return bCameraLocked; }

private:
    void CameraButtons(PXInput* input, PXCamera* camera);

    QEProp* pCameraProp = nullptr;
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

// The placed hero, or null; its interface (the one gb is given).
StandInHero* StandInHero_Get();
BaseHeroInterface* StandInHero_GetInterface();

QEPropDescriptor* StandInHero_CreateDescriptor();
QEProp* StandInHero_Create(QEPropDescriptor* descriptor);
