// The enemy core on the movers' collision room: its life cycle and the
// camera's lock-on list, the state lock, waypoints, time-shared sight and
// the view cone, the attack manager's offers, who may attack, the blow
// against the hero and its sound gate, the region, and the deaths by a
// long fall, lava and deep water.
#include "game/enemies/base/Enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "framework/PXWaterVolume.h"
#include "framework/support/PondDouble.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/CharacterPlacement.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/enemies/base/Enemies.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/mission/EnemySpawner.h"
#include "game/enemies/EnemyWorld.h"

namespace {

// ------------------------------------------------------------------ life cycle

TEST_F(EnemyWorld, ResetGivesFullHealthAndIdleOrSleepAndTheCameraHearsOfHiddenEnemies) {
    // Reset and Activate are checked through what they leave on the enemy and through the calls
    // the camera double records in camera.dead.
    EnemyDescriptor* d = Type("maxHealth = 30\n");
    TestEnemy* awake = Place(d, "pos = 0 0 -200\n");
    TestEnemy* sleeper = Place(d, "pos = 40 0 -200\nbSleepingEnemy = true\ntimeToSleep = 4\n");
    EXPECT_EQ(awake->GetState(), Enemy::STATE_IDLE);
    EXPECT_EQ(sleeper->GetState(), Enemy::STATE_SLEEP);
    EXPECT_FLOAT_EQ(sleeper->sleepTimer, 4.0f);
    // Health is lowered so that the refill can be seen, and the list of entered states is emptied
    // so that it holds just what Reset enters.
    awake->health = 3;
    awake->entered.clear();
    awake->Reset();
    EXPECT_EQ(awake->health, 30);
    EXPECT_EQ(awake->entered, (std::vector<int>{Enemy::STATE_IDLE})) << "forced, though already idle";

    camera.dead.clear();
    // A wait above 0 marks an enemy as hidden until its respawn. Activate reads it to decide on
    // collision and on what the camera is told, so the same call is made with 2 and then with 0.
    awake->respawnWait = 2.0f;
    awake->Activate();
    EXPECT_FALSE(awake->IsCollisionEnabled()) << "no collision while hidden";
    awake->respawnWait = 0.0f;
    awake->Activate();
    EXPECT_TRUE(awake->IsCollisionEnabled());
    // The double keeps one entry per call, in order, and not the set of hidden enemies: the first
    // call adds the enemy and the second takes it off.
    ASSERT_EQ(camera.dead.size(), 2u);
    EXPECT_TRUE(camera.dead[0].bAdd) << "hidden while it waits to respawn";
    EXPECT_FALSE(camera.dead[1].bAdd);
    EXPECT_EQ(camera.dead[1].prop, awake);
    camera.dead.clear();
    // Deinit reports the enemy with bAdd false, so the camera's list does not go on holding a prop
    // that has been taken down.
    sleeper->Deinit();
    ASSERT_EQ(camera.dead.size(), 1u);
    EXPECT_EQ(camera.dead[0].prop, sleeper);
    EXPECT_FALSE(camera.dead[0].bAdd);
    sleeper->Init(); // the fixture takes it down again

    // No prop with id 9 exists in this test. Naming a spawner is enough to keep the enemy
    // inactive.
    TestEnemy* spawned = Place(d, "pos = 80 0 -200\nspawnerID = 9\n");
    EXPECT_FALSE(spawned->IsActive()) << "a spawner's enemy waits, deactivated, for its spawn";
    EXPECT_EQ(spawned->GetState(), Enemy::STATE_NONE);
}

TEST_F(EnemyWorld, AnEnemyNamingASpawnerRegistersWithItAndWaitsForItsSpawn) {
    // The resolver and both props must be in place before the enemies are, because an enemy looks
    // its spawner up by id while it is being placed.
    QESceneManager::PropResolver_Init();
    EnemySpawner spawner;
    spawner.pDescriptor = nullptr;
    spawner.Init();
    spawner.id = 9;
    spawner.chunkIndex = -1;
    // Room for two, so that a count of 1 shows the stray was refused for what it named and not for
    // want of space.
    spawner.maxSpawnItems = 2;
    spawner.LoadDone();
    QESceneManager::PropResolver_Add(&spawner, "spawner");
    // A plain prop under the id the stray names: the lookup succeeds, but the result is no spawner
    // and must not be used as one.
    QEProp other;
    other.pDescriptor = nullptr;
    other.Init();
    other.id = 8;
    other.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&other, "other");
    EnemyDescriptor* d = Type();
    TestEnemy* spawned = Place(d, "pos = 80 0 -200\nspawnerID = 9\n");
    TestEnemy* stray = Place(d, "pos = 0 0 -200\nspawnerID = 8\n");
    EXPECT_EQ(spawner.spawnItemCount, 1) << "a prop that is no spawner takes nobody";
    EXPECT_FALSE(spawned->IsActive());
    EXPECT_FALSE(stray->IsActive());
    EXPECT_EQ(spawner.FindFreeSpawnItem(), spawned);
    // Reset would put an ordinary enemy into idle or sleep. One that belongs to a spawner stays
    // out until the spawner brings it in.
    spawned->Reset();
    EXPECT_FALSE(spawned->IsActive()) << "a reset does not bring it in";
    spawner.Deinit();
    QESceneManager::PropResolver_Deinit();
}

