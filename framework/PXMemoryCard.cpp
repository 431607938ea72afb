/*
 * Runs memory card checks and actions as a state machine over card requests that finish later.
 * SetState enters a state and calls its init function, if it has one, to send the request. Update,
 * called repeatedly, polls the service and hands the finished result to the state's update
 * function, which records it in the card and either enters a further state or ends in PXMC_IDLE or
 * PXMC_ERROR. The state, currentCard and tmpfileInfo are shared by all slots, so work on one card
 * must end before another's begins. InitModule comes before everything else.
 */
#include "framework/PXMemoryCard.h"

#include <cstring>

PXMCState PXMemoryCard::state = PXMC_IDLE;
PXMemoryCard* PXMemoryCard::currentCard = nullptr;
int PXMemoryCard::numCardsPresent = 0;
QEMemoryCardFileInfo PXMemoryCard::tmpfileInfo[QEMEMORYCARD_FILES];
PXMemoryCard PXMemoryCard::card[PXMEMORYCARD_SLOTS];

namespace {

// A changed card, as the card library once reported it; the service never
// gives it, so the branch that tests it is kept but not reached.
constexpr int kChangedCard = -12;

bool NoCard(int r) { return r == QEMC_STATUS_NOCARD || r == QEMC_STATUS_REMOVED; }
bool Fatal(int r) { return r == QEMC_STATUS_IOERROR || r == QEMC_STATUS_FATAL; }

// Changes the state without sending a request or touching currentCard. It ends a sequence, where
// SetState continues one.
void Enter(PXMCState s) { PXMemoryCard::state = s; }

// A check whose card went away: the record says no card and the check is done.
// An action's card going away is an error.
bool LostCard(PXMemoryCard* c, int r, PXMCState end) {
    if (!NoCard(r)) {
        return false;
    }
    c->Reset(false);
    Enter(end);
    return true;
}

// ------------------------------------------------------------------ checks

void IsAttachedInit(PXMemoryCard* c) { QEMemoryCard_IsAttached(c->slot); }

// Any result other than a missing card counts as attached. A card not present before is reset and
// so left marked unchecked; one already present keeps what is known of it.
void IsAttachedUpdate(PXMemoryCard* c, int r) {
    if (LostCard(c, r, PXMC_IDLE)) {
        return;
    }
    if (!c->bPresent || r == kChangedCard) {
        c->Reset(true);
    }
    Enter(PXMC_IDLE);
}

void CheckCardInit(PXMemoryCard* c) {
    // Reset comes before the request, which is given the addresses of these fields: resetting
    // afterwards could wipe the answer.
    c->Reset(true);
    QEMemoryCard_GetInfo(c->slot, &c->freeBlocks, &c->freeFiles, &c->present, &c->bFormatted);
}

void CheckCardUpdate(PXMemoryCard* c, int r) {
    if (LostCard(c, r, PXMC_IDLE)) {
        return;
    }
    c->bDamaged = r == QEMC_STATUS_DAMAGED;
    c->bIOError = Fatal(r);
    c->bWrongDevice = r == QEMC_STATUS_WRONGDEVICE;
    c->bBadSectorSize = r == QEMC_STATUS_SECTORSIZE;
    if (!c->bDamaged && !c->bIOError && !c->bWrongDevice && !c->bBadSectorSize) {
        // Without a format there is no game file to look for, so the check ends here with the
        // zeros that Reset left.
        if (!c->bFormatted) {
            c->bUnchecked = 0;
            Enter(PXMC_IDLE);
        } else {
            c->SetState(PXMC_CHECKISPREPARED);
        }
        return;
    }
    c->bUnchecked = 0;
    if (c->bDamaged) {
        c->bFormatted = 0;
        c->bHasGameFile = 0;
    }
    Enter(PXMC_IDLE);
}

void CheckIsPreparedInit(PXMemoryCard* c) { QEMemoryCard_IsPrepared(c->slot); }

void CheckIsPreparedUpdate(PXMemoryCard* c, int r) {
    if (LostCard(c, r, PXMC_IDLE)) {
        return;
    }
    c->bHasGameFile = r == QEMC_STATUS_OK;
    c->bDamaged = r == QEMC_STATUS_ENCODING || r == QEMC_STATUS_DAMAGED;
    if (Fatal(r)) {
        c->bIOError = 1;
    }
    // The directory is read only when the game file is there. In a full check the file list
    // otherwise stays empty, as the Reset in CheckCardInit left it.
    if (!c->bHasGameFile) {
        c->bUnchecked = 0;
        Enter(PXMC_IDLE);
        return;
    }
    c->SetState(PXMC_CHECKFILESEXIST);
}

void CheckFilesExistInit(PXMemoryCard* c) {
    // A request that fails before it reads the directory leaves the buffer
    // as it was: start it empty so that another card's files never show.
    memset(PXMemoryCard::tmpfileInfo, 0, sizeof(PXMemoryCard::tmpfileInfo));
    QEMemoryCard_GetDirInfo(c->slot, PXMemoryCard::tmpfileInfo);
}

void CheckFilesExistUpdate(PXMemoryCard* c, int r) {
    if (LostCard(c, r, PXMC_IDLE)) {
        return;
    }
    c->numFiles = 0;
    for (int i = 0; i < PXMEMORYCARD_FILES; i++) {
        c->files[i] = PXMemoryCard::tmpfileInfo[i];
        c->numFiles += c->files[i].exists ? 1 : 0;
    }
    c->bUnchecked = 0;
    Enter(PXMC_IDLE);
}

// ----------------------------------------------------------------- actions

void FormatInit(PXMemoryCard* c) { QEMemoryCard_Format(c->slot); }

void FormatUpdate(PXMemoryCard* c, int r) {
    if (LostCard(c, r, PXMC_ERROR)) {
        return;
    }
    if (r == QEMC_STATUS_OK) {
        c->bFormatted = 1;
        Enter(PXMC_IDLE);
        return;
    }
    c->bIOError = Fatal(r);
    Enter(PXMC_ERROR);
}

void PrepareInit(PXMemoryCard* c) { QEMemoryCard_Prepare(c->slot); }

void PrepareUpdate(PXMemoryCard* c, int r) {
    if (r == QEMC_STATUS_OK) {
        c->bHasGameFile = 1;
        Enter(PXMC_IDLE);
    } else {
        Enter(PXMC_ERROR);
    }
}

// fileIndex is the search position, -1 before the first file, and each call deletes at most one
// file. With files 1 and 4 corrupt, the first call deletes 1, the second deletes 4, and the third
// finds none, puts fileIndex back to -1 and ends the sequence.
void DeleteCorruptedInit(PXMemoryCard* c) {
    for (int f = c->fileIndex + 1; f < PXMEMORYCARD_FILES; f++) {
        if (f >= 0 && c->files[f].exists && c->files[f].corrupt) {
            c->fileIndex = f;
            QEMemoryCard_Delete(c->slot, f);
            return;
        }
    }
    c->fileIndex = -1;
    Enter(PXMC_IDLE);
}

void DeleteCorruptedUpdate(PXMemoryCard* c, int r) {
    if (r != QEMC_STATUS_OK) {
        // The next sequence starts again from the first file, this one included.
        c->fileIndex = -1;
        Enter(PXMC_ERROR);
        return;
    }
    if (c->fileIndex >= 0 && c->fileIndex < PXMEMORYCARD_FILES) {
        QEMemoryCardFileInfo& f = c->files[c->fileIndex];
        f.exists = 0;
        f.corrupt = 0;
        // Stays in step with the exists marks, because the search picks only files that exist.
        c->numFiles--;
    }
    // Entering the same state again resumes the search at the file after this one.
    c->SetState(PXMC_DELETECORRUPTED);
}

void SaveDataUpdate(PXMemoryCard* c, int r) {
    int file = c->fileIndex;
    if (!LostCard(c, r, PXMC_ERROR)) {
        if (r == QEMC_STATUS_OK) {
            if (file >= 0 && file < PXMEMORYCARD_FILES) {
                // The new save is whole: a stale corrupt mark would have the
                // next clean-up delete it.
                c->files[file].exists = 1;
                c->files[file].corrupt = 0;
            }
            Enter(PXMC_IDLE);
        } else {
            c->bIOError = Fatal(r);
            Enter(PXMC_ERROR);
        }
    }
    // Cleared on success and failure alike, since DeleteCorruptedInit starts its search just after
    // fileIndex.
    c->fileIndex = -1;
}

void LoadDataUpdate(PXMemoryCard* c, int r) {
    if (!LostCard(c, r, PXMC_ERROR)) {
        Enter(r == QEMC_STATUS_OK ? PXMC_IDLE : PXMC_ERROR);
    }
    c->fileIndex = -1;
}

bool ServiceBusy(int slot) { return QEMemoryCard_GetStatus(slot) == QEMC_STATUS_BUSY; }

} // namespace

