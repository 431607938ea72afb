// The archive and package builders: what the engine relies on of them.
#include "tools/rkv/RkvWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEString.h"
#include "tools/pkg/PkgWriter.h"

namespace {

// Tests that archive names sort by the engine's own case folding and that the checksum agrees with
// the engine's. A three-file archive then shows that records stay in name order while data follows
// a separate play order. The package test takes a list through parsing, writing and a failed
// build. Sign reduces a comparison to -1, 0 or 1, since two compare functions need to agree only
// in sign.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(RkvWriter, SortsWithTheEnginesCaseFold) {
    // Folding to upper case would put "B" (66) before "_" (95); folding to lower case puts "_"
    // before "b" (98). The pairs with punctuation catch the wrong fold.
    const char* pairs[][2] = {{"_a", "B"},     {"a", "B"},   {"[", "a"},      {"{", "Z"},   {"abc", "ABD"},
                              {"ab", "abc"},   {"A/B", "a_b"}, {"x\xE9", "X\xC9"}, {"same", "SAME"}, {"", "a"}};
    for (auto& p : pairs) {
        EXPECT_EQ(Sign(Rkv_CompareNames(p[0], p[1])), Sign(Str_CompareIgnoreCase(p[0], p[1]))) << p[0] << " " << p[1];
        EXPECT_EQ(Sign(Rkv_CompareNames(p[1], p[0])), Sign(Str_CompareIgnoreCase(p[1], p[0]))) << p[1] << " " << p[0];
    }
    const char* text = "123456789";
    EXPECT_EQ(Rkv_Crc32(text, 9), Crc_Calculate(text, 9));
}

TEST(RkvWriter, LaysTheDataOutInPlayOrder) {
    std::vector<RkvInputFile> files(3);
    files[0].name = "a.bin";
    files[0].data = {1};
    files[1].name = "b.bin";
    files[1].data = {2, 2};
    files[2].name = "c.bin";
    files[2].data = {3, 3, 3};
    RkvBuildOptions options;
    // Case, indentation, the trailing remark and blank lines are ignored, but a name with no input
    // file still counts as an entry.
    options.order = Rkv_ParseOrder("C.BIN // 1\r\n  a.bin // 2\r\nunknown.bin // 3\r\n\r\n");
    ASSERT_EQ(options.order.size(), 3u);
    std::vector<uint8_t> b;
    std::string error;
    ASSERT_TRUE(Rkv_Build(files, options, &b, &error)) << error;
    ASSERT_EQ(LE32(&b[4]), 3u);
    EXPECT_EQ(LE32(&b[20]), 128u);
    EXPECT_EQ(LE32(&b[24]), 3u * 20 + LE32(&b[8]));
    // Records by name; data offsets c < a < b.
    u32 offsetA = LE32(&b[128 + 12]), offsetB = LE32(&b[148 + 12]), offsetC = LE32(&b[168 + 12]);
    EXPECT_LT(offsetC, offsetA);
    EXPECT_LT(offsetA, offsetB);
    EXPECT_EQ(offsetC % 32, 0u);
    EXPECT_EQ(b[offsetB + 1], 2);
    EXPECT_STREQ((const char*)&b[188 + LE32(&b[148])], "b.bin");

    files.push_back(files[0]);
    files.back().name = "A.BIN";
    EXPECT_FALSE(Rkv_Build(files, options, &b, &error));
    EXPECT_NE(error.find("twice"), std::string::npos);
}

TEST(PkgWriter, ListsRoundTrip) {
    // Five lines give two items: "A.TXT" repeats "a.txt" under case folding, and a bare "+" has no
    // name.
    std::vector<PkgItem> items = Pkg_ParseList("  a.txt \r\n\t+b.gsb\nA.TXT\n\n+  \n");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "a.txt");
    EXPECT_TRUE(items[1].bTemp);
    EXPECT_EQ(Pkg_WriteList(items), "a.txt\r\n+b.gsb\r\n");
    std::vector<uint8_t> bpk;
    std::string error;
    EXPECT_FALSE(Pkg_BuildArchive(items, {}, &bpk, &error));
    EXPECT_NE(error.find("a.txt"), std::string::npos);
}

} // namespace