TEST_F(EnemyWorld, TheStateLockHoldsTheSuperStateAndDeactivateClearsIt) {
    TestEnemy* e = Place(Type(), "pos = 0 0 -200\n");
    // The lock outranks the force argument, so even a forced change is dropped while it is set.
    e->bStateLock = true;
    e->SetState(Enemy::STATE_FLINCH, true);
    EXPECT_EQ(e->GetState(), Enemy::STATE_IDLE);
    e->bStateLock = false;
    // A value other than 0, to show that entering a new state starts its time again.
    e->stateTime = 3.0f;
    e->SetState(Enemy::STATE_FLINCH, false);
    EXPECT_EQ(e->GetState(), Enemy::STATE_FLINCH);
    EXPECT_EQ(e->stateTime, 0.0f);
    e->Deactivate();
    EXPECT_EQ(e->GetState(), Enemy::STATE_NONE);
    EXPECT_EQ(e->GetSubState(), 0) << "the base's one sub-state";
}

// ------------------------------------------------------------------ waypoints

TEST_F(EnemyWorld, WaypointsAreWalkedToTheEndAndBackOrRoundALoop) {
    // Four cases share one type: no path, a single point, an open path and a closed one. The
    // type's patrol chance is 50, and an enemy whose path has fewer than two points loses it.
    EnemyDescriptor* d = Type();
    TestEnemy* none = Place(d, "pos = 5 0 -100\n");
    TestEnemy* one = Place(d, "pos = 0 0 -200\nwaypoints {\n waypoint = 50 0 -200\n}\n");
    TestEnemy* open = Place(d, "pos = 0 0 -200\nwaypoints {\n waypoint = 0 0 -200\n waypoint = 300 0 -200\n"
                               " waypoint = 600 0 -200\n}\n");
    // The last waypoint repeats the first, which is what makes this path a loop.
    TestEnemy* loop = Place(d, "pos = 0 0 -200\nwaypoints {\n waypoint = 0 0 0\n waypoint = 400 0 0\n"
                               " waypoint = 400 0 400\n waypoint = 0 0 400\n waypoint = 0 0 0\n}\n");
    for (TestEnemy* e : {none, one, open, loop}) {
        e->OnPropSwapIn();
    }
    float speed = 100.0f;
    none->UpdateSplinePos(&speed);
    EXPECT_FLOAT_EQ(none->splinePoint.x, 5.0f) << "no waypoints: the start";
    EXPECT_FALSE(none->HasWaypoints());
    EXPECT_EQ(none->patrolChance, 0);
    one->UpdateSplinePos(&speed);
    EXPECT_EQ(one->pathParameter, 0.0f);
    EXPECT_FLOAT_EQ(one->splinePoint.x, 50.0f);
    EXPECT_EQ(one->patrolChance, 0) << "fewer than two waypoints: no patrol";
    EXPECT_EQ(open->patrolChance, 50);

    ASSERT_GT(open->invPathLength, 0.0f);
    // invPathLength is 1 / length, and a frame covers speed / 60. With speed = length x 6 that is
    // a tenth of the path, about 60 of the 600 units.
    speed = 1.0f / open->invPathLength * 6.0f; // the whole path in 10 frames
    std::vector<float> xs;
    bool bTurned = false;
    for (int i = 0; i < 25; i++) {
        open->UpdateSplinePos(&speed);
        xs.push_back(open->splinePoint.x);
        // Kept once seen, because the flag may be down again on the way out when the loop ends.
        bTurned = bTurned || open->bReversing;
    }
    EXPECT_TRUE(bTurned);
    // Index 9 is the tenth update, with the whole path walked. Index 19 is the twentieth, after
    // the way back, and by 20 to 22 the third leg is under way.
    EXPECT_NEAR(xs[9], 600.0f, 1.0f) << "the end";
    EXPECT_NEAR(xs[19], 0.0f, 1.0f) << "back at the start";
    EXPECT_GT(xs[22], xs[20]) << "and out again";

    ASSERT_TRUE(loop->waypointPath.bLooped);
    // Here a frame covers 0.3 of the path: 0.3, 0.6, 0.9, then 1.2 wraps to 0.2. The remainder is
    // carried over, and ten steps make 3.0, so three wraps. Starting again from 0 at each wrap
    // would give two.
    speed = 1.0f / loop->invPathLength * 60.0f * 0.3f; // 0.3 of the loop a frame
    float previous = loop->pathParameter;
    int wraps = 0;
    for (int i = 0; i < 10; i++) {
        loop->UpdateSplinePos(&speed);
        EXPECT_GE(loop->pathParameter, 0.0f);
        EXPECT_LT(loop->pathParameter, 1.0f);
        // On a loop walked in one direction the parameter falls just when it wraps, so a drop
        // counts as one round.
        wraps += loop->pathParameter < previous ? 1 : 0;
        previous = loop->pathParameter;
    }
    EXPECT_EQ(wraps, 3) << "three times round in ten steps of 0.3, never turning back";
    EXPECT_FALSE(loop->bReversing);
}

