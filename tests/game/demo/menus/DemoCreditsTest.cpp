// The brook's closing credits: the hero walking into the trigger sphere far
// east of the walks switches the credits prop on, which pauses the game for
// owner 3 and shows its credits screen; when the screen leaves, play goes
// on.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/Translation.h"
#include "game/menus/frontend/Credits.h"

namespace {

// The credits file is chosen by the language, which the front end sets
// before play.
class DemoCredits : public DemoHeroRun {
protected:
    void TearDown() override {
        DemoHeroRun::TearDown();
        Translation_DeInitModule();
    }
};

} // namespace

TEST_F(DemoCredits, TheBrooksFarEastSpherePausesThePlayForTheCredits) {
    ASSERT_TRUE(RunUntilReady());
    Translation_InitModule();
    Translation_SetLanguage(TRANSLATION_ENGLISH);
    ASSERT_TRUE(StreamIn("brook"));
    CreditsProp* prop = CreditsProp::pCurrentCreditsProp;
    ASSERT_TRUE(prop) << "the brook's credits prop";
    ASSERT_TRUE(prop->pCreditsSystem);
    EXPECT_FALSE(gb.bPaused);
    TeleportHero(QEVector(5800.0f, 60.0f, 800.0f), 0.0f, 10);
    ASSERT_TRUE(gb.bPaused) << "the sphere switched the credits on";
    EXPECT_EQ(gb.pauseOwner, (u32)CreditsProp::PAUSE_OWNER_CREDITS);
    UIScreen* top = prop->pCreditsSystem->GetCurrentScreen();
    ASSERT_TRUE(top);
    EXPECT_STREQ(top->id, "Scr_Credits");
    CreditsScreen* credits = ui_cast<CreditsScreen*>(top);
    ASSERT_TRUE(credits);
    EXPECT_GT(credits->scroll, 0.0f) << "scrolling while paused";
    EXPECT_TRUE(credits->pIni && credits->pIni->GetLineCount() > 0) << "creditsEN.ini read";

    prop->pCreditsSystem->PopScreen(); // as B does
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    EXPECT_FALSE(gb.bPaused) << "play goes on";
}
