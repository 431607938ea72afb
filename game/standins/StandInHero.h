// The placeholder hero until the real one lands: a character of row
// "CLS_Zu" (a character descriptor) placed in the global chunk. The main
// stick walks it at 600 units a second relative to the camera's yaw, facing
// where it walks; the jump command (or the raw A button) jumps from a floor;
// gravity, landing and platform riding are the character base's. Messages
// 142 and 63 teleport it. The level draws it through Hero_Draw, so the
// chunk's prop drawing leaves it alone. While one is placed, gb holds its
// BaseHeroInterface. Main thread only.
#pragma once

#include "game/actors/Character.h"
#include "game/flow/GameServices.h"

class GameCameraBase;
class PXInput;

class StandInHero : public Character {
public:
    // The base's, then this one becomes the hero gb knows.
    void LoadDone() override;
    // No longer the hero, then the base's.
    void Deinit() override;
    // The base's frame, then the player's control and one movement step.
    void Update() override;
    // Nothing: the level draws the hero once, through Hero_Draw.
    void Draw() override {}
    // 142 and 63 teleport; the rest goes to the base.
    void Message(QEMessage* message) override;

    // The character's own drawing (light bracket, model, shadow).
    void DrawHero() { Character::Draw(); }

    static const float kWalkSpeed; // units a second at full stick
};

// The walking direction (unit, on the ground) for a stick: stick up goes
// where the camera looks, projected on the ground, stick right to its
// right; without a camera up is +Z and right +X. Zero for a centred stick;
// the length is the stick's, at most 1.
QEVector3 StandInHero_WalkVector(float stickX, float stickY, const GameCameraBase* camera);

// The placed hero, or null; its interface (the one gb is given).
StandInHero* StandInHero_Get();
BaseHeroInterface* StandInHero_GetInterface();

QEPropDescriptor* StandInHero_CreateDescriptor();
QEProp* StandInHero_Create(QEPropDescriptor* descriptor);
