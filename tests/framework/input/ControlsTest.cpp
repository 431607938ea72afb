// The controls module: control maps from "controls.ini", the inputs it
// creates, which are live in hero, race, plane and front-end control, and
// the frame update.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/System_GC.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIControls.h"
#include "framework/support/ControlsDisc.h"
#include "framework/support/GameDouble.h"
#include "framework/support/Pads.h"
#include "support/TestPlatform.h"

namespace {

// Runs the controls module against a game double, whose inputs structure is where the module puts
// the inputs it creates. Each test calls Controls_InitModule itself, since the ini file and the
// saved settings must be in place before it.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        Pads_Start();
        // A fixed step of a sixtieth of a second, which the idle times in the last test are worked
        // out from.
        gUpdateTimeDelta = 1.0f / 60.0f;
        GameDouble_Clear();
        GameDouble_Install();
        // The mode switches point the camera at an input only when there is a camera.
        gGameDouble.bCamera = true;
        ControlsDisc_Clear();
    }
    void TearDown() override {
        // The module goes down first, while the double that holds its inputs is still filled.
        Controls_Deinit();
        ControlsDisc_Clear();
        GameDouble_Clear();
    }
    PXControlInputs& In() { return gGameDouble.inputs; }
    // Finds the pool entry of an input. If there is none, the failure is recorded and an empty
    // entry is returned, so the test goes on without following a null pointer. That entry is
    // static because the caller gets a reference.
    const InputData& Entry(const PXInput* input) {
        const InputData* e = Controls_FindEntry(input);
        EXPECT_NE(e, nullptr);
        static InputData none = {};
        return e ? *e : none;
    }
    // Active flags of the six entries in creation order.
    std::vector<int> Active() {
        // Read the lists in the tests below by position: cart 0, cart 1, plane 0, plane 1, hero 0,
        // hero 1. {0, 1, 0, 1, 0, 1} thus means the second cart, the second plane and the second
        // hero input.
        std::vector<int> out;
        for (PXInput* p : {In().pCartInputs[0], In().pCartInputs[1], In().pPlaneInputs[0], In().pPlaneInputs[1],
                           In().pHeroInputs[0], In().pHeroInputs[1]}) {
            out.push_back(Entry(p).bActive);
        }
        return out;
    }
    // The input update comes before the controls update, so a pad state set before the call shows
    // in the controls right after it.
    void Frame() {
        Input_Update(true);
        Controls_Update();
    }
};