// SetState and Update index this table by state, so its rows must keep the order of PXMCState.
// Saving and loading have no init function: their requests need a buffer and a size, which
// SaveData and LoadData pass on themselves.
const PXMemoryCard::StateData PXMemoryCard::stateData[PXMC_STATE_COUNT] = {
    {nullptr, nullptr},
    {nullptr, nullptr},
    {IsAttachedInit, IsAttachedUpdate},
    {CheckCardInit, CheckCardUpdate},
    {CheckIsPreparedInit, CheckIsPreparedUpdate},
    {CheckFilesExistInit, CheckFilesExistUpdate},
    {FormatInit, FormatUpdate},
    {PrepareInit, PrepareUpdate},
    {DeleteCorruptedInit, DeleteCorruptedUpdate},
    {nullptr, SaveDataUpdate},
    {nullptr, LoadDataUpdate},
};

void PXMemoryCard::InitModule() {
    numCardsPresent = 0;
    currentCard = nullptr;
    for (int i = 0; i < PXMEMORYCARD_SLOTS; i++) {
        // Cleared first because Init calls Reset(false), which would take 1 from the count for a
        // card still marked present and bring it to -1.
        card[i].bPresent = 0;
        card[i].Init(i);
    }
}

void PXMemoryCard::Init(int newSlot) {
    slot = newSlot;
    state = PXMC_IDLE;
    fileIndex = -1;
    Reset(false);
}

