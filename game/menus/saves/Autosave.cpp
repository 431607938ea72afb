/*
 * Writes the game data back to one remembered card slot while an icon slides in, throbs and slides
 * out. Autosave_SetTarget names the card, slot and time stamp; Autosave_Activate then requests a
 * save, and repeated calls to Autosave_Update carry it through card check, write and slide-out.
 * The state, the target and the icon values are file-level variables shared by all these
 * functions. Autosave_LoadResources must have run before a save can succeed, since it allocates
 * the buffer that is written. Failures drop the target and open a pause menu screen. The warning
 * screen at the end tells the player whether a load or a save succeeded.
 */
#include "game/menus/saves/Autosave.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/files/QEMemoryCard.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/PXMemoryCard.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "game/flow/level/Level.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/menus/saves/MemoryCard.h"
#include "game/menus/pause/PauseMenu.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(AutosaveWarningScreen, "AutosaveWarningScreen", &UIScreen::descriptor);

namespace {

const float kPi = 3.14159265f;
const float kSlideIn = 6.0f;  // per second
const float kSlideOut = 3.0f; // per second
const float kIconWideShift = 60.0f;
const char kIconTexture[] = "FE_009_AutoSave";

PXMemoryCard* autosaveCard = nullptr;
int autosaveFile = -1;
TimerInfo autosaveTimeStamp = {};
int autosave_state = -1;
bool bRemovalCheck = true;
UIImage autosaveIcon;
bool bIconBuilt = false;
float autosaveIconOffset = 0.0f;
float autosaveIconThrob = 0.0f;
// Staging buffer of gameDataSize bytes that a save is written from; null when the size is not
// positive, which makes Autosave_ConfirmCard end in Autosave_Error.
u8* pGameDataCopy = nullptr;
int gameDataSize = 0;

bool InGame() { return gGMState.currState == GAMESTATE_IN_GAME; }

// A cutscene plays or the level is being switched: a card found gone then
// waits until it ends.
bool CutsceneOrLevelLoad() {
    return (gCutsceneServices.CutsceneActive && gCutsceneServices.CutsceneActive()) || Level::IsSwitchPending();
}

void UpdateIcon(float dt) {
    // Waits for the throb to wrap to 0, so the icon finishes its pulse before it leaves. The state
    // turns idle only once the icon is fully out, so until then Autosave_IsActive stays true.
    if (autosave_state == AUTOSAVE_DONE && autosaveIconThrob <= 0.0f) {
        autosaveIconOffset -= kSlideOut * dt;
        if (autosaveIconOffset <= 0.0f) {
            autosaveIconOffset = 0.0f;
            autosave_state = AUTOSAVE_IDLE;
        }
    }
    if (autosaveIconOffset >= 1.0f) {
        // The phase gains 2 pi a second and wraps at pi, so one pulse lasts about half a second.
        autosaveIconThrob += 2.0f * kPi * dt;
        if (autosaveIconThrob > kPi) {
            autosaveIconThrob = 0.0f;
        }
    }
}

// Polls the target card between saves. Autosave_Abort clears autosaveCard, so a lost card is
// reported once and not on each update.
void WatchTarget() {
    if (!autosaveCard || !bRemovalCheck) {
        return;
    }
    if (MemoryCard_IsUsable(autosaveCard)) {
        autosaveCard->SetState(PXMC_ISATTACHED);
    } else if (InGame() && !CutsceneOrLevelLoad()) {
        Autosave_Abort();
    }
}

void SlideIn(float dt) {
    if (!autosaveCard) {
        autosave_state = AUTOSAVE_IDLE;
        return;
    }
    // At 6 per second the slide takes about a sixth of a second; with a dt of 1/60 each update
    // adds 0.1. The card is not checked before the icon is fully in.
    autosaveIconOffset += kSlideIn * dt;
    if (autosaveIconOffset < 1.0f) {
        return;
    }
    autosaveIconOffset = 1.0f;
    if (!autosaveCard->bPresent) {
        // If SetState refuses the check, the state stays AUTOSAVE_REQUESTED and the next update
        // tries again with the offset clamped to 1.
        Autosave_Abort();
    } else if (autosaveCard->SetState(PXMC_CHECKCARD)) {
        autosave_state = AUTOSAVE_CHECKING;
    }
}

void Forget() {
    // Must come before Autosave_Reset, which nulls autosaveCard.
    MemoryCardScreen::selectedCard = autosaveCard;
    Autosave_Reset();
    autosave_state = AUTOSAVE_IDLE;
}

} // namespace

