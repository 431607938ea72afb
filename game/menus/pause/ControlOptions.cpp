/*
 * Runs three option pages: the camera, the controls, and the button layout of the hero, a cart or
 * a plane. The pages look up their widgets by name, fill them from the stored settings in OnEnter,
 * work from the current selection each frame in Update, and write back in OnExit. The control page
 * hands a mode number to the layout page through configMode before opening it. That number picks
 * the table row that gives the title, the label strings and the settings field to read and write.
 */
#include "game/menus/pause/ControlOptions.h"

#include <cstring>

#include "engine/core/QERumble.h"
#include "engine/core/System_GC.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIControls.h"
#include "game/flow/records/GameData.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/menus/pause/OptionsScreens.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(CameraOptionsScreen, "CameraOptionsScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(ControlOptionsScreen, "ControlOptionsScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(ControlConfigScreen, "ControlConfigScreen", &UIScreen::descriptor);

// What each mapped control (zuControls order) does, as string ids.
const s32 standardCommandStringMap[16] = {367, 367, 367, 367, 368, 371, 369, 370,
                                          365, 174, 174, 366, 374, 375, 372, 373};
// This map and the plane's are indexed by the same command numbers as the hero's, so an entry may
// change but must not move. Command 12 reads 374 in all three, while command 4 reads 368 for the
// hero, 174 for a cart and 386 for a plane.
const s32 cartCommandStringMap[16] = {383, 383, 384, 373, 174, 379, 380, 385,
                                      381, 174, 174, 382, 374, 174, 384, 174};
const s32 planeCommandStringMap[16] = {174, 174, 174, 174, 386, 387, 388, 389,
                                       174, 174, 174, 393, 374, 174, 384, 174};

// GetMapping stops at the row whose commandStrings is null, so the end row must stay last and
// every real row needs a map. The two cart rows share title and map and differ in settings field
// and mode, from which OnEnter works out the player number.
const ControlConfigMapping mappings[CONTROL_CONFIG_MODES + 1] = {
    {154, standardCommandStringMap, (s32)offsetof(GameSettings, heroConfig), 0},
    {317, cartCommandStringMap, (s32)offsetof(GameSettings, cartConfig[0]), 1},
    {317, cartCommandStringMap, (s32)offsetof(GameSettings, cartConfig[1]), 2},
    {390, planeCommandStringMap, (s32)offsetof(GameSettings, planeConfig[0]), 3},
    {390, planeCommandStringMap, (s32)offsetof(GameSettings, planeConfig[1]), 4},
    {0, nullptr, 0, 5}, // end row
};

// Searches by the mode field rather than by index and never returns null. Mode 3 gives the fourth
// row; a mode such as 7 runs on to the end row, whose null map callers have to rule out.
const ControlConfigMapping* GetMapping(int mode) {
    for (const ControlConfigMapping* m = mappings; m->commandStrings; m++) {
        if (m->mode == mode) {
            return m;
        }
    }
    return &mappings[CONTROL_CONFIG_MODES];
}

namespace {

GameSettings* Settings() { return GetGameData()->GetGameSettings(); }

// A missing group reads as -1, which matches no row, so the Update switches go to default and
// handle nothing.
int Selection(const UIButtonGroup* group) { return group ? group->GetSelection() : -1; }

UISystem* SystemOf(const UIObject* o) { return ui_cast<UISystem*>(o->GetRoot()); }

// The offset is in bytes, hence the cast to u8 before the addition, and the field it lands on must
// be a 32-bit integer. The mapping has to be a real row: the end row's offset 0 would give the
// start of GameSettings.
s32* SettingsField(const ControlConfigMapping* m) { return (s32*)((u8*)Settings() + m->settingsOffset); }

// The text's own string given back; it shows nothing until code sets one.
void ClearText(UIText* t) {
    if (!t) {
        return;
    }
    t->UseText(nullptr);
    t->stringId = -1;
}

// The lookup takes two steps because the same text name occurs in several rows: "CartText" is
// sought inside CartConfigBP1 and again inside CartConfigBP2. A missing row or text gives null.
UIText* TextIn(UIContainer* buttons, const char* button, const char* text) {
    UIContainer* b = buttons ? ui_cast<UIContainer*>(buttons->FindChild(button)) : nullptr;
    return b ? ui_cast<UIText*>(b->FindChild(text)) : nullptr;
}

} // namespace

