#include "game/menus/saves/MCActionScreen.h"

#include <cstdlib>

#include "engine/core/Idle_GC.h"
#include "engine/core/System_GC.h"
#include "framework/PXMemoryCard.h"
#include "framework/ui/UIControls.h"
#include "game/flow/records/GameData.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/menus/saves/Autosave.h"
#include "game/menus/saves/MCScreens.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(MCActionScreen, "MCActionScreen", &MemoryCardScreen::descriptor);

int MCActionScreen::action = 0;
u8* MCActionScreen::pGameDataCopy = nullptr;
int MCActionScreen::gameDataSize = 0;
int MCActionScreen::bufferUsers = 0;
void (*MCActionScreen::pResetHook)() = nullptr;

namespace {

enum { CHOICE_NONE = -1 };

// One row per action 1 to 6: the message on entry, the two button texts,
// the selection offered (CHOICE_NONE: the operation starts at once), the
// button that performs, the working message and the failure message.
struct ActionRow {
    int message;
    int first;
    int second;
    int selection;
    int performButton;
    int working;
    int failure;
};

const ActionRow kActions[7] = {
    {-1, -1, -1, CHOICE_NONE, 0, -1, -1},
    {113, 44, 45, 1, 0, -1, 102},
    {92, 44, 45, 1, 0, 98, 102},
    {96, 52, 67, 0, 1, 99, 103},
    {94, 52, 67, 0, 1, 99, 103},
    {95, 52, 978, 0, 1, 100, 104},
    {93, 44, 45, 1, 0, 98, 101},
};

const int kWorkingLoad = 97;

const ActionRow& Row(int action) { return kActions[action >= 1 && action <= 6 ? action : 0]; }

bool Saving() { return MemoryCardScreen::operation == MemoryCardScreen::OPERATION_SAVE; }

QEMemoryCardFileInfo* SelectedFileRecord() {
    PXMemoryCard* c = MemoryCardScreen::selectedCard;
    return c ? c->GetFile(MemoryCardScreen::selectedFile) : nullptr;
}

// Whether the action asks before it starts.
int ChoiceFor(int action) {
    if (action == MCActionScreen::ACTION_MANAGE_CARD) {
        return Saving() && !MemoryCardScreen::bNewGame ? Row(action).selection : CHOICE_NONE;
    }
    if (action == MCActionScreen::ACTION_SAVE_OR_LOAD) {
        const QEMemoryCardFileInfo* f = SelectedFileRecord();
        return Saving() && f && f->exists ? Row(action).selection : CHOICE_NONE;
    }
    return Row(action).selection;
}

void SetId(UIText* t, int id) {
    if (t) {
        t->stringId = id;
    }
}

} // namespace

void MCActionScreen::Init() {
    MemoryCardScreen::Init();
    promptBg = moveHint = forwardHint = nullptr;
    prompt = nullptr;
    message = nullptr;
    buttons = nullptr;
    firstButtonText = secondButtonText = nullptr;
    timer = 0.0f;
    state = STATE_ASKING;
    rereads = 0;
    bResourcesHeld = 0;
}

void MCActionScreen::LoadResources() {
    MemoryCardScreen::LoadResources();
    if (bResourcesHeld) {
        return;
    }
    bResourcesHeld = 1;
    if (bufferUsers++ == 0) {
        gameDataSize = GetGameData()->GetGameDataSize();
        pGameDataCopy = gameDataSize > 0 ? (u8*)calloc(1, (size_t)gameDataSize) : nullptr;
    }
}

void MCActionScreen::FreeResources() {
    if (bResourcesHeld) {
        bResourcesHeld = 0;
        // The last screen holding the buffer frees it.
        if (--bufferUsers == 0) {
            free(pGameDataCopy);
            pGameDataCopy = nullptr;
            gameDataSize = 0;
        }
    }
    MemoryCardScreen::FreeResources();
}

void MCActionScreen::Resolve() {
    MemoryCardScreen::Resolve();
    promptBg = FindChild("promptBg");
    prompt = FindPrompt(this);
    moveHint = prompt ? prompt->FindChild("UpDown") : nullptr;
    if (prompt && !moveHint) {
        moveHint = prompt->FindChild("LeftRight");
    }
    forwardHint = prompt ? prompt->FindChild("Forward") : nullptr;
    message = ui_cast<UIText*>(FindChild("Message"));
    if (message) {
        message->UseText(nullptr);
        message->stringId = -1;
    }
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    firstButtonText = buttons ? MemoryCard_FirstText(buttons->GetChild(0)) : nullptr;
    secondButtonText = buttons ? MemoryCard_FirstText(buttons->GetChild(1)) : nullptr;
}

int MCActionScreen::PerformButton() const { return Row(action).performButton; }