bool Autosave_SameTime(const TimerInfo& a, const TimerInfo& b) {
    return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds &&
           a.milliseconds == b.milliseconds && a.day == b.day && a.month == b.month && a.year == b.year;
}

void Autosave_InitModule() {
    Autosave_Reset();
    autosave_state = AUTOSAVE_IDLE;
}

void Autosave_LoadResources() {
    if (!bIconBuilt) {
        autosaveIcon.Init();
        autosaveIcon.textureName = kIconTexture; // not interned: cleared before Deinit
        Attributes& a = autosaveIcon.attributes;
        a.position = {-32.0f, 128.0f, 0.0f, 1.0f};
        a.scale = 0.75f;
        a.width = 64.0f;
        a.height = 64.0f;
        a.alignment = UIALIGN_CENTRE | UIALIGN_MIDDLE;
        a.flags |= UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
        bIconBuilt = true;
    }
    autosaveIcon.LoadResources();
    autosaveIconOffset = autosaveIconThrob = 0.0f;
    if (!pGameDataCopy) {
        gameDataSize = GetGameData()->GetGameDataSize();
        // Allocated once and kept over repeated loads until Autosave_FreeResources.
        pGameDataCopy = gameDataSize > 0 ? (u8*)calloc(1, (size_t)gameDataSize) : nullptr;
    }
}

void Autosave_FreeResources() {
    free(pGameDataCopy);
    pGameDataCopy = nullptr;
    gameDataSize = 0;
    if (bIconBuilt) {
        autosaveIcon.FreeResources();
        autosaveIcon.textureName = nullptr;
        autosaveIcon.Deinit();
        bIconBuilt = false;
    }
}

// Clears the target and the icon but leaves autosave_state alone; callers that need the idle state
// set it themselves.
void Autosave_Reset() {
    autosaveCard = nullptr;
    autosaveFile = -1;
    autosaveTimeStamp = TimerInfo{};
    autosaveIconOffset = autosaveIconThrob = 0.0f;
    bRemovalCheck = true;
}

// The stamp must be the time of the save now in that slot: Autosave_ConfirmCard aborts when the
// two differ.
void Autosave_SetTarget(PXMemoryCard* card, int slot, const TimerInfo& stamp) {
    autosaveCard = card;
    autosaveFile = slot;
    autosaveTimeStamp = stamp;
}

// Returns true if a save was already under way, and false if this call has just requested one.
bool Autosave_Activate() {
    if (autosave_state > AUTOSAVE_IDLE) {
        return true;
    }
    autosave_state = AUTOSAVE_REQUESTED;
    return false;
}

bool Autosave_IsActive() { return autosave_state > AUTOSAVE_IDLE; }
// Turning the check off holds until it is turned on here, by Autosave_Reset or by a completed
// write.
void Autosave_EnableRemovalCheck(bool bOn) { bRemovalCheck = bOn; }

void Autosave_Update() {
    const float dt = gUpdateTimeDelta;
    UpdateIcon(dt);
    // While this returns true the state machine waits, but the icon has already moved for this
    // update.
    if (PXMemoryCard::Update()) {
        return;
    }
    switch (autosave_state) {
    case AUTOSAVE_IDLE:
    case AUTOSAVE_DONE:
        WatchTarget();
        break;
    case AUTOSAVE_REQUESTED:
        SlideIn(dt);
        break;
    case AUTOSAVE_CHECKING:
        Autosave_ConfirmCard();
        break;
    case AUTOSAVE_WRITING:
        if (PXMemoryCard::WasErrorDuringLast() || !autosaveCard || !autosaveCard->GetFile(autosaveFile)) {
            Autosave_Error();
            break;
        }
        // Takes over the stamp of the save just written; with the old one the next autosave would
        // treat its own file as a foreign save and abort.
        autosaveTimeStamp = autosaveCard->files[autosaveFile].time;
        bRemovalCheck = true;
        autosave_state = AUTOSAVE_DONE;
        break;
    default:
        break;
    }
}

