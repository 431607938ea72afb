// Skeletal animation: key decoding and interpolation, tweening, node matrices
// against poses worked out by hand, the matrix cache, custom matrices, root
// travel, sharing and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEEndian.h"
#include "engine/render/model/Animation.h"
#include "tools/anm/AnmWriter.h"

namespace {

const float kHalf = 0.70710678f; // sin and cos of 45 degrees

AnmKey Key(int frame, float px, float py, float pz, float qx = 0, float qy = 0, float qz = 0, float qw = 1,
           float s = 1) {
    AnmKey k;
    k.frame = frame;
    k.pos[0] = px;
    k.pos[1] = py;
    k.pos[2] = pz;
    k.rot[0] = qx;
    k.rot[1] = qy;
    k.rot[2] = qz;
    k.rot[3] = qw;
    k.scale[0] = k.scale[1] = k.scale[2] = s;
    return k;
}

AnmNode Node(const char* name, int parent, float ox, float oy, float oz, std::vector<AnmKey> keys) {
    AnmNode n;
    n.name = name;
    n.parent = parent;
    n.origin[0] = ox;
    n.origin[1] = oy;
    n.origin[2] = oz;
    n.keys = keys;
    return n;
}

void ExpectRow(const Matrix& m, int row, float x, float y, float z) {
    EXPECT_NEAR(m.m[row * 4 + 0], x, 2e-3f) << "row " << row;
    EXPECT_NEAR(m.m[row * 4 + 1], y, 2e-3f) << "row " << row;
    EXPECT_NEAR(m.m[row * 4 + 2], z, 2e-3f) << "row " << row;
}

class AnimationTest : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        // "walk": a root moving along X with a child turning about X.
        // "arm": a chain of three for the matrix tests. "lve": world and
        // root nodes for root travel. "rootonly": a root without a world.
        Add("walk", {Node("hips", -1, 0, 0, 0,
                          {Key(0, 0, 0, 0), Key(10, 10, 0, 0), Key(20, 10, 20, 0, 0, 0, kHalf, kHalf)}),
                     Node("knee", 0, 0, -1, 0, {Key(0, 0, 0, 0), Key(30, 0, 0, 0, 1, 0, 0, 0)})});
        Add("arm", {Node("shoulder", -1, 0, 0, 0, {Key(0, 0, 2, 0, 0, 0, kHalf, kHalf)}),
                    Node("elbow", 0, 1, 0, 0, {Key(0, 0, 0, 0, kHalf, 0, 0, kHalf)}),
                    Node("hand", 1, 2, 0, 0, {Key(0, 0, 0, 0, 0, 0, 0, 1, 2)})});
        Add("lve", {Node("Z_WORLD", -1, 0, 0, 0, {Key(0, 0, 0, 0)}),
                    Node("Z_ROOT", 0, 0, 0, 0, {Key(0, 0, 0, 0), Key(30, 6, 3, 9)})});
        Add("rootonly", {Node("Z_ROOT", -1, 0, 0, 0, {Key(0, 0, 0, 0), Key(30, 6, 3, 9)})});
        Add("single", {Node("only", -1, 0, 0, 0, {Key(7, 1, 2, 3)})});
    }
    void TearDown() override {
        EXPECT_EQ(Animation_pTemplates, nullptr) << "every test destroys its animations";
        DiscFixture::TearDown();
    }
    void Add(const std::string& name, const std::vector<AnmNode>& nodes) {
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        files.push_back(MakeFile(name + ".anm", anm));
        files.push_back(MakeFile(name + ".ang", ang));
    }
    void Mount() {
        WriteArchive("Data_GC.rkv", files);
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    }
    std::vector<RkvInputFile> files;
};

