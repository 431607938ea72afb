// Packages: lists of files that some part of the game will need soon. A
// package loads all its files in the background, in disc order and in large
// merged reads; when the game then loads one of them the normal way, the
// load intercept hands over the bytes already in memory. A package may come
// with its own archive ("%s.bpk", registered while it is held). Requests go
// through a queue of QEPACKAGE_QUEUE_SIZE handles; one package loads at a
// time.
//
// List file "%s.pkg": lines separated by CR or LF; leading blanks and tabs
// are skipped, a leading '+' marks the file for temporary memory, trailing
// blanks are cut. Empty lines, repeated names (ignoring case) and names no
// archive holds are left out.
//
// Developer switches: "disablePackages" (every package is empty),
// "outputOrder" and "outputPackages" (merged reads off; with the latter a
// package only records the files loaded while it is held and writes them
// out as a new list when freed).
//
// Main thread only; reads run on the file job thread.
#pragma once

#include "platform/types.h"

enum {
    QEPACKAGE_QUEUE_SIZE = 8,
    QEPACKAGE_MAX_ENTRIES = 1024,
    QEPACKAGE_NAME_LENGTH = 32,
    QEPACKAGE_LIST_LENGTH = 256, // a dynamic list keeps at most 255 characters
    QEPACKAGE_RECORD_NAME_LENGTH = 34,
    QEPACKAGE_MERGE_SPAN = 0x80000, // a merged read covers at most 512 KB
    QEPACKAGE_MERGE_GAP = 0x10000,  // and skips gaps of at most 64 KB
    QEPACKAGE_FIRST_HANDLE = 10000,
};

struct QEPackageEntry {
    const char* name; // into the list text
    s32 offset;       // on the disc when the latest archive supplies it, else -1
    s32 size;
    u8* data;         // size + 1 bytes, null before loading and after delivery
    u8 bTemp;         // load into a temporary block of the main heap
};

void QEPackage_InitModule();
// Frees the held package and the queue, removes the intercept (tests).
void QEPackage_DeInitModule();
void QEPackage_UseQ();
// Appends a request; returns its handle. The second argument is not used.
int QEPackage_QLoad(const char* name, int unused);
int QEPackage_QLoadDynamic(const char* fileList, int unused, const char* label);
bool QEPackage_QIsLoaded(int handle, float* progress, int* bytes);
void QEPackage_QCancel(int handle);
// True when output files (a recorded list and its report) were written.
bool QEPackage_QFree(int handle);
// Advances the loader; called every frame and in loops that wait for a
// package.
void QEPackage_Update();
// A blocking load: queues the package and runs the loader until it is in
// (with a note after 5 s; packages are waited for without a limit).
// Returns the handle, to be freed with QEPackage_QFree.
int QEPackage_QLoadNow(const char* name);

// Internal operations, also used by tests.
void QEPackage_Load(const char* name, bool bAsync);
void QEPackage_LoadDynamic(const char* fileList, bool bAsync, const char* label);
void QEPackage_LoadInternal(bool bAsync);
bool QEPackage_IsLoaded(float* progress, int* bytes);
void QEPackage_Cancel();
bool QEPackage_Free();
void* PackageIntercept(const char* name, int* outSize, void* buffer, int bufferSize, int* reserved);

// What tests look at.
struct QEPackageStats {
    int packageState; // 0 idle, 1 preparing, 2 loading, 3 loaded
    int asyncState;
    int entryCount;
    int entriesLoaded;
    int misses;       // intercept calls that did not deliver
    int mergedReads;  // transfers that covered more than one file
    int singleReads;
    int activeHandle;
    bool bLowMemory;
    const char* binaryPackageName;
};
void QEPackage_GetStats(QEPackageStats* out);
const QEPackageEntry* QEPackage_GetEntry(int index);
