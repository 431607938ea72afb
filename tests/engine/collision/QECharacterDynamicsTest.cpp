// Rag dolls: bodies built from the model's records, placed on the pose, the
// quaternion helpers, the step and the measures, the sweep's world query
// (the collision registry of CollisionWorld), a 15-body figure dropped on
// the meadow chunk's ground, and a golden picture of an arm lying on a
// floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CollisionWorld.h"
#include "RagDollFigure.h"
#include "engine/collision/QECharacterDynamics.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionUtil.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "support/Golden.h"
#include "tools/anm/AnmWriter.h"
#include "tools/tex/TexWriter.h"

namespace {

struct NodeLayout {
    std::string name;
    int parent;
    float y;          // origin height
    bool bLimits;     // a joint of its own
    float radius = 0; // ellipsoid radii (all three), 0 none
    float size = 1;
};

// The world is the collision registry: empty unless a test registers the
// floor (a plane at y = 0 as "floor") or another manager.
class CharacterDynamicsTest : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
        QECharacterDynamics::queryCount = 0;
        std::vector<SoupTri> floor;
        FloorTris(&floor, -500, -500, 500, 500, 0);
        AddCgr("floor_all", floor, 50);
        rag.Init();
    }
    void TearDown() override {
        rag.Deinit();
        CollisionWorld::TearDown();
    }
    // The y = 0 plane's manager, registered when asked.
    QECollisionManager* Floor(bool bRegister = true) { return ManagerOf({"floor"}, bRegister); }
    // The model and animation "name" with these nodes; recordCount records
    // (-1: one per node).
    void Add(const std::string& name, const std::vector<NodeLayout>& layout, int recordCount = -1) {
        std::vector<AnmNode> nodes(layout.size());
        MdlModel model = BoxModel({"wood"}, {{0}});
        model.nodeOrigins.clear();
        for (size_t i = 0; i < layout.size(); i++) {
            nodes[i].name = layout[i].name;
            nodes[i].parent = layout[i].parent;
            nodes[i].origin[1] = layout[i].y;
            nodes[i].keys.resize(1);
            model.nodeOrigins.push_back({0, layout[i].y, 0, 0});
        }
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile(name + ".anm", anm);
        AddFile(name + ".ang", ang);
        int n = recordCount < 0 ? (int)layout.size() : recordCount;
        MdlCustom c;
        c.type = 9;
        for (int i = 0; i < n; i++) {
            const NodeLayout& s = layout[(size_t)i % layout.size()];
            MdlRagDollBone b;
            for (int k = 0; k < 3; k++) {
                b.minAngles[k] = s.bLimits ? -0.5f : 0.0f;
                b.maxAngles[k] = s.bLimits ? 0.5f : 0.0f;
                b.radii[k] = s.radius;
            }
            b.centreOffset[1] = 0.5f; // centre half a unit above the node
            b.size = s.size;
            c.ragDollBones.push_back(b);
        }
        model.custom = {c};
        AddModel(name, model);
    }
    Model* Start(const char* name) {
        BeginWorld();
        Model* m = Model::Create(name, name);
        EXPECT_TRUE(m && m->GetAnimation());
        return m;
    }
    QECharacterDynamics rag;
};

