/*
 * Runs the vehicle choice for karts and planes: a shared base screen finds the two player panels,
 * follows who has joined, and turns, fades and draws the models, while two thin subclasses add the
 * package, the music and what follows. Resolve caches the children by name, OnEnter decides
 * whether the visit starts afresh, and each Update moves the slides, reads the pads and then polls
 * the model load. Choices, game mode and player count live in gb, so they outlast the screen and
 * are there for the screens that come after it.
 */
#include "game/menus/race/PlayerSelect.h"

#include <cstdio>
#include <initializer_list>

#include "engine/core/Input_GC.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIControls.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/OpalHud.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/menus/pause/ControlOptions.h"

UI_DEFINE_DESCRIPTOR(CartSelectScreen, "CartSelectScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(DadadaSelectScreen, "DadadaSelectScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(DadadaModel, "DadadaModel", &UIModel::descriptor);

CartSelectScreen* CartSelectScreen::pCurrent = nullptr;
DadadaSelectScreen* DadadaSelectScreen::pCurrent = nullptr;

namespace {

const f32 kTwoPi = 6.2831853f;
const QEVector4 kGrey = {0.75f, 0.75f, 0.75f, 1.0f};
const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const QEVector4 kDark = {0.5f, 0.5f, 0.5f, 1.0f};
const char kKartMusic[] = "KartRaceScreens";
const char kPlaneMusic[] = "DadadaScreens";

// A null object is accepted, because Resolve leaves null for each child that the screen data does
// not have; the colour and string helpers below do the same.
void Show(UIObject* o, bool bShow) {
    if (o) {
        o->SendMessage(bShow ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

// Replaces alpha too, so it would override a fade in progress; SetRgb is the variant for objects
// that are being faded.
void SetColour(UIObject* o, const QEVector4& c) {
    if (o) {
        o->attributes.colour = c;
        o->attributes.flags |= UIATTR_COLOUR;
    }
}

// The panel's colour leaves its alpha (the fade-in) alone.
void SetRgb(UIObject* o, const QEVector4& c) {
    if (o) {
        o->attributes.colour = {c.x, c.y, c.z, o->attributes.colour.w};
        o->attributes.flags |= UIATTR_COLOUR;
    }
}

void SetAlpha(UIObject* o, f32 a) {
    if (o) {
        o->attributes.colour.w = a;
        o->attributes.flags |= UIATTR_COLOUR;
    }
}

// The low three bits of gameMode select the mode, and 1 and 3 count as two players. Higher bits
// are ignored: 9 & 7 is 1, so true, while the 4 that ExitKind stores gives false.
bool IsTwoPlayerMode() {
    const int mode = gb.gameMode & 7;
    return mode == 1 || mode == 3;
}

// A missing input becomes NO_DEVICE, which lies outside the pad numbers 0 to 3 that OnEnter
// accepts.
int DeviceOf(PXInput* input) { return input ? (int)input->device : PlayerSelectScreen::NO_DEVICE; }

void ShowString(UIText* t, int id) {
    if (t) {
        t->stringId = id;
    }
}

} // namespace

// ------------------------------------------------------------------ base

int PlayerSelectScreen::Step(int choice, int dir, int numModels) {
    if (numModels <= 0) {
        return 0;
    }
    // With 19 models, 18 + 1 = 19 wraps to 0 and 0 - 1 wraps to 18. This is meant for single
    // steps: a larger step past an end lands on the first or last model, not on the remainder.
    choice += dir;
    if (choice < 0) {
        return numModels - 1;
    }
    return choice >= numModels ? 0 : choice;
}

// Null when the root is not a UISystem, which is why callers test the result before using it.
UISystem* PlayerSelectScreen::System() const { return ui_cast<UISystem*>(GetRoot()); }

// Subclasses call this first and set configBase afterwards, since it is zeroed here.
void PlayerSelectScreen::Init() {
    UIScreen::Init();
    configScreen = nullptr;
    configBase = 0;
    winsStringId = nameStringId = modeStringId = -1;
    configPrompt = nullptr;
    backPrompt = forwardPrompt = nullptr;
    promptGroup = nullptr;
    modeText = nullptr;
    for (PlayerPanel& p : players) {
        p = {};
    }
    bModelsLoaded = false;
    devices[0] = devices[1] = NO_DEVICE;
    hPackage = -1;
    winsBuffer[0][0] = winsBuffer[1][0] = 0;
}

void PlayerSelectScreen::Resolve() {
    UIScreen::Resolve();
    for (int i = 0; i < 2; i++) {
        PlayerPanel& p = players[i];
        char name[16];
        snprintf(name, sizeof name, "Player%01d", i + 1);
        // The panels are found as "Player1" and "Player2". Without a panel a player keeps the null
        // pointers and zero models from Init, and the later code skips them.
        p.panel = ui_cast<UIContainer*>(FindChild(name));
        if (!p.panel) {
            continue;
        }
        p.startText = ui_cast<UIText*>(p.panel->FindChild("Start"));
        p.modelHolder = ui_cast<UIContainer*>(p.panel->FindChild("ModelC"));
        p.numModels = 0;
        if (p.modelHolder) {
            p.modelHolder->attributes.flags |= UIATTR_COLOUR;
            // The position of a container in the child list becomes its choice index, which also
            // picks the name text, so the order in the screen data must match the order of the
            // strings. Other kinds of children are passed over, and containers past MAX_MODELS are
            // ignored.
            for (UIObject* o = p.modelHolder->GetChildList(); o && p.numModels < PlayerPanel::MAX_MODELS;
                 o = o->pNext) {
                if (UIContainer* c = ui_cast<UIContainer*>(o)) {
                    c->attributes.flags |= UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION;
                    p.models[p.numModels++] = c;
                }
            }
        }
        p.shownChoice = 0;
        p.slideDir = 0.0f;
        p.bSwitching = false;
        p.winsText = ui_cast<UIText*>(p.panel->FindChild("Wins"));
        if (p.winsText) {
            // The id of the format is moved out of the text object, and DrawWins supplies the
            // finished text instead. Both panels write the same field, so the last one found
            // decides the format for both.
            winsStringId = p.winsText->stringId;
            p.winsText->UseText(nullptr);
            p.winsText->stringId = -1;
        }
        p.nameText = ui_cast<UIText*>(p.panel->FindChild("Name"));
        if (p.nameText) {
            p.nameText->attributes.flags |= UIATTR_COLOUR;
            // First of a run of strings, one per model: UpdateTransitions shows nameStringId +
            // choice, so choice 4 takes the fifth.
            nameStringId = p.nameText->stringId;
        }
    }
    modeText = ui_cast<UIText*>(FindChild("Mode"));
    // The string after this one is the two-player wording, shown as modeStringId + 1 once player 2
    // has joined.
    modeStringId = modeText ? modeText->stringId : -1;
    promptGroup = ui_cast<PromptGroup*>(FindChild("Prompt"));
    if (promptGroup) {
        backPrompt = promptGroup->FindChild("Back");
        forwardPrompt = promptGroup->FindChild("Forward");
        Show(backPrompt, false);
        Show(forwardPrompt, false);
    }
    configPrompt = ui_cast<UIText*>(FindChild("ConfigPrompt"));
    bModelsLoaded = false;
    hPackage = -1;
    devices[0] = devices[1] = NO_DEVICE;
    UISystem* system = System();
    configScreen = system ? ui_cast<ControlConfigScreen*>(system->FindChild("ControlConfig")) : nullptr;
}

// Loads everything except the two panels, whose models wait for the package in LoadModelsOf. The
// three texts of each panel are loaded singly here, so they do not have to wait with them.
void PlayerSelectScreen::LoadResources() {
    for (UIObject* o = pChildren; o; o = o->pNext) {
        if (o == players[0].panel || o == players[1].panel) {
            continue;
        }
        o->LoadResources();
    }
    for (PlayerPanel& p : players) {
        for (UIText* t : {p.startText, p.winsText, p.nameText}) {
            if (t) {
                t->LoadResources();
            }
        }
    }
}

void PlayerSelectScreen::ShowPlayer2Texts(bool bShow) {
    Show(players[1].winsText, bShow);
    Show(players[1].nameText, bShow);
}

void PlayerSelectScreen::OnEnter() {
    devices[0] = DeviceOf(Controls_GetInputs()->pGlobalInput);
    if (devices[0] == NO_DEVICE || devices[0] > 3) {
        devices[0] = 0; // the global input on any pad: the first
    }
    UIControls_SetDevice((InputDevices)devices[0]);
    UISystem* system = System();
    // A push is a fresh visit: no second player, and both choices back at the first model. Any
    // other transition is a return, where player 2 stays if the second cart input is on pad 0 to 3
    // and gameMode still says two players; otherwise the state falls back to one player.
    const bool bPush = system && system->transitionType == UISystem::TRANSITION_PUSH;
    if (bPush) {
        devices[1] = NO_DEVICE;
        ShowString(modeText, modeStringId);
        gb.playerChoice[0] = gb.playerChoice[1] = 0;
    } else {
        devices[1] = DeviceOf(Controls_GetInputs()->pCartInputs[1]);
        if (devices[1] != NO_DEVICE && devices[1] <= 3 && IsTwoPlayerMode()) {
            ShowString(modeText, modeStringId + 1);
        } else {
            gb.gameMode = 0;
            gb.numPlayers = 1;
            devices[1] = NO_DEVICE;
        }
    }
    // Coming back from the control settings keeps both ready flags, so a player who had confirmed
    // stays confirmed; other entries clear them.
    const bool bFromConfig = system && configScreen && system->pPrevious == configScreen;
    for (int i = 0; i < 2; i++) {
        PlayerPanel& p = players[i];
        if (!bFromConfig) {
            p.bReady = false;
        }
        // Alpha 0 makes FadeInModels bring the models in anew on each visit, even when they are
        // already loaded.
        SetAlpha(p.modelHolder, 0.0f);
        p.bSwitching = false;
        // A stored choice past the models (smaller data) comes back in range.
        int& choice = gb.playerChoice[i];
        if (choice < 0 || choice >= p.numModels) {
            choice = 0;
        }
        p.shownChoice = choice;
        for (int m = 0; m < p.numModels; m++) {
            UIContainer* c = p.models[m];
            // Undoes what a slide cut short by leaving may have left behind: an offset in x, part
            // transparency and two visible containers.
            c->attributes.position = {0.0f, 0.0f, 0.0f, 1.0f};
            c->attributes.rotation = {0.0f, 0.0f, 0.0f, 0.0f};
            SetAlpha(c, 1.0f);
            Show(c, m == choice);
        }
    }
    if (!HasPlayer2()) {
        ShowPlayer2Texts(false);
    }
    UIScreen::OnEnter();
    // Until the package is in, models and prompts stay hidden; LoadModelsOf shows them again.
    if (!bModelsLoaded) {
        for (PlayerPanel& p : players) {
            Show(p.modelHolder, false);
            Show(p.startText, false);
        }
        Show(backPrompt, false);
        Show(forwardPrompt, false);
        if (promptGroup) {
            promptGroup->Reset();
        }
        Show(configPrompt, false);
    }
}

void PlayerSelectScreen::OnExit() {
    UISystem* system = System();
    // A pop also gives up the second player's pad. A push leaves the music alone, while the other
    // exits go back to the menu music.
    const int kind = system ? system->transitionType : UISystem::TRANSITION_NONE;
    if (kind == UISystem::TRANSITION_POP) {
        Controls_SetSecondaryInput((InputDevices)NO_DEVICE);
    }
    if (kind != UISystem::TRANSITION_PUSH) {
        MusicManager::PlayMusic("MainMenu", nullptr);
    }
    UIScreen::OnExit();
}

// Subclasses call this before PlayerSelectScreen::OnExit, so their own music is stopped before
// "MainMenu" is started there. A missing system is treated like leaving for good.
void PlayerSelectScreen::ExitKind(const char* music) {
    UISystem* system = System();
    if (!system || system->transitionType != UISystem::TRANSITION_PUSH) {
        gb.gameMode = 4;
        gb.numPlayers = 1;
        MusicManager::StopMusic(music, nullptr);
    }
}

// Polled from Update: the first call queues the package, later calls return false until it is in,
// and the call that finds it loaded does the rest once. With bNoPackage the caller already holds
// the package open, as RaceResultsScreen::LoadModels does, so it is neither waited for nor freed
// here.
bool PlayerSelectScreen::LoadModelsOf(bool bNoPackage, const char* packageName, const char* music) {
    if (bModelsLoaded) {
        return true;
    }
    if (!bNoPackage) {
        if (hPackage == -1) {
            hPackage = QEPackage_QLoad(packageName, 0);
        }
        if (!QEPackage_QIsLoaded(hPackage, nullptr, nullptr)) {
            return false;
        }
    }
    for (PlayerPanel& p : players) {
        if (p.modelHolder) {
            // The models come out of the package, so they have to be loaded before QEPackage_QFree
            // below.
            p.modelHolder->LoadResources();
            SetAlpha(p.modelHolder, 0.0f);
            Show(p.modelHolder, true);
        }
        Show(p.startText, true);
    }
    Show(backPrompt, true);
    Show(forwardPrompt, true);
    if (promptGroup) {
        promptGroup->Reset();
    }
    Show(configPrompt, true);
    if (!bNoPackage) {
        QEPackage_QFree(hPackage);
    }
    // Cleared in both cases: with bNoPackage the handle may be the one shared by
    // RaceResultsScreen, which frees it itself.
    hPackage = -1;
    bModelsLoaded = true;
    MusicManager::PlayMusic(music, nullptr);
    return true;
}

void PlayerSelectScreen::FadeInModels() {
    for (PlayerPanel& p : players) {
        if (p.modelHolder) {
            // Alpha grows by 2 per second, so a fade takes half a second: at 60 updates a second
            // each adds 0.033, and about 30 of them reach 1. The clamp holds it there, as the
            // calls go on afterwards.
            const f32 a = p.modelHolder->attributes.colour.w + 2.0f * gUpdateTimeDelta;
            SetAlpha(p.modelHolder, a > 1.0f ? 1.0f : a);
        }
    }
}

void PlayerSelectScreen::Update() {
    int ready = 0;
    for (int pad = 0; pad < 2; pad++) {
        // Counts how many of the first two pads report status 0; both must do so before an absent
        // player 2's start prompt lights up.
        ready += Input_GetDeviceStatus((InputDevices)pad) == 0 ? 1 : 0;
    }
    PlayerPanel& p1 = players[0];
    PlayerPanel& p2 = players[1];
    SetRgb(p1.panel, p1.bReady ? kGrey : kWhite);
    SetColour(p1.nameText, p1.bReady ? kGrey : kWhite);
    const bool bEnabled = HasPlayer2();
    Show(p2.panel, true);
    if (p2.panel) {
        p2.panel->SendMessage(bEnabled ? UIMSG_ENABLE : UIMSG_DISABLE);
    }
    if (bEnabled) {
        SetRgb(p2.modelHolder, p2.bReady ? kGrey : kWhite);
        SetColour(p2.nameText, p2.bReady ? kGrey : kWhite);
    } else {
        SetRgb(p2.modelHolder, kDark);
    }
    const bool bWhite = (!bEnabled && ready == 2) || (bEnabled && !p2.bReady);
    // White invites a press: to join when both pads report in, or to confirm once joined.
    // Otherwise the prompt is grey for a confirmed player and dark when nobody has joined.
    SetColour(p2.startText, bWhite ? kWhite : bEnabled && p2.bReady ? kGrey : kDark);
    Show(p1.startText, bModelsLoaded && !p1.bReady);
    Show(p2.startText, bModelsLoaded && !p2.bReady);
    // Slides move before the controls are read, so a turn pressed now starts moving in the next
    // frame. UpdateControls, which may push or pop a screen, comes last, and the subclasses check
    // for that afterwards.
    UpdateTransitions();
    UIScreen::Update();
    UpdateControls();
}

void PlayerSelectScreen::Turn(PlayerPanel& p, int player, int dir) {
    UISound_Play(SOUND_TURN);
    int& choice = gb.playerChoice[player];
    // The old choice has to be saved before Step changes it: UpdateTransitions slides shownChoice
    // out and the new choice in.
    p.shownChoice = choice;
    choice = Step(choice, dir, p.numModels);
    p.slide = 0.0f;
    p.slideDir = (f32)dir;
    // Marked at once: with one model the choice does not change, and the
    // model still slides out and in again.
    p.bSwitching = true;
}

void PlayerSelectScreen::UpdateControls() {
    UISystem* system = System();
    // Back leaves the screen only while player 1 is not ready; otherwise a press on player 1's pad
    // goes on to the loop below and takes the confirmation back. Before the models are in, back
    // does nothing.
    if (UIInput(-1)->WasPressed(FE_CANCEL) && !players[0].bReady && bModelsLoaded) {
        if (system) {
            system->PopScreen();
        }
        return;
    }
    for (int i = 0; i < 2; i++) {
        const int dev = devices[i];
        if (dev == NO_DEVICE) {
            continue;
        }
        PlayerPanel& p = players[i];
        UIInputTracker* in = UIInput(dev);
        // This is one chain of else-ifs, so a player gets one action per frame, and the control
        // settings come first.
        if (in->WasPressed(FE_CONFIG) && configScreen && bModelsLoaded) {
            // With configBase 1 for karts and 3 for planes, players 1 and 2 get modes 1 and 2 or 3
            // and 4.
            configScreen->configMode = configBase + i;
            if (system) {
                system->PushScreen(configScreen);
            }
            UIControls_SetDevice((InputDevices)dev);
            // OnEnter reads gameMode on the way back to decide whether player 2 is still in, so it
            // has to be stored along with the push.
            gb.gameMode = HasPlayer2() ? 1 : 0;
            gb.numPlayers = HasPlayer2() ? 2 : 1;
        } else if (UIControls_DirectionPressed(FE_RIGHT, dev) && !p.bReady && !p.bSwitching) {
            // Right steps the index down and left steps it up. A turn is refused while another one
            // slides, which keeps shownChoice on the model that is really leaving.
            if (p.numModels > 0) {
                Turn(p, i, -1);
            }
        } else if (UIControls_DirectionPressed(FE_LEFT, dev) && !p.bReady && !p.bSwitching) {
            if (p.numModels > 0) {
                Turn(p, i, +1);
            }
        } else if ((in->WasPressed(FE_SELECT) || in->WasPressed(FE_START)) && bModelsLoaded) {
            UISound_Play(SOUND_CONFIRM);
            p.bReady = true;
        } else if (in->WasPressed(FE_CANCEL) && p.bReady && bModelsLoaded) {
            UISound_Play(SOUND_CANCEL);
            p.bReady = false;
        }
    }
    // Joining is checked after the loop, so the start press that brings player 2 in is not also
    // taken as a confirmation in the same frame. Player 1's own pad is excluded, as are device
    // numbers above 3.
    if (!HasPlayer2()) {
        const int dev = (int)Controls_PressedAnyDevice(ZU_START);
        if (dev >= 0 && dev <= 3 && dev != devices[0]) {
            UISound_Play(SOUND_CONFIRM);
            devices[1] = dev;
            Controls_SetSecondaryInput((InputDevices)dev);
            ShowPlayer2Texts(true);
            ShowString(modeText, modeStringId + 1);
        }
    } else if (UIInput(devices[1])->WasPressed(FE_CANCEL) && !players[1].bReady && bModelsLoaded) {
        UISound_Play(SOUND_CANCEL);
        devices[1] = NO_DEVICE;
        Controls_SetSecondaryInput((InputDevices)NO_DEVICE);
        ShowPlayer2Texts(false);
        ShowString(modeText, modeStringId);
    }
}

void PlayerSelectScreen::UpdateTransitions() {
    for (int i = 0; i < 2; i++) {
        PlayerPanel& p = players[i];
        const int choice = gb.playerChoice[i];
        if (p.numModels <= 0 || choice < 0 || choice >= p.numModels) {
            continue;
        }
        UIContainer* shown = p.models[choice];
        f32& yaw = shown->attributes.rotation.y;
        // The two turntables turn against each other at one radian a second, a full turn in about
        // 6.3 s; the wrap keeps yaw within one turn.
        if (i == 0) {
            yaw += gUpdateTimeDelta;
            while (yaw >= kTwoPi) {
                yaw -= kTwoPi;
            }
        } else {
            yaw -= gUpdateTimeDelta;
            while (yaw <= 0.0f) {
                yaw += kTwoPi;
            }
        }
        ShowString(p.nameText, nameStringId + choice);
        // At rest shownChoice equals the choice and bSwitching is off. An out-of-range shownChoice
        // is also settled at once, as there is no old model to slide out.
        if (p.shownChoice < 0 || p.shownChoice >= p.numModels || (p.shownChoice == choice && !p.bSwitching)) {
            p.slide = 0.0f;
            p.bSwitching = false;
            p.shownChoice = choice;
            continue;
        }
        UIContainer* old = p.models[p.shownChoice];
        p.bSwitching = true;
        // The new model takes over the angle of the old one, so the turntable does not jump during
        // the change.
        shown->attributes.rotation = old->attributes.rotation;
        Show(old, true);
        Show(shown, true);
        // Both models move along one line, 120 units apart. At slide 0.25 with slideDir +1 the old
        // one is at x = 30 with alpha 0.75 and the new one at x = -90 with alpha 0.25; at slide 1
        // the new one stands at 0, fully opaque.
        p.slide += kSlideSpeed * gUpdateTimeDelta;
        if (p.slide >= 1.0f) {
            p.slide = 1.0f;
            p.bSwitching = false;
            if (old != shown) {
                Show(old, false);
            }
        }
        // With one model both are the same container: it fades in from the
        // side it left by.
        SetColour(old, {1.0f, 1.0f, 1.0f, 1.0f - p.slide});
        old->attributes.position.x = kSlideWidth * p.slide * p.slideDir;
        // Written after the old model's values, so with a single model these are the ones that
        // last.
        SetColour(shown, {1.0f, 1.0f, 1.0f, p.slide});
        shown->attributes.position.x = kSlideWidth * (1.0f - p.slide) * -p.slideDir;
        if (!p.bSwitching) {
            p.shownChoice = choice;
        }
    }
}

void PlayerSelectScreen::DrawWins(const RenderContext& ctx, const int* wins) {
    // Without a format id or its string the win texts are left alone, and the rest of the screen
    // is still drawn.
    const char* format = winsStringId >= 0 ? Translation_GetString(winsStringId) : nullptr;
    for (int i = 0; i < 2; i++) {
        if (players[i].winsText && format) {
            OpalHud_FormatMultiplier(format, wins[i], winsBuffer[i], sizeof winsBuffer[i]);
            players[i].winsText->UseText(winsBuffer[i]);
        }
    }
    UIScreen::Draw(ctx);
    for (PlayerPanel& p : players) {
        if (p.winsText) {
            p.winsText->UseText(nullptr);
        }
    }
}

void PlayerSelectScreen::Draw(const RenderContext& ctx) { DrawWins(ctx, gb.raceWins); }

// ------------------------------------------------------------------ carts

void CartSelectScreen::Init() {
    PlayerSelectScreen::Init();
    packageName = "RaceKarts";
    configBase = 1;
    redKartMaterial = nullptr;
    for (auto& row : kartModels) {
        for (UIModel*& m : row) {
            m = nullptr;
        }
    }
    // CartSelectScreen_LoadModels and the race results reach the screen through this pointer,
    // which holds the most recently initialised one.
    pCurrent = this;
}

void CartSelectScreen::Deinit() {
    UIScreen::Deinit();
    if (redKartMaterial) {
        redKartMaterial->Destroy();
        redKartMaterial = nullptr;
    }
    // Cleared only when it still points here, so tearing down one screen does not drop a newer
    // one.
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

void CartSelectScreen::Resolve() {
    PlayerSelectScreen::Resolve();
    for (int i = 0; i < 2; i++) {
        for (int m = 0; m < players[i].numModels; m++) {
            // Null for a model without a "Kart" child, which Draw skips. Entries past numModels
            // stay null from Init.
            kartModels[i][m] = ui_cast<UIModel*>(players[i].models[m]->FindChild("Kart"));
        }
    }
    if (!redKartMaterial) {
        redKartMaterial = Material::Create("V028_RedKart");
    }
}

bool CartSelectScreen::LoadModels(bool bNoPackage) { return LoadModelsOf(bNoPackage, packageName, kKartMusic); }

void CartSelectScreen::Update() {
    PlayerSelectScreen::Update();
    if (LoadModels(false)) {
        FadeInModels();
    }
    // Without this check the ready flags could push the race screen on top of the one that has
    // just been opened.
    if (System() && System()->GetCurrentScreen() != this) {
        return; // popped or left this frame
    }
    if (players[0].bReady && (players[1].bReady || !HasPlayer2())) {
        gb.gameMode = HasPlayer2() ? 1 : 0;
        if (UISystem* system = System()) {
            system->PushScreen("MultiplayerRaceScreen");
        }
    }
}

void CartSelectScreen::Draw(const RenderContext& ctx) {
    for (auto& row : kartModels) {
        for (UIModel* m : row) {
            if (m) {
                // The red alias is on for this draw and taken off after it, so it does not stay on
                // the models between draws.
                m->SetTextureAlias(redKartMaterial);
            }
        }
    }
    PlayerSelectScreen::Draw(ctx);
    for (auto& row : kartModels) {
        for (UIModel* m : row) {
            if (m) {
                m->SetTextureAlias((Material*)nullptr);
            }
        }
    }
}

void CartSelectScreen::OnEnter() {
    PlayerSelectScreen::OnEnter();
    if (bModelsLoaded) {
        // With models from an earlier visit LoadModelsOf returns at once and starts no music, so
        // it is started here; otherwise the music begins when the load ends.
        MusicManager::PlayMusic(kKartMusic, nullptr);
    } else {
        MusicManager::StopMusic(1, true);
    }
}

void CartSelectScreen::OnExit() {
    ExitKind(kKartMusic);
    PlayerSelectScreen::OnExit();
}

bool CartSelectScreen_LoadModels() { return !CartSelectScreen::pCurrent || CartSelectScreen::pCurrent->LoadModels(false); }

// ------------------------------------------------------------------ planes

void DadadaSelectScreen::Init() {
    PlayerSelectScreen::Init();
    packageName = "Dadadas";
    configBase = 3;
    pCurrent = this;
}

void DadadaSelectScreen::Deinit() {
    UIScreen::Deinit();
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

bool DadadaSelectScreen::LoadModels(bool bNoPackage) { return LoadModelsOf(bNoPackage, packageName, kPlaneMusic); }

void DadadaSelectScreen::Update() {
    PlayerSelectScreen::Update();
    if (LoadModels(false)) {
        FadeInModels();
    }
    if (System() && System()->GetCurrentScreen() != this) {
        return;
    }
    if (!(players[0].bReady && (players[1].bReady || !HasPlayer2()))) {
        return;
    }
    gb.gameMode = HasPlayer2() ? 1 : 0;
    // A single player gets an opponent from player 2's models. The pick is stored in gb, so the
    // loop below passes on its name just like a chosen one.
    if (!HasPlayer2()) {
        const int n = players[1].numModels;
        gb.playerChoice[1] = n > 0 ? QERand_Int(0, n) : 0;
    }
    for (int i = 0; i < 2; i++) {
        const PlayerPanel& p = players[i];
        const int choice = gb.playerChoice[i];
        if (choice < 0 || choice >= p.numModels) {
            continue;
        }
        // The first child of the container carries the model. DadadaResultScreen compares its name
        // with the ids of its own models to find the winner's plane.
        UIModel* model = ui_cast<UIModel*>(p.models[choice]->GetChild(0));
        if (model && model->modelName) {
            snprintf(gb.planeModelNames[i], sizeof gb.planeModelNames[i], "%s", model->modelName);
        }
    }
    if (UISystem* system = System()) {
        system->PushScreen("MultiplayerDadadaBattleScreen");
    }
}

// Goes straight to DrawWins, since the base Draw would show the race wins.
void DadadaSelectScreen::Draw(const RenderContext& ctx) { DrawWins(ctx, gb.battleWins); }

void DadadaSelectScreen::OnEnter() {
    PlayerSelectScreen::OnEnter();
    if (bModelsLoaded) {
        MusicManager::PlayMusic(kPlaneMusic, nullptr);
    } else {
        MusicManager::StopMusic(1, true);
    }
}

void DadadaSelectScreen::OnExit() {
    if (!bModelsLoaded && hPackage >= 0) {
        QEPackage_QCancel(hPackage);
        hPackage = -1;
    }
    ExitKind(kPlaneMusic);
    PlayerSelectScreen::OnExit();
}

bool DadadaSelectScreen_LoadModels() {
    return !DadadaSelectScreen::pCurrent || DadadaSelectScreen::pCurrent->LoadModels(false);
}

// ------------------------------------------------------------------ plane model

void DadadaModel_HideFlashes(UIModel* model) {
    // Works on the loaded model, so it has to run after the resources are in; without a model it
    // does nothing. A negative index means that the model has no such part.
    Model* m = model ? model->GetModel() : nullptr;
    if (!m) {
        return;
    }
    for (const char* name : {"M_Flash_L", "M_Flash_R"}) {
        const int i = m->GetSubObjectIndex(name);
        if (i >= 0) {
            m->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_HIDDEN);
        }
    }
}

void DadadaModel::LoadResources() {
    UIModel::LoadResources();
    DadadaModel_HideFlashes(this);
}
