#include "game/flow/lights/GameLightManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/level/TriggerObject.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "support/TestPlatform.h"

namespace {

QEVector3 V3(float x, float y, float z);

// A region: an axis-aligned box (its placement's translation is the box's
// minimum corner) facing a fixed direction.
struct FakeRegion : public TriggerObject {
    FakeRegion() : FakeRegion(BoundingVolume{}, V3(0, 0, -1)) {}
    FakeRegion(const BoundingVolume& box, const QEVector3& dir) {
        TriggerObject::Init();
        placement.SetIdentity();
        placement.SetTranslation(box.min);
        *placement.ZAxis3() = -dir;
        volume.min = V3(0, 0, 0);
        volume.size = box.size;
    }
    bool CheckPos(const QEVector3& p) override {
        BoundingVolume b = GetAABB();
        return p.x >= b.min.x && p.x <= b.min.x + b.size.x && p.y >= b.min.y && p.y <= b.min.y + b.size.y &&
               p.z >= b.min.z && p.z <= b.min.z + b.size.z;
    }
    bool CheckTarget() override { return false; }
};

TriggerObject* AsRegion(FakeRegion* r) { return r; }

QEVector3 V3(float x, float y, float z) { return {x, y, z, 0.0f}; }
QEVector4 V4(float x, float y, float z, float w = 1.0f) { return {x, y, z, w}; }

BoundingVolume Box(QEVector3 min, QEVector3 size) {
    BoundingVolume b;
    b.min = min;
    b.size = size;
    return b;
}

GameLight PointLight(QEVector3 pos, float radius, QEVector4 colour = V4(1, 1, 1), TriggerObject* region = nullptr) {
    GameLight l = {};
    l.Set(pos, radius, colour, region);
    return l;
}

class GameLightTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        GXInit(nullptr, 0);
        GameLightManager::InitModule();
        for (ChunkInfo& c : chunks) {
            c.msgPool.Init();
            c.msgPool.ReserveSpace(256 * 1024);
        }
        GameLightManager::SetAmbientColor(V4(0.2f, 0.2f, 0.2f));
        GameLightManager::SetDirectionalColor(V4(0.5f, 0.5f, 0.5f));
        view.Init();
        view.SetCameraLookAt(V3(0, 0, -500), V3(0, 0, 0));
        view.CalcMatrices();
        view.lightDirection[2] = V3(0, -1, 0);
        View::pCurrentView = &view;
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.1f;
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        View::pCurrentView = nullptr;
        GameLightManager::DeinitModule();
        for (ChunkInfo& c : chunks) {
            c.msgPool.Deinit();
        }
    }
    static plat::GXState& S() { return plat::GX_State(); }
    // Offers every light, the reference against which the grid is checked.
    static void BruteForce(const QEVector3& p, GameLightChunkData& d) {
        for (int e = 0; e < 2; e++) {
            GameLightManager::pLight[e] = nullptr;
            GameLightManager::fDistSq[e] = GameLightManager::fMaxDstSq;
        }
        GameLightManager::vCentrePos = p;
        for (int i = 0; i < d.lightCount; i++) {
            GameLightManager::ProcessLight(&d.pLights[i]);
        }
    }
    View view;
    ChunkInfo chunks[6] = {};
    float savedDt = 0.0f;
};

