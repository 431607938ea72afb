// The archive file system: registration, lookup, loading and first-use order.
#include "engine/core/files/FileSys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/files/File.h"
#include "engine/core/files/FileSysInternal.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

// FileSys_Load matches names against these only when the caller passes no buffer.
const char* gpTempMemFilePatterns = "*.gsb;*.qsm";

namespace {

// The numbering carries meaning. REG_IDLE must be 0, because ResetRegistration clears the record
// with memset, and each running state must stay below REG_FAILED, because the status call steps
// the registration only while the state is less than that.
enum RegState {
    REG_IDLE = 0,
    REG_SEEK = 1,
    REG_HEADER = 2,
    REG_BYTE_ORDER = 3,
    REG_TABLE = 4,
    REG_BUILD = 5,
    REG_FAILED = 6,
    REG_DONE = 7,
};

// All that a registration must remember between two polls. There is one instance, so a second
// registration is refused until the first has reported its end.
struct AsyncRegistration {
    // A disc read goes straight into this array, and disc reads need 32-byte-aligned memory.
    alignas(32) u8 header[RKV_HEADER_SIZE];
    s32 state;
    u32 start;  // of the archive inside its disc file
    u32 length; // of the archive
    u8* toc;    // temporary table buffer
    bool bAsync;
    s32 handle; // open while the registration runs
    char path[RKV_PATH_LENGTH];
    char name[RKV_NAME_LENGTH];
    u32 entryCount, nameBytes, tocOffset, tocBytes;
};

RkvTOC rkvs[RKV_MAX_ARCHIVES];
int nmbrRkvs = 0;
// Points into rkvs, so whatever moves the records there has to move this pointer too.
RkvTOC* pMainRkv = nullptr;
FileSysLoadInterceptHandler pLoadInterceptHandler = nullptr;
// Starts at 1 because 0 and -1 in an entry's orderId mean that it has no rank yet.
s16 fileOrderId = 1;
AsyncRegistration asyncReg;

int CompareEntry(const void* key, const void* element) {
    return Str_CompareIgnoreCase((const char*)key, ((const RkvFileEntry*)element)->name);
}

// The binary search depends on the strict, case-blind name order that FileSys_CheckTable enforces
// at registration. CompareEntry has to use the same comparison as that check, or existing names
// would be missed.
RkvFileEntry* FindInArchive(RkvTOC* rkv, const char* name) {
    if (!rkv->entries || rkv->count <= 0) {
        return nullptr;
    }
    return (RkvFileEntry*)Util_BinarySearch(name, rkv->entries, rkv->count, sizeof(RkvFileEntry), CompareEntry);
}

// Only the first five characters count, in any case, so "data_xx.rkv" qualifies as well.
// BuildArchive makes such an archive the main one, and a later match takes over from an earlier
// one.
bool IsMainName(const char* name) { return strnicmp(name, "Data_", 5) == 0; }

// Only reports and sets the state. The handle and the table buffer stay open until
// FileSys_GetAsyncRegistrationStatus sees REG_FAILED and calls CleanUpRegistration.
void FailRegistration(const char* format, const char* detail) {
    OSReport("FileSys: archive \"%s\" not registered: ", asyncReg.name);
    OSReport(format, detail);
    OSReport("\n");
    asyncReg.state = REG_FAILED;
}

// Can be called at any stage: a handle of -1 and a null table are skipped, and both are reset so
// that a second call does nothing.
void CleanUpRegistration() {
    if (asyncReg.handle >= 0) {
        File_Close(asyncReg.handle);
        asyncReg.handle = -1;
    }
    filesys::FreeBlock(asyncReg.toc);
    asyncReg.toc = nullptr;
}

// Turns the checked table into the entry block and the archive record.
bool BuildArchive() {
    u32 count = asyncReg.entryCount;
    size_t entryBytes = (size_t)count * sizeof(RkvFileEntry);
    size_t total = entryBytes + asyncReg.nameBytes;
    // The allocators take an int, so a larger sum would turn negative in the casts below.
    if (total > 0x7FFFFFFF) {
        FailRegistration("%s", "its table is too large");
        return false;
    }
    RkvFileEntry* entries =
        (RkvFileEntry*)(asyncReg.bAsync ? filesys::AllocTemp((int)total, true) : filesys::AllocCurrent((int)total));
    if (!entries) {
        FailRegistration("%s", "no memory for its table");
        return false;
    }
    memset(entries, 0, total);
    // Entries and names share one block, so freeing rkv.entries releases both. The name table
    // starts right behind the last entry.
    char* names = (char*)entries + entryBytes;
    memcpy(names, asyncReg.toc + (size_t)count * RKV_RECORD_SIZE, asyncReg.nameBytes);
    for (u32 i = 0; i < count; i++) {
        const u8* r = asyncReg.toc + (size_t)i * RKV_RECORD_SIZE;
        RkvFileEntry& e = entries[i];
        // The name offset was checked by FileSys_CheckTable before this runs, so the pointer lands
        // on a terminated string inside the copied name table.
        e.name = names + LE32(r + 0);
        e.size = (s32)LE32(r + 8);
        // Stored offsets count from the archive's start, while readers seek in the disc file. For
        // an archive that begins at 4096 in its disc file, a stored 128 becomes 4224.
        e.offset = asyncReg.start + LE32(r + 12);
        e.reserved = 0;
        e.orderId = 0;
        e.language = 0;
        e.key = LE32(r + 16);
    }
    filesys::FreeBlock(asyncReg.toc);
    asyncReg.toc = nullptr;

    // FileSys_Load compares the result of File_Read at once, which needs a synchronous handle, so
    // the asynchronous one used for the registration is exchanged here.
    if (asyncReg.bAsync) {
        File_Close(asyncReg.handle);
        asyncReg.handle = File_Open(asyncReg.path, FILE_MODE_READ);
    }
    // The slot is free: FileSys_RegisterArchive checked the limit, and no other registration can
    // have added an archive since.
    RkvTOC& rkv = rkvs[nmbrRkvs++];
    memset(&rkv, 0, sizeof(rkv));
    strcpy(rkv.path, asyncReg.path);
    strcpy(rkv.name, asyncReg.name);
    rkv.handle = asyncReg.handle;
    rkv.count = (s32)count;
    rkv.entries = entries;
    rkv.asyncHandle = -1;
    rkv.bAsyncHandleFree = 0;
    // The record now owns the handle. Without this, a later clean-up would close it under the
    // archive.
    asyncReg.handle = -1;
    if (IsMainName(rkv.name)) {
        pMainRkv = &rkv;
    }
    return true;
}

// One step of the registration; false while a transfer is in flight.
void StepRegistration() {
    AsyncRegistration& r = asyncReg;
    // Each state starts at most one transfer and leaves its result to the next state. This test
    // keeps the next state from running before that transfer has ended.
    if (r.handle >= 0 && File_IsBusy(r.handle)) {
        return;
    }
    switch (r.state) {
    case REG_SEEK:
        File_Seek(r.handle, (int)r.start, 0);
        r.state = REG_HEADER;
        break;
    case REG_HEADER:
        File_Read(r.handle, r.header, RKV_HEADER_SIZE, RKV_HEADER_SIZE);
        r.state = REG_BYTE_ORDER;
        break;
    case REG_BYTE_ORDER:
        if (File_GetResult(r.handle) != RKV_HEADER_SIZE) {
            FailRegistration("%s", "its header could not be read");
            break;
        }
        // The header's numbers are little-endian, as this host's.
        r.entryCount = LE32(r.header + 4);
        r.nameBytes = LE32(r.header + 8);
        r.tocOffset = LE32(r.header + 20);
        r.tocBytes = LE32(r.header + 24);
        // Both size checks come before the table buffer is allocated, so a damaged header cannot
        // ask for more memory than the archive has bytes. The sums are 64-bit because two large
        // u32 values could wrap and pass.
        if ((u64)r.tocOffset + r.tocBytes > r.length) {
            FailRegistration("%s", "its table of contents lies past its end");
            break;
        }
        // Three entries with 40 bytes of names need 3 * 20 + 40 = 100 bytes, so a tocBytes of 99
        // is refused.
        if ((u64)r.entryCount * RKV_RECORD_SIZE + r.nameBytes > r.tocBytes) {
            FailRegistration("%s", "its entries and names do not fit the table of contents");
            break;
        }
        // After the header read the file position is already at 128, so a table that follows
        // directly needs no seek.
        if (r.tocOffset != RKV_HEADER_SIZE) {
            File_Seek(r.handle, (int)(r.start + r.tocOffset), 0);
        }
        r.state = REG_TABLE;
        break;
    case REG_TABLE:
        // An empty table still gets one byte, so that null can only mean that memory ran out.
        r.toc = (u8*)filesys::AllocTemp((int)(r.tocBytes ? r.tocBytes : 1), true);
        if (!r.toc) {
            FailRegistration("%s", "no memory for its table of contents");
            break;
        }
        if (r.tocBytes) {
            File_Read(r.handle, r.toc, (int)r.tocBytes, (int)r.tocBytes);
        }
        r.state = REG_BUILD;
        break;
    case REG_BUILD: {
        // With an empty table no read was started, so there is no result to compare.
        if (r.tocBytes && File_GetResult(r.handle) != (s32)r.tocBytes) {
            FailRegistration("%s", "its table of contents could not be read");
            break;
        }
        const char* fault = FileSys_CheckTable(r.entryCount, r.nameBytes, r.tocOffset, r.tocBytes, r.toc, r.length);
        if (fault) {
            FailRegistration("%s", fault);
            break;
        }
        // On failure BuildArchive has already set REG_FAILED, and the state must be left as it is.
        if (BuildArchive()) {
            r.state = REG_DONE;
        }
        break;
    }
    default: break;
    }
}

void ResetRegistration() {
    memset(&asyncReg, 0, sizeof(asyncReg));
    // The memset leaves 0, which would pass for an open handle in the tests for handle >= 0.
    asyncReg.handle = -1;
}

bool CopyName(char* dst, int dstSize, const char* src) {
    // The terminator needs a place too: a 64-byte field takes at most 63 characters. A name that
    // is too long leaves dst untouched instead of being cut.
    if (strlen(src) >= (size_t)dstSize) {
        return false;
    }
    strcpy(dst, src);
    return true;
}

// Runs parallel to kLanguageCodes. The index plus 2 becomes the entry's language number, FRENCH
// and FR giving 2 and SWEDISH and SV giving 9, so both lists must keep the same order and length.
const char* const kLanguageNames[] = {"FRENCH", "SPANISH", "GERMAN", "ITALIAN", "DUTCH", "JAPANESE", "DANISH", "SWEDISH"};
const char* const kLanguageCodes[] = {"FR", "ES", "DE", "IT", "NL", "JA", "DA", "SV"};

// Gives the other languages' versions of an English file the ranks right after it, so that they
// lie together in the written order. Variants are looked up in the main archive only, and the
// English entry is marked only when at least one was newly ranked.
void RankLanguageVariants(RkvFileEntry* entry) {
    char upper[STR_MAX_RESULT + 1];
    snprintf(upper, sizeof(upper), "%s", Str_Upper(entry->name));
    const char* name = entry->name;
    const char* english = strstr(upper, ".ENGLISH");
    const char* code = english ? nullptr : strstr(upper, "EN.");
    if (!english && !code) {
        return;
    }
    bool bFound = false;
    for (int i = 0; i < 8; i++) {
        const char* variant;
        if (english) {
            // The name is cut at ".ENGLISH" and whatever follows is dropped: "menu.english" leads
            // to "menu.FRENCH". The lookup ignores case.
            variant = Str_Printf("%.*s.%s", (int)(english - upper), name, kLanguageNames[i]);
        } else {
            int prefix = (int)(code - upper);
            // Here the rest of the name is kept: for "textEN.bin" the prefix is 4, and skipping
            // the three characters "EN." leaves "bin", which gives "textFR.bin".
            variant = Str_Printf("%.*s%s.%s", prefix, name, kLanguageCodes[i], name + prefix + 3);
        }
        RkvFileEntry* v = FindInArchive(pMainRkv, variant);
        // Ranks 0 and -1 both count as not yet used. A variant that already has a rank keeps it
        // and its language mark.
        if (v && v->orderId < 1) {
            v->orderId = fileOrderId++;
            v->language = (u8)(i + 2);
            bFound = true;
        }
    }
    if (bFound) {
        entry->language = 1;
    }
}

} // namespace