// Compares the commands button by button, which tells whether a map still equals the default
// wherever it is stored.
bool SameMap(const PXInputMapping& a, const PXInputMapping& b) {
    for (int i = 0; i < PXINPUT_BUTTONS; i++) {
        if (a.command[i] != b.command[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

// The letters A to D pick maps 0 to 3, and the section's prefix picks the hero, cart or plane
// maps. Both carts share one set and both planes another, so a single section shows up under two
// kinds. Buttons that the file does not bind keep their default command.
TEST_F(ControlsTest, ControlsIniBindsTheCommandsOfEachSection) {
    ControlsDisc_Serve(
        "[ConfigB]\n"
        "A = jump\n"
        "Q = jump\n"        // no such button
        "B = start\n"       // start cannot be bound from the file
        "x = THROW\n"
        "Y = dance\n"       // no such command
        "[CartConfigA]\n"   // not ConfigA
        "a = extra2\n"
        "[PlaneConfigD]\n"
        "Z = action\n"
        "up = bite\n"
        "[ConfigE]\n"       // no such configuration
        "A = bite\n");
    // The count runs on across tests, so only its growth is checked: start-up loads the file once.
    int loads = ControlsDisc_LoadCount();
    Controls_InitModule();
    EXPECT_EQ(ControlsDisc_LoadCount(), loads + 1);
    // -1 stands both for a button without a command and for a bad question: an unknown button, a
    // null name, a kind outside the known ones, or a map number below 0 or above 3. Button B of
    // map 1 is -1 because its line was refused, while start keeps its own command.
    const struct {
        int n;
        const char* button;
        int kind;
        int command;
    } cases[] = {
        {1, "a", CONTROLS_KIND_HERO, ZU_JUMP},   {1, "X", CONTROLS_KIND_HERO, ZU_THROW},
        {1, "b", CONTROLS_KIND_HERO, -1},        {1, "y", CONTROLS_KIND_HERO, -1},
        {1, "start", CONTROLS_KIND_HERO, ZU_START},
        {0, "A", CONTROLS_KIND_HERO, -1},        {2, "A", CONTROLS_KIND_HERO, -1},
        {0, "A", CONTROLS_KIND_CART1, ZU_EXTRA2}, {0, "A", CONTROLS_KIND_CART2, ZU_EXTRA2},
        {1, "A", CONTROLS_KIND_CART1, -1},
        {3, "z", CONTROLS_KIND_PLANE1, ZU_ACTION}, {3, "UP", CONTROLS_KIND_PLANE2, ZU_BITE},
        {0, "z", CONTROLS_KIND_PLANE1, ZU_SELECT}, {0, "up", CONTROLS_KIND_PLANE1, ZU_UP},
        {0, "lstick", CONTROLS_KIND_HERO, ZU_LTHUMB}, {0, "rstick", CONTROLS_KIND_HERO, ZU_RTHUMB},
        {0, "unused1", CONTROLS_KIND_HERO, -1},
        {0, "A", 5, -1},                          {0, "nosuch", CONTROLS_KIND_HERO, -1},
        {4, "A", CONTROLS_KIND_HERO, -1},         {-1, "A", CONTROLS_KIND_HERO, -1},
        {0, nullptr, CONTROLS_KIND_HERO, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Controls_GetMappedCommand(c.n, c.button, c.kind), c.command)
            << c.n << " " << (c.button ? c.button : "(null)") << " " << c.kind;
    }
}

TEST_F(ControlsTest, AMissingOrDamagedFileLeavesTheDefaultMaps) {
    std::vector<u8> damaged(200, 0xFF);
    int loads = ControlsDisc_LoadCount();
    // The first pass has no file and the second serves 200 bytes of 0xFF. The load count grows by
    // one over both passes, so the missing file does not count as a load.
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            ControlsDisc_ServeBytes(damaged);
        }
        Controls_InitModule();
        for (int n = 0; n < CONTROLS_CONFIGS; n++) {
            EXPECT_TRUE(SameMap(zuInputMaps[n], defaultControllerMap)) << pass << " " << n;
            EXPECT_TRUE(SameMap(cartInputMaps[n], defaultControllerMap)) << pass << " " << n;
            EXPECT_TRUE(SameMap(planeInputMaps[n], defaultControllerMap)) << pass << " " << n;
        }
        // A bad file must not stop start-up halfway, as the rest of the game relies on these
        // inputs being there.
        ASSERT_NE(In().pHeroInputs[0], nullptr) << "the inputs are made all the same";
        EXPECT_EQ(In().pGlobalInput, In().pHeroInputs[0]);
    }
    EXPECT_EQ(ControlsDisc_LoadCount(), loads + 1) << "the damaged image was read and refused";
}

TEST_F(ControlsTest, StartUpMakesTheInputsAndAppliesTheSavedChoices) {
    // Hero map 2, cart maps 1 and 3, plane maps 0 and 2. Different numbers for the two carts and
    // the two planes would show up any mix-up between players.
    gGameDouble.settings = {2, {1, 3}, {0, 2}};
    Controls_InitModule();
    PXControlInputs& in = In();
    // The locked input is made apart from the others, so it has no entry and uses up no place in
    // the pool.
    ASSERT_NE(in.pLockedInput, nullptr);
    EXPECT_EQ(in.pLockedInput->bLocked, 1);
    EXPECT_EQ(Controls_FindEntry(in.pLockedInput), nullptr) << "outside the pool";
    EXPECT_EQ(in.pHeroInputs[2], nullptr);
    EXPECT_EQ(in.pHeroInputs[3], nullptr);
    for (int i = 0; i < 2; i++) {
        for (PXInput* p : {in.pHeroInputs[i], in.pCartInputs[i], in.pPlaneInputs[i]}) {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->stickMode, SphericalDeadZone);
        }
        EXPECT_EQ(in.pHeroInputs[i]->device, i);
    }
    EXPECT_EQ(in.pGlobalInput, in.pHeroInputs[0]);
    EXPECT_EQ(PXInput::GetCurrentInput(), in.pHeroInputs[0]);
    // An input points into the map tables and does not hold a copy, so the tests compare
    // addresses. Rebinding a button in a table reaches every input that uses that map.
    EXPECT_EQ(in.pGlobalInput->pMapping, &zuInputMaps[2]);
    EXPECT_EQ(in.pHeroInputs[1]->pMapping, &zuInputMaps[2]) << "made with the saved hero map";
    EXPECT_EQ(in.pCartInputs[0]->pMapping, &cartInputMaps[1]);
    EXPECT_EQ(in.pCartInputs[1]->pMapping, &cartInputMaps[3]);
    EXPECT_EQ(in.pPlaneInputs[0]->pMapping, &planeInputMaps[0]);
    EXPECT_EQ(in.pPlaneInputs[1]->pMapping, &planeInputMaps[2]);
    EXPECT_EQ(PXInput::pRemapTable, remapTable);
    EXPECT_EQ(Active(), (std::vector<int>{0, 0, 0, 0, 1, 0})) << "pad 0's hero input";

    // The pool holds twelve: six more, then no more.
    for (int i = 0; i < 6; i++) {
        // Start-up took six places, two each for hero, cart and plane. Six more make twelve, and
        // the next request gets null, which callers have to expect.
        EXPECT_NE(Controls_CreateInput(0, false, nullptr), nullptr) << i;
    }
    EXPECT_EQ(Controls_CreateInput(0, false, nullptr), nullptr);

    // Settings outside A to D are ignored.
    gGameDouble.settings.padConfig = 9;
    // An out-of-range choice is dropped and the current map 2 stays. At start-up there is no
    // current map to keep, so the same bad setting gives map 0.
    Controls_SetConfig(9);
    EXPECT_EQ(in.pGlobalInput->pMapping, &zuInputMaps[2]);
    Controls_InitModule();
    EXPECT_EQ(In().pGlobalInput->pMapping, &zuInputMaps[0]);
}

TEST_F(ControlsTest, ModesSwitchWhichInputsAreLive) {
    Controls_InitModule();
    PXControlInputs& in = In();
    // With any pad there is no global input. Both hero inputs are live, but neither is marked as
    // the default.
    Controls_SetGlobalInput(INPUT_ANYPAD);
    EXPECT_EQ(in.pGlobalInput, nullptr);
    EXPECT_EQ(Active(), (std::vector<int>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Entry(in.pHeroInputs[0]).bDefaultActive, 0);
    EXPECT_EQ(Entry(in.pHeroInputs[1]).bDefaultActive, 0);
    // Hero control brings back the inputs marked as default, not those that were live before. No
    // input is marked now, so all six go quiet.
    Controls_ActivateHeroController();
    EXPECT_EQ(Active(), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    // Choosing a pad marks its hero input as the default and moves the first cart and first plane
    // input to that pad, so the same player keeps control in every mode.
    Controls_SetGlobalInput(INPUT_PAD1);
    EXPECT_EQ(in.pGlobalInput, in.pHeroInputs[1]);
    EXPECT_EQ(PXInput::GetCurrentInput(), in.pHeroInputs[1]);
    EXPECT_EQ(in.pCartInputs[0]->device, INPUT_PAD1);
    EXPECT_EQ(in.pPlaneInputs[0]->device, INPUT_PAD1);
    EXPECT_EQ(UIInput(-1), UIInput(1)) << "the front end follows";
    EXPECT_EQ(Active(), (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Entry(in.pHeroInputs[1]).bDefaultActive, 1);
    Controls_ActivateHeroController();
    EXPECT_EQ(gGameDouble.cameraInput, in.pHeroInputs[1]);
    EXPECT_EQ(Active(), (std::vector<int>{0, 0, 0, 0, 0, 1}));

    // The second player's pad drives the second cart and plane input and makes both live at once.
    // Choosing any pad switches them off again and leaves the hero input alone.
    Controls_SetSecondaryInput(INPUT_PAD2);
    EXPECT_EQ(in.pCartInputs[1]->device, INPUT_PAD2);
    EXPECT_EQ(in.pPlaneInputs[1]->device, INPUT_PAD2);
    EXPECT_EQ(Active(), (std::vector<int>{0, 1, 0, 1, 0, 1}));
    Controls_SetSecondaryInput(INPUT_ANYPAD);
    EXPECT_EQ(Active(), (std::vector<int>{0, 0, 0, 0, 0, 1}));

    // A mode switch replaces the whole live set, so the hero input goes quiet while the race
    // inputs run. The number given is how many players get one.
    Controls_ActivateRaceControllers(2);
    EXPECT_EQ(Active(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(gGameDouble.cameraInput, in.pCartInputs[0]);
    // Null starts the walk, and passing the last result continues it past inactive inputs in
    // creation order until null ends it.
    EXPECT_EQ(Controls_GetNextActiveControl(nullptr), in.pCartInputs[0]);
    EXPECT_EQ(Controls_GetNextActiveControl(in.pCartInputs[0]), in.pCartInputs[1]);
    EXPECT_EQ(Controls_GetNextActiveControl(in.pCartInputs[1]), nullptr);
    Controls_ActivateRaceControllers(1);
    EXPECT_EQ(Active(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    Controls_ActivatePlaneControllers(2);
    EXPECT_EQ(Active(), (std::vector<int>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(gGameDouble.cameraInput, in.pPlaneInputs[0]);
    EXPECT_EQ(Controls_GetNextActiveControl(in.pPlaneInputs[0]), in.pPlaneInputs[1]);
    Controls_ActivateHeroController();
    // The second hero input returns because its default mark outlasted the race and plane modes.
    EXPECT_EQ(Active(), (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Controls_GetNextActiveControl(nullptr), in.pHeroInputs[1]);

    // Without a camera nothing is pointed anywhere.
    gGameDouble.bCamera = false;
    gGameDouble.cameraInput = nullptr;
    Controls_ActivateRaceControllers(1);
    EXPECT_EQ(gGameDouble.cameraInput, nullptr);
}

TEST_F(ControlsTest, ConfigurationsGoToTheInputsOfTheirKind) {
    Controls_InitModule();
    PXControlInputs& in = In();
    // A separate input outside the pool, standing for the one that the current hero holds. A hero
    // configuration has to reach it as well as the global input.
    PXInput hero;
    hero.Init(INPUT_PAD0);
    gGameDouble.heroInput = &hero;
    Controls_SetControllerConfig(CONTROLS_KIND_HERO, 3);
    EXPECT_EQ(in.pGlobalInput->pMapping, &zuInputMaps[3]);
    EXPECT_EQ(hero.pMapping, &zuInputMaps[3]) << "the current hero's input";
    // The cart and plane kinds each name one player's input, so the first cart keeps map 0.
    Controls_SetControllerConfig(CONTROLS_KIND_CART2, 2);
    EXPECT_EQ(in.pCartInputs[1]->pMapping, &cartInputMaps[2]);
    EXPECT_EQ(in.pCartInputs[0]->pMapping, &cartInputMaps[0]);
    Controls_SetControllerConfig(CONTROLS_KIND_PLANE1, 1);
    EXPECT_EQ(in.pPlaneInputs[0]->pMapping, &planeInputMaps[1]);
    Controls_SetControllerConfig(7, 1);
    Controls_SetControllerConfig(CONTROLS_KIND_CART1, 4);
    EXPECT_EQ(in.pCartInputs[0]->pMapping, &cartInputMaps[0]) << "unknown kind and configuration do nothing";
    Controls_SetGlobalInput(INPUT_ANYPAD);
    // With no global input to set, the call must still go through and give the hero's own input
    // the new map.
    Controls_SetConfig(1);
    EXPECT_EQ(hero.pMapping, &zuInputMaps[1]) << "no global input: only the hero's";
}

TEST_F(ControlsTest, EveryPadIsSeenButOnlyLiveVehicleInputsRead) {
    Controls_InitModule();
    PXControlInputs& in = In();
    PadState start;
    start.buttons = PAD_BUTTON_START;
    Frame();
    // INPUT_ANYPAD is the answer when no pad has newly pressed the command.
    EXPECT_EQ(Controls_PressedAnyDevice(ZU_START), INPUT_ANYPAD);
    Pads_Set(1, start);
    Frame();
    EXPECT_EQ(Entry(in.pHeroInputs[1]).bActive, 0);
    // Hero inputs are read even when inactive, which lets a second pad be noticed before its
    // player has joined.
    EXPECT_EQ(Controls_PressedAnyDevice(ZU_START), INPUT_PAD1) << "an inactive hero input is read";
    Frame();
    EXPECT_EQ(Controls_PressedAnyDevice(ZU_START), INPUT_ANYPAD) << "held, no longer new";
    EXPECT_EQ(in.pCartInputs[1]->controls[28], 0.0f) << "an inactive cart input is not";
    Controls_ActivateRaceControllers(2);
    // Going live does not fill in the values. The next frame's update reads the pad, and start,
    // still held, then gives 1.
    Frame();
    EXPECT_EQ(in.pCartInputs[1]->controls[28], 1.0f);
    // Releases the pad, so the held button does not carry over into a later test.
    Pads_Set(1, PadState{});
}

TEST_F(ControlsTest, IdlenessCountsOnlyDuringPlayWithoutAnInGameCutscene) {
    Controls_InitModule();
    PXInput* hero = In().pHeroInputs[0];
    // Idleness is ignored in every state but in-game, and there too while a cutscene plays in mode
    // 0. A playing cutscene in mode 1 does not count, nor does a cutscene system that is not
    // playing.
    const struct {
        int state;
        bool bSystem, bPlaying;
        int mode;
        int bIgnore;
    } cases[] = {
        {PXGAMESTATE_INGAME, false, false, 0, 0}, {PXGAMESTATE_INGAME, true, true, 0, 1},
        {PXGAMESTATE_INGAME, true, true, 1, 0},   {PXGAMESTATE_INGAME, true, false, 0, 0},
        {3, false, false, 0, 1},                  {0, false, false, 0, 1},
    };
    for (const auto& c : cases) {
        gGameDouble.gameState = c.state;
        gGameDouble.bCutsceneSystem = c.bSystem;
        gGameDouble.bCutscenePlaying = c.bPlaying;
        gGameDouble.cutsceneMode = c.mode;
        Frame();
        EXPECT_EQ(hero->bIgnoreIdle, c.bIgnore) << c.state << " " << c.bPlaying << " " << c.mode;
    }
    // A change of bIgnoreIdle starts the rumble count afresh; the idle time runs on.
    gGameDouble.gameState = 0;
    // The last row already left idleness ignored in state 0, so no change restarts the count.
    // Thirty frames of 1/60 add up to half a second, and the check for 0.4 leaves room for
    // rounding.
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    float idle = hero->idleTime;
    EXPECT_GT(hero->rumbleIdleTime, 0.4f);
    gGameDouble.gameState = PXGAMESTATE_INGAME;
    Frame();
    // Going in-game changes bIgnoreIdle, so the rumble count restarts from 0 and this one frame
    // adds 1/60. The idle time just gains the same step.
    EXPECT_FLOAT_EQ(hero->rumbleIdleTime, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(hero->idleTime, idle + 1.0f / 60.0f);
    gGameDouble = GameDouble{};
}
