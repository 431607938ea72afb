#include "game/menus/saves/MCScreens.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/QEString.h"
#include "framework/PXMemoryCard.h"
#include "framework/ui/UIControls.h"
#include "game/hud/UIGroups.h"
#include "game/menus/saves/Autosave.h"
#include "game/menus/saves/MCActionScreen.h"

UI_DEFINE_DESCRIPTOR(MCSelectCardScreen, "MCSelectCardScreen", &MemoryCardScreen::descriptor);
UI_DEFINE_DESCRIPTOR(MCSelectFileScreen, "MCSelectFileScreen", &MemoryCardScreen::descriptor);
UI_DEFINE_DESCRIPTOR(MCQueryScreen, "MCQueryScreen", &MemoryCardScreen::descriptor);
UI_DEFINE_DESCRIPTOR(MCFileInfo, "MCFileInfo", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(MCLoadCheckScreen, "MCLoadCheckScreen", &MemoryCardScreen::descriptor);

int MCQueryScreen::query = 0;

namespace {

bool Saving() { return MemoryCardScreen::operation == MemoryCardScreen::OPERATION_SAVE; }


void EnableButton(UIButtonGroup* group, int i, bool bOn) {
    MemoryCard_Send(group ? group->GetChild(i) : nullptr, bOn ? UIMSG_ENABLE : UIMSG_DISABLE);
}

void PopOrSelectCard(MemoryCardScreen* screen) {
    if (PXMemoryCard::numCardsPresent != 1) {
        screen->ChangeTo("MCSelectCard");
    } else {
        screen->PopScreen();
    }
}

u32 BE32(const u8* p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | (u32)p[3]; }

} // namespace

// ------------------------------------------------------------ card list

void MCSelectCardScreen::Init() {
    MemoryCardScreen::Init();
    state = STATE_FIRST_POLL;
    promptBg = moveHint = forwardHint = nullptr;
    prompt = nullptr;
    buttons = nullptr;
    selectText = noCardText = nullptr;
    bFromEntry = 0;
}

void MCSelectCardScreen::Resolve() {
    MemoryCardScreen::Resolve();
    promptBg = FindChild("promptBg");
    prompt = FindPrompt(this);
    moveHint = prompt ? prompt->FindChild("UpDown") : nullptr;
    forwardHint = prompt ? prompt->FindChild("Forward") : nullptr;
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    selectText = ui_cast<UIText*>(FindChild("SelectText"));
    noCardText = ui_cast<UIText*>(FindChild("NoCardText"));
}

void MCSelectCardScreen::OnEnter() {
    MemoryCardScreen::OnEnter();
    selectedCard = nullptr;
    selectedFile = -1;
    ClearDisplay();
    state = STATE_FIRST_POLL;
    bFromEntry = MCSaveScreen::descriptor.IsTypeOf(PreviousScreen());
}

void MCSelectCardScreen::ClearDisplay() {
    MemoryCard_SendAll({(UIObject*)prompt, promptBg, skipPrompt, noCardText, selectText, buttons}, UIMSG_HIDE);
    MemoryCard_Send(buttons, UIMSG_DISABLE);
}

void MCSelectCardScreen::RefreshDisplay() {
    MemoryCard_SendAll({(UIObject*)prompt, promptBg}, UIMSG_SHOW);
    if (PXMemoryCard::numCardsPresent == 0) {
        MemoryCard_SendAll({moveHint, forwardHint}, UIMSG_HIDE);
        MemoryCard_Send(prompt, UIMSG_RESET);
        MemoryCard_Send(noCardText, UIMSG_SHOW);
        MemoryCard_SendAll({(UIObject*)selectText, buttons}, UIMSG_HIDE);
        MemoryCard_Send(buttons, UIMSG_DISABLE);
    } else {
        MemoryCard_SendAll({moveHint, forwardHint}, UIMSG_SHOW);
        MemoryCard_Send(prompt, UIMSG_RESET);
        MemoryCard_Send(noCardText, UIMSG_HIDE);
        MemoryCard_SendAll({(UIObject*)selectText, buttons}, UIMSG_SHOW);
        MemoryCard_Send(buttons, UIMSG_ENABLE);
        for (int i = 0; buttons && i < buttons->GetChildCount(); i++) {
            const PXMemoryCard* c = PXMemoryCard::GetCard(i);
            EnableButton(buttons, i, c && c->bPresent);
        }
        UIObject* selected = buttons ? buttons->GetChild(buttons->GetSelection()) : nullptr;
        if (buttons && (!selected || !selected->bEnabled)) {
            buttons->SendMessage(UIMSG_SELECT_PREVIOUS);
        }
    }
    MemoryCard_Send(skipPrompt, UIMSG_SHOW);
}

void MCSelectCardScreen::HandleAutosaveCardGone() {
    selectedCard = Autosave_GetCard();
    Autosave_Reset();
    if (UISystem* system = System()) {
        system->PushScreen("AutosaveCardRemoved");
    }
}

void MCSelectCardScreen::MissingCard() {
    if (selectedCard && selectedCard == Autosave_GetCard()) {
        HandleAutosaveCardGone();
        return;
    }
    selectedCard = nullptr;
    state = STATE_CHOOSING;
    RefreshDisplay();
}

void MCSelectCardScreen::Update() {
    UIScreen::Update();
    if (state == STATE_CHOOSING) {
        if (MemoryCard_Pressed(MEMORYCARD_CONTROL_SKIP)) {
            Skip();
        } else if (MemoryCard_Pressed(FE_CANCEL)) {
            PopScreen();
        } else if (MemoryCard_Pressed(FE_SELECT) && PXMemoryCard::numCardsPresent > 0 && buttons) {
            UISound_Play(MEMORYCARD_SOUND_ACCEPT);
            selectedCard = PXMemoryCard::GetCard(buttons->GetSelection());
            state = STATE_CHOSEN;
        }
    }
    if (PXMemoryCard::Update()) {
        return;
    }
    switch (state) {
    case STATE_FIRST_POLL:
        if (Autosave_CardGone()) {
            HandleAutosaveCardGone();
        } else if (PXMemoryCard::GetCard(0)->SetState(PXMC_ISATTACHED)) {
            state = STATE_POLLING;
        }
        break;
    case STATE_POLLING:
        if (PXMemoryCard* next = PXMemoryCard::GetNextCard()) {
            next->SetState(PXMC_ISATTACHED);
        } else {
            state = STATE_POLLED;
        }
        break;
    case STATE_POLLED:
        if (Autosave_CardGone()) {
            HandleAutosaveCardGone();
        } else if (bFromEntry && PXMemoryCard::numCardsPresent == 1) {
            selectedCard = PXMemoryCard::GetFirstAvailable();
            if (selectedCard && selectedCard->SetState(PXMC_CHECKCARD)) {
                ClearDisplay();
                state = STATE_CHECKING;
            }
        } else {
            state = STATE_CHOOSING;
            RefreshDisplay();
            MemoryCard_PollNextCard();
        }
        break;
    case STATE_CHOOSING:
        if (Autosave_CardGone()) {
            HandleAutosaveCardGone();
        } else {
            RefreshDisplay();
            MemoryCard_PollNextCard();
        }
        break;
    case STATE_CHOSEN:
        if (!selectedCard || !selectedCard->bPresent) {
            MissingCard();
        } else if (selectedCard->SetState(PXMC_CHECKCARD)) {
            ClearDisplay();
            state = STATE_CHECKING;
        }
        break;
    case STATE_CHECKING:
        if (MemoryCard_IsUsable(selectedCard)) {
            ExamineCard();
        } else {
            MissingCard();
        }
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ slot list

void MCSelectFileScreen::Init() {
    MemoryCardScreen::Init();
    prompt = nullptr;
    moveHint = forwardHint = noFiles = nullptr;
    buttons = nullptr;
    fileInfo = nullptr;
    selectText = nullptr;
}

void MCSelectFileScreen::Resolve() {
    MemoryCardScreen::Resolve();
    prompt = FindPrompt(this);
    moveHint = prompt ? prompt->FindChild("UpDown") : nullptr;
    if (prompt && !moveHint) {
        moveHint = prompt->FindChild("LeftRight");
    }
    forwardHint = prompt ? prompt->FindChild("Forward") : nullptr;
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    fileInfo = ui_cast<UIContainer*>(FindChild("FileInfo"));
    selectText = ui_cast<UIText*>(FindChild("SelectText"));
    noFiles = FindChild("NoFiles");
}

void MCSelectFileScreen::OnEnter() {
    MemoryCardScreen::OnEnter();
    if (MCSelectCardScreen::descriptor.IsTypeOf(PreviousScreen())) {
        selectedFile = -1;
    }
    const int slots = buttons ? buttons->GetChildCount() : 0;
    bool bAny = true;
    int select = selectedFile > 0 ? selectedFile : 0;
    if (!Saving()) {
        bAny = false;
        select = -1;
        for (int i = 0; i < slots; i++) {
            const QEMemoryCardFileInfo* f = selectedCard ? selectedCard->GetFile(i) : nullptr;
            const bool bExists = f && f->exists;
            EnableButton(buttons, i, bExists);
            if (bExists && select < 0) {
                select = i;
            }
            bAny = bAny || bExists;
        }
        const QEMemoryCardFileInfo* chosen = selectedCard ? selectedCard->GetFile(selectedFile) : nullptr;
        if (chosen && chosen->exists) {
            select = selectedFile;
        }
    } else {
        for (int i = 0; i < slots; i++) {
            EnableButton(buttons, i, true);
        }
    }
    MemoryCard_SendAll({moveHint, forwardHint}, bAny ? UIMSG_SHOW : UIMSG_HIDE);
    MemoryCard_Send(prompt, UIMSG_RESET);
    MemoryCard_Send(buttons, bAny ? UIMSG_ENABLE : UIMSG_DISABLE);
    MemoryCard_SendAll({(UIObject*)buttons, fileInfo, selectText}, bAny ? UIMSG_SHOW : UIMSG_HIDE);
    MemoryCard_Send(noFiles, bAny ? UIMSG_HIDE : UIMSG_SHOW);
    if (bAny) {
        MemoryCard_ResetGroup(buttons, select);
    }
    MemoryCard_Send(skipPrompt, UIMSG_SHOW);
    selectedFile = -1;
    MemoryCard_Send(fileInfo, UIMSG_RESET);
    if (!PXMemoryCard::Update() && selectedCard) {
        selectedCard->SetState(PXMC_ISATTACHED);
    }
}

void MCSelectFileScreen::Choose() {
    UISound_Play(MEMORYCARD_SOUND_ACCEPT);
    selectedFile = buttons->GetSelection();
    const QEMemoryCardFileInfo* f = selectedCard->GetFile(selectedFile);
    if (f && f->corrupt) {
        MCActionScreen::action = MCActionScreen::ACTION_DELETE_CORRUPTED;
        ChangeTo("MCAction");
    } else if (f && !f->exists && !MemoryCard_HasRoomForNewSave(selectedCard)) {
        MCQueryScreen::query = 6;
        ChangeTo("MCQuery");
    } else {
        MCActionScreen::action = MCActionScreen::ACTION_SAVE_OR_LOAD;
        ChangeTo("MCAction");
    }
}

void MCSelectFileScreen::Update() {
    UIScreen::Update();
    if (!PXMemoryCard::Update()) {
        if (Autosave_CardGone()) {
            ChangeTo("MCSelectCard");
        }
        if (!MemoryCard_IsUsable(selectedCard)) {
            selectedCard = nullptr;
            selectedFile = -1;
            ChangeTo("MCSelectCard");
        } else {
            MemoryCard_PollNextCard();
        }
    }
    if (!selectedCard) {
        return;
    }
    if (MemoryCard_Pressed(MEMORYCARD_CONTROL_SKIP)) {
        Skip();
    } else if (MemoryCard_Pressed(FE_SELECT) && buttons && buttons->bEnabled) {
        Choose();
    } else if (MemoryCard_Pressed(FE_CANCEL)) {
        PopOrSelectCard(this);
    }
}

// ---------------------------------------------------------------- query

namespace {

struct QueryRow {
    int message;
    int texts[MCQueryScreen::BUTTONS]; // -1: no such button
};

const QueryRow kQueries[8] = {
    {-1, {-1, -1, -1, -1}},
    {83, {52, 53, -1, -1}},
    {84, {52, 53, -1, -1}},
    {87, {52, 53, -1, -1}},
    {85, {52, 53, -1, -1}},
    {81, {52, -1, -1, -1}},
    {88, {52, 53, 73, -1}},
    {86, {52, 53, -1, -1}},
};

const QueryRow& QueryOf(int query) { return kQueries[query >= 1 && query <= 7 ? query : 0]; }

const int kQuerySavesHeld = 89;

bool FullWithSaves(const PXMemoryCard* c) { return c && c->numFiles > 0 && !MemoryCard_HasRoomForNewSave(c); }

} // namespace

int MCQueryScreen::MessageFor(int q, const PXMemoryCard* card) {
    if (q == 6 && card && card->numFiles > 0) {
        return kQuerySavesHeld;
    }
    return QueryOf(q).message;
}

void MCQueryScreen::Init() {
    MemoryCardScreen::Init();
    state = 0;
    prompt = nullptr;
    promptBg = dashPrompt = nullptr;
    message = nullptr;
    buttons = nullptr;
    for (int i = 0; i < BUTTONS; i++) {
        button[i] = nullptr;
        buttonText[i] = nullptr;
    }
}

void MCQueryScreen::Resolve() {
    MemoryCardScreen::Resolve();
    prompt = FindPrompt(this);
    promptBg = FindChild("promptBg");
    dashPrompt = FindChild("dashPrompt");
    message = ui_cast<UIText*>(FindChild("Message"));
    if (message) {
        message->UseText(nullptr);
        message->stringId = -1;
    }
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    for (int i = 0; i < BUTTONS; i++) {
        button[i] = buttons ? buttons->GetChild(i) : nullptr;
        buttonText[i] = MemoryCard_FirstText(button[i]);
    }
}

void MCQueryScreen::OnEnter() {
    MemoryCardScreen::OnEnter();
    state = 0;
    if (message) {
        message->stringId = MessageFor(query, selectedCard);
    }
    MemoryCard_Send(message, UIMSG_SHOW);
    for (UIObject* b : button) {
        MemoryCard_Send(b, UIMSG_HIDE);
        MemoryCard_Send(b, UIMSG_DISABLE);
    }
    MemoryCard_SendAll({promptBg, (UIObject*)prompt}, UIMSG_SHOW);
    MemoryCard_Send(dashPrompt, UIMSG_HIDE);
    MemoryCard_Send(skipPrompt, UIMSG_SHOW);
    MemoryCard_Send(buttons, UIMSG_SHOW);
    MemoryCard_Send(buttons, UIMSG_ENABLE);
    const QueryRow& row = QueryOf(query);
    for (int i = 0; i < BUTTONS; i++) {
        if (row.texts[i] < 0) {
            continue;
        }
        MemoryCard_Send(button[i], UIMSG_SHOW);
        MemoryCard_Send(button[i], UIMSG_ENABLE);
        if (buttonText[i]) {
            buttonText[i]->stringId = row.texts[i];
        }
    }
    MemoryCard_ResetGroup(buttons, 0);
    if (selectedCard && !PXMemoryCard::Update()) {
        selectedCard->SetState(PXMC_ISATTACHED);
    }
}

void MCQueryScreen::Back() {
    if (query == 6 && selectedCard && selectedCard->numFiles > 0) {
        ChangeTo("MCSelectFile");
    } else {
        PopOrSelectCard(this);
    }
}

void MCQueryScreen::Update() {
    if (!PXMemoryCard::Update()) {
        if (Autosave_CardGone() || (selectedCard && !MemoryCard_IsUsable(selectedCard)) ||
            (!selectedCard && state != 0)) {
            ChangeTo("MCSelectCard");
        } else if (state == 1) {
            if (selectedCard->SetState(PXMC_CHECKCARD)) {
                state = 2;
            }
        } else if (state == 2) {
            if (Saving() && FullWithSaves(selectedCard)) {
                query = 6;
                ChangeTo("MCQuery"); // entered again with the new question
            } else {
                ExamineCard();
            }
        } else {
            MemoryCard_PollNextCard();
        }
    }
    if (state != 0) {
        UIScreen::Update();
        return;
    }
    if (MemoryCard_Pressed(MEMORYCARD_CONTROL_SKIP)) {
        Skip();
    } else if (MemoryCard_Pressed(FE_CANCEL)) {
        Back();
    } else if (MemoryCard_Pressed(FE_SELECT)) {
        UISound_Play(MEMORYCARD_SOUND_ACCEPT);
        const int selection = buttons ? buttons->GetSelection() : -1;
        const UIText* t = selection >= 0 && selection < BUTTONS ? buttonText[selection] : nullptr;
        switch (t ? t->stringId : -1) {
        case TEXT_TRY_AGAIN:
            MemoryCard_SendAll({(UIObject*)message, dashPrompt, (UIObject*)prompt, skipPrompt, buttons}, UIMSG_HIDE);
            MemoryCard_Send(buttons, UIMSG_DISABLE);
            state = 1;
            break;
        case TEXT_CANCEL:
            Back();
            break;
        case TEXT_FORMAT:
            MCActionScreen::action = MCActionScreen::ACTION_FORMAT;
            ChangeTo("MCAction");
            break;
        case TEXT_MANAGE:
            MCActionScreen::action = MCActionScreen::ACTION_MANAGE_CARD;
            ChangeTo("MCAction");
            break;
        default:
            break;
        }
    } else {
        UIScreen::Update();
    }
}

// ------------------------------------------------------------ file info

void MCFileInfo::Init() {
    UIContainer::Init();
    icon = nullptr;
    percentText = timeText = opalText = message = nullptr;
    opal = nullptr;
    percentBuffer[0] = timeBuffer[0] = opalBuffer[0] = 0;
    slot = -1;
}

void MCFileInfo::Deinit() {
    // The buffers are this widget's, not the string table's.
    for (UIText* t : {percentText, timeText, opalText}) {
        if (t) {
            t->UseText(nullptr);
        }
    }
    UIContainer::Deinit();
}

void MCFileInfo::Resolve() {
    UIContainer::Resolve();
    int number = 0;
    bool bDigits = false;
    for (const char* p = id; p && *p; p++) {
        if (*p >= '0' && *p <= '9' && number < 1000) {
            number = number * 10 + (*p - '0');
            bDigits = true;
        }
    }
    slot = bDigits ? number - 1 : -1;
    icon = ui_cast<UIImage*>(FindChild("Icon"));
    percentText = ui_cast<UIText*>(FindChild("Percent"));
    timeText = ui_cast<UIText*>(FindChild("Time"));
    opalText = ui_cast<UIText*>(FindChild("OpalCount"));
    opal = FindChild("Opal");
    message = ui_cast<UIText*>(FindChild("Message"));
    char* const buffers[3] = {percentBuffer, timeBuffer, opalBuffer};
    UIText* const texts[3] = {percentText, timeText, opalText};
    for (int i = 0; i < 3; i++) {
        if (texts[i]) {
            texts[i]->UseText(buffers[i]);
            texts[i]->stringId = -1;
        }
    }
    if (message) {
        message->stringId = -1;
    }
}

void MCFileInfo::ShowPreview(const u8* preview) {
    int percent = (int)(s32)BE32(preview);
    percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    const u32 timeBits = BE32(preview + 4);
    float seconds;
    memcpy(&seconds, &timeBits, sizeof seconds);
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        seconds = 0.0f;
    }
    // In double: 9999:59 is past the float's whole seconds.
    const double kLongest = (double)MAX_HOURS * 3600.0 + 3599.0;
    const double time = (double)seconds > kLongest ? kLongest : (double)seconds;
    const int hours = (int)(time / 3600.0);
    const int minutes = (int)((time - (double)hours * 3600.0) / 60.0);
    const int opals = (int)(s32)BE32(preview + 8);
    snprintf(percentBuffer, sizeof percentBuffer, "%d%%", percent);
    snprintf(timeBuffer, sizeof timeBuffer, "%02d:%02d", hours, minutes < 0 ? 0 : minutes > 59 ? 59 : minutes);
    snprintf(opalBuffer, sizeof opalBuffer, "%d", opals);
}

void MCFileInfo::Refresh() {
    if (slot < 0 || slot >= PXMEMORYCARD_FILES) {
        bVisible = 0;
        return;
    }
    PXMemoryCard* c = MemoryCardScreen::selectedCard;
    if (!MemoryCard_IsUsable(c)) {
        return;
    }
    const QEMemoryCardFileInfo& f = c->files[slot];
    UIObject* const details[5] = {icon, percentText, timeText, opalText, opal};
    if (f.exists && !f.corrupt) {
        ShowPreview(f.preview);
        MemoryCard_Send(message, UIMSG_HIDE);
        for (UIObject* o : details) {
            MemoryCard_Send(o, UIMSG_SHOW);
        }
        return;
    }
    if (message) {
        message->stringId = f.exists ? MESSAGE_DAMAGED : MemoryCard_HasRoomForNewSave(c) ? MESSAGE_ROOM : MESSAGE_NO_ROOM;
    }
    MemoryCard_Send(message, UIMSG_SHOW);
    for (UIObject* o : details) {
        MemoryCard_Send(o, UIMSG_HIDE);
    }
}

int MCFileInfo::Message(UIMessage* msg) {
    if (msg->id == UIMSG_RESET) {
        Refresh();
    }
    return UIContainer::Message(msg);
}

// ----------------------------------------------------- front-end check

void MCLoadCheckScreen::Init() {
    MemoryCardScreen::Init();
    state = STATE_START;
    message = nullptr;
    buttons = nullptr;
    prompt = nullptr;
}

void MCLoadCheckScreen::Resolve() {
    MemoryCardScreen::Resolve();
    message = ui_cast<UIText*>(FindChild("Message"));
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
    prompt = FindPrompt(this);
}

void MCLoadCheckScreen::OnEnter() {
    MemoryCardScreen::OnEnter();
    state = STATE_START;
    MemoryCard_Send(message, UIMSG_HIDE);
    MemoryCard_Send(buttons, UIMSG_ENABLE);
    MemoryCard_ResetGroup(buttons, 1);
    MemoryCard_Send(buttons, UIMSG_HIDE);
    MemoryCard_Send(buttons, UIMSG_DISABLE);
    MemoryCard_Send(prompt, UIMSG_HIDE);
}

void MCLoadCheckScreen::Check() {
    int full = 0;
    for (int i = 0; i < PXMEMORYCARD_SLOTS; i++) {
        PXMemoryCard* c = PXMemoryCard::GetCard(i);
        if (!c->bPresent) {
            continue;
        }
        if (c->bUnchecked) {
            c->SetState(PXMC_CHECKCARD);
            return;
        }
        if (!c->bFormatted || c->bHasGameFile) {
            selectedCard = c;
            state = STATE_DONE;
            return;
        }
        if (c->freeBlocks < MemoryCard_GetSaveGameBlockSize()) {
            full++;
        }
    }
    if (PXMemoryCard::numCardsPresent == 0 || full != PXMemoryCard::numCardsPresent) {
        state = STATE_DONE;
        return;
    }
    state = STATE_WARNING;
    MemoryCard_Send(message, UIMSG_SHOW);
    MemoryCard_Send(buttons, UIMSG_SHOW);
    MemoryCard_Send(buttons, UIMSG_ENABLE);
    MemoryCard_ResetGroup(buttons, 1);
    MemoryCard_Send(prompt, UIMSG_SHOW);
    selectedCard = PXMemoryCard::GetFirstAvailable();
    if (selectedCard) {
        selectedCard->SetState(PXMC_CHECKCARD);
    }
}

void MCLoadCheckScreen::Update() {
    UIScreen::Update();
    if (PXMemoryCard::Update()) {
        return;
    }
    switch (state) {
    case STATE_START:
        if (PXMemoryCard::GetCard(0)->SetState(PXMC_ISATTACHED)) {
            MemoryCard_Send(message, UIMSG_HIDE);
            MemoryCard_Send(buttons, UIMSG_HIDE);
            MemoryCard_Send(buttons, UIMSG_DISABLE);
            MemoryCard_Send(prompt, UIMSG_HIDE);
            state = STATE_POLLING;
        }
        break;
    case STATE_POLLING:
        if (PXMemoryCard* next = PXMemoryCard::GetNextCard()) {
            next->SetState(PXMC_ISATTACHED);
        } else {
            state = PXMemoryCard::numCardsPresent == 0 ? STATE_DONE : STATE_CHECKING;
        }
        break;
    case STATE_CHECKING:
        Check();
        break;
    case STATE_WARNING:
        if (MemoryCard_Pressed(FE_SELECT)) {
            state = buttons && buttons->GetSelection() == 0 ? STATE_DONE : STATE_START;
        }
        break;
    case STATE_DONE:
        PopScreen();
        break;
    default:
        break;
    }
}