// ------------------------------------------------------------------ camera page

void CameraOptionsScreen::Init() {
    UIScreen::Init();
    buttons = firstPersonButtons = firstPersonDirectionButtons = playerRotateButtons = nullptr;
    autoCenterButtons = jumpWithZuButtons = nullptr;
    speedBar = nullptr;
    prompts = nullptr;
    forwardPrompt = leftRightPrompt = nullptr;
}

void CameraOptionsScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    firstPersonButtons = ui_cast<UIButtonGroup*>(FindChild("FirstPersonButtons"));
    firstPersonDirectionButtons = ui_cast<UIButtonGroup*>(FindChild("FirstPersonDirectionButtons"));
    playerRotateButtons = ui_cast<UIButtonGroup*>(FindChild("PlayerRotateButtons"));
    speedBar = ui_cast<ProgressBar*>(FindChild("RotateCameraSpeed"));
    autoCenterButtons = ui_cast<UIButtonGroup*>(FindChild("AutoCenterButtons"));
    jumpWithZuButtons = ui_cast<UIButtonGroup*>(FindChild("JumpWithZuButtons"));
    OptionRows_SetBarUVs(this, "RotateCameraSpeedBg", "RotateCameraSpeed");
    OptionRows_FindPrompts(this, &prompts, &forwardPrompt, &leftRightPrompt);
}

// The stored settings are copied first, because the groups and the bar are set from the copy.
// Button 0 stands for true in the pitch, auto-centre and jump groups but for false in the yaw
// group, and the toggles in Update depend on this starting position.
void CameraOptionsScreen::OnEnter() {
    UIScreen::OnEnter();
    cameraData.Copy(GetGameData()->GetCameraData());
    OptionRows_Send(firstPersonButtons, UIMSG_RESET, cameraData.GetFirstPersonInvertPitch() ? 0 : 1);
    OptionRows_Send(firstPersonDirectionButtons, UIMSG_RESET, cameraData.GetFirstPersonLookDir());
    OptionRows_Send(playerRotateButtons, UIMSG_RESET, cameraData.GetPlayerRotateInvertYaw() ? 1 : 0);
    OptionRows_Send(autoCenterButtons, UIMSG_RESET, cameraData.GetEnableAutoCenter() ? 0 : 1);
    OptionRows_Send(jumpWithZuButtons, UIMSG_RESET, cameraData.GetJumpWithZu() ? 0 : 1);
    if (speedBar) {
        speedBar->SetProgress(cameraData.GetRotateSpeed());
    }
    OptionRows_Send(buttons, UIMSG_RESET);
    OptionRows_Prompts(prompts, forwardPrompt, leftRightPrompt, false);
}

int CameraOptionsScreen::CheckInput(UIButtonGroup* group) {
    const int before = Selection(group);
    OptionRows_Choice(group);
    return before;
}

