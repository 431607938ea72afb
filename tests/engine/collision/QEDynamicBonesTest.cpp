// Wobble bones: the record in either byte order, the tip's motion, the node
// matrix written back, and the pool shared by all models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/collision/SoftBody.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/ModelFixture.h"
#include "tools/anm/AnmWriter.h"

namespace {

// A bone on the arm node, from the arm's origin, in the model's byte order
// (big-endian) or the other one.
MdlWobbleBone Bone(bool bLittleEndian = false) {
    MdlWobbleBone b;
    b.node = 1;
    b.matrix[13] = 1.0f;
    b.length = 2.0f;
    b.stiffness = 0.5f; // before the x30
    b.damping = 1.0f;
    b.bLittleEndian = bLittleEndian;
    return b;
}

class DynamicBonesTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        gUpdateTimeDelta = 1.0f / 30.0f;
        gDynamicBoneEnable = 1;
        // Two nodes: a root and an arm one unit up.
        std::vector<AnmNode> nodes(2);
        nodes[0].name = "root";
        nodes[1].name = "arm";
        nodes[1].parent = 0;
        nodes[1].origin[1] = 1.0f;
        nodes[0].keys.resize(1);
        nodes[1].keys.resize(1);
        std::vector<u8> anm, ang;
        std::string error;
        EXPECT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("arm.anm", anm);
        AddFile("arm.ang", ang);
    }
    void TearDown() override {
        gDynamicBoneEnable = 1;
        ModelFixture::TearDown();
    }
    // nodes: the model's node origins (the animation has two).
    void AddBones(const std::string& name, const std::vector<MdlWobbleBone>& bones, int nodes = 2) {
        MdlModel model = BoxModel({"wood"}, {{0}});
        model.nodeOrigins.clear();
        for (int i = 0; i < nodes; i++) {
            model.nodeOrigins.push_back({0, (float)i, 0, 0});
        }
        MdlCustom c;
        c.type = 7;
        c.wobbleBones = bones;
        model.custom = {c};
        AddModel(name, model);
    }
    static QEDynamicBone* FirstBone(Model* m) {
        QEDynamicBoneData** p = gDynamicBones.GetBoneData(m, nullptr);
        return p ? &(*p)->bone : nullptr;
    }
    static Matrix NodeWorld(Model* m, int node) {
        Matrix out;
        short n = (short)node;
        m->GetAnimation()->CalculateMatrices(&out, 1, &n, m->GetLocalToWorld());
        return out;
    }
};

TEST_F(DynamicBonesTest, ASwappedRecordMovesBitForBitLikeANativeOne) {
    MdlWobbleBone b = Bone(), little = Bone(true);
    b.drift[0] = little.drift[0] = 3.0f;
    AddBones("Big", {b});
    AddBones("Host", {little});
    Begin();
    Model* big = Model::Create("Big", "arm");
    Model* host = Model::Create("Host", "arm");
    ASSERT_TRUE(big && host);
    QEDynamicBone* a = FirstBone(big);
    QEDynamicBone* c = FirstBone(host);
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->node, 1);
    EXPECT_EQ(a->stiffness, 15.0f); // x30 once
    EXPECT_EQ(c->stiffness, 15.0f);
    EXPECT_EQ(a->bEnabled, 1);
    EXPECT_EQ(a->tip.y, 3.0f); // the arm's origin plus the length
    for (int step = 0; step < 100; step++) {
        QEVector3 at = QEVector(std::sin(step * 0.3f) * 4.0f, 0, step * 0.1f);
        big->SetPosition(at);
        host->SetPosition(at);
        gDynamicBones.Update();
        ASSERT_EQ(memcmp(&a->tip, &c->tip, 12), 0) << "step " << step;
        ASSERT_EQ(memcmp(&a->prevTip, &c->prevTip, 12), 0) << "step " << step;
    }
    EXPECT_NE(a->tip.x, a->prevTip.x); // it did move
}

