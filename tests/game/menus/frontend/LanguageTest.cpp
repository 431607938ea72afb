// The language state and its list: when the list is shown (display mode
// and translations on the disc), the buttons' places and first selection,
// a choice in the state and inside the front end, and the pulled-pad
// freeze.
#include <gtest/gtest.h>

#include "game/menus/MenusFixture.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "framework/support/Pads.h"
#include "framework/ui/UIControls.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/frontend/Language.h"

namespace {

// The text holds a bare screen. The button group and its labels are added by the screen's own
// code, which the test of three languages relies on.
const char kLanguageUi[] = R"(language {
    LanguageSelectScreen {
        id = LanguageSelect
    }
}
)";

class Language : public MenusTest {
protected:
    // Callers choose the display mode and write the translations first, since Language_Init and
    // the first update work from them. The file must be served before Init asks for it.
    void StartState() {
        UIDisc_Serve("language.ui", kLanguageUi);
        Language_Init();
        bLanguage = true;
    }
    // The system is a parameter because the same screen is looked up in the language state and in
    // the front end. A null system gives null.
    LanguageSelectScreen* Screen(UISystem* system) const {
        return system ? ui_cast<LanguageSelectScreen*>(system->FindChild("LanguageSelect")) : nullptr;
    }
    // One frame with the buttons held and one with them released. Without the release, the same
    // button in a following call would count as held, not as a new press.
    void Press(void (*update)(), u16 buttons) {
        PadState p;
        p.buttons = buttons;
        Frame(update, 0, &p);
        Frame(update);
    }
};

TEST_F(Language, TheListShowsOnlyAt50HzWithTwoOrMoreTranslations) {
    // The first two rows each break one condition: 60 Hz with enough translations, then 50 Hz with
    // too few. Two translations at 50 Hz is the smallest case that shows the list.
    struct Case {
        const char* what;
        int displayMode;
        std::vector<int> languages;
        bool bShown;
    } cases[] = {
        {"60 Hz, three translations", 1, {0, 4, 7}, false},
        {"50 Hz, one translation", 0, {0}, false},
        {"50 Hz, two translations", 0, {0, 2}, true},
        {"50 Hz, three translations", 0, {0, 4, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gDisplay.mode = c.displayMode;
        WriteTranslations(c.languages);
        Translation_SetLanguage(TRANSLATION_ENGLISH);
        // Reset for each case, so that the move to the front end asked for by an earlier one is
        // not taken for this one's.
        gGMState.nextState = -1;
        StartState();
        EXPECT_EQ(Language_GetCount(), (int)c.languages.size());
        Frame(Language_Update);
        if (c.bShown) {
            EXPECT_EQ(gGMState.nextState, -1) << "the list waits for a choice";
            ASSERT_TRUE(Language_GetSystem()->GetCurrentScreen());
            EXPECT_STREQ(Language_GetSystem()->GetCurrentScreen()->id, "LanguageSelect");
        } else {
            EXPECT_EQ(gGMState.nextState, GAMESTATE_FRONT_END) << "passes on at the first update";
        }
        Language_Deinit();
        bLanguage = false;
        EXPECT_EQ(Language_GetSystem(), nullptr);
    }
}

TEST_F(Language, ThreeLanguagesStand36ApartAroundTheMiddleWithTheCurrentOneSelected) {
    gDisplay.mode = 0;
    WriteTranslations({0, 4, 7});
    Translation_SetLanguage(TRANSLATION_GERMAN);
    StartState();
    Frame(Language_Update);
    LanguageSelectScreen* screen = Screen(Language_GetSystem());
    ASSERT_TRUE(screen && screen->languageGroup);
    UIButtonGroup* group = screen->languageGroup;
    EXPECT_TRUE(ui_cast<MarkerButtonGroup*>(group));
    EXPECT_EQ(screen->GetChild(screen->GetChildCount() - 1), group) << "the screen's last child";
    // The buttons are placed relative to the group, at 0, 36 and 72, so on the screen they stand
    // at 220, 256 and 292 with the middle one at 256.
    EXPECT_EQ(group->attributes.position.y, 220.0f);
    EXPECT_EQ(group->attributes.position.x, 320.0f);
    ASSERT_EQ(group->GetChildCount(), 3);
    const char* names[] = {"English (UK)", "Deutsch", "Japanese"};
    for (int i = 0; i < 3; i++) {
        ThrobButton* b = ui_cast<ThrobButton*>(group->GetChild(i));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->attributes.position.y, 36.0f * i);
        DSText* text = ui_cast<DSText*>(b->GetChild(0));
        ASSERT_TRUE(text);
        EXPECT_STREQ(text->GetString(), names[i]);
        EXPECT_EQ(text->attributes.width, 384.0f);
    }
    // The selection is a place in the list, not a language number: the translations 0, 4 and 7
    // fill places 0, 1 and 2.
    EXPECT_EQ(group->GetSelection(), 1) << "German, the current language";

    Sounds().clear();
    Press(Language_Update, PAD_BUTTON_DOWN);
    EXPECT_EQ(group->GetSelection(), 2);
    Press(Language_Update, PAD_BUTTON_A);
    EXPECT_EQ(Translation_GetLanguage(), TRANSLATION_JAPANESE);
    // The strings themselves must come from the new translation; a changed language number alone
    // is not enough.
    EXPECT_STREQ(Translation_GetString(0), "text of Japanese");
    EXPECT_EQ(gGMState.nextState, GAMESTATE_FRONT_END);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().back(), UISOUND_SELECT);
}

