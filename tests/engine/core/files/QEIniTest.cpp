// The compiled ini reader, on images written by the ini compiler.
#include "engine/core/files/QEIni.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "IniFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"

namespace {

// Joins the field names of the lines the walk gives, with no separator and "-" for a line without
// a name. The tests therefore use one-letter names: "abdg" stands for four lines, "x--y" for four
// of which two are nameless. Sub-lines do not show up, since GetNextLine steps over them.
std::string Fields(QEIni* ini) {
    std::string s;
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        s += l->GetFieldName() ? l->GetFieldName() : "-";
    }
    return s;
}

// Without a reader name, d stays because one entry of its list, GC, fits, while c names only other
// platforms. QQ alone keeps g, but beside P2 it does not keep h. The reader name ABCD, compared
// without regard to case, adds e. It does not add i, whose list also holds pc.
TEST(QEIniTest, MasksKeepOrDropLinesByPlatformAndReaderName) {
    const std::string text =
        "a = 1\n"
        "@GC b = 1\n"
        "@P2:XB c = 1\n"
        "@P2:GC d = 1\n"
        "@ABCD e = 1\n"
        "@WXYZ f = 1\n"
        "@QQ g = 1\n"
        "@QQ:P2 h = 1\n"
        "@pc:ABCD i = 1\n";
    // The mask settings are given when the image is loaded, so each case loads its own. read is
    // the text Fields must return.
    struct Case {
        int flags;
        const char* maskName;
        const char* read;
    } cases[] = {
        {0, nullptr, "abdg"},
        {0, "ABCD", "abdeg"},
        {0, "abcd", "abdeg"},
        {QEIni::FLAG_NO_MASKS, nullptr, "abcdefghi"},
    };
    for (const Case& c : cases) {
        CompiledIni ini(text, c.flags, c.maskName);
        EXPECT_EQ(Fields(&ini.ini), c.read) << (c.maskName ? c.maskName : "(no mask name)") << " flags " << c.flags;
    }
}

// The walk moves among siblings only: from the line One to Two and then w, while x, z and deep are
// met through GetSubLine alone.
TEST(QEIniTest, WalkReachesSubLinesOnlyThroughTheirOwner) {
    CompiledIni ini(
        "[One] pool 3 {\n"
        "    x = 1\n"
        "    @P2 y = 2\n"
        "    z = 3 {\n"
        "        deep = 4\n"
        "    }\n"
        "}\n"
        "[Two]\n"
        "w = \"two words\" // a comment\n");
    QEIniLine* one = ini->GetFirstLine();
    ASSERT_NE(one, nullptr);
    // One header line carries a section name, a field name and a word together; both names are
    // compared without regard to case.
    EXPECT_TRUE(one->IsSection("one"));
    EXPECT_TRUE(one->IsField("POOL"));
    EXPECT_EQ(one->GetInt(0), 3);
    // The block holds x, y and z, and the count is 2: y is masked for P2, and deep belongs to z.
    EXPECT_EQ(one->GetNmbrOfSubLines(), 2);
    EXPECT_EQ(one->GetMaskName(), nullptr);

    QEIniLine* x = ini->GetSubLine(one);
    ASSERT_NE(x, nullptr);
    EXPECT_STREQ(x->GetFieldName(), "x");
    EXPECT_EQ(x->GetSectionName(), nullptr);
    // IsSection looks at the section name only, so a field called x does not answer to it.
    EXPECT_FALSE(x->IsSection("x"));
    // Stepping back from the first sub-line gives null and not the owner.
    EXPECT_EQ(ini->GetPrevLine(x), nullptr);
    QEIniLine* z = ini->GetNextLine(x);
    ASSERT_NE(z, nullptr);
    EXPECT_STREQ(z->GetFieldName(), "z");
    // z is the last line of its block, so the walk ends here and goes on neither into deep nor out
    // to Two.
    EXPECT_EQ(ini->GetNextLine(z), nullptr);
    EXPECT_EQ(ini->GetPrevLine(z), x);
    ASSERT_NE(ini->GetSubLine(z), nullptr);
    EXPECT_STREQ(ini->GetSubLine(z)->GetFieldName(), "deep");
    EXPECT_EQ(ini->GetSubLine(x), nullptr);

    QEIniLine* two = ini->GetNextLine(one);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->IsSection("Two"));
    EXPECT_EQ(two->GetFieldName(), nullptr);
    QEIniLine* w = ini->GetNextLine(two);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->GetString(0), "two words");
    // The quoted text is one word in spite of its space, and the comment after it adds none.
    EXPECT_EQ(w->wordCount, 1);
    EXPECT_EQ(ini->GetNextLine(w), nullptr);
    EXPECT_EQ(ini->GetPrevLine(w), two);
    EXPECT_EQ(ini->GetPrevLine(one), nullptr);
    EXPECT_EQ(w->GetIni(), &ini.ini);
}

