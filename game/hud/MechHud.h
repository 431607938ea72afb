// The walking mech's displays:
//
// BattleRadizuHud, the mech's meter: the health pie (SimpleHealthMeter)
// with a vertical power bar beside it that slides toward its target, and
// that turns in and out with the item's slide. The mech builds one for the
// player; the fighter-plane HUD one per plane.
//
// MortarScopeHud, the mortar cannon's sight: seven green ring models (two
// turn with the first-person zoom), a range ladder, a heading scale and a
// cross drawn as lines, and a radar rim showing the bearing of up to 16
// blips that props register each frame with Hud_AddBlip.
//
// Main thread only.
#pragma once

#include "game/hud/HudMeters.h"

class ProgressBar2;

class BattleRadizuHud : public SimpleHealthMeter {
public:
    UI_DECLARE_DESCRIPTOR();

    static constexpr f32 kPowerSpeed = 2.0f; // of the bar a second

    void Init() override;
    bool IsDisplayUpToDate() override;
    // The pie, then the shown power one step toward the target.
    void UpdateDisplay() override;
    // While bTurnWithTransition: the slide, and a quarter turn at most.
    void UpdateTransition() override;

    void ResetPower(float p);
    void SetPowerBarVisible(bool b);
    // The bar's visible part lies between 12.5 % and 95 % of its picture.
    static float BarProgress(float p) { return 0.125f + 0.825f * p; }

    ProgressBar2* powerBar;
    UIImage* powerBack;
    f32 power; // the target, 0 to 1; owners set it
    f32 shownPower;
    bool bTurnWithTransition;
};

class MortarScopeHud : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { RING_COUNT = 7, BLIP_COUNT = 16, ATLAS_COLUMNS = 8, ATLAS_ROWS = 4 };
    // At most this many vertices in the scale's one primitive: what the
    // graphics FIFO takes in one piece, with room (a larger one is dropped).
    enum { MAX_SCALE_VERTICES = 4096 };

    void Init() override;
    // Depth reading off for the rings.
    void LoadResources() override;
    // Rings, radar, then the scale lines.
    void Draw(const RenderContext& ctx) override;
    // The HUD's blip list onto the rim, then the list emptied.
    void RefreshRadar();

    // The line counts of the scale for a zoom level and field of view
    // (zoom clamped at 0, counts kept within the primitive's limit).
    static void ScaleCounts(float zoomLevel, float fov, int* rungs, int* ticks);
    // The atlas cell of a blip type (clamped to 0 .. 31).
    static void BlipCell(int type, float* u0, float* v0, float* u1, float* v1);

    UIContainer* rings;
    UIContainer* blips;
    s32 lastVertexCount; // of the last scale drawn
};
