// The demo's pause menu through the game's own states, headless from a pad
// script: START in play opens the main page over the frozen level, which
// zooms in; its facts page pages on; B steps back; "Exit", "Main menu" and
// "Yes" go back to the front end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/demo/GameProcess.h"
#include "support/Golden.h"
#include "support/TestFolder.h"
#include "support/TestLimits.h"

namespace {

// Fields: "New Game" at 100, the pause at 260 (the level is in by then).
const char kOpen[] = "100 0 buttons=START\n106 0 buttons=none\n"
                     "260 0 buttons=START\n266 0 buttons=none\n";
// Then down three times to the facts, A, right (the next fact), B back,
// down twice to "Exit", A, A on "Main menu", right to "Yes" and A.
const char kQuit[] = "300 0 buttons=DOWN\n304 0 buttons=none\n310 0 buttons=DOWN\n314 0 buttons=none\n"
                     "320 0 buttons=DOWN\n324 0 buttons=none\n330 0 buttons=A\n336 0 buttons=none\n"
                     "356 0 buttons=RIGHT\n360 0 buttons=none\n376 0 buttons=B\n382 0 buttons=none\n"
                     "400 0 buttons=DOWN\n404 0 buttons=none\n410 0 buttons=DOWN\n414 0 buttons=none\n"
                     "420 0 buttons=A\n426 0 buttons=none\n446 0 buttons=A\n452 0 buttons=none\n"
                     "470 0 buttons=RIGHT\n474 0 buttons=none\n490 0 buttons=A\n496 0 buttons=none\n";

struct GameRun {
    std::string out;
    std::vector<u8> rgb;
    int w = 0, h = 0;
};

void Play(const std::string& script, int frames, GameRun* run) {
    TestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string pad = folder.File("pause.pad");
    std::ofstream(pad) << script;
    GameProcess game;
    game.dir = folder.Path();
    ASSERT_EQ(mkdir(folder.File("out").c_str(), 0755), 0);
    game.args = {"--headless", "--frames", std::to_string(frames), "--disc", QE_DEMO_DISC, "--pad-script", pad,
                 "--screenshot", folder.File("last.png"), "--output", folder.File("out"), "mainmenu-"};
    game.env = {"XDG_DATA_HOME=" + game.dir + "/data"};
    game.bChecked = false; // the level's own runs check its memory
    ASSERT_EQ(GameProcess_Run(&game, Test_TimeoutSeconds() - 10), 0) << GameProcess_Err(game);
    run->out = GameProcess_Out(game) + GameProcess_Err(game);
    ASSERT_TRUE(Golden_ReadPng(folder.File("last.png"), &run->w, &run->h, &run->rgb));
}

// Frame 188 is the second drawn frame of the pause: the page half way in.
TEST(DemoPauseMenu, StartOpensTheMainPageOverTheFrozenLevelZoomingIn) {
    GameRun zooming;
    ASSERT_NO_FATAL_FAILURE(Play(kOpen, 188, &zooming));
    ASSERT_NE(zooming.out.find("pause menu: paused at update"), std::string::npos) << zooming.out;
    Golden_ExpectPicture("demo_pause_zoom.png", zooming.w, zooming.h, zooming.rgb);
}

TEST(DemoPauseMenu, TheMainPageRestsOverTheFrozenLevel) {
    GameRun open;
    ASSERT_NO_FATAL_FAILURE(Play(kOpen, 300, &open));
    Golden_ExpectPicture("demo_pause_main.png", open.w, open.h, open.rgb);
}

TEST(DemoPauseMenu, ThePadGoesThroughTheFactsAndBackAndQuitsToTheFrontEnd) {
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(Play(std::string(kOpen) + kQuit, 560, &run));
    size_t at = 0;
    for (const char* line : {"game state: InGame\n", "pause menu: paused at update",
                             "game state: LoadFrontEnd\n", "game state: FrontEnd\n"}) {
        const size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << " of:\n" << run.out;
        at = found;
    }
}

} // namespace
