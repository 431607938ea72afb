// The file job thread: a ring of jobs filled by the main thread and served by
// one worker that owns the disc files.
#include "engine/core/files/File.h"

#include <atomic>
#include <cstring>

#include "engine/core/QEString.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "platform/vi.h"

namespace {

// Runs file operations on one worker thread, fed through a ring of job records. A call on the main
// side fills the record from BeginJob, and QueueJob publishes it and wakes File_JobThread, which
// runs the jobs strictly in queue order. Outcomes come back through the atomics of the file's
// slot, and a pending count of 0 tells the main side that they are complete. File_InitModule must
// run before any job is queued.
enum JobType {
    JOB_OPEN = 0,
    JOB_CLOSE = 1,
    JOB_READ = 2,
    JOB_WRITE = 3,
    JOB_SEEK = 4,
    JOB_QUIT = 5, // ends the job thread (File_DeInitModule)
};

enum {
    SLOT_FREE = -1,
    SLOT_OPENING = 1,
    SLOT_OPEN = 2,
};

// Once the worker runs, fileInfo belongs to it alone; the main side sees a file only through the
// atomics.
struct FileSlot {
    DVDFileInfo fileInfo;
    std::atomic<s32> state{SLOT_FREE};
    // Raised when a job is queued and lowered as the worker's last step for it, so 0 means that
    // the other fields are settled.
    std::atomic<s32> pending{0};
    std::atomic<s32> result{0};
    std::atomic<s32> position{0};
    std::atomic<u8> bAsync{0};
};

// The name is copied into the record, but the buffers are plain pointers: they must stay valid
// until the job has run.
struct FileJob {
    s32 type;
    s32 file;
    char name[FILE_NAME_LENGTH];
    s32 mode;
    void* buffer;
    const void* writeBuffer;
    s32 size;
    s32 bufferSize;
    s32 offset;
    s32 whence;
};

FileSlot fileSlots[FILE_MAX_FILES];
FileJob jobList[FILE_MAX_JOBS];
int jobListHead = 0; // main thread only
int jobListTail = 0; // job thread only
// When head and tail are equal the ring is either empty or full; this count tells which.
std::atomic<int> jobsInRing{0};
OSSemaphore semaJobCount;
OSSemaphore semaStopped;
OSThread* pJobThread = nullptr;
// One buffer can serve all files because only the job thread uses it, one read at a time. The
// alignment is what disc reads require.
alignas(32) u8 tailBuffer[FILE_TAIL_BUFFER_SIZE];

bool ValidHandle(int handle) { return handle >= 0 && handle < FILE_MAX_FILES; }

bool IsOpenSlot(int handle) {
    if (!ValidHandle(handle)) {
        return false;
    }
    s32 state = fileSlots[handle].state.load();
    // A file whose close is queued but not yet run still counts as open.
    return state != SLOT_FREE && state != SLOT_OPENING;
}

void WaitForSlot(int handle) {
    while (fileSlots[handle].pending.load() > 0) {
        VIWaitForRetrace();
    }
}

// Main thread: the record at jobListHead, once the ring has room. The ring
// holds FILE_MAX_JOBS jobs; a caller that would overrun it waits for the job
// thread instead of overwriting a job in flight.
FileJob* BeginJob(int type, int file) {
    while (jobsInRing.load() >= FILE_MAX_JOBS) {
        VIWaitForRetrace();
    }
    FileJob* job = &jobList[jobListHead];
    // Fields that a job does not set are zero, which also leaves the copied name terminated.
    memset(job, 0, sizeof(*job));
    job->type = type;
    job->file = file;
    return job;
}

void QueueJob() {
    const FileJob& job = jobList[jobListHead];
    // The quit job carries file -1 and so belongs to no slot.
    if (ValidHandle(job.file)) {
        fileSlots[job.file].pending++;
    }
    jobsInRing++;
    jobListHead = (jobListHead + 1) % FILE_MAX_JOBS;
    // Signalled last: the worker may take the job at once, and the record and both counts must be
    // complete by then.
    OSSignalSemaphore(&semaJobCount);
}

// ------------------------------------------------------------- job thread

void DoOpen(FileSlot& slot, const FileJob& job) {
    // Larger than FILE_NAME_LENGTH, so a job's name always fits whole.
    char name[512];
    int i = 0;
    for (; job.name[i] && i < (int)sizeof(name) - 1; i++) {
        name[i] = job.name[i] == '\\' ? '/' : job.name[i];
    }
    name[i] = 0;
    if (job.mode == FILE_MODE_READ_ASYNC) {
        slot.bAsync = 1;
    }
    BOOL ok;
    if (job.mode == FILE_MODE_WRITE || job.mode == FILE_MODE_APPEND) {
        ok = DVDOpenOutput(name, job.mode == FILE_MODE_APPEND, &slot.fileInfo);
    } else {
        ok = DVDOpen(name, &slot.fileInfo);
    }
    if (ok) {
        slot.position = 0;
        slot.state = SLOT_OPEN;
    } else {
        slot.position = -1;
        slot.state = SLOT_FREE;
    }
}

void DoRead(FileSlot& slot, const FileJob& job) {
    s32 p = slot.position.load();
    s32 n = job.size;
    s32 length = (s32)DVDGetLength(&slot.fileInfo);
    // A read that runs past the end of the file delivers what there is.
    if (p < 0 || p > length) {
        slot.result = -1;
        return;
    }
    // At position 90 of a 100-byte file, a read of 20 bytes becomes one of 10.
    if (n > length - p) {
        n = length - p;
    }
    if (n <= 0) {
        slot.result = 0;
        return;
    }
    u8* buffer = (u8*)job.buffer;
    // The disc is read in whole 32-byte units. For p = 100, n = 200 and a 200-byte buffer: lead is
    // 4, a is 96, span is 224 and first is 192, which leaves 32 bytes for the tail buffer.
    s32 lead = p & 31;
    s32 a = p - lead;
    s32 span = ((p + n + 31) & ~31) - a;
    s32 first = job.bufferSize & ~31;
    if (first > span) {
        first = span;
    }
    // The caller's buffer takes the span but the last unaligned part; that
    // part must fit the tail buffer.
    if (span - first > FILE_TAIL_BUFFER_SIZE) {
        OSReport("File_Read: a %d-byte buffer cannot take %d bytes at %d\n", job.bufferSize, job.size, p);
        slot.result = -1;
        return;
    }
    s32 moved = 0;
    if (first > 0) {
        // Anything but the full count fails the read and leaves the position where it was.
        if (DVDReadPrio(&slot.fileInfo, buffer, first, a, 2) != first) {
            slot.result = -1;
            return;
        }
        // The first lead bytes lie before the requested position. In the example 188 of the 192
        // bytes are wanted, and they slide down to the start of the buffer, over themselves, hence
        // memmove.
        moved = first - lead;
        if (moved > n) {
            moved = n;
        }
        if (moved < 0) {
            moved = 0;
        }
        memmove(buffer, buffer + lead, (size_t)moved);
    }
    if (span > first) {
        if (DVDReadPrio(&slot.fileInfo, tailBuffer, span - first, a + first, 2) != span - first) {
            slot.result = -1;
            return;
        }
        // Only when nothing went straight to the buffer does the tail still hold lead bytes to
        // skip: 20 bytes at 100 into a 20-byte buffer are copied from tailBuffer + 4. In the
        // larger example from is 0 and the last 12 bytes are copied.
        s32 from = lead - first;
        if (from < 0) {
            from = 0;
        }
        memcpy(buffer + moved, tailBuffer + from, (size_t)(n - moved));
    }
    slot.result = n;
    slot.position = p + n;
}

void DoSeek(FileSlot& slot, const FileJob& job) {
    s32 base = 0;
    if (job.whence == 1) {
        base = slot.position.load();
    } else if (job.whence == 2) {
        base = (s32)DVDGetLength(&slot.fileInfo);
    }
    s32 position = base + job.offset;
    // Stored unchecked: a position below 0 or past the end makes the next read fail with -1.
    slot.position = position;
    slot.result = position;
    if (position >= 0 && !slot.fileInfo.bOutput) {
        // Only moves the drive ahead of time, to a multiple of 4; a position of 90 seeks to 88.
        // DoRead passes its own offset, so the exact position is not lost.
        DVDSeekPrio(&slot.fileInfo, position & ~3, 2);
    }
}

void DoWrite(FileSlot& slot, const FileJob& job) {
    // The disc is read-only; only output files take data.
    if (!slot.fileInfo.bOutput) {
        slot.result = 0;
        return;
    }
    slot.result = DVDWriteOutput(&slot.fileInfo, job.writeBuffer, job.size) == job.size ? job.size : -1;
}

void* File_JobThread(void*) {
    for (;;) {
        OSWaitSemaphore(&semaJobCount);
        const FileJob& job = jobList[jobListTail];
        // Handled before the slot is looked up, since its file of -1 is no valid index. Jobs
        // queued earlier have all run by now.
        if (job.type == JOB_QUIT) {
            jobListTail = (jobListTail + 1) % FILE_MAX_JOBS;
            jobsInRing--;
            OSSignalSemaphore(&semaStopped);
            return nullptr;
        }
        FileSlot& slot = fileSlots[job.file];
        s32 state = slot.state.load();
        if (job.type == JOB_OPEN) {
            // An open is the one job accepted while the slot is not open yet. Others that find it
            // closed, such as a second close, are dropped but still counted off below.
            DoOpen(slot, job);
        } else if (state != SLOT_FREE && state != SLOT_OPENING) {
            switch (job.type) {
            case JOB_CLOSE:
                DVDClose(&slot.fileInfo);
                slot.state = SLOT_FREE;
                break;
            case JOB_READ: DoRead(slot, job); break;
            case JOB_SEEK: DoSeek(slot, job); break;
            case JOB_WRITE: DoWrite(slot, job); break;
            default: break;
            }
        }
        // job refers to the record in the ring, so its place is given back only after the work is
        // done; from then on the main thread may overwrite it.
        jobListTail = (jobListTail + 1) % FILE_MAX_JOBS;
        jobsInRing--;
        slot.pending--;
    }
}

bool gRunning = false;

} // namespace

