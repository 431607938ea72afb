// Translations: the parser, and the module on an archive of language files.
#include "engine/core/files/Translation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/System_GC.h"
#include "platform/os.h"

namespace {

// Runs Translation_Parse on a private copy of the text with a terminating zero that the length
// passed leaves out. The table has one slot more than the capacity handed over and starts as all
// nulls, so a write past the limit shows in that last slot.
std::vector<std::string> Parse(const std::string& text, int capacity = 64) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    std::vector<const char*> strings((size_t)capacity + 1, nullptr);
    int n = Translation_Parse(buffer.data(), (int)text.size(), strings.data(), capacity);
    EXPECT_EQ(strings[(size_t)capacity], nullptr) << "nothing written past the capacity";
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) {
        // A std::string cannot be built from a null pointer, so each slot below the returned
        // count, gaps included, has to point at a real string.
        out.push_back(strings[(size_t)i]);
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST(TranslationParse, BlocksCommentsAndTags) {
    // A marker that is not recognised leaves the current state as it is. After [XBOX] the line
    // [Other] keeps F out, and [gcn] after [PC] keeps H out, while [ps2] after [GCN] keeps B in.
    // The tag itself is not part of a result: strings are told apart by position alone.
    struct Case {
        const char* what;
        std::string text;
        Strings expect;
    } cases[] = {
        {"platform blocks", "A one\r\n[PS2]\r\nB two\r\n[GCN]\r\nC three\r\n[]\r\nD four\r\n[XBOX]\r\nE x\r\n"
                            "[Other] words\r\nF y\r\n[PC]\r\nG z\r\n[gcn]\r\nH eight\r\n[]\r\nI nine\r\n",
         {"one", "three", "four", "nine"}},
        {"markers are matched as written: other cases leave the block", "[GCN]\r\nA a\r\n[ps2]\r\nB b\r\n[Pc]\r\nC c\r\n",
         {"a", "b", "c"}},
        {"comments, blank lines and leading blanks", "# note\r\n\r\n   \t A  first \r\n#B no\r\n\tC second\r\n",
         {"first", "second"}},
        {"indexed tags fill the gap", "a 0\nb 1\nc 2\nd 3\ne 4\nf 5\ng 6\nT=10 ten\nafter 11\n",
         {"0", "1", "2", "3", "4", "5", "6", "", "", "", "ten", "11"}},
        {"an index already passed adds the next", "a 0\nb 1\nT=1 again\n", {"0", "1", "again"}},
        {"trailing tabs go, inner blanks stay", "T  a b\tc \t\t \r\n", {"a b\tc"}},
        {"a tag with only blanks is empty", "A   \r\nB text\r\nC", {"", "text", ""}},
        {"no line end at the file's end", "A last words", {"last words"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text), c.expect) << c.what;
    }
}

// Line ends must not leak into the strings or hide a marker. The markers with a blank after the
// bracket check that [GCN] and [] still count then.
TEST(TranslationParse, CrLfAndLfGiveTheSameStrings) {
    std::string lf = "# comment\nA one two\n[PS2]\nB skip this\n[GCN] \nC gcn\n[] \nD  common  \nE=6 six\n";
    std::string crlf;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(Parse(lf), Parse(crlf));
    // Three strings are stored before E=6, so positions 3 to 5 come back empty and "six" lands at
    // 6.
    EXPECT_EQ(Parse(crlf), (Strings{"one two", "gcn", "common", "", "", "", "six"}));
}

TEST(TranslationParse, FilesAreReadUpToTheirLimits) {
    EXPECT_EQ(Parse("A 1\nB 2\nC 3\nD 4\nE 5\n", 3), (Strings{"1", "2", "3"}));
    // The jump to 100000 is cut at the capacity: positions 1 to 3 are filled with empty strings,
    // and neither "far" nor the later B finds a place.
    EXPECT_EQ(Parse("A 1\nT=100000 far\nB 2\n", 4), (Strings{"1", "", "", ""}));
    std::string longLine = "A " + std::string(100000, 'x') + "\nB b\n";
    Strings s = Parse(longLine);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].size(), 100000u);
    // The explicit length of 10 keeps the embedded zero and what follows it, as a plain literal
    // would end there. The zero ends the text of A but not the parse, so B is still read.
    EXPECT_EQ(Parse(std::string("A \0 x\nB b\n", 10)), (Strings{"", "b"})) << "a zero byte ends a text";
}

