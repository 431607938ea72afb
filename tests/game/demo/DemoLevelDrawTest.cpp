// The demo level drawn as make run draws it: every chunk carries its tiled
// terrain (the brook also its water sheet in the water-surface group) and
// its demo props, each with its own model; the balls, dropped from above
// their places, fall onto the ground and rest there; and play a few seconds
// in, the level with its scenery (shadows, rain, heat haze, depth of field)
// over the whole screen from its camera, matches the golden picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cmath>

#include <cstring>
#include <string>

#include "DemoLevelRun.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/water/QEOcean.h"
#include "framework/PXPath.h"
#include "framework/physics/PXRigidBody.h"
#include "framework/PXWaterVolume.h"
#include "framework/physics/PXShatter.h"
#include "game/demo/DemoBreakable.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/demo/DemoFountain.h"
#include "game/demo/DemoLevel.h"
#include "game/demo/DemoProp.h"
#include "game/demo/DemoScenery.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"
#include "game/standins/StandIns.h"
#include "support/Golden.h"

namespace {

class DemoLevelDraw : public DemoLevelRun {
protected:
    // The hero's services as the game installs them (the level draws the
    // hero through them).
    void SetUp() override {
        saved = gHeroServices;
        Zu_InstallServices();
        Begin();
    }
    void TearDown() override {
        End();
        gHeroServices = saved;
    }
    HeroServices saved = {};

    static QEDistanceLevelChunk* Chunk(int i) { return (QEDistanceLevelChunk*)DemoLevel_GetChunk(i); }
    // The props of a list with a model and its box: a demo prop's own, or
    // (framework props) their descriptor's model's.
    static int DemoProps(QEProp* head, const char* modelName) {
        int n = 0;
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pModel && !strcmp(p->pModel->GetName(), modelName)) {
                if (Model* shared = p->pDescriptor->pModel) {
                    EXPECT_EQ(p->pBoundingVolume, nullptr);
                    EXPECT_EQ(p->pDescriptor->pBoundingVolume, shared->GetBoundingVolume(-1));
                } else {
                    EXPECT_EQ(p->pBoundingVolume, p->pModel->GetBoundingVolume(-1));
                }
                EXPECT_EQ(p->pLocalToWorld, p->pModel->GetLocalToWorld());
                n++;
            }
        }
        return n;
    }
};

TEST_F(DemoLevelDraw, EveryChunkCarriesItsTerrainAndItsProps) {
    ASSERT_TRUE(RunUntilReady());
    struct Expected {
        int crates, trees, balls, posts, lanterns;
    };
    // The grove's second ball is its glider; its two lock-on targets are
    // balls too. The meadow's two marker posts stand by the hero's start;
    // its sixth crate is the one that throws opals. The grove's two lanterns
    // stand in its fog volume.
    const Expected expected[] = {{6, 2, 2, 2, 0}, {2, 8, 4, 0, 2}, {3, 2, 3, 0, 0}};
    // The start chunks, then the brook streamed in with the meadow current:
    // it takes the grove's slot, the least recently used one not current.
    QELevelChunk* groveSlot = Chunk(1);
    for (int i = 0; gDemoLevelChunks[i]; i++) {
        SCOPED_TRACE(gDemoLevelChunks[i]);
        if (i == 2) {
            ASSERT_EQ(Chunk(2), nullptr);
            ASSERT_TRUE(StreamIn("brook"));
            EXPECT_EQ(Chunk(2), groveSlot);
            EXPECT_EQ(Chunk(1), nullptr) << "the grove went out";
            EXPECT_NE(Chunk(0), nullptr) << "the meadow stays";
        }
        QEDistanceLevelChunk* c = Chunk(i);
        ASSERT_NE(c, nullptr);
        TerrainModel* ground = c->FindTerrain((std::string(gDemoLevelChunks[i]) + "_ground").c_str());
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(c->GetTerrainGroupHead(0)->pNext, ground) << "the solid ground group";
        EXPECT_EQ(ground->leafCount, 16) << "a tree over its 4 x 4 tiles";
        EXPECT_TRUE(ground->IsDone());
        EXPECT_EQ(DemoProps(c->GetStaticHead(), "LevelCrate"), expected[i].crates);
        EXPECT_EQ(DemoProps(c->GetStaticHead(), "LevelTree"), expected[i].trees);
        EXPECT_EQ(DemoProps(c->GetDynamicHead(), "LevelBall"), expected[i].balls);
        EXPECT_EQ(DemoProps(c->GetStaticHead(), "MarkerPostRed") + DemoProps(c->GetStaticHead(), "MarkerPostBlue"),
                  expected[i].posts);
        EXPECT_EQ(DemoProps(c->GetStaticHead(), "DemoTorch"), expected[i].lanterns);
        EXPECT_EQ(c->staticTree.leafCount,
                  expected[i].crates + expected[i].trees + expected[i].posts + expected[i].lanterns);
        EXPECT_EQ(c->GetTerrainGroupHead(3)->pNext, c->GetTerrainGroupHead(3)) << "no overlay water sheet";
        if (i == 2) {
            ASSERT_TRUE(c->pWater);
            EXPECT_STREQ(c->pWater->pModel->GetName(), "brook_water");
            ASSERT_EQ(c->pWater->numTypes, 1);
            EXPECT_STREQ(c->pWater->pTypes[0].typeName, "brookwater");
            ASSERT_TRUE(c->pWater->pOcean);
            EXPECT_TRUE(c->pWater->pOcean->pSkyMat);
            EXPECT_EQ(QEOcean::FindOcean(QEVector(6200, 0, -200)), c->pWater->pOcean);
        } else {
            EXPECT_FALSE(c->pWater) << "only the brook has water";
        }
    }
}