// ------------------------------------------------------------------ table

const char* FileSys_CheckTable(u32 entryCount, u32 nameBytes, u32 tocOffset, u32 tocBytes, const u8* toc,
                               u32 archiveLength) {
    // The bounds come first because the loop below forms pointers from these numbers. Registration
    // has tested them already, but this function can also be called by itself.
    if ((u64)tocOffset + tocBytes > archiveLength) {
        return "its table of contents lies past its end";
    }
    u64 recordBytes = (u64)entryCount * RKV_RECORD_SIZE;
    if (recordBytes + nameBytes > tocBytes) {
        return "its entries and names do not fit the table of contents";
    }
    if (entryCount > 0x7FFFFFFF) {
        return "it has too many entries";
    }
    const char* names = (const char*)toc + recordBytes;
    const char* previous = nullptr;
    for (u32 i = 0; i < entryCount; i++) {
        const u8* r = toc + (size_t)i * RKV_RECORD_SIZE;
        u32 nameOffset = LE32(r + 0);
        u32 size = LE32(r + 8);
        u32 offset = LE32(r + 12);
        // The range test must come before memchr, since nameBytes - nameOffset would wrap for an
        // offset past the table. A terminator found here makes the string comparison below stay
        // inside the table.
        if (nameOffset >= nameBytes || !memchr(names + nameOffset, 0, nameBytes - nameOffset)) {
            return "an entry's name lies outside the name table or is not terminated";
        }
        // The size must fit the signed field of the entry. The offset is relative to the archive,
        // so it is measured against the archive's length and not the disc file's.
        if (size > 0x7FFFFFFF || (u64)offset + size > archiveLength) {
            return "an entry's data lie outside the archive";
        }
        const char* name = names + nameOffset;
        // Equality is refused along with wrong order, and case is ignored, so "A.txt" followed by
        // "a.TXT" counts as a repeated name.
        if (previous && Str_CompareIgnoreCase(previous, name) >= 0) {
            return "its entries are not sorted by name (or a name is repeated)";
        }
        previous = name;
    }
    return nullptr;
}

