// Saving and loading through the game's own screens on a card folder,
// headless: "New Game" saves a fresh game into slot 1; in play the hero
// walks east gathering opals, the pause menu's "Save" overwrites slot 1
// (asked first, "Yes" chosen), the warning is closed and play resumes. The
// card file is compared with a stored one. Then, in a second run on the
// same card, the main menu's "Load Game" loads slot 1 and play starts with
// the opals of the save.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "game/demo/GameProcess.h"
#include "support/Golden.h"
#include "support/TestFolder.h"
#include "support/TestLimits.h"

namespace {

// Fields from start-up ("mainmenu-": the main menu is on top at once).
// START on "New Game"; A on the card, A on slot 1 (empty: saved at once),
// A on the warning; play starts at field 639. The walk east gathers the
// meadow's opals; START pauses, A on "Save", A on its question, A on the
// card, A on slot 1, LEFT to "Yes", A; A on the warning, START resumes.
const char kSaveScript[] = "100 0 buttons=START\n106 0 buttons=none\n"
                           "200 0 buttons=A\n206 0 buttons=none\n"
                           "280 0 buttons=A\n286 0 buttons=none\n"
                           "520 0 buttons=A\n526 0 buttons=none\n"
                           "822 0 stick=0,58\n1000 0 stick=0,0\n"
                           "1060 0 buttons=START\n1066 0 buttons=none\n"
                           "1100 0 buttons=A\n1106 0 buttons=none\n"
                           "1200 0 buttons=A\n1206 0 buttons=none\n"
                           "1300 0 buttons=A\n1306 0 buttons=none\n"
                           "1400 0 buttons=A\n1406 0 buttons=none\n"
                           "1440 0 buttons=LEFT\n1446 0 buttons=none\n"
                           "1480 0 buttons=A\n1486 0 buttons=none\n"
                           "1750 0 buttons=A\n1756 0 buttons=none\n"
                           "1800 0 buttons=START\n1806 0 buttons=none\n";
// New Game saved into slot 1 as above; in play the hero walks back west
// into the box behind its start, which asks for an autosave.
const char kAutosaveScript[] = "100 0 buttons=START\n106 0 buttons=none\n"
                               "200 0 buttons=A\n206 0 buttons=none\n"
                               "280 0 buttons=A\n286 0 buttons=none\n"
                               "520 0 buttons=A\n526 0 buttons=none\n"
                               "700 0 stick=0,-58\n760 0 stick=0,0\n";
// DOWN to "Load Game", A; A on the card, A on slot 1, A on the warning.
const char kLoadScript[] = "100 0 buttons=DOWN\n106 0 buttons=none\n"
                           "140 0 buttons=A\n146 0 buttons=none\n"
                           "240 0 buttons=A\n246 0 buttons=none\n"
                           "340 0 buttons=A\n346 0 buttons=none\n"
                           "600 0 buttons=A\n606 0 buttons=none\n";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sixteen bytes a line; a run of zero lines is one "*" line, as a reader
// of the stored file wants it.
std::string HexDump(const std::string& bytes) {
    std::string out;
    bool bSkipping = false;
    for (size_t at = 0; at < bytes.size(); at += 16) {
        const std::string line = bytes.substr(at, 16);
        if (line.find_first_not_of('\0') == std::string::npos && at > 0 && at + 16 < bytes.size()) {
            if (!bSkipping) {
                out += "*\n";
            }
            bSkipping = true;
            continue;
        }
        bSkipping = false;
        char text[80];
        int n = snprintf(text, sizeof text, "%06zx:", at);
        for (unsigned char c : line) {
            n += snprintf(text + n, sizeof text - n, " %02x", c);
        }
        out += std::string(text) + "\n";
    }
    return out;
}

// The opal count of the last state-trace line of a run ("| opals N").
int LastOpals(const std::string& trace, bool bFirst = false) {
    int opals = -1;
    std::istringstream in(trace);
    for (std::string s; std::getline(in, s);) {
        const size_t at = s.find("| opals ");
        if (at != std::string::npos && sscanf(s.c_str() + at, "| opals %d", &opals) == 1 && bFirst) {
            break;
        }
    }
    return opals;
}

struct CardRun {
    std::string out;
    std::string trace;
};

// share: the part of the test's time this run may take.
void Play(const TestFolder& folder, const char* name, const char* script, int frames, float share, CardRun* run) {
    const std::string pad = folder.File(std::string(name) + ".pad");
    std::ofstream(pad) << script;
    const std::string output = folder.File(name);
    GameProcess game;
    game.dir = folder.Path();
    game.args = {"--headless", "--frames", std::to_string(frames), "--disc", QE_DEMO_DISC, "--card",
                 folder.File("card-a"), "--card-b", folder.File("card-b"), "--pad-script", pad, "--output", output,
                 "mainmenu-", "stateTrace"};
    game.env = {"XDG_DATA_HOME=" + folder.File("data")};
    // Played natively under the memory checker: the card tests check the
    // screens' memory.
    game.bChecked = false;
    ASSERT_EQ(GameProcess_Run(&game, (int)((float)(Test_TimeoutSeconds() - 10) * share)), 0) << GameProcess_Err(game);
    run->out = GameProcess_Out(game) + GameProcess_Err(game);
    run->trace = ReadFile(output + "/state.txt");
}

void ExpectInOrder(const std::string& out, std::initializer_list<const char*> lines) {
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << " of:\n" << out;
        at = found;
    }
}

} // namespace

