// The legal notice's timing, the title's START (first pad only, once the
// logo is in), its fade to the attract video and the restart a button
// gives, the logo's pop-in, and where the eyes may sit.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "game/menus/MenusFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/support/Pads.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/UIGroups.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/frontend/TitleScreens.h"

namespace {

class Title : public MenusTest {
protected:
    UIScreen* Current() const { return FrontEnd_GetSystem()->GetCurrentScreen(); }
    TitleScreen* TheTitle() const { return ui_cast<TitleScreen*>(FindInFrontEnd("Title")); }
    // The second, empty frame releases the button and gives a requested screen change time to
    // happen. Frame counts in the tests include both.
    void Press(int port, u16 buttons) {
        PadState p;
        p.buttons = buttons;
        Frame(FrontEnd_Update, port, &p);
        Frame(FrontEnd_Update);
    }
    // From entry until the title takes START.
    int FramesUntilReady() {
        // Gives the number of frames run, the ready one included, or -1 after 100 frames, so a
        // title that never becomes ready fails a check and does not hang.
        for (int frame = 1; frame <= 100; frame++) {
            Frame(FrontEnd_Update);
            if (TheTitle()->bReady) {
                return frame;
            }
        }
        return -1;
    }
};

TEST_F(Title, TheNoticeFadesInHoldsAndFadesOutThenChangesToThePublisherVideoAfterFiveSeconds) {
    // A step of 0.1 s would be too coarse for the fade, which takes 15 frames at 60 a second: one
    // frame in, the brightness is 1/15.
    gUpdateTimeDelta = 1.0f / 60.0f;
    EnterFrontEnd(FRONTEND_POWER_ON);
    Frame(FrontEnd_Update);
    CopyrightScreen* notice = ui_cast<CopyrightScreen*>(Current());
    ASSERT_TRUE(notice);
    EXPECT_NEAR(notice->attributes.colour.x, 1.0f / 15.0f, 1e-4f) << "the first frame of the fade in";
    EXPECT_EQ(notice->attributes.colour.w, 1.0f);
    int frames = 1;
    // Stays at -1 if the notice goes before frame 150, which makes the check for white fail in
    // that case too.
    float held = -1.0f;
    // The limit of 400 frames ends the loop even if the screen never changes.
    while (Current() == notice && frames < 400) {
        Frame(FrontEnd_Update);
        frames++;
        // Frame 150 is 2.5 s in, half way through the five seconds and well clear of both fades.
        if (frames == 150) {
            held = notice->attributes.colour.x;
        }
    }
    EXPECT_EQ(held, 1.0f) << "white while held";
    ASSERT_STREQ(Current()->id, "PublisherVideo");
    // 5.0 s of states, the frame that asks for the change and the one
    // that makes it.
    EXPECT_GE(frames, 301);
    // Five seconds are 300 frames; one to three more allow for the request, the change and
    // rounding in the summed time steps.
    EXPECT_LE(frames, 303);
    EXPECT_NEAR(notice->attributes.colour.x, 0.0f, 1e-6f) << "faded out";
}

TEST_F(Title, StartWorksOnlyOnTheFirstPadAndOnlyOnceTheLogoIsIn) {
    EnterFrontEnd(FRONTEND_ENTERED);
    Frame(FrontEnd_Update);
    TitleScreen* title = TheTitle();
    ASSERT_EQ(Current(), title);
    ASSERT_TRUE(title->logo && title->logo->logoImage && title->logo->subtitle);
    EXPECT_EQ(title->logo->logoImage->attributes.scale, 0.15f) << "the pop-in's first frame";
    EXPECT_FALSE(title->eyes[0]->bVisible);
    EXPECT_STREQ(title->logo->logoImage->textureName, "Zu3_Logo_TopEN");
    EXPECT_STREQ(title->logo->subtitle->textureName, "Zu3_Logo_BotEN");

    Press(0, PAD_BUTTON_START); // popping in
    EXPECT_EQ(Current(), title);
    EXPECT_TRUE(Sounds().empty());
    // Three frames have already gone by: the one after entering and the two of the early START
    // press.
    const int ready = FramesUntilReady() + 3;
    // 0.73 s of growth, the settle to 1 and the subtitle's 2 s fade.
    EXPECT_GE(ready, 27);
    // In steps of 0.1 s the growth and the fade need about 2.73 s, so 28 frames or so, with a
    // little room for the settle and the changes of state.
    EXPECT_LE(ready, 31);
    for (BlinkingEyeImage* e : title->eyes) {
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->bVisible);
    }
    // The title is ready by now, so the pad number is the only thing that can make this START
    // fail.
    Press(1, PAD_BUTTON_START);
    EXPECT_EQ(Current(), title) << "the second pad";
    EXPECT_TRUE(Sounds().empty());
    Press(0, PAD_BUTTON_START);
    EXPECT_STREQ(Current()->id, "MainMenu");
    EXPECT_EQ(Sounds(), std::vector<int>{UISOUND_SELECT});
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Title", "MainMenu"}));
}

