// The archive file system. Every game file is read out of archives (.rkv):
// one disc file holding a sorted table of named entries and their data. The
// engine registers "Data_GC.rkv" at start-up, the game "Media_GC.rkv";
// packages register their own archives, which are entries of a registered
// archive and are read in place. Lookup goes over all registered archives,
// asks an installed load intercept first (the package cache) and reads the
// entry through the file job thread.
//
// The module also records the order in which files are first touched and can
// write it out as "order.txt" (an output file), so that the archives can be
// rebuilt in play order.
//
// Archive layout (all numbers little-endian): a 128-byte header with
// entryCount at 4, nameBytes at 8, tocOffset at 20 and tocBytes at 24; at
// tocOffset entryCount records of 20 bytes {nameOffset, unused, size,
// offset, key}, sorted by name with Str_CompareIgnoreCase, then the name
// table. Registration checks the table against the archive's bytes: a table
// or data outside the archive, a name that is not terminated inside the name
// table, or records out of order fail the registration with a message.
//
// Main thread only; transfers run on the file job thread.
#pragma once

#include "platform/types.h"

enum {
    RKV_HEADER_SIZE = 128,
    RKV_RECORD_SIZE = 20,
    RKV_MAX_ARCHIVES = 8,
    RKV_PATH_LENGTH = 64,
    RKV_NAME_LENGTH = 32,
};

// One entry of a registered archive (names live behind the entries).
struct RkvFileEntry {
    const char* name;
    s32 size;
    u32 offset;   // of the data in the archive's disc file
    u32 reserved; // 0
    s16 orderId;  // 0 never touched, -1 asked for by FileSys_Exists only, else the rank of its first use
    u8 language;  // 0; 1 an English file whose variants were found; 2-9 a variant
    u32 key;      // equal name, size and key: the same data
};

// A registered archive.
struct RkvTOC {
    char path[RKV_PATH_LENGTH]; // the disc file that holds it
    char name[RKV_NAME_LENGTH];
    s32 handle;      // synchronous file handle, -1 when none
    s32 count;       // entries, -1 before the table is read
    RkvFileEntry* entries;
    s32 asyncHandle; // the cached asynchronous handle, -1 when none
    u8 bAsyncHandleFree;
};

// The load intercept: a non-null result is the loaded file. bufferSize is
// what the caller's buffer holds (the intercept must not copy more); reserved
// is set to 2 when the intercept delivered.
typedef void* (*FileSysLoadInterceptHandler)(const char* name, int* outSize, void* buffer, int bufferSize,
                                             int* reserved);

void FileSys_InitModule();
// Deregisters every archive and removes the intercept (tests).
void FileSys_DeInitModule();

// Registers an archive: an entry of a registered archive (read in place) or
// a disc file. Without bAsync it waits and returns true when the archive was
// registered; with bAsync it returns true at once and the caller polls
// FileSys_GetAsyncRegistrationStatus. Only one registration runs at a time;
// a ninth archive, or a name longer than the fixed fields, fails.
bool FileSys_RegisterArchive(const char* name, bool bAsync);
// 0 running, 1 finished (registered), -1 failed, 2 no registration running.
int FileSys_GetAsyncRegistrationStatus();
bool FileSys_DeregisterArchive(const char* name);
void FileSys_Update();

// Returns the previous handler.
FileSysLoadInterceptHandler FileSys_SetLoadInterceptHandler(FileSysLoadInterceptHandler handler);

bool FileSys_Exists(const char* name, int* outSize);
// Without a buffer the data come in a new block of (size + 32) rounded down
// to 32 bytes with a zero byte after the data: a temporary block of the main
// heap for names matching gpTempMemFilePatterns, else from the current heap
// (the general allocator when none). With a buffer, bufferSize is what it
// holds (negative: the entry's size); a file larger than that is not loaded
// (null). Null when no archive holds the name.
void* FileSys_Load(const char* name, int* outSize, void* buffer, int bufferSize);
// A file handle positioned at the entry's data, or -1.
int FileSys_Open(const char* name, int* outSize, bool bAsync);
void FileSys_Close(int handle);
// The entry's offset when the most recently registered archive supplies it,
// else -1.
int FileSys_GetOffset(const char* name);
// Writes an output file; 0, or -1 when it cannot be opened.
int FileSys_Save(const char* name, bool bAppend, void* data, int size);
// Writes "order.txt" (an output file).
void FileSys_OutputFileOrder();
void FileSys_SetOrder(RkvFileEntry* entry);

// Lookup over all archives: the entry, or null; outArchive gets the index of
// the archive that supplied it.
RkvFileEntry* FileSys_FindBestEntry(const char* name, int* outArchive);
int FileSys_GetArchiveCount();
RkvTOC* FileSys_GetArchive(int index);

// "*.gsb;*.qsm": files that always load into temporary blocks.
extern const char* gpTempMemFilePatterns;

// Checks an archive's table (header fields already read, table bytes in
// toc) against an archive of archiveLength bytes. Returns null when it is
// sound, else a message naming the fault. Used by registration and fuzzing.
const char* FileSys_CheckTable(u32 entryCount, u32 nameBytes, u32 tocOffset, u32 tocBytes, const u8* toc,
                               u32 archiveLength);