// ------------------------------------------------------------------ sight

TEST_F(EnemyWorld, SightRaysAreTimeSharedWhileTheViewConeIsAlwaysFresh) {
    EnemyDescriptor* d = Type();
    std::vector<std::string> placements;
    for (int i = 0; i < 6; i++) {
        placements.push_back("pos = " + std::to_string(-80 + i * 20) + " 0 -200\n");
    }
    std::vector<TestEnemy*> six = PlaceAll(d, placements);
    for (int i = 0; i < 6; i++) {
        // Slots are dealt out in the order of placing, five in all, so the sixth enemy shares slot
        // 0 with the first.
        EXPECT_EQ(six[i]->timeShareSlot, i % 5) << i;
    }
    TestEnemy* e = six[2];
    const QEVector3 open = V(0, 60, -400);   // nothing in the way
    const QEVector3 behind = V(300, 60, -200); // beyond the wall at x = 100
    // Set to 0 so that the frame numbers below match the slots.
    d->timeShareCounter = 0;
    std::vector<bool> seen;
    for (int frame = 0; frame < 10; frame++) {
        // The question is asked before the type's Update moves the turn on. Off its turn the enemy
        // gives its last answer, so on frames 5 and 6 the point behind the wall still counts as
        // seen, from the cast on frame 2.
        seen.push_back(e->IsThisVisible(frame < 5 ? open : behind, false, true));
        d->Update();
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, true, true, true, false, false, false}))
        << "slot 2 casts on frames 2 and 7 only: nothing seen before its first turn, the wall only from frame 7";
    EXPECT_TRUE(e->IsThisVisible(open, false, false)) << "not time-shared: cast now";

    // The heading is fixed and the model brought up to date before asking, so that ahead and back
    // are measured from a known facing.
    e->movement.rotation.y = 0.0f;
    e->UpdateModel();
    const QEVector3 ahead = e->GetPos() + PXMath_GetDirection(0.0f) * 100.0f;
    const QEVector3 back = e->GetPos() - PXMath_GetDirection(0.0f) * 100.0f;
    // Ten updates have brought the turn back to 0, so slot 2 is off turn here. The answer is the
    // one stored by the cast just above that did not wait for its turn.
    EXPECT_TRUE(e->IsThisVisible(ahead, true, true));
    EXPECT_FALSE(e->IsThisVisible(back, true, true)) << "the 270-degree cone leaves the back out, off turn too";
    // Failing the cone also clears the stored answer, so a later question off turn does not bring
    // back the old true.
    EXPECT_FALSE(e->bSeen);
}