void CameraOptionsScreen::Update() {
    UIScreen::Update();
    const int row = Selection(buttons);
    // The last argument is true on a row that is pressed and false on one changed with left and
    // right, so it is worked out again each frame.
    OptionRows_Prompts(prompts, forwardPrompt, leftRightPrompt, row == ROW_DONE);
    switch (row) {
    case ROW_PITCH:
        if (CheckInput(firstPersonButtons) != Selection(firstPersonButtons)) {
            // The flag is flipped, not read from the button, so which button means true matters
            // only in OnEnter. This holds while the group has two choices; with a third, a step
            // from 1 to 2 would flip the flag as well.
            cameraData.SetFirstPersonInvertPitch(!cameraData.GetFirstPersonInvertPitch());
        }
        break;
    case ROW_LOOK:
        if (CheckInput(firstPersonDirectionButtons) != Selection(firstPersonDirectionButtons)) {
            // The direction is the button index itself, so the order of this group's buttons has
            // to match the LookDir values, as OnEnter assumes too.
            cameraData.SetFirstPersonLookDir((CameraData::LookDir)Selection(firstPersonDirectionButtons));
        }
        break;
    case ROW_YAW:
        if (CheckInput(playerRotateButtons) != Selection(playerRotateButtons)) {
            cameraData.SetPlayerRotateInvertYaw(!cameraData.GetPlayerRotateInvertYaw());
        }
        break;
    case ROW_SPEED: {
        // The bar works on a local value within 0.1 to 1.0, and the page's copy takes it only when
        // the call returns true.
        float speed = cameraData.GetRotateSpeed();
        if (OptionRows_ValueBar(&speed, SPEED_MIN, SPEED_MAX, speedBar)) {
            cameraData.SetRotateSpeed(speed);
        }
        break;
    }
    case ROW_AUTOCENTER:
        if (CheckInput(autoCenterButtons) != Selection(autoCenterButtons)) {
            cameraData.SetEnableAutoCenter(!cameraData.GetEnableAutoCenter());
        }
        break;
    case ROW_JUMP:
        if (CheckInput(jumpWithZuButtons) != Selection(jumpWithZuButtons)) {
            cameraData.SetJumpWithZu(!cameraData.GetJumpWithZu());
        }
        break;
    case ROW_DONE:
        OptionRows_Done(this);
        break;
    default:
        break;
    }
}

void CameraOptionsScreen::OnExit() {
    // However the page is left; the camera sees nothing before.
    GetGameData()->GetCameraData()->Copy(&cameraData);
    UIScreen::OnExit();
}

// ------------------------------------------------------------------ control page

void ControlOptionsScreen::Init() {
    UIScreen::Init();
    rumbleCooldown = 0.0f;
    buttons = rumbleButtons = nullptr;
    prompts = nullptr;
    forwardPrompt = leftRightPrompt = nullptr;
    cartTextP1 = cartTextP2 = planeTextP1 = planeTextP2 = nullptr;
    configScreen = nullptr;
    cartFormatId = planeFormatId = -1;
    memset(printBuffers, 0, sizeof printBuffers);
}

void ControlOptionsScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    cartTextP1 = TextIn(buttons, "CartConfigBP1", "CartText");
    cartTextP2 = TextIn(buttons, "CartConfigBP2", "CartText");
    planeTextP1 = TextIn(buttons, "PlaneConfigBP1", "PlaneText");
    planeTextP2 = TextIn(buttons, "PlaneConfigBP2", "PlaneText");
    if (!cartTextP1 || !cartTextP2 || !planeTextP1 || !planeTextP2) {
        OSReport("control options: a cart or plane row lacks its text; it shows nothing\n");
    }
    // The format ids have to be read before ClearText, which sets stringId to -1. Player 1's text
    // supplies the format for both players' rows.
    cartFormatId = cartTextP1 ? cartTextP1->stringId : -1;
    planeFormatId = planeTextP1 ? planeTextP1->stringId : -1;
    ClearText(cartTextP1);
    ClearText(cartTextP2);
    ClearText(planeTextP1);
    ClearText(planeTextP2);
    rumbleButtons = ui_cast<UIButtonGroup*>(FindChild("RumbleButtons"));
    OptionRows_FindPrompts(this, &prompts, &forwardPrompt, &leftRightPrompt);
    UISystem* system = SystemOf(this);
    // The layout page is looked up from the root system, not among this page's children. Update
    // tests the pointer before it sets configMode.
    configScreen = system ? ui_cast<ControlConfigScreen*>(system->FindChild("ControlConfig")) : nullptr;
    if (!configScreen) {
        OSReport("control options: no screen \"ControlConfig\"; the layout rows open nothing\n");
    }
}

void ControlOptionsScreen::OnEnter() {
    UIScreen::OnEnter();
    // Button 1 is rumble on and button 0 off; UpdateRumbleRow and OnExit read the group the same
    // way.
    OptionRows_Send(rumbleButtons, UIMSG_RESET, Settings()->bRumble ? 1 : 0);
    OptionRows_Prompts(prompts, forwardPrompt, leftRightPrompt, true);
    rumbleCooldown = 0.0f;
}