TEST_F(GameLightTest, GridChoiceEqualsBruteForceOverAllLights) {
    // The last run's pool has room for the lights but not their grid: they
    // are searched one by one, with the same result.
    const struct {
        int count;
        bool gridRoom;
    } runs[] = {{3, true}, {6, true}, {40, true}, {40, false}};
    for (const auto& run : runs) {
        const int count = run.count;
        SCOPED_TRACE(testing::Message() << count << (run.gridRoom ? "" : " without room for the grid"));
        GameLightManager::InitModule();
        if (!run.gridRoom) {
            chunks[0].msgPool.Deinit();
            chunks[0].msgPool.ReserveSpace(count * (int)sizeof(GameLight) + 16 * 70);
        }
        std::mt19937 rng(1234u + (unsigned)count);
        std::uniform_real_distribution<float> pos(-1000.0f, 1000.0f), rad(50.0f, 400.0f), unit(0.0f, 1.0f);
        std::vector<FakeRegion> regions(count);
        std::vector<GameLight> src;
        for (int i = 0; i < count; i++) {
            // Every third light is limited to a region box (some of which
            // miss its cube).
            TriggerObject* region = nullptr;
            if (i % 3 == 2) {
                regions[i] = FakeRegion(Box(V3(pos(rng), pos(rng), pos(rng)), V3(300, 300, 300)), V3(0, 0, -1));
                region = AsRegion(&regions[i]);
            }
            src.push_back(PointLight(V3(pos(rng), pos(rng), pos(rng)), rad(rng), V4(unit(rng), 1, 1), region));
        }
        testing::internal::CaptureStderr();
        ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[0], src.data(), count));
        const std::string log = testing::internal::GetCapturedStderr();
        GameLightChunkData& d = GameLightManager::lights[0];
        EXPECT_EQ(d.pCells != nullptr, count >= 5 && run.gridRoom);
        EXPECT_EQ(log.find("no room for its light grid") != std::string::npos, !run.gridRoom) << log;
        int lit = 0;
        for (int n = 0; n < 1000; n++) {
            const BoundingVolume& v = d.volume;
            QEVector3 p = V3(v.min.x + unit(rng) * v.size.x, v.min.y + unit(rng) * v.size.y,
                             v.min.z + unit(rng) * v.size.z);
            GameLightManager::SetLights(p, V4(1, 1, 1), nullptr);
            GameLight* chosen[2] = {GameLightManager::pLight[0], GameLightManager::pLight[1]};
            BruteForce(p, d);
            ASSERT_EQ(chosen[0], GameLightManager::pLight[0]) << n;
            ASSERT_EQ(chosen[1], GameLightManager::pLight[1]) << n;
            lit += chosen[0] != nullptr;
        }
        EXPECT_GT(lit, 0); // the points are not all in the dark
    }
}

TEST_F(GameLightTest, VolumesCapsAndPool) {
    // A region box that misses the cube keeps the cube; one that overlaps
    // cuts it down.
    FakeRegion far = {Box(V3(1000, 1000, 1000), V3(10, 10, 10)), V3(0, 0, -1)};
    FakeRegion near = {Box(V3(0, 0, 0), V3(50, 50, 50)), V3(0, 0, -1)};
    GameLight one[1] = {PointLight(V3(0, 0, 0), 100, V4(1, 1, 1), AsRegion(&far))};
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[0], one, 1));
    EXPECT_FLOAT_EQ(GameLightManager::lights[0].volume.min.x, -100.0f);
    EXPECT_FLOAT_EQ(GameLightManager::lights[0].volume.size.x, 200.0f);
    one[0] = PointLight(V3(0, 0, 0), 100, V4(1, 1, 1), AsRegion(&near));
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[1], one, 1));
    EXPECT_FLOAT_EQ(GameLightManager::lights[1].volume.min.x, 0.0f);
    EXPECT_FLOAT_EQ(GameLightManager::lights[1].volume.size.x, 50.0f);

    // Over 40 lights are capped; a light without range is no light.
    std::vector<GameLight> many;
    for (int i = 0; i < 45; i++) {
        many.push_back(PointLight(V3(i * 10.0f, 0, 0), i == 0 ? 0.0f : 20.0f));
    }
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[2], many.data(), 45));
    EXPECT_EQ(GameLightManager::lights[2].lightCount, 39);
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[3], many.data() + 1, 1));
    // A fifth chunk with lights gets none.
    EXPECT_FALSE(GameLightManager::AddLightSet(&chunks[4], many.data() + 1, 1));
    GameLightManager::RemoveLights(&chunks[3]);
    EXPECT_TRUE(GameLightManager::bHintsFlush);
    EXPECT_EQ(GameLightManager::lights[3].pChunk, nullptr);
    EXPECT_TRUE(GameLightManager::AddLightSet(&chunks[4], many.data() + 1, 1));
    GameLightManager::Update();
    EXPECT_FALSE(GameLightManager::bHintsFlush);

    // A directional box is placed at its centre with half its diagonal as
    // its range.
    FakeRegion box = {Box(V3(0, 0, 0), V3(30, 40, 0)), V3(0, 0, -1)};
    GameLight dir = {};
    dir.SetDirectional(V4(1, 0, 0), AsRegion(&box));
    EXPECT_TRUE(dir.IsDirectional());
    EXPECT_FLOAT_EQ(dir.radius, 25.0f);
    EXPECT_FLOAT_EQ(dir.position.y, 20.0f);

    // Five dynamic lights; the largest radius stays the search bound.
    EXPECT_EQ(GameLightManager::AddDynamicLight(V3(0, 0, 0), 0.0f, V4(1, 1, 1), nullptr, false), nullptr);
    GameLight* dyn[5];
    for (int i = 0; i < 5; i++) {
        dyn[i] = GameLightManager::AddDynamicLight(V3(0, 0, 0), i == 2 ? 500.0f : 10.0f, V4(1, 1, 1), nullptr, false);
        ASSERT_NE(dyn[i], nullptr);
    }
    EXPECT_EQ(GameLightManager::AddDynamicLight(V3(0, 0, 0), 10.0f, V4(1, 1, 1), nullptr, false), nullptr);
    GameLightManager::RemoveDynamicLight(dyn[2]);
    EXPECT_FLOAT_EQ(GameLightManager::fMaxDstSq, 250000.0f);
    EXPECT_NE(GameLightManager::AddDynamicLight(V3(0, 0, 0), 10.0f, V4(1, 1, 1), nullptr, false), nullptr);
}

