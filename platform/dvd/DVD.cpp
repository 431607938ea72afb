// The disc as a read-only host folder, the optional output folder, and the
// scripted drive.
#include "platform/dvd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/os/Internal.h"

namespace {

struct HostFile {
    int fd = -1;
    std::string outputPath; // an output file: its host path, for messages
};

std::mutex& gMx = *new std::mutex; // never destroyed: workers may use it at exit
std::condition_variable& gDriveCv = *new std::condition_variable;
std::string gDiscRoot;
std::string gOutputRoot;
bool gHasOutput = false;
BOOL gAutoFatal = FALSE;
s32 gScriptedState = DVD_STATE_END;
// Drive states the pad script set while the one before had not been
// reported yet: each waits until a drive-status read has reported the one
// before it. A state that lasts a field (the "busy" that ends a drive error)
// is seen by the idle thread even when it misses that field, as it can on
// the real clock.
std::deque<s32>& gHeldStates = *new std::deque<s32>;
bool gStateReported = true;
BOOL gDiskCheck = TRUE;
u64 gDriveSerial = 0; // counts changes to a usable drive
int gWaitingWorkerReads = 0;
int gTransfers = 0;
DVDTestCounters gCounters;
std::map<std::string, s32>& gEntryNumbers = *new std::map<std::string, s32>;

bool StateBlocks(s32 s) {
    return s == DVD_STATE_NO_DISK || s == DVD_STATE_COVER_OPEN || s == DVD_STATE_WRONG_DISK || s == DVD_STATE_RETRY;
}

int FoldChar(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool EqualIgnoreCase(const char* a, const char* b) {
    while (*a && FoldChar((u8)*a) == FoldChar((u8)*b)) {
        a++;
        b++;
    }
    return *a == 0 && *b == 0;
}

// Splits a disc name into components: '\\' and '/' separate, a leading
// separator means the root, "." is skipped. False for names that would leave
// the root (".."), name a drive (':'), or name nothing.
bool SplitName(const char* name, std::string parts[], int maxParts, int* count) {
    *count = 0;
    if (!name || !*name || strchr(name, ':')) {
        return false;
    }
    std::string part;
    for (const char* p = name;; p++) {
        char c = *p;
        if (c == '/' || c == '\\' || c == 0) {
            if (part == "..") {
                return false;
            }
            if (!part.empty() && part != ".") {
                if (*count == maxParts) {
                    return false;
                }
                parts[(*count)++] = part;
            }
            part.clear();
            if (c == 0) {
                break;
            }
        } else {
            part += c;
        }
    }
    return *count > 0;
}

// The host name of one component inside dir: an exact match first, else the
// first entry equal ignoring case. Empty when there is none.
std::string FindInDir(const std::string& dir, const std::string& part) {
    struct stat st;
    std::string exact = dir + "/" + part;
    if (lstat(exact.c_str(), &st) == 0) {
        return part;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) {
        return std::string();
    }
    std::string found;
    while (dirent* e = readdir(d)) {
        if (EqualIgnoreCase(e->d_name, part.c_str())) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

enum { MAX_PARTS = 16 };

// Resolves a name inside root. With bCreate, missing folders on the way are
// made and a missing last component gives its name as given.
bool Resolve(const std::string& root, const char* name, bool bCreate, std::string* out) {
    std::string parts[MAX_PARTS];
    int n = 0;
    if (root.empty() || !SplitName(name, parts, MAX_PARTS, &n)) {
        return false;
    }
    std::string path = root;
    for (int i = 0; i < n; i++) {
        std::string host = FindInDir(path, parts[i]);
        bool bLast = i == n - 1;
        if (host.empty()) {
            if (!bCreate) {
                return false;
            }
            host = parts[i];
            if (!bLast && mkdir((path + "/" + host).c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
        path += "/" + host;
        struct stat st;
        // Symbolic links could lead out of the root; the disc has none.
        if (lstat(path.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode) || (!bLast && !S_ISDIR(st.st_mode)) || (bLast && !S_ISREG(st.st_mode))) {
                return false;
            }
        } else if (!bCreate) {
            return false;
        }
    }
    *out = path;
    return true;
}

s32 EntryNumber(const std::string& path) {
    auto it = gEntryNumbers.find(path);
    if (it != gEntryNumbers.end()) {
        return it->second;
    }
    s32 n = (s32)gEntryNumbers.size();
    gEntryNumbers[path] = n;
    return n;
}

// Waits while a scripted drive error lasts. Returns false on a fatal error.
bool WaitForDrive(std::unique_lock<std::mutex>& lock) {
    while (StateBlocks(gScriptedState)) {
        u64 serial = gDriveSerial;
        bool bWorker = plat::Thread_IsWorker();
        if (bWorker) {
            gWaitingWorkerReads++;
            plat::Worker_Block();
        }
        gCounters.waitingReads++;
        gDriveCv.wait(lock, [serial] { return gDriveSerial != serial; });
        gCounters.waitingReads--;
    }
    if (gScriptedState == DVD_STATE_FATAL_ERROR) {
        if (gAutoFatal) {
            lock.unlock();
            OSFatal(OSColor{255, 255, 255, 255}, OSColor{0, 0, 0, 255},
                    "An error has occurred. Turn the power off and refer to the instruction booklet.\n");
        }
        return false;
    }
    return true;
}

// Sets the drive state (gMx held). True when readers waiting for the drive
// were let go.
bool SetState(s32 state) {
    gScriptedState = state;
    if (StateBlocks(gScriptedState)) {
        return false;
    }
    // Readers waiting for the drive go on: they count as running from now.
    bool bReleased = gWaitingWorkerReads > 0;
    plat::Worker_Handoff(gWaitingWorkerReads);
    gWaitingWorkerReads = 0;
    gDriveSerial++;
    gDriveCv.notify_all();
    return bReleased;
}

// As with a semaphore: the released workers run first on the virtual clock,
// also when the idle thread's pad script let them go (a worker's read in
// flight would otherwise show as a busy drive, or not, by chance).
void SettleReleased(bool bReleased) {
    if (bReleased) {
        plat::Workers_SettleForCpu();
    }
}

bool IsOpen(const DVDFileInfo* info) { return info && info->host && ((HostFile*)info->host)->fd >= 0; }

} // namespace

namespace plat {

void Dvd_Start(const char* discRoot, const char* outputRoot) {
    std::lock_guard<std::mutex> lock(gMx);
    gDiscRoot = discRoot ? discRoot : "";
    while (gDiscRoot.size() > 1 && gDiscRoot.back() == '/') {
        gDiscRoot.pop_back();
    }
    gHasOutput = outputRoot && *outputRoot;
    gOutputRoot = gHasOutput ? outputRoot : "";
    if (gHasOutput) {
        mkdir(gOutputRoot.c_str(), 0755);
    }
    gScriptedState = DVD_STATE_END;
    gHeldStates.clear();
    gStateReported = true;
    gDiskCheck = TRUE;
    plat::Worker_Handoff(gWaitingWorkerReads);
    gWaitingWorkerReads = 0;
    gDriveSerial++;
    gDriveCv.notify_all();
}

} // namespace plat

void DVDInit() {}
void DVDSetAutoFatalMessaging(BOOL enable) { gAutoFatal = enable; }
BOOL DVDGetAutoFatalMessaging() { return gAutoFatal; }

BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo) {
    memset(fileInfo, 0, sizeof(*fileInfo));
    fileInfo->entrynum = -1;
    std::lock_guard<std::mutex> lock(gMx);
    std::string path;
    if (!Resolve(gDiscRoot, fileName, false, &path)) {
        return FALSE;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FALSE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size > 0xFFFFFFE0LL) {
        close(fd);
        return FALSE;
    }
    HostFile* h = new HostFile;
    h->fd = fd;
    fileInfo->host = h;
    fileInfo->length = (u32)st.st_size;
    fileInfo->entrynum = EntryNumber(path);
    gCounters.opens++;
    return TRUE;
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
    if (!IsOpen(fileInfo)) {
        return FALSE;
    }
    HostFile* h = (HostFile*)fileInfo->host;
    if (close(h->fd) != 0 && fileInfo->bOutput) {
        plat::Output_Failed("--output", h->outputPath.c_str(), errno);
    }
    delete h;
    fileInfo->host = nullptr;
    return TRUE;
}

s32 DVDConvertPathToEntrynum(const char* fileName) {
    std::lock_guard<std::mutex> lock(gMx);
    std::string path;
    if (!Resolve(gDiscRoot, fileName, false, &path)) {
        return -1;
    }
    return EntryNumber(path);
}

s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32) {
    plat::WaitScope wait;
    if (!IsOpen(fileInfo) || fileInfo->bOutput || !addr || length <= 0 || offset < 0 || (length & 31) ||
        (offset & 31) || ((uintptr_t)addr & 31)) {
        OSReport("DVDReadPrio: bad request (%d bytes at %d into %p)\n", length, offset, addr);
        return DVD_RESULT_BAD_REQUEST;
    }
    u64 end = (u64)offset + (u64)length;
    u64 limit = ((u64)fileInfo->length + 31) & ~(u64)31;
    if (end > limit) {
        OSReport("DVDReadPrio: %d bytes at %d lie past the end of a %u-byte file\n", length, offset,
                 fileInfo->length);
        return DVD_RESULT_BAD_REQUEST;
    }
    {
        std::unique_lock<std::mutex> lock(gMx);
        if (!WaitForDrive(lock)) {
            return DVD_RESULT_FATAL_ERROR;
        }
        gTransfers++;
    }
    // The transfer itself runs outside every lock.
    int fd = ((HostFile*)fileInfo->host)->fd;
    s64 want = (s64)fileInfo->length - offset;
    if (want > length) {
        want = length;
    }
    if (want < 0) {
        want = 0;
    }
    s64 got = 0;
    while (got < want) {
        ssize_t r = pread(fd, (u8*)addr + got, (size_t)(want - got), offset + got);
        if (r <= 0) {
            break;
        }
        got += r;
    }
    if (got == want) {
        memset((u8*)addr + got, 0, (size_t)(length - got));
    }
    std::lock_guard<std::mutex> lock(gMx);
    gTransfers--;
    if (got != want) {
        return DVD_RESULT_FATAL_ERROR;
    }
    gCounters.reads++;
    gCounters.readBytes += (u32)length;
    gCounters.lastReadOffset = (u32)offset;
    gCounters.lastReadLength = (u32)length;
    return length;
}

s32 DVDSeekPrio(DVDFileInfo* fileInfo, s32 offset, s32) {
    plat::WaitScope wait;
    if (!IsOpen(fileInfo) || offset < 0 || (offset & 3)) {
        return DVD_RESULT_BAD_REQUEST;
    }
    std::unique_lock<std::mutex> lock(gMx);
    if (!WaitForDrive(lock)) {
        return DVD_RESULT_FATAL_ERROR;
    }
    gCounters.seeks++;
    return 0;
}

BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32) {
    if (!IsOpen(fileInfo) || offset < 0 || (offset & 3)) {
        return FALSE;
    }
    s32 result;
    {
        std::lock_guard<std::mutex> lock(gMx);
        gCounters.seeks++;
        result = gScriptedState == DVD_STATE_FATAL_ERROR ? DVD_RESULT_FATAL_ERROR : 0;
    }
    fileInfo->callback = callback;
    if (callback) {
        BOOL level = OSDisableInterrupts();
        callback(result, fileInfo);
        OSRestoreInterrupts(level);
    }
    return TRUE;
}

s32 DVDGetDriveStatus() {
    bool bReleased = false;
    s32 status;
    {
        std::lock_guard<std::mutex> lock(gMx);
        status = gScriptedState != DVD_STATE_END ? gScriptedState
                 : gTransfers > 0                ? DVD_STATE_BUSY
                                                 : DVD_STATE_END;
        gStateReported = true;
        if (!gHeldStates.empty()) {
            s32 next = gHeldStates.front();
            gHeldStates.pop_front();
            bReleased = SetState(next);
            gStateReported = false;
        }
    }
    SettleReleased(bReleased);
    return status;
}

BOOL DVDCheckDisk() {
    std::lock_guard<std::mutex> lock(gMx);
    return gDiskCheck;
}

BOOL DVDOpenOutput(const char* fileName, BOOL bAppend, DVDFileInfo* fileInfo) {
    memset(fileInfo, 0, sizeof(*fileInfo));
    fileInfo->entrynum = -1;
    if (!fileName) {
        return FALSE;
    }
    std::string name = fileName;
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    const size_t prefix = strlen(DVD_OUTPUT_PREFIX);
    if (name.size() <= prefix || strncasecmp(name.c_str(), DVD_OUTPUT_PREFIX, prefix) != 0) {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(gMx);
    std::string path;
    if (!gHasOutput || !Resolve(gOutputRoot, name.c_str() + prefix, true, &path)) {
        return FALSE;
    }
    int fd = plat::Output_OpenFd(path.c_str(), bAppend ? O_APPEND : O_TRUNC);
    if (fd < 0) {
        return FALSE;
    }
    struct stat st;
    fstat(fd, &st);
    HostFile* h = new HostFile;
    h->fd = fd;
    h->outputPath = path;
    fileInfo->host = h;
    fileInfo->length = (u32)st.st_size;
    fileInfo->bOutput = 1;
    gCounters.opens++;
    return TRUE;
}

s32 DVDWriteOutput(DVDFileInfo* fileInfo, const void* data, s32 length) {
    if (!IsOpen(fileInfo) || !fileInfo->bOutput || length < 0 || (length > 0 && !data)) {
        return DVD_RESULT_BAD_REQUEST;
    }
    HostFile* h = (HostFile*)fileInfo->host;
    s32 done = 0;
    while (done < length) {
        ssize_t w = write(h->fd, (const u8*)data + done, (size_t)(length - done));
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            plat::Output_Failed("--output", h->outputPath.c_str(), w < 0 ? errno : ENOSPC);
            return DVD_RESULT_FATAL_ERROR;
        }
        done += (s32)w;
    }
    fileInfo->length += (u32)done;
    return done;
}

BOOL DVDHasOutput() {
    std::lock_guard<std::mutex> lock(gMx);
    return gHasOutput;
}

void DVDTest_SetDriveState(s32 state) {
    bool bReleased;
    {
        std::lock_guard<std::mutex> lock(gMx);
        gHeldStates.clear();
        gStateReported = true;
        bReleased = SetState(state);
    }
    SettleReleased(bReleased);
}

namespace plat {

void Dvd_ScriptDriveState(s32 state) {
    bool bReleased = false;
    {
        std::lock_guard<std::mutex> lock(gMx);
        if (!gStateReported) {
            gHeldStates.push_back(state);
            return;
        }
        bReleased = SetState(state);
        gStateReported = false;
    }
    SettleReleased(bReleased);
}

} // namespace plat

void DVDTest_SetDiskCheck(BOOL bGood) {
    std::lock_guard<std::mutex> lock(gMx);
    gDiskCheck = bGood;
}

void DVDTest_GetCounters(DVDTestCounters* out) {
    std::lock_guard<std::mutex> lock(gMx);
    *out = gCounters;
}

void DVDTest_ResetCounters() {
    std::lock_guard<std::mutex> lock(gMx);
    u32 waiting = gCounters.waitingReads;
    gCounters = DVDTestCounters{};
    gCounters.waitingReads = waiting;
}

void DVDTest_SetRoots(const char* discRoot, const char* outputRoot) { plat::Dvd_Start(discRoot, outputRoot); }
