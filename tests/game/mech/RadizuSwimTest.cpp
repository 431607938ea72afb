// The mech in a pond over the test room (floor at 0, surface well above):
// who may swim, when a dive is refused, the stroke levels, surfacing onto
// the bottom, and the entry splash's size.
#include "framework/PXMath.h"
#include "framework/support/PondDouble.h"
#include "game/mech/RadizuWorld.h"

namespace {

// Holds a pond around x 0, z -200, the spot where Riding puts its mechs. The pond is made after
// the world and dropped before it, so it never outlives what it was built in.
class RadizuSwim : public RadizuWorld {
protected:
    void SetUp() override {
        RadizuWorld::SetUp();
        pond.reset(new Pond(QEVector(0, 150, -200), 400.0f));
        // Measured at the mechs' own x and z, so it is the water level right above them.
        surface = PXWaterVolume::GetWaterSurface(V(0, 0, -200));
    }
    void TearDown() override {
        pond.reset();
        RadizuWorld::TearDown();
    }
    // Takes the type's ini lines and a height over the floor at 0. No state is forced here: the
    // tests set a stateArgument or a velocity around their own SetState, and the order matters to
    // them.
    Radizu* Riding(const std::string& lines, float y) {
        Radizu* m = Place(Type(lines));
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_ENABLED;
        m->bBoarded = true;
        m->TeleportPos(V(0, y, -200), nullptr);
        return m;
    }

    std::unique_ptr<Pond> pond;
    float surface = 0.0f;
};

} // namespace

TEST(RadizuSplash, TheEntrySplashGrowsWithTheFallSpeed) {
    // The size is 0.00075 for each unit of fall speed: 301 gives 0.22575. It stops growing at
    // 0.75, reached at 1000. A fall slower than 300, or a rise, makes no splash.
    const struct {
        float vy, size;
    } cases[] = {
        {-2000.0f, 0.75f}, {-1000.0f, 0.75f}, {-301.0f, 0.22575f},
        {-300.0f, 0.225f}, // the rule keeps exactly -300
        {-299.0f, 0.0f},   {0.0f, 0.0f},      {250.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Radizu::SplashSize(c.vy), c.size, 1e-6f) << c.vy;
    }
}

TEST_F(RadizuSwim, DeepWaterFinishesAMechThatCannotSwimAndFloatsOneThatCan) {
    // Guards the premise: both mechs stand at height 0, so more than 200 of water lies above their
    // origin.
    ASSERT_GT(surface, 200.0f);
    Radizu* sinker = Riding("", 0.0f);
    sinker->SetState(Radizu::STATE_IDLE, true);
    EXPECT_TRUE(sinker->WaterTransition());
    EXPECT_EQ(sinker->GetState(), Radizu::STATE_FINISH);
    // Sinking takes the health at once, while the swimmer below keeps all of its own in the same
    // depth.
    EXPECT_EQ(sinker->health, 0.0f);

    Radizu* swimmer = Riding("bCanSwimSurface = true\n", 0.0f);
    swimmer->SetState(Radizu::STATE_IDLE, true);
    EXPECT_TRUE(swimmer->WaterTransition());
    EXPECT_EQ(swimmer->GetState(), Radizu::STATE_WATER_SURFACE);
    EXPECT_EQ(swimmer->health, 1.0f);
}

TEST_F(RadizuSwim, ADiveIsRefusedWhereTheBottomLiesWithin100) {
    const struct {
        float height;
        bool bDives;
    } cases[] = {{50.0f, false}, {99.0f, false}, {150.0f, true}};
    for (const auto& c : cases) {
        Radizu* m = Riding("bCanSwimSurface = true\nbCanSwimUnderWater = true\n", c.height);
        m->SetState(Radizu::STATE_WATER_SURFACE, true);
        // The button is still down from the round before, so it is let go first to make the next
        // press a fresh one.
        Press(ZU_BITE, false);
        Press(ZU_BITE, true);
        m->WaterSurfaceUpdate();
        EXPECT_EQ(m->GetState(), c.bDives ? Radizu::STATE_UNDER_WATER : Radizu::STATE_WATER_SURFACE) << c.height;
    }
}

TEST_F(RadizuSwim, AStrokeStartsAtALevelFromTheSpeedBetweenOneAndTwo) {
    // The step to level 2 falls exactly at 1200. A mech at rest still strokes at level 1, and 4000
    // gives no more than 2.
    const struct {
        float speed;
        int level;
    } cases[] = {{0.0f, 1}, {599.0f, 1}, {1199.0f, 1}, {1200.0f, 2}, {4000.0f, 2}};
    for (const auto& c : cases) {
        Radizu* m = Riding("bCanSwimSurface = true\nbCanSwimUnderWater = true\n", 100.0f);
        // Must be set before SetState, since it tells the state where to begin.
        m->stateArgument = 11; // straight into a stroke
        m->SetState(Radizu::STATE_UNDER_WATER, true);
        // Set after SetState, so that nothing done on entering the state can replace it.
        m->velocity = QEVector(0.0f, 0.0f, -c.speed, 0.0f);
        Press(ZU_JUMP, true);
        Press(ZU_JUMP, true); // held, not a fresh press
        m->UnderWaterUpdate();
        EXPECT_EQ(m->strokeLevel, c.level) << c.speed;
    }
}

