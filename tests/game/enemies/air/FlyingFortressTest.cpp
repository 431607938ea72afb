// The flying fortress: port hits (projectiles and bombs), the core through
// open bays only, unowned bullets, a launch at exactly "LaunchDistance" and
// its missiles, the one beam per life and later Laser visits, a fortress
// without beam or wreck, the 20 s wreck, Reset keeping state, core and
// timers, the active gate of query 241, and the descriptor list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/enemies/air/AirWorld.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

// Fortresses from the AirTest fixture are hit, stepped through time and checked against what the
// fixture's missiles, laser, wreck and explosion list recorded. A hit travels as a message whose
// collision result points at the record of one port or bay, and the fortress finds the struck part
// from it. Tests often force a state or clip first, because the core can be hit only with the bays
// open. The last test needs no fortress: it works on the static list that links the descriptors.
typedef FlyingFortress FF;
typedef FlyingFortressDescriptor FFD;

int PortsAlive(const FF* f) {
    int n = 0;
    for (const FF::GunPort& p : f->ports) {
        // A port counts as alive while it has hit points left, whatever model it shows.
        n += p.hitPoints > 0;
    }
    return n;
}

TEST_F(AirTest, SixPortHitsDestroyItWithoutTheBaysAndUnownedBulletsNeverCount) {
    FF* f = Fortress();
    for (FF::GunPort& p : f->ports) {
        // The false marks the bullet as not the hero's; the whole round must leave the ports and
        // the explosion list untouched.
        Shoot(f, &p.info, false);
    }
    EXPECT_EQ(PortsAlive(f), 6);
    EXPECT_TRUE(bangs.empty());
    for (int i = 0; i < 6; i++) {
        EXPECT_FALSE(f->IsDestroyed()) << i;
        QECollisionResult r = HitOn(&f->ports[i].info, f->ports[i].position);
        // The message is built by hand instead of through Shoot so that its bFlag can be read
        // after the call. It must be a new one per hit, or an old answer could show through.
        HitByProjectileMessage m;
        m.pResult = &r;
        m.bOwnedByHero = 1;
        f->Message(&m);
        EXPECT_EQ(f->ports[i].pModel, f->pDestroyedPortModel) << i;
        EXPECT_EQ(m.bFlag != 0, i == 5) << i; // the killing hit answers "killed"
    }
    EXPECT_TRUE(f->IsDestroyed());
    EXPECT_EQ(f->GetState(), FF::STATE_DESTROYED);
    // One explosion per port and none extra for the fortress itself at this point.
    ASSERT_EQ(bangs.size(), 6u);
    EXPECT_EQ(bangs[0].sound, (int)FF::SND_BIG_BANG);
    EXPECT_FLOAT_EQ(bangs[0].scale, 2.0f);
    // Destroyed, it takes no more hits.
    Shoot(f, &f->ports[0].info);
    // The count stays at zero and does not go negative.
    EXPECT_EQ(f->ports[0].hitPoints, 0);
}

TEST_F(AirTest, AStrongerPortLosesAHitPointPerBulletButABombTakesItOutright) {
    // With three hit points a bullet and a bomb can be told apart: port 2 goes from 3 to 2, port 4
    // from 3 to 0 in one message.
    FF* f = Fortress("pos = 0 3000 0\n", FortressType("EnergyPointHitpoints = 3\n"));
    Shoot(f, &f->ports[2].info);
    EXPECT_EQ(f->ports[2].hitPoints, 2);
    EXPECT_NEAR(bangs.back().scale, 1.0f / 3.0f, 1e-6f); // a small flash where it was hit
    EXPECT_EQ(bangs.back().sound, (int)FF::SND_BANG);
    QECollisionResult r = HitOn(&f->ports[4].info, f->ports[4].position);
    HitByCollisionMessage bomb;
    // Only the collision result is filled in; the bomb's message, unlike the bullet's, is given no
    // owner here.
    bomb.pResult = &r;
    f->Message(&bomb);
    EXPECT_EQ(f->ports[4].hitPoints, 0);
    EXPECT_EQ(f->ports[4].pModel, f->pDestroyedPortModel);
    EXPECT_FALSE(f->IsDestroyed());
}

