/*
 * Builds, runs and tears down the menu system read from frontend.ui. menuLoadingState ties it
 * together: the Goto functions set it before switching the game state, FrontEnd_Init stacks the
 * screens it asks for and then marks it as entered. While the menus run, FrontEnd_Update also
 * watches for a lost controller and locks input until that controller is back. Names read during
 * loading live in frontEndStrings, which must outlast the system. Menus_Install hands these
 * functions to the game through gMenuServices.
 */
#include "game/menus/frontend/FrontEnd.h"

#include <cstdio>

#include "engine/core/Input_GC.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/states/LoadLevel.h"
#include "game/hud/HudMeters.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIModels.h"
#include "game/menus/saves/Autosave.h"
#include "game/menus/frontend/FlyByLoadScreen.h"
#include "game/menus/frontend/MissionLoadScreen.h"
#include "game/menus/frontend/Language.h"
#include "game/menus/frontend/LevelScreens.h"
#include "game/menus/frontend/LevelSelect.h"
#include "game/menus/saves/MCScreens.h"
#include "game/menus/saves/MemoryCard.h"
#include "game/menus/frontend/MainMenu.h"
#include "game/menus/pause/OptionsScreens.h"
#include "game/menus/pause/PauseMenu.h"
#include "game/menus/frontend/TitleScreens.h"
#include "game/menus/race/PlayerSelect.h"
#include "game/menus/race/RaceResults.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(FEBackground, "FEBackground", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(ErrorMessage, "ErrorMessage", &UIContainer::descriptor);

ErrorMessage errorMessage;

namespace {

const f32 kPi = 3.14159265f;
const f32 kTwoPi = 6.2831853f;
const f64 kPackageWarnSeconds = 10.0;

// Null before FrontEnd_Init and after FrontEnd_Deinit. If frontend.ui fails to load it still
// points to a system, one without entry screens.
NoisySystem* pFrontEndSystem = nullptr;
UIStringTable frontEndStrings;
int menuLoadingState = FRONTEND_POWER_ON;
// Index of the loader FrontEnd_UpdateAutoLevelSwitch calls next; it is only counted up, so models
// that are in are not asked for again.
int autoSwitchStep = 0;

void Switch(int state) { gGMState.SwitchState(state, GAMESTATE_LEAVE_FIRST, 0); }

// Pumps the package loader until the front end's package is in. A missing
// or broken archive also ends the wait; a package that never comes is
// reported every ten seconds.
int LoadPackage() {
    // The language code is joined on directly: "fr" gives "frontendfr".
    char name[QEPACKAGE_NAME_LENGTH];
    snprintf(name, sizeof name, "frontend%s",
             Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage()));
    const int handle = QEPackage_QLoad(name, 0);
    const OSTime start = OSGetTime();
    f64 nextWarning = kPackageWarnSeconds;
    // The loop blocks the caller, so it has to run the package loader itself; without
    // QEPackage_Update the wait could not make progress.
    while (!QEPackage_QIsLoaded(handle, nullptr, nullptr)) {
        QEPackage_Update();
        const f64 waited = System_SecondsSince(start);
        if (waited >= nextWarning) {
            OSReport("front end: still waiting for the package \"%s\" (%.0f s)\n", name, waited);
            // Moves on by a fixed step, not from the time of the report: if a single update took
            // 25 s, two reports would follow at once, for the 10 s and the 20 s mark.
            nextWarning += kPackageWarnSeconds;
        }
    }
    // The caller owns the handle and has to free it.
    return handle;
}