// ------------------------------------------------------------------ attack requests

TEST_F(EnemyWorld, AttackOffersKeepTheNearerOfEqualOrHigherPriority) {
    // The offers below lie within alertRange, where an enemy must join the target's list before it
    // keeps the request.
    ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    TestEnemy* e = Place(Type(), "pos = 0 0 -200\n");
    AttackRequestMsg far = Offer(V(0, 0, -600));
    e->Message(&far);
    ASSERT_TRUE(e->attackRequest.bActive);
    EXPECT_FLOAT_EQ(e->attackRequest.distSq, 160000.0f);
    EXPECT_EQ(e->attack.pAttackTarget, &victim) << "joined its list within alertRange";
    EXPECT_TRUE(e->attackRequest.bHero && e->attackRequest.bWake && e->attackRequest.bNoticeable);
    // The cases build on one another, each judged against the request the earlier ones left. At
    // 100 away (10000) the second is the nearest of all, yet priority 1 loses to 2. The third, 300
    // away, takes over with 90000, and the fourth, 200 away, with 40000.
    struct {
        const char* what;
        QEVector3 pos;
        int priority;
        float distSq;
    } cases[] = {
        {"farther", V(0, 0, -700), 2, 160000.0f},
        {"nearer but of lower priority", V(0, 0, -300), 1, 160000.0f},
        {"nearer of equal priority", V(0, 0, -500), 2, 90000.0f},
        {"nearer of higher priority", V(0, 0, -400), 3, 40000.0f},
        {"equally near", V(0, 0, -400), 3, 40000.0f},
    };
    for (const auto& c : cases) {
        AttackRequestMsg m = Offer(c.pos, c.priority);
        m.radius = 77.0f;
        e->Message(&m);
        EXPECT_FLOAT_EQ(e->attackRequest.distSq, c.distSq) << c.what;
    }
    // A request lasts for one frame, so a target that is still there has to be offered again
    // before the next update.
    e->Update();
    EXPECT_FALSE(e->attackRequest.bActive) << "cleared at the end of the frame";
}

TEST_F(EnemyWorld, FarOffersRecordTheTargetARefusedJoinClearsAndNearOnesAreCounted) {
    EnemyDescriptor* plain = Type("alertRange = 500\nstartAttackRange = 100\n");
    EnemyDescriptor* vorrath = Type("alertRange = 500\nstartAttackRange = 100\nsearchMask = Vorrath\n");
    TestEnemy* e = Place(plain, "pos = 0 0 -200\n");
    // 600 away, past the range of 500. No list is joined at that distance, so it does not matter
    // that the victim is not registered yet.
    AttackRequestMsg beyond = Offer(V(0, 0, -800));
    e->Message(&beyond);
    EXPECT_TRUE(e->attackRequest.bActive);
    EXPECT_EQ(e->attack.pAttackTarget, &victim) << "beyond alertRange: recorded without a list";
    EXPECT_EQ(beyond.numAttackers, 0);

    e->attackRequest.bActive = false;
    // Filled with something other than 0 to show that a refusal wipes the offset as well as the
    // target.
    e->attack.approachOffset = V(5, 0, 5);
    // Only 100 away, so this offer needs a join.
    AttackRequestMsg refused = Offer(V(0, 0, -300)); // the victim holds no slot
    e->Message(&refused);
    EXPECT_FALSE(e->attackRequest.bActive);
    EXPECT_EQ(e->attack.pAttackTarget, nullptr);
    EXPECT_EQ(e->attack.approachOffset.x, 0.0f);

    ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    TestEnemy* v = Place(vorrath, "pos = 40 0 -200\n");
    for (TestEnemy* x : {e, v}) {
        // The count is written back into the offer, so a new message is made for each distance. At
        // 150 the enemy is inside twice startAttackRange, 200, and is counted. At 250 it is still
        // within alertRange but goes uncounted.
        AttackRequestMsg near = Offer(x->GetPos() + V(0, 0, -150)); // within 2 x 100
        x->attackRequest.bActive = false;
        x->Message(&near);
        EXPECT_EQ(near.numAttackers, 1);
        // An enemy of the Vorrath type goes into both counts, the general one and its own.
        EXPECT_EQ(near.numVorrath, x == v ? 1 : 0);
        AttackRequestMsg notNear = Offer(x->GetPos() + V(0, 0, -250));
        x->attackRequest.bActive = false;
        x->Message(&notNear);
        EXPECT_EQ(notNear.numAttackers, 0);
    }
}

