// Cloth without a model: the global pools, the gathering and its counters,
// the pushes, sweep spheres, hulls, the integration's terminal speeds, one
// constraint pass, forces and the time-step guards.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/collision/SoftBody.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"

namespace {

// A cloth of free nodes with no record tables: enough for collision, the
// integration and constraints.
class BareCloth : public ::testing::Test {
protected:
    void SetUp() override {
        SoftBody_Init();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        cloth.pNodes = nullptr;
        cloth.Deinit();
        gUpdateTimeDelta = savedDt;
        SoftBody_Init();
    }
    void Make(const std::vector<QEVector3>& at) {
        cloth.pNodes = nullptr; // the test's own array
        cloth.Deinit();
        nodes.assign(at.size(), ClothNode{});
        data = ClothData{};
        data.nodeCount = (u32)at.size();
        cloth = QECloth{};
        cloth.pData = &data;
        cloth.Init();
        cloth.pNodes = nodes.data();
        for (size_t i = 0; i < at.size(); i++) {
            cloth.SetNode((int)i, at[i], 1.0f);
        }
    }
    // The gathering against a box around the nodes, then the response.
    void Collide(QEVector3 boxMin = QEVector(-10, -10, -10), QEVector3 boxMax = QEVector(10, 10, 10)) {
        cloth.boxMin = boxMin;
        cloth.boxMax = boxMax;
        cloth.IncludeCollision();
        cloth.ApplyCollision();
    }
    QEVector3 Pos(int i) const { return nodes[i].pos; }

