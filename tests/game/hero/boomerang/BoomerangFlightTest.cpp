// A thrown boomerang: the refusal in water, the normal flight out and back
// with its catch, teleports, throw-sound spacing, the steered position
// check, the hit order and the ways home, the element rings and ice, and
// the appearance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoomerangRig.h"
#include "engine/collision/QECollision.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/PXVolume.h"
#include "framework/support/PondDouble.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "game/props/base/PropEffects.h"
#include "game/props/PropMaker.h"
#include "game/props/base/StaticFXProp.h"

namespace {

// The overrides of TracedRang append here and SetUp empties it, so index 0 is the first call
// within the current test.
std::vector<std::string> gCalls;
// The hooks that count here are lambdas without captures, so their counters live at namespace
// scope.
int gLavaRings = 0;
int gSplashes = 0;

// A boomerang that records the hit operations in their order.
class TracedRang : public Boomerang {
public:
    // Like the other overrides, this one logs before it calls the base. A call the base makes in
    // turn therefore lands after its caller in gCalls, which is what the order checks rely on.
    bool SendHitMessage(QECollisionResult* r, bool melee, int count, bool* deflected) override {
        gCalls.push_back("hit message");
        return Boomerang::SendHitMessage(r, melee, count, deflected);
    }
    void HitWorld(const QEVector3& p, int material) override {
        gCalls.push_back("hit world " + std::to_string(material));
        Boomerang::HitWorld(p, material);
    }
    void CollideWithEnvironment(QECollisionResult* r, bool a, bool b) override {
        gCalls.push_back("environment");
        Boomerang::CollideWithEnvironment(r, a, b);
    }
    void DoDeflection(const QECollisionResult& r) override {
        // The height is read before the base class builds the new path, so it shows where the
        // boomerang stood when the turn began. The cast drops the fraction: -500.4 is logged as
        // -500.
        gCalls.push_back("deflection at y " + std::to_string((int)pos.y));
        Boomerang::DoDeflection(r);
    }
    static QEProp* Create(QEPropDescriptor*) { return QE_NEW TracedRang(); }
};

// Fixture that flies traced boomerangs one fixed step at a time. SetUp installs the traced factory
// and the counting hooks, Start loads one kind and starts the manager, Throw fires the front
// boomerang of a hand and Fly advances game time and boomerang together. Start has to come before
// Throw, because the manager has no weapons until then. The globals that SetUp changes are shared
// with other tests, so TearDown puts them back.
class BoomerangFlightTest : public BoomerangWorld {
protected:
    void SetUp() override {
        BoomerangWorld::SetUp();
        // Replaces the boomerang's factory before a test loads its kinds, so the boomerangs made
        // for them are TracedRang objects. The casts and calls through Boomerang pointers still
        // reach the logging overrides.
        table[0] = {"CLS_Boomerang", Boomerang_CreateDescriptor, TracedRang::Create};
        savedHits = gHeroRangHits;
        savedDelta = gUpdateTimeDelta;
        savedTime = gb.gameTime;
        gCalls.clear();
        gLavaRings = gSplashes = 0;
        // Clears the hooks first, then fills in the two that the tests count.
        gHeroRangHits = {};
        gHeroRangHits.LavaRing = [](const QEVector3&, const QEVector3&, float, float, QEProp*) -> QEProp* {
            gLavaRings++;
            // No ring prop is made; the count is the whole result.
            return nullptr;
        };
        gHeroRangHits.WaterSplash = [](const QEVector3&, float, float) { gSplashes++; };
        // A step of 0.01 s makes frame counts easy to turn into seconds: a flight of 1.5 s takes
        // 150 frames.
        gUpdateTimeDelta = 0.01f;
        gb.gameTime = 10.0f;
    }
    void TearDown() override {
        // The base class is torn down first, while the test's hooks and time are still in place.
        BoomerangWorld::TearDown();
        gHeroRangHits = savedHits;
        gUpdateTimeDelta = savedDelta;
        gb.gameTime = savedTime;
    }
    // The manager over one kind with its stone word (0: none).
    void Start(const std::string& keys, s32 stones = 0) {
        // A word of 0 writes no stone entry, and the kind then has no collection. The entry's name
        // is the kind's name in capitals.
        if (stones) {
            Stones({{"RANG_TEST", stones}});
        }
        Kinds({{"Rang_Test", "Model = rang\n" + keys}});
        StartManager({"Rang_Test"});
    }
    // The hand's front boomerang thrown straight along -z from the origin.
    Boomerang* Throw(int side) {
        // Index 0 is the front of the hand's loaded boomerangs.
        Boomerang* b = manager.GetCurrentWeapon(side)->GetLoaded(0);
        QEVector3 d = QEVector(0.0f, 0.0f, -1.0f);
        // EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a
        // value. The null test keeps a missing boomerang from being dereferenced here.
        EXPECT_TRUE(b && b->Fire(&d, nullptr));
        return b;
    }
    // The boomerang flown for n frames on its own.
    void Fly(Boomerang* b, int n) {
        // n is an upper limit: the loop ends early when the boomerang leaves the fired state, for
        // example when it is caught.
        for (int i = 0; i < n && b->GetState() == Boomerang::STATE_FIRED; i++) {
            // Time moves before the update, so timers checked inside it already see the new
            // frame's time.
            gb.gameTime += gUpdateTimeDelta;
            b->Update();
        }
    }
    HeroRangHitNeighbour savedHits = {};
    float savedDelta = 0.0f;
    float savedTime = 0.0f;
};

TEST_F(BoomerangFlightTest, ANormalThrowFliesOutOneRangeAndIsCaughtBeforeTheEnd) {
    Start("range = 1500\nspeed = 1000\n");
    BoomerangWeapon* right = manager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    // Range over speed: 1500 / 1000 = 1.5 s for the whole flight, out and back.
    EXPECT_FLOAT_EQ(b->flightTime, 1.5f);
    EXPECT_EQ(owner.statuses, std::vector<int>{1}) << "thrown, right hand";
    ASSERT_EQ(b->path.numNodes, 4);
    EXPECT_FLOAT_EQ(b->path.nodes[0].velocity.y, 0.0f) << "the outward leg leaves level";
    EXPECT_FLOAT_EQ(b->path.nodes[1].velocity.y, 0.0f);
    EXPECT_NEAR(b->path.nodes[1].position.z, -1500.0f, 1e-2f) << "one range ahead";
    // The return leg passes 0.0666 of the range above the throw, here 99.9 units.
    EXPECT_NEAR(b->path.nodes[2].position.y, 0.0666f * 1500.0f, 1e-2f);
    EXPECT_FLOAT_EQ(b->dir.z, 1.0f) << "dir points back at the thrower";
    // Flown frame by frame, the catch starts with 0.17 s of path left.
    float farthest = 0.0f;
    float remainingAtCatch = -1.0f;
    for (int i = 0; i < 400 && b->GetState() == Boomerang::STATE_FIRED; i++) {
        // The parameter is kept from before the frame, because the catch happens inside the update
        // and t is not relied on afterwards.
        const float before = b->t;
        Fly(b, 1);
        farthest = std::max(farthest, -b->pos.z);
        if (b->GetState() != Boomerang::STATE_FIRED) {
            // One frame advances t by 0.01 / 1.5, about 0.00667. With t at 0.88 before the last
            // frame, this gives (1 - 0.88667) * 1.5 = 0.17 s left.
            remainingAtCatch = (1.0f - (before + 0.01f / 1.5f)) * 1.5f;
        }
    }
    // The tolerance is a little over one frame of 0.01 s, since the catch can start only on a
    // frame.
    EXPECT_NEAR(remainingAtCatch, 0.17f, 0.011f);
    // The position is sampled once a frame on a curve, so the check asks for most of the 1500
    // range and not its exact end.
    EXPECT_GT(farthest, 1400.0f);
    EXPECT_EQ(b->GetState(), Boomerang::STATE_LOADED) << "caught back into the hand";
    EXPECT_EQ(right->GetLoaded(0), b);
    // Start was given no stone word, so there is no collection whose lock the flight could hold.
    EXPECT_EQ(b->GetDescriptor()->GetCollection(), nullptr);
}

TEST_F(BoomerangFlightTest, TheLeftHandBendsToMinusXAndTheRightToPlusX) {
    Start("range = 1000\nspeed = 1000\n");
    QEVector3 fwd = QEVector(0.0f, 0.0f, -1.0f);
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    for (int side : {RANG_SIDE_LEFT, RANG_SIDE_RIGHT}) {
        Boomerang* b = Throw(side);
        ASSERT_EQ(b->path.numNodes, 4);
        // Nodes 1 and 2 are the far end and the bend of the way back. These two carry the sideways
        // offset that tells the hands apart.
        for (int n : {1, 2}) {
            // Expressed in the frame of the throw, the node's x is its sideways offset, positive
            // to the right.
            const QEVector3 local = PXMath_LocaliseVector(fwd, &up, b->path.nodes[n].position);
            EXPECT_EQ(local.x > 0.0f, side == RANG_SIDE_RIGHT) << "side " << side << " node " << n;
            // The offsets scale with the range of 1000: 0.1333 of it at the far end and 0.66 of it
            // on the way back. The sign was checked above, so only the size is compared.
            EXPECT_NEAR(std::abs(local.x), n == 1 ? 133.3f : 660.0f, 0.5f);
        }
    }
}

TEST_F(BoomerangFlightTest, AThrowStraightUpTakesTheOwnersForwardAxis) {
    Start("range = 1000\nspeed = 1000\n");
    // This matrix hides the fixture's owner for the rest of the test. The manager gets its
    // address, and identity means facing down -z.
    Matrix owner;
    owner.SetIdentity();
    manager.pOwnerMatrix = &owner;
    Boomerang* b = manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    // A vertical direction gives no heading of its own, so the path has to take one from the owner
    // matrix. The far node must then lie 1000 ahead at height 0, with nothing left of the upward
    // aim.
    ASSERT_TRUE(b->Fire(&up, nullptr));
    EXPECT_NEAR(b->path.nodes[1].position.z, -1000.0f, 1e-2f) << "along the owner's facing, its -z";
    EXPECT_FLOAT_EQ(b->path.nodes[1].position.y, 0.0f);
}

TEST_F(BoomerangFlightTest, ATeleportMovesAFlyingBoomerangOnly) {
    Start("");
    Boomerang* held = manager.GetCurrentWeapon(RANG_SIDE_LEFT)->GetLoaded(0);
    Boomerang* flying = Throw(RANG_SIDE_RIGHT);
    // Both places are copied before the move, so the checks measure the offset and don't depend on
    // where the hands are.
    const QEVector3 heldAt = held->pos, flyingAt = flying->pos;
    const QEVector3 offset = QEVector(100.0f, 5.0f, 0.0f);
    held->Teleport(offset);
    flying->Teleport(offset);
    EXPECT_EQ(held->pos.x, heldAt.x);
    EXPECT_EQ(flying->pos.x, flyingAt.x + 100.0f);
    EXPECT_EQ(flying->pos.y, flyingAt.y + 5.0f);
    // The hero's teleport moves the held kind's flying boomerangs through
    // its manager.
    manager.Teleport(offset);
    EXPECT_EQ(held->pos.x, heldAt.x);
    // The direct call added 100 and the manager's call another 100, while the held boomerang stays
    // put both times.
    EXPECT_EQ(flying->pos.x, flyingAt.x + 200.0f);
}

TEST_F(BoomerangFlightTest, OfTwoThrowsWithinAFiftiethOfASecondOnlyTheFirstSounds) {
    Start("");
    gb.gameTime += 0.01f;
    Boomerang* first = Throw(RANG_SIDE_RIGHT);
    // Throw does not advance game time, so this throw comes 0 s after the first one.
    Boomerang* second = Throw(RANG_SIDE_LEFT);
    EXPECT_TRUE(first->GetBoolFlag(Boomerang::FLAG_THROW_SOUND | Boomerang::FLAG_NEW_THROW_SOUND));
    EXPECT_FALSE(second->GetBoolFlag(Boomerang::FLAG_THROW_SOUND));
    // The reset brings the thrown boomerangs back, so the left hand has one to throw again.
    manager.Reset();
    // Just past 0.05 s, so that float rounding can't leave the gap on the wrong side of the limit.
    gb.gameTime += 0.051f;
    EXPECT_TRUE(Throw(RANG_SIDE_LEFT)->GetBoolFlag(Boomerang::FLAG_THROW_SOUND)) << "0.05 s later it sounds again";
}

TEST_F(BoomerangFlightTest, ThrowingFromWaterIsRefusedUnlessTheKindSwims) {
    // The second argument is the full height, so the surface lies at 200 and a boomerang thrown
    // from the origin starts under water.
    Pond pond(QEVector(0.0f, 0.0f, 0.0f), 400.0f);
    // The dry kind also gets a stone word, with another ability. Both kinds then have a
    // collection, and the lock count can be compared for the refused throw too.
    Stones({{"RANG_SWIM", RANG_UNDER_WATER | 1}, {"RANG_DRY", RANG_SPEED | 1}});
    Kinds({{"Rang_Dry", ""}, {"Rang_Swim", ""}});
    StartManager({"Rang_Dry", "Rang_Swim"});
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        owner.statuses.clear();
        Boomerang* b = manager.GetWeapon(RANG_SIDE_RIGHT, type)->GetLoaded(0);
        b->Load();
        RadizuStoneCollection* c = b->GetDescriptor()->GetCollection();
        ASSERT_NE(c, nullptr);
        // Read after Load and before Fire, so the comparison covers the throw alone.
        const s32 locks = c->reserved;
        QEVector3 d = QEVector(0.0f, 0.0f, -1.0f);
        // Fire is called directly because Throw expects it to succeed, and the dry kind must be
        // refused.
        const bool fired = b->Fire(&d, nullptr);
        EXPECT_EQ(fired, type == 1);
        if (!fired) {
            EXPECT_EQ(b->GetState(), Boomerang::STATE_LOADED) << "still in the hand";
            EXPECT_TRUE(owner.statuses.empty()) << "no status";
            EXPECT_EQ(c->reserved, locks) << "lock count unchanged";
        } else {
            // A throw that goes through takes exactly one more lock on the collection.
            EXPECT_EQ(c->reserved, locks + 1);
            EXPECT_TRUE(b->GetBoolFlag(Boomerang::FLAG_FROM_WATER));
        }
    }
}

