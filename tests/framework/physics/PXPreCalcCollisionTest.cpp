// The pre-calculated floor: grid sizes, the samples of a floor with two
// materials and a hole, bilinear lookups and their clamp at the borders,
// sampling put off until the floor exists, and the water test at the
// box's bottom corners.
#include "framework/physics/PXPreCalcCollision.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/files/IniFixture.h"
#include "framework/PXWaterVolume.h"

namespace {

// The unit box scaled to size and placed with its centre at centre.
struct Box {
    Matrix boxToWorld, worldToBox;
    QEVector3 size;
    Box(const QEVector3& centre, const QEVector3& s) : size(s) {
        boxToWorld.SetIdentity();
        boxToWorld.Scale3x3(&boxToWorld, s);
        boxToWorld.SetTranslation(centre);
        worldToBox.Inverse(&boxToWorld);
    }
};

PXPreCalcCollisionDescriptor Desc(bool bGround, bool bNormal, bool bColour, bool bMaterial) {
    PXPreCalcCollisionDescriptor d;
    d.Init();
    d.sampleGround = bGround;
    d.sampleNormal = bNormal;
    d.sampleColour = bColour;
    d.sampleMaterial = bMaterial;
    return d;
}

class PXPreCalcFloor : public CollisionWorld {
protected:
    void TearDown() override {
        floor.Deinit();
        CollisionWorld::TearDown();
    }
    // Grass (material 0, green) over x < 50, rock (material 1, grey) over
    // 50 < x < 100, nothing beyond; z from -10 to 110; height 2, but the
    // rock rises to 4.
    void GrassAndRock() {
        std::vector<SoupTri> tris;
        const u8 green[4] = {0, 255, 0, 255}, grey[4] = {128, 128, 128, 255};
        FloorTris(&tris, -10, -10, 50, 110, 2, green, 0);
        FloorTris(&tris, 50, -10, 100, 110, 4, grey, 1);
        AddCgr("field_all", tris, 25);
    }
    void Bind(PXPreCalcCollisionDescriptor* d, Box* box, float spacing = 0.0f) {
        floor.Init(d);
        if (spacing > 0.0f) {
            floor.gridLength = spacing;
        }
        floor.LoadDone(&box->boxToWorld, &box->worldToBox, &box->size);
    }

    PXPreCalcCollision floor;
};

TEST(PXPreCalcCollisionDescriptor, KeysAndDefaults) {
    PXPreCalcCollisionDescriptor d;
    d.Init();
    EXPECT_FALSE(d.sampleGround);
    EXPECT_FALSE(d.sampleNormal);
    EXPECT_TRUE(d.sampleColour);
    EXPECT_FALSE(d.sampleMaterial);
    EXPECT_TRUE(d.ignoreStatic);
    EXPECT_TRUE(d.ignoreDynamic);
    EXPECT_EQ(d.mode, QECOLLISION_MODE_GROUND);
    EXPECT_EQ(d.gridLength, 150.0f);
    CompiledIni ini("bSampleGround = true\nbsamplegroundnormal = 1\nbSampleGroundColour = false\n"
                    "bSampleGroundMaterialID = on\nbSamplingIgnoreStaticCollision = false\n"
                    "bSamplingIgnoreDynamicCollision = 0\nsamplingIgnoreMaterials = 6\ngridLength = 10\n");
    int consumed = 0;
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        consumed += d.LoadLine(l) ? 1 : 0;
    }
    EXPECT_EQ(consumed, 7) << "gridLength is a placement key";
    EXPECT_TRUE(d.sampleGround && d.sampleNormal && d.sampleMaterial);
    EXPECT_FALSE(d.sampleColour || d.ignoreStatic || d.ignoreDynamic);
    EXPECT_EQ(d.ignoreMaterials, 6);
    EXPECT_EQ(d.mode, QECOLLISION_MODE_GROUND) << "the ignore keys never change the mode";
}

