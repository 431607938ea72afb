// The gun turret: volleys (the excluded maximum, equal and reversed bounds,
// recoil between shots, the sixth bullet lost), aim (no turn speed, no
// nodes, the pitch and yaw clamps, the target prop or the box), the wreck
// (collision swapped, collectables, no more answers) and the type list.
#include <gtest/gtest.h>

#include <cmath>

#include "HazardWorld.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/base/PropMessages.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/traversal/turrets/TurretProp.h"

namespace {

// Radians in a degree, for comparing the gun's angles with ranges given in degrees.
constexpr float kDeg = 0.017453292f;

// Frames steps only the props it is given, so bullets that are not stepped stay in flight and this
// count doubles as the number of shots fired. It stops growing once all the bullet slots are in
// use.
int Flying(TurretProp* t) {
    int n = 0;
    for (TurretBullet* b : t->pBullets) {
        n += b && b->state == PROJECTILE_FIRE;
    }
    return n;
}

// A test first defines its types with Types and then places turrets with Put. Place does both for
// a single type called Gun.
class TurretTest : public HazardWorld {
protected:
    // Turret types of the standard one with these extra lines.
    void Types(const std::vector<std::pair<std::string, std::string>>& types) {
        std::string sections;
        for (const auto& t : types) {
            // The extra lines follow the alias, so they change the standard turret's values. Each
            // needs its own line break, or it would run into the next section.
            sections += "[" + t.first + "]\nalias = Turret\n" + t.second;
        }
        StartScene(sections);
    }
    // A functioning turret of the type at x, facing -Z with its target box
    // a point far down -Z, the level's opal spawner beside it.
    TurretProp* Put(const std::string& type, float x, const std::string& placement = "") {
        // Only the first call in a test adds the spawner, as later ones find it registered. The
        // box has no size, so the aim without a target prop is exactly this point, 2000 down -Z.
        LoadChunk((gb.pSpawners[0] ? std::string() : std::string("[OpalSpawner] {\n pos = 0 0 0\n}\n")) + "[" + type +
                  "] {\n pos = " + std::to_string(x) + " 0 0\n bFunctioning = true\n Box {\n  pos = " +
                  std::to_string(x) + " 100 -2000\n  scale = 0 0 0\n }\n" + placement + "}\n");
        if (!gb.pSpawners[0]) {
            // Registered by hand, since the turret's collectables go through this global slot. It
            // also tells the next call that the spawner exists.
            gb.pSpawners[0] = SceneProp("OpalSpawner");
        }
        TurretProp* t = Get<TurretProp>(type.c_str());
        EXPECT_NE(t, nullptr);
        return t;
    }
    TurretProp* Place(const std::string& typeLines, const std::string& placement = "") {
        Types({{"Gun", typeLines}});
        return Put("Gun", 0.0f, placement);
    }
    // Frames until the turret has fired n bullets, or the frame budget.
    int ShotsWithin(TurretProp* t, int frames) {
        // All the given frames are run, and the result is the growth in bullets in flight. It
        // equals the shots fired only while free bullets remain.
        const int before = Flying(t);
        Frames(t, frames);
        return Flying(t) - before;
    }
};

TEST_F(TurretTest, FireCountDrawsExcludeTheMaximumAndEmptyRangesGiveTheLowerBound) {
    Place("");
    TurretPropDescriptor* d = (TurretPropDescriptor*)Type("Gun");
    ASSERT_NE(d, nullptr);
    struct Case {
        int lo, hi;
        int least, most;
    } cases[] = {{1, 2, 1, 1}, {3, 3, 3, 3}, {5, 2, 5, 5}, {0, 0, 0, 0}, {2, 5, 2, 4}};
    for (const Case& c : cases) {
        // The bounds are written straight into the type, so a single turret type serves all the
        // cases: 2 and 5 draw 2 to 4, while 5 and 2 always draw 5.
        d->fireCount[0] = c.lo;
        d->fireCount[1] = c.hi;
        int least = 1000, most = -1;
        // With at most three possible values, 200 draws make it practically certain that both ends
        // turn up.
        for (int i = 0; i < 200; i++) {
            const int n = d->DrawFireCount();
            least = n < least ? n : least;
            most = n > most ? n : most;
        }
        EXPECT_EQ(least, c.least) << c.lo << " " << c.hi;
        EXPECT_EQ(most, c.most) << c.lo << " " << c.hi;
    }
}

TEST_F(TurretTest, DefaultVolleysAreSingleShotsAndEqualBoundsFireExactlyThatMany) {
    Types({{"Single", "VolleyRate = 1 1\n"}, {"Triple", "VolleyRate = 1 1\nFireCount = 3 3\nFireRate = 0.05 0.05\n"}});
    TurretProp* single = Put("Single", 0.0f);
    TurretProp* triple = Put("Triple", 500.0f);
    // The default 1 2: one shot a volley, a second's pause between.
    EXPECT_EQ(ShotsWithin(single, 60 + 40), 1);
    // The 100 frames hold the shot after the first second but not the next volley, due about a
    // second later.
    EXPECT_EQ(single->shotsLeft, 0);
    // The shots come near frames 60, 73 and 86, spaced by the recoil rather than by the fire rate
    // of 0.05 s. A fourth would come near 99, still inside the 110 frames, so the count also rules
    // out a longer volley.
    EXPECT_EQ(ShotsWithin(triple, 60 + 50), 3) << "3 3 is a volley of three";
}

TEST_F(TurretTest, EachShotWaitsForTheRecoilToSettle) {
    // With both rates at zero only the recoil can hold back the next shot.
    TurretProp* t = Place("VolleyRate = 0 0\nFireCount = 4 4\nFireRate = 0 0\n");
    int frames = 0;
    while (Flying(t) == 0 && frames < 120) {
        Frames(t, 1);
        frames++;
    }
    ASSERT_EQ(Flying(t), 1);
    EXPECT_FLOAT_EQ(t->recoil, 1.0f);
    // The recoil falls by 5 a second: 0.2 s (12 frames) before the next.
    int gap = 0;
    while (Flying(t) == 1 && gap < 60) {
        Frames(t, 1);
        gap++;
    }
    EXPECT_EQ(Flying(t), 2);
    EXPECT_GE(gap, 12);
    EXPECT_LE(gap, 14);
}

TEST_F(TurretTest, TheSixthBulletInFlightIsNotFired) {
    // Without a turn speed there is no recoil, so the eight shots fit into 20 frames. The long
    // volley rate keeps a second volley out of the count.
    TurretProp* t = Place("VolleyRate = 100 100\nFireCount = 8 8\nFireRate = 0 0\nrecallSpeed = 0\n");
    // Starts the first volley at once instead of after 100 seconds.
    t->volleyTimer = 0.0f;
    Frames(t, 20); // the bullets are not updated: all stay in flight
    EXPECT_EQ(Flying(t), TurretProp::BULLETS);
    // Of the eight shots five fly and three find no free bullet, yet all eight are taken off the
    // volley. A volley therefore ends even when every bullet is in use.
    EXPECT_EQ(t->shotsLeft, 0) << "the lost shots still count toward the volley";
}

TEST_F(TurretTest, NoTurnSpeedFreezesTheGunAndLeavesNoRecoil) {
    // The default volley is a single shot, so here each shot is a volley of its own.
    TurretProp* t = Place("recallSpeed = 0\nVolleyRate = 0 0\n");
    Frames(t, 30);
    EXPECT_EQ(t->yaw, 0.0f);
    EXPECT_EQ(t->pitch, 0.0f);
    EXPECT_EQ(t->recoil, 0.0f);
    EXPECT_GT(Flying(t), 1) << "no recoil holds the shots back";
}

TEST_F(TurretTest, WithoutBothNodesItNeverTurnsButStillFiresAlongItsLastAim) {
    // The yaw node's name matches no node of the model, and one missing node is enough to stop the
    // turning.
    TurretProp* t = Place("YawNode = z_none\nVolleyRate = 0 0\n");
    // Set by hand because without the nodes the aim is not worked out again. The target lies off
    // to +X, so any turning would change this direction.
    t->aimDir = QEVector(0.0f, 0.0f, -1.0f);
    t->targetPoint = QEVector(2000.0f, 0.0f, 0.0f);
    Frames(t, 20);
    EXPECT_EQ(t->yaw, 0.0f);
    EXPECT_GE(Flying(t), 1);
    EXPECT_FLOAT_EQ(t->aimDir.z, -1.0f);
}

TEST_F(TurretTest, PitchAndYawAreClampedToTheirRanges) {
    Types({{"Limited", "PitchRange = 0 30\nYawRange = 45\nrecallSpeed = 10\nVolleyRate = 100 100\n"},
           {"Free", "YawRange = 360\nrecallSpeed = 10\nVolleyRate = 100 100\n"}});
    TurretProp* limited = Put("Limited", 0.0f);
    TurretProp* free = Put("Free", 3000.0f);
    // Far down and behind to the side: both limits reached (a positive
    // pitch aims down).
    limited->targetPoint = QEVector(-5000.0f, -5000.0f, 100.0f);
    // 360 degrees is no limit: the gun turns right round.
    free->targetPoint = QEVector(3000.0f, 250.0f, 5000.0f);
    // Two seconds at 10 radians a second are far more than a half turn needs, so the limits and
    // not the speed decide the final angles.
    Frames({limited, free}, 120);
    EXPECT_NEAR(limited->pitch, 30.0f * kDeg, 1e-4f);
    // Only the size of the yaw is compared, since the side the gun turns to is not what is tested.
    EXPECT_NEAR(std::fabs(limited->yaw), 45.0f * kDeg, 1e-4f);
    EXPECT_NEAR(std::fabs(free->yaw), 3.1415927f, 1e-3f);
    EXPECT_NEAR(free->aimDir.z, 1.0f, 1e-3f) << "it aims behind itself";
}

TEST_F(TurretTest, TheGunTurnsAtMostItsTurnSpeedEachFrame) {
    TurretProp* t = Place("recallSpeed = 2\nVolleyRate = 100 100\n");
    t->targetPoint = QEVector(5000.0f, 250.0f, 0.0f); // 90 degrees round
    Frames(t, 1);
    // A turn speed of 2 radians a second allows 2 / 60 = 0.033 radians in one frame.
    EXPECT_NEAR(std::fabs(t->yaw), 2.0f * kDt, 1e-5f);
    // A quarter turn of 1.571 radians takes about 48 frames at that speed, so 60 more are enough
    // to arrive without passing the target.
    Frames(t, 60);
    EXPECT_NEAR(std::fabs(t->yaw), 1.5707963f, 1e-3f);
    EXPECT_NEAR(t->aimDir.x, 1.0f, 1e-2f);
}

TEST_F(TurretTest, SelectTargetTakesTheAnsweredAimWithinMaxDistanceElseTheBox) {
    struct Case {
        float maxDistance;
        bool bAnswers;
        bool bTakesAim;
    } cases[] = {{-1.0f, true, true}, {3000.0f, true, true}, {1000.0f, true, false},
                 {0.0f, true, false},  {-1.0f, false, false}};
    // The turret names its target by ID, and the prop with that ID is placed only afterwards.
    TurretProp* t = Place("", " TargetProp = 77\n");
    LoadChunk("[SquibEffect] {\n ID = 77\n pos = 0 0 0\n}\n");
    HeardProp* target = (HeardProp*)QESceneManager::PropResolver_Resolve(77);
    ASSERT_NE(target, nullptr);
    // The answered aim is 2500 away: within 3000, beyond 1000 and beyond 0, while -1 sets no
    // limit. The two depths, -2500 for the prop and -2000 for the box, tell which one was taken.
    target->aim = QEVector(0.0f, 0.0f, -2500.0f);
    for (const Case& c : cases) {
        t->maxDistance = c.maxDistance;
        target->bAnswersAim = c.bAnswers;
        // Cleared in each case, so that the point chosen in the last one cannot pass for a new
        // choice.
        t->targetPoint = QEVector(0.0f, 0.0f, 0.0f);
        t->SelectTarget();
        EXPECT_FLOAT_EQ(t->targetPoint.z, c.bTakesAim ? -2500.0f : -2000.0f) << c.maxDistance << " " << c.bAnswers;
    }
}

TEST_F(TurretTest, ThreeHitsLeaveAWreckWithItsCollisionAndFiveCollectables) {
    TurretProp* t = Place("VolleyRate = 0 0\n");
    QEDistanceLevelChunk chunk;
    // The turret is given a chunk that counts as fully applied. It is a local of this test, so the
    // pointer is taken back at the end before the chunk goes out of scope.
    chunk.appliedFlags = QECHUNK_APPLY_ALL;
    t->pChunk = &chunk;
    ASSERT_NE(t->pWreck, nullptr);
    GenericQuery query;
    t->Message(&query);
    EXPECT_EQ(query.bAnswer, 1);
    ExplodeMsg blast;
    RadizuPunchMsg punch;
    // Two different kinds of blow take one hit point each, which leaves one of the three.
    t->Message(&blast);
    t->Message(&punch);
    TargetRequestMsg last;
    last.Init(MSG_TARGET_REQUEST_RANG);
    t->Message(&last);
    ASSERT_EQ(last.answers.GetCount(), 1u);
    EXPECT_EQ(last.answers.items[0].flags[0], 1) << "one hit point left";
    // Checked before the last hit as well, to show that the wreck's collision comes on with the
    // destruction and not earlier.
    EXPECT_EQ(t->wreckCollision.enabled, 0);
    t->Message(&blast);
    EXPECT_EQ(t->hitPoints, 0);
    EXPECT_EQ(t->wreckCollision.enabled, 1);
    EXPECT_EQ(t->collisionInfo.enabled, 0);
    CollectableSpawner* spawner = (CollectableSpawner*)gb.pSpawners[0];
    ASSERT_NE(spawner, nullptr);
    // The collectables are only queued at this point, as the spawner has not been stepped.
    EXPECT_EQ(spawner->GetQueued(), TurretProp::COLLECTABLES);
    TargetRequestMsg after;
    after.Init(MSG_TARGET_REQUEST_RANG);
    t->Message(&after);
    EXPECT_EQ(after.answers.GetCount(), 0u) << "a wreck is no target";
    GenericQuery gone;
    t->Message(&gone);
    EXPECT_EQ(gone.bAnswer, 0);
    // With a volley rate of zero a working turret would fire several times in the next 60 frames,
    // so an unchanged count means that it has stopped.
    const int before = Flying(t);
    Frames(t, 60);
    EXPECT_EQ(Flying(t), before) << "a wreck does not fire";
    t->pChunk = nullptr;
}

TEST_F(TurretTest, FunctionOnAndOffSwitchTheUpdates) {
    // Put already writes bFunctioning = true, and this line comes later in the same block. The
    // turret must start switched off, or the first check fails.
    TurretProp* t = Place("VolleyRate = 0 0\n", " bFunctioning = false\n");
    Frames(t, 30);
    EXPECT_EQ(Flying(t), 0);
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(t, 30);
    // The number is kept because the bullets stay in flight: after the switch off it must neither
    // grow nor fall back to zero.
    const int fired = Flying(t);
    EXPECT_GE(fired, 1);
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    Frames(t, 30);
    EXPECT_EQ(Flying(t), fired);
}

TEST_F(TurretTest, TheTypeListSkipsTypesWhoseChunkIsNotUpdating) {
    Types({{"Gun2", ""}, {"Gun3", ""}});
    Put("Gun2", 0.0f);
    Put("Gun3", 500.0f);
    Put("Turret", 1000.0f);
    QEDistanceLevelChunk running, idle;
    running.appliedFlags = QECHUNK_APPLY_ALL;
    idle.appliedFlags = QECHUNK_APPLY_DRAWN; // loaded, not updating
    TurretPropDescriptor* types[] = {(TurretPropDescriptor*)Type("Turret"), (TurretPropDescriptor*)Type("Gun2"),
                                     (TurretPropDescriptor*)Type("Gun3")};
    for (TurretPropDescriptor* d : types) {
        ASSERT_NE(d, nullptr);
        // The list looks at the chunk of the type, not at that of a placed turret, so it is set on
        // the descriptors.
        d->pChunk = &running;
    }
    // The idle type is the oldest and so the last in the list: the walk has to end there instead
    // of returning it.
    types[1]->pChunk = &idle;
    std::vector<TurretPropDescriptor*> walked;
    for (TurretPropDescriptor* d = TurretPropDescriptor::GetFirstLinkedDesc(); d; d = d->GetNextLinkedDesc()) {
        walked.push_back(d);
    }
    // Newest first (the types were made as they were placed: Gun2, Gun3,
    // Turret), the idle one skipped.
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0], types[0]);
    EXPECT_EQ(walked[1], types[2]);
    // Both chunks are locals, so no type may keep a pointer to them after the test.
    for (TurretPropDescriptor* d : types) {
        d->pChunk = nullptr;
    }
}

