// A boost pad on a race track. It does nothing by itself: asked by the race
// manager whether a racer's position lies within it (IsWithInMessage, 57), it
// tells the racer's vehicle to boost (SpeedPowerupEffectActive, 41). Human
// racers must face along the pad and not reverse over it; AI racers pass
// at any angle. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "game/props/base/GameProp.h"

struct IsWithInMessage;

class SpeedPowerup : public GameProp {
public:
    // Facing fails below this dot product of the pad's and racer's Z axes
    // (about 26 degrees).
    static constexpr float kFacingDot = 0.9f;
    enum { OBSTRUCTION_KIND_SPEED = 6 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // 57 is answered here and not passed on.
    void Message(QEMessage* message) override;

    // Whether the racer is driven by a player: the vehicles in the game's
    // two player slots.
    static bool IsHumanRacer(QEProp* racer);

    float speedIncrease;
    float speedIncreaseDuration;
    Matrix inverseMatrix;

private:
    void AnswerIsWithIn(IsWithInMessage* q);
};