TEST_F(AnimationTest, PackedValuesDecode) {
    struct Case {
        float in[3];
        float out[3];
    } cases[] = {
        {{1.5f, -2.0f, 0.0f}, {1.5f, -2.0f, 0.0f}},
        {{1e-5f, 3.0f, -1e-6f}, {0.0f, 3.0f, 0.0f}}, // below 2^-14: field 0
        {{131000.7f, 0.25f, -0.125f}, {131000.0f, 0.25f, -0.125f}}, // field 31: steps of 2
    };
    for (const Case& c : cases) {
        u8 item[8];
        ASSERT_TRUE(Anm_PackVector(c.in, item));
        QEVector3 v = Animation::DecompressVector(item);
        EXPECT_EQ(v.x, c.out[0]);
        EXPECT_EQ(v.y, c.out[1]);
        EXPECT_EQ(v.z, c.out[2]);
    }
    // An exponent field of 0 is 0.0 whatever the mantissa says.
    u8 item[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0x00, 0x1F};
    QEVector3 v = Animation::DecompressVector(item);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 1.5f * 65536.0f); // field 31: 2^16 times 1.m
    u8 q[8] = {0x3F, 0xFF, 0xC0, 0x01, 0x00, 0x00, 0x80, 0x00};
    QEVector4 r = Animation::DecompressQuaternion(q);
    EXPECT_EQ(r.x, 16383 * 6.1038882e-05f);
    EXPECT_EQ(r.y, -16383 * 6.1038882e-05f);
    EXPECT_EQ(r.z, 0.0f);
    EXPECT_EQ(r.w, -32768 * 6.1038882e-05f);
}

TEST_F(AnimationTest, KeysInterpolateAndExtrapolate) {
    Mount();
    Animation* a = Animation::Create("walk.anm", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetName(), "walk");
    Animation::FrameInstance* hips = a->GetFrameInstance(0);
    struct Case {
        float frame;
        float x, y;
        int hint;
    } cases[] = {
        {5, 5, 0, 0}, {10, 10, 0, 0}, {15, 10, 10, 1}, {20, 10, 20, 1}, {-5, -5, 0, 0}, {25, 10, 30, 1},
    };
    for (const Case& c : cases) {
        a->InterpolateFrame(hips, hips->node, c.frame);
        EXPECT_FLOAT_EQ(hips->pos.x, c.x) << c.frame;
        EXPECT_FLOAT_EQ(hips->pos.y, c.y) << c.frame;
        EXPECT_EQ(hips->lastKey, c.hint) << c.frame;
    }
    // On a key the values are the decoded key, bit for bit.
    a->InterpolateFrame(hips, hips->node, 20);
    const u8* item = a->GetTemplate()->guts + a->GetTemplate()->data->GetBlockOffset(0) + 7 * 8;
    QEVector4 keyed = Animation::DecompressQuaternion(item);
    EXPECT_EQ(memcmp(&hips->rot, &keyed, 16), 0);
    // Halfway to a quarter turn about Z: an eighth turn, normalised.
    a->InterpolateFrame(hips, hips->node, 15);
    EXPECT_NEAR(hips->rot.z, 0.38268343f, 1e-4f);
    EXPECT_NEAR(hips->rot.w, 0.92387953f, 1e-4f);

    // The knee's second key is the half turn (1, 0, 0, 0); blending it with
    // its opposite must go the short way and stay a half turn.
    Animation::FrameInstance* knee = a->GetFrameInstance(1);
    QEVector3 p = {0, 0, 0, 0}, s = {1, 1, 1, 0};
    a->InterpolateFrameData(knee, 0.5f, p, {1, 0, 0, 0}, s, p, {-1, 0, 0, 0.02f}, s);
    EXPECT_NEAR(std::fabs(knee->rot.x), 1.0f, 1e-3f);
    EXPECT_NEAR(knee->rot.w, 0.01f, 1e-3f);
    a->Destroy();

    Animation* one = Animation::Create("single", 0);
    Animation::FrameInstance* fi = one->GetFrameInstance(0);
    for (float f : {0.0f, 7.0f, 100.0f}) {
        one->InterpolateFrame(fi, fi->node, f);
        EXPECT_EQ(fi->pos.y, 2.0f) << f;
    }
    one->Destroy();
}