TEST_F(DemoLevelDraw, BallsDroppedFromAboveFallOntoTheGroundAndRest) {
    ASSERT_TRUE(RunUntilReady());
    struct Ball {
        DemoProp* prop;
        float ground, previous, lowest;
        int landedAt;
        float dropY, fellBy10; // the fall over the first ten frames
    };
    Ball balls[8];
    int n = 0;
    for (int i = 0; gDemoLevelChunks[i]; i++) {
        if (!Chunk(i)) {
            continue; // the brook waits for a slot
        }
        QEProp* head = Chunk(i)->GetDynamicHead();
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor->name && !strcmp(p->pDescriptor->name, "prop_ball") && n < 8) {
                DemoProp* ball = (DemoProp*)p;
                ASSERT_TRUE(ball->bMoving) << "a mover over the chunk's collision";
                // The ground under its place, and the ball back at its drop point.
                const QEVector3 drop = ball->movement.startPosition.ToVector3();
                QECollisionResult g;
                ASSERT_TRUE(QECollision_GetGroundPoint(drop, DemoProp::kDropHeight + 400.0f, &g, 0, 0, nullptr,
                                                       QECOLLISION_MODE_GROUND));
                EXPECT_NEAR(drop.y - g.pos.y, DemoProp::kDropHeight, 50.0f) << "dropped from above its place";
                ball->Reset();
                EXPECT_NEAR(ball->GetPos().y, drop.y, 1e-2f);
                balls[n++] = {ball, g.pos.y, ball->GetPos().y, ball->GetPos().y, -1, drop.y, 0.0f};
            }
        }
    }
    ASSERT_EQ(n, 3) << "two in the meadow, one in the grove (its glider is no ball)";
    // 400 units at the game's 980 units/s/s take 0.9 s; three seconds of the
    // virtual clock.
    for (int frame = 0; frame < 90; frame++) {
        Frame();
        for (int i = 0; i < n; i++) {
            Ball& b = balls[i];
            const float y = b.prop->GetPos().y;
            ASSERT_TRUE(std::isfinite(y)) << i;
            EXPECT_LE(y, b.previous + 1e-2f) << "ball " << i << " never rises, frame " << frame;
            b.lowest = y < b.lowest ? y : b.lowest;
            if (b.landedAt < 0 && y < b.ground + 20.0f) {
                b.landedAt = frame;
            }
            if (frame == 9) {
                b.fellBy10 = b.dropY - y;
            }
            b.previous = y;
        }
    }
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        const Ball& b = balls[i];
        // Gravity 980: ten steps of 1/30 s fall 0.5 g dt^2 n (n - 1) = 49
        // units as the mover integrates (a step's speed moves it the next
        // step); -1200 would give 60.
        EXPECT_NEAR(b.fellBy10, 49.0f, 2.0f);
        EXPECT_GE(b.landedAt, 24) << "400 units at 980 take 27 frames";
        EXPECT_LE(b.landedAt, 30);
        EXPECT_NEAR(b.previous, b.ground, 10.0f) << "resting on the ground";
        EXPECT_GE(b.lowest, b.ground - 2.0f) << "never through it";
        EXPECT_TRUE(b.prop->movement.contactFlags & MovementObject::CONTACT_FLOOR);
    }
    // At rest: another second moves no ball.
    for (int frame = 0; frame < 30; frame++) {
        Frame();
    }
    for (int i = 0; i < n; i++) {
        EXPECT_NEAR(balls[i].prop->GetPos().y, balls[i].previous, 0.1f) << i;
        EXPECT_NEAR(balls[i].prop->restHeight, balls[i].ground, 0.1f) << i << ": its shadow's ground";
    }
}

