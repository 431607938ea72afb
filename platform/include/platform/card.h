// CARD library stand-in: the two memory-card slots.
//
// A card is a host folder (--card-a DIR, --card-b DIR; --card DIR is slot
// A; a slot without a folder is empty). Each card file is one host file of
// that name: a 64-byte header of our own ("QECARD01", then the status
// record's length, time, comment and icon addresses, banner format, icon
// formats and speeds as little-endian words) followed by the file's bytes.
// A card file is replaced on the host by writing a temporary file, flushing
// it and renaming it over the old one, so that a crash never leaves half a
// file. Host files whose names begin with '.' are not card files (leftover
// temporary files are removed when the card is put in). Cards have 59
// blocks of 8192 bytes and 127 directory entries unless a test says
// otherwise.
//
// What the host does not give is never shown as room to save in:
// - a folder that cannot be listed or written is a card that cannot be used:
//   CARDCheckAsync gives BROKEN, and a format gives IOERROR and erases
//   nothing;
// - a host file that is not a valid card file (cut short, another
//   program's) is a damaged card file of its name: it holds its sectors, it
//   reads as zero bytes (so its checksum fails), and a write, status change
//   or rename of it or onto it gives NOPERM; only a delete or a format takes
//   it away;
// - a folder is held by one process at a time (a lock on the folder): as a
//   card cannot be in two consoles, a second game finds its slot empty
//   (NOCARD) and the card goes in at its first call once the first lets go.
//
// Calls named ...Async start an operation and return its start result
// (CARD_RESULT_READY when it started); its final result is read by polling
// CARDGetResultCode, which gives CARD_RESULT_BUSY for the configured number
// of polls (CARDTest_SetLatency, default 1) and then the result. The
// operation takes effect on the card when its result arrives. The other
// calls answer at once. Removal of a mounted card calls the detach callback
// at the next CARD call on the slot, with interrupts disabled.
#pragma once

#include "platform/types.h"

#define CARD_SLOT_A 0
#define CARD_SLOT_B 1
#define CARD_NUM_SLOTS 2

// Result codes.
#define CARD_RESULT_READY 0
#define CARD_RESULT_BUSY -1
#define CARD_RESULT_WRONGDEVICE -2
#define CARD_RESULT_NOCARD -3
#define CARD_RESULT_NOFILE -4
#define CARD_RESULT_IOERROR -5
#define CARD_RESULT_BROKEN -6
#define CARD_RESULT_EXIST -7
#define CARD_RESULT_NOENT -8 // no free directory entry
#define CARD_RESULT_INSSPACE -9
#define CARD_RESULT_NOPERM -10
#define CARD_RESULT_LIMIT -11
#define CARD_RESULT_NAMETOOLONG -12
#define CARD_RESULT_ENCODING -13
#define CARD_RESULT_CANCELED -14
#define CARD_RESULT_FATAL_ERROR -128

#define CARD_FILENAME_MAX 32 // name characters, without the terminator
#define CARD_WORKAREA_SIZE 40960
#define CARD_ICON_MAX 8

// Status-record fields.
#define CARD_STAT_BANNER_NONE 0
#define CARD_STAT_BANNER_RGB5A3 2
#define CARD_STAT_ANIM_BOUNCE 4 // in bannerFormat: icon animation back and forth
#define CARD_STAT_ICON_RGB5A3 2 // icon format of a frame, two bits per frame
#define CARD_STAT_SPEED_END 0   // icon speed after the last frame

typedef void (*CARDCallback)(s32 chan, s32 result);

// An open card file.
struct CARDFileInfo {
    s32 chan;
    s32 fileNo; // directory entry
    u32 length; // bytes
    u32 serial; // which open of the entry this is (stale handles fail)
};

// The status record of a card file.
struct CARDStat {
    char fileName[CARD_FILENAME_MAX + 1];
    u32 length;      // bytes, a whole number of sectors
    u32 time;        // seconds since 2000-01-01 of the last create or set status
    u32 commentAddr; // offset of the two 32-byte comments in the file
    u32 iconAddr;    // offset of the icon frames
    u8 bannerFormat; // CARD_STAT_BANNER_* | CARD_STAT_ANIM_BOUNCE
    u16 iconFormat;  // frame i at bits 2i
    u16 iconSpeed;   // frame i at bits 2i
};

