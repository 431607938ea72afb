// Packages: the request queue, the background loader with merged reads, the
// load intercept and the recording of package lists.
#include "engine/core/files/QEPackage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/FileSysInternal.h"
#include "engine/core/Idle_GC.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "platform/os.h"
#include "platform/vi.h"

namespace {

// Loads the files named in a list ahead of use, in small steps from the main thread, and hands
// their buffers over when the game asks for them by name. A request enters the queue, ProcessQueue
// starts it once no other request is active, and QEPackage_Update drives the state machine in Step
// until the entries are through. All of this works on the one shared record pkg, so a package has
// to be freed before the next is loaded. A request stays active after its files are in;
// QEPackage_QFree releases it and starts the next one.
enum PackageState { PKG_IDLE = 0, PKG_PREPARING = 1, PKG_LOADING = 2, PKG_LOADED = 3 };

// A read is started in one state and its result taken in the next, so QEPackage_Update can return
// between the two while the file job runs. After the list is split, the loader goes round from
// ASYNC_NEXT_ENTRY through a single or a merged pair of states until no entry remains.
enum AsyncState {
    ASYNC_IDLE = 0,
    ASYNC_ARCHIVE = 1,
    ASYNC_OPEN_LIST = 2,
    ASYNC_READ_LIST = 3,
    ASYNC_FINISH_LIST = 4,
    ASYNC_NEXT_ENTRY = 5,
    ASYNC_SINGLE_READ = 6,
    ASYNC_SINGLE_DONE = 7,
    ASYNC_MERGED_READ = 8,
    ASYNC_MERGED_DONE = 9,
};

const OSTime kIdleStarvedTicks = 40500000; // one second

struct Package {
    char packageName[QEPACKAGE_NAME_LENGTH + 4]; // "%s.pkg" of a name of up to 31 characters
    char binaryPackageName[QEPACKAGE_NAME_LENGTH + 4];
    // The entry names point into this text, so it has to live as long as the entries do.
    char* listText;
    int listSize;
    QEPackageEntry entries[QEPACKAGE_MAX_ENTRIES];
    int nmbrEntries;
    // Also the index of the entry to load next. Entries below it are finished, whether their read
    // succeeded or not.
    int nmbrEntriesLoaded;
    int totalBytesInPackage;
    int totalBytesLoaded;
    int packageState;
    bool packageCancelled;
    int asyncState;
    // Heap and override are taken when the load starts and put back around later steps, so buffers
    // don't depend on who happens to call QEPackage_Update.
    QEHeap* heap;
    bool bTempOverride;
    // The four chunk values describe the run picked by ChooseRun and hold from there until
    // ASYNC_MERGED_DONE.
    int nFilesInChunk;
    int chunkLength;
    int chunkBaseOffset;
    int chunkSpan;
    u8* chunkBuffer;
    // Set when the merge buffer could not be had; the rest of the package is then read file by
    // file.
    bool lowMemory;
    int listHandle;
    int entryHandle;
    // Non-null only while a package is recording; PackageIntercept and QEPackage_Free test it for
    // that.
    char (*recorded)[QEPACKAGE_RECORD_NAME_LENGTH];
    int nRecorded;
    bool bRecordFull;
    int misses;
    int mergedReads;
    int singleReads;
};

struct QueueRecord {
    int handle;
    char name[QEPACKAGE_NAME_LENGTH];
    char fileList[QEPACKAGE_LIST_LENGTH];
    QEHeap* heap;
    bool bTempOverride;
    bool bCancelled;
};

Package pkg;
QueueRecord queue[QEPACKAGE_QUEUE_SIZE];
int queueCount = 0;
bool queueAllocated = false;
int nextHandle = QEPACKAGE_FIRST_HANDLE;
// 0 means that no request is active. Otherwise it keeps its value from the start of the load until
// QEPackage_QFree, also after the last file is in.
int activeHandle = 0;
FileSysLoadInterceptHandler previousIntercept = nullptr;
bool bDisablePackages = false;
bool bOutputOrder = false;
bool bOutputPackages = false;
BOOL lastResetState = FALSE;

// Zero stands for PKG_IDLE and ASYNC_IDLE, while file handles need -1 for "not open". Nothing is
// freed here: pointers still held in pkg are lost, so QEPackage_Free releases them first.
void ResetPackage() {
    memset(&pkg, 0, sizeof(pkg));
    pkg.listHandle = -1;
    pkg.entryHandle = -1;
}

// Both switches depend on files being taken in list order, so LoadInternal skips the sort by
// offset as well when this is true.
bool MergedReadsOff() { return bOutputOrder || bOutputPackages; }

// Splits the list text (in place) into entries.
void SplitList() {
    char* p = pkg.listText;
    char* end = pkg.listText + pkg.listSize;
    while (p < end) {
        char* line = p;
        while (p < end && *p != '\r' && *p != '\n') {
            p++;
        }
        char* lineEnd = p;
        // Only one separator is consumed. With CR LF the second one yields an empty line, which is
        // dropped below.
        if (p < end) {
            *p++ = 0;
        }
        while (line < lineEnd && (*line == ' ' || *line == '\t')) {
            line++;
        }
        bool bTemp = false;
        if (line < lineEnd && *line == '+') {
            bTemp = true;
            line++;
        }
        // Cuts from the end and then writes the terminator at the new end. For a last line without
        // a separator that is the extra byte allocated behind listSize.
        while (lineEnd > line && (lineEnd[-1] == ' ' || lineEnd[-1] == '\t')) {
            lineEnd--;
        }
        *lineEnd = 0;
        if (line == lineEnd) {
            continue;
        }
        // The first mention of a name wins, including its '+' mark; a second buffer for the same
        // file would never be found by the intercept.
        bool bRepeated = false;
        for (int i = 0; i < pkg.nmbrEntries && !bRepeated; i++) {
            bRepeated = Str_CompareIgnoreCase(pkg.entries[i].name, line) == 0;
        }
        int size = 0;
        if (bRepeated || !FileSys_Exists(line, &size)) {
            continue;
        }
        if (pkg.nmbrEntries >= QEPACKAGE_MAX_ENTRIES) {
            OSReport("QEPackage: \"%s\" lists more than %d files; \"%s\" and later ones are left out\n",
                     pkg.packageName, QEPACKAGE_MAX_ENTRIES, line);
            break;
        }
        QEPackageEntry& e = pkg.entries[pkg.nmbrEntries++];
        e.name = line;
        e.size = size;
        e.offset = FileSys_GetOffset(line);
        e.data = nullptr;
        // A file goes to temporary memory by its '+' or by matching the global patterns, even if
        // the list doesn't mark it.
        e.bTemp = bTemp || Util_WildcardPatternMatch(line, gpTempMemFilePatterns);
        pkg.totalBytesInPackage += size;
    }
}

// Returns the buffer an entry already has, so a run that falls back from merged to single reads
// keeps what it was given. The extra byte holds a zero, which lets text files be used as strings.
u8* GiveBuffer(QEPackageEntry& e) {
    if (!e.data) {
        e.data = (u8*)(e.bTemp ? filesys::AllocTemp(e.size + 1, false) : filesys::AllocCurrent(e.size + 1));
        e.data[e.size] = 0;
    }
    return e.data;
}

// Null in data is what tells the intercept that this entry has nothing to deliver.
void DropBuffer(QEPackageEntry& e) {
    filesys::FreeBlock(e.data);
    e.data = nullptr;
}

// Moves past count entries from nmbrEntriesLoaded on. Sizes of failed entries are added too, so
// the progress still reaches 1.0 when some files could not be read.
void FinishEntries(int count) {
    for (int i = 0; i < count; i++) {
        pkg.totalBytesLoaded += pkg.entries[pkg.nmbrEntriesLoaded].size;
        pkg.nmbrEntriesLoaded++;
    }
    if (pkg.nmbrEntriesLoaded >= pkg.nmbrEntries) {
        pkg.asyncState = ASYNC_IDLE;
        pkg.packageState = PKG_LOADED;
        pkg.lowMemory = false;
    } else {
        pkg.asyncState = ASYNC_NEXT_ENTRY;
    }
}

// Chooses the run of entries that one transfer can cover, from the next
// entry on; 0 when a merged read does not pay.
int ChooseRun() {
    // Example: entries at 1000 (500 bytes), 1200 (100 bytes) and 1600 (400 bytes) end at 1500,
    // 1300 and 2000. The run takes all three, with base 1000, span 1000 and a chunkLength of 1024
    // after rounding up to 32. This relies on the entries being sorted by offset.
    int first = pkg.nmbrEntriesLoaded;
    const QEPackageEntry& head = pkg.entries[first];
    int end = head.offset;
    int k = first;
    for (; k < pkg.nmbrEntries; k++) {
        const QEPackageEntry& e = pkg.entries[k];
        // A head without a disc offset ends the loop at once and gives 0, so such files are read
        // singly.
        if (e.offset < 0) {
            break;
        }
        s64 entryEnd = (s64)e.offset + e.size;
        // Measured from the start of the head, so a first file above the limit gives an empty run
        // and is read singly as well.
        if (entryEnd - head.offset > QEPACKAGE_MERGE_SPAN) {
            break;
        }
        // The gap counts from the furthest end so far: with end at 1500, an entry at 67036 still
        // joins and one at 67037 does not.
        if (k > first && (s64)e.offset - end > QEPACKAGE_MERGE_GAP) {
            break;
        }
        // Entries may share data; the run reaches to the furthest end.
        if (entryEnd > end) {
            end = (int)entryEnd;
        }
    }
    int taken = k - first;
    int span = taken > 0 ? end - head.offset : 0;
    // With a registered package archive even one file goes through the merge buffer; otherwise at
    // least three are needed.
    if (span > 0 && (pkg.binaryPackageName[0] || taken > 2)) {
        pkg.nFilesInChunk = taken;
        pkg.chunkBaseOffset = head.offset;
        pkg.chunkSpan = span;
        pkg.chunkLength = (span + 31) & ~31;
        return taken;
    }
    return 0;
}

// Runs one state and returns. QEPackage_Update calls it only while no file read is busy, which is
// why the states after a File_Read can fetch the result directly.
void Step() {
    switch (pkg.asyncState) {
    case ASYNC_ARCHIVE: {
        // Registration was started under the temporary memory override in QEPackage_Load, and the
        // polling runs under it too.
        QEHeap::ActivateTempMemOverride();
        int status = FileSys_GetAsyncRegistrationStatus();
        QEHeap::DeactivateTempMemOverride();
        if (status == 0) {
            break;
        }
        // Status 0 stays in this state and asks again. On -1 the name is cleared, so the package
        // goes on without its archive and there is nothing to deregister later.
        if (status == -1) {
            pkg.binaryPackageName[0] = 0;
        }
        pkg.asyncState = ASYNC_OPEN_LIST;
        break;
    }
    case ASYNC_OPEN_LIST: {
        int size = 0;
        pkg.listHandle = FileSys_Open(pkg.packageName, &size, true);
        // listText was sized from FileSys_Exists before the archive was registered. A list of
        // another size would not fit that buffer, so the package becomes an empty one instead.
        if (pkg.listHandle < 0 || size != pkg.listSize) {
            FileSys_Close(pkg.listHandle);
            pkg.listHandle = -1;
            pkg.listSize = 0;
            pkg.listText[0] = 0;
            QEPackage_LoadInternal(true);
            break;
        }
        pkg.asyncState = ASYNC_READ_LIST;
        break;
    }
    case ASYNC_READ_LIST:
        File_Read(pkg.listHandle, pkg.listText, pkg.listSize, pkg.listSize + 1);
        pkg.asyncState = ASYNC_FINISH_LIST;
        break;
    case ASYNC_FINISH_LIST:
        // A short read empties the list rather than splitting half a text; LoadInternal then ends
        // with no entries and PKG_LOADED.
        if (File_GetResult(pkg.listHandle) != pkg.listSize) {
            pkg.listSize = 0;
        }
        FileSys_Close(pkg.listHandle);
        pkg.listHandle = -1;
        pkg.listText[pkg.listSize] = 0;
        QEPackage_LoadInternal(true);
        break;
    case ASYNC_NEXT_ENTRY: {
        // Cancelling takes effect here, between transfers, when no entry is open and no read is
        // writing into a buffer. Counting all entries as loaded makes QEPackage_IsLoaded return
        // true, while the byte count stays where it was.
        if (pkg.packageCancelled) {
            pkg.nmbrEntriesLoaded = pkg.nmbrEntries;
            pkg.asyncState = ASYNC_IDLE;
            break;
        }
        QEPackageEntry& e = pkg.entries[pkg.nmbrEntriesLoaded];
        int size = 0;
        pkg.entryHandle = FileSys_Open(e.name, &size, true);
        // The entry keeps its null data, so a later load of this name is answered as a miss.
        if (pkg.entryHandle < 0) {
            FinishEntries(1);
            break;
        }
        if (!MergedReadsOff() && !pkg.lowMemory && ChooseRun() > 0) {
            pkg.asyncState = ASYNC_MERGED_READ;
        } else {
            pkg.asyncState = ASYNC_SINGLE_READ;
        }
        break;
    }
    case ASYNC_SINGLE_READ: {
        QEPackageEntry& e = pkg.entries[pkg.nmbrEntriesLoaded];
        GiveBuffer(e);
        // An empty file gets its one-byte buffer but no read, and ASYNC_SINGLE_DONE skips the
        // result check to match.
        if (e.size > 0) {
            File_Read(pkg.entryHandle, e.data, e.size, e.size + 1);
        }
        pkg.singleReads++;
        pkg.asyncState = ASYNC_SINGLE_DONE;
        break;
    }
    case ASYNC_SINGLE_DONE: {
        QEPackageEntry& e = pkg.entries[pkg.nmbrEntriesLoaded];
        if (e.size > 0 && File_GetResult(pkg.entryHandle) != e.size) {
            // The game will read it from the disc.
            DropBuffer(e);
        }
        FileSys_Close(pkg.entryHandle);
        pkg.entryHandle = -1;
        FinishEntries(1);
        break;
    }
    case ASYNC_MERGED_READ: {
        // The final buffers are allocated before the merge buffer, so when memory runs short it is
        // the merging that gives way and not the files.
        for (int i = 0; i < pkg.nFilesInChunk; i++) {
            GiveBuffer(pkg.entries[pkg.nmbrEntriesLoaded + i]);
        }
        pkg.chunkBuffer = (u8*)filesys::AllocTemp(pkg.chunkLength + 8192, true);
        // The head's handle is still open and its buffer is in place, so the single read can take
        // over directly. The other entries of the run keep their buffers for their own turn.
        if (!pkg.chunkBuffer) {
            pkg.lowMemory = true;
            pkg.asyncState = ASYNC_SINGLE_READ;
            break;
        }
        // The read goes through the head's handle but covers the whole span, gaps and following
        // files included.
        File_Read(pkg.entryHandle, pkg.chunkBuffer, pkg.chunkSpan, pkg.chunkLength + 8192);
        pkg.mergedReads++;
        pkg.asyncState = ASYNC_MERGED_DONE;
        break;
    }
    case ASYNC_MERGED_DONE: {
        bool bGood = File_GetResult(pkg.entryHandle) == pkg.chunkSpan;
        for (int i = 0; i < pkg.nFilesInChunk; i++) {
            QEPackageEntry& e = pkg.entries[pkg.nmbrEntriesLoaded + i];
            if (bGood) {
                // Offsets on the disc become positions in the chunk by subtracting the base: with
                // base 1000, the file at 1600 starts at byte 600. Files that share data each get
                // their own copy.
                memcpy(e.data, pkg.chunkBuffer + (e.offset - pkg.chunkBaseOffset), (size_t)e.size);
                e.data[e.size] = 0;
            } else {
                // One failed transfer costs the whole run its buffers, since it isn't known which
                // files arrived whole.
                DropBuffer(e);
            }
        }
        filesys::FreeBlock(pkg.chunkBuffer);
        pkg.chunkBuffer = nullptr;
        FileSys_Close(pkg.entryHandle);
        pkg.entryHandle = -1;
        FinishEntries(pkg.nFilesInChunk);
        break;
    }
    default: pkg.asyncState = ASYNC_IDLE; break;
    }
}

// Makes a heap and an override state current for one block and restores both in reverse order. A
// null heap is neither pushed nor popped, which keeps the two calls paired.
struct HeapScope {
    QEHeap* heap;
    bool bOverride;
    HeapScope(QEHeap* h, bool bTemp) : heap(h), bOverride(QEHeap::IsTempMemOverrideActive()) {
        if (heap) {
            heap->Push();
        }
        QEHeap::SetTempMemOverrideStatus(bTemp);
    }
    ~HeapScope() {
        QEHeap::SetTempMemOverrideStatus(bOverride);
        if (heap) {
            QEHeap::Pop();
        }
    }
};

// Starts the oldest request that isn't cancelled, unless one is active. The record stays in the
// queue while its package is held; cancelled records are passed over but keep their slot until
// freed.
void ProcessQueue() {
    if (activeHandle != 0) {
        return;
    }
    for (int i = 0; i < queueCount; i++) {
        QueueRecord& r = queue[i];
        if (r.bCancelled) {
            continue;
        }
        activeHandle = r.handle;
        // QEPackage_Load and QEPackage_LoadDynamic pick up the current heap and override, so those
        // of the requester have to be in place before the call.
        HeapScope scope(r.heap, r.bTempOverride);
        if (r.fileList[0]) {
            QEPackage_LoadDynamic(r.fileList, true, r.name);
        } else {
            QEPackage_Load(r.name, true);
        }
        return;
    }
}

int FindRequest(int handle) {
    for (int i = 0; i < queueCount; i++) {
        if (queue[i].handle == handle) {
            return i;
        }
    }
    return -1;
}

// Returns 0 when the queue is full. QEPackage_QIsLoaded reports 0 as loaded, so a caller that
// waits on it doesn't hang.
int AppendRequest(const char* name, const char* fileList) {
    QEPackage_UseQ();
    if (queueCount >= QEPACKAGE_QUEUE_SIZE) {
        OSReport("QEPackage: more than %d package requests; \"%s\" is not queued\n", QEPACKAGE_QUEUE_SIZE,
                 name ? name : "<Dynamic>");
        return 0;
    }
    QueueRecord& r = queue[queueCount++];
    memset(&r, 0, sizeof(r));
    r.handle = nextHandle++;
    // 0 means "no request" throughout the queue code and must not be given out.
    if (nextHandle == 0) {
        nextHandle = 1;
    }
    snprintf(r.name, sizeof(r.name), "%s", name ? name : "<Dynamic>");
    if (fileList) {
        snprintf(r.fileList, sizeof(r.fileList), "%s", fileList);
    }
    // The load may start much later, from within somebody else's QEPackage_QFree, so the
    // requester's heap is noted now.
    r.heap = QEHeap::Current();
    r.bTempOverride = QEHeap::IsTempMemOverrideActive();
    int handle = r.handle;
    ProcessQueue();
    return handle;
}

// Writes the recorded list and its report under the output prefix.
bool WriteRecording() {
    int listBytes = 1;
    int reportBytes = 64;
    for (int i = 0; i < pkg.nRecorded; i++) {
        listBytes += (int)strlen(pkg.recorded[i]) + 2;
        reportBytes += (int)strlen(pkg.recorded[i]) + 32;
    }
    char* list = (char*)malloc((size_t)listBytes);
    char* report = (char*)malloc((size_t)reportBytes);
    int l = 0, r = 0;
    int total = 0, tempTotal = 0;
    for (int i = 0; i < pkg.nRecorded; i++) {
        const char* name = pkg.recorded[i];
        l += snprintf(list + l, (size_t)(listBytes - l), "%s\r\n", name);
        // The '+' put there by PackageIntercept stays in the list, where SplitList reads it back,
        // but has to come off before the file is looked up.
        bool bTemp = name[0] == '+';
        const char* bare = bTemp ? name + 1 : name;
        int size = 0;
        FileSys_Exists(bare, &size);
        (bTemp ? tempTotal : total) += size;
        r += snprintf(report + r, (size_t)(reportBytes - r), "[%-6d] %s %s\r\n", size, bare, bTemp ? "[TEMP]" : "");
    }
    list[l] = 0;
    r += snprintf(report + r, (size_t)(reportBytes - r), "Total %d, TempTotal %d", total, tempTotal);
    report[r] = 0;
    bool bWritten = FileSys_Save(pkg.packageName, false, list, l + 1) == 0;
    // The save stands before bWritten in the condition so that the report is written even if the
    // list failed.
    bWritten = FileSys_Save(Str_Printf("%s.txt", pkg.packageName), false, report, r + 1) == 0 && bWritten;
    free(list);
    free(report);
    return bWritten;
}

void DeregisterPackageArchive() {
    // Clearing the name makes a second call do nothing, so QEPackage_Free can call this in the
    // idle case too.
    if (pkg.binaryPackageName[0]) {
        FileSys_DeregisterArchive(Str_GetFilenameFromPath(pkg.binaryPackageName));
        pkg.binaryPackageName[0] = 0;
    }
}

} // namespace

