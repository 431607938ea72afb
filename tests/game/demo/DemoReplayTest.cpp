// The demo played back from a pad script, headless, as `make run` plays it:
// the hero drops into the meadow, walks east through the grove (the brook
// streams in, the meadow out) and onto the brook's platform, and rides it
// across the pool. Each frame of play's state (the "stateTrace" switch) is
// compared, hash by hash, with the stored replay, and the last frame's
// picture with its golden one (QE_UPDATE_GOLDEN=1 rewrites both).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/demo/GameProcess.h"
#include "support/Golden.h"
#include "support/TestFolder.h"
#include "support/TestLimits.h"

namespace {

// A frame of the trace: "N HASH update U field F | hero x y z facing dx dz | current C | slots ... |
// platform x y z | camera x y z look dx dy dz | main state | overlay states".
struct TraceLine {
    std::string text;
    std::string hash;
    bool bHero = false;
    float hero[3] = {};
    float facing[2] = {}; // x, z
    std::string current;
    bool bPlatform = false;
    float platform[3] = {};
    bool bCamera = false;
    float camera[3] = {};
    float look[3] = {};
    int opals = -1;             // the opal total; -1 when the line has none
    std::string cameraState;    // the main state's name
    std::string cameraOverlays; // the overlay states' names
    bool Overlay(const std::string& name) const {
        return (" " + cameraOverlays + " ").find(" " + name + " ") != std::string::npos;
    }
    bool Loaded(const std::string& chunk) const { return text.find(" " + chunk + ":9") != std::string::npos; }
};

std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    std::ifstream in(path);
    for (std::string s; std::getline(in, s);) {
        TraceLine t;
        t.text = s;
        char hash[32] = {};
        unsigned frame = 0;
        if (sscanf(s.c_str(), "%u %31s", &frame, hash) != 2) {
            continue;
        }
        t.hash = hash;
        const size_t hero = s.find(" hero ");
        t.bHero = hero != std::string::npos && sscanf(s.c_str() + hero, " hero %f %f %f facing %f %f", &t.hero[0],
                                                      &t.hero[1], &t.hero[2], &t.facing[0], &t.facing[1]) == 5;
        const size_t current = s.find("| current ");
        if (current != std::string::npos) {
            char name[32] = {};
            sscanf(s.c_str() + current, "| current %31s", name);
            t.current = name;
        }
        const size_t platform = s.find("| platform ");
        t.bPlatform = platform != std::string::npos && sscanf(s.c_str() + platform, "| platform %f %f %f", &t.platform[0],
                                                             &t.platform[1], &t.platform[2]) == 3;
        const size_t opals = s.find("| opals ");
        if (opals == std::string::npos || sscanf(s.c_str() + opals, "| opals %d", &t.opals) != 1) {
            t.opals = -1;
        }
        const size_t camera = s.find("| camera ");
        t.bCamera = camera != std::string::npos &&
                    sscanf(s.c_str() + camera, "| camera %f %f %f look %f %f %f", &t.camera[0], &t.camera[1],
                           &t.camera[2], &t.look[0], &t.look[1], &t.look[2]) == 6;
        const size_t state = camera == std::string::npos ? camera : s.find(" | ", camera + 3);
        if (state != std::string::npos) {
            const size_t overlays = s.find(" | ", state + 3);
            t.cameraState = s.substr(state + 3, overlays == std::string::npos ? overlays : overlays - state - 3);
            t.cameraOverlays = overlays == std::string::npos ? "" : s.substr(overlays + 3);
        }
        lines.push_back(t);
    }
    return lines;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plays the pad script headless on the demo disc with the state trace on.
void Play(TestFolder& folder, const char* script, int frames, std::vector<TraceLine>* trace,
          size_t minLines = 100, const char* tv = "ntsc", const char* level = "level=Demo01") {
    ASSERT_FALSE(folder.Path().empty());
    const std::string pad = folder.File("replay.pad");
    std::ofstream(pad) << script;
    GameProcess game;
    game.dir = folder.Path();
    game.args = {"--headless", "--frames", std::to_string(frames), "--disc", QE_DEMO_DISC,
                 "--output", folder.File("out"), "--pad-script", pad, "--screenshot", folder.File("last.png"),
                 "--tv", tv, level, "stateTrace"};
    // Played natively under the memory checker: hundreds of frames of play
    // there would outlast the test; the level's own runs check its memory.
    game.bChecked = false;
    ASSERT_EQ(GameProcess_Run(&game, Test_TimeoutSeconds() - 10), 0) << GameProcess_Err(game);
    *trace = ReadTrace(folder.File("out/state.txt"));
    ASSERT_GE(trace->size(), minLines) << GameProcess_Out(game);
}

// The chunks made current along the run, in turn.
std::string Currents(const std::vector<TraceLine>& trace) {
    std::string currents = trace.front().current;
    for (const TraceLine& t : trace) {
        if (t.current != currents.substr(currents.rfind(' ') + 1)) {
            currents += " " + t.current;
        }
    }
    return currents;
}

// The trace's line at a field of the run (the last one written by then).
const TraceLine& AtField(const std::vector<TraceLine>& trace, int field) {
    const TraceLine* best = &trace.front();
    for (const TraceLine& t : trace) {
        int f = 0;
        const size_t p = t.text.find(" field ");
        if (p != std::string::npos && sscanf(t.text.c_str() + p, " field %d", &f) == 1 && f <= field) {
            best = &t;
        }
    }
    return *best;
}

// Frame by frame the same state as the stored replay, and the last frame's
// picture as the golden one.
void ExpectStoredReplay(TestFolder& folder, const std::vector<TraceLine>& trace, const char* states,
                        const char* picture) {
    std::string text;
    for (const TraceLine& t : trace) {
        text += t.text + "\n";
    }
    if (!Golden_Update()) {
        std::istringstream want(ReadFile(Golden_Path(states)));
        size_t i = 0;
        for (std::string w; std::getline(want, w) && i < trace.size(); i++) {
            if (w.substr(0, w.find(' ', w.find(' ') + 1)) !=
                trace[i].text.substr(0, trace[i].text.find(' ', trace[i].text.find(' ') + 1))) {
                ADD_FAILURE() << "the state first differs at frame " << i << ":\n  stored: " << w
                              << "\n  this run: " << trace[i].text;
                break;
            }
        }
    }
    Golden_ExpectText(states, text, "the replay's per-frame states");
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(folder.File("last.png"), &w, &h, &rgb));
    Golden_ExpectPicture(picture, w, h, rgb);
}