std::vector<u8> CheckerTexture(int size, const u8 a[3], const u8 b[3], int cell) {
    std::vector<u8> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const u8* c = ((x / cell + y / cell) & 1) ? a : b;
            u8* p = &rgba[((size_t)y * size + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    }
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(Tex_Write(rgba.data(), size, size, TEX_KIND_RGB5A3, false, &out, &error)) << error;
    return out;
}

std::vector<NodeLayout> Arm(float radius = 0.0f) {
    return {{"shoulder", -1, 0, true, radius, 2}, {"elbow", 0, 4, true, radius, 2}, {"wrist", 1, 8, true, radius, 2}};
}

TEST_F(CharacterDynamicsTest, AChainOfThreeGetsItsBodiesAndMasses) {
    Add("arm", Arm());
    Model* m = Start("arm");
    ASSERT_TRUE(rag.Load(m));
    ASSERT_EQ(rag.numBodies, 3);
    EXPECT_EQ(rag.numActiveBodies, 3);
    const float masses[] = {0.5f, 1.0f / 3.0f, 0.5f};
    for (int i = 0; i < 3; i++) {
        const QECharacterDynamics::RigidBody& b = rag.pBodies[i];
        EXPECT_EQ(b.node, i);
        EXPECT_EQ(b.parent, i - 1);
        EXPECT_FLOAT_EQ(b.invMass, masses[i]);
        EXPECT_FLOAT_EQ(b.pos.y, 4.0f * i + 0.5f); // the size-weighted centre
        EXPECT_FLOAT_EQ(b.nodeOffset.y, -0.5f);
        EXPECT_FLOAT_EQ(b.radius, 2.0f);
        EXPECT_FLOAT_EQ(b.invInertia, 1.0f / (0.64f * 4.0f));
    }
}

TEST_F(CharacterDynamicsTest, TheRootLiesBelowWorldAndCarriesLimitlessBones) {
    Add("rig", {{"World", -1, 0, false},
                {"hips", 0, 1, false, 0, 1},
                {"spine", 1, 2, false, 3, 3}, // no limits: carried by the hips
                {"neck", 2, 3, true},
                {"head", 3, 4, true, 1}});
    Model* m = Start("rig");
    ASSERT_TRUE(rag.Load(m));
    ASSERT_EQ(rag.numBodies, 3);
    EXPECT_EQ(rag.pBodies[0].node, 1); // the topmost ancestor below "World"
    EXPECT_EQ(rag.pBodies[1].node, 3);
    EXPECT_EQ(rag.pBodies[1].parent, 0);
    EXPECT_EQ(rag.pBodies[2].parent, 1);
    // The hips take the spine's ellipsoid and size; with radii, the centre
    // is the shape's translation (0 here) and that translation becomes 0.
    EXPECT_FLOAT_EQ(rag.pBodies[0].radii.x, 3.0f);
    EXPECT_FLOAT_EQ(rag.pBodies[0].radius, 3.0f);
    EXPECT_FLOAT_EQ(rag.pBodies[0].pos.y, 1.0f);
    EXPECT_FLOAT_EQ(rag.pBodies[2].pos.y, 4.0f);
    EXPECT_EQ(rag.pBodies[2].shapeMatrix.m[13], 0.0f);
    // The root's limits stay at their defaults of the data (zero).
    EXPECT_EQ(rag.pBodies[0].maxAngles.x, 0.0f);

    bool enabled[5] = {false, false, true, false, false};
    QECharacterDynamics other;
    other.Init();
    other.pModel = m;
    ASSERT_TRUE(other.Rebuild(enabled));
    EXPECT_EQ(other.numBodies, 2); // the root, and the spine by its flag
    EXPECT_EQ(other.pBodies[1].node, 2);
    other.Deinit();
}

TEST_F(CharacterDynamicsTest, BadDataIsRefusedAndLeavesNoBodies) {
    struct Case {
        const char* name;
        std::vector<NodeLayout> nodes;
        int records;
    };
    std::vector<NodeLayout> deep;
    for (int i = 0; i < 34; i++) {
        deep.push_back({"n" + std::to_string(i), i - 1, (float)i, true});
    }
    std::vector<Case> cases = {
        {"short", Arm(), 2},
        {"loose", {{"a", -1, 0, true}, {"b", -1, 1, true}}, -1}, // a second body without a parent
        {"deep", deep, -1},
        {"limp", {{"a", -1, 0, false}, {"b", 0, 1, false}}, -1},
    };
    for (const Case& c : cases) {
        Add(c.name, c.nodes, c.records);
    }
    BeginWorld();
    for (const Case& c : cases) {
        Model* m = Model::Create(c.name, c.name);
        ASSERT_TRUE(m) << c.name;
        EXPECT_FALSE(rag.Load(m)) << c.name;
        EXPECT_EQ(rag.numBodies, 0) << c.name;
        EXPECT_EQ(rag.pBodies, nullptr) << c.name;
        rag.Update(); // nothing happens
        rag.Draw();
        EXPECT_EQ(rag.GetAverageSpeed(), 0.0f);
    }
}

TEST_F(CharacterDynamicsTest, QuaternionHelpers) {
    QuatRotation a = {0.1f, 0.2f, -0.3f, 0.927362f}, b = {-0.4f, 0.1f, 0.2f, 0.888819f};
    QuatRotation p, q;
    QMultiply(p, a, b);
    q.Multiply(&a, &b);
    EXPECT_EQ(memcmp(&p, &q, sizeof(p)), 0);
    EXPECT_FLOAT_EQ(AngleBetween(a, b).w, a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    QuatRotation ib = InverseAngleBetween(a, b), ca = {-a.x, -a.y, -a.z, a.w};
    q.Multiply(&b, &ca);
    EXPECT_EQ(memcmp(&ib, &q, sizeof(q)), 0);

    Matrix m;
    m.SetRotationQ(&a);
    QEVector3 v = QEVector(1, -2, 3);
    QEVector3 r = ApplyQuatRotation(v, a), want = ApplyRotMatrix(v, &m);
    EXPECT_NEAR(r.x, want.x, 1e-5f);
    EXPECT_NEAR(r.y, want.y, 1e-5f);
    EXPECT_NEAR(r.z, want.z, 1e-5f);

    EXPECT_EQ(ApproxExp(0.0f, 1.0f), 1.0f);
    float last = 1.0f;
    for (float t = -0.5f; t > -200.0f; t *= 1.5f) {
        float e = ApproxExp(t, 1.0f);
        EXPECT_GT(e, 0.0f);
        EXPECT_LT(e, last);
        last = e;
    }
    QuatRotation id = {0, 0, 0, 1}, half = {1, 0, 0, 0};
    EXPECT_NEAR(RagDoll_RotationVector({0.001f, 0, 0, 1}).x / 0.001f, 2.0f, 1e-3f);
    EXPECT_NEAR(RagDoll_RotationVector(half).x, QE_PI, 1e-3f);
    EXPECT_EQ(RagDoll_RotationVector(id).x, 0.0f);
}

TEST_F(CharacterDynamicsTest, SetToCurrentPositionPutsEveryNodeOnItsPose) {
    Add("arm", Arm(1.0f));
    Model* m = Start("arm");
    ASSERT_TRUE(rag.Load(m));
    m->SetPosition(QEVector(10, 20, 30));
    rag.pBodies[1].vel = QEVector(5, 5, 5);
    rag.SetToCurrentPosition();
    for (int i = 0; i < rag.numBodies; i++) {
        const QECharacterDynamics::RigidBody& b = rag.pBodies[i];
        Matrix bm;
        bm.SetRotationQ(&b.rot);
        QEVector3 node = b.pos + ApplyRotMatrix(b.nodeOffset, &bm);
        QEVector3 want = m->GetNodeWorldPosition(b.node);
        EXPECT_NEAR(node.x, want.x, 1e-4f);
        EXPECT_NEAR(node.y, want.y, 1e-4f);
        EXPECT_NEAR(node.z, want.z, 1e-4f);
        EXPECT_EQ(b.vel.x, 0.0f);
        EXPECT_GE(b.rot.w, 0.0f);
    }
}

class FreeBodyTest : public CharacterDynamicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(FreeBodyTest, AFallingBodyReachesAndHoldsTerminalVelocity) {
    gUpdateTimeDelta = GetParam();
    Add("ball", {{"ball", -1, 0, true, 0, 5}});
    Model* m = Start("ball");
    ASSERT_TRUE(rag.Load(m));
    rag.SetToCurrentPosition();
    float first = 0;
    for (int i = 0; i < 1200; i++) {
        rag.Update();
        ASSERT_TRUE(std::isfinite(rag.pBodies[0].vel.y));
        if (i == 0) {
            first = rag.pBodies[0].vel.y;
        }
        EXPECT_GE(rag.pBodies[0].vel.y, -1000.5f) << "step " << i; // never past terminal
    }
    EXPECT_NEAR(first, -500.0f * GetParam(), 1e-3f); // a * dt per step
    EXPECT_NEAR(rag.pBodies[0].vel.y, -1000.0f, 1.0f);
    EXPECT_NEAR(rag.GetAverageSpeed(), 1000.0f, 1.0f);
    EXPECT_EQ(QECharacterDynamics::queryCount, 0); // no world, no query
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FreeBodyTest, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f));

TEST_F(CharacterDynamicsTest, TheLiteralForceOrderDiverges) {
    Add("ball", {{"ball", -1, 0, true, 0, 5}});
    Model* m = Start("ball");
    ASSERT_TRUE(rag.Load(m));
    rag.SetToCurrentPosition();
    QECharacterDynamics::bLiteralForceOrder = true;
    float v[3];
    for (float& x : v) {
        rag.Update();
        x = rag.pBodies[0].vel.y;
    }
    QECharacterDynamics::bLiteralForceOrder = false;
    EXPECT_NEAR(v[0], -2000.0f, 1.0f); // n x a, whatever dt is
    EXPECT_GT(v[1], 10000.0f);
    EXPECT_LT(v[2], -1e6f);
}

TEST_F(CharacterDynamicsTest, AnImpulseAddsItsShareOnceAndTheVolumeIsACube) {
    Add("ball", {{"ball", -1, 0, true, 0, 5}});
    Model* m = Start("ball");
    ASSERT_TRUE(rag.Load(m));
    rag.gravity = 0.0f;
    rag.SetToCurrentPosition();
    QEVector3 centre = rag.pBodies[0].pos;
    rag.ApplyImpulse(centre, QEVector(100, 0, 0), 1000.0f);
    rag.Update();
    float m0 = rag.pBodies[0].invMass;
    EXPECT_NEAR(rag.pBodies[0].vel.x, 100.0f * m0, 1e-3f * 100.0f); // less a little drag
    float after = rag.pBodies[0].vel.x;
    rag.Update();
    EXPECT_LE(rag.pBodies[0].vel.x, after); // nothing more, only drag
    EXPECT_NEAR(rag.pBodies[0].vel.x, after, 0.01f);

    rag.pBodies[0].pos = QEVector(1, 2, 3);
    m->SetPosition(QEVector(1, 0, 0));
    BoundingVolume bv = rag.GetCurrentVolume();
    EXPECT_FLOAT_EQ(bv.size.x, 10.0f); // radius 5
    EXPECT_FLOAT_EQ(bv.min.x, -5.0f);  // centre (0, 2, 3) in model space
    EXPECT_FLOAT_EQ(bv.min.y, -3.0f);
}

TEST_F(CharacterDynamicsTest, AnArmDroppedOnAFloorComesToRest) {
    Add("arm", Arm(1.0f));
    Model* m = Start("arm");
    ASSERT_TRUE(rag.Load(m));
    m->SetPosition(QEVector(0, 20, 0));
    rag.SetToCurrentPosition();
    rag.ApplyImpulse(rag.pBodies[2].pos, QEVector(0, 0, 200), 5.0f);
    Floor();
    int rest = -1;
    for (int i = 0; i < 300 && rest < 0; i++) {
        rag.Update();
        for (int b = 0; b < rag.numBodies; b++) {
            ASSERT_TRUE(std::isfinite(rag.pBodies[b].pos.y));
            ASSERT_GT(rag.pBodies[b].pos.y, -2.0f) << "body " << b << " sank at step " << i;
        }
        if (i > 30 && rag.GetAverageSpeed() < 5.0f) {
            rest = i;
        }
    }
    EXPECT_GE(rest, 0);
    EXPECT_EQ(QECharacterDynamics::queryCount > 0, true);
    // The pose went back into the animation.
    EXPECT_TRUE(m->GetAnimation()->GetFrameInstance(2)->flags & Animation::FRAME_VALID);
}

// One joint bent about z beyond its limit (or within it), the other joint
// straight: the limit's correction of one iteration, for both solvers.
TEST_F(CharacterDynamicsTest, AJointLimitSharesItsExcessByInverseInertiaAndMass) {
    struct Case {
        bool bFast;
        float bend; // of body 1 about z, radians; the limits are +-0.5
        float spin; // angular velocity of body 1 about z
    };
    const Case cases[] = {{false, 0.8f, 0.0f}, {true, 0.8f, 0.0f}, {false, 0.3f, 0.0f}, {false, 0.3f, 2.0f}};
    // Sizes 2, 3, 2: masses 1/2, 1/3, 1/2 and inverse inertias apart.
    Add("arm", {{"shoulder", -1, 0, true, 0, 2}, {"elbow", 0, 4, true, 0, 3}, {"wrist", 1, 8, true, 0, 2}});
    Model* m = Start("arm");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fast " << c.bFast << " bend " << c.bend << " spin " << c.spin);
        rag.Deinit();
        rag.Init();
        rag.bFastSolver = c.bFast;
        ASSERT_TRUE(rag.Load(m));
        rag.SetToCurrentPosition();
        QuatRotation bent = {0.0f, 0.0f, std::sin(c.bend * 0.5f), std::cos(c.bend * 0.5f)};
        rag.pBodies[1].rot = bent;
        rag.pBodies[2].rot = bent; // the wrist straight on the elbow
        rag.pBodies[1].angVel = QEVector(0, 0, c.spin);
        rag.pBodies[2].angVel = QEVector(0, 0, c.spin);
        rag.BuildStuff();
        rag.BuildMatrices();
        rag.CalculateMuscleForces();
        for (int i = 0; i < 3; i++) {
            QECharacterDynamics::tempData[i].shift = QEVector(0, 0, 0);
            QECharacterDynamics::tempData[i].angShift = QEVector(0, 0, 0);
        }
        c.bFast ? rag.ApplyJointConstraintsFast() : rag.ApplyJointConstraints();

        const QECharacterDynamics::RigidBody& p = rag.pBodies[0];
        const QECharacterDynamics::RigidBody& b = rag.pBodies[1];
        const QEVector3 wp = QECharacterDynamics::tempData[0].angShift, wi = QECharacterDynamics::tempData[1].angShift;
        EXPECT_EQ(QECharacterDynamics::tempData[2].angShift.MagSquared(), 0.0f); // the straight joint
        EXPECT_EQ(wi.x, 0.0f);
        EXPECT_EQ(wi.y, 0.0f);
        float excess = 0.5f - RagDoll_RotationVector(bent).z;
        float ci = b.invInertia * b.invMass, cp = p.invInertia * p.invMass;
        float share = QECharacterDynamics::jointHardness *
                      (c.bFast ? 1.0f / (ci + cp) : QECharacterDynamics::hardnessMultiplier / (b.invInertia + p.invInertia));
        if (c.bend > 0.5f) {
            // The child is turned back, the parent forward, in the ratio ci : cp.
            EXPECT_NEAR(wi.z, excess * share * ci, 1e-6f);
            EXPECT_NEAR(wp.z, -excess * share * cp, 1e-6f);
        } else {
            // Inside the limits only the relative spin is damped.
            float d = c.spin * gUpdateTimeDelta * QECharacterDynamics::tempData[1].dampingFraction;
            EXPECT_NEAR(wi.z, -d * share * ci, 1e-6f);
            EXPECT_NEAR(wp.z, d * share * cp, 1e-6f);
            if (c.spin == 0.0f) {
                EXPECT_EQ(wi.z, 0.0f);
            }
        }
    }
}