TEST_F(BoomerangFlightTest, APositionCheckIsIgnoredWhileSteering) {
    Start("", RANG_CONTROL | 1);
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    Matrix box;
    box.SetIdentity();
    // The box is scaled by 100 about the origin, where the boomerang was thrown from.
    box.Scale3x3(&box, 100.0f);
    PXVolume volume;
    volume.Init(box);
    CheckDoomerangPosHackMessage check;
    check.pBox = &volume;
    // The same message is sent twice with just this timer changed, so the timer alone explains the
    // different outcome.
    b->steerTimer = 0.2f;
    b->Message(&check);
    EXPECT_FALSE(b->GetBoolFlag(Boomerang::FLAG_DEFLECT)) << "steering";
    b->steerTimer = 0.0f;
    b->Message(&check);
    EXPECT_TRUE(b->GetBoolFlag(Boomerang::FLAG_DEFLECT));
    // An accepted check starts the timer itself, which would make the next check ignored for half
    // a second.
    EXPECT_FLOAT_EQ(b->steerTimer, 0.5f);
    // Stops the test here if fewer calls were logged, since the lines below index up to 2.
    ASSERT_GE(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[0], "hit message");
    EXPECT_EQ(gCalls[2], "environment");
}

TEST_F(BoomerangFlightTest, CrossingTheWaterSurfaceSplashesAndTurnsForHomeOverAHighArc) {
    // The surface is the centre plus half the size: -1000 + 1000 / 2 = -500.
    Pond pond(QEVector(0.0f, -1000.0f, -700.0f), 1000.0f); // surface at -500
    Start("range = 1000\nspeed = 1000\n");
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    // The node is moved after Fire, which builds the path. Left as thrown, the path would stay
    // above the surface at -500.
    b->path.nodes[1].position.y = -2000.0f; // dives
    Fly(b, 200);
    ASSERT_GE(gCalls.size(), 4u);
    EXPECT_EQ(gCalls[0], "hit message");
    EXPECT_EQ(gCalls[1], "hit world 512") << "the water surface, material 0x200";
    EXPECT_EQ(gCalls[2], "environment");
    EXPECT_EQ(gCalls[3], "deflection at y -500") << "placed on the surface before turning";
    // The count covers all the frames flown, so the way home adds no second splash.
    EXPECT_EQ(gSplashes, 1);
}