// The words of the first line are counted from 0: 1.5 is word 0, #128 word 1, on word 2, and -12
// is word 8, the last.
TEST(QEIniTest, WordGettersAndTheirDefaults) {
    CompiledIni ini("Value = 1.5 #128 on OFF True false 7 abc -12\n"
                    "three = 1 2 3\n"
                    "four = 1 2 3 4\n");
    QEIniLine* v = ini->GetFirstLine();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->GetFloat(0), 1.5f);
    // A word with # is read in two ways: GetFloat gives 128 / 255 = 0.50196, while AsFloat accepts
    // the word but writes 0. The -1 in f shows that it did write.
    EXPECT_NEAR(v->GetFloat(1), 0.50196f, 1e-5);
    float f = -1.0f;
    EXPECT_TRUE(v->AsFloat(1, &f));
    EXPECT_EQ(f, 0.0f);
    // Expected flags for words 2 to 7: on, OFF, True, false, 7 and abc. A number keeps its value,
    // so 7 stays 7, and a word that is neither gives 0.
    const int flags[] = {1, 0, 1, 0, 7, 0};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(v->GetFlag(2 + i), flags[i]) << v->GetString(2 + i);
    }
    EXPECT_TRUE(v->GetBool(2));
    EXPECT_EQ(v->GetInt(8), -12);
    // Past the last word: the defaults.
    EXPECT_EQ(v->GetString(9), nullptr);
    EXPECT_EQ(v->GetInt(9), 0);
    EXPECT_EQ(v->GetFlag(9), 0);
    EXPECT_FALSE(v->GetBool(9));
    EXPECT_EQ(v->GetFloat(9), 0.0f);
    // Only word 8 is left for three components. The result is all zero and not (-12, 0, 0), which
    // would make the sum -12.
    QEVector3 zero = v->GetVector3(8);
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
    int n = 99;
    EXPECT_FALSE(v->AsInt(9, &n));
    // A negative index is refused like one past the end, and n keeps its 99 in both cases.
    EXPECT_FALSE(v->AsInt(-1, &n));
    EXPECT_EQ(n, 99);
    // A number past a float's range, "inf" or "nan" is no number: AsFloat
    // (and the vectors) write nothing, GetFloat gives 0.
    CompiledIni odd("huge = 1e60 -1e60 inf nan 2\n");
    QEIniLine* h = odd->GetFirstLine();
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 4; i++) {
        float g = 5.0f;
        EXPECT_FALSE(h->AsFloat(i, &g)) << h->GetString(i);
        EXPECT_EQ(g, 5.0f) << h->GetString(i);
        EXPECT_EQ(h->GetFloat(i), 0.0f) << h->GetString(i);
    }
    QEVector3 kept = {7.0f, 7.0f, 7.0f, 1.0f};
    EXPECT_FALSE(h->AsVector3(0, &kept));
    EXPECT_EQ(kept.x, 7.0f);
    // The refused words do not spoil the line: the plain 2 after them still reads.
    EXPECT_EQ(h->GetFloat(4), 2.0f);

    // The Load getters check the field name first, without regard to case, and then read the word
    // at the index: word 6 is the 7. With another name they return false and leave the output
    // alone.
    EXPECT_TRUE(v->LoadInt("VALUE", &n, 6));
    EXPECT_EQ(n, 7);
    n = 99;
    EXPECT_FALSE(v->LoadInt("other", &n));
    EXPECT_EQ(n, 99);
    const char* s = nullptr;
    EXPECT_TRUE(v->LoadString("value", &s, 7));
    EXPECT_STREQ(s, "abc");

    QEIniLine* three = ini->GetNextLine(v);
    QEIniLine* four = ini->GetNextLine(three);
    QEVector4 v4 = {0, 0, 0, 0};
    EXPECT_TRUE(three->AsVector4(0, &v4));
    // Three words are enough for a QEVector4; the missing w becomes 1. It started as 0, so the 1
    // was written by the call.
    EXPECT_EQ(v4.w, 1.0f);
    EXPECT_TRUE(four->LoadVector4("four", &v4));
    EXPECT_EQ(v4.x, 1.0f);
    EXPECT_EQ(v4.w, 4.0f);
    QEVector3 v3 = {0, 0, 0, 0};
    EXPECT_TRUE(three->AsVector3(0, &v3));
    EXPECT_EQ(v3.z, 3.0f);
    EXPECT_EQ(v3.w, 1.0f);
    // From word 1 only 2 and 3 remain, one too few for a vector.
    EXPECT_FALSE(three->AsVector3(1, &v3));
    EXPECT_EQ(three->GetVector3(0).y, 2.0f);
}

