/*
 * Lists the disc's languages as a column of buttons and turns the chosen row back into a language
 * number. Language_Init loads "language.ui"; while that is read, LoadDone counts the languages
 * into numLanguages and fills the list, and the count then helps decide whether a screen is
 * opened. With no screen open, the first Language_Update goes on to the front end. pSystem also
 * tells the screen who hosts it: set, a choice switches the game state; null, it pops the screen.
 */
#include "game/menus/frontend/Language.h"

#include "engine/core/Input_GC.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/menus/frontend/FrontEnd.h"

UI_DEFINE_DESCRIPTOR(LanguageSelectScreen, "LanguageSelectScreen", &UIScreen::descriptor);

namespace {

NoisySystem* pSystem = nullptr;
// The state's own string table, current while its UI is loaded and torn down; whichever table was
// current before is put back after both.
UIStringTable strings;
int numLanguages = 0;

bool Available(int language) { return Translation_IsLanguageAvailable((TranslationLanguage)language); }

// The button of one language: a throbbing button holding its name.
ThrobButton* MakeButton(int language, int row) {
    // Both objects are made before either is filled in, so if one fails there is just the other to
    // destroy.
    ThrobButton* button = (ThrobButton*)ThrobButton::descriptor.CreateInstance();
    DSText* text = (DSText*)DSText::descriptor.CreateInstance();
    if (!button || !text) {
        if (button) {
            button->Destroy();
        }
        if (text) {
            text->Destroy();
        }
        return nullptr;
    }
    Attributes& b = button->attributes;
    b.position = {0.0f, (f32)(LanguageSelectScreen::ROW_HEIGHT * row), 0.0f, 1.0f};
    b.flags |= UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE;
    Attributes& t = text->attributes;
    t.width = 384.0f;
    t.height = (f32)LanguageSelectScreen::ROW_HEIGHT;
    t.alignment = UIALIGN_CENTRE | UIALIGN_MIDDLE;
    t.flags |= UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;
    text->fontName = UIStringTable_Add("font_arial");
    text->CopyText(Translation_GetLanguageLocalName((TranslationLanguage)language));
    text->stringId = -1;
    button->Add(text);
    button->LoadDone(); // its resting scale, as a file's button takes it
    return button;
}

void SwitchToFrontEnd() { gGMState.SwitchState(GAMESTATE_FRONT_END, 0, 0); }

} // namespace

void LanguageSelectScreen::Init() {
    UIScreen::Init();
    languageGroup = nullptr;
}

void LanguageSelectScreen::LoadDone() {
    UIScreen::LoadDone();
    numLanguages = 0;
    for (int i = 0; i < LANGUAGES; i++) {
        numLanguages += Available(i) ? 1 : 0;
    }
    if (numLanguages < 2 || languageGroup) {
        return;
    }
    MarkerButtonGroup* group = (MarkerButtonGroup*)MarkerButtonGroup::descriptor.CreateInstance();
    if (!group) {
        return;
    }
    // Centres the column on y = 256: rows are 36 apart, so half the span is 18 per gap. Five
    // languages start at 256 - 72 = 184 and the last row lies at 184 + 144 = 328. The 18 has to
    // follow ROW_HEIGHT.
    group->attributes.position = {320.0f, 256.0f - 18.0f * (f32)(numLanguages - 1), 0.0f, 1.0f};
    group->attributes.flags = UIATTR_POSITION;
    AddBefore(nullptr, group);
    languageGroup = group;
    // Walks from the last language to the first and puts each button at the head, so the children
    // end up in language order from row 0 down. That order is what lets OnEnter and Update convert
    // between row and language by counting.
    int row = numLanguages - 1;
    for (int i = LANGUAGES - 1; i >= 0; i--) {
        if (!Available(i)) {
            continue;
        }
        if (ThrobButton* button = MakeButton(i, row)) {
            group->AddBefore(group->GetChildList(), button);
        }
        row--;
    }
}

void LanguageSelectScreen::OnEnter() {
    UIScreen::OnEnter();
    if (!languageGroup) {
        return;
    }
    // The row is the number of available languages below the current one: with 0, 2 and 3
    // available and 3 current, the marker goes to row 2.
    const int current = Translation_GetLanguage();
    int index = 0;
    for (int i = 0; i < LANGUAGES && i < current; i++) {
        index += Available(i) ? 1 : 0;
    }
    UIMessage reset(UIMSG_RESET, index);
    languageGroup->Message(&reset);
}

