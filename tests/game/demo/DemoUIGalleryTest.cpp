// The demo's UI gallery in the running level: "opals" collects an award and
// opals in front of the hero after a burst of kills (the counter slides
// in, opals fly to it, the multiplier line and a rising "$250" show);
// "boss" shows a boss bar losing a piece every second. Each mode's picture
// is a golden one; without the switch the gallery adds nothing.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "engine/render/QEFont.h"
#include "framework/UIObject.h"
#include "game/flow/records/GameData.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hud/BossHealth.h"
#include "game/hud/Hud.h"
#include "game/hud/OpalHud.h"
#include "game/hud/UITools.h"
#include "support/Golden.h"

namespace {

class DemoUIGallery : public DemoLevelRun {
protected:
    // The level with the HUD as the game's loader builds it (after the
    // level's global resources).
    void Start(const char* switches) {
        saved = gHeroServices;
        savedHud = gHudServices;
        savedProps = gPropServices;
        savedHeroHud = gHeroHud;
        commandLine = switches;
        Zu_InstallServices();
        Hud_Install();
        Begin();
        // What start-up and the loader give the HUD's texts: fonts and the
        // level's UI string table. No language: with one the level's phrase
        // player would load its voice bank, and this run has no sound layer
        // (so the multiplier line, a translated string, shows nothing).
        savedChars = gQEDefaults.maxDrawStringChars;
        gQEDefaults.maxDrawStringChars = 320;
        QEFont::InitModule();
        UIObject_MenuStringsInit(2048);
        Hud_Init();
    }
    void TearDown() override {
        // The level goes as the game takes it down: the chunks' props (the
        // gallery takes its bar out of the HUD), then the HUD and the UI
        // string table; the fonts after them.
        DemoGame_StopLevel();
        QEFont::DeinitModule();
        gQEDefaults.maxDrawStringChars = savedChars;
        End();
        gHeroServices = saved;
        gHudServices = savedHud;
        gPropServices = savedProps;
        gHeroHud = savedHeroHud;
    }
    // Frames until the given game time, the last one drawn.
    void RunTo(float t) {
        while (seconds < t) {
            Frame(seconds + 1.0f / 30.0f >= t);
        }
    }
    static BossHealth* Bar() {
        for (UIObject* c = pHud ? pHud->pChildren : nullptr; c; c = c->pNext) {
            if (BossHealth::descriptor.IsTypeOf(c)) {
                return static_cast<BossHealth*>(c);
            }
        }
        return nullptr;
    }
    u32 savedChars = 0;
    HeroServices saved = {};
    HudServices savedHud = {};
    PropServices savedProps = {};
    HeroHudNeighbour savedHeroHud = {};
};

} // namespace

TEST_F(DemoUIGallery, OpalsFlyToTheCounterUnderTheMultiplierAndARisingAward) {
    Start("uiGallery=opals");
    ASSERT_TRUE(RunUntilReady());
    const float start = seconds;
    RunTo(start + 4.75f); // the second cycle: award at 4.2 s, opals from 4.3 s
    ASSERT_TRUE(pOpalCounter && pOpalCounter->bHasModel);
    EXPECT_GT(GetGameData()->GetOpalCount(), 0);
    EXPECT_GT(OpalHud_GetOpalMultiplier(), 1);
    EXPECT_TRUE(pOpalCounter->multiplierText->bVisible);
    EXPECT_GE(opalEffect.ActiveCount(), 4);
    EXPECT_EQ(textEffect.ActiveCount(), 1);
    EXPECT_STREQ(textEffect.texts[0].buffer, "$250");
    Golden_ExpectEfbPicture("demo_ui_gallery_opals.png");
}

TEST_F(DemoUIGallery, ABossBarLosesAPieceEverySecond) {
    Start("uiGallery=boss");
    ASSERT_TRUE(RunUntilReady());
    const float start = seconds;
    RunTo(start + 3.4f);
    BossHealth* bar = Bar();
    ASSERT_TRUE(bar);
    EXPECT_NEAR(bar->value, 0.7f, 1e-4f) << "three pieces lost";
    EXPECT_TRUE(bar->fragment->bVisible) << "the third still falling";
    Golden_ExpectEfbPicture("demo_ui_gallery_boss.png");
}

TEST_F(DemoUIGallery, WithoutTheSwitchTheGalleryAddsNothing) {
    Start("");
    ASSERT_TRUE(RunUntilReady());
    RunTo(seconds + 2.0f);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(opalEffect.ActiveCount(), 0);
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 1);
}