TEST_F(DemoLevelDraw, TheMeadowsFountainSpraysDropsThatBounceAndFade) {
    ASSERT_TRUE(RunUntilReady());
    DemoFountain* fountain = nullptr;
    QEProp* head = Chunk(0)->GetDynamicHead();
    for (QEProp* p = head->pNext; p != head; p = p->pNext) {
        if (!strcmp(p->pDescriptor->name, "prop_fountain")) {
            fountain = (DemoFountain*)p;
        }
    }
    ASSERT_NE(fountain, nullptr);
    // Its system, made by name from the data while the chunk loaded.
    QEParticleSystem* drops = fountain->GetSystem();
    ASSERT_NE(drops, nullptr);
    EXPECT_STREQ(drops->pDescriptor->name, "FountainPS");
    EXPECT_FLOAT_EQ(drops->halfWidth, 5.0f);
    EXPECT_FLOAT_EQ(drops->maxParticleAge, 2.4f);
    EXPECT_EQ(drops->envelopeRows, 3);
    for (int frame = 0; frame < 75; frame++) {
        Frame();
    }
    EXPECT_TRUE(drops->bActive) << "started as its chunk updates it";
    EXPECT_GT(drops->particleCount, 100);
    int bounced = 0, fading = 0;
    QEBaseParticleSystem::ParticleRec c;
    for (QEParticle* p = drops->GetFirstParticle(&c); p; p = drops->GetNextParticle(&c)) {
        const QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
        const f32 age = drops->systemTime - d->birthTime;
        EXPECT_GE(p->position.y, 0.0f) << "never below the ground it stands on";
        bounced += age > 1.3f && d->velocity.y > 0.0f; // past the top of its arc, rising again
        fading += p->colour.w < 0.9f;
    }
    EXPECT_GT(bounced, 0);
    EXPECT_GT(fading, 0);
    // Leaving the updated props stops it and frees its drops.
    drops->SimpleMessage(QEPROP_MSG_UPDATE_OFF);
    EXPECT_EQ(drops->particleCount, 0);
}

TEST_F(DemoLevelDraw, TheMeadowsCrateBreaksEveryFourSecondsAndStandsWholeAgain) {
    ASSERT_TRUE(RunUntilReady());
    int flying = 0;
    for (int frame = 0; frame < 30 * 10; frame++) {
        Frame();
        flying += PXShatter_GetLiveCount();
    }
    EXPECT_GE(DemoBreakable_GetBreakCount(), 2);
    EXPECT_LE(DemoBreakable_GetBreakCount(), 3);
    // 2.5 s of flight in every 4 s: between a half and three quarters of the frames.
    EXPECT_GT(flying, 30 * 10 / 2 - 30);
    EXPECT_LT(flying, 30 * 10 * 3 / 4 + 30);
}