// ------------------------------------------------------------------ module

void QEPackage_InitModule() {
    ResetPackage();
    previousIntercept = FileSys_SetLoadInterceptHandler(PackageIntercept);
    // Installed twice (tests), the intercept must not call itself.
    if (previousIntercept == PackageIntercept) {
        previousIntercept = nullptr;
    }
    bDisablePackages = System_GetCommandLineParameter("disablePackages", false) != nullptr;
    bOutputOrder = System_GetCommandLineParameter("outputOrder", false) != nullptr;
    bOutputPackages = System_GetCommandLineParameter("outputPackages", false) != nullptr;
    queueCount = 0;
    activeHandle = 0;
    nextHandle = QEPACKAGE_FIRST_HANDLE;
    lastResetState = OSGetResetButtonState() ? TRUE : FALSE;
    QEPackage_UseQ();
}

void QEPackage_DeInitModule() {
    // QEPackage_QFree starts the next waiting request, if there is one. The QEPackage_Free below
    // it releases that package, or one loaded without the queue, before the queue is emptied.
    if (activeHandle) {
        QEPackage_QFree(activeHandle);
    }
    QEPackage_Free();
    queueCount = 0;
    activeHandle = 0;
    FileSys_SetLoadInterceptHandler(previousIntercept);
    previousIntercept = nullptr;
}

