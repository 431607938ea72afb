// The race vehicle's type and lifecycle: the Weight tuning at load and at
// resolve (with the clamp), the human's turn rate, the deferred model
// load of a placeholder type, and the race manager's flow messages.
#include "game/vehicles/race/RaceVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RaceWorld.h"
#include "framework/PropFlags.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/flow/level/ChunkManager.h"

namespace {

using RaceVehicleTest = RaceTrack;

// The descriptor tunes itself from Weight at load, and Resolve applies the turn-rate and
// ground-friction factors to the tuned values again. Whoever changes a factor must therefore
// reckon with its square.
TEST_F(RaceVehicleTest, WeightTunesTurningGripAccelerationAndFrictionsTwice) {
    const struct {
        float weight, rotateKey;
        // Each pass multiplies the rate by 1 + 0.4 * (1 - weight) and keeps it between 0.05 and 1.
        // Weight 0.5 gives 0.5 * 1.2 = 0.6, then 0.72. Weight 2.9 gives 0.5 * 0.24 = 0.12, then
        // 0.0288, which is raised to 0.05.
        float loaded, resolved; // RotateRate after LoadDone and after Resolve
        float used;             // the weight kept
        const char* what;
    } cases[] = {
        {1.0f, 0.5f, 0.5f, 0.5f, 1.0f, "weight 1 keeps the values"},
        {0.5f, 0.5f, 0.6f, 0.72f, 0.5f, "0.5 raises the rate by 20 % twice"},
        {0.5f, 1.0f, 1.0f, 1.0f, 0.5f, "never above 1"},
        {2.5f, 0.5f, 0.2f, 0.08f, 2.5f, "2.5 kept"},
        {0.2f, 0.5f, 0.66f, 0.8712f, 0.2f, "0.2 kept"},
        {3.0f, 0.5f, 0.12f, 0.05f, 2.9f, "3 clamped to 2.9"},
        {0.0f, 0.5f, 0.68f, 0.9248f, 0.1f, "0 clamped to 0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char keys[160];
        snprintf(keys, sizeof keys, "Model = TestBuggy\nWeight = %g\nRotateRate = %g\nAccelerationRate = 800\n",
                 c.weight, c.rotateKey);
        RaceVehicleDescriptor* d = maker.Type<RaceVehicleDescriptor, TestRacer>(keys);
        const float w = c.used, k = 1.0f - w;
        EXPECT_FLOAT_EQ(d->Weight, w);
        EXPECT_NEAR(d->pPhysics->rotateRate, c.loaded, 1e-5f);
        // This is why the weight stops at 0.1: there the grip is 3 * 0.01 = 0.03, while weight 0
        // would make it -0.3.
        EXPECT_NEAR(d->pPhysics->sideGrip, 3.0f * (1.1f * w - 0.1f), 1e-4f);
        EXPECT_NEAR(d->AccelerationRate, 800.0f * (1.0f + 0.25f * k), 1e-2f);
        // The upper limit comes from here: at 2.9 the factor is 1 - 0.95 = 0.05, at 3 it would be
        // 0 and the ground would have no friction left.
        EXPECT_NEAR(d->pPhysics->groundFriction, 0.6f * (1.0f + 0.5f * k), 1e-5f);
        EXPECT_NEAR(d->pPhysics->softFriction, 1.1f, 1e-6f) << "untouched";
        d->Resolve();
        EXPECT_NEAR(d->pPhysics->rotateRate, c.resolved, 1e-5f);
        // For weight 0.5 that is 0.6 * 1.25 * 1.25 = 0.9375.
        EXPECT_NEAR(d->pPhysics->groundFriction, 0.6f * (1.0f + 0.5f * k) * (1.0f + 0.5f * k), 1e-5f);
        EXPECT_GT(d->pPhysics->groundFriction, 0.0f);
        EXPECT_GT(d->pPhysics->sideGrip, 0.0f);
        EXPECT_GT(d->AccelerationRate, 0.0f);
        EXPECT_TRUE(d->pPhysics->bSpeedSteering);
        EXPECT_NE(d->searchMask & PROP_RaceVehicle, 0u);
        EXPECT_EQ(d->ExtraGravKickInTime, RaceVehicleDescriptor::kNoKickIn) << "no keys: no extra gravity";
        // Releases the type, so that the next weight starts from untuned physics values.
        maker.Clear();
    }
}

TEST_F(RaceVehicleTest, AHumanRacerTurnsAtTheTypeRateTimes109AndKeepsItsOwnBase) {
    ScriptedRace* race = MakeRace(2);
    // Two types with equal keys, because a racer writes its turn rate into its type; with a shared
    // type the human's rate would land in the AI's as well.
    RaceVehicleDescriptor* humanType = RacerType("Weight = 0.5\n");
    RaceVehicleDescriptor* aiType = RacerType("Weight = 0.5\n");
    TestRacer* human = Racer(humanType, race, 0);
    AiRacer* ai = Racer<AiRacer>(aiType, race, 1);
    EXPECT_TRUE(human->bPlayer);
    EXPECT_FALSE(ai->bPlayer);
    // 0.72 is the twice-tuned rate for weight 0.5 from the table above, which gives 3.6 here and
    // 1.09 * 3.6 = 3.924 for the human.
    EXPECT_NEAR(ai->baseTurnRate, 5.0f * 0.72f, 1e-4f);
    EXPECT_NEAR(human->baseTurnRate, 1.09f * ai->baseTurnRate, 1e-4f);
    // A Move frame writes each racer's own rate back into its type.
    Start(human);
    human->Update();
    // The type holds one rate for all its racers, so each keeps its own base and puts it back in
    // its frame.
    EXPECT_NEAR(humanType->pPhysics->rotateRate, human->baseTurnRate, 1e-5f);
}

// A type whose model depends on a number: it has a name for numbers from 0 up and none below, and
// it records the number the late load selects.
class LateModels : public RaceVehicleDescriptor {
public:
    const char* GetModelName(int number) const override { return number >= 0 ? "TestBuggy" : nullptr; }
    void SetCurrentNumber(int number) override { current = number; }
    // A value no case expects, so the check fails if the number is never set.
    int current = -100;
};

TEST_F(RaceVehicleTest, APlaceholderTypeLoadsItsRacerLateWithTheRightModelNumber) {
    // An override of -1 means none, and the racer's own number 3 is used; 5 takes precedence over
    // it.
    const struct {
        int override, expected;
    } cases[] = {{-1, 3}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.override);
        LateModels* d = maker.Type<LateModels, TestRacer>("Model = NotYetLoaded\nLevelLoad = 0\n");
        TestRacer* r = maker.Make<RaceVehicleDescriptor, TestRacer>(d, "pos = 100 0 0\n");
        EXPECT_EQ(r->pPhysics, nullptr);
        EXPECT_EQ(r->pBoxCollision, nullptr);
        // Without physics there is no matrix to point at, so placeholders share this static one
        // until their model arrives.
        EXPECT_EQ(r->pLocalToWorld, &RaceVehicleDescriptor::tempLocalToWorld);
        EXPECT_EQ(r->flags & PROPFLAG_UPDATING, 0u);
        r->SimpleMessage(34);
        EXPECT_EQ(r->flags & PROPFLAG_UPDATING, 0u) << "a placeholder stays out of the race";
        // Message 34 and a frame both have to cope with the null physics pointer.
        r->Update();

        r->modelNumber = 3;
        // The load runs in the type's Update, not in the racer's, and needs the level flag, the
        // pending flag and the waiting racer all in place before the call.
        d->LevelLoad = true;
        d->bLoadPending = true;
        d->pRacerToLoad = r;
        d->modelNumberOverride = c.override;
        d->Update();
        EXPECT_FALSE(d->bLoadPending);
        EXPECT_EQ(d->current, c.expected);
        ASSERT_NE(r->pPhysics, nullptr);
        EXPECT_NE(r->pBoxCollision, nullptr);
        EXPECT_NE(r->pModel, nullptr);
        EXPECT_NE(r->pLocalToWorld, &RaceVehicleDescriptor::tempLocalToWorld);
        EXPECT_TRUE(r->bPlayer);
        // The position read at creation has to survive until the physics exists to hold it.
        EXPECT_NEAR(r->GetPos().x, 100.0f, 1e-3f);
        maker.Clear();
    }
}

TEST_F(RaceVehicleTest, CountdownStartAndRaceEndBringTheRacerInAndOut) {
    ScriptedRace* race = MakeRace();
    TestRacer* r = Racer(RacerType(), race);
    EXPECT_EQ(r->flags & PROPFLAG_UPDATING, 0u) << "not updating until the race starts";
    // The flow messages come in this order: 34 at the countdown, 275 at the start, 276 at the end
    // of the race.
    r->SimpleMessage(34);
    EXPECT_TRUE(r->GetDescriptor()->bRaceStarted);
    EXPECT_NE(r->flags & PROPFLAG_UPDATING, 0u);
    EXPECT_EQ(r->collisionInfo.enabled, 1);
    EXPECT_EQ(r->currentWaypoint, race->startWaypoint);
    ASSERT_NE(r->sectionBits, nullptr);
    EXPECT_EQ(r->sectionWordCount, 1);
    // All 32 bits are set although the lap has 12 sections. Together with the count of -1 this
    // lets the first crossing start lap one without a lap having been driven.
    EXPECT_EQ(r->sectionBits[0], 0xFFFFFFFFu);
    EXPECT_EQ(r->lapCount, -1);

    r->SimpleMessage(275);
    // Speed and warning are set so that the end of the race has something to clear.
    r->pPhysics->velocity = V3(300, 0, 0);
    r->bWrongWayShown = true;
    r->SimpleMessage(276);
    // The bits live from the countdown to the end of the race; outside that span the pointer is
    // null.
    EXPECT_EQ(r->sectionBits, nullptr);
    EXPECT_EQ(r->flags & PROPFLAG_UPDATING, 0u);
    EXPECT_FALSE(r->GetDescriptor()->bRaceStarted);
    EXPECT_EQ(r->collisionInfo.enabled, 0);
    EXPECT_TRUE(r->pPhysics->velocity.IsZero());
    EXPECT_FALSE(r->bWrongWayShown);
    EXPECT_EQ(r->GetState(), Vehicle::STATE_IDLE);
}

TEST_F(RaceVehicleTest, OnlyAHumanRacerTakesAPlayerSlotAndTheHerosControls) {
    ScriptedRace* race = MakeRace(2);
    // The AI goes first, while the slot is empty and the hero has heard nothing, so that anything
    // it took would show.
    AiRacer* ai = Racer<AiRacer>(RacerType(), race, 1);
    ai->SimpleMessage(34);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), nullptr);
    EXPECT_TRUE(hero.ids.empty());
    TestRacer* human = Racer(RacerType(), race, 0);
    human->SimpleMessage(34);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), human);
    EXPECT_FALSE(hero.ids.empty());
    human->SimpleMessage(276);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), nullptr);
}

