#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/vi.h"

namespace {

struct Parsed {
    bool ok;
    int exitCode;
    std::vector<std::string> rest;
};

Parsed Parse(std::vector<std::string> given) {
    // The options keep pointers into argv, as a program's arguments live
    // for the whole run.
    static std::deque<std::vector<std::string>> keep;
    std::vector<std::string>& args = keep.emplace_back(std::move(given));
    args.insert(args.begin(), "qegame");
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int argc = (int)args.size();
    Parsed p;
    p.ok = Platform_Init(&argc, argv.data(), &p.exitCode);
    for (int i = 1; p.ok && i < argc; i++) {
        p.rest.push_back(argv[i]);
    }
    return p;
}

} // namespace

TEST(PlatformOptions, AreConsumedAndTheGameKeepsTheRest) {
    Parsed p = Parse({"level=x", "--tv", "pal", "--frames", "12", "sound-", "--screenshot", "/tmp/a.png",
                      "--clock", "real", "--arena", "64", "--headless"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rest, (std::vector<std::string>{"level=x", "sound-"}));
    const PlatformOptions& o = Platform_GetOptions();
    EXPECT_EQ(o.tvFormat, VI_PAL);
    EXPECT_EQ(o.frames, 12);
    EXPECT_STREQ(o.screenshot, "/tmp/a.png");
    EXPECT_FALSE(o.bVirtualClock);
    EXPECT_EQ(o.arenaSize, 64u << 20);
    EXPECT_EQ(VIGetTvFormat(), (u32)VI_PAL);
}

TEST(PlatformOptions, BadOptionsEndTheProgram) {
    const std::vector<std::string> bad[] = {
        {"--tv", "secam"}, {"--frames", "0"}, {"--frames", "12x"}, {"--frames"},
        {"--arena", "1"},  {"--clock", "fast"}, {"--bogus"},
    };
    for (const auto& args : bad) {
        Parsed p = Parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_EQ(p.exitCode, 2) << args[0];
    }
    Parsed help = Parse({"--help"});
    EXPECT_FALSE(help.ok);
    EXPECT_EQ(help.exitCode, 0);
}
