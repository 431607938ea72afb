// The game totals: the ring's arcs in proportion to their counters, a
// counter with nothing to count drawn as an empty arc, the full inner
// circle at 100 %, the boomerang counter from the hero's kinds, and the
// play time's text.
#include <gtest/gtest.h>

#include <string>

#include "game/menus/MenusFixture.h"
#include "engine/render/FontModules.h"
#include "engine/render/View.h"
#include "support/Golden.h"
#include "game/flow/records/GameData.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/UIShapes.h"
#include "game/menus/pause/GameTotals.h"

namespace {

// Checks the totals page by writing counters into the shared game record, sending the screen a
// reset and reading back its arcs and texts. The reset is what turns the record into angles and
// strings, so it has to follow each change to the data. The fixture empties the counters and
// removes the hero's boomerang manager first, then puts back what it found. The last test draws
// the ring and compares it with a stored picture.
const float kSectorArc = 0.7693982f;

class GameTotalsTest : public MenusTest {
protected:
    // The record is shared by the whole program, so its values are saved before they are cleared.
    // Play time and opals are saved but left as they are, since only some tests set them. Without
    // a manager the boomerang counter has no hero to ask.
    void SetUp() override {
        MenusTest::SetUp();
        data = GetGameData();
        for (int k = 0; k < GameData::COLLECT_KINDS; k++) {
            saved[k] = data->collectables[k];
            data->collectables[k].total = 0;
            data->collectables[k].collected = 0;
        }
        savedTime = data->header.playTime;
        savedOpals = data->header.opalCount;
        savedManager = BoomerangManager::pHeroManager;
        BoomerangManager::pHeroManager = nullptr;
        screen = (GameTotalsScreen*)GameTotalsScreen::descriptor.CreateInstance();
        screen->Resolve();
    }
    void TearDown() override {
        screen->Destroy();
        BoomerangManager::pHeroManager = savedManager;
        // Only the two fields that SetUp clears are written back; the rest of each entry was never
        // touched.
        for (int k = 0; k < GameData::COLLECT_KINDS; k++) {
            data->collectables[k].total = saved[k].total;
            data->collectables[k].collected = saved[k].collected;
        }
        data->header.playTime = savedTime;
        data->header.opalCount = savedOpals;
        MenusTest::TearDown();
    }
    // The counter of collectable type.
    static int IndexOf(int type) {
        // Searches the screen's own table, so tests don't depend on the order of the counters. The
        // callers index with the result at once, so the type must be one the table holds.
        for (int i = 0; i < GameTotalsScreen::COUNTERS; i++) {
            if (GameTotalsScreen::counterInfo[i].type == type) {
                return i;
            }
        }
        return -1;
    }

