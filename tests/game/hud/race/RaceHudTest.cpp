// The race HUD: the clock lines (hundredths, the 99-minute cap, negative
// and NaN times, a fraction a hair below the next second), the lap time,
// the time-limit mode, the pick-ups of mode 2, the final position's zoom,
// the wrong-way warning's 1 s threshold and blink, the race map's slots,
// the wide-screen layout, and the free functions on a null HUD.
#include "game/hud/race/RaceHud.h"

#include <cmath>
#include <string>

#include "../HudFixture.h"
#include "game/flow/records/GameData.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudTimers.h"
#include "game/hud/Maps.h"
#include "game/hud/UIModels.h"
#include "game/hud/UITools.h"
#include "game/hud/race/RaceTime.h"

namespace {

TEST(RaceTime, LinesShowMinutesSecondsAndTruncatedHundredths) {
    const struct {
        float t;
        const char* line;
        const char* fraction;
    } cases[] = {
        {65.437f, "01:05.43", ".43"},   {83.537f, "01:23.53", ".53"}, {0.0f, "00:00.00", ".00"},
        {-5.0f, "00:00.00", ".00"},     {NAN, "00:00.00", ".00"},     {5999.99f, "99:59.99", ".99"},
        {7200.5f, "99:00.50", ".50"},   {0.01f, "00:00.01", ".01"},
    };
    for (const auto& c : cases) {
        // The fraction needs exactly four bytes, the point, two digits and the terminator.
        // RaceTime_Format gets no size for it, so a smaller buffer would be overrun.
        char line[16], fraction[4];
        RaceTime_Format(line, sizeof line, fraction, nullptr, c.t);
        EXPECT_STREQ(line, c.line) << c.t;
        EXPECT_STREQ(fraction, c.fraction) << c.t;
    }
}

// The result has to stay within 0 to 99. A hundred would not fit the two digits, and wrapping to 0
// would make the clock seem to jump back just before the next second. Negative fractions give 0.
TEST(RaceTime, AFractionJustBelowASecondShowsNinetyNineNotZero) {
    EXPECT_EQ(RaceTime_Hundredths(0.9999996f), 99);
    EXPECT_EQ(RaceTime_Hundredths(0.99999f), 99);
    EXPECT_EQ(RaceTime_Hundredths(0.5f), 50);
    EXPECT_EQ(RaceTime_Hundredths(-0.5f), 0);
}

// With a prefix the hundredths go only to the fraction buffer. The prefix counts against the size
// of the line: 40 characters in a 16-byte buffer leave the first 15 and the terminator, with no
// room for the time. The fraction may be null.
TEST(RaceTime, APrefixedLineHasNoHundredthsAndIsCutToItsBuffer) {
    char line[16], fraction[4];
    RaceTime_Format(line, sizeof line, fraction, "Best ", 65.437f);
    EXPECT_STREQ(line, "Best 01:05");
    EXPECT_STREQ(fraction, ".43");
    const std::string longPrefix(40, 'x');
    RaceTime_Format(line, sizeof line, nullptr, longPrefix.c_str(), 1.0f);
    EXPECT_EQ(std::string(line), longPrefix.substr(0, 15));
}

// Each test gets a HUD in the normal screen shape and a step of an eighth of a second, so times
// can be counted in frames: 8 frames are 1 second.
class RaceHudTest : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        gUpdateTimeDelta = 0.125f; // exact in binary: thresholds are hit exactly
        GetGameData()->GetGameSettings()->bWideScreen = 0;
        hud = RaceHud::Create("fe_999_counter");
        ASSERT_TRUE(hud);
    }
    void TearDown() override {
        if (hud) {
            hud->Destroy();
        }
        GetGameData()->GetGameSettings()->bWideScreen = 0;
        HudUITest::TearDown();
    }
    // ShowHud alone leaves the countdown up and the clocks at zero; the start message sets them
    // going, so it must come second. Mode 1 is one player and mode 2 two players; a limit of 0
    // means no time limit.
    void Start(int laps, int mode, float limit) {
        hud->ShowHud(laps, mode, limit, 0);
        UIMessage start(RaceHud::MSG_RACE_START);
        hud->Message(&start);
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            hud->Update();
        }
    }
    RaceHud* hud = nullptr;
};

