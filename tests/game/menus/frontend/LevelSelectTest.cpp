// The level select: the category tree and which items it lists with and
// without the developer flag, the twenty-button column, navigation at the
// root and in a category, and the hero-position toggle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/LevelMenusFixture.h"
#include "game/flow/records/GameData.h"
#include "game/menus/frontend/LevelSelect.h"

namespace {

// "Before" lies under the level select so that B at the root has a screen to go back to. The
// screen forwards Down to the column as SelectNext, the route by which the tests move the
// selection.
const char kScreens[] = R"(levels {
    UIScreen {
        id = Before
    }
    LevelSelectScreen {
        id = LevelSelect
        OnDownPressed {
            target = LevelButtons
            message = SelectNext
        }
        LevelSelectButtons {
            id = LevelButtons
        }
    }
}
)";

// Categories "Hub" and "Secret" (the latter hidden), a level without a
// category between them, a locked-out level and a second spelling of "hub".
const char kLevels[] = R"(global {
  bShowPosButton = true
}
level A1 {
  category = Hub
  titleId = 70
  bShowInLevelMenu = true
  chunk a1
}
level Loose {
  titleId = 71
  bShowInLevelMenu = true
  chunk loose
}
level S1 {
  category = Secret
  chunk s1
}
level A2 {
  category = HUB
  bShowInLevelMenu = true
  chunk a2
}
level Locked {
  category = Hub
  bShowInLevelMenu = true
  bLockedOut = true
  chunk locked
}
level Gone {
  category = Vault
  bLockedOut = true
  chunk gone
}
)";

// Sets up the strings once, then leaves each test to choose its levels through Open. Screen()
// looks the screen up afresh on every call, because the toggle test destroys the system and builds
// another, which would leave a stored pointer dangling.
class LevelSelect : public LevelMenusTest {
protected:
    void SetUp() override {
        LevelMenusTest::SetUp();
        WriteStrings({{70, "First Hub Level"}, {71, "The Loose One"}});
    }
    // The levels are read before the screens are built, so the tree can be made from them on
    // entry. The push needs the Step after it before the level select counts as the current
    // screen.
    void Open(const std::string& levels) {
        ReadLevels(levels);
        Build(kScreens, "Before");
        system->PushScreen("LevelSelect");
        Step();
        ASSERT_EQ(Screen(), system->GetCurrentScreen());
    }
    LevelSelectScreen* Screen() const { return ui_cast<LevelSelectScreen*>(system->FindChild("LevelSelect")); }
    // The shown buttons' texts, top first.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        UIContainer* column = Screen()->buttonColumn;
        for (int i = 0; i < column->GetChildCount(); i++) {
            UIObject* b = column->GetChild(i);
            // Every child is expected to be a container with its text as child 0, hidden ones
            // included, as the text is read before the visibility is tested.
            const char* text = ((UIText*)((UIContainer*)b)->GetChild(0))->text;
            // A button counts only if it is both visible and enabled. One without a text is listed
            // as "(null)", since building a std::string from a null pointer is undefined.
            if (b->bVisible && b->bEnabled) {
                out.push_back(text ? text : "(null)");
            }
        }
        return out;
    }
    int Selection() const { return Screen()->buttonColumn->GetSelection(); }
    void Down(int times) {
        for (int i = 0; i < times; i++) {
            Press(PAD_BUTTON_DOWN);
        }
    }
};

using Names = std::vector<std::string>;

// A level without a title id shows string 0.
const std::string kNoTitle = "text of English";

TEST_F(LevelSelect, CategoriesComeFirstThenTheLevelsWithoutOne) {
    Open(kLevels);
    // An entry reads as id, space, title: "Loose" with string 71 gives "Loose The Loose One". A
    // category shows its bare name, in the spelling met first.
    EXPECT_EQ(Shown(), (Names{"Hub", "Loose The Loose One"}))
        << "\"HUB\" is the same category; hidden and locked categories are not listed";
    Press(PAD_BUTTON_A);
    // A2 spells its category "HUB" yet appears beside A1. Locked has bShowInLevelMenu set and is
    // still left out, so the lock outweighs that flag.
    EXPECT_EQ(Shown(), (Names{"A1 First Hub Level", "A2 " + kNoTitle})) << "the locked-out level is never listed";
}

TEST_F(LevelSelect, TheDeveloperFlagListsHiddenLevelsButNeverALockedOne) {
    // Set before Open, so the flag already holds when the lists are built. S1 lacks
    // bShowInLevelMenu, which is why "Secret" appears only now.
    gb.bDevMenus = true;
    Open(kLevels);
    EXPECT_EQ(Shown(), (Names{"Hub", "Secret", "Loose The Loose One"}));
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Shown(), (Names{"A1 First Hub Level", "A2 " + kNoTitle}));
    int items = 0;
    // Counts the root's children along their next links: Hub, Secret, Loose and Vault. Vault's
    // single level is locked out, so the listing above shows three entries where the tree has
    // four.
    for (MenuItem* c = LevelSelect_GetRoot()->firstChild; c; c = c->next) {
        items++;
    }
    EXPECT_EQ(items, 4) << "the tree holds the locked category too; only the listing leaves it out";
}

