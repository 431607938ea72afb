// The shark: a hero on land is never noticed, the chase ends when the shark
// leaves the water but not when the hero does, the difficulty roll, the
// turn-around when stuck and its limit, the hold under the surface, the
// attacks that pass it by, the projectile as an explosion, the wait after a
// lunge, a step of 0 and the death without "OnDeath".
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/water/WaterEnemyRig.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/PropMessages.h"

namespace {

class SharkTest : public WaterEnemyRig {
protected:
    // A shark patrolling long enough to notice, the hero offered ahead.
    Shark* Ready(Pond& pond, const QEVector3& hero) {
        (void)pond;
        Shark* s = PlaceShark();
        s->stateTime = 3.0f;
        s->noticeCooldown = 0.0f;
        Offer(s, hero);
        return s;
    }
};

TEST_F(SharkTest, AHeroOnLandIsNeverNoticedByASharkThatStartedInWater) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    const float surface = PXWaterVolume::GetWaterSurface(W(0, -1000, -3000));
    Shark* probe = PlaceShark();
    ASSERT_TRUE(probe->bStartedInWater);
    ASSERT_EQ(probe->GetState(), Enemy::STATE_PATROL);
    EXPECT_FLOAT_EQ(probe->GetDescriptor()->colObjDesc.radius, 100.0f);
    EXPECT_FLOAT_EQ(probe->GetDescriptor()->movementDesc.gravity, 0.0f);
    EXPECT_EQ(probe->GetDescriptor()->refSpheres.count, 3) << "the fish's three r_sphere points";
    const struct {
        const char* what;
        float dy; // from the shark's ahead point
        bool bNoticed;
    } cases[] = {{"in the water", 0.0f, true}, {"above the surface", surface + 500.0f - (-1000.0f), false}};
    for (const auto& c : cases) {
        Shark* s = PlaceShark();
        QEVector3 hero = Ahead(s, 600.0f);
        hero.y += c.dy;
        s->stateTime = 3.0f;
        s->noticeCooldown = 0.0f;
        Offer(s, hero);
        s->PatrolUpdate();
        EXPECT_EQ(s->GetState() != Enemy::STATE_PATROL, c.bNoticed) << c.what;
    }
    // Within its first 2 s of patrol nothing is noticed.
    Shark* early = PlaceShark();
    early->stateTime = 1.0f;
    early->noticeCooldown = 0.0f;
    Offer(early, Ahead(early, 600.0f));
    early->PatrolUpdate();
    EXPECT_EQ(early->GetState(), Enemy::STATE_PATROL);
}

TEST_F(SharkTest, TheSightingSkipsAlertByTheDifficulty) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    const struct {
        float dda;
        float attacks;
    } cases[] = {{0.25f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.5f}};
    for (const auto& c : cases) {
        GetGameData()->header.dda.value[GameDDA::DDA_INGAME] = c.dda;
        QERand_SetSeed(9);
        Shark* s = PlaceShark();
        int attacks = 0;
        const int n = 300;
        for (int i = 0; i < n; i++) {
            s->SetState(Enemy::STATE_PATROL, true);
            s->stateTime = 3.0f;
            s->noticeCooldown = 0.0f;
            Offer(s, Ahead(s, 600.0f));
            s->PatrolUpdate();
            ASSERT_NE(s->GetState(), Enemy::STATE_PATROL);
            attacks += s->GetState() == Enemy::STATE_ATTACK ? 1 : 0;
        }
        EXPECT_NEAR(attacks / (float)n, c.attacks, 0.07f) << "difficulty " << c.dda;
    }
}