TEST_F(AirTest, TheCoreTakesHitsOnlyThroughOpenBaysAndEachOfTheFirstTwoClosesThem) {
    FF* f = Fortress();
    // Doors shut: nothing reaches the core.
    f->PlayAnim(FFD::ANIM_CLOSED);
    Shoot(f, &f->bays[0].info);
    EXPECT_EQ(f->coreHitPoints, 3);
    for (int hit = 1; hit <= 3; hit++) {
        // State and clip are set again on each pass because the hit before has ended the launch
        // and started closing the doors.
        f->SetState(FF::STATE_LAUNCH);
        f->PlayAnim(FFD::ANIM_OPENED);
        // Hits go to bay 1, then bay 0, then bay 1. Both bays draw on the same coreHitPoints, so
        // it falls 3, 2, 1, 0 whichever is struck.
        Shoot(f, &f->bays[hit % 2].info);
        EXPECT_EQ(f->coreHitPoints, 3 - hit) << hit;
        if (hit < 3) {
            EXPECT_EQ(f->GetState(), FF::STATE_PATROL) << hit;
            EXPECT_TRUE(f->IsAnim(FFD::ANIM_CLOSE)) << hit; // the launch's exit shuts the doors
            EXPECT_EQ(PortsAlive(f), 6) << hit;
        }
    }
    EXPECT_FALSE(f->bays[1].bAlive);
    // Losing the core takes all six ports with it, although none was shot.
    EXPECT_EQ(PortsAlive(f), 0);
    EXPECT_EQ(f->GetState(), FF::STATE_DESTROYED);
    // The core's blast, then one for each port.
    ASSERT_GE(bangs.size(), 7u);
    // Counted from the end: six port explosions come last, so the core's is the seventh from the
    // back. The size check above also keeps this unsigned subtraction from wrapping.
    EXPECT_FLOAT_EQ(bangs[bangs.size() - 7].scale, 10.0f);
}

TEST_F(AirTest, ALaunchStartsWithTheHeroAtExactlyLaunchDistanceAndFiresBothMissilesAfterTheDelay) {
    FF* f = Fortress();
    const QEVector3 at = f->GetPos();
    // Half a unit beyond the 4000 limit; the second fortress below has the hero at 4000 exactly,
    // which shows that the limit itself is included.
    HeroAt(at + QEVector(4000.5f, 0.0f, 0.0f));
    f->launchTimer = 0.0f;
    Seconds(f, 0.5f);
    // Out of reach, the timer is not refilled: the test repeats each frame.
    EXPECT_EQ(f->GetState(), FF::STATE_PATROL);
    EXPECT_LT(f->launchTimer, 0.0f);

    // A second fortress starts with its own timer. The first never launched, so the missile
    // counters are still at zero.
    FF* g = Fortress("pos = 0 3000 0\n");
    HeroAt(g->GetPos() + QEVector(4000.0f, 0.0f, 0.0f));
    g->launchTimer = 0.0f;
    g->Update();
    ASSERT_EQ(g->GetState(), FF::STATE_LAUNCH);
    EXPECT_TRUE(g->IsAnim(FFD::ANIM_OPEN));
    // The two steps bracket the delay: nothing has left after 2.9 s, and by 3.9 s both missiles
    // are away and the launch is over.
    Seconds(g, 2.9f);
    EXPECT_EQ(missiles[0].launches, 0);
    Seconds(g, 1.0f);
    EXPECT_EQ(g->GetState(), FF::STATE_PATROL);
    for (AirProp& m : missiles) {
        EXPECT_EQ(m.launches, 1);
        // The missile holds a pointer to the hero's position, not a copy, so it can follow him as
        // he moves.
        EXPECT_EQ(m.pTarget, hero.GetPosPtr());
    }
    EXPECT_EQ(missiles[0].pIgnored, &g->bays[0].info);
    // The lowest refill is 5, and at most the last 1 s step can have run off it, which leaves 4 as
    // the floor.
    EXPECT_GE(g->launchTimer, 5.0f - 1.0f); // refilled from [5, 10) at the exit, then run down
    EXPECT_EQ(g->pTargetPos, nullptr);
}

