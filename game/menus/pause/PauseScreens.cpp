/*
 * Animates the change from one pause page to the next and carries out what the pages offer, from
 * restarting a race to leaving the level. During a change the incoming page usually does the work
 * for both: its Update moves its own zoom and that of the page it replaces, and its Draw draws
 * them both. The main and exit pages choose their buttons from the game's state on entry only, so
 * a change underneath shows at the next visit. The confirmation pages act on the frame in which A
 * is pressed on the second button. Leaving the level is a fixed sequence that ends in a level
 * switch or in the main menu.
 */
#include "game/menus/pause/PauseScreens.h"

#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/states/InGame.h"
#include "engine/render/View.h"
#include "game/hud/UITools.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/pause/PauseMenu.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(TransitionScreen, "TransitionScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(BriefingScreen, "BriefingScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(PauseMainScreen, "PauseMainScreen", &TransitionScreen::descriptor);
UI_DEFINE_DESCRIPTOR(PauseExitScreen, "PauseExitScreen", &TransitionScreen::descriptor);
UI_DEFINE_DESCRIPTOR(ExitConfirmScreen, "ExitConfirmScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(RestartRaceScreen, "RestartRaceScreen", &ExitConfirmScreen::descriptor);

// The order matters: labelColour runs parallel to this table, and PauseMainScreen::OnEnter relies
// on Save being at 0 and CallSheet at 1.
const char* const pInGameButtonName[PAUSE_MAIN_IN_GAME_BUTTONS] = {"Save", "CallSheet", "RangSelect",
                                                                   "ScienceFacts", "GameTotals"};

namespace {

const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGrey = 0.75f;
// The objective's messages: leave the race or minigame, restart it.
const int kMsgLeaveObjective = 124;
const int kMsgRestartObjective = 59;
// Every prop is told the level is being left.
const int kMsgLeavingLevel = 125;
// Mission type flag 0x40: such a mission stays active when the level is left.
const u32 kKeepActiveFlag = 0x40;

// Kept outside the pages, so it holds from one opening of the menu to the next until it is set
// again. The exit page reads it on entry.
bool bRestartRaceOption = false;

bool InGameState() { return gGMState.currState == GAMESTATE_IN_GAME; }

// Null when the screen's root is not a UISystem; callers test for that.
UISystem* SystemOf(const UIObject* screen) { return ui_cast<UISystem*>(screen->GetRoot()); }

// Keeps only the state bits of the mask's value, so that it can be compared with the plain state
// names; without a mask it gives 0.
int MaskState() { return gb.pScreenMask ? (gb.pScreenMask->GetState() & ScreenMask::STATE_MASK) : 0; }

bool RaceLevel() {
    const LevelInfo* level = Level::GetCurrentLevel();
    return level && level->bRaceLevel;
}

// Accepts null, as Child does below, so a layout that lacks a button needs no check at each call.
void Send(UIObject* o, int id) {
    if (o) {
        o->SendMessage(id);
    }
}

UIObject* Child(UIContainer* c, const char* name) { return c ? c->FindChild(name) : nullptr; }

bool APressed() { return UIInput(-1)->WasPressed(FE_SELECT); }

} // namespace

void PauseMenu_RestartRaceOption(bool bAllow) { bRestartRaceOption = bAllow; }
bool PauseMenu_RestartRaceAllowed() { return bRestartRaceOption; }

// The common test for whether a cutscene forbids saving: the save page and the save buttons of the
// main and exit pages all ask it. Without a cutscene service the answer is no.
bool PauseScreens_OrdinaryCutscene() {
    CutsceneSystemBase* cs = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    // A briefing (mode 2) plays under the menu and is no obstacle.
    return cs && cs->IsPlaying() && cs->GetState() != 0 && cs->GetMode() != 2;
}

// The running race or minigame is the objective this build knows.
QEProp* PauseScreens_ActiveObjective() { return gb.pMinigame; }

void PauseScreens_ClearStack(UIObject* screen) {
    if (UISystem* system = SystemOf(screen)) {
        system->ClearStack(nullptr);
    }
}

// ------------------------------------------------------------ transition

void TransitionScreen::Init() {
    UIScreen::Init();
    // Draw writes all three of these attributes every frame to show the zoom.
    attributes.flags |= UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE;
    zoom = 0.0f;
    transition = IDLE;
}

// Null when the previous screen is of another kind, in which case it is not animated from here.
// The page itself is ruled out too: otherwise Update would overwrite its own zoom and Draw would
// call itself without end.
TransitionScreen* TransitionScreen::Outgoing() const {
    UISystem* system = SystemOf(this);
    TransitionScreen* out = system ? ui_cast<TransitionScreen*>(system->pPrevious) : nullptr;
    return out == this ? nullptr : out;
}

void TransitionScreen::OnEnter() {
    UIScreen::OnEnter();
    UISystem* system = SystemOf(this);
    const int kind = system ? system->transitionType : UISystem::TRANSITION_NONE;
    // Outside play, or for a change of another kind, the page appears at once at full size.
    if (!InGameState() || kind < ENTER_CHANGE || kind > ENTER_POP) {
        transition = IDLE;
        zoom = 0.0f;
        return;
    }
    transition = kind;
    // A page returned to by a pop starts at double size and shrinks into place; any other starts
    // at half size and grows. Both start fully transparent.
    zoom = kind == ENTER_POP ? 1.0f : -1.0f;
    if (TransitionScreen* out = Outgoing()) {
        out->zoom = 0.0f;
    }
}

// When the next page is also a TransitionScreen it moves this one's zoom, so the exit can be
// completed at once. Otherwise nobody else would animate this page: it enters a leaving state and
// the base class's exit waits until the zoom has run out.
void TransitionScreen::OnExit() {
    UISystem* system = SystemOf(this);
    const int kind = system ? system->transitionType : UISystem::TRANSITION_NONE;
    if (InGameState() && kind != UISystem::TRANSITION_CLEAR && kind != UISystem::TRANSITION_NONE) {
        // The system cannot be null here, since without one the kind is TRANSITION_NONE and the
        // test above fails.
        TransitionScreen* incoming = ui_cast<TransitionScreen*>(system->pPending);
        if (!incoming || incoming == this) {
            transition = kind + LEAVE_OFFSET;
            return; // Update finishes the exit
        }
    }
    transition = IDLE;
    UIScreen::OnExit();
}

// Completes the exit that OnExit put off. It calls the base class directly, because this page's
// own OnExit could start the leaving state over again.
void TransitionScreen::FinishExit(float limit) {
    zoom = limit;
    transition = IDLE;
    UIScreen::OnExit();
}

void TransitionScreen::Update() {
    // Scaled by the frame time, so a change lasts 1 / ZOOM_SPEED seconds at any frame rate.
    const float step = ZOOM_SPEED * gUpdateTimeDelta;
    switch (transition) {
    case IDLE:
        UpdateInput(); // input waits while animating
        break;
    case ENTER_CHANGE:
    case ENTER_PUSH:
        zoom += step;
        if (zoom >= 0.0f) {
            zoom = 0.0f;
            transition = IDLE;
        }
        // The old page runs exactly one unit ahead: with this zoom at -0.25 the old one is at
        // 0.75. The limit above is applied first, so the old page ends on exactly 1, where it is
        // invisible.
        if (TransitionScreen* out = Outgoing()) {
            out->zoom = zoom + 1.0f; // grows and fades out
        }
        break;
    case ENTER_POP:
        zoom -= step;
        if (zoom <= 0.0f) {
            zoom = 0.0f;
            transition = IDLE;
        }
        // The mirror of the case above: a zoom of 0.25 here puts the old page at -0.75, and it
        // ends on -1.
        if (TransitionScreen* out = Outgoing()) {
            out->zoom = zoom - 1.0f; // shrinks away
        }
        break;
    // The leaving states run only when no incoming TransitionScreen drives this page. A change or
    // a pop shrinks it to -1, a push enlarges it to 1, and the base exit follows at the limit.
    case ENTER_CHANGE + LEAVE_OFFSET:
    case ENTER_POP + LEAVE_OFFSET:
        zoom -= step;
        if (zoom <= -1.0f) {
            FinishExit(-1.0f);
        }
        break;
    case ENTER_PUSH + LEAVE_OFFSET:
        zoom += step;
        if (zoom >= 1.0f) {
            FinishExit(1.0f);
        }
        break;
    default:
        break;
    }
    // The children are updated in every state, so they keep running while the page's input is held
    // back.
    UIContainer::Update();
}

void TransitionScreen::Draw(const RenderContext& ctx) {
    if (transition >= ENTER_CHANGE && transition <= ENTER_POP) {
        // OnExit leaves a page IDLE when another TransitionScreen replaces it, so its Draw does
        // not go on to draw a third one.
        if (TransitionScreen* out = Outgoing()) {
            // No longer on the stack: drawn here, just behind.
            RenderContext behind = ctx;
            behind.matrix.m[14] += 0.01f;
            out->Draw(behind);
        }
    }
    const float z = zoom;
    float scale;
    // The two formulas meet at scale 1 and full opacity when zoom is 0, so nothing jumps there. A
    // zoom of 0.5 gives a scale of 1.33 and -0.5 gives 0.75, both at half opacity; the ends 1 and
    // -1 give 2 and 0.5, fully transparent. The divisor stays at 0.5 or more as long as zoom does
    // not exceed 1.
    if (z > 0.0f) {
        attributes.colour.w = 1.0f - z;
        scale = 1.0f / (1.0f - 0.5f * z);
    } else {
        attributes.colour.w = 1.0f + z;
        scale = 1.0f + 0.5f * z;
    }
    // The offset below keeps the centre in place: at scale 0.5 the position is (160, 120), and the
    // point (320, 240) lands on 160 + 160 = 320 and 120 + 120 = 240 again.
    attributes.scale = scale;
    // Zooms about (320, 240), kept from the original layout even though the
    // screen space is 512 high.
    attributes.position = {320.0f - scale * 320.0f, 240.0f - scale * 240.0f, 0.0f, 1.0f};
    UIContainer::Draw(ctx);
}

// ------------------------------------------------------------ briefing

namespace {

CutsceneSystemBase* ActiveCutscene() {
    CutsceneSystemBase* cs = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    return cs && cs->GetState() != 0 ? cs : nullptr;
}

} // namespace

// The level's update does not run under the menu, so the page itself must advance the briefing,
// the preloading of the next cutscene, the mission's queued cutscene and the camera. A cutscene in
// any mode other than 2 is left alone.
void BriefingScreen::Update() {
    UIScreen::Update();
    CutsceneSystemBase* cs = ActiveCutscene();
    if (!cs || cs->GetMode() != 2) {
        return;
    }
    cs->Update();
    if (CutsceneSystemBase* preload = gCutsceneServices.GetPreloadSystem ? gCutsceneServices.GetPreloadSystem() : nullptr) {
        preload->Update();
    }
    GetMissionData()->UpdateQueuedCutscene();
    InGame_UpdateCamera();
}

// Draws in two layers: the cutscene through the main view, then the page's elements and the
// overlays through the view that was current on entry. That view and its ortho setting must be put
// back before the elements are drawn.
void BriefingScreen::Draw(const RenderContext& ctx) {
    CutsceneSystemBase* cs = ActiveCutscene();
    View* main = gb.pView;
    // With no cutscene or no main view only the page's own elements are drawn.
    if (!cs || !main) {
        UIContainer::Draw(ctx);
        return;
    }
    View* previous = View::GetCurrent();
    // SetOrtho returns the setting it replaces, which is kept here to be restored after the
    // cutscene.
    const bool bWasOrtho = previous ? previous->SetOrtho(false) : false;
    main->Use();
    if (gb.pCamera) {
        gb.pCamera->Use();
    }
    main->SetProjection(cs->GetCameraFOV(), cs->GetCameraNearPlane(), 100000.0f);
    main->SetFogPlanes(0.0f, 0.0f);
    // The cutscene lights its actors itself: the level's lights go first.
    GameLightManager::ResetLightsRadio();
    main->Use();
    // The frame drawn so far is what the cutscene's capture material shows.
    Level::LockCaptureMaterial();
    cs->Draw();
    // Has to follow every lock, so no early return may be added between the two.
    Level::ReleaseCaptureMaterial();
    if (previous) {
        previous->Use();
        previous->SetOrtho(bWasOrtho);
        // The cutscene has filled the depth buffer; without the clear its geometry could hide the
        // page's elements.
        previous->ClearZBuffer(true);
    }
    UIContainer::Draw(ctx);
    // The overlays are drawn with ortho off, and the setting found here is put back after them.
    const bool bOrtho = previous ? previous->SetOrtho(false) : false;
    InGame_DrawOverlays();
    if (previous) {
        previous->SetOrtho(bOrtho);
    }
}

// ------------------------------------------------------------ main page

void PauseMainScreen::Init() {
    TransitionScreen::Init();
    buttons = nullptr;
    // These defaults stay in use for any button that the layout lacks.
    for (QEVector4& c : labelColour) {
        c = kWhite;
    }
    exitColour = kWhite;
}

namespace {

// A button's label is taken to be its first child, so the order of children in the layout matters.
// Null if the group, the button or the child is missing.
UIObject* Label(UIContainer* group, const char* name) {
    UIContainer* button = ui_cast<UIContainer*>(Child(group, name));
    return button ? button->GetChildList() : nullptr;
}

} // namespace

void PauseMainScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    // The layout's colours must be read before the first OnEnter: SetButtonState overwrites them
    // on the labels, and a grey read back later would become the enabled colour.
    for (int i = 0; i < PAUSE_MAIN_IN_GAME_BUTTONS; i++) {
        if (UIObject* label = Label(buttons, pInGameButtonName[i])) {
            labelColour[i] = label->attributes.colour;
        }
    }
    if (UIObject* label = Label(buttons, "Exit")) {
        exitColour = label->attributes.colour;
    }
}

