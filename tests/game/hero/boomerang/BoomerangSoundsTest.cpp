// The boomerang sound records of "rangsounds.ini" and the choice of record
// and variant by a stone collection's abilities and levels.
#include "game/hero/boomerang/BoomerangSounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/files/IniFixture.h"
#include "game/flow/records/RadizuStone.h"

namespace {

// A collection of one ability word (bits and a level).
struct Stones {
    // The word is attached before the recalculation, so the collection's current abilities and
    // level come from it. The collection points at the member beside it, so a copied Stones would
    // still point into the original.
    explicit Stones(s32 flags) {
        collection.SetDefaults(nullptr);
        ability.SetDefaults();
        ability.flags = flags;
        collection.pBasicAbility = &ability;
        collection.CalculateCurrentAbilities();
    }
    RadizuStoneAbility ability;
    RadizuStoneCollection collection;
};

class BoomerangSoundsTest : public ::testing::Test {
protected:
    // Records gives its array to sounds and never deletes it, so the release is left to Deinit.
    void TearDown() override { sounds.Deinit(); }
    // Records of (type, ability, priority), sound ids 10 x record number +
    // variant, additional sounds 100 more, pitches the variant + 1.
    void Records(const std::vector<std::vector<s32>>& rows) {
        // The case table calls this once per row, and neighbouring rows can share type and
        // abilities, so a choice remembered from the old records must not outlive them.
        sounds.Deinit();
        sounds.numRecords = (s32)rows.size();
        sounds.pRecords = new BoomerangSoundRecord[rows.size()]();
        for (size_t i = 0; i < rows.size(); i++) {
            BoomerangSoundRecord& r = sounds.pRecords[i];
            r.type = rows[i][0];
            r.ability = rows[i][1];
            r.priority = rows[i][2];
            for (int v = 0; v < 3; v++) {
                // The second record (i = 1) at variant 2 gets sound 22, additional sound 122 and
                // pitch 3. No id comes out as 0, so a 0 in a test can only mean that no record was
                // found.
                r.soundName[v] = (s32)(10 * (i + 1) + v);
                r.additionalSound[v] = r.soundName[v] + 100;
                r.pitch[v] = (float)(v + 1);
            }
        }
    }
    BoomerangSounds sounds;
};

// The smaller number wins, and 1 is also what the ini word veryHigh is read as below.
const s32 kNormal = 3, kHigh = 2, kVeryHigh = 1;

TEST_F(BoomerangSoundsTest, TheKindsAbilitiesPickTheRecord) {
    // An expected sound reads as record and variant: 20 is the second record's first variant, 12
    // the first record's third. Level 1 takes index 0, level 2 index 1, and level 5 stops at index
    // 2.
    struct Case {
        const char* what;
        std::vector<std::vector<s32>> records;
        s32 stones;
        int sound;
    } cases[] = {
        {"element over default", {{RANGSOUND_HIT, 0, kNormal}, {RANGSOUND_HIT, 0x8, kNormal}}, 0x8 | 1, 20},
        {"no element: the default", {{RANGSOUND_HIT, 0, kNormal}, {RANGSOUND_HIT, 0x8, kNormal}}, 0x10 | 1, 10},
        {"veryHigh beats high", {{RANGSOUND_HIT, 0x8, kHigh}, {RANGSOUND_HIT, 0x10, kVeryHigh}}, 0x18 | 1, 20},
        {"veryHigh beats high, either order", {{RANGSOUND_HIT, 0x10, kVeryHigh}, {RANGSOUND_HIT, 0x8, kHigh}},
         0x18 | 1, 10},
        {"first on a tie", {{RANGSOUND_HIT, 0x8, kNormal}, {RANGSOUND_HIT, 0x10, kNormal}}, 0x18 | 1, 10},
        {"a later default is never chosen", {{RANGSOUND_HIT, 0x8, kNormal}, {RANGSOUND_HIT, 0, kVeryHigh}}, 0x8 | 1,
         10},
        {"other types are not looked at", {{RANGSOUND_THROW, 0x8, kNormal}, {RANGSOUND_HIT, 0, kNormal}}, 0x8 | 1, 20},
        {"level 2: the second variant", {{RANGSOUND_HIT, 0x8, kNormal}}, 0x8 | 2, 11},
        {"level 5: the third variant", {{RANGSOUND_HIT, 0x8, kNormal}}, 0x8 | 5, 12},
        {"none of the type", {{RANGSOUND_THROW, 0, kNormal}}, 0x8 | 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records(c.records);
        Stones s(c.stones);
        EXPECT_EQ(sounds.GetSoundIndex(RANGSOUND_HIT, &s.collection, false), c.sound);
        // The additional sound comes from the same record and variant. With no record it must be a
        // plain 0, not 100.
        EXPECT_EQ(sounds.GetSoundIndex(RANGSOUND_HIT, &s.collection, true), c.sound ? c.sound + 100 : 0);
    }
}

TEST_F(BoomerangSoundsTest, TheLastChoiceIsKeptForTheSameAbilitiesAndGivesThePitch) {
    Records({{RANGSOUND_HIT, 0, kNormal}, {RANGSOUND_HIT, 0x8, kNormal}});
    EXPECT_FLOAT_EQ(sounds.GetPitch(nullptr), 1.0f) << "before any choice";
    Stones fire(0x8 | 3);
    // Level 3 takes the third variant, index 2, of the second record: 20 + 2.
    EXPECT_EQ(sounds.GetSoundIndex(RANGSOUND_HIT, &fire.collection, false), 22);
    // The level is stripped from the remembered word: 0x8 | 3 is kept as 0x8, so another level of
    // the same ability still matches it.
    EXPECT_EQ(sounds.lastAbilities, 0x8);
    EXPECT_EQ(sounds.pLastRecord, &sounds.pRecords[1]);
    // The pitch takes its record from the last choice but its variant from the level of the
    // collection passed in.
    EXPECT_FLOAT_EQ(sounds.GetPitch(&fire.collection), 3.0f);
    // The cache answers without a search: a record changed behind it shows.
    sounds.pRecords[1].soundName[2] = 77;
    EXPECT_EQ(sounds.GetSoundIndex(RANGSOUND_HIT, &fire.collection, false), 77);
    // Without a collection the abilities no longer match the remembered 0x8, so the search runs
    // again and the default becomes the last record, which the next pitch is read from.
    EXPECT_EQ(sounds.GetSoundIndex(RANGSOUND_HIT, nullptr, false), 10) << "no collection: the default";
    EXPECT_FLOAT_EQ(sounds.GetPitch(nullptr), 1.0f) << "level 0: the first variant";
}

TEST_F(BoomerangSoundsTest, RecordsAreReadFromTheirLines) {
    CompiledIni ini("rangSound {\n type = deflectWater\n ability = fire ice\n priority = veryHigh\n"
                    " pitch = 0.5 0.75 1.25 2.0\n}\n"
                    "somethingElse {\n type = hit\n}\n"
                    "rangSound {\n type = nonsense\n priority = loud\n ability = none\n unknown = 3\n}\n"
                    "rangSound {\n type = CAUGHT\n ability = fire\n ability = ice\n soundName = a b c d\n}\n");
    sounds.InitFromIni(&ini.ini);
    ASSERT_EQ(sounds.numRecords, 3) << "only rangSound lines";
    const BoomerangSoundRecord& a = sounds.pRecords[0];
    EXPECT_EQ(a.type, RANGSOUND_DEFLECT_WATER);
    // Two words on one line are combined: 0x8 and 0x10 give 0x18.
    EXPECT_EQ(a.ability, 0x18);
    EXPECT_EQ(a.priority, 1);
    EXPECT_FLOAT_EQ(a.pitch[0], 0.5f);
    EXPECT_FLOAT_EQ(a.pitch[2], 1.25f) << "three variants at most";
    // A block whose words are not understood still takes its place in the array, so the block
    // after it is record 2.
    const BoomerangSoundRecord& b = sounds.pRecords[1];
    EXPECT_EQ(b.type, 0) << "a word outside its list leaves the field";
    EXPECT_EQ(b.priority, 0);
    EXPECT_EQ(b.ability, 0);
    // Kept as written: without "pitch" the hit sound's pitch is 0.0, which
    // the 3D voice raises to its floor.
    EXPECT_FLOAT_EQ(b.pitch[0], 0.0f);
    const BoomerangSoundRecord& c = sounds.pRecords[2];
    EXPECT_EQ(c.type, RANGSOUND_CAUGHT) << "names compared without case";
    // Here the words come from two separate ability lines, and the second adds to the first
    // instead of replacing it.
    EXPECT_EQ(c.ability, 0x18) << "ability words add up";
    EXPECT_EQ(c.soundName[0], 0) << "a name the sound layer does not know is sound 0";
    // The mark for no choice yet is -1, since 0 is what a collection without ability bits would
    // have.
    EXPECT_EQ(sounds.lastAbilities, -1);
    EXPECT_EQ(sounds.pLastRecord, nullptr);
}

TEST_F(BoomerangSoundsTest, WithoutRecordsEverySoundIsNone) {
    // The type line sits in a block of another name, so it must not make a record.
    CompiledIni ini("other {\n type = hit\n}\n");
    sounds.InitFromIni(&ini.ini);
    Stones fire(0x8 | 1);
    for (int type = 0; type < NUM_RANGSOUND_TYPES; type++) {
        EXPECT_EQ(sounds.GetSoundIndex(type, &fire.collection, false), 0);
    }
    // With no record chosen the pitch is a neutral 1.0, unlike a record without a pitch line,
    // which gives 0.0.
    EXPECT_FLOAT_EQ(sounds.GetPitch(&fire.collection), 1.0f);
}

} // namespace