// Screens stacked on entry, bottom first.
void PushEntryScreens(UISystem* system) {
    // The last name is the screen the player sees, and those before it are what backing out leads
    // through: after a race, "BaseScreen" lies over "MultiplayerRaceScreen". The null ends the
    // list.
    static const char* const kMainMenu[] = {"Title", "MainMenu", nullptr};
    static const char* const kRace[] = {"Title", "MainMenu", "MultiplayerScreen", "MultiplayerCartSelect",
                                        "MultiplayerRaceScreen", "BaseScreen", nullptr};
    static const char* const kDadada[] = {"Title",
                                          "MainMenu",
                                          "MultiplayerScreen",
                                          "MultiplayerDadadaSelect",
                                          "MultiplayerDadadaBattleScreen",
                                          "Scr_DadadaResultScreen",
                                          nullptr};
    static const char* const kCopyright[] = {"Copyright", nullptr};
    static const char* const kTitle[] = {"Title", nullptr};
    // A state not named here, FRONTEND_ENTERED among them, gets the title screen alone.
    const char* const* names = menuLoadingState == FRONTEND_POWER_ON         ? kCopyright
                               : menuLoadingState == FRONTEND_MAIN_MENU      ? kMainMenu
                               : menuLoadingState == FRONTEND_RACE_RESULTS   ? kRace
                               : menuLoadingState == FRONTEND_DADADA_RESULTS ? kDadada
                                                                             : kTitle;
    // The bottom screen fills the empty stack's first place (a push would
    // leave it empty); the rest go on top. Only the top one is entered, on
    // the first update.
    bool bFirst = true;
    for (; *names; names++) {
        UIScreen* screen = ui_cast<UIScreen*>(system->FindChild(*names));
        // A missing screen is skipped with bFirst unchanged, so the next one found becomes the
        // bottom of the stack.
        if (!screen) {
            OSReport("front end: no screen \"%s\" in frontend.ui\n", *names);
            continue;
        }
        if (bFirst) {
            system->ChangeScreen(screen);
        } else {
            system->PushScreen(screen);
        }
        bFirst = false;
    }
}


bool IsExempt(UIScreen* screen) {
    return !screen || UIVideoScreen::descriptor.IsTypeOf(screen) || TitleScreen::descriptor.IsTypeOf(screen) ||
           CopyrightScreen::descriptor.IsTypeOf(screen);
}

} // namespace

// ------------------------------------------------------------ backdrop

void FEBackground::Init() {
    UIContainer::Init();
    environment = nullptr;
}

void FEBackground::Resolve() {
    UIContainer::Resolve();
    environment = ui_cast<UIModel*>(FindChild("Enviro"));
    // FindChild may return an element from deeper down; such a one is left alone rather than
    // turned by Draw.
    if (environment && environment->pParent != this) {
        environment = nullptr; // only a direct child
    }
    if (environment && environment->GetModel()) {
        // The camera stands inside the dome, as inside a level's.
        environment->GetModel()->SetFlag(MODEL_FLAG_NEAR, true);
    }
}

// Runs the container's update from here, so the backdrop moves on with each draw, by the time of
// the last update step.
void FEBackground::Draw(const RenderContext& ctx) {
    UIContainer::Update();
    if (environment) {
        Attributes& a = environment->attributes;
        // One full turn takes 256 seconds.
        a.rotation.y -= (kTwoPi / 256.0f) * gUpdateTimeDelta;
        // Keeps the angle within half a turn of zero so it does not grow without end: -3.15
        // becomes about 3.13.
        if (a.rotation.y <= -kPi) {
            a.rotation.y += kTwoPi;
        }
        // Marks the rotation as set; the flag goes with the value.
        a.flags |= UIATTR_ROTATION;
    }
    UIContainer::Draw(ctx);
}

// ---------------------------------------------------------------- error

namespace {

// Centred on the screen's middle at that size, the given flags set too.
void CentreOnScreen(Attributes& a, f32 width, f32 height, u16 flags) {
    a.position = {320.0f, 256.0f, 0.0f, 1.0f};
    a.width = width;
    a.height = height;
    a.alignment = UIALIGN_CENTRE | UIALIGN_MIDDLE;
    a.flags |= flags | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;
}

} // namespace

