/*
 * Exercises quaternion construction, multiplication, normalisation and inversion, then the
 * conversion between quaternions and rotation matrices. Expected values come from hand-worked
 * numbers, from properties such as q times its inverse being identity, or from a second route to
 * the same rotation. FromQ carries a quaternion into a matrix, and Expect3x3Near compares the
 * rotation parts there. The tests share no state and can run in any order.
 */
#include "engine/core/math/QEQuat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/QEMatrix.h"

namespace {

QuatRotation Q(float x, float y, float z, float w) { return {x, y, z, w}; }

// Scales with std::sqrt instead of the class's own Normalise, so tests built on it do not lean on
// the code they check. The components must not all be zero, because each is divided by n.
QuatRotation Unit(float x, float y, float z, float w) {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    return {x / n, y / n, z / n, w / n};
}

// A tolerance of 0 demands equal values, though -0 still matches 0. A NaN component fails at any
// tolerance.
void ExpectQuat(const QuatRotation& q, float x, float y, float z, float w, float tol) {
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

// The identity is set first, so any element SetRotationQ leaves alone still has a known value.
Matrix FromQ(const QuatRotation& q) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationQ(&q);
    return m;
}

// Rows lie four floats apart, so row 1, column 2 is m[6]. The fourth row and column are skipped,
// which keeps translation out of the comparison.
void Expect3x3Near(const Matrix& a, const Matrix& b, float tol) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            EXPECT_NEAR(a.m[4 * r + c], b.m[4 * r + c], tol) << "row " << r << " column " << c;
        }
    }
}

TEST(QEQuatTest, ConvertNormalAndConvertVector) {
    QuatRotation q;
    // Each axis has unit length (0.36 + 0.64 = 1 for the last). At angle 0 the axis must drop out
    // entirely and leave the exact identity.
    const QEVector3 axes[] = {QEVector(1, 0, 0), QEVector(0, -1, 0), QEVector(0.6f, 0, 0.8f)};
    for (const QEVector3& axis : axes) {
        q.ConvertNormal(axis, 0.0f);
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
        EXPECT_EQ(q.w, 1.0f);
    }
    // Half of 2 is 1: the table's sine and cosine of 1.
    q.ConvertNormal(QEVector(0, 0, 1), 2.0f);
    ExpectQuat(q, 0, 0, 0.8414707779884338f, 0.5403021574020386f, 0.0f);
    // ConvertVector takes the vector's length as the angle and its direction as the axis, so (0,
    // 0, 2) repeats the rotation above.
    q.ConvertVector(QEVector(0, 0, 2));
    ExpectQuat(q, 0, 0, 0.8414707779884338f, 0.5403021574020386f, 0.0f);
    q.ConvertVector(QEVector(0.3f, -0.4f, 1.2f)); // length 1.3
    QuatRotation n;
    n.ConvertNormal(QEVector(0.3f / 1.3f, -0.4f / 1.3f, 1.2f / 1.3f), 1.3f);
    ExpectQuat(q, n.x, n.y, n.z, n.w, 1e-6f);

    // Every length here is below 1e-10; the third is 5e-11 * sqrt(3), about 8.7e-11. Such vectors
    // have no usable axis and must give the identity.
    const QEVector3 tiny[] = {QEVector(0, 0, 0), QEVector(1e-11f, 0, 0), QEVector(5e-11f, -5e-11f, 5e-11f),
                              QEVector(0, 0, -9e-11f)};
    for (const QEVector3& v : tiny) {
        // Starting from fives shows that all four components are written, even on the path for
        // tiny vectors.
        q = Q(5, 5, 5, 5);
        q.ConvertVector(v);
        ExpectQuat(q, 0, 0, 0, 1, 0.0f);
    }
}

