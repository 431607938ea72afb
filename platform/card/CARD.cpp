// The memory cards: two slots, each a host folder, a directory of card
// files held in memory and written through to the host atomically.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/card.h"
#include "platform/card/CardInternal.h"
#include "platform/os.h"

namespace {

// Each slot holds its card's files in memory, under gMx, beside a host folder. Quick calls run
// their body at once through Sync; the Async calls only queue a closure in the slot's single
// Pending through StartAsync. CARDGetResultCode must then be polled: it counts down the latency,
// runs the closure, stores the result and calls the callback. A change to a file's contents or
// status is made on a copy of its Entry, which replaces the original only after Persist has
// written it. The CARDTest calls swap folders, pull cards and inject faults.
const char kMagic[8] = {'Q', 'E', 'C', 'A', 'R', 'D', '0', '1'};
// The data follows this header in the host file. WriteTemp and LoadHostFile must agree on the
// offsets inside it.
const u32 kHostHeader = 64;

// One place in the card's directory. Its index in Slot::entries is the file number the game uses,
// so a deleted entry is cleared in place and the others keep their numbers.
struct Entry {
    bool bUsed = false;
    // A host file of the folder that is not a valid card file (cut short,
    // another program's): listed so that the game can say so, read as zero
    // bytes, and never written, renamed or replaced; only a delete or a
    // format (the player's choice) takes it away.
    bool bDamaged = false;
    std::string name;
    std::vector<u8> data;
    CARDStat stat = {};
    // Tells files apart that have had the same number. If file 0 with serial 1 is deleted and a
    // new one takes place 0 with serial 2, a CARDFileInfo of the old file no longer matches in
    // ByInfo.
    u32 serial = 0;
};

struct Pending {
    bool bActive = false;
    bool bHang = false; // a power cut: never completes
    // How many more calls of CARDGetResultCode answer BUSY before the operation is carried out.
    int polls = 0;
    s32 fault = 0; // nonzero: the result, without effect
    // Runs at completion with gMx held, so it looks its slot and entry up then instead of keeping
    // pointers from the start.
    std::function<s32()> apply;
    CARDCallback callback = nullptr;
};

// The result that the next count operations of one kind give in place of their own.
struct Fault {
    s32 result = 0;
    int count = 0;
};

struct Slot {
    std::string folder;
    bool bHasFolder = false;
    // Whether the card is in. It can be false with a folder set: while the folder is held
    // elsewhere, or after CARDTest_Remove.
    bool bPresent = false;
    // The folder's lock: a card is in one console at a time, so a folder is
    // held by one process; another finds its slot empty until it lets go.
    int lockFd = -1;
    bool bHeldElsewhere = false;
    // The folder cannot be listed or written: the card is unusable (its
    // check gives BROKEN) rather than empty, so nothing on it is overwritten
    // unseen.
    bool bUnusable = false;
    bool bMounted = false;
    // The card was pulled while mounted. The next call on the slot delivers the callback, because
    // it has to run without gMx.
    bool bDetachPending = false;
    CARDCallback detach = nullptr;
    CARDTestCard card;
    std::vector<Entry> entries;
    Pending pending;
    // What CARDGetResultCode answers while nothing is pending.
    s32 result = CARD_RESULT_READY;
    Fault faults[CARD_OP_COUNT];
    bool bCorruptRead = false;
    u32 corruptOffset = 0;
    bool bPowerCut = false;
    // Starts at 1, so a CARDFileInfo filled with zeros matches no file.
    u32 nextSerial = 1;
};

// Guards the slots and the options below. The game's callbacks are called after it is released.
std::recursive_mutex gMx;
Slot gSlots[CARD_NUM_SLOTS];
int gLatency = 1;
// This and the folders below keep what Card_Start was given, so that CARDTest_Reset can go back to
// it after a test has changed the live values.
int gOptionLatency = 1;
std::string gOptionFolders[CARD_NUM_SLOTS];

bool ValidChan(s32 chan) { return chan >= 0 && chan < CARD_NUM_SLOTS; }

// Lowest byte first whatever the host's order, so card files can move between hosts: 0x2000 is
// stored as 00 20 00 00.
void Put32(u8* p, u32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
    p[2] = (u8)(v >> 16);
    p[3] = (u8)(v >> 24);
}

// The top byte is made unsigned before the shift, since as an int it could run into the sign bit.
u32 Get32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((u32)p[3] << 24); }

u32 NowSeconds() { return (u32)(OSGetTime() / OS_TIMER_CLOCK); }

// Names become host paths, so a separator could lead out of the folder. A leading dot is refused
// too: Scan skips such names, and the temporary files use them.
bool SafeName(const char* name) {
    if (!name || !*name || name[0] == '.') {
        return false;
    }
    for (const char* c = name; *c; c++) {
        if (*c == '/' || *c == '\\') {
            return false;
        }
    }
    return true;
}

std::string HostPath(const Slot& s, const std::string& name) { return s.folder + "/" + name; }