void ControlOptionsScreen::UpdateRumbleRow() {
    if (OptionRows_Direction(FE_LEFT)) {
        OptionRows_Send(rumbleButtons, UIMSG_SELECT_PREVIOUS);
    } else if (OptionRows_Direction(FE_RIGHT)) {
        OptionRows_Send(rumbleButtons, UIMSG_SELECT_NEXT);
    } else {
        return;
    }
    // Every press is applied, whether the choice moved or not.
    if (Selection(rumbleButtons) == 0) {
        QERumble_Enable(false);
        return;
    }
    if (rumbleCooldown <= 0.0f) {
        QERumble_Enable(true);
        UIInput(-1)->RumblePlay(0.2f, 0.5f, 0.17f, 0, 4.0f);
    }
    rumbleCooldown = RUMBLE_COOLDOWN;
}

void ControlOptionsScreen::Update() {
    UIScreen::Update();
    // The wait runs down on whichever row is selected, not just on the rumble row.
    if (rumbleCooldown > 0.0f) {
        rumbleCooldown -= gUpdateTimeDelta;
    }
    const int row = Selection(buttons);
    OptionRows_Prompts(prompts, forwardPrompt, leftRightPrompt, row != ROW_RUMBLE);
    switch (row) {
    case ROW_HERO:
        if (OptionRows_Pressed(OPTION_JUMP) && configScreen) {
            // The mode goes in before the event is sent, because the layout page's OnEnter reads
            // configMode to choose its table row.
            configScreen->configMode = 0;
            // The row's own events (screen file) open the layout page.
            OptionRows_Send(buttons, UIMSG_ACTIVATE);
        }
        break;
    case ROW_CART1:
    case ROW_CART2:
    case ROW_PLANE1:
    case ROW_PLANE2:
        if (OptionRows_Pressed(OPTION_JUMP) && configScreen) {
            // The row number doubles as the mode: ROW_CART2 is 2 and ROW_PLANE1 is 3, the same
            // numbers as in mappings. Reordering the row enum alone would open the wrong layouts.
            configScreen->configMode = row;
            UISound_Play(UISOUND_SELECT);
            if (UISystem* system = SystemOf(this)) {
                system->PushScreen(configScreen);
            }
        }
        break;
    case ROW_RUMBLE:
        UpdateRumbleRow();
        break;
    case ROW_DONE:
        OptionRows_Done(this);
        break;
    default:
        break;
    }
}

// The four row texts use their buffers only for the length of the draw and are released right
// after it. All four are in use at once, so each needs its own buffer. i % 2 + 1 yields 1, 2, 1,
// 2, the player numbers in the order of texts.
void ControlOptionsScreen::Draw(const RenderContext& ctx) {
    UIText* texts[4] = {cartTextP1, cartTextP2, planeTextP1, planeTextP2};
    const int formats[4] = {cartFormatId, cartFormatId, planeFormatId, planeFormatId};
    for (int i = 0; i < 4; i++) {
        if (texts[i]) {
            OptionRows_FormatInt(formats[i], i % 2 + 1, printBuffers[i], sizeof printBuffers[i]);
            texts[i]->UseText(printBuffers[i]);
        }
    }
    UIContainer::Draw(ctx);
    for (UIText* t : texts) {
        if (t) {
            t->UseText(nullptr);
        }
    }
}

void ControlOptionsScreen::OnExit() {
    // The stored flag and the live setting are both taken from this one selection, so they agree
    // once the page is left.
    const bool bRumble = Selection(rumbleButtons) != 0;
    Settings()->bRumble = bRumble;
    QERumble_Enable(bRumble);
    UISystem* system = SystemOf(this);
    if (system && system->transitionType == UISystem::TRANSITION_POP) {
        OptionRows_Send(buttons, UIMSG_RESET); // a layout page's visit keeps the row for the way back
    }
    UIScreen::OnExit();
}

// ------------------------------------------------------------------ layout page

void ControlConfigScreen::Init() {
    UIScreen::Init();
    buttons = nullptr;
    labels = nullptr;
    headingString[0] = 0;
    mapping = nullptr;
    heading = nullptr;
    configMode = 0;
}