TEST(QEQuatTest, HamiltonProduct) {
    // Small integers keep the arithmetic exact, so the tolerance can be 0. In the fifth case x =
    // 4*5 + 1*8 + 2*7 - 3*6 = 24 and w = 4*8 - 1*5 - 2*6 - 3*7 = -6.
    struct {
        QuatRotation a, b, ab;
    } const cases[] = {
        {Q(1, 0, 0, 0), Q(0, 1, 0, 0), Q(0, 0, 1, 0)},  // i j = k
        {Q(0, 1, 0, 0), Q(1, 0, 0, 0), Q(0, 0, -1, 0)}, // j i = -k
        {Q(0, 1, 0, 0), Q(0, 0, 1, 0), Q(1, 0, 0, 0)},  // j k = i
        {Q(1, 0, 0, 0), Q(1, 0, 0, 0), Q(0, 0, 0, -1)}, // i i = -1
        {Q(1, 2, 3, 4), Q(5, 6, 7, 8), Q(24, 48, 48, -6)},
        {Q(0, 0, 0, 1), Q(1, 2, 3, 4), Q(1, 2, 3, 4)},
    };
    for (const auto& k : cases) {
        QuatRotation r;
        r.Multiply(&k.a, &k.b);
        ExpectQuat(r, k.ab.x, k.ab.y, k.ab.z, k.ab.w, 0.0f);
        // Into either operand.
        QuatRotation a = k.a, b = k.b;
        // Here the target is also an operand. Storing x before y, z and w had been computed from
        // the old values would spoil the result.
        a.Multiply(&a, &b);
        ExpectQuat(a, k.ab.x, k.ab.y, k.ab.z, k.ab.w, 0.0f);
        // The previous call left the product in a, so the operand is restored before b becomes the
        // target.
        a = k.a;
        b.Multiply(&a, &b);
        ExpectQuat(b, k.ab.x, k.ab.y, k.ab.z, k.ab.w, 0.0f);
    }
    QuatRotation s = Q(1, 2, 3, 4);
    // Target and both operands are one object. Squaring gives 2w times the vector part, (8, 16,
    // 24), and w = 16 - (1 + 4 + 9) = 2.
    s.Multiply(&s, &s);
    ExpectQuat(s, 8, 16, 24, 2, 0.0f);
}