TEST_F(RaceVehicleTest, TheRacerBehindIsOnePlaceFurtherBack) {
    ScriptedRace* race = MakeRace(3);
    RaceVehicleDescriptor* d = RacerType();
    TestRacer* r[3] = {Racer(d, race, 0), Racer(d, race, 1), Racer(d, race, 2)};
    // Places count from 1 and are not in entry order: r[1] leads, r[0] is second and r[2] last.
    // Following the array instead would give other answers.
    const int places[3] = {2, 1, 3};
    for (int i = 0; i < 3; i++) {
        race->racers[i].place = places[i];
    }
    EXPECT_EQ(race->GetRacerBehind(r[1]), r[0]);
    EXPECT_EQ(race->GetRacerBehind(r[0]), r[2]);
    EXPECT_EQ(race->GetRacerBehind(r[2]), nullptr) << "last";
    // A racer that belongs to no race has no place, so the search ends in null.
    TestRacer* outside = Racer(d, nullptr);
    EXPECT_EQ(race->GetRacerBehind(outside), nullptr);
}

TEST_F(RaceVehicleTest, LeavingTheUpdatedSetInMoveTeleportsToTheCurrentWaypoint) {
    ScriptedRace* race = MakeRace();
    TestRacer* r = Racer(RacerType(), race);
    // Message -4 tells the racer that it leaves the updated set. The state decides the outcome: on
    // the grid it must keep its slot, in Move it is put back on the track.
    r->SimpleMessage(-4);
    EXPECT_NEAR(r->GetPos().z, race->gridPositions[0].z, 1.0f) << "on the grid nothing moves";
    Start(r);
    // A waypoint well away from the grid, so that the jump can be told from staying put.
    r->currentWaypoint = &race->mainWaypoints[4];
    r->SimpleMessage(-4);
    EXPECT_NEAR(r->GetPos().x, race->mainWaypoints[4].position.x, 1.0f);
    EXPECT_NEAR(r->GetPos().z, race->mainWaypoints[4].position.z, 1.0f);
}