// Clears the records once; later calls leave queued requests alone.
void QEPackage_UseQ() {
    if (!queueAllocated) {
        memset(queue, 0, sizeof(queue));
        queueAllocated = true;
    }
}

int QEPackage_QLoad(const char* name, int) { return AppendRequest(name, nullptr); }

int QEPackage_QLoadDynamic(const char* fileList, int, const char* label) {
    return AppendRequest(label ? label : "<Dynamic>", fileList ? fileList : "");
}

// For the active request this also advances the loader, so polling it is enough to finish a load.
// A waiting request reports false with zero progress; a cancelled one counts as done.
bool QEPackage_QIsLoaded(int handle, float* progress, int* bytes) {
    if (handle != 0 && handle == activeHandle) {
        return QEPackage_IsLoaded(progress, bytes);
    }
    if (progress) {
        *progress = 0.0f;
    }
    if (bytes) {
        *bytes = 0;
    }
    int i = FindRequest(handle);
    // A handle that is not queued has nothing left to load.
    return i < 0 || queue[i].bCancelled;
}

// Cancelling does not free anything: the handle still needs QEPackage_QFree to give back its slot.
void QEPackage_QCancel(int handle) {
    if (handle != 0 && handle == activeHandle) {
        QEPackage_Cancel();
        return;
    }
    int i = FindRequest(handle);
    if (i >= 0) {
        queue[i].bCancelled = true;
    }
}

