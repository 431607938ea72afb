// The button groups and the UI system that give the framework's menus the
// game's sound and feel: a group that plays the menu sounds, one that
// slides a translucent bar under the selected entry's text, a ring of
// buttons with a pie pointer the stick can turn, and the UI system that
// plays the back sound when a screen change or pop came from the back
// control. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"
#include "game/hud/HudMeters.h"

// Menu sound events of the global sound table.
enum {
    UISOUND_MOVE = 122,
    UISOUND_SELECT = 123,
    UISOUND_BACK = 124,
    UISOUND_RADIAL_MOVE = 939,
};

// Plays a menu sound event in 2D at the given pitch (1: as authored).
// Tests route it through gUISoundHook; null plays it.
void UISound_Play(int id, float pitch = 1.0f);
extern void (*gUISoundHook)(int id, float pitch);

class NoisyButtonGroup : public UIButtonGroup {
public:
    UI_DECLARE_DESCRIPTOR();
    // Activate: 123 before the group's handling. A step: 122 only when the
    // selection moved.
    int Message(UIMessage* msg) override;
};

class MarkerButtonGroup : public NoisyButtonGroup {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    // The marker moves half way to its target each frame.
    void Update() override;
    // The marker behind the buttons, in the group's space.
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void FreeResources() override;
    // Reset snaps the marker to its target.
    int Message(UIMessage* msg) override;

    // Where the marker should stand, in the group's space: under the
    // selected button's text, as wide as the text (clamped to its box);
    // size 0 with no selection, a hidden one or one without a text.
    void GetTargetAttributes(Attributes* out);

    UIImage marker;
};

// Pointer colours on an enabled and a disabled choice.
extern const QEVector4 RADIAL_V_COLOR;
extern const QEVector4 RADIAL_V_DISABLED_COLOR;

// Registered as a plain button group: its marker is a pie, not the marker
// group's image, so a type test must not let it pass as a marker group.
class RadialButtonGroup : public UIButtonGroup {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    // While enabled: the raw stick past 0.67 of its travel picks a sector,
    // else left and right step; then the pointer turns towards the choice.
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    int Message(UIMessage* msg) override;

    // The visible buttons on an ellipse through the group's box, the first
    // at the top, the others clockwise.
    void SetPositions();
    // The pointer's roll for a selection (visibleCount > 0).
    float PointerAngle(int s) const;

    UIPie marker;
    UIContainer* labels;
    s32 visibleCount;

private:
    // Deselects the old choice and selects i, each only for a valid index
    // (a disabled button may be chosen).
    void Choose(int i);
    void SetMarkerColour();
};

class NoisySystem : public UISystem {
public:
    UI_DECLARE_DESCRIPTOR();
    // ChangeScreen and PopScreen play 124 when the current UI device's back
    // control was pressed this frame.
    int Message(UIMessage* msg) override;
};
