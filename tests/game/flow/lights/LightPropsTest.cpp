// The light props: a box's keys, defaults and refused lines; a chunk's
// lights collected from its descriptor chain; a box tinting a prop inside
// it, fading in over half a second.
#include "game/flow/lights/LightProps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/LightPropDouble.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"
#include "support/TestPlatform.h"

namespace {

// The fourth component is 0 here, while V4 defaults it to 1.
QEVector3 V3(float x, float y, float z) { return {x, y, z, 0.0f}; }
QEVector4 V4(float x, float y, float z, float w = 1.0f) { return {x, y, z, w}; }

// The light manager is static and the current view and frame time are globals, so every test sets
// them up afresh and undoes them afterwards. Without that, entries or a frame time from one test
// would show in the next.
class LightPropsTest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        GXInit(nullptr, 0);
        GameLightManager::InitModule();
        for (ChunkInfo& c : chunks) {
            c.msgPool.Init();
            c.msgPool.ReserveSpace(16 * 1024);
        }
        GameLightManager::SetAmbientColor(V4(0.2f, 0.2f, 0.2f));
        GameLightManager::SetDirectionalColor(V4(0.5f, 0.5f, 0.5f));
        view.Init();
        // The matrices are worked out from the camera, so the look-at has to come before
        // CalcMatrices, and both before the view is published as the current one.
        view.SetCameraLookAt(V3(0, 0, -500), V3(0, 0, 0));
        view.CalcMatrices();
        View::pCurrentView = &view;
        savedDt = gUpdateTimeDelta;
        // A fixed frame time makes the fade steps exact numbers the tests can list.
        gUpdateTimeDelta = 0.1f;
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        // The view is a member of the fixture and dies with it, so the global pointer must not
        // outlive the test.
        View::pCurrentView = nullptr;
        // The manager goes down before the pools: its entries point at light arrays that lie in
        // the chunks' pool memory.
        GameLightManager::DeinitModule();
        for (ChunkInfo& c : chunks) {
            c.msgPool.Deinit();
        }
    }
    View view;
    ChunkInfo chunks[3] = {};
    LightPropKit kit;
    float savedDt = 0.0f;
};