// Writes the card file to a temporary host file and flushes it; returns its
// path, or "" on failure.
std::string WriteTemp(const Slot& s, const Entry& e) {
    // For a file "save" this is ".save.tmp". It lies in the same folder so that the rename stays
    // within one file system, and Scan knows a leftover by the dot and the ending.
    std::string tmp = s.folder + "/." + e.name + ".tmp";
    // Zeroed first, so bytes that belong to no field are written as 0.
    u8 header[kHostHeader] = {};
    memcpy(header, kMagic, 8);
    Put32(header + 8, (u32)e.data.size());
    Put32(header + 12, e.stat.time);
    Put32(header + 16, e.stat.commentAddr);
    Put32(header + 20, e.stat.iconAddr);
    header[24] = e.stat.bannerFormat;
    header[26] = (u8)e.stat.iconFormat;
    header[27] = (u8)(e.stat.iconFormat >> 8);
    header[28] = (u8)e.stat.iconSpeed;
    header[29] = (u8)(e.stat.iconSpeed >> 8);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return "";
    }
    bool ok = write(fd, header, kHostHeader) == (ssize_t)kHostHeader;
    size_t done = 0;
    // write may take fewer bytes than it was offered; the loop goes on from where it stopped.
    while (ok && done < e.data.size()) {
        ssize_t n = write(fd, e.data.data() + done, e.data.size() - done);
        if (n <= 0) {
            ok = false;
        } else {
            done += (size_t)n;
        }
    }
    // The data must be on the disc before the rename, or a power cut could leave the final name on
    // an incomplete file.
    ok = ok && fsync(fd) == 0;
    // close stands first so that it runs even after a failure; its own error counts as a failed
    // write.
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(tmp.c_str());
        return "";
    }
    return tmp;
}

