// The mech's targets. The gravity block (blows ignored, the drop at 300,
// pathMoveTime 4 on 1,200 at 300, breaking over the hero and coming back
// once clear, the base relaying only to idle blocks, enemies within 250 of
// it dying only while it moves, a rider carried without tilt); the
// stalactite (only types 5, 7, 11, the water surface, 20 units in 20 s,
// riders carried down and back up); the vortex stone (a second 137, the
// hum midway) and the generator (50 flame hits, 1,001 units surviving,
// later hits).
#include <gtest/gtest.h>

#include <math.h>

#include "../TraversalWorld.h"
#include "BreakWorld.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/breakables/GravBlock.h"
#include "framework/PXWaterVolume.h"
#include "game/traversal/breakables/IceStalactite.h"
#include "game/traversal/breakables/VortexStone.h"

namespace {

// A working chunk whose record owns a message pool, for the lines that
// take space from it.
class PoolChunk {
public:
    // The pool size is set after Init and before Initialise, which readies the record with it. The
    // chunk reaches the record through the slot, so both links are made before the chunk becomes
    // the working one.
    PoolChunk() {
        record.Init();
        record.msgMemSize = 256;
        record.Initialise();
        slot.pChunk = &record;
        chunk.pUserData = &slot;
        gQE.SetWorkingChunk(&chunk);
    }
    // The global pointer is cleared before the record is released, so it never refers to a chunk
    // that is going away.
    ~PoolChunk() {
        gQE.SetWorkingChunk(nullptr);
        record.Deinitialise();
    }
    // The slot points at the record and the chunk at the slot, so an object of this class must
    // stay where it was built; a copy would point into the original.
    ChunkInfo record;
    ChunkSlotInfo slot = {};
    QEDistanceLevelChunk chunk;
};

class GravBlockTest : public BreakWorld {
protected:
    void SetUp() override {
        BreakWorld::SetUp();
        StartScene();
        heroProp.matrix.SetTranslation(QEVector(0.0f, 0.0f, 400.0f)); // well away
        hero.prop = &heroProp;
    }
    // The extra lines go inside the block's braces. Blocks loaded earlier stay in the scene, so a
    // test that places a second one passes index 1 to get it.
    GravBlock* Place(const std::string& extra, int index = 0) {
        LoadChunk("[Block] {\n pos = 0 400 -200\n" + extra + "}\n");
        return Get<GravBlock>("Block", index);
    }
    HostProp heroProp{PROP_Hero};
    RiderProp rider; // outlives the scene, which lets its riders go
};

TEST_F(GravBlockTest, BlowsLeaveItAndTheGravityWeaponDropsItAtThreeHundred) {
    GravBlock* b = Place("");
    ASSERT_NE(b, nullptr);
    ExplodeMsg blast{};
    blast.id = MSG_EXPLODE;
    b->Message(&blast);
    HitByProjectileMessage shot{};
    shot.id = MSG_HIT_BY_PROJECTILE;
    b->Message(&shot);
    for (int type : {0, 3, 5}) {
        Punch(b, type);
    }
    EXPECT_EQ(b->state, Shatterable::STATE_INTACT);
    EXPECT_EQ(b->GetState(), GravBlock::IDLE);
    Punch(b, GravBlock::PUNCH_GRAVITY);
    EXPECT_EQ(b->GetState(), GravBlock::MOVE_DOWN);
    EXPECT_NEAR(b->target.y, 10.0f, 0.5f) << "the floor, plus 10";
    Frames(b, 60);
    // One second at 300 takes it from 400 to 100. The tolerance is one frame's step of 5 units and
    // a little over.
    EXPECT_NEAR(b->GetPos().y, 100.0f, 5.1f);
    Frames(b, 60);
    EXPECT_EQ(b->GetState(), GravBlock::IDLE);
    // The last step may carry the block slightly past its target of 10, so the check allows any
    // height below it.
    EXPECT_LE(b->GetPos().y, 10.0f);
    Frames(b, 120);
    EXPECT_EQ(b->GetState(), GravBlock::IDLE) << "idleTime 0: it stays down";
}

TEST_F(GravBlockTest, APathTimeSetsTheSpeedFromThePathLength) {
    LoadChunk("[Path] {\n ID = 9\n type = 1\n waypoints {\n  waypoint = 0 400 -200\n  waypoint = 0 400 -800\n"
              "  waypoint = 0 1000 -800\n }\n}\n");
    GravBlock* b = Place(" pathID = 9\n pathMoveTime = 4\n pathMoveSpeed = 50\n idleTime = 1\n");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->HasPath());
    // The two legs of 600 make 1,200 units, and 1,200 over 4 s gives 300, which replaces the 50
    // from the data.
    EXPECT_FLOAT_EQ(b->pathMoveSpeed, 300.0f);
    Punch(b, GravBlock::PUNCH_GRAVITY);
    EXPECT_EQ(b->GetState(), GravBlock::FOLLOW_PATH);
    int frames = 0;
    while (b->GetState() == GravBlock::FOLLOW_PATH && frames < 600) {
        Frames(b, 1);
        frames++;
    }
    // One punch takes the block along a single leg to the second waypoint, not to the end of the
    // path, hence 2 s and not 4. There it starts its one-second idle time.
    EXPECT_NEAR(frames * kDt, 2.0f, 2.5f * kDt) << "600 units at 300";
    EXPECT_NEAR(b->GetPos().z, -800.0f, 0.5f);
    EXPECT_FLOAT_EQ(b->idleTimer, 1.0f);
}