// The pad script, in fields (retraces) from start-up: the hero lands facing
// east with its camera behind it, walks ahead (stick up) through the grove
// until the brook is in, bears right (the stick turning a little as the
// camera swings round behind it) down to the bank at the platform's near
// end and stops, letting the stick go over two frames (at once, the long
// run would end in a skid). Waiting there for the platform to come back, the player
// turns the camera round the hero with the C stick and lets it go (the
// turn holds while the hero stands); then the hero steps onto the platform
// and the stick is let go: standing on it, the hero has its camera hold its
// direction. The walk runs at the move state's full deflection (600), its
// heading corrected every 24 fields to keep to the way the walk has always
// taken. The state hash carries the camera's matrix too.
const char kReplayScript[] = "300 0 stick=0,58\n"
                             "324 0 stick=0,58\n"
                             "348 0 stick=0,58\n"
                             "372 0 stick=0,58\n"
                             "396 0 stick=0,58\n"
                             "420 0 stick=0,58\n"
                             "444 0 stick=23,58\n"
                             "468 0 stick=-32,58\n"
                             "492 0 stick=27,58\n"
                             "516 0 stick=-25,58\n"
                             "540 0 stick=27,57\n"
                             "564 0 stick=-26,58\n"
                             "588 0 stick=26,58\n"
                             "612 0 stick=-26,58\n"
                             "636 0 stick=27,58\n"
                             "660 0 stick=-27,57\n"
                             "684 0 stick=31,58\n"
                             "708 0 stick=27,58\n"
                             "732 0 stick=-25,58\n"
                             "756 0 stick=40,56\n"
                             "780 0 stick=38,55\n"
                             "797 0 stick=19,27\n"
                             "801 0 stick=0,0\n"
                             "900 0 cstick=127,0\n"
                             "930 0 cstick=0,0\n"
                             "1300 0 stick=33,48\n"
                             "1340 0 stick=0,0\n";
const int kReplayFrames = 800;
// The walk through the camera overrides, steered through waypoints: north
// of the walk east, the hero crosses the meadow into the grove's
// north-western sphere, where the spline override takes the camera onto
// its path above the grove's edge (and the quake shakes it), walks on
// among the trees past the clamp override, which holds the camera near
// it, and stops north of the brook's pool in the volume override's control
// box, the camera in its box beside it. Steered as the walk onto the
// platform is: full deflection, the heading corrected every 24 fields,
// and the stick let go over two frames.
const char kOverrideScript[] = "100 0 buttons=START\n"
                               "106 0 buttons=none\n"
                               "300 0 stick=-26,58\n"
                               "324 0 stick=28,57\n"
                               "348 0 stick=-33,58\n"
                               "372 0 stick=-29,57\n"
                               "396 0 stick=32,57\n"
                               "420 0 stick=-26,58\n"
                               "444 0 stick=0,58\n"
                               "468 0 stick=-57,31\n"
                               "492 0 stick=-53,40\n"
                               "516 0 stick=-57,49\n"
                               "540 0 stick=-53,47\n"
                               "564 0 stick=-47,47\n"
                               "588 0 stick=-23,58\n"
                               "612 0 stick=43,55\n"
                               "636 0 stick=24,58\n"
                               "660 0 stick=-53,54\n"
                               "684 0 stick=-30,57\n"
                               "708 0 stick=37,55\n"
                               "732 0 stick=25,58\n"
                               "756 0 stick=-35,58\n"
                               "780 0 stick=25,58\n"
                               "804 0 stick=-24,58\n"
                               "828 0 stick=28,57\n"
                               "852 0 stick=-58,-24\n"
                               "876 0 stick=-55,-52\n"
                               "893 0 stick=-27,-26\n"
                               "897 0 stick=0,0\n";
