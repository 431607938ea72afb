// Stone abilities and collectors from "stoneabilities.ini": flag words,
// current abilities and levels, the walk by rarity, registration and the
// saved slots.
#include "game/flow/records/RadizuStone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/ProgressFixture.h"
#include "engine/core/scene/QEProp.h"

namespace {

// Five items for the stone file to refer to by id. i1 to i4 each carry an ability; i5 carries none
// and serves as the object that has to be gained before the Mech collector can become current.
const char* kStoneItems = "missionData {\n  items {\n"
                          "    item {\n      id = i1\n    }\n"
                          "    item {\n      id = i2\n    }\n"
                          "    item {\n      id = i3\n    }\n"
                          "    item {\n      id = i4\n    }\n"
                          "    item {\n      id = i5\n    }\n"
                          "  }\n}\n";

// Order matters here: tests index abilities and collectors by position and expect the rarity walk
// to follow it. The fifth ability has no itemID, so it ends up without an item. Belt has slots 0
// to 2 with i1 as its basic ability, while Mech leaves out nameID and asks for more slots than a
// collector can have.
const char* kStoneFile = "stones {\n"
                         "  ability {\n    itemID = i1\n    flags = fire level5 common\n  }\n"
                         "  ability {\n    itemID = i2\n    flags = fire level4 rare\n  }\n"
                         "  ability {\n    itemID = i3\n    flags = ice level1 rare\n"
                         "    incompatibleFlags = fire\n  }\n"
                         "  ability {\n    itemID = i4\n    flags = air rare\n    colour = 1 0 0 0.5\n  }\n"
                         "  ability {\n    flags = speed\n  }\n"
                         "}\n"
                         "collectors {\n"
                         "  collector Belt {\n    numSlots = 3\n    basicAbility = i1\n    nameID = 12\n"
                         "    type = rang\n  }\n"
                         "  collector Mech {\n    numSlots = 9\n  }\n"
                         "}\n";

class StoneTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        Load(kTestLevels, kStoneItems, kStoneFile);
        st = GetRadizuStoneManager();
        // Asserted rather than expected: a fatal failure in SetUp keeps the test body from
        // running, so belt and mech are not used when the file gave fewer records.
        ASSERT_EQ(st->abilityCount, 5);
        ASSERT_EQ(st->collectionCount, 2);
        belt = &st->collections[0];
        mech = &st->collections[1];
    }
    // Goes through the item's id, so the ability without an item can't be reached this way and is
    // read by index instead.
    RadizuStoneAbility* Ability(const char* item) { return st->FindAbility(Id(item)); }
    RadizuStoneManager* st = nullptr;
    RadizuStoneCollection* belt = nullptr;
    RadizuStoneCollection* mech = nullptr;
};

TEST(StoneFlags, LaterLevelWinsAndNamesAccumulate) {
    // The level sits in the low bits beside one bit per name. "none" drops what came before it, so
    // "fire none ice" leaves only ice's 0x10. Case is ignored, and a word such as "dadada" adds
    // nothing but doesn't stop the words after it.
    const struct {
        const char* words;
        u32 expected;
    } cases[] = {
        {"fire level2 level3", 0x8 | 3},
        {"fire ice rare", 0x8 | 0x10 | 0x10000000},
        {"fire none ice", 0x10},
        {"FIRE Level7 uberElite", 0x8 | 7 | 0x80000000u},
        {"dadada level1", 1},
        {"unknown", 0},
    };
    for (const auto& c : cases) {
        CompiledIni ini(std::string("flags = ") + c.words + "\n");
        s32 flags = 0;
        RadizuStoneAbility::LoadFlags(ini->GetFirstLine(), &flags);
        // uberElite sets the top bit, which makes the signed flags negative; the cast compares the
        // bit pattern instead.
        EXPECT_EQ((u32)flags, c.expected) << c.words;
    }
}

TEST_F(StoneTest, LoadsAbilitiesAndCollectors) {
    EXPECT_EQ(Ability("i4")->colour.x, 1.0f);
    EXPECT_EQ(Ability("i4")->colour.w, 0.5f);
    EXPECT_EQ(Ability("i1")->pItem, FindItem("i1"));
    EXPECT_EQ(st->abilities[4].pItem, nullptr);
    EXPECT_EQ(belt->nameCrc, RadizuStoneManager::NameCrc("BELT"));
    EXPECT_EQ(belt->nameId, 12);
    EXPECT_EQ(belt->typeFlags, 1);
    EXPECT_EQ(belt->pBasicAbility, Ability("i1"));
    // i1 is "fire level5 common", yet only fire's 0x8 shows: level and rarity bits stay out of
    // currentAbilities.
    EXPECT_EQ(belt->currentAbilities, 0x8) << "the basic ability";
    EXPECT_EQ(mech->slotCount, 6) << "more than six slots are clamped";
    EXPECT_EQ(mech->nameId, -1);
    // These are numbers for the words, not flag bits: rare is 17 here but 0x10000000 in a flag
    // word.
    EXPECT_EQ(RadizuStoneManager::FindTypeEnum("MultiTarget"), 9);
    EXPECT_EQ(RadizuStoneManager::FindTypeEnum("rare"), 17);
}