void PauseMainScreen::SetButtonState(const char* name, bool bEnabled, const QEVector4& colour) {
    UIObject* button = Child(buttons, name);
    if (!button) {
        return;
    }
    button->SendMessage(bEnabled ? UIMSG_ENABLE : UIMSG_DISABLE);
    if (UIObject* label = Label(buttons, name)) {
        // Works from the remembered colour and not from the label's present one, so enabling a
        // button undoes an earlier grey. Disabled, a colour of (1, 0.8, 0.2, 1) shows as (0.75,
        // 0.75, 0.75, 1); the alpha is kept.
        QEVector4 c = colour;
        if (!bEnabled) {
            c.x = c.y = c.z = kGrey;
        }
        label->attributes.colour = c;
        label->attributes.flags |= UIATTR_COLOUR;
    }
}

void PauseMainScreen::OnEnter() {
    TransitionScreen::OnEnter();
    if (!buttons) {
        return;
    }
    const bool bMainGame = gb.gameMode == 4;
    for (int i = 0; i < PAUSE_MAIN_IN_GAME_BUTTONS; i++) {
        const bool bSave = i == 0;
        // Outside game mode 4 all the buttons in the table are disabled. Within it only Save can
        // still be refused, while an ordinary cutscene plays.
        SetButtonState(pInGameButtonName[i], bMainGame && !(bSave && PauseScreens_OrdinaryCutscene()),
                       labelColour[i]);
    }
    const int mask = MaskState();
    SetButtonState("Exit", mask == ScreenMask::NONE || mask == ScreenMask::OPENING, exitColour);
    // Must come after the loop, which may just have enabled this button.
    if (RaceLevel()) {
        SetButtonState("CallSheet", false, labelColour[1]);
    }
    UISystem* system = SystemOf(this);
    // Coming back from a sub-page is not a push, so the button group is then left as it was.
    if (system && system->transitionType == UISystem::TRANSITION_PUSH) {
        buttons->SendMessage(UIMSG_RESET); // opened rather than returned to
    }
}

