// The level's sky dome (which one, where it goes with the camera, its sun
// point and the lens flare) and the terrain overlays' own fog, on real
// models.
#include "game/flow/level/Level.h"

#include <gtest/gtest.h>

#include "engine/render/material/Material.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/View.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/LevelInfo.h"

namespace {

class UnderWaterCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    bool IsUnderwater() override { return bUnder; }
    bool bUnder = false;
};

// Filled in by the LensFlareEnable hook that SetUp installs. The count tells a call that switches
// the flare off from no call at all. It outlives a test, so a case sets it to zero before it
// counts.
int gFlareEnables = 0;
bool gbFlareOn = false;
int gFlare = 0; // the lens flare as the effect area would hand it out

// Links the globals into the chain that leads to a dome: gb, the chunk manager, the current chunk,
// its level, the environment chunk, its models. Tests change one link or flag and call the static
// Level functions, which take no level or camera argument.
class LevelDomeTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // Two box models that differ in the "r_sun" point alone: "Sky" has it, "Plain" does not.
        MdlModel sky = BoxModel({"sky"}, {{0}});
        MdlRefPoint sun;
        sun.name = "r_sun";
        sun.origin[0] = 1.0f;
        sun.origin[1] = 50.0f;
        sky.refPoints.push_back(sun);
        AddModel("Sky", sky);
        AddModel("Plain", BoxModel({"sky"}, {{0}}));
        Begin();
        dome = Model::Create("Sky");
        waterDome = Model::Create("Plain");
        ASSERT_NE(dome, nullptr);
        ASSERT_NE(waterDome, nullptr);
        // The current chunk's level has an environment chunk with both domes.
        level.pEnvChunk = &env;
        current.pLevel = &level;
        env.pEnvDomeModel = dome;
        env.pEnvDomeWaterModel = waterDome;
        manager.pCurrentChunk = &current;
        gb.pChunkManager = &manager;
        gb.pView = &view;
        camera.cameraMatrix.SetIdentity();
        *camera.cameraMatrix.Translation3() = QEVector(10, 20, 30);
        gb.pCamera = &camera;
        // The whole table is copied before one entry is replaced, so TearDown can put it back for
        // later tests.
        savedEffects = gEffectServices;
        // The hook captures nothing, hence its results go to file-level variables.
        gEffectServices.LensFlareEnable = [](void*, bool bOn) {
            gFlareEnables++;
            gbFlareOn = bOn;
        };
    }
    // The globals point at members of this fixture, which die with it, so they must be cleared
    // here.
    void TearDown() override {
        gEffectServices = savedEffects;
        gb.pChunkManager = nullptr;
        gb.pView = nullptr;
        gb.pCamera = nullptr;
        gb.gameMode = 4;
        Level::pEnvDomeOverride = nullptr;
        Level::pLensFlare = nullptr;
        Level::sunPos = QEVector3{};
        for (Model* m : {dome, waterDome}) {
            // A failed ASSERT in SetUp ends it early but TearDown still runs, so either model can
            // be null.
            if (m) {
                m->Destroy();
            }
        }
        ModelFixture::TearDown();
    }
    Model* dome = nullptr;
    Model* waterDome = nullptr;
    LevelInfo level{};
    ChunkInfo env{}, current{};
    ChunkManager manager;
    UnderWaterCamera camera;
    EffectServices savedEffects{};
};

