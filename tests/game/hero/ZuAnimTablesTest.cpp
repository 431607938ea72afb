// The idle animation table: the rows its masks and gap filling give, the
// floor's 0x8 bit choosing the material rows, and the special-idle picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hero/ZuAnimTables.h"

namespace {

std::vector<std::string> Row(bool flag, unsigned floorId, float speed) {
    std::vector<std::string> names;
    for (int n = 0; n < ZU_IDLE_NUMBERS; n++) {
        ZuIdleAnimEntry* e = ZuIdleAnimTable::GetIndexAnim(flag, floorId, n, speed);
        names.push_back(e ? e->name : "-");
    }
    return names;
}

TEST(ZuAnimTables, TheRowsTheMasksAndGapFillingGive) {
    ZuIdleAnimTable chooser;
    chooser.Init(nullptr);
    EXPECT_EQ(chooser.pCurrent, nullptr);
    using V = std::vector<std::string>;
    EXPECT_EQ(Row(true, 0, 0.0f), (V{"RelaxIdle", "specialIdle1", "specialIdle2", "specialIdle3", "specialIdle4",
                                     "specialIdle5", "specialIdle6"}));
    EXPECT_EQ(Row(false, 0, 0.0f), (V{"RelaxIdle", "RelaxIdle", "RelaxIdle", "specialIdle3", "specialIdle4",
                                      "specialIdle5", "specialIdle6"}));
    // Moving (speed above 1) reads the same on material 0.
    EXPECT_EQ(Row(true, 0, 1.5f), Row(true, 0, 0.0f));
    EXPECT_EQ(Row(true, 0, 1.0f), Row(true, 0, 0.0f)) << "1.0 is still";
    // A floor with bit 0x8: nothing still, the water slide when moving.
    for (bool flag : {false, true}) {
        EXPECT_EQ(Row(flag, 0x8, 0.0f), V(7, "-"));
        EXPECT_EQ(Row(flag, 0x8 | 0x1, 2.0f), V(7, "WaterSlideIdle1"));
    }
    // Out of range numbers give nothing.
    EXPECT_EQ(ZuIdleAnimTable::GetIndexAnim(true, 0, 7, 0.0f), nullptr);
    EXPECT_EQ(ZuIdleAnimTable::GetIndexAnim(true, 0, -1, 0.0f), nullptr);
    // Built twice, the same.
    chooser.Init(nullptr);
    EXPECT_EQ(Row(false, 0, 0.0f)[2], "RelaxIdle");
}

TEST(ZuAnimTables, APickGivesTwoOnceInSixteen) {
    int count[ZU_IDLE_NUMBERS] = {};
    for (IdleAnimNumber n : pickTable) {
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 6);
        count[n]++;
    }
    EXPECT_EQ(count[2], 1);
    EXPECT_EQ(count[1] + count[3] + count[4] + count[5] + count[6], 15);
}

TEST(ZuAnimTables, AnEntryIsValidOnlyWhereEveryMaskAllows) {
    const ZuIdleAnimEntry& special1 = animEnt[1];
    EXPECT_TRUE(special1.IsValid(true, 0, 1, 0));
    EXPECT_FALSE(special1.IsValid(false, 0, 1, 0)) << "mode";
    EXPECT_FALSE(special1.IsValid(true, 1, 1, 0)) << "material";
    EXPECT_FALSE(special1.IsValid(true, 0, 2, 0)) << "number";
    EXPECT_FALSE(animEnt[7].IsValid(true, 1, 0, 0)) << "speed";
}

} // namespace