// ----------------------------------------------------------- registration

void FileSys_InitModule() {
    nmbrRkvs = 0;
    pMainRkv = nullptr;
    pLoadInterceptHandler = nullptr;
    fileOrderId = 1;
    memset(rkvs, 0, sizeof(rkvs));
    ResetRegistration();
}

void FileSys_DeInitModule() {
    if (asyncReg.state != REG_IDLE) {
        CleanUpRegistration();
        ResetRegistration();
    }
    // Works from the last archive down. If two archives share a name, the first match goes
    // instead, but each pass still removes one, so the loop ends.
    while (nmbrRkvs > 0) {
        char name[RKV_NAME_LENGTH];
        strcpy(name, rkvs[nmbrRkvs - 1].name);
        FileSys_DeregisterArchive(name);
    }
    FileSys_InitModule();
}

// A null name, a registration still running or a full archive table gives false even with bAsync.
// Failures found after that set REG_FAILED, and an asynchronous caller learns of them as -1 from
// the status poll.
bool FileSys_RegisterArchive(const char* name, bool bAsync) {
    if (!name || asyncReg.state != REG_IDLE) {
        return false;
    }
    ResetRegistration();
    // Filled early, and cut if need be, so that a failure message can name the archive. The copy
    // that must fit in full follows below.
    snprintf(asyncReg.name, sizeof(asyncReg.name), "%s", Str_GetFilenameFromPath(name));
    if (nmbrRkvs >= RKV_MAX_ARCHIVES) {
        OSReport("FileSys: archive \"%s\" not registered: %d archives are registered already\n", name,
                 RKV_MAX_ARCHIVES);
        return false;
    }
    int outer = -1;
    RkvFileEntry* entry = FileSys_FindBestEntry(name, &outer);
    bool bFits;
    if (entry) {
        // An archive inside another is read in place.
        bFits = CopyName(asyncReg.path, RKV_PATH_LENGTH, rkvs[outer].path);
        // The outer entry's offset is already a position in the disc file, so archives nested to
        // any depth are read in place without further sums.
        asyncReg.start = entry->offset;
        asyncReg.length = (u32)entry->size;
        // Registering an archive counts as the first use of the entry that holds it.
        FileSys_SetOrder(entry);
    } else {
        bFits = CopyName(asyncReg.path, RKV_PATH_LENGTH, name);
        asyncReg.start = 0;
        asyncReg.length = bFits ? (u32)File_Length(name) : 0;
    }
    bFits = bFits && CopyName(asyncReg.name, RKV_NAME_LENGTH, Str_GetFilenameFromPath(name));
    asyncReg.bAsync = bAsync;
    if (!bFits) {
        OSReport("FileSys: archive \"%s\" not registered: its name is too long\n", name);
        asyncReg.state = REG_FAILED;
    } else if (asyncReg.length == 0) {
        OSReport("FileSys: archive \"%s\" not registered: no such file, or it is empty\n", name);
        asyncReg.state = REG_FAILED;
    } else if (asyncReg.length < RKV_HEADER_SIZE) {
        FailRegistration("%s", "it is shorter than its header");
    } else {
        asyncReg.handle = File_Open(asyncReg.path, bAsync ? FILE_MODE_READ_ASYNC : FILE_MODE_READ);
        if (asyncReg.handle < 0) {
            FailRegistration("%s", "its disc file does not open");
        } else {
            asyncReg.state = REG_SEEK;
        }
    }
    if (bAsync) {
        return true;
    }
    int status;
    // Each call performs a step, so this loop drives the registration itself and spins while a
    // transfer is busy.
    while ((status = FileSys_GetAsyncRegistrationStatus()) == 0) {
    }
    return status == 1;
}

