// The forge north of the meadow, streamed in as the game streams it: its
// spawn point, the spark box over the machine, the squibs round the hero,
// the strike its caller drops on the hero as it comes in, and the burning
// blobs the liquid emitter throws across the way in; and the meadow's heat
// haze, a placed HeatWave.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/demo/DemoForge.h"
#include "game/demo/DemoMissileLauncher.h"
#include "game/effects/areas/AreaEffect.h"
#include "game/effects/impacts/HeatWave.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/effects/base/SpawnEffects.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/props/mission/CheckPoint.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/ZeveviMissile.h"
#include "support/Golden.h"

namespace {

const float kNorth = 3.14159265f; // a yaw facing +Z

class DemoForgeRun : public DemoHeroRun {
protected:
    bool StartWithTheForge() { return RunUntilReady() && StreamIn("forge"); }
    static QEProp* One(const char* descriptor) {
        std::vector<QEProp*> props = DemoChunkProps("forge", descriptor);
        return props.size() == 1 ? props[0] : nullptr;
    }
};

// Walking north toward the gap in the meadow's northern bounds, the
// meadow's northern trigger streams the forge into the grove's slot and
// makes it current before the hero is through; on the way back south the
// meadow's southern one makes the meadow current again.
TEST_F(DemoForgeRun, WalkingNorthThroughTheMeadowsGapStreamsTheForgeIn) {
    ASSERT_TRUE(RunUntilReady());
    ChunkManager* manager = gb.pChunkManager;
    ASSERT_NE(manager, nullptr);
    QELevelChunk* groveSlot = Level::GetChunkByName("grove")->GetLevelChunk();
    ASSERT_NE(groveSlot, nullptr);
    TeleportHero(QEVector(-3300.0f, 100.0f, 600.0f), kNorth, 5);
    pad.leftStickY = 1.0f;
    std::string seen = manager->GetCurrentChunk()->name;
    for (int frame = 0; frame < 90; frame++) {
        Frame();
        const std::string now = manager->GetCurrentChunk()->name;
        if (now != seen.substr(seen.rfind(' ') + 1)) {
            seen += " " + now;
        }
    }
    pad.leftStickY = 0.0f;
    EXPECT_EQ(seen, "meadow forge");
    EXPECT_GT(DemoZu()->GetPos().z, 1900.0f) << "through the gap";
    EXPECT_EQ(Level::GetChunkByName("forge")->GetLevelChunk(), groveSlot) << "the least recently used slot";
    TeleportHero(QEVector(-3300.0f, 100.0f, 1300.0f), 0.0f, 5); // facing south
    pad.leftStickY = 1.0f;
    for (int frame = 0; frame < 60; frame++) {
        Frame();
    }
    pad.leftStickY = 0.0f;
    EXPECT_STREQ(manager->GetCurrentChunk()->name, "meadow");
}

TEST_F(DemoForgeRun, TheForgesSpawnPointSparksSquibsStrikeAndBlobs) {
    ASSERT_TRUE(StartWithTheForge());
    // A place, not a drawn prop: found by its id.
    CheckPoint* spawn = (CheckPoint*)QESceneManager::PropResolver_Resolve(90);
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(spawn->pDescriptor, nullptr);
    EXPECT_STREQ(spawn->pDescriptor->name, "CheckPoint");
    EXPECT_TRUE(spawn->bLevelSpawn);
    EXPECT_NE(CheckPoint::pCurrentCheckPoint, spawn) << "the level's start stays the meadow's";
    EXPECT_GT(spawn->GetCameraDir().z, 0.9f) << "looking north into the forge";

    SpawnEffectBox* sparks = (SpawnEffectBox*)One("prop_sparkspawner");
    SpawnSquibEffect* squibs = (SpawnSquibEffect*)One("prop_squibs");
    SatelliteStrike* strike = (SatelliteStrike*)One("ForgeStrike");
    DemoStrikeCaller* caller = (DemoStrikeCaller*)One("prop_strikecaller");
    LiquidFX* liquid = (LiquidFX*)One("LiquidFire");
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(squibs, nullptr);
    ASSERT_NE(strike, nullptr);
    ASSERT_NE(caller, nullptr);
    ASSERT_NE(liquid, nullptr);
    ASSERT_EQ(sparks->createCount, 3);
    ASSERT_EQ(squibs->createCount, 4);
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(sparks->ppEffects[i], nullptr) << "the spark bursts, made by name";
    }
    for (int i = 0; i < 4; i++) {
        ASSERT_NE(squibs->ppEffects[i], nullptr) << "the squibs' puffs, made by name";
    }
    EXPECT_NE(liquid->pParticles, nullptr) << "its flames";

