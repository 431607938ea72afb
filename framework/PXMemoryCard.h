// What the game knows of the two memory-card slots, and one card operation
// at a time run as a small state machine over the engine's card service
// (QEMemoryCard.h). An operation starts with SetState (or SaveData /
// LoadData), which issues the service's request; the caller then calls
// Update every frame until it returns false. Operations end in state 0
// (done) or 1 (error): checks end in 0 with the record's flags telling what
// they found, actions end in 1 on failure (bIOError telling a fatal card
// error apart). Main thread only.
//
// The service has one request and one status word for both slots, and a
// new request would overwrite a running one (half-way through a write), so
// no operation starts while the service reports busy: SetState, SaveData
// and LoadData then return false and change nothing.
//
// The service writes and verifies a new save before the old one goes; this
// machine only issues and polls. A save the card has no room for ends in
// state 1 without a flag, the saves already there intact. Screens that
// check the free blocks before saving should count what the service needs
// to replace a save (QEMemoryCard.h), not only the new file.
#pragma once

#include "engine/core/files/QEMemoryCard.h"
#include "platform/types.h"

enum PXMCState {
    PXMC_IDLE = 0,  // the operation is done
    PXMC_ERROR = 1, // the operation failed
    PXMC_ISATTACHED = 2,
    PXMC_CHECKCARD = 3,
    PXMC_CHECKISPREPARED = 4,
    PXMC_CHECKFILESEXIST = 5,
    PXMC_FORMAT = 6,
    PXMC_PREPARE = 7,
    PXMC_DELETECORRUPTED = 8,
    PXMC_SAVEDATA = 9,
    PXMC_LOADDATA = 10,
    PXMC_STATE_COUNT = 11,
};

enum {
    PXMEMORYCARD_FILES = 3, // the game's save files, 0 to 2
    PXMEMORYCARD_SLOTS = 2,
};

class PXMemoryCard {
public:
    s32 slot = 0;
    s32 fileIndex = -1; // the file of the running save, load or delete
    u8 bUnchecked = 1;  // no check has reached a conclusion since the reset
    u8 bPresent = 0;
    u8 bIOError = 0;       // I/O or fatal error (check, prepared check, format, save)
    u8 bDamaged = 0;       // damaged, or of another encoding
    u8 bWrongDevice = 0;   // not a memory card
    u8 bBadSectorSize = 0; // sectors other than 8192 bytes
    s32 freeBlocks = 0;    // from the service's information request; kept by Reset
    s32 freeFiles = 0;
    s32 present = 0;
    s32 bFormatted = 0;   // the card passed the check (or was just formatted)
    s32 bHasGameFile = 0; // the card is prepared for the game's saves
    s32 numFiles = 0;     // how many of the 3 saves exist (as of the last directory read)
    QEMemoryCardFileInfo files[PXMEMORYCARD_FILES] = {};

    // Init on both records.
    static void InitModule();
    void Init(int newSlot);
    // Unchecked, presence stored (counted in numCardsPresent), flags, figures
    // other than freeBlocks, and the file records cleared.
    void Reset(bool bNowPresent);
    // Enters the state on this record, issuing its request. False (nothing
    // changed) while the service is busy; states 0 and 1 are always taken.
    bool SetState(PXMCState newState);
    // Polls the running operation: false when none runs (no current card,
    // state 0 or 1); true while the service is busy; otherwise the state's
    // result is applied and true exactly when the operation goes on.
    static bool Update();
    // File 0 to 2; false for another file or while the service is busy.
    bool SaveData(int file, void* data, int size, const char* comment);
    bool LoadData(int file, void* buffer, int size);

    static PXMemoryCard* GetCard(int index);
    // The record after the current card; null after the last or when no
    // operation has set a current card.
    static PXMemoryCard* GetNextCard();
    static PXMemoryCard* GetFirstAvailable();
    static bool WasErrorDuringLast() { return state == PXMC_ERROR; }
    // File 0 to 2, else null.
    QEMemoryCardFileInfo* GetFile(int file);

    static PXMCState state;
    static PXMemoryCard* currentCard;
    static int numCardsPresent;
    // The directory request writes QEMEMORYCARD_FILES entries; the first 3
    // are the game's.
    static QEMemoryCardFileInfo tmpfileInfo[QEMEMORYCARD_FILES];
    static PXMemoryCard card[PXMEMORYCARD_SLOTS];

    struct StateData {
        void (*init)(PXMemoryCard* card);
        void (*update)(PXMemoryCard* card, int result);
    };
    static const StateData stateData[PXMC_STATE_COUNT];
};