// The poll is also the motor: nothing advances unless this is called. With no transfer busy, a
// good archive needs five calls: seek, header read, header check, table read and build, the fifth
// returning 1. The end result is given once, and the next call returns 2.
int FileSys_GetAsyncRegistrationStatus() {
    if (asyncReg.state == REG_IDLE) {
        return 2;
    }
    if (asyncReg.state < REG_FAILED) {
        StepRegistration();
    }
    if (asyncReg.state == REG_DONE) {
        ResetRegistration();
        return 1;
    }
    if (asyncReg.state == REG_FAILED) {
        CleanUpRegistration();
        ResetRegistration();
        return -1;
    }
    return 0;
}

// Entry pointers and archive indices obtained earlier are invalid after this, since the entry
// block is freed and later records move down.
bool FileSys_DeregisterArchive(const char* name) {
    for (int i = 0; i < nmbrRkvs; i++) {
        RkvTOC& rkv = rkvs[i];
        if (Str_CompareIgnoreCase(rkv.name, name) != 0) {
            continue;
        }
        if (pMainRkv == &rkv) {
            pMainRkv = nullptr;
        }
        if (rkv.handle >= 0) {
            File_Close(rkv.handle);
        }
        // A cached handle still in use is left to its holder. When that holder calls
        // FileSys_Close, no record matches any more and the handle is closed there.
        if (rkv.asyncHandle >= 0 && rkv.bAsyncHandleFree) {
            File_Close(rkv.asyncHandle);
        }
        filesys::FreeBlock(rkv.entries);
        // Closing the gap keeps the registration order that FileSys_FindBestEntry and
        // FileSys_GetOffset rely on. The main archive's pointer follows its record: if it pointed
        // at index 2 and index 0 is removed, it ends at index 1.
        for (int k = i; k + 1 < nmbrRkvs; k++) {
            rkvs[k] = rkvs[k + 1];
            if (pMainRkv == &rkvs[k + 1]) {
                pMainRkv = &rkvs[k];
            }
        }
        nmbrRkvs--;
        memset(&rkvs[nmbrRkvs], 0, sizeof(RkvTOC));
        return true;
    }
    return false;
}