TEST_F(LightPropsTest, BoxReadsItsKeysKeepsDefaultsAndRefusesAShortColour) {
    QEPropDescriptor* d = kit.BoxDescriptor();
    // Comparing with both bits, not just with non-zero, makes the check fail if either one is
    // missing.
    EXPECT_EQ(d->searchMask & (PROP_Light | PROP_LightDirectional), (u32)(PROP_Light | PROP_LightDirectional));
    EXPECT_TRUE(DirectionalLightBoxDescriptor::IsOne(d));
    struct Case {
        const char* lines;
        QEVector4 colour;
        QEVector3 min, size; // of the box in the level
        const char* report;  // what the log says, empty for nothing
    };
    // Width, height and depth run along x, y and z around the centre. In the first case x starts
    // at 10 - 4/2 = 8, y at 0 - 2/2 = -1 and z at 0 - 6/2 = -3. Without keys the box is 2 on each
    // side, centred on the origin. In the last case the short colour is refused as a whole and
    // stays white, but the position still counts: y starts at 5 - 1 = 4.
    const Case cases[] = {
        {"box {\n pos = 10 0 0\n width = 4\n height = 2\n depth = 6\n}\ncolor = 1 0.5 0.25\n", V4(1, 0.5f, 0.25f),
         V3(8, -1, -3), V3(4, 2, 6), ""},
        {"", V4(1, 1, 1), V3(-1, -1, -1), V3(2, 2, 2), ""},
        {"box {\n pos = 0 5 0\n}\ncolor = 1 0.5\n", V4(1, 1, 1), V3(-1, 4, -1), V3(2, 2, 2),
         "light box: color in test, line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Capturing starts before the box is made, because its lines are read, and complaints
        // logged, inside that call.
        testing::internal::CaptureStderr();
        DirectionalLightBox* box = kit.Box(d, c.lines);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(box->lightColor.x, c.colour.x);
        EXPECT_FLOAT_EQ(box->lightColor.y, c.colour.y);
        EXPECT_FLOAT_EQ(box->lightColor.z, c.colour.z);
        ASSERT_EQ(box->GetVolume(), &box->box);
        BoundingVolume aabb = box->box.GetAABB();
        for (int i = 0; i < 3; i++) {
            // Steps through x, y and z as three consecutive floats.
            EXPECT_FLOAT_EQ((&aabb.min.x)[i], (&c.min.x)[i]) << i;
            EXPECT_FLOAT_EQ((&aabb.size.x)[i], (&c.size.x)[i]) << i;
        }
        // The prop stands where its box does and is as big.
        ASSERT_NE(box->pLocalToWorld, nullptr);
        EXPECT_FLOAT_EQ(box->pLocalToWorld->Translation3()->y, box->box.placement.Translation3()->y);
        EXPECT_FLOAT_EQ(box->pLocalToWorld->Translation3()->x, box->box.placement.Translation3()->x);
        EXPECT_EQ(box->pBoundingVolume, &box->box.volume);
        // All three cases share this descriptor, so it has to point at the volume of the box made
        // last.
        EXPECT_EQ(d->pBoundingVolume, &box->box.volume);
        if (*c.report) {
            EXPECT_NE(log.find(c.report), std::string::npos) << log;
            EXPECT_NE(log.find("needs three numbers; the colour stays"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("light box"), std::string::npos) << log;
        }
    }
    // A region box has no colour: the line is not its.
    LightRegionBoxProp* region = kit.Region(kit.RegionDescriptor(), "box {\n pos = 0 0 7\n}\n");
    // Centre 7 less half the default depth of 2.
    EXPECT_FLOAT_EQ(region->GetVolume()->GetAABB().min.z, 6.0f);
    CompiledIni colour("color = 1 0 0\n");
    EXPECT_FALSE(region->LoadLine(colour->GetFirstLine()));
    EXPECT_FALSE(DirectionalLightBoxDescriptor::IsOne(region->pDescriptor));
}

TEST_F(LightPropsTest, AddLightsFillsTheChunkSetFromItsDescriptorChain) {
    // Type bits from data do not make a light box.
    QEPropDescriptor* fake = kit.RegionDescriptor();
    // The mask now looks like a light box's, yet the prop behind it is a plain region. It must add
    // nothing, which the count of four below confirms.
    fake->searchMask |= PROP_Light | PROP_LightDirectional;
    kit.Region(fake, "");
    QEPropDescriptor* boxes = kit.BoxDescriptor();
    // The diagonal of 6 x 8 x 0 is 10, which gives the range of 5 expected below.
    kit.Box(boxes, "box {\n pos = 0 0 0\n width = 6\n height = 8\n depth = 0\n}\ncolor = 1 0 0\n");
    kit.Box(boxes, "box {\n pos = 100 0 0\n}\ncolor = 0 1 0\n");
    LightRegionBoxProp* region = kit.Region(kit.RegionDescriptor(), "box {\n pos = 50 0 0\n}\n");
    QEPropDescriptor* points = kit.PointDescriptor();
    EXPECT_FALSE(points->searchMask & PROP_Light);
    QEProp* inRegion = kit.Point(points, V3(50, 1, 0), 30.0f, V4(0, 0, 1), region);
    QEProp* noRange = kit.Point(points, V3(0, 0, 0), 0.0f, V4(1, 1, 1), nullptr);
    QEProp* plain = kit.Point(points, V3(-50, 0, 0), 20.0f, V4(1, 1, 0), nullptr);
    EXPECT_TRUE(points->searchMask & PROP_Light) << "a light property marks its descriptor";

    ASSERT_TRUE(GameLightManager::AddLights(&chunks[0], kit.descriptorChain));
    const GameLightChunkData& d = GameLightManager::lights[0];
    EXPECT_EQ(d.pChunk, &chunks[0]);
    // Two boxes and two point lights. The regions and the point light with range 0 add none.
    ASSERT_EQ(d.lightCount, 4);
    const GameLight* l = d.pLights;
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(l[i].IsActive()) << i;
        EXPECT_EQ(l[i].IsDirectional(), i < 2) << i;
    }
    // The boxes in order: coloured, centred, with half the diagonal as range.
    EXPECT_FLOAT_EQ(l[0].colour.x, 1.0f);
    EXPECT_FLOAT_EQ(l[0].radius, 5.0f);
    EXPECT_FLOAT_EQ(l[1].colour.y, 1.0f);
    EXPECT_FLOAT_EQ(l[1].position.x, 100.0f);
    // The point lights, without the one that has no range.
    EXPECT_FLOAT_EQ(l[2].position.x, 50.0f);
    EXPECT_FLOAT_EQ(l[2].radius, 30.0f);
    EXPECT_FLOAT_EQ(l[2].colour.z, 1.0f);
    EXPECT_EQ(l[2].region, &region->box);
    EXPECT_FLOAT_EQ(l[3].position.x, -50.0f);
    EXPECT_EQ(l[3].region, nullptr);
    // The square of the longest range in the set: 30 x 30, ahead of 20 and the boxes' smaller
    // ones.
    EXPECT_FLOAT_EQ(GameLightManager::fMaxDstSq, 900.0f);
    // The light property is reached through the descriptor the three props share, so a context
    // must select one prop before GetParent can answer for it.
    auto parent = [&](QEProp* p) {
        PropertyContextHelper context(p);
        return LightPropKit::Light(points)->GetParent();
    };
    EXPECT_EQ(parent(inRegion), &l[2]);
    EXPECT_EQ(parent(plain), &l[3]);
    EXPECT_EQ(parent(noRange), nullptr);
    // The light data is in the chunk's pool.
    EXPECT_GE((const u8*)l, chunks[0].msgPool.pBase);
    EXPECT_LT((const u8*)l, chunks[0].msgPool.pEnd);

    // A chain without lights takes no entry.
    fake->pNext = nullptr;
    // Having nothing to add counts as success, so true comes back although no entry is taken.
    EXPECT_TRUE(GameLightManager::AddLights(&chunks[1], fake));
    EXPECT_EQ(GameLightManager::lights[1].pChunk, nullptr);

    // A pool with no room: logged, no lights, the entry stays free.
    chunks[2].msgPool.Deinit();
    chunks[2].msgPool.ReserveSpace(32);
    testing::internal::CaptureStderr();
    // The chain is entered at the boxes' descriptor. The log speaks of 5 lights, two boxes and
    // three points: the one without range is counted when space is asked for, though the first
    // call filled only four.
    EXPECT_FALSE(GameLightManager::AddLights(&chunks[2], boxes));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("message pool has no room for 5 lights"), std::string::npos);
    EXPECT_EQ(GameLightManager::lights[1].pChunk, nullptr);
}