TEST_F(SharkTest, TheChaseEndsWhenTheSharkLeavesTheWaterNotWhenTheHeroDoes) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    const float surface = PXWaterVolume::GetWaterSurface(W(0, -1000, -3000));
    // Within its region (1000 of its start) on either side of the surface.
    Shark* s = PlaceShark("pos = 0 " + std::to_string(surface - 200.0f) + " -3000\n");
    const QEVector3 dry = Ahead(s, 300.0f) + W(0, 500, 0);
    Offer(s, dry);
    s->SetState(Enemy::STATE_ATTACK, true);
    ASSERT_EQ(s->GetSharkSubState(), Shark::Attack_Chase);
    EXPECT_FLOAT_EQ(s->chasePoint.y, dry.y + 150.0f) << "the point AttackyOffset above the hero";
    s->bSeen = true;
    s->Attack_ChaseUpdate();
    EXPECT_EQ(s->GetState(), Enemy::STATE_ATTACK) << "a hero out of the water is still chased";

    s->movement.position.y = surface + 400.0f;
    s->UpdateModel();
    s->Attack_ChaseUpdate();
    EXPECT_EQ(s->GetState(), Enemy::STATE_PATROL) << "a shark out of the water gives up at once";
}

// A shark that cannot move counts as stuck outside Alert; after 0.25 s it
// turns around, and the turn-around ends after 5 s even far from its point.
TEST_F(SharkTest, AStuckSharkTurnsAroundForAtMostFiveSeconds) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    // A loop whose points all lie far from the shark.
    Shark* s = PlaceShark("pos = 0 -1000 -3000\nwaypoints {\n  waypoint = 900 -1000 -3000\n"
                          "  waypoint = 900 -1000 -2000\n  waypoint = 1500 -1000 -2500\n}\n");
    for (int i = 0; i < 7; i++) {
        s->prevPos = s->GetPos();
        s->CheckWaterDepth();
    }
    EXPECT_EQ(s->GetState(), Enemy::STATE_PATROL) << "7 frames are under 0.25 s";
    s->prevPos = s->GetPos();
    s->CheckWaterDepth();
    EXPECT_EQ(s->GetState(), Enemy::STATE_OTHER) << "the eighth frame is over it";
    EXPECT_EQ(s->GetSharkSubState(), Shark::TurnAround);
    EXPECT_FLOAT_EQ(s->stuckTime, 0.0f);

    Shark* alert = PlaceShark();
    alert->SetState(Enemy::STATE_ALERT, true);
    for (int i = 0; i < 20; i++) {
        alert->prevPos = alert->GetPos();
        alert->CheckWaterDepth();
    }
    EXPECT_EQ(alert->GetState(), Enemy::STATE_ALERT) << "turning on alert is not being stuck";

    s->stateTime = 4.9f;
    s->TurnAroundUpdate();
    EXPECT_EQ(s->GetState(), Enemy::STATE_OTHER);
    s->stateTime = 5.01f;
    s->TurnAroundUpdate();
    EXPECT_EQ(s->GetState(), Enemy::STATE_PATROL);
}

// The probe 175 above the next position: out of the water the rise is cut
// and a fall of 100 a second squared steers it down; in deep water nothing.
TEST_F(SharkTest, ASharkIsHeldUnderTheSurface) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    const float surface = PXWaterVolume::GetWaterSurface(W(0, -1000, -3000));
    const struct {
        const char* what;
        float below;
        float vy;
    } cases[] = {{"near the surface", 100.0f, 0.0f - 100.0f / 30.0f}, {"deep", 1500.0f, 60.0f}};
    for (const auto& c : cases) {
        Shark* s = PlaceShark("pos = 0 " + std::to_string(surface - c.below) + " -3000\n");
        s->StopMovement();
        s->movement.velocity.y = 60.0f;
        s->UpdateMovement();
        EXPECT_NEAR(s->movement.velocity.y, c.vy, 0.01f) << c.what;
        if (c.below > 175.0f) {
            EXPECT_NEAR(s->depth, surface - s->GetPos().y, 0.01f) << "the surface of the probe's water";
        }
    }
}