TEST_F(DemoLevelDraw, TheDroppedBoxTumblesAndSettlesOnTheMeadow) {
    ASSERT_TRUE(RunUntilReady());
    float since = 0.0f;
    float lowest = 1e9f;
    for (int frame = 0; frame < 30 * 7; frame++) {
        Frame();
        if (const PXRigidBody* box = DemoBreakable_GetBox(&since)) {
            lowest = box->pos.y < lowest ? box->pos.y : lowest;
        }
    }
    const PXRigidBody* box = DemoBreakable_GetBox(&since);
    ASSERT_NE(box, nullptr);
    ASSERT_GT(since, 5.0f) << "one drop, not yet dropped again";
    ASSERT_TRUE(std::isfinite(box->pos.y) && std::isfinite(box->angVel.y));
    QECollisionResult ground;
    ASSERT_TRUE(QECollision_GetGroundPoint(QEVector(box->pos.x, 5000, box->pos.z), 10000, &ground, 0, 0, nullptr,
                                           QECOLLISION_MODE_GROUND));
    EXPECT_EQ(box->gravity, 980.0f) << "the game's gravity";
    // At rest on a face or an edge of its box of 100 units, on the ground.
    EXPECT_LT(box->vel.MagSquared(), 50.0f * 50.0f);
    EXPECT_LT(box->angVel.MagSquared(), 0.25f);
    EXPECT_GT(box->pos.y - ground.pos.y, 40.0f);
    EXPECT_LT(box->pos.y - ground.pos.y, 80.0f);
    EXPECT_LT(lowest, ground.pos.y + 80.0f) << "it fell";
}

TEST_F(DemoLevelDraw, PathsAndWater) {
    ASSERT_TRUE(RunUntilReady());
    PXSplinePathSegment* grove = (PXSplinePathSegment*)PXPathManager::GetPathList(1);
    ASSERT_NE(grove, nullptr);
    EXPECT_EQ(grove->pointSize, 32);
    EXPECT_TRUE(grove->bLooped);

    // The brook streamed in beside the meadow (the grove goes out): the
    // meadow's path (single lines) and the brook's (one block) meet once.
    EXPECT_FALSE(PXWaterVolume::IsWithin(QEVector(3000.0f, -100.0f, -800.0f), nullptr, nullptr))
        << "no water before the brook is in";
    ASSERT_TRUE(StreamIn("brook"));
    PXPathSegment* meadow = PXPathManager::GetPathList(0);
    ASSERT_NE(meadow, nullptr);
    PXPathSegment* brook = meadow->pNext;
    ASSERT_NE(brook, nullptr);
    EXPECT_EQ(brook->pNext, nullptr);
    EXPECT_EQ(meadow->GetNumPoints(), 3);
    EXPECT_EQ(brook->GetNumPoints(), 3);
    EXPECT_EQ(meadow->endNode.GetNext(), &brook->startNode) << "the junction";
    EXPECT_EQ(meadow->startNode.numBranches + brook->endNode.numBranches, 0) << "the far ends meet nothing";
    PXPathIterator it = PXPathManager::Begin(0);
    it.bBiDirectional = false;
    it.bBounce = false;
    int steps = 0;
    while (it.Next()) {
        steps++;
    }
    EXPECT_EQ(it.GetCurrentSegment(), brook) << "walked across the junction to the end";
    EXPECT_EQ(steps, 4);
    float surface = 0.0f;
    EXPECT_TRUE(PXWaterVolume::IsWithin(QEVector(3000.0f, -100.0f, -800.0f), &surface, nullptr));
    EXPECT_FLOAT_EQ(surface, -50.0f);
    EXPECT_FALSE(PXWaterVolume::IsWithin(QEVector(0.0f, -100.0f, -800.0f), nullptr, nullptr)) << "no water in the grove";
}

