/*
 * Runs memory card requests without blocking: a request function fills the one shared state block
 * and starts the request, and the update function carries it on until a status other than busy is
 * set. A request is a list of steps, and a step counts its own sub-steps, so that a card call
 * issued in one update is polled in a later one. Result tables turn CARD results into "go on",
 * "wait" or a final status. A save is written under a spare name, read back, checked and then
 * renamed, so that the old save is risked only when the card has no room for both. State, transfer
 * buffer and work area exist once, so requests run one at a time, and the caller's pointers must
 * stay valid until the request has ended.
 */
#include "engine/core/files/QEMemoryCard.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/QEEndian.h"
#include "platform/os.h"

// The state of the one request there can be, together with the settings that outlive a request:
// the comment, the preview size, the banner and the icons.
CardTemplate gCardTemplate;
// The names of the files on the card, by file number. Requests keep a pointer into this table, so
// an entry must not change while one runs.
char slotName[QEMEMORYCARD_FILES][QEMEMORYCARD_NAME_SIZE];
// The one transfer buffer. Saves build their file here and then read it back over the same bytes;
// loads and the directory scan read whole files into it. A file on the card can therefore never be
// longer than this.
u8 staticDataBuffer[QEMEMORYCARD_BUFFER_SIZE];

namespace {

// Handed to the CARD library by the mount, which uses it for as long as the card is mounted. There
// is one for both slots, which is why MountStep unmounts the other slot first.
u8 sWorkArea[CARD_WORKAREA_SIZE];

// What a step reports to the request runner.
enum StepResult {
    STEP_WAIT,  // poll again at the next update
    STEP_DONE,  // go on with the next step
    STEP_ENDED, // the request has ended
    STEP_NEXT,  // within a step: go on at once with the sub-step just set
};

// Result-table entries: a CARD result and what it leads to.
const s32 kGo = 100;   // the sub-step or step is done
const s32 kNext = 101; // directory scan: go to the next file number
// What Lookup gives for a result that no table entry names. The three markers, 100 to 102, travel
// in the same s32 as the status codes, so no QEMC status may take one of these values.
const s32 kWait = 102;

struct Map {
    s32 result;
    s32 outcome; // kGo, kNext or a status code
};

CardTemplate& C() { return gCardTemplate; }

// Setting the request to none is what Ended() looks for. The public functions also call this with
// nothing running, to report arguments they refuse. Open files and the caller's pointers are left
// as they are.
void End(s32 status) {
    C().status = status;
    C().request = QEMC_REQUEST_NONE;
    C().step = 0;
    C().subStep = 0;
}

// Looks a result up in a table; results not listed wait.
template <size_t N>
s32 Lookup(s32 result, const Map (&table)[N]) {
    for (const Map& m : table) {
        if (m.result == result) {
            return m.outcome;
        }
    }
    // No table lists CARD_RESULT_BUSY, so a poll of a running call ends up here and is tried
    // again.
    return kWait;
}

// True when the request is no longer running: the card was removed during
// the call (the detach callback ended it) or a status ended it.
bool Ended() { return C().request == QEMC_REQUEST_NONE; }

// Applies a table outcome that is a status code; returns the step result.
StepResult Finish(s32 outcome) {
    // The request stays as it is, sub-step included, so the next update runs the same sub-step
    // again: a poll asks once more, and a call that gives its result directly is made once more.
    // kGo must be handled before this function is called, or it would be stored as a status.
    if (outcome == kWait) {
        return STEP_WAIT;
    }
    End(outcome);
    return STEP_ENDED;
}

// Rounds up to whole sectors: 0 stays 0, one byte takes a full sector, an exact multiple is
// unchanged and one byte more adds a sector.
u32 RoundToSector(u32 n) { return (n + QEMEMORYCARD_SECTOR_SIZE - 1) / QEMEMORYCARD_SECTOR_SIZE * QEMEMORYCARD_SECTOR_SIZE; }

// The card's status record keeps time in seconds, while the timer is filled from ticks.
void ToTimer(u32 seconds, TimerInfo* t) { Timer_FromTicks(OSSecondsToTicks(seconds), t, 0); }

// The spare name a save of the named file is written under before it
// replaces the old one.
void SpareName(const char* fileName, char* out, size_t size) { snprintf(out, size, "%s.new", fileName); }

void StartRequest(int kind, int slot);

// ------------------------------------------------------------------ steps

StepResult ProbeStep() {
    s32 memorySize = 0, sectorSize = 0;
    s32 r = CARDProbeEx(C().slot, &memorySize, &sectorSize);
    // This test follows the card calls throughout. The detach callback may already have ended the
    // request with QEMC_STATUS_REMOVED, and going on to the result table would overwrite that
    // status, for instance with "no card".
    if (Ended()) {
        return STEP_ENDED;
    }
    if (r == CARD_RESULT_READY) {
        // Lengths are rounded and blocks counted with the fixed sector size, so a card with any
        // other size is turned away before it is mounted.
        if (sectorSize != QEMEMORYCARD_SECTOR_SIZE) {
            End(QEMC_STATUS_SECTORSIZE);
            return STEP_ENDED;
        }
        C().sectorSize = sectorSize;
        // This is set as soon as the probe succeeds, even if a later step fails. Nothing here
        // writes 0, so without a card the caller's variable keeps the value it had.
        if (C().request == QEMC_REQUEST_INFO && C().pPresent) {
            *C().pPresent = 1;
        }
        return STEP_DONE;
    }
    static const Map kMap[] = {{CARD_RESULT_WRONGDEVICE, QEMC_STATUS_WRONGDEVICE},
                               {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_NOCARD}};
    return Finish(Lookup(r, kMap));
}

// The whole of an "is attached" request. READY maps to a final status instead of kGo, so this step
// ends the request itself, and it asks for no sizes because it mounts nothing.
StepResult AttachedStep() {
    s32 r = CARDProbeEx(C().slot, nullptr, nullptr);
    if (Ended()) {
        return STEP_ENDED;
    }
    static const Map kMap[] = {{CARD_RESULT_READY, QEMC_STATUS_OK},
                               {CARD_RESULT_WRONGDEVICE, QEMC_STATUS_WRONGDEVICE},
                               {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_NOCARD}};
    return Finish(Lookup(r, kMap));
}

// After a card call has been issued: wait for it in the given sub-step,
// unless the request has already ended.
StepResult Issued(int nextSubStep) {
    // A card pulled out while the call was being issued has already reset the state, so the
    // sub-step must not be set again behind it.
    if (Ended()) {
        return STEP_ENDED;
    }
    C().subStep = nextSubStep;
    return STEP_WAIT;
}

// An async call issued in sub-step 0 and polled from sub-step 1.
template <size_t N>
StepResult PollAsync(const Map (&table)[N]) {
    s32 r = CARDGetResultCode(C().slot);
    if (Ended()) {
        return STEP_ENDED;
    }
    s32 outcome = Lookup(r, table);
    // Only kGo finishes the step; kWait and the status codes are left to Finish.
    return outcome == kGo ? STEP_DONE : Finish(outcome);
}

StepResult MountStep() {
    if (C().subStep == 0) {
        // The other slot (0 for 1, 1 for 0) has to let go of the shared work area before this one
        // takes it. Results such as "no card" are fine here, as nothing was mounted there; only a
        // fatal error stops the request.
        if (CARDUnmount(C().slot ^ 1) == CARD_RESULT_FATAL_ERROR) {
            End(QEMC_STATUS_FATAL);
            return STEP_ENDED;
        }
        // The detach callback is registered with the mount, so from here on a removal can end the
        // request at any moment, between two updates as well.
        CARDMountAsync(C().slot, sWorkArea, QEMemoryCard_DetachCallback, nullptr);
        return Issued(1);
    }
    // A broken card or one of another encoding counts as mounted. The steps after it need to reach
    // such a card: the check to repair or report it, the format to erase it, the info request to
    // describe it.
    static const Map kMap[] = {{CARD_RESULT_READY, kGo},
                               {CARD_RESULT_BROKEN, kGo},
                               {CARD_RESULT_ENCODING, kGo},
                               {CARD_RESULT_WRONGDEVICE, QEMC_STATUS_WRONGDEVICE},
                               {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_IOERROR}};
    return PollAsync(kMap);
}

// What a delete's result leads to: a file already gone is as good as
// deleted.
const Map kDeleteResults[] = {{CARD_RESULT_READY, kGo},
                              {CARD_RESULT_NOFILE, kGo},
                              {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                              {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                              {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                              {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};

// Stands before the steps that touch files. A card that the mount let through as broken or of
// another encoding ends its request here, unless the check can put it right.
StepResult CheckStep() {
    if (C().subStep == 0) {
        CARDCheckAsync(C().slot, nullptr);
        return Issued(1);
    }
    static const Map kMap[] = {{CARD_RESULT_READY, kGo},
                               {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_BROKEN, QEMC_STATUS_DAMAGED},
                               {CARD_RESULT_ENCODING, QEMC_STATUS_ENCODING}};
    return PollAsync(kMap);
}

// The prepare's last step: deletes any spare file a save left when it was
// cut off (the program killed between the spare's create and its rename),
// so that its blocks are free again once the card has been checked. The
// old save it was to replace is still whole beside it.
StepResult DeleteLeftSparesStep() {
    CardTemplate& c = C();
    if (c.subStep == 0) {
        // The counter is kept in the shared state because the loop is left and entered again each
        // time a delete has to be waited for.
        c.dirFile = 0; // the file number whose spare is looked for
        c.subStep = 1;
    } else {
        // A later update comes back here with a delete running. Busy or failed results leave at
        // once; a finished delete moves on to the next file number.
        StepResult r = PollAsync(kDeleteResults);
        if (r != STEP_DONE) {
            return r;
        }
        c.dirFile++;
    }
    for (; c.dirFile < QEMEMORYCARD_FILES; c.dirFile++) {
        // The eight extra bytes hold ".new" and the terminator: "Data0" becomes "Data0.new", and
        // even a name filling its whole entry is not cut.
        char spare[QEMEMORYCARD_NAME_SIZE + 8];
        SpareName(slotName[c.dirFile], spare, sizeof(spare));
        CARDFileInfo left;
        // The open only tells whether the spare is there, and it is closed again before the delete
        // is issued. Any result but READY counts as "no spare" and the loop tries the next number.
        s32 r = CARDOpen(c.slot, spare, &left);
        if (Ended()) {
            return STEP_ENDED;
        }
        if (r == CARD_RESULT_READY) {
            CARDClose(&left);
            CARDDeleteAsync(c.slot, spare, nullptr);
            // Sub-step 2 has no case of its own: anything but 0 takes the polling branch at the
            // top.
            return Issued(2);
        }
    }
    return STEP_DONE;
}

StepResult FormatStep() {
    if (C().subStep == 0) {
        CARDFormatAsync(C().slot, nullptr);
        return Issued(1);
    }
    static const Map kMap[] = {{CARD_RESULT_READY, kGo},
                               {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    return PollAsync(kMap);
}

// Does its own check instead of using CheckStep, because here a card of another encoding is an
// answer and not an error. Each output pointer may be null and is written only once its value is
// known, so after a failure the caller finds its variables partly untouched.
StepResult InfoStep() {
    CardTemplate& c = C();
    switch (c.subStep) {
    case 0:
        CARDCheckAsync(c.slot, nullptr);
        return Issued(1);
    case 1: {
        s32 r = CARDGetResultCode(c.slot);
        if (Ended()) {
            return STEP_ENDED;
        }
        if (r == CARD_RESULT_READY) {
            if (c.pFormatted) {
                *c.pFormatted = 1;
            }
            c.subStep = 2;
            // The free space is asked for at the next update, once the check has finished.
            return STEP_WAIT;
        }
        if (r == CARD_RESULT_ENCODING) {
            // A card of another encoding is reported as unformatted.
            if (c.pFreeBlocks) {
                *c.pFreeBlocks = 0;
            }
            if (c.pFreeFiles) {
                *c.pFreeFiles = 0;
            }
            if (c.pFormatted) {
                *c.pFormatted = 0;
            }
            End(QEMC_STATUS_OK);
            return STEP_ENDED;
        }
        static const Map kMap[] = {{CARD_RESULT_BROKEN, QEMC_STATUS_DAMAGED},
                                   {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                   {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                                   {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_IOERROR}};
        return Finish(Lookup(r, kMap));
    }
    default: {
        s32 freeBytes = 0, freeFiles = 0;
        // Free space comes in bytes and is reported in sectors: 40960 free bytes with 8192-byte
        // sectors give 5 blocks.
        s32 r = CARDFreeBlocks(c.slot, &freeBytes, &freeFiles);
        if (Ended()) {
            return STEP_ENDED;
        }
        if (r == CARD_RESULT_READY) {
            if (c.pFreeBlocks) {
                *c.pFreeBlocks = c.sectorSize ? freeBytes / c.sectorSize : 0;
            }
            if (c.pFreeFiles) {
                *c.pFreeFiles = freeFiles;
            }
            End(QEMC_STATUS_OK);
            return STEP_ENDED;
        }
        static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                   {CARD_RESULT_BROKEN, QEMC_STATUS_DAMAGED},
                                   {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
        return Finish(Lookup(r, kMap));
    }
    }
}

// Deletes a file of the card by name (the delete request's own step, and the
// save's removal of a spare file left by an interrupted save).
StepResult DeleteByName(const char* name) {
    if (C().subStep == 0) {
        CARDDeleteAsync(C().slot, name, nullptr);
        return Issued(1);
    }
    return PollAsync(kDeleteResults);
}

StepResult DeleteStep() { return DeleteByName(C().fileName); }

// Runs before a save is written, because a spare left by an earlier save would make the create
// fail with "exists". Usually there is none, and the delete table takes "no file" as done.
StepResult DeleteSpareStep() {
    char spare[QEMEMORYCARD_NAME_SIZE + 8];
    SpareName(C().fileName, spare, sizeof(spare));
    return DeleteByName(spare);
}

// The result of a sub-step's call: go on (true), or the step result to
// return (false).
template <size_t N>
bool SubStep(s32 r, const Map (&table)[N], StepResult* out) {
    if (Ended()) {
        *out = STEP_ENDED;
        return false;
    }
    // READY always means go on, so tables need not list it. They may map other results to kGo as
    // well, as WriteAwaitDeleteOld does for a file that is already gone.
    s32 outcome = r == CARD_RESULT_READY ? kGo : Lookup(r, table);
    if (outcome == kGo) {
        return true;
    }
    *out = Finish(outcome);
    return false;
}

// Waits for the running card call, then goes on as SubStep does with its
// result: false with STEP_WAIT in out while the call is busy.
template <size_t N>
bool AwaitSubStep(const Map (&table)[N], StepResult* out) {
    s32 r = CARDGetResultCode(C().slot);
    // When the request has ended, busy no longer matters, and SubStep turns that into STEP_ENDED.
    if (r == CARD_RESULT_BUSY && !Ended()) {
        *out = STEP_WAIT;
        return false;
    }
    return SubStep(r, table, out);
}

// An empty file is refused along with one that is too long, since neither can hold a save's
// header.
bool FitsTransferBuffer(u32 length) { return length > 0 && length <= QEMEMORYCARD_BUFFER_SIZE; }

// The last sub-step of a read and of a save.
StepResult CloseFile() {
    // The caller's sub-step number does not change here, so a close that has to wait is simply
    // made again at the next update.
    StepResult out = STEP_WAIT;
    static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD}, {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    if (!SubStep(CARDClose(&C().fileInfo), kMap, &out)) {
        return out;
    }
    return STEP_DONE;
}

StepResult ReadStep() {
    CardTemplate& c = C();
    StepResult out = STEP_WAIT;
    // Sub-steps that need no waiting run on in the same update: open, status and the start of the
    // read go together, and so do the end of the read, the check and the close.
    for (;;) {
        switch (c.subStep) {
        case 0: {
            static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                       {CARD_RESULT_NOFILE, QEMC_STATUS_NOFILE},
                                       {CARD_RESULT_BROKEN, QEMC_STATUS_DAMAGED},
                                       {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                                       {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
            if (!SubStep(CARDOpen(c.slot, c.fileName, &c.fileInfo), kMap, &out)) {
                return out;
            }
            c.subStep = 1;
            break;
        }
        case 1: {
            static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                       {CARD_RESULT_NOFILE, QEMC_STATUS_NOFILE},
                                       {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
            if (!SubStep(CARDGetStatus(c.slot, c.fileInfo.fileNo, &c.stat), kMap, &out)) {
                return out;
            }
            // A file longer than the transfer buffer is not one of ours.
            if (!FitsTransferBuffer(c.fileInfo.length)) {
                // The file is closed before the request ends, as no later sub-step will do it.
                CARDClose(&c.fileInfo);
                End(QEMC_STATUS_CORRUPT);
                return STEP_ENDED;
            }
            c.subStep = 2;
            break;
        }
        case 2:
            // Clears the part the file will fill, so that nothing of an earlier transfer can pass
            // for file contents. The length was tested against the buffer in sub-step 1.
            memset(c.transferBuffer, 0, c.fileInfo.length);
            CARDReadAsync(&c.fileInfo, c.transferBuffer, (s32)c.fileInfo.length, 0, nullptr);
            return Issued(3);
        case 3: {
            static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                       {CARD_RESULT_NOFILE, QEMC_STATUS_NOFILE},
                                       {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_LIMIT, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_CANCELED, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
            if (!AwaitSubStep(kMap, &out)) {
                return out;
            }
            c.subStep = 4;
            break;
        }
        case 4:
            // Checks the image and copies its data to the caller in one go. Data longer than the
            // caller's buffer also gives a negative result and ends as "corrupt"; shorter data
            // leaves the rest of the buffer untouched.
            if (QEMemoryCard_ReadSaveImage(c.transferBuffer, (int)c.fileInfo.length, c.pData, c.dataSize, true) <
                0) {
                End(QEMC_STATUS_CORRUPT);
                return STEP_ENDED;
            }
            c.subStep = 5;
            break;
        default: return CloseFile();
        }
    }
}

// Builds the save file in the transfer buffer; returns its length R, or 0
// when it does not fit.
u32 BuildSaveFile() {
    CardTemplate& c = C();
    // The size of everything in front of the data, which is also the offset at which the data
    // starts. It goes into the header, so a reader finds the data without knowing the preview,
    // banner or icon sizes.
    u32 fixed = (u32)QEMemoryCard_CalculateFileSize();
    u32 total = RoundToSector(fixed + (u32)c.dataSize);
    // No data at all is allowed and gives a file of header, comments and pictures. A size without
    // a pointer is refused, as is a negative one.
    if (c.dataSize < 0 || (c.dataSize > 0 && !c.pData) || total > QEMEMORYCARD_BUFFER_SIZE) {
        return 0;
    }
    u8* b = c.transferBuffer;
    memset(b, 0, total);
    u32 p = (u32)c.previewSize;
    // The header words are kept outside the buffer as well: WriteMakeRoom works out the file size
    // from the first two, and WriteVerify needs the checksum after the read-back has overwritten
    // the buffer.
    c.header[0] = (u32)c.dataSize;
    c.header[1] = fixed;
    c.header[2] = 0;
    StoreBE32(b + 0, c.header[0]);
    StoreBE32(b + 4, c.header[1]);
    // The checksum is taken with its own field zero, and both places that check it clear the field
    // in the same way first.
    StoreBE32(b + 8, 0);
    // The preview is the data's first bytes; a save shorter than the
    // preview leaves the rest zero.
    if (p > 0 && c.dataSize > 0) {
        memcpy(b + 12, c.pData, p < (u32)c.dataSize ? p : (u32)c.dataSize);
    }
    // Both comments move with the preview. With a 16-byte preview it fills bytes 12 to 27, the
    // application comment starts at 28, the file comment at 60 and the pictures at 92.
    // WriteSetStatus gives the card the same offsets, so the two must change together.
    memcpy(b + 12 + p, c.appComment, QEMEMORYCARD_COMMENT_SIZE);
    memcpy(b + 44 + p, c.fileComment, QEMEMORYCARD_COMMENT_SIZE);
    u32 at = 76 + p;
    if (c.bannerSize > 0 && c.bannerData) {
        memcpy(b + at, c.bannerData, (size_t)c.bannerSize);
        at += (u32)c.bannerSize;
    }
    if (c.iconSize > 0 && c.iconData) {
        memcpy(b + at, c.iconData, (size_t)c.iconSize);
    }
    if (c.dataSize > 0) {
        memcpy(b + fixed, c.pData, (size_t)c.dataSize);
    }
    // Covers the zero padding up to the sector end too, because readers sum the whole file length,
    // which is this total.
    c.header[2] = Crc_Calculate(b, (int)total);
    StoreBE32(b + 8, c.header[2]);
    return total;
}

// ------------------------------------------------------------ the write
// The sub-steps of a save, in order: the file is written under the spare
// name (or under its own once the save goes in place), read back, checked
// and renamed over the old save. Each returns STEP_NEXT to go on at once
// with the sub-step it set.
typedef StepResult (*WriteSubStep)(const char* spare);

// A write sub-step's end: on at once to nextSubStep when the call went
// well, else the step result SubStep gives.
template <size_t N>
StepResult SubStepThen(s32 r, const Map (&table)[N], int nextSubStep) {
    StepResult out = STEP_WAIT;
    if (!SubStep(r, table, &out)) {
        return out;
    }
    C().subStep = nextSubStep;
    return STEP_NEXT;
}

// The same once the running card call is done.
template <size_t N>
StepResult AwaitThen(const Map (&table)[N], int nextSubStep) {
    StepResult out = STEP_WAIT;
    if (!AwaitSubStep(table, &out)) {
        return out;
    }
    C().subStep = nextSubStep;
    return STEP_NEXT;
}

// Builds the file and creates it.
StepResult WriteCreate(const char* spare) {
    CardTemplate& c = C();
    // The file is built here, some updates after the save was requested, and once more if the save
    // starts over in place. The caller's data must therefore stay alive and unchanged until the
    // request has ended.
    u32 total = BuildSaveFile();
    if (!total) {
        OSReport("memory card: a save of %d bytes does not fit the %d-byte buffer\n", c.dataSize,
                 QEMEMORYCARD_BUFFER_SIZE);
        End(QEMC_STATUS_FATAL);
        return STEP_ENDED;
    }
    CARDCreateAsync(c.slot, c.bInPlace ? c.fileName : spare, total, &c.fileInfo, nullptr);
    // Pushes the finished file out of the data cache, so that main memory holds it before
    // WriteData starts the transfer.
    DCFlushRange(c.transferBuffer, total);
    return Issued(1);
}

// A spare that does not fit beside the old save goes to make room.
StepResult WriteAwaitCreate(const char*) {
    CardTemplate& c = C();
    s32 r = CARDGetResultCode(c.slot);
    if (r == CARD_RESULT_BUSY && !Ended()) {
        return STEP_WAIT;
    }
    // Tested before the table, where the same two results end the save. Once the save goes in
    // place they do end it, so it cannot come round to making room a second time.
    if (!c.bInPlace && !Ended() && (r == CARD_RESULT_INSSPACE || r == CARD_RESULT_NOENT)) {
        // Kept because WriteMakeRoom makes further card calls, yet may have to report why this one
        // failed.
        c.spareResult = r;
        c.subStep = 12;
        return STEP_NEXT;
    }
    static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_EXIST, QEMC_STATUS_EXISTS},
                               {CARD_RESULT_NOENT, QEMC_STATUS_NOENTRY},
                               {CARD_RESULT_INSSPACE, QEMC_STATUS_NOSPACE},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    return SubStepThen(r, kMap, 2);
}

StepResult WriteGetStatus(const char*) {
    CardTemplate& c = C();
    static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_NOFILE, QEMC_STATUS_NOFILE},
                               {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    // Fetches the whole status record, so that WriteSetStatus can change a few fields and write
    // the others back as they were.
    return SubStepThen(CARDGetStatus(c.slot, c.fileInfo.fileNo, &c.stat), kMap, 3);
}

StepResult WriteData(const char*) {
    CardTemplate& c = C();
    CARDWriteAsync(&c.fileInfo, c.transferBuffer, (s32)c.fileInfo.length, 0, nullptr);
    return Issued(4);
}

StepResult WriteAwaitData(const char*) {
    static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_NOFILE, QEMC_STATUS_FATAL},
                               {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                               {CARD_RESULT_LIMIT, QEMC_STATUS_FATAL},
                               {CARD_RESULT_CANCELED, QEMC_STATUS_FATAL},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    return AwaitThen(kMap, 5);
}

// The status record: where the comment and icons are, the banner and icon
// formats.
StepResult WriteSetStatus(const char*) {
    CardTemplate& c = C();
    // Written only after the data, which makes this address the sign of a finished save:
    // WriteMakeRoom looks for it before it deletes an old file. It points at the application
    // comment laid down by BuildSaveFile.
    c.stat.commentAddr = (u32)c.previewSize + 12;
    // The pictures start right after the two comments, the banner first when there is one.
    c.stat.iconAddr = (u32)c.previewSize + 76;
    c.stat.bannerFormat = c.bannerSize > 0 ? CARD_STAT_BANNER_RGB5A3 : CARD_STAT_BANNER_NONE;
    c.stat.iconFormat = 0;
    c.stat.iconSpeed = 0;
    for (int i = 0; i < c.iconFrameCount && i < QEMEMORYCARD_MAX_ICON_FRAMES; i++) {
        // Two bits for each frame, the first frame lowest. Formats 1 and 2 for two frames give 1 |
        // (2 << 2) = 9, and the speed field becomes 3 | (3 << 2) = 15. The mask keeps a format
        // from spilling into its neighbour's bits.
        c.stat.iconFormat |= (u16)((c.iconFormats[i] & 3) << (2 * i));
        c.stat.iconSpeed |= (u16)(3 << (2 * i));
    }
    CARDSetStatusAsync(c.slot, c.fileInfo.fileNo, &c.stat, nullptr);
    return Issued(6);
}

StepResult WriteAwaitStatus(const char*) {
    static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_NOFILE, QEMC_STATUS_NOFILE},
                               {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    return AwaitThen(kMap, 7);
}

StepResult WriteReadBack(const char*) {
    CardTemplate& c = C();
    // The buffer still holds the file just written. Without clearing it, a read that brought
    // nothing back would find the right bytes there and pass the check.
    memset(c.transferBuffer, 0, c.fileInfo.length);
    CARDReadAsync(&c.fileInfo, c.transferBuffer, (s32)c.fileInfo.length, 0, nullptr);
    return Issued(8);
}

StepResult WriteAwaitReadBack(const char*) {
    static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_NOFILE, QEMC_STATUS_NOFILE},
                               {CARD_RESULT_LIMIT, QEMC_STATUS_CORRUPT},
                               {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                               {CARD_RESULT_CANCELED, QEMC_STATUS_FATAL},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    return AwaitThen(kMap, 9);
}

// What was read back must be what was written before the spare replaces
// the old save.
StepResult WriteVerify(const char* spare) {
    CardTemplate& c = C();
    u8* b = c.transferBuffer;
    u32 stored = BE32(b + 8);
    // The sum has to be taken as BuildSaveFile took it, with this field zero; otherwise it could
    // not match the one kept in the header words.
    StoreBE32(b + 8, 0);
    u32 crc = Crc_Calculate(b, (int)c.fileInfo.length);
    StoreBE32(b + 8, stored);
    if (crc != c.header[2]) {
        // The old save is still in place; the spare file goes with
        // the next save.
        End(QEMC_STATUS_CORRUPT);
        return STEP_ENDED;
    }
    // A save made in place already has its final name, so the rename is skipped.
    if (c.bInPlace) {
        c.subStep = 11;
        return STEP_NEXT;
    }
    // Only a file that passed the check gets the save's own name, so a cut-off write can leave
    // nothing worse than a spare.
    CARDRenameAsync(c.slot, spare, c.fileName, nullptr);
    return Issued(10);
}

StepResult WriteAwaitRename(const char*) {
    static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_NOFILE, QEMC_STATUS_NOFILE},
                               {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                               {CARD_RESULT_NAMETOOLONG, QEMC_STATUS_FATAL},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    return AwaitThen(kMap, 11);
}

// The save's time, when asked for.
StepResult WriteGetTime(const char*) {
    CardTemplate& c = C();
    StepResult out = STEP_WAIT;
    if (c.pTime) {
        static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                   {CARD_RESULT_NOFILE, QEMC_STATUS_NOFILE},
                                   {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                                   {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
        // Read again from the card, because the record in memory was fetched before the file was
        // written.
        if (!SubStep(CARDGetStatus(c.slot, c.fileInfo.fileNo, &c.stat), kMap, &out)) {
            return out;
        }
        ToTimer(c.stat.time, c.pTime);
    }
    // The table ends at 13, so 15 makes WriteStep close the file, and it stays 15 if the close has
    // to be repeated.
    c.subStep = 15;
    return STEP_NEXT;
}

// The spare does not fit beside the old save. Where deleting the old save
// makes room, the save goes the old way (delete, then write) and only then
// risks the old save; where it would not fit even so, the old save is kept
// and the save fails.
StepResult WriteMakeRoom(const char*) {
    CardTemplate& c = C();
    CARDFileInfo old;
    s32 r = CARDOpen(c.slot, c.fileName, &old);
    if (Ended()) {
        return STEP_ENDED;
    }
    s32 oldBytes = 0;
    if (r == CARD_RESULT_READY) {
        // The space the old save gives back is counted in whole sectors, as the card hands it out.
        oldBytes = (s32)RoundToSector(old.length);
        // A save this service finished has its status record set; a file
        // without it (one the card cannot read, a save cut off) is not
        // deleted unasked: the player deletes it first.
        CARDStat oldStat;
        // The address must be the one WriteSetStatus writes: with a 16-byte preview, 28. A status
        // call that fails counts as "not finished" too, so in doubt the file is kept.
        bool bFinished = CARDGetStatus(c.slot, old.fileNo, &oldStat) == CARD_RESULT_READY &&
                         oldStat.commentAddr == (u32)c.previewSize + 12;
        // Closed on either outcome, since the file may be deleted next.
        CARDClose(&old);
        if (Ended()) {
            return STEP_ENDED;
        }
        if (!bFinished) {
            OSReport("memory card: %s is not a whole save; it is kept, and the save has no room\n", c.fileName);
            End(QEMC_STATUS_FATAL);
            return STEP_ENDED;
        }
    } else if (r != CARD_RESULT_NOFILE) {
        static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                   {CARD_RESULT_BROKEN, QEMC_STATUS_DAMAGED},
                                   {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                                   {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
        return Finish(Lookup(r, kMap));
    }
    s32 freeBytes = 0, freeFiles = 0;
    s32 f = CARDFreeBlocks(c.slot, &freeBytes, &freeFiles);
    if (Ended()) {
        return STEP_ENDED;
    }
    if (f != CARD_RESULT_READY) {
        static const Map kMap[] = {{CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                   {CARD_RESULT_BROKEN, QEMC_STATUS_DAMAGED},
                                   {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
        return Finish(Lookup(f, kMap));
    }
    // There is nothing to delete, so no room can be made. The result of the failed create tells
    // whether directory entries or blocks ran out.
    if (oldBytes == 0) {
        End(c.spareResult == CARD_RESULT_NOENT ? QEMC_STATUS_NOENTRY : QEMC_STATUS_NOSPACE);
        return STEP_ENDED;
    }
    // The same size as BuildSaveFile's total. With 2 sectors free and an old save of 3, a new file
    // of 5 sectors goes ahead, while one of 6 ends here with the old save untouched.
    if ((u32)freeBytes + (u32)oldBytes < RoundToSector(c.header[1] + c.header[0])) {
        End(QEMC_STATUS_NOSPACE);
        return STEP_ENDED;
    }
    // From this call until the file has been written again, the card holds no copy of this save;
    // the data exists only in the caller's memory.
    CARDDeleteAsync(c.slot, c.fileName, nullptr);
    return Issued(13);
}

// The old save is gone: the save starts again, in place.
StepResult WriteAwaitDeleteOld(const char*) {
    static const Map kMap[] = {{CARD_RESULT_NOFILE, kGo},
                               {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                               {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                               {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                               {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
    StepResult r = AwaitThen(kMap, 0);
    // The switch to in-place writing is made only after the delete is known to be done. Sub-step 0
    // then builds the file afresh, because it must be created under its own name this time.
    if (r == STEP_NEXT) {
        C().bInPlace = 1;
    }
    return r;
}

// The position in this table is the sub-step number, and the functions name their successors by
// plain numbers. Inserting or moving a row means changing those numbers too, and the table must
// stay short enough for 15 to lie past its end.
const WriteSubStep kWriteSubSteps[] = {
    WriteCreate,         // 0
    WriteAwaitCreate,    // 1
    WriteGetStatus,      // 2
    WriteData,           // 3
    WriteAwaitData,      // 4
    WriteSetStatus,      // 5
    WriteAwaitStatus,    // 6
    WriteReadBack,       // 7
    WriteAwaitReadBack,  // 8
    WriteVerify,         // 9
    WriteAwaitRename,    // 10
    WriteGetTime,        // 11
    WriteMakeRoom,       // 12
    WriteAwaitDeleteOld, // 13
};

StepResult WriteStep() {
    CardTemplate& c = C();
    char spare[QEMEMORYCARD_NAME_SIZE + 8];
    // Made again on each call, since the name lives on the stack while a save spans many updates.
    SpareName(c.fileName, spare, sizeof(spare));
    StepResult r = STEP_NEXT;
    // One update can run several sub-steps: once the create is done, 1, 2 and 3 follow each other,
    // and the loop stops when 3 has issued the write.
    while (r == STEP_NEXT) {
        // Past the table (the time sets 15): the file is closed.
        r = c.subStep >= 0 && c.subStep < (s32)(sizeof kWriteSubSteps / sizeof kWriteSubSteps[0])
                ? kWriteSubSteps[c.subStep](spare)
                : CloseFile();
    }
    return r;
}

StepResult DirectoryStep() {
    CardTemplate& c = C();
    StepResult out = STEP_WAIT;
    for (;;) {
        s32 outcome = kGo;
        switch (c.subStep) {
        case 0:
            // Entries start out as "no file", so a scan that fails halfway leaves the remaining
            // ones empty and not stale. The preview is not cleared, so it means something only for
            // a file that exists and is not corrupt.
            for (int i = 0; i < QEMEMORYCARD_FILES && c.pDirectory; i++) {
                QEMemoryCardFileInfo& e = c.pDirectory[i];
                memset(&e.time, 0, sizeof(e.time));
                e.length = 0;
                e.blocks = 0;
                e.exists = 0;
                e.corrupt = 0;
            }
            c.dirFile = 0;
            c.subStep = 1;
            continue;
        case 1: {
            static const Map kMap[] = {{CARD_RESULT_NOFILE, kNext},
                                       {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                       {CARD_RESULT_BROKEN, QEMC_STATUS_DAMAGED},
                                       {CARD_RESULT_IOERROR, QEMC_STATUS_IOERROR},
                                       {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
            // A missing file is normal here and leads to the next number; its entry stays as
            // cleared.
            s32 r = CARDOpen(c.slot, slotName[c.dirFile], &c.dirFileInfo);
            if (Ended()) {
                return STEP_ENDED;
            }
            outcome = r == CARD_RESULT_READY ? kGo : Lookup(r, kMap);
            if (outcome == kGo) {
                c.subStep = 2;
                continue;
            }
            break;
        }
        case 2: {
            static const Map kMap[] = {{CARD_RESULT_NOFILE, kNext},
                                       {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                       {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
            s32 r = CARDGetStatus(c.slot, c.dirFileInfo.fileNo, &c.stat);
            if (Ended()) {
                return STEP_ENDED;
            }
            outcome = r == CARD_RESULT_READY ? kGo : Lookup(r, kMap);
            if (outcome == kGo && !FitsTransferBuffer(c.dirFileInfo.length)) {
                // Too long to be one of ours: shown as a damaged save.
                QEMemoryCardFileInfo& e = c.pDirectory[c.dirFile];
                e.exists = 1;
                e.corrupt = 1;
                c.subStep = 5;
                // From here the outcome is a raw CARD result and no longer a table outcome.
                // Sub-step 5 marks that, and the test below the switch translates it.
                outcome = CARDClose(&c.dirFileInfo);
                break;
            }
            if (outcome == kGo) {
                CARDReadAsync(&c.dirFileInfo, c.transferBuffer, (s32)c.dirFileInfo.length, 0, nullptr);
                return Issued(3);
            }
            break;
        }
        case 3: {
            static const Map kMap[] = {{CARD_RESULT_NOFILE, kNext},
                                       {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                       {CARD_RESULT_NOPERM, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_CANCELED, QEMC_STATUS_FATAL},
                                       {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
            s32 r = CARDGetResultCode(c.slot);
            if (Ended()) {
                return STEP_ENDED;
            }
            if (r == CARD_RESULT_BUSY) {
                return STEP_WAIT;
            }
            outcome = r == CARD_RESULT_READY ? kGo : Lookup(r, kMap);
            if (outcome == kGo) {
                QEMemoryCardFileInfo& e = c.pDirectory[c.dirFile];
                u8* b = c.transferBuffer;
                // Without a buffer nothing is copied: the call only checks the image and gives the
                // data length. A damaged save therefore still shows up in the list, marked
                // corrupt, and the scan goes on.
                int length = QEMemoryCard_ReadSaveImage(b, (int)c.dirFileInfo.length, nullptr, 0, true);
                e.exists = 1;
                if (length < 0) {
                    e.corrupt = 1;
                } else {
                    e.corrupt = 0;
                    u32 p = (u32)c.previewSize;
                    // Takes the smaller of the size the files are written with and the size of the
                    // entry's array, so that a larger preview setting cannot overrun the entry.
                    memcpy(e.preview, b + 12, p < (u32)QEMEMORYCARD_PREVIEW_SIZE ? p : (u32)QEMEMORYCARD_PREVIEW_SIZE);
                    ToTimer(c.stat.time, &e.time);
                    // Counts the whole file, header and padding included, while the length beside
                    // it is that of the saved data alone.
                    e.blocks = (s32)(c.dirFileInfo.length / (u32)c.sectorSize);
                    e.length = length;
                }
                c.subStep = 5;
                outcome = CARDClose(&c.dirFileInfo);
            }
            break;
        }
        default:
            // Only reached through the close above.
            outcome = kGo;
            break;
        }
        if (Ended()) {
            return STEP_ENDED;
        }
        // A close that went well must lead to the next file, so its result goes through a table of
        // its own that maps READY to kNext.
        if (c.subStep == 5) {
            // The result of the close.
            static const Map kMap[] = {{CARD_RESULT_READY, kNext},
                                       {CARD_RESULT_NOCARD, QEMC_STATUS_NOCARD},
                                       {CARD_RESULT_FATAL_ERROR, QEMC_STATUS_FATAL}};
            outcome = Lookup(outcome, kMap);
        }
        if (outcome == kNext) {
            // The last file number ends the step, and with it the request; otherwise the scan goes
            // back to the open for the next one.
            if (++c.dirFile >= QEMEMORYCARD_FILES) {
                return STEP_DONE;
            }
            c.subStep = 1;
            continue;
        }
        out = Finish(outcome);
        return out;
    }
}

typedef StepResult (*StepFunction)();

// The steps of each request kind.
struct Steps {
    // How many entries of the array are used. RunStep ends the request with "OK" when this many
    // steps are done.
    int count;
    StepFunction step[6];
};

const Steps* StepsOf(int kind) {
    // The order matters: the check comes before any file is touched, and the left-over spare goes
    // before the write creates a new file of that name.
    static const Steps kSave = {5, {ProbeStep, MountStep, CheckStep, DeleteSpareStep, WriteStep}};
    static const Steps kLoad = {4, {ProbeStep, MountStep, CheckStep, ReadStep}};
    // There is no check here, since a format must also work on a card whose check would fail.
    static const Steps kFormat = {3, {ProbeStep, MountStep, FormatStep}};
    static const Steps kInfo = {3, {ProbeStep, MountStep, InfoStep}};
    static const Steps kDirectory = {4, {ProbeStep, MountStep, CheckStep, DirectoryStep}};
    static const Steps kPrepare = {4, {ProbeStep, MountStep, CheckStep, DeleteLeftSparesStep}};
    static const Steps kAttached = {1, {AttachedStep}};
    static const Steps kDelete = {4, {ProbeStep, MountStep, CheckStep, DeleteStep}};
    switch (kind) {
    case QEMC_REQUEST_SAVE: return &kSave;
    case QEMC_REQUEST_LOAD: return &kLoad;
    case QEMC_REQUEST_FORMAT: return &kFormat;
    case QEMC_REQUEST_INFO: return &kInfo;
    case QEMC_REQUEST_DIRECTORY: return &kDirectory;
    case QEMC_REQUEST_PREPARE: return &kPrepare;
    case QEMC_REQUEST_ATTACHED: return &kAttached;
    case QEMC_REQUEST_DELETE: return &kDelete;
    default: return nullptr;
    }
}

void RunStep() {
    CardTemplate& c = C();
    const Steps* steps = StepsOf(c.request);
    if (!steps) {
        return;
    }
    // One step function runs per call. When it reports done, the next step starts at the following
    // update, from sub-step 0.
    StepResult r = steps->step[c.step]();
    // A step can report done although the card was removed meanwhile; stepping on would then bring
    // a finished request's counters back to life.
    if (r != STEP_DONE || Ended()) {
        return;
    }
    c.step++;
    c.subStep = 0;
    if (c.step >= steps->count || !steps->step[c.step]) {
        End(QEMC_STATUS_OK);
    }
}

void StartRequest(int kind, int slot) {
    CardTemplate& c = C();
    c.slot = slot & 1;
    c.request = kind;
    c.step = 0;
    c.subStep = 0;
    // Each save tries the spare name first, whatever the one before it had to do.
    c.bInPlace = 0;
    c.status = QEMC_STATUS_BUSY;
    // The first step runs at once, so a request can be over, or have written to the caller's
    // variables, before this returns. All its parameters must be set before this function is
    // called.
    RunStep();
}

bool ValidFile(int file) { return file >= 0 && file < QEMEMORYCARD_FILES; }

} // namespace

int QEMemoryCard_ReadSaveImage(u8* image, int fileLength, void* buffer, int bufferSize, bool bCheckChecksum) {
    // Something shorter than the fixed part has no complete header to read.
    if (!image || fileLength < QEMEMORYCARD_FIXED_SIZE) {
        return -1;
    }
    if (bCheckChecksum) {
        u32 stored = BE32(image + 8);
        // The field is cleared for the sum and put back afterwards, so the image is the same after
        // the call as before it.
        StoreBE32(image + 8, 0);
        u32 crc = Crc_Calculate(image, fileLength);
        StoreBE32(image + 8, stored);
        if (crc != stored) {
            return -1;
        }
    }
    s32 length = (s32)BE32(image + 0);
    s32 offset = (s32)BE32(image + 4);
    // Both values come from the file. The sum is made in 64 bits because in 32 a length of
    // 0x7FFFFFFF and an offset of 1 would overflow and could pass the test.
    if (length < 0 || offset < 0 || (s64)offset + length > fileLength) {
        return -1;
    }
    if (buffer) {
        // The length on the card comes from outside: never copy more than
        // the caller's buffer holds.
        if (length > bufferSize) {
            return -1;
        }
        memcpy(buffer, image + offset, (size_t)length);
    }
    return length;
}

void QEMemoryCard_InitModule() {
    // Clears the settings too, so the application info has to be set after this call and not
    // before it.
    memset(&gCardTemplate, 0, sizeof(gCardTemplate));
    gCardTemplate.transferBuffer = staticDataBuffer;
    CARDInit();
}

// Must run before the first request that uses files, as it sets both the file names and the
// preview size. A comment that is too long is cut to fit; the two unnamed parameters are ignored.
void QEMemoryCard_SetAppInfo(const char*, const char* comment, int*) {
    snprintf(gCardTemplate.appComment, sizeof(gCardTemplate.appComment), "%s", comment ? comment : "");
    gCardTemplate.previewSize = QEMEMORYCARD_PREVIEW_SIZE;
    for (int i = 0; i < QEMEMORYCARD_FILES; i++) {
        // File 0 is "Data0" on the card. Saves are found by these names alone, so a changed
        // pattern would leave existing ones unreachable.
        snprintf(slotName[i], sizeof(slotName[i]), "Data%d", i);
    }
}

// Returns nothing, like the other requests; the answer is the status once it is no longer busy.
void QEMemoryCard_IsAttached(int slot) { StartRequest(QEMC_REQUEST_ATTACHED, slot); }

void QEMemoryCard_Prepare(int slot) { StartRequest(QEMC_REQUEST_PREPARE, slot); }

// Runs the full prepare request again, so it mounts and checks the card and deletes left-over
// spares; it is not a cheap query.
void QEMemoryCard_IsPrepared(int slot) { StartRequest(QEMC_REQUEST_PREPARE, slot); }

void QEMemoryCard_Format(int slot) { StartRequest(QEMC_REQUEST_FORMAT, slot); }

void QEMemoryCard_GetInfo(int slot, int* freeBlocks, int* freeFiles, int* present, int* formatted) {
    // Set before the request starts, because the first probe may already write to "present".
    gCardTemplate.pFreeBlocks = freeBlocks;
    gCardTemplate.pFreeFiles = freeFiles;
    gCardTemplate.pPresent = present;
    gCardTemplate.pFormatted = formatted;
    StartRequest(QEMC_REQUEST_INFO, slot);
}

void QEMemoryCard_GetDirInfo(int slot, QEMemoryCardFileInfo* entries) {
    gCardTemplate.pDirectory = entries;
    // The scan fills the entries without testing the pointer again, so null is refused here. The
    // array needs one entry for each of the QEMEMORYCARD_FILES files.
    if (!entries) {
        End(QEMC_STATUS_FATAL);
        return;
    }
    StartRequest(QEMC_REQUEST_DIRECTORY, slot);
}

void QEMemoryCard_Save(int slot, int file, void* data, int size, const char* comment, TimerInfo* time) {
    if (!ValidFile(file)) {
        End(QEMC_STATUS_FATAL);
        return;
    }
    gCardTemplate.fileNo = file;
    gCardTemplate.fileName = slotName[file];
    // Only the pointer is kept, and the data is read later, when the file is built. The comment,
    // by contrast, is copied below.
    gCardTemplate.pData = data;
    gCardTemplate.dataSize = size;
    gCardTemplate.pTime = time;
    snprintf(gCardTemplate.fileComment, sizeof(gCardTemplate.fileComment), "%s", comment ? comment : "Description");
    StartRequest(QEMC_REQUEST_SAVE, slot);
}

void QEMemoryCard_Load(int slot, int file, void* buffer, int size) {
    // A null buffer must not get through: QEMemoryCard_ReadSaveImage would take it as "check
    // only", and the load would end with "OK" but without data.
    if (!ValidFile(file) || !buffer || size < 0) {
        End(QEMC_STATUS_FATAL);
        return;
    }
    gCardTemplate.fileNo = file;
    gCardTemplate.fileName = slotName[file];
    gCardTemplate.pData = buffer;
    gCardTemplate.dataSize = size;
    StartRequest(QEMC_REQUEST_LOAD, slot);
}

void QEMemoryCard_Delete(int slot, int file) {
    if (!ValidFile(file)) {
        End(QEMC_STATUS_FATAL);
        return;
    }
    gCardTemplate.fileNo = file;
    gCardTemplate.fileName = slotName[file];
    StartRequest(QEMC_REQUEST_DELETE, slot);
}

// The slot is ignored: there is one status, that of the latest request, whichever slot it was for.
int QEMemoryCard_GetStatus(int) { return gCardTemplate.status; }

// Has to be called regularly while a request runs, since nothing else moves it on after its first
// step. It does nothing when idle.
void QEMemoryCard_Update() {
    if (gCardTemplate.request != QEMC_REQUEST_NONE) {
        RunStep();
    }
}

// Covers everything in front of the data, not the data itself. It follows the current preview,
// banner and icon sizes, so these must not change between building a file and writing its status
// record.
int QEMemoryCard_CalculateFileSize() {
    return gCardTemplate.previewSize + QEMEMORYCARD_FIXED_SIZE + gCardTemplate.bannerSize + gCardTemplate.iconSize;
}

void QEMemoryCard_DetachCallback(s32 chan, s32) {
    // A removal matters only to a running request on that same slot. With nothing running it is
    // not recorded, and the next request finds out through its probe.
    if (gCardTemplate.request != QEMC_REQUEST_NONE && gCardTemplate.slot == chan) {
        End(QEMC_STATUS_REMOVED);
    }
}