class TranslationTest : public DiscFixture {
protected:
    // Builds an archive with one file for each index in languages, then brings up the disc, the
    // file system and the module in that order. Each file yields five strings: 0 is the greeting
    // with the language code, 1 comes from the [GCN] block, 2 and 3 are gaps, and TXT_LAST=4 sets
    // 4.
    void StartWithLanguages(const std::vector<int>& languages) {
        std::vector<RkvInputFile> files;
        for (int l : languages) {
            std::string text = "# " + std::string(gLanguageInfo[l].englishName) + "\r\nTXT_HELLO hello " +
                               gLanguageInfo[l].code + "\r\n[GCN]\r\nTXT_CARD Memory Card\r\n[]\r\nTXT_LAST=4 end\r\n";
            files.push_back(MakeText(gLanguageInfo[l].fileName, text));
        }
        files.push_back(MakeText("Translations.Klingon.txt", "A b\r\n"));
        WriteArchive("Data_GC.rkv", files);
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        Translation_InitModule();
    }
    // Closes the module before the fixture beneath it. This runs after a skipped test too, so
    // Translation_DeInitModule is also called when Translation_InitModule was not reached.
    void TearDown() override {
        Translation_DeInitModule();
        DiscFixture::TearDown();
    }
};

TEST_F(TranslationTest, LanguagesAreFoundAndLoaded) {
    StartWithLanguages({TRANSLATION_ENGLISH, TRANSLATION_FRENCH, TRANSLATION_SWEDISH});
    EXPECT_TRUE(Translation_IsLanguageAvailable(TRANSLATION_ENGLISH));
    EXPECT_TRUE(Translation_IsLanguageAvailable(TRANSLATION_FRENCH));
    EXPECT_FALSE(Translation_IsLanguageAvailable(TRANSLATION_GERMAN));
    EXPECT_FALSE(Translation_IsLanguageAvailable((TranslationLanguage)10));
    // Initialising the module finds the files but selects no language; -1 stands until the first
    // Translation_SetLanguage.
    EXPECT_EQ(Translation_GetLanguage(), -1);
    // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
    // of "ais" is one. The name holds a single byte E7 for that letter.
    EXPECT_STREQ(Translation_GetLanguageLocalName(TRANSLATION_FRENCH), "Fran\xE7" "ais");
    EXPECT_STREQ(Translation_GetLanguageCode(TRANSLATION_SWEDISH), "SV");

    Translation_SetLanguage(TRANSLATION_FRENCH);
    EXPECT_EQ(Translation_GetLanguage(), TRANSLATION_FRENCH);
    EXPECT_EQ(gNmbrOfStrings, 5);
    EXPECT_STREQ(Translation_GetString(0), "hello FR");
    EXPECT_STREQ(gpTranslation_StringArray[1], "Memory Card");
    EXPECT_STREQ(Translation_GetString(2), "");
    EXPECT_STREQ(Translation_GetString(4), "end");
    // An index past either end gives an empty string, the same answer as a gap, so callers get no
    // null to check for.
    EXPECT_STREQ(Translation_GetString(5), "");
    EXPECT_STREQ(Translation_GetString(-1), "");

    Translation_SetLanguage(TRANSLATION_SWEDISH);
    EXPECT_STREQ(Translation_GetString(0), "hello SV");
    Translation_SetLanguage(TRANSLATION_GERMAN); // no file: nothing changes
    EXPECT_EQ(Translation_GetLanguage(), TRANSLATION_SWEDISH);
    EXPECT_STREQ(Translation_GetString(0), "hello SV");
}