TEST(PXPreCalcCollision, GridSizesAndThePlacementSpacing) {
    PXPreCalcCollisionDescriptor d = Desc(true, false, false, false);
    const struct {
        const char* line; // placement line, or null
        float sizeX, sizeZ;
        int samplesX, samplesZ;
    } cases[] = {
        {nullptr, 1000, 1000, 8, 8},         // trunc(6.67) + 2
        {nullptr, 150, 10, 3, 2},             // both borders always
        {"gridLength = 100", 1000, 250, 12, 4},
        {"gridLength = 0", 300, 300, 4, 4},   // refused: the descriptor's 150 stays
        {"gridLength = -5", 300, 300, 4, 4},
        {"gridLength = 0.0001", 1e6f, 0, 1024, 2}, // capped, not gigabytes
    };
    for (const auto& c : cases) {
        PXPreCalcCollision f;
        f.Init(&d);
        if (c.line) {
            CompiledIni ini(c.line);
            EXPECT_TRUE(f.LoadLine(ini->GetFirstLine())) << c.line;
        }
        Box box(QEVector(0, 0, 0), QEVector(c.sizeX, 10, c.sizeZ));
        f.LoadDone(&box.boxToWorld, &box.worldToBox, &box.size);
        EXPECT_EQ(f.samplesX, c.samplesX) << c.sizeX << " " << (c.line ? c.line : "");
        EXPECT_EQ(f.samplesZ, c.samplesZ) << c.sizeZ;
        EXPECT_NE(f.heights, nullptr);
        EXPECT_EQ(f.normals, nullptr);
        EXPECT_EQ(f.colours, nullptr);
        EXPECT_EQ(f.materials, nullptr);
        f.Deinit();
    }
}

TEST_F(PXPreCalcFloor, SamplesInterpolateAndClampToTheBorders) {
    GrassAndRock();
    BeginWorld();
    ManagerOf({"field"});
    PXPreCalcCollisionDescriptor d = Desc(true, true, true, true);
    // x from 0 to 120 (the last 20 over no floor), z from 0 to 100, y from
    // -10 to 10; spacing 20: 8 x 7 samples, one every 120/7 in x.
    Box box(QEVector(60, 0, 50), QEVector(120, 20, 100));
    Bind(&d, &box, 20.0f);
    ASSERT_EQ(floor.samplesX, 8);
    ASSERT_EQ(floor.samplesZ, 7);
    PXPreCalcResult r;
    EXPECT_FALSE(floor.GetGroundDetails(QEVector(10, 0, 10), 15, &r)) << "not sampled yet";
    EXPECT_EQ(r.height, 0.0f) << "the box's y";
    EXPECT_EQ(floor.GetFloor(QEVector(10, 0, 10), false), 0.0f);
    floor.Resolve();
    ASSERT_TRUE(floor.calculated);

    // Sample columns 0..2 lie over grass, 3..5 over rock, 6 and 7 over no
    // floor (x = 102.9 and 120).
    const float step = 120.0f / 7.0f;
    EXPECT_FLOAT_EQ(floor.heights[0], 2.0f);
    EXPECT_FLOAT_EQ(floor.heights[3], 4.0f);
    EXPECT_FLOAT_EQ(floor.heights[7], -10.0f + 0.1f) << "no floor: 0.1 above the bottom";
    EXPECT_EQ(floor.materials[0], 1u);
    EXPECT_EQ(floor.materials[3], 2u);
    EXPECT_EQ(floor.materials[7], 0u);
    EXPECT_NEAR(floor.colours[0].y, 1.0f, 1e-3f);
    EXPECT_NEAR(floor.colours[0].x, 0.0f, 1e-3f);
    EXPECT_EQ(floor.colours[7].x, 1.0f) << "no floor: white";
    EXPECT_EQ(floor.colours[7].z, 1.0f);
    EXPECT_EQ(floor.normals[7].y, 1.0f) << "no floor: facing up";
    EXPECT_NEAR(floor.normals[0].y, 1.0f, 1e-5f);

    const struct {
        QEVector3 p;
        float height;
        u32 material;
    } cases[] = {
        {QEVector(step * 1.5f, 0, 50), 2.0f, 1u},                // between two grass samples
        {QEVector(step * 2.5f, 0, 50), 3.0f, 3u},                // grass and rock: half way, both bits
        {QEVector(step * 3.25f, 0, 50), 4.0f, 2u},               // rock
        {QEVector(-500, 0, 50), 2.0f, 1u},                       // outside: the nearest border
        {QEVector(120, 0, 50), 99.0f, 0u},   // the far x border: 0.01 short of the last sample
    };
    // Row 3 (z = 50) ends in samples made up for the border case.
    floor.heights[6 + 3 * 8] = 0.0f;
    floor.heights[7 + 3 * 8] = 100.0f;
    for (const auto& c : cases) {
        ASSERT_TRUE(floor.GetGroundDetails(c.p, 15, &r)) << c.p.x;
        EXPECT_NEAR(r.height, c.height, 1e-3f) << c.p.x;
        EXPECT_EQ(r.material, c.material) << c.p.x;
        EXPECT_NEAR(floor.GetFloor(c.p, true), c.height, 1e-3f);
        EXPECT_EQ(floor.GetFloorMaterialID(c.p, true), c.material);
    }
    // Colour halfway between green and grey; the normal blended, not made unit.
    QEVector4 colour = floor.GetFloorColour(QEVector(step * 2.5f, 0, 50), false, false);
    EXPECT_NEAR(colour.x, 0.5f * (128.0f / 255.0f), 2e-3f);
    EXPECT_NEAR(colour.y, 0.5f * (1.0f + 128.0f / 255.0f), 2e-3f);
    // Only the values asked for.
    ASSERT_TRUE(floor.GetGroundDetails(QEVector(step * 2.5f, 0, 50), PXPRECALC_MATERIAL, &r));
    EXPECT_EQ(r.height, 0.0f);
    EXPECT_EQ(r.colour.y, 1.0f);
    EXPECT_EQ(r.material, 3u);
    // A NaN position answers with the defaults and touches no sample.
    const float nan = std::nanf("");
    ASSERT_TRUE(floor.GetGroundDetails(QEVector(nan, 0, 50), 15, &r));
    EXPECT_EQ(r.height, 0.0f);
    EXPECT_EQ(r.material, 0u);
    EXPECT_EQ(r.normal.y, 1.0f);

    EXPECT_TRUE(floor.IsWithin(QEVector(120, 10, 0)) ) << "faces included";
    EXPECT_FALSE(floor.IsWithin(QEVector(121, 0, 0)));
    EXPECT_FALSE(floor.inWater);
}