const int kOverrideFrames = 620;

// The walk into the camp: the overrides' walk as far as the grove's
// middle, then north through the gap in the grove's bounds into the box
// that switches on the camp's connector, which closes the screen and
// streams the camp in behind the fly-by loading screen; the stick is let
// go once the hero is in the camp.
const char kCampTurn[] = "640 0 stick=-58,10\n"
                         "690 0 stick=-50,40\n"
                         "1040 0 stick=0,0\n";
// The hero reaches the box at field 801; the loading screen is up from
// field 841 on and gone by 1016.
const int kCampLoadingFrames = 520;
const int kCampFrames = 800;

std::string CampScript() {
    std::string out;
    std::istringstream in(kOverrideScript);
    for (std::string line; std::getline(in, line);) {
        if (std::stoi(line) < 636) {
            out += line + "\n";
        }
    }
    return out + kCampTurn;
}

// The walk past the platform into the brook's cutscene: the replay's walk,
// then on south-eastwards off the platform's far end into the trigger sphere
// east of the pool, which plays csDemo01_01EN once its package is in and the
// letter box has slid in; the run ends in the tool camera's close-up after
// its hard cut, the guide waving and the welcome line still up, the hero
// held where the cutscene found him.
const char kCutsceneScript[] = "1500 0 stick=38,44\n";
const int kCutsceneFrames = 966;
// The same walk to six frames after the track's explosion (its frame 30):
// faded in from black by then, the blast over the water right of the guide,
// who carries the sword in his hand.
const int kExplosionFrames = 917;
// And on past the track's end into play again.
const int kResumeFrames = 1010;

// The last frames of play, the hero riding with the stick let go.
const size_t kRideFrames = 60;

} // namespace

TEST(DemoReplay, APadScriptWalksTheHeroFromTheMeadowThroughTheGroveOntoTheBrooksPlatform) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    ASSERT_NO_FATAL_FAILURE(Play(folder, kReplayScript, kReplayFrames, &trace));

    // The walk as the player sees it.
    ASSERT_TRUE(trace.front().bHero);
    EXPECT_LT(trace.front().hero[0], -1600.0f) << "the hero starts in the meadow";
    EXPECT_EQ(trace.front().current, "meadow");
    const std::string currents = Currents(trace);
    EXPECT_EQ(currents, "meadow grove brook") << "each chunk made current once, in walking order";
    const TraceLine& last = trace.back();
    EXPECT_TRUE(last.Loaded("brook") && last.Loaded("grove")) << last.text;
    EXPECT_FALSE(last.Loaded("meadow")) << "the meadow gave its slot to the brook: " << last.text;
    // The walk east takes the meadow's forty opals and its yellow bag (25),
    // the total never falling.
    EXPECT_EQ(trace.front().opals, 0);
    int opals = 0;
    for (const TraceLine& t : trace) {
        ASSERT_GE(t.opals, opals) << t.text;
        opals = t.opals;
    }
    EXPECT_GE(trace.back().opals, 65) << trace.back().text;
    // The walk ends on the platform, the stick let go, as it moves off.
    // (Riding it, the hero moving as the platform does, comes with the
    // hero's platform work.)
    ASSERT_TRUE(last.bPlatform) << last.text;
    const TraceLine& before = trace[trace.size() - 1 - kRideFrames];
    ASSERT_TRUE(before.bPlatform);
    const float platformMoved = last.platform[0] - before.platform[0];
    EXPECT_GT(std::fabs(platformMoved), 100.0f) << "the platform moved";
    EXPECT_NEAR(before.hero[1], before.platform[1], 5.0f) << "on its top: " << before.text;
    // The camera rides along behind and above the hero, looking at it.
    ASSERT_TRUE(last.bCamera) << last.text;
    const float dx = last.hero[0] - last.camera[0], dy = last.hero[1] - last.camera[1],
                dz = last.hero[2] - last.camera[2];
    const float across = std::sqrt(dx * dx + dz * dz);
    EXPECT_GT(across, 200.0f) << last.text;
    EXPECT_LT(across, 450.0f) << last.text;
    EXPECT_LT(dy, -50.0f) << "above the hero: " << last.text;
    EXPECT_GT((dx * last.look[0] + dy * last.look[1] + dz * last.look[2]) / std::sqrt(across * across + dy * dy), 0.95f)
        << "looking at it: " << last.text;

    // The camera stick's turn at the bank (fields 900 to 930), held while
    // the hero stands; after the hero has set off again, the camera is
    // behind it once more.
    auto atField = [&](int field) -> const TraceLine& { return AtField(trace, field); };
    auto yaw = [](const TraceLine& t) { return std::atan2(t.look[0], t.look[2]); };
    auto turn = [](float a, float b) { return std::fabs(std::remainder(a - b, 6.2831853f)); };
    const TraceLine& beforeTurn = atField(898);
    const TraceLine& afterTurn = atField(960);
    const TraceLine& beforeStep = atField(1298);
    ASSERT_TRUE(beforeTurn.bCamera && afterTurn.bCamera && beforeStep.bCamera);
    EXPECT_GT(turn(yaw(beforeTurn), yaw(afterTurn)), 1.0f) << "the C stick turned the camera round the hero";
    EXPECT_LT(turn(yaw(afterTurn), yaw(beforeStep)), 0.01f) << "and the turn held while the hero stood";
    EXPECT_NEAR(beforeStep.hero[0], afterTurn.hero[0], 1.0f) << "standing";
    // Standing on the platform, the idle hero has its camera hold the
    // direction it looks in (as the platform turns under it).
    EXPECT_TRUE(last.Overlay("HoldCurrentDirection")) << last.text;

    ExpectStoredReplay(folder, trace, "demo_replay_state.txt", "demo_replay.png");
}

