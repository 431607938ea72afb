/*
 * Drives the options pages the player moves through with the current UI input. Pages find their
 * widgets by name in Resolve, take their starting values in OnEnter and act on the selected row in
 * Update. The OptionRows functions hold the shared row behaviour: choices, value bars, the done
 * row and the prompt bar. Changes to volume, surround and wide screen are applied as they are
 * made, while the sound page's values and the subtitles choice reach the game settings in OnExit.
 * Widgets missing from a layout are tolerated through null checks, many of them inside
 * OptionRows_Send.
 */
#include "game/menus/pause/OptionsScreens.h"

#include "engine/core/sound/Sound.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "framework/sound/PXSound.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/services/Tools.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/OpalHud.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/menus/pause/ControlOptions.h"
#include "game/menus/frontend/Credits.h"
#include "game/menus/frontend/ExtrasScreens.h"

// The last argument names the descriptor of the C++ base class, so a change of base class has to
// be made here as well.
UI_DEFINE_DESCRIPTOR(OptionsScreen, "OptionsScreen", &TransitionScreen::descriptor);
UI_DEFINE_DESCRIPTOR(SoundOptionsScreen, "SoundOptionsScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(ScreenOptionsScreen, "ScreenOptionsScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(PositionScreen, "PositionScreen", &UIScreen::descriptor);

namespace {

// A bar that runs from 0 to 1 takes two seconds end to end.
const float kBarRate = 0.5f; // of the range per second
// One step is a sixteenth: a shift of 16 becomes 1.0, a shift of -8 becomes -0.5.
const float kShiftUnit = 0.0625f;
// The settings' audio modes; the system's are 0 mono, 1 stereo, 2 surround.
const int kStoredStereo = 1;
const int kStoredSurround = 2;

GameSettings* Settings() { return GetGameData()->GetGameSettings(); }

// The front end has no paused game behind it, so the sound page uses this to leave the pausing of
// music alone there.
bool InFrontEnd() { return gGMState.currState == GAMESTATE_FRONT_END; }

// A missing group gives -1, which equals none of the row constants, so a page's switch falls
// through to its default.
int Selection(const UIButtonGroup* group) { return group ? group->GetSelection() : -1; }

// Tests the level and not the edge, so it stays true in each frame the control is down; the value
// bars need that for a steady slide.
bool Held(int slot) { return UIInput(-1)->controls[slot] >= PXINPUT_PRESS_THRESHOLD; }

// The music row's cutscene case: an ordinary cutscene (not a briefing)
// holds the music paused.
bool CutsceneCase() { return OptionRows_CutsceneUnderWay() && PauseScreens_OrdinaryCutscene(); }

} // namespace

// ------------------------------------------------------------ row conventions

bool OptionRows_Pressed(int slot) { return UIInput(-1)->WasPressed(slot); }

bool OptionRows_Direction(FrontEndControls direction) { return UIControls_DirectionPressed(direction, -1); }

// The null test lets pages pass on the result of a failed FindChild or ui_cast directly; such a
// message counts as unhandled and gives 0.
int OptionRows_Send(UIObject* target, int id, intptr_t argument) {
    if (!target) {
        return 0;
    }
    UIMessage m(id, argument);
    return target->Message(&m);
}

bool OptionRows_Choice(UIButtonGroup* group) {
    if (!group) {
        return false;
    }
    // The result comes from comparing selections, not from the key press, so a press the group
    // does not act on, such as one at the end of its list, reports no change and the caller
    // applies nothing.
    const int before = group->GetSelection();
    if (OptionRows_Direction(FE_LEFT)) {
        OptionRows_Send(group, UIMSG_SELECT_PREVIOUS);
    } else if (OptionRows_Direction(FE_RIGHT)) {
        OptionRows_Send(group, UIMSG_SELECT_NEXT);
    }
    return group->GetSelection() != before;
}

// The step is scaled by the frame time, so the speed does not depend on the frame rate: at 60
// updates a second the value moves by about 0.0083 a frame. Right is tested first and wins when
// both directions are held.
bool OptionRows_ValueBar(float* value, float min, float max, ProgressBar* bar) {
    const float before = *value;
    const float stick = UIInput(-1)->leftStickX;
    if (Held(FE_RIGHT) || stick > 0.0f) {
        *value = before + kBarRate * gUpdateTimeDelta;
        if (*value > max) {
            *value = max;
        }
    } else if (Held(FE_LEFT) || stick < 0.0f) {
        *value = before - kBarRate * gUpdateTimeDelta;
        if (*value < min) {
            *value = min;
        }
    }
    // The exact comparison is intended. At a limit the clamp gives back the same number, for
    // instance 1.0 to 1.008 to 1.0, so holding the control there counts as no change and the
    // volume is not applied again.
    if (*value == before) {
        return false;
    }
    if (bar) {
        bar->SetProgress(*value);
    }
    return true;
}

void OptionRows_Done(UIObject* screen) {
    if (!OptionRows_Pressed(OPTION_JUMP)) {
        return;
    }
    // The pop goes to the root object because the screen stack belongs to the UI system, not to
    // the page.
    screen->GetRoot()->SendMessage(UIMSG_POP_SCREEN);
    UISound_Play(UISOUND_SELECT);
}

void OptionRows_Prompts(PromptGroup* prompts, UIObject* forward, UIObject* leftRight, bool bForward) {
    if (!prompts) {
        return;
    }
    OptionRows_Send(forward, bForward ? UIMSG_SHOW : UIMSG_HIDE);
    OptionRows_Send(leftRight, bForward ? UIMSG_HIDE : UIMSG_SHOW);
    // The reset has to follow the show and hide messages, since it lays out the bar from what is
    // visible by then.
    OptionRows_Send(prompts, UIMSG_RESET);
}

void OptionRows_SetBarUVs(UIContainer* screen, const char* background, const char* bar) {
    if (UIImage* bg = ui_cast<UIImage*>(screen->FindChild(background))) {
        bg->SetUVs(0.0f, 0.0f, 1.0f, 0.5f);
    }
    if (UIImage* b = ui_cast<UIImage*>(screen->FindChild(bar))) {
        b->SetUVs(0.0f, 0.5f, 1.0f, 1.0f);
    }
}

void OptionRows_FormatInt(int stringId, int value, char* out, size_t size) {
    OpalHud_FormatMultiplier(Translation_GetString(stringId), value, out, size);
}

bool OptionRows_CutsceneUnderWay() {
    // The service is a function pointer that may not be installed, so it is tested before the
    // call; no service counts as no cutscene.
    CutsceneSystemBase* cs = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    return cs && cs->IsPlaying() && cs->GetState() != 0;
}

void OptionRows_FindPrompts(UIContainer* screen, PromptGroup** prompts, UIObject** forward, UIObject** leftRight) {
    *prompts = FindPrompt(screen);
    *forward = *prompts ? (*prompts)->FindChild("Forward") : nullptr;
    *leftRight = *prompts ? (*prompts)->FindChild("LeftRight") : nullptr;
}

// ------------------------------------------------------------------ root page

void OptionsScreen::Init() {
    TransitionScreen::Init();
    optionButtons = nullptr;
    labels = nullptr;
}

void OptionsScreen::Resolve() {
    TransitionScreen::Resolve();
    optionButtons = ui_cast<UIButtonGroup*>(FindChild("OptionsButtons"));
    labels = ui_cast<UIButtonGroup*>(FindChild("Labels"));
}

void OptionsScreen::OnEnter() {
    TransitionScreen::OnEnter();
    if (!optionButtons) {
        return;
    }
    if (UIObject* language = optionButtons->FindChild("Language")) {
        language->SendMessage(UIMSG_DISABLE);
        language->SendMessage(UIMSG_HIDE);
    }
    UIObject* sound = optionButtons->FindChild("Sound");
    if (!sound) {
        return;
    }
    // Read before Sound is disabled or hidden, so the test below compares the choice as the page
    // found it.
    int argument = optionButtons->GetSelection();
    if (OptionRows_CutsceneUnderWay()) {
        sound->SendMessage(UIMSG_DISABLE);
        // A radial group keeps the disabled choice in view and refuses to
        // activate it; a plain list drops it.
        if (!RadialButtonGroup::descriptor.IsTypeOf(optionButtons)) {
            sound->SendMessage(UIMSG_HIDE);
            // A hidden Sound row must not stay selected, so the choice moves to the row after it:
            // with Sound at index 1 and selected, the argument becomes 2. Any other selection is
            // kept.
            const int index = optionButtons->IndexOf(sound);
            if (argument == index) {
                argument = index + 1;
            }
        }
    } else {
        // Undoes what an earlier visit during a cutscene did to the row.
        sound->SendMessage(UIMSG_ENABLE);
        sound->SendMessage(UIMSG_SHOW);
    }
    // Both groups get the same argument because a label belongs to the button with the same index.
    OptionRows_Send(optionButtons, UIMSG_RESET, argument);
    OptionRows_Send(labels, UIMSG_RESET, argument);
}

void OptionsScreen::Update() {
    TransitionScreen::Update();
    if (optionButtons && labels) {
        // Copied after the base update, so the label follows a selection changed in this same
        // frame.
        labels->SetSelection(optionButtons->GetSelection());
    }
}

// ------------------------------------------------------------------ sound page

void SoundOptionsScreen::Init() {
    UIScreen::Init();
    buttons = surroundButtons = nullptr;
    musicBar = sfxBar = nullptr;
    musicVolume = 1.0f;
    sfxVolume = 1.0f;
    testSoundTimer = 0.0f;
    bMusicPaused = 0;
    prompts = nullptr;
    forwardPrompt = leftRightPrompt = nullptr;
    bSfxChanged = bMusicChanged = 0;
}

void SoundOptionsScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    OptionRows_SetBarUVs(this, "MusicVolumeBg", "MusicVolume");
    OptionRows_SetBarUVs(this, "SfxVolumeBg", "SfxVolume");
    musicBar = ui_cast<ProgressBar*>(FindChild("MusicVolume"));
    sfxBar = ui_cast<ProgressBar*>(FindChild("SfxVolume"));
    surroundButtons = ui_cast<UIButtonGroup*>(FindChild("SurroundButtons"));
    // A mono system has no surround to offer, so the row is disabled. OnEnter then shows choice 0
    // and OnExit leaves the stored mode alone.
    if (Sound_GetSystemAudioMode() == 0 && buttons) {
        OptionRows_Send(buttons->GetChild(ROW_SURROUND), UIMSG_DISABLE);
    }
    OptionRows_FindPrompts(this, &prompts, &forwardPrompt, &leftRightPrompt);
}

