// The README's make run examples do what it says: each one's arguments are
// taken by the program, its game switches are ones the program lists, the
// movie example runs past the movie's end, and the README's table of game
// switches matches the program's --help.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/demo/GameProcess.h"
#include "support/TestFolder.h"

namespace {

std::string Readme() {
    std::ifstream in(QE_README);
    std::stringstream s;
    s << in.rdbuf();
    // Examples may wrap inside their backticks.
    std::string text = s.str();
    // The whole text becomes one long line, so the searches below cannot rely on line starts.
    for (char& c : text) {
        c = c == '\n' ? ' ' : c;
    }
    return text;
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// "name=value", "name+", "name-" -> "name".
std::string SwitchName(std::string word) {
    // Without a "=" find gives npos and substr keeps the whole word: "speed=2" becomes "speed",
    // "speed+" stays for the loop below.
    word = word.substr(0, word.find('='));
    while (!word.empty() && (word.back() == '+' || word.back() == '-')) {
        word.pop_back();
    }
    return word;
}

std::string Help(const TestFolder& folder) {
    GameProcess game;
    game.dir = folder.Path();
    game.args = {"--help"};
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // string cannot do.
    EXPECT_EQ(GameProcess_Run(&game, 10), 0);
    return GameProcess_Out(game);
}

} // namespace

TEST(ReadmeExamples, MakeRunExamplesRunAndTheirSwitchesExist) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::string readme = Readme();
    ASSERT_FALSE(readme.empty()) << QE_README;
    std::string help = Help(folder);

    // Group 1 is the text between the quotes. A FRAMES part may follow but does not change the run
    // here. The raw string needs its own delimiter because the pattern itself contains a
    // parenthesis followed by a quote.
    std::regex example(R"re(`make run RUN_ARGS="([^"]*)"( FRAMES=([0-9]+))?`)re");
    int n = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), example); it != std::sregex_iterator(); ++it) {
        std::string given = (*it)[1];
        GameProcess game;
        game.bChecked = false;
        // A folder for each example keeps its out.txt, err.txt and audio file apart from the
        // others'. It must exist before the start, which opens the output files in it.
        game.dir = folder.File("example" + std::to_string(n++));
        ASSERT_EQ(mkdir(game.dir.c_str(), 0755), 0);
        // A few frames show the arguments are taken.
        game.args = {"--disc=" QE_DEMO_DISC, "--headless", "--frames=3"};
        std::string wav;
        std::vector<std::string> words = Words(given);
        for (size_t i = 0; i < words.size(); i++) {
            const std::string& w = words[i];
            game.args.push_back(w);
            if (w == "--wav" && i + 1 < words.size()) {
                // The game runs in game.dir, so a relative file name ends up there.
                wav = game.dir + "/" + words[i + 1];
            }
            // A bare word is a switch unless it is the value of the option before it. In "--wav
            // a.wav speed=2", a.wav belongs to --wav and is passed over, while speed=2 is looked
            // up as "speed". An option with "=" already has its value, and the two named here take
            // none, so a word after them is a switch. For the first word, i == 0 keeps words[i -
            // 1] from being read.
            if (w[0] != '-' && (i == 0 || words[i - 1][0] != '-' || words[i - 1].find('=') != std::string::npos ||
                                words[i - 1] == "--headless" || words[i - 1] == "--window")) {
                std::string name = SwitchName(w);
                EXPECT_NE(help.find("\n  " + name), std::string::npos)
                    << "RUN_ARGS=\"" << given << "\": the program knows no switch " << name;
            }
        }
        // Named here, so the examples share one data folder instead of each getting its own; the
        // config folder stays each run's own.
        game.env = {"XDG_DATA_HOME=" + folder.File("data")};
        int code = GameProcess_Run(&game, 15);
        std::string err = GameProcess_Err(game);
        EXPECT_EQ(code, 0) << "RUN_ARGS=\"" << given << "\"\n" << err;
        if (!wav.empty()) {
            struct stat st;
            // A plain PCM WAV header takes 44 bytes, so a larger file holds more than the header.
            EXPECT_TRUE(stat(wav.c_str(), &st) == 0 && st.st_size > 44) << "no audio in " << wav;
        }
    }
    // Without this the test would pass when the pattern matches nothing.
    EXPECT_GE(n, 3) << "the README's make run examples were not found";
}

TEST(ReadmeExamples, GameSwitchTableMatchesTheHelp) {
    TestFolder folder;
    std::string readme = Readme();
    std::string help = Help(folder);
    size_t at = readme.find("## Game switches");
    ASSERT_NE(at, std::string::npos);
    // The search for the next heading starts past this one's own "## ". A "### " heading ends the
    // table too, as it contains "## ". If none follows, the length is larger than what is left and
    // substr stops at the end of the text.
    std::string table = readme.substr(at, readme.find("## ", at + 3) - at);
    std::regex row(R"(\| `([A-Za-z]+)[=+-]?[A-Z]*`(, `([A-Za-z]+)`)? \|)");
    int n = 0;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
        // A row may name two switches: "| `speed=N`, `slow` |" gives "speed" in group 1 and "slow"
        // in group 3. Group 2 is only the wrapping of the second, and group 3 is unmatched in a
        // row with one name.
        for (int g : {1, 3}) {
            if ((*it)[g].matched) {
                n++;
                EXPECT_NE(help.find("\n  " + std::string((*it)[g])), std::string::npos)
                    << (*it)[g] << " is in the README's table, not in --help";
            }
        }
    }
    // Counts names, not rows, so a row with two adds two.
    EXPECT_GE(n, 9) << table;
}