TEST(DemoReplay, APadScriptWalksTheHeroThroughTheGroveAndTheBrooksCameraOverrides) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    ASSERT_NO_FATAL_FAILURE(Play(folder, kOverrideScript, kOverrideFrames, &trace));
    // The spline override holds the camera in the grove's north-west, on
    // its path north of the hero and above it, once its spring has brought
    // the camera there (a few frames). The clamp among the trees and the
    // quake are the DemoHero tests'.
    int spline = 0, volume = 0;
    for (const TraceLine& t : trace) {
        ASSERT_TRUE(t.bHero && t.bCamera) << t.text;
        spline = t.Overlay("SplineOverride") ? spline + 1 : 0;
        if (spline > 3) {
            EXPECT_GT(t.camera[2], 900.0f) << "on the path: " << t.text;
            EXPECT_GT(t.camera[1], t.hero[1] + 250.0f) << t.text;
        }
        if (spline == 30) {
            EXPECT_LT(t.hero[0], -500.0f) << "a second along the path in the grove's west: " << t.text;
        }
        volume = t.Overlay("VolumeOverride") ? volume + 1 : volume;
    }
    // It ends in the volume override: the camera in its box north of the
    // control box, at the hero's place in it.
    const TraceLine& last = trace.back();
    EXPECT_GT(volume, 20);
    EXPECT_TRUE(last.Overlay("VolumeOverride")) << last.text;
    EXPECT_EQ(last.cameraState, "State_Chase") << last.text;
    const float u = (last.hero[0] - 1700.0f) / 600.0f, w = (last.hero[2] - 50.0f) / 400.0f;
    EXPECT_NEAR(last.camera[0], 1700.0f + 600.0f * u, 30.0f) << last.text;
    EXPECT_NEAR(last.camera[1], 450.0f, 30.0f) << last.text;
    EXPECT_NEAR(last.camera[2], 750.0f + 200.0f * w, 30.0f) << last.text;
    ExpectStoredReplay(folder, trace, "demo_override_replay_state.txt", "demo_override_replay.png");
}