// 600 units a second at 60 frames: a target 300 away is led by 10 units,
// one 1,200 away by 160 (the squared maxAnticipateDist is read as stored).
TEST_F(EnemyWorld, TheLeadGrowsWithTheSquaredDistance) {
    ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    // The range is wide enough for both distances, so each offer goes the same way through the
    // join.
    TestEnemy* e = Place(Type("alertRange = 5000\n"), "pos = 0 0 0\n");
    for (float dist : {300.0f, 1200.0f}) {
        AttackRequestMsg m = Offer(V(0, 0, -dist));
        m.dir = V(600, 0, 0);
        e->attackRequest.bActive = false;
        e->Message(&m);
        // The target moves 600 / 60 = 10 units a frame, and this is scaled by the squared distance
        // over 90000: 90000 / 90000 = 1 at 300, and 1440000 / 90000 = 16 at 1200.
        EXPECT_NEAR(e->attackRequest.targetPos.x, 600.0f / 60.0f * dist * dist / 90000.0f, 0.01f) << dist;
    }
}

TEST_F(EnemyWorld, RequestsAreIgnoredInDeathOrWhileWaitingToRespawn) {
    TestEnemy* e = Place(Type(), "pos = 0 0 -200\n");
    e->SetState(Enemy::STATE_DEATH, true);
    AttackRequestMsg m = Offer(V(0, 0, -300));
    e->Message(&m);
    EXPECT_FALSE(e->attackRequest.bActive);
    // Back in idle, the state no longer stands in the way, so the second refusal rests on
    // respawnWait alone.
    e->SetState(Enemy::STATE_IDLE, true);
    e->respawnWait = 1.0f;
    e->Message(&m);
    EXPECT_FALSE(e->attackRequest.bActive);
}

// ------------------------------------------------------------------ who attacks

TEST_F(EnemyWorld, InCloseCombatOnlyTheBoomerangTargetLeadsAndOthersAssistOneTimeInFour) {
    // Outside close combat both answers are yes for the same enemy. Within it the leader does not
    // assist, and the rest have to draw for it.
    EnemyDescriptor* d = Type();
    TestEnemy* target = Place(d, "pos = 0 0 -200\n");
    TestEnemy* other = Place(d, "pos = 40 0 -200\n");
    EXPECT_TRUE(other->IsMainAttacker() && other->CanAssistAttack()) << "outside close combat";
    gb.closeCombat.mode = true;
    gRangTarget = target;
    EXPECT_TRUE(target->IsMainAttacker());
    EXPECT_FALSE(target->CanAssistAttack());
    EXPECT_FALSE(other->IsMainAttacker());
    // A fixed seed makes the count repeatable. The share's standard deviation over 10000 draws is
    // about 0.0044, so the margin of 0.01 is just over two of them and another sequence could fall
    // outside.
    QERand_SetSeed(1234);
    int assists = 0;
    for (int i = 0; i < 10000; i++) {
        assists += other->CanAssistAttack() ? 1 : 0;
    }
    EXPECT_NEAR(assists / 10000.0, 0.26, 0.01) << "26 in 100, drawn anew each call";
}

