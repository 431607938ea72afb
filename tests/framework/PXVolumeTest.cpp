// Box volumes and water volumes: containment, the Y range, surfaces, kinds
// and the global list of water descriptors.
#include "framework/PXVolume.h"

#include <gtest/gtest.h>

#include <deque>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QETrig.h"
#include "framework/PXWaterVolume.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// Builds a volume's matrix from full edge lengths. The size runs along the box's own axes, before
// the yaw: a box 20 long in X that is turned a quarter has its long side along Z. The centre is
// set last, so neither the turn nor the scale moves it.
Matrix Box(const QEVector3& centre, const QEVector3& size, float yaw = 0.0f) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(yaw);
    m.Scale3x3(&m, size);
    m.SetTranslation(centre);
    return m;
}

TEST(PXVolume, ContainsPointsOfItsBox) {
    PXVolume v;
    Matrix m = Box(V(0, 0, 0), V(10, 4, 6));
    v.Init(m);
    // The getters return half extents: the sizes 10, 4 and 6 give 5, 2 and 3. minY and maxY are
    // the centre's Y minus and plus the half height.
    EXPECT_FLOAT_EQ(v.GetWidth(), 5.0f);
    EXPECT_FLOAT_EQ(v.GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(v.GetDepth(), 3.0f);
    EXPECT_FLOAT_EQ(v.minY, -2.0f);
    EXPECT_FLOAT_EQ(v.maxY, 2.0f);
    // The two tests differ only in height. IsWithin needs Y strictly between minY and maxY, while
    // IsWithinXZ ignores Y, so a point at y 50 passes the second and fails the first.
    const struct {
        QEVector3 p;
        bool bWithin, bWithinXZ;
    } cases[] = {
        {V(4.9f, 1.9f, 2.9f), true, true},
        {V(5.1f, 0, 0), false, false},
        {V(0, 2, 0), false, true},   // at maxY: outside (strict), inside over X and Z
        {V(0, -2, 0), false, true},  // at minY
        {V(0, 50, 0), false, true},  // high above
        {V(0, 0, -3.1f), false, false},
    };
    for (const auto& c : cases) {
        // No box here has its top at -1, so finding -1 afterwards proves that a miss left the
        // caller's value alone.
        float top = -1.0f;
        EXPECT_EQ(v.IsWithin(c.p, &top), c.bWithin) << c.p.x << " " << c.p.y << " " << c.p.z;
        EXPECT_EQ(top, c.bWithin ? 2.0f : -1.0f) << "top only when inside";
        top = -1.0f;
        EXPECT_EQ(v.IsWithinXZ(c.p, &top), c.bWithinXZ) << c.p.x << " " << c.p.y << " " << c.p.z;
        EXPECT_EQ(top, c.bWithinXZ ? 2.0f : -1.0f);
        EXPECT_EQ(v.IsWithin(c.p, nullptr), c.bWithin);
    }
    // Faces count as inside (sizes whose inverse is exact).
    Matrix exact = Box(V(0, 0, 0), V(8, 4, 16));
    v.UpdateMatrix(exact);
    // The half extents are now 4, 2 and 8. This point lies on the X and the Z face at once, with Y
    // well inside, since the strict Y test would refuse a point at the top or bottom.
    EXPECT_TRUE(v.IsWithin(V(4, 0, -8), nullptr));
    EXPECT_TRUE(v.IsWithinXZ(V(-4, 9, 8), nullptr));
    // Turned about Y and moved: the corners turn with it.
    Matrix turned = Box(V(100, 10, 0), V(20, 2, 2), QE_HALF_PI);
    v.UpdateMatrix(turned);
    // The half extents 10, 1 and 1 are turned a quarter. An offset of 9 along Z is inside the long
    // side's 10, and the same offset along X is far beyond the short side's 1.
    EXPECT_TRUE(v.IsWithin(V(100, 10, 9), nullptr)) << "the long side now runs along Z";
    EXPECT_FALSE(v.IsWithin(V(109, 10, 0), nullptr));
    const QEVector3 c = v.GetCenterPos();
    EXPECT_NEAR(c.x, 100.0f, 1e-4f);
    EXPECT_NEAR(c.y, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(v.maxY, 11.0f);
    // Element 13 of the matrix is the Y of its translation, here the centre's height. maxY is that
    // 10 plus the half height of 1, as a yaw does not change the height.
    EXPECT_EQ(v.GetLTW().m[13], 10.0f);
}

// A water descriptor that names two kinds.
const PXWaterVolumeTypeName kKinds[] = {{"fresh", 1}, {"Lava", 4}, {nullptr, 0}};

// The table must be in place before LoadLine meets a volumeType line, so the constructor sets it.
// Each entry's value is a bit, several names on one line are combined, and the entry with the null
// name ends the table.
class NamedWater : public PXWaterVolumeDescriptor {
public:
    NamedWater() { pTypeNames = kKinds; }
};

// A water volume that can be switched out of the queries.
class SwitchedWater : public PXWaterVolume {
public:
    bool IsEnabled() override { return bOn; }
    bool bOn = true;
};

// Owns the descriptors and volumes of a test and links them as the queries expect: a global list
// of descriptors, each with its own list of volumes. That list outlives a test, so TearDown must
// empty it or the next test would find this one's water.
class PXWaterVolumeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Volumes go before the descriptors whose instance lists they are on.
        for (PXWaterVolume* w : volumes) {
            w->Deinit();
        }
        for (PXWaterVolumeDescriptor* d : descriptors) {
            d->Deinit();
        }
        EXPECT_EQ(PXWaterVolumeDescriptor::pFirstDesc, nullptr) << "every descriptor left the list";
    }
    template <class D = PXWaterVolumeDescriptor>
    D* Descriptor(u32 kinds = 0) {
        // A deque keeps its elements in place when it grows at the end. The lists and the vectors
        // below hold raw pointers to them, so a container that moves its elements would leave
        // those dangling.
        D* d = &std::get<std::deque<D>>(store).emplace_back();
        d->name = nullptr; // the scene manager would give it a name copy
        d->Init();
        // Set after Init, so the queries see the test's kinds whatever Init leaves in the field.
        d->volumeType = kinds;
        descriptors.push_back(d);
        return d;
    }
    // A volume placed as a level places it (pos and scale lines).
    template <class W = PXWaterVolume>
    W* Water(PXWaterVolumeDescriptor* d, const QEVector3& centre, const QEVector3& size) {
        W* w = &std::get<std::deque<W>>(store).emplace_back();
        w->pDescriptor = d;
        w->Init();
        // loadInfo is static and shared by all props, so both values are written for each volume
        // right before LoadDone, which makes the box from them. Otherwise a volume would take the
        // place of the one before it.
        QEProp::loadInfo.pos = centre;
        QEProp::loadInfo.scale = size;
        w->LoadDone();
        // Links the volume at the front of its descriptor's instance list by hand. The queries
        // reach a volume through its descriptor, so one that is not linked here is never found.
        w->pNextInstance = d->pFirstInstance;
        d->pFirstInstance = w;
        volumes.push_back(w);
        return w;
    }

    // std::get picks the deque by its type, so each type may stand in the tuple once, and a new
    // descriptor or volume class needs a deque of its own here.
    std::tuple<std::deque<PXWaterVolumeDescriptor>, std::deque<NamedWater>, std::deque<PXWaterVolume>,
               std::deque<SwitchedWater>>
        store;
    std::vector<PXWaterVolumeDescriptor*> descriptors;
    std::vector<PXWaterVolume*> volumes;
};