// ------------------------------------------------------------ exit page

void PauseExitScreen::Init() {
    TransitionScreen::Init();
    buttons = nullptr;
    promptGroup = nullptr;
}

void PauseExitScreen::Resolve() {
    UIScreen::Resolve();
    promptGroup = ui_cast<PromptGroup*>(FindChild("PromptGroup"));
    buttons = ui_cast<UIButtonGroup*>(FindChild("buttons"));
}

// Visibility and enabling change together, so a hidden button is also a disabled one.
void PauseExitScreen::Offer(const char* name, bool bOn) {
    if (UIObject* item = Child(buttons, name)) {
        item->SendMessage(bOn ? UIMSG_SHOW : UIMSG_HIDE);
        item->SendMessage(bOn ? UIMSG_ENABLE : UIMSG_DISABLE);
    }
}

namespace {

// The next race level after the current one (from the first without one).
bool NextRaceLevelExists() {
    LevelInfo* level = Level::GetNextLevel(Level::GetCurrentLevel());
    for (; level; level = Level::GetNextLevel(level)) {
        if (level->bRaceLevel) {
            return true;
        }
    }
    return false;
}

// Every test must pass. The service pointers may be null, which counts as no collection screen and
// no cutscene; a queued cutscene blocks the exit even before it starts.
bool ExitLevelAllowed() {
    const LevelInfo* level = Level::GetCurrentLevel();
    if (!level || !level->bAllowExitLevel) {
        return false;
    }
    if (gHudServices.CollectionScreenActive && gHudServices.CollectionScreenActive()) {
        return false;
    }
    CutsceneSystemBase* cs = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    if (cs && cs->IsPlaying() && cs->IsRunning()) {
        return false;
    }
    return !GetMissionData()->pQueuedCutscene;
}

} // namespace

