/*
 * Pins down the conventions of Matrix and the exact reach of its operations. Vectors are rows
 * multiplied from the left, the sixteen floats are stored row by row, and elements 12 to 14 hold
 * the translation, so in a product the left matrix acts first. Small builders supply a general and
 * a rigid matrix, and comparisons go either by tolerance or bit for bit where an element must not
 * be touched at all. Much of the checking concerns the fourth column and the translation row,
 * which some operations keep, some reset and some ignore.
 */
#include "engine/core/math/QEMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Rounded to a float, so its cosine is tiny but not zero; that is why quarter turns are compared
// with a tolerance.
const float kHalfPi = 1.5707964f;

// Fills the elements in storage order, four to a row. The list must hold sixteen values, because
// the loop simply follows its length.
Matrix FromRows(std::initializer_list<float> values) {
    Matrix m;
    int i = 0;
    for (float v : values) {
        m.m[i++] = v;
    }
    return m;
}

// A general affine matrix: rotated, scaled unevenly, sheared a little and
// translated.
Matrix General() {
    return FromRows({1.5f, 0.2f, -0.4f, 0, 0.3f, 2.0f, 0.1f, 0, -0.5f, 0.25f, 0.8f, 0, 3, -4, 5, 1});
}

// Needs no SetIdentity first: the rotation setter writes elements 0 to 11 and SetTranslation
// writes 12 to 15, so together they cover the whole matrix.
Matrix Rigid() {
    Matrix m;
    m.SetRotationPYR(QEVector(0.3f, -1.1f, 2.0f));
    m.SetTranslation(QEVector(10, -20, 30));
    return m;
}

// Stricter than comparing floats: 0 and -0 differ here, and a NaN equals another with the same
// bits.
bool SameBits(const Matrix& a, const Matrix& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }

// With a tolerance of 0 this asks for equal values, though 0 and -0 still match. A NaN on either
// side fails.
void ExpectNear(const Matrix& a, const Matrix& b, float tol, int count = 16) {
    for (int i = 0; i < count; i++) {
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
    }
}

// Leaves the fourth column and the translation row out, for operations that treat those
// differently.
void Expect3x3Near(const Matrix& a, const Matrix& b, float tol) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            EXPECT_NEAR(a.m[4 * r + c], b.m[4 * r + c], tol) << "row " << r << " column " << c;
        }
    }
}

void ExpectVec(const QEVector3& v, float x, float y, float z, float tol) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// The identity comes first here and in the two builders below, since the rotation setters leave
// the translation row as they find it.
Matrix Pitch(float a) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationPitch(a);
    return m;
}
Matrix Yaw(float a) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(a);
    return m;
}
Matrix Roll(float a) {
    Matrix m;
    m.SetIdentity();
    m.SetRotationRoll(a);
    return m;
}

// ------------------------------------------------------------ conventions