// One body touching a plane by hand, no friction push: the push-out's
// direction keeps |v|^2 / groundStaticFriction of its horizontal part on a
// floor when the point moves slowly.
TEST_F(CharacterDynamicsTest, ASlowFloorPointIsPushedOutNearlyStraightUp) {
    struct Case {
        bool bFast;
        float nx;    // the contact normal (nx, 1, 0), normalised
        float speed; // of the body along x
        float keep;  // fraction of the horizontal push kept
    };
    const Case cases[] = {
        {false, 0.3f, 10.0f, 0.25f}, // |v|^2 = 100 of 400
        {false, 0.3f, 30.0f, 1.0f},  // fast: all of it
        {false, 1.0f, 10.0f, 1.0f},  // n.y 0.71: a slope, not a floor
        {true, 0.3f, 10.0f, 0.25f},
        {true, 0.3f, 30.0f, 1.0f},
    };
    Add("ball", {{"ball", -1, 0, true, 1, 5}});
    Model* m = Start("ball");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fast " << c.bFast << " nx " << c.nx << " speed " << c.speed);
        rag.Deinit();
        rag.Init();
        rag.bFastSolver = c.bFast;
        ASSERT_TRUE(rag.Load(m));
        rag.SetToCurrentPosition();
        QEVector3 n = Normalise(QEVector(c.nx, 1, 0));
        rag.pBodies[0].vel = Normalise(QEVector(1, -c.nx, 0)) * c.speed; // along the plane
        rag.BuildMatrices();
        rag.groundFrictionFactor = 0.0f;
        QECharacterDynamics::TempData& t = QECharacterDynamics::tempData[0];
        t.bContact = 1;
        t.contactNormal = n;
        t.contactNormal.w = n.Dot(rag.pBodies[0].pos); // the plane through the centre
        t.contactPoint = n * -1.0f;                     // the unit sphere's lowest point
        t.shift = QEVector(0, 0, 0);
        t.angShift = QEVector(0, 0, 0);
        c.bFast ? rag.ApplyCollisionsNew() : rag.ApplyCollisions();
        ASSERT_GT(t.shift.y, 0.0f);
        EXPECT_NEAR(t.shift.x / t.shift.y, c.keep * n.x / n.y, 1e-4f);
        EXPECT_EQ(t.shift.z, 0.0f);
        if (!c.bFast) {
            // h x depth x m along the reduced normal, depth 1 (the radius).
            float push = QECharacterDynamics::hardnessMultiplier * rag.pBodies[0].invMass;
            EXPECT_NEAR(t.shift.y, n.y * push, 1e-5f);
        }
    }
}