bool QEPackage_QFree(int handle) {
    bool bWritten = false;
    if (handle != 0 && handle == activeHandle) {
        bWritten = QEPackage_Free();
        // Both this reset and the removal below have to come before ProcessQueue. With
        // activeHandle still set it would start nothing, and with the record still queued it would
        // load the same package again.
        activeHandle = 0;
    }
    int i = FindRequest(handle);
    if (i >= 0) {
        // Closes the gap by shifting, which keeps the order of requests: freeing 10000 from 10000,
        // 10001, 10002 leaves 10001 first, and it is started next.
        for (int k = i; k + 1 < queueCount; k++) {
            queue[k] = queue[k + 1];
        }
        queueCount--;
    }
    ProcessQueue();
    return bWritten;
}

// The request has to become active for the wait to end, so a package already held through the
// queue must be freed before this is called.
int QEPackage_QLoadNow(const char* name) {
    const int handle = QEPackage_QLoad(name, 0);
    const OSTime start = OSGetTime();
    bool bWarned = false;
    while (!QEPackage_QIsLoaded(handle, nullptr, nullptr)) {
        QEPackage_Update();
        if (!bWarned && OSGetTime() - start > OSSecondsToTicks(5)) {
            bWarned = true;
            OSReport("QEPackage: the package \"%s\" has been loading for 5 s\n", name);
        }
        OSYieldThread();
    }
    return handle;
}