TEST_F(PXWaterVolumeTest, QueriesOverOverlappingVolumes) {
    // -1e11 is the answer for no water, far below any real surface, so callers can compare heights
    // without a separate flag.
    EXPECT_EQ(PXWaterVolume::GetWaterSurface(V(0, 0, 0)), -1e11f) << "no water";
    float surface = 7.0f;
    int types = 9;
    EXPECT_FALSE(PXWaterVolume::IsWithin(V(0, 0, 0), &surface, &types));
    // On a miss the two outputs behave differently: the surface keeps the caller's 7, but the
    // kinds are set to 0.
    EXPECT_EQ(surface, 7.0f);
    EXPECT_EQ(types, 0) << "cleared";

    PXWaterVolumeDescriptor* pond = Descriptor(1);
    PXWaterVolumeDescriptor* pool = Descriptor(8);
    // The pond spans x -5 to 5 and the first pool volume x -1 to 9. x 2 is therefore in both and x
    // -4 only in the pond.
    Water(pond, V(0, 1.5f, 0), V(10, 3, 10));  // top 3
    Water(pool, V(4, 2.5f, 0), V(10, 5, 10));  // top 5, overlapping
    Water(pool, V(100, 0, 0), V(4, 2, 4));     // top 1, elsewhere
    EXPECT_EQ(PXWaterVolumeDescriptor::pFirstDesc, pool) << "the newest descriptor first";
    EXPECT_EQ(pool->pNext, pond);

    ASSERT_TRUE(PXWaterVolume::IsWithin(V(2, 1, 0), &surface, &types));
    EXPECT_FLOAT_EQ(surface, 5.0f) << "the highest top";
    // The kinds are bits joined over the volumes that contain the point: 1 from the pond and 8
    // from the pool make 9.
    EXPECT_EQ(types, 9) << "both descriptors' kinds";
    ASSERT_TRUE(PXWaterVolume::IsWithin(V(-4, 1, 0), &surface, &types));
    EXPECT_FLOAT_EQ(surface, 3.0f);
    EXPECT_EQ(types, 1);
    EXPECT_TRUE(PXWaterVolume::IsWithin(V(100, 0.5f, 0), nullptr, nullptr));
    EXPECT_FALSE(PXWaterVolume::IsWithin(V(2, 4, 0), nullptr, nullptr) &&
                 PXWaterVolume::IsWithin(V(-4, 4, 0), nullptr, nullptr));
    // GetWaterSurface goes by X and Z alone, so points 40 above or below the water still get its
    // top, and where volumes overlap the higher top wins.
    EXPECT_FLOAT_EQ(PXWaterVolume::GetWaterSurface(V(-4, 40, 0)), 3.0f) << "above the water, by X and Z";
    EXPECT_FLOAT_EQ(PXWaterVolume::GetWaterSurface(V(2, -40, 0)), 5.0f);
    EXPECT_EQ(PXWaterVolume::GetWaterSurface(V(50, 0, 0)), -1e11f);

    // A descriptor that leaves takes its volumes out of the queries.
    pool->Deinit();
    // The pool was the second descriptor made, so it is entry 1. It must leave the vector, or
    // TearDown would deinit it a second time. Its volumes stay in their own vector and are still
    // deinited there.
    descriptors.erase(descriptors.begin() + 1);
    EXPECT_FLOAT_EQ(PXWaterVolume::GetWaterSurface(V(2, 0, 0)), 3.0f);
    EXPECT_FALSE(PXWaterVolume::IsWithin(V(100, 0.5f, 0), nullptr, nullptr));
    EXPECT_EQ(PXWaterVolumeDescriptor::pFirstDesc, pond);
}