// With bCollide cleared the sweep still asks the world and marks contacts,
// but the step is the free one (as over an empty world), bit for bit. Each
// run has a model (and so a pose) of its own.
TEST_F(CharacterDynamicsTest, WithoutCollideTheSweepRunsAndNothingActs) {
    struct Run {
        bool bFloor;
        bool bCollide;
    };
    const Run runs[] = {{true, false}, {false, true}, {true, true}};
    Add("arm", Arm(1.0f));
    BeginWorld();
    QECollisionManager* floor = Floor(false);
    std::vector<QECharacterDynamics::RigidBody> after[3];
    for (int run = 0; run < 3; run++) {
        Model* m = Model::Create("arm", "arm");
        ASSERT_TRUE(m);
        QECharacterDynamics r;
        r.Init();
        ASSERT_TRUE(r.Load(m));
        m->SetPosition(QEVector(0, 0.5f, 0)); // every body within the floor's reach
        r.SetToCurrentPosition();
        if (runs[run].bFloor) {
            EXPECT_TRUE(QECollision_AddManager(floor));
        } else {
            QECollision_RemoveManager(floor);
        }
        QECharacterDynamics::queryCount = 0;
        r.bCollide = runs[run].bCollide;
        for (int i = 0; i < 5; i++) {
            r.Update();
        }
        after[run].assign(r.pBodies, r.pBodies + r.numBodies);
        if (run == 0) {
            EXPECT_EQ(QECharacterDynamics::queryCount, 5);
            EXPECT_EQ(QECharacterDynamics::tempData[0].bContact, 1);
        }
        r.Deinit();
    }
    ASSERT_EQ(after[0].size(), 3u);
    EXPECT_EQ(memcmp(after[0].data(), after[1].data(), 3 * sizeof(QECharacterDynamics::RigidBody)), 0);
    EXPECT_LT(after[0][0].vel.y, -5.0f); // falling through the floor
    EXPECT_GT(after[2][0].pos.y, after[0][0].pos.y + 0.1f); // held up by it
}