void FileSys_Update() {}

FileSysLoadInterceptHandler FileSys_SetLoadInterceptHandler(FileSysLoadInterceptHandler handler) {
    FileSysLoadInterceptHandler previous = pLoadInterceptHandler;
    pLoadInterceptHandler = handler;
    return previous;
}

// ----------------------------------------------------------------- lookup

RkvFileEntry* FileSys_FindBestEntry(const char* name, int* outArchive) {
    RkvFileEntry* best = nullptr;
    int bestArchive = -1;
    if (name) {
        for (int i = 0; i < nmbrRkvs; i++) {
            RkvFileEntry* e = FindInArchive(&rkvs[i], name);
            if (!e) {
                continue;
            }
            // A later archive replaces the result only with the same data.
            if (!best || (e->size == best->size && e->key == best->key)) {
                best = e;
                bestArchive = i;
            }
        }
    }
    if (outArchive) {
        *outArchive = bestArchive;
    }
    return best;
}

int FileSys_GetArchiveCount() { return nmbrRkvs; }
RkvTOC* FileSys_GetArchive(int index) { return index >= 0 && index < nmbrRkvs ? &rkvs[index] : nullptr; }

bool FileSys_Exists(const char* name, int* outSize) {
    RkvFileEntry* e = FileSys_FindBestEntry(name, nullptr);
    if (!e) {
        return false;
    }
    if (outSize) {
        *outSize = e->size;
    }
    // Only an untouched entry is marked, so asking for a file never takes away a rank it has
    // earned.
    if (e->orderId == 0) {
        e->orderId = -1;
    }
    return true;
}

