// The hero's effects on the air rig, in a pond off the course whose top is
// at y = 0: footsteps in water and on land, the entry splash, the wet
// flag, the bubble cycle and the sparkles; then the opal magnet's stream
// and the fireflies' point on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/collision/QECloth.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/ZuAirRig.h"

namespace {

const float kPondX = 5000.0f;

struct Splash {
    QEVector3 pos;
    float size;
};

struct EffectLog {
    std::vector<Splash> splashes;
    int bubbles = 0;
    int bubbleSounds = 0;
    std::vector<QEVector3> sparkles; // velocities
    std::vector<int> colours;
};
EffectLog* gLog = nullptr;

class ZuEffectsWorld : public ZuAirWorld {
protected:
    void SetUp() override {
        ZuAirWorld::SetUp();
        gLog = &log;
        savedBody = gHeroBody;
        savedEffects = gHeroEffects;
        gCharacterServices.SpawnWaterSplash = [](const QEVector3& pos, float size, float) {
            gLog->splashes.push_back({pos, size});
        };
        gHeroBody.BubbleSpawn = [](QEProp*, const QEVector3&, float, float, float, float) { gLog->bubbles++; };
        gHeroBody.BubblePlaySound = [](QEProp*, QEVector3*) { gLog->bubbleSounds++; };
        gHeroEffects.GeneralParticlesSpawn = [](QEProp*, const QEVector3&, const QEVector3& vel, float) {
            gLog->sparkles.push_back(vel);
        };
        gHeroEffects.GeneralParticlesSetColour = [](QEProp*, int preset) { gLog->colours.push_back(preset); };
    }
    void TearDown() override {
        gHeroBody = savedBody;
        gHeroEffects = savedEffects;
        gLog = nullptr;
        pond.reset();
        ZuAirWorld::TearDown();
    }
    // A hero depth below the pond's top, facing -Z, still.
    Zu* InPond(float depth) {
        pond = std::make_unique<Pond>(V(kPondX, -10000.0f, 0), 20000.0f);
        Zu* z = Airborne(V(kPondX, -depth, 0));
        z->velocity = V(0, 0, 0);
        return z;
    }
    const QEWake::Ripple& Newest(Zu* z) const { return z->wake.ripples[z->wake.newest]; }
    static bool Fresh(const QEWake::Ripple& r) { return r.age == 0.0f; }
    // The ripples made since AgeRipples (and not yet expired).
    static int FreshRipples(Zu* z) {
        int n = 0;
        for (const QEWake::Ripple& r : z->wake.ripples) {
            n += r.age < z->wake.maxAge && r.strength > 0.0f;
        }
        return n;
    }
    void AgeRipples(Zu* z) {
        for (QEWake::Ripple& r : z->wake.ripples) {
            r.age = z->wake.maxAge;
            r.strength = 0.0f;
        }
    }