    std::vector<ClothNode> nodes;
    ClothData data{};
    QECloth cloth{};
    f32 savedDt = 0;
};

#define EXPECT_VEC(v, ex, ey, ez)                                                                                    \
    do {                                                                                                             \
        EXPECT_NEAR((v).x, ex, 1e-4f);                                                                               \
        EXPECT_NEAR((v).y, ey, 1e-4f);                                                                               \
        EXPECT_NEAR((v).z, ez, 1e-4f);                                                                               \
    } while (0)

TEST_F(BareCloth, PoolsHandOutFirstFreeRecordsAndRefuseWhenFull) {
    struct Pool {
        int (*allocate)();
        void (*release)(int);
        int size;
    } pools[] = {{QECloth::AllocateSweepSphere, QECloth::ReleaseSweepSphere, 10},
                 {QECloth::AllocateSphere, QECloth::ReleaseSphere, 30},
                 {QECloth::AllocatePlane, QECloth::ReleasePlane, 10},
                 {QECloth::AllocateCapsule, QECloth::ReleaseCapsule, 30}};
    for (const Pool& p : pools) {
        for (int i = 0; i < p.size; i++) {
            EXPECT_EQ(p.allocate(), i);
        }
        EXPECT_EQ(p.allocate(), -1);
        p.release(4);
        p.release(-1); // out of range: ignored
        p.release(p.size);
        EXPECT_EQ(p.allocate(), 4);
    }
    EXPECT_TRUE(QECloth::planes[3].flags.bAllocated && QECloth::planes[3].flags.bActive);
    QECloth::ReleasePlane(3);
    EXPECT_FALSE(QECloth::planes[3].flags.bAllocated || QECloth::planes[3].flags.bActive);
    SoftBody_Init();
    EXPECT_EQ(QECloth::AllocateCapsule(), 0);
    EXPECT_EQ(QECloth::AllocateSweepSphere(), 0);
}

TEST_F(BareCloth, IgnoreMaskSkipsSweepSpheresOfItsGroupsOnly) {
    Make({QEVector(0, 0, 0)});
    cloth.ignoreMask = 1;
    const struct {
        u16 group;
        bool bPushed;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        SoftBody_Init();
        int s = QECloth::AllocateSweepSphere();
        QEVector4 at = {0, 0, 0.5f, 1.0f};
        QECloth::ResetCollisionSweepSphere(s, &at);
        QECloth::SweepSphereIgnoreGroup(s, c.group);
        cloth.SetNode(0, QEVector(0, 0, 0), 1.0f);
        Collide();
        EXPECT_EQ(Pos(0).z < -0.4f, c.bPushed) << "group " << c.group;
    }
}

TEST_F(BareCloth, GatheringUsesStrictBoxesAndKeepsCountersOverEveryIncludedRecord) {
    Make({QEVector(0, 0, 0)});
    for (int i = 0; i < 5; i++) {
        QECloth::AllocateSphere();
    }
    // Record 1 touches the box only at its face; record 3 overlaps it.
    QECloth::SetCollisionSphere(1, {3, 0, 0, 1});
    QECloth::SetCollisionSphere(3, {1.5f, 0, 0, 1});
    QECloth::SetCollisionSphere(0, {100, 0, 0, 1});
    QECloth::SetCollisionSphere(2, {100, 0, 0, 1});
    QECloth::SetCollisionSphere(4, {100, 0, 0, 1});
    Collide(QEVector(-1, -1, -1), QEVector(2, 1, 1));
    EXPECT_FALSE(QECloth::spheres[1].flags.bIncluded);
    EXPECT_TRUE(QECloth::spheres[3].flags.bIncluded);
    EXPECT_EQ(QECloth::includedSphereCount, 4);
    // Nothing included: the counter stays; a released record keeps no mark.
    QECloth::ReleaseSphere(3);
    Collide(QEVector(-1, -1, -1), QEVector(2, 1, 1));
    EXPECT_FALSE(QECloth::spheres[3].flags.bIncluded);
    EXPECT_EQ(QECloth::includedSphereCount, 4);
    QECloth::AllocateSphere();
    EXPECT_FALSE(QECloth::spheres[3].flags.bIncluded);
}

TEST_F(BareCloth, SpherePushesInOrderAndPlanesPushOntoTheirSurface) {
    // Two overlapping spheres: the node ends outside the one tested last
    // (global after own) and back inside the first.
    Make({QEVector(0, 0, 0), QEVector(0, -2, 0), QEVector(0, 0, 0)});
    cloth.CreateInternalCollisionSpheres(1);
    cloth.SetInternalCollisionSphere(0, {-0.5f, 0, 0, 1});
    int g = QECloth::AllocateSphere();
    QECloth::SetCollisionSphere(g, {0.7f, 0, 0, 1});
    nodes[1].invMass = 0.0f; // pinned nodes are never pushed by shapes
    nodes[1].pos = QEVector(0.5f, 0, 0);
    nodes[2].pos = QEVector(0, 5, 0);
    Collide();
    EXPECT_VEC(Pos(0), -0.3f, 0, 0);
    EXPECT_VEC(Pos(1), 0.5f, 0, 0);

    // A plane: on it, not moved; 2 behind, moved exactly 2 along the normal.
    Make({QEVector(0, 3, 0), QEVector(1, 1, 0)});
    int p = QECloth::AllocatePlane();
    QECloth::SetCollisionPlane(p, QEVector(0, 3, 0), QEVector(0, 1, 0), 1.0f);
    EXPECT_FLOAT_EQ(QECloth::planes[p].normal.w, -3.0f);
    Collide();
    EXPECT_VEC(Pos(0), 0, 3, 0);
    EXPECT_VEC(Pos(1), 1, 3, 0);
}

TEST_F(BareCloth, CapsulePushesFromTheAxisAndAZeroLengthCapsuleIsASphere) {
    Make({QEVector(0.5f, 1, 0), QEVector(0.5f, 3.2f, 0), QEVector(0, 0.5f, 0), QEVector(0.2f, 0, 0)});
    int c = QECloth::AllocateCapsule();
    QECloth::SetCollisionCapsule(c, QEVector(0, 0, 0), QEVector(0, 2, 0), 1.0f);
    EXPECT_FLOAT_EQ(QECloth::capsules[c].endReach, -0.5f);
    Collide();
    EXPECT_VEC(Pos(0), 1, 1, 0);   // out from the side
    EXPECT_VEC(Pos(1), 0.5f, 3.2f, 0); // beyond the end reach: left alone
    EXPECT_VEC(Pos(2), 1, 0.5f, 0); // on the vertical axis: out along world X
    EXPECT_VEC(Pos(3), 1, 0, 0);    // near end a

    Make({QEVector(0, 0.5f, 0), QEVector(0.1f, 0.1f, 0.1f)});
    QECloth::SetCollisionCapsule(c, QEVector(0, 0, 0), QEVector(0, 0, 0), 1.0f);
    EXPECT_EQ(QECloth::capsules[c].length, 0.0f);
    EXPECT_TRUE(std::isfinite(QECloth::capsules[c].endReach));
    Collide();
    EXPECT_VEC(Pos(0), 0, 1, 0);
    EXPECT_NEAR(std::sqrt(Pos(1).MagSquared()), 1.0f, 1e-5f);
    // Exactly at the centre: out along world up.
    Make({QEVector(0, 0, 0)});
    Collide();
    EXPECT_VEC(Pos(0), 0, 1, 0);
}

TEST_F(BareCloth, SweepSpheresPushOutOfTheirWholePath) {
    SoftSweepSphere s{};
    QEVector4 start = {0, 0, 0, 1};
    s.Init(&start);
    QEVector3 out = QEVector(9, 9, 9);
    // Not moved: a sphere at its centre.
    EXPECT_TRUE(s.TestPoint(QEVector(0.5f, 0, 0), &out));
    EXPECT_VEC(out, 1, 0, 0);
    out = QEVector(9, 9, 9);
    EXPECT_FALSE(s.TestPoint(QEVector(1.5f, 0, 0), &out));
    EXPECT_VEC(out, 9, 9, 9);
    s.UpdatePos(QEVector(4, 0, 0));
    EXPECT_VEC(s.direction, 1, 0, 0);
    EXPECT_FLOAT_EQ(s.length, 4.0f);
    QECollisionAABB box;
    s.GetBoundingBox(&box);
    EXPECT_VEC(box.min, -1, -1, -1);
    EXPECT_VEC(box.max, 5, 1, 1);
    // On the axis past the start: to the end sphere's far side.
    EXPECT_TRUE(s.TestPoint(QEVector(2, 0, 0), &out));
    EXPECT_VEC(out, 5, 0, 0);
    // Beside the path, along the line from the start: onto the end sphere
    // where that exit lies beyond the end, else out to the radius.
    EXPECT_TRUE(s.TestPoint(QEVector(2, 0.5f, 0), &out));
    EXPECT_VEC(out, 4, 1, 0);
    EXPECT_TRUE(s.TestPoint(QEVector(1, 0.5f, 0), &out));
    EXPECT_VEC(out, 2, 1, 0);
    // Behind the start: onto the start sphere.
    EXPECT_TRUE(s.TestPoint(QEVector(-0.5f, 0, 0), &out));
    EXPECT_VEC(out, -1, 0, 0);
    // Exactly at the start: a fixed direction, no NaN.
    EXPECT_TRUE(s.TestPoint(QEVector(0, 0, 0), &out));
    EXPECT_NEAR(std::sqrt(out.MagSquared()), 1.0f, 1e-5f);
}

TEST_F(BareCloth, AFreeNodeReachesTwiceGravityAcrossItsNormalAndGravityAlongIt) {
    const struct {
        QEVector3 normal;
        f32 speed;
    } cases[] = {{QEVector(1, 0, 0), 1962.0f}, {QEVector(0, 1, 0), 981.0f}};
    for (const auto& c : cases) {
        Make({QEVector(0, 0, 0)});
        nodes[0].normal = c.normal;
        for (int i = 0; i < 600; i++) {
            cloth.UpdatePosition();
        }
        f32 v = -(nodes[0].pos.y - nodes[0].prev.y) / gUpdateTimeDelta;
        EXPECT_NEAR(v, c.speed, c.speed * 0.01f);
        EXPECT_VEC(cloth.boxMin, nodes[0].pos.x, nodes[0].pos.y, nodes[0].pos.z);
    }
}

TEST_F(BareCloth, WindAndForceSlotsFollowTheirKinds) {
    Make({QEVector(0, 0, 0)});
    EXPECT_EQ(cloth.forceCount, 2);
    EXPECT_VEC(cloth.forces[0].value, 0, -981, 0);
    EXPECT_EQ(cloth.forces[0].kind, 0);
    EXPECT_EQ(cloth.forces[1].kind, 1);
    cloth.SetForce(1, QEVector(10, 0, 0), -1);
    EXPECT_EQ(cloth.forces[1].kind, 1);
    cloth.SetForce(0, QEVector(0, -5, 0), -1);
    EXPECT_EQ(cloth.forces[0].kind, 0);
    cloth.SetForce(1, QEVector(0, 0, 3), 0);
    EXPECT_EQ(cloth.forces[1].kind, 0);
    EXPECT_FALSE(cloth.CreateForces(5));
    EXPECT_EQ(cloth.forceCount, 2);
    EXPECT_TRUE(cloth.CreateForces(4));
    EXPECT_EQ(cloth.forces[0].kind, 0);
    EXPECT_EQ(cloth.forces[3].kind, 1);

    // Only wind: the drag pulls a still node along with the air.
    cloth.CreateForces(2);
    cloth.SetForce(1, QEVector(60, 0, 0), -1);
    cloth.UpdatePosition();
    EXPECT_GT(nodes[0].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(nodes[0].pos.y, 0.0f);
}

TEST_F(BareCloth, OneConstraintPassMovesBothNodesByTheEstimatedLength) {
    Make({QEVector(0, 0, 0), QEVector(3, 0, 0), QEVector(5, 0, 0), QEVector(5, 0, 0)});
    nodes[1].invMass = 0.5f;
    std::vector<ClothConstraint> cons = {{0, 1, 2.0f}, {2, 3, 0.0f}};
    data.constraintCount = (u32)cons.size();
    cloth.pConstraints = cons.data();
    cloth.SatisfyConstraints();
    // len = 2 + (9 - 4) / 4 = 3.25; k = 1.25 / (1.5 * 3.25); d = (3, 0, 0).
    f32 k = 1.25f / (1.5f * 3.25f);
    EXPECT_NEAR(Pos(0).x, 1.0f * k * 3.0f, 1e-5f);
    EXPECT_NEAR(Pos(1).x, 3.0f - 0.5f * k * 3.0f, 1e-5f);
    EXPECT_VEC(Pos(2), 5, 0, 0); // rest length 0: skipped, no NaN
    EXPECT_VEC(Pos(3), 5, 0, 0);
    // Two pinned nodes: skipped.
    nodes[0].invMass = nodes[1].invMass = 0.0f;
    QEVector3 before = Pos(0);
    cloth.SatisfyConstraints();
    EXPECT_VEC(Pos(0), before.x, before.y, before.z);
    cloth.pConstraints = nullptr;
}

TEST_F(BareCloth, AZeroTimeStepSkipsTheIntegration) {
    Make({QEVector(0, 0, 0)});
    gUpdateTimeDelta = 0.0f;
    // UpdateInternal returns before it touches the model.
    cloth.UpdateInternal(nullptr);
    EXPECT_VEC(Pos(0), 0, 0, 0);
    EXPECT_TRUE(std::isfinite(nodes[0].prev.y));
}

} // namespace
