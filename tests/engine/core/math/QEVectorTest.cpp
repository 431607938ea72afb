/*
 * Checks arithmetic on the three- and four-component vectors, including conventions a caller could
 * easily assume wrongly, such as operand order, length thresholds, ties and the role of the fourth
 * word. Expected results are mostly worked by hand and passed to ExpectVec. That helper looks at
 * x, y and z only, so tests that care about w check it separately.
 */
#include "engine/core/math/QEVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The default tolerance of 0 suits results that are exact in float. It cannot tell -0 from 0, so a
// test that needs the sign of a zero uses std::signbit.
void ExpectVec(const QEVector3& v, float x, float y, float z, float tol = 0.0f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Cross(a, b) equals the textbook b x a, so exchanging the arguments reverses the resulting
// normal. In the last case z = 2*4 - 1*5 = 3.
TEST(QEVectorTest, CrossIsTheUsualCrossWithOperandsSwapped) {
    struct {
        QEVector3 a, b, result;
    } const cases[] = {
        {QEVector(1, 0, 0), QEVector(0, 1, 0), QEVector(0, 0, -1)},
        {QEVector(0, 1, 0), QEVector(0, 0, 1), QEVector(-1, 0, 0)},
        {QEVector(0, 0, 1), QEVector(1, 0, 0), QEVector(0, -1, 0)},
        {QEVector(1, 2, 3), QEVector(4, 5, 6), QEVector(3, -6, 3)}, // usual (1,2,3) x (4,5,6) = (-3, 6, -3)
    };
    for (const auto& k : cases) {
        ExpectVec(Cross(k.a, k.b), k.result.x, k.result.y, k.result.z);
    }
}

TEST(QEVectorTest, NormaliseThresholdsDiffer) {
    // Length 0.0005: squared 2.5e-7, below the member's 1e-6 but above the
    // free function's 1e-12.
    QEVector3 small = QEVector(0.0003f, 0.0f, 0.0004f);
    QEVector3 m = small;
    // The member returns the length it found, or 0 when the vector is too short, in which case it
    // also clears the vector. Working on the copy m leaves small intact for the free function.
    EXPECT_EQ(m.Normalise(), 0.0f);
    ExpectVec(m, 0, 0, 0);
    ExpectVec(Normalise(small), 0.6f, 0.0f, 0.8f, 1e-6f);

    QEVector3 tiny = QEVector(1e-7f, 0.0f, 0.0f);
    // The squared length, 1e-14, is below even the free function's limit, so the result is zero
    // and not a unit vector.
    ExpectVec(Normalise(tiny), 0, 0, 0);

    QEVector3 v = QEVector(3, 0, 4);
    EXPECT_FLOAT_EQ(v.Normalise(), 5.0f);
    ExpectVec(v, 0.6f, 0.0f, 0.8f, 1e-7f);
    ExpectVec(Normalise(QEVector(0, -2, 0)), 0, -1, 0);
}

TEST(QEVectorTest, MinMaxTakeTheSecondArgumentOnTies) {
    QEVector3 pos = QEVector(0.0f, 1.0f, 5.0f);
    QEVector3 neg = QEVector(-0.0f, 1.0f, 2.0f);
    // 0 and -0 compare equal, so x is a tie and only its sign bit reveals which argument was
    // returned. Exchanging the arguments below must flip that bit.
    QEVector3 mn = Min(pos, neg);
    QEVector3 mx = Max(pos, neg);
    EXPECT_TRUE(std::signbit(mn.x));
    EXPECT_TRUE(std::signbit(mx.x));
    EXPECT_FALSE(std::signbit(Min(neg, pos).x));
    EXPECT_FALSE(std::signbit(Max(neg, pos).x));
    EXPECT_EQ(mn.z, 2.0f);
    EXPECT_EQ(mx.z, 5.0f);
}

TEST(QEVectorTest, CopiesMoveAllFourWordsOperationsReadThree) {
    QEVector3 a = {1, 2, 3, 42};
    QEVector3 b = QEVector(0, 0, 0);
    b = a;
    EXPECT_EQ(b.w, 42.0f);
    b = {1, 2, 3, 9}; // a braced list is a QEVector3
    EXPECT_EQ(b.w, 9.0f);
    QEVector4 c = {4, 5, 6, 7};
    // Assigning a four-component vector to a three-component one carries w across too.
    b = c;
    ExpectVec(b, 4, 5, 6);
    EXPECT_EQ(b.w, 7.0f);
    // The fourth word takes no part in comparison or length.
    QEVector3 d = {4, 5, 6, -1};
    EXPECT_FALSE(b != d);
    // 16 + 25 + 36 = 77; counting w = -1 would give 78.
    EXPECT_EQ(d.MagSquared(), 77.0f);
    EXPECT_EQ(d.Dot(), 77.0f);
}

TEST(QEVectorTest, ToVector3ViewsTheSameStorage) {
    QEVector4 v = {1, 2, 3, 4};
    // The result is a reference into v, not a copy, so writes go both ways and the view must not
    // outlive v.
    QEVector3& view = v.ToVector3();
    EXPECT_EQ(static_cast<void*>(&view), static_cast<void*>(&v));
    view.y = 9.0f;
    EXPECT_EQ(v.y, 9.0f);
    EXPECT_EQ(v.w, 4.0f);
}

TEST(QEVectorTest, DivisionMultipliesByTheReciprocal) {
    // 5 / 3 and 5 * (1/3) differ in the last bit.
    QEVector3 v = QEVector(5.0f, 9.0f, 3.0f) / 3.0f;
    // These comparisons are exact on purpose: replacing the reciprocal with a plain division
    // changes the last bit and fails here.
    EXPECT_EQ(v.x, 5.0f * (1.0f / 3.0f));
    EXPECT_NE(v.x, 5.0f / 3.0f);
    QEVector3 w = QEVector(9.0f, 0.0f, 0.0f);
    w /= 10.0f;
    EXPECT_EQ(w.x, 9.0f * (1.0f / 10.0f));
    QEVector4 q = QEVector(7.0f, 0.0f, 0.0f, 11.0f) / 7.0f;
    EXPECT_EQ(q.w, 11.0f * (1.0f / 7.0f));
}

TEST(QEVectorTest, Operators) {
    QEVector3 a = QEVector(1, 2, 3);
    QEVector3 b = QEVector(4, -5, 6);
    ExpectVec(a + b, 5, -3, 9);
    ExpectVec(a - b, -3, 7, -3);
    ExpectVec(-a, -1, -2, -3);
    ExpectVec(a * 2.0f, 2, 4, 6);
    ExpectVec(2.0f * a, 2, 4, 6);
    // The product of two vectors works per component; Dot sums the same terms, 4 - 10 + 18 = 12.
    ExpectVec(a * b, 4, -10, 18);
    EXPECT_EQ(a.Dot(b), 12.0f);
    QEVector3 c = a;
    c *= 3.0f;
    ExpectVec(c, 3, 6, 9);
    c += b;
    ExpectVec(c, 7, 1, 15);
    c -= b;
    ExpectVec(c, 3, 6, 9);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a != QEVector(1, 2, 3));

    QEVector4 p = QEVector(1, 2, 3, 4);
    QEVector4 q = QEVector(QEVector(2, 2, 2), -1);
    // All four components take part: x = (1 + 2)*2 - 2 = 4 and w = (4 - 1)*(-1) - 8 = -11.
    QEVector4 r = (p + q) * q - p * 2.0f;
    EXPECT_EQ(r.x, 4.0f);
    EXPECT_EQ(r.w, -11.0f);
    QEVector4 n = -p;
    EXPECT_EQ(n.w, -4.0f);
    n *= 2.0f;
    EXPECT_EQ(n.z, -6.0f);
    n /= 4.0f;
    EXPECT_EQ(n.y, -1.0f);
    EXPECT_EQ((p - q).w, 5.0f);
}