// A rename or delete changes the folder itself, so the folder is flushed as well to make the
// change last. A failure here is ignored.
void SyncFolder(const Slot& s) {
    int fd = open(s.folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Replaces the host file of the entry in one step. False on a host error.
bool Persist(const Slot& s, const Entry& e) {
    std::string tmp = WriteTemp(s, e);
    if (tmp.empty() || rename(tmp.c_str(), HostPath(s, e.name).c_str()) != 0) {
        OSReport("card: cannot write %s: %s\n", HostPath(s, e.name).c_str(), strerror(errno));
        // With an empty path WriteTemp has already removed its file; only a failed rename leaves
        // one to clear away.
        if (!tmp.empty()) {
            unlink(tmp.c_str());
        }
        return false;
    }
    SyncFolder(s);
    return true;
}

// A host file that is not a card file, as an entry of its name: as many
// zero sectors as the host file would fill, within the card.
void LoadDamagedFile(Slot& s, const std::string& name, Entry* e) {
    struct stat st;
    // A file that cannot be examined, or holds no more than a header, counts as one byte and so
    // fills one sector.
    u64 bytes = stat(HostPath(s, name).c_str(), &st) == 0 && st.st_size > (off_t)kHostHeader
                    ? (u64)st.st_size - kHostHeader
                    : 1;
    u64 sector = (u64)s.card.sectorSize;
    // Rounds up to whole sectors: 20000 bytes in sectors of 8192 make 3. The limit of the card's
    // blocks keeps a huge foreign file from claiming as much memory.
    u64 sectors = std::min<u64>((bytes + sector - 1) / sector, (u64)std::max(s.card.blocks, 1));
    *e = Entry{};
    e->bUsed = true;
    e->bDamaged = true;
    e->name = name;
    e->data.assign((size_t)(sectors * sector), 0);
    snprintf(e->stat.fileName, sizeof(e->stat.fileName), "%s", name.c_str());
    e->stat.length = (u32)e->data.size();
    e->serial = s.nextSerial++;
}

// Reads a host file into the entry; a file that is not a card file becomes
// a damaged entry.
void LoadHostFile(Slot& s, const std::string& name, Entry* e) {
    FILE* f = fopen(HostPath(s, name).c_str(), "rb");
    if (!f) {
        OSReport("card: cannot read %s: %s; shown as damaged\n", HostPath(s, name).c_str(), strerror(errno));
        LoadDamagedFile(s, name, e);
        return;
    }
    u8 header[kHostHeader];
    bool ok = fread(header, 1, kHostHeader, f) == kHostHeader && memcmp(header, kMagic, 8) == 0;
    u32 length = ok ? Get32(header + 8) : 0;
    // Checked before the resize, so a bad header cannot ask for more than 64 MB. Zero and broken
    // sectors are refused, as CARDCreateAsync refuses them.
    if (ok && (length == 0 || length % (u32)s.card.sectorSize != 0 || length > 64u << 20)) {
        ok = false;
    }
    if (ok) {
        e->data.resize(length);
        // The file must end exactly where the header says; extra bytes make it damaged just as
        // missing ones do.
        ok = fread(e->data.data(), 1, length, f) == length && fgetc(f) == EOF;
    }
    fclose(f);
    if (!ok) {
        OSReport("card: %s is not a card file; shown as damaged and left alone\n", HostPath(s, name).c_str());
        // Replaces the whole entry, including any data already read into it.
        LoadDamagedFile(s, name, e);
        return;
    }
    e->bUsed = true;
    e->name = name;
    e->stat = CARDStat{};
    snprintf(e->stat.fileName, sizeof(e->stat.fileName), "%s", name.c_str());
    e->stat.length = length;
    e->stat.time = Get32(header + 12);
    e->stat.commentAddr = Get32(header + 16);
    e->stat.iconAddr = Get32(header + 20);
    e->stat.bannerFormat = header[24];
    e->stat.iconFormat = (u16)(header[26] | (header[27] << 8));
    e->stat.iconSpeed = (u16)(header[28] | (header[29] << 8));
    e->serial = s.nextSerial++;
}

// Lists the folder; one that cannot be listed or written leaves the card
// unusable, and says why.
void Scan(Slot& s) {
    // nextSerial is not reset here, so the files loaded again get new serials and a CARDFileInfo
    // from before the scan gives NOFILE.
    s.entries.assign((size_t)s.card.entries, Entry{});
    s.bUnusable = false;
    DIR* dir = opendir(s.folder.c_str());
    // Write and search rights are needed as well as read, since saving creates, renames and
    // deletes names in the folder. AT_EACCESS asks for the effective user.
    if (!dir || faccessat(AT_FDCWD, s.folder.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) != 0) {
        OSReport("card: cannot %s the folder %s: %s; the card cannot be used\n", dir ? "write" : "read",
                 s.folder.c_str(), strerror(errno));
        s.bUnusable = true;
        if (dir) {
            closedir(dir);
        }
        return;
    }
    std::vector<std::string> names;
    while (dirent* d = readdir(dir)) {
        std::string n = d->d_name;
        if (n.empty() || n[0] == '.') {
            // The shortest name WriteTemp makes is ".a.tmp", six characters, so a bare ".tmp" is
            // left alone.
            if (n.size() > 5 && n.compare(n.size() - 4, 4, ".tmp") == 0) {
                // Left by a write that never finished: the old file stands.
                unlink(HostPath(s, n).c_str());
            }
            continue;
        }
        // Folders and other things that are not files are not the card's.
        struct stat st;
        if (n.size() <= CARD_FILENAME_MAX && stat(HostPath(s, n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            names.push_back(n);
        }
    }
    closedir(dir);
    // readdir gives no fixed order; sorting gives the same files the same numbers at each scan.
    std::sort(names.begin(), names.end());
    size_t next = 0;
    for (const std::string& n : names) {
        if (next >= s.entries.size()) {
            OSReport("card: %s holds more files than the card's directory; %s left out\n", s.folder.c_str(),
                     n.c_str());
            continue;
        }
        LoadHostFile(s, n, &s.entries[next++]);
    }
}

// Takes the folder's lock for this process. False while another process
// (or the other slot) holds it; a folder that cannot be opened is left to
// Scan, which finds it unusable.
bool HoldFolder(Slot& s) {
    // The lock outlasts CARDTest_Remove, so putting the same card back finds it still held.
    if (s.lockFd >= 0) {
        return true;
    }
    int fd = open(s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    // Returns at once instead of stalling the game. The lock belongs to this one opening of the
    // folder, so the other slot opening the same folder is refused as well.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    s.lockFd = fd;
    return true;
}

// The card goes in once its folder is ours.
void InsertHeld(Slot& s) {
    if (!HoldFolder(s)) {
        // Reported only the first time, because RetryHeld comes back here at each later call.
        if (!s.bHeldElsewhere) {
            OSReport("card: %s is in use by another game; the slot stays empty until it lets go\n",
                     s.folder.c_str());
        }
        s.bHeldElsewhere = true;
        s.bPresent = false;
        return;
    }
    s.bHeldElsewhere = false;
    s.bPresent = true;
    Scan(s);
}

// A card held elsewhere goes in at the first call after it is let go.
void RetryHeld(Slot& s) {
    // A card taken out by CARDTest_Remove is not held elsewhere, so it stays out until
    // CARDTest_Insert.
    if (s.bHeldElsewhere) {
        InsertHeld(s);
    }
}

// Compares names exactly, case included, and finds damaged entries too. The pointer holds until
// Scan or a format fills the directory anew.
Entry* Find(Slot& s, const char* name) {
    if (!name) {
        return nullptr;
    }
    for (Entry& e : s.entries) {
        if (e.bUsed && e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

Entry* ByNumber(Slot& s, s32 fileNo) {
    if (fileNo < 0 || fileNo >= (s32)s.entries.size() || !s.entries[fileNo].bUsed) {
        return nullptr;
    }
    return &s.entries[fileNo];
}

// Number and serial must both match, which turns away a CARDFileInfo whose file was deleted and
// its place used again.
Entry* ByInfo(Slot& s, const CARDFileInfo* fi) {
    Entry* e = fi ? ByNumber(s, fi->fileNo) : nullptr;
    return e && e->serial == fi->serial ? e : nullptr;
}

// Damaged entries are never written or renamed: READY when e may be, else
// NOPERM (the service then reports that it could not save).
s32 Writable(const Entry* e) { return e && e->bDamaged ? CARD_RESULT_NOPERM : CARD_RESULT_READY; }

// Each entry's data is a whole number of sectors, so the division is exact. Damaged files take up
// room as well.
s32 UsedBlocks(const Slot& s) {
    s32 used = 0;
    for (const Entry& e : s.entries) {
        if (e.bUsed) {
            used += (s32)(e.data.size() / (size_t)s.card.sectorSize);
        }
    }
    return used;
}

// Delivers a pending detach: the callback runs as the console's interrupt
// would, with interrupts disabled. Called with gMx not held.
void DeliverDetach(s32 chan) {
    CARDCallback cb = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(gMx);
        Slot& s = gSlots[chan];
        if (!s.bDetachPending) {
            return;
        }
        // Cleared before the callback runs, so card calls made inside it do not deliver the detach
        // again.
        s.bDetachPending = false;
        cb = s.detach;
    }
    if (cb) {
        BOOL level = OSDisableInterrupts();
        cb(chan, CARD_RESULT_NOCARD);
        OSRestoreInterrupts(level);
    }
}

// An injected fault for op, or 0.
s32 TakeFault(Slot& s, CARDOperation op) {
    Fault& f = s.faults[op];
    if (f.count <= 0) {
        return 0;
    }
    // One count is used up as an operation starts, or at once for a call through Sync.
    f.count--;
    return f.result;
}

// What an operation on a slot gives before it can start: 0 to go on.
s32 Precondition(const Slot& s, bool bNeedsMount) {
    if (!s.bPresent) {
        return CARD_RESULT_NOCARD;
    }
    if (!s.card.bIsCard) {
        return CARD_RESULT_WRONGDEVICE;
    }
    // A card that is in but not mounted answers NOCARD, the same as an empty slot.
    if (bNeedsMount && !s.bMounted) {
        return CARD_RESULT_NOCARD;
    }
    return 0;
}

// READY means only that the operation was queued; its real result comes from CARDGetResultCode.
// With another return value nothing is queued and the callback is not called.
s32 StartAsync(s32 chan, CARDOperation op, bool bNeedsMount, CARDCallback callback, std::function<s32()> apply) {
    if (!ValidChan(chan)) {
        return CARD_RESULT_FATAL_ERROR;
    }
    // Comes before the lock, because the detach callback must run without gMx.
    DeliverDetach(chan);
    std::lock_guard<std::recursive_mutex> lock(gMx);
    Slot& s = gSlots[chan];
    // Leaves before a fault is taken or the result changed, so the running operation is not
    // disturbed.
    if (s.pending.bActive) {
        return CARD_RESULT_BUSY;
    }
    RetryHeld(s);
    // A fault goes ahead of the precondition and skips it, so a test can get its result even from
    // an empty slot.
    s32 fault = TakeFault(s, op);
    if (!fault) {
        s32 pre = Precondition(s, bNeedsMount);
        if (pre) {
            s.result = pre;
            return pre;
        }
    }
    s.pending = Pending{};
    s.pending.bActive = true;
    // Taken from gLatency now; a later CARDTest_SetLatency does not touch an operation under way.
    // With 1, the first poll answers BUSY and the second completes it.
    s.pending.polls = gLatency;
    s.pending.fault = fault;
    s.pending.apply = std::move(apply);
    s.pending.callback = callback;
    s.result = CARD_RESULT_BUSY;
    return CARD_RESULT_READY;
}

// Calls body before returning, so body may refer to the caller's variables. A fault or failed
// precondition takes its place.
s32 Sync(s32 chan, CARDOperation op, bool bNeedsMount, const std::function<s32(Slot&)>& body) {
    if (!ValidChan(chan)) {
        return CARD_RESULT_FATAL_ERROR;
    }
    DeliverDetach(chan);
    std::lock_guard<std::recursive_mutex> lock(gMx);
    Slot& s = gSlots[chan];
    RetryHeld(s);
    s32 r = TakeFault(s, op);
    if (!r) {
        r = Precondition(s, bNeedsMount);
    }
    if (!r) {
        r = body(s);
    }
    // While an asynchronous operation is pending the slot's result must stay BUSY; this call's own
    // result goes only to its caller.
    if (!s.pending.bActive) {
        s.result = r;
    }
    return r;
}

// The sum is made in 64 bits so that it cannot wrap. In a file of 16384 bytes with sectors of
// 8192, offset 8192 and length 8192 pass, but length 16384 ends at 24576 and fails. Length 0 fails
// too.
bool WholeSectors(const Slot& s, s32 offset, s32 length, u32 fileLength) {
    u32 sector = (u32)s.card.sectorSize;
    return offset >= 0 && length > 0 && (u32)offset % sector == 0 && (u32)length % sector == 0 &&
           (u64)(u32)offset + (u32)length <= fileLength;
}

// The caller holds gMx. Only the card's description is carried over; the mount, a pending
// operation with its callback, and injected faults are dropped.
void SetFolderLocked(s32 chan, const char* folder) {
    Slot& s = gSlots[chan];
    CARDTestCard card = s.card;
    if (s.lockFd >= 0) {
        // Closing lets the lock go, so that InsertHeld can take it again even when the folder is
        // the same.
        close(s.lockFd);
    }
    s = Slot{};
    s.card = card;
    if (!folder) {
        return;
    }
    s.folder = folder;
    s.bHasFolder = true;
    InsertHeld(s);
}

} // namespace

namespace plat {

void Card_Start(const char* folderA, const char* folderB, int latency) {
    std::lock_guard<std::recursive_mutex> lock(gMx);
    gOptionFolders[0] = folderA ? folderA : "";
    gOptionFolders[1] = folderB ? folderB : "";
    gLatency = latency < 0 ? 0 : latency;
    gOptionLatency = gLatency;
    for (int i = 0; i < CARD_NUM_SLOTS; i++) {
        // Must come before SetFolderLocked, which keeps the description it finds and scans the
        // folder with it.
        gSlots[i].card = CARDTestCard{};
        const char* f = gOptionFolders[i].empty() ? nullptr : gOptionFolders[i].c_str();
        if (f) {
            // The result is not looked at: the folder usually exists, and one that could not be
            // made is reported by Scan.
            mkdir(f, 0755);
        }
        SetFolderLocked(i, f);
    }
}

} // namespace plat

void CARDInit() {}

s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize) {
    return Sync(chan, CARD_OP_PROBE, false, [&](Slot& s) {
        // The size is given in megabits: 64 blocks of 8192 bytes are 4194304 bits, so 4. The
        // product is 64 bits wide.
        if (memSize) {
            *memSize = (s32)((s64)s.card.blocks * s.card.sectorSize * 8 / (1024 * 1024));
        }
        if (sectorSize) {
            *sectorSize = s.card.sectorSize;
        }
        return CARD_RESULT_READY;
    });
}

s32 CARDMountAsync(s32 chan, void*, CARDCallback detachCallback, CARDCallback) {
    // No completion callback is queued, so the end of a mount shows only through
    // CARDGetResultCode.
    return StartAsync(chan, CARD_OP_MOUNT, false, nullptr, [chan, detachCallback]() {
        Slot& s = gSlots[chan];
        s.bMounted = true;
        // Stored only at completion; a card pulled before that was not mounted and calls nothing.
        s.detach = detachCallback;
        return CARD_RESULT_READY;
    });
}

s32 CARDUnmount(s32 chan) {
    return Sync(chan, CARD_OP_UNMOUNT, false, [](Slot& s) {
        s.bMounted = false;
        s.detach = nullptr;
        return CARD_RESULT_READY;
    });
}

s32 CARDCheckAsync(s32 chan, CARDCallback callback) {
    return StartAsync(chan, CARD_OP_CHECK, true, callback, [chan]() {
        const Slot& s = gSlots[chan];
        // An unusable folder answers like a broken card, and this is tested before the encoding.
        if (s.card.bBroken || s.bUnusable) {
            return CARD_RESULT_BROKEN;
        }
        return s.card.bForeignEncoding ? CARD_RESULT_ENCODING : CARD_RESULT_READY;
    });
}

s32 CARDFormatAsync(s32 chan, CARDCallback callback) {
    return StartAsync(chan, CARD_OP_FORMAT, true, callback, [chan]() {
        Slot& s = gSlots[chan];
        if (s.bUnusable) {
            // What cannot be listed cannot be erased: looked at again first.
            Scan(s);
            if (s.bUnusable) {
                return CARD_RESULT_IOERROR;
            }
        }
        // Erases the files the directory lists, damaged ones included; host files that Scan left
        // out stay in the folder.
        for (Entry& e : s.entries) {
            if (e.bUsed) {
                unlink(HostPath(s, e.name).c_str());
                e = Entry{};
            }
        }
        s.entries.assign((size_t)s.card.entries, Entry{});
        // Both marks go, so a check after the format gives READY.
        s.card.bBroken = false;
        s.card.bForeignEncoding = false;
        return CARD_RESULT_READY;
    });
}

s32 CARDFreeBlocks(s32 chan, s32* freeBytes, s32* freeFiles) {
    return Sync(chan, CARD_OP_FREEBLOCKS, true, [&](Slot& s) {
        s32 files = 0;
        for (const Entry& e : s.entries) {
            files += e.bUsed ? 0 : 1;
        }
        // A folder can hold more than the card's blocks; the free space is then 0, not negative.
        if (freeBytes) {
            *freeBytes = std::max(s.card.blocks - UsedBlocks(s), 0) * s.card.sectorSize;
        }
        if (freeFiles) {
            *freeFiles = files;
        }
        return CARD_RESULT_READY;
    });
}

s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback) {
    // Copied because the operation runs in a later call, when the caller's string may be gone.
    std::string name = fileName ? fileName : "";
    return StartAsync(chan, CARD_OP_DELETE, true, callback, [chan, name]() {
        Slot& s = gSlots[chan];
        Entry* e = Find(s, name.c_str());
        if (!e) {
            return CARD_RESULT_NOFILE;
        }
        // The host file goes first: if that fails the entry stays, and memory still agrees with
        // the folder.
        if (unlink(HostPath(s, e->name).c_str()) != 0) {
            return CARD_RESULT_IOERROR;
        }
        SyncFolder(s);
        *e = Entry{};
        return CARD_RESULT_READY;
    });
}

s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback) {
    std::string name = fileName ? fileName : "";
    // fileInfo is kept as a pointer and filled at completion, so it must stay valid until then.
    return StartAsync(chan, CARD_OP_CREATE, true, callback, [chan, name, size, fileInfo]() {
        Slot& s = gSlots[chan];
        if (name.size() > CARD_FILENAME_MAX) {
            return CARD_RESULT_NAMETOOLONG;
        }
        if (!SafeName(name.c_str())) {
            return CARD_RESULT_FATAL_ERROR;
        }
        if (Find(s, name.c_str())) {
            return CARD_RESULT_EXIST;
        }
        if (size == 0 || size % (u32)s.card.sectorSize != 0) {
            OSReport("card: create of %s with %u bytes, not whole sectors\n", name.c_str(), size);
            return CARD_RESULT_FATAL_ERROR;
        }
        s32 fileNo = -1;
        // Takes the lowest free number, so the place of a deleted file is used again; the serial
        // tells the two apart.
        for (size_t i = 0; i < s.entries.size(); i++) {
            if (!s.entries[i].bUsed) {
                fileNo = (s32)i;
                break;
            }
        }
        if (fileNo < 0) {
            return CARD_RESULT_NOENT;
        }
        // With 60 of 64 blocks used, 40960 bytes in sectors of 8192 need 5 more: 65 is over 64 and
        // is refused.
        if ((s64)UsedBlocks(s) + size / (u32)s.card.sectorSize > s.card.blocks) {
            return CARD_RESULT_INSSPACE;
        }
        Entry e;
        e.bUsed = true;
        e.name = name;
        e.data.assign(size, 0);
        snprintf(e.stat.fileName, sizeof(e.stat.fileName), "%s", name.c_str());
        e.stat.length = size;
        e.stat.time = NowSeconds();
        e.serial = s.nextSerial++;
        // The file is on the host before it enters the directory, so a failed write leaves no
        // entry behind.
        if (!Persist(s, e)) {
            return CARD_RESULT_IOERROR;
        }
        s.entries[fileNo] = e;
        if (fileInfo) {
            *fileInfo = CARDFileInfo{chan, fileNo, size, e.serial};
        }
        return CARD_RESULT_READY;
    });
}

s32 CARDRenameAsync(s32 chan, const char* oldName, const char* newName, CARDCallback callback) {
    std::string from = oldName ? oldName : "";
    std::string to = newName ? newName : "";
    return StartAsync(chan, CARD_OP_RENAME, true, callback, [chan, from, to]() {
        Slot& s = gSlots[chan];
        if (to.size() > CARD_FILENAME_MAX) {
            return CARD_RESULT_NAMETOOLONG;
        }
        Entry* e = Find(s, from.c_str());
        // A missing file is reported ahead of a bad new name.
        if (!e || !SafeName(to.c_str())) {
            return e ? CARD_RESULT_FATAL_ERROR : CARD_RESULT_NOFILE;
        }
        if (s32 r = Writable(e); r != CARD_RESULT_READY) {
            return r;
        }
        // Find gives null for a free name, which Writable lets pass; an undamaged file of that
        // name will be replaced.
        if (s32 r = Writable(Find(s, to.c_str())); r != CARD_RESULT_READY) {
            OSReport("card: %s is damaged; a save does not replace it until it is deleted\n",
                     HostPath(s, to).c_str());
            return r;
        }
        // Must come before the old entry is cleared below: with equal names Find would return e
        // itself and the file would be lost from the directory.
        if (from == to) {
            return CARD_RESULT_READY;
        }
        if (rename(HostPath(s, from).c_str(), HostPath(s, to).c_str()) != 0) {
            return CARD_RESULT_IOERROR;
        }
        SyncFolder(s);
        // The host's rename has already replaced that file. Its entry is cleared before e takes
        // the name, while Find can still return only the old one.
        if (Entry* old = Find(s, to.c_str())) {
            *old = Entry{};
        }
        // Number and serial stay, so a CARDFileInfo opened under the old name goes on working.
        e->name = to;
        snprintf(e->stat.fileName, sizeof(e->stat.fileName), "%s", to.c_str());
        return CARD_RESULT_READY;
    });
}

s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo) {
    return Sync(chan, CARD_OP_OPEN, true, [&](Slot& s) {
        Entry* e = Find(s, fileName);
        if (!e) {
            return CARD_RESULT_NOFILE;
        }
        // The file number is the entry's position in the vector. Damaged files open as well, and
        // read as zeros.
        if (fileInfo) {
            *fileInfo = CARDFileInfo{chan, (s32)(e - s.entries.data()), (u32)e->data.size(), e->serial};
        }
        return CARD_RESULT_READY;
    });
}

s32 CARDClose(CARDFileInfo* fileInfo) {
    if (!fileInfo) {
        return CARD_RESULT_FATAL_ERROR;
    }
    // No list of open files is kept, so there is nothing to release; it still gives NOCARD when
    // the card is out.
    return Sync(fileInfo->chan, CARD_OP_CLOSE, false, [](Slot&) { return CARD_RESULT_READY; });
}

s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat) {
    return Sync(chan, CARD_OP_GETSTATUS, true, [&](Slot& s) {
        // A free place and a number past the end both give NOFILE.
        Entry* e = ByNumber(s, fileNo);
        if (!e) {
            return CARD_RESULT_NOFILE;
        }
        if (stat) {
            *stat = e->stat;
        }
        return CARD_RESULT_READY;
    });
}

s32 CARDSetStatusAsync(s32 chan, s32 fileNo, CARDStat* stat, CARDCallback callback) {
    // Copied at the call, so the caller may change or drop its own at once; null stands for all
    // zeros.
    CARDStat copy = stat ? *stat : CARDStat{};
    return StartAsync(chan, CARD_OP_SETSTATUS, true, callback, [chan, fileNo, copy]() {
        Slot& s = gSlots[chan];
        Entry* e = ByNumber(s, fileNo);
        if (!e) {
            return CARD_RESULT_NOFILE;
        }
        if (s32 r = Writable(e); r != CARD_RESULT_READY) {
            return r;
        }
        // Only these five fields are taken from the caller. Name and length stay the file's own,
        // and the time is set to now.
        Entry next = *e;
        next.stat.commentAddr = copy.commentAddr;
        next.stat.iconAddr = copy.iconAddr;
        next.stat.bannerFormat = copy.bannerFormat;
        next.stat.iconFormat = copy.iconFormat;
        next.stat.iconSpeed = copy.iconSpeed;
        next.stat.time = NowSeconds();
        if (!Persist(s, next)) {
            return CARD_RESULT_IOERROR;
        }
        *e = next;
        return CARD_RESULT_READY;
    });
}

s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset, CARDCallback callback) {
    if (!fileInfo || !buffer || length < 0) {
        return CARD_RESULT_FATAL_ERROR;
    }
    s32 chan = fileInfo->chan;
    CARDFileInfo info = *fileInfo;
    // The buffer is copied here, so the caller may reuse it as soon as the call returns.
    std::vector<u8> bytes((const u8*)buffer, (const u8*)buffer + length);
    s32 r = StartAsync(chan, CARD_OP_WRITE, true, callback, [chan, info, bytes, offset]() {
        Slot& s = gSlots[chan];
        Entry* e = ByInfo(s, &info);
        if (!e) {
            return CARD_RESULT_NOFILE;
        }
        if (s32 r = Writable(e); r != CARD_RESULT_READY) {
            return r;
        }
        if (!WholeSectors(s, offset, (s32)bytes.size(), (u32)e->data.size())) {
            OSReport("card: write of %zu bytes at %d to %s is not whole sectors of the file\n", bytes.size(),
                     offset, e->name.c_str());
            return CARD_RESULT_FATAL_ERROR;
        }
        // The change is made on the copy, and Persist then writes the whole file even for one
        // sector. Memory and host keep the old contents if that fails.
        Entry next = *e;
        memcpy(next.data.data() + offset, bytes.data(), bytes.size());
        if (!Persist(s, next)) {
            return CARD_RESULT_IOERROR;
        }
        *e = next;
        return CARD_RESULT_READY;
    });
    if (r == CARD_RESULT_READY && ValidChan(chan)) {
        std::lock_guard<std::recursive_mutex> lock(gMx);
        Slot& s = gSlots[chan];
        // An injected fault goes first, and the power cut then waits for a later write.
        if (s.bPowerCut && !s.pending.fault) {
            // The power fails mid-write: the temporary file reaches the host
            // disc, the rename never happens.
            s.bPowerCut = false;
            // From now on the game sees BUSY, until the card is removed or the slot's folder is
            // set again.
            s.pending.bHang = true;
            Entry* e = ByInfo(s, &info);
            // Leaves a temporary file only for a write that would have been valid. The entry in
            // memory keeps its old data.
            if (e && WholeSectors(s, offset, length, (u32)e->data.size())) {
                Entry next = *e;
                memcpy(next.data.data() + offset, buffer, (size_t)length);
                WriteTemp(s, next);
            }
        }
    }
    return r;
}