// The source statements: a record per declared node, the statements' fields
// in them, nodes without one all zero.
TEST_F(CharacterDynamicsTest, TheSourceStatementsMakeTheBodies) {
    const char* kArm = "material wood\nnode 0 0 0\nnode 0 4 0\nnode 0 8 0\nsubobject box\npart wood\nbox 1 1 1\nend\n";
    MdlModel text;
    std::string error;
    ASSERT_TRUE(Mdl_ParseSource(std::string(kArm) +
                                    "ragdoll 0 limits -0.5 -0.5 -0.5 0.5 0.5 0.5 centre 0 0.5 0 size 2\n"
                                    "ragdoll 1 limits -1 0 0 1 0 0 radii 1 2 1 shapeat 0 1 0 size 3\n",
                                "r.msrc", &text, &error))
        << error;
    ASSERT_EQ(text.custom.size(), 1u);
    ASSERT_EQ(text.custom[0].ragDollBones.size(), 3u); // node 2 too
    EXPECT_EQ(text.custom[0].ragDollBones[2].size, 0.0f);
    Add("arm", Arm());
    AddModel("text", text);
    BeginWorld();
    Model* m = Model::Create("text", "arm");
    ASSERT_TRUE(m);
    ASSERT_TRUE(rag.Load(m));
    ASSERT_EQ(rag.numBodies, 2); // node 2 has no limits: carried by body 1
    EXPECT_FLOAT_EQ(rag.pBodies[0].pos.y, 0.5f);
    EXPECT_FLOAT_EQ(rag.pBodies[1].pos.y, 5.0f); // the ellipsoid's frame gives the centre
    EXPECT_FLOAT_EQ(rag.pBodies[1].radii.y, 2.0f);
    EXPECT_FLOAT_EQ(rag.pBodies[1].minAngles.x, -1.0f);
    EXPECT_FLOAT_EQ(rag.pBodies[1].radius, 3.0f);

    const char* bad[] = {
        "ragdoll 3 size 1\n",                  // no such node
        "ragdoll 1 size 1\nragdoll 1 size 2\n", // given twice
        "ragdoll 1 limits 1 2 3\n",            // six numbers
        "ragdoll 1 mass 4\n",                  // unknown option
    };
    for (const char* lines : bad) {
        MdlModel other;
        EXPECT_FALSE(Mdl_ParseSource(std::string(kArm) + lines, "e.msrc", &other, &error)) << lines;
        EXPECT_EQ(error.rfind("e.msrc:", 0), 0u) << error;
    }
}

