// The disc stand-in: a host folder, the output folder, the scripted drive,
// and the worker threads and semaphores that the file job thread runs on.
#include "platform/dvd.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/os.h"
#include "platform/os/Internal.h"
#include "platform/platform.h"
#include "platform/vi.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh disc folder with a 70-byte file and a 4-byte one in a subfolder. The
// output folder exists on the host, but the platform isn't told of it until a test does so.
class DvdTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(disc + "/Sub");
        Write("Data_GC.rkv", std::string(70, 'D'));
        Write("Sub/File.bin", "file");
        PlatformOptions options;
        options.discRoot = disc.c_str();
        TestPlatform_Restart(options);
        // With automatic messages off, a fatal drive state comes back as a read result instead of
        // ending the process.
        DVDSetAutoFatalMessaging(FALSE);
    }
    void TearDown() override {
        // Runs even when an assertion ends a test early, so a scripted drive error doesn't stay
        // behind.
        DVDTest_SetDriveState(DVD_STATE_END);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(disc + "/" + name) << text; }

    TestFolder discFolder, outputFolder;
    // Built from the two folders above, so it must be declared after them.
    std::string disc = discFolder.Path(), output = outputFolder.Path();
    // Reads demand memory aligned to 32 bytes; buf + 4 serves as the refused case.
    alignas(32) u8 buf[256];
};

TEST_F(DvdTest, NamesAreFoundIgnoringCaseAndKeptInsideTheRoot) {
    // A link inside the disc folder whose target lies outside it, to be refused like a missing
    // file.
    fs::create_symlink("/etc/hostname", disc + "/link.txt");
    // Case, backslashes, a leading slash, "." and doubled slashes don't matter. A ".." is refused
    // even where the path would stay inside the root, as in "Sub/../Data_GC.rkv", and a folder
    // doesn't open as a file.
    struct Case {
        const char* name;
        bool bOpens;
    } cases[] = {
        {"Data_GC.rkv", true},     {"data_gc.RKV", true},         {"/Data_GC.rkv", true},
        {"sub\\FILE.BIN", true},   {"./Sub//File.bin", true},     {"Sub", false},
        {"../Data_GC.rkv", false}, {"Sub/../Data_GC.rkv", false}, {"C:/Data_GC.rkv", false},
        {"", false},               {"missing.bin", false},        {"link.txt", false},
    };
    for (const Case& c : cases) {
        DVDFileInfo info;
        EXPECT_EQ(DVDOpen(c.name, &info) != 0, c.bOpens) << c.name;
        if (c.bOpens) {
            EXPECT_GT(DVDGetLength(&info), 0u);
            DVDClose(&info);
        }
        EXPECT_EQ(DVDConvertPathToEntrynum(c.name) >= 0, c.bOpens) << c.name;
    }
    EXPECT_EQ(DVDConvertPathToEntrynum("DATA_GC.RKV"), DVDConvertPathToEntrynum("Data_GC.rkv"));
}

TEST_F(DvdTest, ReadsAreWholeUnitsAndTheLastRunsPastTheEnd) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("Data_GC.rkv", &info));
    EXPECT_EQ(info.length, 70u);
    memset(buf, 0xEE, sizeof(buf));
    // The 70 bytes fill two units of 32 and part of a third, so 96 is the longest read from offset
    // 0. Bytes 70 to 95 become zero, and byte 96 keeps its 0xEE because nothing is written beyond
    // the length asked for.
    EXPECT_EQ(DVDReadPrio(&info, buf, 96, 0, 2), 96);
    EXPECT_EQ(buf[69], 'D');
    EXPECT_EQ(buf[70], 0) << "past the end reads as zero";
    EXPECT_EQ(buf[95], 0);
    EXPECT_EQ(buf[96], 0xEE);
    struct Bad {
        const char* what;
        void* addr;
        s32 length, offset;
    } bad[] = {{"past the last unit", buf, 128, 0}, {"unaligned offset", buf, 32, 4},
               {"unaligned length", buf, 20, 0},    {"unaligned memory", buf + 4, 32, 0},
               {"negative offset", buf, 32, -32},   {"no length", buf, 0, 0}};
    for (const Bad& b : bad) {
        EXPECT_EQ(DVDReadPrio(&info, b.addr, b.length, b.offset, 2), DVD_RESULT_BAD_REQUEST) << b.what;
    }
    EXPECT_EQ(DVDSeekPrio(&info, 6, 2), DVD_RESULT_BAD_REQUEST);
    EXPECT_EQ(DVDSeekPrio(&info, 64, 2), 0);
    EXPECT_EQ(DVDWriteOutput(&info, "x", 1), DVD_RESULT_BAD_REQUEST) << "the disc is read-only";
    DVDClose(&info);
    EXPECT_EQ(DVDReadPrio(&info, buf, 32, 0, 2), DVD_RESULT_BAD_REQUEST) << "closed";
}