void QEPackage_Update() {
    // A long load keeps the main thread busy; the idle thread (reset button,
    // disc errors) must see a change of the reset button and run at least
    // once a second.
    BOOL bReset = OSGetResetButtonState() ? TRUE : FALSE;
    // The difference is cut to 32 bits, so it stays right when the tick counter wraps: from
    // 0xFFFFFFF0 to 0x10 gives 32. Waiting for the retrace blocks this thread and lets the idle
    // thread run.
    if (bReset != lastResetState || (OSTime)(u32)(OSGetTick() - gQELastIdleTime) > kIdleStarvedTicks) {
        lastResetState = bReset;
        VIWaitForRetrace();
    }
    if (pkg.asyncState == ASYNC_IDLE) {
        return;
    }
    HeapScope scope(pkg.heap, pkg.bTempOverride);
    // Several short steps can run in one call, up to the one that starts a read. Any busy file
    // read holds the loader back, not just its own.
    while (pkg.asyncState != ASYNC_IDLE && !File_IsAnyBusy()) {
        Step();
    }
}

// ------------------------------------------------------------ operations

void QEPackage_Load(const char* name, bool bAsync) {
    ResetPackage();
    pkg.heap = QEHeap::Current();
    pkg.bTempOverride = QEHeap::IsTempMemOverrideActive();
    // A name of 31 characters gives 35 with the extension and just fits the 36 bytes; one of 32 is
    // refused.
    if (!name || snprintf(pkg.packageName, sizeof(pkg.packageName), "%s.pkg", name) >= (int)sizeof(pkg.packageName)) {
        OSReport("QEPackage: the package name \"%s\" is too long\n", name ? name : "");
        pkg.packageName[0] = 0;
    }
    int size = 0;
    if (!bDisablePackages && pkg.packageName[0] && FileSys_Exists(pkg.packageName, &size) && size > 0) {
        char bpk[sizeof(pkg.binaryPackageName)];
        snprintf(bpk, sizeof(bpk), "%s.bpk", name);
        bool bArchive = false;
        if (FileSys_Exists(bpk, nullptr)) {
            QEHeap::ActivateTempMemOverride();
            bArchive = FileSys_RegisterArchive(bpk, true);
            QEHeap::DeactivateTempMemOverride();
            if (bArchive) {
                strcpy(pkg.binaryPackageName, bpk);
            }
        }
        pkg.listText = (char*)filesys::AllocTemp(size + 1, false);
        pkg.listText[0] = 0;
        pkg.listSize = size;
        // The list itself is read in the background, so this state keeps QEPackage_IsLoaded false
        // while there are no entries to count yet.
        pkg.packageState = PKG_PREPARING;
        pkg.asyncState = bArchive ? ASYNC_ARCHIVE : ASYNC_OPEN_LIST;
    } else {
        QEPackage_LoadInternal(bAsync);
    }
    if (!bAsync) {
        while (!QEPackage_IsLoaded(nullptr, nullptr)) {
        }
    }
}

