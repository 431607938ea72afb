// A camera override with two boxes of its own: a control volume (a trigger
// box watching the hero, its "ControlVolume" block) and a camera volume
// placed freely ("CameraVolume { pos, rot (pitch, yaw, roll in radians),
// scale }"). While the hero is inside the control volume the camera is
// sent, every frame, the point of the camera box at the same fractions
// along its three axes as the hero along the control box's: a camera that
// glides along a balcony while the hero walks a corridor below it.
//
// Other keys: "SmoothSpeed" (0.5), "bSnapToInitialPos", "bSnapOutOfOverride",
// "bDontSnapToSafety" (the camera's snap to safety and visible target off
// while inside), "bDisablePlayerCameraControl" (player adjust off and the
// hero's camera control taken while inside). Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "game/camera/CameraOverride.h"
#include "game/flow/level/TriggerObject.h"

class CameraOverrideVolume : public CameraOverride {
public:
    void Init() override;
    // The hero gets his camera control back (with
    // "bDisablePlayerCameraControl"), inside or not.
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    // The camera box's lower corner from its scale, and its matrix.
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    // The base's, then the control volume's. A chunk move (2055) moves the
    // camera box with the control volume.
    void Message(QEMessage* message) override;
    void Update() override;
    void OnHeroEnter() override;
    void OnHeroExit() override;

    // FunctionOn to itself as the hero comes into the control volume,
    // FunctionOff as he leaves it.
    void UpdateTrigger();
    // The camera's place for a hero at pos. Linear and unclamped: a hero
    // outside the control box (before the trigger notices) puts the camera
    // outside the camera box. An axis of the control box without size maps
    // to the middle of the camera box's.
    QEVector3 GetCameraPos(const QEVector3& pos) const;

    QEVector3 cameraBoxMin;
    QEVector3 cameraBoxScale;
    QEVector3 cameraBoxPos;
    QEVector3 cameraBoxRot;
    // From the rotation and the position, once: the hero is mapped every
    // frame.
    alignas(16) Matrix cameraBoxMatrix;
    f32 smoothSpeed;
    u8 bSnapToInitialPos;
    u8 bSnapOutOfOverride;
    u8 bDontSnapToSafety;
    u8 bDisablePlayerCameraControl;
    TriggerBoxObject controlVolume;
};
