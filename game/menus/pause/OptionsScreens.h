// The options pages that the front end and the pause menu share: the root
// page, the sound, display and screen-position pages, and the row
// conventions every option page follows (a row group "Buttons", choice
// rows, value bars, a done row and a prompt bar). The settings live in the
// progress record; these pages never write the memory card, so a change
// reaches the card only with the next save. Main thread only.
#pragma once

#include <cstddef>

#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "game/menus/pause/PauseScreens.h"

class ProgressBar;
class PromptGroup;

// ------------------------------------------------------------ row conventions
// The controls are those of the current UI input, read with the front-end
// map: A is the jump slot, Y the throw slot.
enum { OPTION_JUMP = 5, OPTION_THROW = 6 };

// The slot's value crossed 16/255 upward this frame.
bool OptionRows_Pressed(int slot);
// A direction press of the current UI input, auto-repeated while held.
bool OptionRows_Direction(FrontEndControls direction);
// A message with an argument word; nothing for a null target.
int OptionRows_Send(UIObject* target, int id, intptr_t argument = 0);
// Left sends SelectPrevious, otherwise right SelectNext; true when the
// group's selection moved.
bool OptionRows_Choice(UIButtonGroup* group);
// While right is held (or the stick points right) the value rises by 0.5 a
// second up to max, else while left is held it falls down to min; on a
// change the bar shows it. True when the value changed.
bool OptionRows_ValueBar(float* value, float min, float max, ProgressBar* bar);
// A on the done row: PopScreen to the screen's root and sound 123.
void OptionRows_Done(UIObject* screen);
// Shows forward or leftRight and hides the other, then lays the bar out
// again; nothing without a bar.
void OptionRows_Prompts(PromptGroup* prompts, UIObject* forward, UIObject* leftRight, bool bForward);
// The bar's background keeps the empty track (upper half of the texture),
// the bar the filled one (lower half).
void OptionRows_SetBarUVs(UIContainer* screen, const char* background, const char* bar);
// The translated string's first "%d" replaced by the value ("%%" one "%",
// nothing else converted), cut to size - 1 characters.
void OptionRows_FormatInt(int stringId, int value, char* out, size_t size);
// A cutscene is under way: the main system has a current cutscene whose
// state is not 0.
bool OptionRows_CutsceneUnderWay();
// The page's prompt bar and its "Forward" and "LeftRight".
void OptionRows_FindPrompts(UIContainer* screen, PromptGroup** prompts, UIObject** forward, UIObject** leftRight);

// ------------------------------------------------------------------ pages
// The root page: "Language" is never offered; "Sound" is hidden (or, in a
// radial group, shown disabled) while a cutscene is under way. "Labels"
// follows the choice.
class OptionsScreen : public TransitionScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Update() override;
    void Resolve() override;
    void OnEnter() override;

    UIButtonGroup* optionButtons;
    UIButtonGroup* labels;
};

// Rows 0 music volume, 1 sound-effect volume, 2 surround, 3 done. The
// volumes are heard as they move (a test sound every 0.25 s); in game the
// music plays while row 0 is selected.
class SoundOptionsScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { ROW_MUSIC = 0, ROW_SFX = 1, ROW_SURROUND = 2, ROW_DONE = 3 };
    enum { SOUND_TEST = 121 };
    static constexpr float TEST_SOUND_INTERVAL = 0.25f;

    void Init() override;
    void Update() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;
    // The test sound, only in a frame where a volume changed; the timer
    // keeps its remainder while nothing changes, also between visits.
    void UpdateSfxSound();

    UIButtonGroup* buttons;
    UIButtonGroup* surroundButtons;
    ProgressBar* musicBar;
    ProgressBar* sfxBar;
    f32 musicVolume;
    f32 sfxVolume;
    f32 testSoundTimer;
    u8 bMusicPaused;
    PromptGroup* prompts;
    UIObject* forwardPrompt;
    UIObject* leftRightPrompt;
    u8 bSfxChanged;
    u8 bMusicChanged;

private:
    void UpdateMusicRow();
};

// Rows 0 "Position" (never offered), 1 wide screen (applied at once),
// 2 subtitles (stored on leaving), 3 done. Coming back from
// "PositionScreen" keeps the page as it was.
class ScreenOptionsScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { ROW_POSITION = 0, ROW_WIDESCREEN = 1, ROW_SUBTITLES = 2, ROW_DONE = 3 };

    void Init() override;
    void Update() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;

    UIButtonGroup* buttons;
    UIButtonGroup* widescreenButtons;
    UIButtonGroup* subtitlesButtons;
    PromptGroup* prompts;
    UIObject* forwardPrompt;
    UIObject* leftRightPrompt;
};

// Two offsets of -16 to 16 sixteenths, kept by the page between visits
// however it is left. The display does not move: the platform's screen
// offset is a stub, so the page only shows and keeps the values.
class PositionScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { SHIFT_LIMIT = 16 };

    void Init() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;

    UIText* hShiftText;
    UIText* vShiftText;
    s32 hShiftFormatId;
    s32 vShiftFormatId;
    s32 hShift;
    s32 vShift;
    s32 savedHShift;
    s32 savedVShift;

private:
    char hShiftBuffer[64];
    char vShiftBuffer[64];
};

// The option, extras and credits pages' types, each appended to the UI type
// list once: the front end and the pause menu both call it.
void OptionsScreens_RegisterTypes();
