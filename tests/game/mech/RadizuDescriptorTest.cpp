#include <math.h>

#include <string>

#include "game/flow/records/MissionData.h"

#include "game/mech/RadizuWorld.h"

using RadizuTypeTest = RadizuWorld;

TEST_F(RadizuTypeTest, ADescriptorStartsWithTheMechsCollisionGravityAndTuning) {
    RadizuDescriptor* d = Type();
    const ColObjDescriptor& c = d->colObjDesc;
    EXPECT_EQ(c.radius, 100.0f);
    EXPECT_EQ(c.heightOffset, 100.0f);
    EXPECT_EQ(c.maxIterations, 8);
    EXPECT_EQ(c.queryFlags, 0x220u);
    EXPECT_EQ(c.floor.threshold, 0.5f);
    EXPECT_EQ(c.floor.approachLimit, 0.5f);
    EXPECT_EQ(d->movementDesc.gravity, 2700.0f);
    EXPECT_FALSE(d->bFreezable);
    EXPECT_EQ(d->sndHitByHero, -1);
    EXPECT_EQ(d->collisionRadius, 0.0f);
    EXPECT_TRUE(d->bNoRayCollideShadow);
    EXPECT_FALSE(d->bEnableDropShadow);
    EXPECT_EQ(d->collectionHeight, 50.0f);
    EXPECT_STREQ(d->pBayDescriptorName, "RadizuBay");
    EXPECT_EQ(d->swimWaterDepth, 80.0f);
    EXPECT_EQ(d->jumpScale, 2.4f);
    // The default angle pi is stored as its cosine.
    EXPECT_NEAR(d->maxAttackAngle, -1.0f, 1e-6f);
    EXPECT_EQ(d->GetWeaponCount(), 0);
    // The plain mech fills no animation and no node-name format.
    for (QEAnim* a : d->anims.anims) {
        EXPECT_EQ(a, nullptr);
    }
    EXPECT_EQ(d->pWaistNodeFormat, nullptr);
    EXPECT_EQ(d->pPunchPivotNodeFormat, nullptr);
    EXPECT_EQ(d->headNodeIndex, -1);
}

TEST_F(RadizuTypeTest, KeysAreReadAndAZeroAttackAngleAllowsOnlyStraightAhead) {
    RadizuDescriptor* d = Type("maxAttackAngle = 0\nCollectionHeight = 75\nbCanSwimSurface = true\n"
                               "swimWaterDepth = 120\nbayDescriptor = OtherBay\n");
    EXPECT_EQ(d->maxAttackAngle, 1.0f);
    EXPECT_EQ(d->collectionHeight, 75.0f);
    EXPECT_TRUE(d->bCanSwimSurface);
    EXPECT_EQ(d->swimWaterDepth, 120.0f);
    EXPECT_STREQ(d->pBayDescriptorName, "OtherBay");
}

// Each row: the section, the weapon count and the item ids of the records.
struct WeaponCase {
    const char* text;
    int count;
    int ids[4];
};

TEST_F(RadizuTypeTest, WeaponIdsNeedTheirRecordAndAnIdBeyondTheTableWritesNothing) {
    const WeaponCase cases[] = {
        // An id before the names is not consumed, so it sets nothing.
        {"WeaponID02 = i5\nweaponNames = a b c\n", 3, {0, 0, 0, 0}},
        {"weaponNames = a b c\nWeaponID02 = i5\nWeaponID03 = i6\n", 3, {0, 5, 6, 0}},
        // Only weapon 2 is locked by an item: weapon 1 is always there.
        {"weaponNames = a b c\nWeaponID03 = i6\n", 3, {0, 0, 6, 0}},
        // Two words: record 3 does not exist.
        {"weaponNames = a b\nWeaponID04 = i7\nWeaponID02 = i4\n", 2, {0, 4, 0, 0}},
        {"weaponNames = solo\n", 1, {0, 0, 0, 0}},
    };
    for (const WeaponCase& c : cases) {
        SCOPED_TRACE(c.text);
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load(std::string("[mech]\n") + c.text);
        RadizuDescriptor* d = (RadizuDescriptor*)MechRow::CreateDescriptor();
        types.push_back(d);
        d->Init();
        d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        ASSERT_EQ(d->GetWeaponCount(), c.count);
        for (int i = 0; i < c.count; i++) {
            int want = 0;
            if (c.ids[i]) {
                const std::string word = "i" + std::to_string(c.ids[i]);
                ASSERT_TRUE(MissionData_GetMissionIDNumber(word.c_str(), &want));
            }
            EXPECT_EQ(d->pWeapons[i].itemId, want) << "record " << i;
            EXPECT_EQ(d->pWeapons[i].bUnlockOverride, 0);
        }
    }
}

TEST_F(RadizuTypeTest, AWeaponIdBeforeTheNamesIsNotConsumed) {
    CompiledIni ini("[mech]\nWeaponID02 = 5\nweaponNames = a b\nWeaponID04 = 9\n");
    RadizuDescriptor* d = (RadizuDescriptor*)MechRow::CreateDescriptor();
    types.push_back(d);
    d->Init();
    std::vector<bool> consumed;
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        if (l->GetFieldName()) {
            consumed.push_back(d->LoadLine(l));
        }
    }
    // The id before the table is offered on; the one beyond it is taken
    // (and ignored).
    EXPECT_EQ(consumed, (std::vector<bool>{false, true, true}));
}