TEST_F(BoomerangFlightTest, TheTurnForHomeRisesSevenHundredOverTheMidpoint) {
    Start("");
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    // The boomerang is placed by hand 600 ahead of the thrower at the origin, which puts the
    // midpoint at z -300 and height 0.
    b->pos = QEVector(0.0f, 0.0f, -600.0f);
    QECollisionResult r;
    r.Init();
    b->DoDeflection(r);
    ASSERT_EQ(b->path.numNodes, 3);
    EXPECT_FLOAT_EQ(b->path.nodes[1].position.y, 700.0f);
    EXPECT_FLOAT_EQ(b->path.nodes[1].position.z, -300.0f);
    EXPECT_FLOAT_EQ(b->flightTime, 0.8f);
    // The path was replaced, so its parameter has to start again from 0.
    EXPECT_EQ(b->t, 0.0f);
    EXPECT_TRUE(b->GetBoolFlag(Boomerang::FLAG_RETURNING));
}

TEST_F(BoomerangFlightTest, AnIceBoomerangFromWaterPopsAlmostStraightUp) {
    Pond pond(QEVector(0.0f, 0.0f, 0.0f), 2000.0f); // deep
    // Without RANG_UNDER_WATER the throw itself would be refused in this pond.
    Start("", RANG_ICE | RANG_UNDER_WATER | 1); // may be thrown in water
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    EXPECT_TRUE(b->GetBoolFlag(Boomerang::FLAG_FROM_WATER));
    // The direction of motion is taken from oldPos to pos, so both have to be set.
    b->oldPos = QEVector(0.0f, 0.0f, 0.0f);
    b->pos = QEVector(10.0f, 0.0f, 0.0f); // s = 10 along +x
    QECollisionResult r;
    r.Init(); // no normal: a critter touch
    b->DoDeflection(r);
    ASSERT_EQ(b->path.numNodes, 4);
    const QEVector3 e = b->path.nodes[1].position;
    // 10 + 15 * 0.2 = 13 along x, against 15 * 9.8 = 147 upward: the first leg climbs 49 times as
    // far as it advances.
    EXPECT_NEAR(e.x, 10.0f + 15.0f * 0.2f, 1e-3f) << "0.02 s along the motion";
    EXPECT_NEAR(e.y, 15.0f * 9.8f, 1e-3f) << "0.98 s upward";
}