TEST_F(LevelSelect, BackInACategoryReturnsToTheRootWithItSelectedAndBackAtTheRootLeaves) {
    gb.bDevMenus = true;
    Open(kLevels);
    // Index 1 is "Secret" only because the developer flag lists it; without the flag the same step
    // lands on "Loose".
    Down(1);
    ASSERT_EQ(Selection(), 1);
    Press(PAD_BUTTON_A); // "Secret"
    EXPECT_EQ(Shown(), (Names{"S1 " + kNoTitle}));
    EXPECT_EQ(LevelSelect_GetCurrent()->parent, LevelSelect_GetRoot());
    Press(PAD_BUTTON_B);
    EXPECT_EQ(Shown(), (Names{"Hub", "Secret", "Loose The Loose One"}));
    EXPECT_EQ(Selection(), 1) << "the category it came from";
    // Drops the sounds of the earlier presses, so the check below sees just the one from leaving
    // at the root.
    Sounds().clear();
    Press(PAD_BUTTON_B);
    Step();
    EXPECT_STREQ(system->GetCurrentScreen()->id, "Before");
    EXPECT_EQ(Sounds(), std::vector<int>{UISOUND_BACK});
    // A second entry after leaving must not resume in a category visited earlier, so the current
    // item is compared with the root again.
    system->PushScreen("LevelSelect");
    Step();
    EXPECT_EQ(LevelSelect_GetCurrent(), LevelSelect_GetRoot()) << "each entry starts at the root";
}

TEST_F(LevelSelect, SelectOnALevelStartsIt) {
    Open(kLevels);
    // Without the developer flag "Secret" is missing, so one step down from "Hub" reaches "Loose",
    // whose chunk is expected below.
    Down(1);
    Press(PAD_BUTTON_A);
    EXPECT_EQ(GetGameData()->GetCurrentChunk(), Level::GetChunkByName("loose"));
}

TEST_F(LevelSelect, AMenuOfMoreThanTwentyShowsTheFirstTwenty) {
    std::string levels;
    // Levels without a category all land at the root, which gives 23 candidates for 20 buttons: L0
    // to L19 are shown, L20 to L22 are not.
    for (int i = 0; i < 23; i++) {
        levels += "level L" + std::to_string(i) + " {\n  bShowInLevelMenu = true\n  chunk c" + std::to_string(i) + "\n}\n";
    }
    Open(levels);
    const Names shown = Shown();
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front(), "L0 " + kNoTitle);
    EXPECT_EQ(shown.back(), "L19 " + kNoTitle);
    // Nineteen steps from 0 reach index 19, the last button. The next press must give 0, not
    // scroll on to L20.
    Down(19);
    Press(PAD_BUTTON_DOWN);
    EXPECT_EQ(Selection(), 0) << "the column wraps within its twenty";
}

TEST_F(LevelSelect, AMenuWithNothingEnabledTakesNoSelect) {
    // The level has no bShowInLevelMenu and the developer flag is off, so its category is not
    // listed and no button is enabled.
    Open("level H {\n  category = Hidden\n  chunk h\n}\n");
    EXPECT_TRUE(Shown().empty());
    Press(PAD_BUTTON_A);
    // The press must neither enter the unlisted category nor start its level, hence both the
    // current item and the chunk are checked.
    EXPECT_EQ(LevelSelect_GetCurrent(), LevelSelect_GetRoot());
    EXPECT_EQ(GetGameData()->GetCurrentChunk(), nullptr);
}

TEST_F(LevelSelect, NamesAreCutAt39Characters) {
    WriteStrings({{70, std::string(60, 'x')}});
    Open("level Long {\n  titleId = 70\n  bShowInLevelMenu = true\n  chunk l\n}\n");
    ASSERT_EQ(Shown().size(), 1u);
    // The limit covers the whole entry, not the title alone: "Long " takes 5 characters, which
    // leaves 34 of the 60 x's, 39 together.
    EXPECT_EQ(Shown()[0], "Long " + std::string(34, 'x'));
}

TEST_F(LevelSelect, ControlThirteenTogglesTheHeroPositionOnlyWithThePosButton) {
    const struct {
        const char* world;
        bool bToggles;
    } cases[] = {{"global {\n  bShowPosButton = true\n}\n", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bToggles);
        // Open builds a new system each time, so the one from the previous pass is released first.
        // The test for null covers a pass with none built yet.
        if (system) {
            system->FreeResources();
            system->Destroy();
            system = nullptr;
        }
        // Starting from false makes one toggle read as true, so the flag can be compared directly
        // with bToggles.
        gb.bShowHeroPos = false;
        Open(std::string(c.world) + "level A {\n  bShowInLevelMenu = true\n  chunk a\n}\n");
        Press(PAD_TRIGGER_Z); // the front end's control 13
        EXPECT_EQ(gb.bShowHeroPos, c.bToggles);
        // Drawn by hand because the hint's text is looked at after a draw; the check then tells
        // whether that draw had a hint to show.
        Screen()->Draw(RenderContext());
        EXPECT_EQ(Screen()->toggleText.text != nullptr, c.bToggles) << "the hint is drawn only with the button";
    }
}

} // namespace
