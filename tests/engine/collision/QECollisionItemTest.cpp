// Collision items: the sphere and capsule items' own answers, and model
// items placed by a render model's sub-object (turned, scaled, moved,
// unloaded), which must always leave their shared model's per-query
// pointers clear.
#include "engine/collision/QECollisionItem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CollisionWorld.h"
#include "engine/collision/QECollisionPrims.h"

namespace {

// Start and end may be the same point. The tests pass such a ray with a radius to SphereCollide,
// where it stands for a query sphere resting at that point. With the default radius of 0 it is a
// thin line.
QECollisionRay Ray(const QEVector3& a, const QEVector3& b, float r = 0.0f) {
    QECollisionRay ray;
    ray.Init(a, b, r, 0);
    return ray;
}

// Compares x, y and z and leaves w out, so a stray fourth component never fails a test. A
// tolerance of 0 demands exactly equal values.
void ExpectVec(const QEVector3& v, const QEVector3& want, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

// The two colours share no channel, so a blend can be read straight from the result: x is the
// share of red and z the share of blue.
const QEVector4 kRed = {1, 0, 0, 1};
const QEVector4 kBlue = {0, 0, 1, 1};

// The third Init argument lifts the centre above the position: (10, 0, 0) with an offset of 2 puts
// the centre at (10, 2, 0), and with radius 1 the box starts at (9, 1, -1).
TEST(QECollisionSphereItem, AnswersFromItsCentreAndStampsItsIdentity) {
    QEVector3 pos = QEVector(10, 0, 0);
    QECollisionInfo info;
    // Both items are given the address of the same position and differ in mode, so one later
    // change to pos shows which of them reads it again.
    QECollisionSphereItem still, moving;
    still.Init(&pos, 1.0f, 2.0f, kRed, QECOLLISION_MODE_STATIC, &info, 0, 0x40);
    // Init itself writes the handle into the info block. The second item gets a null info, so it
    // cannot overwrite this handle.
    EXPECT_EQ(info.handle, &still);
    moving.Init(&pos, 1.0f, 2.0f, kRed, QECOLLISION_MODE_DYNAMIC, nullptr, 0, 0);
    ExpectVec(still.centre, QEVector(10, 2, 0));
    ExpectVec(still.aabb.min, QEVector(9, 1, -1));

    // A query sphere on the very centre: no direction, the full overlap.
    QECollisionResult r = Fresh();
    QECollisionRay at = Ray(QEVector(10, 2, 0), QEVector(10, 2, 0), 0.5f);
    ASSERT_EQ(still.SphereCollide(at, &r, 4), 1);
    ExpectVec(r.normal, QEVector(0, 0, 0));
    ExpectVec(r.pos, QEVector(10, 2, 0));
    // The depth is the sum of the radii less the distance between the centres: 1 + 0.5 - 0 = 1.5.
    EXPECT_FLOAT_EQ(r.dist, 1.5f);
    EXPECT_EQ(r.info, &info);
    EXPECT_EQ(r.collisionFlags, 0x40u);
    EXPECT_EQ(r.color.x, 1.0f);
    QECollisionRay off = Ray(QEVector(10, 3.2f, 0), QEVector(10, 3.2f, 0), 0.5f);
    // The centres are 1.2 apart and the radii add up to 1.5, which leaves an overlap of 0.3. The
    // contact lies on the item's surface, at y 2 + 1 = 3, not at the query's centre.
    ASSERT_EQ(still.SphereCollide(off, &r, 1), 1);
    ExpectVec(r.normal, QEVector(0, 1, 0));
    ExpectVec(r.pos, QEVector(10, 3, 0));
    EXPECT_NEAR(r.dist, 0.3f, 1e-5f);
    // Here the centres are exactly 1.5 apart, the sum of the radii. These values are exact in a
    // float, so the case pins down which side of the comparison equality falls on.
    QECollisionRay far = Ray(QEVector(10, 3.5f, 0), QEVector(10, 3.5f, 0), 0.5f);
    EXPECT_EQ(still.SphereCollide(far, &r, 1), 0) << "touching is no contact";

    // The static item copied its position; the dynamic one follows it at
    // Update, not before.
    pos = QEVector(0, 0, 0);
    still.Update();
    ExpectVec(still.centre, QEVector(10, 2, 0));
    ExpectVec(moving.centre, QEVector(10, 2, 0));
    moving.Update();
    // Update applies the height offset again and rebuilds the box too: position (0, 0, 0) gives
    // centre (0, 2, 0) and a box that ends at (1, 3, 1).
    ExpectVec(moving.centre, QEVector(0, 2, 0));
    ExpectVec(moving.aabb.max, QEVector(1, 3, 1));

    // A ray writes colour, info and flags even when it misses.
    QECollisionResult miss = Fresh();
    QECollisionRay past = Ray(QEVector(0, 10, 0), QEVector(5, 10, 0));
    EXPECT_FALSE(still.RayCollide(past, &miss));
    EXPECT_EQ(miss.info, &info);
    EXPECT_EQ(miss.color.x, 1.0f);
    QECollisionRay through = Ray(QEVector(0, 2, 0), QEVector(20, 2, 0));
    ASSERT_TRUE(still.RayCollide(through, &miss));
    // dist is a fraction of the ray, not a length. The ray runs 20 units along x and meets the
    // sphere at x = 10 - 1 = 9, hence 9 / 20.
    EXPECT_NEAR(miss.dist, 9.0f / 20.0f, 1e-4f);
    EXPECT_FALSE(still.GetGroundPoint(Ray(QEVector(10, 9, 0), QEVector(10, -9, 0)), &miss, nullptr))
        << "analytic items are never ground";
    still.Deinit();
    moving.Deinit();
}

TEST(QECollisionSphereItem, ABoxReachesItThroughAFaceAnEdgeOrACorner) {
    // A unit cube (half size 1) at the origin against a sphere of radius 1.
    Matrix identity;
    identity.SetIdentity();
    QECollisionBox box;
    box.Init(identity, QEVector(1, 1, 1), 0);
    // Moving d along three axes gives a distance of d times the square root of 3, which is 0.5.
    // Moving d2 along two axes, on the next line, gives the same distance from an edge.
    const float d = 0.5f / sqrtf(3.0f); // per axis, for 0.5 from the corner
    const float d2 = 0.5f / sqrtf(2.0f);
    struct Case {
        QEVector3 centre;
        // The depth is the sphere's radius less its centre's distance from the box: 1 - 0.25 =
        // 0.75 in front of the face. For a centre inside, the way out is added instead: 0.5 to the
        // nearest face plus 1 makes 1.5. It is not read where no hit is expected.
        int hits;
        float depth;
    } cases[] = {
        {QEVector(1 + d, 1 + d, 1 + d), 1, 0.5f},    // corner, 0.5 away
        {QEVector(1 + 3 * d, 1 + 3 * d, 1 + 3 * d), 0, 0}, // corner, 1.5 away
        {QEVector(1 + d2, 1 + d2, 0), 1, 0.5f},      // edge, 0.5 away
        {QEVector(1.25f, 0, 0), 1, 0.75f},           // face
        {QEVector(2.5f, 0, 0), 0, 0},                // in front of a face
        {QEVector(0.5f, 0, 0), 1, 1.5f},             // centre inside: the least depth
    };
    for (const Case& c : cases) {
        // Init takes the address of the position and the cases are const, so each pass works on a
        // copy of its own.
        QEVector3 pos = c.centre;
        QECollisionSphereItem s;
        s.Init(&pos, 1.0f, 0.0f, kBlue, QECOLLISION_MODE_STATIC, nullptr, 0, 3);
        QECollisionResult r = Fresh();
        ASSERT_EQ(s.BoxCollide(box, &r, 1), c.hits) << c.centre.x;
        if (c.hits) {
            EXPECT_NEAR(r.dist, c.depth, 1e-4f) << c.centre.x;
            // The box sits at the origin, so the sphere's centre is also the direction from box to
            // sphere. A negative dot product therefore means that the normal points back at the
            // box. No centre in the table is zero, so the sign always has a meaning.
            EXPECT_LT(r.normal.Dot(c.centre), 0.0f) << "toward the box";
            EXPECT_EQ(r.collisionFlags, 3u);
            EXPECT_EQ(r.color.z, 1.0f);
        }
        s.Deinit();
    }
}

// The box falls from y 10 to the origin and ends with its top at y 1, while the sphere's lowest
// point is y 0.5. They overlap by 0.5 at the end of the sweep, and that overlap is what the
// claimed record reports.
TEST(QECollisionSphereItem, ABoxSweepEndingAroundItClaimsOneEdgeRecord) {
    QEVector3 pos = QEVector(0.0f, 1.5f, 0.0f);
    QECollisionInfo info;
    QECollisionSphereItem s;
    s.Init(&pos, 1.0f, 0.0f, kRed, QECOLLISION_MODE_STATIC, &info, 0, 8);
    QESweptBox box;
    box.Init(QEVector(0, 10, 0), At(0, 0, 0), QEVector(1, 1, 1), 0.5f);
    QEBestResult corners[8], edges[12], faces[6];
    // Fresh records hold a dist of 1, and a lower one marks a record as taken. info is left null
    // here, so a write to this record would show up in the check below.
    edges[0].dist = 0.5f; // claimed before
    s.SweepBoxCollide(box, corners, edges, faces, 0);
    // No corner or face may change: a round item is reported through the edge records alone.
    for (const QEBestResult& b : corners) {
        EXPECT_EQ(b.dist, 1.0f);
    }
    for (const QEBestResult& b : faces) {
        EXPECT_EQ(b.dist, 1.0f);
    }
    EXPECT_EQ(edges[0].info, nullptr);
    EXPECT_EQ(edges[1].info, &info) << "the first unclaimed record";
    EXPECT_GT(edges[1].dist, 0.0f);
    EXPECT_LT(edges[1].dist, 1.0f);
    EXPECT_NEAR(edges[1].planeDist, 0.5f, 1e-4f) << "the depth";
    // The sphere lies above the box's end position, so the normal points down, from the sphere to
    // the box.
    ExpectVec(edges[1].normal, QEVector(0, -1, 0));
    EXPECT_EQ(edges[1].collisionFlags, 8u);
    // The search must stop after one claim. Filling the remaining free records as well would
    // report the same contact several times.
    for (int i = 2; i < 12; i++) {
        EXPECT_EQ(edges[i].info, nullptr);
    }
    s.Deinit();
}

// The axis runs from x 0 to x 10 with radius 1, red at the first end and blue at the second. The
// box is that of the two ends, grown by the radius on every side.
TEST(QECollisionCapsuleItem, ColoursRunAlongItsAxis) {
    QEVector3 a = QEVector(0, 0, 0), b = QEVector(10, 0, 0);
    QECollisionInfo info;
    QECollisionCapsuleItem c;
    c.Init(&a, &b, 1.0f, kRed, kBlue, QECOLLISION_MODE_STATIC, &info, 0, 2);
    ExpectVec(c.aabb.min, QEVector(-1, -1, -1));
    ExpectVec(c.aabb.max, QEVector(11, 1, 1));

    QECollisionResult r = Fresh();
    QECollisionRay side = Ray(QEVector(5, 10, 0), QEVector(5, -10, 0));
    ASSERT_TRUE(c.RayCollide(side, &r));
    EXPECT_NEAR(r.pos.y, 1.0f, 1e-3f) << "on the surface";
    // The hit at x 5 is halfway along the axis, so the colour is half red and half blue.
    EXPECT_NEAR(r.color.x, 0.5f, 1e-3f);
    EXPECT_NEAR(r.color.z, 0.5f, 1e-3f);
    EXPECT_EQ(r.info, &info);
    EXPECT_EQ(r.collisionFlags, 2u);
    QECollisionResult cap = Fresh();
    QECollisionRay end = Ray(QEVector(20, 0, 0), QEVector(0, 0, 0));
    ASSERT_TRUE(c.RayCollide(end, &cap));
    // The rounded end reaches x 11. The ray starts at x 20 and is 20 long, so it has covered 9 /
    // 20 of its way there.
    EXPECT_NEAR(cap.dist, 9.0f / 20.0f, 1e-3f);
    // The colour must stop at the end colour: x 11 lies beyond the axis, and a blend that ran on
    // past the end would leave the range from 0 to 1. The comparison is exact for that reason.
    EXPECT_EQ(cap.color.z, 1.0f) << "the cap at end1";
    EXPECT_EQ(cap.color.x, 0.0f);
    QECollisionResult miss = Fresh();
    // The path passes 3 above the axis. A radius of 0 stays 2 clear of the surface, while 2.5
    // together with the capsule's own 1 makes 3.5, which is more than 3.
    QECollisionRay above = Ray(QEVector(5, 3, -5), QEVector(5, 3, 5));
    EXPECT_FALSE(c.SweepSphereCollide(above, &miss));
    QECollisionRay fat = Ray(QEVector(5, 3, -5), QEVector(5, 3, 5), 2.5f);
    EXPECT_TRUE(c.SweepSphereCollide(fat, &miss));

    QECollisionRay near = Ray(QEVector(2.5f, 1.5f, 0), QEVector(2.5f, 1.5f, 0), 1.0f);
    ASSERT_EQ(c.SphereCollide(near, &r, 1), 1);
    // The nearest axis point is x 2.5, a quarter of the way, so red keeps 1 - 0.25 = 0.75. The
    // depth is 1 + 1 - 1.5 = 0.5, measured from that axis point.
    EXPECT_NEAR(r.color.x, 0.75f, 1e-5f);
    EXPECT_NEAR(r.dist, 0.5f, 1e-5f);
    ExpectVec(r.pos, QEVector(2.5f, 1, 0));

    // Ends that coincide: a sphere with the first colour.
    QEVector3 p = QEVector(0, 0, 0);
    QECollisionCapsuleItem dot;
    // The axis has no length, so a position along it cannot be found by dividing by that length.
    // The exact colour checks below would catch a NaN from such a division.
    dot.Init(&p, &p, 1.0f, kRed, kBlue, QECOLLISION_MODE_STATIC, nullptr, 0, 0);
    QECollisionRay touch = Ray(QEVector(0, 1.5f, 0), QEVector(0, 1.5f, 0), 1.0f);
    ASSERT_EQ(dot.SphereCollide(touch, &r, 1), 1);
    EXPECT_EQ(r.color.x, 1.0f);
    EXPECT_EQ(r.color.z, 0.0f);
    EXPECT_NEAR(r.dist, 0.5f, 1e-5f);

    // A box over the middle of the axis, reaching 0.5 into it: pushed
    // toward the box.
    QECollisionBox box;
    box.Init(At(5, 1.5f, 0), QEVector(1, 1, 1), 0);
    ASSERT_EQ(c.BoxCollide(box, &r, 1), 1);
    EXPECT_NEAR(r.dist, 0.5f, 1e-3f);
    // The tolerances for the box are wider than those for the sphere query above, so the check
    // accepts a contact that is found only approximately.
    ExpectVec(r.normal, QEVector(0, 1, 0), 1e-2f);
    // Raised to y 5, the box has its underside at y 4, three units clear of the capsule's top at y
    // 1.
    box.Init(At(5, 5, 0), QEVector(1, 1, 1), 0);
    EXPECT_EQ(c.BoxCollide(box, &r, 1), 0);
    c.Deinit();
    dot.Deinit();
}

// ---------------------------------------------------------------- model items

// An L of two floors in model space: a low one over x in [0, 4] and a high
// step over x in [4, 6], both z in [0, 2]. Red, blue corners.
class QECollisionModelItemTest : public CollisionWorld {
protected:
    // The collision file is named after the model and its sub-object: Step with index 0 is looked
    // up as Step_00. The floors differ in height, colour and last argument, so a hit can be traced
    // to one of them by any of the three.
    void SetUp() override {
        std::vector<SoupTri> tris;
        const uint8_t red[4] = {255, 0, 0, 255};
        const uint8_t blue[4] = {0, 0, 255, 255};
        FloorTris(&tris, 0, 0, 4, 2, 0, red, 0);
        FloorTris(&tris, 4, 0, 6, 2, 1, blue, 1);
        AddModel("Step", BoxModel({"wood"}, {{0}}));
        AddCgr("Step_00", tris, 1.0f);
        BeginWorld();
    }
    // Each item is dynamic, uses sub-object 0 and carries the flags 0x100. A failed EXPECT does
    // not stop the test, so callers assert the returned pointer before they use it.
    QECollisionModelItem* Item(QECollisionManager* m, Model* model, QECollisionInfo* info) {
        QECollisionHandle h = m->AddModel(model, 0, QECOLLISION_MODE_DYNAMIC, info, 0x100);
        EXPECT_NE(h, nullptr);
        return (QECollisionModelItem*)h;
    }
    // The collision model is shared by all items made from the same file. A matrix or ray left
    // behind by one item's query would still be set when another item, placed elsewhere, next uses
    // the model.
    void ExpectClear(QECollisionModelItem* item) {
        EXPECT_EQ(item->collisionModel->pVertexMatrix, nullptr);
        EXPECT_EQ(item->collisionModel->pTestRay, nullptr);
    }
};

// The item at the origin has no turn, so its world space is the model's own space. Its answers
// serve as the reference, and carrying them through the other item's matrix must give what the
// turned item reports.
TEST_F(QECollisionModelItemTest, ATurnedPlacementAnswersInWorldSpaceAsTheTurnedBackRay) {
    QECollisionManager* m = Manager(QEVector(-50, -50, -50), QEVector(50, 50, 50));
    QECollisionInfo plainInfo, turnedInfo;
    Model* plain = Place("Step", At(0, 0, 0));
    Model* turned = Place("Step", At(20, 0, 0, (float)M_PI / 2));
    QECollisionModelItem* a = Item(m, plain, &plainInfo);
    QECollisionModelItem* b = Item(m, turned, &turnedInfo);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->collisionModel, b->collisionModel) << "one model serves both";
    // A slanted ray onto the step, and the same ray carried by the turn.
    const QEVector3 s = QEVector(5, 5, 1.5f), e = QEVector(5.5f, -3, 0.5f);
    QECollisionRay local = Ray(s, e);
    QECollisionRay world = Ray(ApplyMatrix(s, &b->matrix), ApplyMatrix(e, &b->matrix));
    QECollisionResult ra = Fresh(), rb = Fresh();
    ASSERT_TRUE(a->RayCollide(local, &ra));
    ExpectClear(a);
    ASSERT_TRUE(b->RayCollide(world, &rb));
    ExpectClear(b);
    // A turn and a move keep lengths, so both rays must meet the same triangle at the same
    // fraction of their way.
    EXPECT_EQ(ra.triIndex, rb.triIndex);
    EXPECT_NEAR(ra.dist, rb.dist, 1e-5f);
    ExpectVec(rb.pos, ApplyMatrix(ra.pos, &b->matrix), 1e-3f);
    // Both normals are scaled to unit length first, since a raw one may have any length. They are
    // carried by the rotation alone, because the move by 20 must not affect a direction.
    ExpectVec(Normalise(rb.normal), Normalise(ApplyRotMatrix(ra.normal, &b->matrix)), 1e-4f);
    EXPECT_EQ(rb.info, &turnedInfo);
    EXPECT_EQ(rb.model, turned);
    EXPECT_EQ(rb.subObject, 0);
    EXPECT_EQ(rb.collisionFlags, 0x100u | 2u) << "the step's material word and the item's flags";

    // The other queries, through world-space vertices: ground, sweep,
    // sphere, box; every one leaves the pointers clear.
    QECollisionResult g = Fresh();
    const QEVector3 above = ApplyMatrix(QEVector(5, 3, 1), &b->matrix);
    ASSERT_TRUE(b->GetGroundPoint(Ray(above, above - QEVector(0, 6, 0)), &g, nullptr));
    EXPECT_NEAR(g.pos.y, 1.0f, 1e-4f);
    ExpectClear(b);
    QECollisionResult sw = Fresh();
    QECollisionRay sweep = Ray(above, above - QEVector(0, 6, 0), 0.5f);
    ASSERT_TRUE(b->SweepSphereCollide(sweep, &sw));
    // The centre starts at y 3 and travels 6 down. A radius of 0.5 touches the step at y 1 when
    // the centre is at 1.5, after 1.5 of those 6 units.
    EXPECT_NEAR(sw.dist, 1.5f / 6.0f, 1e-3f);
    ExpectClear(b);
    QECollisionResult sp[4];
    for (QECollisionResult& r : sp) {
        r.Init();
    }
    const QEVector3 onStep = ApplyMatrix(QEVector(5, 1.25f, 1), &b->matrix);
    QECollisionRay sphere = Ray(onStep, onStep, 0.5f);
    const int n = b->SphereCollide(sphere, sp, 4);
    // Only a lower bound is asked for, as more than one triangle of the step may report a contact.
    ASSERT_GE(n, 1);
    // The centre is 0.25 above the step and the radius is 0.5, so the sphere reaches 0.25 into it.
    EXPECT_NEAR(sp[0].dist, 0.25f, 1e-3f);
    EXPECT_EQ(sp[0].info, &turnedInfo);
    ExpectClear(b);
    // The box test runs in model space: the same box on the unturned item
    // gives the same contact, turned.
    const QEVector3 onLow = QEVector(5, 1.25f, 1);
    QECollisionBox box, localBox;
    // The box is placed at the turned point but not turned itself. It is a cube, and a quarter
    // turn maps a cube onto itself, so both items are still asked about the same solid.
    box.Init(At(onStep.x, onStep.y, onStep.z), QEVector(0.5f, 0.5f, 0.5f), 0);
    localBox.Init(At(onLow.x, onLow.y, onLow.z), QEVector(0.5f, 0.5f, 0.5f), 0);
    QECollisionResult bx[4], lbx[4];
    for (int i = 0; i < 4; i++) {
        bx[i].Init();
        lbx[i].Init();
    }
    const int nb = b->BoxCollide(box, bx, 4);
    ASSERT_GE(nb, 1);
    ASSERT_EQ(a->BoxCollide(localBox, lbx, 4), nb);
    EXPECT_NEAR(bx[0].dist, lbx[0].dist, 1e-4f);
    ExpectVec(bx[0].pos, ApplyMatrix(lbx[0].pos, &b->matrix), 1e-3f);
    ExpectVec(bx[0].normal, ApplyRotMatrix(lbx[0].normal, &b->matrix), 1e-3f);
    ExpectClear(b);
    QEVector3 v[3], lv[3];
    // The triangle index comes from the earlier ray hit. The vertices must come back placed in the
    // world, so they are compared with the unturned item's after the same matrix.
    ASSERT_TRUE(b->GetVerts(rb.triIndex, v));
    ASSERT_TRUE(a->GetVerts(ra.triIndex, lv));
    for (int k = 0; k < 3; k++) {
        ExpectVec(v[k], ApplyMatrix(lv[k], &b->matrix), 1e-4f);
    }
    ExpectClear(b);
    QECollisionResult miss = Fresh();
    QECollisionRay nothing = Ray(QEVector(40, 5, 40), QEVector(41, 5, 40));
    EXPECT_FALSE(b->RayCollide(nothing, &miss));
    EXPECT_FALSE(b->GetGroundPoint(nothing, &miss, nullptr));
    EXPECT_EQ(miss.dist, FLT_MAX) << "a miss leaves the record";
    ExpectClear(b);
}

// The item follows a matrix that others change in place, so Update has to notice the move by
// itself. An unmoved item must cost no recomputing.
TEST_F(QECollisionModelItemTest, UpdateFollowsTheSubObjectOnlyWhenItMoved) {
    QECollisionManager* m = Manager(QEVector(-50, -50, -50), QEVector(50, 50, 50));
    Model* model = Place("Step", At(0, 0, 0));
    QECollisionInfo info;
    QECollisionModelItem* item = Item(m, model, &info);
    ASSERT_TRUE(item);
    // Poison the derived state: an unmoved Update must not recompute it.
    item->invMatrix.m[15] = 7.0f;
    item->aabb.min.y = -99.0f;
    item->Update();
    EXPECT_EQ(item->invMatrix.m[15], 7.0f);
    EXPECT_EQ(item->aabb.min.y, -99.0f);
    // Only the inverse is put right here. The box keeps its false lower bound of -99, so the next
    // Update has to replace it after the move.
    item->invMatrix.Inverse(&item->matrix);
    // This is the extent of the two floors in model space: x from 0 to 6, y from 0 to 1, z from 0
    // to 2. The model stands at the origin, so it is also the world box before the move.
    const QECollisionAABB before = {QEVector(0, 0, 0), QEVector(6, 1, 2)};
    model->GetLocalToWorld()->Translation3()->x += 1.0f;
    item->Update();
    ExpectVec(item->aabb.min, before.min + QEVector(1, 0, 0));
    ExpectVec(item->aabb.max, before.max + QEVector(1, 0, 0));
    // The inverse has to be renewed along with the box: a move of +1 on x appears in it as -1.
    EXPECT_NEAR(item->invMatrix.m[12], -1.0f, 1e-6f);

    // Unloaded, it answers nothing and stays in the grid; reloaded, it
    // answers again.
    QECollisionRay down = Ray(QEVector(3, 5, 0.5f), QEVector(3, -5, 0.5f));
    QECollisionResult r = Fresh();
    item->UnLoad();
    EXPECT_FALSE(item->RayCollide(down, &r));
    QECollisionResult few[2] = {Fresh(), Fresh()};
    EXPECT_EQ(item->SphereCollide(down, few, 2), 0);
    EXPECT_FALSE(item->GetVerts(0, (QEVector3*)few));
    // The model now stands at x 2 while the item still holds the box from x 1. The item catches up
    // only after it is loaded again.
    model->GetLocalToWorld()->Translation3()->x += 1.0f;
    item->Update();
    EXPECT_NEAR(item->aabb.min.x, 1.0f, 1e-6f) << "no update while unloaded";
    // A cellKey of ~0u would mean that the item had lost its place in the grid. Unloading must
    // leave the links alone, or the item could not be found again after ReLoad.
    EXPECT_NE(item->cellKey, ~0u);
    item->ReLoad(model);
    EXPECT_TRUE(item->RayCollide(down, &r));
}

// A sphere under an uneven scale is no sphere in model space, yet the local ray has a single
// radius. Dividing by the smallest factor gives the largest local radius, so no contact is missed:
// radius 1 under (4, 4, 0.5) becomes 1 / 0.5 = 2. Dividing by 4 instead would give 0.25 and
// overlook contacts along z.
TEST_F(QECollisionModelItemTest, TheShortestAxisScalesTheQueryRadius) {
    QECollisionManager* m = Manager(QEVector(-50, -50, -50), QEVector(50, 50, 50));
    struct Case {
        QEVector3 scale;
        float localRadius;
    } cases[] = {{QEVector(2, 2, 2), 0.5f}, {QEVector(1, 2, 4), 1.0f}, {QEVector(4, 4, 0.5f), 2.0f}};
    for (const Case& c : cases) {
        Matrix scaled;
        scaled.SetIdentity();
        scaled.Scale3x3(&scaled, c.scale);
        Model* model = Place("Step", scaled);
        QECollisionModelItem* item = Item(m, model, nullptr);
        ASSERT_TRUE(item);
        const QECollisionRay local = item->LocaliseRay(Ray(QEVector(2, 2, 2), QEVector(4, 0, 2), 1.0f));
        EXPECT_FLOAT_EQ(local.radius, c.localRadius) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        // Unlike the radius, the points are scaled axis by axis: the start (2, 2, 2) under (1, 2,
        // 4) becomes (2, 1, 0.5).
        ExpectVec(local.start, QEVector(2 / c.scale.x, 2 / c.scale.y, 2 / c.scale.z));
    }
}

TEST_F(QECollisionModelItemTest, BoxSweepsAndEllipsoidsComeBackMarkedAndUnchanged) {
    QECollisionManager* m = Manager(QEVector(-50, -50, -50), QEVector(50, 50, 50));
    Model* model = Place("Step", At(10, 0, 0, (float)M_PI / 2));
    QECollisionInfo info;
    QECollisionModelItem* item = Item(m, model, &info);
    ASSERT_TRUE(item);
    // A box coming down onto the low floor.
    const QEVector3 low = ApplyMatrix(QEVector(2, 0, 1), &item->matrix);
    QESweptBox box;
    // The centre falls 3 units and ends level with the floor. The underside is 0.5 lower, so it
    // meets the floor after 2.5 of the 3 units, about 0.83 of the sweep.
    box.Init(low + QEVector(0, 3, 0), At(low.x, low.y, low.z), QEVector(0.5f, 0.5f, 0.5f), 1.0f);
    QEBestResult corners[8], edges[12], faces[6];
    QEVector3 otherPos = QEVector(1, 2, 3);
    // This only has to be an address that differs from the placed model's. The test compares it
    // and never reads through it.
    Model* other = (Model*)&otherPos;
    QECollisionInfo otherInfo;
    edges[11].dist = 0.75f; // claimed by someone else before
    edges[11].info = &otherInfo;
    edges[11].model = other;
    item->SweepBoxCollide(box, corners, edges, faces, 0);
    int claimed = 0;
    // The arrays become plain pointers in this list, so the size of each is found again on the
    // next line by comparing addresses.
    for (QEBestResult* array : {corners, edges, faces}) {
        const int size = array == corners ? 8 : array == edges ? 12 : 6;
        for (int i = 0; i < size; i++) {
            if (array[i].info == &info) {
                // Each record that carries this item's info must also name its model and lie
                // before the end of the sweep. Records without that info are left out of the
                // count.
                claimed++;
                EXPECT_EQ(array[i].model, model);
                EXPECT_LT(array[i].dist, 1.0f);
            }
        }
    }
    EXPECT_GE(claimed, 4) << "the bottom corners";
    // The sweep may take this record over if it finds a nearer contact, and then the loop above
    // has already checked it. The earlier model is expected only while the earlier claim stands.
    if (edges[11].info == &otherInfo) {
        EXPECT_EQ(edges[11].model, other) << "another item's claim keeps its model";
    }
    ExpectClear(item);

    // Two ellipsoids, one on the step: boxes restored, the hit marked.
    QECollisionEllipsoid e[2];
    const QEVector3 step = ApplyMatrix(QEVector(5, 1.2f, 1), &item->matrix);
    // The centre is 1.2 up in model space with a half height of 0.5, so the underside at 0.7
    // reaches 0.3 below the step at 1. The second one sits 10 higher and touches nothing.
    e[0].Init(At(step.x, step.y, step.z), QEVector(0.5f, 0.5f, 0.5f));
    e[1].Init(At(step.x, step.y + 10, step.z), QEVector(0.5f, 0.5f, 0.5f));
    // The test is given the ellipsoids themselves, not copies, so their boxes are saved before the
    // call and compared with a tolerance of 0 afterwards.
    const QECollisionAABB saved[2] = {{e[0].min, e[0].max}, {e[1].min, e[1].max}};
    QECollisionResult results[2] = {Fresh(), Fresh()};
    item->EllipsoidsTest(e, 2, QECollisionEllipsoid::GetTotalAABB(e, 2), results);
    for (int i = 0; i < 2; i++) {
        ExpectVec(e[i].min, saved[i].min, 0.0f);
        ExpectVec(e[i].max, saved[i].max, 0.0f);
    }
    EXPECT_TRUE(results[0].hit);
    EXPECT_EQ(results[0].model, model);
    EXPECT_FALSE(results[1].hit);
    // The model is written only into results that were hit. Marking the whole array would name
    // this item on an ellipsoid it never touched.
    EXPECT_EQ(results[1].model, nullptr);
    ExpectClear(item);
}

} // namespace
