// The query shapes and their precomputation, the world box of a carried
// box, and the slab clips.
#include "engine/collision/QECollisionUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the precomputed data of rays, boxes, swept boxes and ellipsoids, and the clip functions,
// against numbers worked out by hand. Each test builds its own shapes from At matrices and
// compares vectors here one component at a time, so a failure names the axis. A tolerance of 0
// asks for exact equality and is used where no rounding is expected; the looser ones cover turned
// shapes. Some tests initialise one shape again or reuse a box from an earlier step, so the
// statement order inside them matters.
void ExpectVec(const QEVector3& v, const QEVector3& want, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

// The yaw turns the shape about its own origin and does not move the position: At(10, 0, 0, yaw)
// stays centred on x = 10. With zero yaw the rotation part remains the exact identity.
Matrix At(float x, float y, float z, float yaw = 0.0f) {
    Matrix m;
    m.SetIdentity();
    if (yaw != 0.0f) {
        m.SetRotationYaw(yaw);
    }
    m.SetTranslation(QEVector(x, y, z));
    return m;
}

TEST(QECollisionShapes, RaysAndBoxesBoundWhatTheyHold) {
    QECollisionRay ray;
    // A ray of no length still has a box, its point padded by the radius on each axis: 1 - 0.5 =
    // 0.5 and 1 + 0.5 = 1.5 in x.
    ray.Init(QEVector(1, 2, 3), QEVector(1, 2, 3), 0.5f, 9);
    ExpectVec(ray.delta, QEVector(0, 0, 0), 0);
    ExpectVec(ray.min, QEVector(0.5f, 1.5f, 2.5f), 0);
    ExpectVec(ray.max, QEVector(1.5f, 2.5f, 3.5f), 0);
    EXPECT_EQ(ray.flags, 9u);
    // The start has the larger x here, so min and max must be sorted per axis, while delta keeps
    // its sign: -2 - 4 = -6.
    ray.Init(QEVector(4, 0, 0), QEVector(-2, 1, 0), 0.0f, 0);
    ExpectVec(ray.min, QEVector(-2, 0, 0), 0);
    ExpectVec(ray.max, QEVector(4, 1, 0), 0);
    ExpectVec(ray.delta, QEVector(-6, 1, 0), 0);

    QECollisionBox box;
    box.Init(At(1, 2, 3), QEVector(1, 2, 3), 4);
    ExpectVec(box.min, QEVector(0, 0, 0));
    ExpectVec(box.max, QEVector(2, 4, 6));
    // A face's point is the centre moved by the half extent along the normal: y = 2 + 2 = 4, with
    // x and z left at the centre.
    ExpectVec(box.faces[QECollisionBox::FACE_POS_Y].point, QEVector(1, 4, 3));
    ExpectVec(box.faces[QECollisionBox::FACE_POS_Y].normal, QEVector(0, 1, 0));
    ExpectVec(box.faces[QECollisionBox::FACE_NEG_X].point, QEVector(0, 2, 3));
    ExpectVec(box.faces[QECollisionBox::FACE_NEG_X].normal, QEVector(-1, 0, 0));
    // The inverse takes world points into the box's frame, so the largest world corner becomes the
    // half extents.
    ExpectVec(ApplyMatrix(QEVector(2, 4, 6), &box.invMatrix), QEVector(1, 2, 3));

    // A quarter turn about Y swaps the x and z extents.
    QECollisionAABB local = {QEVector(-1, -2, -3), QEVector(1, 2, 3)}, world;
    Matrix turn = At(10, 0, 0, 1.57079633f);
    QECollision_CalcAABB(&turn, local, &world);
    // The half extent 3 now lies along world x, giving 10 - 3 = 7 and 10 + 3 = 13.
    ExpectVec(world.min, QEVector(7, -2, -1), 1e-4f);
    ExpectVec(world.max, QEVector(13, 2, 1), 1e-4f);
    Matrix identity = At(0, 0, 0);
    QECollision_CalcAABB(&identity, local, &world);
    ExpectVec(world.min, local.min, 0);
    ExpectVec(world.max, local.max, 0);
}

TEST(QECollisionShapes, ASweptBoxKnowsItsCornersFacesAndEdges) {
    const QEVector3 h = QEVector(1, 2, 3);
    QESweptBox s;
    // The last argument scales the start box against the end box. Both share a centre here, so
    // each start corner lies halfway between the centre and its end corner: (6, 8, 10) gives (5.5,
    // 7, 8.5).
    s.Init(QEVector(5, 6, 7), At(5, 6, 7), h, 0.5f);
    for (int i = 0; i < QESweptBox::CORNERS; i++) {
        ExpectVec(s.startCorners[i], (s.endCorners[i] + QEVector(5, 6, 7)) * 0.5f);
    }
    ExpectVec(s.endCorners[0], QEVector(6, 8, 10));
    ExpectVec(s.endCorners[7], QEVector(4, 4, 4));
    ExpectVec(s.min, QEVector(4, 4, 4));
    ExpectVec(s.max, QEVector(6, 8, 10));
    // The edge normals of face +X, in order: the right-handed product.
    const QEVector3 want[4] = {QEVector(0, 1, 0), QEVector(0, 0, -1), QEVector(0, -1, 0), QEVector(0, 0, 1)};
    for (int k = 0; k < 4; k++) {
        ExpectVec(s.faceEdgeNormals[0][k], want[k], 0);
    }
    ExpectVec(s.faceNormals[4], QEVector(0, -1, 0), 0);
    // Every face's edge normals point out of it: its centre is inside.
    for (int f = 0; f < QESweptBox::FACES; f++) {
        // Corners 0 and 2 are diagonal opposites, so their average is the face centre.
        QEVector3 mid = (s.endFaceCorners[f][0] + s.endFaceCorners[f][2]) * 0.5f;
        for (int k = 0; k < 4; k++) {
            // A flipped normal or a wrong corner order would make this product positive; a centre
            // lying on the edge plane fails too.
            EXPECT_LT((mid - s.endFaceCorners[f][k]).Dot(s.faceEdgeNormals[f][k]), 0.0f) << f << " " << k;
        }
    }
    // Edge 6 runs from corner 3 to corner 7. Checking one end in each table shows that start and
    // end edges share the same numbering.
    ExpectVec(s.endEdges[6][0], s.endCorners[3], 0);
    ExpectVec(s.startEdges[6][1], s.startCorners[7], 0);
    // Moving: the world box holds both ends; SetAABB touches the box only.
    s.Init(QEVector(0, 0, 0), At(10, 0, 0), h, 0.5f);
    // The start box is half size, so it reaches x = -0.5, and the end box reaches 10 + 1 = 11. In
    // y and z the full-size end box decides both limits.
    ExpectVec(s.min, QEVector(-0.5f, -2, -3));
    ExpectVec(s.max, QEVector(11, 2, 3));
    const QEVector3 corner = s.endCorners[0];
    s.SetAABB(At(0, 0, 0), h, QEVector(0, 0, 0), 1.0f);
    ExpectVec(s.max, h);
    ExpectVec(s.endCorners[0], corner, 0);
}

TEST(QECollisionShapes, EllipsoidBoxesEncloseTheEllipsoid) {
    QECollisionEllipsoid e[2];
    e[0].Init(At(0, 0, 0), QEVector(2, 2, 2));
    ExpectVec(e[0].min, QEVector(-2, -2, -2));
    ExpectVec(e[0].max, QEVector(2, 2, 2));
    // The inverse unit matrix maps the ellipsoid onto the unit sphere, so a surface point at
    // radius 2 lands at distance 1.
    ExpectVec(ApplyMatrix(QEVector(2, 0, 0), &e[0].invUnitMatrix), QEVector(1, 0, 0));
    // Equal x and z radii mean the turn leaves the ellipsoid reaching 2 on both axes. The expected
    // 2.12132 is a looser bound, yet tighter than the 2.82843 of a turned box with these half
    // extents.
    e[1].Init(At(0, 0, 0, 0.785398163f), QEVector(2, 1, 2));
    ExpectVec(e[1].max, QEVector(2.12132f, 1, 2.12132f), 1e-4f);
    Matrix lift = At(0, 10, 0);
    // The box is rebuilt under the extra matrix and stays in e[1], so the totals below see the
    // lifted one, with y from 9 to 11.
    e[1].CreateAABB(&lift);
    ExpectVec(e[1].min, QEVector(-2.12132f, 9, -2.12132f), 1e-4f);

    QECollisionAABB one = QECollisionEllipsoid::GetTotalAABB(e, 1);
    ExpectVec(one.max, e[0].max, 0);
    // A count of 0 still yields the first entry's box, not an empty one.
    QECollisionAABB none = QECollisionEllipsoid::GetTotalAABB(e, 0);
    ExpectVec(none.min, e[0].min, 0);
    QECollisionAABB both = QECollisionEllipsoid::GetTotalAABB(e, 2);
    ExpectVec(both.min, QEVector(-2.12132f, -2, -2.12132f), 1e-4f);
    ExpectVec(both.max, QEVector(2.12132f, 11, 2.12132f), 1e-4f);
}

TEST(QECollisionShapes, ClipsNarrowASegmentToASlab) {
    struct {
        const char* name;
        // d is the movement along the axis, p the slab's centre relative to the start, and h its
        // half width. The crossing times are (p - h) / d and (p + h) / d, swapped for negative d:
        // 4, 3, 1 gives 0.5 to 1, and -4, -2, 1 gives 0.25 to 0.75. Without movement the point
        // must be strictly inside, and a NaN direction counts as no movement.
        float d, p, h;
        bool keep;
        float enter, exit;
    } const cases[] = {
        {"still, on the face", 0, 1, 1, false, 0, 1},
        {"still, inside", 0, 0.5f, 1, true, 0, 1},
        {"NaN direction, inside", NAN, 0.5f, 1, true, 0, 1},
        {"slab before the start", 1, -3, 1, false, 0, 1},
        {"slab beyond the end", 1, 5, 1, false, 0, 1},
        {"entering at 0.5", 4, 3, 1, true, 0.5f, 1},
        {"leaving at 0.25", 4, 0, 1, true, 0, 0.25f},
        {"backward through", -4, -2, 1, true, 0.25f, 0.75f},
        {"backward, behind", -4, 3, 1, false, 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        float enter = 0, exit = 1;
        EXPECT_EQ(Clip(k.d, k.p, k.h, enter, exit), k.keep);
        // For a rejected slab only the return value is checked, so enter and exit in those rows
        // carry no meaning.
        if (k.keep) {
            EXPECT_FLOAT_EQ(enter, k.enter);
            EXPECT_FLOAT_EQ(exit, k.exit);
        }
    }
    // Values outside the segment show that the 3D clip sets its own 0 to 1 range, whereas the
    // single-axis clip narrows the one it is given.
    float enter = -1, exit = -1;
    EXPECT_TRUE(QECollision_Clip3D(QEVector(0.1f, 0.2f, 0.3f), QEVector(0.1f, 0.1f, 0.1f), QEVector(1, 1, 1), enter,
                                   exit));
    EXPECT_EQ(enter, 0.0f);
    EXPECT_EQ(exit, 1.0f);
    EXPECT_TRUE(QECollision_Clip3D(QEVector(0, 0, 0), QEVector(4, 0, 0), QEVector(1, 1, 1), enter, exit));
    EXPECT_EQ(exit, 0.25f);
    // One axis is enough to reject: x alone would pass, but y is 5 away with half width 1 and no
    // movement.
    EXPECT_FALSE(QECollision_Clip3D(QEVector(0, 5, 0), QEVector(4, 0, 0), QEVector(1, 1, 1), enter, exit));
}

} // namespace
