// Wobble bones: the record in either byte order, the tip's motion, the node
// matrix written back, and the pool shared by all models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/collision/SoftBody.h"
#include "engine/core/System_GC.h"
#include "engine/render/Animation.h"
#include "engine/render/ModelFixture.h"
#include "tools/anm/AnmWriter.h"
#include "tools/common/Bytes.h"

namespace {

struct BoneSpec {
    int node = 1;
    float length = 2.0f;
    float stiffness = 0.5f; // before the x30
    float damping = 1.0f;
    float drift[3] = {0, 0, 0};
};

// One 128-byte record, big-endian (bNative false) or in host order.
std::vector<u8> BoneRecord(const BoneSpec& b, bool bNative) {
    std::vector<u8> r(128, 0);
    float f[32] = {};
    for (int i = 0; i < 16; i++) {
        f[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    f[13] = 1.0f; // the bone starts at the arm's origin
    for (int i = 0; i < 3; i++) {
        f[16 + i] = b.drift[i];
    }
    if (bNative) {
        memcpy(r.data(), f, 128);
        u16 node = (u16)b.node;
        memcpy(&r[0x70], &node, 2);
        memcpy(&r[0x74], &b.length, 4);
        memcpy(&r[0x78], &b.stiffness, 4);
        memcpy(&r[0x7C], &b.damping, 4);
    } else {
        for (int i = 0; i < 28; i++) {
            PutBEF32(r, 4 * i, f[i]);
        }
        PutBE16(r, 0x70, (u32)b.node);
        PutBEF32(r, 0x74, b.length);
        PutBEF32(r, 0x78, b.stiffness);
        PutBEF32(r, 0x7C, b.damping);
    }
    return r;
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
    void AddBones(const std::string& name, const std::vector<std::vector<u8>>& records) {
        MdlModel model = BoxModel({"wood"}, {{0}});
        model.nodeOrigins = {{0, 0, 0, 0}, {0, 1, 0, 0}};
        MdlCustom c;
        c.type = 7;
        c.count = (int)records.size();
        for (const auto& r : records) {
            c.raw.insert(c.raw.end(), r.begin(), r.end());
        }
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
    BoneSpec b;
    b.drift[0] = 3.0f;
    AddBones("Big", {BoneRecord(b, false)});
    AddBones("Host", {BoneRecord(b, true)});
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
    BoneSpec b;
    b.stiffness = 0.0f;
    b.damping = 0.0f;
    AddBones("Loose", {BoneRecord(b, true)});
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
    BoneSpec b;
    b.damping = 30.0f; // x dt = 1: no velocity carried
    b.stiffness = 0.0f;
    AddBones("Arm", {BoneRecord(b, true)});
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
    BoneSpec b;
    b.stiffness = 2.0f; // x30 x dt far beyond 1
    b.damping = 0.0f;
    AddBones("Stiff", {BoneRecord(b, true)});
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
    BoneSpec b;
    BoneSpec outside;
    outside.node = 2; // beyond the two nodes
    AddBones("Two", {BoneRecord(b, true), BoneRecord(b, false)});
    AddBones("Bad", {BoneRecord(outside, true), BoneRecord(b, true)});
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

} // namespace
