// The crocodile: the kind by "croctype", the water kind's float 1 under the
// surface and its fall and give-up out of the water, each kind's medium,
// the land kind's chase dropped as its first chase clip ends, no bite out
// of view, no patrol without waypoints, the give-up after 60 wall frames,
// and a step of 0.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/water/WaterEnemyRig.h"

namespace {

class CrocTest : public WaterEnemyRig {
protected:
    void SetUp() override {
        WaterEnemyRig::SetUp();
        surface = PXWaterVolume::GetWaterSurface(W(0, -1000, -3000));
    }
    Croc* Water(float below = 50.0f) {
        return PlaceCroc("pos = 0 " + std::to_string(surface - below) + " -3000\ncroctype = 1\n");
    }
    Croc* Land(const std::string& more = "") { return PlaceCroc("pos = 0 0 -200\n" + more); }
    Pond pond{W(0, -1000, -3000), 4000.0f};
    float surface = 0.0f;
};

TEST_F(CrocTest, WithoutCroctypeItIsALandCrocodile) {
    const struct {
        const char* placement;
        bool bWater;
        int state;
    } cases[] = {{"pos = 0 0 -200\n", false, Enemy::STATE_IDLE},
                 {"pos = 0 0 -200\ncroctype = 2\n", false, Enemy::STATE_IDLE},
                 {"pos = 0 -1500 -3000\ncroctype = 1\n", true, Enemy::STATE_PATROL}};
    for (const auto& c : cases) {
        Croc* k = PlaceCroc(c.placement);
        EXPECT_EQ(k->IsWaterCroc(), c.bWater) << c.placement;
        EXPECT_EQ(k->GetState(), c.state) << c.placement;
        EXPECT_FLOAT_EQ(k->GetDescriptor()->colObjDesc.radius, 100.0f);
        EXPECT_FLOAT_EQ(k->GetDescriptor()->colObjDesc.heightOffset, 64.0f);
    }
}

TEST_F(CrocTest, AWaterCrocodileFloatsOneUnderTheSurfaceAndFallsOutOfTheWater) {
    Croc* k = Water(80.0f);
    k->StopMovement();
    for (int i = 0; i < 4; i++) {
        k->Update();
    }
    EXPECT_NEAR(k->GetPos().y, surface - 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(k->movement.gravity, 0.0f);

    // Carried out of the water: the type's gravity again, and the chase ends.
    Offer(k, Ahead(k, 400.0f));
    k->SetState(Enemy::STATE_ATTACK, true);
    k->movement.position.y = surface + 500.0f;
    k->UpdateModel();
    k->EnemyPreUpdate();
    EXPECT_FLOAT_EQ(k->movement.gravity, k->GetDescriptor()->movementDesc.gravity);
    k->Attack_ChaseUpdate();
    EXPECT_EQ(k->GetState(), Enemy::STATE_PATROL);
    EXPECT_FLOAT_EQ(k->noticeCooldown, 5.0f);
}

TEST_F(CrocTest, EachKindNoticesOnlyAHeroInItsMedium) {
    const struct {
        const char* what;
        bool bWaterCroc;
        bool bHeroWet;
        bool bNoticed;
    } cases[] = {{"water kind, wet hero", true, true, true},
                 {"water kind, dry hero", true, false, false},
                 {"land kind, dry hero", false, false, true},
                 {"land kind, wet hero", false, true, false}};
    for (const auto& c : cases) {
        Croc* k = c.bWaterCroc ? Water() : Land();
        k->SetState(Enemy::STATE_PATROL, true);
        k->noticeCooldown = 0.0f;
        // Ahead within its region: the pond's water, or the room's floor.
        QEVector3 hero = Ahead(k, 300.0f);
        if (c.bHeroWet != c.bWaterCroc) {
            hero = c.bHeroWet ? W(0, 0, -1100) : W(0, surface + 100.0f, -3000) ;
        }
        ASSERT_EQ(PXWaterVolume::IsWithin(hero, nullptr, nullptr), c.bHeroWet) << c.what;
        wader.bIn = c.bHeroWet;
        Offer(k, hero);
        k->PatrolUpdate();
        EXPECT_EQ(k->GetState() != Enemy::STATE_PATROL, c.bNoticed) << c.what;
    }
}

// Idling, a land crocodile is roused by a hero in the water too, but drops
// the chase once its first chase clip has played.
TEST_F(CrocTest, AnIdleLandCrocodileDropsAWetHeroAtTheEndOfItsFirstChaseClip) {
    Croc* k = Land();
    wader.bIn = true;
    const QEVector3 hero = Ahead(k, 800.0f);
    k->noticeCooldown = 0.0f;
    Offer(k, hero);
    k->IdleUpdate();
    ASSERT_NE(k->GetState(), Enemy::STATE_IDLE);
    k->SetState(Enemy::STATE_ATTACK, true);
    ASSERT_EQ(k->GetSubState(), Croc::Attack_Chase);
    int frames = 0;
    Chase(k, hero, 3.0f, [&] {
        frames++;
        return k->GetState() != Enemy::STATE_ATTACK;
    });
    EXPECT_EQ(k->GetState(), Enemy::STATE_PATROL);
    // The "Walk" clip is 15 frames at speed 1.1.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 18);
}

TEST_F(CrocTest, ACrocodileOutOfViewDoesNotBite) {
    for (bool bDrawn : {false, true}) {
        victim.hurts.clear();
        Croc* k = Land();
        const QEVector3 hero = k->GetPos() + W(0, 0, -120);
        Offer(k, hero);
        k->SetState(Enemy::STATE_ATTACK, true);
        k->SetSubState(Croc::Attack_Melee, true);
        for (int i = 0; i < 10; i++) {
            Offer(k, hero);
            k->bDrawn = bDrawn;
            k->Attack_MeleeUpdate();
        }
        EXPECT_EQ(victim.hurts.empty(), !bDrawn) << (bDrawn ? "drawn" : "not drawn");
    }
}

TEST_F(CrocTest, ALandCrocodileWithoutWaypointsIdlesForEver) {
    Croc* k = Land();
    QERand_SetSeed(3);
    Play(k, 30.0f);
    EXPECT_EQ(k->GetState(), Enemy::STATE_IDLE);
    EXPECT_GE(k->idleLoops, 20) << "the idle clip played over and over";

    Croc* walker = Land("waypoints {\n  waypoint = 0 0 -200\n  waypoint = 0 0 -400\n}\n");
    Play(walker, 30.0f, [&] { return walker->GetState() == Enemy::STATE_PATROL; });
    EXPECT_EQ(walker->GetState(), Enemy::STATE_PATROL) << "with waypoints it sets off";
}

TEST_F(CrocTest, SixtyWallFramesOfAChaseMakeItGiveUpForFiveSeconds) {
    Croc* k = Land();
    Offer(k, Ahead(k, 800.0f));
    k->SetState(Enemy::STATE_ATTACK, true);
    k->wallFrames = 60;
    k->Attack_ChaseUpdate();
    EXPECT_EQ(k->GetState(), Enemy::STATE_ATTACK) << "60 frames are not more than 60";
    k->wallFrames = 61;
    k->Attack_ChaseUpdate();
    EXPECT_EQ(k->GetState(), Enemy::STATE_PATROL);
    EXPECT_FLOAT_EQ(k->noticeCooldown, 5.0f);
    EXPECT_EQ(k->wallFrames, 0);
}

TEST_F(CrocTest, AStepOfZeroDoesNotDivideTheFloat) {
    Croc* k = Water(80.0f);
    k->movement.velocity.y = 5.0f;
    gUpdateTimeDelta = 0.0f;
    k->EnemyPreUpdate();
    k->Update();
    gUpdateTimeDelta = 1.0f / 30.0f;
    EXPECT_FLOAT_EQ(k->movement.velocity.y, 5.0f);
    EXPECT_TRUE(std::isfinite(k->GetPos().y));
}

} // namespace
