// The memory-card service: one request at a time (attached, prepare,
// format, information, directory, save, load, delete) run as a step machine
// over the CARD library, a little every frame, with one status word that
// callers poll. It owns the save-file layout on the card.
//
// Save file "Data%d" (big-endian; P preview size, I icon bytes, D data
// length, R the total raised to whole 8192-byte sectors):
//   0 data length D | 4 data offset 76 + P + I | 8 CRC-32 of all R bytes
//   with this field 0 | 12 preview (first P bytes of the data) | 12 + P
//   application comment (32) | 44 + P file comment (32) | 76 + P icon
//   frames (2048 each) | 76 + P + I data | zero bytes up to R.
//
// A save is written under a spare name, read back and verified, and only
// then renamed over the old save in one step, so a failed or interrupted
// save leaves the old one loadable. A spare left by a save that was cut off
// is deleted by the next prepare (or the next save of that file).
#pragma once

#include "engine/core/QEString.h"
#include "platform/card.h"
#include "platform/types.h"

enum {
    QEMEMORYCARD_FILES = 14,
    QEMEMORYCARD_NAME_SIZE = 64,
    QEMEMORYCARD_PREVIEW_SIZE = 128,
    QEMEMORYCARD_BUFFER_SIZE = 40960, // the transfer buffer: the largest save file
    QEMEMORYCARD_SECTOR_SIZE = 8192,
    QEMEMORYCARD_COMMENT_SIZE = 32,
    QEMEMORYCARD_ICON_FRAME_SIZE = 2048, // 32 x 32 RGB5A3
    QEMEMORYCARD_MAX_ICON_FRAMES = 8,
    QEMEMORYCARD_FIXED_SIZE = 76, // header and both comments
};

// Request kinds.
enum {
    QEMC_REQUEST_NONE = 0,
    QEMC_REQUEST_SAVE = 1,
    QEMC_REQUEST_LOAD = 2,
    QEMC_REQUEST_FORMAT = 3,
    QEMC_REQUEST_INFO = 4,
    QEMC_REQUEST_DIRECTORY = 5,
    QEMC_REQUEST_PREPARE = 6,
    QEMC_REQUEST_ATTACHED = 8,
    QEMC_REQUEST_DELETE = 9,
};

// The status word.
enum {
    QEMC_STATUS_BUSY = 1,
    QEMC_STATUS_OK = 0,
    QEMC_STATUS_FATAL = -1,         // fatal error, no permission, cancelled, transfer failed
    QEMC_STATUS_NOCARD = -2,
    QEMC_STATUS_REMOVED = -3,       // the card was removed while the request ran
    QEMC_STATUS_WRONGDEVICE = -4,
    QEMC_STATUS_SECTORSIZE = -5,
    QEMC_STATUS_ENCODING = -6,
    QEMC_STATUS_DAMAGED = -7,       // the card's file system
    QEMC_STATUS_EXISTS = -8,
    QEMC_STATUS_NOFILE = -9,
    QEMC_STATUS_NOENTRY = -10,      // no free directory entry
    QEMC_STATUS_NOSPACE = -11,
    QEMC_STATUS_CORRUPT = -16,      // checksum or header check failed
    QEMC_STATUS_IOERROR = -18,
};

// One directory entry.
struct QEMemoryCardFileInfo {
    u8 preview[QEMEMORYCARD_PREVIEW_SIZE]; // the file's preview block
    TimerInfo time;                        // month counted from 0
    s32 length;                            // data length from the file header
    s32 blocks;                            // card file length / sector size
    u8 exists;
    u8 corrupt; // checksum or header bad
};

