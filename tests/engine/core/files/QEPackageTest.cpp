// Packages on archives and package lists made by the builders.
#include "engine/core/files/QEPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "platform/dvd.h"
#include "tools/pkg/PkgWriter.h"

namespace {

// Runs the package loader against small archives built per test, where package lists sit beside
// the files they name. A test requests a package, usually polls its handle until the load is done,
// then compares statistics, entries and disc read counts with what the list should produce. Files
// are then fetched through FileSys_Load to see whether the package or the disc supplies them.
// Handles are freed along the way, since a held package stays active and keeps later requests
// waiting.
const int kKB = 1024;

class QEPackageTest : public DiscFixture {
protected:
    // Order matters: the archive is written before it is registered, and the command line goes to
    // Start before the package module is initialised. A failed ASSERT here only leaves this
    // helper, so the calling test would carry on without an initialised module.
    void StartWith(const std::vector<RkvInputFile>& files, const std::vector<std::string>& order = {},
                   bool bOutput = false, const char* commandLine = "") {
        WriteArchive("Data_GC.rkv", files, order);
        Start(bOutput, commandLine);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        QEPackage_InitModule();
    }
    // Nothing but QEPackage_QIsLoaded is called in the loop, so polling is what moves the load
    // forward. The limit of 1000 polls turns a stalled load into a failed test instead of a hang.
    // The call after the loop also shows that a loaded handle keeps reporting loaded.
    void LoadAll(int handle) {
        float progress = -1;
        int bytes = -1;
        for (int i = 0; i < 1000 && !QEPackage_QIsLoaded(handle, &progress, &bytes); i++) {
        }
        ASSERT_TRUE(QEPackage_QIsLoaded(handle, &progress, &bytes));
        EXPECT_FLOAT_EQ(progress, 1.0f);
    }
    QEPackageStats Stats() {
        QEPackageStats s;
        QEPackage_GetStats(&s);
        return s;
    }
    // A running total, so tests take it before and after a step and compare the difference.
    u32 DiscReads() {
        DVDTestCounters c;
        DVDTest_GetCounters(&c);
        return c.reads;
    }
    static RkvInputFile PkgFile(const std::string& name, const std::vector<PkgItem>& items) {
        return MakeText(name, Pkg_WriteList(items));
    }
};

TEST_F(QEPackageTest, ListLinesAreTrimmedAndFiltered) {
    // Seven lines leave three entries: A.TXT repeats a.txt in another case, two lines are blank
    // and missing.txt is not in the archive. The plus sign marks b.txt as temporary, while
    // bank.gsb becomes temporary without one.
    StartWith({MakeText("a.txt", "a"), MakeText("b.txt", "bb"), MakeFile("bank.gsb", Pattern(40)),
               MakeText("List.pkg", "\t  a.txt  \r\nA.TXT\n+b.txt\n\n   \nmissing.txt\nbank.gsb")});
    int h = QEPackage_QLoad("List", 0);
    EXPECT_EQ(h, QEPACKAGE_FIRST_HANDLE);
    LoadAll(h);
    // Must stop the test on a mismatch, because the loop below reads entries 0 to 2.
    ASSERT_EQ(Stats().entryCount, 3);
    struct Expect {
        const char* name;
        bool bTemp;
    } expect[] = {{"a.txt", false}, {"b.txt", true}, {"bank.gsb", true}};
    for (const Expect& e : expect) {
        bool bFound = false;
        // Entries are searched by name, so the test does not depend on their order in the package.
        for (int i = 0; i < 3; i++) {
            const QEPackageEntry* entry = QEPackage_GetEntry(i);
            if (!strcmp(entry->name, e.name)) {
                bFound = true;
                EXPECT_EQ(entry->bTemp != 0, e.bTemp) << e.name;
            }
        }
        EXPECT_TRUE(bFound) << e.name;
    }
    QEPackage_QFree(h);
}

// Three 100 KB files with 10 KB gaps; a fourth ending past 512 KB from the
// first one's start.
struct MergeCase {
    const char* what;
    std::vector<PkgItem> list;
    // Expected number of reads covering several files, and of reads fetching one file each.
    int merged, single;
};

TEST_F(QEPackageTest, NeighbouringFilesAreReadInMergedRuns) {
    std::vector<RkvInputFile> files = {MakeFile("f1.bin", Pattern(100 * kKB, 1)), MakeFile("g1.bin", Pattern(10 * kKB)),
                                       MakeFile("f2.bin", Pattern(100 * kKB, 2)), MakeFile("g2.bin", Pattern(10 * kKB)),
                                       MakeFile("f3.bin", Pattern(100 * kKB, 3)), MakeFile("g3.bin", Pattern(10 * kKB)),
                                       MakeFile("f4.bin", Pattern(300 * kKB, 4))};
    // Fixes the archive layout so that the g files form the gaps. In KB from the start of f1, f2
    // ends at 210, f3 at 320 and f4 at about 630, which is past the 512 limit.
    std::vector<std::string> order = {"f1.bin", "g1.bin", "f2.bin", "g2.bin", "f3.bin", "g3.bin", "f4.bin"};
    // The first list names f3 before f1 and f2 and still expects one read, so merging follows the
    // position in the archive and not the order of the list.
    MergeCase cases[] = {
        {"three neighbours: one read", {{"f3.bin"}, {"f1.bin"}, {"f2.bin"}}, 1, 0},
        {"two without a package archive: one by one", {{"f1.bin"}, {"f2.bin"}}, 0, 2},
        {"a file ending past 512 KB starts a new run", {{"f1.bin"}, {"f2.bin"}, {"f3.bin"}, {"f4.bin"}}, 1, 1},
    };
    for (size_t i = 0; i < 3; i++) {
        files.push_back(PkgFile("case" + std::to_string(i) + ".pkg", cases[i].list));
    }
    StartWith(files, order);
    for (size_t i = 0; i < 3; i++) {
        const MergeCase& c = cases[i];
        u32 readsBefore = DiscReads();
        int h = QEPackage_QLoad(("case" + std::to_string(i)).c_str(), 0);
        LoadAll(h);
        QEPackageStats s = Stats();
        // Compared as absolute values although the module is not restarted between cases, so the
        // counts have to begin anew with each package: the second case expects 0 after the first
        // gave 1.
        EXPECT_EQ(s.mergedReads, c.merged) << c.what;
        EXPECT_EQ(s.singleReads, c.single) << c.what;
        // Delivered from memory: no disc transfer, the right bytes.
        u32 readsLoaded = DiscReads();
        // For the third case this is 1 merged + 1 single + 1 for the list = 3 transfers.
        EXPECT_EQ(readsLoaded - readsBefore, (u32)(c.merged + c.single + 1)) << c.what << " (one for the list)";
        for (const PkgItem& item : c.list) {
            int size = 0;
            u8* data = (u8*)FileSys_Load(item.name.c_str(), &size, nullptr, 0);
            ASSERT_NE(data, nullptr);
            // The digit in the name is the seed the file was built with: "f2.bin" gives 2.
            // Renaming the files would break the comparison.
            int seed = item.name[1] - '0';
            EXPECT_EQ(0, memcmp(data, Pattern((size_t)size, seed).data(), (size_t)size)) << item.name;
            // Reads one byte beyond the file: delivered data is followed by a zero, which the text
            // comparisons in other tests rely on too.
            EXPECT_EQ(data[size], 0);
        }
        EXPECT_EQ(DiscReads(), readsLoaded) << c.what;
        EXPECT_EQ(s.misses, 0);
        QEPackage_QFree(h);
    }
}

TEST_F(QEPackageTest, WithoutMergedReadsOrTheSpanBufferFilesAreReadOneByOne) {
    std::vector<RkvInputFile> files = {MakeFile("f1.bin", Pattern(100 * kKB, 1)), MakeFile("f2.bin", Pattern(100 * kKB, 2)),
                                       MakeFile("f3.bin", Pattern(100 * kKB, 3)),
                                       PkgFile("Three.pkg", {{"f1.bin"}, {"f2.bin"}, {"f3.bin"}})};
    // Three 100 KB files merged into one read in the test above; with this command line they are
    // expected as three single reads.
    StartWith(files, {}, false, "outputOrder");
    int h = QEPackage_QLoad("Three", 0);
    LoadAll(h);
    EXPECT_EQ(Stats().mergedReads, 0);
    EXPECT_EQ(Stats().singleReads, 3);
    QEPackage_QFree(h);
}

TEST_F(QEPackageTest, APackageArchiveIsRegisteredWhileThePackageIsHeld) {
    // The same two files go into both archives, so they can still be loaded once the package
    // archive is gone.
    std::vector<RkvInputFile> inner = {MakeText("x.txt", "xx"), MakeText("y.txt", "yyy")};
    std::vector<u8> bpk;
    std::string error;
    ASSERT_TRUE(Pkg_BuildArchive({{"x.txt"}, {"y.txt"}}, inner, &bpk, &error)) << error;
    StartWith({MakeText("x.txt", "xx"), MakeText("y.txt", "yyy"), PkgFile("Front.pkg", {{"x.txt"}, {"y.txt"}}),
               MakeFile("Front.bpk", bpk)});
    int h = QEPackage_QLoad("Front", 0);
    LoadAll(h);
    EXPECT_STREQ(Stats().binaryPackageName, "Front.bpk");
    // Data_GC.rkv plus Front.bpk; freeing the package brings the count back to 1.
    EXPECT_EQ(FileSys_GetArchiveCount(), 2);
    EXPECT_EQ(Stats().mergedReads, 1) << "a package archive merges even two files";
    int size = 0;
    EXPECT_STREQ((const char*)FileSys_Load("y.txt", &size, nullptr, 0), "yyy");
    QEPackage_QFree(h);
    EXPECT_EQ(FileSys_GetArchiveCount(), 1);
    EXPECT_STREQ((const char*)FileSys_Load("y.txt", &size, nullptr, 0), "yyy");
}

TEST_F(QEPackageTest, TheInterceptDeliversOnceAndCountsMisses) {
    StartWith({MakeText("a.txt", "aaaa"), MakeText("b.txt", "bbbbbb")});
    // The dynamic form takes the list text itself instead of the name of a list in the archive.
    int h = QEPackage_QLoadDynamic("a.txt\nb.txt", 0, nullptr);
    int size = 0;
    // Before the loader has run: a miss, read from the disc.
    u32 reads = DiscReads();
    EXPECT_STREQ((const char*)FileSys_Load("a.txt", &size, nullptr, 0), "aaaa");
    EXPECT_EQ(Stats().misses, 1);
    EXPECT_EQ(DiscReads(), reads + 1);
    LoadAll(h);
    const QEPackageEntry* b = QEPackage_GetEntry(1);
    ASSERT_STREQ(b->name, "b.txt");
    // Kept to prove by address that the later load hands over this very block.
    u8* block = b->data;
    // A buffer too small for the file: not delivered, nothing written.
    alignas(32) static char small[8];
    memset(small, 'Z', sizeof(small));
    // b.txt holds 6 bytes and only 4 are offered. The failed load must not use up the delivery,
    // which the next checks confirm.
    EXPECT_EQ(FileSys_Load("b.txt", &size, small, 4), nullptr);
    EXPECT_EQ(small[0], 'Z');
    EXPECT_EQ(QEPackage_GetEntry(1)->data, block) << "the package keeps its copy";
    reads = DiscReads();
    EXPECT_EQ(FileSys_Load("b.txt", &size, nullptr, 0), block) << "the package's own block, no copy";
    EXPECT_EQ(size, 6);
    EXPECT_EQ(DiscReads(), reads);
    // After delivery the entry no longer refers to the block, so the package can neither hand it
    // out twice nor release it while the caller uses it. The next load therefore goes to the disc.
    EXPECT_EQ(QEPackage_GetEntry(1)->data, nullptr);
    EXPECT_STREQ((const char*)FileSys_Load("b.txt", &size, nullptr, 0), "bbbbbb") << "again: from the disc";
    EXPECT_EQ(DiscReads(), reads + 1);
    QEPackage_QFree(h);
}

TEST_F(QEPackageTest, QueuedRequestsStartOneAfterAnother) {
    StartWith({MakeText("a.txt", "a"), MakeText("A.pkg", "a.txt"), MakeText("B.pkg", "a.txt"), MakeText("C.pkg", "a.txt")});
    int a = QEPackage_QLoad("A", 0);
    int b = QEPackage_QLoad("B", 0);
    int c = QEPackage_QLoad("C", 0);
    EXPECT_EQ(Stats().activeHandle, a);
    float progress = -1;
    int bytes = -1;
    // A waiting request still fills both outputs, replacing the -1 values with zero.
    EXPECT_FALSE(QEPackage_QIsLoaded(b, &progress, &bytes));
    EXPECT_EQ(progress, 0.0f);
    EXPECT_EQ(bytes, 0);
    LoadAll(a);
    QEPackage_QFree(a);
    EXPECT_EQ(Stats().activeHandle, b);
    // Freed without having been polled to completion; the queue must move on to c all the same.
    QEPackage_QFree(b);
    EXPECT_EQ(Stats().activeHandle, c);
    QEPackage_QFree(c);
    EXPECT_EQ(Stats().activeHandle, 0);

    // A cancelled waiting request reports loaded and is skipped.
    a = QEPackage_QLoad("A", 0);
    b = QEPackage_QLoad("B", 0);
    QEPackage_QCancel(b);
    EXPECT_TRUE(QEPackage_QIsLoaded(b, &progress, &bytes));
    // Freeing a would normally start b. As b was cancelled, no package becomes active, yet its
    // handle is still freed afterwards.
    QEPackage_QFree(a);
    EXPECT_EQ(Stats().activeHandle, 0);
    QEPackage_QFree(b);
}

TEST_F(QEPackageTest, FreeingAPackageInFlightCancelsIt) {
    // Gaps above 64 KB: no merging, so the loader reads file by file.
    std::vector<RkvInputFile> files = {MakeFile("f1.bin", Pattern(1000, 1)), MakeFile("g1.bin", Pattern(70 * kKB)),
                                       MakeFile("f2.bin", Pattern(1000, 2)), MakeFile("g2.bin", Pattern(70 * kKB)),
                                       MakeFile("f3.bin", Pattern(1000, 3))};
    // The offset check at the end needs f1 to lie before f2 in the archive.
    StartWith(files, {"f1.bin", "g1.bin", "f2.bin", "g2.bin", "f3.bin"});
    int tempBefore = gMainHeap.GetTempUsed();
    u32 readsBefore = DiscReads();
    // The plus signs put the buffers on the temporary heap, where the usage figures can show
    // whether they are released.
    int h = QEPackage_QLoadDynamic("+f1.bin\n+f2.bin\n+f3.bin", 0, "Cancelled");
    // The open cover holds the first read in flight, so the cancel arrives in the middle of a
    // transfer.
    DVDTest_SetDriveState(DVD_STATE_COVER_OPEN);
    QEPackage_Update();
    EXPECT_EQ(File_IsAnyBusy(), 1) << "the first read waits for the drive";
    QEPackage_QCancel(h);
    // The drive has to work again before the free, because the checks after it expect the pending
    // read to have completed.
    DVDTest_SetDriveState(DVD_STATE_END);
    // Cancelling alone does not give back the buffer; the usage returns to its starting value only
    // after the free.
    EXPECT_GT(gMainHeap.GetTempUsed(), tempBefore);
    QEPackage_QFree(h);
    EXPECT_EQ(Stats().packageState, 0);
    DVDTestCounters c;
    DVDTest_GetCounters(&c);
    EXPECT_GT(c.reads, readsBefore) << "the read in flight lands";
    EXPECT_LT(c.lastReadOffset, (u32)FileSys_GetOffset("f2.bin")) << "no file after it is read";
    EXPECT_EQ(gMainHeap.GetTempUsed(), tempBefore) << "undelivered buffers are freed";
}

TEST_F(QEPackageTest, MissingOrDisabledListsGiveEmptyPackages) {
    StartWith({MakeText("a.txt", "a"), MakeText("Real.pkg", "a.txt")});
    int h = QEPackage_QLoad("Missing", 0);
    float progress = 0;
    int bytes = -1;
    // No polling loop: a package whose list is missing counts as loaded at once, with full
    // progress and zero bytes.
    EXPECT_TRUE(QEPackage_QIsLoaded(h, &progress, &bytes));
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_EQ(bytes, 0);
    QEPackage_QFree(h);
    // The second handle is one higher, so a request without a list still uses up a number and a
    // freed number is not handed out again at once.
    EXPECT_EQ(QEPackage_QLoad(std::string(40, 'n').c_str(), 0), QEPACKAGE_FIRST_HANDLE + 1) << "a long name is cut";
    QEPackage_QFree(QEPACKAGE_FIRST_HANDLE + 1);
}

TEST_F(QEPackageTest, DisablePackagesLoadsNothing) {
    WriteArchive("Data_GC.rkv", {MakeText("a.txt", "a"), MakeText("Real.pkg", "a.txt")});
    // Real.pkg exists and names a present file, so the empty package below results from this
    // switch and not from a missing list.
    Start(false, "disablePackages");
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    QEPackage_InitModule();
    int h = QEPackage_QLoad("Real", 0);
    EXPECT_TRUE(QEPackage_QIsLoaded(h, nullptr, nullptr));
    EXPECT_EQ(Stats().entryCount, 0);
    QEPackage_QFree(h);
}

TEST_F(QEPackageTest, RecordingWritesTheListAndItsReport) {
    StartWith({MakeText("a.txt", "a"), MakeText("bb.txt", "bb")}, {}, true, "outputPackages");
    // There is no Rec.pkg in the archive; the list is built from the files loaded while the
    // package is held.
    int h = QEPackage_QLoad("Rec", 0);
    EXPECT_TRUE(QEPackage_QIsLoaded(h, nullptr, nullptr));
    int size = 0;
    FileSys_Load("a.txt", &size, nullptr, 0);
    // Under the override the load lands on the temporary heap, which is recorded as the plus sign
    // in the list and [TEMP] in the report. The block must then be released with TFree.
    QEHeap::ActivateTempMemOverride();
    void* temp = FileSys_Load("bb.txt", &size, nullptr, 0);
    QEHeap::DeactivateTempMemOverride();
    gMainHeap.TFree(temp, __FILE__, __LINE__);
    EXPECT_TRUE(QEPackage_QFree(h));
    File_Sync(0, 0);
    // Both outputs end with a zero byte, appended separately because a string built from a literal
    // stops before its terminator.
    EXPECT_EQ(ReadOutputFile("Rec.pkg"), std::string("a.txt\r\n+bb.txt\r\n") + '\0');
    // Sizes are padded to six characters, and temporary files are totalled apart: 1 byte for
    // a.txt, 2 for bb.txt.
    EXPECT_EQ(ReadOutputFile("Rec.pkg.txt"),
              std::string("[1     ] a.txt \r\n[2     ] bb.txt [TEMP]\r\nTotal 1, TempTotal 2") + '\0');

    // A dynamic package without a label of its own writes nothing.
    h = QEPackage_QLoadDynamic("a.txt", 0, nullptr);
    FileSys_Load("a.txt", &size, nullptr, 0);
    // The result tells whether a list was written: true for the recording above, false here.
    EXPECT_FALSE(QEPackage_QFree(h));
}

} // namespace