TEST(QEMatrixTest, ElementaryRotationSensesOnRowVectors) {
    // Fixes the sign of each turn. A positive quarter turn of yaw takes +X to +Z, pitch takes +Y
    // to -Z and roll takes +X to -Y. Applying a matrix to a unit axis reads out the matching row,
    // so each case checks one row.
    struct {
        const char* name;
        Matrix m;
        QEVector3 in, out;
    } const cases[] = {
        {"yaw", Yaw(kHalfPi), QEVector(1, 0, 0), QEVector(0, 0, 1)},
        {"yaw", Yaw(kHalfPi), QEVector(0, 0, 1), QEVector(-1, 0, 0)},
        {"yaw", Yaw(kHalfPi), QEVector(0, 1, 0), QEVector(0, 1, 0)},
        {"pitch", Pitch(kHalfPi), QEVector(0, 1, 0), QEVector(0, 0, -1)},
        {"pitch", Pitch(kHalfPi), QEVector(0, 0, 1), QEVector(0, 1, 0)},
        {"roll", Roll(kHalfPi), QEVector(1, 0, 0), QEVector(0, -1, 0)},
        {"roll", Roll(kHalfPi), QEVector(0, 1, 0), QEVector(1, 0, 0)},
        {"yaw -", Yaw(-kHalfPi), QEVector(1, 0, 0), QEVector(0, 0, -1)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QEVector3 p = ApplyMatrix(k.in, &k.m);
        ExpectVec(p, k.out.x, k.out.y, k.out.z, 1e-6f);
        // Without a translation, the point and direction forms have to agree.
        QEVector3 d = ApplyRotMatrix(k.in, &k.m);
        ExpectVec(d, k.out.x, k.out.y, k.out.z, 1e-6f);
    }
    // Pure yaw: a prop faces along its negated Z row.
    Matrix y = Yaw(0.5f);
    ExpectVec(-*y.ZAxis3(), std::sin(0.5f), 0, -std::cos(0.5f), 2e-6f);
}

// For the point (1, 2, 3) the x result is 1.5 + 0.6 - 1.5 = 0.6 as a direction and 3.6 as a point,
// once the 3 of the translation row is added.
TEST(QEMatrixTest, ApplyMatrixUsesTranslationRow) {
    Matrix m = General();
    QEVector3 p = QEVector(1, 2, 3);
    // p.x*m0 + p.y*m4 + p.z*m8 + m12 and likewise.
    ExpectVec(ApplyMatrix(p, &m), 1.5f + 0.6f - 1.5f + 3, 0.2f + 4.0f + 0.75f - 4, -0.4f + 0.2f + 2.4f + 5, 1e-5f);
    ExpectVec(ApplyRotMatrix(p, &m), 1.5f + 0.6f - 1.5f, 0.2f + 4.0f + 0.75f, -0.4f + 0.2f + 2.4f, 1e-5f);
}

// Multiply(&a, &b) must equal applying a and then b. The two matrices do not commute, so a swapped
// order would show.
TEST(QEMatrixTest, ProductComposesLeftToRight) {
    Matrix a = General();
    Matrix b = Rigid();
    Matrix ab;
    ab.Multiply(&a, &b);
    QEVector3 p = QEVector(-2, 0.5f, 7);
    QEVector3 pa = ApplyMatrix(p, &a);
    QEVector3 want = ApplyMatrix(pa, &b);
    QEVector3 got = ApplyMatrix(p, &ab);
    ExpectVec(got, want.x, want.y, want.z, 1e-4f);
}

TEST(QEMatrixTest, RotationSettersKeepTranslationRowBits) {
    const QEVector3 axis = Normalise(QEVector(1, 2, -2));
    QuatRotation q = {0.5f, -0.5f, 0.5f, 0.5f};
    struct {
        const char* name;
        std::function<void(Matrix&)> set;
    } const cases[] = {
        {"pitch", [](Matrix& m) { m.SetRotationPitch(0.7f); }},
        {"yaw", [](Matrix& m) { m.SetRotationYaw(-2.1f); }},
        {"roll", [](Matrix& m) { m.SetRotationRoll(4.0f); }},
        {"PYR", [](Matrix& m) { m.SetRotationPYR(QEVector(0.1f, 0.2f, 0.3f)); }},
        {"Q", [&](Matrix& m) { m.SetRotationQ(&q); }},
        {"Rotate", [&](Matrix& m) { m.Rotate(axis, 0.9f); }},
        {"Rotate3x3", [&](Matrix& m) { m.Rotate3x3(axis, -0.4f); }},
        {"RotationToNone", [](Matrix& m) { m.SetRotationToNone(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Matrix m = General();
        // These values do not survive arithmetic unnoticed: adding 0 turns -0 into 0, a NaN fails
        // every comparison, and 1e-40 is a denormal that may be flushed to zero. A setter that
        // rewrites the row instead of leaving it alone would therefore be caught by memcmp.
        m.m[12] = -0.0f;
        m.m[13] = std::numeric_limits<float>::quiet_NaN();
        m.m[14] = 1e-40f;
        m.m[15] = 3.5f;
        Matrix before = m;
        // Dirties the fourth column after the copy is taken, to prove that each setter clears it.
        // The comparison with before covers the last row alone.
        m.m[3] = m.m[7] = m.m[11] = 9.0f;
        k.set(m);
        EXPECT_EQ(std::memcmp(&m.m[12], &before.m[12], 4 * sizeof(float)), 0);
        EXPECT_EQ(m.m[3], 0.0f);
        EXPECT_EQ(m.m[7], 0.0f);
        EXPECT_EQ(m.m[11], 0.0f);
    }
}

// SetRotateAroundAxis about X by a gives the matrix of Pitch(-a): the axis form and the pitch, yaw
// and roll setters have opposite senses. It also leaves the fourth column alone, where those
// setters clear it.
TEST(QEMatrixTest, AxisRotationTurnsTheOtherWay) {
    const float angles[] = {0.3f, 1.0f, kHalfPi, 2.5f, -0.8f};
    for (float a : angles) {
        Matrix m = General();
        m.m[3] = 7.0f;
        m.m[7] = 8.0f;
        m.m[11] = 9.0f;
        Matrix before = m;
        m.SetRotateAroundAxis(QEVector(1, 0, 0), a);
        Expect3x3Near(m, Pitch(-a), 1e-5f);
        // Only the nine 3x3 elements are written.
        for (int i : {3, 7, 11, 12, 13, 14, 15}) {
            EXPECT_EQ(m.m[i], before.m[i]) << "element " << i;
        }
    }
    // +angle about an axis in the usual right-handed sense: +Y toward +Z
    // about X.
    Matrix m;
    m.SetIdentity();
    m.SetRotateAroundAxis(QEVector(1, 0, 0), kHalfPi);
    ExpectVec(ApplyRotMatrix(QEVector(0, 1, 0), &m), 0, 0, 1, 1e-6f);
    // A general axis: the axis itself stays put and the result is a rotation.
    QEVector3 axis = Normalise(QEVector(1, 1, 1));
    // The call replaces the 3x3 part and does not turn it further; m still holds the quarter turn
    // about X at this point.
    m.SetRotateAroundAxis(axis, 2.0f * 3.1415927f / 3.0f);
    ExpectVec(ApplyRotMatrix(axis, &m), axis.x, axis.y, axis.z, 1e-5f);
    // A third of a turn about (1,1,1) turns X to Y in the usual sense.
    ExpectVec(ApplyRotMatrix(QEVector(1, 0, 0), &m), 0, 1, 0, 1e-5f);
}

TEST(QEMatrixTest, RotateAppliesAxisRotationAfterThe3x3) {
    QEVector3 axis = Normalise(QEVector(0.2f, 1, -0.3f));
    Matrix m = Rigid();
    Matrix r;
    // Needed because SetRotateAroundAxis writes just nine elements, and the product below also
    // reads the translation row of r.
    r.SetIdentity();
    r.SetRotateAroundAxis(axis, 0.6f);
    Matrix want;
    want.Multiply(&m, &r);
    m.Rotate3x3(axis, 0.6f);
    Expect3x3Near(m, want, 1e-6f);
    EXPECT_EQ(m.m[12], 10.0f); // translation is not turned
}

// ------------------------------------------------------------ Euler angles

TEST(QEMatrixTest, SetRotationPYRPitchesThenYawsThenRolls) {
    // The vector holds pitch in x, yaw in y and roll in z, and the product is built in that order.
    QEVector3 v = QEVector(0.4f, -0.9f, 1.3f);
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(v);
    Matrix py, pyr;
    Matrix p = Pitch(v.x), y = Yaw(v.y), r = Roll(v.z);
    py.Multiply(&p, &y);
    pyr.Multiply(&py, &r);
    Expect3x3Near(m, pyr, 1e-6f);
    Matrix rotated = Rigid();
    // Unlike Rotate3x3, RotatePYR multiplies the whole matrix, so the translation turns as well
    // and all sixteen elements are compared.
    rotated.RotatePYR(&rotated, v);
    Matrix rigid = Rigid();
    Matrix want;
    want.Multiply(&rigid, &pyr);
    ExpectNear(rotated, want, 1e-4f);
}

// Yaw is the middle turn. The cases keep it within a quarter turn of zero and the other two within
// half a turn, where a rotation has one set of angles and the input can be expected back.
TEST(QEMatrixTest, GetRotationPYRRoundTrips) {
    const QEVector3 cases[] = {
        QEVector(0, 0, 0),           QEVector(0.5f, 0.3f, -0.2f),   QEVector(-2.5f, 1.2f, 1.4f),
        QEVector(3.0f, -1.5f, 0.1f), QEVector(-0.01f, 0.01f, -1.5f), QEVector(1.0f, -0.7f, 0.7f),
    };
    for (const QEVector3& v : cases) {
        Matrix m;
        m.SetIdentity();
        m.SetRotationPYR(v);
        QEVector3 got = m.GetRotationPYR();
        ExpectVec(got, v.x, v.y, v.z, 2e-5f);
    }
}

// With yaw at a quarter turn, pitch and roll turn about the same line, and the matrix holds just
// their sum or difference. At +90 degrees 0.3 and 0.5 come back as a pitch of 0.8, at -90 degrees
// as 0.3 - 0.5 = -0.2, with roll set to 0.
TEST(QEMatrixTest, GetRotationPYRAtGimbalLockFoldsRollIntoPitch) {
    struct {
        QEVector3 in;
        QEVector3 out;
    } const cases[] = {
        {QEVector(0.3f, kHalfPi, 0.5f), QEVector(0.8f, kHalfPi, 0)},
        {QEVector(-1.0f, kHalfPi, 0.25f), QEVector(-0.75f, kHalfPi, 0)},
        {QEVector(0.3f, -kHalfPi, 0.5f), QEVector(-0.2f, -kHalfPi, 0)},
        {QEVector(1.2f, -kHalfPi, -0.6f), QEVector(1.8f, -kHalfPi, 0)},
    };
    for (const auto& k : cases) {
        Matrix m;
        m.SetIdentity();
        m.SetRotationPYR(k.in);
        // Both elements carry the cosine of yaw as a factor. Requiring them to be near zero makes
        // sure that the case really reaches the degenerate branch.
        ASSERT_LT(std::fabs(m.m[0]), 0.001f);
        ASSERT_LT(std::fabs(m.m[1]), 0.001f);
        QEVector3 got = m.GetRotationPYR();
        EXPECT_EQ(got.z, 0.0f);
        ExpectVec(got, k.out.x, k.out.y, k.out.z, 2e-5f);
        Matrix back;
        back.SetIdentity();
        back.SetRotationPYR(got);
        // The angles differ from the input, yet they must rebuild the same rotation.
        Expect3x3Near(back, m, 2e-5f);
    }
}

// Here roll comes first and pitch is the middle turn, so pitch is the one kept within a quarter
// turn while yaw and roll go further. The result still has pitch in x, yaw in y and roll in z.
TEST(QEMatrixTest, GetRotationRPYInvertsRollPitchYaw) {
    const QEVector3 cases[] = {
        QEVector(0.4f, 0.3f, -0.2f),
        QEVector(-1.2f, 2.5f, 1.1f),
        QEVector(0.9f, -2.0f, -2.8f),
        QEVector(0, 0, 0),
    };
    for (const QEVector3& v : cases) {
        Matrix r = Roll(v.z), p = Pitch(v.x), y = Yaw(v.y);
        Matrix rp, m;
        rp.Multiply(&r, &p);
        m.Multiply(&rp, &y);
        QEVector3 got = m.GetRotationRPY();
        ExpectVec(got, v.x, v.y, v.z, 2e-5f);
    }
}

// ------------------------------------------------------------ products

TEST(QEMatrixTest, MultiplyIgnoresFourthColumnMultiply4x4DoesNot) {
    Matrix a = General();
    Matrix b = Rigid();
    Matrix clean;
    clean.Multiply(&a, &b);
    EXPECT_EQ(clean.m[3], 0.0f);
    EXPECT_EQ(clean.m[7], 0.0f);
    EXPECT_EQ(clean.m[11], 0.0f);
    EXPECT_EQ(clean.m[15], 1.0f);

    Matrix ga = a, gb = b;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Puts values into the fourth columns that would spoil the result if they were read: one NaN
    // in a sum makes the whole sum NaN. Multiply must give the same bits as with clean inputs and
    // write 0, 0, 0, 1 itself.
    ga.m[3] = 5.0f;
    ga.m[7] = nan;
    ga.m[11] = -3.0f;
    ga.m[15] = 0.0f;
    gb.m[3] = 2.0f;
    gb.m[7] = 1e30f;
    gb.m[11] = nan;
    gb.m[15] = 7.0f;
    Matrix dirty;
    dirty.Multiply(&ga, &gb);
    EXPECT_TRUE(SameBits(dirty, clean));

    Matrix full, fullDirty;
    full.Multiply4x4(&a, &b);
    ExpectNear(full, clean, 1e-4f);
    // The NaNs have to go before Multiply4x4, which does read these elements. A NaN is unequal to
    // everything, so the two checks below would pass without proving anything.
    ga.m[7] = 0.5f;
    gb.m[11] = 0.25f;
    fullDirty.Multiply4x4(&ga, &gb);
    EXPECT_FALSE(SameBits(fullDirty, clean));
    EXPECT_NE(fullDirty.m[3], 0.0f);
}

// The product goes into the 3x3 part. The translation row of the target stays, including the 4 in
// element 15, which Multiply would have set to 1.
TEST(QEMatrixTest, Multiply3x3KeepsTranslationOfThis) {
    Matrix a = General(), b = Rigid();
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(QEVector(1, 2, 3));
    m.m[15] = 4.0f;
    m.Multiply3x3(&a, &b);
    Matrix want;
    want.Multiply(&a, &b);
    Expect3x3Near(m, want, 1e-6f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    EXPECT_EQ(m.m[15], 4.0f);
}

// Each operation runs once with a separate target and once with the target as its own argument.
// The bits must agree, so an operation may not read an element that it has already overwritten.
TEST(QEMatrixTest, OperationsAreSafeWhenThisIsAnArgument) {
    QuatRotation q = {0.1f, 0.7f, -0.1f, 0.7f};
    struct {
        const char* name;
        std::function<void(Matrix& out, const Matrix* a, const Matrix* b)> op;
    } const cases[] = {
        {"Multiply", [](Matrix& o, const Matrix* a, const Matrix* b) { o.Multiply(a, b); }},
        {"Multiply3x3", [](Matrix& o, const Matrix* a, const Matrix* b) { o.Multiply3x3(a, b); }},
        {"Multiply4x4", [](Matrix& o, const Matrix* a, const Matrix* b) { o.Multiply4x4(a, b); }},
        {"Transpose", [](Matrix& o, const Matrix* a, const Matrix*) { o.Transpose(a); }},
        {"Transpose3x3", [](Matrix& o, const Matrix* a, const Matrix*) { o.Transpose3x3(a); }},
        {"Inverse", [](Matrix& o, const Matrix* a, const Matrix*) { o.Inverse(a); }},
        {"InverseSimple", [](Matrix& o, const Matrix* a, const Matrix*) { o.InverseSimple(a); }},
        {"Scale3x3", [](Matrix& o, const Matrix* a, const Matrix*) { o.Scale3x3(a, 1.7f); }},
        {"Scale3x3v", [](Matrix& o, const Matrix* a, const Matrix*) { o.Scale3x3(a, QEVector(2, 3, 4)); }},
        {"Scale4x3", [](Matrix& o, const Matrix* a, const Matrix*) { o.Scale4x3(a, -0.5f); }},
        {"Translate", [](Matrix& o, const Matrix* a, const Matrix*) { o.Translate(a, QEVector(1, 2, 3)); }},
        {"RotateYaw", [](Matrix& o, const Matrix* a, const Matrix*) { o.RotateYaw(a, 0.4f); }},
        {"RotatePitch", [](Matrix& o, const Matrix* a, const Matrix*) { o.RotatePitch(a, 0.4f); }},
        {"RotateRoll", [](Matrix& o, const Matrix* a, const Matrix*) { o.RotateRoll(a, 0.4f); }},
        {"RotatePYR", [](Matrix& o, const Matrix* a, const Matrix*) { o.RotatePYR(a, QEVector(1, 2, 3)); }},
        {"RotateQ", [&](Matrix& o, const Matrix* a, const Matrix*) { o.RotateQ(a, &q); }},
        {"CopyRotation", [](Matrix& o, const Matrix* a, const Matrix*) { o.CopyRotation(a); }},
        {"SetRotationPYR from own row",
         [](Matrix& o, const Matrix* a, const Matrix*) { o.SetRotationPYR(*a->XAxis3()); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Matrix a = General(), b = Rigid();
        // The 3x3 forms keep part of `this`, so each reference starts from the
        // same contents as the aliased matrix.
        Matrix wantFirst = a;
        k.op(wantFirst, &a, &b);
        Matrix first = a;
        // For the last case this means that the angles come from the very row the call is about to
        // replace.
        k.op(first, &first, &b);
        EXPECT_TRUE(SameBits(first, wantFirst));

        // The same for the second operand. Operations with one operand ignore it, so for them this
        // round merely starts from other contents in the target.
        Matrix wantSecond = b;
        k.op(wantSecond, &a, &b);
        Matrix second = b;
        k.op(second, &a, &second);
        EXPECT_TRUE(SameBits(second, wantSecond));
    }
}

// ------------------------------------------------------------ inverses

TEST(QEMatrixTest, InverseOfAffineMatrix) {
    Matrix m = General();
    m.m[3] = 4.0f; // the fourth column is not read
    m.m[15] = 2.0f;
    Matrix inv;
    inv.Inverse(&m);
    EXPECT_EQ(inv.m[3], 0.0f);
    EXPECT_EQ(inv.m[7], 0.0f);
    EXPECT_EQ(inv.m[11], 0.0f);
    EXPECT_EQ(inv.m[15], 1.0f);
    Matrix clean = General();
    Matrix product;
    // Tried from both sides. The clean matrix is used because the changed elements 3 and 15 must
    // have had no influence on the inverse.
    product.Multiply(&clean, &inv);
    ExpectNear(product, Matrix::identity, 1e-5f);
    product.Multiply(&inv, &clean);
    ExpectNear(product, Matrix::identity, 1e-5f);
}

TEST(QEMatrixTest, InverseOfSingularMatrixIsUnscaledAdjugate) {
    // diag(2, 0, 3): the adjugate is diag(0, 6, 0); the translation row is
    // -(t . adj) = -(0, 2*6, 0).
    Matrix m = FromRows({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 2, 3, 1});
    // With a determinant of 0 there is nothing to divide by, so the result stays finite but is not
    // an inverse. Callers that may pass a flattened matrix cannot expect the product to be the
    // identity.
    Matrix inv;
    inv.Inverse(&m);
    Matrix want = FromRows({0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, -12, 0, 1});
    ExpectNear(inv, want, 0.0f);

    // Rows 1 and 2 of the 3x3 part are parallel.
    Matrix rank2 = FromRows({1, 2, 3, 0, 2, 4, 6, 0, 1, 0, 1, 0, 0, 0, 0, 1});
    inv.Inverse(&rank2);
    // Cofactors worked out by hand.
    Matrix adj = FromRows({4, -2, 0, 0, 4, -2, 0, 0, -4, 2, 0, 0, 0, 0, 0, 1});
    // A quick check of the numbers: row (1, 2, 3) times the first column (4, 4, -4) gives 4 + 8 -
    // 12 = 0, as a matrix times its adjugate must when the determinant is 0.
    ExpectNear(inv, adj, 0.0f);
}

// InverseSimple transposes the 3x3 part and takes the new translation from negated dot products
// with the old rows. That inverts a rotation with a translation; with scale or shear in the
// matrix, Inverse is the one to use.
TEST(QEMatrixTest, InverseSimpleOfRigidMatrix) {
    Matrix m = Rigid();
    Matrix inv;
    inv.InverseSimple(&m);
    Matrix product;
    product.Multiply(&m, &inv);
    ExpectNear(product, Matrix::identity, 2e-5f);
    EXPECT_EQ(inv.m[15], 1.0f);
    // The rotation part is the transpose.
    EXPECT_EQ(inv.m[1], m.m[4]);
    EXPECT_EQ(inv.m[8], m.m[2]);
    // The translation dot products run over all four components, so a
    // non-zero fourth column takes part.
    Matrix odd = m;
    odd.m[3] = 1.0f;
    Matrix oddInv;
    oddInv.InverseSimple(&odd);
    // The extra term is element 15 times element 3, 1 * 1, which is then negated. Element 7 is
    // still 0, so the y part does not change.
    EXPECT_FLOAT_EQ(oddInv.m[12], inv.m[12] - 1.0f);
    EXPECT_EQ(oddInv.m[13], inv.m[13]);
}

// ------------------------------------------------------------ setters

TEST(QEMatrixTest, SetLookAt) {
    // Eye and target coincide, so there is no direction: the rotation rows become zero instead of
    // NaN, while the translation and element 15 are still set.
    Matrix m;
    m.SetLookAt(QEVector(1, 2, 3), QEVector(1, 2, 3));
    Matrix want = FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1});
    ExpectNear(m, want, 0.0f);

    // Looking along +Z is the neutral pose. The distance of 5 must not show, since the Z row is
    // normalised.
    m.SetLookAt(QEVector(0, 0, 0), QEVector(0, 0, 5));
    ExpectNear(m, Matrix::identity, 0.0f);

    // Straight up: no horizontal direction, so X and Y are zero.
    m.SetLookAt(QEVector(0, 0, 0), QEVector(0, 10, 0));
    want = FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    ExpectNear(m, want, 0.0f);

    // A general direction: a right-handed orthonormal frame (X x Y = Z in the
    // usual sense, so Cross(Y, X) = Z) with Z toward the target.
    QEVector3 eye = QEVector(4, 5, -6);
    QEVector3 target = QEVector(-1, 2, 3);
    m.SetLookAt(eye, target);
    QEVector3 z = Normalise(target - eye);
    ExpectVec(*m.ZAxis3(), z.x, z.y, z.z, 1e-6f);
    QEVector3 x = *m.XAxis3(), y = *m.YAxis3();
    // The X row stays level and the Y row points upward, so the frame has no roll.
    EXPECT_NEAR(x.y, 0.0f, 1e-7f);
    EXPECT_NEAR(x.Magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(y.Magnitude(), 1.0f, 1e-6f);
    EXPECT_GT(y.y, 0.0f);
    QEVector3 xy = Cross(y, x);
    ExpectVec(xy, z.x, z.y, z.z, 1e-6f);
    ExpectVec(*m.Translation3(), 4, 5, -6, 0.0f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(QEMatrixTest, RowAccessAndSetters) {
    Matrix m = General();
    // Storing through a row view copies four words.
    QEVector3 v = {7, 8, 9, 5};
    *m.YAxis3() = v;
    EXPECT_EQ(m.m[4], 7.0f);
    // The fourth word of v ends up in the fourth column, which the named setters prevent: SetYAxis
    // writes 0 there and SetTranslation writes 1.
    EXPECT_EQ(m.m[7], 5.0f);
    m.SetYAxis(v);
    EXPECT_EQ(m.m[7], 0.0f);
    m.SetTranslation(v);
    EXPECT_EQ(m.m[14], 9.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.XAxis4()->x, 1.5f);
    // The row accessors point into the matrix itself, so writing through them changes it.
    EXPECT_EQ(static_cast<void*>(m.ZAxis4()), static_cast<void*>(&m.m[8]));
    m.m[3] = m.m[11] = 2.0f;
    m.m[15] = 0.0f;
    m.ClearWColumn();
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[11], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);

    // Starts from the identity so that each copy shows what it leaves alone: CopyTranslation keeps
    // the 1 in element 0, and SetRotationToNone at the end keeps the copied translation.
    Matrix c;
    c.SetIdentity();
    c.CopyTranslation(&m);
    EXPECT_EQ(c.m[12], 7.0f);
    EXPECT_EQ(c.m[0], 1.0f);
    c.CopyRotation(&m);
    EXPECT_EQ(c.m[0], 1.5f);
    EXPECT_EQ(c.m[4], 7.0f);
    c.SetRotationToNone();
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(c.m[i], Matrix::identity.m[i]);
    }
    EXPECT_EQ(c.m[13], 8.0f);
}

TEST(QEMatrixTest, ScaleTranslateTranspose) {
    // Sixteen different values make any misplaced element visible, and results on such small whole
    // numbers are exact, so the tolerance can be 0.
    Matrix m = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Matrix r;
    r.Scale3x3(&m, 2.0f);
    ExpectNear(r, FromRows({2, 4, 6, 4, 10, 12, 14, 8, 18, 20, 22, 12, 13, 14, 15, 16}), 0.0f);
    // The vector form scales whole rows, not columns: row 2 is multiplied by 3 and becomes 27, 30,
    // 33.
    r.Scale3x3(&m, QEVector(1, 2, 3));
    ExpectNear(r, FromRows({1, 2, 3, 4, 10, 12, 14, 8, 27, 30, 33, 12, 13, 14, 15, 16}), 0.0f);
    // Scale4x3 also scales the translation, 13 to 26, and resets the fourth column to 0, 0, 0, 1,
    // where Scale3x3 keeps both.
    r.Scale4x3(&m, 2.0f);
    ExpectNear(r, FromRows({2, 4, 6, 0, 10, 12, 14, 0, 18, 20, 22, 0, 26, 28, 30, 1}), 0.0f);
    r = m;
    // The offset is added straight to the translation row, 13 + 1, 14 - 1 and 15 + 2, without
    // going through the 3x3 part.
    r.Translate(&r, QEVector(1, -1, 2));
    ExpectNear(r, FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 17, 16}), 0.0f);
    r.Transpose(&m);
    ExpectNear(r, FromRows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}), 0.0f);
    // The last row stays as it was, but elements 3, 7 and 11 become 0 and are not carried over.
    r.Transpose3x3(&m);
    ExpectNear(r, FromRows({1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0, 13, 14, 15, 16}), 0.0f);
    Matrix full;
    full.Multiply4x4(&m, &m);
    // Row 0 times column 0 gives 90, and row 3 times column 3 gives 600; here the fourth column
    // does take part.
    EXPECT_EQ(full.m[0], 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13);
    EXPECT_EQ(full.m[15], 13 * 4 + 14 * 8 + 15 * 12 + 16 * 16);
}

// RotateYaw must match a full product with the yaw matrix on the right, down to the last bit.
TEST(QEMatrixTest, RotateForAppliesRotationAfterTheMatrix) {
    Matrix m = Rigid();
    Matrix r = m;
    r.RotateYaw(&r, 0.8f);
    Matrix yaw = Yaw(0.8f);
    Matrix want;
    want.Multiply4x4(&m, &yaw);
    EXPECT_TRUE(SameBits(r, want));
    // About the parent axes: the translation turns too.
    QEVector3 t = ApplyRotMatrix(*m.Translation3(), &yaw);
    ExpectVec(*r.Translation3(), t.x, t.y, t.z, 1e-5f);
}

} // namespace