// The service record.
struct CardTemplate {
    s32 sectorSize;
    s32* pFreeBlocks;
    s32* pFreeFiles;
    s32* pPresent;
    void* pData;
    s32* pFormatted;
    QEMemoryCardFileInfo* pDirectory;
    TimerInfo* pTime;
    s32 status;
    s32 request;
    s32 step;
    s32 subStep;
    s32 slot;
    s32 dataSize;  // save: bytes of data; load: the caller's buffer size
    s32 fileNo;    // file number 0 to 13
    char* fileName; // into slotName
    u8* transferBuffer;
    s32 previewSize;
    u32 header[3]; // data length, data offset, checksum of the file being written
    s32 bannerSize;
    u8* bannerData;
    s32 iconSize;
    u8* iconData;
    s32 iconFrameCount;
    s32 iconFormats[QEMEMORYCARD_MAX_ICON_FRAMES];
    char appComment[QEMEMORYCARD_COMMENT_SIZE];
    char fileComment[QEMEMORYCARD_COMMENT_SIZE];
    CARDFileInfo fileInfo;
    CARDFileInfo dirFileInfo; // the directory scan's handle
    CARDStat stat;
    s32 dirFile; // directory scan: the file number being read
    // Save: the spare did not fit, so the old save was deleted and the file
    // is written under its own name (no rename at the end).
    s32 bInPlace;
    s32 spareResult; // save: the spare's create result while checking room
};

extern CardTemplate gCardTemplate;
extern char slotName[QEMEMORYCARD_FILES][QEMEMORYCARD_NAME_SIZE];
extern u8 staticDataBuffer[QEMEMORYCARD_BUFFER_SIZE];

// Clears the service record and initialises the card library. The save icon
// comes from the disc's "/icons/icon.tpl" once the disc offers texture
// palettes; until then saves carry no icon frames.
void QEMemoryCard_InitModule();
// Copies the comment (cut to 31 characters) into the application comment,
// sets the preview size to 128 and names the 14 files; name and the third
// argument are not used on this console.
void QEMemoryCard_SetAppInfo(const char* name, const char* comment, int*);

// Requests: each starts at once (overwriting a running one, so callers wait
// until the status is no longer 1) and runs its first step; the status is 1
// until it ends.
void QEMemoryCard_IsAttached(int slot);
void QEMemoryCard_Prepare(int slot);
void QEMemoryCard_IsPrepared(int slot);
void QEMemoryCard_Format(int slot);
// Any output pointer may be null.
void QEMemoryCard_GetInfo(int slot, int* freeBlocks, int* freeFiles, int* present, int* formatted);
// Fills QEMEMORYCARD_FILES entries.
void QEMemoryCard_GetDirInfo(int slot, QEMemoryCardFileInfo* entries);
// A null comment means "Description"; time, when not null, receives the
// stamp the card recorded. The whole file must fit the transfer buffer
// (else status -1).
void QEMemoryCard_Save(int slot, int file, void* data, int size, const char* comment, TimerInfo* time);
// Copies the save's data into buffer; a save whose data is longer than size
// is refused with -16, as is a damaged one.
void QEMemoryCard_Load(int slot, int file, void* buffer, int size);
void QEMemoryCard_Delete(int slot, int file);

// The status word; there is one for both slots.
int QEMemoryCard_GetStatus(int slot);
// Advances the running request (every frame; during a reset the idle thread
// calls it until no request runs).
void QEMemoryCard_Update();
// The bytes of a save file other than its data: preview + 76 + banner +
// icon.
int QEMemoryCard_CalculateFileSize();

// The card-removal callback installed with the mount: ends a request
// running on that slot with -3.
void QEMemoryCard_DetachCallback(s32 chan, s32 result);

// The save reader: checks a save file image of fileLength bytes (checksum
// unless bCheckChecksum is false, header offsets) and copies its data into
// buffer when it fits bufferSize. Returns the data length, or -1 when the
// file is damaged, truncated, foreign or too long for the buffer. The image
// is left as it was.
int QEMemoryCard_ReadSaveImage(u8* image, int fileLength, void* buffer, int bufferSize, bool bCheckChecksum);
