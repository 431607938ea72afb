// The credits: where the lines start and which are drawn, the end of a
// missing file, the wall's segments turning over, and the prop that pauses
// the game for them and tells the level how it ended.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/menus/OptionsFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/files/Translation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/menus/frontend/Credits.h"
#include "game/menus/pause/PauseMenu.h"

namespace {

// Two of the five wall containers are in use at a time and the others wait as spares. The logo's
// height of 100 enters the layout sums below, and its id is what a credits file names under
// [Image]. "Elsewhere" gives the credits a screen to pop back to.
const char kCreditsUi[] = R"(credits {
    CreditsScreen {
        id = Scr_Credits
        UIContainer {
            id = Cntr_WallSegment00
        }
        UIContainer {
            id = Cntr_WallSegment01
        }
        UIContainer {
            id = Cntr_WallSegment02
        }
        UIContainer {
            id = Cntr_WallSegment03
        }
        UIContainer {
            id = Cntr_WallSegment04
        }
        UIContainer {
            id = Images
            UIImage {
                id = Logo
                height = 100
            }
        }
        UIContainer {
            id = HelpPrompt
            UIText {
                id = Back
                text = "literal"
            }
        }
    }
    UIScreen {
        id = Elsewhere
    }
}
)";

struct Line {
    std::string text;
    float y;
    float scale;
};

// Takes the layout's lines in place of the real drawing. The text is copied, so the result does
// not depend on how long the page keeps its buffer.
void Collect(void* user, const char* text, float y, float scale) {
    ((std::vector<Line>*)user)->push_back({text, y, scale});
}

class CreditsTest : public OptionsTest {
protected:
    // The file name carries the language code, so this serves the list for English. Tests that
    // want lines call it before Build; one that does not call it runs with the file missing.
    void ServeCredits(const std::string& text) {
        UIDisc_Serve(std::string("credits") + Translation_GetLanguageCode(TRANSLATION_ENGLISH) + ".ini", text);
    }
    CreditsScreen* Page() const { return Screen<CreditsScreen>("Scr_Credits"); }
    // Sets the scroll and runs the layout directly, without a frame, so no time passes and
    // positions come out exact. pY receives the position below the last line, and pbEnd whether
    // the end was reached.
    std::vector<Line> Drawn(float scroll, bool* pbEnd = nullptr, float* pY = nullptr) {
        Page()->scroll = scroll;
        std::vector<Line> lines;
        const float y = Page()->Layout(Collect, &lines, nullptr, pbEnd);
        if (pY) {
            *pY = y;
        }
        return lines;
    }
    // Static, to fit the plain function pointer that Frame takes. Drawing along with the update
    // makes a timed test run the page's Draw as often as its Update.
    static void UpdateAndDraw() {
        pSystem->Update();
        RenderContext ctx;
        pSystem->Draw(ctx);
    }
    // Over "Elsewhere", so that the credits can pop.
    void Show() {
        Open("Elsewhere");
        pSystem->PushScreen("Scr_Credits");
        Frame(Step);
    }
};

TEST_F(CreditsTest, TheLinesStartAtTheBottomAndOnlyThoseInsideTheBandAreDrawnThoughAllTakeTheirRoom) {
    ServeCredits(R"([Heading]
"The Team" =
[Person]
"Ann" =
"Bo" =
@P2 "Only elsewhere" =
[Image]
Logo
[Title]
"Thanks" =
)");
    ASSERT_TRUE(Build(kCreditsUi));
    EXPECT_TRUE(Drawn(0.0f).empty()) << "the first line starts at 582, below the band";
    // The heading starts at 582, so a scroll of 40 puts it at 542, while "Ann" is still too low to
    // be drawn.
    std::vector<Line> lines = Drawn(40.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "The Team");
    EXPECT_FLOAT_EQ(lines[0].y, 542.0f);
    EXPECT_FLOAT_EQ(lines[0].scale, 1.5f);

    // Scrolled so that the heading sits at -40: not drawn, but "Ann" is
    // still 51 further down, "Bo" 34 after it; the picture takes 70 + 100.
    bool bEnd = false;
    float y = 0.0f;
    // 582 - 622 = -40 for the heading, which takes 34 * 1.5 = 51 and leaves "Ann" at 11 and "Bo"
    // at 45. The masked line takes no room, or the picture could not sit at 79.
    lines = Drawn(622.0f, &bEnd, &y);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Ann");
    EXPECT_FLOAT_EQ(lines[0].y, 11.0f);
    EXPECT_FLOAT_EQ(lines[0].scale, 1.0f);
    EXPECT_EQ(lines[1].text, "Bo") << "a line masked for another platform is left out";
    EXPECT_FLOAT_EQ(lines[1].y, 45.0f);
    EXPECT_EQ(lines[2].text, "Thanks");
    // "Bo" ends at 45 + 34 = 79, the picture takes 170, and the title has 40 of its own above it:
    // 289.
    EXPECT_FLOAT_EQ(lines[2].y, 79.0f + 170.0f + 40.0f);
    EXPECT_FLOAT_EQ(lines[2].scale, 1.25f);
    EXPECT_TRUE(bEnd);
    // The returned position lies below the last line, so the title's height of 42.5 is added:
    // 331.5.
    EXPECT_FLOAT_EQ(y, 289.0f + 34.0f * 1.25f);
    EXPECT_FLOAT_EQ(Page()->images[0]->attributes.position.y, 79.0f) << "the picture placed at its turn";

    UIText* back = ui_cast<UIText*>(Page()->pHelpPrompt->FindChild("Back"));
    // The page replaces the prompt's literal from the screen file with a string id, and the
    // literal pointer is cleared.
    EXPECT_EQ(back->stringId, 55) << "outside play";
    EXPECT_EQ(back->text, nullptr);
}