    // The hero walks in through the gap: the caller, 2000 away, waits.
    TeleportHero(QEVector(-3300.0f, 100.0f, 1650.0f), kNorth, 3);
    EXPECT_EQ(caller->strikes, 0);
    EXPECT_EQ(strike->state, SatelliteStrike::SS_IDLE);
    // Just inside its range, among the emitter's landing blobs.
    TeleportHero(QEVector(-3100.0f, 100.0f, 2900.0f), kNorth, 1);
    EXPECT_EQ(caller->strikes, 1) << "at once on the way in";
    EXPECT_NE(strike->state, SatelliteStrike::SS_IDLE);
    const QEVector3 aim = strike->target;
    EXPECT_NEAR(aim.x, -3100.0f, 30.0f);
    EXPECT_NEAR(aim.z, 2900.0f, 30.0f);

    int sparkFires = 0, landed = 0, mostBlobs = 0;
    bool bLit = false, bWave = false;
    int lastNext = sparks->next;
    for (int frame = 0; frame < 90; frame++) {
        Frame();
        sparkFires += sparks->next != lastNext ? 1 : 0;
        lastNext = sparks->next;
        bLit |= strike->state == SatelliteStrike::SS_LIT;
        bWave |= strike->pShockWave && strike->pShockWave->slots[0].bActive;
        mostBlobs = std::max(mostBlobs, liquid->BlobCount());
        for (LFX_Blob* b = liquid->blobs.firstUsed; b < liquid->blobs.end; b++) {
            landed += b->bLanded ? 1 : 0;
        }
    }
    EXPECT_TRUE(bLit) << "the beam fell and stays lit";
    EXPECT_TRUE(bWave) << "its dust ring";
    EXPECT_EQ(caller->strikes, 1) << "the next one 10 s on";
    EXPECT_GE(sparkFires, 3) << "a burst every 0.3 to 0.7 s";
    for (int i = 0; i < 3; i++) {
        const QEVector3 p = sparks->ppEffects[i]->GetPos();
        EXPECT_LE(fabsf(p.x + 3800.0f), 180.0f) << "inside the box over the machine";
        EXPECT_LE(fabsf(p.y - 160.0f), 40.0f);
        EXPECT_LE(fabsf(p.z - 3000.0f), 130.0f);
    }
    EXPECT_GT(mostBlobs, 20) << "1.5 s of blobs at 30 a second";
    EXPECT_LE(mostBlobs, 55);
    EXPECT_GT(landed, 0) << "they land and spread";
}

// The squibs fire round the hero in their active phases only, each on the
// ground between 150 and 500 from it (the first of a three) or close by
// the one before.
TEST_F(DemoForgeRun, SquibsLandOnTheGroundRoundTheHero) {
    ASSERT_TRUE(StartWithTheForge());
    SpawnSquibEffect* squibs = (SpawnSquibEffect*)One("prop_squibs");
    ASSERT_NE(squibs, nullptr);
    const QEVector3 at = QEVector(-3200.0f, 100.0f, 3300.0f);
    TeleportHero(at, kNorth, 10);
    const QEVector3 hero = DemoZu()->GetPos();
    int fires = 0;
    int lastNext = squibs->next;
    for (int frame = 0; frame < 360 && fires < 6; frame++) {
        Frame();
        if (squibs->next == lastNext) {
            continue;
        }
        fires++;
        lastNext = squibs->next;
        const QEVector3 p = squibs->lastSquib;
        const float d = sqrtf((p.x - hero.x) * (p.x - hero.x) + (p.z - hero.z) * (p.z - hero.z));
        EXPECT_LE(d, 500.0f + 2.0f * 60.0f);
        EXPECT_NEAR(p.y, hero.y, 60.0f) << "at the hero's floor height";
    }
    EXPECT_GE(fires, 3) << "12 s hold at least one active phase";
}