TEST_F(GravBlockTest, ItBreaksOverTheHeroAndComesBackHomeOnceTheHeroIsClear) {
    GravBlock* b = Place("");
    // The hero stands straight under the block, which hangs at 400 over the same spot.
    heroProp.matrix.SetTranslation(QEVector(0.0f, 0.0f, -200.0f));
    Punch(b, GravBlock::PUNCH_GRAVITY);
    int frames = 0;
    while (b->GetState() == GravBlock::MOVE_DOWN && frames < 200) {
        Frames(b, 1);
        frames++;
    }
    EXPECT_EQ(b->GetState(), GravBlock::SHATTER);
    // The block is 100 high, so an origin above 220 keeps its underside above 170.
    EXPECT_GT(b->GetPos().y, 220.0f) << "broken before it reaches the hero's head";
    EXPECT_TRUE(hero.hurts.empty());
    // Nearly seven seconds pass, so it is the hero in the way that keeps the block broken and not
    // a timer still running.
    Frames(b, 400);
    EXPECT_EQ(b->GetState(), GravBlock::SHATTER) << "the hero still stands at home";
    heroProp.matrix.SetTranslation(QEVector(0.0f, 0.0f, 400.0f));
    Frames(b, 2);
    EXPECT_EQ(b->GetState(), GravBlock::IDLE);
    EXPECT_EQ(b->state, Shatterable::STATE_INTACT);
    EXPECT_NEAR(b->GetPos().y, 400.0f, 1e-3f);
    // The block returns almost transparent: two frames of a one-second fade are about 0.03.
    EXPECT_LT(b->blockAlpha, 0.1f);
    Frames(b, 60);
    EXPECT_FLOAT_EQ(b->blockAlpha, 1.0f) << "a second of fade-in";
}

TEST_F(GravBlockTest, TheBaseRelaysTheGravityPunchToItsIdleBlocksOnly) {
    PoolChunk pool;
    LoadChunk("[Block] {\n ID = 5\n pos = 0 400 -200\n}\n[Block] {\n ID = 6\n pos = 0 400 -400\n}\n"
              "[BlockBase] {\n pos = 0 0 -100\n GravBlockId {\n  GravBlockID = 5\n  GravBlockID = 6\n"
              "  GravBlockID = 99\n }\n}\n");
    GravBlock* a = Get<GravBlock>("Block", 0);
    GravBlock* c = Get<GravBlock>("Block", 1);
    GravBlockBase* base = Get<GravBlockBase>("BlockBase");
    ASSERT_TRUE(a && c && base);
    // The base keeps all three ids, including 99, which belongs to no block, so the relay below
    // also has to get past an id without a prop.
    EXPECT_EQ(base->filled, 3);
    Punch(a, GravBlock::PUNCH_GRAVITY);
    // The first block is ten frames into its fall, about 50 units down, when the base is punched.
    Frames(a, 10);
    const float y = a->GetPos().y;
    Punch(base, 5);
    EXPECT_EQ(c->GetState(), GravBlock::IDLE) << "another punch is not relayed";
    Punch(base, GravBlock::PUNCH_GRAVITY);
    EXPECT_EQ(c->GetState(), GravBlock::MOVE_DOWN);
    EXPECT_EQ(a->GetState(), GravBlock::MOVE_DOWN);
    // No frame has run since the height was read, so a difference could come only from the relayed
    // punch.
    EXPECT_FLOAT_EQ(a->GetPos().y, y) << "the moving one carries on untouched";
}