// Each model starts at (5, 6, 7) and the camera stands at (10, 20, 30), so the position after the
// draw shows which axes followed. The horizontal lock gives y = 0, which is neither the model's 6
// nor the camera's 20.
TEST_F(LevelDomeTest, TheDomeFollowsTheCameraByItsLockAndTheWaterDomeServesUnderWater) {
    const struct {
        const char* name;
        int camLock;
        bool bUnder;
        bool bOverride;
        bool bWaterDome;
        int expected; // 0 dome, 1 water dome, 2 the override
        QEVector3 at;
    } cases[] = {
        {"locked in place", ChunkInfo::CAMLOCK_NONE, false, false, true, 0, QEVector(5, 6, 7)},
        {"follows the camera", ChunkInfo::CAMLOCK_ALL, false, false, true, 0, QEVector(10, 20, 30)},
        {"follows in x and z at height 0", ChunkInfo::CAMLOCK_HORIZONTAL, false, false, true, 0,
         QEVector(10, 0, 30)},
        {"under water: the water dome", ChunkInfo::CAMLOCK_ALL, true, false, true, 1, QEVector(10, 20, 30)},
        {"under water without a water dome", ChunkInfo::CAMLOCK_NONE, true, false, false, 0, QEVector(5, 6, 7)},
        {"the override wins", ChunkInfo::CAMLOCK_ALL, true, true, true, 2, QEVector(10, 20, 30)},
    };
    Model* override = Model::Create("Plain");
    ASSERT_NE(override, nullptr);
    // Indexed by "expected". The override and the water dome are both made from "Plain", so only
    // the pointer tells them apart.
    Model* models[] = {dome, waterDome, override};
    for (const auto& c : cases) {
        env.camLock = c.camLock;
        camera.bUnder = c.bUnder;
        env.pEnvDomeWaterModel = c.bWaterDome ? waterDome : nullptr;
        Level::pEnvDomeOverride = c.bOverride ? override : nullptr;
        // The draw moves the dome for good. Without this reset the fifth case would find it at
        // (10, 0, 30), where the third left it.
        for (Model* m : models) {
            m->GetLocalToWorld()->SetIdentity();
            *m->GetLocalToWorld()->Translation3() = QEVector(5, 6, 7);
        }
        EXPECT_EQ(Level::GetEnvDome(), models[c.expected]) << c.name;
        Tap();
        Level::DrawEnvDome();
        EXPECT_GT(tapped.size(), 0u) << c.name << ": drawn";
        const QEVector3 at = *models[c.expected]->GetLocalToWorld()->Translation3();
        EXPECT_EQ(at.x, c.at.x) << c.name;
        EXPECT_EQ(at.y, c.at.y) << c.name;
        EXPECT_EQ(at.z, c.at.z) << c.name;
    }
    // A level without an environment chunk has no dome.
    Level::pEnvDomeOverride = nullptr;
    level.pEnvChunk = nullptr;
    EXPECT_EQ(Level::GetEnvDome(), nullptr);
    Tap();
    Level::DrawEnvDome();
    EXPECT_EQ(tapped.size(), 0u);
    // Not a fixture member, so TearDown would not destroy it.
    override->Destroy();
}

TEST_F(LevelDomeTest, TheSunPointPlacesTheLensFlareOutsideTheFlarelessGameModes) {
    // Only an address is needed, as the replaced hook ignores its first argument.
    Level::pLensFlare = &gFlare;
    // The sun's place is the point taken through the dome's matrix: local (1, 50) with the dome
    // moved by 100 in x gives (101, 50).
    dome->GetLocalToWorld()->SetIdentity();
    *dome->GetLocalToWorld()->Translation3() = QEVector(100, 0, 0);
    const struct {
        const char* name;
        // 9 & 7 = 1, so 9 counts as mode 1; 4 stays 4 and keeps the flare.
        int gameMode;
        bool bPlainDome; // a dome without "r_sun"
        bool bOn;
    } cases[] = {
        {"a sun", 4, false, true},
        {"no sun", 4, true, false},
        {"game mode 1", 9, false, false}, // the low three bits count
        {"game mode 3", 3, false, false},
    };
    for (const auto& c : cases) {
        gb.gameMode = c.gameMode;
        Level::pEnvDomeOverride = c.bPlainDome ? waterDome : nullptr;
        Level::sunPos = QEVector3{};
        gFlareEnables = 0;
        Level::EnvDomeChanged();
        // One call is expected even when the flare ends up off, since a flare left on by an
        // earlier dome has to be switched off.
        EXPECT_EQ(gFlareEnables, 1) << c.name;
        EXPECT_EQ(gbFlareOn, c.bOn) << c.name;
        // The game mode stops the flare alone: in modes 1 and 3 the sun position is still worked
        // out.
        EXPECT_EQ(Level::sunPos.x, c.bPlainDome ? 0.0f : 101.0f) << c.name;
        EXPECT_EQ(Level::sunPos.y, c.bPlainDome ? 0.0f : 50.0f) << c.name;
    }
}

