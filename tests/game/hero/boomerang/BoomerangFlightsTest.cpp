// The special flights: straight (and its two-handed spiral), target to
// target, and steered (and stopped by the triggers that forbid it).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BoomerangRig.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "game/flow/WorkingChunkDouble.h"
#include "game/props/base/PropMessages.h"
#include "game/props/mission/TriggerProp.h"

namespace {

// Counted by the explosion hook, which creates no prop, and set back to 0 for each test.
int gExplosions = 0;

// An enemy with a body that answers the boomerang's target request and
// records the boomerangs that hit it.
class RangTarget : public QEProp {
public:
    RangTarget(const QEVector3& at, float bodyRadius) {
        desc.Init();
        desc.searchMask = PROP_Enemy;
        pDescriptor = &desc;
        // Each target has its own descriptor with itself as the sole instance. The enemy list
        // holds descriptors, so walking from one to its instances reaches just this target.
        desc.pFirstInstance = this;
        pNextInstance = nullptr;
        groupMask = 1;
        flags = 0;
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
        // A separate member, because the collision manager is given its address and not that of
        // the matrix.
        sphere = at;
        info.prop = this;
        radius = bodyRadius;
    }
    void Message(QEMessage* m) override {
        // The cast gives null for any other message, which then falls through to the hit check.
        if (TargetRequestMsg* r = msg_cast<TargetRequestMsg>(m)) {
            // The target answers with its own position for both points of the node.
            const QEVector3 aim = GetPos();
            TargetRequestMsg::TargetNode node = {aim, aim, this, {0, 0, 1, 0}};
            r->answers.Add(node);
        } else if (m->id == MSG_BOOMERANG) {
            hits++;
        }
    }
    QEPropDescriptor desc;
    Matrix matrix;
    QEVector3 sphere;
    QECollisionInfo info;
    float radius;
    int hits = 0;
};

class BoomerangFlightsTest : public BoomerangWorld {
protected:
    void SetUp() override {
        BoomerangWorld::SetUp();
        table[0] = {"CLS_Boomerang", Boomerang_CreateDescriptor, Boomerang_Create};
        savedHits = gHeroRangHits;
        savedDelta = gUpdateTimeDelta;
        gHeroRangHits = {};
        gExplosions = 0;
        gHeroRangHits.Explosion = [](const QEVector3&, QEProp*, int, float) -> QEProp* {
            gExplosions++;
            return nullptr;
        };
        gUpdateTimeDelta = 0.01f;
        gb.enemyList.Init("EnemyList", 50);
        gb.propList.Init("PropList", 100);
        ownerMatrix.SetIdentity();
    }
    void TearDown() override {
        gb.enemyList.Deinit();
        gb.propList.Deinit();
        BoomerangWorld::TearDown();
        gHeroRangHits = savedHits;
        gUpdateTimeDelta = savedDelta;
    }
    void Start(const std::string& keys, s32 stones) {
        Stones({{"RANG_TEST", stones}});
        Kinds({{"Rang_Test", "Model = rang\n" + keys}});
        StartManager({"Rang_Test"});
        manager.pOwnerMatrix = &ownerMatrix;
        // The manager and the owner share one matrix at first. A test can later repoint the owner
        // alone, which moves the place the steering range is measured from.
        owner.pLocalToWorld = &ownerMatrix;
    }
    // From a hand 50 above the origin.
    Boomerang* Throw(int side, const QEVector3& along = QEVector(0.0f, 0.0f, -1.0f)) {
        *manager.GetCurrentWeapon(side)->handMatrix.Translation3() = QEVector(0.0f, 50.0f, 0.0f, 1.0f);
        Boomerang* b = manager.GetCurrentWeapon(side)->GetLoaded(0);
        QEVector3 d = along;
        EXPECT_TRUE(b && b->Fire(&d, nullptr));
        return b;
    }
    static void Fly(Boomerang* b, int n) {
        // Unlike a full game frame, this moves the boomerang but leaves game time where it is.
        for (int i = 0; i < n && b->GetState() == Boomerang::STATE_FIRED; i++) {
            b->Update();
        }
    }
    RangTarget* Enemy(const QEVector3& at, float radius = 20.0f) {
        // The targets are held by pointer, so growing the vector doesn't move them. The enemy list
        // and the collision manager keep using addresses inside them.
        enemies.push_back(std::make_unique<RangTarget>(at, radius));
        RangTarget* e = enemies.back().get();
        // The list is how a target search finds the enemy, and the sphere added below is what the
        // boomerang hits. A target needs both.
        gb.enemyList.Add(&e->desc);
        EXPECT_NE(QECollision_GetManager(0)->AddSphere(&e->sphere, radius, 0.0f, QEVector(1, 1, 1, 1),
                                                       QECOLLISION_MODE_STATIC, &e->info, 0),
                  nullptr);
        return e;
    }