TEST_F(PXPreCalcFloor, NothingToSampleCastsNoRayAndALateFloorIsSampledOnUpdate) {
    GrassAndRock();
    BeginWorld();
    {
        PXPreCalcCollisionDescriptor none = Desc(false, false, false, false);
        Box box(QEVector(25, 0, 50), QEVector(40, 20, 40));
        Bind(&none, &box);
        EXPECT_EQ(floor.heights, nullptr);
        EXPECT_EQ(floor.colours, nullptr);
        floor.Resolve();
        EXPECT_TRUE(floor.calculated) << "sampled without a floor: nothing to sample";
        PXPreCalcResult r;
        EXPECT_TRUE(floor.GetGroundDetails(QEVector(25, 0, 50), 15, &r));
        EXPECT_EQ(r.height, 0.0f);
        floor.Deinit();
    }
    PXPreCalcCollisionDescriptor d = Desc(true, false, false, false);
    Box box(QEVector(25, 0, 50), QEVector(40, 20, 40));
    Bind(&d, &box);
    floor.Resolve();
    EXPECT_FALSE(floor.calculated) << "no floor loaded yet";
    floor.Update();
    EXPECT_FALSE(floor.calculated);
    ManagerOf({"field"}); // the chunk arrives
    floor.Update();
    ASSERT_TRUE(floor.calculated);
    EXPECT_NEAR(floor.GetFloor(QEVector(25, 0, 50), false), 2.0f, 1e-4f);
}

class PXPreCalcWater : public PXPreCalcFloor {
protected:
    void TearDown() override {
        water.Deinit();
        waterDesc.Deinit();
        PXPreCalcFloor::TearDown();
    }
    PXWaterVolumeDescriptor waterDesc;
    PXWaterVolume water;
};

TEST_F(PXPreCalcWater, TheFirstBottomCornerInWaterSetsTheWaterHeight) {
    BeginWorld();
    waterDesc.name = nullptr;
    waterDesc.Init();
    water.pDescriptor = &waterDesc;
    water.Init();
    // A pond from x 15 to 25, z 15 to 25, y -5 to 3.
    QEProp::loadInfo.pos = QEVector(20, -1, 20);
    QEProp::loadInfo.scale = QEVector(10, 8, 10);
    water.LoadDone();
    waterDesc.pFirstInstance = &water;
    PXPreCalcCollisionDescriptor d = Desc(false, false, false, false);
    const struct {
        QEVector3 centre;
        bool bIn;
    } cases[] = {
        {QEVector(30, 0, 30), true},   // corner (-0.5, -0.5, -0.5) at (20, -2, 20)
        {QEVector(10, 0, 30), true},   // only the third corner (20, -2, 20)
        {QEVector(10, 0, 10), true},   // only the last corner
        {QEVector(60, 0, 60), false},
        {QEVector(30, 10, 30), false}, // above the water
    };
    for (const auto& c : cases) {
        Box box(c.centre, QEVector(20, 4, 20));
        Bind(&d, &box);
        floor.Resolve();
        EXPECT_EQ(floor.inWater, c.bIn) << c.centre.x << " " << c.centre.z;
        EXPECT_EQ(floor.waterHeight, c.bIn ? 3.0f : 0.0f);
        floor.Deinit();
    }
}

} // namespace