// The demo disc that the build makes: every language has its file, and the
// package of the front end is there.
TEST_F(TranslationTest, TheDemoDiscHoldsEveryLanguage) {
    bDemoDisc = true;
    Start();
    // A length of zero is taken as no built disc, and the test is skipped rather than failed.
    if (File_Length("Data_GC.rkv") == 0) {
        GTEST_SKIP() << "the demo disc is not built";
    }
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    ASSERT_TRUE(FileSys_RegisterArchive("Media_GC.rkv", false));
    EXPECT_TRUE(FileSys_Exists("frontendEN.pkg", nullptr));
    EXPECT_TRUE(FileSys_Exists("frontendEN.bpk", nullptr));
    Translation_InitModule();
    for (int l = 0; l < TRANSLATION_LANGUAGE_COUNT; l++) {
        ASSERT_TRUE(Translation_IsLanguageAvailable((TranslationLanguage)l)) << gLanguageInfo[l].fileName;
        Translation_SetLanguage((TranslationLanguage)l);
        EXPECT_EQ(gNmbrOfStrings, 1019) << gLanguageInfo[l].fileName; // up to the first mission's second briefing, 1018
        // Entries compared with fixed text here must read the same in all language files; entry 0
        // may differ and just has to be non-empty.
        EXPECT_STREQ(Translation_GetString(3), "QE Demo") << "the card's game name";
        EXPECT_STRNE(Translation_GetString(0), "") << gLanguageInfo[l].fileName;
        EXPECT_STREQ(Translation_GetString(9), "Memory Card") << "the [GCN] block";
        EXPECT_STREQ(Translation_GetString(19), "");
        EXPECT_STREQ(Translation_GetString(59), "Walk east to the grove");
        EXPECT_STREQ(Translation_GetString(187), "x%d");
    }
}

// One set-up for the default language. The numbers in files index gLanguageInfo, and displayMode
// is 1 for 60 Hz and 0 for 50 Hz.
struct DefaultCase {
    const char* what;
    u8 console;
    std::vector<int> files;
    int displayMode;
    TranslationLanguage expect;
};

// GoogleTest finds this by the argument's type and uses it to show the parameter by its
// description instead of as raw bytes.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.what; }

class TranslationDefaultTest : public TranslationTest, public testing::WithParamInterface<DefaultCase> {};

TEST_P(TranslationDefaultTest, FollowsTheConsoleAndTheDisplay) {
    const DefaultCase& c = GetParam();
    // Set before StartWithLanguages, which calls Start.
    consoleLanguage = c.console;
    StartWithLanguages(c.files);
    // gDisplay outlives the test, so its mode is put back. EXPECT_EQ does not return on failure,
    // which lets the last line run either way.
    int mode = gDisplay.mode;
    gDisplay.mode = c.displayMode;
    EXPECT_EQ(Translation_GetDefaultLanguage(), c.expect) << c.what;
    gDisplay.mode = mode;
}

// The console's own language wins if its file exists. Otherwise 60 Hz with the American file gives
// American, and the rest fall back to English. An English console at 60 Hz also gets American when
// that file is there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationDefaultTest,
    testing::Values(
        DefaultCase{"German console, German file", OS_LANG_GERMAN, {0, 1, 4}, 1, TRANSLATION_GERMAN},
        DefaultCase{"German missing, 60 Hz, US file", OS_LANG_GERMAN, {0, 1}, 1, TRANSLATION_AMERICAN},
        DefaultCase{"German missing, 50 Hz", OS_LANG_GERMAN, {0, 1}, 0, TRANSLATION_ENGLISH},
        DefaultCase{"English console, 60 Hz", OS_LANG_ENGLISH, {0, 1, 4}, 1, TRANSLATION_AMERICAN},
        DefaultCase{"English console, 60 Hz, no US file", OS_LANG_ENGLISH, {0}, 1, TRANSLATION_ENGLISH},
        DefaultCase{"Dutch console", OS_LANG_DUTCH, {0, 6}, 0, TRANSLATION_DUTCH},
        DefaultCase{"Spanish console", OS_LANG_SPANISH, {0, 3}, 0, TRANSLATION_SPANISH}));

} // namespace
