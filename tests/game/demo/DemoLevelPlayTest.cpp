// The demo's start level entered straight from start-up ("level=Demo01"
// skips the front end): the game's own states load it and play it, and two
// runs show the same frames.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/demo/GameProcess.h"
#include "support/TestFolder.h"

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
        ASSERT_EQ(GameProcess_Run(&game, QE_TEST_TIMEOUT_SECONDS - 10), 0) << GameProcess_Err(game);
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