s32 CARDReadAsync(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset, CARDCallback callback) {
    if (!fileInfo || !buffer || length < 0) {
        return CARD_RESULT_FATAL_ERROR;
    }
    s32 chan = fileInfo->chan;
    CARDFileInfo info = *fileInfo;
    // buffer is filled at completion, not now, so it must stay valid until the operation ends.
    return StartAsync(chan, CARD_OP_READ, true, callback, [chan, info, buffer, length, offset]() {
        Slot& s = gSlots[chan];
        Entry* e = ByInfo(s, &info);
        if (!e) {
            return CARD_RESULT_NOFILE;
        }
        if (!WholeSectors(s, offset, length, (u32)e->data.size())) {
            OSReport("card: read of %d bytes at %d from %s is not whole sectors of the file\n", length, offset,
                     e->name.c_str());
            return CARD_RESULT_FATAL_ERROR;
        }
        // Read from memory: a change another program makes to the host file is not seen before the
        // next scan.
        memcpy(buffer, e->data.data() + offset, (size_t)length);
        if (s.bCorruptRead) {
            // Used up by this read even if the offset lies past its end. The offset counts from
            // the start of the buffer, and the stored data stays intact.
            s.bCorruptRead = false;
            if (s.corruptOffset < (u32)length) {
                ((u8*)buffer)[s.corruptOffset] ^= 0x01;
            }
        }
        return CARD_RESULT_READY;
    });
}

