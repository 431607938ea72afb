// A pad script replayed through the controls module and the front-end
// trackers on the virtual clock, one field a frame: the control values of
// every frame are hashed and compared with the golden list
// (tests/golden/controls_replay.txt; QE_UPDATE_GOLDEN=1 rewrites it), and a
// second replay in the same process gives the same hashes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/System_GC.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIControls.h"
#include "framework/support/ControlsDisc.h"
#include "framework/support/GameDouble.h"
#include "framework/support/Pads.h"
#include "platform/vi.h"
#include "support/Golden.h"
#include "support/TestPlatform.h"

namespace {

const char* const kControlsIni =
    "[ConfigA]\n"
    "A = jump\n"
    "B = action\n"
    "X = throw\n"
    "Y = bite\n"
    "R = extra\n"
    "L = firstperson\n";

// Fields after the script's start (the platform's field count runs on
// across tests, so the script is written relative to it).
const char* const kScript =
    "5 0 buttons=A\n"
    "12 0 buttons=none stick=20,40\n"
    "20 0 stick=58,0 cstick=-30,10\n"
    "28 0 stick=-41,41 triggers=120,255\n"
    "36 0 stick=5,57 triggers=0,0 cstick=0,0\n"
    "44 0 stick=0,0 buttons=DOWN\n"
    "90 0 buttons=none\n"
    "96 1 state=ok buttons=START\n"
    "100 1 buttons=none\n"
    "104 0 stick=30,-50 buttons=X+Y\n"
    "112 0 state=absent\n"
    "118 0 state=ok stick=0,0 buttons=B\n"
    "124 0 buttons=none\n";
constexpr int kFrames = 130;

u64 Mix(u64 h, s64 v) {
    h ^= (u64)v;
    return h * 0x100000001B3ull;
}

// Values quantised to 1/4096 so that the last bits of a maths routine do not
// decide the hash.
u64 Hash(u64 h, float v) { return Mix(h, (s64)lrintf(v * 4096.0f)); }

u64 HashInput(u64 h, const PXInput& in) {
    for (float v : in.controls) {
        h = Hash(h, v);
    }
    for (float v : {in.leftStickX, in.leftStickY, in.rightStickX, in.rightStickY, in.leftStickMagnitude,
                    in.rightStickMagnitude}) {
        h = Hash(h, v);
    }
    return h;
}

class ControlsReplayTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        gUpdateTimeDelta = 1.0f / 60.0f;
        GameDouble_Clear();
        GameDouble_Install();
        ControlsDisc_Serve(kControlsIni);
    }
    void TearDown() override {
        PADTest_Clear();
        Controls_Deinit();
        ControlsDisc_Clear();
        GameDouble_Clear();
    }
    // One replay: the hash of every frame. Also notes what some frames read.
    std::vector<u64> Replay() {
        PADTest_Clear();
        u32 start = VIGetRetraceCount() + 1;
        std::string script;
        std::istringstream lines(kScript);
        for (std::string line; std::getline(lines, line);) {
            unsigned field;
            char rest[128];
            if (sscanf(line.c_str(), "%u %127[^\n]", &field, rest) == 2) {
                script += std::to_string(start + field) + " " + rest + "\n";
            }
        }
        EXPECT_TRUE(PADLoadScriptText(script.c_str()));
        Input_InitModule();
        Controls_InitModule();
        UIControls_Setup();
        for (int i = 0; i < UICONTROLS_DEVICES; i++) {
            allControllers[i].Init((InputDevices)i);
        }
        UIControls_SetDevice(INPUT_PAD0);
        while (VIGetRetraceCount() < start) {
            VIWaitForRetrace();
        }
        std::vector<u64> hashes;
        jumpFrames.clear();
        downFrames.clear();
        startOnPad1 = -1;
        PXControlInputs* in = Controls_GetInputs();
        for (int frame = 0; frame < kFrames; frame++) {
            VIWaitForRetrace();
            Input_Update(true);
            Controls_Update();
            UIControls_Update();
            u64 h = 0xCBF29CE484222325ull;
            for (PXInput* p : {in->pHeroInputs[0], in->pHeroInputs[1]}) {
                h = HashInput(h, *p);
            }
            for (int d = 0; d < 2; d++) {
                h = HashInput(h, allControllers[d]);
                for (int dir = 0; dir < 4; dir++) {
                    h = Mix(h, allControllers[d].bPressed[dir]);
                }
            }
            hashes.push_back(h);
            if (in->pHeroInputs[0]->WasPressed(ZU_JUMP)) {
                jumpFrames.push_back(frame);
            }
            if (UIControls_DirectionPressed(FE_DOWN, 0)) {
                downFrames.push_back(frame);
            }
            if (startOnPad1 < 0 && Controls_PressedAnyDevice(ZU_START) == INPUT_PAD1) {
                startOnPad1 = frame;
            }
        }
        return hashes;
    }
    std::vector<int> jumpFrames, downFrames;
    int startOnPad1 = -1;
};

} // namespace

TEST_F(ControlsReplayTest, AReplayGivesTheSameControlValuesEveryTime) {
    std::vector<u64> first = Replay();
    // What the script does, frame by frame (frame f reads field start + f + 1).
    EXPECT_EQ(jumpFrames, (std::vector<int>{4})) << "A bound to jump, pressed once";
    ASSERT_GE(downFrames.size(), 4u);
    EXPECT_EQ(downFrames[0], 43);
    EXPECT_EQ(downFrames[1], 66) << "the front end's repeat";
    EXPECT_EQ(startOnPad1, 95) << "start on the second pad";

    std::vector<u64> second = Replay();
    EXPECT_EQ(first, second);

    std::ostringstream text;
    for (size_t i = 0; i < first.size(); i++) {
        char line[40];
        snprintf(line, sizeof(line), "%zu %016llx\n", i, (unsigned long long)first[i]);
        text << line;
    }
    Golden_ExpectText("controls_replay.txt", text.str(), "the replay's hashes");
}
