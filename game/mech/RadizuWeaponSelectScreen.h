// The mech's weapon wheel and the weapon's name caption. Holding "action"
// while driving opens the wheel: four slots at the compass points, each
// showing its weapon's icon, and a translucent quarter-pie that swings to
// the chosen slot; the world stands still while it is open. A stick push
// toward a slot, or "left" and "right", chooses. A change shows the
// weapon's name for 1.5 s. The module functions fill gMechServices.
//
// Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class Material;
class Radizu;
class ThrobButton;
class UIPie;
struct RadizuWeapons;

class RadizuWeaponSelectScreen : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { SLOTS = 4 };

    struct RadizuWeaponNode {
        QEVector3 position; // on the wheel, from its centre (y down)
        bool bAvailable;
        UIImage* corner;
        UIImage* icon;
        ThrobButton* button; // holds the corner and the icon
        Material* pMaterial; // the weapon's icon, the mech type's own
        s32 weapon;          // -1 when unavailable
        f32 angleMin, angleMax;
    };

    void Init() override;
    void Deinit() override;
    void FreeResources() override;
    // Closes when "action" is let go or a screen mask runs; steps with
    // "left" and "right"; points with either stick.
    void Update() override;
    // The opening's look: the mech's weapon selected, locked slots hidden.
    void Display();

    // The slot whose quarter holds the stick direction (x right, y up).
    static int SlotOf(float x, float y);
    // The pie's turn that centres it on a slot position.
    static float PieAngle(const QEVector3& p);

    f32 repeatTimer;
    f32 pieTarget;
    s32 selected;
    RadizuWeaponNode nodes[SLOTS];
    UIPie* pie;
    UIImage* shadow;

private:
    void Grey(int slot);
    void Select(int slot);
    int Step(int dir) const;
};

class DSText;

class RadizuWeaponName : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    static constexpr f32 kShowTime = 1.5f;
    static constexpr f32 kFade = 8.0f;

    void Init() override;
    void Deinit() override;
    void Update() override;
    int Message(UIMessage* msg) override;
    void DisplayName();
    void TakeName(const char* name);

    s32 weapon;
    f32 timer;
    UIImage* backing;
    DSText* text;
    char buffer[64];
};

void RadizuWeaponHud_Init();
void RadizuWeaponHud_Deinit();
// Slot i shows weapon i's icon, for i below min(count, 4).
void RadizuWeaponHud_SetModels(RadizuWeapons* weapons, int count);
void RadizuWeaponHud_Update();
void RadizuWeaponHud_Draw(const RenderContext& ctx);
void RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(bool bOn);
bool RadizuWeaponHud_RadizuWeaponSelectionIsEnabled();
// The two objects, for tests and the HUD (null before Init).
RadizuWeaponSelectScreen* RadizuWeaponHud_GetScreen();
RadizuWeaponName* RadizuWeaponHud_GetName();
// Fills the weapon-HUD entries of gMechServices.
void RadizuWeaponHud_Install();