// Three sections where the hash table has seven buckets: the first two
// names share a bucket, so the second is found through the sorted index.
TEST(QEIniTest, GotoLineFindsSectionsThroughTheHashAndTheSortedIndex) {
    const char* first = "alpha";
    std::string clash;
    // Tries sec0, sec1 and so on until a name falls in alpha's bucket, so the test depends on no
    // fixed pair of names.
    for (int i = 0; clash.empty(); i++) {
        std::string name = "sec" + std::to_string(i);
        if (Ini_HashName(name.c_str()) % 7 == Ini_HashName(first) % 7) {
            clash = name;
        }
    }
    CompiledIni ini("top = 0\n"
                    "[alpha]\n"
                    "f = 1\n"
                    "@P2 masked = 1\n"
                    "[" + clash + "]\n"
                    "f = 2\n"
                    "[Omega]\n"
                    "f = 3\n");
    // These asserts guard the set-up: with another table size the two names need not clash, and
    // the sorted index would go untested. Record 0 is the line top, so alpha is record 1.
    ASSERT_EQ(ini->hashSize, 7);
    ASSERT_EQ(ini->sortedIndexCount, 3);
    ASSERT_EQ(ini->pHash[Ini_HashName(first) % 7], 1) << "the bucket holds the first section";

    QEIniLine* a = ini->GotoLine("ALPHA", nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsSection("alpha"));
    QEIniLine* c = ini->GotoLine(clash.c_str(), nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsSection(clash.c_str()));
    EXPECT_EQ(ini->GotoLine("missing", nullptr), nullptr);

    // Each section has its own f with its own value, so the 2 shows that the search began at the
    // right section.
    EXPECT_EQ(ini->GotoLine(clash.c_str(), "f")->GetInt(0), 2);
    EXPECT_EQ(ini->GotoLine("omega", "F")->GetInt(0), 3);
    // The search ends at the next section; masks do not apply.
    EXPECT_EQ(ini->GotoLine("alpha", "top"), nullptr);
    EXPECT_NE(ini->GotoLine("alpha", "masked"), nullptr);
    EXPECT_EQ(ini->GotoLine("missing", "f"), nullptr);
    // Without a section: the first record, and a field search from it.
    EXPECT_EQ(ini->GotoLine(nullptr, nullptr), ini->GetLines());
    EXPECT_EQ(ini->GotoLine(nullptr, "top"), ini->GetLines());
    // The search from the first record stops at [alpha], before any f is reached.
    EXPECT_EQ(ini->GotoLine(nullptr, "f"), nullptr);
}