TEST_F(BoomerangFlightTest, AFireRingNeedsTheFlightUnfinishedUnlessMultiTarget) {
    Stones({{"RANG_FIRE2", RANG_FIRE | 2}, {"RANG_FIRE1", RANG_FIRE | 1},
            {"RANG_MULTI", RANG_FIRE | RANG_MULTI_TARGET | 2}});
    // The three kinds share these keys, so any difference in the rings comes from their stone
    // words.
    const char* keys = "aeoRadius = 150\naeoSpeed = 600\n";
    Kinds({{"Rang_Fire2", keys}, {"Rang_Fire1", keys}, {"Rang_Multi", keys}});
    StartManager({"Rang_Fire2", "Rang_Fire1", "Rang_Multi"});
    struct Case {
        int type;
        // Types are indices in the order given to StartManager. Level 2 fire makes a ring at t
        // 0.94 but not at 0.95, the multi-target kind still does at 0.99, and level 1 fire makes
        // none even at 0.5.
        float t;
        int rings;
    } cases[] = {{0, 0.94f, 1}, {0, 0.95f, 0}, {2, 0.99f, 1}, {1, 0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.t);
        gLavaRings = 0;
        // The boomerang is not fired. Setting t by hand and calling the collision step directly
        // tests the limit without flying to it.
        Boomerang* b = manager.GetWeapon(RANG_SIDE_RIGHT, c.type)->GetRang(0);
        b->t = c.t;
        QECollisionResult r;
        r.Init();
        b->CollideWithEnvironment(&r, false, false);
        EXPECT_EQ(gLavaRings, c.rings);
    }
}