// Builds its two children in code instead of reading them from a .ui file. Either one is left out
// if it cannot be created. Only the text is kept in a member; the backing is reached through the
// child list.
void ErrorMessage::Init() {
    UIContainer::Init();
    text = (UIText*)UIText::descriptor.CreateInstance();
    UIImage* backing = (UIImage*)UIImage::descriptor.CreateInstance();
    if (text) {
        CentreOnScreen(text->attributes, 540.0f, 400.0f, 0);
        text->fontName = UIStringTable_Add("font_arial");
        AddBefore(GetChildList(), text);
    }
    if (backing) {
        backing->attributes.colour = {0.0f, 0.0f, 0.0f, 0.75f};
        // Centred on (320, 256), this spans x from -108 to 748 and y from 0 to 512, well past the
        // text's 540 by 400.
        CentreOnScreen(backing->attributes, 856.0f, 512.0f, UIATTR_COLOUR);
        backing->textureName = UIStringTable_Add("blank_square");
        AddBefore(GetChildList(), backing);
    }
}

namespace {

// Made once with the loading screens' resident strings current, so its
// font and texture names live as long as those screens.
bool bErrorMessageMade = false;

// May be called repeatedly: once the message is made, further calls do nothing until
// ErrorMessage_FreeResources has run.
void ErrorMessage_LoadResources() {
    if (bErrorMessageMade) {
        return;
    }
    errorMessage.Init();
    errorMessage.Resolve();
    errorMessage.LoadResources();
    bErrorMessageMade = true;
}

// Undoes the load in reverse order and clears the flag, so that the next load builds the message
// anew.
void ErrorMessage_FreeResources() {
    if (!bErrorMessageMade) {
        return;
    }
    errorMessage.FreeResources();
    errorMessage.Deinit();
    bErrorMessageMade = false;
}

} // namespace

// --------------------------------------------------------------- module

void FrontEnd_RegisterTypes() {
    // In the front end's order; the screens of later menus join where they
    // stand in it when they exist.
    UIObjectDescriptor* const types[] = {
        &CopyrightScreen::descriptor,
        &TitleScreen::descriptor,
        &MainMenuScreen::descriptor,
        &LevelSelectButtons::descriptor,
        &LevelSelectScreen::descriptor,
        &RaceLevelScreen::descriptor,
        &DadadaSelectScreen::descriptor,
        &DadadaBattleScreen::descriptor,
        &CartSelectScreen::descriptor,
        &RaceResultsScreen::descriptor,
        &TrophyScreen::descriptor,
        &LanguageSelectScreen::descriptor,
        &UIPie::descriptor,
        &AliasModel::descriptor,
        &DadadaResultScreen::descriptor,
        &DadadaModel::descriptor,
        &WobbleImage::descriptor,
        &BlinkingEyeImage::descriptor,
        &LetterboxDotsImage::descriptor,
        &Zu3Logo::descriptor,
        &FEBackground::descriptor,
        &MCLoadCheckScreen::descriptor,
    };
    // Must happen before frontend.ui is loaded, as FrontEnd_Init does, because the loader finds
    // the types of the elements by these descriptors.
    for (UIObjectDescriptor* d : types) {
        UIObjectDescriptor::Register(d);
    }
    OptionsScreens_RegisterTypes();
}

void FrontEnd_SetMenuProjection() {
    if (View* view = View::pDefaultView) {
        view->SetFogPlanes(0.0f, 0.0f);
        view->SetProjection(1.0471976f, 300.0f, 1000000.0f);
    }
}