// At 50 Hz the same fields last longer, so each leg of the walk goes
// further: steered at 50 Hz along the walk through the overrides (the
// camera swings at its own pace there), its last leg held on past the
// brook's volume box to the level's northern edge, where the bounds hold
// the hero on the ground, and let go there (over two fields, as a player
// would) before the walk turns back along the edge.
const char kFiftyHertzScript[] = "100 0 buttons=START\n"
                                 "106 0 buttons=none\n"
                                 "300 0 stick=-26,58\n"
                                 "324 0 stick=29,58\n"
                                 "348 0 stick=-37,56\n"
                                 "372 0 stick=-25,58\n"
                                 "396 0 stick=35,58\n"
                                 "420 0 stick=-33,57\n"
                                 "444 0 stick=-58,26\n"
                                 "468 0 stick=-53,54\n"
                                 "492 0 stick=-53,54\n"
                                 "516 0 stick=-50,47\n"
                                 "540 0 stick=-31,58\n"
                                 "564 0 stick=53,54\n"
                                 "588 0 stick=26,58\n"
                                 "612 0 stick=-52,53\n"
                                 "636 0 stick=-24,58\n"
                                 "660 0 stick=40,54\n"
                                 "684 0 stick=-24,58\n"
                                 "708 0 stick=25,58\n"
                                 "732 0 stick=-31,57\n"
                                 "756 0 stick=-32,57\n"
                                 "780 0 stick=-45,-57\n"
                                 "804 0 stick=50,-44\n"
                                 "828 0 stick=-25,-58\n"
                                 "852 0 stick=-26,-57\n"
                                 "876 0 stick=-28,-57\n"
                                 "900 0 stick=-30,-57\n"
                                 "986 0 stick=-15,-28\n"
                                 "990 0 stick=0,0\n";

TEST(DemoReplay, AtFiftyHertzTheWalkThroughTheOverridesStaysOnTheGround) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    ASSERT_NO_FATAL_FAILURE(Play(folder, kFiftyHertzScript, kOverrideFrames, &trace, 100, "pal"));
    float north = -1e9f;
    for (const TraceLine& t : trace) {
        ASSERT_TRUE(t.bHero) << t.text;
        ASSERT_GT(t.hero[1], -300.0f) << "on the ground: " << t.text;
        north = std::max(north, t.hero[2]);
    }
    EXPECT_GT(north, 1500.0f) << "the walk reached the northern edge";
    EXPECT_LT(north, 1600.0f) << "and stayed inside it";
}

// The first picture of play, as the player first sees it: the hero about
// to land on the meadow, the camera behind and above it looking east along
// the way ahead, grass, flowers and the fountain's drops at the level's
// scale (each smaller than the hero).
TEST(DemoReplay, TheFirstFrameOfPlayShowsTheHeroAndTheWayAhead) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    // Frame 117: the first one presented after play's first update (those
    // before it show the loading screen, then the cleared screen).
    ASSERT_NO_FATAL_FAILURE(Play(folder, "", 117, &trace, 1));
    ASSERT_LE(trace.size(), 2u) << "the start of play";
    const TraceLine& first = trace.back();
    ASSERT_TRUE(first.bHero && first.bCamera) << first.text;
    EXPECT_NEAR(first.hero[0], -2900.0f, 1.0f) << first.text;
    EXPECT_GT(first.facing[0], 0.99f) << "facing east: " << first.text;
    const float behind = first.hero[0] - first.camera[0], above = first.camera[1] - first.hero[1];
    EXPECT_GT(behind, 200.0f) << first.text;
    EXPECT_GT(above, 50.0f) << first.text;
    EXPECT_GT(first.look[0], 0.9f) << "looking ahead: " << first.text;
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(folder.File("last.png"), &w, &h, &rgb));
    Golden_ExpectPicture("demo_first_frame.png", w, h, rgb);
}

TEST(DemoReplay, WalkingIntoTheBrooksTriggerPlaysTheCutsceneWithTheGameCamera) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    const std::string script = std::string(kReplayScript) + kCutsceneScript;
    ASSERT_NO_FATAL_FAILURE(Play(folder, script.c_str(), kCutsceneFrames, &trace));
    size_t first = 0;
    while (first < trace.size() && trace[first].cameraState != "State_CutScene") {
        first++;
    }
    ASSERT_LT(first, trace.size()) << "the camera never took the cutscene state";
    const TraceLine& entered = trace[first];
    EXPECT_LT(std::hypot(entered.hero[0] - 3400.0f, entered.hero[2] + 910.0f), 320.0f)
        << "at the trigger sphere: " << entered.text;
    // The node path's first eye, then the tool camera with its hard cut.
    EXPECT_NEAR(entered.camera[0], 2600.0f, 1.0f) << entered.text;
    EXPECT_NEAR(entered.camera[1], 420.0f, 1.0f) << entered.text;
    bool bCut = false;
    for (size_t i = first + 1; i < trace.size(); i++) {
        EXPECT_EQ(trace[i].cameraState, "State_CutScene") << trace[i].text;
        const float step = std::hypot(trace[i].camera[0] - trace[i - 1].camera[0], trace[i].camera[2] - trace[i - 1].camera[2]);
        bCut = bCut || (trace[i].camera[1] == 160.0f && trace[i - 1].camera[1] == 160.0f && step > 80.0f);
    }
    EXPECT_TRUE(bCut) << "the tool camera's 81-unit jump";
    const TraceLine& last = trace.back();
    EXPECT_FLOAT_EQ(last.camera[1], 160.0f) << "the last frame in the tool camera: " << last.text;
    EXPECT_LT(std::hypot(last.hero[0] - entered.hero[0], last.hero[2] - entered.hero[2]), 1.0f)
        << "the hero's controls are off while it plays";
    ExpectStoredReplay(folder, trace, "demo_cutscene_replay_state.txt", "demo_cutscene_tool.png");
}

