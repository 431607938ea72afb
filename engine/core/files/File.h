// The file job thread. All disc access goes through one worker thread that
// owns the disc files: callers on the main thread put open, close, read, seek
// and write jobs into a ring of FILE_MAX_JOBS and either wait for them (one
// retrace at a time, so the frame keeps its rhythm) or, for a file opened in
// mode 1, return at once and poll File_IsBusy.
//
// Reads may start at any byte and end anywhere: the job thread reads whole
// 32-byte units straight into the caller's buffer, and only the unaligned
// tail passes through its own 128-byte tail buffer. So a buffer must be
// 32-byte aligned and hold the aligned span of the read, less at most 128
// bytes; a read that would need more than the buffer holds fails (-1).
//
// Handles are slot indices 0 to FILE_MAX_FILES - 1. Main thread only, except
// the job thread itself.
#pragma once

#include "platform/types.h"

enum {
    FILE_MAX_FILES = 20,
    FILE_MAX_JOBS = 16,
    FILE_NAME_LENGTH = 64, // an open job keeps at most 63 characters
    FILE_TAIL_BUFFER_SIZE = 128,
    FILE_JOB_THREAD_PRIORITY = 15, // one step more urgent than the main thread
    FILE_JOB_THREAD_STACK = 4096,
};

// Open modes: 0 read, 1 read with asynchronous operations, 2 write (a new
// output file), 3 append (an output file). Writing opens only output names
// (File_FileServerOutputFilename) and only where the platform has an output
// folder; elsewhere they fail, as on the console.
enum {
    FILE_MODE_READ = 0,
    FILE_MODE_READ_ASYNC = 1,
    FILE_MODE_WRITE = 2,
    FILE_MODE_APPEND = 3,
};

// Frees all slots, empties the ring and starts the job thread. Called again,
// it first stops the running job thread (File_DeInitModule).
void File_InitModule();
// Waits for every queued job, then stops the job thread; open files are
// closed. For tests and orderly ends; the game never stops it.
void File_DeInitModule();

// Returns a handle or -1 (no free slot, no such file). Always waits until the
// open has run.
int File_Open(const char* name, int mode);
// Queues a read of size bytes at the file position into buffer (32-byte
// aligned). bufferSize is what the buffer holds; it is raised to size when
// smaller. Synchronous files wait and return the bytes read: size, or -1 when
// the transfer failed or ran short, or the buffer cannot take the read's
// aligned span. Asynchronous files return 0 at once; the count is then
// File_GetResult's once File_IsBusy is 0. -1 for a bad or closed handle.
int File_Read(int handle, void* buffer, int size, int bufferSize);
// whence: 0 from the start, 1 from the position, 2 from the end. Waits unless
// the file is asynchronous; returns -1 in every case.
int File_Seek(int handle, int offset, int whence);
// Synchronous output files wait and return the bytes written (-1 on
// failure); a disc file is read-only and writes nothing (0). -1 for a bad
// handle or an asynchronous file.
int File_Write(int handle, const void* buffer, int size);
// Queues a close; returns 0 at once. Bad or closed handles are ignored.
int File_Close(int handle);

// Jobs queued for the file and not yet finished (0 for a bad handle).
int File_IsBusy(int handle);
// Yields, then returns the jobs not yet finished over all open files.
int File_IsAnyBusy();
// Waits (one retrace at a time) until the file has no job left; returns 0.
int File_Sync(int handle, int unused);
// The byte count of the file's last read (-1 when it failed), or the
// position after its last seek.
int File_GetResult(int handle);
// The file position, -1 after a failed open.
int File_GetPosition(int handle);

// Opens the disc file directly and returns its length; 0 when missing.
int File_Length(const char* name);

// The name as the file server knows it: unchanged.
const char* File_FileServerFilename(const char* name);
// "home\\" followed by the name, in the rotating string buffer.
const char* File_FileServerOutputFilename(const char* name);