TEST_F(GameLightTest, HintKeepsItsChoiceUntilMovedOrFlushed) {
    GameLight src[2] = {PointLight(V3(0, 0, 0), 100), PointLight(V3(50, 0, 0), 100)};
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[0], src, 2));
    GameLightHint hint;
    hint.Init();
    GameLightManager::SetLights(V3(10, 0, 0), V4(1, 1, 1), &hint);
    GameLight* first = &GameLightManager::lights[0].pLights[0];
    EXPECT_EQ(hint.light[0], first);
    EXPECT_EQ(hint.light[1], first + 1);
    u32 calls = GameLightManager::processCount;
    GameLightManager::SetLights(V3(10, 0, 0), V4(1, 1, 1), &hint);
    EXPECT_EQ(GameLightManager::processCount, calls);
    EXPECT_EQ(GameLightManager::pLight[0], first);
    // Moved: both lights still pass, so no search either.
    GameLightManager::SetLights(V3(40, 0, 0), V4(1, 1, 1), &hint);
    EXPECT_EQ(GameLightManager::processCount, calls);
    // A chunk unload makes every object search that frame.
    GameLightManager::bHintsFlush = true;
    GameLightManager::SetLights(V3(40, 0, 0), V4(1, 1, 1), &hint);
    EXPECT_GT(GameLightManager::processCount, calls);
    EXPECT_EQ(GameLightManager::pLight[0], first + 1); // now the nearer
    // Out of one light's range: it is dropped and the other moves to entry 0.
    GameLightManager::bHintsFlush = false;
    GameLightManager::SetLights(V3(140, 0, 0), V4(1, 1, 1), &hint);
    EXPECT_EQ(hint.light[0], first + 1);
    EXPECT_EQ(hint.light[1], nullptr);
}

TEST_F(GameLightTest, PointLightWeightsAndHardwareLights) {
    // k = 1 at distance 0, excluded at its radius; colour above 1 is 255.
    GameLight src[2] = {PointLight(V3(0, 0, 0), 100, V4(2.0f, 0.5f, 0.0f)), PointLight(V3(100, 0, 0), 100)};
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[0], src, 2));
    GameLightManager::SetAmbientColor(V4(4, 4, 4));
    GameLightManager::SetLights(V3(0, 0, 0), V4(1, 1, 1), nullptr);
    EXPECT_EQ(GameLightManager::pLight[1], nullptr); // exactly on the second light's radius
    EXPECT_FLOAT_EQ(view.lightColor[0].x, 1.5f);      // 2 x k(1) x 0.75
    EXPECT_FLOAT_EQ(view.lightColor[1].x, 0.0f);
    const GXLightObj& hw = S().light[0];
    EXPECT_EQ(hw.color.r, 255);
    EXPECT_EQ(hw.color.g, 127);
    EXPECT_EQ(hw.color.b, 0);
    EXPECT_FLOAT_EQ(hw.k[0], 1.0f);
    EXPECT_FLOAT_EQ(hw.k[1], 0.0f);
    EXPECT_FLOAT_EQ(hw.k[2], 0.0f);
    EXPECT_NEAR(hw.a[2], 1.0f, 1e-5f); // cos-squared spot at 90 degrees
    // In eye space, 500 in front of the camera (the library's -z).
    EXPECT_NEAR(hw.pos[2], -500.0f, 1e-3f);
    // An empty entry and the third light are far directional lights.
    EXPECT_GT(fabsf(S().light[1].pos[0]) + fabsf(S().light[1].pos[1]) + fabsf(S().light[1].pos[2]), 1.0e5f);
    EXPECT_GT(fabsf(S().light[2].pos[1]), 1.0e5f);
    // Object colour (1 - 1.5 x 0.25) x 0.5 = 0.3125 on red; the ambient
    // 4 x 0.3125 goes out as 255.
    EXPECT_FLOAT_EQ(view.ambientColor.x, 4.0f * (1.0f - 0.375f) * 0.5f);
    EXPECT_EQ(S().chan[0].amb.r, 255);

    // Half way: k = 0.75, attenuation 25 d^2 / r^3.
    GameLightManager::SetLights(V3(50, 0, 0), V4(1, 1, 1), nullptr);
    EXPECT_FLOAT_EQ(view.lightColor[0].y, 0.5f * 0.75f * 0.75f);
    EXPECT_FLOAT_EQ(S().light[0].k[1], 25.0f * 2500.0f / 1.0e6f);
    EXPECT_EQ(GameLightManager::pLight[1], &GameLightManager::lights[0].pLights[1]);
}