void MCActionScreen::OnEnter() {
    MemoryCardScreen::OnEnter();
    state = STATE_ASKING;
    timer = 0.0f;
    rereads = 0;
    const ActionRow& row = Row(action);
    SetId(message, row.message);
    MemoryCard_SendAll({message, promptBg, moveHint, forwardHint, prompt}, UIMSG_SHOW);
    MemoryCard_Send(prompt, UIMSG_RESET);
    MemoryCard_Send(skipPrompt, UIMSG_SHOW);
    MemoryCard_Send(buttons, UIMSG_SHOW);
    MemoryCard_Send(buttons, UIMSG_ENABLE);
    const int choice = ChoiceFor(action);
    if (choice != CHOICE_NONE) {
        SetId(firstButtonText, row.first);
        SetId(secondButtonText, row.second);
        MemoryCard_ResetGroup(buttons, choice);
    } else {
        MemoryCard_SendAll({message, promptBg, prompt, skipPrompt, buttons}, UIMSG_HIDE);
        MemoryCard_Send(buttons, UIMSG_DISABLE);
        state = STATE_CONFIRMED;
    }
    if (state == STATE_ASKING && !PXMemoryCard::Update() && selectedCard) {
        selectedCard->SetState(PXMC_ISATTACHED);
    }
}

bool MCActionScreen::CardsGone() {
    if (Autosave_CardGone() || !MemoryCard_IsUsable(selectedCard)) {
        ChangeTo("MCSelectCard");
        return true;
    }
    return false;
}

// Starts the action's operation; false when the service was busy (tried
// again next frame).
bool MCActionScreen::Perform() {
    PXMemoryCard* c = selectedCard;
    switch (action) {
    case ACTION_MANAGE_CARD:
        OSReport("memory card: leaving for the console's card management\n");
        if (pResetHook) {
            pResetHook();
            return true;
        }
        System_DoReset(true, true, true);
    case ACTION_PREPARE:
        return c->SetState(PXMC_PREPARE);
    case ACTION_FORMAT_DAMAGED:
    case ACTION_FORMAT:
        return c->SetState(PXMC_FORMAT);
    case ACTION_DELETE_CORRUPTED:
        c->fileIndex = -1;
        return c->SetState(PXMC_DELETECORRUPTED);
    case ACTION_SAVE_OR_LOAD:
        if (!pGameDataCopy) {
            return false;
        }
        if (Saving()) {
            GameData* data = GetGameData();
            data->UpdateDataHeader();
            data->CopyFromGameData(pGameDataCopy);
            char description[QEMEMORYCARD_COMMENT_SIZE + 1];
            data->GetSaveGameDescription(description, (int)sizeof description);
            return c->SaveData(selectedFile, pGameDataCopy, gameDataSize, description);
        }
        return c->LoadData(selectedFile, pGameDataCopy, gameDataSize);
    default:
        return false;
    }
}

void MCActionScreen::StartOperation() {
    if (CardsGone()) {
        return;
    }
    if (action == ACTION_SAVE_OR_LOAD && Saving() && !MemoryCard_SavingEnabled()) {
        ShowFailure();
        return;
    }
    if (!Perform()) {
        return;
    }
    const int working = action == ACTION_SAVE_OR_LOAD && !Saving() ? kWorkingLoad : Row(action).working;
    SetId(message, working);
    MemoryCard_Send(message, working >= 0 ? UIMSG_SHOW : UIMSG_HIDE);
    state = STATE_WORKING;
    timer = 0.0f;
}

void MCActionScreen::ShowFailure() {
    int id = Row(action).failure;
    const PXMemoryCard* c = selectedCard;
    if (action == ACTION_SAVE_OR_LOAD && Saving()) {
        if (c && c->bIOError) {
            MCQueryScreen::query = 2;
            ChangeTo("MCQuery");
        }
        id = !c || c->bUnchecked ? STRING_CARD_REMOVED : STRING_SAVE_FAILED;
    } else if ((action == ACTION_FORMAT_DAMAGED || action == ACTION_FORMAT) && (!c || c->bUnchecked)) {
        id = STRING_CARD_REMOVED;
    }
    SetId(message, id);
    MemoryCard_Send(message, UIMSG_SHOW);
    MemoryCard_Send(promptBg, UIMSG_SHOW);
    MemoryCard_Send(moveHint, UIMSG_HIDE);
    MemoryCard_Send(forwardHint, UIMSG_HIDE);
    MemoryCard_Send(prompt, UIMSG_SHOW);
    MemoryCard_Send(prompt, UIMSG_RESET);
    MemoryCard_Send(skipPrompt, UIMSG_SHOW);
    state = STATE_FAILED;
}