TEST_F(RadizuSwim, SurfacingOntoTheBottomDivesAgain) {
    Radizu* m = Riding("bCanSwimSurface = true\nbCanSwimUnderWater = true\n", 5.0f);
    m->stateArgument = 12;
    m->SetState(Radizu::STATE_UNDER_WATER, true);
    // From a height of 5, one frame of 1/30 s at 300 a second would go 10 down, so the move is
    // sure to meet the floor.
    m->velocity = QEVector(0.0f, -300.0f, 0.0f, 0.0f);
    m->Update(); // the move finds the floor; surfacing meets it
    EXPECT_EQ(m->GetState(), Radizu::STATE_UNDER_WATER);
    // 9 is the mode a dive begins in, so the mech has started over instead of leaving the water.
    EXPECT_EQ(m->subMode, 9);
}

TEST_F(RadizuSwim, ADiveStartsThenDivesThenDrifts) {
    Radizu* m = Riding("bCanSwimSurface = true\nbCanSwimUnderWater = true\n", 150.0f);
    m->SetState(Radizu::STATE_UNDER_WATER, true);
    EXPECT_EQ(m->subMode, 9);
    EXPECT_EQ(m->gravity, 0.0f);
    // The plain mech's clips are empty, so each has finished at once.
    m->UnderWaterUpdate();
    EXPECT_TRUE(m->bDiveLoop);
    EXPECT_EQ(m->subMode, 9);
    EXPECT_FLOAT_EQ(m->pitchTarget, 0.13962634f);
    m->UnderWaterUpdate();
    EXPECT_EQ(m->subMode, 10);
    m->UnderWaterUpdate();
    EXPECT_EQ(m->GetState(), Radizu::STATE_UNDER_WATER);
}

// Under water the mech swims where its matrix faces: a turned mech goes its
// way, and the dive's positive pitch heads down.
TEST_F(RadizuSwim, UnderWaterTheMechSwimsWhereItsMatrixFaces) {
    const struct {
        float yaw, pitch;
    } cases[] = {{0.0f, 0.3f}, {1.2f, 0.3f}, {-2.0f, -0.4f}};
    for (const auto& c : cases) {
        Radizu* m = Riding("bCanSwimSurface = true\nbCanSwimUnderWater = true\n", 100.0f);
        m->SetState(Radizu::STATE_UNDER_WATER, true);
        // The angle and its target are set alike, so no turning is left to do and the velocity can
        // be compared with the angles given.
        m->movement.rotation.y = m->yawTarget = c.yaw;
        m->movement.rotation.x = m->pitchTarget = c.pitch;
        m->swimSpeed = 600.0f;
        Stick(0.0f, 0.0f);
        m->ProcessUnderWater();
        const QEVector3 v = m->velocity.ToVector3();
        // Dot() without an argument is the squared length. It is checked first because the
        // direction test divides by its root.
        ASSERT_GT(v.Dot(), 1.0f) << c.yaw;
        const QEVector3 want = PXMath_GetDirection(c.yaw, c.pitch);
        // The cosine between the two directions: above 0.99 means within about 8 degrees.
        EXPECT_GT(v.Dot(want) / sqrtf(v.Dot()), 0.99f) << c.yaw << " " << c.pitch;
        EXPECT_EQ(v.y < 0.0f, c.pitch > 0.0f) << "a positive pitch heads down";
    }
}

TEST_F(RadizuSwim, APoolOfLavaIsLavaAndItsFirstTouchTakesAllTheHealth) {
    Radizu* m = Riding("bCanSwimSurface = true\n", 300.0f);
    EXPECT_FALSE(m->TouchingLava()) << "water";
    // Changed in the living pond, so the mech must read the type when it asks and not keep an
    // earlier answer.
    pond->desc.volumeType = 1;
    EXPECT_TRUE(m->TouchingLava());
    m->SetState(Radizu::STATE_WATER_SURFACE, true);
    // One frame is enough: the lava takes the health from full to zero, though this mech can swim
    // on the surface.
    m->Update();
    EXPECT_EQ(m->health, 0.0f);
    pond->desc.volumeType = 2; // the ocean
    EXPECT_FALSE(m->TouchingLava());
}
