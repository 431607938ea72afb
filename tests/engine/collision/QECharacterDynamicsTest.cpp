// Rag dolls: bodies built from the model's records, placed on the pose, the
// quaternion helpers, the step and the measures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/collision/QECharacterDynamics.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionUtil.h"
#include "engine/core/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/Animation.h"
#include "engine/render/ModelFixture.h"
#include "tools/anm/AnmWriter.h"

namespace {

struct NodeLayout {
    std::string name;
    int parent;
    float y;          // origin height
    bool bLimits;     // a joint of its own
    float radius = 0; // ellipsoid radii (all three), 0 none
    float size = 1;
};

// A flat floor at y = 0 for the sweep: every enlarged ellipsoid whose box
// reaches below it touches the plane n = up, d = 0.
void FloorQuery(QECollisionEllipsoid* e, int count, QECollisionResult* results, int, int) {
    for (int i = 0; i < count; i++) {
        if (e[i].matrix.m[13] - e[i].radii.y < 0.0f) {
            results[i].hit = 1;
            results[i].normal = QEVector(0, 1, 0);
            results[i].normal.w = 0.0f;
        }
    }
}

class CharacterDynamicsTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        gUpdateTimeDelta = 1.0f / 60.0f;
        QECharacterDynamics::worldQuery = nullptr;
        QECharacterDynamics::queryCount = 0;
        rag.Init();
    }
    void TearDown() override {
        rag.Deinit();
        QECharacterDynamics::worldQuery = nullptr;
        ModelFixture::TearDown();
    }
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
        Begin();
        Model* m = Model::Create(name, name);
        EXPECT_TRUE(m && m->GetAnimation());
        return m;
    }
    QECharacterDynamics rag;
};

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
    Begin();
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
    QECharacterDynamics::worldQuery = FloorQuery;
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
// but the step is the free one, bit for bit. Each run has a model (and so
// a pose) of its own.
TEST_F(CharacterDynamicsTest, WithoutCollideTheSweepRunsAndNothingActs) {
    struct Run {
        QECharacterDynamicsQuery query;
        bool bCollide;
    };
    const Run runs[] = {{FloorQuery, false}, {nullptr, true}, {FloorQuery, true}};
    Add("arm", Arm(1.0f));
    Begin();
    std::vector<QECharacterDynamics::RigidBody> after[3];
    for (int run = 0; run < 3; run++) {
        Model* m = Model::Create("arm", "arm");
        ASSERT_TRUE(m);
        QECharacterDynamics r;
        r.Init();
        ASSERT_TRUE(r.Load(m));
        m->SetPosition(QEVector(0, 0.5f, 0)); // every body within the floor's reach
        r.SetToCurrentPosition();
        QECharacterDynamics::worldQuery = runs[run].query;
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
    Begin();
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

} // namespace