void CARDInit();
// Is a card in the slot, and its sizes: memory size in megabits and sector
// size in bytes (either pointer may be null). READY, WRONGDEVICE or NOCARD.
s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize);
s32 CARDMountAsync(s32 chan, void* workArea, CARDCallback detachCallback, CARDCallback attachCallback);
s32 CARDUnmount(s32 chan);
// Checks the card's file system: BROKEN when damaged, ENCODING when it was
// formatted for another character encoding.
s32 CARDCheckAsync(s32 chan, CARDCallback callback);
// Erases every file; the card is then of this console's encoding.
s32 CARDFormatAsync(s32 chan, CARDCallback callback);
s32 CARDFreeBlocks(s32 chan, s32* freeBytes, s32* freeFiles);
s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback);
// Creates a file of size bytes (a whole number of sectors) and opens it.
s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback);
// Renames a file; an existing file of the new name is replaced in one step
// (our card's own call: a save replaces the old one only once the new one
// is verified).
s32 CARDRenameAsync(s32 chan, const char* oldName, const char* newName, CARDCallback callback);
s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo);
s32 CARDClose(CARDFileInfo* fileInfo);
s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat);
// Stores the status record's comment address, icon address, banner format,
// icon formats and speeds, and stamps the time.
s32 CARDSetStatusAsync(s32 chan, s32 fileNo, CARDStat* stat, CARDCallback callback);
// Offset and length must be whole sectors within the file (else FATAL_ERROR
// and a report).
s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset, CARDCallback callback);
s32 CARDReadAsync(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset, CARDCallback callback);
// The result of the slot's last operation: BUSY while it runs.
s32 CARDGetResultCode(s32 chan);

// ------------------------------------------------------- tests and tools

// The card operations, for fault injection.
enum CARDOperation {
    CARD_OP_PROBE,
    CARD_OP_MOUNT,
    CARD_OP_UNMOUNT,
    CARD_OP_CHECK,
    CARD_OP_FORMAT,
    CARD_OP_FREEBLOCKS,
    CARD_OP_DELETE,
    CARD_OP_CREATE,
    CARD_OP_RENAME,
    CARD_OP_OPEN,
    CARD_OP_CLOSE,
    CARD_OP_GETSTATUS,
    CARD_OP_SETSTATUS,
    CARD_OP_WRITE,
    CARD_OP_READ,
    CARD_OP_COUNT,
};

// Puts a card in the slot, backed by the host folder (created when
// missing), forgetting what the slot held. Null takes the card out.
// Returns false when the folder cannot be made.
bool CARDTest_SetFolder(s32 chan, const char* folder);
const char* CARDTest_GetFolder(s32 chan);
// Takes the card out while keeping its folder (a mounted card's detach
// callback follows), or puts it back in.
void CARDTest_Remove(s32 chan);
void CARDTest_Insert(s32 chan);

struct CARDTestCard {
    bool bIsCard = true;    // false: another device (WRONGDEVICE)
    s32 sectorSize = 8192;
    s32 blocks = 59;        // capacity in sectors
    s32 entries = 127;      // directory capacity
    bool bForeignEncoding = false; // CHECK gives ENCODING until formatted
    bool bBroken = false;          // CHECK gives BROKEN until formatted
};
// The card's properties (kept while the card is in the slot).
void CARDTest_SetCard(s32 chan, const CARDTestCard& card);

// The next `count` operations `op` on the slot end with `result` (for
// async calls through CARDGetResultCode; for the others as their return
// value) without taking effect. count 0 clears.
void CARDTest_InjectFault(s32 chan, CARDOperation op, s32 result, int count = 1);
// The next read on the slot flips one bit of the bytes it returns.
void CARDTest_CorruptNextRead(s32 chan, u32 offset);
// The power fails during the next write on the slot: the host's temporary
// file is written and flushed but never renamed, and the write never
// completes (CARDGetResultCode stays BUSY). CARDTest_SetFolder with the
// same folder then plays the console being switched on again.
void CARDTest_PowerCutNextWrite(s32 chan);
// Polls an async call needs before its result arrives (default 1).
void CARDTest_SetLatency(int polls);
// Flips one bit of a card file on the host (damaged data).
bool CARDTest_FlipBit(s32 chan, const char* fileName, u32 offset);
// Drops faults and puts both slots back to the options' folders.
void CARDTest_Reset();