TEST_F(RaceVehicleTest, TeleportPlacesTheRacerWithItsYawAsItsNewStart) {
    ScriptedRace* race = MakeRace();
    TestRacer* r = Racer(RacerType(), race);
    TeleportMsg m;
    m.Init(V3(500, 0, -300), 1.25f);
    r->Message(&m);
    EXPECT_NEAR(r->GetPos().x, 500.0f, 1.0f);
    EXPECT_NEAR(r->GetPos().z, -300.0f, 1.0f);
    EXPECT_FLOAT_EQ(r->pPhysics->rotation.y, 1.25f);
    EXPECT_FLOAT_EQ(r->pPhysics->rotation.x, 0.0f);
    // The start values move along with the racer, since Reset goes back to them and would
    // otherwise return it to the grid.
    EXPECT_NEAR(r->pPhysics->startPosition.x, 500.0f, 1.0f);
    EXPECT_FLOAT_EQ(r->pPhysics->startRotation.y, 1.25f);
    EXPECT_FLOAT_EQ(r->GetDescriptor()->collision.heightOffset, r->GetDescriptor()->collision.radius);
    // A reset puts it back there.
    r->Reset();
    EXPECT_NEAR(r->GetPos().x, 500.0f, 1.0f);
}

TEST_F(RaceVehicleTest, TheSpeedAnswerCarriesVelocityWeightAndTheProtectedFlag) {
    ScriptedRace* race = MakeRace();
    TestRacer* r = Racer(RacerType("Weight = 1.5\n"), race);
    r->pPhysics->velocity = V3(10, 20, 30);
    // Offsets from the current time. An end time equal to now is already over, and either one of
    // the two effects is enough to protect.
    const struct {
        float invincible, shield;
        bool bProtected;
    } cases[] = {{0, 0, false}, {2, 0, true}, {0, 2, true}, {-1, -1, false}};
    gb.gameTime = 10.0f;
    for (const auto& c : cases) {
        r->invincibleEndTime = 10.0f + c.invincible;
        r->warpShieldEndTime = 10.0f + c.shield;
        GetSpeedMsg m;
        r->Message(&m);
        EXPECT_EQ(m.bProtected, c.bProtected ? 1 : 0);
        EXPECT_FLOAT_EQ(m.mass, 1.5f);
        EXPECT_FLOAT_EQ(m.velocity.y, 20.0f);
    }
}

