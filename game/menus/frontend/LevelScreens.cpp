/*
 * Runs the two level selection screens as one ring of entries, shown as a text button and picture
 * panels that slide round. The base class does the work; race and battle each pass it a constant
 * table with their level flag, names and music. Init counts the levels and allocates, Resolve
 * finds the widgets and makes the buttons, and Update waits on LoadModels until the picture
 * package is in before it takes input. A press moves the button group's selection and starts a
 * slide together. The screen owns the picture materials; the panels' images borrow them.
 */
#include "game/menus/frontend/LevelScreens.h"

#include <cstdio>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "framework/ui/UIControls.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/OpalHud.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(RaceLevelScreen, "RaceLevelScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(DadadaBattleScreen, "DadadaBattleScreen", &UIScreen::descriptor);

LevelScreen* LevelScreen::pCurrent = nullptr;
RaceLevelScreen* RaceLevelScreen::pCurrent = nullptr;
DadadaBattleScreen* DadadaBattleScreen::pCurrent = nullptr;

namespace {

// Indexed by entry, so the order has to match that in which Level::GetNextLevel hands out the race
// levels. With six of them, entries 6 and 7, the random and all-tracks ones, take the last two
// names.
const char* const kRacePictures[] = {
    "R11_RespectEffect",   "R12_RoboCrabRumble", "R13_PellanDilemma",     "R14_DemolitionDerby",
    "R15_TheBigRace",      "R16_ExperiMentalCarts", "Randomtracks",       "Alltracks",
};
const char* const kBattlePictures[] = {"M11_Allyourbase", "M21_AeroCoastGuard", "M31_ForestFirepower",
                                       "B2_WrathOfTheRuzidedere"};

// Modes 1 and 3: two players (2 and 3 are the all-tracks runs).
bool IsTwoPlayerMode() {
    const int mode = gb.gameMode & 7;
    return mode != 0 && mode != 2;
}

void SetAlpha(UIObject* o, f32 alpha) {
    o->attributes.colour.w = alpha;
    o->attributes.flags |= UIATTR_COLOUR;
}

// Null is accepted, so widgets the screen file lacks and buttons that could not be made can be
// passed straight in.
void Show(UIObject* o, bool bShow) {
    if (o) {
        o->SendMessage(bShow ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

// The flag is a pointer to a member, so one loop counts either kind. ResolveKind walks the same
// list with the same test to fill the array sized from this count.
int CountLevels(u8 LevelInfo::*flag) {
    int n = 0;
    for (LevelInfo* l = Level::GetNextLevel(nullptr); l; l = Level::GetNextLevel(l)) {
        n += l->*flag ? 1 : 0;
    }
    return n;
}

// Frees just the array of pointers; what the entries point at has to be dealt with beforehand. The
// null left behind is what PictureOf and SetPicture test for.
template <class T>
void FreeArray(T*& p) {
    ::operator delete((void*)p);
    p = nullptr;
}

} // namespace

// ------------------------------------------------------------------ base

void LevelScreen::Init() {
    UIScreen::Init();
    chosenLevel = 0;
    buttonGroup = nullptr;
    buttons = nullptr;
    pictures = nullptr;
    levels = nullptr;
    for (LevelMapPanel& p : panels) {
        p = {};
    }
    numLevels = numButtons = 0;
    bMoving = 0;
    moveDir = 0;
    moveTime = 0.0f;
    winsText[0] = winsText[1] = nullptr;
    winsShadow = nullptr;
    selection = 0;
    winsStringId = -1;
    backPrompt = forwardPrompt = leftRightPrompt = nullptr;
    promptGroup = nullptr;
    bPicturesLoaded = 0;
    hPackage = -1;
    winsBuffer[0][0] = winsBuffer[1][0] = 0;
    // The base's pointer follows whichever level screen was initialised last; the race and battle
    // classes each keep one of their own as well.
    pCurrent = this;
}

// Sets the entry count for the life of the screen: the levels first, then the extras, so six
// levels and two extras make eight. The arrays must start zeroed, since a button that cannot be
// made stays null and a picture is null until its package is in.
void LevelScreen::InitKind(const LevelScreenKind& kind) {
    numLevels = CountLevels(kind.flag);
    numButtons = numLevels + kind.extraEntries;
    selection = 0;
    buttons = QEHeap_NewZeroedArray<ThrobButton*>(numButtons);
    pictures = QEHeap_NewZeroedArray<Material*>(numButtons);
    levels = QEHeap_NewZeroedArray<LevelInfo*>(numLevels);
}

void LevelScreen::Deinit() {
    // The children go before the object's own FreeResources runs: let the
    // pictures go now, and forget the children this screen points at.
    FreeResources();
    for (LevelMapPanel& p : panels) {
        p = {};
    }
    // Still held here only if the screen goes before its pictures arrived; LoadModelsKind lets the
    // package go itself once they are made.
    if (hPackage >= 0) {
        QEPackage_QFree(hPackage);
        hPackage = -1;
    }
    // Must follow FreeResources, which uses the picture array both to recognise the screen's own
    // pictures and to destroy them.
    FreeArray(buttons);
    FreeArray(pictures);
    FreeArray(levels);
    numButtons = numLevels = 0;
    buttonGroup = nullptr;
    winsText[0] = winsText[1] = nullptr;
    winsShadow = nullptr;
    promptGroup = nullptr;
    backPrompt = forwardPrompt = leftRightPrompt = nullptr;
    UIScreen::Deinit();
    // Another screen may have been initialised since, and its pointer has to survive this one's
    // end.
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

// Makes the entries a ring. The remainder keeps the sign of i in C++, hence the correction: with
// eight entries, 8 gives 0 and -1 gives 7. An empty list gives 0, which callers must not use as an
// index.
int LevelScreen::WrapEntry(int i) const {
    if (numButtons <= 0) {
        return 0;
    }
    i %= numButtons;
    return i < 0 ? i + numButtons : i;
}

// Null before the pictures are loaded, as the array starts zeroed.
Material* LevelScreen::PictureOf(int entry) const {
    return numButtons > 0 && pictures ? pictures[WrapEntry(entry)] : nullptr;
}

// The image has to be the panel's first child in the screen file.
UIImage* LevelScreen::PanelImage(int panel) const {
    UIContainer* c = panels[panel].panel;
    return c ? ui_cast<UIImage*>(c->GetChild(0)) : nullptr;
}

// A picture replaces the image's own material (from its screen file) for
// good; a picture replaced is only let go, since the screen owns it.
void LevelScreen::SetPicture(int panel, Material* picture) {
    UIImage* image = PanelImage(panel);
    if (!image) {
        return;
    }
    // Panels can share a picture, as 1 and 3 do at the start, so a replaced one must not be
    // destroyed here. The search through the array tells them from the image's own material, which
    // nothing else here would destroy.
    Material* old = image->pMaterial;
    bool bOurs = false;
    for (int i = 0; old && pictures && i < numButtons; i++) {
        bOurs = bOurs || pictures[i] == old;
    }
    if (old && !bOurs) {
        old->Destroy();
    }
    image->pMaterial = picture;
}

void LevelScreen::Resolve() { UIScreen::Resolve(); }

void LevelScreen::ResolveKind(const LevelScreenKind& kind) {
    buttonGroup = ui_cast<UIButtonGroup*>(FindChild(kind.groupName));
    int n = 0;
    // The bound on n keeps the fill inside the array, whose size was counted back in Init.
    for (LevelInfo* l = Level::GetNextLevel(nullptr); l && n < numLevels; l = Level::GetNextLevel(l)) {
        if (l->*kind.flag) {
            levels[n++] = l;
        }
    }
    for (int p = 0; p < 2; p++) {
        char name[16];
        snprintf(name, sizeof name, "P%01dWins", p + 1);
        winsText[p] = ui_cast<UIText*>(FindChild(name));
        // The file's string becomes the format for the win count. The text is emptied and loses
        // its id, so that what it shows comes from DrawWins.
        if (winsText[p]) {
            winsStringId = winsText[p]->stringId; // player 2's is the one kept
            winsText[p]->UseText(nullptr);
            winsText[p]->stringId = -1;
        }
    }
    winsShadow = ui_cast<UIContainer*>(FindChild("P2WinsShadow"));
    for (int i = 0; buttonGroup && i < numButtons; i++) {
        ThrobButton* button = (ThrobButton*)ThrobButton::descriptor.CreateInstance();
        UIText* label = (UIText*)UIText::descriptor.CreateInstance();
        if (!button || !label) {
            if (button) {
                button->Destroy();
            }
            if (label) {
                label->Destroy();
            }
            continue;
        }
        button->attributes.colour = {1.0f, 1.0f, 1.0f, 1.0f};
        button->attributes.position = {0.0f, 185.0f, 0.0f, 1.0f};
        button->attributes.flags |= UIATTR_COLOUR | UIATTR_POSITION;
        Attributes& a = label->attributes;
        a.scale = 1.25f;
        a.width = 540.0f;
        a.height = 40.0f;
        a.alignment = UIALIGN_CENTRE | UIALIGN_MIDDLE;
        a.flags |= UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
        if (kind.bWhiteLabels) {
            a.colour = {1.0f, 1.0f, 1.0f, 1.0f};
            a.flags |= UIATTR_COLOUR;
        }
        label->fontName = UIStringTable_Add("font_arial");
        // Entry order is levels, random, all tracks: with six levels, entry 6 is random and 7 is
        // all tracks. Choose decodes the selection by the same comparison with numLevels.
        label->stringId = i < numLevels ? levels[i]->titleId
                          : i == numLevels ? LEVELSCREEN_RANDOM_STRING
                                           : LEVELSCREEN_ALLTRACKS_STRING;
        button->Add(label);
        buttonGroup->Add(button);
        buttons[i] = button;
    }
    if (numButtons > 0) {
        Show(buttons[0], true);
    }
    if (buttonGroup) {
        buttonGroup->SetSelection(0);
    }
    selection = 0;
    for (int k = 0; k < PANELS; k++) {
        char name[16];
        snprintf(name, sizeof name, "LevelMap%02d", k + 1);
        LevelMapPanel& p = panels[k];
        p.panel = ui_cast<UIContainer*>(FindChild(name));
        if (!p.panel) {
            continue;
        }
        Show(p.panel, false);
        // The place given by the screen file is kept as home, because slides pass the panels round
        // and OnEnter has to bring them back.
        p.fromPos = p.homePos = p.toPos = p.panel->attributes.position;
        p.fromScale = p.homeScale = p.toScale = p.panel->attributes.scale;
        SetAlpha(p.panel, 0.0f);
    }
    promptGroup = ui_cast<PromptGroup*>(FindChild("Prompt"));
    if (promptGroup) {
        backPrompt = promptGroup->FindChild("Back");
        forwardPrompt = promptGroup->FindChild("Forward");
        leftRightPrompt = promptGroup->FindChild("LeftRight");
        ShowPrompts(false);
    }
    bMoving = 0;
    moveDir = 0;
    moveTime = 0.0f;
    bPicturesLoaded = 0;
    hPackage = -1;
}

void LevelScreen::ShowPanels(bool bShow) {
    for (LevelMapPanel& p : panels) {
        Show(p.panel, bShow);
    }
}

void LevelScreen::ShowPrompts(bool bShow) {
    Show(backPrompt, bShow);
    Show(forwardPrompt, bShow);
    Show(leftRightPrompt, bShow);
}

// Panel 1 the first picture, panel 2 the last, panel 3 the first again and
// panel 4 the second: the panel resting deepest takes the next picture as
// the selection moves.
void LevelScreen::SetPanelPictures() {
    // With eight entries this is 0, 7, 0, 1: the previous entry waits on panel 2 and the next on
    // panel 4, the two that SetTargets can bring into panel 1's place. PictureOf wraps the 1 to 0
    // when there is a single entry.
    const int entries[PANELS] = {0, numButtons - 1, 0, 1};
    for (int k = 0; k < PANELS; k++) {
        SetPicture(k, PictureOf(entries[k]));
    }
}

void LevelScreen::OnEnter() {
    UIScreen::OnEnter();
    for (LevelMapPanel& p : panels) {
        if (!p.panel) {
            continue;
        }
        // Earlier slides may have left the panels in one another's places, while SetPanelPictures
        // below deals out pictures for the home arrangement.
        p.panel->attributes.position = p.homePos;
        p.panel->attributes.scale = p.homeScale;
        p.panel->attributes.flags |= UIATTR_POSITION | UIATTR_SCALE;
        Show(p.panel, true);
        p.fromPos = p.toPos = p.homePos;
        p.fromScale = p.toScale = p.homeScale;
        SetAlpha(p.panel, 0.0f);
    }
    if (gb.gameMode >= 2) {
        // 2 goes back to 0 and 3 to 1, so the number of players is kept.
        gb.gameMode -= 2; // an all-tracks run ends when the screen comes back
    }
    for (int i = 0; i < numButtons; i++) {
        Show(buttons[i], false);
    }
    selection = 0;
    if (buttonGroup) {
        buttonGroup->SetSelection(0);
    }
    if (numButtons > 0) {
        Show(buttons[0], true);
    }
    bMoving = 0;
    moveDir = 0;
    moveTime = 0.0f;
    // On a first entry the pictures are still to come; panels and prompts stay hidden until
    // LoadModelsKind shows them.
    if (bPicturesLoaded && numButtons > 0) {
        SetPanelPictures();
    } else {
        ShowPanels(false);
        ShowPrompts(false);
    }
    Show(winsText[1], IsTwoPlayerMode());
    Show(winsShadow, IsTwoPlayerMode());
}

void LevelScreen::EnterKind(const LevelScreenKind& kind) {
    // Covers coming back to a screen whose pictures are already in. On the first visit
    // LoadModelsKind starts the music instead, when the load is done.
    if (kind.music && bPicturesLoaded) {
        MusicManager::PlayMusic(kind.music, nullptr);
    }
}

bool LevelScreen::LoadModels() { return true; }

bool LevelScreen::LoadModelsKind(const LevelScreenKind& kind) {
    // Called from Update on each frame, so it must be cheap once done. Until then it asks for the
    // package once, with -1 meaning not yet asked for, and returns false while that is loading.
    if (bPicturesLoaded) {
        return true;
    }
    if (hPackage == -1) {
        hPackage = QEPackage_QLoad(kind.packageName, 0);
    }
    if (!QEPackage_QIsLoaded(hPackage, nullptr, nullptr)) {
        return false;
    }
    for (int i = 0; i < numButtons; i++) {
        // The remainder keeps the index inside the name table when there are more entries than
        // names: a fifth battle level, entry 4, takes name 0 again.
        pictures[i] = Material::Create(kind.pictureNames[i % kind.pictureCount]);
    }
    bPicturesLoaded = 1;
    // A screen without entries shows no panels.
    if (numButtons > 0) {
        SetPanelPictures();
        ShowPanels(true);
        if (promptGroup) {
            ShowPrompts(true);
            promptGroup->SendMessage(UIMSG_RESET);
        }
    }
    QEPackage_QFree(hPackage);
    hPackage = -1;
    if (kind.music) {
        MusicManager::PlayMusic(kind.music, nullptr);
    }
    return true;
}

void LevelScreen::Update() {
    // Until the pictures are in, neither the base update nor the controls run, so nothing can be
    // chosen yet.
    if (!LoadModels()) {
        return;
    }
    for (LevelMapPanel& p : panels) {
        if (p.panel) {
            // OnEnter set the alpha to 0, and this adds 2 per second, so the panels fade in over
            // half a second, starting when loading is done.
            const f32 a = p.panel->attributes.colour.w + 2.0f * gUpdateTimeDelta;
            SetAlpha(p.panel, a > 1.0f ? 1.0f : a);
        }
    }
    UIScreen::Update();
    UpdateControls();
    // Reads the selection back from the group instead of assuming the press moved it. Without a
    // group it equals the old one and nothing changes.
    const int now = buttonGroup ? buttonGroup->GetSelection() : selection;
    if (now != selection && numButtons > 0) {
        Show(buttons[WrapEntry(selection)], false);
        Show(buttons[WrapEntry(now)], true);
        // Refills the panel at the back, found by a resting depth above 0.5, with the entry beyond
        // the new one in the direction of travel: moving on from 0 to 1 loads picture 2. This
        // comes before UpdateTransition, which may end the slide and overwrite fromPos.
        for (int k = 0; k < PANELS; k++) {
            if (panels[k].panel && panels[k].fromPos.z > 0.5f) {
                SetPicture(k, PictureOf(now + moveDir));
                break;
            }
        }
        selection = now;
    }
    UpdateTransition();
}

void LevelScreen::UpdateControls() {
    if (!buttonGroup) {
        return;
    }
    // Presses are ignored during a slide because fromPos changes when it ends; new targets taken
    // midway would start from the old places. moveDir is set first since SetTargets reads it.
    if (!bMoving && UIControls_DirectionPressed(FE_RIGHT, -1)) {
        moveDir = -1;
        SetTargets();
        buttonGroup->SendMessage(UIMSG_SELECT_PREVIOUS);
    } else if (!bMoving && UIControls_DirectionPressed(FE_LEFT, -1)) {
        moveDir = 1;
        SetTargets();
        buttonGroup->SendMessage(UIMSG_SELECT_NEXT);
    } else if (UIInput(-1)->WasPressed(FE_SELECT)) {
        // Allowed during a slide too: the group's selection already moved when the slide began.
        Choose();
    }
}

void LevelScreen::Choose() {
    int i = buttonGroup->GetSelection();
    // With no levels the race list still has its two extra entries, but levels is empty and there
    // is nothing to index.
    if (numLevels <= 0 || i < 0 || i >= numButtons) {
        return; // no level of this kind: nothing to start
    }
    // With six levels, selection 7 is the all-tracks run, which adds 2 to the mode and begins at
    // level 0; 6 draws a level at random; 0 to 5 are levels as they stand. The test on the mode
    // keeps a run already marked from being marked twice.
    if (i > numLevels) {
        if (gb.gameMode < 2) {
            gb.gameMode += 2;
        }
        i = 0;
    } else if (i == numLevels) {
        i = QERand_Int(0, numLevels);
    }
    GetGameData()->ClearData();
    // Adding 2 above does not change this answer: modes 1 and 3 are both two players, 0 and 2 both
    // one.
    gb.numPlayers = IsTwoPlayerMode() ? 2 : 1;
    chosenLevel = i;
    Level::SwitchTo(levels[i], 0);
}

void LevelScreen::SetTargets() {
    bMoving = 1;
    moveTime = 0.0f;
    for (int j = 0; j < PANELS; j++) {
        // Each panel heads for its neighbour's resting place, wrapped both ways: panel 0 with
        // moveDir -1 gives -1, then 3. Reading fromPos and writing toPos keeps the loop
        // independent of its order.
        const LevelMapPanel& next = panels[((j + moveDir) % PANELS + PANELS) % PANELS];
        panels[j].toPos = next.fromPos;
        panels[j].toScale = next.fromScale;
    }
}

void LevelScreen::UpdateTransition() {
    bool bEnded = false;
    if (bMoving) {
        // A slide lasts half a second, and the time is clamped to 1 so that a long frame cannot
        // carry the panels past their targets.
        moveTime += 2.0f * gUpdateTimeDelta;
        if (moveTime >= 1.0f) {
            moveTime = 1.0f;
            bMoving = 0;
            bEnded = true;
        }
    }
    for (LevelMapPanel& p : panels) {
        if (!p.panel) {
            continue;
        }
        Attributes& a = p.panel->attributes;
        // This also runs when nothing moves. The start and target are equal then, so the
        // difference is zero and the panel stays put whatever moveTime holds.
        const QEVector3 d = {p.toPos.x - p.fromPos.x, p.toPos.y - p.fromPos.y, p.toPos.z - p.fromPos.z, 0.0f};
        a.position = {p.fromPos.x + d.x * moveTime, p.fromPos.y + d.y * moveTime, p.fromPos.z + d.z * moveTime,
                      p.fromPos.w};
        a.scale = p.fromScale + (p.toScale - p.fromScale) * moveTime;
        a.flags |= UIATTR_POSITION | UIATTR_SCALE;
        // The targets become the resting places that the next SetTargets passes round.
        if (bEnded) {
            p.fromPos = p.toPos;
            p.fromScale = p.toScale;
        }
    }
}

void LevelScreen::DrawWins(const RenderContext& ctx, const int* wins, bool bToggle) {
    // Without a string id from the screen file there is no format, and the win texts stay empty.
    const char* format = winsStringId >= 0 ? Translation_GetString(winsStringId) : nullptr;
    for (int p = 0; p < 2; p++) {
        if (winsText[p] && format) {
            // The translation takes the count as its one integer.
            OpalHud_FormatMultiplier(format, wins[p], winsBuffer[p], sizeof winsBuffer[p]);
            winsText[p]->UseText(winsBuffer[p]);
        }
    }
    if (bToggle) {
        // The race screen settles player 2's text again on each draw; the battle screen passes
        // false and relies on what OnEnter set.
        Show(winsText[1], IsTwoPlayerMode());
    }
    UIScreen::Draw(ctx);
    for (UIText* t : winsText) {
        if (t) {
            // The counts are lent to the texts for this draw and taken back, so they do not go on
            // using the screen's buffers.
            t->UseText(nullptr);
        }
    }
}

void LevelScreen::Draw(const RenderContext& ctx) { DrawWins(ctx, gb.raceWins, true); }

void LevelScreen::FreeResources() {
    // The panels let go of the pictures first, while the array still identifies them as the
    // screen's. The loop below then destroys each once, even where two panels showed the same one.
    for (int k = 0; k < PANELS; k++) {
        SetPicture(k, nullptr);
    }
    if (bPicturesLoaded) {
        for (int i = 0; i < numButtons; i++) {
            if (pictures[i]) {
                pictures[i]->Destroy();
                pictures[i] = nullptr;
            }
        }
    }
    bPicturesLoaded = 0;
    UIScreen::FreeResources();
}

// ------------------------------------------------------------------ race

const LevelScreenKind RaceLevelScreen::kind = {
    &LevelInfo::bRaceLevel, "RaceLevelButtons", "RaceLevelSelectScreen", kRacePictures,
    (int)(sizeof kRacePictures / sizeof kRacePictures[0]), 2, false, "KartRaceScreens",
};

void RaceLevelScreen::Init() {
    LevelScreen::Init();
    InitKind(kind);
    // Sets the race class's own pointer; LevelScreen::Init has already set the base's.
    pCurrent = this;
}

void RaceLevelScreen::Deinit() {
    LevelScreen::Deinit();
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

void RaceLevelScreen::Resolve() {
    LevelScreen::Resolve();
    ResolveKind(kind);
}

void RaceLevelScreen::OnEnter() {
    LevelScreen::OnEnter();
    EnterKind(kind);
    // Cleared on each entry, so nothing in this field carries over from races run before.
    for (GameGlobals::RaceRecord& r : gb.raceRecords) {
        r.extra = 0.0f;
    }
}

bool RaceLevelScreen::LoadModels() { return LoadModelsKind(kind); }

// Lets code outside the screen push the load along; true when there is no race screen, as there is
// nothing to wait for.
bool RaceLevelScreen_LoadModels() { return !RaceLevelScreen::pCurrent || RaceLevelScreen::pCurrent->LoadModels(); }

// ---------------------------------------------------------------- battle

const LevelScreenKind DadadaBattleScreen::kind = {
    &LevelInfo::bDadadaLevel, "DadadaBattleButtons", "DadadaBattleScreen", kBattlePictures,
    (int)(sizeof kBattlePictures / sizeof kBattlePictures[0]), 0, true, nullptr,
};

void DadadaBattleScreen::Init() {
    LevelScreen::Init();
    InitKind(kind);
    pCurrent = this;
}

void DadadaBattleScreen::Deinit() {
    LevelScreen::Deinit();
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

void DadadaBattleScreen::Resolve() {
    LevelScreen::Resolve();
    ResolveKind(kind);
}

void DadadaBattleScreen::OnEnter() {
    LevelScreen::OnEnter();
    // The score starts afresh on each entry, while the battleWins shown by Draw are left alone.
    // EnterKind is not called, as this kind names no music.
    gb.battleScore[0] = gb.battleScore[1] = 0;
}

bool DadadaBattleScreen::LoadModels() { return LoadModelsKind(kind); }

// Differs from the base in the counts it shows and in leaving player 2's text as OnEnter set it.
void DadadaBattleScreen::Draw(const RenderContext& ctx) { DrawWins(ctx, gb.battleWins, false); }

bool DadadaBattleScreen_LoadModels() {
    return !DadadaBattleScreen::pCurrent || DadadaBattleScreen::pCurrent->LoadModels();
}