// ---------------------------------------------------------------- main side

void File_InitModule() {
    if (gRunning) {
        File_DeInitModule();
    }
    for (FileSlot& slot : fileSlots) {
        memset(&slot.fileInfo, 0, sizeof(slot.fileInfo));
        slot.state = SLOT_FREE;
        slot.pending = 0;
        slot.result = 0;
        slot.position = 0;
        slot.bAsync = 0;
    }
    jobListHead = 0;
    jobListTail = 0;
    jobsInRing = 0;
    OSInitSemaphore(&semaJobCount, 0);
    OSInitSemaphore(&semaStopped, 0);
    // Slots, ring and semaphores are ready before this, because the thread uses them as soon as it
    // is resumed.
    pJobThread = OSCreateThread(File_JobThread, nullptr, FILE_JOB_THREAD_STACK, FILE_JOB_THREAD_PRIORITY, TRUE);
    OSResumeThread(pJobThread);
    gRunning = true;
}

void File_DeInitModule() {
    if (!gRunning) {
        return;
    }
    for (int i = 0; i < FILE_MAX_FILES; i++) {
        if (IsOpenSlot(i)) {
            File_Close(i);
        }
    }
    // Queued behind the closes, so the worker finishes everything else first.
    BeginJob(JOB_QUIT, -1);
    QueueJob();
    // The worker still signals semaStopped on its way out; the semaphores can be destroyed only
    // after that.
    OSWaitSemaphore(&semaStopped);
    OSDestroySemaphore(&semaJobCount);
    OSDestroySemaphore(&semaStopped);
    pJobThread = nullptr;
    gRunning = false;
}

