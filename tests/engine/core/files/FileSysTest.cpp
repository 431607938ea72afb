// The archive file system on archives made by the archive builder.
#include "engine/core/files/FileSys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/File.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "platform/dvd.h"

namespace {

// Builds small archives on a test disc, registers them and checks what name lookup, loading,
// opening and order recording give back. Each test writes its disc files first, calls Start,
// registers the archives in a chosen order and only then asks for files, because that order
// decides which of two equal names wins. LoadText turns a load into a string to compare, and
// DiscReads shows whether a step touched the disc. Registered archives, the cached asynchronous
// handle and the load intercept are state shared between calls, so the order of the steps inside a
// test matters.
class FileSysTest : public DiscFixture {
protected:
    // The string is built from the reported size and not from the terminator, so a wrong size
    // fails the comparison too. A failed load gives "<null>", which keeps it apart from an empty
    // file.
    std::string LoadText(const char* name) {
        int size = -1;
        char* data = (char*)FileSys_Load(name, &size, nullptr, 0);
        return data ? std::string(data, (size_t)size) : std::string("<null>");
    }
    // The counter is a running total: take it before and after a step and compare the two.
    u32 DiscReads() {
        DVDTestCounters c;
        DVDTest_GetCounters(&c);
        return c.reads;
    }
};

TEST_F(FileSysTest, LookupAcrossTwoArchivesFollowsTheOverrideRule) {
    // Explicit keys make two files of equal length count as different: both texts have 5 bytes,
    // but the keys are 1 and 2. Without them only the size rule would be tested by diff.txt, whose
    // texts have 5 and 6 bytes.
    RkvInputFile sameKeyOther = MakeText("samesize.txt", "bbbbb");
    sameKeyOther.bHasKey = true;
    sameKeyOther.key = 1;
    RkvInputFile sameKeyFirst = MakeText("samesize.txt", "aaaaa");
    sameKeyFirst.bHasKey = true;
    sameKeyFirst.key = 2;
    WriteArchive("Data_GC.rkv", {MakeText("same.txt", "identical"), MakeText("diff.txt", "first"), sameKeyFirst,
                                 MakeText("onlyA.txt", "A")});
    WriteArchive("Media_GC.rkv", {MakeText("same.txt", "identical"), MakeText("diff.txt", "second"), sameKeyOther,
                                  MakeText("onlyB.txt", "B")});
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    ASSERT_TRUE(FileSys_RegisterArchive("Media_GC.rkv", false));
    struct Case {
        const char* name;
        int archive;
        const char* text;
    } cases[] = {
        {"same.txt", 1, "identical"}, // same size and key: the later archive
        {"diff.txt", 0, "first"},     // another size: never overridden
        {"samesize.txt", 0, "aaaaa"}, // same size, another key
        {"onlyA.txt", 0, "A"},
        {"ONLYB.TXT", 1, "B"},
    };
    for (const Case& c : cases) {
        // Starts at a value that is neither an archive index nor the -1 of a failed lookup, so an
        // output left unwritten shows up.
        int archive = -2;
        EXPECT_NE(FileSys_FindBestEntry(c.name, &archive), nullptr) << c.name;
        EXPECT_EQ(archive, c.archive) << c.name;
        EXPECT_EQ(LoadText(c.name), c.text) << c.name;
    }
    // The 5 must be overwritten: a failed lookup sets the index to -1 as well as returning null.
    int archive = 5;
    EXPECT_EQ(FileSys_FindBestEntry("none.txt", &archive), nullptr);
    EXPECT_EQ(archive, -1);
    EXPECT_EQ(FileSys_Load("none.txt", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(FileSys_Open("none.txt", nullptr, false), -1);
    int size = 0;
    EXPECT_FALSE(FileSys_Exists("none.txt", &size));
    EXPECT_TRUE(FileSys_Exists("Diff.TXT", &size));
    EXPECT_EQ(size, 5);
    // The offset counts only from the latest archive.
    EXPECT_EQ(FileSys_GetOffset("onlyA.txt"), -1);
    EXPECT_GT(FileSys_GetOffset("onlyB.txt"), 0);
}

// The builder sorts with the engine's fold, which leaves '_' below the
// letters; every name must be found.
TEST_F(FileSysTest, CaseFoldingMatchesTheBuildersOrder) {
    // The characters around the letters expose a wrong fold. In lower case the order is [z], _x,
    // a, b, zed/abc, zed/abd, {q}; folding to capitals would put '[' and '_' behind the letters,
    // and a search that assumes another order than the builder's would miss names. The two zed
    // names differ first at their last letter before the dot, and in case before that.
    const char* names[] = {"B.txt", "_x.txt", "a.txt", "[z].txt", "Zed/ABC.bin", "zed/abd.bin", "{q}"};
    std::vector<RkvInputFile> files;
    for (const char* n : names) {
        files.push_back(MakeText(n, n));
    }
    WriteArchive("Data_GC.rkv", files);
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    for (const char* n : names) {
        EXPECT_EQ(LoadText(n), n);
        EXPECT_EQ(LoadText(Str_Upper(n)), n) << "capitals find " << n;
    }
}

TEST_F(FileSysTest, LoadingIntoNewAndGivenBuffers) {
    WriteArchive("Data_GC.rkv", {MakeText("text.txt", "some text"), MakeText("empty.txt", ""),
                                 MakeFile("big.bin", Pattern(1000, 3)), MakeFile("bank.gsb", Pattern(64))});
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));

    int size = -1;
    char* text = (char*)FileSys_Load("text.txt", &size, nullptr, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(text[9], 0) << "a terminator one past the data";
    EXPECT_TRUE(gMainHeap.ExistsInHeap(text));

    // Taken after text.txt was loaded, so the comparison below covers the empty file alone.
    u32 reads = DiscReads();
    void* empty = FileSys_Load("empty.txt", &size, nullptr, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(((char*)empty)[0], 0);
    EXPECT_EQ(DiscReads(), reads) << "no transfer for an empty file";

    int tempBefore = gMainHeap.GetTempUsed();
    void* bank = FileSys_Load("bank.gsb", &size, nullptr, 0);
    EXPECT_GT(gMainHeap.GetTempUsed(), tempBefore) << "sound banks load into temporary blocks";
    // A block from the temporary side goes back through TFree, so whoever loads a .gsb file has to
    // release it this way.
    gMainHeap.TFree(bank, __FILE__, __LINE__);

    // The buffer is 100 bytes longer than needed. As 1000 is 31 * 32 + 8, a transfer rounded up to
    // whole 32-byte units would reach byte 1000 and destroy the 0xEE there.
    alignas(32) static u8 buffer[1100];
    memset(buffer, 0xEE, sizeof(buffer));
    EXPECT_EQ(FileSys_Load("big.bin", &size, buffer, 1000), buffer);
    EXPECT_EQ(0, memcmp(buffer, Pattern(1000, 3).data(), 1000));
    EXPECT_EQ(buffer[1000], 0xEE);
    memset(buffer, 0xEE, sizeof(buffer));
    EXPECT_EQ(FileSys_Load("big.bin", &size, buffer, -1), buffer) << "a negative size: the entry's";
    // A buffer smaller than the file used to be overrun; now nothing is read.
    memset(buffer, 0xEE, sizeof(buffer));
    // One byte short of the 1000 needed is enough to refuse the load, and the first byte shows
    // that no partial data arrived.
    EXPECT_EQ(FileSys_Load("big.bin", &size, buffer, 999), nullptr);
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST_F(FileSysTest, ArchivesInsideArchivesAreReadInPlace) {
    // The inner archive is stored as an ordinary file of the outer one, so registering pack.bpk
    // needs Data_GC.rkv to be registered already.
    std::vector<u8> inner = BuildArchiveBytes({MakeText("inner.txt", "from inside"), MakeText("shared.txt", "same")});
    WriteArchive("Data_GC.rkv",
                 {MakeText("outer.txt", "outside"), MakeFile("pack.bpk", inner), MakeText("shared.txt", "same")});
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    ASSERT_TRUE(FileSys_RegisterArchive("pack.bpk", false));
    ASSERT_EQ(FileSys_GetArchiveCount(), 2);
    RkvTOC* rkv = FileSys_GetArchive(1);
    // For a nested archive, path names the disc file that is really read, while name keeps the
    // package's own name, by which it is deregistered.
    EXPECT_STREQ(rkv->path, "Data_GC.rkv");
    EXPECT_STREQ(rkv->name, "pack.bpk");
    EXPECT_EQ(LoadText("inner.txt"), "from inside");
    RkvFileEntry* packEntry = FileSys_FindBestEntry("pack.bpk", nullptr);
    // Offsets are counted from the start of the outer disc file, so the inner file lies at least
    // one header beyond the place where the package begins.
    EXPECT_GE((u32)FileSys_GetOffset("inner.txt"), packEntry->offset + RKV_HEADER_SIZE);
    int archive = -1;
    FileSys_FindBestEntry("shared.txt", &archive);
    EXPECT_EQ(archive, 1) << "an identical copy is read from the package archive";
    // outer.txt exists, but in archive 0; the offset query answers only for the latest archive,
    // which is now the package.
    EXPECT_EQ(FileSys_GetOffset("outer.txt"), -1);

    // The name is compared without regard to case. After the removal a second attempt reports
    // false, and the package's files are no longer found.
    EXPECT_TRUE(FileSys_DeregisterArchive("PACK.BPK"));
    EXPECT_FALSE(FileSys_DeregisterArchive("pack.bpk"));
    EXPECT_EQ(LoadText("inner.txt"), "<null>");
}

TEST_F(FileSysTest, AsynchronousRegistrationIsPolled) {
    WriteArchive("Media_GC.rkv", {MakeText("m.txt", "media")});
    WriteDiscFile("empty.rkv", {});
    Start();
    // The status is 2 with nothing pending, 0 while work goes on, 1 after success and -1 after
    // failure. A final 1 or -1 is reported once, and the next call gives 2 again.
    EXPECT_EQ(FileSys_GetAsyncRegistrationStatus(), 2);
    ASSERT_TRUE(FileSys_RegisterArchive("Media_GC.rkv", true));
    EXPECT_FALSE(FileSys_RegisterArchive("other.rkv", true)) << "one registration at a time";
    int status, polls = 0;
    while ((status = FileSys_GetAsyncRegistrationStatus()) == 0) {
        polls++;
    }
    EXPECT_EQ(status, 1);
    EXPECT_GT(polls, 2);
    EXPECT_EQ(FileSys_GetAsyncRegistrationStatus(), 2);
    EXPECT_EQ(LoadText("m.txt"), "media");
    EXPECT_GE(FileSys_GetArchive(0)->handle, 0) << "reopened synchronously";

    // An asynchronous call returns true once the request is accepted, even for a missing file; the
    // failure only appears in the status. The synchronous call below returns it directly.
    EXPECT_TRUE(FileSys_RegisterArchive("missing.rkv", true));
    EXPECT_EQ(FileSys_GetAsyncRegistrationStatus(), -1);
    EXPECT_EQ(FileSys_GetAsyncRegistrationStatus(), 2);
    EXPECT_FALSE(FileSys_RegisterArchive("missing.rkv", false));
    EXPECT_FALSE(FileSys_RegisterArchive("empty.rkv", false));
    // The name has 74 characters and is refused. The count after it proves that no failed
    // registration left an archive behind.
    EXPECT_FALSE(FileSys_RegisterArchive(("long" + std::string(70, 'x')).c_str(), false));
    EXPECT_EQ(FileSys_GetArchiveCount(), 1);
}

TEST_F(FileSysTest, MalformedArchivesFailToRegister) {
    std::vector<u8> good = BuildArchiveBytes({MakeText("a.txt", "aaaa"), MakeText("b.txt", "bbbb")});
    // Stores a 32-bit value with the lowest byte first: 0x10000 becomes the bytes 00 00 01 00.
    auto put = [](std::vector<u8>& b, size_t at, u32 v) {
        for (int i = 0; i < 4; i++) {
            b[at + i] = (u8)(v >> (8 * i));
        }
    };
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    // Every case edits its own copy of the good archive, so each carries just the one defect it is
    // named after.
    auto with = [&](const char* what, auto edit) {
        Case c{what, good};
        edit(c.bytes);
        cases.push_back(c);
    };
    // The table starts at byte 128 with two records of 20 bytes, at 128 and 148, followed by the
    // names at 168. In a record the name offset is at 0, the size at 8 and the data offset at 12.
    const size_t rec0 = 128, rec1 = 148, names = 168;
    with("table past the end", [&](std::vector<u8>& b) { put(b, 20, (u32)b.size()); });
    with("table bytes past the end", [&](std::vector<u8>& b) { put(b, 24, 0x10000); });
    // 0x40000000 records of 20 bytes come to 0x500000000 bytes, which wraps to 0 in 32 bits, so a
    // check on the wrapped product would let this count through.
    with("more entries than the table holds", [&](std::vector<u8>& b) { put(b, 4, 0x40000000); });
    with("names larger than the table", [&](std::vector<u8>& b) { put(b, 8, 0x7FFFFFFF); });
    with("name offset outside", [&](std::vector<u8>& b) { put(b, rec1, 1000); });
    // The names are "a.txt" and "b.txt" with their terminators, 12 bytes in all, so byte 11 is the
    // last terminator.
    with("name not terminated", [&](std::vector<u8>& b) { b[names + 11] = 'x'; });
    // The data would start 2 bytes before the end, but the file has 4.
    with("data past the end", [&](std::vector<u8>& b) { put(b, rec0 + 12, (u32)b.size() - 2); });
    // Adding a data offset of 16 or more to this size leaves the signed 32-bit range, so a plain
    // signed sum cannot be relied on to detect it.
    with("size past the end", [&](std::vector<u8>& b) { put(b, rec0 + 8, 0x7FFFFFF0); });
    with("negative size", [&](std::vector<u8>& b) { put(b, rec0 + 8, 0xFFFFFFFF); });
    // Name offset 6 is "b.txt" and 0 is "a.txt": swapping them makes the records run b, a, which
    // breaks the sorted order that lookup depends on.
    with("records out of order", [&](std::vector<u8>& b) {
        put(b, rec0, 6);
        put(b, rec1, 0);
    });
    with("shorter than the header", [&](std::vector<u8>& b) { b.resize(100); });
    // Byte 150 is 2 bytes into the second record.
    with("cut inside the table", [&](std::vector<u8>& b) { b.resize(150); });
    for (size_t i = 0; i < cases.size(); i++) {
        WriteDiscFile("bad" + std::to_string(i) + ".rkv", cases[i].bytes);
    }
    WriteDiscFile("good.rkv", good);
    Start();
    for (size_t i = 0; i < cases.size(); i++) {
        EXPECT_FALSE(FileSys_RegisterArchive(("bad" + std::to_string(i) + ".rkv").c_str(), false)) << cases[i].what;
    }
    EXPECT_EQ(FileSys_GetArchiveCount(), 0);
    // The unedited archive still registers after all the failures, so the refusals come from the
    // edits and leave nothing behind that blocks a later one.
    EXPECT_TRUE(FileSys_RegisterArchive("good.rkv", false));
    EXPECT_EQ(LoadText("b.txt"), "bbbb");
}

TEST_F(FileSysTest, FirstUseOrderIsWrittenAsOrderTxt) {
    WriteArchive("Data_GC.rkv", {MakeText("a.txt", "a"), MakeText("b.txt", "b"), MakeText("c.txt", "c"),
                                 MakeText("d.txt", "d"), MakeText("inner.rkv", "")});
    WriteArchive("Media_GC.rkv", {MakeText("m.txt", "m")});
    Start(true);
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    ASSERT_TRUE(FileSys_RegisterArchive("Media_GC.rkv", false));
    // Ranks are handed out over both archives: c gets 1, m 2, a 3 and d, by being opened, 4.
    // Asking whether b exists is no use, so it stays at -1.
    LoadText("c.txt");
    LoadText("m.txt"); // not in the main archive: ranked, but not listed
    LoadText("a.txt");
    FileSys_Exists("b.txt", nullptr);
    LoadText("c.txt");
    RkvFileEntry* c = FileSys_FindBestEntry("c.txt", nullptr);
    FileSys_SetOrder(c);
    EXPECT_EQ(c->orderId, 1) << "a second first use keeps the rank";
    int h = FileSys_Open("d.txt", nullptr, false);
    FileSys_Close(h);
    FileSys_OutputFileOrder();
    // Waits for the file jobs before the test reads the output folder itself.
    File_Sync(0, 0);
    // Unranked files come first, then the ranks ascending. Rank 2 is missing because m.txt is in
    // the other archive, and inner.rkv is not listed at all.
    EXPECT_EQ(ReadOutputFile("order.txt"), "b.txt // -1\r\nc.txt // 1\r\na.txt // 3\r\nd.txt // 4\r\n");
    // The second argument chooses between a fresh file and appending, and 0 means success: "xy"
    // and then "z" give "xyz".
    EXPECT_EQ(FileSys_Save("saved.bin", false, (void*)"xy", 2), 0);
    EXPECT_EQ(FileSys_Save("saved.bin", true, (void*)"z", 1), 0);
    EXPECT_EQ(ReadOutputFile("saved.bin"), "xyz");
}

TEST_F(FileSysTest, LanguageOrderRanksTheVariantsAfterTheEnglishFile) {
    WriteArchive("Data_GC.rkv",
                 {MakeText("x.ENGLISH", "e"), MakeText("x.french", "f"), MakeText("X.GERMAN", "g"),
                  MakeText("menuEN.txt", "e"), MakeText("menuFR.txt", "f"), MakeText("menuSV.txt", "s"),
                  MakeText("plain.txt", "p")});
    Start(true, "languageOrder");
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    LoadText("plain.txt");
    // Loading only the English file also ranks its variants: x takes 2, 3 and 4, so menuEN.txt
    // starts at 5 although it is just the third file loaded.
    LoadText("x.english");
    LoadText("menuEN.txt");
    struct Case {
        const char* name;
        int rank, language;
    } cases[] = {{"plain.txt", 1, 0}, {"x.ENGLISH", 2, 1}, {"x.french", 3, 2},  {"X.GERMAN", 4, 4},
                 {"menuEN.txt", 5, 1}, {"menuFR.txt", 6, 2}, {"menuSV.txt", 7, 9}};
    for (const Case& k : cases) {
        RkvFileEntry* e = FileSys_FindBestEntry(k.name, nullptr);
        EXPECT_EQ(e->orderId, k.rank) << k.name;
        EXPECT_EQ(e->language, k.language) << k.name;
    }
    FileSys_OutputFileOrder();
    File_Sync(0, 0);
    // The list is sorted by language first and by rank within a language, so the ranks read 1, 2,
    // 5, 3, 6, 4, 7.
    EXPECT_EQ(ReadOutputFile("order.txt"), "plain.txt // 1\r\nx.ENGLISH // 2\r\nmenuEN.txt // 5\r\n"
                                           "x.french // 3\r\nmenuFR.txt // 6\r\nX.GERMAN // 4\r\n"
                                           "menuSV.txt // 7\r\n");
}

TEST_F(FileSysTest, OpenGivesPositionedHandlesAndCachesOneAsynchronousHandle) {
    WriteArchive("Data_GC.rkv", {MakeFile("a.bin", Pattern(100, 1)), MakeFile("b.bin", Pattern(50, 2))});
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    alignas(32) static u8 buf[160];
    int size = 0;
    int h1 = FileSys_Open("b.bin", &size, true);
    ASSERT_GE(h1, 0);
    EXPECT_EQ(size, 50);
    // The handle is already at the start of b.bin inside the archive, so no seek is needed. Being
    // asynchronous, the read gives its count through File_GetResult after the sync.
    File_Read(h1, buf, 50, 64);
    File_Sync(h1, 0);
    EXPECT_EQ(File_GetResult(h1), 50);
    EXPECT_EQ(0, memcmp(buf, Pattern(50, 2).data(), 50));
    int h2 = FileSys_Open("a.bin", &size, true);
    EXPECT_NE(h2, h1) << "the cached handle is in use";
    FileSys_Close(h1);
    FileSys_Close(h2);
    // The newer handle h2 has taken the place of h1 in the cache, which is why h2 comes back here.
    int h3 = FileSys_Open("a.bin", &size, true);
    EXPECT_EQ(h3, h2) << "the cached handle, marked free, is used again";
    // A synchronous handle delivers the count from File_Read itself.
    int hs = FileSys_Open("a.bin", &size, false);
    EXPECT_EQ(File_Read(hs, buf, 100, 128), 100);
    EXPECT_EQ(0, memcmp(buf, Pattern(100, 1).data(), 100));
    FileSys_Close(hs);
    FileSys_Close(-1);
}

void* gInterceptBuffer = nullptr;
int gInterceptBufferSize = 0;
// A non-null result replaces the load; null lets the normal load go on. The buffer arguments are
// recorded before the name is tested, so they are known for either outcome.
void* TestIntercept(const char* name, int* outSize, void* buffer, int bufferSize, int* reserved) {
    gInterceptBuffer = buffer;
    gInterceptBufferSize = bufferSize;
    if (!strcmp(name, "virtual.txt")) {
        *outSize = 3;
        return (void*)"abc";
    }
    return nullptr;
}

TEST_F(FileSysTest, TheInterceptIsAskedFirst) {
    WriteArchive("Data_GC.rkv", {MakeText("a.txt", "aaa")});
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    EXPECT_EQ(FileSys_SetLoadInterceptHandler(TestIntercept), nullptr);
    int size = 0;
    // No archive holds this name, so the load can only succeed if the intercept is asked before a
    // missing entry ends it.
    EXPECT_STREQ((const char*)FileSys_Load("virtual.txt", &size, nullptr, 0), "abc");
    alignas(32) static char buf[64];
    EXPECT_EQ(FileSys_Load("a.txt", &size, buf, -1), buf);
    EXPECT_EQ(gInterceptBuffer, buf);
    // The -1 passed in has become the entry's size, 3, by the time the intercept sees it.
    EXPECT_EQ(gInterceptBufferSize, 3) << "the intercept learns what the buffer holds";
    // Setting a handler returns the one before it, and null here removes the test's handler.
    EXPECT_EQ(FileSys_SetLoadInterceptHandler(nullptr), &TestIntercept);
}

} // namespace