TEST_F(DvdTest, ScriptedDriveErrorsHoldReadsUntilTheDriveIsBack) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("Data_GC.rkv", &info));
    const s32 holding[] = {DVD_STATE_NO_DISK, DVD_STATE_COVER_OPEN, DVD_STATE_WRONG_DISK, DVD_STATE_RETRY};
    for (s32 state : holding) {
        DVDTest_SetDriveState(state);
        EXPECT_EQ(DVDGetDriveStatus(), state);
        // No read returns -100 here, so it marks a read that hasn't come back yet.
        std::atomic<s32> result{-100};
        // The read blocks while the drive is in one of these states, so it needs its own thread.
        // It uses info, buf and result by reference and is joined before result goes out of scope.
        std::thread reader([&] { result = DVDReadPrio(&info, buf, 32, 0, 2); });
        DVDTestCounters c{};
        // Waits up to about a second for the reader to be counted as waiting. Without this, the
        // unchanged result below could just mean that the thread hadn't started.
        for (int i = 0; i < 1000 && c.waitingReads == 0; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            DVDTest_GetCounters(&c);
        }
        EXPECT_EQ(c.waitingReads, 1u) << state;
        EXPECT_EQ(result.load(), -100) << state;
        // Leaving the error state lets the held read go on; join then makes sure that its result
        // is stored.
        DVDTest_SetDriveState(DVD_STATE_BUSY);
        reader.join();
        EXPECT_EQ(result.load(), 32) << state;
        DVDTest_SetDriveState(DVD_STATE_END);
    }
    // Unlike the four states above, this one fails the read at once, so no second thread is
    // needed.
    DVDTest_SetDriveState(DVD_STATE_FATAL_ERROR);
    EXPECT_EQ(DVDReadPrio(&info, buf, 32, 0, 2), DVD_RESULT_FATAL_ERROR);
    DVDTest_SetDriveState(DVD_STATE_END);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);

    EXPECT_TRUE(DVDCheckDisk());
    DVDTest_SetDiskCheck(FALSE);
    EXPECT_FALSE(DVDCheckDisk());
    // Static because a lambda that captures nothing, as a plain function pointer requires, can
    // still reach it. The check right after the call expects the callback to have run already.
    static s32 seekResult = -100;
    EXPECT_TRUE(DVDSeekAsyncPrio(&info, 0, [](s32 r, DVDFileInfo*) { seekResult = r; }, 2));
    EXPECT_EQ(seekResult, 0);
    DVDClose(&info);
}

TEST_F(DvdTest, FatalErrorsStopWithAutomaticMessagesOn) {
    // The block runs in a child process, so neither the exit nor the changed settings reach the
    // other tests. The text is matched against the child's error output.
    EXPECT_EXIT(
        {
            DVDFileInfo info;
            DVDOpen("Data_GC.rkv", &info);
            DVDSetAutoFatalMessaging(TRUE);
            DVDTest_SetDriveState(DVD_STATE_FATAL_ERROR);
            DVDReadPrio(&info, buf, 32, 0, 2);
        },
        testing::ExitedWithCode(OS_FATAL_EXIT_CODE), "An error has occurred");
}