    HeroRangHitNeighbour savedHits = {};
    float savedDelta = 0.0f;
    Matrix ownerMatrix;
    std::vector<std::unique_ptr<RangTarget>> enemies;
};

TEST_F(BoomerangFlightsTest, AStraightFlightStopsAtItsEndAndEarthExplodesThere) {
    Start("range = 1000\nspeed = 1000\n", RANG_EARTH | 2);
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    ASSERT_EQ(b->flight, Boomerang::FLIGHT_STRAIGHT);
    // Two nodes are the hand and the far end, with no way back in the path.
    ASSERT_EQ(b->path.numNodes, 2);
    EXPECT_NEAR(b->path.nodes[1].position.z, -1000.0f, 1e-3f) << "one range straight ahead";
    Fly(b, 60);
    EXPECT_NEAR(b->pos.x, 0.0f, 1e-3f) << "straight";
    // 60 frames at 10 units each come to 600. The tolerance allows for one step, since the first
    // frame may still use the start of the path.
    EXPECT_NEAR(b->pos.z, -600.0f, 11.0f);
    EXPECT_EQ(gExplosions, 0);
    // Its catch (no hand clips here) takes it back at once: the last place
    // it flew to is the end of the path.
    QEVector3 last = b->pos;
    for (int i = 0; i < 60 && b->GetState() == Boomerang::STATE_FIRED; i++) {
        // The place is kept before each frame, because the frame of the catch moves the boomerang
        // back to the hand.
        last = b->pos;
        Fly(b, 1);
    }
    EXPECT_NE(b->GetState(), Boomerang::STATE_FIRED) << "caught";
    EXPECT_NEAR(last.z, -1000.0f, 10.5f);
    EXPECT_EQ(gExplosions, 1) << "the end of the path counts as a hit";
}

TEST_F(BoomerangFlightsTest, ATwoHandedPairSpiralsOppositeAndSharesItsHit) {
    Start("range = 1000\nspeed = 1000\n", RANG_DUAL_THROW | 1);
    Boomerang* l = Throw(RANG_SIDE_LEFT);
    Boomerang* r = Throw(RANG_SIDE_RIGHT);
    // The partner is read after both throws, since the left one has none to fly with until the
    // right one is out.
    ASSERT_EQ(l->pPartner, r);
    EXPECT_FLOAT_EQ(l->orbitRadius, 0.0f);
    // The flight takes 100 frames; stopping at 99 keeps both boomerangs in the air for the checks.
    for (int i = 0; i < 99; i++) {
        Fly(l, 1);
        Fly(r, 1);
        // centre is the point on the straight path, so the difference is the spiral's offset
        // alone.
        const QEVector3 lo = l->pos - l->centre, ro = r->pos - r->centre;
        EXPECT_NEAR(lo.x, -ro.x, 1e-2f) << "half a turn apart, frame " << i;
        EXPECT_NEAR(lo.y, -ro.y, 1e-2f);
        EXPECT_NEAR(lo.z, 0.0f, 1e-3f) << "across the path only";
        // A = 100 (1 - 4 (u - 0.5)^2), u the parameter this frame used.
        const float u = (float)i * 0.01f;
        // A parabola that is 0 at both ends and 100 in the middle. At frame 25 u is 0.25, which
        // gives 100 * (1 - 4 * 0.0625) = 75.
        const float a = 100.0f * (1.0f - 4.0f * (u - 0.5f) * (u - 0.5f));
        // The orbit is an ellipse half as high as it is wide. Doubling y turns it into a circle of
        // radius a, so the check holds at any angle.
        EXPECT_NEAR(std::sqrt(lo.x * lo.x + 4.0f * lo.y * lo.y), a, 0.05f) << "frame " << i;
        if (i == 50) {
            EXPECT_NEAR(lo.y, 50.0f * (l->GetSide() == RANG_SIDE_LEFT ? 1.0f : -1.0f), 0.05f)
                << "at mid-flight the semi-axes are 100 across and 50 up";
        }
        if (i == 0) {
            EXPECT_NEAR(lo.Magnitude(), 0.0f, 1e-3f) << "on its path at the start";
        }
    }

    // Thrown at the wall at z = 100 (behind the origin): one hit stops both.
    manager.Reset();
    // At 10 units a frame the wall 100 away is reached in about 10 frames, well inside the 20
    // flown below.
    l = Throw(RANG_SIDE_LEFT, QEVector(0.0f, 0.0f, 1.0f));
    r = Throw(RANG_SIDE_RIGHT, QEVector(0.0f, 0.0f, 1.0f));
    // Cleared after the throws, so their statuses aren't among those searched for hits.
    owner.statuses.clear();
    // Watching the left one is enough: Fly does nothing for a boomerang that is no longer in
    // flight.
    for (int i = 0; i < 20 && l->GetState() == Boomerang::STATE_FIRED; i++) {
        Fly(l, 1);
        Fly(r, 1);
    }
    EXPECT_NE(l->GetState(), Boomerang::STATE_FIRED) << "both caught";
    EXPECT_NE(r->GetState(), Boomerang::STATE_FIRED);
    // Both report the hit (status 2) in the one frame.
    int hits = 0;
    for (int s : owner.statuses) {
        // Both signs of the hit status are accepted, so the count doesn't depend on which hand
        // reports.
        hits += (s == 2 || s == -2) ? 1 : 0;
    }
    EXPECT_EQ(hits, 2);
}

TEST_F(BoomerangFlightsTest, AMultiTargetThrowVisitsTwoTargetsAtLevelOneThenGoesHome) {
    // Inside the room (the collision world's box): the search centre is one
    // range ahead of the owner (z -400).
    Start("range = 400\nspeed = 1000\n", RANG_MULTI_TARGET | 1);
    // Seen from above, these two lie sqrt(80 * 80 + 150 * 150) = 170 from the search centre, and
    // the third lies 50 from it. That makes the third the first target.
    RangTarget* e1 = Enemy(QEVector(80, 60, -250));
    RangTarget* e2 = Enemy(QEVector(-80, 60, -250));
    RangTarget* a = Enemy(QEVector(0, 60, -450));
    Boomerang* left = Throw(RANG_SIDE_LEFT);
    ASSERT_EQ(left->flight, Boomerang::FLIGHT_MULTI_TARGET);
    ASSERT_EQ(left->pTarget, a) << "the nearest to the search centre";
    const float first = (QEVector(0, 60, -450) - QEVector(0, 50, 0)).Magnitude();
    // The first leg is sqrt(450 * 450 + 10 * 10), about 450.1 long, so it takes 0.5 * 450.1 / 400
    // = 0.563 s.
    EXPECT_NEAR(left->flightTime, 0.5f * first / 400.0f, 1e-4f) << "one range takes the first leg 0.5 s";
    // The list's order after A: b the first other entry, c the last.
    TargetList& list = *left->pTargetList;
    ASSERT_EQ(list.count, 3);
    RangTarget* b = nullptr;
    RangTarget* c = nullptr;
    // The order of the other two isn't assumed but read from the list. The first target matches
    // neither pointer, gives null and is skipped.
    for (int i = 0; i < list.count; i++) {
        RangTarget* e = list.pTargets[i] == e1 ? e1 : list.pTargets[i] == e2 ? e2 : nullptr;
        if (e && !b) {
            b = e;
        } else if (e) {
            c = e;
        }
    }
    ASSERT_TRUE(b && c);
    // Ends when the boomerang turns for home; the 300 frames keep a flight that never turns from
    // hanging the test.
    for (int i = 0; i < 300 && !(left->flags & Boomerang::FLAG_RETURNING); i++) {
        Fly(left, 1);
    }
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(b->hits, 1) << "the left hand goes on to the first other entry";
    EXPECT_EQ(c->hits, 0);
    EXPECT_TRUE(left->flags & Boomerang::FLAG_RETURNING) << "two targets at level 1, then home";
    EXPECT_EQ(left->targetsHit, 2);

    Boomerang* right = Throw(RANG_SIDE_RIGHT);
    ASSERT_EQ(right->pTarget, a);
    for (int i = 0; i < 300 && !(right->flags & Boomerang::FLAG_RETURNING); i++) {
        Fly(right, 1);
    }
    // The hit counts carry on from the left throw: the shared first target goes to 2, the last
    // gets its first hit and the other stays at 1.
    EXPECT_EQ(c->hits, 1) << "the right hand goes on to the last";
    EXPECT_EQ(b->hits, 1);
    EXPECT_EQ(a->hits, 2);
}

TEST_F(BoomerangFlightsTest, AMultiTargetThrowWithoutTargetsOrSightIsNormal) {
    Start("range = 400\nspeed = 1000\n", RANG_MULTI_TARGET | 1);
    Boomerang* b = Throw(RANG_SIDE_LEFT);
    EXPECT_EQ(b->pTarget, nullptr);
    EXPECT_EQ(b->path.numNodes, 4) << "no answers: the normal path";
    manager.Reset();
    // A body of the world between the hand and the only target.
    Enemy(QEVector(0, 60, -450));
    // The line from the hand at height 50 to the target at height 60 passes z -200 at about 54.4,
    // well inside a sphere of radius 30 centred at 55.
    QEVector3 rockAt = QEVector(0, 55, -200);
    // The info names no prop, so this body is part of the world and can't be taken for the target.
    QECollisionInfo rock;
    ASSERT_NE(QECollision_GetManager(0)->AddSphere(&rockAt, 30.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC,
                                                   &rock, 0),
              nullptr);
    b = Throw(RANG_SIDE_LEFT);
    EXPECT_EQ(b->pTarget, nullptr);
    EXPECT_EQ(b->path.numNodes, 4);
}

class SteerTest : public BoomerangFlightsTest {
protected:
    // The kind once per test.
    void Kind(const std::string& keys, float speed = 600.0f) {
        Start("range = 3000\nspeed = " + std::to_string(speed) + "\n" + keys, RANG_CONTROL | 1);
    }
    // The right hand's next boomerang steered from there.
    Boomerang* Steer(const QEVector3& from) {
        BoomerangWeapon* w = manager.GetCurrentWeapon(RANG_SIDE_RIGHT);
        *w->handMatrix.Translation3() = QEVector(from.x, from.y, from.z, 1.0f);
        Boomerang* b = w->GetLoaded(0);
        // Connected before Fire, so the stick and the throw button are read from this pad from the
        // first frame on.
        b->pInput = &pad;
        QEVector3 d = QEVector(0.0f, 0.0f, -1.0f);
        EXPECT_TRUE(b->Fire(&d, nullptr));
        return b;
    }
    PXInput pad;
};

TEST_F(SteerTest, TheStickPitchesFreelyOnlyInsideTheBand) {
    struct Case {
        const char* what;
        float height;
        float stickY;
        float want; // the pitch it settles at
    } cases[] = {
        {"at the ground, stick down: the band's edge", 0.0f, 1.0f, 0.174515f},
        {"at the ground, stick up: the other edge", 0.0f, -1.0f, -0.174515f},
        {"112.6 up the stick no longer pitches: level at 150", 112.6f, 1.0f, -0.174515f * (1.0f - 112.6f / 150.0f)},
    };
    // With 100 s of life and 60 units a second, the 500 frames cover 5 s and 300 units. Neither
    // the time nor the range of 3000 ends the flight before the pitch settles.
    Kind("deathTime = 100\n", 60.0f);
    for (const Case& c : cases) {
        // Away from the room nothing lies below: the ground counts as 0.
        Boomerang* b = Steer(QEVector(-1500, c.height, -1500));
        pad.leftStickY = c.stickY;
        float pitch = 0.0f;
        for (int i = 0; i < 500; i++) {
            // The allowed pitch depends on the height, and a pitched boomerang would climb or
            // sink. Setting the height back each frame keeps the limit constant.
            b->pos.y = c.height; // held at its height
            Fly(b, 1);
            pitch = PXMath_GetPitch(b->dir);
            // The limit of 0.175 is about ten degrees in radians. It has to hold on the way to the
            // settled pitch as well as at the end.
            EXPECT_LE(std::fabs(pitch), 0.175f + 0.02f) << c.what << " frame " << i;
        }
        // For the last case the wanted pitch is -0.174515 * (1 - 112.6 / 150), about -0.0435.
        EXPECT_NEAR(pitch, c.want, 0.02f) << c.what;
        manager.Reset();
    }
}

TEST_F(SteerTest, TheFlightEndsOnTimeRangeOrASecondPress) {
    // deathTime 0: the first frame ends it.
    Kind("deathTime = 0\n");
    // This start is about 2872 from the owner at the origin, under the range of 3000, so the range
    // can't be what ends the flight.
    Boomerang* b = Steer(QEVector(-2000, 500, -2000));
    Fly(b, 1);
    EXPECT_TRUE(b->flags & Boomerang::FLAG_DEFLECT);
    EXPECT_FLOAT_EQ(b->steerTimer, 0.5f) << "it hovers half a second";
    // These bring the hover to 0.49 s, and the two frames after them pass the half second.
    Fly(b, 49);
    EXPECT_FALSE(b->flags & Boomerang::FLAG_CATCH_STARTED);
    Fly(b, 2);
    // The catch can start and finish within the same frame, so either sign of it is accepted.
    EXPECT_TRUE(b->GetState() != Boomerang::STATE_FIRED || (b->flags & Boomerang::FLAG_CATCH_STARTED));
    manager.Reset();

    // The range is measured from the owner as it is now.
    b = Steer(QEVector(-2000, 500, -2000));
    // Overrides the zero lifetime of the kind, leaving the range as the one limit under test.
    b->flightTime = 100.0f; // time left
    Matrix away;
    away.SetIdentity();
    // The owner now stands 2990 from the start along z. At 6 units a frame, one frame stays below
    // 3000 and three go past it.
    away.SetTranslation(QEVector(-2000, 500, 990));
    owner.pLocalToWorld = &away;
    Fly(b, 1);
    EXPECT_FALSE(b->flags & Boomerang::FLAG_DEFLECT) << "2990 from the owner";
    Fly(b, 2);
    EXPECT_TRUE(b->flags & Boomerang::FLAG_DEFLECT) << "3000 from where the owner stands now";
    // The matrix is local to this test, so the owner is pointed back at the fixture's.
    owner.pLocalToWorld = &ownerMatrix;
    manager.Reset();

    // A second throw press stops it with 0x900.
    b = Steer(QEVector(-2000, 500, -2000));
    b->flightTime = 100.0f;
    Fly(b, 3);
    EXPECT_FALSE(b->flags & Boomerang::FLAG_DEFLECT);
    pad.controls[ZU_THROW] = 1.0f;
    Fly(b, 1);
    // The masked value is compared with the whole mask, because testing for nonzero would pass
    // with just one of the two bits set.
    EXPECT_EQ(b->flags & 0x900u, 0x900u);
    pad.controls[ZU_THROW] = 0.0f;
}

// Answers whether the chunk it loads is in, as a connector does.
class ChunkGate : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == QueryChunkLoadedSilentMsg::kId) {
            // The answer travels back in the message itself, where the sender reads it after the
            // call.
            static_cast<QueryChunkLoadedSilentMsg*>(m)->bLoaded = bLoaded;
            asked++;
        }
    }
    u8 bLoaded = 1;
    int asked = 0;
};