// Answers a boomerang's hit with the kind's own hit sound.
class Target : public QEProp {
public:
    void Message(QEMessage* m) override {
        // The id is checked before the cast, since other messages have another layout.
        if (m->id == MSG_BOOMERANG) {
            hits++;
            ((BoomerangMessage*)m)->hitSound = HIT_SOUND_OWN;
        }
    }
    int hits = 0;
};

TEST_F(BoomerangFlightTest, AHitTellsTheOwnerAndThePropAndSoundsAtMostOnceATenthOfASecond) {
    Start("");
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    QEPropDescriptor enemyType;
    enemyType.name = nullptr;
    enemyType.Init();
    // Set after Init. This mask is what makes the target count as an enemy, and so makes
    // SendHitMessage return true below.
    enemyType.searchMask = PROP_Enemy;
    Target target;
    target.pDescriptor = &enemyType;
    QECollisionInfo info;
    // The hit prop is reached from the result through its info, so both links are needed.
    info.prop = &target;
    QECollisionResult r;
    r.Init();
    r.hit = 1;
    r.info = &info;
    // The throw has already reported its own status; clearing it leaves just the hits to be
    // counted.
    owner.statuses.clear();
    EXPECT_TRUE(b->SendHitMessage(&r, false, 1, nullptr)) << "an enemy was hit";
    // The timer's end stands in for the sound: it moves when a hit sounds and stays when the sound
    // is held back.
    const float spaced = b->hitSoundTimer.endTime;
    EXPECT_FLOAT_EQ(spaced, gb.gameTime + 0.1f) << "the hit sound played";
    gb.gameTime += 0.05f;
    b->SendHitMessage(&r, false, 1, nullptr);
    EXPECT_EQ(b->hitSoundTimer.endTime, spaced) << "too soon for another";
    // The third hit comes 0.05 + 0.06 = 0.11 s after the first, just past the spacing of 0.1 s.
    gb.gameTime += 0.06f;
    b->SendHitMessage(&r, false, 1, nullptr);
    EXPECT_GT(b->hitSoundTimer.endTime, spaced);
    // The spacing applies to the sound alone: the prop is told of the muted hit as well.
    EXPECT_EQ(target.hits, 3);
    // With parentheses this is three elements of value 2; braces would make the two elements 3 and
    // 2.
    EXPECT_EQ(owner.statuses, std::vector<int>(3, 2)) << "status 2 each time";
    enemyType.Deinit();
}

