// The opal counter in the top right ("$" and a number stepping toward the
// game data's opal count, two spinning opal models, the kill multiplier
// line under it), the opals flying from the world to it and the rising "$"
// texts of awards. The HUD module owns one of each, updates and draws them
// itself (the counter is in no container) and offers the OpalHud_ entry
// points to the hero, enemies and collectables. Main thread only.
#pragma once

#include <cstddef>

#include "engine/core/math/QEVector.h"
#include "game/hud/HudItem.h"

class Model;
class UIModel;
class View;

class OpalCounter : public HudCounter {
public:
    UI_DECLARE_DESCRIPTOR();
    enum { MULTIPLIER_MAX = 20, MULTIPLIER_STRING = 187, MULTIPLIER_BUFFER = 32 };
    void Init() override;
    void Deinit() override;
    // Without an opal model name the number and the models hide for good.
    void LoadResources() override;
    void UpdateDisplay() override;
    void ResetCounter(int n);
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    // A kill within the 1 s window raises the multiplier (to 20); every
    // kill starts the window again.
    void UpdateOpalMultiplier();
    int GetOpalMultiplier() const { return multiplier; }

    f32 multiplierTimer; // seconds left of the window; runs on below 0
    s32 multiplier;
    UIModel* opalModel;
    UIModel* overlayModel;
    DSText* multiplierText;
    bool bHasModel;
    char multiplierBuffer[MULTIPLIER_BUFFER];
};

struct OpalModelStruct {
    UIModel* model;
    bool bActive;
};

// Up to 15 opals flying to the counter; more at once are dropped.
class OpalEffect {
public:
    enum { MAX_OPALS = 15 };
    void Init(OpalCounter* counter);
    void Deinit();
    void OpalCollected(const QEVector3& worldPos);
    void Update();
    void Draw(const RenderContext& ctx, int transitionState);
    void DrawFastOpals(const RenderContext& ctx, const OpalModelStruct& entry);
    // The same picture with one blob list per model (what a batched draw
    // would cost; the single-blob draw above is the game's).
    void DrawBatched(const RenderContext& ctx);
    int ActiveCount() const;

    OpalModelStruct opals[MAX_OPALS];
    int count; // entries made (0 without a model)
    Model* model;
    View* view;
    Model* baseModel;
    Model* overlayModel;
    f32 targetX, targetY;
};

struct TextStruct {
    // "$%d" of any int fits (the 8 bytes once given overflowed from
    // 1,000,000).
    enum { BUFFER = 16 };
    QEVector3 worldPos;
    DSText* text;
    bool bActive;
    f32 holdTimer;
    s32 phase; // 1 fading in, 2 holding, 3 fading out, 0 idle
    s32 opalsSpawned;
    f32 spawnTimer;
    char buffer[BUFFER];
};

// Up to 15 award texts, each sending five opals to the counter.
class TextEffect {
public:
    enum { MAX_TEXTS = 15, OPALS_PER_AWARD = 5 };
    void Init(OpalCounter* counter, OpalEffect* effect);
    void Deinit();
    void CollectAward(const QEVector3& worldPos, int amount, QEVector4 colour);
    void Update();
    void Draw(const RenderContext& ctx, const Attributes& counterAttributes, int transitionState);
    int ActiveCount() const;

    TextStruct texts[MAX_TEXTS];
    int count;
    View* view;
    OpalCounter* counter;
    OpalEffect* opalEffect;
    f32 lastCounterY;
};

// The HUD's own opal effects (drawn by Hud_Draw after everything else).
extern OpalEffect opalEffect;
extern TextEffect textEffect;

// Places view's camera where the game camera is, looking its way (no
// camera: left as it is).
void Hud_PlaceViewAtGameCamera(View* view);

// The multiplier line from its translated format (string 187): the first
// "%d" takes the value, "%%" is one "%", anything else is copied as it
// stands, cut to size - 1 characters. The format is data, so it never
// reaches printf (a "%s" in it would read a pointer that is not there).
void OpalHud_FormatMultiplier(const char* format, int value, char* out, size_t size);

void OpalHud_EnemyKilled();
void OpalHud_IncreaseMultiplier();
void OpalHud_ResetMultiplier();
void OpalHud_CollectedOpal(const QEVector3& pos);
void OpalHud_CollectedAward(const QEVector3& pos, int amount, QEVector4 colour);
void OpalHud_CollectedMissionReward(int amount, bool bBeep);
int OpalHud_GetOpalMultiplier();