int File_Open(const char* name, int mode) {
    // A cut name could open another file; such names are refused.
    if (!name || strlen(name) >= FILE_NAME_LENGTH) {
        return -1;
    }
    int handle = -1;
    for (int i = 0; i < FILE_MAX_FILES; i++) {
        // The pending test keeps a closed slot out of use until leftover jobs for its old file
        // have gone through.
        if (fileSlots[i].state.load() == SLOT_FREE && fileSlots[i].pending.load() == 0) {
            handle = i;
            break;
        }
    }
    if (handle < 0) {
        return -1;
    }
    FileSlot& slot = fileSlots[handle];
    slot.bAsync = 0;
    slot.result = 0;
    slot.position = 0;
    // Takes the slot at once, and keeps reads, writes and closes away from it until the worker has
    // opened the file.
    slot.state = SLOT_OPENING;
    FileJob* job = BeginJob(JOB_OPEN, handle);
    strncpy(job->name, name, FILE_NAME_LENGTH - 1);
    job->mode = mode;
    QueueJob();
    WaitForSlot(handle);
    // The worker leaves SLOT_FREE after a failed open, so the slot can be used again without a
    // close.
    return slot.state.load() == SLOT_OPEN ? handle : -1;
}

int File_Read(int handle, void* buffer, int size, int bufferSize) {
    if (!IsOpenSlot(handle) || size < 0 || (size > 0 && !buffer)) {
        return -1;
    }
    if (bufferSize < size) {
        bufferSize = size;
    }
    FileJob* job = BeginJob(JOB_READ, handle);
    job->buffer = buffer;
    job->size = size;
    job->bufferSize = bufferSize;
    QueueJob();
    if (fileSlots[handle].bAsync) {
        // The buffer must stay untouched until File_IsBusy gives 0, because the worker is still to
        // fill it.
        return 0;
    }
    WaitForSlot(handle);
    return fileSlots[handle].result.load();
}

