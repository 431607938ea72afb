/*
 * Drives the check of slot A in two stages, first whether a card is attached, then its full check,
 * and prints the record when neither has more to do. Start sets off the first stage; Update must
 * be polled until it returns false, since it starts the second stage and ends the run.
 */
#include "game/demo/DemoCard.h"

#include "engine/core/QEMemoryCard.h"
#include "framework/PXMemoryCard.h"
#include "platform/os.h"

namespace {

bool sbRunning = false;

void Print(const PXMemoryCard& c) {
    if (!c.bPresent) {
        OSReport("memory card A: no card\n");
        return;
    }
    OSReport("memory card A: present, %s%s%s%s%s%s, %d free blocks, %d free files, %d of %d saves\n",
             c.bFormatted ? "formatted" : "not formatted", c.bHasGameFile ? ", prepared" : "",
             c.bDamaged ? ", damaged" : "", c.bIOError ? ", I/O error" : "",
             c.bWrongDevice ? ", not a memory card" : "", c.bBadSectorSize ? ", wrong sector size" : "",
             (int)c.freeBlocks, (int)c.freeFiles, (int)c.numFiles, (int)PXMEMORYCARD_FILES);
    for (int f = 0; f < PXMEMORYCARD_FILES; f++) {
        const QEMemoryCardFileInfo& i = c.files[f];
        if (i.exists) {
            OSReport("memory card A: save %d: %s, %d bytes\n", f, i.corrupt ? "damaged" : "good", (int)i.length);
        }
    }
}

} // namespace

void DemoCard_Start() {
    QEMemoryCard_SetAppInfo("demo", "QE Demo", nullptr);
    PXMemoryCard::InitModule();
    sbRunning = PXMemoryCard::GetCard(0)->SetState(PXMC_ISATTACHED);
}

bool DemoCard_Update() {
    // Once the run is over the first test returns false without polling the card module again;
    // while an operation goes on the second returns true.
    if (!sbRunning || PXMemoryCard::Update()) {
        return sbRunning;
    }
    PXMemoryCard* a = PXMemoryCard::GetCard(0);
    // The attached check finds the card; the full check then reads it.
    if (PXMemoryCard::currentCard == a && a->bPresent && a->bUnchecked && PXMemoryCard::state == PXMC_IDLE &&
        a->SetState(PXMC_CHECKCARD)) {
        return true;
    }
    sbRunning = false;
    Print(*a);
    return false;
}