// The meadow's shaking bush hit by a boomerang of each kind, through the
// boomerang's own hit message: the plain kind shakes it and throws chips,
// the ice kind (which freezes what it hits) leaves it still.
TEST_F(BoomerangFlightTest, ABoomerangsHitShakesABushUnlessItIsAnIceKind) {
    Stones({{"RANG_PLAIN", 1}, {"RANG_COLD", RANG_ICE | 1}});
    Kinds({{"Rang_Plain", "Model = rang\n"}, {"Rang_Cold", "Model = rang\n"}});
    StartManager({"Rang_Plain", "Rang_Cold"});
    // The fixture does not save these two service tables, so the test copies them and puts them
    // back at its end.
    const CharacterServices savedServices = gCharacterServices;
    const PropEffectServices savedEffects = gPropEffectServices;
    // Static, so that a lambda without captures can use it. It keeps its value between runs of the
    // test, hence the assignment below.
    static int chips;
    chips = 0;
    gCharacterServices.BoomerangHasAbility = [](QEProp* b, u32 ability) {
        return static_cast<Boomerang*>(b)->GetDescriptor()->HasAbility((int)ability);
    };
    gPropEffectServices.SpawnWoodChips = [](QEPropDescriptor*, const QEVector3&) { chips++; };
    PropMaker maker;
    StaticFXPropDescriptor* bushType = maker.Type<StaticFXPropDescriptor, StaticFXProp>("effect = shake\n");
    const struct {
        int type;
        bool bShakes;
    } kCases[] = {{0, true}, {1, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.type);
        chips = 0;
        // Each case gets a new bush, so shaking left over from the plain hit can't pass for a
        // result of the ice hit.
        StaticFXProp* bush = maker.Make<GamePropDescriptor, StaticFXProp>(bushType, "pos = 0 0 -300\n");
        Boomerang* b = manager.GetWeapon(RANG_SIDE_RIGHT, c.type)->GetRang(0);
        QECollisionInfo info;
        info.prop = bush;
        QECollisionResult r;
        r.Init();
        r.hit = 1;
        r.info = &info;
        r.pos = QEVector(0.0f, 20.0f, -300.0f);
        b->SendHitMessage(&r, false, 1, nullptr);
        EXPECT_EQ(bush->bShaking, c.bShakes);
        EXPECT_EQ(chips > 0, c.bShakes) << "wood chips at the hit";
    }
    // The bushes are cleared while the test's services are still installed.
    maker.Clear();
    gCharacterServices = savedServices;
    gPropEffectServices = savedEffects;
}