TEST_F(AnimationTest, TweeningBlendsTowardTheTarget) {
    Mount();
    Animation* a = Animation::Create("walk", 0);
    Animation::FrameInstance* hips = a->GetFrameInstance(0);
    a->Tween(10, 1.5f); // clamped to 1
    EXPECT_EQ(hips->amount, 1.0f);
    a->CalculateFrame(hips, hips->node);
    EXPECT_FLOAT_EQ(hips->pos.x, 10.0f);

    // Half the way twice toward frame 0 (x = 0): three quarters of the way.
    a->Tween(0, 0.5f);
    a->CalculateFrame(hips, hips->node);
    EXPECT_FLOAT_EQ(hips->pos.x, 5.0f);
    a->Tween(0, 0.5f);
    a->CalculateFrame(hips, hips->node);
    EXPECT_FLOAT_EQ(hips->pos.x, 2.5f);

    // A tween with an uncalculated pose first brings it to its old target.
    a->Tween(10, 1);
    a->Tween(0, 0.5f);
    a->CalculateFrame(hips, hips->node);
    EXPECT_FLOAT_EQ(hips->pos.x, 5.0f);

    // Without frame data Tween keeps every target.
    a->UnloadGuts();
    EXPECT_TRUE(a->IsGutted());
    a->Tween(20, 1);
    EXPECT_EQ(hips->frame, 0.0f);
    EXPECT_EQ(hips->amount, 0.5f);
    a->ReloadGuts();
    EXPECT_FALSE(a->IsGutted());

    // TweenNode reaches the node and its descendants only.
    a->Tween(0, 1);
    a->TweenNode(30, 1, 1);
    EXPECT_EQ(a->GetFrameInstance(1)->frame, 30.0f);
    EXPECT_EQ(hips->frame, 0.0f);
    a->TweenNode(20, 1, 0);
    EXPECT_EQ(a->GetFrameInstance(1)->frame, 20.0f);
    a->Destroy();
}

// shoulder: a quarter turn about Z (X goes to -Y) moved up by 2; elbow at
// (1, 0, 0): a quarter turn about X (Y goes to -Z); hand at (2, 0, 0):
// scaled by 2 about its origin.
TEST_F(AnimationTest, NodeMatricesFollowTheHierarchy) {
    Mount();
    Animation* a = Animation::Create("arm", 0);
    ASSERT_NE(a, nullptr);
    Matrix* m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    ASSERT_EQ(m, a->pResult);
    ExpectRow(m[0], 0, 0, -1, 0);
    ExpectRow(m[0], 1, 1, 0, 0);
    ExpectRow(m[0], 3, 0, 2, 0);
    // The elbow turns about its own origin: (1,0,0) stays, then the shoulder
    // moves it to (0, 1, 0).
    ExpectRow(m[1], 0, 0, -1, 0);
    ExpectRow(m[1], 1, 0, 0, -1);
    ExpectRow(m[1], 2, 1, 0, 0);
    ExpectRow(m[1], 3, 0, 2, 0);
    // The hand scales by 2 about (2, 0, 0): local row 3 = (-2, 0, 0).
    ExpectRow(m[2], 0, 0, -2, 0);
    ExpectRow(m[2], 1, 0, 0, -2);
    ExpectRow(m[2], 3, 0, 4, 0);

    // A requested child with an unrequested parent gets the parent's
    // transform, the parent matrix goes under the root, and only the child
    // is written.
    Matrix parent;
    parent.SetIdentity();
    parent.m[12] = 5;
    Matrix out[2];
    memset(out, 0, sizeof(out));
    short nodes[] = {2};
    EXPECT_EQ(a->CalculateMatrices(out, 1, nodes, &parent), nullptr);
    ExpectRow(out[0], 0, 0, -2, 0);
    ExpectRow(out[0], 3, 5, 4, 0);
    EXPECT_EQ(out[1].m[15], 0.0f);
    // Indices outside the table are ignored.
    short bad[] = {-1, 9, 1};
    a->CalculateMatrices(out, 3, bad, nullptr);
    ExpectRow(out[0], 3, 0, 2, 0);
    ExpectRow(out[0], 2, 1, 0, 0);
    a->Destroy();
}

