// DVD library stand-in: the disc is a read-only host folder.
//
// Names are relative to the disc root, with '/' (a leading '/' and
// back-slashes are accepted), and are looked up without regard to ASCII
// case, because the disc's file system ignores case and a Linux folder does
// not. Absolute host paths, empty names and ".." components are refused, so
// that names made from data stay inside the root.
//
// Reads are whole 32-byte units into 32-byte-aligned memory; the last unit
// may run past the end of the file (the bytes past the end read as zero).
// Anything else is a fault of the caller and is reported as an error.
//
// Beside the disc the platform may offer a writable output folder (not on the
// console, whose output names never open): DVDOpenOutput maps names under the
// output prefix into it, with the same name checks.
//
// Thread safety: every call may be made from any thread; reads block the
// calling thread (a platform wait) while they "transfer" and, while a drive
// error is scripted, until the drive is usable again.
#pragma once

#include "platform/types.h"

struct DVDFileInfo;
typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

// An open disc (or output) file. The record holds the file's length.
struct DVDFileInfo {
    u32 length;          // bytes
    s32 entrynum;        // the file's number on the disc; -1 for an output file
    void* host;          // the platform's own handle; null while closed
    DVDCallback callback; // of the latest asynchronous call
    u8 bOutput;          // opened with DVDOpenOutput
};

// Drive states of DVDGetDriveStatus (our own numbers).
enum DVDDriveState {
    DVD_STATE_FATAL_ERROR = -1,
    DVD_STATE_END = 0, // ready, nothing in flight
    DVD_STATE_BUSY = 1,
    DVD_STATE_NO_DISK = 2,
    DVD_STATE_COVER_OPEN = 3,
    DVD_STATE_WRONG_DISK = 4,
    DVD_STATE_RETRY = 5,
};

enum {
    DVD_RESULT_GOOD = 0,
    DVD_RESULT_FATAL_ERROR = -1,
    DVD_RESULT_BAD_REQUEST = -2, // misaligned, outside the file, closed record
};

void DVDInit();
// With automatic fatal messaging on, a fatal drive error stops the program
// through the fatal-error screen.
void DVDSetAutoFatalMessaging(BOOL enable);
BOOL DVDGetAutoFatalMessaging();

// Opens a disc file; FALSE when the name is refused or no such file exists.
BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo);
BOOL DVDClose(DVDFileInfo* fileInfo);
inline u32 DVDGetLength(const DVDFileInfo* fileInfo) { return fileInfo->length; }
// The file's number on the disc, -1 when there is no such file.
s32 DVDConvertPathToEntrynum(const char* fileName);

// Reads length bytes (a multiple of 32) at offset (a multiple of 32) into
// addr (32-byte aligned). Returns length, or a negative DVD_RESULT. A read
// may reach up to the file length rounded up to 32; the bytes beyond the end
// are zero. priority is accepted and not used.
s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 priority);
// Moves the head: no effect on data; offset must be a multiple of 4.
// Returns 0, or a negative DVD_RESULT.
s32 DVDSeekPrio(DVDFileInfo* fileInfo, s32 offset, s32 priority);
// The same, completing at once: the callback runs before the call returns,
// under the interrupt lock, with the result of the seek. Returns TRUE when
// the request was taken.
BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 priority);

// A DVDDriveState: the scripted state when one is set, else BUSY while a
// transfer runs and END otherwise. A drive state of the pad script that was
// held behind this one takes its place after the read.
s32 DVDGetDriveStatus();
// FALSE when the disc check fails (scripted; TRUE by default).
BOOL DVDCheckDisk();

// ------------------------------------------------------------ output folder
// The output prefix of the engine's output names. Names under it (after it,
// the same rules as for disc names) are files of the output folder; with no
// output folder configured every open fails, as on the console.
#define DVD_OUTPUT_PREFIX "home/"
// Opens an output file for writing: created or emptied, or with bAppend
// opened at its end. The name includes DVD_OUTPUT_PREFIX (back-slashes
// accepted). FALSE when there is no output folder, the name is refused or
// the file cannot be made.
BOOL DVDOpenOutput(const char* fileName, BOOL bAppend, DVDFileInfo* fileInfo);
// Appends to an output file; returns the bytes written or a negative
// DVD_RESULT (also for a disc file, which is read-only).
s32 DVDWriteOutput(DVDFileInfo* fileInfo, const void* data, s32 length);
// TRUE when an output folder is configured.
BOOL DVDHasOutput();

// ------------------------------------------------------- tests and scripts
// Scripted drive: a test or the headless pad script sets the drive state and
// the disc check. While the state is NO_DISK, COVER_OPEN, WRONG_DISK or
// RETRY, reads and seeks wait (the library "retries") until the state is set
// back to END or BUSY; FATAL_ERROR makes them fail (and stops the program
// when automatic fatal messaging is on). END clears the script. A state set
// here takes effect at once and drops the pad script's held states.
void DVDTest_SetDriveState(s32 state);
void DVDTest_SetDiskCheck(BOOL bGood);

struct DVDTestCounters {
    u32 opens;     // successful opens (disc and output)
    u32 reads;     // DVDReadPrio calls that transferred
    u32 readBytes; // bytes transferred by them
    u32 seeks;     // DVDSeekPrio and DVDSeekAsyncPrio calls
    u32 lastReadOffset;
    u32 lastReadLength;
    u32 waitingReads; // reads now waiting for the drive
};
void DVDTest_GetCounters(DVDTestCounters* out);
void DVDTest_ResetCounters();
// Points the disc at another folder and the output at another (null: none).
// Files already open stay open.
void DVDTest_SetRoots(const char* discRoot, const char* outputRoot);