TEST(DemoReplay, TheBrooksCutsceneFadesInToItsExplosion) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    const std::string script = std::string(kReplayScript) + kCutsceneScript;
    ASSERT_NO_FATAL_FAILURE(Play(folder, script.c_str(), kExplosionFrames, &trace));
    int playing = 0;
    for (const TraceLine& t : trace) {
        playing = t.cameraState == "State_CutScene" ? playing + 1 : 0;
    }
    // Its fade (20 frames) over, the explosion (frame 30) six frames old.
    EXPECT_GT(playing, 30) << trace.back().text;
    EXPECT_LT(playing, 40) << trace.back().text;
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(folder.File("last.png"), &w, &h, &rgb));
    Golden_ExpectPicture("demo_cutscene_explosion.png", w, h, rgb);
}

// The track's last event places the hero where the guide stands at its end
// (the end of the guide's walk) and play resumes there with the game's
// camera; the hero had been held where the cutscene found him.
TEST(DemoReplay, AfterTheBrooksCutscenePlayResumesWithTheHeroWhereTheGuideStood) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    const std::string script = std::string(kReplayScript) + kCutsceneScript;
    ASSERT_NO_FATAL_FAILURE(Play(folder, script.c_str(), kResumeFrames, &trace));
    size_t first = 0;
    while (first < trace.size() && trace[first].cameraState != "State_CutScene") {
        first++;
    }
    size_t resumed = first;
    while (resumed < trace.size() && trace[resumed].cameraState == "State_CutScene") {
        resumed++;
    }
    ASSERT_GT(first, 0u);
    ASSERT_LT(resumed, trace.size()) << "the cutscene never ended: " << trace.back().text;
    const TraceLine& held = trace[first];
    const TraceLine& back = trace[resumed];
    EXPECT_EQ(back.cameraState, "State_Chase") << back.text;
    EXPECT_LT(std::hypot(back.hero[0] - 3440.0f, back.hero[2] + 960.0f), 5.0f) << "where the guide stood: " << back.text;
    EXPECT_GT(std::hypot(back.hero[0] - held.hero[0], back.hero[2] - held.hero[2]), 250.0f)
        << "moved from where the cutscene held him: " << held.text;
    EXPECT_GT(back.facing[0], 0.9f) << "facing the way the guide walked: " << back.text;
}

namespace {

// The walk into the forge: the hero turns north off its start, crosses the
// meadow toward the gap in its northern bounds (the meadow's trigger
// streams the forge in on the way), walks through the burning blobs the
// emitter throws across the way in, and stops past them, north-east of the
// machine; the strike's caller drops the beam on the hero on the way, it
// explodes and fades. Standing, the player turns the camera round with the
// C stick to look back west over the machine and the fires. Steered as
// the other walks are: full deflection, the heading corrected every 24
// fields, the stick let go over two frames.
const char kForgeScript[] = "300 0 stick=-55,-19\n"
                            "324 0 stick=-55,-19\n"
                            "348 0 stick=-55,-19\n"
                            "372 0 stick=-13,57\n"
                            "396 0 stick=-10,57\n"
                            "420 0 stick=-10,57\n"
                            "444 0 stick=-11,57\n"
                            "468 0 stick=-12,57\n"
                            "492 0 stick=-12,57\n"
                            "516 0 stick=0,58\n"
                            "540 0 stick=0,58\n"
                            "564 0 stick=0,58\n"
                            "588 0 stick=-1,58\n"
                            "612 0 stick=-1,58\n"
                            "636 0 stick=-1,58\n"
                            "660 0 stick=30,50\n"
                            "684 0 stick=32,48\n"
                            "708 0 stick=32,48\n"
                            "744 0 stick=16,24\n"
                            "748 0 stick=0,0\n"
                            "752 0 cstick=127,0\n"
                            "800 0 cstick=0,0\n";
const int kForgeFrames = 455;

// The forge's part of a trace line: the strike's state and the blobs (-1
// each while the forge is not in).
bool ForgeState(const TraceLine& t, int* strike, int* blobs) {
    const size_t p = t.text.find("| forge strike ");
    return p != std::string::npos && sscanf(t.text.c_str() + p, "| forge strike %d blobs %d", strike, blobs) == 2;
}

} // namespace