TEST_F(Title, PressStartBlinksOnceASecond) {
    EnterFrontEnd(FRONTEND_ENTERED);
    FramesUntilReady();
    UIObject* prompt = TheTitle()->pressStart;
    ASSERT_TRUE(prompt);
    std::vector<int> shown;
    for (int i = 0; i < 40; i++) {
        Frame(FrontEnd_Update);
        shown.push_back(prompt->bVisible);
    }
    int toggles = 0;
    // Counts changes between neighbouring frames, so it does not matter whether the prompt starts
    // out shown or hidden. Forty frames are 4 s, hence four changes.
    for (size_t i = 1; i < shown.size(); i++) {
        toggles += shown[i] != shown[i - 1];
    }
    EXPECT_EQ(toggles, 4) << "four seconds, one change a second";
}

TEST_F(Title, AfterThirtySecondsItFadesToTheAttractVideoAndAButtonDuringTheFadeRestartsIt) {
    EnterFrontEnd(FRONTEND_ENTERED);
    TitleScreen* title = TheTitle();
    // 295 frames are 29.5 s, just short of the limit. The ten after them lead to 30.5 s, the
    // middle of a fade that lasts one second.
    Frames(FrontEnd_Update, 295);
    EXPECT_EQ(title->attributes.colour.x, 1.0f) << "no fade before 30 s";
    Frames(FrontEnd_Update, 10);
    // The tolerance is a little over one frame's share of the fade, 0.1, so being one frame early
    // or late still passes.
    EXPECT_NEAR(title->attributes.colour.x, 0.5f, 0.11f) << "half way through the fade";
    Press(0, PAD_BUTTON_A);
    Frame(FrontEnd_Update);
    EXPECT_EQ(Current(), title);
    EXPECT_EQ(title->attributes.colour.x, 1.0f) << "full brightness again";
    EXPECT_LT(title->idleTimer, 1.0f);
    EXPECT_FALSE(title->bReady) << "the pop-in starts again";
    EXPECT_LT(title->logo->logoImage->attributes.scale, 1.0f);

    // 31.5 s cover the 30 s of waiting and the one second of fading, with a few frames left for
    // the change of screen. Counting starts anew, since the press reset the idle timer.
    Frames(FrontEnd_Update, 315);
    ASSERT_STREQ(Current()->id, "GamePlay1Video");
    EXPECT_EQ(title->videoCounter, 1);
}

TEST_F(Title, BackingOutOfTheMainMenuShowsTheLogoAndEyesAtOnce) {
    EnterFrontEnd(FRONTEND_MAIN_MENU);
    Frame(FrontEnd_Update);
    // The menu was entered directly, so the title has not yet played its pop-in when the pop
    // uncovers it. It must be ready all the same.
    FrontEnd_GetSystem()->PopScreen();
    Frames(FrontEnd_Update, 2);
    TitleScreen* title = TheTitle();
    ASSERT_EQ(Current(), title);
    EXPECT_TRUE(title->bReady);
    EXPECT_EQ(title->logo->logoImage->attributes.scale, 1.0f);
    EXPECT_EQ(title->logo->subtitle->attributes.colour.w, 1.0f);
    EXPECT_TRUE(title->eyes[4]->bVisible);
}

// ------------------------------------------------------------------ eyes

bool Inside(float x, float y, float cx, float cy, float half) {
    // The bounds are strict, so a point exactly on the edge is outside. half is half the side of
    // the square around (cx, cy).
    return x > cx - half && x < cx + half && y > cy - half && y < cy + half;
}