// The only place where a queued operation moves on: a game that stops polling leaves the slot
// busy.
s32 CARDGetResultCode(s32 chan) {
    if (!ValidChan(chan)) {
        return CARD_RESULT_FATAL_ERROR;
    }
    DeliverDetach(chan);
    CARDCallback cb = nullptr;
    s32 result;
    {
        std::lock_guard<std::recursive_mutex> lock(gMx);
        Slot& s = gSlots[chan];
        Pending& p = s.pending;
        if (!p.bActive) {
            return s.result;
        }
        if (p.bHang) {
            return CARD_RESULT_BUSY;
        }
        if (p.polls > 0) {
            p.polls--;
            return CARD_RESULT_BUSY;
        }
        if (p.fault) {
            // apply is not called, so the card stays as it was.
            result = p.fault;
        } else if (!s.bPresent) {
            // The card was pulled after the operation started.
            result = CARD_RESULT_NOCARD;
        } else {
            result = p.apply();
        }
        cb = p.callback;
        // Cleared before the callback is called, so that the callback can start the slot's next
        // operation without getting BUSY.
        p = Pending{};
        s.result = result;
    }
    if (cb) {
        BOOL level = OSDisableInterrupts();
        cb(chan, result);
        OSRestoreInterrupts(level);
    }
    // The local copy is returned because the callback may already have changed the slot's result.
    return result;
}