TEST_F(StoneTest, IncompatibleFlagsAndLevels) {
    belt->AddAbility(Ability("i2"), 0);
    EXPECT_EQ(belt->GetLevel(0x8), 7) << "5 + 4, never above 7";
    EXPECT_TRUE(belt->HasAbility(0x8));
    // i1 and i2 both still supply fire, but one slotted ability that lists it as incompatible is
    // enough to take it away.
    belt->AddAbility(Ability("i3"), 1);
    EXPECT_FALSE(belt->HasAbility(0x8)) << "ice's incompatible fire removes it, basic included";
    EXPECT_TRUE(belt->HasAbility(0x10));
    EXPECT_EQ(belt->GetLevel(0x10), 1);
    // A null ability empties the slot. i3's use count drops to 0 and fire returns, so an
    // incompatible flag only counts while its ability is slotted.
    belt->AddAbility(nullptr, 1);
    EXPECT_TRUE(belt->HasAbility(0x8));
    EXPECT_EQ(Ability("i3")->useCount, 0);
    belt->AddAbility(Ability("i4"), 3); // past the slot count: nothing
    EXPECT_EQ(belt->GetAbility(3), nullptr);
    EXPECT_EQ(Ability("i4")->useCount, 0);
}

TEST_F(StoneTest, NextAbilityByRarityAndAvailability) {
    // Null starts the walk, and passing the last result continues it until null comes back. i1 is
    // common, so the rare mask skips it.
    std::vector<RadizuStoneAbility*> walk;
    for (RadizuStoneAbility* a = st->GetNextAbility(nullptr, 0x10000000, false); a;
         a = st->GetNextAbility(a, 0x10000000, false)) {
        walk.push_back(a);
    }
    EXPECT_EQ(walk, (std::vector<RadizuStoneAbility*>{Ability("i2"), Ability("i3"), Ability("i4")}));
    // With the last argument true, an ability needs a free copy: given plus purchased must exceed
    // its use count. i2 has 1 - 1 = 0 free and is passed over for i3; once another is purchased it
    // has 2 - 1 = 1 and comes first again.
    FindItem("i2")->numGiven = 1;
    FindItem("i3")->numPurchased = 1;
    belt->AddAbility(Ability("i2"), 0); // its only copy is slotted
    EXPECT_EQ(st->GetNextAbility(nullptr, 0x10000000, true), Ability("i3"));
    FindItem("i2")->numPurchased = 1;
    EXPECT_EQ(st->GetNextAbility(nullptr, 0x10000000, true), Ability("i2"));
    // The fifth ability has a null item, but a null search must not find it.
    EXPECT_EQ(st->FindAbility((const Item*)nullptr), nullptr);
}

TEST_F(StoneTest, RegisterAndCurrentCollection) {
    QEPropDescriptor mechDescriptor;
    char name[] = "mech";
    mechDescriptor.name = name;
    // The descriptor finds its collector by name, ignoring case ("mech" for "Mech"), and the item
    // given becomes the object that must be gained.
    EXPECT_EQ(st->Register(&mechDescriptor, FindItem("i5")), mech);
    st->SetCurrentCollection(mech);
    EXPECT_EQ(st->GetCurrentCollection(), belt) << "its object is not gained yet";
    FindItem("i5")->numGiven = 1;
    st->SetCurrentCollection(mech);
    EXPECT_EQ(st->GetCurrentCollection(), mech);
    mech->Deregister(&mechDescriptor);
    EXPECT_EQ(mech->pDescriptor, nullptr);
    // Belt was current from the start without being registered, but switching back to it needs a
    // registration, so the call changes nothing.
    st->SetCurrentCollection(belt); // never registered
    EXPECT_EQ(st->GetCurrentCollection(), mech);
}

TEST_F(StoneTest, SaveWithFewerCollectorsLeavesTheRestEmpty) {
    belt->AddAbility(Ability("i2"), 2);
    mech->AddAbility(Ability("i4"), 5);
    std::vector<u8> image((size_t)st->GetSaveSize());
    ASSERT_EQ(st->SaveState(image.data()), 4 + 28 * 2);
    // Skips the 4-byte header, belt's 28-byte record, 4 bytes at the head of mech's record and
    // five 4-byte slots, which lands on slot 5. A record has room for six slots (4 + 6 * 4 = 28)
    // even when the collector has three.
    EXPECT_EQ(BE32(image.data() + 4 + 28 + 4 + 20), (u32)Id("i4"));
    st->Reset();
    EXPECT_EQ(mech->GetAbility(5), nullptr);
    // A count of 1 reads only belt's record, 4 + 28 = 32 bytes. Mech's saved slot is ignored, so
    // i4 stays unused, and i2's use count is built up again from the loaded slot.
    EXPECT_EQ(st->LoadState(image.data(), 1), 4 + 28);
    EXPECT_EQ(belt->GetAbility(2), Ability("i2"));
    EXPECT_EQ(Ability("i2")->useCount, 1);
    EXPECT_EQ(mech->GetAbility(5), nullptr);
    EXPECT_EQ(Ability("i4")->useCount, 0);
}

} // namespace