// The text is already in memory, so it is split right here and the preparing states are skipped.
// There is no package archive, so merging needs runs of at least three files.
void QEPackage_LoadDynamic(const char* fileList, bool bAsync, const char* label) {
    ResetPackage();
    pkg.heap = QEHeap::Current();
    pkg.bTempOverride = QEHeap::IsTempMemOverrideActive();
    int size = fileList ? (int)strlen(fileList) : 0;
    pkg.listText = (char*)filesys::AllocTemp(size + 1, false);
    memcpy(pkg.listText, fileList ? fileList : "", (size_t)size);
    pkg.listText[size] = 0;
    pkg.listSize = size;
    snprintf(pkg.packageName, sizeof(pkg.packageName), "%s", label ? label : "<Dynamic>");
    QEPackage_LoadInternal(bAsync);
    if (!bAsync) {
        while (!QEPackage_IsLoaded(nullptr, nullptr)) {
        }
    }
}

// Turns listText into entries and sets the state the loader goes on from. It runs directly for
// dynamic and empty packages, and from Step once a list has been read; the parameter is not used.
void QEPackage_LoadInternal(bool) {
    pkg.nmbrEntries = 0;
    pkg.nmbrEntriesLoaded = 0;
    pkg.totalBytesInPackage = 0;
    pkg.totalBytesLoaded = 0;
    pkg.asyncState = ASYNC_IDLE;
    if (!bOutputPackages && pkg.listText) {
        SplitList();
    }
    if (!MergedReadsOff()) {
        // ChooseRun needs ascending offsets. Entries without one (-1) come first, and equal
        // offsets keep the order of the list.
        std::stable_sort(pkg.entries, pkg.entries + pkg.nmbrEntries,
                         [](const QEPackageEntry& a, const QEPackageEntry& b) { return a.offset < b.offset; });
    }
    if (pkg.nmbrEntries > 0) {
        pkg.asyncState = ASYNC_NEXT_ENTRY;
    }
    // While recording, the list was not split, so the package is loaded at once with no entries.
    // Being no longer idle, it lets PackageIntercept note the names.
    if (bOutputPackages) {
        pkg.recorded = (char(*)[QEPACKAGE_RECORD_NAME_LENGTH])filesys::AllocTemp(
            QEPACKAGE_MAX_ENTRIES * QEPACKAGE_RECORD_NAME_LENGTH, false);
        pkg.nRecorded = 0;
    }
    pkg.packageState = pkg.nmbrEntries > 0 ? PKG_LOADING : PKG_LOADED;
}