void PauseExitScreen::OnEnter() {
    TransitionScreen::OnEnter();
    if (UIObject* save = Child(buttons, "SaveGame")) {
        save->SendMessage(PauseScreens_OrdinaryCutscene() ? UIMSG_DISABLE : UIMSG_ENABLE);
    }
    static const char* const kWaysOut[] = {"LeaveMinigame", "LeaveRace", "NextRaceB", "ExitLevelB", "MainMenu"};
    // Everything is withdrawn first and then offered again case by case; otherwise buttons offered
    // on an earlier visit would remain.
    for (const char* name : kWaysOut) {
        Send(Child(buttons, name), UIMSG_RESET);
        Offer(name, false);
    }
    Offer("RestartRaceB", false);
    if (PauseScreens_ActiveObjective()) {
        if (RaceLevel()) {
            const int mode = gb.gameMode & 7;
            if (PauseMenu_CanLeaveRace()) {
                // NextRaceB takes the place of LeaveRace, so the two are not offered together. It
                // needs mode 2 or 3 and a later race level.
                const bool bNext = (mode == 2 || mode == 3) && NextRaceLevelExists();
                Offer(bNext ? "NextRaceB" : "LeaveRace", true);
            }
            // Only mode 4 charges for a restart: with 99 opals it is refused there, while in the
            // other modes the count does not matter.
            const bool bAfford = GetGameData()->GetOpalCount() >= RestartRaceScreen::RESTART_COST || mode != 4;
            Offer("RestartRaceB", bRestartRaceOption && gb.pPlayerVehicles[0] && bAfford);
        } else {
            Offer("LeaveMinigame", true);
        }
    }
    // Both ways out of the level depend on the mask's state, so ExitLevelB is offered only
    // together with MainMenu.
    const int mask = MaskState();
    if (mask == ScreenMask::NONE || mask == ScreenMask::OPENING) {
        Offer("MainMenu", true);
        if (ExitLevelAllowed()) {
            Offer("ExitLevelB", true);
        }
    }
    // The developers' level change has no command-line switch in this game.
    Offer("ChangeLevel", false);
}