// The meadow's heat haze is a prop of its own in the meadow, not the
// scenery's: at its place, shown, and drawn last.
TEST_F(DemoForgeRun, TheMeadowsHeatHazeIsAPlacedHeatWave) {
    ASSERT_TRUE(RunUntilReady());
    std::vector<QEProp*> waves = DemoChunkProps("meadow", "HeatWave");
    ASSERT_EQ(waves.size(), 1u);
    HeatWave* haze = (HeatWave*)waves[0];
    EXPECT_NEAR(haze->GetPos().x, -2600.0f, 1e-3f);
    EXPECT_NEAR(haze->GetPos().y, 300.0f, 1e-3f);
    EXPECT_NEAR(haze->GetPos().z, -300.0f, 1e-3f);
    EXPECT_TRUE(haze->flags & QEPROP_DRAW_VERY_LAST);
    EXPECT_FLOAT_EQ(haze->alpha, 1.0f);
    EXPECT_FLOAT_EQ(haze->GetDescriptor()->radius, 350.0f);
}

// As the player sees it, walked in through the gap: the machine with
// sparks bursting over it on the left, the emitter on the rise to the
// right throwing its burning blobs across the way ahead, where they land,
// spread and burn.
TEST_F(DemoForgeRun, PictureOfTheForgesSparksAndBurningBlobs) {
    ASSERT_TRUE(StartWithTheForge());
    TeleportHero(QEVector(-3250.0f, 100.0f, 2150.0f), kNorth, 75);
    Frame(true);
    Golden_ExpectEfbPicture("demo_forge.png");
}

// The level's rings, as a fire or an ice strike spreads them: from the
// global chunk's pools of two, the fire ring on its one animation (spread
// over 1.4 s, then back to the pool), the ice disc growing with its radius.
// The picture: a fire ring half spread on the rise ahead of the hero,
// the emitter's blobs burning beyond.
TEST_F(DemoForgeRun, TheLevelsRingsSpreadFromTheirPoolsAndAFireRingShows) {
    ASSERT_TRUE(StartWithTheForge());
    ASSERT_NE(gb.pLavaRingDesc, nullptr);
    ASSERT_NE(gb.pIceRingDesc, nullptr);
    TeleportHero(QEVector(-2356.0f, 250.0f, 2750.0f), kNorth, 20);
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    // On the flat top of the rise ahead of the hero, where a strike would
    // have hit.
    const QEVector3 ahead = QEVector(-2356.0f, 0.0f, 3142.0f);
    QECollisionResult hit;
    hit.Init();
    ASSERT_TRUE(QECollision_RayCollide(ahead + QEVector(0.0f, 500.0f, 0.0f), ahead - QEVector(0.0f, 1000.0f, 0.0f),
                                       &hit, QECOLLISION_MODE_ALL, 0));
    const QEVector3 at = hit.pos;
    LavaRingEffect* fire = (LavaRingEffect*)((LavaRingEffectDescriptor*)gb.pLavaRingDesc)->Spawn(at, up, 150.0f, 600.0f, nullptr);
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(fire->animScript, nullptr) << "its script's spread";
    EXPECT_NE(((LavaRingEffectDescriptor*)gb.pLavaRingDesc)->Spawn(at, up, 150.0f, 600.0f, nullptr), nullptr);
    EXPECT_EQ(((LavaRingEffectDescriptor*)gb.pLavaRingDesc)->Spawn(at, up, 150.0f, 600.0f, nullptr), nullptr)
        << "a pool of two";
    IceRingEffect* ice = (IceRingEffect*)((IceRingEffectDescriptor*)gb.pIceRingDesc)
                             ->Spawn(at + QEVector(600.0f, 0.0f, 0.0f), up, 150.0f, 600.0f, nullptr, nullptr);
    ASSERT_NE(ice, nullptr);
    ASSERT_NE(ice->pModel, nullptr) << "its disc";
    for (int i = 0; i < 15; i++) {
        Frame();
    }
    EXPECT_NE(fire->GetState(), AreaEffect::STATE_IDLE) << "half a second in";
    EXPECT_GT(ice->radius, 100.0f);
    Frame(true);
    Golden_ExpectEfbPicture("demo_lava_ring.png");
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    EXPECT_EQ(fire->GetState(), AreaEffect::STATE_IDLE) << "ended with its 1.4-s spread";
    EXPECT_NE(((LavaRingEffectDescriptor*)gb.pLavaRingDesc)->Spawn(at, up, 150.0f, 600.0f, nullptr), nullptr)
        << "back in its pool";
}