    EffectLog log;
    HeroBodyNeighbour savedBody = {};
    HeroEffectsNeighbour savedEffects = {};
    std::unique_ptr<Pond> pond;
    BodyRecorder particles; // stands for the hero's effect props
};

// ------------------------------------------------------------ footsteps

TEST_F(ZuEffectsWorld, AFootstepInTheShallowsRipplesAndSplashesAndNothingElsewhere) {
    struct Case {
        const char* what;
        float depth;
        bool bNearEdge;
        bool bEffect;
    } cases[] = {
        {"10 deep: a ripple and a splash", 10.0f, false, true},
        {"25 deep: nothing", 25.0f, false, false},
        {"along a drop: nothing", 10.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.splashes.clear();
        Zu* z = InPond(c.depth);
        AgeRipples(z);
        z->bNearEdge = c.bNearEdge;
        z->AddFootEffect(true, true, nullptr);
        ASSERT_EQ(log.splashes.size(), c.bEffect ? 1u : 0u);
        EXPECT_EQ(FreshRipples(z), c.bEffect ? 1 : 0);
        if (c.bEffect) {
            // Outside the move state the strength is 1: the ripple 1.25,
            // the splash clamp(0.05 x 10 x 0.3, 0.08, 0.2) on the surface.
            EXPECT_FLOAT_EQ(Newest(z).strength, 1.25f);
            EXPECT_NEAR(Newest(z).position.y, 0.0f, 0.01f);
            EXPECT_FLOAT_EQ(log.splashes[0].size, 0.15f);
            EXPECT_NEAR(log.splashes[0].pos.y, 0.0f, 0.01f);
        }
    }
}

TEST_F(ZuEffectsWorld, AFootstepOnLandRaisesDustAndTellsTheFloorsProp) {
    Zu* z = Hero(V(3000, 0, 0));
    BodyRecorder floor;
    QECollisionInfo info = {};
    info.prop = &floor;
    z->pCollisionObject->floor.results[0].info = &info;
    z->ColorZuFromGround(1.0f);
    const int dust = gAirEffects.dust;
    z->AddFootEffect(false, true, nullptr);
    EXPECT_EQ(log.splashes.size(), 0u);
    ASSERT_EQ(floor.ids.size(), 1u);
    EXPECT_EQ(floor.ids[0], FootStepMessage::kId);
    EXPECT_GE(gAirEffects.dust, dust) << "the foot particles are the level's (none here)";
}

// ------------------------------------------------------------ entering water

TEST_F(ZuEffectsWorld, TheEntrySplashFollowsTheFallSpeed) {
    struct Case {
        float fall;
        float size; // 0: none
    } cases[] = {{250.0f, 0.0f}, {600.0f, 0.25f}, {1500.0f, 1000.0f / 2400.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fall);
        log.splashes.clear();
        Zu* z = InPond(30.0f);
        z->velocity = V(0, -c.fall, 0);
        QEVector3 above = V(kPondX, -10.0f, 0); // 10 deep at the frame's start
        z->UpdateEffects(&above);
        if (c.size == 0.0f) {
            EXPECT_TRUE(log.splashes.empty());
            continue;
        }
        ASSERT_EQ(log.splashes.size(), 1u);
        EXPECT_FLOAT_EQ(log.splashes[0].size, c.size);
        EXPECT_NEAR(log.splashes[0].pos.y, 0.0f, 0.01f) << "on the surface";
        // Its sound's volume: the integer part of 255 times the size.
        EXPECT_EQ((int)(255.0f * Zu::EntrySplashSize(-c.fall)), c.fall == 600.0f ? 63 : 106);
    }
    // Deep at the frame's start already: no splash however fast.
    log.splashes.clear();
    Zu* z = InPond(60.0f);
    z->velocity = V(0, -1500, 0);
    QEVector3 deep = V(kPondX, -30.0f, 0);
    z->UpdateEffects(&deep);
    EXPECT_TRUE(log.splashes.empty());
}

TEST_F(ZuEffectsWorld, TheHeroStaysWetForTwoSecondsAfterDeepWater) {
    Zu* z = InPond(50.0f);
    QEVector3 at = z->GetPos();
    z->UpdateEffects(&at);
    EXPECT_TRUE(z->bWet);
    pond.reset(); // out of the water
    const float left = gb.gameTime;
    int frames = 0;
    while (z->bWet && frames < 300) {
        gb.gameTime += gUpdateTimeDelta;
        at = z->GetPos();
        z->UpdateEffects(&at);
        frames++;
    }
    EXPECT_NEAR(gb.gameTime - left, 2.0f, 1.5f * gUpdateTimeDelta);
    // Shallow water (35 or less) does not wet the hero.
    Zu* paddler = InPond(30.0f);
    at = paddler->GetPos();
    paddler->UpdateEffects(&at);
    EXPECT_FALSE(paddler->bWet);
}

TEST_F(ZuEffectsWorld, UnderWaterTheBubblesComeInTheSecondHalfOfEachCycle) {
    Zu* z = InPond(300.0f);
    z->SetMedium(Zu::MEDIUM_UNDER_WATER);
    z->pBubblePS = &particles;
    z->bubbleRate = 0; // every chance emits
    z->bubbleCount = 2;
    int framesWith = 0, framesWithout = 0;
    for (int frame = 0; frame < 360; frame++) {
        const int before = log.bubbles;
        QEVector3 at = z->GetPos();
        z->UpdateEffects(&at);
        const bool emitted = log.bubbles > before;
        EXPECT_EQ(emitted, z->bubbleTimer < 1.5f) << "frame " << frame << " timer " << z->bubbleTimer;
        if (emitted) {
            EXPECT_EQ(log.bubbles - before, 2);
        }
        (emitted ? framesWith : framesWithout)++;
    }
    // Two cycles of 3 s: half of each with bubbles.
    EXPECT_NEAR(framesWith, 180, 4);
    EXPECT_NEAR(framesWithout, 180, 4);
    EXPECT_EQ(log.bubbleSounds, framesWith);
}

TEST_F(ZuEffectsWorld, ShallowWaterRipplesAndAWakeFollowsTheWader) {
    // Half a second of wading 40 deep at 600 a second, in the move state
    // (its wake trail) and in another (the surface's odd ripple only);
    // the same swim 200 deep makes neither.
    struct Case {
        float depth;
        int state;
    } cases[] = {{40.0f, Zu::STATE_MOVE}, {40.0f, Zu::STATE_HURT}, {200.0f, Zu::STATE_MOVE}};
    int ripples[3] = {};
    for (int i = 0; i < 3; i++) {
        Zu* z = InPond(cases[i].depth);
        z->stateMachine.Reset(cases[i].state, nullptr);
        AgeRipples(z);
        QEVector3 start = z->GetPos();
        for (int frame = 0; frame < 30; frame++) {
            z->wake.Update(); // as the hero's frame does first
            z->SetPos(z->GetPos() + V(0, 0, -10));
            z->UpdateEffects(&start);
            start = z->GetPos();
        }
        ripples[i] = FreshRipples(z);
    }
    EXPECT_GT(ripples[0], ripples[1]) << "the wake drops ripples along the way";
    EXPECT_GT(ripples[0], 5);
    EXPECT_EQ(ripples[2], 0);
}

// ------------------------------------------------------------ sparkles

TEST_F(ZuEffectsWorld, APieBonusSparklesForHalfASecondAndAWarpLandingForOne) {
    struct Case {
        const char* what;
        bool bPie;
        float seconds;
    } cases[] = {{"pie", true, 0.5f}, {"warp flower", false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.sparkles.clear();
        log.colours.clear();
        Zu* z = Hero(V(3000, 0, 0));
        z->pGeneralParticles = &particles;
        if (c.bPie) {
            z->SetPieBonusCollected();
            EXPECT_EQ(log.colours, std::vector<int>{1});
        } else {
            z->SetWarpFlowerLaunch();
            EXPECT_EQ(log.colours, std::vector<int>{0});
            z->SetWarpFlowerLand();
        }
        int frames = 0;
        for (; frames < 120; frames++) {
            gb.gameTime += gUpdateTimeDelta;
            z->UpdateParticleEffects();
        }
        EXPECT_NEAR((float)log.sparkles.size(), c.seconds * 60.0f, 1.0f);
        EXPECT_FALSE(c.bPie ? z->bPieBonus : z->bWarpFlowerLand);
        ASSERT_FALSE(log.sparkles.empty());
        // Off along the facing at 200 a second.
        const QEVector3 facing = *z->pLocalToWorld->ZAxis3() * -200.0f;
        EXPECT_NEAR((log.sparkles[0] - facing).Magnitude(), 0.0f, 0.01f);
    }
    // Without the particle system nothing is asked of it.
    log.sparkles.clear();
    Zu* bare = Hero(V(3000, 0, 0));
    bare->pGeneralParticles = nullptr;
    bare->SetPieBonusCollected();
    gb.gameTime += gUpdateTimeDelta;
    bare->UpdateParticleEffects();
    EXPECT_TRUE(log.sparkles.empty());
}

// ------------------------------------------------------------ the hands' lights

TEST_F(ZuEffectsWorld, AFireKindLightsTheReadyHandsWithAFlicker) {
    Zu* z = Hero(V(3000, 0, 0));
    HandsReady(z);
    RadizuStoneAbility fire = {};
    RadizuStoneCollection stones = {};
    BoomerangDescriptor kind;
    stones.pBasicAbility = &fire;
    kind.collection = &stones;
    hands[0].pDescriptor = &kind;
    struct Case {
        const char* what;
        u32 stone;
        bool bLights;
    } cases[] = {{"fire", RANG_FIRE | 1, true}, {"no fire, no glow", RANG_ULTRA | 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fire.flags = c.stone;
        stones.CalculateCurrentAbilities();
        GameLight* lights[2] = {};
        z->AddRangLights(lights);
        if (!c.bLights) {
            EXPECT_EQ(lights[0], nullptr);
            EXPECT_EQ(lights[1], nullptr);
            continue;
        }
        const Zu::RefPoints wings[2] = {Zu::REFPT_WING_L, Zu::REFPT_WING_R};
        for (int side = 0; side < 2; side++) {
            ASSERT_NE(lights[side], nullptr) << side;
            EXPECT_FLOAT_EQ(lights[side]->radius, 1000.0f);
            EXPECT_NEAR((lights[side]->GetPos() - z->GetRefPos(wings[side])).Magnitude(), 0.0f, 1e-3f);
            // (1, 0.6, 0.1) times one flicker in [0.8, 1].
            const QEVector4 colour = lights[side]->GetColor();
            EXPECT_GE(colour.x, 0.8f - 1e-5f);
            EXPECT_LE(colour.x, 1.0f);
            EXPECT_NEAR(colour.y, 0.6f * colour.x, 1e-5f);
            EXPECT_NEAR(colour.z, 0.1f * colour.x, 1e-5f);
            GameLightManager::RemoveDynamicLight(lights[side]);
        }
    }
    hands[0].pDescriptor = nullptr;
}

// ------------------------------------------------------------ cloth spheres

TEST_F(ZuEffectsWorld, EachHeroKeepsAndGivesBackItsOwnClothSpheres) {
    // The pool is small: the second hero gets what the first left (none
    // beyond the pool: -1), and freeing it frees only that.
    Zu* first = Hero(V(3000, 0, 0));
    Zu* second = Hero(V(3100, 0, 0));
    ASSERT_TRUE(first->bClothCollisionInit);
    for (int sphere : first->clothSphere) {
        ASSERT_GE(sphere, 0);
        EXPECT_TRUE(QECloth::sweepSpheres[sphere].flags.bAllocated);
        EXPECT_EQ(QECloth::sweepSpheres[sphere].group, 1) << "it ignores the hero's own cloth";
    }
    int given = 0;
    for (int sphere : second->clothSphere) {
        if (sphere >= 0) {
            given++;
            EXPECT_EQ(std::count(std::begin(first->clothSphere), std::end(first->clothSphere), sphere), 0);
        }
    }
    EXPECT_LT(given, Zu::NUM_CLOTH_SPHERES);
    second->EnableClothCollision(false); // a hero short of spheres works with what it has
    second->UpdateClothCollision();
    second->DeinitClothCollision();
    for (int sphere : first->clothSphere) {
        EXPECT_TRUE(QECloth::sweepSpheres[sphere].flags.bAllocated) << "the first hero's stay";
    }
    // Hidden, the hero's spheres rest at the origin, off.
    first->EnableClothCollision(false);
    for (int sphere : first->clothSphere) {
        const SoftSweepSphere& s = QECloth::sweepSpheres[sphere];
        EXPECT_FALSE(s.flags.bActive);
        EXPECT_FLOAT_EQ(s.radius, 40.0f);
        EXPECT_NEAR(s.current.Magnitude(), 0.0f, 1e-6f);
    }
    int held[Zu::NUM_CLOTH_SPHERES];
    std::copy(std::begin(first->clothSphere), std::end(first->clothSphere), held);
    first->DeinitClothCollision();
    for (int i = 0; i < Zu::NUM_CLOTH_SPHERES; i++) {
        EXPECT_FALSE(QECloth::sweepSpheres[held[i]].flags.bAllocated);
        EXPECT_EQ(first->clothSphere[i], -1);
    }
}

// ------------------------------------------------------------ the opal magnet and the fireflies

class CountingPS : public QEParticleSystem {
public:
    QEParticle* CreateParticle() override {
        asked++;
        return QEParticleSystem::CreateParticle();
    }
    int asked = 0;
};

class ZuMagnetWorld : public ::testing::Test {
protected:
    void SetUp() override {
        savedTime = gb.gameTime;
        savedDt = gUpdateTimeDelta;
        gb.gameTime = 100.0f;
        gUpdateTimeDelta = 1.0f / 60.0f;
        QEParticleSystem_InitModule(4096);
        psType.Init();
        ps.pDescriptor = &psType;
        ps.Init();
        QEMessage on = {QEPROP_MSG_UPDATE_ON};
        ps.Message(&on);
        hero.SetIdentity();
        *hero.Translation3() = V(100, 0, 200);
        magnet.Init(&hero);
        magnet.pParticleSystem = &ps;
        magnet.Resolve();
    }
    void TearDown() override {
        ps.Deinit();
        psType.Deinit();
        QEParticleSystem_DeinitModule();
        gb.gameTime = savedTime;
        gUpdateTimeDelta = savedDt;
    }
    int Run(float seconds, float lift = 0.0f) {
        const int before = ps.asked;
        for (float t = 0.0f; t < seconds - 1e-4f; t += gUpdateTimeDelta) {
            gb.gameTime += gUpdateTimeDelta;
            magnet.Update(lift);
        }
        return ps.asked - before;
    }

    float savedTime = 0.0f, savedDt = 0.0f;
    QEBaseParticleSystemDescriptor psType{}; // zeroed: no name to free
    CountingPS ps;
    Matrix hero;
    ZuOpalMagnet magnet;
};

TEST_F(ZuMagnetWorld, TheMagnetStreamsFiftyParticlesASecondForTwentySeconds) {
    EXPECT_FALSE(magnet.IsActive());
    EXPECT_EQ(Run(1.0f), 0) << "nothing before it is picked up";
    magnet.Activate();
    EXPECT_TRUE(magnet.IsActive());
    EXPECT_FLOAT_EQ(magnet.GetCurrentRange(), 500.0f);
    EXPECT_NEAR(Run(1.0f), 50, 1);
    EXPECT_NEAR(Run(18.0f), 900, 2);
    // A second pick-up starts the 20 s again.
    magnet.Activate();
    EXPECT_NEAR(Run(19.0f), 950, 2);
    EXPECT_TRUE(magnet.IsActive());
    Run(1.1f);
    EXPECT_FALSE(magnet.IsActive());
    EXPECT_EQ(Run(1.0f), 0);
}

TEST_F(ZuMagnetWorld, ALongFrameEmitsSeveralFromAShellRoundTheHero) {
    magnet.Activate();
    gUpdateTimeDelta = 0.1f;
    gb.gameTime += gUpdateTimeDelta;
    magnet.Update(30.0f);
    // Due at 0, 0.02, 0.04, 0.06, 0.08 (and 0.1 at the clock's rounding).
    EXPECT_GE(ps.asked, 5);
    EXPECT_LE(ps.asked, 6);
    QEBaseParticleSystem::ParticleRec cursor;
    int seen = 0;
    for (QEParticle* p = ps.GetFirstParticle(&cursor); p; p = ps.GetNextParticle(&cursor)) {
        // Out by d x 175 (|d| 0.2 to 0.95) from the hero raised by 40 and
        // the lift, flowing back at d x 150.
        const QEVector3 velocity = QEParticleSystem::Data(p)->velocity;
        const QEVector3 d = velocity * (-1.0f / 150.0f);
        const QEVector3 expected = V(100, 70, 200) + d * 175.0f;
        EXPECT_NEAR((p->position - expected).Magnitude(), 0.0f, 0.01f);
        EXPECT_GE(d.Magnitude(), 0.2f - 1e-4f);
        EXPECT_LE(d.Magnitude(), 0.95f + 1e-4f);
        EXPECT_FLOAT_EQ(QEParticleSystem::Data(p)->scaleMultiplier, 0.5f);
        seen++;
    }
    EXPECT_EQ(seen, ps.asked);
    // Without a system the timing runs on and nothing is asked.
    magnet.pParticleSystem = nullptr;
    const int asked = ps.asked;
    gb.gameTime += gUpdateTimeDelta;
    magnet.Update(0.0f);
    EXPECT_EQ(ps.asked, asked);
    EXPECT_GT(magnet.nextEmit, magnet.clock);
}

TEST_F(ZuMagnetWorld, DisabledFirefliesDriftToThePointAheadAndParkNearTheHero) {
    ZuFlies flies;
    flies.Init();
    flies.Resolve(&hero); // no "CSZuFly" in the level: nothing shown, the point still moves
    flies.Enable();
    EXPECT_EQ(flies.state, ZuFlies::STATE_FOLLOWING);
    for (int i = 0; i < 120; i++) {
        flies.Update(20.0f);
    }
    // Above the point 50 ahead (the hero faces -Z), lifted by the wave.
    EXPECT_NEAR((flies.fieldPos - V(100, 100, 150)).Magnitude(), 0.0f, 0.5f);
    flies.Disable();
    EXPECT_EQ(flies.state, ZuFlies::STATE_LEAVING);
    int frames = 0;
    while (flies.state == ZuFlies::STATE_LEAVING && frames < 600) {
        flies.Update(20.0f);
        frames++;
    }
    EXPECT_EQ(flies.state, ZuFlies::STATE_PARKED);
    EXPECT_LE((flies.fieldPos - V(100, 0, 200)).Magnitude(), 52.5f);
    for (int i = 0; i < 120; i++) {
        flies.Update(0.0f);
    }
    EXPECT_NEAR((flies.fieldPos - V(100, 0, 150)).Magnitude(), 0.0f, 0.5f);
}

} // namespace