// ------------------------------------------------------------ confirmations

void ExitConfirmScreen::Init() {
    UIScreen::Init();
    buttons = nullptr;
    kind = KIND_LEAVE_MINIGAME;
}

void ExitConfirmScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("buttons"));
    // One class serves several pages and tells them apart by the page's own id, ignoring case. Any
    // other id, or none, means leaving the minigame. RestartRaceScreen gets that kind as well, but
    // its own Update does not look at it.
    kind = id && !Str_CompareIgnoreCase(id, "QuitGame")    ? KIND_QUIT
           : id && !Str_CompareIgnoreCase(id, "ExitLevel") ? KIND_EXIT_LEVEL
                                               : KIND_LEAVE_MINIGAME;
}

void ExitConfirmScreen::OnEnter() {
    UIScreen::OnEnter();
    Send(buttons, UIMSG_RESET);
}

// Button 1 is the one that confirms; A on any other selection does nothing here. Without a button
// group nothing can be confirmed.
bool ExitConfirmScreen::Confirmed() const { return buttons && APressed() && buttons->GetSelection() == 1; }

void ExitConfirmScreen::Update() {
    UIScreen::Update();
    if (!Confirmed()) {
        return;
    }
    switch (kind) {
    case KIND_QUIT:
        FrontEnd_GotoMainMenu();
        gb.beeper.Stop();
        break;
    case KIND_EXIT_LEVEL:
        PauseScreens_ClearStack(this);
        PauseScreens_LeaveLevel();
        break;
    default:
        PauseScreens_ClearStack(this);
        // The race or minigame may have ended while the page was open; the menu then just closes.
        if (QEProp* objective = PauseScreens_ActiveObjective()) {
            objective->SimpleMessage(kMsgLeaveObjective);
        }
        break;
    }
}