TEST(QEIniTest, FlatAndEmptyFiles) {
    // A file without sections has an empty index: GotoLine does not look the
    // section name up, and a field search starts at the first record.
    CompiledIni flat("x = 1\n= loose words\n=\ny = 2\n");
    // A line that begins with = has no field name, and it remains a line even when it has no words
    // either.
    EXPECT_EQ(Fields(&flat.ini), "x--y");
    EXPECT_EQ(flat->GetNextLine(flat->GetFirstLine())->GetNmbrOfSubLines(), 0);
    EXPECT_STREQ(flat->GetNextLine(flat->GetFirstLine())->GetString(1), "words");
    EXPECT_EQ(flat->GotoLine("anything", "y")->GetInt(0), 2);

    CompiledIni empty("// nothing\n");
    // A file of comments alone loads without error but has no first record, so every lookup gives
    // null.
    EXPECT_EQ(empty->GetFirstLine(), nullptr);
    EXPECT_EQ(empty->GotoLine(nullptr, nullptr), nullptr);
    EXPECT_EQ(empty->GotoLine("a", "b"), nullptr);
}

// Each case breaks one count, offset or index of a sound image.
TEST(QEIniTest, ImagesThatReachOutsideThemselvesAreRefused) {
    const std::vector<uint8_t> good = CompileIniText("[S] n = a b {\n  c = d\n}\n[T]\n");
    // The line count and table offsets are big-endian words in the header. Table offsets count
    // from byte 68, the header's end, where the 16-byte line records start; rec(0, 6) is therefore
    // byte 74.
    const u32 lines = BE32(&good[36]);
    const u32 strOff = BE32(&good[44]), wordOff = BE32(&good[48]);
    const u32 hashOff = BE32(&good[52]), sortOff = BE32(&good[60]);
    auto rec = [](int i, int at) { return (size_t)(68 + i * 16 + at); };
    // mutate breaks a copy of the good image, and message is a part of the error text that must
    // come back. Some values sit just past a limit: the sub-line index equals the line count, one
    // above the last record, and the last case puts the string table at the very end of the image.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* message;
    } cases[] = {
        {"short", [](auto& b) { b.resize(60); }, "shorter than its header"},
        {"line count", [](auto& b) { StoreBE32(&b[36], 0x1000); }, "line count"},
        {"string offset", [](auto& b) { StoreBE32(&b[44], 0x100000); }, "string table outside"},
        {"odd word offset", [&](auto& b) { StoreBE32(&b[48], wordOff + 1); }, "2-byte aligned"},
        {"hash size", [](auto& b) { StoreBE32(&b[56], 0x10000); }, "hash table reaches"},
        {"sorted count", [](auto& b) { StoreBE32(&b[64], 0x10000); }, "sorted index reaches"},
        {"word count", [&](auto& b) { StoreBE16(&b[rec(0, 0)], 0xFFF0); }, "negative word count"},
        {"first word", [&](auto& b) { StoreBE16(&b[rec(0, 6)], 0x7000); }, "outside the word table"},
        {"field index", [&](auto& b) { StoreBE16(&b[rec(0, 4)], 0x7000); }, "name outside"},
        {"word index", [&](auto& b) { StoreBE16(&b[68 + wordOff], 0x7000); }, "word outside"},
        {"sub-line", [&](auto& b) { StoreBE16(&b[rec(0, 8)], (u16)lines); }, "sub-line index"},
        {"hash entry", [&](auto& b) { StoreBE16(&b[68 + hashOff], 0x7000); }, "hash entry outside"},
        {"sorted entry", [&](auto& b) { StoreBE16(&b[68 + sortOff], 0x7000); }, "sorted index entry"},
        {"overlap", [&](auto& b) { StoreBE32(&b[52], 0); }, "tables overlap"},
        {"string table end", [&](auto& b) { StoreBE32(&b[44], (u32)b.size() - 68); }, "name outside"},
    };
    (void)strOff;
    for (const Case& c : cases) {
        // A new copy for each case keeps the breaks apart, so an error can come only from its own.
        std::vector<uint8_t> bad = good;
        c.mutate(bad);
        QEIni ini;
        EXPECT_FALSE(ini.InitFromImage("bad", bad.data(), (int)bad.size(), 0, nullptr)) << c.name;
        ASSERT_NE(QEIni::GetLoadError(), nullptr) << c.name;
        EXPECT_NE(strstr(QEIni::GetLoadError(), c.message), nullptr) << c.name << ": " << QEIni::GetLoadError();
        // After a refused load the object behaves as an empty ini: no first line, and lookups give
        // null.
        EXPECT_EQ(ini.GetFirstLine(), nullptr) << c.name;
        EXPECT_EQ(ini.GotoLine("S", nullptr), nullptr) << c.name;
    }
    std::vector<uint8_t> copy = good;
    QEIni ini;
    EXPECT_TRUE(ini.InitFromImage("good", copy.data(), (int)copy.size(), 0, nullptr));
    // The error text is shared by all readers; a load that succeeds clears what the failed ones
    // left.
    EXPECT_EQ(QEIni::GetLoadError(), nullptr);
    ini.Deinit();
}