TEST_F(GravBlockTest, EnemiesWithinTwoHundredAndFiftyOfAMovingBlockDie) {
    GravBlock* b = Place(""); // at 0 400 -200
    // Each within reach of the block over a height range of its own, 200 to
    // the side: the enemy while the block is above 234, the bystander below
    // 206; the far enemy 330 from home and farther as it falls.
    SphereHost enemy(PROP_Enemy, QEVector(200, 400, -200), 10.0f);
    SphereHost bystander(PROP_Prop, QEVector(-200, 40, -200), 10.0f);
    SphereHost far(PROP_Enemy, QEVector(0, 400, -530), 10.0f);
    Frames(b, 60);
    EXPECT_EQ(enemy.Count(GravBlock::MSG_DIE), 0) << "a block at rest kills nothing";
    Punch(b, GravBlock::PUNCH_GRAVITY);
    // A single frame, while the block has dropped about 5 units and the enemy is still well inside
    // its reach.
    Frames(b, 1);
    EXPECT_GE(enemy.Count(GravBlock::MSG_DIE), 1) << "at once";
    while (b->GetState() == GravBlock::MOVE_DOWN) {
        Frames(b, 1);
        // Ends the test if the block falls through the floor, where the loop might otherwise run
        // on.
        ASSERT_GT(b->GetPos().y, -10.0f);
    }
    EXPECT_EQ(bystander.Count(GravBlock::MSG_DIE), 0) << "not an enemy";
    EXPECT_EQ(far.Count(GravBlock::MSG_DIE), 0) << "out of reach";
    // Landed beside the enemy, it kills no more.
    enemy.matrix.SetTranslation(QEVector(100, 40, -200));
    // The enemy was moved by writing its matrix, so the collision manager is updated before the
    // block next looks for enemies near it.
    QECollision_GetManager(0)->Update();
    // The fall has already sent the enemy some of these messages, so the check compares with this
    // count and not with zero.
    const int died = enemy.Count(GravBlock::MSG_DIE);
    Frames(b, 60);
    EXPECT_EQ(enemy.Count(GravBlock::MSG_DIE), died);
    // Along a path too.
    LoadChunk("[Path] {\n ID = 9\n type = 1\n waypoints {\n  waypoint = 0 400 -200\n  waypoint = 0 400 -800\n }\n}\n");
    GravBlock* slider = Place(" pathID = 9\n", 1);
    ASSERT_TRUE(slider && slider->HasPath());
    // The sphere starts 400 ahead of the slider, beyond its reach of 260 with the radius, so the
    // idle frames must leave it alone.
    SphereHost ahead(PROP_Enemy, QEVector(0, 400, -600), 10.0f);
    Frames(slider, 10);
    EXPECT_EQ(ahead.Count(GravBlock::MSG_DIE), 0);
    Punch(slider, GravBlock::PUNCH_GRAVITY);
    Frames(slider, 60); // 300 along: within 250 of it after about 150
    EXPECT_GE(ahead.Count(GravBlock::MSG_DIE), 1);
}

