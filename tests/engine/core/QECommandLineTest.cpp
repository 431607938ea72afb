/*
 * Checks how a line of text is split into named arguments and how they are looked up, first on
 * separate instances and then on the global one. An argument is a name with an optional value
 * after '=', '-' or '+'; lookup ignores the case of names and gives the value, "+" for a bare
 * name, or null when switched off. At most 16 arguments are kept.
 */
#include "engine/core/QECommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Keeps a writable copy of the text next to the arguments, since the line is parsed in place.
struct Parsed {
    char line[256];
    QECommandLine commandLine;

    explicit Parsed(const std::string& text) {
        strncpy(line, text.c_str(), sizeof(line) - 1);
        // strncpy writes no terminator when the text fills the space it is given.
        line[sizeof(line) - 1] = '\0';
        commandLine.InitFromString(line);
    }
};

// Gives "s1 s2 ... sN"; only the separator before the last name can differ.
std::string Numbered(int count, const char* separatorBeforeLast) {
    std::string text;
    for (int i = 1; i <= count; i++) {
        if (i > 1) {
            text += i == count ? separatorBeforeLast : " ";
        }
        text += "s" + std::to_string(i);
    }
    return text;
}

TEST(QECommandLine, Lookup) {
    struct Case {
        std::string line;
        const char* name;
        bool bDefault;
        const char* want; // null: the switch reads as off
        int count;
    };
    const std::string sixteen = Numbered(16, " ");
    const std::string seventeen = Numbered(17, " ");
    const std::string emptyTakesASlot = Numbered(16, "  ");
    // The default counts only for names that are not on the line, so "sound-" stays off even with
    // a default of true. In "level=x //c" the comment ends the line and leaves one argument.
    const Case cases[] = {
        {"a=1 b=2", "a", false, "1", 2},
        {"a=1 b=2", "b", false, "2", 2},
        {"disablePackages", "disablePackages", false, "+", 1},
        {"sound-", "sound", true, nullptr, 1},
        {"sound=-", "sound", true, nullptr, 1},
        {"sound+", "sound", false, "+", 1},
        {"OutputOrder", "outputOrder", false, "+", 1},
        {"outputOrder=manual", "OUTPUTORDER", false, "manual", 1},
        {"level=Castle", "level", false, "Castle", 1},
        {"a-b c+d", "a", false, "b", 2},
        {"a-b c+d", "c", false, "d", 2},
        {"x=x", "x", false, "+", 1},
        {"level=x //c", "level", false, "x", 1},
        {"level=x //c", "//c", false, nullptr, 1},
        {"path=a/b", "path", false, "a/b", 1},
        // Only the first '/' is looked at for a comment.
        {"path=a/b //c", "//c", false, "+", 2},
        {"", "missing", true, "+", 0},
        {"", "missing", false, nullptr, 0},
        {"a=1", "missing", true, "+", 1},
        {"a  b", "b", false, "+", 3},
        {"a  b", "", false, "+", 3},
        {sixteen, "s16", false, "+", 16},
        {seventeen, "s16", false, "+", 16},
        {seventeen, "s17", false, nullptr, 16},
        // The empty argument from the double blank takes the 16th slot.
        {emptyTakesASlot, "s15", false, "+", 16},
        {emptyTakesASlot, "s16", false, nullptr, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\" asking for " + c.name);
        Parsed parsed(c.line);
        const char* got = parsed.commandLine.GetParameter(c.name, c.bDefault);
        if (c.want) {
            EXPECT_STREQ(got, c.want);
        } else {
            EXPECT_EQ(got, nullptr);
        }
        EXPECT_EQ(parsed.commandLine.count, c.count);
    }
}

// A second parse replaces the first: the count drops from 2 to 1 and no old name is found.
TEST(QECommandLine, InitFromStringClearsEarlierArguments) {
    Parsed parsed("first=1 second");
    char line[] = "third";
    parsed.commandLine.InitFromString(line);
    EXPECT_EQ(parsed.commandLine.GetParameter("first", false), nullptr);
    EXPECT_EQ(parsed.commandLine.GetParameter("second", false), nullptr);
    EXPECT_STREQ(parsed.commandLine.GetParameter("third", false), "+");
    EXPECT_EQ(parsed.commandLine.count, 1);
}

TEST(QECommandLine, GlobalInstance) {
    // Static because the global cmdLine still exists after the test.
    static char line[256] = "level=Village sound- enginechunks";
    System_InitCommandLineArgs(line);
    // The case of the name is ignored, but the value comes back as written.
    EXPECT_STREQ(System_GetCommandLineParameter("LEVEL", false), "Village");
    EXPECT_EQ(System_GetCommandLineParameter("sound", true), nullptr);
    EXPECT_STREQ(System_GetCommandLineParameter("engineChunks", false), "+");
    EXPECT_EQ(System_GetCommandLineParameter("makeall", false), nullptr);
    EXPECT_EQ(cmdLine.count, 3);
}

} // namespace
