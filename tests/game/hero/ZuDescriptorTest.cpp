// The player hero's type on the hero rig: its collision settings and
// defaults, every key, the health paws and the gauntlet against a loaded
// mission table, and sections that give keys badly.
#include "game/hero/ZuDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/hero/ZuRig.h"

namespace {

// Packs an item id as the table's keys do: the letter in the top byte, the number in the 24 bits
// below. Id('a', 12) is 0x6100000C.
int Id(char letter, int number) { return (letter << 24) | number; }

class ZuDescriptorTest : public ZuWorld {};

TEST_F(ZuDescriptorTest, DefaultsAndCollisionSettings) {
    ZuDescriptor* d = ZuType();
    // A reference to the type's own settings, so the checks read the live values and not a copy.
    const ColObjDescriptor& c = d->colObj;
    EXPECT_EQ(c.radius, 40.0f);
    EXPECT_EQ(c.heightOffset, 40.0f);
    EXPECT_EQ(c.mode, QECOLLISION_MODE_ALL);
    EXPECT_EQ(c.defaultResponse, 1);
    EXPECT_EQ(c.maxIterations, 4);
    EXPECT_EQ(c.spareByte, 0);
    EXPECT_EQ(c.queryFlags, 0x220u);
    // Each row pairs a live response list, held by reference, with the values it should have, so
    // one loop can compare all three field by field.
    const struct {
        const char* list;
        const ColObjResponse& r;
        ColObjResponse want;
    } lists[] = {
        {"floor", c.floor, {0.5f, 0.5f, 1, 0x4000, 4}},
        {"wall", c.wall, {0.8f, -1.0f, 1, 1, 4}},
        {"roof", c.roof, {-0.8f, -1.0f, 1, 0, 4}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        EXPECT_EQ(l.r.threshold, l.want.threshold);
        EXPECT_EQ(l.r.approachLimit, l.want.approachLimit);
        EXPECT_EQ(l.r.response, l.want.response);
        EXPECT_EQ(l.r.forceMask, l.want.forceMask);
        EXPECT_EQ(l.r.capacity, l.want.capacity);
    }
    // Masking first means that all three bits must be set while other flags may be anything.
    EXPECT_EQ(d->flags & 0x340u, 0x340u) << "the hero type's flags stay";
    EXPECT_TRUE(d->flags & 0x40u);
    EXPECT_EQ(d->breakAndTurnTimer, 4.0f);
    EXPECT_EQ(d->battleHudDisplayTime, 0.0f);
    EXPECT_STREQ(d->nodePrefix, "");
    EXPECT_STREQ(d->subObjectPrefix, "");
    EXPECT_STREQ(d->refPtPrefix, "");
    EXPECT_EQ(d->numRangNames, 0);
    EXPECT_EQ(d->rangNames, nullptr);
    EXPECT_EQ(d->pWarpShieldModel, nullptr);
    EXPECT_EQ(d->maxHealthSegments, 4) << "no health paws";
    EXPECT_TRUE(d->HasGauntlet()) << "no gauntlet item: the glove is always shown";
    EXPECT_EQ(d->GetSlot(), 0) << "registered for drawing as a hero type";
}

TEST_F(ZuDescriptorTest, ReadsItsKeys) {
    // The values differ from the defaults checked above (2.5 against 4, 3 against 0), so a key
    // that was skipped cannot pass. The item ids mix upper and lower case on purpose.
    ZuDescriptor* d = ZuType("nodePrefix = zu_\nsubObjectPrefix = zs_\nrefPtPrefix = r_zu_\n"
                             "breakAndTurnTimer = 2.5\nbattleHudDisplayTime = 3\n"
                             "rangNames = first second\nrangNames = Boomerang Frostyrang Flamerang\n"
                             "healthPawItemIDs = A12 b7\ngauntletItemID = I3\n"
                             "*PXCloth = cape {\n  gravity = 250\n  iterations = 5\n}\n"
                             "lookRange = 900\n");
    EXPECT_STREQ(d->nodePrefix, "zu_");
    EXPECT_STREQ(d->subObjectPrefix, "zs_");
    EXPECT_STREQ(d->refPtPrefix, "r_zu_");
    EXPECT_EQ(d->breakAndTurnTimer, 2.5f);
    EXPECT_EQ(d->battleHudDisplayTime, 3.0f);
    ASSERT_EQ(d->numRangNames, 3) << "a second list replaces the first";
    EXPECT_STREQ(d->rangNames[0], "Boomerang");
    EXPECT_STREQ(d->rangNames[2], "Flamerang");
    // The letter is stored in lower case: A12 in the text becomes 'a' and 12.
    EXPECT_EQ(d->healthPawItemIds[0], Id('a', 12));
    EXPECT_EQ(d->healthPawItemIds[1], Id('b', 7));
    // The id is kept even when the table has no such item; only the pointer stays null.
    EXPECT_EQ(d->healthPawItems[0], nullptr) << "no item a12 in the table";
    EXPECT_EQ(d->gauntletItemId, Id('i', 3));
    EXPECT_EQ(d->gauntletItem, FindItem(3));
    EXPECT_EQ(d->cloth.gravity, 250.0f);
    EXPECT_EQ(d->cloth.iterations, 5);
    // This key stands after the cloth block's closing brace, so it also shows that reading goes on
    // past the block.
    EXPECT_EQ(d->lookRange, 900.0f) << "the hero keys are read first";
}

TEST_F(ZuDescriptorTest, HealthPawsGiveSegmentsToEveryHeroOfTheType) {
    ZuDescriptor* d = ZuType("healthPawItemIDs = i1 I2\n");
    RigHero* a = Place(d);
    Place(d);
    // Four segments are the base and each given paw adds four: one paw makes 8, both make 12. The
    // last row returns to none given, so a Resolve that added to the old count instead of working
    // it out anew would fail.
    const struct {
        int given1, given2;
        int want;
    } cases[] = {{0, 0, 4}, {1, 0, 8}, {0, 1, 8}, {1, 1, 12}, {0, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.given1) + " " + std::to_string(c.given2));
        FindItem(1)->numGiven = c.given1;
        FindItem(2)->numGiven = c.given2;
        // A count set in between shows that Resolve sets it again.
        a->health.SetMaxSegments(1, HERO_HEALTH);
        d->Resolve();
        EXPECT_EQ(d->maxHealthSegments, c.want);
        EXPECT_EQ(HeroHealth::heathInfo[HERO_HEALTH].numSegments, c.want);
        // Resolve fills the meter as well as resizing it: with both paws the current health is 12
        // times unitsPerSegment.
        EXPECT_EQ(HeroHealth::heathInfo[HERO_HEALTH].current,
                  c.want * HeroHealth::heathInfo[HERO_HEALTH].unitsPerSegment);
    }
}

TEST_F(ZuDescriptorTest, GauntletShownWithoutItemOrOnceGained) {
    const struct {
        const char* keys;
        int given; // -1: no item to give
        bool want;
    } cases[] = {
        {"", -1, true},
        {"gauntletItemID = none\n", -1, true},
        {"gauntletItemID = i9\n", -1, true}, // an id naming no item: no item configured
        {"gauntletItemID = i3\n", 0, false},
        {"gauntletItemID = i3\n", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The table's item outlives each row, so its count is set every time; -1 becomes 0, which
        // leaves the item not given.
        FindItem(3)->numGiven = c.given > 0 ? c.given : 0;
        // Every row gets a type of its own, built after the count is set, so no configured item
        // carries over from the row before.
        EXPECT_EQ(ZuType(c.keys)->HasGauntlet(), c.want);
    }
}

TEST_F(ZuDescriptorTest, BadlyGivenKeysLeaveSafeValues) {
    const std::string longPrefix(100, 'p');
    // Bare keys, a word longer than its buffer, ids lacking a letter or a number, a model that
    // does not exist and a cloth header without a block, all in one section: none may stop the
    // rest from being read.
    ZuDescriptor* d = ZuType("nodePrefix\nsubObjectPrefix = " + longPrefix +
                             "\nrangNames\nhealthPawItemIDs = x\ngauntletItemID = 7\n"
                             "warpShieldModel = nosuchmodel\n*PXCloth\n");
    EXPECT_STREQ(d->nodePrefix, "") << "a key without a word";
    // One character less than the buffer, which leaves room for the terminating zero.
    EXPECT_EQ(strlen(d->subObjectPrefix), (size_t)ZuDescriptor::PREFIX_LENGTH - 1) << "cut to its room";
    EXPECT_EQ(d->numRangNames, 0);
    // A letter without a number reads as number 0, giving 0x78000000, while a word that is not
    // there gives plain 0.
    EXPECT_EQ(d->healthPawItemIds[0], Id('x', 0));
    EXPECT_EQ(d->healthPawItemIds[1], 0) << "a missing second word";
    EXPECT_EQ(d->pWarpShieldModel, nullptr) << "a missing model file";
    EXPECT_EQ(d->maxHealthSegments, 4);
    // An id without a letter finds no item, and with no item the glove is shown.
    EXPECT_TRUE(d->HasGauntlet());
    // A second type, because the first gave this key a value; here the key stands alone.
    ZuDescriptor* none = ZuType("warpShieldModel\n");
    EXPECT_EQ(none->pWarpShieldModel, nullptr);
}

TEST_F(ZuDescriptorTest, WarpShieldModelLoadedAndReleased) {
    ZuDescriptor* d = ZuType("warpShieldModel = hero\n");
    EXPECT_NE(d->pWarpShieldModel, nullptr);
    d->Deinit();
    EXPECT_EQ(d->pWarpShieldModel, nullptr);
    EXPECT_EQ(d->warpShieldMaterial, nullptr);
    EXPECT_EQ(d->rangNames, nullptr);
    // The type was taken down by hand above, so it leaves the fixture's list and is not taken down
    // a second time.
    types.pop_back(); // taken down here
}

// Both heroes of a split-screen type tune the shared model the same way:
// the cloth name is looked up once (the lookup consumes it; looked up again
// it would tune every cloth object).
TEST_F(ZuDescriptorTest, ClothLookedUpOnceForEveryHero) {
    ZuDescriptor* d = ZuType("*PXCloth = cape {\n  clothSubObject = nosuch\n}\n");
    Model* model = d->pModel;
    ASSERT_NE(model, nullptr);
    d->SetClothProperties(model);
    // The first call turns the name, which matches nothing, into the unknown marker. The second
    // call must leave that marker alone, since the name is used up by then.
    EXPECT_EQ(d->cloth.clothSubObject, PXCLOTH_UNKNOWN_SUBOBJECT);
    d->SetClothProperties(model);
    EXPECT_EQ(d->cloth.clothSubObject, PXCLOTH_UNKNOWN_SUBOBJECT);
    d->SetClothProperties(nullptr); // no model: nothing
}

} // namespace