// A picture header on the last line has no picture to place; the file ends
// by the same test as any other.
TEST_F(CreditsTest, AFileEndingWithAPictureHeaderEndsLikeAnyOther) {
    ServeCredits("[Person]\n\"Ann\" =\n[Image]\n");
    ASSERT_TRUE(Build(kCreditsUi));
    bool bEnd = false;
    float y = 0.0f;
    // "Ann" starts at 512 - 600 = -88, above the band, so nothing is drawn, but her 34 still
    // count: the end is at -54.
    EXPECT_EQ(Drawn(600.0f, &bEnd, &y).size(), 0u);
    EXPECT_TRUE(bEnd);
    EXPECT_FLOAT_EQ(y, 512.0f - 600.0f + 34.0f);
    EXPECT_FLOAT_EQ(Page()->images[0]->attributes.position.y, 0.0f) << "nothing placed";
}

TEST_F(CreditsTest, AMissingFileShowsOnlyTheWallAndThePageLeavesAfterThirteenPointEightSeconds) {
    ASSERT_TRUE(Build(kCreditsUi));
    Show();
    ASSERT_EQ(Top(), Page());
    // With frames of 0.1 s, these and the push make 138 frames, or 13.8 s, and the page must still
    // be up. Two more bring it to 14.0 s, by which time it must have popped.
    Frames(UpdateAndDraw, 137); // 13.8 s with the frame of the push
    EXPECT_EQ(Top(), Page());
    Frames(UpdateAndDraw, 2);
    EXPECT_EQ(Top(), Screen<UIScreen>("Elsewhere"));
}

TEST_F(CreditsTest, TheUpperSegmentLeavingMakesTheOneBelowUpperWithItsArtAndASpareComesIn) {
    ASSERT_TRUE(Build(kCreditsUi));
    CreditsScreen* page = Page();
    // 784.5 is half of the 1569 between segments, so the walls follow each other without a gap.
    EXPECT_FLOAT_EQ(page->segments[0].container->attributes.position.y, 784.5f);
    EXPECT_FLOAT_EQ(page->segments[1].container->attributes.position.y, 784.5f + 1569.0f);
    EXPECT_FLOAT_EQ(page->spareSegments[2]->attributes.position.y, 784.5f + 2.0f * 1569.0f);
    for (const CreditsScreen::WallSegment& s : page->segments) {
        for (Material* m : s.art) {
            bool bKnown = m == nullptr;
            for (int i = 0; i < CreditsScreen::ROCK_ART; i++) {
                bKnown = bKnown || m == page->rockArt[i];
            }
            EXPECT_TRUE(bKnown) << "rock art or nothing";
        }
    }
    Show();
    // Copies, not references: the page rewrites its segments when they turn over, and the old
    // state is needed for comparison.
    const CreditsScreen::WallSegment upper = page->segments[0];
    const CreditsScreen::WallSegment lower = page->segments[1];
    std::vector<UIContainer*> spares(page->spareSegments, page->spareSegments + CreditsScreen::SPARES);
    // From -783.5 a step of 4 leads to -787.5, past the -784.5 at which a segment has left.
    upper.container->attributes.position.y = -784.5f + 1.0f; // one more frame moves it 4 units up
    Frame(Step);
    EXPECT_EQ(page->segments[0].container, lower.container);
    for (int j = 0; j < CreditsScreen::SPOTS; j++) {
        EXPECT_EQ(page->segments[0].art[j], lower.art[j]) << "the art moves with its wall";
    }
    // Which spare comes in is not fixed, so the test looks for the slot where the old upper wall
    // ended up. Whatever that slot held before must now be the lower wall.
    int taken = -1;
    for (int i = 0; i < CreditsScreen::SPARES; i++) {
        if (page->spareSegments[i] == upper.container) {
            taken = i;
        }
    }
    ASSERT_GE(taken, 0) << "the old upper segment is a spare now";
    EXPECT_EQ(page->segments[1].container, spares[taken]);
    // Measured from the upper wall and not from a fixed place, so that the overshoot of a step
    // leaves no gap between the two.
    EXPECT_FLOAT_EQ(page->segments[1].container->attributes.position.y,
                    page->segments[0].container->attributes.position.y + 1569.0f);
}