// Serves two game states. In GAMESTATE_LOAD_FRONT_END it does the building; when
// GAMESTATE_FRONT_END follows directly, the first test returns, so the menus are not built twice.
// Entered from elsewhere, it also marks the heap and loads the package itself.
void FrontEnd_Init() {
    if (gGMState.lastState == GAMESTATE_LOAD_FRONT_END && gGMState.currState == GAMESTATE_FRONT_END) {
        return; // the loading step built it
    }
    // Stays -1 when the package is not loaded here, and then there is none to free at the end.
    int hPackage = -1;
    if (gGMState.currState != GAMESTATE_LOAD_FRONT_END) {
        gGMState.heap.HeapMarkPush();
        hPackage = LoadPackage();
    }
    frontEndStrings.Init(5120);
    // The names read from frontend.ui go into the current table, so the front end's own is current
    // during the build and the previous one comes back afterwards.
    UIStringTable* previous = UIStringTable_SetCurrent(&frontEndStrings);
    Autosave_Reset(); // a new start: no target
    FrontEnd_SetMenuProjection();
    pFrontEndSystem = (NoisySystem*)NoisySystem::descriptor.CreateInstance();
    FrontEnd_RegisterTypes();
    PXSound_Init("mainmenu");
    if (pFrontEndSystem && pFrontEndSystem->Load("frontend.ui", nullptr)) {
        // References are resolved before resources are loaded, and the reset message goes out
        // before any entry screen is stacked.
        pFrontEndSystem->Resolve();
        pFrontEndSystem->LoadResources();
        pFrontEndSystem->SendMessage(UIMSG_RESET);
        // Only the power-on entry is shortened; a return to results keeps its own stack.
        if (gb.skipMainMenu && menuLoadingState == FRONTEND_POWER_ON) {
            menuLoadingState = FRONTEND_MAIN_MENU;
        }
        PushEntryScreens(pFrontEndSystem);
    } else {
        OSReport("front end: error: frontend.ui cannot be loaded; the menus stay empty\n");
    }
    // The results screens still need the player count and mode of the game just played, so those
    // entries keep them. This has to come before the state is overwritten below.
    if (menuLoadingState != FRONTEND_RACE_RESULTS && menuLoadingState != FRONTEND_DADADA_RESULTS) {
        gb.numPlayers = 1;
        gb.gameMode = 4;
    }
    // The request is used up: another entry without a Goto call would show the title alone.
    menuLoadingState = FRONTEND_ENTERED;
    // Freed only after LoadResources, which may still read from it.
    if (hPackage >= 0) {
        QEPackage_QFree(hPackage);
    }
    UIStringTable_SetCurrent(previous);
    if (PXInput* input = Controls_GetInputs()->pGlobalInput) {
        UIControls_SetDevice(input->device);
    }
}

// Remembers which device was lost, since FrontEnd_Update waits for that very one, and locks the
// menu input. The system itself goes on updating.
void FrontEnd_FreezeForLostController(int device) {
    gb.lostControllerDevice = device;
    UIControls_Reset();
    UIInput(-1)->bLocked = 1;
}

void FrontEnd_ForgetLostController() {
    gb.lostControllerDevice = -1;
    UIInput(-1)->bLocked = 0;
    UIControls_Reset();
}

// In automatic level switch mode the menus are not updated at all. Otherwise the freeze is tested
// first, then the release, then the system is updated.
void FrontEnd_Update() {
    if (gb.autoLevelSwitchMode) {
        FrontEnd_UpdateAutoLevelSwitch();
        return;
    }
    const InputDevices device = UIInput(-1)->device;
    // -1 means no controller is missing, so a freeze already in force is not started again. A
    // status of 0 counts as connected.
    if (gb.lostControllerDevice == -1 && pFrontEndSystem && !IsExempt(pFrontEndSystem->GetCurrentScreen()) &&
        Input_GetDeviceStatus(device) != 0) {
        FrontEnd_FreezeForLostController(device);
    }
    // Asks about the remembered device, not the current one, so plugging in another controller
    // does not release the menus.
    if (gb.lostControllerDevice != -1 && Input_GetDeviceStatus((InputDevices)gb.lostControllerDevice) == 0) {
        FrontEnd_ForgetLostController();
    }
    if (pFrontEndSystem) {
        pFrontEndSystem->Update();
    }
}

// Without a system the screen is still cleared to black, so a failed load does not leave the last
// picture standing. Falls back to the default view when none is current.
void FrontEnd_DrawSystem(UISystem* system) {
    View* view = View::GetCurrent() ? View::GetCurrent() : View::pDefaultView;
    if (!view) {
        return;
    }
    view->ClearBuffer(0, 0, 0, 255);
    if (system) {
        const bool bWasOrtho = view->SetOrtho(true);
        RenderContext ctx;
        system->Draw(ctx);
        view->SetOrtho(bWasOrtho);
    }
}