TEST(QEVectorTest, DistancesAndProjections) {
    QEVector3 a = QEVector(1, 2, 3);
    QEVector3 b = QEVector(4, 6, 3);
    EXPECT_EQ(SquareDistance(a, b), 25.0f);
    // The height difference of 98 is ignored, leaving 3^2 + 4^2 = 25.
    EXPECT_EQ(SquareDistanceXZ(a, QEVector(4, 100, 7)), 25.0f);
    // IsNear is strict.
    EXPECT_FALSE(a.IsNear(b, 5.0f));
    EXPECT_TRUE(a.IsNear(b, 5.001f));
    // The arguments are a point on the plane and then its normal. Only y counts here: 5 - 2 = 3 in
    // front of the plane, and 0 - 2 = -2 behind it.
    EXPECT_FLOAT_EQ(QEVector(0, 5, 0).SignedDistanceToPlane(QEVector(7, 2, 1), QEVector(0, 1, 0)), 3.0f);
    EXPECT_FLOAT_EQ(QEVector(0, 0, 0).SignedDistanceToPlane(QEVector(7, 2, 1), QEVector(0, 1, 0)), -2.0f);
    // The length of the target cancels out: the dot product 6 over the squared length 4, times 2,
    // gives 3.
    ExpectVec(Projection(QEVector(3, 4, 0), QEVector(2, 0, 0)), 3, 0, 0);
    ExpectVec(NProjection(QEVector(3, 4, 5), QEVector(0, 0, 1)), 0, 0, 5);
    // A length equal to the limit leaves the vector unchanged; a limit of half the length halves
    // each component.
    ExpectVec(ClampMagnitude(QEVector(3, 0, 4), 5.0f), 3, 0, 4);
    ExpectVec(ClampMagnitude(QEVector(3, 0, 4), 2.5f), 1.5f, 0, 2.0f, 1e-6f);
    ExpectVec(Sub2D(QEVector(5, 9, 1), QEVector(2, 4, 3)), 3, 0, -2);
    // Maps (x, y, z) to (z, 0, -x), which drops the height and is perpendicular to the input in
    // the XZ plane: 2*3 + 3*(-2) = 0.
    ExpectVec(Cross2DUp(QEVector(2, 7, 3)), 3, 0, -2);
    EXPECT_FLOAT_EQ(QEVector(2, 3, 6).Magnitude(), 7.0f);
}

TEST(QEVectorTest, InterpolationExtrapolatesForAnyT) {
    QEVector3 a = QEVector(0, 10, -2);
    QEVector3 b = QEVector(4, 20, 2);
    ExpectVec(Lerp(a, b, 0.25f), 1, 12.5f, -1);
    // t is not clamped to 0..1. At 1.5 the y component is 10 + 1.5*10 = 25, past the end value of
    // 20.
    ExpectVec(InterpolateLinear(a, b, 1.5f), 6, 25, 4);
    ExpectVec(InterpolateLinear(a, b, -1.0f), -4, 0, -6);
    QEVector4 c = Lerp(QEVector(0, 0, 0, 0), QEVector(2, 4, 6, 8), 0.5f);
    EXPECT_EQ(c.w, 4.0f);
    EXPECT_EQ(InterpolateLinear(QEVector(0, 0, 0, 1), QEVector(2, 4, 6, 3), 2.0f).w, 5.0f);
}

} // namespace