// A camera at a place of the test's.
class StillCamera : public GameCameraBase {
public:
    // Does nothing, so the camera matrix stays as the test sets it.
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
};

TEST_F(BoomerangFlightTest, TheDiscTurnsTowardTheCameraOnlyInLevelFlightAndWhenNotFacingIt) {
    Start("");
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    ASSERT_NE(b->pLocalToWorld, nullptr);
    StillCamera camera;
    camera.cameraMatrix.SetIdentity();
    GameCameraBase* saved = gb.pCamera;
    gb.pCamera = &camera;
    // The model's Y axis after SetOrientation with the camera turn amount.
    auto yAxis = [&](float amount) {
        b->SetOrientation(b->tilt, amount);
        // Returned as a copy, so a later call that rewrites the matrix doesn't change an earlier
        // result.
        return *b->pLocalToWorld->YAxis3();
    };
    // The threshold ignores rounding between two computations of the same orientation.
    auto differ = [](const QEVector3& a, const QEVector3& c) { return (a - c).Magnitude() > 1e-3f; };
    camera.cameraMatrix.SetTranslation(QEVector(300.0f, 200.0f, 500.0f));
    // The flight direction comes from oldPos to pos; moving pos alone switches between climbing
    // and level flight.
    b->oldPos = QEVector(0.0f, 0.0f, 0.0f);
    b->pos = QEVector(0.0f, 20.0f, 0.0f);
    EXPECT_FALSE(differ(yAxis(0.0f), yAxis(0.8f))) << "straight up: spin and roll alone";
    b->pos = QEVector(0.0f, 0.0f, -20.0f);
    EXPECT_TRUE(differ(yAxis(0.0f), yAxis(0.8f))) << "level flight turns toward the camera";
    // The axis is taken without any camera turn, and the camera is then put 500 along its negative
    // side. The disc therefore faces the camera with its -Y, and there is nothing left to turn.
    const QEVector3 y = yAxis(0.0f);
    camera.cameraMatrix.SetTranslation(b->pos - y * 500.0f);
    EXPECT_FALSE(differ(yAxis(0.0f), yAxis(0.8f))) << "already facing the camera";
    // The camera is local to this test, so the global pointer must not keep its address.
    gb.pCamera = saved;
}

TEST_F(BoomerangFlightTest, AScaleWithoutGrowthStaysOneAndTheHandGivesTheColour) {
    Start("");
    Boomerang* b = Throw(RANG_SIDE_RIGHT);
    // Without this flag, even a distance of 5000 must leave the scale at 1.
    b->flags &= ~(u32)Boomerang::FLAG_SCALE_WITH_DISTANCE;
    b->pos = QEVector(0.0f, 0.0f, -5000.0f);
    b->ScaleRang();
    EXPECT_EQ(b->scale, 1.0f);
    // The alpha of 0.1 differs from the 1 the throw set, so copying all four channels would show
    // up below.
    manager.GetCurrentWeapon(RANG_SIDE_RIGHT)->colour = QEVector4{0.25f, 0.5f, 0.75f, 0.1f};
    b->UpdateColor();
    ASSERT_NE(b->pModel, nullptr);
    EXPECT_EQ(b->pModel->colour[0], 0.25f);
    EXPECT_EQ(b->pModel->colour[2], 0.75f);
    EXPECT_EQ(b->pModel->colour[3], 1.0f) << "alpha stays as the throw set it";
}

} // namespace