TEST_F(DvdTest, OutputNamesMapIntoTheOutputFolderOnly) {
    DVDFileInfo info;
    EXPECT_FALSE(DVDHasOutput());
    EXPECT_FALSE(DVDOpenOutput("home/a.txt", FALSE, &info)) << "no output folder: as on the console";
    DVDTest_SetRoots(disc.c_str(), output.c_str());
    EXPECT_TRUE(DVDHasOutput());
    // In turn: no "home" prefix, no file name, ".." with either kind of slash, and a drive letter.
    const char* refused[] = {"a.txt", "home/", "home/../a.txt", "home\\..\\..\\a.txt", "home/C:/a.txt"};
    for (const char* name : refused) {
        EXPECT_FALSE(DVDOpenOutput(name, FALSE, &info)) << name;
    }
    // The "home" part stands for the output folder itself, so this makes reports/a.txt there,
    // subfolder included.
    ASSERT_TRUE(DVDOpenOutput("HOME\\reports\\a.txt", FALSE, &info));
    EXPECT_EQ(DVDWriteOutput(&info, "abc", 3), 3);
    DVDClose(&info);
    // TRUE appends to the existing file, so "abc" and "de" join to "abcde"; a second file named
    // A.TXT would leave only "abc" in the first.
    ASSERT_TRUE(DVDOpenOutput("home/Reports/A.TXT", TRUE, &info)) << "found again ignoring case";
    EXPECT_EQ(DVDWriteOutput(&info, "de", 2), 2);
    DVDClose(&info);
    std::ifstream in(output + "/reports/a.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "abcde");
    EXPECT_FALSE(DVDOpen("reports/a.txt", &info)) << "output files are not on the disc";
}

// An output file that the host stops taking (a full disc: here the process's
// file size limit) is an output failure that ends the run, not a file cut
// short without a word.
TEST_F(DvdTest, AnOutputFileTheHostStopsTakingIsAFailedOutput) {
    DVDTest_SetRoots(disc.c_str(), output.c_str());
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpenOutput("home/order.txt", FALSE, &info));
    EXPECT_EQ(DVDWriteOutput(&info, "fits", 4), 4);
    EXPECT_FALSE(plat::Output_AnyFailed());
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // without special rights.
    small.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string big(8192, 'x');
    s32 written = DVDWriteOutput(&info, big.data(), (s32)big.size());
    // Restored before any check, so the limit and the signal setting don't affect what the test
    // program does next.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(written, DVD_RESULT_FATAL_ERROR);
    DVDClose(&info);
    // The failure is remembered after the file is closed, so it can still be reported at the end
    // of a run.
    EXPECT_TRUE(plat::Output_AnyFailed());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(plat::Output_ReportFailures());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("--output: cannot write \"" + output + "/order.txt\": File too large"), std::string::npos)
        << err;
}

TEST_F(DvdTest, PlatformOptionsChooseTheFolders) {
    std::string discArg = disc, outArg = output;
    std::vector<std::string> args = {"qegame", "--disc", discArg, "--output", outArg, "--language", "de", "level=x"};
    // Holds pointers into the strings of args, which therefore must not be resized while argv is
    // in use.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int argc = (int)args.size();
    int exitCode = -1;
    ASSERT_TRUE(Platform_Init(&argc, argv.data(), &exitCode));
    // The three options and their values are taken out of the eight arguments, leaving the program
    // name and "level=x" for the game.
    EXPECT_EQ(argc, 2);
    EXPECT_EQ(OSGetLanguage(), OS_LANG_GERMAN);
    EXPECT_TRUE(DVDHasOutput());
    EXPECT_GE(DVDConvertPathToEntrynum("Data_GC.rkv"), 0);

    std::vector<std::string> bad = {"qegame", "--language", "xx"};
    argv.clear();
    for (std::string& a : bad) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The first call changed argc to 2, so it is set again for the new list.
    argc = 3;
    EXPECT_FALSE(Platform_Init(&argc, argv.data(), &exitCode));
    EXPECT_EQ(exitCode, 2);
}

// Worker threads run in parallel; on the virtual clock the main thread
// goes on only once a worker it woke waits again.
TEST_F(DvdTest, WorkersAndSemaphores) {
    // Static because the thread function captures nothing. work counts finished rounds, and a
    // negative value tells the worker to signal done and return.
    static OSSemaphore go, done;
    static std::atomic<int> work{0};
    OSInitSemaphore(&go, 0);
    OSInitSemaphore(&done, 0);
    work = 0;
    OSThread* t = OSCreateThread(
        [](void*) -> void* {
            for (;;) {
                OSWaitSemaphore(&go);
                if (work.load() < 0) {
                    OSSignalSemaphore(&done);
                    return nullptr;
                }
                // Makes each round take real time, so a main thread that didn't wait for the
                // worker would read the old count.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                work++;
            }
        },
        nullptr, 4096, 15, TRUE);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(OSGetThreadPriority(t), 15);
    // The signal isn't lost while the thread is suspended: the semaphore's count keeps it for the
    // worker's first wait.
    OSSignalSemaphore(&go);
    EXPECT_EQ(work.load(), 0) << "created suspended";
    OSResumeThread(t);
    for (int i = 0; i < 200 && work.load() == 0; i++) {
        VIWaitForRetrace();
    }
    EXPECT_EQ(work.load(), 1);
    for (int i = 2; i <= 5; i++) {
        OSSignalSemaphore(&go);
        EXPECT_EQ(work.load(), i) << "the woken worker ran first";
    }
    // The worker signals done only on its way out, so there is nothing to take yet.
    EXPECT_EQ(OSTryWaitSemaphore(&done), 0);
    // Set before the signal, so the worker finds it on waking. Waiting for done then makes sure
    // that it is past its last use of go before the semaphores are destroyed.
    work = -1;
    OSSignalSemaphore(&go);
    OSWaitSemaphore(&done);
    OSDestroySemaphore(&go);
    OSDestroySemaphore(&done);
}

} // namespace