// ------------------------------------------------------- tests and tools

bool CARDTest_SetFolder(s32 chan, const char* folder) {
    if (!ValidChan(chan)) {
        return false;
    }
    // A folder that already exists is fine. Null makes no folder and empties the slot.
    if (folder && mkdir(folder, 0755) != 0 && errno != EEXIST) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(gMx);
    SetFolderLocked(chan, folder);
    return true;
}

const char* CARDTest_GetFolder(s32 chan) {
    std::lock_guard<std::recursive_mutex> lock(gMx);
    // Points into the slot's own string, so it is good only until the folder is set again.
    return ValidChan(chan) && gSlots[chan].bHasFolder ? gSlots[chan].folder.c_str() : nullptr;
}

void CARDTest_Remove(s32 chan) {
    if (!ValidChan(chan)) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(gMx);
    Slot& s = gSlots[chan];
    if (!s.bPresent) {
        return;
    }
    s.bPresent = false;
    if (s.bMounted) {
        s.bMounted = false;
        s.bDetachPending = true;
    }
    if (s.pending.bActive) {
        // Ends even a hung write: the next poll gives NOCARD, or the injected fault if there was
        // one.
        s.pending.bHang = false;
        s.pending.polls = 0;
    }
}

void CARDTest_Insert(s32 chan) {
    if (!ValidChan(chan)) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(gMx);
    Slot& s = gSlots[chan];
    // The card comes back unmounted, so the game has to mount it again.
    if (s.bHasFolder && !s.bPresent) {
        InsertHeld(s);
    }
}