TEST_F(RaceHudTest, ALapOf65Point437SecondsReads010543) {
    Start(3, 1, 0.0f);
    hud->players[0].lapTime = 65.437f;
    // A zero step lets Update write the line without moving the clock. With the fixture's step the
    // lap would be 65.562 and read 01:05.56.
    gUpdateTimeDelta = 0.0f;
    hud->Update();
    EXPECT_STREQ(hud->players[0].lapTimeLine, "01:05.43");
}

// Updates during the countdown must not leak into the times: the four frames before the message
// add nothing, and the eight after it give exactly 1 second on both the race and the lap clock.
TEST_F(RaceHudTest, TheClocksRunOnlyOnceTheCountdownHasGone) {
    hud->ShowHud(3, 1, 0.0f, 0);
    EXPECT_TRUE(hud->countdown->bVisible);
    Frames(4);
    EXPECT_EQ(hud->raceTime, 0.0f);
    EXPECT_EQ(hud->players[0].lapTime, 0.0f);
    UIMessage start(RaceHud::MSG_RACE_START);
    hud->Message(&start);
    EXPECT_FALSE(hud->countdown->bVisible);
    Frames(8);
    EXPECT_FLOAT_EQ(hud->raceTime, 1.0f);
    EXPECT_FLOAT_EQ(hud->players[0].lapTime, 1.0f);
}

TEST_F(RaceHudTest, ATimeLimitHidesLapsAndPositionsAndCountsDown) {
    Start(3, 1, 90.0f);
    RaceHudPlayer& p = hud->players[0];
    EXPECT_FALSE(p.lapCounter->bVisible);
    EXPECT_FALSE(p.positionText->bVisible);
    EXPECT_TRUE(p.lapTimeText->bVisible);
    EXPECT_FALSE(hud->bestLapText->bVisible);
    // 90 seconds less 80 frames of 0.125 leaves 80, which is 01:20.
    Frames(80); // 10 s
    const std::string line = hud->timeText;
    // Only the last five characters are compared, so the test does not depend on what text stands
    // before the time.
    EXPECT_EQ(line.substr(line.size() - 5), "01:20");
    EXPECT_EQ(hud->totalTimeText->attributes.scale, 1.0f);
    // No limit: the race clock counts up instead, and laps show.
    hud->HideHud();
    Start(3, 1, 0.0f);
    EXPECT_TRUE(p.lapCounter->bVisible);
    EXPECT_TRUE(p.positionText->bVisible);
    Frames(8);
    const std::string up = hud->timeText;
    EXPECT_EQ(up.substr(up.size() - 5), "00:01");
}

TEST_F(RaceHudTest, PickUpsShowTheirNameOnlyInOnePlayerMode) {
    QEVector3 pos[2] = {};
    float yaw[2] = {};
    Start(3, 2, 0.0f);
    // The arguments are the racer's position, yaw, map slot and player number. Both players are
    // registered so that pick-ups can be addressed to either block.
    hud->SetRaceStartPosition(&pos[0], &yaw[0], 0, 0);
    hud->SetRaceStartPosition(&pos[1], &yaw[1], 1, 1);
    hud->ShowPickUp(2, 1);
    EXPECT_TRUE(hud->players[1].pickupIcons[2]->bVisible);
    EXPECT_FALSE(hud->players[1].pickupNames[2]->bVisible);
    EXPECT_FALSE(hud->players[0].pickupIcons[2]->bVisible);
    EXPECT_EQ(hud->players[1].pickupIcons[2]->attributes.scale, 0.75f);
    hud->HidePickUp(2, 1);
    EXPECT_FALSE(hud->players[1].pickupIcons[2]->bVisible);
    hud->HideHud();
    Start(3, 1, 0.0f);
    hud->ShowPickUp(4, 0);
    EXPECT_TRUE(hud->players[0].pickupIcons[4]->bVisible);
    EXPECT_TRUE(hud->players[0].pickupNames[4]->bVisible);
    EXPECT_STREQ(hud->players[0].pickupIcons[4]->modelName, "P1240_UltraStone");
    // Kinds past either end must be ignored. No expectation follows; the test passes if the calls
    // return.
    hud->ShowPickUp(6, 0); // no such kind
    hud->ShowPickUp(-1, 0);
}