TEST_F(GravBlockTest, ARiderOffItsCentreRidesTheDropWithoutTiltingIt) {
    GravBlock* b = Place("");
    // The top face is at 450, 50 above the block's origin, and reaches 50 to each side, so a rider
    // at x = 40 stands near the edge, where a tilting platform would swing it.
    rider.SetPos(40.0f, 450.0f, -200.0f); // on the top, toward a side
    ASSERT_TRUE(rider.Board(b));
    Punch(b, GravBlock::PUNCH_GRAVITY);
    Frames(b, 60);
    // After 60 frames the block is near 100 and still falling, so the rider is measured in motion
    // and not after the landing.
    ASSERT_EQ(b->GetState(), GravBlock::MOVE_DOWN);
    const QEVector3 at = *rider.matrix.Translation3();
    EXPECT_NEAR(at.y - b->GetPos().y, 50.0f, 0.01f);
    EXPECT_NEAR(at.x, 40.0f, 0.01f) << "no tilt swings it";
    EXPECT_FLOAT_EQ(b->platform.angles.x, 0.0f);
    EXPECT_FLOAT_EQ(b->platform.angles.z, 0.0f);
    rider.Leave(b);
}

// ---------------------------------------------------------- stalactite

class StalactiteTest : public BreakWorld {
protected:
    void SetUp() override {
        BreakWorld::SetUp();
        StartScene();
        LoadChunk("[Icicle] {\n pos = 0 280 -200\n}\n");
        ice = Get<IceStalactite>("Icicle");
        ASSERT_NE(ice, nullptr);
    }
    IceStalactite* ice = nullptr;
    RiderProp top, side; // outlive the scene, which lets its riders go
};

TEST_F(StalactiteTest, OnlyTheHeavyWeaponsDropItAndItSinksTwentyUnitsInTwentySeconds) {
    for (int type : {0, 1, 2, 3, 4, 6, 8, 9, 10, 12}) {
        Punch(ice, type);
        EXPECT_EQ(ice->GetState(), IceStalactite::IDLE) << type;
    }
    ExplodeMsg blast{};
    blast.id = MSG_EXPLODE;
    ice->Message(&blast);
    EXPECT_EQ(ice->GetState(), IceStalactite::IDLE);
    for (int type : {5, 7, 11}) {
        // Forcing the idle state gives each type a stalactite at rest; without it the second and
        // third would pass on the fall the first one started.
        ice->states.SetState(ice, IceStalactite::IDLE, true);
        Punch(ice, type);
        EXPECT_EQ(ice->GetState(), IceStalactite::MOVE_DOWN) << type;
    }
    EXPECT_NEAR(ice->landing.y, 0.0f, 0.5f);
    Frames(ice, 30);
    EXPECT_NEAR(ice->GetPos().y, 280.0f - 250.0f, 0.5f) << "500 a second";
    // About 30 units remain at 8.3 a frame, so the fourth frame lands and the fifth already
    // belongs to the sinking.
    Frames(ice, 5);
    EXPECT_EQ(ice->GetState(), IceStalactite::SINKING);
    // It lands a little below the landing point (the last step of the fall)
    // and sinks one unit a second to 20 below it.
    const float from = ice->GetPos().y;
    EXPECT_LE(from, ice->landing.y);
    int frames = 0;
    while (ice->GetState() == IceStalactite::SINKING && frames < 60 * 30) {
        Frames(ice, 1);
        frames++;
    }
    // Sinking starts a few units below the landing point and ends 20 below it, so it lasts as many
    // seconds as there are units left. From about -3.3 down to -20 that is some 16.7 s, not the
    // full 20.
    EXPECT_NEAR(frames * kDt, from - (ice->landing.y - 20.0f), 2.0f * kDt);
    EXPECT_EQ(ice->GetState(), IceStalactite::IDLE);
    EXPECT_NEAR(ice->GetPos().y, 280.0f, 1e-3f) << "back home";
}

TEST_F(StalactiteTest, OverPlainWaterItStopsAtTheSurfaceAndOverOtherWaterAtTheGround) {
    LoadChunk("[Pool] {\n pos = 0 0 -200\n scale = 200 100 200\n}\n");
    auto* pool = static_cast<PXWaterVolumeDescriptor*>(scene.FindDescriptor("Pool"));
    ASSERT_NE(pool, nullptr);
    const float surface = PXWaterVolume::GetWaterSurface(QEVector(0.0f, 0.0f, -200.0f));
    ASSERT_GT(surface, 1.0f) << "the pool stands over the floor";
    for (u32 kind : {2u, 1u}) {
        // The type is changed on the descriptor of the loaded pool, so the same water serves both
        // cases. Kind 1 stops the fall at the surface; with kind 2 the landing point is the floor
        // beneath.
        pool->volumeType = kind;
        ice->states.SetState(ice, IceStalactite::IDLE, true);
        Punch(ice, 11);
        // The landing point is found when the punch arrives, so no frame has to run before it is
        // read.
        EXPECT_NEAR(ice->landing.y, kind == 1 ? surface : 0.0f, 0.5f) << "water of kind " << kind;
    }
}