void SoundOptionsScreen::OnEnter() {
    UIScreen::OnEnter();
    const GameSettings* s = Settings();
    musicVolume = s->musicVolume;
    sfxVolume = s->soundVolume;
    if (musicBar) {
        musicBar->SetProgress(musicVolume);
    }
    if (sfxBar) {
        sfxBar->SetProgress(sfxVolume);
    }
    // The stored mode alone does not decide: stored 2 on a system in stereo or surround shows
    // choice 1, stored 2 on a mono system shows choice 0.
    const bool bSurround = Sound_GetSystemAudioMode() != 0 && s->audioMode == kStoredSurround;
    OptionRows_Send(surroundButtons, UIMSG_RESET, bSurround ? 1 : 0);
    OptionRows_Send(buttons, UIMSG_RESET);
    OptionRows_Prompts(prompts, forwardPrompt, leftRightPrompt, false);
    // In game the page starts from the assumption that the pause menu has paused the music. The
    // first Update on the music row then sees a difference and lets it play.
    bMusicPaused = !InFrontEnd();
}

// Moves the music volume and sends it by one of three routes: through the ducking during an
// ordinary cutscene, through the music box in a level, or straight to the sound system. Nothing is
// sent while the bar stands still.
void SoundOptionsScreen::UpdateMusicRow() {
    const bool bCutscene = CutsceneCase();
    if (!OptionRows_ValueBar(&musicVolume, 0.0f, 1.0f, musicBar)) {
        return;
    }
    WorldInfo* world = Level::GetWorldInfo();
    const float factor = world ? world->musicMultiplierForCutscene : 1.0f;
    if (bCutscene) {
        PXSound_RefreshDuckingMusicVolume(musicVolume, factor);
        PXSound_ScaleMasterVolume(0.0f, 0); // no scale changes: the masters applied again
        // The music itself is paused in this case, so the flag asks UpdateSfxSound for a test
        // sound at the music's volume instead.
        bMusicChanged = 1;
    } else if (gb.pMusicBox) {
        gb.pMusicBox->SetMasterMusicVolume(musicVolume);
    } else {
        PXSound_SetMasterMusicVolume(musicVolume); // no music box outside a level
    }
    if (world) {
        // Kept in step outside cutscenes too, so the level's cutscene volume follows the new
        // setting: a volume of 0.8 with a multiplier of 0.5 gives 0.4.
        world->cutsceneMusicVolume = musicVolume * factor;
    }
}