// Decides from the finished card check whether to write. The null test comes first because the
// later branches dereference c. A missing, unsuitable or changed card or file goes to
// Autosave_Abort; an I/O error, no buffer, disabled saving or a refused write goes to
// Autosave_Error.
void Autosave_ConfirmCard() {
    PXMemoryCard* c = autosaveCard;
    const QEMemoryCardFileInfo* f = c ? c->GetFile(autosaveFile) : nullptr;
    if (!c || !c->bPresent || c->bWrongDevice || c->bBadSectorSize) {
        Autosave_Abort();
    } else if (c->bIOError) {
        Autosave_Error();
    } else if (c->bDamaged || !c->bFormatted || !c->bHasGameFile || !f || !f->exists) {
        Autosave_Abort();
    } else if (!Autosave_SameTime(f->time, autosaveTimeStamp)) {
        Autosave_Abort(); // another save was written there since
    } else if (!pGameDataCopy || !MemoryCard_SavingEnabled()) {
        Autosave_Error();
    } else {
        GameData* data = GetGameData();
        // The header is updated before the copy so that the buffer holds the new one.
        data->UpdateDataHeader();
        data->CopyFromGameData(pGameDataCopy);
        char description[QEMEMORYCARD_COMMENT_SIZE + 1];
        data->GetSaveGameDescription(description, (int)sizeof description);
        if (c->SaveData(autosaveFile, pGameDataCopy, gameDataSize, description)) {
            autosave_state = AUTOSAVE_WRITING;
        } else {
            Autosave_Error();
        }
    }
}

void Autosave_Error() {
    Forget();
    PauseMenu_ShowAutosaveErrorScreen();
}

void Autosave_Abort() {
    Forget();
    PauseMenu_ShowAutosaveCardRemovedScreen();
}

void Autosave_Draw() {
    if (autosaveIconOffset <= 0.0f || !bIconBuilt) {
        return;
    }
    View* view = View::GetCurrent() ? View::GetCurrent() : View::pDefaultView;
    if (!view) {
        return;
    }
    // Offset 0.5 gives x = 40 and offset 1 gives 104, or 44 in widescreen.
    float x = 128.0f * autosaveIconOffset - 24.0f;
    if (GetGameData()->GetGameSettings()->bWideScreen) {
        x -= kIconWideShift;
    }
    autosaveIcon.attributes.position.x = x;
    // The phase stays within 0 to pi, where the sine is not negative, so the scale runs from 0.75
    // up to 1 and back.
    autosaveIcon.attributes.scale = 0.75f + 0.25f * sinf(autosaveIconThrob);
    // The previous projection mode is kept and restored after the draw, as the view is shared.
    const bool bWasOrtho = view->SetOrtho(true);
    RenderContext ctx;
    autosaveIcon.Draw(ctx);
    view->SetOrtho(bWasOrtho);
}

PXMemoryCard* Autosave_GetCard() { return autosaveCard; }
int Autosave_GetFile() { return autosaveFile; }
int Autosave_GetState() { return autosave_state; }
float Autosave_GetIconOffset() { return autosaveIconOffset; }
const TimerInfo& Autosave_GetTimeStamp() { return autosaveTimeStamp; }
// False when no target is set, so having no card does not count as having lost one.
bool Autosave_CardGone() { return autosaveCard && !MemoryCard_IsUsable(autosaveCard); }

// ------------------------------------------------------- warning screen

void AutosaveWarningScreen::OnEnter() {
    UIScreen::OnEnter();
    if (UIText* success = ui_cast<UIText*>(FindChild("Success"))) {
        // Any operation other than a load shows the saved text.
        success->stringId =
            MemoryCardScreen::operation == MemoryCardScreen::OPERATION_LOAD ? STRING_LOADED : STRING_SAVED;
    }
}

void AutosaveWarningScreen::Update() {
    UIScreen::Update();
    if (!MemoryCard_Pressed(FE_SELECT)) {
        return;
    }
    // From the front end the button starts the game; elsewhere it closes this screen, after
    // letting Start quit the pause menu again.
    if (gGMState.currState == GAMESTATE_FRONT_END) {
        MemoryCard_StartGame();
    } else if (UISystem* system = ui_cast<UISystem*>(GetRoot())) {
        PauseMenu_AllowStartToQuit(true);
        system->PopScreen();
    }
}
