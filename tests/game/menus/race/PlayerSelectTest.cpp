// The vehicle choice: player 2 joining on another pad only, turns ignored
// while a change slides (confirming is not), one model's slide, back
// cancelling a confirmation before it leaves, the control configuration's
// visit keeping confirmations, the one-player battle's random plane and
// its model names, and turntables without models.
#include "game/menus/race/PlayerSelect.h"

#include <string>

#include "game/menus/LevelMenusFixture.h"
#include "framework/input/Controls.h"
#include "game/menus/pause/ControlOptions.h"

namespace {

// A panel of n model containers, each holding the model of kind.
std::string Panel(int player, int n, const char* kind) {
    // Text 70 is the name of the first model and the others count on from it, so choice 2 shows
    // text 72. The name text starts at 70 whatever the number of models.
    std::string s = "        UIContainer {\n            id = Player" + std::to_string(player) +
                    "\n            UIText {\n                id = Start\n            }\n"
                    "            UIText {\n                id = Wins\n                stringId = 50\n            }\n"
                    "            UIText {\n                id = Name\n                stringId = 70\n            }\n"
                    "            UIContainer {\n                id = ModelC\n";
    // With n at 0 the ModelC container stays empty, which is the turntable without models. All
    // models share the id Kart, so they differ by their place in the container and by the number
    // at the end of the model name.
    for (int i = 0; i < n; i++) {
        s += "                UIContainer {\n                    " + std::string(kind) +
             " {\n                        id = Kart\n                        model = V038_Plane" +
             std::to_string(i) + "\n                    }\n                }\n";
    }
    return s + "            }\n        }\n";
}

std::string Screens(int models) {
    // The parts that both choice screens need. Mode starts at text 60, one player, and changes to
    // 61 when player 2 joins.
    std::string common = "        UIText {\n            id = Mode\n            stringId = 60\n        }\n"
                         "        UIText {\n            id = ConfigPrompt\n        }\n"
                         "        PromptGroup {\n            id = Prompt\n            PromptText {\n"
                         "                id = Back\n            }\n            PromptText {\n"
                         "                id = Forward\n            }\n        }\n";
    // Menu is the screen to go back to. The race and battle screens are plain ones, there so that
    // moving on has a target the tests can recognise.
    return "select {\n    UIScreen {\n        id = Menu\n    }\n"
           "    CartSelectScreen {\n        id = MultiplayerCartSelect\n" +
           common + Panel(1, models, "UIModel") + Panel(2, models, "UIModel") +
           "    }\n    DadadaSelectScreen {\n        id = MultiplayerDadadaSelect\n" + common +
           Panel(1, models, "DadadaModel") + Panel(2, models, "DadadaModel") +
           "    }\n    UIScreen {\n        id = MultiplayerRaceScreen\n    }\n"
           "    UIScreen {\n        id = MultiplayerDadadaBattleScreen\n    }\n"
           "    ControlConfigScreen {\n        id = ControlConfig\n    }\n}\n";
}

class PlayerSelect : public LevelMenusTest {
protected:
    void SetUp() override {
        LevelMenusTest::SetUp();
        // Texts 71 and 72 are not written, because the tests compare the string id of a name and
        // not its text.
        WriteStrings({{50, "%d wins"}, {60, "One player"}, {61, "Two players"}, {70, "Kart A"}});
        // Emptied so that Sounds().back() cannot be a sound from before the test.
        Sounds().clear();
    }
    void TearDown() override {
        // A test may end with player 2 still joined. The second input belongs to the controls and
        // not to the screen, so it is released here.
        Controls_SetSecondaryInput((InputDevices)PlayerSelectScreen::NO_DEVICE);
        LevelMenusTest::TearDown();
    }
    void Open(const char* screen, int models = 3) {
        // Menu is built as the first screen and the choice pushed on top of it, so that backing
        // out has somewhere to return to.
        Build(Screens(models).c_str(), "Menu");
        system->PushScreen(screen);
        Steps(3); // entered, the models in
        ASSERT_EQ(Current(), system->FindChild(screen));
        ASSERT_TRUE(Screen()->bModelsLoaded);
    }
    UIObject* Current() const { return system->GetCurrentScreen(); }
    // The cast is unchecked, so screenId has to name one of the two choice screens. The battle
    // tests change it before they open the screen.
    PlayerSelectScreen* Screen() const { return (PlayerSelectScreen*)system->FindChild(screenId); }
    // One step with the buttons and one without. Two steps have therefore passed when this
    // returns, and a turn it started is still sliding.
    void PressOn(int port, u16 buttons) {
        PadState p;
        p.buttons = buttons;
        Step(port, &p);
        Step();
    }
    void Join() {
        PressOn(1, PAD_BUTTON_START);
        // An entry of devices holds the pad's port: player 2 is entry 1 and has joined from port
        // 1.
        ASSERT_EQ(Screen()->devices[1], 1);
    }
    const char* screenId = "MultiplayerCartSelect";
};

TEST_F(PlayerSelect, Player2JoinsWithStartOnAnotherPadOnly) {
    Open(screenId);
    PlayerSelectScreen* s = Screen();
    EXPECT_EQ(s->devices[0], 0);
    EXPECT_EQ(s->modeText->stringId, 60);
    EXPECT_FALSE(s->players[1].nameText->bVisible);
    Join();
    EXPECT_EQ(s->modeText->stringId, 61);
    EXPECT_TRUE(s->players[1].nameText->bVisible);
    EXPECT_EQ(Sounds().back(), PlayerSelectScreen::SOUND_CONFIRM);
    // Back on player 2's pad leaves again.
    PressOn(1, PAD_BUTTON_B);
    EXPECT_EQ(s->devices[1], PlayerSelectScreen::NO_DEVICE);
    EXPECT_EQ(s->modeText->stringId, 60);
    EXPECT_EQ(Sounds().back(), PlayerSelectScreen::SOUND_CANCEL);
    EXPECT_EQ(Current(), s) << "player 2's back does not leave the screen";
    // Start on player 1's own pad confirms player 1 and joins nobody.
    PressOn(0, PAD_BUTTON_START);
    EXPECT_EQ(s->devices[1], PlayerSelectScreen::NO_DEVICE);
    // Nobody else has joined, so player 1's confirmation is enough to move on to the race within
    // the next steps.
    EXPECT_TRUE(s->players[0].bReady);
    Steps(2);
    EXPECT_EQ(Current(), system->FindChild("MultiplayerRaceScreen"));
    EXPECT_EQ(gb.gameMode, 0) << "one player";
}

TEST_F(PlayerSelect, TurnsWhileAChangeSlidesAreIgnoredButConfirmingIsNot) {
    Open(screenId);
    PlayerSelectScreen* s = Screen();
    Join(); // so that player 1's confirmation does not move on
    PressOn(0, PAD_BUTTON_RIGHT);
    // Right counts down: from 0 it goes to -1, which wraps to 2 with three models. The stored
    // choice changes at once, while the model shown follows when the slide ends.
    EXPECT_EQ(gb.playerChoice[0], 2) << "right from the first wraps to the last";
    EXPECT_TRUE(s->players[0].bSwitching);
    PressOn(0, PAD_BUTTON_LEFT);
    // Had this turn been taken, left would have counted up from 2 and wrapped to 0.
    EXPECT_EQ(gb.playerChoice[0], 2) << "ignored while sliding";
    PressOn(0, PAD_BUTTON_A);
    EXPECT_TRUE(s->players[0].bReady);
    Steps(4);
    EXPECT_FALSE(s->players[0].bSwitching);
    // The slide is over, so the shown choice has caught up with the stored one and the name has
    // become 70 + 2.
    EXPECT_EQ(s->players[0].shownChoice, 2);
    EXPECT_FALSE(s->players[0].models[0]->bVisible) << "the old model goes at the end";
    EXPECT_TRUE(s->players[0].models[2]->bVisible);
    EXPECT_EQ(s->players[0].nameText->stringId, 72);
    PressOn(0, PAD_BUTTON_LEFT);
    // The slide has ended by now, so it is the confirmation alone that blocks this turn.
    EXPECT_EQ(gb.playerChoice[0], 2) << "a ready player does not turn";
}

TEST_F(PlayerSelect, WithOneModelATurnSlidesItOutAndInInAThirdOfASecond) {
    Open(screenId, 1);
    PlayerSelectScreen* s = Screen();
    Join();
    PressOn(0, PAD_BUTTON_LEFT);
    PlayerPanel& p = s->players[0];
    // A single model wraps onto itself and the choice stays 0, so the turn can be seen only in the
    // slide: the model is partly faded and off its place.
    EXPECT_EQ(gb.playerChoice[0], 0);
    EXPECT_TRUE(p.bSwitching);
    EXPECT_GT(p.slide, 0.0f);
    EXPECT_LT(p.models[0]->attributes.colour.w, 1.0f);
    EXPECT_NE(p.models[0]->attributes.position.x, 0.0f);
    Steps(3);
    EXPECT_FALSE(p.bSwitching);
    EXPECT_TRUE(p.models[0]->bVisible);
    // Full opacity and the exact resting place must be restored, because the model that slid out
    // is the same one that has come in.
    EXPECT_EQ(p.models[0]->attributes.colour.w, 1.0f);
    EXPECT_EQ(p.models[0]->attributes.position.x, 0.0f);
}

// Back undoes one thing at a time: the first press clears the confirmation and stays, the second
// leaves. Leaving also restores the one-player settings although player 2 had joined.
TEST_F(PlayerSelect, BackOnAReadyPlayer1OnlyCancelsThenLeaves) {
    Open(screenId);
    PlayerSelectScreen* s = Screen();
    Join();
    PressOn(0, PAD_BUTTON_A);
    ASSERT_TRUE(s->players[0].bReady);
    PressOn(0, PAD_BUTTON_B);
    EXPECT_FALSE(s->players[0].bReady);
    EXPECT_EQ(Current(), s);
    EXPECT_EQ(Sounds().back(), PlayerSelectScreen::SOUND_CANCEL);
    PressOn(0, PAD_BUTTON_B);
    Steps(2);
    EXPECT_EQ(Current(), system->FindChild("Menu"));
    EXPECT_EQ(gb.gameMode, 4) << "the main one-player game again";
    EXPECT_EQ(gb.numPlayers, 1);
}

TEST_F(PlayerSelect, BothConfirmingMovesOnInTheTwoPlayerMode) {
    Open(screenId);
    Join();
    // Player 2 confirms first, to show that the order does not matter and that one confirmation
    // out of two is not enough.
    PressOn(1, PAD_BUTTON_A);
    EXPECT_EQ(Current(), Screen()) << "player 1 has not confirmed";
    PressOn(0, PAD_BUTTON_A);
    Steps(2);
    EXPECT_EQ(Current(), system->FindChild("MultiplayerRaceScreen"));
    EXPECT_EQ(gb.gameMode, 1);
}

TEST_F(PlayerSelect, TheControlConfigurationVisitKeepsConfirmations) {
    Open(screenId);
    PlayerSelectScreen* s = Screen();
    Join();
    PressOn(0, PAD_BUTTON_A);
    // The configuration screen must have been found by its id before Y can lead to it.
    ASSERT_TRUE(s->configScreen);
    PressOn(0, PAD_BUTTON_Y);
    Steps(2);
    ControlConfigScreen* config = (ControlConfigScreen*)system->FindChild("ControlConfig");
    ASSERT_EQ(Current(), config);
    EXPECT_EQ(config->configMode, 1) << "carts of player 1";
    // The visit is made with the two-player mode and count already set, as both players are in at
    // this point.
    EXPECT_EQ(gb.gameMode, 1);
    EXPECT_EQ(gb.numPlayers, 2);
    // Returning from the configuration has to bring back the screen as it was left: player 1
    // confirmed and player 2 joined.
    system->PopScreen();
    Steps(2);
    ASSERT_EQ(Current(), s);
    EXPECT_TRUE(s->players[0].bReady);
    EXPECT_EQ(s->devices[1], 1) << "player 2 stays in";
    // Any other return clears them.
    system->PushScreen("MultiplayerRaceScreen");
    Steps(2);
    system->PopScreen();
    Steps(2);
    EXPECT_FALSE(s->players[0].bReady);
}

TEST_F(PlayerSelect, AOnePlayerBattleGivesPlayer2ARandomPlane) {
    screenId = "MultiplayerDadadaSelect";
    Open(screenId);
    PressOn(0, PAD_BUTTON_RIGHT);
    Steps(4);
    PressOn(0, PAD_BUTTON_A);
    Steps(2);
    EXPECT_EQ(Current(), system->FindChild("MultiplayerDadadaBattleScreen"));
    EXPECT_EQ(gb.gameMode, 0);
    // The plane is drawn at random, so the test checks the range 0 to 2 and then that the stored
    // model name belongs to the number drawn.
    EXPECT_GE(gb.playerChoice[1], 0);
    EXPECT_LT(gb.playerChoice[1], 3);
    EXPECT_STREQ(gb.planeModelNames[0], "V038_Plane2");
    EXPECT_EQ(std::string(gb.planeModelNames[1]), "V038_Plane" + std::to_string(gb.playerChoice[1]));
}

TEST_F(PlayerSelect, TurntablesWithoutModelsNeitherTurnNorDrawAPlane) {
    // Step takes the current choice, the direction and the number of models. A count of 0 gives 0
    // and must not reach a division. Otherwise the result wraps at both ends: 0 - 1 of 3 is 2, and
    // 2 + 1 of 3 is 0.
    EXPECT_EQ(PlayerSelectScreen::Step(0, -1, 0), 0);
    EXPECT_EQ(PlayerSelectScreen::Step(0, -1, 3), 2);
    EXPECT_EQ(PlayerSelectScreen::Step(2, +1, 3), 0);
    EXPECT_EQ(PlayerSelectScreen::Step(0, +1, 1), 0);
    gb.playerChoice[0] = gb.playerChoice[1] = 5; // kept from larger data
    screenId = "MultiplayerDadadaSelect";
    // Built and pushed by hand instead of through Open, so that the outdated choice can be set
    // again between the two.
    Build(Screens(0).c_str(), "Menu");
    gb.playerChoice[0] = 5;
    system->PushScreen(screenId);
    Steps(3);
    PressOn(0, PAD_BUTTON_RIGHT);
    EXPECT_EQ(gb.playerChoice[0], 0);
    EXPECT_FALSE(Screen()->players[0].bSwitching);
    PressOn(0, PAD_BUTTON_A);
    Steps(2);
    // Player 2 started with 5 as well. The random choice among no planes has to end at 0 and not
    // keep that number.
    EXPECT_EQ(gb.playerChoice[1], 0);
}

TEST_F(PlayerSelect, AStoredChoicePastTheModelsIsClampedOnAReturn) {
    Open(screenId);
    Join();
    PressOn(0, PAD_BUTTON_A);
    PressOn(1, PAD_BUTTON_A);
    Steps(2);
    ASSERT_EQ(Current(), system->FindChild("MultiplayerRaceScreen"));
    // Changed while another screen is on top, so the check must happen on the return and not just
    // at the first entry.
    gb.playerChoice[0] = 17;
    system->PopScreen();
    Steps(2);
    // With three models, 17 falls back to the first one and not to the nearest valid choice, 2.
    // The shown model has to follow, or the panel would differ from the stored choice.
    EXPECT_EQ(gb.playerChoice[0], 0);
    EXPECT_EQ(Screen()->players[0].shownChoice, 0);
    EXPECT_TRUE(Screen()->players[0].models[0]->bVisible);
}

} // namespace