TEST(QEIniTest, EachLineFindsItsOwnIni) {
    CompiledIni a("[A]\nname = first\n");
    CompiledIni b("[B]\nname = second\n");
    EXPECT_STREQ(a->GotoLine("A", "name")->GetString(0), "first");
    EXPECT_STREQ(b->GotoLine("B", "name")->GetString(0), "second");
    EXPECT_EQ(b->GetFirstLine()->GetIni(), &b.ini);
    // Closing one ini must leave the other readable. The fixture's destructor calls Deinit on b
    // once more, so a second call has to be harmless.
    b.ini.Deinit();
    EXPECT_STREQ(a->GotoLine("A", "name")->GetString(0), "first");
}

class QEIniDiscTest : public DiscFixture {};

TEST_F(QEIniDiscTest, InitLoadsTheCompiledNameFromTheArchives) {
    std::vector<uint8_t> image = CompileIniText("[Chunk]\nsize = 12\n");
    WriteArchive("Data_GC.rkv", {MakeFile("levels/beach.lv3.bni", image)});
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));

    // The archive holds the name with .bni. Exists finds it with or without that ending, and a
    // null name is simply not found.
    EXPECT_TRUE(QEIni::Exists("levels/beach.lv3"));
    EXPECT_TRUE(QEIni::Exists("levels/beach.lv3.bni"));
    EXPECT_FALSE(QEIni::Exists("levels/other.lv3"));
    EXPECT_FALSE(QEIni::Exists(nullptr));

    QEIni ini;
    ASSERT_TRUE(ini.Init("levels/beach.lv3", 0, nullptr));
    // The name stays as the caller gave it, without the .bni under which the file was found.
    EXPECT_STREQ(ini.GetName(), "levels/beach.lv3");
    EXPECT_TRUE(gMainHeap.ExistsInHeap(ini.pImage)) << "the image comes from the current heap";
    EXPECT_EQ(ini.GotoLine("chunk", "size")->GetInt(0), 12);
    ini.Deinit();
    EXPECT_EQ(ini.GetFirstLine(), nullptr);

    // A failed Init leaves the object empty, also when it was used before. With a null name it
    // fails too, and GetName gives a fixed text.
    EXPECT_FALSE(ini.Init("levels/other.lv3", 0, nullptr));
    EXPECT_EQ(ini.GetFirstLine(), nullptr);
    EXPECT_FALSE(ini.Init(nullptr, 0, nullptr));
    EXPECT_STREQ(ini.GetName(), "(NULL).");
}

} // namespace