// The operation ended without error and the message has had its time.
void MCActionScreen::Finished() {
    if (action != ACTION_SAVE_OR_LOAD) {
        ChangeTo("MCSelectFile");
        return;
    }
    QEMemoryCardFileInfo* f = SelectedFileRecord();
    if (!f) {
        ShowFailure();
        return;
    }
    if (!Saving()) {
        // Only an image of this data's length is taken; the record stays
        // as it was otherwise.
        if (f->length != GetGameData()->GetGameDataSize() || !GetGameData()->CopyToGameData(pGameDataCopy, f->length)) {
            OSReport("memory card: save %d holds %d bytes, not the %d of this game's data: not loaded\n", selectedFile,
                     (int)f->length, GetGameData()->GetGameDataSize());
            ShowFailure();
            return;
        }
    }
    Autosave_SetTarget(selectedCard, selectedFile, f->time);
    Autosave_EnableRemovalCheck(true);
    SetId(message, -1);
    UISystem* system = System();
    if (system && system->FindChild("AutosaveWarning")) {
        ChangeTo("AutosaveWarning");
    } else if (gGMState.currState == GAMESTATE_FRONT_END) {
        MemoryCard_StartGame();
    } else {
        PopScreen();
    }
}

void MCActionScreen::Update() {
    if (state == STATE_ASKING || state == STATE_FAILED) {
        if (MemoryCard_Pressed(MEMORYCARD_CONTROL_SKIP)) {
            Skip();
        } else if (MemoryCard_Pressed(FE_CANCEL)) {
            UISound_Play(MEMORYCARD_SOUND_BACK);
            Abort();
        }
    }
    if (state == STATE_ASKING && MemoryCard_Pressed(FE_SELECT)) {
        UISound_Play(MEMORYCARD_SOUND_ACCEPT);
        if (buttons && buttons->GetSelection() == PerformButton()) {
            MemoryCard_SendAll({promptBg, prompt, skipPrompt, buttons}, UIMSG_HIDE);
            MemoryCard_Send(buttons, UIMSG_DISABLE);
            state = STATE_CONFIRMED;
        } else if (action == ACTION_FORMAT_DAMAGED || action == ACTION_FORMAT || action == ACTION_DELETE_CORRUPTED) {
            if (selectedCard && selectedCard->SetState(PXMC_CHECKCARD)) {
                state = STATE_REREAD; // try again
            }
        } else {
            Abort();
        }
    }
    if (state == STATE_WORKING || state == STATE_FINISHED) {
        timer += gUpdateTimeDelta;
    }
    if (PXMemoryCard::Update()) {
        UIScreen::Update();
        return;
    }
    switch (state) {
    case STATE_ASKING:
        if (!CardsGone()) {
            MemoryCard_PollNextCard();
        }
        break;
    case STATE_CONFIRMED:
        StartOperation();
        break;
    case STATE_WORKING:
        if (PXMemoryCard::WasErrorDuringLast()) {
            ShowFailure();
        } else if (action == ACTION_FORMAT_DAMAGED || action == ACTION_FORMAT) {
            if (!MemoryCard_IsUsable(selectedCard)) {
                ShowFailure();
            } else if (selectedCard->freeBlocks == 0 && rereads < MAX_REREADS) {
                // The card's figures are read again after the format.
                if (selectedCard->SetState(PXMC_CHECKCARD)) {
                    rereads++;
                }
            } else {
                state = STATE_FINISHED;
            }
        } else {
            state = STATE_FINISHED;
        }
        break;
    case STATE_FINISHED:
        if (!(message && message->bVisible && timer < MIN_MESSAGE_SECONDS)) {
            Finished();
        }
        break;
    case STATE_FAILED:
        MemoryCard_PollNextCard();
        break;
    case STATE_REREAD:
        ExamineCard();
        break;
    default:
        break;
    }
    UIScreen::Update();
}

void MCActionScreen::Abort() {
    if (Autosave_CardGone()) {
        ChangeTo("MCSelectCard");
    }
    if (!MemoryCard_IsUsable(selectedCard)) {
        selectedCard = nullptr;
        ChangeTo("MCSelectCard");
        return;
    }
    UIScreen* previous = PreviousScreen();
    if (action == ACTION_SAVE_OR_LOAD) {
        selectedFile = -1;
        ChangeTo("MCSelectFile");
    } else if (action == ACTION_MANAGE_CARD) {
        MCQueryScreen::query = 6;
        ChangeTo("MCQuery");
    } else if (action == ACTION_DELETE_CORRUPTED && previous && previous->id &&
               !Str_CompareIgnoreCase(previous->id, "MCSelectFile")) {
        ChangeTo("MCSelectFile");
    } else if (PXMemoryCard::numCardsPresent != 1) {
        ChangeTo("MCSelectCard");
    } else {
        PopScreen();
    }
}