TEST_F(PXWaterVolumeTest, DisabledVolumesAreIgnored) {
    PXWaterVolumeDescriptor* d = Descriptor(2);
    SwitchedWater* w = Water<SwitchedWater>(d, V(0, 0, 0), V(10, 10, 10));
    EXPECT_TRUE(PXWaterVolume::IsWithin(V(0, 0, 0), nullptr, nullptr));
    // The volume stays linked to its descriptor. IsEnabled is asked on each query, so the switch
    // works at once in both queries.
    w->bOn = false;
    EXPECT_FALSE(PXWaterVolume::IsWithin(V(0, 0, 0), nullptr, nullptr));
    EXPECT_EQ(PXWaterVolume::GetWaterSurface(V(0, 0, 0)), -1e11f);
}

TEST_F(PXWaterVolumeTest, VolumeTypeNamesTheKindsOfTheTable) {
    NamedWater* named = Descriptor<NamedWater>();
    PXWaterVolumeDescriptor* plain = Descriptor();
    // Key and names match without regard to case, and "FRESH lava" gives 1 | 4 = 5. With a table,
    // a volumeType line is consumed even when it names no known kind.
    const struct {
        const char* line;
        bool bNamedConsumes;
        u32 kinds;
    } cases[] = {
        {"volumeType = fresh", true, 1},
        {"volumetype = FRESH lava", true, 5},
        {"volumeType = salt", true, 0},  // unlisted: nothing, still consumed
        {"volumeType", true, 0},
        {"swim = fresh", false, 0},
    };
    for (const auto& c : cases) {
        CompiledIni ini(c.line);
        // Cleared for each row, so that a kind from an earlier line cannot pass for one read from
        // this line.
        named->volumeType = 0;
        EXPECT_EQ(named->LoadLine(ini->GetFirstLine()), c.bNamedConsumes) << c.line;
        EXPECT_EQ(named->volumeType, c.kinds) << c.line;
        EXPECT_FALSE(plain->LoadLine(ini->GetFirstLine())) << "no table: left to others: " << c.line;
        EXPECT_EQ(plain->volumeType, 0u);
    }
    CompiledIni base("MaxDrawDist = 30");
    EXPECT_TRUE(named->LoadLine(base->GetFirstLine())) << "the base keys still read";
    EXPECT_EQ(named->maxDrawDist, 30.0f);
}

} // namespace