// A prop that records what it is sent.
class Receiver : public QEProp {
public:
    void Message(QEMessage* msg) override { ids.push_back(msg->id); }
    std::vector<int> ids;
};

// Runs the credits through their prop and not through a system built by the test. Two receivers
// with ids 1 and 2 are registered with the prop resolver, which lets the prop's end events find
// them.
class CreditsPropTest : public CreditsTest {
protected:
    void SetUp() override {
        CreditsTest::SetUp();
        QESceneManager::PropResolver_Init();
        for (int i = 0; i < 2; i++) {
            receivers[i].id = i + 1;
            receivers[i].chunkIndex = -1;
            QESceneManager::PropResolver_Add(&receivers[i], "receiver");
        }
        // The pause state is global and has to start clear, because FunctionOn does nothing while
        // the game is paused.
        gb.bPaused = false;
        gb.pauseOwner = gb.prevPauseOwner = 0;
        gb.bPauseLocked = false;
        // Served ahead of Init, so that the prop's own system can load its screens from it.
        UIDisc_Serve("CreditsScreen.ui", kCreditsUi);
        prop.Init();
        // "FunctionOn" (268) to receiver 1 at the end, "FunctionOff" (267)
        // to receiver 2 at 100 percent.
        prop.onFinish.word0 = 268;
        prop.onFinish.word1 = 1;
        prop.on100Percent.word0 = 267;
        prop.on100Percent.word1 = 2;
    }
    void TearDown() override {
        prop.Deinit();
        gb.SetGamePaused(false, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
        // Cleared by hand as well, so a pause left by a test that stopped early does not reach the
        // next one.
        gb.bPaused = false;
        gb.pauseOwner = gb.prevPauseOwner = 0;
        QESceneManager::PropResolver_Deinit();
        CreditsTest::TearDown();
    }
    void FunctionOn() {
        QEMessage m = {CreditsProp::MSG_FUNCTION_ON};
        prop.Message(&m);
    }

    CreditsProp prop{}; // zeroed, as the creation table makes props
    Receiver receivers[2]{};
};

TEST_F(CreditsPropTest, FunctionOnPausesForTheCreditsAndTheirEndResumesAndSendsOneEvent) {
    ASSERT_NE(prop.pCreditsSystem, nullptr);
    FunctionOn();
    EXPECT_TRUE(gb.bPaused);
    EXPECT_EQ(gb.pauseOwner, (u32)CreditsProp::PAUSE_OWNER_CREDITS);
    // Stays true while a credits screen is up. Once the stack is empty it returns false, having
    // resumed the game and sent the end event.
    ASSERT_TRUE(UpdateCreditsUI());
    CreditsScreen* page = ui_cast<CreditsScreen*>(prop.pCreditsSystem->GetCurrentScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->id, std::string("Scr_Credits"));
    EXPECT_EQ(ui_cast<UIText*>(page->pHelpPrompt->FindChild("Back"))->stringId, 55);

    prop.pCreditsSystem->PopScreen(); // as its back event or its end does
    EXPECT_FALSE(UpdateCreditsUI());
    EXPECT_FALSE(gb.bPaused);
    EXPECT_EQ(receivers[0].ids, std::vector<int>{268}) << "onFinish below 100 percent";
    EXPECT_TRUE(receivers[1].ids.empty());

    // Called directly to check the choice alone: 100 goes to the second receiver, and the first
    // keeps the one message it had.
    prop.SendEndEvent(100);
    EXPECT_EQ(receivers[1].ids, std::vector<int>{267}) << "only on100Percent at exactly 100";
    EXPECT_EQ(receivers[0].ids.size(), 1u);
}

TEST_F(CreditsPropTest, FunctionOnWhileTheGameIsPausedStartsNothing) {
    // Held in a named pointer so that the test can check that the same function is still installed
    // afterwards.
    static bool (*const menuUpdate)() = [] { return true; };
    gb.SetGamePaused(true, menuUpdate, nullptr, PAUSE_OWNER_PAUSE_MENU);
    FunctionOn();
    EXPECT_EQ(gb.pauseOwner, (u32)PAUSE_OWNER_PAUSE_MENU);
    EXPECT_EQ(gb.pfnPauseUpdate, menuUpdate);
    EXPECT_EQ(prop.pCreditsSystem->GetCurrentScreen(), nullptr);
    // Looked at again after an update, so that a push which takes effect a frame late would be
    // noticed too.
    prop.pCreditsSystem->Update();
    EXPECT_EQ(prop.pCreditsSystem->GetCurrentScreen(), nullptr);
}

} // namespace