void CARDTest_SetCard(s32 chan, const CARDTestCard& card) {
    if (!ValidChan(chan)) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(gMx);
    Slot& s = gSlots[chan];
    s.card = card;
    // At least one directory place, and a sector size that is not zero, since other code divides
    // by it.
    if (s.card.entries < 1) {
        s.card.entries = 1;
    }
    if (s.card.sectorSize < 512) {
        s.card.sectorSize = 512;
    }
    if (s.bHasFolder && s.bPresent) {
        // Which files are valid depends on the sector size, and how many fit on the number of
        // entries, so the folder is read again.
        Scan(s);
    }
}

void CARDTest_InjectFault(s32 chan, CARDOperation op, s32 result, int count) {
    if (!ValidChan(chan) || op < 0 || op >= CARD_OP_COUNT) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(gMx);
    // A result of 0 means no fault elsewhere, so it is stored with count 0 and takes away an
    // earlier fault.
    gSlots[chan].faults[op] = Fault{result, result ? count : 0};
}

void CARDTest_CorruptNextRead(s32 chan, u32 offset) {
    if (!ValidChan(chan)) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(gMx);
    gSlots[chan].bCorruptRead = true;
    gSlots[chan].corruptOffset = offset;
}

void CARDTest_PowerCutNextWrite(s32 chan) {
    if (!ValidChan(chan)) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(gMx);
    gSlots[chan].bPowerCut = true;
}