void SoundOptionsScreen::Update() {
    UIScreen::Update();
    bool bWantPause = true;
    // The flags describe this frame alone. They are cleared before the rows run and read by
    // UpdateSfxSound at the end, so that order has to stay.
    bSfxChanged = bMusicChanged = 0;
    const int row = Selection(buttons);
    OptionRows_Prompts(prompts, forwardPrompt, leftRightPrompt, row == ROW_DONE);
    switch (row) {
    case ROW_MUSIC:
        // The music is heard while its row is selected, unless an ordinary
        // cutscene holds it paused.
        if (!CutsceneCase()) {
            bWantPause = false;
        }
        UpdateMusicRow();
        break;
    case ROW_SFX:
        if (OptionRows_ValueBar(&sfxVolume, 0.0f, 1.0f, sfxBar)) {
            PXSound_SetMasterSoundVolume(sfxVolume);
            bSfxChanged = 1;
        }
        break;
    case ROW_SURROUND: {
        // The directions are the other way round from the other choice
        // rows; with two choices both give the same result.
        const int before = Selection(surroundButtons);
        if (OptionRows_Direction(FE_LEFT)) {
            OptionRows_Send(surroundButtons, UIMSG_SELECT_NEXT);
        } else if (OptionRows_Direction(FE_RIGHT)) {
            OptionRows_Send(surroundButtons, UIMSG_SELECT_PREVIOUS);
        }
        if (Selection(surroundButtons) != before) {
            // Choice 0 is stereo (1) and choice 1 surround (2). The change is heard at once, but
            // the setting is stored in OnExit.
            Sound_SetSystemAudioMode(Selection(surroundButtons) != 0 ? 2 : 1);
        }
        break;
    }
    case ROW_DONE:
        OptionRows_Done(this);
        break;
    default:
        break;
    }
    // The sound system is called only when the wanted state differs from the current one. Moving
    // from the music row to the next pauses the music once; in the following frame both sides
    // agree.
    if (!InFrontEnd() && bWantPause != (bMusicPaused != 0)) {
        PXSound_PauseMusic(bWantPause, false);
        bMusicPaused = bWantPause;
    }
    UpdateSfxSound();
}

