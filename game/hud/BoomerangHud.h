// The displays of the hero's boomerangs: the first-person sight with its
// green infrared tint, the caption naming the boomerang whenever the kind
// changes, and the selection wheel (BoomerangWheel.h). Free functions over file statics, set up,
// updated, drawn and released by the HUD module; the hero switches the
// parts on and off through gHudServices and gHeroHud. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class BoomerangSelectScreen;
class DSText;

class Sight : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;
    UIImage* crosshair;
};

class BoomerangName : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
    enum { SHOW_Y = 140, WHEEL_Y = 216 };
    void Init() override;
    void Update() override;
    // Reset takes the current kind as shown, without showing it.
    int Message(UIMessage* msg) override;
    // The frame's work with the wheel's state given.
    void UpdateCaption(bool bWheelEnabled);
    // Shows the caption for the next kind at once, fading in.
    void DisplayName();
    // Zu::GetNextBoomerangType through the hero's services; 0 without.
    static int GetNextBoomerangType();

    s32 type;
    f32 showTime;
    UIImage* backing;
    DSText* text;

private:
    void TakeKind(int kind);
};

void BoomerangHud_Init();
void BoomerangHud_Deinit();
void BoomerangHud_Resolve(char** names, int count);
void BoomerangHud_Update();
void BoomerangHud_Draw(const RenderContext& ctx);
void BoomerangHud_EnableSight(bool bOn);
void BoomerangHud_EnableInfrarangDisplay(bool bOn);
void BoomerangHud_SurpressRangName();
// Opening freezes play under the wheel (the camera's null input, the
// hero's movement off, sounds paused) unless the wheel has no nodes;
// closing undoes it. Either only sets the flag when the wheel already is
// as asked.
void BoomerangHud_EnableRangSelectionScreen(bool bOn);
bool BoomerangHud_RangSelectionIsEnabled();
// Fills gHudServices' and the hero's boomerang-display entries.
void BoomerangHud_InstallServices();

// The module's parts, for its tests and the HUD module.
Sight* BoomerangHud_GetSight();
UIImage* BoomerangHud_GetTint();
BoomerangName* BoomerangHud_GetName();
BoomerangSelectScreen* BoomerangHud_GetWheel();
bool BoomerangHud_SightThrobbing();