// ------------------------------------------------------------------ blows

TEST_F(EnemyWorld, ABlowKnocksTheTargetFlatAwayAndItsSoundWaitsAFifthOfASecond) {
    ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    TestEnemy* e = Place(Type("heroKnockBackSpeed = 300\n"), "pos = 0 0 -200\n");
    // Asked before any offer has come in: without a target the blow fails and the victim is sent
    // nothing.
    EXPECT_FALSE(e->HurtHero(5.0f, false, true)) << "no target";
    // Seen from the enemy, the target lies 30 along x, 80 up and -40 along z. The height is
    // dropped, and the flat length of 50 gives the direction (0.6, -0.8), so a speed of 300
    // becomes 180 and -240.
    AttackRequestMsg m = Offer(V(30, 80, -240));
    // A target that stands still is not led, so the direction comes from its offered position.
    m.dir = V(0, 0, 0);
    e->Message(&m);
    ASSERT_EQ(e->attack.pAttackTarget, &victim);
    ASSERT_TRUE(e->HurtHero(5.0f, true, true));
    ASSERT_EQ(victim.hurts.size(), 1u);
    // This refers into the victim's vector, which may move when a later blow adds to it. It has to
    // be read in full before HurtHero is called again.
    const HurtMessage& h = victim.hurts[0];
    EXPECT_EQ(h.type, 2u);
    EXPECT_EQ(h.rumble, HurtMessage::RUMBLE_STRONG);
    EXPECT_EQ(h.pSource, e);
    EXPECT_FLOAT_EQ(h.amount, 5.0f);
    EXPECT_TRUE(h.bForce && h.bExtra && h.bBlockable);
    EXPECT_FALSE(h.bIgnoreInvincible || h.bInFirstPerson);
    EXPECT_NEAR(h.knockBack.x, 300.0f * 0.6f, 0.01f);
    EXPECT_NEAR(h.knockBack.y, 0.0f, 1e-4f) << "flat";
    EXPECT_NEAR(h.knockBack.z, -300.0f * 0.8f, 0.01f);
    const float firstSound = e->heroHitSoundTime.endTime;
    EXPECT_FLOAT_EQ(firstSound, gb.gameTime + 0.2f);
    // The gate holds back the sound and not the blow: the second hurt still arrives, while the end
    // time stays as it was.
    gb.gameTime += 0.1f;
    e->HurtHero(5.0f, false, false);
    EXPECT_FLOAT_EQ(e->heroHitSoundTime.endTime, firstSound) << "silent within 0.2 s";
    EXPECT_FALSE(victim.hurts[1].bExtra || victim.hurts[1].bBlockable);
    // Now 0.25 s after the first sound, past the gate, so the time is set anew from the current
    // game time.
    gb.gameTime += 0.15f;
    e->HurtHero(5.0f, false, false);
    EXPECT_FLOAT_EQ(e->heroHitSoundTime.endTime, gb.gameTime + 0.2f) << "heard again after it";
}

TEST_F(EnemyWorld, AMeleeBlowReachesOnlyAnActiveHittableTargetWithinReach) {
    // Reach is meleeHitRange plus the target's radius, 20 + 30 = 50, measured from the melee
    // position. Hence the tries at 49 and 51.
    TestEnemy* e = Place(Type("meleeHitRange = 20\nbUseCharOffsetCentre = true\n"), "pos = 0 0 -200\n");
    EXPECT_FALSE(e->CheckMeleeHitHero(0, nullptr)) << "no request";
    // The request is filled in by hand, so neither the attack manager nor the sight ray plays a
    // part.
    e->attackRequest.bActive = true;
    e->attackRequest.targetRadius = 30.0f;
    const QEVector3 melee = e->GetMeleePos();
    e->attackRequest.targetPos = melee + V(49, 0, 0);
    EXPECT_TRUE(e->CheckMeleeHitHero(0, nullptr));
    e->attackRequest.targetPos = melee + V(51, 0, 0);
    EXPECT_FALSE(e->CheckMeleeHitHero(0, nullptr));
    // The target is put right on the melee position, so distance cannot be what refuses the blow.
    e->attackRequest.targetPos = melee;
    e->attackRequest.bNoHits = true;
    EXPECT_FALSE(e->CheckMeleeHitHero(0, nullptr)) << "the target reports itself invincible";
}