TEST_F(GameLightTest, FillOnlyLightFillsOnlyAnEmptyEntry) {
    GameLight src[2] = {PointLight(V3(0, 0, 0), 100), PointLight(V3(10, 0, 0), 100)};
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[0], src, 2));
    GameLight* fill = GameLightManager::AddDynamicLight(V3(1, 0, 0), 100, V4(1, 1, 1), nullptr, true);
    ASSERT_NE(fill, nullptr);
    GameLightHint hint;
    hint.Init();
    GameLightManager::SetLights(V3(0, -2, 0), V4(1, 1, 1), &hint);
    EXPECT_NE(GameLightManager::pLight[0], fill);
    EXPECT_NE(GameLightManager::pLight[1], fill);
    EXPECT_FALSE(hint.flags & LIGHTHINT_RESELECT);

    // With one chunk light the fill light takes the empty entry.
    GameLightManager::RemoveLights(&chunks[0]);
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[1], src, 1));
    GameLightManager::Update();
    hint.Init();
    GameLightManager::SetLights(V3(0, -2, 0), V4(1, 1, 1), &hint);
    EXPECT_EQ(GameLightManager::pLight[1], fill);
    EXPECT_TRUE(hint.flags & LIGHTHINT_RESELECT);
    // The fill light does not darken the object: only light 0 is taken off.
    float k0 = (10000.0f - 4.0f) / 10000.0f;
    EXPECT_FLOAT_EQ(view.ambientColor.x, 0.2f * (1.0f - 0.75f * k0 * 0.25f) * 0.5f);
    // Reselect: it searches on every draw, moved or not.
    u32 calls = GameLightManager::processCount;
    GameLightManager::SetLights(V3(0, -2, 0), V4(1, 1, 1), &hint);
    EXPECT_GT(GameLightManager::processCount, calls);
    // Ignored for the shadow direction: light 0 alone (from above) counts.
    QEVector3 dir = V3(0, 0, 0);
    gUpdateTimeDelta = 0.2f; // one full step
    GameLightManager::UpdateShadowLightDir(dir, false);
    EXPECT_NEAR(dir.x, 0.0f, 1e-3f);
    EXPECT_NEAR(dir.y, -1000.0f, 1e-2f);
    GameLightManager::UpdateShadowLightDir(dir, true);
    EXPECT_NEAR(dir.x, 1.0f, 1e-3f);
}

