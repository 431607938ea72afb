// The file job thread, with the real worker thread and a disc folder.
#include "engine/core/files/File.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/DiscFixture.h"
#include "platform/dvd.h"
#include "platform/vi.h"

namespace {

// Drives the file jobs through the real worker thread and checks the bytes, results and positions
// that come back. SetUp puts two patterned files on the disc; each test then calls Start itself,
// because some need an output folder and others none. Synchronous handles return their result from
// the call, while asynchronous ones return at once and are polled or synced before the result is
// read. Several tests set the drive state to hold or fail transfers and must set it back before
// they can go on reading.
class FileTest : public DiscFixture {
protected:
    // The base set-up runs first, since the files are written through the fixture it prepares.
    void SetUp() override {
        DiscFixture::SetUp();
        WriteDiscFile("data.bin", Pattern(200));
        WriteDiscFile("dir/f.bin", Pattern(40, 7));
    }

    DVDTestCounters Counters() {
        DVDTestCounters c;
        DVDTest_GetCounters(&c);
        return c;
    }

    // Aligned to 32 bytes like the units the disc is read in, and longer than any read below, so
    // that the byte after the stated buffer size can be checked.
    alignas(32) u8 buf[512];
};

TEST_F(FileTest, UnalignedReadsComeThroughAlignedUnits) {
    Start();
    int h = File_Open("data.bin", FILE_MODE_READ);
    ASSERT_GE(h, 0);

    // 10 bytes at 5: one 32-byte unit at 0, bytes 5..14 at the buffer's start.
    File_Seek(h, 5, 0);
    // Reset after the open and the seek, so that the counters describe the next read alone.
    DVDTest_ResetCounters();
    memset(buf, 0xEE, sizeof(buf));
    EXPECT_EQ(File_Read(h, buf, 10, 64), 10);
    EXPECT_EQ(0, memcmp(buf, Pattern(200).data() + 5, 10));
    DVDTestCounters c = Counters();
    EXPECT_EQ(c.reads, 1u);
    EXPECT_EQ(c.lastReadOffset, 0u);
    EXPECT_EQ(c.lastReadLength, 32u);
    EXPECT_EQ(File_GetPosition(h), 15);

    // Exactly bufferSize bytes at an unaligned position: the last part comes
    // through the tail buffer and nothing lands behind the buffer.
    File_Seek(h, 5, 0);
    DVDTest_ResetCounters();
    memset(buf, 0xEE, sizeof(buf));
    EXPECT_EQ(File_Read(h, buf, 64, 64), 64);
    EXPECT_EQ(0, memcmp(buf, Pattern(200).data() + 5, 64));
    EXPECT_EQ(buf[64], 0xEE);
    c = Counters();
    // Bytes 5 to 68 are wanted. The transfer up to byte 63 supplies 59 of them, and the unit at 64
    // the remaining 5, through the tail buffer.
    EXPECT_EQ(c.reads, 2u);
    EXPECT_EQ(c.lastReadOffset, 64u);
    EXPECT_EQ(c.lastReadLength, 32u);
}

// A buffer below 32 bytes made the copy count negative; it now reads
// through the tail buffer alone and stays within the buffer.
TEST_F(FileTest, SmallBuffersStayWithinTheirSize) {
    Start();
    int h = File_Open("data.bin", FILE_MODE_READ);
    // Bytes 3 to 7 lie in one unit; 31 and 32 straddle two; 0 to 19 are aligned but less than a
    // unit; 60 to 89 touch the units at 32 and 64.
    struct Case {
        int position, size, bufferSize;
    } cases[] = {{3, 5, 8}, {31, 2, 2}, {0, 20, 20}, {60, 30, 30}};
    for (const Case& k : cases) {
        File_Seek(h, k.position, 0);
        memset(buf, 0xEE, sizeof(buf));
        EXPECT_EQ(File_Read(h, buf, k.size, k.bufferSize), k.size) << k.position;
        EXPECT_EQ(0, memcmp(buf, Pattern(200).data() + k.position, (size_t)k.size)) << k.position;
        EXPECT_EQ(buf[k.bufferSize], 0xEE) << k.position;
    }
}

TEST_F(FileTest, SeekingFromTheEndAndReadingPastIt) {
    Start();
    int h = File_Open("data.bin", FILE_MODE_READ);
    // The last argument is the origin: 0 for the start, 1 for the current position, 2 for the end.
    // So -4 from the end of 200 bytes is 196.
    File_Seek(h, -4, 2);
    EXPECT_EQ(File_GetPosition(h), 196);
    EXPECT_EQ(File_Read(h, buf, 4, 4), 4);
    EXPECT_EQ(0, memcmp(buf, Pattern(200).data() + 196, 4));
    // A read beyond the end delivers what there is, then nothing.
    File_Seek(h, 190, 0);
    EXPECT_EQ(File_Read(h, buf, 50, 64), 10);
    EXPECT_EQ(0, memcmp(buf, Pattern(200).data() + 190, 10));
    EXPECT_EQ(File_Read(h, buf, 50, 64), 0);
    // The position was exactly at the end, 200, where a read gives 0. One step further, at 201, it
    // is an error instead.
    File_Seek(h, 1, 1);
    EXPECT_EQ(File_Read(h, buf, 1, 32), -1) << "a position past the end";
}

// A failed transfer used to leave the previous job's count as the result.
TEST_F(FileTest, AFailedTransferReportsMinusOne) {
    Start();
    int h = File_Open("data.bin", FILE_MODE_READ);
    ASSERT_EQ(File_Read(h, buf, 32, 32), 32);
    DVDTest_SetDriveState(DVD_STATE_FATAL_ERROR);
    EXPECT_EQ(File_Read(h, buf, 16, 32), -1);
    EXPECT_EQ(File_GetPosition(h), 32) << "the position stays";
    DVDTest_SetDriveState(DVD_STATE_END);
    // Because the position stayed at 32, the same read can simply be repeated once the drive works
    // again.
    EXPECT_EQ(File_Read(h, buf, 16, 32), 16);
}

TEST_F(FileTest, HandlesSlotsAndNames) {
    Start();
    int handles[FILE_MAX_FILES];
    for (int i = 0; i < FILE_MAX_FILES; i++) {
        handles[i] = File_Open("data.bin", FILE_MODE_READ);
        // A handle is the index of its slot, and the lowest free slot is taken.
        EXPECT_EQ(handles[i], i);
    }
    EXPECT_EQ(File_Open("data.bin", FILE_MODE_READ), -1) << "a 21st open";
    File_Close(handles[3]);
    File_Close(handles[3]); // a second close does nothing
    File_Sync(handles[3], 0);
    EXPECT_EQ(File_IsBusy(handles[3]), 0);
    EXPECT_EQ(File_Read(handles[3], buf, 4, 32), -1) << "closed";
    EXPECT_EQ(File_Open("dir\\f.bin", FILE_MODE_READ), 3) << "back-slashes, and the freed slot";
    EXPECT_EQ(File_Read(3, buf, 40, 64), 40);
    EXPECT_EQ(0, memcmp(buf, Pattern(40, 7).data(), 40));
    // Slot 3 now belongs to dir\f.bin, and its handle has the same number, so this loop frees that
    // one too.
    for (int h : handles) {
        File_Close(h);
    }
    EXPECT_EQ(File_Open("missing.bin", FILE_MODE_READ), -1);
    // Getting slot 0 also shows that the failed open before it kept no slot.
    EXPECT_EQ(File_Open("DIR/F.BIN", FILE_MODE_READ), 0) << "the disc ignores case";
    EXPECT_EQ(File_Open("../data.bin", FILE_MODE_READ), -1);
    EXPECT_EQ(File_Open(std::string(70, 'a').c_str(), FILE_MODE_READ), -1) << "a name longer than a job holds";
    EXPECT_EQ(File_Length("dir\\f.bin"), 40);
    // A missing file has length 0, so the length alone does not tell it from an empty one.
    EXPECT_EQ(File_Length("missing.bin"), 0);
    EXPECT_EQ(File_Read(-1, buf, 4, 32), -1);
    EXPECT_EQ(File_Read(FILE_MAX_FILES, buf, 4, 32), -1);
    EXPECT_EQ(File_IsBusy(99), 0);
}

TEST_F(FileTest, AsynchronousFilesReturnAtOnceAndArePolled) {
    Start();
    int h = File_Open("data.bin", FILE_MODE_READ_ASYNC);
    ASSERT_GE(h, 0);
    // Hold the drive so that the job stays in flight.
    DVDTest_SetDriveState(DVD_STATE_COVER_OPEN);
    // Here 0 only means that the job was queued; the count of 100 comes from File_GetResult once
    // the file is no longer busy.
    EXPECT_EQ(File_Read(h, buf, 100, 128), 0);
    for (int i = 0; i < 5; i++) {
        VIWaitForRetrace();
    }
    EXPECT_EQ(File_IsBusy(h), 1);
    EXPECT_EQ(File_IsAnyBusy(), 1);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    DVDTest_SetDriveState(DVD_STATE_END);
    while (File_IsBusy(h)) {
        VIWaitForRetrace();
    }
    EXPECT_EQ(File_GetResult(h), 100);
    EXPECT_EQ(0, memcmp(buf, Pattern(200).data(), 100));
    EXPECT_EQ(File_Write(h, buf, 4), -1) << "an asynchronous file";
}

// More jobs than the ring holds: the caller waits for room instead of
// overwriting a job in flight, and every read lands.
TEST_F(FileTest, AFullRingMakesTheCallerWait) {
    Start();
    int h = File_Open("data.bin", FILE_MODE_READ_ASYNC);
    DVDTest_SetDriveState(DVD_STATE_COVER_OPEN);
    // The main thread will be stuck inside File_Read when the ring is full, so another thread has
    // to release the drive; otherwise the wait would not end.
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        DVDTest_SetDriveState(DVD_STATE_END);
    });
    alignas(32) static u8 parts[20][32];
    for (int i = 0; i < 20; i++) {
        // Each queued read continues where the one before it stops, so part i must hold the 8
        // bytes from i * 8, for example 152 to 159 for the last.
        File_Read(h, parts[i], 8, 32);
    }
    closer.join();
    File_Sync(h, 0);
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(0, memcmp(parts[i], Pattern(200).data() + i * 8, 8)) << i;
    }
}

