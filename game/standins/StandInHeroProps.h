// Props the hero's warp and cutscene rows meet, until their areas land.
//
// StandInWarpFlower ("CLS_WarpFlower"): a hero coming within its radius
// is sent WarpStartMessage (12) with the flower's three-node path (from
// its place over "pathMid" to "pathEnd", world points) and "holdTime"
// (seconds; 0 shoots the hero off at once). A held hero is hidden (13)
// and, once the hold time has passed, launched (14). The flower opens
// again once the hero is twice its radius away. Keys: "pathMid",
// "pathEnd", "holdTime", "radius" (default 100).
//
// StandInCutsceneTrigger ("CLS_CutsceneTrigger"): a hero coming within
// "radius" (default 150) gets the cutscene's loading (117) and start (118)
// notices, and its stop (119, CutsceneStopMsg) "duration" seconds later
// (default 2); it fires again once the hero has left the radius.
//
// StandInGauntletPickup ("CLS_GauntletPickup"): a hero coming within
// "radius" (default 80) is given the gauntlet (GetGauntlet, 367), once.
#pragma once

#include "framework/PXSpline.h"
#include "game/props/base/GameProp.h"

class StandInWarpFlower : public GameProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;

    QEVector3 pathMid = {};
    QEVector3 pathEnd = {};
    f32 holdTime = 0.0f;
    f32 radius = 100.0f;
    PXSpline path;
    u8 bHasPath = 0;
    u8 bArmed = 1;
    u8 bHolding = 0;
    f32 launchAt = 0.0f;
};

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