TEST_F(DynamicBonesTest, ALooseBoneTrailsAndTheNodeTurnsTowardsItsTip) {
    MdlWobbleBone b = Bone();
    b.stiffness = 0.0f;
    b.damping = 0.0f;
    AddBones("Loose", {b});
    Begin();
    Model* m = Model::Create("Loose", "arm");
    ASSERT_TRUE(m);
    QEDynamicBone* bone = FirstBone(m);
    for (int step = 1; step <= 5; step++) {
        m->SetPosition(QEVector(step * 0.5f, 0, 0));
        gDynamicBones.Update();
        QEVector3 o = QEVector(step * 0.5f, 1.0f, 0);
        EXPECT_NEAR((bone->tip - o).Magnitude(), 2.0f, 1e-5f);
        EXPECT_LT(bone->tip.x, o.x); // behind the moving model
        // The node's Y axis now points at the simulated tip.
        Matrix n = NodeWorld(m, 1);
        QEVector3 y = Normalise(*n.YAxis3());
        QEVector3 want = Normalise(bone->tip - o);
        EXPECT_NEAR(y.x, want.x, 1e-4f);
        EXPECT_NEAR(y.y, want.y, 1e-4f);
        // The pivot stays where the animation puts it.
        QEVector3 pivot = ApplyMatrix(QEVector(0, 1, 0), &n);
        EXPECT_NEAR(pivot.x, o.x, 1e-4f);
        EXPECT_NEAR(pivot.y, o.y, 1e-4f);
    }
}

TEST_F(DynamicBonesTest, RestDisabledAndFullDampingCases) {
    MdlWobbleBone b = Bone();
    b.damping = 30.0f; // x dt = 1: no velocity carried
    b.stiffness = 0.0f;
    AddBones("Arm", {b});
    Begin();
    Model* m = Model::Create("Arm", "arm");
    QEDynamicBone* bone = FirstBone(m);
    // At rest: the node keeps its animated matrix.
    gDynamicBones.Update();
    Matrix n = NodeWorld(m, 1);
    EXPECT_EQ(n.m[0], 1.0f);
    EXPECT_EQ(n.m[5], 1.0f);
    EXPECT_EQ(n.m[13], 0.0f);

    m->SetPosition(QEVector(1, 0, 0));
    gDynamicBones.Update();
    QEVector3 after1 = bone->tip;
    gDynamicBones.Update(); // the model stands still: no velocity kept
    EXPECT_NEAR(bone->tip.x, after1.x, 1e-6f);
    QEVector3 frozen = bone->tip;

    gDynamicBoneEnable = 0;
    m->SetPosition(QEVector(3, 0, 0));
    gDynamicBones.Update();
    EXPECT_EQ(memcmp(&bone->tip, &frozen, 12), 0); // frozen
    n = NodeWorld(m, 1);
    EXPECT_EQ(n.m[12], 3.0f); // plain animated matrix
    EXPECT_EQ(n.m[0], 1.0f);
    gDynamicBoneEnable = 1;

    gDynamicBones.Enable(m, false);
    EXPECT_EQ(bone->bEnabled, 0);
    gDynamicBones.ResetModel(m);
    EXPECT_NEAR(bone->tip.x, 3.0f, 1e-6f);
    EXPECT_NEAR(bone->tip.y, 3.0f, 1e-6f);
}

TEST_F(DynamicBonesTest, LongFramesDoNotMakeAStiffBoneDiverge) {
    MdlWobbleBone b = Bone();
    b.stiffness = 2.0f; // x30 x dt far beyond 1
    b.damping = 0.0f;
    AddBones("Stiff", {b});
    Begin();
    gUpdateTimeDelta = 4.0f / 60.0f;
    Model* m = Model::Create("Stiff", "arm");
    QEDynamicBone* bone = FirstBone(m);
    m->SetPosition(QEVector(1.5f, 0, 0));
    for (int i = 0; i < 50; i++) {
        gDynamicBones.Update();
    }
    // The spring factor stops at 1: the tip sits on its rest.
    EXPECT_NEAR(bone->tip.x, 1.5f, 1e-4f);
    EXPECT_NEAR(bone->tip.y, 3.0f, 1e-4f);
}