TEST_F(Title, EyesAreNeverPlacedOnTheLogoNorOnAnotherPair) {
    EnterFrontEnd(FRONTEND_ENTERED);
    TitleScreen* title = TheTitle();
    BlinkingEyeImage** eyes = title->eyes;
    // Places every pair once before anything is compared, so that no pair is tested against one
    // that has not been placed. Each must also know its own index, or it would collide with
    // itself.
    for (int i = 0; i < TitleScreen::EYES; i++) {
        ASSERT_TRUE(eyes[i]);
        EXPECT_EQ(eyes[i]->ownIndex, i);
        eyes[i]->SendMessage(UIMSG_SHOW);
    }
    // A fixed seed makes the thousand placements the same on every run, so a failure can be
    // repeated.
    QERand_SetSeed(1234);
    for (int n = 0; n < 1000; n++) {
        BlinkingEyeImage* e = eyes[n % TitleScreen::EYES];
        // Read before SHOW, which can give the pair a new scale: the corners are tested with the
        // size it had when it was asked to move.
        const float h = e->attributes.width * e->attributes.scale;
        e->SendMessage(UIMSG_SHOW);
        const float x = e->attributes.position.x, y = e->attributes.position.y;
        // Only the position itself is held against the logo's area, 100 to 540 across and 100 to
        // 412 down. The corners are not.
        ASSERT_FALSE(x > 100 && x < 540 && y > 100 && y < 412) << n << ": on the logo at " << x << ", " << y;
        for (int j = 0; j < TitleScreen::EYES; j++) {
            BlinkingEyeImage* o = eyes[j];
            if (o == e) {
                continue;
            }
            const float s = o->attributes.width * o->attributes.scale;
            const float ox = o->attributes.position.x, oy = o->attributes.position.y;
            ASSERT_FALSE(Inside(x, y, ox, oy, s)) << n;
            // The four corners lie h away from the position on both axes. With s = 50, a pair at x
            // = 40 rules out corners between -10 and 90 that are as near in y.
            for (float dx : {-h, h}) {
                for (float dy : {-h, h}) {
                    ASSERT_FALSE(Inside(x + dx, y + dy, ox, oy, s)) << n << ": a corner on another pair";
                }
            }
        }
        EXPECT_GE(e->blinksBeforeMove, 1);
        EXPECT_LE(e->blinksBeforeMove, 3);
        EXPECT_GE(e->attributes.scale, 0.8f);
        EXPECT_LE(e->attributes.scale, 1.5f);
    }
}

TEST_F(Title, WithNoFreePlaceTheEyesTakeTheirLastTryAndAMissingPairTakesNoRoom) {
    EnterFrontEnd(FRONTEND_ENTERED);
    BlinkingEyeImage** eyes = TheTitle()->eyes;
    // With width 2000 and scale 1 the pair blocks 2000 units to each side, so every try of eyes[0]
    // is refused and the search must end by itself.
    eyes[1]->attributes.width = 2000.0f; // covers the whole screen
    eyes[1]->attributes.scale = 1.0f;
    QERand_SetSeed(7);
    eyes[0]->SendMessage(UIMSG_SHOW);
    EXPECT_TRUE(eyes[0]->BlinkingEyeIsNear()) << "the place of the last try";
    // Even a refused place lies within the range the tries are drawn from, 44 units beyond a 640
    // wide screen on either side.
    EXPECT_GE(eyes[0]->attributes.position.x, -44.0f);
    EXPECT_LE(eyes[0]->attributes.position.x, 684.0f);

    // A null sibling has to be skipped. With the huge pair gone from the list there is room again,
    // and the next placement is a free one.
    eyes[0]->siblings[1] = nullptr;
    eyes[0]->SendMessage(UIMSG_SHOW);
    EXPECT_FALSE(eyes[0]->BlinkingEyeIsNear());
}

TEST_F(Title, EyesOpenHoldAndCloseThenMoveAfterTheirBlinks) {
    EnterFrontEnd(FRONTEND_ENTERED);
    BlinkingEyeImage* e = TheTitle()->eyes[2];
    QERand_SetSeed(99);
    e->SendMessage(UIMSG_SHOW);
    const float startX = e->attributes.position.x;
    gUpdateTimeDelta = 0.01f;
    bool bOpened = false;
    // Ends on the very update that moves the pair, so the checks after it see the state right
    // after the move. 20000 steps of 0.01 s allow 200 s for that.
    for (int frame = 0; frame < 20000 && e->attributes.position.x == startX; frame++) {
        e->Update();
        // Remembers whether the lid was ever fully open, as by the end of the loop it is shut
        // again.
        bOpened |= e->lids[0].opening == e->lids[0].maxOpening;
        ASSERT_GE(e->lids[1].opening, 0.0f);
        ASSERT_LE(e->lids[1].opening, e->lids[1].maxOpening);
    }
    EXPECT_NE(e->attributes.position.x, startX) << "moved";
    EXPECT_TRUE(bOpened);
    EXPECT_EQ(e->blinkCount, 0) << "counting again at its new place";
    EXPECT_EQ(e->lids[0].opening, 0.0f) << "opening from shut";
}

} // namespace