TEST(QEQuatTest, NormaliseConjugateInverse) {
    QuatRotation q = Q(0, 3, 0, 4);
    EXPECT_FLOAT_EQ(q.Magnitude(), 5.0f);
    QuatRotation n;
    n.Normalise(&q);
    ExpectQuat(n, 0, 0.6f, 0, 0.8f, 1e-7f);
    q.Normalise(&q);
    ExpectQuat(q, 0, 0.6f, 0, 0.8f, 1e-7f);

    // The inverse divides by the squared magnitude.
    QuatRotation two = Q(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(two.Magnitude(), 2.0f);
    QuatRotation inv;
    // Conjugate produces the full inverse, not just a sign change: the squared magnitude is 4, so
    // every 1 becomes a quarter and x, y, z turn negative.
    inv.Conjugate(&two);
    ExpectQuat(inv, -0.25f, -0.25f, -0.25f, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(inv.Magnitude(), 0.5f);
    QuatRotation one;
    one.Multiply(&two, &inv);
    ExpectQuat(one, 0, 0, 0, 1, 1e-7f);

    // For a unit quaternion the divisor is about 1, so the in-place Inverse only flips the signs
    // of x, y and z, within rounding.
    QuatRotation u = Unit(0.1f, -0.2f, 0.3f, 0.9f);
    QuatRotation c = u;
    c.Inverse();
    ExpectQuat(c, -u.x, -u.y, -u.z, u.w, 1e-6f);
}

TEST(QEQuatTest, ZeroQuaternionGivesDefinedResults) {
    QuatRotation zero = Q(0, 0, 0, 0);
    QuatRotation r;
    r.Normalise(&zero);
    ExpectQuat(r, 0, 0, 0, 1, 0.0f);
    // Too small to scale: the reciprocal of its magnitude is infinite.
    QuatRotation tiny = Q(1e-39f, 0, 0, 0);
    r.Normalise(&tiny);
    ExpectQuat(r, 0, 0, 0, 1, 0.0f);
    // The square of 1e-18 is 1e-36, still a normal float, so this one is scaled to unit length and
    // does not fall back to the identity.
    QuatRotation small = Q(0, 0, 1e-18f, 0);
    r.Normalise(&small);
    ExpectQuat(r, 0, 0, 1, 0, 1e-7f);

    // Inverting zero yields zero, whereas normalising it yields the identity. Callers cannot
    // expect a rotation back from this path.
    r.Conjugate(&zero);
    ExpectQuat(r, 0, 0, 0, 0, 0.0f);
    zero.Inverse();
    ExpectQuat(zero, 0, 0, 0, 0, 0.0f);
}

TEST(QEQuatTest, MatrixFromQuaternionMatchesElementaryRotations) {
    struct {
        QEVector3 axis;
        void (Matrix::*set)(float);
    } const cases[] = {
        {QEVector(1, 0, 0), &Matrix::SetRotationPitch},
        {QEVector(0, 1, 0), &Matrix::SetRotationYaw},
        {QEVector(0, 0, 1), &Matrix::SetRotationRoll},
    };
    const float angles[] = {0.0f, 0.5f, 1.5707964f, 2.8f, -1.2f};
    for (const auto& k : cases) {
        for (float a : angles) {
            QuatRotation q;
            q.ConvertNormal(k.axis, a);
            Matrix want;
            want.SetIdentity();
            (want.*k.set)(a);
            // The sine table is less exact for negative angles such as -1.2, with errors
            // approaching 1e-5, so this tolerance is wider than elsewhere.
            Expect3x3Near(FromQ(q), want, 2e-5f);
        }
    }
    // A row vector turns by the inverse of q: a quarter turn about +Y, which
    // takes +X to -Z on column vectors, takes it to +Z here, like a yaw.
    QuatRotation q;
    q.ConvertNormal(QEVector(0, 1, 0), 1.5707964f);
    Matrix m = FromQ(q);
    QEVector3 p = ApplyRotMatrix(QEVector(1, 0, 0), &m);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 1.0f, 1e-6f);
}

TEST(QEQuatTest, ProductsCorrespondInOrder) {
    QuatRotation a = Unit(0.3f, -0.1f, 0.5f, 0.8f);
    QuatRotation b = Unit(-0.6f, 0.4f, 0.2f, 0.3f);
    QuatRotation ab;
    // These two rotations do not commute, so a swapped operand order in the quaternion or matrix
    // product would show up as a mismatch.
    ab.Multiply(&a, &b);
    Matrix ma = FromQ(a), mb = FromQ(b);
    Matrix product;
    product.SetIdentity();
    product.Multiply3x3(&ma, &mb);
    Expect3x3Near(FromQ(ab), product, 1e-6f);

    Matrix rotated = FromQ(a);
    rotated.SetTranslation(QEVector(1, 2, 3));
    // Source and target are the same matrix. RotateQ must append b after the rotation already
    // held, matching ma times mb.
    rotated.RotateQ(&rotated, &b);
    Expect3x3Near(rotated, product, 1e-6f);
}

// q and -q describe the same rotation, so a matrix cannot tell which one made it. The returned
// sign follows the branch: w comes out positive on the trace branch, otherwise the largest of x, y
// and z does. For "x largest", w squared is 0.09 / 0.78, about 0.115, so the 3x3 trace 4w^2 - 1 is
// about -0.54.
TEST(QEQuatTest, GetRotationQPicksTheSignByBranch) {
    struct {
        const char* name;
        QuatRotation q;
        float sign; // the one returned is sign * q
    } const cases[] = {
        {"trace, w > 0", Unit(0.1f, 0.2f, 0.3f, 0.9f), 1.0f},
        {"trace, w < 0", Unit(-0.1f, -0.2f, -0.3f, -0.9f), -1.0f},
        {"x largest, x > 0", Unit(0.8f, 0.1f, -0.2f, 0.3f), 1.0f},
        {"x largest, x < 0", Unit(-0.8f, -0.1f, 0.2f, -0.3f), -1.0f},
        {"y largest, y < 0", Unit(0.1f, -0.8f, 0.2f, 0.3f), -1.0f},
        {"y largest, y > 0", Unit(0.1f, 0.8f, 0.2f, -0.3f), 1.0f},
        {"z largest, z < 0", Unit(0.2f, 0.1f, -0.9f, 0.2f), -1.0f},
        {"z largest, z > 0", Unit(0.2f, 0.1f, 0.9f, -0.2f), 1.0f},
        {"half turn about y", Q(0, 1, 0, 0), 1.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Matrix m = FromQ(k.q);
        QuatRotation got = m.GetRotationQ();
        ExpectQuat(got, k.sign * k.q.x, k.sign * k.q.y, k.sign * k.q.z, k.sign * k.q.w, 2e-6f);
        float x, y, z, w;
        m.CalculateQuaternion(x, y, z, w);
        // Both extraction methods must agree exactly, sign choice included, hence the tolerance of
        // 0.
        ExpectQuat(Q(x, y, z, w), got.x, got.y, got.z, got.w, 0.0f);
    }
}

} // namespace
