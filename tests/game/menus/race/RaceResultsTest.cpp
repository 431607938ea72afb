// The results: time lines (0, NaN, past 99 minutes, hundredths cut), a
// racer without a time, the extra rows 7 and 8 of one- and two-player
// races, the podium's pulse, the loader's rows-only instance, the class
// static of two instances; the trophy's seeded cup and a lost race without
// one; a tied plane battle.
#include "game/menus/race/RaceResults.h"

#include <cmath>
#include <string>

#include "engine/core/math/QERand.h"
#include "game/menus/LevelMenusFixture.h"

namespace {

// The row number n counts from 1 to 8 and forms the ids, such as P3Name. Rows 1 to 3 are the
// podium and also get models and a kart. Rows 7 and 8 have a place text because they are filled in
// for players who missed the podium.
std::string Row(int n) {
    const std::string p = "P" + std::to_string(n);
    std::string s = "        UIContainer {\n            id = " + p + "Container\n";
    s += "            UIText {\n                id = " + p + "Name\n                stringId = 80\n            }\n";
    s += "            UIText {\n                id = " + p + "Time\n            }\n";
    // The empty entries mark rows 4 to 6, which get no place text. The index is n - 1, so an n
    // outside 1 to 8 would read past the array.
    const char* const places[] = {"First", "Second", "Third", "", "", "", "Seventh", "Eighth"};
    if (places[n - 1][0]) {
        s += "            UIText {\n                id = " + std::string(places[n - 1]) + "\n            }\n";
    }
    if (n <= 3) {
        s += "            UIContainer {\n                id = " + p + "ModelC\n";
        for (int m = 1; m <= 3; m++) {
            s += "                UIModel {\n                    id = " + p + "Model0" + std::to_string(m) +
                 "\n                }\n";
        }
        s += "                AliasModel {\n                    id = " + p + "Kart\n                }\n";
        s += "            }\n";
    }
    return s + "        }\n";
}

// All three result screens come from one text, and a test picks the one to start with. The trophy
// screen and the cup model inside it share the id Trophy, and the tests treat what a search from
// the system returns as the screen.
std::string Screens() {
    std::string s = "results {\n    RaceResultsScreen {\n        id = BaseScreen\n"
                    "        UIText {\n            id = BestLap\n            stringId = 90\n        }\n";
    for (int n = 1; n <= 8; n++) {
        s += Row(n);
    }
    s += "    }\n    TrophyScreen {\n        id = Trophy\n"
         "        UIModel {\n            id = Trophy\n        }\n"
         "        UIText {\n            id = WinMsg\n        }\n"
         "        UIText {\n            id = PlayerMsg\n            stringId = 91\n        }\n"
         "        UIText {\n            id = BestLap\n            stringId = 90\n        }\n    }\n"
         "    DadadaResultScreen {\n        id = Scr_DadadaResultScreen\n"
         "        UIContainer {\n            id = Cntr_Models\n"
         "            UIModel {\n                id = V038_PlaneA\n            }\n"
         "            UIModel {\n                id = V038_PlaneB\n            }\n        }\n"
         "        UIText {\n            id = Txt_Title\n        }\n"
         "        UIText {\n            id = Txt_P1Score\n        }\n"
         "        UIText {\n            id = Txt_P2Score\n        }\n    }\n}\n";
    return s;
}

// Hundredths are cut and not rounded: 83.537 gives 23.53 where rounding would give 23.54. Only the
// minutes are capped, so 6000 seconds, 100 minutes and 0 seconds, reads 99:00.00. NaN compares
// false with every number, so it needs care beyond a test for values below zero.
TEST(RaceResultsTime, ShowsMinutesSecondsAndCutHundredths) {
    const struct {
        float t;
        const char* text;
    } cases[] = {
        {83.537f, "01:23.53"}, {0.0f, "00:00.00"}, {NAN, "00:00.00"}, {-3.0f, "00:00.00"},
        {6000.0f, "99:00.00"}, {5999.99f, "99:59.99"}, {65.437f, "01:05.43"},
    };
    // Both screens have a GetTime of their own, and the two must give the same text.
    for (const auto& c : cases) {
        EXPECT_STREQ(RaceResultsScreen::GetTime(c.t), c.text) << c.t;
        EXPECT_STREQ(TrophyScreen::GetTime(c.t), c.text) << c.t;
    }
}

// A result is the index of the player shown in that row, or -1 for a hidden row. Places 0 to 2 are
// on the podium and need no extra row. One player off the podium goes into row 8, two fill rows 7
// and 8 by place: with places 4 and 3, player 2 takes row 7 and player 1 row 8. In a one-player
// race the second place is ignored.
TEST(RaceResultsRows, TheExtraRowsFollowThePlayersPlaces) {
    const struct {
        bool bTwo;
        int p1, p2; // 0-based places
        int row7, row8;
    } cases[] = {
        {false, 3, 7, -1, 0}, // one player, fourth: row 8
        {false, 1, 7, -1, -1},
        {true, 4, 3, 1, 0},   // fifth and fourth: the better first
        {true, 3, 4, 0, 1},
        {true, 0, 2, -1, -1}, // both on the podium
        {true, 1, 5, -1, 1},  // only player 1
        {true, 6, 2, -1, 0},  // only player 2
    };
    for (const auto& c : cases) {
        const int places[2] = {c.p1, c.p2};
        // 9 is neither a player nor -1, so an output that was never written fails the comparison.
        int row7 = 9, row8 = 9;
        RaceResultsScreen::ExtraRows(c.bTwo, places, &row7, &row8);
        EXPECT_EQ(row7, c.row7) << c.bTwo << " " << c.p1 << " " << c.p2;
        EXPECT_EQ(row8, c.row8) << c.bTwo << " " << c.p1 << " " << c.p2;
    }
}

class RaceResults : public LevelMenusTest {
protected:
    void SetUp() override {
        LevelMenusTest::SetUp();
        WriteStrings({{80, "Racer A"}, {81, "Racer B"}, {82, "Racer C"}, {83, "Racer D"}, {84, "Racer E"},
                      {85, "Racer F"}, {86, "Racer G"}, {87, "Racer H"}, {90, "Best %s"}, {91, "Player %d first"},
                      {136, "You lose"}, {137, "You win"}, {537, "Player %d wins"}, {538, "A draw"},
                      {539, "P%d: %d"}});
        for (int i = 0; i < 8; i++) {
            // Record i is the place counted from 0, held by racer 7 - i with a time of 60 + i
            // seconds. The order is reversed so that no racer number equals its place, and mixing
            // up the two shows. Names start at text 80: place index 2 is racer 5, text 85, Racer
            // F.
            gb.raceRecords[i] = {7 - i, 60.0f + (float)i, 0.0f};
        }
        gb.playerPlaces[0] = 0;
        gb.playerPlaces[1] = 1;
        // Without a level there is no best lap to look up, although showing it is switched on
        // below.
        gb.raceLevelIndex = nullptr;
        gb.bShowBestLap = true;
        gb.gameMode = 0;
        gb.battleWins[0] = gb.battleWins[1] = 0;
    }
    void Open(const char* screen) {
        Build(Screens().c_str(), screen);
        Steps(2);
    }
    RaceResultsScreen* Results() const { return (RaceResultsScreen*)system->FindChild("BaseScreen"); }
    // A missing text object or string reads as empty, so a comparison fails with a message instead
    // of crashing the test.
    const char* Text(UIText* t) const { return t && t->text ? t->text : ""; }
};

TEST_F(RaceResults, PodiumRowsShowTimesNamesKartsAndPlayerColours) {
    gb.raceRecords[2].time = 83.537f;
    // SetUp puts racer 6 in second place, but a podium row has just three numbered models. Racer 2
    // selects the third of them, models[2].
    gb.raceRecords[1].racer = 2;
    Open("BaseScreen");
    RaceResultsScreen* r = Results();
    ASSERT_EQ(RaceResultsScreen::pCurrent, r);
    ASSERT_TRUE(r->bWithModels);
    ASSERT_TRUE(r->bModelsLoaded);
    // Called directly, so that the texts are up to date whatever the frames before have done.
    r->UpdateText();
    EXPECT_STREQ(Text(r->racers[2].timeText), "01:23.53");
    EXPECT_STREQ(Text(r->racers[2].nameText), "Racer F") << "racer 5's name";
    EXPECT_TRUE(r->racers[1].models[2]->bVisible) << "second place's kart on the podium";
    EXPECT_FALSE(r->racers[1].models[0]->bVisible);
    EXPECT_EQ(r->racers[0].nameText->attributes.colour.x, 1.0f);
    // Player 1's colour has 0.1 in green, so the check also fails for a text left white.
    EXPECT_EQ(r->racers[0].nameText->attributes.colour.y, 0.1f) << "player 1's place is red";
    EXPECT_STREQ(Text(r->bestLapText), "-:--.--") << "no level: no best lap";
}

TEST_F(RaceResults, AOnePlayerRaceShowsPlayer1FourthInRowEight) {
    // Place index 3 is fourth and off the podium, so player 1 goes into row 8, which is racers[7].
    // The row shows 3 + 1 as the place, racer 7 - 3 = 4 as Racer E, and 63 seconds as 01:03.00.
    gb.playerPlaces[0] = 3;
    Open("BaseScreen");
    RaceResultsScreen* r = Results();
    r->UpdateText();
    EXPECT_FALSE(r->racers[6].container->bVisible);
    EXPECT_TRUE(r->racers[7].container->bVisible);
    EXPECT_STREQ(Text(r->placeTexts[RaceResultsScreen::PLACE_EIGHTH]), "4");
    EXPECT_STREQ(Text(r->racers[7].nameText), "Racer E");
    EXPECT_STREQ(Text(r->racers[7].timeText), "01:03.00");
    EXPECT_EQ(r->racers[7].nameText->attributes.colour.x, 1.0f);
}

TEST_F(RaceResults, ATwoPlayerRaceShowsTheBetterPlacedPlayerFirst) {
    gb.gameMode = 1;
    // Player 1 is fifth and player 2 fourth. The rows go by place and not by player number, so
    // player 2 comes first, and the colours show who is who.
    gb.playerPlaces[0] = 4;
    gb.playerPlaces[1] = 3;
    Open("BaseScreen");
    RaceResultsScreen* r = Results();
    r->UpdateText();
    EXPECT_TRUE(r->racers[6].container->bVisible);
    EXPECT_TRUE(r->racers[7].container->bVisible);
    EXPECT_STREQ(Text(r->placeTexts[RaceResultsScreen::PLACE_SEVENTH]), "4");
    EXPECT_STREQ(Text(r->placeTexts[RaceResultsScreen::PLACE_EIGHTH]), "5");
    EXPECT_EQ(r->racers[6].nameText->attributes.colour.z, 1.0f) << "player 2 is blue";
    EXPECT_EQ(r->racers[7].nameText->attributes.colour.x, 1.0f) << "player 1 is red";
    EXPECT_EQ(r->racers[7].nameText->attributes.colour.z, 0.1f);
}

TEST_F(RaceResults, ThePodiumPlaceTextsPulse) {
    Open("BaseScreen");
    RaceResultsScreen* r = Results();
    // The pulse starts from a known phase, since the frames run by Open may already have moved it
    // on.
    r->pulseTime = 0.0f;
    for (int i = 1; i <= 5; i++) {
        r->UpdateText();
        // An update adds 0.1 to the pulse time before the scale is worked out, so the first one
        // already gives 2 + 0.5 * sin(0.3), about 2.148. The scale stays between 1.5 and 2.5.
        const float expected = 2.0f + 0.5f * sinf(3.0f * 0.1f * (float)i);
        for (int k = RaceResultsScreen::PLACE_FIRST; k <= RaceResultsScreen::PLACE_THIRD; k++) {
            EXPECT_NEAR(r->placeTexts[k]->attributes.scale, expected, 1e-5f) << i;
        }
    }
}

TEST_F(RaceResults, TheLoadersInstanceShowsEveryRowAndTheStaticSurvivesTheOther) {
    gb.raceRecords[5].time = 0.0f; // did not finish
    Open("BaseScreen");
    // The same text is loaded a second time under another name, so that two results screens exist
    // at once.
    UIDisc_Serve("loader.ui", Screens());
    UISystem* loader = (UISystem*)UISystem::descriptor.CreateInstance();
    ASSERT_TRUE(loader->Load("loader.ui", nullptr));
    loader->Resolve();
    loader->LoadResources();
    RaceResultsScreen* rows = (RaceResultsScreen*)loader->FindChild("BaseScreen");
    EXPECT_FALSE(rows->bWithModels);
    // The newest instance takes over the static pointer, even while the first one still exists.
    EXPECT_EQ(RaceResultsScreen::pCurrent, rows);
    rows->UpdateText();
    // Row 8 is simply eighth place here, 60 + 7 seconds, and not an extra row for a player who
    // missed the podium.
    EXPECT_STREQ(Text(rows->racers[7].timeText), "01:07.00");
    EXPECT_STREQ(Text(rows->racers[5].timeText), RaceResultsScreen::kNoTime);
    EXPECT_EQ(rows->racers[1].nameText->attributes.colour.z, 1.0f) << "player 2's place, blue";
    // Another instance's going leaves the live one alone.
    RaceResultsScreen* spare = (RaceResultsScreen*)RaceResultsScreen::descriptor.CreateInstance();
    EXPECT_EQ(RaceResultsScreen::pCurrent, spare);
    // This destroys the rows instance, which is no longer the current one, so the pointer must
    // stay. Only the going of the current instance clears it, and it does not fall back to the
    // screen opened first.
    loader->Destroy();
    EXPECT_EQ(RaceResultsScreen::pCurrent, spare);
    spare->Destroy();
    EXPECT_EQ(RaceResultsScreen::pCurrent, nullptr);
    // With no current instance there is nothing to load, and the call reports that as finished and
    // not as pending.
    EXPECT_TRUE(RaceResultsScreen_LoadModels()) << "none live: done";
}

TEST_F(RaceResults, TheCupIsOneOfThreeBySeed) {
    bool seen[3] = {};
    for (int seed = 1; seed <= 12; seed++) {
        QERand_SetSeed(seed);
        // The upper bound is left out, so the draw is 0, 1 or 2 and fits the three cups.
        const int expected = QERand_Int(0, 3);
        // The same seed is set again, so that building the screen repeats the draw made above.
        // This holds only if the cup is the first thing drawn from the generator.
        QERand_SetSeed(seed);
        Build(Screens().c_str(), "Trophy");
        TrophyScreen* t = (TrophyScreen*)system->FindChild("Trophy");
        ASSERT_TRUE(t->trophy);
        EXPECT_STREQ(t->trophy->modelName, TrophyScreen::kCups[expected]) << seed;
        seen[expected] = true;
        system->FreeResources();
        system->Destroy();
        // The next round builds a new system, and after the last one the fixture must not be left
        // with a pointer to a destroyed one.
        system = nullptr;
    }
    // Twelve seeds have to reach all three cups, otherwise a choice stuck on one of them could go
    // unnoticed.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(RaceResults, ALostRaceShowsNoCupAndAWonOneDoes) {
    // Place index 2 is third, which counts as lost. A win needs place 0 together with a time above
    // zero.
    gb.playerPlaces[0] = 2;
    Open("Trophy");
    TrophyScreen* t = (TrophyScreen*)system->FindChild("Trophy");
    EXPECT_FALSE(TrophyScreen::HumanWon());
    // Draw is called directly because the checks below look at what is visible once the screen has
    // been drawn.
    t->Draw(RenderContext());
    EXPECT_FALSE(t->trophy->bVisible);
    EXPECT_FALSE(t->playerText->bVisible) << "one player: no player line";
    gb.playerPlaces[0] = 0;
    gb.raceRecords[0].time = 0.0f;
    EXPECT_FALSE(TrophyScreen::HumanWon()) << "first without a time is no win";
    gb.raceRecords[0].time = 70.0f;
    gb.gameMode = 1;
    EXPECT_TRUE(TrophyScreen::HumanWon());
    // The result has changed since the screen was opened, so it is entered again before it is
    // drawn.
    t->OnEnter();
    t->Draw(RenderContext());
    EXPECT_TRUE(t->trophy->bVisible);
    EXPECT_TRUE(t->playerText->bVisible);
    EXPECT_STREQ(t->playerBuffer, "Player 1 first");
}

TEST_F(RaceResults, ATiedBattleCountsNoWinAndShowsPlayer1sPlane) {
    // The names are crossed on purpose: player 1 flies the plane listed second, so a screen that
    // just showed its first model would fail.
    snprintf(gb.planeModelNames[0], sizeof gb.planeModelNames[0], "%s", "V038_PlaneB");
    snprintf(gb.planeModelNames[1], sizeof gb.planeModelNames[1], "%s", "V038_PlaneA");
    gb.battleScore[0] = gb.battleScore[1] = 3;
    Open("Scr_DadadaResultScreen");
    DadadaResultScreen* d = (DadadaResultScreen*)system->FindChild("Scr_DadadaResultScreen");
    // 0 stands for a draw, in which neither count of wins moves and player 1's plane is shown.
    EXPECT_EQ(DadadaResultScreen::Winner(), 0);
    EXPECT_EQ(gb.battleWins[0], 0);
    EXPECT_EQ(gb.battleWins[1], 0);
    ASSERT_TRUE(d->winnerModel);
    EXPECT_STREQ(d->winnerModel->id, "V038_PlaneB");
    EXPECT_TRUE(d->winnerModel->bVisible);
    d->Draw(RenderContext());
    EXPECT_STREQ(d->titleBuffer, "A draw");
    EXPECT_STREQ(d->scoreBuffer[1], "P2: 3");
    // A win counts for the winner and shows that plane.
    gb.battleScore[1] = 5;
    // The win is counted on entry. The first entry was a draw and added nothing, so this one
    // brings player 2 to exactly 1.
    d->OnEnter();
    EXPECT_EQ(gb.battleWins[1], 1);
    EXPECT_STREQ(d->winnerModel->id, "V038_PlaneA");
    d->Draw(RenderContext());
    EXPECT_STREQ(d->titleBuffer, "Player 2 wins");
}

} // namespace