void SoundOptionsScreen::UpdateSfxSound() {
    if (!bSfxChanged && !bMusicChanged) {
        return;
    }
    // The timer runs down only in frames with a change. It starts at 0, so the first change sounds
    // at once; after that, at 60 updates a second, about 15 changing frames pass before the next
    // sound.
    testSoundTimer -= gUpdateTimeDelta;
    if (testSoundTimer > 0.0f) {
        return;
    }
    int voice = 0;
    if (gUISoundHook) {
        gUISoundHook(SOUND_TEST, 1.0f); // tests record the menus' sounds
    } else {
        voice = PXSound_Play(SOUND_TEST, 0, -1);
    }
    testSoundTimer = TEST_SOUND_INTERVAL;
    // The test sound would otherwise play as an effect; set to the music volume, it lets the
    // player judge that setting. A voice of 0 means there is nothing to adjust.
    if (bMusicChanged && voice) {
        PXSound_SetVolume(voice, PXSound_GetMasterMusicVolume());
    }
}

void SoundOptionsScreen::OnExit() {
    // Reached when the page is left while the music row still has the music playing; on the other
    // rows Update has already paused it.
    if (!InFrontEnd() && !bMusicPaused) {
        PXSound_PauseMusic(true, false); // the pause menu gets its music back paused
    }
    GameSettings* s = Settings();
    // On a mono system the choice shown was forced to 0, so storing it would replace a saved
    // surround setting with stereo.
    if (Sound_GetSystemAudioMode() != 0) {
        s->audioMode = Selection(surroundButtons) != 0 ? kStoredSurround : kStoredStereo;
    }
    s->musicVolume = musicVolume;
    s->soundVolume = sfxVolume;
    UIScreen::OnExit();
}