TEST_F(AirTest, OneBeamPerLifeThenLaterLaserVisitsHoverAndLeave) {
    FF* f = Fortress();
    f->SetState(FF::STATE_LASER);
    // Just past the 2 s hover that comes before the beam.
    Seconds(f, 2.05f);
    ASSERT_TRUE(laser.bOn);
    EXPECT_EQ(laser.pIgnored, &f->collisionInfo);
    EXPECT_NEAR(f->laserStart.y - f->laserEnd.y, 5000.0f, 1e-2f);
    // A beam still growing holds its timer.
    laser.bFull = false;
    Seconds(f, 3.0f);
    EXPECT_TRUE(laser.bOn);
    laser.bFull = true;
    // Only now, with the beam at full length, does its 1 s run; the 3 s spent growing did not
    // count.
    Seconds(f, 1.05f);
    EXPECT_FALSE(laser.bOn);
    EXPECT_EQ(f->laserCooldown, -1.0f);
    Seconds(f, 1.05f);
    EXPECT_EQ(f->GetState(), FF::STATE_PATROL);
    EXPECT_FALSE(f->bExiting); // no exit path: it hovers where it is

    // The second visit has no beam, so it lasts the 2 s hover plus the 1 s exit delay. The loop's
    // 10 s cap keeps a state that never ends from hanging the test.
    f->SetState(FF::STATE_LASER);
    float left = 0.0f;
    while (f->GetState() == FF::STATE_LASER && left < 10.0f) {
        Seconds(f, gUpdateTimeDelta);
        left += gUpdateTimeDelta;
        EXPECT_FALSE(laser.bOn);
    }
    EXPECT_NEAR(left, 3.0f, 0.05f); // LaserTimer + ExitDelay
}

TEST_F(AirTest, WithoutBeamOrWreckItStillHoversLeavesAndFalls) {
    // Loaded directly from the maker, with Resolve and Reset called by hand, so that laser stays
    // null.
    FF* f = maker.Load<FFD, FF>(FortressType(), "pos = 0 3000 0\n");
    f->Resolve();
    f->Reset();
    ASSERT_EQ(f->laser, nullptr);
    f->SetState(FF::STATE_LASER);
    Seconds(f, 5.0f);
    EXPECT_EQ(f->GetState(), FF::STATE_PATROL);
    f->SetState(FF::STATE_DESTROYED);
    Seconds(f, 21.0f);
    EXPECT_TRUE(f->bFinished);
}

TEST_F(AirTest, AWreckFarFromGroundExplodesAfterTwentySecondsWhereItIs) {
    // So high up that 20 s of falling does not reach the ground, which leaves the timer as the
    // cause of the explosion.
    FF* f = Fortress("pos = 90000 30000 90000\n");
    for (FF::GunPort& p : f->ports) {
        Shoot(f, &p.info);
    }
    ASSERT_EQ(f->GetState(), FF::STATE_DESTROYED);
    // Drops the explosions of the six ports so that the count below covers the wreck alone.
    bangs.clear();
    // 19.9 s and then 0.2 s more put the 20 s limit between the two groups of checks.
    Seconds(f, 19.9f);
    EXPECT_FALSE(f->bFinished);
    EXPECT_TRUE(bangs.empty());
    const float y = f->GetPos().y;
    EXPECT_LT(y, 30000.0f - 10000.0f); // the drift is a step per frame: it has dropped far
    Seconds(f, 0.2f);
    ASSERT_TRUE(f->bFinished);
    ASSERT_EQ(bangs.size(), 1u);
    EXPECT_FLOAT_EQ(bangs[0].scale, 5.0f);
    EXPECT_TRUE(bangs[0].flags & FF::EXPLOSION_FULL_DETAIL);
    // The wreck prop is moved to where the fortress ended up, not to where it was placed.
    EXPECT_NEAR(wreck.GetPos().x, f->GetPos().x, 1e-2f);
    EXPECT_NEAR(wreck.GetPos().y, f->GetPos().y, 1e-2f);
    EXPECT_EQ(wreck.Count(FF::MSG_EMITTER_ON), 1);
    EXPECT_EQ(f->collisionInfo.enabled, 0);
    EXPECT_EQ(f->ports[3].info.enabled, 0);
    // Finished, it neither moves nor draws.
    const QEVector3 last = f->GetPos();
    Seconds(f, 1.0f);
    EXPECT_EQ(f->GetPos().y, last.y);
}

