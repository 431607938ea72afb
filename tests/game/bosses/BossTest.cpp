// The boss base: the descriptor's keys and changed defaults, the hit count
// from "MaxHealth", and the bar: set up hidden only with a material, lowered
// and refilled in hits, and harmless without one; the yaw a boss turns to.
#include "game/bosses/Boss.h"

#include "framework/PXMath.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"

namespace {

typedef BossRow<BossDescriptor, Boss> PlainBoss;

using BossBaseTest = BossWorld;

} // namespace

TEST_F(BossBaseTest, TheDescriptorChangesTheCharacterDefaultsForEveryBoss) {
    BossDescriptor* d = Type<PlainBoss>();
    EXPECT_EQ(d->maxHealth, 10);
    EXPECT_EQ(d->hudMaterialName, nullptr);
    EXPECT_EQ(d->searchMask & (PROP_Enemy | PROP_CutScene), (u32)(PROP_Enemy | PROP_CutScene));
    EXPECT_EQ(d->colObjDesc.maxIterations, 3);
    EXPECT_EQ(d->colObjDesc.queryFlags, 0x300u);
}

TEST_F(BossBaseTest, WithoutABarTheBossStillCountsItsHitsAndEveryBarCallIsHarmless) {
    BossDescriptor* d = Type<PlainBoss>("MaxHealth = 7\n");
    Boss* b = Place<PlainBoss>(d, "pos = 0 0 0\n");
    EXPECT_EQ(b->health, 7);
    EXPECT_EQ(b->maxHealth, 7);
    EXPECT_FALSE(b->HasHealthBar());
    b->ShowBossHealth();
    b->DecrementBossHealth();
    b->ResetBossHealth(3.0f);
    b->HideBossHealth();
    b->Update();
    EXPECT_EQ(b->health, 7) << "the bar calls never touch the count";
}

TEST_F(BossBaseTest, TheBarStartsHiddenAndCountsInHitsOfItsMaximum) {
    BossDescriptor* d = Type<PlainBoss>("MaxHealth = 9\nHUDMaterialName = boss_face\n");
    Boss* b = Place<PlainBoss>(d, "pos = 0 0 0\n");
    ASSERT_TRUE(b->HasHealthBar());
    EXPECT_FALSE(b->healthBar.bVisible);
    EXPECT_STREQ(b->healthBar.portrait->textureName, "boss_face");
    EXPECT_EQ(b->healthBar.maximum, 9.0f);
    b->ShowBossHealth();
    EXPECT_TRUE(b->healthBar.bVisible);
    b->ResetBossHealth(6.0f);
    EXPECT_FLOAT_EQ(b->healthBar.value, 6.0f / 9.0f);
    b->DecrementBossHealth();
    EXPECT_FLOAT_EQ(b->healthBar.value, 5.0f / 9.0f);
    b->HideBossHealth();
    EXPECT_FALSE(b->healthBar.bVisible);
}

TEST_F(BossBaseTest, DecrementingAnEmptyBarLeavesItAtZero) {
    BossDescriptor* d = Type<PlainBoss>("MaxHealth = 2\nHUDMaterialName = boss_face\n");
    Boss* b = Place<PlainBoss>(d, "pos = 0 0 0\n");
    for (int i = 0; i < 4; i++) {
        b->DecrementBossHealth();
    }
    EXPECT_EQ(b->healthBar.value, 0.0f);
    EXPECT_EQ(b->health, 2);
}

// A boss turned to the yaw of a direction faces along it: the yaw's matrix
// (the one the movement object builds) has that direction as its forward.
TEST(BossTools, TheYawOfADirectionTurnsTheMatrixToFaceIt) {
    const QEVector3 dirs[] = {QEVector(0.0f, 0.0f, -1.0f), QEVector(1.0f, 0.0f, 0.0f), QEVector(-1.0f, 0.0f, 0.0f),
                              QEVector(0.6f, 0.0f, 0.8f), QEVector(-3.0f, 5.0f, -4.0f)};
    for (const QEVector3& d : dirs) {
        Matrix m;
        m.SetIdentity();
        m.SetRotationYaw(Boss_YawOf(d));
        const QEVector3 flat = QEVector(d.x, 0.0f, d.z) * (1.0f / sqrtf(d.x * d.x + d.z * d.z));
        EXPECT_GT(PXMath_GetDirection(&m).Dot(flat), 0.999f) << d.x << " " << d.z;
    }
}
