// The demo's pause menu through the game's own states, headless from a pad
// script: START in play opens the main page over the frozen level, which
// zooms in; the totals page shows its ring; B in play opens the
// boomerang wheel instead; its facts page pages on; B steps back; "Exit", "Main menu" and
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

// Fields: "New Game" at 100, Y at 120 (no card: on without saving), the
// pause at 280 (the level is in by then).
const char kOpen[] = "100 0 buttons=START\n106 0 buttons=none\n120 0 buttons=Y\n126 0 buttons=none\n"
                     "280 0 buttons=START\n286 0 buttons=none\n";
// Then down three times to the facts, A, right (the next fact), B back,
// down twice to "Exit", A, A on "Main menu", right to "Yes" and A.
const char kQuit[] = "320 0 buttons=DOWN\n324 0 buttons=none\n330 0 buttons=DOWN\n334 0 buttons=none\n"
                     "340 0 buttons=DOWN\n344 0 buttons=none\n350 0 buttons=A\n356 0 buttons=none\n"
                     "376 0 buttons=RIGHT\n380 0 buttons=none\n396 0 buttons=B\n402 0 buttons=none\n"
                     "420 0 buttons=DOWN\n424 0 buttons=none\n430 0 buttons=DOWN\n434 0 buttons=none\n"
                     "440 0 buttons=A\n446 0 buttons=none\n466 0 buttons=A\n472 0 buttons=none\n"
                     "490 0 buttons=RIGHT\n494 0 buttons=none\n510 0 buttons=A\n516 0 buttons=none\n";

// In play, B (the wheel button) at 280 instead of the pause.
const char kWheel[] = "100 0 buttons=START\n106 0 buttons=none\n120 0 buttons=Y\n126 0 buttons=none\n"
                      "280 0 buttons=B\n286 0 buttons=none\n";
// Then down four times to "Game totals" and A.
const char kTotals[] = "320 0 buttons=DOWN\n324 0 buttons=none\n330 0 buttons=DOWN\n334 0 buttons=none\n"
                       "340 0 buttons=DOWN\n344 0 buttons=none\n350 0 buttons=DOWN\n354 0 buttons=none\n"
                       "360 0 buttons=A\n366 0 buttons=none\n";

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

// Frame 198 is the second drawn frame of the pause: the page half way in.
TEST(DemoPauseMenu, StartOpensTheMainPageOverTheFrozenLevelZoomingIn) {
    GameRun zooming;
    ASSERT_NO_FATAL_FAILURE(Play(kOpen, 198, &zooming));
    ASSERT_NE(zooming.out.find("pause menu: paused at update"), std::string::npos) << zooming.out;
    Golden_ExpectPicture("demo_pause_zoom.png", zooming.w, zooming.h, zooming.rgb);
}

TEST(DemoPauseMenu, TheMainPageRestsOverTheFrozenLevel) {
    GameRun open;
    ASSERT_NO_FATAL_FAILURE(Play(kOpen, 310, &open));
    Golden_ExpectPicture("demo_pause_main.png", open.w, open.h, open.rgb);
}

// The totals page at rest: the completion, play time and opals, the eight
// counters with their totals, and the ring.
TEST(DemoPauseMenu, TheGameTotalsPageShowsTheRing) {
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(Play(std::string(kOpen) + kTotals, 400, &run));
    Golden_ExpectPicture("demo_pause_totals.png", run.w, run.h, run.rgb);
}

// The boomerang wheel over the frozen level: the demo hero's kinds on the
// ring, the held one chosen.
TEST(DemoPauseMenu, TheWheelButtonFreezesPlayOverTheRingOfBoomerangs) {
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(Play(kWheel, 320, &run));
    EXPECT_EQ(run.out.find("pause menu: paused at update"), std::string::npos) << "no pause: the wheel";
    Golden_ExpectPicture("demo_wheel_open.png", run.w, run.h, run.rgb);
}

TEST(DemoPauseMenu, ThePadGoesThroughTheFactsAndBackAndQuitsToTheFrontEnd) {
    GameRun run;
    ASSERT_NO_FATAL_FAILURE(Play(std::string(kOpen) + kQuit, 570, &run));
    size_t at = 0;
    for (const char* line : {"game state: InGame\n", "pause menu: paused at update",
                             "game state: LoadFrontEnd\n", "game state: FrontEnd\n"}) {
        const size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << " of:\n" << run.out;
        at = found;
    }
}

} // namespace