// ------------------------------------------------------------------ region

TEST_F(EnemyWorld, TheRegionIsACircleAPathCrossedOnceOrNothing) {
    // The circle is centred on the enemy's start at z = -200, so the two points lie 299 and 301
    // away, on either side of its edge.
    TestEnemy* circle = Place(Type(), "pos = 0 0 -200\nEnemyRegionRadius = 300\n");
    EXPECT_TRUE(circle->InEnemyRegion(V(0, 0, -499)));
    EXPECT_FALSE(circle->InEnemyRegion(V(0, 0, -501)));
    // A type that does not use regions takes any point as inside, however far off.
    TestEnemy* unused = Place(Type("bCanUseEnemyRegion = false\n"), "pos = 0 0 -200\n");
    EXPECT_TRUE(unused->InEnemyRegion(V(9000, 0, 9000)));

    // An L-shaped region path of list 1 around the enemy.
    PXPathManager::Init(2);
    // The outline is a strip along x from -100 to 300 and a leg along z down to 100 for x from
    // -100 to 100. The inner corner is at (100, -100).
    CompiledIni path("type = 1\nwaypoints {\n waypoint = -100 0 -300\n waypoint = 300 0 -300\n"
                     " waypoint = 300 0 -100\n waypoint = 100 0 -100\n waypoint = 100 0 100\n"
                     " waypoint = -100 0 100\n}\n");
    PXPathSegment segment;
    segment.Init();
    for (QEIniLine* l = path->GetFirstLine(); l; l = path->GetNextLine(l)) {
        segment.LoadLine(l, "waypoints");
    }
    // Must come after the last line has been read and before the manager takes the path.
    segment.LoadDone();
    // The path is added before the enemy is placed, because the enemy picks its region while being
    // placed.
    PXPathManager::AddPath(&segment);
    TestEnemy* e = Place(Type(), "pos = 0 0 0\n");
    EXPECT_EQ(e->pRegionPath, &segment);
    // With a path as its region the enemy has no circle, and the radius is -1.
    EXPECT_EQ(e->regionRadius, -1.0f);
    // A point is tested by the line from the enemy to it. No crossing of the outline means inside.
    EXPECT_TRUE(e->InEnemyRegion(V(50, 0, -50)));
    // The line from (0, 0) to (250, -250) meets the outline at the inner corner (100, -100), where
    // two edges join, so the count is two and the point is inside.
    EXPECT_TRUE(e->InEnemyRegion(V(250, 0, -250))) << "round the corner: the outline crossed twice";
    // This line cuts the edge at x = 100 once, at z = 20, and one crossing means outside.
    EXPECT_FALSE(e->InEnemyRegion(V(250, 0, 50))) << "outside";
    // The line starts from where the enemy stands now, not from its start. From here to the next
    // point it stays within the strip.
    e->pLocalToWorld->SetTranslation(V(250, 0, -150));
    EXPECT_TRUE(e->InEnemyRegion(V(250, 0, -250)));
    // The segment is a local, so the manager must let go of it before it is taken down.
    PXPathManager::RemovePath(&segment);
    segment.Deinit();
    PXPathManager::Deinit();
}

// ------------------------------------------------------------------ deaths