// Messages add up in collisionImpulses, and the next Update applies the sum divided by the count.
// Several contacts in one frame thus push no harder than their mean.
TEST_F(RaceVehicleTest, CollisionMovesOfAFrameAreAveraged) {
    ScriptedRace* race = MakeRace();
    TestRacer* r = Racer(RacerType(), race);
    Start(r);
    CollisionMoveMsg a, b;
    a.offset = QEVector(2, 0, 0, 0);
    a.velocity = QEVector(100, 0, 0, 0);
    b.offset = QEVector(4, 0, 2, 0);
    b.velocity = QEVector(300, 0, 200, 0);
    r->Message(&a);
    r->Message(&b);
    EXPECT_FLOAT_EQ(r->collisionImpulses.count, 2.0f);
    const QEVector3 before = r->pPhysics->velocity;
    // Only the accumulator's step: the rest of the frame would move it on.
    r->flags &= ~(u32)PROPFLAG_UPDATING;
    r->Update();
    // The sums are kept, not dropped, while the racer is out of the updated set.
    EXPECT_FLOAT_EQ(r->collisionImpulses.count, 2.0f) << "nothing while not updating";
    r->flags |= PROPFLAG_UPDATING;
    gUpdateTimeDelta = 0.0f; // a frame of no time moves nothing
    r->Update();
    // (100 + 300) / 2 = 200 along x and (0 + 200) / 2 = 100 along z, on top of the old velocity.
    // The offsets are averaged alike: (2 + 4) / 2 = 3 and (0 + 2) / 2 = 1.
    EXPECT_FLOAT_EQ(r->pPhysics->velocity.x, before.x + 200.0f);
    EXPECT_FLOAT_EQ(r->pPhysics->velocity.z, before.z + 100.0f);
    EXPECT_FLOAT_EQ(r->pPhysics->extraDisplacement.x, 3.0f);
    EXPECT_FLOAT_EQ(r->pPhysics->extraDisplacement.z, 1.0f);
    // Emptied once applied, or the next frame would push the racer again.
    EXPECT_FLOAT_EQ(r->collisionImpulses.count, 0.0f);
}

} // namespace