TEST(DemoReplay, APadScriptWalksTheHeroNorthIntoTheForgeUnderTheStrike) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    ASSERT_NO_FATAL_FAILURE(Play(folder, kForgeScript, kForgeFrames, &trace));
    const std::string currents = Currents(trace);
    EXPECT_EQ(currents, "meadow forge") << "the forge made current once, on the way in";
    const TraceLine& last = trace.back();
    EXPECT_TRUE(last.Loaded("forge") && last.Loaded("meadow")) << last.text;
    EXPECT_FALSE(last.Loaded("grove")) << "the grove gave its slot to the forge: " << last.text;
    EXPECT_GT(last.hero[2], 2800.0f) << "well inside the forge: " << last.text;
    // The strike: idle until the hero comes within reach, then falling (2),
    // lit (3) and fading (4), each in turn, once; the blobs keep coming.
    std::string strikes;
    int mostBlobs = 0;
    float heroAtFire[3] = {};
    for (const TraceLine& t : trace) {
        int strike = 0, blobs = 0;
        if (!ForgeState(t, &strike, &blobs) || strike < 0) {
            continue;
        }
        const std::string s = std::to_string(strike);
        if (strikes.empty() || strikes.back() != s[0]) {
            if (strike == 2 && strikes.find('2') == std::string::npos) {
                std::copy(t.hero, t.hero + 3, heroAtFire);
            }
            strikes += s;
        }
        mostBlobs = std::max(mostBlobs, blobs);
    }
    EXPECT_EQ(strikes.substr(0, 4), "0234") << "one strike, fallen, lit and fading";
    EXPECT_LT(std::hypot(heroAtFire[0] + 3200.0f, heroAtFire[2] - 3800.0f), 1000.0f + 30.0f)
        << "fired as the hero came within 1000 of the caller";
    EXPECT_GT(mostBlobs, 20);
    EXPECT_LE(mostBlobs, 55);
    ExpectStoredReplay(folder, trace, "demo_forge_replay_state.txt", "demo_forge_replay.png");
}

// The camp's connector drives an in-game load to its end: the screen
// closes, the fly-by loading screen shows while the camp streams in (no
// frame of play is traced meanwhile), then the camp is current and the
// hero stands at its gate, where the drop point put him.
TEST(DemoReplay, WalkingIntoTheCampsBoxLoadsTheCampBehindTheLoadingScreen) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    const std::string script = CampScript();
    ASSERT_NO_FATAL_FAILURE(Play(folder, script.c_str(), kCampFrames, &trace));
    size_t first = 0;
    while (first < trace.size() && trace[first].current != "camp") {
        first++;
    }
    ASSERT_LT(first, trace.size()) << "the camp never became current";
    ASSERT_GT(first, 0u);
    const TraceLine& before = trace[first - 1];
    EXPECT_GT(before.hero[2], 1150.0f) << "in the grove's box: " << before.text;
    EXPECT_LT(before.hero[2], 1300.0f) << before.text;
    EXPECT_FALSE(before.Loaded("camp")) << before.text;
    int gap = 0;
    sscanf(trace[first].text.c_str() + trace[first].text.find(" field "), " field %d", &gap);
    int last = 0;
    sscanf(before.text.c_str() + before.text.find(" field "), " field %d", &last);
    EXPECT_GT(gap - last, 60) << "play stood still behind the loading screen";
    const TraceLine& arrived = trace[first];
    EXPECT_LT(std::hypot(arrived.hero[0], arrived.hero[2] - 2150.0f), 250.0f) << "at the gate: " << arrived.text;
    EXPECT_TRUE(arrived.Loaded("grove")) << "the connector's second chunk stays: " << arrived.text;
    EXPECT_EQ(trace.back().current, "camp") << trace.back().text;
    EXPECT_GT(trace.back().hero[1], -100.0f) << "on the camp's ground: " << trace.back().text;
}

// The loading screen the camp's connector shows: the fly-by's plane over
// the clouds between the letterbox bars.
TEST(DemoReplay, TheCampsLoadingScreenIsTheFlyBy) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    const std::string script = CampScript();
    ASSERT_NO_FATAL_FAILURE(Play(folder, script.c_str(), kCampLoadingFrames, &trace));
    EXPECT_NE(trace.back().current, "camp") << "still loading: " << trace.back().text;
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(folder.File("last.png"), &w, &h, &rgb));
    Golden_ExpectPicture("demo_camp_loading.png", w, h, rgb);
}

namespace {

// The glade (level Demo03) at dusk: the hero lands at its spawn point and
// walks north under the low firefly field into the clearing.
const char kGladeScript[] = "300 0 stick=0,57\n"
                            "420 0 stick=0,0\n";
const int kGladeFrames = 260;

} // namespace