// ------------------------------------------------------------------ display page

void ScreenOptionsScreen::Init() {
    UIScreen::Init();
    buttons = widescreenButtons = subtitlesButtons = nullptr;
    prompts = nullptr;
    forwardPrompt = leftRightPrompt = nullptr;
}

void ScreenOptionsScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    widescreenButtons = ui_cast<UIButtonGroup*>(FindChild("WidescreenButtons"));
    subtitlesButtons = ui_cast<UIButtonGroup*>(FindChild("SubtitlesButtons"));
    OptionRows_FindPrompts(this, &prompts, &forwardPrompt, &leftRightPrompt);
    // The row stays in the group, so the indexes of the other rows still match the ROW constants.
    if (UIObject* position = buttons ? buttons->FindChild("Position") : nullptr) {
        position->SendMessage(UIMSG_HIDE);
        position->SendMessage(UIMSG_DISABLE);
    }
}

void ScreenOptionsScreen::OnEnter() {
    UIScreen::OnEnter();
    UISystem* system = ui_cast<UISystem*>(GetRoot());
    // The test for a null pPrevious matters: in a layout without a PositionScreen, FindChild could
    // give null too, and two nulls would pass for a return from that page. Returning early keeps
    // the subtitles choice, which is not stored yet.
    if (system && system->pPrevious && system->pPrevious == system->FindChild("PositionScreen")) {
        return; // back from the position page: the page stays as it was
    }
    if (buttons) {
        buttons->SetSelection(ROW_WIDESCREEN);
    }
    const GameSettings* s = Settings();
    OptionRows_Send(widescreenButtons, UIMSG_RESET, s->bWideScreen ? 1 : 0);
    OptionRows_Send(subtitlesButtons, UIMSG_RESET, s->bSubtitles ? 1 : 0);
    OptionRows_Send(buttons, UIMSG_RESET); // row 0 is disabled: the selection stays on row 1
    OptionRows_Prompts(prompts, forwardPrompt, leftRightPrompt, true);
}

void ScreenOptionsScreen::Update() {
    UIScreen::Update();
    const int row = Selection(buttons);
    OptionRows_Prompts(prompts, forwardPrompt, leftRightPrompt, row != ROW_WIDESCREEN && row != ROW_SUBTITLES);
    switch (row) {
    case ROW_WIDESCREEN:
        if (OptionRows_Choice(widescreenButtons)) {
            const bool bOn = widescreenButtons->GetSelection() != 0;
            // Stored and applied in the same step, unlike the subtitles, so the new picture format
            // shows while the page is open. The view may be missing, in which case only the
            // setting changes.
            Settings()->bWideScreen = bOn;
            if (gb.pView) {
                Tools_EnableWideScreen(gb.pView, bOn);
            }
        }
        break;
    case ROW_SUBTITLES:
        OptionRows_Choice(subtitlesButtons); // stored on leaving
        break;
    case ROW_DONE:
        OptionRows_Done(this);
        break;
    default:
        break;
    }
}

void ScreenOptionsScreen::OnExit() {
    UISystem* system = ui_cast<UISystem*>(GetRoot());
    // A push means another page is laid over this one and the player will come back, so the
    // subtitles choice stays in the widget. Any other way out stores it.
    if (!system || system->transitionType != UISystem::TRANSITION_PUSH) {
        Settings()->bSubtitles = Selection(subtitlesButtons) != 0;
    }
    UIScreen::OnExit();
}

// ------------------------------------------------------------------ position page

void PositionScreen::Init() {
    UIScreen::Init();
    hShiftText = vShiftText = nullptr;
    hShiftFormatId = vShiftFormatId = -1;
    hShift = vShift = savedHShift = savedVShift = 0;
}