// The sweep asks the world once for the bodies with radii, enlarged by 10,
// and hands each answer to its own body: a body without radii between two
// with them takes no place in the query.
TEST_F(CharacterDynamicsTest, TheSweepAsksTheWorldOnceAndMapsItsAnswersBack) {
    std::vector<SoupTri> ledge;
    FloorTris(&ledge, -50, -50, 50, 50, 2);
    AddCgr("ledge_all", ledge, 25);
    Add("arm", {{"shoulder", -1, 0, true, 1, 2}, {"elbow", 0, 4, true, 0, 2}, {"wrist", 1, 20, true, 1, 2}});
    Model* m = Start("arm");
    ManagerOf({"ledge"});
    ASSERT_TRUE(rag.Load(m));
    m->SetPosition(QEVector(0, 2.5f, 0)); // the shoulder's ellipsoid half a unit above the ledge
    rag.SetToCurrentPosition();
    rag.BuildMatrices();
    for (int i = 0; i < 3; i++) {
        QECharacterDynamics::tempData[i].bContact = 7;
    }
    rag.InitialCollisionSweep();
    EXPECT_EQ(QECharacterDynamics::queryCount, 1);
    const QECharacterDynamics::TempData* t = QECharacterDynamics::tempData;
    EXPECT_EQ(t[1].bContact, 0) << "no radii";
    EXPECT_EQ(t[2].bContact, 0) << "out of reach (20.5 units up, 11 of reach)";
    ASSERT_EQ(t[0].bContact, 1);
    EXPECT_NEAR(t[0].contactNormal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(t[0].contactNormal.w, 2.0f, 1e-4f) << "the ledge's plane y = 2";
    // The real ellipsoid's lowest point, in the body frame.
    EXPECT_NEAR(t[0].contactPoint.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t[0].contactPoint.y, -1.0f, 1e-5f);

    // Lower, the wrist reaches the ledge too; with nothing registered
    // nothing is found though the query is made.
    m->SetPosition(QEVector(0, -9.5f, 0)); // the shoulder 11.5 below the ledge, the wrist 8.5 above
    rag.SetToCurrentPosition();
    rag.BuildMatrices();
    rag.InitialCollisionSweep();
    EXPECT_EQ(t[0].bContact, 0);
    EXPECT_EQ(t[1].bContact, 0);
    EXPECT_EQ(t[2].bContact, 1);
    EXPECT_NEAR(t[2].contactNormal.w, 2.0f, 1e-4f);
    QECollision_Deinit();
    QECollision_Init();
    rag.InitialCollisionSweep();
    EXPECT_EQ(QECharacterDynamics::queryCount, 3);
    EXPECT_EQ(t[0].bContact + t[1].bContact + t[2].bContact, 0);
}

// The 15-body figure, kicked at the head as it drops about five units onto
// the meadow chunk's ground: it stays finite, asks the world once a step,
// lies still within 300 steps, and lies on the ground (its contacts are
// soft: at 1/30 s a body may rest sunk by up to half its radius).
TEST_F(CharacterDynamicsTest, AFigureDroppedOnTheMeadowGroundComesToRest) {
    std::string error;
    const std::vector<u8> ground = MeadowGroundCgr(&error);
    ASSERT_FALSE(ground.empty()) << error;
    AddFile("meadow_ground_all.cgr", ground);
    std::vector<AnmNode> nodes;
    MdlModel figure;
    RagDollFigure(&nodes, &figure, "wood");
    std::vector<u8> anm, ang;
    ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("figure.anm", anm);
    AddFile("figure.ang", ang);
    AddModel("figure", figure);
    BeginWorld();
    ManagerOf({"meadow_ground"});
    const float frameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f};
    for (float dt : frameTimes) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        gUpdateTimeDelta = dt;
        Model* m = Model::Create("figure", "figure");
        ASSERT_TRUE(m);
        QECharacterDynamics r;
        r.Init();
        ASSERT_TRUE(r.Load(m));
        ASSERT_EQ(r.numBodies, RAGDOLL_FIGURE_NODES);
        m->SetPosition(QEVector(kMeadowX + 0.37f, 1.0f, 0.29f)); // the shins' ellipsoids 5 above the ground
        r.SetToCurrentPosition();
        r.ApplyImpulse(r.pBodies[4].pos, QEVector(300, 0, 100), 10.0f);
        QECharacterDynamics::queryCount = 0;
        int rest = -1, steps = 0;
        for (; steps < 300 && rest < 0; steps++) {
            r.Update();
            for (int b = 0; b < r.numBodies; b++) {
                const QECharacterDynamics::RigidBody& body = r.pBodies[b];
                ASSERT_TRUE(std::isfinite(body.pos.x) && std::isfinite(body.pos.y) && std::isfinite(body.pos.z) &&
                            std::isfinite(body.rot.w) && std::isfinite(body.vel.y))
                    << "body " << b << " at step " << steps;
            }
            if (steps > 10 && r.GetAverageSpeed() < 5.0f) {
                rest = steps;
            }
        }
        EXPECT_GE(rest, 0) << "still moving at " << r.GetAverageSpeed() << " after 300 steps";
        EXPECT_EQ(QECharacterDynamics::queryCount, steps);
        for (int b = 0; b < r.numBodies; b++) {
            const QEVector3& p = r.pBodies[b].pos;
            QECollisionResult g;
            g.Init();
            ASSERT_TRUE(QECollision_GetGroundPoint(QEVector(p.x, 50, p.z), 100, &g, 0, 0, nullptr,
                                                   QECOLLISION_MODE_ALL))
                << "body " << b << " off the ground at " << p.x << ", " << p.z;
            EXPECT_GT(p.y, g.pos.y - 0.4f) << "body " << b << " sank in";
            EXPECT_LT(p.y, g.pos.y + 2.0f) << "body " << b << " hangs above the ground";
        }
        r.Deinit();
    }
}