TEST_F(SharkTest, BitesPunchesAndSwallowsPassItByAProjectileHurtsLikeAnExplosion) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    Shark* s = PlaceShark("pos = 0 -1000 -3000\n", "biteDamage = 2\nradizuDamage = 2\nexplodeDamage = 1\n");
    s->flags |= PROPFLAG_UPDATING;
    const int health = s->health;
    for (int id : {1, 4, 5}) {
        QEMessage* m = (QEMessage*)std::calloc(1, 1024);
        m->id = id;
        ((u32*)m)[2] = 0;
        s->Message(m);
        std::free(m);
        EXPECT_EQ(s->health, health) << "message " << id;
        EXPECT_EQ(s->GetState(), Enemy::STATE_PATROL) << "message " << id;
    }
    TargetRequestMsg bite;
    bite.Init(MSG_TARGET_REQUEST_BITE);
    s->Message(&bite);
    EXPECT_EQ(bite.answers.added, 0) << "never a bite target";

    HitByProjectileMessage shot;
    shot.pProjectile = &boomerang;
    shot.bOwnedByHero = 1;
    s->Message(&shot);
    // Kept as the game has it: the explosion's damage and then the
    // projectile's own, and the explosion's knock-back.
    EXPECT_EQ(s->health, health - 2) << "the projectile hurts as an explosion, and as itself";
    EXPECT_EQ(s->GetState(), Enemy::STATE_FLINCH) << "knocked back as by an explosion";
}

TEST_F(SharkTest, AfterALungeItIgnoresTheHeroForEightSeconds) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    Shark* s = PlaceShark();
    const QEVector3 hero = Ahead(s, 200.0f);
    Offer(s, hero);
    s->SetState(Enemy::STATE_ATTACK, true);
    s->SetSharkSubState(Shark::Attack_Melee, true);
    Chase(s, hero, 2.0f, [&] { return s->GetState() != Enemy::STATE_ATTACK; });
    ASSERT_EQ(s->GetState(), Enemy::STATE_PATROL);
    EXPECT_NEAR(s->noticeCooldown, 8.0f, 0.1f);
    EXPECT_GE(victim.hurts.size(), 1u) << "the lunge bites a hero in reach";
}

TEST_F(SharkTest, AStepOfZeroLeavesItWhereItWas) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    Shark* s = PlaceShark();
    s->movement.velocity = QEVector(100.0f, 50.0f, 0.0f, 0.0f);
    const QEVector3 at = s->GetPos();
    gUpdateTimeDelta = 0.0f;
    s->Update();
    gUpdateTimeDelta = 1.0f / 30.0f;
    const QEVector3 v = s->movement.velocity.ToVector3();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_FLOAT_EQ(s->GetPos().x, at.x);
    EXPECT_FLOAT_EQ(s->GetPos().y, at.y);
}

// The death ends in the ghost and deactivation, without the enemy's death
// update: a listed "OnDeath" target hears nothing.
TEST_F(SharkTest, TheDeathSendsNoOnDeath) {
    Pond pond(W(0, -1000, -3000), 4000.0f);
    Shark* s = PlaceShark();
    s->SetState(Enemy::STATE_DEATH, true);
    Play(s, 4.0f, [&] { return !s->IsActive(); });
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(Played(Barracuda::GHOST_SOUND), 1) << "one ghost";
    EXPECT_NE(s->GetState(), Enemy::STATE_RESPAWN) << "no respawn without respawnTime";
}

} // namespace

// A height past the world's size is refused (its chase point would overflow
// the squared distance and the swim would turn NaN); a usable one is taken.
TEST_F(SharkTest, AnAttackHeightPastTheWorldIsRefused) {
    const struct {
        const char* value;
        float want;
    } cases[] = {{"-1e30", 150.0f}, {"inf", 150.0f}, {"nan", 150.0f}, {"-400", -400.0f}, {"1000000", 1.0e6f}};
    for (const auto& c : cases) {
        Shark* s = PlaceShark("pos = 0 -1000 -3000\n", std::string("AttackyOffset = ") + c.value + "\n");
        EXPECT_EQ(((SharkDescriptor*)s->pDescriptor)->attackYOffset, c.want) << c.value;
    }
}