TEST_F(DynamicBonesTest, ThePoolKeepsModelsApartAndRefusesTheFullCase) {
    MdlWobbleBone outside = Bone();
    outside.node = 2; // beyond the animation's two nodes
    AddBones("Two", {Bone(true), Bone()});
    AddBones("Bad", {outside, Bone()}, 3);
    Begin();
    Model* x = Model::Create("Two", "arm");
    Model* y = Model::Create("Two", "arm");
    Model* z = Model::Create("Two", "arm");
    EXPECT_EQ(gDynamicBones.GetBoneCount(x), 2);
    Model* bad = Model::Create("Bad", "arm");
    EXPECT_EQ(gDynamicBones.GetBoneCount(bad), 1); // the node outside is refused

    // Interleave x and z: take a z entry between x's by removing y.
    y->Destroy();
    EXPECT_EQ(gDynamicBones.GetBoneCount(y), 0);
    EXPECT_EQ(gDynamicBones.GetBoneCount(x), 2);
    EXPECT_EQ(gDynamicBones.GetBoneCount(z), 2);

    // Side by side in list order: the same bone index pairs up.
    QEDynamicBoneData** px = gDynamicBones.GetBoneData(x, nullptr);
    QEDynamicBoneData** pz = gDynamicBones.GetBoneData(z, nullptr);
    int pairs = 0;
    while (px && pz) {
        EXPECT_EQ((*px)->pModel, x);
        EXPECT_EQ((*pz)->pModel, z);
        pairs++;
        px = gDynamicBones.GetBoneData(x, px);
        pz = gDynamicBones.GetBoneData(z, pz);
    }
    EXPECT_EQ(pairs, 2);
    EXPECT_EQ(px, nullptr);
    EXPECT_EQ(pz, nullptr);

    // CopyData: matrix and tips only.
    QEDynamicBone* bx = FirstBone(x);
    QEDynamicBone* bz = FirstBone(z);
    bx->tip = QEVector(9, 9, 9);
    bz->length = 7.0f;
    bx->CopyData(bz);
    EXPECT_EQ(bz->tip.x, 9.0f);
    EXPECT_EQ(bz->length, 7.0f);

    // Fill the pool up: 192 in all, the 193rd refused.
    std::vector<Model*> more;
    int used = 2 + 2 + 1;
    while (used < QEDynamicBoneSystem::MAX_BONES) {
        more.push_back(Model::Create("Two", "arm"));
        used += 2;
    }
    EXPECT_EQ(gDynamicBones.pool.GetSize(), QEDynamicBoneSystem::MAX_BONES);
    EXPECT_EQ(gDynamicBones.GetBoneCount(more.back()), 1); // its second one did not fit
    Model* last = Model::Create("Two", "arm");
    EXPECT_EQ(gDynamicBones.GetBoneCount(last), 0);
    gDynamicBones.Update(); // every entry still works
    x->Destroy();
    EXPECT_EQ(gDynamicBones.pool.GetSize(), QEDynamicBoneSystem::MAX_BONES - 2);
}

TEST_F(DynamicBonesTest, TheSourceStatementWritesTheLibrarysRecord) {
    const char* kBox = "material wood\nnode 0 0 0\nnode 0 1 0\nsubobject box\npart wood\nbox 1 1 1\nend\n";
    MdlModel text;
    std::string error;
    ASSERT_TRUE(Mdl_ParseSource(std::string(kBox) + "wobble 1 2 0.5 1 at 0 1 0 drift 3 0 0\n", "w.msrc", &text,
                                &error))
        << error;
    AddModel("Text", text);
    MdlWobbleBone b = Bone();
    b.drift[0] = 3.0f;
    AddBones("Lib", {b});
    Begin();
    Model* a = Model::Create("Text", "arm");
    Model* c = Model::Create("Lib", "arm");
    ASSERT_TRUE(a && c && FirstBone(a) && FirstBone(c));
    EXPECT_EQ(memcmp(FirstBone(a), FirstBone(c), sizeof(QEDynamicBone)), 0);

    const char* bad[] = {
        "wobble 2 1 0 0\n",           // no such node
        "wobble 1 1 0\n",             // no damping
        "wobble 1 1 0 0 spin 1 2 3\n" // unknown option
    };
    for (const char* line : bad) {
        MdlModel m;
        EXPECT_FALSE(Mdl_ParseSource(std::string(kBox) + line, "e.msrc", &m, &error)) << line;
        EXPECT_EQ(error.rfind("e.msrc:8:", 0), 0u) << error;
    }
    // The writer refuses a node the model does not have.
    MdlModel m;
    MdlCustom e;
    e.type = 7;
    e.wobbleBones = {Bone()};
    m.custom = {e};
    std::vector<uint8_t> mdl, mdg;
    EXPECT_FALSE(Mdl_Write(m, &mdl, &mdg, &error));
    EXPECT_NE(error.find("wobble bone on node 1"), std::string::npos) << error;
}

} // namespace