TEST_F(RaceHudTest, TheFinalPositionOvershootsTo4Point8AndSettlesAt4) {
    // The scale starts at 0, peaks at 4.8 after about 0.79 s, and is back near 4 at 1 s. From then
    // on it is held at exactly 4, hence the exact comparison at 1.5.
    EXPECT_NEAR(RaceHud::FlashScale(0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(RaceHud::FlashScale(3.14159265f / 3.9826f), 4.8f, 1e-4f);
    EXPECT_NEAR(RaceHud::FlashScale(1.0f), 4.0f, 2e-3f);
    EXPECT_EQ(RaceHud::FlashScale(1.5f), 4.0f);

    Start(2, 1, 0.0f);
    RaceHudPlayer& p = hud->players[0];
    // Set before the last lap is done, because that is when the final place is shown: p.position
    // must then hold this value.
    p.finalPosition = 2;
    Frames(8);
    // Eight frames have passed, so this lap took 1 second and becomes the best. One lap of two
    // keeps the player racing and only moves the counter on.
    hud->LapDone(0); // lap 1 of 2
    EXPECT_EQ(p.lapCounter->current, 2);
    EXPECT_TRUE(p.bRacing);
    EXPECT_FLOAT_EQ(hud->bestLap, 1.0f);
    hud->LapDone(0); // the last
    EXPECT_FALSE(p.bRacing);
    EXPECT_TRUE(p.flashText->bVisible);
    EXPECT_EQ(p.position, 2);
    // The 16 frames cover 2 seconds, well past the end of the zoom. Sampling every 0.125 s can
    // step over the true peak of 4.8, so the test only asks for more than 4.5.
    float peak = 0.0f;
    for (int i = 0; i < 16; i++) {
        hud->Update();
        peak = std::fmax(peak, p.flashText->attributes.scale);
    }
    EXPECT_GT(peak, 4.5f);
    EXPECT_EQ(p.flashText->attributes.scale, 4.0f);
    EXPECT_STREQ(p.flashText->text, p.positionLine);
}

TEST_F(RaceHudTest, WrongWayShowsAfterMoreThanASecondAndBlinks) {
    Start(3, 1, 0.0f);
    // The map slot keeps the address of the position it is given, not a copy, so pos has to stay
    // in scope while the HUD is updated.
    QEVector3 pos = {};
    float yaw = 0.0f;
    hud->SetRaceStartPosition(&pos, &yaw, 0, 0);
    RaceHudPlayer& p = hud->players[0];
    // The warning is reported anew in each frame, as a vehicle going the wrong way would do, and
    // each round adds one step of 0.125 s to wrongWayTime.
    auto drive = [&](int frames) {
        for (int i = 0; i < frames; i++) {
            Hud_RaceHud_ShowWrongWay(hud, 0);
            hud->Update();
        }
    };
    drive(8); // exactly 1 s
    EXPECT_FALSE(p.warningText->bVisible);
    drive(1); // 1.125 s
    EXPECT_TRUE(p.warningText->bVisible);
    drive(4); // 1.625 s: in the 0.4 s off
    EXPECT_FALSE(p.warningText->bVisible);
    drive(3); // 2.0 s: on again
    EXPECT_TRUE(p.warningText->bVisible);
    // Hiding does not zero the time. The first call brings 2.0 down to 0.75 and the second takes
    // off another 0.25; four more frames then reach 1.0 again, which is not more than a second, so
    // nothing shows.
    Hud_RaceHud_HideWrongWay(hud, 0);
    EXPECT_FALSE(p.warningText->bVisible);
    EXPECT_EQ(p.wrongWayTime, 0.75f);
    Hud_RaceHud_HideWrongWay(hud, 0);
    EXPECT_EQ(p.wrongWayTime, 0.5f);
    drive(4); // 1.0 s again: still not shown
    EXPECT_FALSE(p.warningText->bVisible);
    // Without a HUD the vehicles' calls do nothing.
    Hud_RaceHud_ShowWrongWay(nullptr, 0);
    Hud_RaceHud_HideWrongWay(nullptr, 0);
    Hud_RaceHud_ShowPickUp(nullptr, 0, 0);
    Hud_RaceHud_HidePickUp(nullptr, 0, 0);
    EXPECT_EQ(p.wrongWayTime, 1.0f);
}

TEST_F(RaceHudTest, StartPositionsGiveTheMapSlotsTheirColoursAndThePlayersTheirBlocks) {
    RaceMap* map = hud->GetMap();
    QEVector3 pos[3] = {};
    float yaw[3] = {};
    // Each slot is filled before the next is asked for. A racer that is not a player passes false
    // and -1: it takes a slot on the map but no player block.
    const int s0 = map->GetNextFreeSlot(true, 0);
    hud->SetRaceStartPosition(&pos[0], &yaw[0], s0, 0);
    const int s1 = map->GetNextFreeSlot(false, -1);
    hud->SetRaceStartPosition(&pos[1], &yaw[1], s1, -1);
    const int s2 = map->GetNextFreeSlot(true, 1);
    hud->SetRaceStartPosition(&pos[2], &yaw[2], s2, 1);
    EXPECT_EQ(s0, 0);
    EXPECT_EQ(hud->racerCount, 3);
    EXPECT_EQ(map->slotCount, 3);
    EXPECT_EQ(hud->players[0].playerIndex, 0);
    EXPECT_EQ(hud->players[1].playerIndex, 1);
    EXPECT_EQ(map->GetSlot(s0)->pos, &pos[0]);
    EXPECT_TRUE(map->GetSlot(s1)->bVisible);
    // The colour follows the player number and not the slot: the second player registers third,
    // yet has the colour at index 1.
    const QEVector4 c0 = map->GetSlotColour(s0), c2 = map->GetSlotColour(s2);
    EXPECT_EQ(c0.x, RaceMap::kSlotColours[0].x);
    EXPECT_EQ(c2.z, RaceMap::kSlotColours[1].z) << "the second player shows slot 1's blue";
    EXPECT_EQ(hud->BlockOf(1), 1);
    EXPECT_EQ(hud->BlockOf(7), 1) << "no block's player: block 1";
    hud->HideHud();
    EXPECT_EQ(hud->racerCount, 0);
    EXPECT_EQ(map->slotCount, 0);
}

TEST_F(RaceHudTest, AWideScreenScalesEveryXAndShiftsTheHud) {
    Start(3, 2, 0.0f);
    // Read before the switch to compare with the wide layout. There 50 becomes 66.875, the
    // fraction's 142 becomes 189.925 less 35, and the HUD as a whole moves left by 93.
    const float lapX = hud->players[1].lapTimeText->attributes.position.x;
    const float fractionX = hud->bestLapFractionText->attributes.position.x;
    EXPECT_EQ(lapX, 50.0f);
    EXPECT_EQ(hud->map->attributes.position.y, 252.0f);
    GetGameData()->GetGameSettings()->bWideScreen = 1;
    StartDrawing();
    hud->Draw(RenderContext());
    EXPECT_TRUE(hud->bWideScreen);
    EXPECT_FLOAT_EQ(hud->players[1].lapTimeText->attributes.position.x, 50.0f * 856.0f / 640.0f);
    EXPECT_FLOAT_EQ(hud->bestLapFractionText->attributes.position.x, 142.0f * 856.0f / 640.0f - 35.0f);
    EXPECT_EQ(hud->attributes.position.x, -93.0f);
    EXPECT_NE(fractionX, hud->bestLapFractionText->attributes.position.x);
    // Switching back must restore the exact values, so the comparisons after it allow no rounding
    // left over from the wide layout.
    GetGameData()->GetGameSettings()->bWideScreen = 0;
    hud->Draw(RenderContext());
    EXPECT_EQ(hud->players[1].lapTimeText->attributes.position.x, 50.0f);
    EXPECT_EQ(hud->attributes.position.x, 0.0f);
}

TEST_F(RaceHudTest, PositionLinesTakeTheirStringByPlace) {
    // The index is the place. Places 1 to 8 have a string each; 0 and 9 lie outside and fall back
    // to 359, the string of place 4.
    const int expected[] = {359, 335, 336, 337, 359, 360, 361, 362, 363, 359};
    for (int position = 0; position <= 9; position++) {
        EXPECT_EQ(RaceHud::PositionString(position), expected[position]) << position;
    }
}

} // namespace