TEST_F(Language, InsideTheFrontEndAChoicePopsTheListAndChangesTheLanguageInPlace) {
    // The display mode is left alone, because the list is pushed by name here and the 50 Hz rule
    // belongs to the language state.
    WriteTranslations({0, 2});
    Translation_SetLanguage(TRANSLATION_ENGLISH);
    EnterFrontEnd(FRONTEND_MAIN_MENU);
    Frame(FrontEnd_Update);
    FrontEnd_GetSystem()->PushScreen("LanguageSelect");
    Frames(FrontEnd_Update, 2);
    ASSERT_STREQ(FrontEnd_GetSystem()->GetCurrentScreen()->id, "LanguageSelect");
    EXPECT_EQ(Screen(FrontEnd_GetSystem())->languageGroup->GetSelection(), 0);
    Press(FrontEnd_Update, PAD_BUTTON_UP); // wraps to French
    Press(FrontEnd_Update, PAD_BUTTON_A);
    // One more frame lets the pop requested by the choice take effect before the current screen is
    // read.
    Frame(FrontEnd_Update);
    EXPECT_EQ(Translation_GetLanguage(), TRANSLATION_FRENCH);
    EXPECT_STREQ(FrontEnd_GetSystem()->GetCurrentScreen()->id, "MainMenu") << "popped";
    // The same choice asks for GAMESTATE_FRONT_END when made in the language state. Inside the
    // front end that request would leave and rebuild the menus.
    EXPECT_EQ(gGMState.nextState, -1) << "the front end stays";
}

TEST_F(Language, APulledPadFreezesTheListUntilItIsBack) {
    gDisplay.mode = 0;
    WriteTranslations({0, 4});
    StartState();
    Frame(Language_Update);
    const PadState absent = Pads_Absent();
    Frame(Language_Update, 0, &absent);
    EXPECT_EQ(gb.lostControllerDevice, 0);
    EXPECT_TRUE(UIInput(-1)->bLocked);
    Frame(Language_Update, 0, &absent);
    EXPECT_EQ(gb.lostControllerDevice, 0);
    // A frame with no pad given has the pad connected again, which must clear both the lost device
    // and the lock.
    Frame(Language_Update);
    EXPECT_EQ(gb.lostControllerDevice, -1);
    EXPECT_FALSE(UIInput(-1)->bLocked);
}

TEST_F(Language, AMissingScreenFilePassesOnAtOnce) {
    gDisplay.mode = 0;
    WriteTranslations({0, 4});
    // Display mode and translations would allow the list, and the file is not served, so the
    // missing screen is the one reason left for passing on.
    Language_Init();
    bLanguage = true;
    Frame(Language_Update);
    EXPECT_EQ(gGMState.nextState, GAMESTATE_FRONT_END);
}

} // namespace