TEST_F(StalactiteTest, AFallWithNoGroundBelowStillEnds) {
    LoadChunk("[Icicle] {\n pos = 5000 280 -200\n}\n"); // outside the room
    IceStalactite* far = Get<IceStalactite>("Icicle", 1);
    ASSERT_NE(far, nullptr);
    Punch(far, 7);
    int frames = 0;
    // A fall of 5,000 units at 500 a second takes ten seconds; the limit of twenty leaves room and
    // still ends the loop if the fall never does.
    while (far->GetState() == IceStalactite::MOVE_DOWN && frames < 60 * 20) {
        Frames(far, 1);
        frames++;
    }
    EXPECT_EQ(far->GetState(), IceStalactite::SINKING);
    // One frame's step is about 8.3 units, so the tolerance of 10 allows for a last step past the
    // limit.
    EXPECT_NEAR(far->GetPos().y, 280.0f - 5000.0f, 10.0f);
}

TEST_F(StalactiteTest, RidersAreCarriedDownTheFallAndTheSinkingAndBackUpToTheCeiling) {
    top.SetPos(0.0f, 320.0f, -200.0f); // on the flat top, 40 above its origin
    // This rider is 16 off the axis along x, so its weight can tilt the platform about z, which
    // the sinking part checks.
    side.SetPos(16.0f, 320.0f, -200.0f);
    ASSERT_TRUE(top.Board(ice));
    ASSERT_TRUE(side.Board(ice));
    Punch(ice, 7);
    Frames(ice, 30);
    ASSERT_EQ(ice->GetState(), IceStalactite::MOVE_DOWN);
    EXPECT_NEAR(top.matrix.Translation3()->y - ice->GetPos().y, 40.0f, 0.5f) << "falling with it";
    while (ice->GetState() == IceStalactite::MOVE_DOWN) {
        Frames(ice, 1);
    }
    // Ten seconds fall well inside the sinking of nearly 17, so the stalactite is still on its way
    // down when it is checked.
    Frames(ice, 600); // ten seconds of sinking
    ASSERT_EQ(ice->GetState(), IceStalactite::SINKING);
    EXPECT_NEAR(top.matrix.Translation3()->y - ice->GetPos().y, 40.0f, 0.5f) << "sinking with it";
    EXPECT_GT(fabsf(ice->platform.angles.z), 0.05f) << "the rider off the centre tilts it";
    int frames = 0;
    // About seven seconds of sinking remain, so fifteen is a generous limit. The loop leaves on
    // the frame that puts the stalactite back at the ceiling, with both riders still aboard.
    while (ice->GetState() == IceStalactite::SINKING && frames++ < 60 * 15) {
        Frames(ice, 1);
    }
    ASSERT_EQ(ice->GetState(), IceStalactite::IDLE);
    EXPECT_NEAR(ice->GetPos().y, 280.0f, 1e-3f);
    EXPECT_NEAR(top.matrix.Translation3()->y, 320.0f, 1.0f) << "back up with it";
    EXPECT_NEAR(top.matrix.Translation3()->z, -200.0f, 1.0f);
    // One rider gets off and the other stays for a second fall, so the same 30 frames show both
    // cases: 250 units down for the one aboard, none for the one that left.
    top.Leave(ice);
    Punch(ice, 7);
    Frames(ice, 30);
    EXPECT_NEAR(top.matrix.Translation3()->y, 320.0f, 1.0f) << "a rider that left stays";
    EXPECT_LT(side.matrix.Translation3()->y, 300.0f);
    side.Leave(ice);
}

// ------------------------------------------------- stone and generator

