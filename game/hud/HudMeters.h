// Pies and meters: the image that draws a pie-shaped part of its picture,
// the hero's health (and, under water, air) paw, a single pie meter for any
// value from 0 to 1, and a centred row of up to 20 pictures lit one per
// item done. Main thread only.
#pragma once

#include "game/hud/HudItem.h"

class HeroHealth;

// A fan of its picture from the top, counter-clockwise, covering fraction
// of a turn in 16 segments a turn (plus one partial segment).
//
// Draw leaves the current view's local-to-world matrix reset (to world
// space) whatever it was: widgets drawn after a pie in the same pass must
// not rely on an earlier one.
class UIPie : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { SEGMENTS = 16 };

    void Init() override;
    // Nothing below a fraction of 0.0039.
    void Draw(const RenderContext& ctx) override;

    f32 fraction; // 0 to 1
};

// The pictures of the hero's meter kinds (HeroHealthType): "paw_health",
// "paw_air".
extern const char* const HUDHEALTH_TEXTURE[2];

// The hero's health paw and air paw in the left container: on screen while
// the paw drains (0.3 of the meter a second) or fills (at once), and all
// the time the air meter shows. Never in a race level.
class HealthLivesCounter : public HudItem {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    // HudItem::Update while enabled.
    void Update() override;
    bool IsDisplayUpToDate() override;
    void UpdateDisplay() override;
    void SetState(HudCounterState s) override { HudItem::SetState(s); }

    void SetMeter(float f);

    // The current hero's meter, or null without a hero.
    static HeroHealth* GetHeroHealth();

    UIImage* images[2]; // the faint full paws, by meter kind
    UIPie* pies[2];     // the paws that empty
};

// One pie meter: it follows value at 0.3 a second.
class SimpleHealthMeter : public HudItem {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    bool IsDisplayUpToDate() override { return pie->fraction == value; }
    void UpdateDisplay() override;
    // value and the shown fraction at once.
    void ResetMeter(float v);

    UIImage* image;
    UIPie* pie;
    f32 value; // 0 to 1; owners set it
};

// A row of pictures centred on x 320 at y 467, 40 units apart; those below
// count are lit, the others faint.
class ImageArrayCounter : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { MAX_IMAGES = 20 };

    void Init() override;
    void Deinit() override;
    void Update() override { UIContainer::Update(); }
    void Draw(const RenderContext& ctx) override;

    // n pictures (more than MAX_IMAGES are cut to it with a warning); the
    // picture name is kept, not copied, and must outlive the counter.
    void InitImages(const char* picture, int n);

    UIImage images[MAX_IMAGES];
    s32 count; // lit; owners set it
    s32 total; // pictures made, at most MAX_IMAGES

private:
    void RemoveImages();
};