// The laser across the way in: its end sweeps its path under the floor, so
// the beam always ends on the ground, where it leaves marks and throws
// sparks.
TEST_F(DemoForgeRun, TheLaserSweepsTheFloorLeavingMarks) {
    ASSERT_TRUE(StartWithTheForge());
    // A global prop (a beam has no box to be culled by): found by its id.
    GenericLaser* laser = (GenericLaser*)QESceneManager::PropResolver_Resolve(93);
    ASSERT_NE(laser, nullptr);
    ASSERT_NE(laser->pDescriptor, nullptr);
    EXPECT_STREQ(laser->pDescriptor->name, "ForgeLaser");
    ASSERT_NE(laser->pMarks, nullptr) << "its marks, made by name";
    ASSERT_NE(laser->pSparks, nullptr);
    TeleportHero(QEVector(-3250.0f, 100.0f, 2000.0f), kNorth, 5);
    float minX = 0.0f, maxX = -10000.0f;
    int hits = 0;
    for (int frame = 0; frame < 60; frame++) {
        Frame();
        hits += laser->bHit ? 1 : 0;
        minX = std::min(minX, laser->impactPoint.x);
        maxX = std::max(maxX, laser->impactPoint.x);
        EXPECT_LT(fabsf(laser->impactPoint.y), 200.0f) << "on the ground";
    }
    EXPECT_EQ(hits, 60) << "every frame it ends on the floor";
    EXPECT_GT(maxX - minX, 300.0f) << "it sweeps across the way";
    EXPECT_GT(laser->pMarks->marks.count, 1) << "marks along the sweep";
}

// In the forge's north-west corner the launcher fires a salvo of three
// that turn onto the hero and explode on it or the ground nearby.
TEST_F(DemoForgeRun, ASalvoOfThreeMissilesTurnsOntoTheHero) {
    ASSERT_TRUE(StartWithTheForge());
    std::vector<QEProp*> pool = DemoChunkProps("forge", "ForgeMissile");
    ASSERT_EQ(pool.size(), 6u);
    DemoMissileLauncher* launcher = (DemoMissileLauncher*)One("prop_missilelauncher");
    ASSERT_NE(launcher, nullptr);
    TeleportHero(QEVector(-3300.0f, 100.0f, 3800.0f), kNorth, 3);
    int flying = 0, most = 0, exploded = 0;
    float closest = 1e9f;
    for (int frame = 0; frame < 150; frame++) {
        Frame();
        flying = 0;
        for (QEProp* p : pool) {
            ZeveviMissile* m = (ZeveviMissile*)p;
            if (m->GetState() == ZEVEVI_FLYING) {
                flying++;
                const QEVector3 d = m->position - DemoZu()->GetPos();
                closest = std::min(closest, sqrtf(d.Dot(d)));
            }
            exploded += m->GetState() == ZEVEVI_FINISHING ? 1 : 0;
        }
        most = std::max(most, flying);
    }
    EXPECT_EQ(most, 3) << "a salvo of three";
    EXPECT_LT(closest, 300.0f) << "they turn onto the hero, from 600 off";
    EXPECT_GT(exploded, 0) << "and explode, their trails fading";
}

// As the player sees it coming in through the gap: the beam coming down
// from its muzzle up on the left to the floor ahead, sparks flying and the
// glow where it meets the ground.
TEST_F(DemoForgeRun, PictureOfTheLaserAndItsMarks) {
    ASSERT_TRUE(StartWithTheForge());
    TeleportHero(QEVector(-3120.0f, 100.0f, 1900.0f), kNorth, 40);
    Frame(true);
    Golden_ExpectEfbPicture("demo_forge_laser.png");
}

} // namespace