TEST_F(FileTest, WritesReachOnlyTheOutputFolder) {
    Start(true);
    EXPECT_STREQ(File_FileServerOutputFilename("a.txt"), "home\\a.txt");
    EXPECT_STREQ(File_FileServerFilename("a.txt"), "a.txt");
    int h = File_Open(File_FileServerOutputFilename("a.txt"), FILE_MODE_WRITE);
    ASSERT_GE(h, 0);
    EXPECT_EQ(File_Write(h, "hello ", 6), 6);
    File_Close(h);
    h = File_Open(File_FileServerOutputFilename("a.txt"), FILE_MODE_APPEND);
    EXPECT_EQ(File_Write(h, "world", 5), 5);
    File_Close(h);
    // Closing does not stand in for the wait: the sync makes sure the jobs are done before the
    // file is read from outside.
    File_Sync(h, 0);
    EXPECT_EQ(ReadOutputFile("a.txt"), "hello world");
    EXPECT_EQ(File_Open(File_FileServerOutputFilename("..\\escape.txt"), FILE_MODE_WRITE), -1);
    EXPECT_EQ(File_Open("a.txt", FILE_MODE_WRITE), -1) << "not an output name";

    // The disc stays read-only.
    h = File_Open("data.bin", FILE_MODE_READ);
    // A disc file opened for reading gives 0 for a write, not -1, and its position does not move:
    // the next read still starts at the first byte.
    EXPECT_EQ(File_Write(h, "x", 1), 0);
    EXPECT_EQ(File_Read(h, buf, 4, 32), 4);
    EXPECT_EQ(buf[0], 0);
}

TEST_F(FileTest, WithoutAnOutputFolderOutputNamesDoNotOpen) {
    Start(false);
    // The output name is still formed without a folder; it is the open that refuses it.
    EXPECT_EQ(File_Open(File_FileServerOutputFilename("a.txt"), FILE_MODE_WRITE), -1);
}

} // namespace
