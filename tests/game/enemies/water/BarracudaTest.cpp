// The barracuda: a head above the surface or a hero out of the water ends
// the attack, too shallow a barracuda neither notices nor attacks, the
// wander about the start, the way test 35 ahead every 0.5 s, the crawl into
// Other, the lock-on abilities, and the one ghost without a respawn.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/EnemyStones.h"
#include "game/enemies/water/WaterEnemyRig.h"
#include "game/props/base/PropMessages.h"

namespace {

// Distance over the ground plane, with height left out, since the wander test measures how far
// points lie from the start horizontally.
float FlatDist(const QEVector3& a, const QEVector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

class BarracudaTest : public WaterEnemyRig {
protected:
    void SetUp() override {
        WaterEnemyRig::SetUp();
        // The pond is a member and so already exists when SetUp runs; that is what gives this
        // query a surface to find.
        surface = PXWaterVolume::GetWaterSurface(W(0, -1000, -3000));
    }
    // Puts a new barracuda straight into its attack, without waiting for it to notice the hero.
    // The type is updated and the hero offered first, so the attack starts with a target.
    Barracuda* Attacking(const QEVector3& hero) {
        Barracuda* b = PlaceCuda();
        b->GetDescriptor()->Update();
        Offer(b, hero);
        b->SetState(Enemy::STATE_ATTACK, true);
        return b;
    }
    Pond pond{W(0, -1000, -3000), 4000.0f};
    float surface = 0.0f;
};

TEST_F(BarracudaTest, TheAttackEndsAtTheSurfaceAndWithTheHeroOutOfTheWater) {
    Barracuda* b = Attacking(W(0, -1000, -3300));
    EXPECT_FLOAT_EQ(b->surfaceHeight, surface) << "the surface over its start";
    ASSERT_EQ(b->GetBarracudaSubState(), Barracuda::Attack_Chase);
    b->bSeen = true; // the time-shared sight's stored answer
    b->AttackUpdate();
    EXPECT_EQ(b->GetState(), Enemy::STATE_ATTACK);

    // The head breaking the surface.
    b->headSphere.position.y = surface + 5.0f;
    b->movement.velocity.y = 80.0f;
    b->EnemyPreUpdate();
    EXPECT_EQ(b->GetState(), Enemy::STATE_PATROL);
    EXPECT_FLOAT_EQ(b->movement.velocity.y, 0.0f) << "no rising near the surface";

    Barracuda* c = Attacking(W(0, -1000, -3300));
    wader.bIn = false;
    // The type is updated again after the hero leaves the water, so that the attack is judged by
    // the new situation.
    c->GetDescriptor()->Update();
    c->AttackUpdate();
    EXPECT_EQ(c->GetState(), Enemy::STATE_PATROL) << "the hero left the water";

    // A target near the surface is aimed at 20 below it.
    wader.bIn = true;
    // The hero is 5 below the surface, so the aim has to be lowered by 15 to reach the depth of
    // 20.
    Barracuda* d = Attacking(W(0, surface - 5.0f, -3300));
    d->EnemyPreUpdate();
    EXPECT_FLOAT_EQ(d->attackRequest.targetPos.y, surface - 20.0f);
}

TEST_F(BarracudaTest, LessThanAHundredDeepItNeitherNoticesNorAttacks) {
    const struct {
        const char* what;
        float below;
        bool bDeep;
    } cases[] = {{"deep", 500.0f, true}, {"shallow", 60.0f, false}};
    for (const auto& c : cases) {
        Barracuda* b = PlaceCuda("pos = 0 " + std::to_string(surface - c.below) + " -3000\n");
        b->GetDescriptor()->Update();
        EXPECT_EQ(b->DeepEnough(), c.bDeep) << c.what;
        // Entering patrol starts a 5 second wait before noticing. Clearing it leaves the depth as
        // the reason why the shallow one stays in patrol.
        b->stateTime = 2.0f;
        b->noticeCooldown = 0.0f;
        Offer(b, Ahead(b, 400.0f));
        b->PatrolUpdate();
        EXPECT_EQ(b->GetState() != Enemy::STATE_PATROL, c.bDeep) << c.what;
        // The attack is forced in both cases, so this checks a second rule: one update in shallow
        // water is enough to end it.
        b->SetState(Enemy::STATE_ATTACK, true);
        b->AttackUpdate();
        EXPECT_EQ(b->GetState() == Enemy::STATE_ATTACK, c.bDeep) << c.what;
    }
}

TEST_F(BarracudaTest, WithoutAPathItWandersFiveHundredThenFifteenHundredFromItsStart) {
    Barracuda* b = PlaceCuda();
    const QEVector3 start = b->movement.startPosition.ToVector3();
    EXPECT_NEAR(FlatDist(b->splinePoint, start), 500.0f, 0.5f);
    EXPECT_NEAR(b->noticeCooldown, 5.0f, 0.01f) << "every patrol entry waits 5 s before noticing";
    // Setting the barracuda on its wander point makes the next update choose another. That one is
    // 1500 from the start, not from where the barracuda is now.
    b->movement.position = QEVector(b->splinePoint, 1.0f);
    b->UpdateModel();
    b->PatrolUpdate();
    EXPECT_NEAR(FlatDist(b->splinePoint, start), 1500.0f, 0.5f);
}

// The room's wall at x = 100; the head 35 short of touching it.
TEST_F(BarracudaTest, AWallAheadIsTestedEveryHalfSecond) {
    Barracuda* b = PlaceCuda("pos = 0 150 -200\nrot = 0 1.5707964 0\n");
    // The model looks along its negative Z axis, and the quarter turn in the placement points that
    // at the wall on the x side.
    const QEVector3 forward = -*b->pLocalToWorld->ZAxis3();
    b->headSphere.position = W(100.0f - 40.0f - 30.0f, 150, -200) ;
    ASSERT_GT(forward.x, 0.9f) << "facing the wall";
    EXPECT_TRUE(b->IsWayBlocked());
    int calls = 1;
    // Between tests the call answers false, so the loop counts calls until the wall is reported
    // again: 15 calls at 1/30 second are 0.5 seconds. The limit of 40 ends the loop if that never
    // happens.
    while (!b->IsWayBlocked() && calls < 40) {
        calls++;
    }
    EXPECT_NEAR(calls, 15, 1) << "tested again 0.5 s later, not before";
    b->headSphere.position = W(-60, 150, -200);
    // Makes a test due at once; otherwise the false below could just mean that the half second is
    // not over yet.
    b->blockedTimer = 0.0f;
    EXPECT_FALSE(b->IsWayBlocked()) << "open water ahead";
}

TEST_F(BarracudaTest, CrawlingForASecondSendsItTwoHundredBack) {
    Barracuda* b = PlaceCuda();
    b->noticeCooldown = 5.0f;
    int frames = 0;
    while (b->GetState() == Enemy::STATE_PATROL && frames < 60) {
        // The previous position is set to the current one on each pass, so every frame looks like
        // no progress. About 30 frames at 1/30 second add up to the one second needed.
        b->prevPos = b->GetPos();
        b->PatrolUpdate();
        frames++;
    }
    EXPECT_EQ(b->GetState(), Enemy::STATE_OTHER);
    EXPECT_NEAR(frames, 30, 1) << "more than 1 s of frames";
    // The Z axis points backwards, so adding 200 of it gives the point behind the barracuda.
    const QEVector3 back = b->GetPos() + *b->pLocalToWorld->ZAxis3() * 200.0f;
    EXPECT_NEAR((b->splinePoint - back).MagSquared(), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(b->stuckTime, 0.0f);
}

TEST_F(BarracudaTest, OnlyAnUnderwaterOrStrongAirBoomerangLocksOn) {
    Barracuda* b = PlaceCuda();
    b->flags |= PROPFLAG_UPDATING;
    // The hook's lambda has no captures, so the stones in hand have to be reached through a
    // static.
    static Stones* gHeld = nullptr;
    gHeroServices.GetCurrentRangStones = []() { return gHeld ? &gHeld->collection : nullptr; };
    Stones air1({{0x20, 1}}), air2({{0x20, 2}}), under({{0x40000, 1}}), fire({{0x08, 3}});
    const struct {
        const char* what;
        Stones* stones;
        bool bLocks;
    } cases[] = {{"no stones", nullptr, false}, {"fire", &fire, false}, {"air at level 1", &air1, false},
                 {"air at level 2", &air2, true}, {"underwater", &under, true}};
    for (const auto& c : cases) {
        gHeld = c.stones;
        TargetRequestMsg m;
        m.Init(MSG_TARGET_REQUEST_RANG);
        m.bFlag = 1;
        b->Message(&m);
        EXPECT_EQ(m.answers.added, c.bLocks ? 1 : 0) << c.what;
    }
    // The stones are locals of this test, so the pointer is cleared before they are destroyed.
    gHeld = nullptr;
}

TEST_F(BarracudaTest, ItDiesWithOneGhostAndNeverRespawns) {
    int ghosts = 0;
    static int* gGhosts = nullptr;
    // The static pointer is set on each run, because the counter it leads to is a local.
    gGhosts = &ghosts;
    gCharacterServices.EmitGhost = [](const QEVector3&, float, const QEVector4&) { (*gGhosts)++; };
    Barracuda* b = PlaceCuda("pos = 0 -1000 -3000\nrespawnTime = 2\n");
    b->SetState(Enemy::STATE_DEATH, true);
    // Five seconds are well past the respawnTime of 2, so a respawn would have had time to happen.
    Play(b, 5.0f);
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(ghosts, 1);
    EXPECT_EQ(Played(Barracuda::GHOST_SOUND), 1);
    EXPECT_NE(b->GetState(), Enemy::STATE_RESPAWN);
}

} // namespace
