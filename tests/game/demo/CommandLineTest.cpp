// The program's command line as a user meets it: help, version, both forms
// of an option's value, and the mistakes that must end the run before its
// first frame with a message naming what was looked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/demo/GameProcess.h"
#include "support/TestFolder.h"
#include "support/TestLimits.h"

namespace {

struct Case {
    const char* what;
    std::vector<std::string> args; // "@" stands for the test's folder
    int exitCode;
    const char* out; // expected in standard output ("" none)
    const char* err; // expected in standard error ("" none)
};

std::string Fill(const std::string& arg, const std::string& folder) {
    std::string s = arg;
    for (size_t at; (at = s.find('@')) != std::string::npos;) {
        s.replace(at, 1, folder);
    }
    return s;
}

// Nothing that a terminal takes as a control sequence: only printable ASCII
// and line ends.
bool PlainText(const std::string& text) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n') || c >= 0x7f) {
            return false;
        }
    }
    return true;
}

// A short run with a folder of its own in the test's; false when the folder
// cannot be made.
bool PrepareRun(const TestFolder& folder, int n, GameProcess* game) {
    game->bChecked = false;
    game->dir = folder.File("run" + std::to_string(n));
    return mkdir(game->dir.c_str(), 0755) == 0;
}

} // namespace

TEST(CommandLine, GivesItsMessagesAndExitCodes) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string& f = folder.Path();
    // An empty disc, a damaged one, a file where a folder belongs, a pad
    // script of bytes that are not text (an escape sequence among them).
    ASSERT_EQ(mkdir((f + "/empty").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((f + "/damaged").c_str(), 0755), 0);
    std::ofstream(f + "/damaged/Data_GC.rkv") << std::string(300, '\x7f');
    std::ofstream(f + "/file") << "x";
    std::ofstream(f + "/noise") << std::string("\x1b[2J\x01\x00\xff", 7) << " 0 state=ok\n";
    // Opened for writing without a reader, a pipe would hold start-up for ever.
    ASSERT_EQ(mkfifo((f + "/pipe").c_str(), 0644), 0);
    std::string disc = "--disc=" QE_DEMO_DISC;

    const Case cases[] = {
        {"-h", {"-h"}, 0, "--screenshot FILE", ""},
        {"--help lists the game switches and keys", {"--help"}, 0, "mainmenu-", ""},
        {"--help names the keys", {"--help"}, 0, "F12 is the reset button", ""},
        {"--version", {"--version"}, 0, "qegame 0.1.0", ""},
        {"= form", {disc, "--headless", "--frames=4", "mainmenu-"}, 0, "4 presented", ""},
        {"the summary shows the switches as given", {disc, "--headless", "--frames", "2", "mainmenu-", "sound-"}, 0,
         "command line \"mainmenu- sound-\"", ""},
        {"-- ends the options", {disc, "--headless", "--frames=3", "--", "--tv"}, 0, "command line \"--tv\"", ""},
        {"unknown option", {"--bogus"}, 2, "", "unknown option \"--bogus\""},
        {"unknown short option", {"-x"}, 2, "", "unknown option \"-x\""},
        {"a prefix of one option", {disc, "--head", "--frames=2"}, 0, "2 presented", ""},
        {"a prefix of several options", {"--fr=3"}, 2, "", "\"--fr=3\" is ambiguous: it could be --frames, --frame-hashes"},
        {"--help tells of prefixes", {"--help"}, 0, "--fr could be --frames or --frame-hashes", ""},
        {"missing value", {"--frames"}, 2, "", "--frames needs a value"},
        {"bad value", {"--tv=secam"}, 2, "", "not \"secam\""},
        {"missing disc", {"--disc", "@/none", "--frames=1"}, 1, "", "no folder \"@/none\""},
        {"empty disc", {"--disc", "@/empty", "--frames=1"}, 1, "", "no Data_GC.rkv in \"@/empty\""},
        {"damaged disc", {"--disc", "@/damaged", "--frames=5"}, 1, "", "Data_GC.rkv did not register"},
        {"screenshot in a missing folder", {disc, "--frames=1", "--screenshot", "@/none/a.png"}, 2, "",
         "cannot write \"@/none/a.png\""},
        {"screenshot that is a folder", {disc, "--frames=1", "--screenshot=@"}, 2, "", "is a folder"},
        {"WAV in a missing folder", {disc, "--frames=1", "--wav", "@/none/a.wav"}, 2, "", "cannot write \"@/none/a.wav\""},
        {"card that is a file", {disc, "--frames=1", "--card", "@/file"}, 2, "", "--card: \"@/file\" is a file"},
        {"output that is a file", {disc, "--frames=1", "--output=@/file"}, 2, "", "--output: \"@/file\" is a file"},
        {"screenshot to a pipe", {disc, "--frames=1", "--screenshot", "@/pipe"}, 2, "", "--screenshot: \"@/pipe\" is a pipe"},
        {"frame hashes to a pipe", {disc, "--frames=1", "--frame-hashes=@/pipe"}, 2, "", "\"@/pipe\" is a pipe"},
        {"pad script that is a folder", {disc, "--frames=1", "--pad-script", "@"}, 2, "", "is a folder, not a script"},
        {"pad script of noise", {disc, "--frames=1", "--pad-script", "@/noise"}, 2, "", "\\x1b[2J\\x01\\x00\\xff"},
    };
    int n = 0;
    for (const Case& c : cases) {
        GameProcess game;
        ASSERT_TRUE(PrepareRun(folder, n++, &game));
        for (const std::string& a : c.args) {
            game.args.push_back(Fill(a, f));
        }
        game.env = {"XDG_DATA_HOME=" + f + "/data", "DISPLAY="};
        int code = GameProcess_Run(&game, 15);
        std::string out = GameProcess_Out(game), err = GameProcess_Err(game);
        EXPECT_EQ(code, c.exitCode) << c.what << "\nstdout: " << out << "\nstderr: " << err;
        EXPECT_NE(out.find(Fill(c.out, f)), std::string::npos) << c.what << ": stdout was\n" << out;
        EXPECT_NE(err.find(Fill(c.err, f)), std::string::npos) << c.what << ": stderr was\n" << err;
        EXPECT_TRUE(PlainText(err)) << c.what << ": stderr holds raw bytes:\n" << err;
        if (c.exitCode != 0) {
            // Ended before its first frame: no summary was printed.
            EXPECT_EQ(out.find("presented"), std::string::npos) << c.what << ": " << out;
        }
    }
}