void* FileSys_Load(const char* name, int* outSize, void* buffer, int bufferSize) {
    int archive = -1;
    RkvFileEntry* e = FileSys_FindBestEntry(name, &archive);
    // Asked even when no archive holds the name, so the intercept can supply files unknown to the
    // archives. A file it delivers returns before FileSys_SetOrder and gets no rank here.
    if (pLoadInterceptHandler) {
        int reserved = 0;
        // The intercept sees 0 when there is no buffer, the given size when that is not negative,
        // and otherwise the entry's size, or 0 without an entry.
        int capacity = !buffer ? 0 : bufferSize >= 0 ? bufferSize : e ? e->size : 0;
        if (void* data = pLoadInterceptHandler(name, outSize, buffer, capacity, &reserved)) {
            return data;
        }
    }
    if (!e) {
        return nullptr;
    }
    if (outSize) {
        *outSize = e->size;
    }
    bool bOwn = buffer == nullptr;
    if (bOwn) {
        // Rounding this way leaves room for at least one byte after the data: 31 bytes give 32, 32
        // give 64 and 100 give 128. The zero byte lets text files be read as strings; a caller's
        // own buffer gets none.
        bufferSize = (e->size + 32) & ~31;
        if (Util_WildcardPatternMatch(name, gpTempMemFilePatterns)) {
            buffer = filesys::AllocTemp(bufferSize, false);
        } else {
            buffer = filesys::AllocCurrent(bufferSize);
        }
        ((u8*)buffer)[e->size] = 0;
    } else {
        if (bufferSize < 0) {
            bufferSize = e->size;
        }
        // The caller's buffer is never written past its end.
        if (e->size > bufferSize) {
            OSReport("FileSys_Load: \"%s\" has %d bytes, more than the %d-byte buffer holds\n", name, e->size,
                     bufferSize);
            return nullptr;
        }
    }
    // An empty file succeeds without touching the disc.
    if (e->size != 0) {
        int handle = rkvs[archive].handle;
        // All synchronous loads from an archive share one handle, so its position is whatever the
        // last load left and has to be set each time.
        File_Seek(handle, (int)e->offset, 0);
        if (File_Read(handle, buffer, e->size, bufferSize) != e->size) {
            OSReport("FileSys_Load: \"%s\" could not be read\n", name);
            // Only a block allocated here is freed; the caller's buffer remains the caller's.
            if (bOwn) {
                filesys::FreeBlock(buffer);
            }
            return nullptr;
        }
    }
    FileSys_SetOrder(e);
    return buffer;
}

// The caller gets a handle on the whole disc file and has to stop after outSize bytes itself,
// since other entries may follow.
int FileSys_Open(const char* name, int* outSize, bool bAsync) {
    int archive = -1;
    RkvFileEntry* e = FileSys_FindBestEntry(name, &archive);
    if (!e) {
        return -1;
    }
    if (outSize) {
        *outSize = e->size;
    }
    FileSys_SetOrder(e);
    RkvTOC& rkv = rkvs[archive];
    int handle;
    if (bAsync) {
        // One asynchronous handle per archive is kept open between uses, which saves reopening the
        // disc file.
        if (rkv.asyncHandle >= 0 && rkv.bAsyncHandleFree) {
            handle = rkv.asyncHandle;
        } else {
            handle = File_Open(rkv.path, FILE_MODE_READ_ASYNC);
            if (handle < 0) {
                return -1;
            }
            // The newest handle takes the cache place. One that it displaces while in use no
            // longer matches in FileSys_Close and is closed there.
            rkv.asyncHandle = handle;
        }
        rkv.bAsyncHandleFree = 0;
    } else {
        // A separate handle, so that the caller's reads do not move the position of the one
        // FileSys_Load uses.
        handle = File_Open(rkv.path, FILE_MODE_READ);
        if (handle < 0) {
            return -1;
        }
    }
    File_Seek(handle, (int)e->offset, 0);
    return handle;
}