TEST(DemoSaveLoad, APauseSaveOverwritesSlotOneAndTheMainMenusLoadPlaysOnFromIt) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    CardRun saved;
    ASSERT_NO_FATAL_FAILURE(Play(folder, "save", kSaveScript, 1000, 0.7f, &saved));
    ASSERT_NO_FATAL_FAILURE(ExpectInOrder(saved.out, {"memory card: the game starts in chunk meadow\n",
                                                      "game state: InGame\n", "pause menu: paused at update",
                                                      "pause menu: resumed at update"}));
    const int opals = LastOpals(saved.trace);
    EXPECT_GT(opals, 20) << "the walk gathered the meadow's opals";
    const std::string file = ReadFile(folder.File("card-a/Data0"));
    ASSERT_FALSE(file.empty()) << "slot 1's file";
    // The save's preview (after the card file's 64-byte header): completion,
    // play time and opals, big-endian.
    ASSERT_GE(file.size(), 0x58u);
    const unsigned char* p = (const unsigned char*)file.data() + 0x54;
    EXPECT_EQ((int)((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]), opals) << "the opals of the pause's save";
    Golden_ExpectText("demo_save_slot1.txt", HexDump(file), "slot 1's card file");

    CardRun loaded;
    ASSERT_NO_FATAL_FAILURE(Play(folder, "load", kLoadScript, 400, 0.3f, &loaded));
    ASSERT_NO_FATAL_FAILURE(ExpectInOrder(loaded.out, {"game state: FrontEnd\n", "memory card: the game starts in chunk",
                                                       "game state: LoadLevel\n", "game state: InGame\n"}));
    EXPECT_EQ(LastOpals(loaded.trace, true), opals) << "play starts with the save's opals";
    EXPECT_EQ(ReadFile(folder.File("card-a/Data0")), file) << "a load writes nothing";
}

// The slot New Game saved is the autosave target: the box west of the
// start rewrites it with the play since (New Game's save has none).
TEST(DemoSaveLoad, TheBoxWestOfTheStartAutosavesToTheSlotNewGameSaved) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    CardRun run;
    ASSERT_NO_FATAL_FAILURE(Play(folder, "autosave", kAutosaveScript, 600, 1.0f, &run));
    ASSERT_NO_FATAL_FAILURE(ExpectInOrder(run.out, {"memory card: the game starts in chunk meadow\n",
                                                    "game state: InGame\n", "demo autosave point: autosave asked\n"}));
    const std::string file = ReadFile(folder.File("card-a/Data0"));
    ASSERT_GE(file.size(), 0x58u);
    const unsigned char* p = (const unsigned char*)file.data() + 0x50;
    const u32 bits = (u32)((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
    float seconds = 0.0f;
    memcpy(&seconds, &bits, sizeof seconds);
    EXPECT_GT(seconds, 1.0f) << "the autosave wrote the play time since the start";
}
