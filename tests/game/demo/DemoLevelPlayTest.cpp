// The demo's level through the game's own states: entered straight from
// start-up ("level=Demo01" skips the front end), loaded and played the same
// in two runs; entered from the front end with START, paused and resumed;
// and walked by the automatic level switch.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/demo/GameProcess.h"
#include "support/TestFolder.h"
#include "support/TestLimits.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(DemoLevelPlay, SkippingTheFrontEndLoadsTheStartLevelAndPlaysItTheSameEachRun) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::string hashes[2];
    for (int run = 0; run < 2; run++) {
        GameProcess game;
        game.dir = folder.File("run" + std::to_string(run));
        ASSERT_EQ(mkdir(game.dir.c_str(), 0755), 0);
        game.args = {"--headless", "--frames", "150", "--disc", QE_DEMO_DISC, "--frame-hashes",
                     game.dir + "/hashes.txt", "level=Demo01"};
        game.env = {"XDG_DATA_HOME=" + game.dir + "/data"};
        // Under the memory checker the first run is checked; the second only
        // gives its frames.
        game.bChecked = run == 0;
        ASSERT_EQ(GameProcess_Run(&game, Test_TimeoutSeconds() - 10), 0) << GameProcess_Err(game);
        const std::string out = GameProcess_Out(game) + GameProcess_Err(game);
        // Start-up, the level's load, then play; no front end between.
        const size_t start = out.find("game state: LoadGlobalResources\n");
        const size_t load = out.find("game state: LoadLevel\n");
        const size_t play = out.find("game state: InGame\n");
        ASSERT_NE(start, std::string::npos) << out;
        ASSERT_NE(load, std::string::npos) << out;
        ASSERT_NE(play, std::string::npos) << out;
        EXPECT_LT(start, load);
        EXPECT_LT(load, play);
        EXPECT_EQ(out.find("game state: FrontEnd"), std::string::npos) << out;
        EXPECT_EQ(out.find("game state: Language"), std::string::npos) << out;
        hashes[run] = ReadFile(game.dir + "/hashes.txt");
    }
    EXPECT_FALSE(hashes[0].empty());
    EXPECT_EQ(hashes[0], hashes[1]) << "the same frames in both runs";
}