namespace {

// A chunk's "saveLevel" counts unless it is "override".
const char* SaveLevelName() {
    ChunkInfo* chunk = Level::GetCurrentChunk();
    // The tests run from the null pointer to the empty name to the word itself. A chunk that says
    // "override", in any case, falls through to the level's own save level, as does one with no
    // name.
    if (chunk && chunk->saveLevel && chunk->saveLevel[0] && Str_CompareIgnoreCase(chunk->saveLevel, "override")) {
        return chunk->saveLevel;
    }
    const LevelInfo* level = Level::GetCurrentLevel();
    return level ? level->saveLevel : nullptr;
}

void ResetActiveMissions() {
    MissionData* missions = GetMissionData();
    for (int i = 0; i < missions->GetMissionCount(); i++) {
        Mission* m = missions->GetMission(i);
        if (!m || (m->typeFlags & kKeepActiveFlag)) {
            continue;
        }
        if (m->status == Mission::ACTIVATED || m->status == Mission::RETRY_ACTIVATED) {
            // A mission completed before goes back to waiting for a retry, a new one to plain
            // waiting: a completionCount of 0 gives WAITING, 2 gives RETRY_WAITING.
            m->SetStatus(m->completionCount ? Mission::RETRY_WAITING : Mission::WAITING, false, nullptr);
        }
    }
}

} // namespace

// The order matters: missions are reset and the props told while the level is still the current
// one, then the sound, the screen mask and any cutscene are dealt with, and only then is the chunk
// let go and the level switched.
void PauseScreens_LeaveLevel() {
    if (gb.pMusicBox) {
        gb.pMusicBox->ClearAllMusic();
    }
    ResetActiveMissions();
    QEMessage leaving = {kMsgLeavingLevel};
    gQE.SendMessage(&leaving, 0, false, nullptr, 0.0f, false);
    PXSound_SetMusicNotInterrupt(false);
    PXSound_StopMusic(0.1f);
    PXSound_SetAcousticProperty(0);
    if (gb.pScreenMask) {
        gb.pScreenMask->SetState(ScreenMask::HELD, true);
    }
    CutsceneSystemBase* cs = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    if (cs) {
        cs->Abort(true);
    }
    ChunkManager* chunks = gb.GetChunkManager();
    // Must be read before SetCurrentChunk(nullptr) below, because the current chunk's save level
    // takes precedence over the level's.
    const char* name = SaveLevelName();
    if (chunks) {
        chunks->CancelQueue();
    }
    LevelInfo* target = name ? Level::GetLevelByName(name) : nullptr;
    if (chunks) {
        chunks->SetCurrentChunk(nullptr);
    }
    if (!target) {
        // Switching to no level would hang on the closed mask.
        OSReport("pause menu: the save level \"%s\" names no level; back to the main menu\n", name ? name : "");
        FrontEnd_GotoMainMenu();
        return;
    }
    Level::SwitchTo(target, 0);
}

void RestartRaceScreen::Init() {
    ExitConfirmScreen::Init();
    restartTextId = -1;
}

void RestartRaceScreen::Resolve() {
    ExitConfirmScreen::Resolve();
    UIText* text = ui_cast<UIText*>(FindChild("RestartText"));
    // Kept as the base id because OnEnter changes the text's own id. Adding 1 to the text's
    // current id would move it one string further at each visit.
    restartTextId = text ? text->stringId : -1;
}

void RestartRaceScreen::OnEnter() {
    UIScreen::OnEnter();
    UIText* text = ui_cast<UIText*>(FindChild("RestartText"));
    // With a base id of 500 the page shows 501 outside mode 4 and 500 within it. Both branches set
    // the id, since the mode may differ from that of the last visit.
    if (restartTextId > 0 && text && gb.gameMode != 4) {
        text->stringId = restartTextId + 1; // the wording without the cost
    } else if (text && restartTextId > 0) {
        text->stringId = restartTextId;
    }
    buttons = ui_cast<UIButtonGroup*>(FindChild("buttons"));
    Send(buttons, UIMSG_RESET);
}

void RestartRaceScreen::Update() {
    UIScreen::Update();
    QEProp* objective = PauseScreens_ActiveObjective();
    // Both are needed before anything happens, so no opals are taken when there is no race to
    // restart.
    if (!Confirmed() || !objective) {
        return;
    }
    if ((gb.gameMode & 7) == 4) {
        // A reference, so the assignment below changes the game data itself. With the cost at 100,
        // a count of 250 becomes 150, and 100 or 60 becomes 0.
        s32& opals = GetGameData()->header.opalCount;
        // Never below nothing: the page is only offered at 100 or more, but
        // the count may have changed under the menu.
        opals = opals > RESTART_COST ? opals - RESTART_COST : 0;
    }
    // Stopped before the objective is told to restart; the other way round, this would also cut
    // off any music the restart had begun.
    PXSound_StopMusic(0.0f);
    objective->SimpleMessage(kMsgRestartObjective);
    PauseScreens_ClearStack(this);
}