void PositionScreen::Resolve() {
    UIScreen::Resolve();
    hShiftText = ui_cast<UIText*>(FindChild("HShift"));
    vShiftText = ui_cast<UIText*>(FindChild("VShift"));
    // The texts carry the format strings; they draw nothing by themselves.
    UIText* texts[2] = {hShiftText, vShiftText};
    // Takes each text's string id as the format, then clears text and id so the raw "%d" string is
    // not shown. An absent text leaves its id at -1, and Draw skips it by the same pointer.
    s32* formats[2] = {&hShiftFormatId, &vShiftFormatId};
    for (int i = 0; i < 2; i++) {
        if (!texts[i]) {
            continue;
        }
        *formats[i] = texts[i]->stringId;
        texts[i]->UseText(nullptr);
        texts[i]->stringId = -1;
    }
    hShift = vShift = savedHShift = savedVShift = 0;
}

void PositionScreen::OnEnter() {
    UIScreen::OnEnter();
    hShift = savedHShift;
    vShift = savedVShift;
}

void PositionScreen::Update() {
    UIScreen::Update();
    // One direction is handled per frame, with left first. A press at the limit still counts as a
    // move: 16 + 1 is clamped to 16 and the same offset is sent again.
    bool bMoved = true;
    if (OptionRows_Direction(FE_LEFT)) {
        hShift = hShift - 1 < -SHIFT_LIMIT ? -SHIFT_LIMIT : hShift - 1;
    } else if (OptionRows_Direction(FE_RIGHT)) {
        hShift = hShift + 1 > SHIFT_LIMIT ? SHIFT_LIMIT : hShift + 1;
    } else if (OptionRows_Direction(FE_UP)) {
        vShift = vShift - 1 < -SHIFT_LIMIT ? -SHIFT_LIMIT : vShift - 1;
    } else if (OptionRows_Direction(FE_DOWN)) {
        vShift = vShift + 1 > SHIFT_LIMIT ? SHIFT_LIMIT : vShift + 1;
    } else {
        bMoved = false;
    }
    if (bMoved) {
        // A stub on this platform: the display does not move.
        System_SetScreenOffset(hShift * kShiftUnit, vShift * kShiftUnit);
    }
    // Resetting comes before leaving, so when both controls are pressed in one frame the shifts go
    // to 0 and the page stays open.
    if (OptionRows_Pressed(OPTION_THROW)) {
        hShift = vShift = 0;
        System_SetScreenOffset(0.0f, 0.0f);
    } else if (OptionRows_Pressed(OPTION_JUMP)) {
        if (UISystem* system = ui_cast<UISystem*>(GetRoot())) {
            system->PopScreen();
        }
    }
}

void PositionScreen::Draw(const RenderContext& ctx) {
    // Shown for this draw only. The formats are translated data, so they
    // never reach printf.
    if (hShiftText) {
        OptionRows_FormatInt(hShiftFormatId, hShift, hShiftBuffer, sizeof hShiftBuffer);
        hShiftText->UseText(hShiftBuffer);
    }
    if (vShiftText) {
        OptionRows_FormatInt(vShiftFormatId, vShift, vShiftBuffer, sizeof vShiftBuffer);
        vShiftText->UseText(vShiftBuffer);
    }
    // The children are drawn between setting and clearing the texts, because the numbers have to
    // be in place exactly then.
    UIContainer::Draw(ctx);
    if (hShiftText) {
        hShiftText->UseText(nullptr);
    }
    if (vShiftText) {
        vShiftText->UseText(nullptr);
    }
}

void PositionScreen::OnExit() {
    UIScreen::OnExit();
    // Copied on every exit, with no way to cancel: OnEnter starts the next visit from these
    // values, and Resolve sets them back to 0.
    savedHShift = hShift;
    savedVShift = vShift;
}

// ------------------------------------------------------------------ registration

void OptionsScreens_RegisterTypes() {
    // Includes the camera, control, extras and credits pages defined elsewhere, so a new page
    // shared by both menus has to be added here.
    UIObjectDescriptor* const types[] = {
        &OptionsScreen::descriptor,        &SoundOptionsScreen::descriptor,   &ScreenOptionsScreen::descriptor,
        &PositionScreen::descriptor,       &CameraOptionsScreen::descriptor,  &ControlOptionsScreen::descriptor,
        &ControlConfigScreen::descriptor,  &ExtrasScreen::descriptor,         &ConceptArtScreen::descriptor,
        &MoviePlayerScreen::descriptor,    &MusicPlayerScreen::descriptor,    &CreditsScreen::descriptor,
    };
    for (UIObjectDescriptor* d : types) {
        UIObjectDescriptor::Register(d);
    }
}