TEST_F(GameLightTest, RegionLightFadesInOverHalfASecondAndOut) {
    FakeRegion box = {Box(V3(-100, -100, -100), V3(200, 200, 200)), V3(0, 0, -1)};
    GameLight dir = {};
    dir.SetDirectional(V4(1, 0, 0), AsRegion(&box));
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[0], &dir, 1));
    GameLightHint hint;
    hint.Init();
    std::vector<float> reds;
    for (int i = 0; i < 7; i++) {
        GameLightManager::SetLights(V3(1, 2, 3), V4(1, 1, 1), &hint);
        reds.push_back(view.lightColor[0].x);
    }
    const float full = 0.75f;
    std::vector<float> expected = {0.0f, 0.2f * full, 0.4f * full, 0.6f * full, 0.8f * full, full, full};
    for (size_t i = 0; i < reds.size(); i++) {
        EXPECT_NEAR(reds[i], expected[i], 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(view.lightDirection[0].z, -1.0f);
    // Leaving the region (still in range) fades it out and keeps it
    // until it reaches 0.
    GameLightManager::SetLights(V3(101, 0, 0), V4(1, 1, 1), &hint);
    EXPECT_NEAR(view.lightColor[0].x, 0.8f * full, 1e-5f);
    EXPECT_TRUE(hint.flags & LIGHTHINT_RECHECK);
    // Four more steps to 0 (give or take rounding), then it is dropped.
    for (int i = 0; i < 5; i++) {
        GameLightManager::SetLights(V3(101, 0, 0), V4(1, 1, 1), &hint);
    }
    EXPECT_EQ(hint.light[0], nullptr);
    EXPECT_FLOAT_EQ(view.lightColor[0].x, 0.0f);
}

TEST_F(GameLightTest, DarkObjectsGetTheFillLightAndLoseIt) {
    GameLightHint hint;
    hint.Init();
    gUpdateTimeDelta = 0.125f;
    // Black model, no light: 2.5 s to full dark weight, the fill direction
    // blending from the level's toward the camera-side target.
    for (int i = 0; i < 20; i++) {
        GameLightManager::SetLights(V3(0, 0, 0), V4(0, 0, 0), &hint);
        if (i == 0) {
            EXPECT_NEAR(view.lightDirection[2].y, -1.0f + 0.625f * (1.0f - 0.8f / 1.2845f), 1e-3f);
        }
    }
    EXPECT_TRUE(hint.flags & LIGHTHINT_DARK);
    EXPECT_NEAR(hint.darkWeight, 1.0f, 1e-5f);
    EXPECT_NEAR(view.lightColor[2].x, 0.5f * 0.4f, 1e-5f);
    // Then it follows the target: normalise(-Z - 0.8 Y + 0.1 X) of the
    // frame whose -Z points at the camera (at -500 on z).
    GameLightManager::SetLights(V3(0, 0, 0), V4(0, 0, 0), &hint);
    EXPECT_NEAR(view.lightDirection[2].y, -0.8f / 1.2845f, 1e-3f);
    EXPECT_NEAR(view.lightDirection[2].z, -1.0f / 1.2845f, 1e-3f);

    // In the light again it fades back over 2.5 s.
    GameLightManager::SetLights(V3(0, 0, 0), V4(1, 1, 1), &hint);
    EXPECT_FALSE(hint.flags & LIGHTHINT_DARK);
    EXPECT_NEAR(hint.darkWeight, 0.95f, 1e-5f);
    EXPECT_NEAR(view.lightColor[2].x, 0.5f * (0.5f + 0.38f), 1e-5f);
    EXPECT_NEAR(view.ambientColor.z, (0.2f + 0.19f) * 0.5f, 1e-5f);
}

TEST_F(GameLightTest, TheFillLightFacesACameraPlacedByItsMatrix) {
    // The game's camera sets the view's matrix, which leaves the look-at
    // position where an earlier look-at put it (here the far side, +500).
    view.SetCameraLookAt(V3(0, 0, 500), V3(0, 0, 0));
    Matrix m;
    View::SetCameraMatrixLookAt(&m, V3(0, 0, -500), V3(0, 0, 0));
    view.SetCameraMatrix(&m);
    GameLightHint hint;
    hint.Init();
    gUpdateTimeDelta = 0.125f;
    for (int i = 0; i < 21; i++) {
        GameLightManager::SetLights(V3(0, 0, 0), V4(0, 0, 0), &hint);
    }
    ASSERT_TRUE(hint.flags & LIGHTHINT_DARK);
    // The frame whose -Z points at the camera at -500, as with a look-at.
    EXPECT_NEAR(view.lightDirection[2].y, -0.8f / 1.2845f, 1e-3f);
    EXPECT_NEAR(view.lightDirection[2].z, -1.0f / 1.2845f, 1e-3f);
}

TEST_F(GameLightTest, ResetLightsOnlyAfterAChoice) {
    GameLight src[1] = {PointLight(V3(0, 0, 0), 100, V4(1, 0, 0))};
    ASSERT_TRUE(GameLightManager::AddLightSet(&chunks[0], src, 1));
    GameLightManager::SetLights(V3(0, 0, 0), V4(1, 1, 1), nullptr);
    EXPECT_EQ(S().light[0].color.r, 255);
    GameLightManager::ResetLights();
    EXPECT_EQ(S().light[0].color.r, 0);
    EXPECT_EQ(S().light[2].color.r, 127);
    // The second reset does nothing.
    view.lightColor[0] = V4(1, 1, 1);
    GameLightManager::ResetLights();
    EXPECT_EQ(S().light[0].color.r, 0);
    // The radio reset always loads flat full-bright light.
    GameLightManager::ResetLightsRadio();
    GameLightManager::ResetLightsRadio();
    EXPECT_EQ(S().light[2].color.r, 0);
    EXPECT_EQ(S().chan[0].amb.g, 255);
}

} // namespace
