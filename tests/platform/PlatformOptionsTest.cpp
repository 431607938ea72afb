/*
 * Feeds command lines to the platform's start-up and checks which options it takes, which
 * arguments it hands back, and how it refuses bad ones. Parse bundles the three results of one
 * start: success, exit code and leftover arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/vi.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

struct Parsed {
    bool ok;
    int exitCode;
    std::vector<std::string> rest;
};

Parsed Parse(std::vector<std::string> args) {
    Parsed p;
    p.ok = TestPlatform_Init(std::move(args), &p.exitCode, &p.rest);
    return p;
}

} // namespace

TEST(PlatformOptions, AreConsumedAndTheGameKeepsTheRest) {
    TestFolder folder;
    std::string shot = folder.File("a.png");
    std::string hashes = folder.File("hashes.txt");
    // Values may follow as the next argument or after an equals sign. A bare "--" ends the options
    // and is itself dropped, so the second "--tv" reaches the game as plain text.
    Parsed p = Parse({"level=x", "--tv", "pal", "--frames=12", "sound-", "--screenshot", shot, "--clock=real",
                      "--arena", "64", "--frame-hashes", hashes, "--headless", "--", "--tv"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rest, (std::vector<std::string>{"level=x", "sound-", "--tv"}));
    const PlatformOptions& o = Platform_GetOptions();
    EXPECT_EQ(o.tvFormat, VI_PAL);
    EXPECT_EQ(o.frames, 12);
    EXPECT_STREQ(o.screenshot, shot.c_str());
    EXPECT_STREQ(o.frameHashes, hashes.c_str());
    EXPECT_FALSE(o.bVirtualClock);
    // The option counts in units of 1 << 20 bytes: 64 gives 67108864.
    EXPECT_EQ(o.arenaSize, 64u << 20);
    EXPECT_EQ(VIGetTvFormat(), (u32)VI_PAL);
}

TEST(PlatformOptions, BadOptionsEndTheProgram) {
    const std::vector<std::string> bad[] = {
        {"--tv", "secam"}, {"--frames", "0"}, {"--frames", "12x"}, {"--frames"},
        {"--arena", "1"},  {"--clock", "fast"}, {"--bogus"}, {"--frame-hashes"},
        {"--frames="},     {"-x"},              {"--headless=1"},
    };
    // Besides unknown names and values, this covers a missing value, an empty one, trailing
    // characters after a number, and a value given to a plain switch.
    for (const auto& args : bad) {
        Parsed p = Parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_EQ(p.exitCode, 2) << args[0];
    }
    testing::internal::CaptureStdout();
    Parsed help = Parse({"--help"});
    std::string list = testing::internal::GetCapturedStdout();
    // Help also reports false, so only the exit code tells it from an error: 0 here, 2 above.
    EXPECT_FALSE(help.ok);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--frames N", "--screenshot FILE", "--wav FILE", "--frame-hashes FILE", "--version"}) {
        EXPECT_NE(list.find(option), std::string::npos) << option;
    }
}
