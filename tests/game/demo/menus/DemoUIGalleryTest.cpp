// The demo's UI gallery in the running level: "opals" collects an award and
// opals in front of the hero after a burst of kills (the counter slides
// in, opals fly to it, the multiplier line and a rising "$250" show);
// "boss" shows a boss bar losing a piece every second; "race" the race map
// with eight racers over the track picture, the second player in blue,
// under the race HUD's countdown, laps, clocks and wrong-way warning;
// "mech" the mech's meter swung in and the mortar scope with its blips.
// Each mode's picture is a golden one; without the switch the gallery adds
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DemoLevelRun.h"
#include "engine/render/QEFont.h"
#include "framework/ui/UIObject.h"
#include "game/flow/records/GameData.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hud/BossHealth.h"
#include "game/hud/Hud.h"
#include "game/hud/Maps.h"
#include "game/hud/MechHud.h"
#include "game/hud/OpalHud.h"
#include "game/hud/UITools.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudTimers.h"
#include "game/hud/UIModels.h"
#include "game/hud/race/RaceHud.h"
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
        // What start-up gives the HUD's texts: fonts (the level's UI string
        // table comes with the level, as the loader makes it). No language: with one the level's phrase
        // player would load its voice bank, and this run has no sound layer
        // (so the multiplier line, a translated string, shows nothing).
        savedChars = gQEDefaults.maxDrawStringChars;
        gQEDefaults.maxDrawStringChars = 320;
        QEFont::InitModule();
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
    template <class T>
    static T* Item(UIContainer* in) {
        for (UIObject* c = in ? in->pChildren : nullptr; c; c = c->pNext) {
            if (T::descriptor.IsTypeOf(c)) {
                return static_cast<T*>(c);
            }
        }
        return nullptr;
    }
    static BossHealth* Bar() { return Item<BossHealth>(pHud); }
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

TEST_F(DemoUIGallery, EightRacersCircleOverTheRaceMapTheSecondPlayerInBlue) {
    Start("uiGallery=race");
    ASSERT_TRUE(RunUntilReady());
    RunTo(seconds + 2.0f);
    RaceMap* race = Item<RaceMap>(pRightHud);
    ASSERT_TRUE(race);
    EXPECT_TRUE(race->flags & Map::FLAG_DRAWABLE) << "Fe_000_13_Race is on the disc";
    EXPECT_EQ(race->slotCount, 8);
    EXPECT_EQ(Map::pCurrentMap, race);
    const QEVector4 blue = RaceMap::kSlotColours[1];
    EXPECT_FLOAT_EQ(race->GetSlotColour(3).z, blue.z);
    EXPECT_FLOAT_EQ(race->GetSlotColour(1).x, RaceMap::kSlotColours[3].x);
    for (int i = 0; i < 8; i++) {
        EXPECT_TRUE(race->GetSlot(i)->image->bVisible) << i;
        EXPECT_LE(std::fabs(race->GetSlot(i)->image->attributes.position.x), 64.0f) << i;
    }
    Golden_ExpectEfbPicture("demo_ui_gallery_race.png");
}

TEST_F(DemoUIGallery, TheRaceHudCountsTheLapAndWarnsOfTheWrongWay) {
    Start("uiGallery=race");
    ASSERT_TRUE(RunUntilReady());
    const float start = seconds;
    RunTo(start + 1.0f);
    RaceHud* hud = Item<RaceHud>(pHud);
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->countdown->bVisible) << "3-2-1 first";
    EXPECT_EQ(hud->players[0].lapTime, 0.0f);
    // 9.5 s into the race: driving the wrong way for 1.5 s.
    RunTo(start + 12.5f);
    RaceHudPlayer& p = hud->players[0];
    EXPECT_FALSE(hud->countdown->bVisible);
    EXPECT_GT(p.wrongWayTime, 1.0f);
    EXPECT_TRUE(p.warningText->bVisible);
    EXPECT_NEAR(p.lapTime, 9.5f, 0.1f);
    EXPECT_EQ(std::string(p.lapTimeLine).substr(0, 6), "00:09.");
    EXPECT_EQ(p.lapCounter->current, 1);
    EXPECT_EQ(p.position, 3);
    EXPECT_TRUE(p.pickupIcons[1]->bVisible);
    // The picture is taken by the test above, in the countdown: this late
    // the level's rain differs from run to run.
}

TEST_F(DemoUIGallery, TheMechMeterSwingsInBesideTheMortarScopesBlips) {
    Start("uiGallery=mech");
    ASSERT_TRUE(RunUntilReady());
    RunTo(seconds + 1.5f);
    BattleRadizuHud* meter = Item<BattleRadizuHud>(pLeftHud);
    MortarScopeHud* scope = Item<MortarScopeHud>(pHud);
    ASSERT_TRUE(meter && scope);
    EXPECT_EQ(meter->state, HUDSTATE_COUNTING) << "its pie still falling";
    EXPECT_FLOAT_EQ(meter->transition, 0.0f) << "swung in";
    EXPECT_FLOAT_EQ(meter->attributes.rotation.z, 0.0f);
    EXPECT_FLOAT_EQ(meter->shownPower, 0.2f);
    int shown = 0;
    for (UIObject* b = scope->blips->pChildren; b; b = b->pNext) {
        shown += b->bVisible;
    }
    EXPECT_EQ(shown, 6) << "the gallery's six";
    EXPECT_GT(scope->lastVertexCount, 4);
    Golden_ExpectEfbPicture("demo_ui_gallery_mech.png");
}

TEST_F(DemoUIGallery, WithoutTheSwitchTheGalleryAddsNothing) {
    Start("");
    ASSERT_TRUE(RunUntilReady());
    RunTo(seconds + 2.0f);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(opalEffect.ActiveCount(), 0);
    EXPECT_EQ(OpalHud_GetOpalMultiplier(), 1);
}
