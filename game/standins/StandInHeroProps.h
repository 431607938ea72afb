// Props the hero's warp and cutscene rows meet, until their areas land.
//
// StandInCutsceneTrigger ("CLS_CutsceneTrigger"): a hero coming within
// "radius" (default 150) gets the cutscene's loading (117) and start (118)
// notices, and its stop (119, CutsceneStopMsg) "duration" seconds later
// (default 2); it fires again once the hero has left the radius.
//
// StandInGauntletPickup ("CLS_GauntletPickup"): a hero coming within
// "radius" (default 80) is given the gauntlet (GetGauntlet, 367), once.
#pragma once

#include "game/props/base/GameProp.h"

class StandInCutsceneTrigger : public GameProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Update() override;

    f32 radius = 150.0f;
    f32 duration = 2.0f;
    u8 bPlaying = 0;
    u8 bArmed = 1;
    f32 stopAt = 0.0f;
};

class StandInGauntletPickup : public GameProp {
public:
    enum { MSG_GET_GAUNTLET = 367 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Update() override;

    f32 radius = 80.0f;
    u8 bTaken = 0;
};