void FileSys_Close(int handle) {
    if (handle < 0) {
        return;
    }
    for (int i = 0; i < nmbrRkvs; i++) {
        // A cached handle stays open and is only marked free for the next asynchronous
        // FileSys_Open.
        if (rkvs[i].asyncHandle == handle) {
            rkvs[i].bAsyncHandleFree = 1;
            return;
        }
    }
    File_Close(handle);
}

int FileSys_GetOffset(const char* name) {
    int archive = -1;
    RkvFileEntry* e = FileSys_FindBestEntry(name, &archive);
    // An older archive may still hold the name, but its offset would refer to another archive's
    // disc file, so the answer is -1.
    if (!e || archive != nmbrRkvs - 1) {
        return -1;
    }
    return (int)e->offset;
}

int FileSys_Save(const char* name, bool bAppend, void* data, int size) {
    int handle = File_Open(File_FileServerOutputFilename(name), bAppend ? FILE_MODE_APPEND : FILE_MODE_WRITE);
    if (handle < 0) {
        return -1;
    }
    File_Write(handle, data, size);
    File_Close(handle);
    return 0;
}

// ------------------------------------------------------------ first use

void FileSys_SetOrder(RkvFileEntry* entry) {
    // Only the first use is ranked, and nothing is recorded before a main archive exists. The
    // counter is shared by all archives, so the ranks within the main one can have gaps.
    if (!pMainRkv || !entry || entry->orderId >= 1) {
        return;
    }
    entry->orderId = fileOrderId++;
    if (System_GetCommandLineParameter("languageOrder", false)) {
        RankLanguageVariants(entry);
    }
}

void FileSys_OutputFileOrder() {
    if (!pMainRkv || pMainRkv->count <= 0) {
        return;
    }
    int count = pMainRkv->count;
    // Pointers are sorted instead of the entries, which must stay in name order for the binary
    // search.
    RkvFileEntry** list = (RkvFileEntry**)malloc(sizeof(RkvFileEntry*) * (size_t)count);
    for (int i = 0; i < count; i++) {
        list[i] = &pMainRkv->entries[i];
    }
    // Entries only asked for (-1) come first, then untouched ones (0), then the ranks. A stable
    // sort keeps equal ones in name order.
    std::stable_sort(list, list + count, [](const RkvFileEntry* a, const RkvFileEntry* b) {
        return a->orderId < b->orderId;
    });
    // Within a run of language files: English first, then each language.
    for (int i = 0; i < count;) {
        if (list[i]->language == 0) {
            i++;
            continue;
        }
        int k = i;
        while (k < count && list[k]->language != 0) {
            k++;
        }
        // Two English files with variants, ranked A 5, A French 6, A German 7, B 8, B French 9,
        // come out as 5, 8, 6, 9, 7: a language's files end up side by side.
        std::stable_sort(list + i, list + k, [](const RkvFileEntry* a, const RkvFileEntry* b) {
            return a->language != b->language ? a->language < b->language : a->orderId < b->orderId;
        });
        i = k;
    }
    int handle = File_Open(File_FileServerOutputFilename("order.txt"), FILE_MODE_WRITE);
    if (handle >= 0) {
        alignas(32) char buffer[1024];
        int used = 0;
        for (int i = 0; i < count; i++) {
            const RkvFileEntry* e = list[i];
            if (e->offset == 0xFFFFFFFFu || e->orderId == 0) {
                continue;
            }
            char line[STR_MAX_RESULT + 32];
            int n = snprintf(line, sizeof(line), "%s // %d\r\n", e->name, e->orderId);
            // snprintf returns the length the line would have had, so a line that was cut must be
            // clamped to what the array really holds.
            if (n >= (int)sizeof(line)) {
                n = (int)sizeof(line) - 1;
            }
            // Flush before a line that would not fit, so the buffer never
            // overflows whatever the names' lengths.
            if (used + n > (int)sizeof(buffer)) {
                File_Write(handle, buffer, used);
                used = 0;
            }
            // Such a line is written directly. The test above has emptied the buffer by then, so
            // the order in the file is kept.
            if (n > (int)sizeof(buffer)) {
                File_Write(handle, line, n);
                continue;
            }
            memcpy(buffer + used, line, (size_t)n);
            used += n;
            if (used > 896) {
                File_Write(handle, buffer, used);
                used = 0;
            }
        }
        if (used > 0) {
            File_Write(handle, buffer, used);
        }
        File_Close(handle);
    }
    free(list);
}