TEST_F(AnimationTest, CacheAndCustomMatrices) {
    Mount();
    Animation* a = Animation::Create("arm", 1);
    Matrix* first = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    EXPECT_FALSE(a->bDirty);
    // Same parent, no tween: the cache itself.
    EXPECT_EQ(a->CalculateMatrices(nullptr, 3, nullptr, nullptr), a->pMatrixCache);
    EXPECT_EQ(memcmp(first, a->pMatrixCache, 3 * sizeof(Matrix)), 0);
    // A tween in between recomputes, even after a request of some nodes.
    a->Tween(0, 1);
    short some[] = {0, 1};
    a->CalculateMatrices(nullptr, 2, some, nullptr);
    EXPECT_EQ(a->CalculateMatrices(nullptr, 3, nullptr, nullptr), a->pResult);
    EXPECT_EQ(a->CalculateMatrices(nullptr, 3, nullptr, nullptr), a->pMatrixCache);
    Matrix parent;
    parent.SetIdentity();
    parent.m[13] = 1;
    Matrix* moved = a->CalculateMatrices(nullptr, 3, nullptr, &parent);
    EXPECT_EQ(moved, a->pResult);
    ExpectRow(moved[0], 3, 0, 3, 0);

    // A custom matrix comes before the animated one; with replace it stands
    // in for it (identity when none is set).
    a->EnableCustomMatrices(true);
    Matrix shift;
    shift.SetIdentity();
    shift.m[14] = 1; // along Z, which the shoulder turn leaves alone
    a->SetNodeMatrix(0, &shift, false);
    EXPECT_TRUE(a->bDirty);
    Matrix* m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    ExpectRow(m[0], 3, 0, 2, 1);
    a->SetNodeMatrix(0, &shift, true);
    m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    ExpectRow(m[0], 0, 1, 0, 0);
    ExpectRow(m[0], 3, 0, 0, 1);
    a->SetNodeMatrix(0, nullptr, false);
    // A flag left set after the table is freed is ignored, also by the cache.
    a->SetNodeMatrix(1, &shift, true);
    m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    ExpectRow(m[1], 1, 1, 0, 0); // the shift replaces the elbow's turn
    a->EnableCustomMatrices(false);
    m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    ExpectRow(m[1], 1, 0, 0, -1);
    a->Destroy();
}

TEST_F(AnimationTest, ResultWithoutOutputOutlivesOtherCalls) {
    Mount();
    Animation* a = Animation::Create("arm", 0);
    Animation* b = Animation::Create("walk", 0);
    Matrix* mine = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    Matrix keep[3];
    memcpy(keep, mine, sizeof(keep));
    // Other animations, and this one with an output array and another parent,
    // as a model's reference points and particles ask during its draw.
    b->CalculateMatrices(nullptr, 2, nullptr, nullptr);
    Matrix out[3], parent;
    parent.SetIdentity();
    parent.m[12] = 7;
    a->CalculateMatrices(out, 3, nullptr, &parent);
    EXPECT_EQ(memcmp(keep, mine, sizeof(keep)), 0);
    a->Destroy();
    b->Destroy();
}

TEST_F(AnimationTest, ModelOriginsStayApartFromTheNodeTable) {
    Mount();
    Animation* a = Animation::Create("arm", 0);
    Animation* b = Animation::Create("arm", 0);
    EXPECT_EQ(a->GetTemplate(), b->GetTemplate());
    EXPECT_EQ(a->GetTemplate()->refCount, 2);
    // About (0, 1, 0) the elbow's quarter turn about X keeps that point:
    // local row 3 = O - O.R = (0, 1, 1), and the shoulder takes it to
    // (1, 0, 1) + (0, 2, 0).
    QEVector3 pivot = {0, 1, 0, 0};
    a->SetNodeOriginSource(1, &pivot);
    Matrix* m = a->CalculateMatrices(nullptr, 3, nullptr, nullptr);
    ExpectRow(m[1], 3, 1, 2, 1);
    // The animation's own node data and the other user are untouched.
    EXPECT_EQ(a->GetNodeOrigin(1).x, 1.0f);
    EXPECT_EQ(a->GetFrameInstance(1)->node->keyCount, 1);
    ExpectRow(b->CalculateMatrices(nullptr, 3, nullptr, nullptr)[1], 3, 0, 2, 0);
    a->SetNodeOriginSource(1, nullptr);
    ExpectRow(a->CalculateMatrices(nullptr, 3, nullptr, nullptr)[1], 3, 0, 2, 0);
    EXPECT_EQ(a->GetNodeIndex("ELBOW"), 1);
    int i = -5;
    EXPECT_FALSE(a->NodeExists("wrist", &i));
    EXPECT_EQ(i, -5);
    EXPECT_STREQ(a->GetNodeName(2), "hand");
    a->Destroy();
    EXPECT_EQ(b->GetTemplate()->refCount, 1);
    b->Destroy();
}