TEST_F(TurretTest, ABulletLandingKicksUpAFreeSquib) {
    TurretProp* t = Place("VolleyRate = 0 0\n");
    TurretBullet* b = t->pBullets[0];
    ASSERT_NE(b, nullptr);
    TurretBulletDescriptor* d = b->GetDescriptor();
    b->position = QEVector(10.0f, 0.0f, -300.0f);
    // Called directly instead of flying the bullet into something. The null argument stands for a
    // landing on no particular prop.
    b->OnCollideWithAnything(nullptr);
    ASSERT_NE(b->pSquib, nullptr);
    HeardProp* squib = (HeardProp*)b->pSquib;
    // The squib has been switched on once and moved to where the bullet landed.
    EXPECT_EQ(squib->Count(PROPFLAG_MSG_FUNCTION_ON), 1);
    EXPECT_FLOAT_EQ(squib->GetPos().z, -300.0f);
    // Counts from 1 because the landed bullet already holds one of the five squibs.
    for (int i = 1; i < TurretBulletDescriptor::SQUIBS; i++) {
        EXPECT_NE(d->SpawnSquib(), nullptr);
    }
    EXPECT_EQ(d->SpawnSquib(), nullptr) << "all five busy";
    // A quarter second is 15 frames, and one more allows for rounding. It is the type that is
    // stepped, not the bullet, because the type hands out the squibs and frees them.
    TypeFrames(d, 16); // a quarter second later they are free again
    EXPECT_NE(d->SpawnSquib(), nullptr);
}

} // namespace