// A three-body arm dropped across a floor, after fixed steps, drawn by its
// ordinary skinning in the rag-doll pose.
TEST_F(CharacterDynamicsTest, GoldenAnArmLyingOnAFloor) {
    const u8 skin[3] = {210, 160, 120}, band[3] = {90, 60, 140}, stone[3] = {120, 125, 110}, slate[3] = {95, 100, 90};
    AddFile("skin.tex", CheckerTexture(16, skin, band, 4));
    AddFile("stone.tex", CheckerTexture(32, stone, slate, 4));
    std::vector<AnmNode> nodes(3);
    const char* names[] = {"shoulder", "elbow", "wrist"};
    for (int i = 0; i < 3; i++) {
        nodes[i].name = names[i];
        nodes[i].parent = i - 1;
        nodes[i].origin[1] = 2.0f * (float)i; // rest origins in model space
        nodes[i].keys.resize(1);
    }
    // Bent at the elbow (a third of a turn about z) as the arm goes limp.
    const float half = 0.5f * 1.0471976f;
    nodes[1].keys[0].rot[2] = std::sin(half), nodes[1].keys[0].rot[3] = std::cos(half);
    std::vector<u8> anm, ang;
    std::string error;
    ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("arm.anm", anm);
    AddFile("arm.ang", ang);
    MdlModel arm = ModelFixture_SkinnedArm();
    MdlCustom rd;
    rd.type = 9;
    for (int i = 0; i < 3; i++) {
        MdlRagDollBone b;
        for (int k = 0; k < 3; k++) {
            b.minAngles[k] = -1.2f;
            b.maxAngles[k] = 1.2f;
        }
        // An ellipsoid along each segment (the wrist's a small ball).
        b.radii[0] = b.radii[2] = 0.45f;
        b.radii[1] = i < 2 ? 1.0f : 0.45f;
        b.shapeMatrix[13] = i < 2 ? 1.0f : 0.0f;
        b.size = 1.0f;
        rd.ragDollBones.push_back(b);
    }
    arm.custom = {rd};
    AddModel("Arm", arm);
    AddModel("Slab", GroundModel("stone", 12, 12, 1.0f, 0.0f, 0.0f, 4));
    Begin("[skin]\ntype decal\ncullmode back\n[stone]\ntype decal\n");
    QECollision_InitModule();
    QECollision_Init();
    Floor();

    Model* m = Model::Create("Arm", "arm");
    Model* slab = Model::Create("Slab");
    ASSERT_TRUE(m && m->GetAnimation() && slab);
    ASSERT_TRUE(rag.Load(m));
    m->SetRotation(QEVector(0.0f, 0.5f, -0.3f)); // standing, leaning over
    m->SetPosition(QEVector(1.5f, 1.0f, 0));
    rag.SetToCurrentPosition();
    rag.ApplyImpulse(rag.pBodies[1].pos, QEVector(0, 0, 15), 1.0f); // a push sideways at the elbow
    for (int i = 0; i < 150; i++) {
        rag.Update();
    }
    EXPECT_LT(rag.GetAverageSpeed(), 5.0f);
    for (int i = 0; i < rag.numBodies; i++) {
        EXPECT_LT(rag.pBodies[i].pos.y, 1.0f) << "body " << i << " lies on the floor";
        EXPECT_GT(rag.pBodies[i].pos.y, 0.1f) << "body " << i << " lies on the floor";
    }

    ClearFrame(GXColor{150, 170, 190, 255});
    view.SetCameraLookAt(QEVector(1.0f, 4.0f, -5.5f), QEVector(0.0f, 0.3f, 0.5f));
    view.SetProjection(1.1f, 0.5f, 60.0f);
    QEVector3 key = QEVector(0.5f, -0.8f, 0.6f);
    QEVector4 light = QEVector(0.9f, 0.9f, 0.85f, 1), ambient = QEVector(0.35f, 0.35f, 0.4f, 1);
    view.SetLightDirection(0, &key);
    view.SetLightColor(0, &light);
    view.SetAmbientColor(&ambient);
    view.Use();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    slab->Draw();
    rag.Draw();
    Golden_ExpectEfbPicture("ragdoll_arm_on_floor.png");
}

} // namespace