    GameData* data = nullptr;
    CollectableData saved[GameData::COLLECT_KINDS];
    float savedTime = 0.0f;
    int savedOpals = 0;
    BoomerangManager* savedManager = nullptr;
    GameTotalsScreen* screen = nullptr;
};

TEST_F(GameTotalsTest, EachArcFillsItsSectorInProportionAndNothingToCountIsAnEmptyArc) {
    data->collectables[GameData::COLLECT_NUVEXIUM_ORB].total = 4;
    data->collectables[GameData::COLLECT_NUVEXIUM_ORB].collected = 1;
    data->collectables[GameData::COLLECT_DODUZ].total = 10;
    data->collectables[GameData::COLLECT_DODUZ].collected = 10;
    screen->SendMessage(UIMSG_RESET);
    // One index serves both counterArcs and counterInfo, so an arc and its text belong to the same
    // counter.
    const int orbs = IndexOf(3), animals = IndexOf(1), pictures = IndexOf(2), rangs = IndexOf(7);
    // A full sector is 45 degrees less the divider: 0.7853982 - 0.016 = 0.7693982. One orb of four
    // fills a quarter of it, about 0.1923.
    EXPECT_FLOAT_EQ(screen->counterArcs[orbs]->arcAngle, kSectorArc * 0.25f);
    EXPECT_STREQ(GameTotalsScreen::counterInfo[orbs].counterText, "1");
    EXPECT_FLOAT_EQ(screen->counterArcs[animals]->arcAngle, kSectorArc);
    // Here 0 is divided by 0, which would give a NaN angle if the screen didn't treat an empty
    // total on its own.
    EXPECT_FLOAT_EQ(screen->counterArcs[pictures]->arcAngle, 0.0f) << "a total of 0";
    EXPECT_FLOAT_EQ(screen->counterArcs[rangs]->arcAngle, 0.0f) << "no hero";
    EXPECT_EQ(ImageArc::SegmentCount(screen->counterArcs[pictures]->arcAngle), 0);
    // Each counter's sector starts past its divider, 45 degrees on.
    EXPECT_NEAR(screen->counterArcs[2]->attributes.rotation.z, -2.0f * 0.7853982f - 0.016f, 1e-6f);
}

TEST_F(GameTotalsTest, CompletionDrawsTheInnerArcAndAtOneHundredPercentAFullCircle) {
    screen->SendMessage(UIMSG_RESET);
    // Built from the record's own figure, so the check holds whatever percentage the cleared
    // counters give.
    EXPECT_EQ(std::string(screen->percentText), std::to_string(data->GetGameCompletePercent()) + "%");
    // Counts above every total (as a damaged save may hold) are complete.
    for (int k = 0; k <= GameData::COLLECT_VIDUV; k++) {
        // The totals are still 0 from SetUp, so each count is far above its total and has to be
        // capped.
        data->collectables[k].collected = 100000;
    }
    ASSERT_EQ(data->GetGameCompletePercent(), 100);
    screen->SendMessage(UIMSG_RESET);
    EXPECT_STREQ(screen->percentText, "100%");
    EXPECT_FLOAT_EQ(screen->percentArc->arcAngle, 6.2831855f);
    EXPECT_EQ(ImageArc::SegmentCount(screen->percentArc->arcAngle), 129) << "a closed ring";
}

TEST_F(GameTotalsTest, TheBoomerangCounterLeavesOutTheFirstTwoKinds) {
    BoomerangManager manager;
    BoomerangDescriptor kinds[5] = {};
    BoomerangWeapon weapons[5];
    // Weapons and descriptors pair up by index, and both slots of the manager share this one
    // array.
    for (int i = 0; i < 5; i++) {
        weapons[i].pDescriptor = &kinds[i];
    }
    Item locked;
    // A descriptor with an item counts as not yet owned. Of the five kinds the first two are left
    // out, which makes a total of 3; kinds 2 and 3 have no item, so 2 are owned and the arc is 2/3
    // of a sector, about 0.5129.
    kinds[4].pItem = &locked;
    manager.numTypes = 5;
    manager.weapons[0] = manager.weapons[1] = weapons;
    BoomerangManager::pHeroManager = &manager;
    screen->SendMessage(UIMSG_RESET);
    const int rangs = IndexOf(7);
    EXPECT_STREQ(GameTotalsScreen::counterInfo[rangs].counterText, "2");
    EXPECT_STREQ(GameTotalsScreen::counterInfo[rangs].totalText, "3");
    EXPECT_FLOAT_EQ(screen->counterArcs[rangs]->arcAngle, kSectorArc * 2.0f / 3.0f);
    // Unhooked while the locals still exist. TearDown destroys the screen after they are gone, and
    // the global would by then point at a dead object.
    manager.weapons[0] = manager.weapons[1] = nullptr;
    BoomerangManager::pHeroManager = nullptr;
}

TEST_F(GameTotalsTest, PlayTimeReadsHoursMinutesAndSeconds) {
    // Fractions are dropped, not rounded, so 59.9 never shows as 60. 3725.5 is 1 hour, 2 minutes
    // and 5.5 seconds. Hours may grow to three digits, and a negative time reads as zero.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0.0f, "00:00.00"}, {59.9f, "00:00.59"}, {3725.5f, "01:02.05"}, {360000.0f, "100:00.00"},
                 {-5.0f, "00:00.00"}};
    for (const auto& c : cases) {
        char out[GameTotalsScreen::TEXT_LENGTH];
        GameTotalsScreen::FormatTime(c.seconds, out);
        EXPECT_STREQ(out, c.text) << c.seconds;
    }
    data->header.playTime = 3725.5f;
    data->header.opalCount = 42;
    screen->SendMessage(UIMSG_RESET);
    EXPECT_STREQ(screen->gameTimeText, "01:02.05");
    EXPECT_STREQ(screen->opalText, "$42");
}

// The ring as the page shows it: the inner arc at the completion, each
// outer sector filled by its counter (pictures empty with a total of 0).
TEST_F(GameTotalsTest, TheRingMatchesTheGoldenPicture) {
    FontModules_Start(320);
    const int counts[][2] = {{GameData::COLLECT_NUVEXIUM_ORB, 3}, {GameData::COLLECT_DIRIZO_BERRIES, 7},
                             {GameData::COLLECT_VIDUV, 1}, {GameData::COLLECT_DODUZ, 5}};
    for (const auto& c : counts) {
        // With a total of 8 the arcs fill 3/8, 7/8, 1/8 and 5/8 of their sectors, each different,
        // so two swapped counters would show in the picture.
        data->collectables[c[0]].total = 8;
        data->collectables[c[0]].collected = c[1];
    }
    screen->SendMessage(UIMSG_RESET);
    // Comes after the reset, which would otherwise overwrite it with the record's percentage.
    screen->percentArc->arcAngle = 6.2831855f * 0.6f; // 60 % whatever the record says
    Golden_ClearEfb(GXColor{0, 0, 0, 255});
    View view;
    view.Init();
    view.Use();
    view.SetOrtho(true);
    RenderContext ctx;
    screen->Draw(ctx);
    view.SetOrtho(false);
    Golden_ExpectEfbPicture("menus_game_totals_ring.png");
    // The view is a local, so the global pointer is cleared before it goes out of scope.
    View::pCurrentView = nullptr;
    FontModules_Stop();
}

} // namespace