class StoneTest : public BreakWorld {
protected:
    void SetUp() override {
        BreakWorld::SetUp();
        StartScene();
        scene.bDeliverRanged = true;
        // The midpoint of these waypoints is x = 0, y = 20, which differs from the stone's own
        // height of 0, so a hum placed at the stone would be noticed. The second stone has no
        // waypoints and so no barrier.
        LoadChunk("[Stone] {\n pos = 0 0 -200\n Waypoints {\n  waypoint = -100 0 -200\n  waypoint = 100 40 -200\n }\n}\n"
                  "[Stone] {\n pos = 0 0 -300\n}\n");
        stone = Get<VortexStone>("Stone");
        bare = Get<VortexStone>("Stone", 1);
        ASSERT_TRUE(stone && bare);
    }
    VortexStone* stone = nullptr;
    VortexStone* bare = nullptr;
};

TEST_F(StoneTest, TheBarrierRunsBetweenTheWaypointsAndASecondShatterFreesNothing) {
    ASSERT_NE(stone->GetDescriptor()->pBeams, nullptr);
    EXPECT_TRUE(stone->beams[0] && stone->beams[1]);
    EXPECT_TRUE(stone->bBeamsOn);
    EXPECT_FLOAT_EQ(stone->humPos.x, 0.0f);
    EXPECT_FLOAT_EQ(stone->humPos.y, 20.0f) << "midway, not at the stone";
    EXPECT_FALSE(bare->bBeamsOn) << "no waypoints: no beams";
    ShatterExtendedMsg m;
    m.Init();
    // With no damage the message still takes the barrier down but doesn't break the stone, which
    // lets the Reset further on bring the beams back.
    m.damage = 0.0f;
    stone->Message(&m);
    EXPECT_FALSE(stone->bBeamsOn);
    EXPECT_EQ(stone->beams[0], nullptr);
    EXPECT_EQ(Played(VortexStone::SND_OFF), 1);
    // The beams are already gone and their pointers null, so this message exercises the path where
    // there is nothing left to free.
    stone->Message(&m);
    EXPECT_EQ(Played(VortexStone::SND_OFF), 2) << "the sound again, nothing freed";
    stone->Reset();
    EXPECT_TRUE(stone->bBeamsOn) << "an unbroken stone gets its barrier back";
}

TEST_F(StoneTest, FiftyFlameHitsBreakTheGeneratorAndCratesWithinItsRadius) {
    // The crates stand 999 and 1,001 from the generator at the origin, one on each side of the
    // radius.
    LoadChunk("[Generator] {\n pos = 0 0 0\n}\n[Crate] {\n pos = 999 0 0\n}\n[Crate] {\n pos = 1001 0 0\n}\n");
    VorrathGenerator* g = Get<VorrathGenerator>("Generator");
    Shatterable* near = Get<Shatterable>("Crate", 0);
    Shatterable* far = Get<Shatterable>("Crate", 1);
    ASSERT_TRUE(g && near && far);
    for (int type : {0, 3, 4, 7}) {
        Punch(g, type);
    }
    EXPECT_EQ(g->flameHealth, VorrathGenerator::FULL_HEALTH);
    // Flame hits 1 to 49 must leave the generator and the near crate whole; the fiftieth breaks
    // both in the same call, with no frame in between.
    for (int i = 0; i < 49; i++) {
        Punch(g, VorrathGenerator::PUNCH_FLAME);
    }
    EXPECT_EQ(g->state, Shatterable::STATE_INTACT);
    EXPECT_EQ(near->state, Shatterable::STATE_INTACT);
    Punch(g, VorrathGenerator::PUNCH_FLAME);
    EXPECT_NE(g->state, Shatterable::STATE_INTACT);
    EXPECT_NE(near->state, Shatterable::STATE_INTACT);
    EXPECT_EQ(far->state, Shatterable::STATE_INTACT) << "1,001 away";
    Punch(g, VorrathGenerator::PUNCH_FLAME);
    // The health stays at 0 and doesn't go negative, so a hit on a broken generator is not
    // counted.
    EXPECT_EQ(g->flameHealth, 0) << "later hits do nothing";
}

} // namespace