int File_Seek(int handle, int offset, int whence) {
    if (!IsOpenSlot(handle)) {
        return -1;
    }
    FileJob* job = BeginJob(JOB_SEEK, handle);
    job->offset = offset;
    job->whence = whence;
    QueueJob();
    if (!fileSlots[handle].bAsync) {
        WaitForSlot(handle);
    }
    // The new position is not returned; File_GetPosition has it once the seek has run.
    return -1;
}

int File_Write(int handle, const void* buffer, int size) {
    if (!IsOpenSlot(handle) || fileSlots[handle].bAsync || size < 0) {
        return -1;
    }
    FileJob* job = BeginJob(JOB_WRITE, handle);
    job->writeBuffer = buffer;
    job->size = size;
    QueueJob();
    WaitForSlot(handle);
    return fileSlots[handle].result.load();
}

int File_Close(int handle) {
    if (!IsOpenSlot(handle)) {
        return 0;
    }
    BeginJob(JOB_CLOSE, handle);
    // Nothing waits here, so the handle becomes free for File_Open only once the worker reaches
    // the close.
    QueueJob();
    return 0;
}

int File_IsBusy(int handle) { return ValidHandle(handle) ? fileSlots[handle].pending.load() : 0; }

int File_IsAnyBusy() {
    OSYieldThread();
    int busy = 0;
    for (const FileSlot& slot : fileSlots) {
        busy += slot.pending.load();
    }
    return busy;
}

int File_Sync(int handle, int) {
    if (ValidHandle(handle)) {
        WaitForSlot(handle);
    }
    return 0;
}

// Meaningful only when the file is not busy, as each read, write or seek that runs replaces it.
int File_GetResult(int handle) { return ValidHandle(handle) ? fileSlots[handle].result.load() : -1; }

int File_GetPosition(int handle) { return ValidHandle(handle) ? fileSlots[handle].position.load() : -1; }

int File_Length(const char* name) {
    if (!name) {
        return 0;
    }
    char path[512];
    int i = 0;
    for (; name[i] && i < (int)sizeof(path) - 1; i++) {
        path[i] = name[i] == '\\' ? '/' : name[i];
    }
    path[i] = 0;
    // Characters left over mean the name did not fit; it is refused, since a cut path could name
    // another file.
    if (name[i]) {
        return 0;
    }
    DVDFileInfo info;
    // Opened on the calling thread with its own record, past the ring and the slots, so no handle
    // is used up.
    if (!DVDOpen(path, &info)) {
        return 0;
    }
    int length = (int)DVDGetLength(&info);
    DVDClose(&info);
    return length;
}

const char* File_FileServerFilename(const char* name) { return name; }

// DoOpen turns the backslash into a slash. The prefix takes 5 of the 63 characters File_Open
// accepts, which leaves 58 for the name.
const char* File_FileServerOutputFilename(const char* name) { return Str_Printf("%s%s", "home\\", name); }