void LanguageSelectScreen::Update() {
    UIScreen::Update();
    if (!languageGroup) {
        return;
    }
    UIInputTracker* input = UIInput(-1);
    if (input->WasPressed(FE_SELECT)) {
        UISound_Play(UISOUND_SELECT);
        if (!pSystem) {
            if (UIObject* root = GetRoot()) {
                root->SendMessage(UIMSG_POP_SCREEN);
            }
        }
        const int selection = languageGroup->GetSelection();
        int index = 0;
        for (int i = 0; i < LANGUAGES; i++) {
            if (!Available(i)) {
                continue;
            }
            // Counts available languages up to the chosen row: with 0, 2 and 3 available, row 1
            // passes over 0 and sets 2.
            if (index++ == selection) {
                Translation_SetLanguage((TranslationLanguage)i);
                break;
            }
        }
        // The state moves on whatever was chosen: a selection that names no
        // language cannot come from consistent data.
        if (pSystem) {
            SwitchToFrontEnd();
        }
    } else if (UIControls_DirectionPressed(FE_UP, -1)) {
        languageGroup->SendMessage(UIMSG_SELECT_PREVIOUS);
    } else if (UIControls_DirectionPressed(FE_DOWN, -1)) {
        languageGroup->SendMessage(UIMSG_SELECT_NEXT);
    }
}

// ---------------------------------------------------------------- state

void Language_Init() {
    strings.Init(1024);
    UIStringTable* previous = UIStringTable_SetCurrent(&strings);
    FrontEnd_SetMenuProjection();
    pSystem = (NoisySystem*)NoisySystem::descriptor.CreateInstance();
    // The type has to be registered before Load, which creates the screen from the file.
    UIObjectDescriptor::Register(&LanguageSelectScreen::descriptor);
    PXSound_Init("mainmenu");
    if (pSystem && pSystem->Load("language.ui", nullptr)) {
        pSystem->Resolve();
        pSystem->LoadResources();
        pSystem->SendMessage(UIMSG_RESET);
        // Load has run LoadDone by now, so numLanguages is this file's count. If no screen is
        // opened here, Language_Update finds none current and moves on.
        if (gDisplay.mode == 0 && numLanguages > 1) {
            pSystem->ChangeScreen("LanguageSelect");
        }
    }
    UIStringTable_SetCurrent(previous);
    if (PXInput* input = Controls_GetInputs()->pGlobalInput) {
        UIControls_SetDevice(input->device);
    }
}

void Language_Update() {
    if (gb.autoLevelSwitchMode || !pSystem || !pSystem->GetCurrentScreen()) {
        SwitchToFrontEnd();
        return;
    }
    // A device of -1 means no pad is lost. The first active pad with a nonzero status is recorded,
    // and the search rests until that one is back, so a second loss is noticed after the first is
    // over.
    if (gb.lostControllerDevice == -1) {
        for (PXInput* input = Controls_GetNextActiveControl(nullptr); input;
             input = Controls_GetNextActiveControl(input)) {
            if (Input_GetDeviceStatus(input->device) != 0) {
                FrontEnd_FreezeForLostController(input->device);
                break;
            }
        }
    }
    if (gb.lostControllerDevice != -1 && Input_GetDeviceStatus((InputDevices)gb.lostControllerDevice) == 0) {
        FrontEnd_ForgetLostController();
    }
    pSystem->Update();
}

void Language_Draw() { FrontEnd_DrawSystem(pSystem); }

void Language_Deinit() {
    // The table is current again while the UI goes, and is freed after the system that used it.
    // Clearing pSystem matters beyond this state: the same screen inside the front end takes null
    // as its cue to pop.
    UIStringTable* previous = UIStringTable_SetCurrent(&strings);
    if (pSystem) {
        pSystem->FreeResources();
        pSystem->Destroy();
        pSystem = nullptr;
    }
    UIStringTable_SetCurrent(previous);
    strings.Deinit();
    PXSound_Deinit();
}

NoisySystem* Language_GetSystem() { return pSystem; }
int Language_GetCount() { return numLanguages; }