TEST_F(EnemyWorld, ALongFallKillsOnLandingAndShortFallsDoNotAddUp) {
    EnemyDescriptor* d = Type();
    TestEnemy* e = Place(d, "pos = 0 900 -200\n");
    e->Update();
    // Makes sure the enemy is in the air after its first update; otherwise the loop below would be
    // skipped and show nothing.
    ASSERT_FALSE(e->collision.HasHitFloor());
    int frames = 0;
    while (!e->collision.HasHitFloor() && frames < 400) {
        // Looked at before each update, so the landing frame is left to the check after the loop.
        // The limit of 400 frames keeps a fall that finds no floor from running on.
        EXPECT_NE(e->GetState(), Enemy::STATE_DEATH) << "alive while falling, frame " << frames;
        e->Update();
        frames++;
    }
    ASSERT_TRUE(e->collision.HasHitFloor());
    EXPECT_EQ(e->GetState(), Enemy::STATE_DEATH) << "dead as it lands";
    EXPECT_EQ(e->knockBackSpeed, 0.0f);

    TestEnemy* twice = Place(d, "pos = 40 500 -200\n");
    FallToFloor(twice);
    // Lifted again without a reset, so a fall height carried over from the first drop would show
    // up at the second landing.
    twice->TeleportPos(V(40, 500, -200), nullptr);
    FallToFloor(twice);
    EXPECT_TRUE(twice->collision.HasHitFloor());
    EXPECT_EQ(twice->GetState(), Enemy::STATE_IDLE) << "two drops of 500 are not one of 1000";
}

TEST_F(EnemyWorld, LavaKillsInTheStatesThatAllowItAndDeepWaterWhenTheTypeSaysSo) {
    EnemyDescriptor* d = Type();
    EnemyDescriptor* fireproof = Type("bDieInLava = false\n");
    // One pond serves the whole test: its descriptor is changed in place, first to lava and later
    // to water.
    Pond lava(V(0, 0, -200), 400.0f);
    lava.desc.volumeType = 0x1;
    // Lava kills from idle and flinch but spares an enemy that sleeps or waits, and a type with
    // bDieInLava off survives even in idle.
    const struct {
        EnemyDescriptor* type;
        int state;
        bool bDies;
    } cases[] = {
        {d, Enemy::STATE_IDLE, true},  {d, Enemy::STATE_FLINCH, true},   {d, Enemy::STATE_SLEEP, false},
        {d, Enemy::STATE_WAIT, false}, {fireproof, Enemy::STATE_IDLE, false},
    };
    for (const auto& c : cases) {
        TestEnemy* e = Place(c.type, "pos = 0 0 -200\n");
        e->SetState(c.state, true);
        e->Update();
        EXPECT_EQ(e->GetState() == Enemy::STATE_DEATH, c.bDies) << c.state;
    }
    lava.desc.volumeType = 0;
    // The centre height of 50 puts the drowning depth at 2 x 50 = 100.
    EnemyDescriptor* sinker = Type("bDieInWater = true\ncharaColOffsetY = 50\n");
    TestEnemy* e = Place(sinker, "pos = 0 0 -200\n");
    e->Update();
    const float depth = PXWaterVolume::GetWaterSurface(e->GetPos()) - e->GetPos().y;
    // Checks the set-up first: if the water were no deeper than this, the death below would not be
    // the one meant.
    ASSERT_GT(depth, 100.0f);
    EXPECT_EQ(e->GetState(), Enemy::STATE_DEATH) << "more than twice its centre height under water";
    TestEnemy* swimmer = Place(d, "pos = 40 0 -200\n");
    swimmer->Update();
    EXPECT_EQ(swimmer->GetState(), Enemy::STATE_IDLE) << "a type that does not die in water";
}

TEST_F(EnemyWorld, ShallowWaterDoesNotDrown) {
    EnemyDescriptor* sinker = Type("bDieInWater = true\ncharaColOffsetY = 50\n");
    // Set 150 lower than the pond in the lava test, which brings the depth at the enemy's feet
    // between 0 and 100.
    Pond pond(V(0, -150, -200), 400.0f);
    TestEnemy* e = Place(sinker, "pos = 0 0 -200\n");
    e->Update();
    const float depth = PXWaterVolume::GetWaterSurface(e->GetPos()) - e->GetPos().y;
    // Both limits matter. On dry ground the enemy would stay idle without the water rule being
    // tried, and beyond 100 it would be expected to drown.
    ASSERT_GT(depth, 0.0f);
    ASSERT_LT(depth, 100.0f);
    EXPECT_EQ(e->GetState(), Enemy::STATE_IDLE);
}

} // namespace