TEST_F(AnimationTest, RootTravel) {
    Mount();
    Animation* a = Animation::Create("lve", 0);
    EXPECT_EQ(a->worldNode, 0);
    EXPECT_EQ(a->rootNode, 1);
    QEVector3 ref = {1, 1, 1, 0};
    a->EnableVelocityExtraction(QELVE_XZ, ref);
    QEVector3 o = a->GetPositionalOffset(15);
    EXPECT_FLOAT_EQ(o.x, 2.0f);
    EXPECT_EQ(o.y, 0.0f);
    EXPECT_FLOAT_EQ(o.z, 3.5f);
    a->Tween(30, 1);
    o = a->GetPositionalOffset(-1); // the root's target
    EXPECT_FLOAT_EQ(o.x, 5.0f);
    // The world node cancels the root's travel on X and Z; the height stays.
    Matrix* m = a->CalculateMatrices(nullptr, 2, nullptr, nullptr);
    ExpectRow(m[1], 3, 1, 3, 1);
    a->EnableVelocityExtraction(QELVE_XYZ, ref);
    EXPECT_FLOAT_EQ(a->GetPositionalOffset(30).y, 2.0f);
    a->Tween(30, 1);
    m = a->CalculateMatrices(nullptr, 2, nullptr, nullptr);
    ExpectRow(m[1], 3, 1, 1, 1);
    EXPECT_FLOAT_EQ(a->GetLVERootPos().z, 9.0f);
    a->Destroy();

    Animation* r = Animation::Create("rootonly", 0);
    EXPECT_EQ(r->rootNode, -1);
    EXPECT_EQ(r->worldNode, -1);
    r->EnableVelocityExtraction(QELVE_XYZ, ref);
    EXPECT_EQ(r->GetPositionalOffset(30).x, 0.0f);
    EXPECT_EQ(r->GetLVERootPos().x, 0.0f);
    r->Destroy();
}

// Two keys on one frame: the earlier holds before that frame, the later
// from it on, and nothing blends over the empty span (even past the last
// key, where a blend would divide by zero).
TEST_F(AnimationTest, KeysOnOneFrameSwitchThere) {
    Add("cut", {Node("a", -1, 0, 0, 0, {Key(0, 1, 0, 0), Key(5, 2, 0, 0), Key(5, 7, 0, 0), Key(10, 9, 0, 0)}),
                Node("b", 0, 0, 0, 0, {Key(0, 1, 0, 0), Key(5, 2, 0, 0), Key(5, 7, 0, 0)})});
    Mount();
    Animation* a = Animation::Create("cut", 0);
    ASSERT_NE(a, nullptr) << "equal key frames are not damage";
    const struct {
        int node;
        float frame, x;
    } cases[] = {
        {0, 2.5f, 1.5f}, {0, 5.0f, 7.0f}, {0, 7.5f, 8.0f}, {0, 4.0f, 1.8f},
        {1, 5.0f, 7.0f}, {1, 8.0f, 7.0f}, {1, 2.5f, 1.5f},
    };
    for (const auto& c : cases) {
        Animation::FrameInstance* fi = a->GetFrameInstance(c.node);
        // Both from a search (a hint on the last key) and from the key found
        // the step before.
        for (int pass = 0; pass < 2; pass++) {
            fi->lastKey = pass == 0 ? (u16)(fi->node->keyCount - 1) : fi->lastKey;
            a->InterpolateFrame(fi, fi->node, c.frame);
            EXPECT_FLOAT_EQ(fi->pos.x, c.x) << "node " << c.node << " at " << c.frame << " pass " << pass;
        }
    }
    a->Destroy();
}

