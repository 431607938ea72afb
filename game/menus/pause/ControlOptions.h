// The camera, control and controller-layout option pages, on the row
// conventions of OptionsScreens.h. The camera settings are stored only on
// leaving their page; the rumble flag is applied on each press and stored
// on leaving; a layout is stored and applied on leaving its page. None of
// them writes the memory card. Main thread only.
#pragma once

#include <cstddef>

#include "framework/ui/UIElements.h"
#include "game/flow/records/CameraData.h"

class ProgressBar;
class PromptGroup;

// Rows 0 first-person pitch, 1 first-person look direction, 2 player-rotate
// yaw, 3 rotate speed, 4 auto-centre, 5 jump with the hero, 6 done. The page
// edits a copy, written back on every exit.
class CameraOptionsScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { ROW_PITCH, ROW_LOOK, ROW_YAW, ROW_SPEED, ROW_AUTOCENTER, ROW_JUMP, ROW_DONE };
    static constexpr float SPEED_MIN = 0.1f;
    static constexpr float SPEED_MAX = 1.0f;

    void Init() override;
    void Update() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;
    // The choice row on group; returns the selection before the press.
    int CheckInput(UIButtonGroup* group);

    CameraData cameraData;
    UIButtonGroup* buttons;
    UIButtonGroup* firstPersonButtons;
    UIButtonGroup* firstPersonDirectionButtons;
    UIButtonGroup* playerRotateButtons;
    ProgressBar* speedBar;
    UIButtonGroup* autoCenterButtons;
    UIButtonGroup* jumpWithZuButtons;
    PromptGroup* prompts;
    UIObject* forwardPrompt;
    UIObject* leftRightPrompt;
};

class ControlConfigScreen;

// Rows 0 hero layout, 1 and 2 the carts' of players 1 and 2, 3 and 4 the
// planes', 5 rumble (a test rumble at most every 0.75 s), 6 done. A pop
// starts the next visit on row 0; a visit to a layout page keeps the row.
class ControlOptionsScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { ROW_HERO, ROW_CART1, ROW_CART2, ROW_PLANE1, ROW_PLANE2, ROW_RUMBLE, ROW_DONE };
    static constexpr float RUMBLE_COOLDOWN = 0.75f;

    void Init() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;

    f32 rumbleCooldown;
    UIButtonGroup* buttons;
    UIButtonGroup* rumbleButtons;
    PromptGroup* prompts;
    UIObject* forwardPrompt;
    UIObject* leftRightPrompt;
    UIText* cartTextP1;
    UIText* cartTextP2;
    UIText* planeTextP1;
    UIText* planeTextP2;
    ControlConfigScreen* configScreen;
    s32 cartFormatId;
    s32 planeFormatId;

private:
    void UpdateRumbleRow();
    char printBuffers[4][64];
};

// One row of the layout pages' table: the title, what each of the 16
// mapped controls does (string ids), and where the layout is stored.
struct ControlConfigMapping {
    s32 titleString;
    const s32* commandStrings;
    s32 settingsOffset; // of an int32 in GameSettings
    s32 mode;
};

enum { CONTROL_CONFIG_MODES = 5, CONTROL_STRING_NONE = 174 };

extern const s32 standardCommandStringMap[16];
extern const s32 cartCommandStringMap[16];
extern const s32 planeCommandStringMap[16];
extern const ControlConfigMapping mappings[CONTROL_CONFIG_MODES + 1];

// The row of a mode, or the end row (no command map) when none has it.
const ControlConfigMapping* GetMapping(int mode);

// Picks one prepared layout of the hero (mode 0), a player's cart (1, 2) or
// plane (3, 4); each label of "Labels" (its id a pad button name) names
// what that button does in the chosen layout, on the same frame.
class ControlConfigScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void LoadDone() override;
    void Update() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;
    void UpdateLabels();

    UIButtonGroup* buttons;
    UIContainer* labels;
    char headingString[32];
    const ControlConfigMapping* mapping;
    UIText* heading;
    s32 configMode; // 0 to 4, set by the opening page
};