void CARDTest_SetLatency(int polls) {
    std::lock_guard<std::recursive_mutex> lock(gMx);
    // With 0 the first poll already completes the operation. gOptionLatency is left alone for
    // CARDTest_Reset.
    gLatency = polls < 0 ? 0 : polls;
}

bool CARDTest_FlipBit(s32 chan, const char* fileName, u32 offset) {
    if (!ValidChan(chan)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(gMx);
    Slot& s = gSlots[chan];
    Entry* e = Find(s, fileName);
    // A damaged entry is refused because Persist would put a card file in place of the foreign
    // host file.
    if (!e || e->bDamaged || offset >= e->data.size()) {
        return false;
    }
    Entry next = *e;
    // Unlike CARDTest_CorruptNextRead, this changes the stored file, so each later read sees it.
    next.data[offset] ^= 0x01;
    if (!Persist(s, next)) {
        return false;
    }
    *e = next;
    return true;
}

void CARDTest_Reset() {
    std::string a, b;
    int latency;
    {
        std::lock_guard<std::recursive_mutex> lock(gMx);
        // Copied first: Card_Start assigns to these same strings, so it must not be given pointers
        // into them.
        a = gOptionFolders[0];
        b = gOptionFolders[1];
        latency = gOptionLatency;
    }
    plat::Card_Start(a.empty() ? nullptr : a.c_str(), b.empty() ? nullptr : b.c_str(), latency);
}