// Besides answering, this call drives the loader: loops that wait on it need no other call. With
// nothing held it returns true and full progress.
bool QEPackage_IsLoaded(float* progress, int* bytes) {
    if (pkg.packageState == PKG_IDLE) {
        if (progress) {
            *progress = 1.0f;
        }
        if (bytes) {
            *bytes = 0;
        }
        return true;
    }
    if (pkg.packageState == PKG_PREPARING) {
        if (progress) {
            *progress = 0.0f;
        }
        if (bytes) {
            *bytes = 0;
        }
        // Even if this update ends the preparation, the answer stays false until the next call
        // looks at the entries.
        QEPackage_Update();
        return false;
    }
    if (pkg.nmbrEntriesLoaded < pkg.nmbrEntries) {
        QEPackage_Update();
    }
    // By bytes and not by files: 300 of 1200 bytes give 0.25. A package of zero bytes reports 1.0.
    if (progress) {
        *progress = pkg.totalBytesInPackage > 0 ? (float)pkg.totalBytesLoaded / (float)pkg.totalBytesInPackage : 1.0f;
    }
    if (bytes) {
        *bytes = pkg.totalBytesLoaded;
    }
    // The entry in flight must also have landed.
    return pkg.nmbrEntriesLoaded >= pkg.nmbrEntries && pkg.asyncState == ASYNC_IDLE;
}

void QEPackage_Cancel() { pkg.packageCancelled = true; }