// On a frame that keys share, the hint's pair answers when it spans the
// frame: the earlier key from a pair that ends or starts on it, the later
// from the pair after; a hint whose pair misses the frame searches, ends on
// the later key and keeps it as the hint.
TEST_F(AnimationTest, OnASharedKeyFrameTheHintsPairAnswers) {
    Add("step", {Node("a", -1, 0, 0, 0, {Key(0, 0, 0, 0), Key(10, 10, 0, 0), Key(10, 20, 0, 0), Key(20, 40, 0, 0)})});
    Mount();
    Animation* a = Animation::Create("step", 0);
    ASSERT_NE(a, nullptr);
    const struct {
        u16 hint;
        float x;
        u16 hintAfter;
    } cases[] = {{0, 10.0f, 0}, {1, 10.0f, 1}, {2, 20.0f, 2}, {3, 20.0f, 2}};
    Animation::FrameInstance* fi = a->GetFrameInstance(0);
    for (const auto& c : cases) {
        fi->lastKey = c.hint;
        a->InterpolateFrame(fi, fi->node, 10.0f);
        EXPECT_FLOAT_EQ(fi->pos.x, c.x) << "hint " << c.hint;
        EXPECT_EQ(fi->lastKey, c.hintAfter) << "hint " << c.hint;
    }
    a->Destroy();
}

TEST_F(AnimationTest, DamagedFilesAreRefused) {
    std::vector<u8> anm, ang;
    std::string error;
    ASSERT_TRUE(Anm_Write({Node("a", -1, 0, 0, 0, {Key(0, 1, 0, 0), Key(5, 2, 0, 0)}),
                           Node("b", 0, 0, 0, 0, {Key(0, 1, 0, 0)})},
                          &anm, &ang, &error));
    struct Case {
        const char* name;
        int at;     // byte of the .anm to change, or -1
        int value;  // its new value
        int angCut; // bytes cut from the .ang
    } cases[] = {
        {"parentafter", 16 + 22, 1, 0},      // node 0's parent is node 1
        {"nokeys", 16 + 32 + 21, 0, 0},      // node 1 has no keys
        {"frames", 16 + 64 + 1, 9, 0},       // node 0's first key after its second
        {"tablehead", 16 + 24 + 3, 4, 0},    // node 0's key table in the header
        {"nodes", 4, 100, 0},                // more node records than the file holds
        {"block", 16 + 32 + 23, 120, 0},     // block index past the table
        {"shortang", -1, 0, 8},              // the last key's scale past the .ang
    };
    for (const Case& c : cases) {
        std::vector<u8> bad = anm, badAng = ang;
        if (c.at >= 0) {
            bad[c.at] = (u8)c.value;
        }
        badAng.resize(badAng.size() - c.angCut);
        files.push_back(MakeFile(std::string(c.name) + ".anm", bad));
        files.push_back(MakeFile(std::string(c.name) + ".ang", badAng));
    }
    files.push_back(MakeFile("noang.anm", anm));
    Mount();
    for (const Case& c : cases) {
        EXPECT_EQ(Animation::Create(c.name, 0), nullptr) << c.name;
    }
    EXPECT_EQ(Animation::Create("noang", 0), nullptr);
    EXPECT_EQ(Animation::Create("missing", 0), nullptr);
    const char* why = nullptr;
    std::vector<u8> tiny(8, 0);
    EXPECT_EQ(AnimationData::Load(tiny.data(), (int)tiny.size(), &why), nullptr);
    EXPECT_NE(why, nullptr);
}

TEST_F(AnimationTest, PackingRestoresFileOffsets) {
    std::vector<u8> anm, ang;
    std::string error;
    ASSERT_TRUE(Anm_Write({Node("a", -1, 0, 0, 0, {Key(0, 1, 0, 0)})}, &anm, &ang, &error));
    std::vector<u8> image = anm;
    AnimationData* d = AnimationData::Load(image.data(), (int)image.size(), nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->GetNode(0)->GetName(), "a");
    d->UnpackTemplatePointers(true);
    EXPECT_EQ((u32)d->GetNode(0)->name, BE32(anm.data() + 16 + 16));
    EXPECT_EQ((u32)d->GetNode(0)->keys, BE32(anm.data() + 16 + 24));
    EXPECT_EQ((u32)d->blockTable, BE32(anm.data() + 8));
}

} // namespace