void FrontEnd_Draw() { FrontEnd_DrawSystem(pFrontEndSystem); }

// The system goes before its strings, because its elements hold names kept in that table. The
// table is made current for the teardown as it was for the build.
void FrontEnd_Deinit() {
    UIStringTable* previous = UIStringTable_SetCurrent(&frontEndStrings);
    if (pFrontEndSystem) {
        pFrontEndSystem->FreeResources();
        pFrontEndSystem->Destroy();
        pFrontEndSystem = nullptr;
    }
    UIStringTable_SetCurrent(previous);
    frontEndStrings.Deinit();
    MusicManager::ClearAllMusic();
    PXSound_Deinit();
}

void FrontEnd_GotoMainMenu() {
    // Set before the switch, because the entry that follows reads it.
    menuLoadingState = FRONTEND_MAIN_MENU;
    Switch(GAMESTATE_LOAD_FRONT_END);
}

void FrontEnd_GotoRaceResults() {
    menuLoadingState = FRONTEND_RACE_RESULTS;
    // The level loader is told as well, which the battle results below do without.
    LoadLevel_AutoSwitchToRaceResultsScreen(true);
    Switch(GAMESTATE_LOAD_FRONT_END);
}

void FrontEnd_GotoDadadaResults() {
    menuLoadingState = FRONTEND_DADADA_RESULTS;
    Switch(GAMESTATE_LOAD_FRONT_END);
}

// True from FrontEnd_GotoRaceResults until FrontEnd_Init has stacked the screens and marked the
// state as entered.
bool FrontEnd_IsGoingToRaceResults() { return menuLoadingState == FRONTEND_RACE_RESULTS; }

// Calls one model loader per update and stays on it until it returns true. With five loaders the
// level switch comes on the sixth update at the earliest.
void FrontEnd_UpdateAutoLevelSwitch() {
    static bool (*const kLoaders[])() = {RaceResultsScreen_LoadModels, RaceLevelScreen_LoadModels,
                                         CartSelectScreen_LoadModels, DadadaSelectScreen_LoadModels,
                                         DadadaBattleScreen_LoadModels};
    const int loaderCount = (int)(sizeof kLoaders / sizeof kLoaders[0]);
    if (autoSwitchStep < loaderCount) {
        if (kLoaders[autoSwitchStep]()) {
            autoSwitchStep++;
        }
        return;
    }
    // Without a start chunk nothing happens, and the game stays in the front end.
    if (gb.pStartChunk) {
        Level::SwitchTo(gb.pStartChunk, 0);
    }
}

NoisySystem* FrontEnd_GetSystem() { return pFrontEndSystem; }
int FrontEnd_GetLoadingState() { return menuLoadingState; }
void FrontEnd_SetLoadingState(int state) { menuLoadingState = state; }

// Fills the table through which the rest of the game reaches the menus. The braces list init,
// update, draw and deinit in that order.
void Menus_Install() {
    gMenuServices.language = {Language_Init, Language_Update, Language_Draw, Language_Deinit};
    gMenuServices.frontEnd = {FrontEnd_Init, FrontEnd_Update, FrontEnd_Draw, FrontEnd_Deinit};
    gMenuServices.FrontEndInit = FrontEnd_Init;
    gMenuServices.FrontEndGotoMainMenu = FrontEnd_GotoMainMenu;
    gMenuServices.FrontEndGotoRaceResults = FrontEnd_GotoRaceResults;
    gMenuServices.FrontEndIsGoingToRaceResults = FrontEnd_IsGoingToRaceResults;
    gMenuServices.ErrorMessageLoadResources = ErrorMessage_LoadResources;
    gMenuServices.ErrorMessageFreeResources = ErrorMessage_FreeResources;
    PauseMenu_Install();
    MemoryCard_Install();
    // Before the loader builds its screen systems.
    FlyByLoadScreen_Register();
    MissionLoadScreen_Register();
    RaceResults_Register();
    gMenuServices.RaceResultsScreenLoadModels = RaceResultsScreen_LoadModels;
}
