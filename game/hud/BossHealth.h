// A boss's health bar at the bottom centre with the boss's picture at its
// left end; a hit breaks the lost piece off as a fragment that jumps up,
// drifts, spins and falls away, and damage taken meanwhile breaks off as
// one more fragment when that one is gone. Each boss holds one by value
// (Init, Setup, LoadResources, Hud_AddItem; Update each frame, Decrement
// on a hit, Reset on a restart). Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class ProgressBar;

class BossHealth : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;
    void Update() override;
    void ClearData();
    // A maximum of 0 or less counts as 1, with a warning: the fractions
    // divide by it.
    void Setup(const char* picture, int max);
    void Reset(float health);
    void Decrement(float amount);
    bool IsBreakFinished() const { return !fragment->bVisible; }
    void SpawnFrag();

    UIImage* portrait;
    UIImage* frame;
    ProgressBar* bar;
    UIImage* fragment;
    f32 fragVelX, fragVelY;
    f32 maximum;
    f32 shown; // the fraction of the bar drawn
    f32 value; // the boss's health over maximum
};