void PXMemoryCard::Reset(bool bNowPresent) {
    bUnchecked = 1;
    // The count moves only when presence changes, so a second Reset(true) in a row adds nothing.
    if (bNowPresent != (bPresent != 0)) {
        numCardsPresent += bNowPresent ? 1 : -1;
    }
    bPresent = bNowPresent ? 1 : 0;
    bIOError = bDamaged = bWrongDevice = bBadSectorSize = 0;
    freeFiles = present = 0;
    bFormatted = bHasGameFile = numFiles = 0;
    memset(files, 0, sizeof(files));
}

bool PXMemoryCard::SetState(PXMCState newState) {
    if (newState < 0 || newState >= PXMC_STATE_COUNT) {
        return false;
    }
    // Idle and error are let through even while the service is busy. A refusal leaves state and
    // currentCard unchanged.
    if (newState != PXMC_IDLE && newState != PXMC_ERROR && ServiceBusy(slot)) {
        return false;
    }
    // Set before init runs, because DeleteCorruptedInit enters PXMC_IDLE at once when no corrupt
    // file is left; assigning the state afterwards would undo that.
    state = newState;
    currentCard = this;
    if (stateData[newState].init) {
        stateData[newState].init(this);
    }
    return true;
}

bool PXMemoryCard::Update() {
    if (!currentCard || state == PXMC_IDLE || state == PXMC_ERROR) {
        return false;
    }
    int r = QEMemoryCard_GetStatus(currentCard->slot);
    if (r == QEMC_STATUS_BUSY) {
        return true;
    }
    if (stateData[state].update) {
        stateData[state].update(currentCard, r);
    }
    // The state is read again because the update function may have chained a further step: a
    // formatted card goes on to PXMC_CHECKISPREPARED and gives true. After false, the state tells
    // whether the work ended in PXMC_IDLE or PXMC_ERROR.
    return state != PXMC_IDLE && state != PXMC_ERROR;
}

// True means only that the request was sent. The outcome arrives through Update, where
// SaveDataUpdate uses fileIndex to find the file's record.
bool PXMemoryCard::SaveData(int file, void* data, int size, const char* comment) {
    if (file < 0 || file >= PXMEMORYCARD_FILES || ServiceBusy(slot)) {
        return false;
    }
    fileIndex = file;
    SetState(PXMC_SAVEDATA);
    QEMemoryCard_Save(slot, file, data, size, comment, &files[file].time);
    return true;
}

bool PXMemoryCard::LoadData(int file, void* buffer, int size) {
    if (file < 0 || file >= PXMEMORYCARD_FILES || ServiceBusy(slot)) {
        return false;
    }
    fileIndex = file;
    SetState(PXMC_LOADDATA);
    QEMemoryCard_Load(slot, file, buffer, size);
    return true;
}

PXMemoryCard* PXMemoryCard::GetCard(int index) {
    return index >= 0 && index < PXMEMORYCARD_SLOTS ? &card[index] : nullptr;
}

// Steps from currentCard without moving it, so a caller walking the slots must start a state on
// the returned card before asking again, or it gets the same one.
PXMemoryCard* PXMemoryCard::GetNextCard() {
    if (!currentCard) {
        return nullptr;
    }
    int next = (int)(currentCard - card) + 1;
    return next < PXMEMORYCARD_SLOTS ? &card[next] : nullptr;
}

PXMemoryCard* PXMemoryCard::GetFirstAvailable() {
    for (PXMemoryCard& c : card) {
        if (c.bPresent) {
            return &c;
        }
    }
    return nullptr;
}

// The pointer leads into the card's own record, which Reset clears.
QEMemoryCardFileInfo* PXMemoryCard::GetFile(int file) {
    return file >= 0 && file < PXMEMORYCARD_FILES ? &files[file] : nullptr;
}
