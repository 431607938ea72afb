// Cloth on models: set-up from the model's records and reference points,
// the global shapes, the cloth manager's list, the step (pinning, follow,
// scale, hulls), the model-space bounds, drawing and the reset after a gap,
// refused records and full tables; and wobble bones taken and given back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/collision/SoftBody.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/ModelFixture.h"
#include "tools/anm/AnmWriter.h"
#include "tools/common/Bytes.h"

namespace {

// Runs cloth and wobble bones through whole models: a test describes a model in memory, puts it on
// the disc, calls Begin() and creates it by name, then reads the engine's state directly. The
// files have to be added before Begin(), and the shape pools, the manager's list, the frame time
// and the frame counter are globals shared by the models of a test. Step() plays the part of the
// game loop, and a cloth's reset when drawn after a gap depends on the frame counter it advances.
// SetUp() fixes the time step and TearDown() puts the two saved globals back.
class ModelClothTest : public ModelFixture {
protected:
    void SetUp() override {
        // The cloth state is global, and tests compare fixed positions in it, such as spheres[0],
        // capsules[0] and a model count of 0, so both calls come before each test.
        SoftBody_Init();
        gClothManager.Init();
        savedDt = gUpdateTimeDelta;
        savedFrame = gFrameCounter;
        gUpdateTimeDelta = 1.0f / 60.0f;
        // A new cloth has lastDrawnFrame 0, so starting at 10 keeps "not drawn yet" apart from
        // "drawn in the last frame".
        gFrameCounter = 10;
    }
    // Restores the globals before the base class tears down, so a later test in the same program
    // does not inherit this frame time or count.
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        gFrameCounter = savedFrame;
        ModelFixture::TearDown();
    }
    f32 savedDt = 0;
    u32 savedFrame = 0;
};

// Counts the global shape records owned by m. The pointer is only compared, not followed, so the
// count can also be taken after m->Destroy().
int UsedGlobalSlots(const Model* m) {
    int n = 0;
    for (const QEClothGlobalPrim& p : QECloth::globalCollisionPrim) {
        n += p.bUsed && p.model == m;
    }
    return n;
}

// Makes a reference point on the y axis. Which numbers matter depends on the type, as the first
// test shows: type 0 takes its sphere radius from radius, type 1 from s0, type 3 is a capsule of
// length s0 and radius s1, and type 4 is a plane whose size is the diagonal of s0 and s1.
MdlRefPoint Point(const char* name, int type, float y, float s0 = 0, float s1 = 0, float radius = 0) {
    MdlRefPoint r;
    r.name = name;
    r.type = type;
    r.origin[1] = y;
    r.sizes[0] = s0;
    r.sizes[1] = s1;
    r.radius = radius;
    return r;
}

// Two 3 x 3 grids hanging down from y = 0 (top row pinned), reference
// points for two global and two own shapes, and a hull.
MdlModel Cape(int clothCount = 2) {
    MdlModel model = BoxModel({"wood", "cloth"}, {{0}});
    // The prefix r_p_g_, in either case, makes a shape global; the other two belong to the model's
    // own cloth. The order matters, because tests expect the own shapes to refer to points 2 and
    // 3.
    model.refPoints = {Point("r_p_g_ball", 0, 0, 0, 0, 0.5f), Point("R_P_G_pipe", 3, 1, 2.0f, 0.25f),
                       Point("c_ball", 1, 2, 0.3f), Point("c_plane", 4, -100, 1, 1)};
    MdlCustom cloth;
    cloth.type = 2;
    const float top[3] = {0, 0, 0};
    // With clothCount 0 the type 2 record is still written but holds no cloth. Nodes are numbered
    // row by row from the top, so node n lies at (n % 3, -(n / 3), 0): node 4 at (1, -1, 0), node
    // 8 at (2, -2, 0).
    for (int c = 0; c < clothCount; c++) {
        cloth.cloths.push_back(Mdl_GridCloth(c ? "cape_b" : "cape_a", 3, 3, 1.0f, top, 1, true, -1));
    }
    MdlCustom run;
    run.type = 5;
    // Covers the four reference points above.
    run.count = 4;
    run.word = 0;
    // The order is relied on: tests remove the reference points with custom.pop_back() and reach
    // the cloth through custom[0], and PatchCloth expects the cloth record first.
    model.custom = {cloth, run};
    return model;
}

