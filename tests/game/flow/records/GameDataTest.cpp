// The progress record and its save image: the exact bytes, the round trip
// with its allowed differences, the refusal of an image of another length,
// a new game, the completion percentage and the collectables.
#include "game/flow/records/GameData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/flow/ProgressFixture.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QERumble.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/Tools.h"

namespace {

// Gives the bit pattern of a float so that it can stand in a table beside integer words, for
// example 0.5f as 0x3F000000. memcpy is used because reading a float through a u32 pointer would
// break the aliasing rules.
u32 FloatBits(float f) {
    u32 u;
    memcpy(&u, &f, 4);
    return u;
}

// Adds two helpers to the progress fixture. FillHeader changes only the header, so a test sets
// missions, items, collectables and stones itself before calling Save. Both work on the current
// global record and need Load to have run first.
class GameDataTest : public ProgressFixture {
protected:
    // A record with a distinct value in every header field.
    void FillHeader() {
        GameDataHeader& h = GetGameData()->header;
        h.completion = 41;
        h.playTime = 123.5f;
        h.opalCount = 777;
        h.settings.audioMode = 2;
        h.settings.bWideScreen = 1;
        h.settings.reserved32 = 0x3232;
        h.settings.reserved36 = 0x3636;
        h.settings.bRumble = 0;
        h.settings.heroConfig = 3;
        h.settings.cartConfig[0] = 1;
        h.settings.cartConfig[1] = 2;
        h.settings.planeConfig[0] = 3;
        h.settings.planeConfig[1] = 1;
        h.settings.kartCameraDistance[0] = 2;
        h.settings.kartCameraDistance[1] = 0;
        h.settings.reserved72 = 0x72;
        h.settings.bSubtitles = 0;
        h.settings.reserved76 = 0x7676;
        h.cameraData.fpYaw = 1.25f;
        // LOOK_CAMERA is stored as 0, while a fresh record looks from the hero, so the zero
        // expected at offset 88 is a real change and not a default.
        h.cameraData.SetFirstPersonLookDir(CameraData::LOOK_CAMERA);
        h.cameraData.bJumpWithZu = 1;
        h.cameraData.rotateSpeed = 0.75f;
        h.dda.value[1] = 0.25f;
        h.dda.hitCount[2] = 9;
        h.dda.penaltyCount[3] = 8;
        h.dda.enemyKills = 13;
        h.dda.raceSumB = 2.5f;
        h.dda.objectiveFailures = 1.5f;
        h.dda.activeType = 1;
        h.heroHitCount = 17;
        h.currentRangType = 4;
        h.prevRangType = 3;
        h.shopsVisited = 0x5;
        h.reserved204 = 0x204;
        h.arenaBests[0] = 12.5f;
        // The last of the eight arena bests; it lands at 208 + 7 x 4 = 236, the final word of the
        // 240-byte header.
        h.arenaBests[7] = -1.0f;
    }
    // The buffer starts as 0xCD so that a byte the writer skips shows up as neither zero nor a
    // plausible value. The returned length must equal the size asked for beforehand, since the
    // buffer is allocated from that size.
    std::vector<u8> Save() {
        std::vector<u8> image((size_t)GetGameData()->GetGameDataSize(), 0xCD);
        EXPECT_EQ(GetGameData()->CopyFromGameData(image.data()), (int)image.size());
        return image;
    }
};

TEST_F(GameDataTest, InitGivesTheBuiltInDefaults) {
    Load();
    GameData* g = GetGameData();
    const GameSettings& s = *g->GetGameSettings();
    EXPECT_EQ(s.audioMode, 1);
    EXPECT_FLOAT_EQ(s.soundVolume, 0.75f) << "the world record's volumes";
    EXPECT_FLOAT_EQ(s.musicVolume, 0.5f);
    EXPECT_EQ(s.bRumble, 1);
    EXPECT_EQ(s.bSubtitles, 1);
    EXPECT_EQ(s.kartCameraDistance[0], 1);
    EXPECT_EQ(g->header.reserved12, 2);
    EXPECT_EQ(g->header.reserved196, -1);
    EXPECT_EQ(g->levelCount, 2);
    EXPECT_EQ(g->GetLevelData(0)->reserved16, 1);
    EXPECT_FLOAT_EQ(g->GetLevelData(1)->bestRaceTime, 600.0f);
    const int totals[] = {10, 40, 120, 30, 6, 25, 93};
    // Bit set sizes in bytes: the total is rounded up to whole 32-bit words, so 40 needs two words
    // (8 bytes), 120 needs four (16) and 93 needs three (12).
    const int sizes[] = {4, 8, 16, 4, 4, 4, 12};
    for (int k = 0; k < GameData::COLLECT_KINDS; k++) {
        EXPECT_EQ(g->GetCollectedMax(k), totals[k]) << k;
        EXPECT_EQ(g->collectables[k].bitSetSize, sizes[k]) << k;
    }
    // The arena best of M52 is -FLT_MAX until one is stored; its own
    // winning condition stays.
    EXPECT_FLOAT_EQ(FindMission("m52")->otherWinningCondition, 5.0f);
    // A mission that is not an arena answers with the same "no best" value instead of an error.
    EXPECT_FLOAT_EQ(g->GetRadizuArenaSaveData(Id("m2")), GameData::NO_ARENA_BEST);
}

// Pins the layout byte by byte, so a reordered field or a changed record size fails here even when
// writing and reading still agree with each other. Values are chosen to differ from their
// neighbours where possible, so that swapped fields are noticed.
TEST_F(GameDataTest, GoldenImageHasEveryFieldAtItsOffset) {
    Load();
    GameData* g = GetGameData();
    FillHeader();
    g->GetLevelData(1)->bestRaceTime = 42.0f;
    g->GetLevelData(1)->visitCount = 3;
    Mission* m52 = FindMission("m52");
    m52->status = Mission::COMPLETED;
    m52->bestTime = 33.0f;
    m52->timerValue = 4.5f;
    m52->activationCount = 2;
    m52->completionCount = 1;
    FindItem("i1")->numPurchased = 6;
    FindItem("i1")->status = 1;
    g->missionData.bPickNextMission = 1;
    g->missionData.SetCurrentMission(FindMission("m2"));
    // Index 33 is bit 1 of the second word, which is why the table expects 0 at 728 and 2 at 732.
    g->collectables[GameData::COLLECT_DODUZ].SetCollected(33);
    g->collectables[GameData::COLLECT_DODUZ].used = 1;
    RadizuStoneManager* st = g->GetStoneManager();
    // The ability goes in slot 1 and slot 0 stays empty, which shows that slots are saved by
    // position and not packed together.
    st->collections[0].AddAbility(st->FindAbility(Id("i1")), 1);
    g->SetCurrentChunk(Level::GetChunkByName("c"));

    // M = 2, I = 6, K = 1, L = 2.
    const int expectedSize = 240 + 144 + 88 * 2 + (24 * 2 + 16 * 6 + 8) + 136 + (4 + 28 * 1);
    // Fatal on purpose: the tables below read at fixed offsets up to the end of the image, and a
    // shorter one would be read out of bounds. The sum is 240 + 144 + 176 + 152 + 136 + 32 = 880.
    ASSERT_EQ(g->GetGameDataSize(), expectedSize);
    const std::vector<u8> img = Save();
    const u8* p = img.data();

    // Word fields by byte offset. The sums show the structure: 384 + 88 + 80 is word 80 of the
    // second 88-byte level record, and 608 + 96 + 4 skips six 16-byte items and the word that
    // holds the flag.
    const struct {
        int offset;
        u32 value;
    } words[] = {
        {0, 41}, {4, FloatBits(123.5f)}, {8, 777}, {12, 2}, {16, 2}, {20, FloatBits(0.75f)},
        {24, FloatBits(0.5f)}, {32, 0x3232}, {36, 0x3636}, {44, 3}, {48, 1}, {52, 2}, {56, 3}, {60, 1},
        {64, 2}, {68, 0}, {76, 0x7676},
        // CameraData at 80.
        {80, FloatBits(1.25f)}, {84, FloatBits(-1.0f)}, {88, 0}, {92, FloatBits(1.0f)}, {96, FloatBits(1.0f)},
        {104, FloatBits(0.2f)}, {108, FloatBits(0.75f)},
        // GameDDA at 112.
        {112, FloatBits(0.5f)}, {116, FloatBits(0.25f)}, {112 + 16 + 8, 9}, {112 + 32 + 12, 8}, {160, 13},
        {168, FloatBits(2.5f)}, {176, FloatBits(1.5f)}, {180, 1},
        // Counters and arena bests.
        {184, 17}, {188, 4}, {192, 3}, {196, (u32)-1}, {200, 5}, {204, 0x204}, {208, FloatBits(12.5f)},
        {236, FloatBits(-1.0f)},
        // Level data at 384: level 1's race time and its word at 16.
        {384 + 16, 1}, {384 + 88 + 80, FloatBits(42.0f)},
        // Missions at 560: M52 then m2.
        {560, (u32)Id("m52")}, {564, 8}, {568, FloatBits(33.0f)}, {572, FloatBits(4.5f)}, {576, 2}, {580, 1},
        {584, (u32)Id("m2")},
        // Items at 608: i1 is first.
        {608, (u32)Id("i1")}, {612, 1}, {616, 6}, {620, 0},
        // The trailer after six items: the flag, then the current mission.
        {608 + 96 + 4, (u32)Id("m2")},
        // Collectables at 712: berries (4 + 12), then Doduz with bit 33.
        {712 + 4, 0}, {712 + 8, 10}, {728, 0}, {732, 2}, {736, 1}, {740, 40}, {744, 1},
        // Stones at 848: the count, the collector's CRC, slot 1 = i1.
        {848, 1}, {852, RadizuStoneManager::NameCrc("Belt")}, {856, 0}, {860, (u32)Id("i1")}, {864, 0},
    };
    // Words are read as big-endian whatever the host's byte order is, since that is the order of
    // the image.
    for (const auto& w : words) {
        EXPECT_EQ(BE32(p + w.offset), w.value) << "offset " << w.offset;
    }
    // Fields narrower than a word. The zeros beside them matter as much as the values: the buffer
    // was filled with 0xCD, so they prove that the padding is written out and the image does not
    // depend on old memory.
    const struct {
        int offset;
        u8 value;
    } bytes[] = {{28, 1}, {29, 0}, {30, 0}, {31, 0}, {40, 0}, {41, 0}, {72, 0x72}, {73, 0}, {74, 0}, {75, 0},
                 {100, 1}, {101, 1}, {102, 0}, {103, 0}, {384 + 88 + 84, 3}, {704, 1}, {705, 0}, {707, 0}};
    for (const auto& b : bytes) {
        EXPECT_EQ(p[b.offset], b.value) << "offset " << b.offset;
    }
    // The saved chunks at 240 (L1 saves its start chunks and its
    // environment chunk), and the end of the image.
    EXPECT_STREQ((const char*)p + 240, "a");
    // Saved chunk names take 36 bytes apiece, four of them in 144 bytes: three places for start
    // chunks, then the environment chunk at 108. The third is empty here.
    EXPECT_STREQ((const char*)p + 240 + 36, "b");
    EXPECT_EQ(p[240 + 72], 0);
    EXPECT_STREQ((const char*)p + 240 + 108, "sky");
    // The stone section is the last one: its count word and one 28-byte collector record end
    // exactly at 880.
    EXPECT_EQ(848 + 4 + 28, expectedSize);
}

// Saves a filled record, spoils the live one, loads the image and compares. A second save at the
// end then checks the fields that have no expectation of their own.
TEST_F(GameDataTest, RoundTripKeepsTheRecordButForTheAllowedDifferences) {
    Load();
    GameData* g = GetGameData();
    FillHeader();
    g->GetLevelData(0)->visitCount = 9;
    FindMission("m52")->status = Mission::ACTIVATED;
    FindMission("m52")->activationCount = 1;
    FindMission("m2")->status = Mission::RETRY_FULFILLED;
    FindMission("m2")->completionCount = 2;
    FindItem("i1")->numPurchased = 2;
    FindItem("i151")->numPurchased = 3; // its secondary precondition (m52) is unmet
    // 119 is the last valid index of the 120 frames and sits in word 3 at bit 23, so the far end
    // of the bit set has to survive too.
    g->collectables[GameData::COLLECT_PICKUP_FRAME].SetCollected(119);
    RadizuStoneManager* st = g->GetStoneManager();
    st->collections[0].AddAbility(st->FindAbility(Id("i1")), 2);
    g->SetCurrentChunk(Level::GetChunkByName("b"));
    const std::vector<u8> img = Save();

    // Clearing resets the progress but keeps the settings, so heroConfig is changed by hand below.
    // Otherwise its old value would still be there and the check after loading would pass without
    // any load.
    g->ClearData();
    g->header.opalCount = 1;
    g->header.settings.heroConfig = 0;
    ASSERT_TRUE(g->CopyToGameData(img.data(), (int)img.size()));

    EXPECT_EQ(g->header.opalCount, 777);
    EXPECT_EQ(g->header.settings.heroConfig, 3);
    EXPECT_EQ(g->header.dda.enemyKills, 13);
    EXPECT_EQ(g->GetLevelData(0)->visitCount, 9);
    EXPECT_EQ(FindMission("m52")->status, Mission::WAITING) << "Activated comes back as Waiting";
    EXPECT_EQ(FindMission("m52")->activationCount, 1);
    EXPECT_EQ(FindMission("m2")->status, Mission::RETRY_WAITING) << "Fulfilled on a retry comes back as 5";
    EXPECT_EQ(FindItem("i1")->numPurchased, 2);
    EXPECT_EQ(FindItem("i151")->numPurchased, 0) << "counts saved only while the secondary precondition holds";
    EXPECT_TRUE(g->collectables[GameData::COLLECT_PICKUP_FRAME].GetCollected(119));
    EXPECT_EQ(g->GetCollectedCount(GameData::COLLECT_PICKUP_FRAME), 1);
    EXPECT_EQ(st->collections[0].GetAbility(2), st->FindAbility(Id("i1")));
    // Loading must put the ability in its slot once; a second registration would leave 2 here.
    EXPECT_EQ(st->FindAbility(Id("i1"))->useCount, 1);
    // L1's save names its environment chunk as the current one.
    EXPECT_EQ(g->GetCurrentChunk(), Level::GetChunkByName("sky"));
    // The settings are applied.
    EXPECT_FALSE(QERumble_bEnabled);
    // The volume comes from the image's settings and has reached the sound system, just as the
    // rumble flag has.
    EXPECT_FLOAT_EQ(PXSound_GetMasterSoundVolume(), 0.75f);
    // The same record writes the same image.
    FindMission("m52")->status = Mission::ACTIVATED;
    // The values that loading changed by design are set back to what they were before the first
    // save. After that the two images must match byte for byte, so a field lost on loading shows
    // up as a difference.
    FindMission("m2")->status = Mission::RETRY_FULFILLED;
    FindItem("i151")->numPurchased = 3;
    g->SetCurrentChunk(Level::GetChunkByName("b"));
    EXPECT_EQ(Save(), img);
}

// The first chunk name decides whether the image says anything about the place. If it is empty,
// the start chunk from gb is used; if it has text, the names are looked up, and an unknown one
// gives null and not the start chunk.
TEST_F(GameDataTest, EmptyFirstSavedChunkLeavesTheStartChunk) {
    Load();
    GameData* g = GetGameData();
    std::vector<u8> img = Save();
    // Clears all four 36-byte names at once.
    memset(img.data() + 240, 0, 144);
    strcpy((char*)img.data() + 240 + 108, "c"); // ignored without a first entry
    gb.pStartChunk = Level::GetChunkByName("d");
    ASSERT_TRUE(g->CopyToGameData(img.data(), (int)img.size()));
    EXPECT_EQ(g->GetCurrentChunk(), Level::GetChunkByName("d"));
    // A saved name of no chunk gives none.
    strcpy((char*)img.data() + 240, "gone");
    // Both names are replaced because a known environment chunk in the fourth place would
    // otherwise become the current chunk.
    strcpy((char*)img.data() + 240 + 108, "gone");
    ASSERT_TRUE(g->CopyToGameData(img.data(), (int)img.size()));
    EXPECT_EQ(g->GetCurrentChunk(), nullptr);
}

TEST_F(GameDataTest, ImageOfAnotherLengthIsRefused) {
    Load();
    GameData* g = GetGameData();
    g->header.opalCount = 5;
    std::vector<u8> img = Save();
    // The live count now differs from the 5 in the image, so even a partly applied load would be
    // visible.
    g->header.opalCount = 6;
    // Besides one byte either way, the lengths are off by a whole record: 28 bytes is one stone
    // collector and 24 is one mission. An image made with different game data must be refused as
    // well.
    for (int delta : {-1, 1, -28, 24}) {
        std::vector<u8> other(img);
        other.resize((size_t)((int)img.size() + delta), 0);
        EXPECT_FALSE(g->CopyToGameData(other.data(), (int)other.size())) << delta;
        EXPECT_EQ(g->header.opalCount, 6) << "a refused image changes nothing";
    }
    // A null image is refused even when the length is right.
    EXPECT_FALSE(g->CopyToGameData(nullptr, (int)img.size()));
}

// An image of the right length can still hold records that do not fit the loaded data. Records are
// matched by id, and one that names something else is dropped without failing the load.
TEST_F(GameDataTest, RecordsOfOtherIdsAreSkippedAndTotalsClamped) {
    Load();
    GameData* g = GetGameData();
    // Non-zero counts go into both records first; otherwise a record loaded by mistake could not
    // be told from a skipped one.
    FindMission("m2")->completionCount = 4;
    FindItem("i2")->numGiven = 3;
    std::vector<u8> img = Save();
    u8* missionsAt = img.data() + 240 + 144 + 88 * 2;
    // Mission records are 24 bytes, so + 24 is the second one; two of them make 48, after which
    // the 16-byte item records start, and + 16 there is i2.
    StoreBE32(missionsAt + 24, (u32)Id("m9"));      // m2's record names another mission
    StoreBE32(missionsAt + 48 + 16, (u32)Id("i8")); // and i2's another item
    // Berries: a total of 1000 in a 32-bit set.
    StoreBE32(img.data() + 712 + 8, 1000);
    // The stone record of another collector.
    StoreBE32(img.data() + 852, 0x12345678);
    // Slot 0 of the renamed collector holds a valid ability, so the empty slot checked below can
    // only come from the collector not matching.
    StoreBE32(img.data() + 856, (u32)Id("i1"));
    g->ClearData();
    ASSERT_TRUE(g->CopyToGameData(img.data(), (int)img.size()));
    EXPECT_EQ(FindMission("m2")->completionCount, 0);
    EXPECT_EQ(FindItem("i2")->numGiven, 0);
    // The 4-byte set holds 32 bits, so a total of 1000 is cut to 32; a larger one would let
    // callers index past the set.
    EXPECT_EQ(g->GetCollectedMax(GameData::COLLECT_DIRIZO_BERRIES), 32);
    g->collectables[GameData::COLLECT_DIRIZO_BERRIES].SetCollected(999); // outside the set: nothing
    EXPECT_EQ(g->GetCollectedCount(GameData::COLLECT_DIRIZO_BERRIES), 0);
    EXPECT_EQ(g->GetStoneManager()->collections[0].GetAbility(0), nullptr);
}

TEST_F(GameDataTest, NewGameKeepsSettingsAndGivesAllRangItems) {
    // Builds 28 plain items, more than the cheat hands out, so that the gaps in its range can be
    // checked too.
    const std::string items = [] {
        std::string s = "missionData {\n  items {\n";
        for (int n = 1; n <= 28; n++) {
            s += "    item {\n      id = i" + std::to_string(n) + "\n    }\n";
        }
        return s + "  }\n}\n";
    }();
    Load(kTestLevels, items, "");
    GameData* g = GetGameData();
    FillHeader();
    // Both reserved words get values other than their built-in 2 and -1, to tell "kept" from "set
    // to the default again".
    g->header.reserved12 = 12;
    g->header.reserved196 = 196;
    g->GetLevelData(0)->visitCount = 4;
    g->GetLevelData(0)->reserved12 = 99;
    g->collectables[GameData::COLLECT_VIDUV].SetCollected(2);
    g->SetCurrentChunk(Level::GetChunkByName("a"));
    // The header is compared in its written form, which covers whole spans at once without naming
    // each field.
    u8 before[240];
    g->header.Write(before);
    gb.bAllRangs = true;
    g->ClearData();

    const GameDataHeader& h = g->header;
    EXPECT_EQ(h.completion, 0);
    EXPECT_EQ(h.opalCount, 0);
    EXPECT_EQ(h.playTime, 0.0f);
    EXPECT_EQ(h.heroHitCount, 0);
    EXPECT_EQ(h.shopsVisited, 0u);
    EXPECT_EQ(h.reserved204, 0);
    EXPECT_EQ(h.currentRangType, 0);
    EXPECT_EQ(h.prevRangType, 0);
    EXPECT_EQ(g->GetCollectedCount(GameData::COLLECT_VIDUV), 0);
    EXPECT_EQ(g->GetLevelData(0)->visitCount, 0);
    // Clearing level data works field by field: the visit count goes to 0 while this word of the
    // same record stays.
    EXPECT_EQ(g->GetLevelData(0)->reserved12, 99);
    EXPECT_EQ(g->GetCurrentChunk(), nullptr);
    EXPECT_EQ(g->GetPreviousChunk(), nullptr);
    // Settings, camera settings and difficulty (16-183), the reserved
    // words at 12 and 196 and the arena bests (208-239) as they were.
    u8 after[240];
    h.Write(after);
    EXPECT_EQ(0, memcmp(after + 12, before + 12, 4));
    // These 168 bytes are the settings from 16, the camera options from 80 and the difficulty
    // values from 112 up to 183.
    EXPECT_EQ(0, memcmp(after + 16, before + 16, 184 - 16));
    EXPECT_EQ(0, memcmp(after + 196, before + 196, 4));
    EXPECT_EQ(0, memcmp(after + 208, before + 208, 32));
    EXPECT_EQ(h.reserved12, 12);
    EXPECT_EQ(h.reserved196, 196);
    for (int n = 1; n <= 28; n++) {
        // Items 18, 19 and 28 are left out; the others are bought once.
        const bool bGiven = n <= 17 || (n >= 20 && n <= 27);
        EXPECT_EQ(FindItem(("i" + std::to_string(n)).c_str())->numPurchased, bGiven ? 1 : 0) << n;
    }
}

// The percentage is a weighted sum of shares in whole percent, divided by 1000 and rounded down.
// All items give 100 x 25 / 1000 = 2.5, so in the first case the collectables bring the rest of
// the 22. A finished rescue mission alone gives 70.
TEST_F(GameDataTest, CompletionPercentage) {
    std::string items = "missionData {\n  items {\n";
    for (int n = 150; n <= 155; n++) {
        items += "    item {\n      id = i" + std::to_string(n) + "\n    }\n";
    }
    items += "  }\n}\n";
    // Puts a block with one rescue mission before the same items; without such a mission the
    // rescue share adds nothing.
    const std::string withRescue = "missionData {\n  missions {\n    mission {\n      id = m1\n      type = rescue\n"
                                   "    }\n  }\n}\n" + items;
    const struct {
        const std::string* file;
        int itemsGained;
        bool bCollectAll;
        bool bRescueDone;
        int hero[2]; // total kinds and owned kinds; {0, 0}: no hero
        int expected;
    } cases[] = {
        {&items, 6, true, false, {0, 0}, 22},      // items and collectables only
        {&items, 1, false, false, {0, 0}, 0},      // 100 / 6 = 16, x 25 / 1000
        {&items, 0, false, false, {0, 0}, 0},
        {&withRescue, 6, true, true, {7, 7}, 100}, // every share at 100
        {&withRescue, 0, false, true, {7, 2}, 70},
        {&withRescue, 0, false, false, {6, 4}, 3}, // (4-2) of (6-2): 50 x 75 / 1000
        {&withRescue, 0, false, false, {1, 1}, 0}, // fewer than two kinds: no share
    };
    // Static because the hooks below are plain function pointers: a lambda that captures cannot
    // become one, while a static can be used without capture.
    static int sHero[2];
    for (const auto& c : cases) {
        Load(kTestLevels, *c.file, "");
        GameData* g = GetGameData();
        for (int n = 0; n < c.itemsGained; n++) {
            FindItem(("i" + std::to_string(150 + n)).c_str())->numGiven = 1;
        }
        if (c.bCollectAll) {
            // Fills the kinds up to and including COLLECT_VIDUV, which is enough for the full
            // share.
            for (int k = 0; k <= GameData::COLLECT_VIDUV; k++) {
                for (int i = 0; i < g->GetCollectedMax(k); i++) {
                    g->collectables[k].SetCollected(i);
                }
            }
        }
        if (c.bRescueDone) {
            FindMission("m1")->completionCount = 1;
        }
        sHero[0] = c.hero[0];
        sHero[1] = c.hero[1];
        // The plus turns the lambda into a function pointer, which gives both branches of the
        // conditional a common type. A null hook stands for "no hero".
        gHeroServices.HeroExists = c.hero[0] ? +[] { return true; } : nullptr;
        gHeroServices.GetTotalRangs = [] { return sHero[0]; };
        gHeroServices.GetNumberOfAvailableRangs = [] { return sHero[1]; };
        EXPECT_EQ(g->GetGameCompletePercent(), c.expected) << c.itemsGained << " items, hero " << c.hero[0];
        g->UpdateDataHeader();
        EXPECT_EQ(g->header.completion, c.expected);
        // Every case loads its own data file, so the record is torn down before the next Load.
        ResetRecord();
    }
}

TEST_F(GameDataTest, CollectablesCountOnceAndNeverGoBelowZero) {
    Load();
    GameData* g = GetGameData();
    CollectableData& frames = g->collectables[GameData::COLLECT_PICKUP_FRAME];
    frames.SetCollected(64);
    frames.SetCollected(64);
    frames.SetCollected(0);
    EXPECT_EQ(g->GetCollectedCount(GameData::COLLECT_PICKUP_FRAME), 2);
    EXPECT_TRUE(frames.GetCollected(64));
    EXPECT_FALSE(frames.GetCollected(65));
    // Index 64 is word 2, bit 0, hence the value 1. Setting it twice counted once, and index 0
    // makes the count 2.
    EXPECT_EQ(frames.bits[2], 1u) << "bit i in word i/32 at position i mod 32";
    g->AddCollectedUsed(GameData::COLLECT_PICKUP_FRAME, 1);
    EXPECT_EQ(g->GetCollectedAvailable(GameData::COLLECT_PICKUP_FRAME), 1);
    // Six used against two collected would give -4; the available count stops at 0.
    g->AddCollectedUsed(GameData::COLLECT_PICKUP_FRAME, 5);
    EXPECT_EQ(g->GetCollectedAvailable(GameData::COLLECT_PICKUP_FRAME), 0);
}

TEST_F(GameDataTest, CountersArenaBestsChunksAndLevelData) {
    Load();
    GameData* g = GetGameData();
    // One event of amount 2 lowers the value once by 0.04 x 2, to 0.42. Two events of amount 1
    // would lower it to 0.38.
    g->IncHeroHitCount(2);
    EXPECT_EQ(g->header.heroHitCount, 2);
    EXPECT_FLOAT_EQ(g->GetCurrentDDALevel(), 0.42f);
    // Switches to the race slot, still at 0.5, so the hits above did not leak into it. Stopping
    // goes back to type 0, the in-game slot.
    g->StartDDA(GameDDA::DDA_RACE);
    EXPECT_FLOAT_EQ(g->GetCurrentDDALevel(), 0.5f);
    g->StopDDA();
    EXPECT_EQ(g->header.dda.activeType, 0);

    g->SetCurrentHeroBoomerangType(3);
    // Setting a new type moves the old one to prevRangType, which is why two calls are needed to
    // see it.
    g->SetCurrentHeroBoomerangType(5);
    EXPECT_EQ(g->GetCurrentHeroBoomerangType(), 5);
    EXPECT_EQ(g->header.prevRangType, 3);

    g->SetRadizuArenaSaveData(Id("m59"), 8.0f);
    g->SetRadizuArenaSaveData(Id("m2"), 9.0f); // not an arena: nothing
    EXPECT_FLOAT_EQ(g->header.arenaBests[5], 8.0f);
    // The upper-case id finds the same arena, since ids fold the letter's case.
    EXPECT_FLOAT_EQ(g->GetRadizuArenaSaveData(Id("M59")), 8.0f);
    // For an arena mission the winning condition also reaches the arena bests, where it is read
    // back.
    FindMission("m52")->SetOtherWinningCondition(7.0f);
    EXPECT_FLOAT_EQ(g->GetRadizuArenaSaveData(Id("m52")), 7.0f);

    // The world chunk belongs to no level.
    g->SetCurrentChunk(Level::GetWorldInfo()->pGlobalChunk);
    // Index -1 means the level of the current chunk, so it gives null while that chunk has no
    // level and level 1 once the chunk is "d".
    EXPECT_EQ(g->GetLevelData(-1), nullptr);
    g->SetCurrentChunk(Level::GetChunkByName("d"));
    EXPECT_EQ(g->GetLevelData(-1), g->GetLevelData(1));
    EXPECT_EQ(g->GetPreviousChunk(), Level::GetWorldInfo()->pGlobalChunk);
    // Two levels of 88 bytes.
    EXPECT_EQ(g->GetLevelDataSize(), 176);
    EXPECT_EQ(g->GetLevelData(2), nullptr);
}

// The date changes from run to run, so only the fixed part is checked: it must be present and must
// end the text, with nothing after it.
TEST_F(GameDataTest, SaveDescriptionCarriesDateAndPercentage) {
    Load();
    char text[64];
    GetGameData()->GetSaveGameDescription(text, sizeof(text));
    const std::string s = text;
    EXPECT_NE(s.find(", 0% Complete"), std::string::npos) << s;
    EXPECT_EQ(s.size(), s.find(", 0% Complete") + strlen(", 0% Complete"));
}

} // namespace