TEST_F(AirTest, ResetRestoresPortsBaysWreckAndBlockingButKeepsStateCoreAndTimers) {
    FF* f = Fortress();
    f->SetState(FF::STATE_LAUNCH);
    // The open clip is needed for the core hit to count. That hit ends the launch, so the laser
    // state is set only afterwards.
    f->PlayAnim(FFD::ANIM_OPENED);
    Shoot(f, &f->bays[0].info);
    Shoot(f, &f->ports[1].info);
    f->SetState(FF::STATE_LASER);
    f->launchTimer = 1.5f;
    f->laserTimer = 0.75f;
    // The missiles have been reset before, so the test compares against this count and not against
    // zero.
    const int resets = missiles[0].resets;
    f->Reset();
    EXPECT_EQ(f->GetState(), FF::STATE_LASER);
    EXPECT_EQ(f->coreHitPoints, 2);
    EXPECT_EQ(f->launchTimer, 1.5f);
    EXPECT_EQ(f->laserTimer, 0.75f);
    EXPECT_EQ(PortsAlive(f), 6);
    EXPECT_EQ(f->ports[1].pModel, f->pPortModel);
    EXPECT_EQ(missiles[0].resets, resets + 1);
    EXPECT_TRUE(wreck.groupMask & QEPROP_DISABLED);
    EXPECT_GE(wreck.Count(FF::MSG_EMITTER_OFF), 1);
    EXPECT_NE(gBlockPropManager.Find(f), nullptr);
}

TEST_F(AirTest, QueryTwoFortyOneIsAnsweredOnlyWhileActive) {
    const struct {
        const char* placement;
        bool bAnswer;
    } cases[] = {{"pos = 0 3000 0\n", true}, {"pos = 0 3000 0\nbStartEnabled = false\n", false}};
    for (const auto& c : cases) {
        FF* f = Fortress(c.placement);
        GenericQuery q;
        f->Message(&q);
        EXPECT_EQ(q.bAnswer != 0, c.bAnswer) << c.placement;
        // Which kind of enemy it is gets answered even when the fortress starts disabled; only the
        // query above depends on being active.
        TestFlagMsg isFortress(FF::MSG_IS_FORTRESS);
        f->Message(&isFortress);
        EXPECT_TRUE(isFortress.bFlag);
    }
}

TEST_F(AirTest, DescriptorsLinkAtTheFrontUnlinkAnywhereAndTheWalkSkipsInactiveChunks) {
    std::unique_ptr<FFD> type[3];
    for (auto& t : type) {
        t = std::make_unique<FFD>();
        t->Init();
    }
    FFD* a = type[0].get();
    FFD* b = type[1].get();
    FFD* c = type[2].get();
    EXPECT_EQ(FFD::pFirstDesc, c);
    EXPECT_EQ(c->pNextDesc, b);
    EXPECT_EQ(b->pNextDesc, a);
    EXPECT_EQ(a->pPrevDesc, b);
    auto chunk = std::make_unique<QEDistanceLevelChunk>();
    chunk->state = QECHUNK_READY;
    auto idle = std::make_unique<QEDistanceLevelChunk>();
    idle->state = QECHUNK_UNLOADED;
    // Only the oldest descriptor is in a ready chunk, so the walk has to step over the two at the
    // front to find it.
    a->pChunk = chunk.get();
    b->pChunk = idle.get();
    c->pChunk = idle.get();
    EXPECT_EQ(FFD::GetFirstLinkedDesc(), a);
    EXPECT_EQ(a->GetNextLinkedDesc(), nullptr);
    b->pChunk = chunk.get();
    EXPECT_EQ(FFD::GetFirstLinkedDesc(), b);
    EXPECT_EQ(b->GetNextLinkedDesc(), a);
    // The head leaves, then the middle one.
    c->Deinit();
    EXPECT_EQ(FFD::pFirstDesc, b);
    EXPECT_EQ(b->pPrevDesc, nullptr);
    EXPECT_EQ(c->pNextDesc, nullptr);
    // Deinit clears the descriptor's own link and chunk too, not just its neighbours' pointers.
    EXPECT_EQ(c->pChunk, nullptr);
    b->Deinit();
    EXPECT_EQ(FFD::pFirstDesc, a);
    EXPECT_EQ(a->pPrevDesc, nullptr);
    // The list head is static and outlives this test, while the descriptors are freed at its end,
    // so the last one must unlink as well.
    a->Deinit();
    EXPECT_EQ(FFD::pFirstDesc, nullptr);
}

} // namespace