// START on the main menu (mainmenu-: it is on top from the start) chooses
// "New Game", whose save flow Y leaves without a card, beginning a new
// game; in play, START pauses the
// level (no prop updates, the state trace writes nothing) until START
// again. The picture of the level does not quite hold: the engine's cloth
// goes on swinging through a pause.
TEST(DemoLevelPlay, StartInTheFrontEndPlaysTheLevelAndAPauseHoldsItUntilStartAgain) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string pad = folder.File("start.pad");
    std::ofstream(pad) << "100 0 buttons=START\n106 0 buttons=none\n"  // "New Game"
                          "120 0 buttons=Y\n126 0 buttons=none\n"      // no card: on unsaved
                          "280 0 buttons=START\n286 0 buttons=none\n"  // pause
                          "340 0 buttons=START\n346 0 buttons=none\n"; // resume
    GameProcess game;
    game.dir = folder.Path();
    ASSERT_EQ(mkdir(folder.File("out").c_str(), 0755), 0);
    game.args = {"--headless", "--frames", "350", "--disc", QE_DEMO_DISC, "--frame-hashes",
                 game.dir + "/hashes.txt", "--pad-script", pad, "--output", folder.File("out"), "stateTrace", "demolog",
                 "mainmenu-"};
    game.env = {"XDG_DATA_HOME=" + game.dir + "/data"};
    // The level's run under the memory checker is the test above's.
    game.bChecked = false;
    ASSERT_EQ(GameProcess_Run(&game, Test_TimeoutSeconds() - 10), 0) << GameProcess_Err(game);
    const std::string out = GameProcess_Out(game) + GameProcess_Err(game);
    size_t at = 0;
    for (const char* line : {"game state: FrontEnd\n", "memory card: the game starts in chunk meadow\n",
                             "game state: LoadLevel\n", "game state: InGame\n", "pause menu: paused at update",
                             "pause menu: resumed at update"}) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << " of:\n" << out;
        at = found;
    }
    unsigned paused = 0, resumed = 0;
    ASSERT_EQ(sscanf(out.c_str() + out.find("pause menu: paused at update"), "pause menu: paused at update %u",
                     &paused), 1);
    ASSERT_EQ(sscanf(out.c_str() + out.find("pause menu: resumed at update"), "pause menu: resumed at update %u",
                     &resumed), 1);
    EXPECT_GE(resumed - paused, 24u) << "the pause holds for about 30 updates";
    // The four counters of the chunks loaded at the start (one global) each
    // heard play start once, through the pause and however long play went
    // on.
    int reports = 0;
    for (size_t at = out.find("demo level: frame "); at != std::string::npos;
         at = out.find("demo level: frame ", at + 1)) {
        const std::string line = out.substr(at, out.find('\n', at) - at);
        if (line.find("play starts") != std::string::npos) {
            reports++;
            EXPECT_NE(line.find(", 4 play starts so far"), std::string::npos) << line;
        }
    }
    EXPECT_GE(reports, 2) << out;

    // The level's updates, by the state trace's lines: every update of play
    // but those of the pause.
    std::ifstream trace(folder.File("out/state.txt"));
    std::vector<unsigned> updates;
    for (std::string s; std::getline(trace, s);) {
        unsigned frame = 0, update = 0;
        char hash[32] = {};
        if (sscanf(s.c_str(), "%u %31s update %u", &frame, hash, &update) == 3) {
            updates.push_back(update);
        }
    }
    ASSERT_GT(updates.size(), 100u);
    int gaps = 0;
    for (size_t i = 1; i < updates.size(); i++) {
        if (updates[i] != updates[i - 1] + 1) {
            gaps++;
            EXPECT_LE(updates[i - 1], paused) << "the last update before the pause";
            EXPECT_GE(updates[i], resumed) << "the first after it";
        }
    }
    EXPECT_EQ(gaps, 1) << "play is held once, by the pause";

    // The loading screen once faded in holds one picture.
    std::ifstream in(game.dir + "/hashes.txt");
    std::vector<std::string> hashes;
    for (std::string n, h; in >> n >> h;) {
        hashes.push_back(h);
    }
    ASSERT_EQ(hashes.size(), 350u);
    size_t longest = 0;
    for (size_t i = 1, start = 0; i <= updates.front() && i <= hashes.size(); i++) {
        if (i == hashes.size() || hashes[i] != hashes[start]) {
            longest = std::max(longest, i - start);
            start = i;
        }
    }
    EXPECT_GE(longest, 20u) << "the loading screen before play";
}

// The automatic level switch walks the demo's chunks by itself and ends by
// writing its marker into the output folder.
TEST(DemoLevelPlay, TheAutomaticSwitchWalksTheDemoAndWritesItsMarker) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    GameProcess game;
    game.dir = folder.Path();
    ASSERT_EQ(mkdir(folder.File("out").c_str(), 0755), 0);
    // The marker is written once the walk has brought every level's chunks
    // through its slots: Demo01's six, those of the race and battle levels,
    // Demo02's arena, airfield, orb field and outpost, the dogfight, Demo03's glade,
    // split arena, crab pit, mech arena, throne, village, trail, dragon's
    // sky, shallows, magma arena and cannon pit, the cannon's and the mech's
    // yards, the race ring and the town (between frames 3325 and 3333;
    // the virtual clock makes every run the same).
    game.args = {"--headless", "--frames", "3500", "--disc", QE_DEMO_DISC, "--output", folder.File("out"),
                 "autolevelswitch", "frontend-"};
    game.env = {"XDG_DATA_HOME=" + game.dir + "/data"};
    game.bChecked = false;
    ASSERT_EQ(GameProcess_Run(&game, Test_TimeoutSeconds() - 10), 0) << GameProcess_Err(game);
    const std::string err = GameProcess_Err(game);
    EXPECT_NE((GameProcess_Out(game) + err).find("game state: InGame\n"), std::string::npos);
    EXPECT_EQ(ReadFile(folder.File("out/autoswitch")), "Autoswitch ended");
    // A quiet log: the level's counters every two seconds only with the
    // demolog switch (the pause test above asks for them), and no word of
    // the loading screens the demo disc leaves out.
    EXPECT_EQ(err.find("prop updates"), std::string::npos) << err;
    EXPECT_EQ(err.find("screen file"), std::string::npos) << err;
}