// The overlay's fog and clip distances all differ from the level's, so a value left behind in the
// view after the draw would show.
TEST_F(LevelDomeTest, AnOverlayDrawsUnderItsOwnFogAndTheLevelsViewComesBack) {
    Level::clipNear = 2.0f;
    Level::clipFar = 90.0f;
    Level::SetTargetFog(40.0f, 80.0f, QEVector4{0.0f, 0.0f, 1.0f, 1.0f}, 0.0f);
    ChunkTerrain overlay{};
    overlay.fogCol = QEVector4{1.0f, 0.0f, 0.0f, 1.0f};
    overlay.fogNear = 1.0f;
    overlay.fogFar = 6.0f;
    overlay.clipNear = 0.5f;
    overlay.clipFar = 50.0f;
    dome->GetLocalToWorld()->SetIdentity();
    for (bool bAlpha : {false, true}) {
        overlay.bFogAlpha = bAlpha;
        Tap();
        Level_DrawTerrain(dome, nullptr, &overlay);
        ASSERT_GT(tapped.size(), 0u);
        // The colour is checked only without fog alpha; the restored view is checked both ways.
        if (!bAlpha) {
            EXPECT_EQ(tapped[0].fogColour.r, 255) << "the overlay's colour";
            EXPECT_EQ(tapped[0].fogColour.b, 0);
        }
        EXPECT_EQ(dome->renderTypeOverride, -1) << "the draw mode comes back";
        EXPECT_EQ(view.nearPlane, 2.0f);
        EXPECT_EQ(view.farPlane, 90.0f);
        EXPECT_EQ(view.fogStart, 40.0f);
        EXPECT_EQ(view.fogEnd, 80.0f);
        // The shift binds before the mask, so this reads the second lowest byte. It is 0xFF for
        // the level's blue and would be 0 for the overlay's red.
        EXPECT_EQ(Material::currentFogColour >> 8 & 0xFF, 0xFFu) << "the level's blue";
    }
    // Without a record the model is drawn as it is, the view left alone.
    view.SetFogPlanes(3.0f, 4.0f);
    Tap();
    Level_DrawTerrain(dome, nullptr, nullptr);
    EXPECT_GT(tapped.size(), 0u);
    // Still 3, not the level's 40: without a record the level's fog is not set again either.
    EXPECT_EQ(view.fogStart, 3.0f);
    // TearDown does not cover the clip planes and the fog, so the test resets them itself.
    Level::clipNear = 50.0f;
    Level::clipFar = 2000000.0f;
    Level::SetTargetFog(0.0f, 0.0f, QEVector4{}, 0.0f);
}

TEST_F(LevelDomeTest, TheChunksDomesAreMadeNearAndPrelit) {
    ChunkInfo chunk{};
    chunk.envDome = "Sky";
    chunk.envDomeWater = "Plain";
    // Makes models of its own from the two names, which SetUp has already added; the fixture's
    // dome and waterDome are separate.
    chunk.InitEnv();
    for (Model* m : {chunk.pEnvDomeModel, chunk.pEnvDomeWaterModel}) {
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->HasFlag(MODEL_FLAG_NEAR)) << "the scissor draw flag";
        EXPECT_EQ(m->renderTypeOverride, MATERIAL_TYPE_PRELIT) << "draw mode 3";
    }
    chunk.DeinitEnv();
    EXPECT_EQ(chunk.pEnvDomeModel, nullptr);
    EXPECT_EQ(chunk.pEnvDomeWaterModel, nullptr);
}

} // namespace
