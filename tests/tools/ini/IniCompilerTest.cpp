// The ini compiler: the layout it promises the reader, and its messages.
// Reading compiled images back is tested with the reader (QEIniTest).
#include "tools/ini/IniCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads a big-endian word. The casts come before the shifts because a byte promotes to int, where
// a shift by 24 could reach the sign bit.
uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}
// Signed, so that the 0xFFFF markers in the records compare as -1.
int16_t Half(const std::vector<uint8_t>& b, size_t at) { return (int16_t)(b[at] << 8 | b[at + 1]); }

TEST(IniCompilerTest, EndMarkersFollowTheMainSequenceAndEveryBlock) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(Ini_Compile("a = 1 {\n  b = 2\n  {\n    c = 3\n  }\n}\nd\n", "x.ini", &image, &error)) << error;
    // Records: a, d, end | b, end | c, end.
    ASSERT_EQ(Word(image, 36), 7u);
    // Records are 16 bytes each from byte 68, with the value count first and the index of the
    // first sub-line at offset 8. A block is stored after the whole sequence that opens it, so d
    // is record 1 although the source has it last.
    auto wordCount = [&](int i) { return Half(image, 68 + i * 16); };
    auto firstSub = [&](int i) { return Half(image, 68 + i * 16 + 8); };
    // a has one value and d none; the 0 of d must stay distinct from the -1 that ends a sequence.
    const int counts[] = {1, 0, -1, 1, -1, 1, -1};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(wordCount(i), counts[i]) << "record " << i;
    }
    // a opens the block starting at record 3 (b), and b the one starting at record 5 (c). A line
    // without a block, like d, has -1.
    EXPECT_EQ(firstSub(0), 3);
    EXPECT_EQ(firstSub(3), 5);
    EXPECT_EQ(firstSub(1), -1);
    EXPECT_EQ(Word(image, 4), image.size()) << "word 1 holds the image size";
    // Strings start on 4-byte boundaries: every name index times 4 is the
    // start of a string in the table.
    uint32_t strings = 68 + Word(image, 44);
    for (int i = 0; i < 7; i++) {
        // Read as unsigned, since the index can use all 16 bits; 0xFFFF alone means that the
        // record has no name.
        uint16_t field = (uint16_t)Half(image, 68 + i * 16 + 4);
        if (field != 0xFFFF) {
            size_t at = strings + field * 4u;
            // The byte before a string must be the terminator or padding of the previous one. The
            // first string has no predecessor in the table, so it is accepted by position.
            EXPECT_TRUE(at == strings || image[at - 1] == 0) << "record " << i;
        }
    }
}

// Messages are compared in full, so a change of wording in the compiler needs the same change
// here. A block left open is reported at the last line read and names the line that opened it, as
// in the third case.
TEST(IniCompilerTest, ErrorsNameTheFileTheLineAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"a = 1\n}\n", "f.ini:2: expected '}' without a block to close"},
        {"{\n", "f.ini:1: expected a line before '{' to own the block"},
        {"a {\n b = 1\n", "f.ini:2: expected '}' to close the block opened at line 1"},
        {"[Name\n", "f.ini:1: expected ']' to end the section name"},
        {"[ ]\n", "f.ini:1: expected a section name between '[' and ']'"},
        {"a {\n[S]\n}\n", "f.ini:2: expected '}' before a new section (sections cannot open inside a block)"},
        {"a = \"open\n", "f.ini:1: expected a closing '\"'"},
        {"@ a = 1\n", "f.ini:1: expected mask tokens after '@'"},
        {"@GC::P2 a = 1\n", "f.ini:1: expected a mask token between ':' separators"},
        {"@GC\n", "f.ini:1: expected a line after the mask"},
        {"a = b } c\n", "f.ini:1: expected '{' only at the end of a line and '}' alone on its line"},
        {"\"q\" b\n", "f.ini:1: expected a field name (quoted words need '=' before them)"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_FALSE(Ini_Compile(c.text, "f.ini", &image, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Subtitle texts are field names: a quoted one before '=' keeps '=', "//",
// '{' and blanks, and loses its quotes.
TEST(IniCompilerTest, AQuotedFieldNameBeforeTheEqualsSignIsKeptWhole) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(Ini_Compile("\"Hi = you // {now}\" = D1_hello {\n  start = 30\n}\n\"a b\"=x \"y z\"\n", "s.ini",
                            &image, &error))
        << error;
    // The header words at 44 and 48 are offsets counted from byte 68, to the string table and to
    // the table of value words.
    const uint32_t strings = 68 + Word(image, 44);
    const uint32_t words = 68 + Word(image, 48);
    auto text = [&](uint16_t index) { return std::string((const char*)&image[strings + index * 4u]); };
    auto field = [&](int i) { return text((uint16_t)Half(image, 68 + i * 16 + 4)); };
    // A record keeps the index of its first value at offset 6. Value n is entry first + n in a
    // table of 16-bit string indexes, and text turns that index into a string.
    auto word = [&](int i, int n) {
        const uint16_t first = (uint16_t)Half(image, 68 + i * 16 + 6);
        return text((uint16_t)Half(image, words + (first + n) * 2u));
    };
    EXPECT_EQ(field(0), "Hi = you // {now}");
    // One value only: nothing after the '=' or the "//" inside the quotes was split off.
    EXPECT_EQ(Half(image, 68), 1);
    EXPECT_EQ(word(0, 0), "D1_hello");
    EXPECT_NE(Half(image, 68 + 8), -1) << "the line still opens its block";
    EXPECT_EQ(field(1), "a b");
    // The '=' needs no blanks around it, and a quoted value with a blank inside counts as one
    // word.
    EXPECT_EQ(word(1, 0), "x");
    EXPECT_EQ(word(1, 1), "y z");
}

// Each step multiplies the hash by 17 and adds the lower-case character: "ab" gives 97 * 17 + 98 =
// 1747. Folding case makes lookups by name case-insensitive.
TEST(IniCompilerTest, TheHashIsTheReadersFoldedHash) {
    EXPECT_EQ(Ini_HashName(""), 0u);
    EXPECT_EQ(Ini_HashName("A"), (uint32_t)('a'));
    EXPECT_EQ(Ini_HashName("ab"), (uint32_t)('a' * 17 + 'b'));
    EXPECT_EQ(Ini_HashName("AB"), Ini_HashName("ab"));
}

} // namespace