TEST_F(LightPropsTest, BoxTintsAPropInsideItFadingInOverHalfASecond) {
    QEPropDescriptor* boxes = kit.BoxDescriptor();
    kit.Box(boxes, "box {\n pos = 0 0 0\n width = 20\n height = 20\n depth = 20\n yaw = 90\n}\ncolor = 1 0.5 0\n");
    ASSERT_TRUE(GameLightManager::AddLights(&chunks[0], boxes));
    GameLightHint inside, outside;
    inside.Init();
    outside.Init();
    std::vector<float> reds;
    for (int frame = 0; frame < 7; frame++) {
        // The point lies well inside the box, which reaches from -10 to 10 on each axis. The same
        // hint is passed every frame.
        GameLightManager::SetLights(V3(2, 3, 4), V4(1, 1, 1), &inside);
        reds.push_back(view.lightColor[0].x);
    }
    // 2 x 0.1 s a frame: full after five frames, 0.5 s.
    const std::vector<float> expected = {0.0f, 0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.75f};
    for (size_t i = 0; i < reds.size(); i++) {
        EXPECT_NEAR(reds[i], expected[i], 1e-5f) << i;
    }
    // Green is 0.5 in the box's colour, so it ends at 0.5 x 0.75.
    EXPECT_NEAR(view.lightColor[0].y, 0.375f, 1e-5f);
    // Lit along the box's facing direction (turned 90 degrees about Y).
    EXPECT_NEAR(fabsf(view.lightDirection[0].x), 1.0f, 1e-5f);
    EXPECT_NEAR(view.lightDirection[0].z, 0.0f, 1e-5f);
    // 0.75 x 255 = 191.25, cut to a whole number.
    EXPECT_EQ(plat::GX_State().light[0].color.r, 191); // the slot's 0.75 sent to the hardware
    // Just outside the box nothing tints.
    for (int frame = 0; frame < 3; frame++) {
        // Half a unit past the face at x = 10.
        GameLightManager::SetLights(V3(10.5f, 0, 0), V4(1, 1, 1), &outside);
    }
    EXPECT_EQ(GameLightManager::pLight[0], nullptr);
    // The slot still held 0.75 from the frames inside, so it has to be cleared, not merely left
    // alone.
    EXPECT_FLOAT_EQ(view.lightColor[0].x, 0.0f);
}

} // namespace