TEST(CommandLine, CardsDefaultToTheDataFolder) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string& f = folder.Path();
    struct {
        const char* what;
        std::vector<std::string> env;
        std::vector<std::string> made; // folders that must exist after the run
        const char* err;
    } cases[] = {
        {"XDG_DATA_HOME", {"XDG_DATA_HOME=@/xdg", "HOME=@/home"}, {"@/xdg/qegame/card-a", "@/xdg/qegame/card-b"}, ""},
        {"HOME", {"XDG_DATA_HOME=", "HOME=@/home"}, {"@/home/.local/share/qegame/card-a"}, ""},
        {"a folder that cannot be made", {"XDG_DATA_HOME=@/file"}, {}, "card: cannot make \"@/file/qegame/card-a\""},
    };
    std::ofstream(f + "/file") << "x";
    int n = 0;
    for (const auto& c : cases) {
        GameProcess game;
        ASSERT_TRUE(PrepareRun(folder, n++, &game));
        game.args = {"--disc=" QE_DEMO_DISC, "--headless", "--frames=1"};
        for (const std::string& e : c.env) {
            game.env.push_back(Fill(e, f));
        }
        EXPECT_EQ(GameProcess_Run(&game, 15), 0) << c.what << ": " << GameProcess_Err(game);
        for (const std::string& m : c.made) {
            struct stat st;
            EXPECT_TRUE(stat(Fill(m, f).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << c.what << ": " << m;
        }
        std::string err = GameProcess_Err(game);
        EXPECT_NE(err.find(Fill(c.err, f)), std::string::npos) << c.what << ": " << err;
    }
}

// An output file that cannot take what the run writes (a full disc, here
// /dev/full) ends the run with exit code 1 and names the file, instead of
// ending as a success with the file empty.
TEST(CommandLine, OutputsThatCannotBeWrittenEndTheRun) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const struct {
        const char* option;
        const char* err;
    } cases[] = {
        {"--frame-hashes=/dev/full", "--frame-hashes: cannot write \"/dev/full\": No space left on device"},
        {"--wav=/dev/full", "--wav: cannot write \"/dev/full\": No space left on device"},
        {"--screenshot=/dev/full", "--screenshot: cannot write \"/dev/full\": No space left on device"},
    };
    int n = 0;
    for (const auto& c : cases) {
        GameProcess game;
        ASSERT_TRUE(PrepareRun(folder, n++, &game));
        game.args = {"--disc=" QE_DEMO_DISC, "--headless", "--frames=30", c.option};
        game.env = {"XDG_DATA_HOME=" + folder.Path() + "/data", "DISPLAY="};
        int code = GameProcess_Run(&game, Test_TimeoutSeconds() - 10);
        std::string err = GameProcess_Err(game);
        EXPECT_EQ(code, 1) << c.option << ": " << err;
        EXPECT_NE(err.find(c.err), std::string::npos) << c.option << ": " << err;
    }
}