void ControlConfigScreen::LoadDone() {
    UIScreen::LoadDone();
    heading = ui_cast<UIText*>(FindChild("Heading"));
    ClearText(heading);
}

void ControlConfigScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    labels = ui_cast<UIContainer*>(FindChild("Labels"));
    // Before the first OnEnter mapping is null and this call does nothing; it has an effect only
    // if the page is resolved again after a visit.
    UpdateLabels();
    if (!labels || gGMState.currState == GAMESTATE_FRONT_END) {
        return;
    }
    // In play the labels take the game's font.
    for (UIObject* o = labels->GetChildList(); o; o = o->pNext) {
        if (UIText* t = ui_cast<UIText*>(o)) {
            // The old name is given back before the field is overwritten, since the pointer to it
            // is lost after that. Each label adds its own entry for the new name.
            UIStringTable_Remove(t->fontName);
            t->fontName = UIStringTable_Add("font_arial");
        }
    }
}

void ControlConfigScreen::OnEnter() {
    UIScreen::OnEnter();
    if (configMode < 0 || configMode >= CONTROL_CONFIG_MODES) {
        // The table's end row has no command map.
        OSReport("controller layout: warning: mode %d is not 0 to 4; the hero's layout shown\n", (int)configMode);
        configMode = 0;
    }
    // The mode is now 0 to 4 and each of these has a table row, so the end row cannot come back
    // here.
    mapping = GetMapping(configMode);
    // Carts are modes 1 and 2 and planes 3 and 4, so mode 2 gives player 2 and mode 3 gives player
    // 1; the hero gives 0.
    const int player = mapping->mode < 3 ? mapping->mode : mapping->mode - 2;
    OptionRows_FormatInt(mapping->titleString, player, headingString, sizeof headingString); // cut at 31
    int stored = *SettingsField(mapping);
    // Without the button group there are 0 choices and whatever was stored becomes 0. With three
    // layouts, 0 to 2 are kept and 3 turns into 0.
    const int choices = buttons ? buttons->GetChildCount() : 0;
    if (stored < 0 || stored >= choices) {
        stored = 0; // a save made with other layouts
    }
    // The selection has to be set before UpdateLabels runs, because the labels read the layout
    // from it.
    OptionRows_Send(buttons, UIMSG_RESET, stored);
    UpdateLabels();
    if (heading) {
        heading->UseText(headingString);
    }
}

// Looks up each label's id under the selected layout and turns the resulting command into a string
// id through the mode's map. In hero mode command 4 shows string 368; a command outside 0 to 15
// shows CONTROL_STRING_NONE instead of reading past the map. Children that are not texts, or have
// no id, are left alone.
void ControlConfigScreen::UpdateLabels() {
    if (!labels || !mapping || !mapping->commandStrings) {
        return;
    }
    const int layout = Selection(buttons);
    for (UIObject* o = labels->GetChildList(); o; o = o->pNext) {
        UIText* t = ui_cast<UIText*>(o);
        if (!t || !t->id) {
            continue;
        }
        const int command = Controls_GetMappedCommand(layout, t->id, mapping->mode);
        t->stringId = command >= 0 && command < 16 ? mapping->commandStrings[command] : CONTROL_STRING_NONE;
        t->UseText(nullptr);
    }
}

void ControlConfigScreen::Update() {
    UIScreen::Update();
    // The labels are rebuilt from the current selection every frame, so no change of choice has to
    // be detected.
    UpdateLabels();
    if (OptionRows_Pressed(OPTION_JUMP)) {
        // Nothing is stored here; the pop leads to OnExit, which saves the choice.
        GetRoot()->SendMessage(UIMSG_POP_SCREEN);
        UISound_Play(UISOUND_SELECT);
    }
}

void ControlConfigScreen::OnExit() {
    // mapping is still null if the page was never entered, and then there is no field to write. A
    // missing selection (-1) is stored as layout 0.
    if (mapping && mapping->commandStrings) {
        const int choice = Selection(buttons) < 0 ? 0 : Selection(buttons);
        *SettingsField(mapping) = choice;
        Controls_SetControllerConfig(mapping->mode, choice);
    }
    if (heading) {
        heading->UseText(nullptr);
    }
    UIScreen::OnExit();
}