// Advances every listed model, not just m. The global shapes are placed first so that the cloth
// step collides with this frame's positions, and the counter moves last so that a Draw() after
// Step() sees the new frame.
void Step(Model* m, int frames) {
    for (int i = 0; i < frames; i++) {
        QECloth::UpdateGlobalCollisionPrims();
        gClothManager.Update();
        gFrameCounter++;
    }
    (void)m;
}

TEST_F(ModelClothTest, SetUpBuildsClothObjectsSharesAndReleasesTheShapes) {
    AddModel("Cape", Cape());
    Begin();
    Model* m = Model::Create("Cape");
    ASSERT_TRUE(m && m->pCloth);
    EXPECT_EQ(m->GetNmbrOfClothObjects(), 2);
    EXPECT_STREQ(m->GetSubObjectName(SUBOBJECT_CLOTH, 1), "cape_b");
    EXPECT_TRUE(gClothManager.IsListed(m));
    EXPECT_EQ(UsedGlobalSlots(m), 2);
    EXPECT_TRUE(QECloth::spheres[0].flags.bAllocated);
    EXPECT_TRUE(QECloth::capsules[0].flags.bAllocated);
    EXPECT_EQ(m->pCloth->bUpdateEnabled, 1);
    EXPECT_EQ(m->pCloth->lastDrawnFrame, 0);

    QECloth* c = m->GetClothObject(0);
    EXPECT_EQ(c->GetCollisionSphereCount(), 1);
    EXPECT_EQ(c->GetCollisionPlaneCount(), 1);
    EXPECT_EQ(c->GetCollisionCapsuleCount(), 0);
    // References are indices into the model's reference points: 2 is c_ball and 3 is c_plane. The
    // pipe is global, so it does not count among this cloth's own capsules.
    EXPECT_EQ(c->pSphereRefs[0], 2);
    EXPECT_EQ(c->pPlaneRefs[0], 3);
    ASSERT_NE(c->pMaterial, nullptr);
    EXPECT_STREQ(c->pMaterial->name, "cloth");
    EXPECT_EQ(c->pData->pStrips.Get()[0].material, 0u); // the shared record is not written
    EXPECT_FLOAT_EQ(c->pSpheres[0].centreAndRadius.w, 0.3f); // type 1: the first size value
    EXPECT_FLOAT_EQ(c->pPlanes[0].size, std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(c->pConstraints[0].rest, 1.0f);

    m->SetPosition(QEVector(5, 0, 0));
    // The pipe starts at (0, 1, 0) and is 2 long, so with the model at x = 5 its ends are expected
    // at (5, 1) and (5, 3).
    QECloth::UpdateGlobalCollisionPrims();
    const ClothCapsule& cap = QECloth::capsules[0];
    EXPECT_FLOAT_EQ(cap.a.x, 5.0f);
    EXPECT_FLOAT_EQ(cap.a.y, 1.0f);
    EXPECT_FLOAT_EQ(cap.b.y, 3.0f);
    EXPECT_FLOAT_EQ(cap.radius, 0.25f);
    EXPECT_FLOAT_EQ(QECloth::spheres[0].centreAndRadius.x, 5.0f);
    EXPECT_FLOAT_EQ(QECloth::spheres[0].centreAndRadius.w, 0.5f);
    // Puts the nodes on the moved pose: node 1 has bind x 1, plus 5 gives 6. Equal pos and prev
    // mean the cloth starts without velocity.
    m->InitialiseCloth();
    EXPECT_FLOAT_EQ(c->pNodes[1].pos.x, 6.0f);
    EXPECT_FLOAT_EQ(c->pNodes[1].prev.x, 6.0f);

    m->Destroy();
    EXPECT_FALSE(gClothManager.IsListed(m));
    EXPECT_EQ(UsedGlobalSlots(m), 0);
    // The capsule has to go back to the pool with its owner, or later models would run out of
    // shapes.
    EXPECT_FALSE(QECloth::capsules[0].flags.bAllocated || QECloth::capsules[0].flags.bActive);
    EXPECT_EQ(m->pCloth, nullptr);
}

TEST_F(ModelClothTest, NoClothWhenDisabledOrWithoutRecordsButGlobalPointsStillRegister) {
    AddModel("Cape", Cape());
    AddModel("Bare", Cape(0));
    Begin();
    // The switch is global, so it is set back right after the creation; otherwise the second model
    // would lack cloth for this reason and not for its empty record.
    QECloth::DisableClothCreate(true);
    Model* m = Model::Create("Cape");
    QECloth::DisableClothCreate(false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pCloth, nullptr);
    EXPECT_EQ(m->GetNmbrOfClothObjects(), 0);
    EXPECT_FALSE(gClothManager.IsListed(m));
    // Global points are registered independently of cloth, since they also serve the cloth of
    // other models.
    EXPECT_EQ(UsedGlobalSlots(m), 2);
    Model* bare = Model::Create("Bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->pCloth, nullptr);
    EXPECT_FALSE(gClothManager.IsListed(bare));
    EXPECT_EQ(gClothManager.GetModelCount(), 0);
}

// Reads a big-endian word; at + 3 must lie inside the buffer. The bytes 00 00 01 2C give 300.
u32 ReadBE32(const std::vector<u8>& b, u32 at) {
    return (u32)b[at] << 24 | (u32)b[at + 1] << 16 | (u32)b[at + 2] << 8 | b[at + 3];
}

// Patches one word of the first cloth record's tables in a written image.
void PatchCloth(std::vector<u8>& mdl, u32 recordField, u32 entryOffset, u32 value) {
    // Follows the file's offsets: the word at 0x60 leads to the custom table, and the word 4 bytes
    // into its first entry leads to that entry's data. The cloth must therefore be the first
    // custom record.
    u32 custom = ReadBE32(mdl, 0x60);
    u32 record = ReadBE32(mdl, custom + 4);
    // This field is a count kept in the record itself, so it is overwritten in place and
    // entryOffset is not used. The other fields hold the offset of a table, and the value goes
    // into that table.
    if (recordField == 0x28) {
        PutBE32(mdl, record + 0x28, value);
        return;
    }
    u32 table = ReadBE32(mdl, record + recordField);
    PutBE32(mdl, table + entryOffset, value);
}

TEST_F(ModelClothTest, ARecordWithAnIndexOutOfItsTableGivesNoCloth) {
    // Cape(1) has nodes 0 to 8, so 9 is the smallest node index outside the table and catches a
    // check that is off by one.
    const struct {
        const char* what;
        u32 field, at, value;
    } cases[] = {
        {"triangle count 1", 0x28, 0, 1},         {"triangle node", 0x2C, 0, 9},
        {"vertex node", 0x0C, 0x20, 9},           {"constraint node", 0x14, 4, 9},
        {"strip beyond the index list", 0x1C, 0x0C, 1000}, {"strip index", 0x24, 0, 9},
    };
    std::vector<u8> mdl, mdg;
    std::string error;
    ASSERT_TRUE(Mdl_Write(Cape(1), &mdl, &mdg, &error)) << error;
    for (size_t i = 0; i < std::size(cases); i++) {
        // Each case patches a fresh copy, so a model has exactly one bad value and a refusal can
        // be traced to it.
        std::vector<u8> bad = mdl;
        PatchCloth(bad, cases[i].field, cases[i].at, cases[i].value);
        std::string name = "Bad" + std::to_string(i);
        AddFile(name + ".mdl", bad);
        AddFile(name + ".mdg", mdg);
    }
    Begin();
    for (size_t i = 0; i < std::size(cases); i++) {
        Model* m = Model::Create(("Bad" + std::to_string(i)).c_str());
        ASSERT_TRUE(m) << cases[i].what;
        EXPECT_EQ(m->pCloth, nullptr) << cases[i].what;
        // Only the cloth is refused: the model is still created and its two global points are
        // registered.
        EXPECT_EQ(UsedGlobalSlots(m), 2) << cases[i].what;
    }
}

TEST_F(ModelClothTest, TheManagerListsAtMost128ModelsAndMovesItsFirstEntryOnRemoval) {
    MdlModel model = Cape(1);
    model.custom.pop_back(); // no reference points: the 80 registrations would not last
    AddModel("Cape", model);
    Begin();
    Model* a = Model::Create("Cape");
    Model* b = Model::Create("Cape");
    // The list grows downwards from the end of the slots: a takes slots[MAX_MODELS], b the slot
    // before it, and ppHead points at the newest entry.
    EXPECT_EQ(gClothManager.ppHead[0], b); // added before the first used slot
    b->Destroy();
    EXPECT_TRUE(gClothManager.IsListed(a));
    EXPECT_EQ(gClothManager.GetModelCount(), 1);
    std::vector<Model*> models = {a};
    // Counting from 1 up to and including MAX_MODELS makes one model more than fits, because a is
    // already listed. The last one is created but left out of the list.
    for (int i = 1; i <= QEClothManager::MAX_MODELS; i++) {
        models.push_back(Model::Create("Cape"));
    }
    EXPECT_EQ(gClothManager.GetModelCount(), QEClothManager::MAX_MODELS);
    EXPECT_FALSE(gClothManager.IsListed(models.back()));
    Model* first = gClothManager.ppHead[0];
    Model** slotOfA = &gClothManager.slots[QEClothManager::MAX_MODELS];
    EXPECT_EQ(*slotOfA, a);
    // a sits in the last slot, so removing it would leave a hole. The entry at the head is moved
    // there, which keeps the used slots contiguous but changes their order.
    a->Destroy();
    EXPECT_EQ(*slotOfA, first);
    EXPECT_EQ(gClothManager.GetModelCount(), QEClothManager::MAX_MODELS - 1);
    models.back()->Destroy(); // not listed: nothing happens
    EXPECT_EQ(gClothManager.GetModelCount(), QEClothManager::MAX_MODELS - 1);
}

TEST_F(ModelClothTest, PinnedNodesFollowThePoseFreeNodesFallAndFollowPullsThemBack) {
    MdlModel model = Cape(1);
    model.custom.pop_back();
    model.custom[0].cloths[0].nodes[8].follow = 0.25f;
    AddModel("Cape", model);
    Begin();
    Model* m = Model::Create("Cape");
    ASSERT_TRUE(m && m->pCloth);
    QECloth* c = m->GetClothObject(0);
    c->SetIterations(0); // the nodes move alone
    // The model is moved after creation, so the nodes still lie around y = 0. Pinned node 0 has to
    // jump to 10 in one step, while free node 4 falls on from its old height.
    m->SetPosition(QEVector(0, 10, 0));
    Step(m, 1);
    EXPECT_FLOAT_EQ(c->pNodes[0].pos.y, 10.0f); // pinned: on its skinned position
    EXPECT_FLOAT_EQ(c->pNodes[2].pos.x, 2.0f);
    EXPECT_LT(c->pNodes[4].pos.y, -1.0f); // free: fell from y = -1
    // The follow node: a quarter of its own motion is left after the pull.
    QEVector3 before = c->pNodes[8].pos;
    Step(m, 1);
    // Node 8's bind position (2, -2, 0) raised by the model's 10.
    QEVector3 skinned = QEVector(2, 8, 0);
    EXPECT_LT(std::fabs(c->pNodes[8].pos.y - skinned.y), std::fabs(before.y - skinned.y));
    // Teleport keeps the velocity; Reset puts the nodes at rest on the pose.
    Matrix shift;
    shift.SetIdentity();
    shift.m[12] = 3.0f;
    // The distance between pos and prev is the velocity of one step. Teleport must move both by
    // the same shift, or the next step would take the jump for speed.
    QEVector3 v = c->pNodes[4].pos - c->pNodes[4].prev;
    c->Teleport(shift);
    QEVector3 w = c->pNodes[4].pos - c->pNodes[4].prev;
    EXPECT_NEAR(v.y, w.y, 1e-4f);
    c->Reset();
    // The bind height -1 plus the model's 10.
    EXPECT_FLOAT_EQ(c->pNodes[4].pos.y, 9.0f);
    EXPECT_FLOAT_EQ(c->pNodes[4].prev.y, 9.0f);
    // Update off: nodes and bounds keep their values.
    m->EnableClothUpdate(false);
    // A copy, since a reference would follow any change and the comparison below could not fail.
    BoundingVolume kept = m->pCloth->bounds;
    Step(m, 3);
    EXPECT_FLOAT_EQ(c->pNodes[4].pos.y, 9.0f);
    EXPECT_FLOAT_EQ(m->pCloth->bounds.min.y, kept.min.y);
}

TEST_F(ModelClothTest, ScaleRescalesRestLengthsAndScaleZeroStaysFinite) {
    MdlModel model = Cape(1);
    model.custom.pop_back();
    AddModel("Cape", model);
    Begin();
    Model* m = Model::Create("Cape");
    QECloth* c = m->GetClothObject(0);
    Matrix* l = m->GetLocalToWorld();
    // Elements 0, 5 and 10 are the matrix diagonal, so this sets a uniform scale directly in the
    // model's transform.
    for (int i = 0; i < 11; i += 5) {
        l->m[i] = 2.0f;
    }
    Step(m, 1);
    EXPECT_FLOAT_EQ(c->pConstraints[0].rest, 2.0f);
    EXPECT_FLOAT_EQ(c->pConstraints[2].rest, 2.0f * std::sqrt(2.0f)); // the diagonal
    for (int i = 0; i < 11; i += 5) {
        l->m[i] = 0.0f;
    }
    // At scale 0 the rest lengths vanish and the nodes are drawn together, where normalising a
    // zero vector would give NaN. Several steps let such a value spread into positions, normals or
    // bounds.
    Step(m, 5);
    EXPECT_EQ(c->pConstraints[0].rest, 0.0f);
    for (int n = 0; n < c->NodeCount(); n++) {
        EXPECT_TRUE(std::isfinite(c->pNodes[n].pos.y) && std::isfinite(c->pNodes[n].normal.x)) << n;
    }
    EXPECT_TRUE(std::isfinite(m->pCloth->bounds.size.y));
}

TEST_F(ModelClothTest, BoundsGrowWithHangingClothShrinkBackAndHoldUnderRotation) {
    MdlModel model = Cape(1);
    model.custom.pop_back();
    AddModel("Cape", model);
    Begin();
    Model* m = Model::Create("Cape");
    QECloth* c = m->GetClothObject(0);
    const BoundingVolume& box = m->pTemplate->pData->box;
    Step(m, 60);
    const BoundingVolume* b = m->GetBoundingVolume(-1);
    // The volume is returned by address, so b shows the current bounds after each later Step().
    EXPECT_EQ(b, &m->pCloth->bounds);
    EXPECT_LT(b->min.y, box.min.y);
    EXPECT_LE(b->min.y, c->boxMin.y + 1e-4f);
    // min.w carries the bounding radius, half the length of the box's diagonal.
    EXPECT_NEAR(b->min.w, 0.5f * std::sqrt(b->size.MagSquared()), 1e-4f);
    // Gravity off and the cloth back on its bind pose: the box shrinks.
    c->SetForce(0, QEVector(0, 0, 0), -1);
    // The force is cleared first so that the single step afterwards only recomputes the bounds.
    // The bottom row is then at y = -2, and the limit allows 0.01 of slack.
    c->Create();
    Step(m, 1);
    EXPECT_GE(b->min.y, -2.01f);
    // Rotated about z: every node stays inside the model-space box.
    m->SetRotation(QEVector(0, 0, 0.7f));
    c->Reset();
    c->SetForce(0, QEVector(0, -981, 0), -1);
    Step(m, 30);
    Matrix inverse;
    // Nodes are in world space and the box in model space, so each node is taken back through the
    // inverse before comparing. The far corner is min + size.
    inverse.Inverse(m->GetLocalToWorld());
    for (int n = 0; n < c->NodeCount(); n++) {
        QEVector3 p = ApplyMatrix(c->pNodes[n].pos, &inverse);
        EXPECT_GE(p.x, b->min.x - 1e-3f);
        EXPECT_GE(p.y, b->min.y - 1e-3f);
        EXPECT_LE(p.x, b->min.x + b->size.x + 1e-3f);
        EXPECT_LE(p.y, b->min.y + b->size.y + 1e-3f);
    }
}

TEST_F(ModelClothTest, ClothShapesFromTheModelAndOtherModelsPushTheNodes) {
    MdlModel model = Cape(1);
    model.custom.pop_back();
    // A hull is a list of planes (normal, offset), and a point is inside where normal · p + offset
    // is at most 0. Node 4 at x = 1 is 0.2 from the face x = 1.2, 0.6 from x = 0.4 and at least 1
    // from the y and z faces, so the shortest way out is to x = 1.2.
    MdlCustom hulls;
    hulls.type = 10;
    // A box around node 4's bind position (1, -1, 0), x from 0.4 to 1.2.
    hulls.hulls = {{{1, 0, 0, -1.2f}, {-1, 0, 0, 0.4f}, {0, 1, 0, 0}, {0, -1, 0, -3}, {0, 0, 1, -1}, {0, 0, -1, -1}}};
    model.custom.push_back(hulls);
    AddModel("Cape", model);
    MdlModel wall = BoxModel({"wood"}, {{0}});
    wall.refPoints = {Point("r_p_g_floor", 4, -1.5f, 1, 1)};
    MdlCustom run;
    run.type = 5;
    run.count = 1;
    wall.custom = {run};
    AddModel("Wall", wall);
    Begin();
    Model* m = Model::Create("Cape");
    ASSERT_TRUE(m && m->pCloth);
    QECloth* c = m->GetClothObject(0);
    EXPECT_EQ(c->hullCount, 1);
    // Without force or constraint iterations, the hull alone can move a free node.
    c->SetForce(0, QEVector(0, 0, 0), -1);
    c->SetIterations(0);
    Step(m, 1);
    EXPECT_NEAR(c->pNodes[4].pos.x, 1.2f, 1e-4f); // out through the nearest face
    EXPECT_NEAR(c->pNodes[3].pos.x, 0.0f, 1e-4f); // outside the hull
    // Another model's global plane at y = -1.5 holds the bottom row up,
    // until that model is destroyed.
    Model* w = Model::Create("Wall");
    ASSERT_TRUE(w);
    c->SetForce(0, QEVector(0, -981, 0), -1);
    Step(m, 20);
    // Node 7 starts at y = -2, below the plane, so it is lifted to -1.5 and held there against
    // gravity.
    EXPECT_NEAR(c->pNodes[7].pos.y, -1.5f, 1e-3f);
    w->Destroy();
    Step(m, 20);
    EXPECT_LT(c->pNodes[7].pos.y, -1.6f);
}

TEST_F(ModelClothTest, FullRegistrationsAndOwnPointTablesSkipShapes) {
    MdlModel model = BoxModel({"wood"}, {{0}});
    // Both groups exceed their limits: 40 global spheres against a pool of 30, and 20 own spheres
    // against 16 per cloth. The surplus must be skipped without losing the cloth.
    for (int i = 0; i < 40; i++) {
        model.refPoints.push_back(Point(("r_p_g_" + std::to_string(i)).c_str(), 0, 0, 0, 0, 1));
    }
    for (int i = 0; i < 20; i++) {
        model.refPoints.push_back(Point(("own" + std::to_string(i)).c_str(), 0, 0, 0, 0, 1));
    }
    MdlCustom cloth;
    cloth.type = 2;
    const float top[3] = {0, 0, 0};
    cloth.cloths = {Mdl_GridCloth("c", 2, 2, 1.0f, top, 0, true, -1)};
    MdlCustom run;
    run.type = 5;
    run.count = 60;
    model.custom = {cloth, run};
    AddModel("Many", model);
    Begin();
    Model* a = Model::Create("Many");
    ASSERT_TRUE(a && a->pCloth);
    EXPECT_EQ(UsedGlobalSlots(a), 30); // the 30 spheres of the pool
    EXPECT_EQ(a->GetClothObject(0)->GetCollisionSphereCount(), 16);
    // A record marked used must own a real shape; a failed allocation may not leave one with index
    // -1.
    for (const QEClothGlobalPrim& g : QECloth::globalCollisionPrim) {
        EXPECT_TRUE(!g.bUsed || g.prim >= 0);
    }
    Step(a, 2); // nothing placed at record -1
    a->Destroy();
    // Getting index 0 again shows that the destroyed model returned its spheres to the pool.
    EXPECT_EQ(QECloth::AllocateSphere(), 0);
}

TEST_F(ModelClothTest, DrawSendsEveryStripVertexAtItsNodeAndResetsAfterAGap) {
    MdlModel model = Cape(1);
    model.custom.pop_back();
    // Darkens the red of vertex 4 alone, so it can be compared with the next vertex in the strip.
    model.custom[0].cloths[0].vertices[4].colour[0] = 0.5f;
    AddModel("Cape", model);
    Begin();
    Model* m = Model::Create("Cape");
    QECloth* c = m->GetClothObject(0);
    c->lit = 0;
    Step(m, 10);
    m->pCloth->lastDrawnFrame = (s32)gFrameCounter - 1; // drawn last frame: no reset
    // Taken before Draw(), so an unwanted reset to the pose would show as a difference from the
    // vertices sent.
    QEVector3 n4 = c->pNodes[4].pos;
    Tap();
    m->pCloth->Draw();
    GXDrawDone();
    ASSERT_EQ(tapped.size(), 2u); // one strip per row of cells
    // A strip alternates between two rows of three nodes, hence 6 vertices.
    ASSERT_EQ(tapped[0].vertices.size(), 6u);
    EXPECT_EQ(tapped[0].prim, GX_TRIANGLESTRIP);
    // Strip 0 runs 3, 0, 4, 1, ...: its third vertex shows node 4.
    const plat::GXVertex& v = tapped[0].vertices[2];
    EXPECT_NEAR(v.pos[0], n4.x, 1e-4f);
    EXPECT_NEAR(v.pos[1], n4.y, 1e-4f);
    // Squared because the normal may be sent with either sign.
    EXPECT_NEAR(v.nrm[2] * v.nrm[2], c->pNodes[4].normal.z * c->pNodes[4].normal.z, 1e-3f);
    EXPECT_LT(v.clr[0][0], tapped[0].vertices[3].clr[0][0]); // the vertex colour is applied
    // Node 4 is the middle of the grid, so both texture coordinates are one half.
    EXPECT_NEAR(v.tex[0][0], 0.5f, 1e-4f);
    EXPECT_NEAR(v.tex[0][1], 0.5f, 1e-4f);
    EXPECT_EQ(m->pCloth->lastDrawnFrame, (s32)gFrameCounter);

    // A hidden cloth is stepped but not drawn.
    m->EnableSubObject(SUBOBJECT_CLOTH, 0, false, 1);
    Tap();
    m->pCloth->Draw();
    GXDrawDone();
    EXPECT_EQ(tapped.size(), 0u);
    m->EnableSubObject(SUBOBJECT_CLOTH, 0, true, 1);

    // Not drawn for two frames: back on the pose before drawing, unless the
    // model updates its cloth by hand.
    Step(m, 2);
    f32 sagged = c->pNodes[4].pos.y;
    EXPECT_LT(sagged, -1.0f);
    m->SetClothManualUpdate(true);
    m->pCloth->Draw();
    EXPECT_EQ(c->pNodes[4].pos.y, sagged);
    // Opens the two-frame gap again, so the next Draw() differs from the previous one only in the
    // manual flag.
    Step(m, 2);
    m->SetClothManualUpdate(false);
    m->pCloth->Draw();
    EXPECT_FLOAT_EQ(c->pNodes[4].pos.y, -1.0f);
}

TEST_F(ModelClothTest, TheModelSourceWritesGridClothAndTypedSizes) {
    // The cloth line asks for 4 by 3 nodes at a spacing of 0.5.
    const char* source = "material wood\n"
                         "subobject post\n  part wood\n  box 1 1 1\nend\n"
                         "refpoint r_p_g_rod 0 1 0 type 3 sizes 1.5 0.25\n"
                         "custom 5 1 0\n"
                         "cloth flag 4 3 0.5 0 2 0 0 pin -1\n";
    MdlModel model;
    std::string error;
    ASSERT_TRUE(Mdl_ParseSource(source, "flag.txt", &model, &error)) << error;
    const struct {
        const char* line;
        const char* error;
    } bad[] = {{"cloth flag 1 3 0.5 0 2 0 0", "2 to 65536"}, {"cloth flag 4 3 0.5 0 2 0 0 hang 1", "pin"}};
    // Each bad line must fail with a message containing the given fragment, so a refusal for some
    // other reason does not pass.
    for (const auto& b : bad) {
        MdlModel m;
        std::string e;
        EXPECT_FALSE(Mdl_ParseSource(b.line, "bad.txt", &m, &e)) << b.line;
        EXPECT_NE(e.find(b.error), std::string::npos) << e;
    }
    AddModel("Flag", model);
    Begin();
    Model* m = Model::Create("Flag");
    ASSERT_TRUE(m && m->pCloth);
    const ModelRefPointData* r = m->GetRefPointData(0);
    EXPECT_FLOAT_EQ(r->particleSize, 1.5f);
    EXPECT_FLOAT_EQ(r->secondSize, 0.25f);
    QECloth* c = m->GetClothObject(0);
    EXPECT_STREQ(c->GetName(), "flag");
    EXPECT_EQ(c->NodeCount(), 12);
    // The grid has 3 x 2 cells, each of two triangles with three indices, 36 in all; the strips
    // number one per row of cells.
    EXPECT_EQ(c->pData->triangleIndexCount, 2u * 3 * 2 * 3);
    EXPECT_EQ(c->pData->stripCount, 2u);
    for (int i = 0; i < 12; i++) {
        // An inverse mass of 0 marks a pinned node: the four nodes of the top row.
        EXPECT_EQ(c->pData->pNodes.Get()[i].invMass, i < 4 ? 0.0f : 1.0f) << i;
    }
    for (u32 i = 0; i < c->pData->constraintCount; i++) {
        const ClothConstraint& q = c->pData->pConstraints.Get()[i];
        // Every constraint, diagonals included, must rest at the distance of its two nodes in the
        // bind pose, or the cloth would pull itself out of shape at once.
        QEVector3 d = c->GetWorldBindPos((int)q.b) - c->GetWorldBindPos((int)q.a);
        EXPECT_FLOAT_EQ(q.rest, std::sqrt(d.MagSquared())) << i;
    }
}

TEST_F(ModelClothTest, WobbleBonesAreTakenPerRecordAndGivenBack) {
    std::vector<AnmNode> nodes(1);
    nodes[0].name = "root";
    nodes[0].keys.resize(1);
    std::vector<u8> anm, ang;
    std::string error;
    ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("sway.anm", anm);
    AddFile("sway.ang", ang);
    MdlModel model = BoxModel({"wood"}, {{0}});
    model.nodeOrigins = {{0, 0, 0, 0}};
    MdlCustom bones;
    bones.type = 7;
    bones.count = 2;
    // Two records of 128 bytes, so the second one's fields start at 128.
    bones.raw.assign(2 * 128, 0);
    PutBE16(bones.raw, 0x70, 0);
    PutBEF32(bones.raw, 0x3C, 1.0f); // the byte-order mark of both records
    PutBEF32(bones.raw, 128 + 0x3C, 1.0f);
    model.custom = {bones};
    AddModel("Tree", model);
    Begin();
    Model* still = Model::Create("Tree");
    EXPECT_EQ(gDynamicBones.GetBoneCount(still), 0); // no animation: no bones
    // The same model with an animation: one bone is taken per record, and the animation gets
    // custom matrices.
    Model* m = Model::Create("Tree", "sway");
    ASSERT_TRUE(m && m->GetAnimation());
    EXPECT_EQ(gDynamicBones.GetBoneCount(m), 2);
    EXPECT_NE(m->GetAnimation()->pCustomMatrices, nullptr);
    m->Destroy();
    EXPECT_EQ(gDynamicBones.GetBoneCount(m), 0);
}

} // namespace