// GetWaterHeight looks down from the point for static ground within the given depth and then asks
// whether that ground lies in a water volume. Water with no ground in reach counts as none, and so
// does ground beneath the volume's bottom.
TEST_F(PXWaterVolumeTest, WaterHeightIsTheWaterOverTheStaticGroundBelow) {
    // Ground: the top of a static sphere at y 1 under a pool whose top is 3,
    // and a rock ignored by mask 4 at x 40, where the pool also stands.
    QECollision_InitModule();
    QECollision_Init();
    QECollisionManager world;
    world.Init(V(-100, -100, -100), V(100, 100, 100), 0, nullptr);
    ASSERT_TRUE(QECollision_AddManager(&world));
    // A sphere's top is its centre's Y plus the radius of 10. The three centres at -9 put ground
    // at y 1, and the one at -30 puts it at y -20.
    QEVector3 floorAt = V(0, -9, 0), dryAt = V(60, -9, 0), rockAt = V(40, -9, 0), rockFloorAt = V(40, -30, 0);
    const QEVector4 white = QEVector(1, 1, 1, 1);
    world.AddSphere(&floorAt, 10, 0, white, QECOLLISION_MODE_STATIC, nullptr, 0);
    world.AddSphere(&dryAt, 10, 0, white, QECOLLISION_MODE_STATIC, nullptr, 0);
    world.AddSphere(&rockAt, 10, 0, white, QECOLLISION_MODE_STATIC, nullptr, 4);
    world.AddSphere(&rockFloorAt, 10, 0, white, QECOLLISION_MODE_STATIC, nullptr, 0);
    Water(Descriptor(), V(20, 0, 0), V(50, 6, 20)); // x -5 to 45, y -3 to 3

    // The search starts at y 10. Depth 20 reaches y -10 and finds the tops at 1, and depth 5 stops
    // at y 5. Depth 40 reaches y -30, so with the rock ignored it finds the ground at -20, which
    // is below the pool's bottom at -3.
    const struct {
        QEVector3 p;
        float depth;
        int ignore;
        bool bWater;
        bool bGround;
        float groundY;
    } cases[] = {
        {V(0, 10, 0), 20, 0, true, true, 1},     // ground in the pool
        {V(0, 10, 0), 5, 0, false, false, 0},    // the ground lies deeper than asked
        {V(60, 10, 0), 20, 0, false, true, 1},   // dry ground beside the pool
        {V(40, 10, 0), 20, 0, true, true, 1},    // the rock stands in the pool
        {V(40, 10, 0), 40, 4, false, true, -20}, // ignored: the ground under it, below the pool
        {V(-50, 10, 0), 50, 0, false, false, 0}, // no ground at all
    };
    for (const auto& c : cases) {
        float surface = -7.0f;
        QECollisionResult hit;
        hit.Init();
        // Set after Init, as a mark that survives only if the result is not written. Dry ground
        // does write it, although the function returns false.
        hit.dist = 123.0f;
        EXPECT_EQ(PXWaterVolume::GetWaterHeight(c.p, c.depth, &surface, &hit, c.ignore), c.bWater)
            << c.p.x << " depth " << c.depth;
        EXPECT_FLOAT_EQ(surface, c.bWater ? 3.0f : -7.0f) << c.p.x;
        if (c.bGround) {
            EXPECT_NEAR(hit.pos.y, c.groundY, 1e-3f) << c.p.x << ": the ground's hit is handed back";
        } else {
            EXPECT_EQ(hit.dist, 123.0f) << c.p.x << ": no ground leaves the result alone";
        }
        // Both outputs are optional, and leaving them out must not change the answer.
        EXPECT_EQ(PXWaterVolume::GetWaterHeight(c.p, c.depth, nullptr, nullptr, c.ignore), c.bWater);
    }
    // The manager is a local that the collision module knows by address, so it is taken out of the
    // module before it is deinited and goes out of scope.
    QECollision_RemoveManager(&world);
    world.Deinit();
    QECollision_Deinit();
}
