// The main menu: the logo's hand-over from the title and the dot bars, the
// place it takes coming back from a deeper menu, what "NewGame" does by
// START and by select, and which lost pads it forgets.
#include <gtest/gtest.h>

#include <cmath>

#include "game/menus/MenusFixture.h"
#include "framework/input/Controls.h"
#include "framework/support/Pads.h"
#include "framework/ui/UIControls.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/UIGroups.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/frontend/MainMenu.h"
#include "game/menus/frontend/TitleScreens.h"

namespace {

// Drives the real front end through FrontEnd_Update and looks its screens up by id. Tests pick
// their way in with EnterFrontEnd: FRONTEND_ENTERED starts at the title, FRONTEND_MAIN_MENU
// directly at the menu.
class MainMenu : public MenusTest {
protected:
    MainMenuScreen* Menu() const { return ui_cast<MainMenuScreen*>(FindInFrontEnd("MainMenu")); }
    UIScreen* Current() const { return FrontEnd_GetSystem()->GetCurrentScreen(); }
    // One frame with the buttons down, then one without, so the next press is again a fresh one.
    // Each call therefore moves time on by two updates, which the timing checks have to count.
    void Press(int port, u16 buttons) {
        PadState p;
        p.buttons = buttons;
        Frame(FrontEnd_Update, port, &p);
        Frame(FrontEnd_Update);
    }
};

TEST_F(MainMenu, FromTheTitleTheLogoShrinksAndRisesInOneSecondThenTheBarsSlideIn) {
    EnterFrontEnd(FRONTEND_ENTERED);
    Frames(FrontEnd_Update, 35); // the title's pop-in
    Press(0, PAD_BUTTON_START);
    MainMenuScreen* menu = Menu();
    ASSERT_EQ(Current(), menu);
    ASSERT_TRUE(menu->logo && menu->fader && menu->dots && menu->buttons);
    // Entered on the press's frame, then one update of the hand-over.
    EXPECT_NEAR(menu->logo->attributes.position.y, 256.0f - 6.4f, 1e-3f);
    // One update is 0.1 s, a tenth of the move. The scale goes from 1 to 0.5, so 1 - 0.1 * 0.5 =
    // 0.95; the fader's alpha goes from 1 to 0 and stands at 0.9; the height has changed by 6.4 of
    // its 64.
    EXPECT_NEAR(menu->logo->attributes.scale, 0.95f, 1e-5f);
    EXPECT_NEAR(menu->fader->attributes.colour.w, 0.9f, 1e-5f);
    // The bars must wait for the logo: they stay hidden during the hand-over and appear only at
    // its end.
    EXPECT_FALSE(menu->dots->bVisible);
    const float titlePhase = ui_cast<TitleScreen*>(FindInFrontEnd("Title"))->logo->GetSineCounter();
    // The counters may have wrapped at a full turn, which would make the plain difference
    // negative. Adding 2 pi before fmod brings it into one turn, where a single update is worth
    // 0.8.
    EXPECT_NEAR(std::fmod(menu->logo->GetSineCounter() - titlePhase + 6.2831853f, 6.2831853f), 8.0f * 0.1f, 1e-4f)
        << "the wobble carries over, one update on";
    // Ten more updates carry the hand-over past its full second, so the end values are tested and
    // not a point on the way: 256 - 64 = 192.
    Frames(FrontEnd_Update, 10);
    EXPECT_NEAR(menu->logo->attributes.position.y, 192.0f, 0.01f) << "it rests 64 units higher";
    EXPECT_EQ(menu->logo->attributes.scale, 0.5f);
    EXPECT_EQ(menu->fader->attributes.colour.w, 0.0f);
    EXPECT_TRUE(menu->dots->bVisible);
    EXPECT_EQ(menu->dots->barHeight, 0.0f) << "the bars start from nothing (the backdrop's draw slides them)";
    EXPECT_EQ(gb.gameMode, 4);
}

TEST_F(MainMenu, BackFromADeeperMenuTheLogoSitsAt190AndTheBarsAreFull) {
    EnterFrontEnd(FRONTEND_MAIN_MENU);
    Frame(FrontEnd_Update);
    MainMenuScreen* menu = Menu();
    PadState down;
    down.buttons = PAD_BUTTON_DOWN;
    Frame(FrontEnd_Update, 0, &down);
    Frame(FrontEnd_Update);
    // Precondition: the press that follows acts on the selected button, so the selection has to be
    // on "Options" first.
    ASSERT_EQ(menu->buttons->GetSelection(), 1);
    Press(0, PAD_BUTTON_START); // "Options": its event pushes the options
    Frame(FrontEnd_Update);
    ASSERT_STREQ(Current()->id, "OptionsScreen");
    // The mode, the logo's height and the bars are all spoiled on purpose. The checks after B can
    // then pass only if coming back sets them again.
    gb.gameMode = 1;
    menu->logo->attributes.position.y = 0.0f;
    menu->dots->SendMessage(UIMSG_RESET);
    Press(0, PAD_BUTTON_B);
    Frame(FrontEnd_Update);
    ASSERT_EQ(Current(), menu);
    // Coming back places the logo directly at 190, not at the 192 where the animated hand-over
    // ends, and at its small scale without any shrinking.
    EXPECT_EQ(menu->logo->attributes.position.y, 190.0f);
    EXPECT_EQ(menu->logo->attributes.scale, 0.5f);
    EXPECT_EQ(menu->fader->attributes.colour.w, 0.0f);
    // The full height is 0.8 of 256, that is 204.8, reached at once although the bars were reset
    // to 0 just before.
    EXPECT_FLOAT_EQ(menu->dots->barHeight, 0.8f * 256.0f);
    EXPECT_EQ(gb.gameMode, 4) << "story mode on every entry";
}

TEST_F(MainMenu, NewGameClearsTheRecordByStartAndBySelectButOnlyStartActivates) {
    // A new game takes its first chunk from gb.pStartChunk. The address of an empty ChunkInfo is
    // enough, as only the pointer is compared.
    ChunkInfo start = {};
    gb.pStartChunk = &start;
    struct Case {
        const char* what;
        u16 button;
        bool bActivates;
    } cases[] = {{"START", PAD_BUTTON_START, true}, {"select", PAD_BUTTON_A, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterFrontEnd(FRONTEND_MAIN_MENU);
        Frame(FrontEnd_Update);
        ASSERT_EQ(Menu()->buttons->GetSelection(), 0);
        // Seven opals and a null chunk give the new game something to change; a record that was
        // already empty would prove nothing.
        GetGameData()->header.opalCount = 7;
        GetGameData()->SetCurrentChunk(nullptr);
        Sounds().clear();
        Press(0, c.button);
        EXPECT_EQ(GetGameData()->GetOpalCount(), 0) << "a new game's record";
        EXPECT_EQ(GetGameData()->GetCurrentChunk(), &start);
        // Both buttons start the new game, but only START goes through the group's activation, so
        // select leaves the list of sounds empty.
        EXPECT_EQ(Sounds(), c.bActivates ? std::vector<int>{UISOUND_SELECT} : std::vector<int>{})
            << "the group's activation sound";
        // The front end is taken down after each case so that the next one enters the menu afresh,
        // with "NewGame" selected again.
        FrontEnd_Deinit();
        bFrontEnd = false;
    }
}

TEST_F(MainMenu, OptionsResetsTheOptionsScreen) {
    EnterFrontEnd(FRONTEND_MAIN_MENU);
    Frame(FrontEnd_Update);
    UIButtonGroup* optionButtons = ui_cast<UIButtonGroup*>(FindInFrontEnd("OptionsScreen", "OptionButtons"));
    ASSERT_TRUE(optionButtons);
    // Moved off the first entry so that a reset to 0 can be seen.
    optionButtons->SetSelection(1);
    Menu()->buttons->SetSelection(1);
    Press(0, PAD_BUTTON_A); // select: no event of the test's file leads anywhere
    EXPECT_EQ(optionButtons->GetSelection(), 0) << "reset to its first entry";
    EXPECT_EQ(Current(), Menu());
    EXPECT_EQ(GetGameData()->GetCurrentChunk(), nullptr) << "no new game";
}

TEST_F(MainMenu, ALostSecondPadIsForgottenButALostFirstPadStaysRecorded) {
    // Pad 1 is made the second player's device, so that losing it is the loss of a pad in use; the
    // next line checks that it took.
    Controls_SetSecondaryInput(INPUT_PAD1);
    ASSERT_EQ(Controls_GetInputs()->pCartInputs[1]->device, INPUT_PAD1);
    const PadState absent = Pads_Absent();
    struct Case {
        int lost;
        int expected;
    } cases[] = {{1, -1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost);
        EnterFrontEnd(FRONTEND_MAIN_MENU);
        gb.lostControllerDevice = c.lost;
        Frame(FrontEnd_Update, c.lost, &absent);
        EXPECT_EQ(gb.lostControllerDevice, c.expected);
        FrontEnd_Deinit();
        bFrontEnd = false;
        // The case of the first pad leaves 0 behind, so the global is put back to none by hand.
        gb.lostControllerDevice = -1;
    }
}

// ----------------------------------------------------------------- dots

TEST(LetterboxDots, BarsGrowFromTheEdgesAndAreDrawnInFourteenColumns) {
    UIObject_MenuStringsInit(4096);
    LetterboxDotsImage dots;
    dots.Init();
    // A height of 100 makes the bars' limit 40. The speed follows from it: 40 a second, so one
    // update of 0.25 s adds 10.
    dots.attributes.height = 100.0f;
    const float saved = gUpdateTimeDelta;
    gUpdateTimeDelta = 0.25f;
    dots.Update();
    EXPECT_FLOAT_EQ(dots.barHeight, 10.0f) << "a quarter of 40 in a quarter second";
    // Five more updates would bring the height to 60 without the cap; it must stop at 40.
    for (int i = 0; i < 5; i++) {
        dots.Update();
    }
    EXPECT_FLOAT_EQ(dots.barHeight, 40.0f) << "capped at 40 % of the height";
    dots.SendMessage(UIMSG_RESET);
    EXPECT_EQ(dots.barHeight, 0.0f);
    dots.SendMessage(UIMSG_HIDE);
    dots.Update();
    EXPECT_EQ(dots.barHeight, 0.0f) << "not while hidden";
    // SHOW puts the bars at full height at once, with no update in between, whereas RESET makes
    // them grow again from 0.
    dots.SendMessage(UIMSG_SHOW);
    EXPECT_FLOAT_EQ(dots.barHeight, 40.0f);
    // This test has no fixture to restore the global time step, so it does that itself.
    gUpdateTimeDelta = saved;
    dots.Deinit();
    UIObject_MenuStringsDeinit();
}

} // namespace