// Cancels and waits out a load in progress, then releases what the game did not collect. Returns
// true only when a recording was written.
bool QEPackage_Free() {
    if (pkg.packageState == PKG_IDLE) {
        DeregisterPackageArchive();
        return false;
    }
    bool bWritten = false;
    {
        HeapScope scope(pkg.heap, pkg.bTempOverride);
        if (pkg.asyncState != ASYNC_IDLE) {
            // A read in flight still writes into an entry or the merge buffer, so it has to land
            // before anything is freed.
            QEPackage_Cancel();
            while (!QEPackage_IsLoaded(nullptr, nullptr)) {
            }
        }
        for (int i = 0; i < pkg.nmbrEntries; i++) {
            DropBuffer(pkg.entries[i]);
        }
        if (pkg.recorded) {
            // A cancelled recording is thrown away, and the plain "<Dynamic>" label gives no file
            // name to save under.
            if (!pkg.packageCancelled && Str_CompareIgnoreCase(pkg.packageName, "<Dynamic>") != 0) {
                bWritten = WriteRecording();
            }
            filesys::FreeBlock(pkg.recorded);
            pkg.recorded = nullptr;
        }
        DeregisterPackageArchive();
        filesys::FreeBlock(pkg.listText);
        pkg.listText = nullptr;
    }
    ResetPackage();
    return bWritten;
}

// Called with the name of a file being loaded; null means that it is not supplied from here. Each
// entry delivers once: afterwards its data is null and a second load of the same name counts as a
// miss.
void* PackageIntercept(const char* name, int* outSize, void* buffer, int bufferSize, int* reserved) {
    if (pkg.packageState == PKG_IDLE) {
        return previousIntercept ? previousIntercept(name, outSize, buffer, bufferSize, reserved) : nullptr;
    }
    if (pkg.recorded && !pkg.bRecordFull) {
        const char* prefix = QEHeap::IsTempMemOverrideActive() ? "+" : "";
        if (pkg.nRecorded >= QEPACKAGE_MAX_ENTRIES) {
            OSReport("QEPackage: more than %d loads recorded; later ones are not\n", QEPACKAGE_MAX_ENTRIES);
            // Keeps the message above from being repeated for each further load.
            pkg.bRecordFull = true;
        } else if (strlen(prefix) + strlen(name) >= QEPACKAGE_RECORD_NAME_LENGTH) {
            OSReport("QEPackage: \"%s\" is too long to record\n", name);
        } else {
            snprintf(pkg.recorded[pkg.nRecorded++], QEPACKAGE_RECORD_NAME_LENGTH, "%s%s", prefix, name);
        }
    }
    for (int i = 0; i < pkg.nmbrEntries; i++) {
        QEPackageEntry& e = pkg.entries[i];
        if (Str_CompareIgnoreCase(e.name, name) != 0) {
            continue;
        }
        // A listed name without data returns null straight away; previousIntercept is asked only
        // for names outside the list.
        if (!e.data) {
            pkg.misses++;
            return nullptr;
        }
        void* result;
        if (buffer) {
            // Never more than the caller's buffer holds: such a load goes to
            // the disc, which refuses it the same way.
            if (e.size > bufferSize) {
                pkg.misses++;
                return nullptr;
            }
            memcpy(buffer, e.data, (size_t)e.size);
            DropBuffer(e);
            result = buffer;
        } else {
            // Without a caller's buffer the block itself changes hands. Clearing data keeps
            // QEPackage_Free from releasing memory that now belongs to the caller.
            result = e.data;
            e.data = nullptr;
        }
        if (outSize) {
            *outSize = e.size;
        }
        if (reserved) {
            *reserved = 2;
        }
        return result;
    }
    pkg.misses++;
    return previousIntercept ? previousIntercept(name, outSize, buffer, bufferSize, reserved) : nullptr;
}

void QEPackage_GetStats(QEPackageStats* out) {
    out->packageState = pkg.packageState;
    out->asyncState = pkg.asyncState;
    out->entryCount = pkg.nmbrEntries;
    out->entriesLoaded = pkg.nmbrEntriesLoaded;
    out->misses = pkg.misses;
    out->mergedReads = pkg.mergedReads;
    out->singleReads = pkg.singleReads;
    out->activeHandle = activeHandle;
    out->bLowMemory = pkg.lowMemory;
    // Points into pkg and is not a copy, so the text changes when the archive is dropped or
    // another package is loaded.
    out->binaryPackageName = pkg.binaryPackageName;
}

// The entry is valid until the package is freed or replaced; an index out of range gives null.
const QEPackageEntry* QEPackage_GetEntry(int index) {
    return index >= 0 && index < pkg.nmbrEntries ? &pkg.entries[index] : nullptr;
}