// Builds one event block in the text form the trigger loads. Blocks can be joined, which is how
// one case gets two events.
std::string Event(const char* message, int target) {
    return std::string("  event {\n    message = ") + message + "\n    targetID = " + std::to_string(target) +
           "\n  }\n";
}

TEST_F(SteerTest, ATriggerThatForbidsTheFlightStopsItInside) {
    Kind("deathTime = 100\n");
    // The events' lists come from the pool of the chunk being loaded.
    WorkingChunkDouble loading;
    // Has to run before any trigger loads its lines, and is stopped once the last trigger is gone.
    loading.Start();
    QEDistanceLevelChunk asleep;
    asleep.appliedFlags = QECHUNK_APPLY_DRAWN; // drawn, not updated
    QESceneManager::PropResolver_Init();
    ChunkGate gate;
    // The events name their target by this number. 78 belongs to no prop, which is the case of a
    // query without a target.
    gate.id = 77;
    gate.chunkIndex = -1;
    QESceneManager::PropResolver_Add(&gate, "gate");
    TriggerPropDescriptor desc;
    desc.Init();
    struct Case {
        const char* what;
        std::string events;
        u8 loaded;
        // The radius is 100. A centre at -2050 is 50 from the start, so the boomerang begins
        // inside; one at -2600 is 600 away and is not reached in one frame.
        float triggerZ; // the sphere's centre: the flight starts at z -2000
        bool bAsleep;
        bool bStops;
        // Tells a trigger that was skipped from one that asked and got a yes: both leave the
        // flight alone, but the first sends no query.
        int asks; // chunk queries sent
    } cases[] = {
        {"a destroying trigger it flies in", Event("DestroyDoomerang", 77), 1, -2050.0f, false, true, 0},
        {"one ahead it has not reached", Event("DestroyDoomerang", 77), 1, -2600.0f, false, false, 0},
        {"one whose chunk is not updated", Event("DestroyDoomerang", 77), 1, -2050.0f, true, false, 0},
        {"a chunk query answered not in", Event("QueryChunkLoaded", 77), 0, -2050.0f, false, true, 1},
        {"a chunk query answered in", Event("QueryChunkLoaded", 77), 1, -2050.0f, false, false, 1},
        {"a chunk query ahead", Event("QueryChunkLoaded", 77), 0, -2600.0f, false, false, 0},
        {"a chunk query of no prop", Event("QueryChunkLoaded", 78), 0, -2050.0f, false, false, 0},
        {"any other event", Event("FunctionOn", 77), 0, -2050.0f, false, false, 0},
        // The chunk query is taken before the destroying event.
        {"a loaded chunk query beside a destroy",
         Event("DestroyDoomerang", 77) + Event("QueryChunkLoaded", 77), 1, -2050.0f, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompiledIni ini;
        ini.Load("pos = -2000 500 " + std::to_string(c.triggerZ) + "\nsphere {\n  radius = 100\n}\nOnEnter {\n" +
                 c.events + "}\n");
        TriggerSphereProp trigger;
        trigger.pDescriptor = &desc;
        trigger.Init();
        // The lines are fed in file order between Init and LoadDone; Resolve comes after them
        // because it needs the target numbers they carry.
        for (QEIniLine* l = ini.ini.GetFirstLine(); l; l = ini.ini.GetNextLine(l)) {
            trigger.LoadLine(l);
        }
        trigger.LoadDone();
        trigger.Resolve();
        trigger.Reset();
        if (c.bAsleep) {
            // Set after loading, so that nothing in the load steps replaces the sleeping chunk.
            trigger.pChunk = &asleep;
        }
        gate.bLoaded = c.loaded;
        // Counted from here, so queries sent while the trigger was loaded or reset aren't
        // included.
        gate.asked = 0;
        Boomerang* b = Steer(QEVector(-2000, 500, -2000));
        // One frame moves the boomerang 6 units, too little to leave the near trigger or enter the
        // far one.
        Fly(b, 1);
        EXPECT_EQ((b->flags & 0x900u) == 0x900u, c.bStops);
        EXPECT_EQ(gate.asked, c.asks) << "the chunk asked only from inside an updated trigger";
        if (c.bStops) {
            EXPECT_FLOAT_EQ(b->steerTimer, 0.5f) << "stopped as a hit where it is";
        } else {
            EXPECT_FALSE(b->flags & Boomerang::FLAG_DEFLECT) << "still steering";
        }
        manager.Reset();
        // Each trigger is taken down within its own case. One left in the list would still act on
        // the next flight and would point to a destroyed object.
        trigger.Deinit();
    }
    // An empty list shows that each case removed the trigger it had added.
    EXPECT_EQ(TriggerProp::pFirstTrigger, nullptr);
    QESceneManager::PropResolver_Deinit();
    loading.Stop();
}

} // namespace