// The replay plays the same frame by frame, its last picture the sprites
// over the hills ahead.
TEST(DemoReplay, APadScriptWalksTheHeroIntoTheGladeUnderItsFireflies) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    ASSERT_NO_FATAL_FAILURE(Play(folder, kGladeScript, kGladeFrames, &trace, 100, "ntsc", "level=Demo03"));
    EXPECT_EQ(Currents(trace), "glade") << "the level's one chunk";
    const TraceLine& last = trace.back();
    EXPECT_TRUE(last.Loaded("glade")) << last.text;
    EXPECT_GT(last.hero[2], trace.front().hero[2] + 200.0f) << "walked north: " << last.text;
    ExpectStoredReplay(folder, trace, "demo_glade_replay_state.txt", "demo_glade_replay.png");
}

namespace {

// The village (level Demo03's village chunk): the hero walks north up the
// path (the townsfolk's greeting on the lane holding him once), stops at
// the elder, waits out their second greeting and presses "action" three
// times: the elder takes back m5,
// gives m6 and recaps it with its cutscene.
const char kVillageScript[] = "300 0 stick=0,57\n"
                              "540 0 stick=0,57\n"
                              "640 0 stick=0,0\n"
                              "840 0 buttons=B\n"
                              "846 0 buttons=none\n"
                              "960 0 buttons=B\n"
                              "966 0 buttons=none\n"
                              "1080 0 buttons=B\n"
                              "1086 0 buttons=none\n";
const int kVillageFrames = 660;

// The cutscenes the camera played, by the frame each began.
std::vector<const TraceLine*> CutsceneStarts(const std::vector<TraceLine>& trace) {
    std::vector<const TraceLine*> starts;
    bool bIn = false;
    for (const TraceLine& t : trace) {
        const bool bCutscene = t.cameraState == "State_CutScene";
        if (bCutscene && !bIn) {
            starts.push_back(&t);
        }
        bIn = bCutscene;
    }
    return starts;
}

} // namespace

// The replay plays the same frame by frame: the greeting's camera on the
// lane, then at the elder the recap's camera closing in on it; its last
// picture the elder ahead, the walker up on its step, the guide waiting
// with its column, the idle friend and the grunt at its side.
TEST(DemoReplay, APadScriptWalksTheHeroUpTheVillageToTheElder) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    ASSERT_NO_FATAL_FAILURE(Play(folder, kVillageScript, kVillageFrames, &trace, 100, "ntsc", "chunk=village"));
    EXPECT_EQ(Currents(trace), "village") << "played alone";
    const TraceLine& last = trace.back();
    EXPECT_NEAR(last.hero[2], -580.0f, 20.0f) << "stopped at the elder: " << last.text;
    const std::vector<const TraceLine*> cutscenes = CutsceneStarts(trace);
    ASSERT_EQ(cutscenes.size(), 3u) << "two greetings and the recap";
    // The greeting's camera looks along the lane (csDemo03_02EN), the
    // recap's from the path at the elder (csm06_04EN), after the third press.
    EXPECT_FLOAT_EQ(cutscenes[0]->camera[2], -750.0f) << cutscenes[0]->text;
    EXPECT_FLOAT_EQ(cutscenes[2]->camera[0], 0.0f) << cutscenes[2]->text;
    EXPECT_FLOAT_EQ(cutscenes[2]->camera[2], -900.0f) << cutscenes[2]->text;
    EXPECT_EQ(last.cameraState, "State_Chase");
    ExpectStoredReplay(folder, trace, "demo_village_replay_state.txt", "demo_village_replay.png");
}

namespace {

// The trail (level Demo03's trail chunk): the hero walks north in two
// goes; the companion runs ahead on its escort path, waits for him, jumps
// up the steep step and patrols the loop on top.
const char kTrailScript[] = "300 0 stick=0,57\n"
                            "400 0 stick=0,0\n"
                            "600 0 stick=0,57\n"
                            "690 0 stick=0,0\n";
const int kTrailFrames = 600;

} // namespace

// The replay plays the same frame by frame, its last picture the
// companion up on the step ahead of the hero.
TEST(DemoReplay, APadScriptWalksTheHeroUpTheTrailBehindItsCompanion) {
    TestFolder folder;
    std::vector<TraceLine> trace;
    ASSERT_NO_FATAL_FAILURE(Play(folder, kTrailScript, kTrailFrames, &trace, 100, "ntsc", "chunk=trail"));
    EXPECT_EQ(Currents(trace), "trail") << "played alone";
    const TraceLine& last = trace.back();
    EXPECT_GT(last.hero[2], trace.front().hero[2] + 1000.0f) << "walked north: " << last.text;
    EXPECT_LT(last.hero[2], 200.0f) << "short of the step: " << last.text;
    ExpectStoredReplay(folder, trace, "demo_trail_replay_state.txt", "demo_trail_replay.png");
}