// The global chunk's scenery sets the level's shadows and depth of field
// as it comes in, steps once a frame in play, draws after the level's
// layers, and takes its effects with it when the level ends.
TEST_F(DemoLevelDraw, TheSceneryRunsWithTheLevelAndTakesItsEffectsWithIt) {
    ASSERT_TRUE(RunUntilReady());
    Frame();
    QEProp* scenery = gQE.FindProp("DemoScenery");
    ASSERT_NE(scenery, nullptr);
    EXPECT_TRUE(scenery->flags & QEPROP_DRAW_VERY_LAST);
    EXPECT_TRUE(Level::bShadows);
    float planes[4];
    Level::DOFGetPlanes(&planes[0], &planes[1], &planes[2], &planes[3]);
    EXPECT_EQ(planes[0], 50.0f);
    EXPECT_EQ(planes[1], 100.0f);
    EXPECT_EQ(planes[2], 3500.0f);
    EXPECT_EQ(planes[3], 7000.0f);
    const unsigned before = DemoScenery_GetFrame();
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(DemoScenery_GetFrame() - before, 5u);

    DemoGame_StopLevel();
    EXPECT_FALSE(Level::bShadows);
    Level::DOFGetPlanes(&planes[0], &planes[1], &planes[2], &planes[3]);
    EXPECT_EQ(planes[0] + planes[1] + planes[2] + planes[3], 0.0f);
    EXPECT_EQ(DemoScenery_GetFrame(), 0u) << "no scenery left";
}

// The sky chunk's dome: chosen once the level's chunk is current, its sun
// point high over the level, and drawn first in play, following the
// camera: the top of the picture is sky, deeper blue than the fog colour
// the level's far end fades into.
TEST_F(DemoLevelDraw, PlayShowsTheLevelUnderItsSkyDome) {
    ASSERT_TRUE(RunUntilReady());
    Frame();
    Model* dome = Level::GetEnvDome();
    ASSERT_NE(dome, nullptr);
    EXPECT_STREQ(dome->GetName(), "SkyDome");
    EXPECT_GT(Level::sunPos.y, 7000.0f) << "high above the level";
    Frame(true);
    // camLock all: the dome stands where the camera is.
    const QEVector3 at = *dome->GetLocalToWorld()->Translation3(), eye = DemoLevel_GetCameraEye();
    EXPECT_FLOAT_EQ(at.x, eye.x);
    EXPECT_FLOAT_EQ(at.y, eye.y);
    EXPECT_FLOAT_EQ(at.z, eye.z);
    // Colours of eight rows, each row's median (the rain streaks that cross
    // them, drawn from the level's random numbers, are left out), averaged:
    // the top of the picture, and lower down, nearer the horizon.
    const auto mean = [](int top, double rgb[3]) {
        rgb[0] = rgb[1] = rgb[2] = 0.0;
        for (int y = top; y < top + 8; y++) {
            std::vector<int> channel[3];
            for (int x = 0; x < 512; x++) {
                u32 c = 0;
                GXPeekARGB((u16)x, (u16)y, &c);
                for (int k = 0; k < 3; k++) {
                    channel[k].push_back((int)((c >> (16 - 8 * k)) & 0xFF));
                }
            }
            for (int k = 0; k < 3; k++) {
                std::nth_element(channel[k].begin(), channel[k].begin() + 256, channel[k].end());
                rgb[k] += channel[k][256] / 8.0;
            }
        }
    };
    double top[3], lower[3];
    mean(0, top);
    mean(56, lower);
    SCOPED_TRACE(testing::Message() << "top " << top[0] << " " << top[1] << " " << top[2] << ", lower " << lower[0]
                                    << " " << lower[1] << " " << lower[2]);
    EXPECT_GT(top[2], 150.0) << "sky, not the black the frame starts with";
    EXPECT_GT(top[2], top[0] + 40.0);
    EXPECT_GT(top[2], top[1] + 20.0);
    // Not one colour (as a dome wholly in the fog colour would be): the
    // blue deepens upwards.
    EXPECT_LT(top[0], lower[0] - 4.0);
}

TEST_F(DemoLevelDraw, PlayFillsTheScreenAndMatchesItsGoldenPicture) {
    ASSERT_TRUE(RunUntilReady());
    // The last 0.6 s are drawn: a light box's tint fades in over the draws
    // of half a second, as make run shows it.
    while (seconds < 5.0f) {
        Frame(seconds >= 4.4f);
    }
    Frame(true);
    // The level through the hero's camera over the whole screen, not in a
    // band across its middle: it reaches above and below where the band's
    // rows (139 to 286) were.
    EXPECT_GT(DemoPicture_LitPixels(0, 130), 512 * 10);
    EXPECT_GT(DemoPicture_LitPixels(296, 448), 512 * 20);
    Golden_ExpectEfbPicture("demo_level.png");
}

} // namespace
