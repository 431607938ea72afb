// Headings, turns, directions and frames of the framework's maths.
#include "framework/PXMath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/QETrig.h"

namespace {

// Compares x, y and z and leaves w out, so vectors that carry something else in w still match. A
// tolerance of 0 asks for equal values, with 0 and -0 counted as equal. The checks don't stop the
// test, so one bad vector reports each component that is off.
void ExpectNear3(const QEVector3& a, const QEVector3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(PXMath, AngleFunctions) {
    const float tau = QE_TWO_PI;
    const struct {
        const char* what;
        // The calls run while the table is built, before the first check. The sign of a smallest
        // angle runs from the first argument to the second: 3 to -3 is -6 raw, and adding a turn
        // leaves 0.283. In the smoothing row with rate 1 and time 1, two steps of a half are
        // taken, 0 to 0.5 to 0.75.
        float got, want, tol;
    } cases[] = {
        {"Norm(2pi)", PXMath_NormaliseAngle(tau), 0.0f, 0.0f},
        {"Norm(-2pi)", PXMath_NormaliseAngle(-tau), 0.0f, 0.0f},
        {"Norm(-0.1)", PXMath_NormaliseAngle(-0.1f), tau - 0.1f, 1e-6f},
        {"Norm(4pi + 0.5)", PXMath_NormaliseAngle(2.0f * tau + 0.5f), 0.5f, 1e-5f},
        {"Norm(1)", PXMath_NormaliseAngle(1.0f), 1.0f, 0.0f},
        {"Norm(-7 turns - 1)", PXMath_NormaliseAngle(-7.0f * tau - 1.0f), tau - 1.0f, 1e-4f},
        {"smallest 0.1 -> 2pi-0.1", PXMath_GetSmallestAngle(0.1f, tau - 0.1f), -0.2f, 1e-5f},
        {"smallest 3 -> -3", PXMath_GetSmallestAngle(3.0f, -3.0f), 2.0f * QE_PI - 6.0f, 1e-5f},
        {"smallest -3 -> 3", PXMath_GetSmallestAngle(-3.0f, 3.0f), 6.0f - 2.0f * QE_PI, 1e-5f},
        {"turn 0 -> 1 by 2 * 0.25", PXMath_TurnToAngle(0.0f, 1.0f, 2.0f, 0.25f), 0.5f, 1e-6f},
        {"turn 0 -> 1 by 4 * 0.25", PXMath_TurnToAngle(0.0f, 1.0f, 4.0f, 0.25f), 1.0f, 0.0f},
        {"turn 1 -> 0 by 0.25", PXMath_TurnToAngle(1.0f, 0.0f, 0.25f), 0.75f, 1e-6f},
        {"turn 0.1 -> -0.1 by 0.05 wraps", PXMath_TurnToAngle(0.1f, -0.1f, 0.05f), 0.05f, 1e-6f},
        {"turn 0 -> -0.5 by 0.2", PXMath_TurnToAngle(0.0f, -0.5f, 0.2f), tau - 0.2f, 1e-6f},
        {"smooth 0 -> 1 by 0.25", PXMath_SmoothToAngle(0.0f, 1.0f, 0.25f), 0.25f, 1e-6f},
        {"smooth rate*dt 2 lands", PXMath_SmoothToAngle(0.3f, 2.0f, 4.0f, 0.5f), 2.0f, 1e-6f},
        {"smooth two half-steps", PXMath_SmoothToAngle(0.0f, 1.0f, 1.0f, 1.0f), 0.75f, 1e-6f},
        {"curve(0.25)", PXMath_GetPointOnCurve(0.25f), 0.75f, 0.0f},
        {"curve(0)", PXMath_GetPointOnCurve(0.0f), 0.0f, 0.0f},
        {"curve(0.5)", PXMath_GetPointOnCurve(0.5f), 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.got, c.want, c.tol) << c.what;
    }
    // NaN is unequal to everything, itself included, so these results can't be rows of the table
    // and need isnan.
    EXPECT_TRUE(std::isnan(PXMath_NormaliseAngle(NAN)));
    EXPECT_TRUE(std::isnan(PXMath_NormaliseAngle(INFINITY))) << "no defined turn count";
    EXPECT_TRUE(std::isnan(PXMath_NormaliseAngle(-INFINITY)));
    // 3e12 is about 4.8e11 turns, far more than a 32-bit int can count. Floats of this size lie
    // 262144 apart, so no particular angle can be expected, only one inside the range.
    float huge = PXMath_NormaliseAngle(3e12f);
    EXPECT_TRUE(huge >= 0.0f && huge < tau) << "beyond an int's range the formula still wraps: " << huge;
    // Covers a little over three turns on each side of 0. The range is half open: a result equal
    // to tau fails, because a full turn has to come back as 0.
    for (float a = -20.0f; a < 20.0f; a += 0.37f) {
        float n = PXMath_NormaliseAngle(a);
        EXPECT_TRUE(n >= 0.0f && n < tau) << a;
    }
    QEVector3 r = {-0.5f, 7.0f, 1.0f, 0.0f};
    QEVector3 nr = PXMath_NormaliseRotationVector(r);
    ExpectNear3(nr, {tau - 0.5f, 7.0f - tau, 1.0f, 0.0f}, 1e-5f, "rotation vector");
    EXPECT_EQ(r.x, -0.5f) << "the argument is not changed";
}

TEST(PXMath, YawAndPitchRoundTripOverAGrid) {
    // Steps of 15 degrees from -165 to 180, so the half turn is visited once.
    for (int yi = -11; yi <= 12; yi++) {
        const float yaw = QE_PI * (float)yi / 12.0f;
        // At a half turn the table's sine of pi is -0, and atan2 gives -pi:
        // the same heading.
        EXPECT_NEAR(PXMath_GetSmallestAngle(yaw, PXMath_GetYaw(PXMath_GetDirection(yaw))), 0.0f, 2e-5f) << yaw;
        if (yi < 12) {
            EXPECT_NEAR(PXMath_GetYaw(PXMath_GetDirection(yaw)), yaw, 2e-5f) << yaw;
        }
        for (int pi = -6; pi <= 6; pi++) {
            const float pitch = QE_HALF_PI * (float)pi / 6.0f;
            const QEVector3 d = PXMath_GetDirection(yaw, pitch);
            EXPECT_NEAR(PXMath_GetPitch(d), pitch, 2e-5f) << yaw << " " << pitch;
            // At both ends of the pitch range the direction is vertical: x and z are scaled by a
            // cosine of about 0 and hold no heading to compare.
            if (pi > -6 && pi < 6) {
                EXPECT_NEAR(PXMath_GetSmallestAngle(yaw, PXMath_GetYaw(d)), 0.0f, 2e-5f) << yaw << " " << pitch;
            }
            // Fixes the convention: yaw 0 looks along -Z, a quarter turn of yaw looks along +X,
            // and positive pitch looks down.
            ExpectNear3(d,
                        {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), -std::cos(yaw) * std::cos(pitch), 0},
                        2e-5f, "direction formula");
        }
    }
    EXPECT_EQ(PXMath_GetYaw(QEVector(0.0f, 5.0f, 0.0f)), 0.0f);
    EXPECT_EQ(PXMath_GetPitch(QEVector(1.0f, 0.0f, 0.0f)), 0.0f);
    EXPECT_EQ(PXMath_GetPitch(QEVector(0.0f, 0.0f, 0.0f)), 0.0f);
    EXPECT_NEAR(PXMath_GetPitch(QEVector(0.0f, 1.0f, 0.0f)), -QE_HALF_PI, 1e-6f) << "up looks up";
    // The input has length 3, so the pitch must not depend on the vector being normalised.
    EXPECT_NEAR(PXMath_GetPitch(QEVector(0.0f, -3.0f, 0.0f)), QE_HALF_PI, 1e-6f);
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(0.7f);
    EXPECT_NEAR(PXMath_GetYaw(&m), 0.7f, 2e-5f);
    ExpectNear3(PXMath_GetDirection(&m), -*m.ZAxis3(), 0.0f, "forward is -Z");
}

TEST(PXMath, FramesFromForwardAndUp) {
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(QEVector(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(PXMath_BuildMatrixFromFwd(&m, QEVector(0.0f, 0.0f, -1.0f), nullptr));
    // A null up stands for +Y, so a forward of -Z must give exactly the identity's axes. Elements
    // 0 to 11 hold the axes; the translation starts at 12 and is checked apart.
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(m.m[i], Matrix::identity.m[i]) << i;
    }
    EXPECT_EQ(m.m[13], 2.0f) << "translation kept";

    Matrix before = m;
    EXPECT_FALSE(PXMath_BuildMatrixFromFwd(&m, QEVector(0.0f, 1.0f, 0.0f), nullptr)) << "parallel to up";
    EXPECT_FALSE(PXMath_BuildMatrixFromFwd(&m, QEVector(0.0f, 0.0f, 0.0f), nullptr));
    // A byte comparison, so a refused call may not even change the sign of a zero.
    EXPECT_EQ(0, memcmp(&m, &before, sizeof m)) << "left untouched";

    // A frame from any forward: right-handed, orthonormal, forward as asked.
    const QEVector3 fwd = Normalise(QEVector(1.0f, -0.5f, 2.0f));
    QEVector3 up = QEVector(0.0f, 2.0f, 0.0f);
    // Neither vector has unit length (3 and 2), yet the frame must come out orthonormal.
    ASSERT_TRUE(PXMath_BuildMatrixFromFwd(&m, fwd * 3.0f, &up));
    ExpectNear3(PXMath_GetDirection(&m), fwd, 1e-6f, "forward");
    EXPECT_NEAR(m.XAxis3()->y, 0.0f, 1e-6f) << "X stays horizontal";
    EXPECT_GT(m.YAxis3()->y, 0.0f) << "Y toward up";
    EXPECT_NEAR(m.XAxis3()->Dot(*m.YAxis3()), 0.0f, 1e-6f);
    // Usual right-handed x cross y = z; Cross(a, b) is b x a.
    ExpectNear3(Cross(*m.YAxis3(), *m.XAxis3()), *m.ZAxis3(), 1e-6f, "right-handed");

    const QEVector3 tiltedUp = Normalise(QEVector(0.3f, 1.0f, 0.2f));
    // Here up is kept and forward gives way: the part of -Z along tiltedUp is taken out, which
    // leaves a forward with z of about -0.98.
    ASSERT_TRUE(PXMath_BuildMatrixFromUp(&m, tiltedUp * 4.0f, QEVector(0.0f, 0.0f, -1.0f)));
    ExpectNear3(*m.YAxis3(), tiltedUp, 1e-6f, "Y is up exactly");
    EXPECT_LT(PXMath_GetDirection(&m).z, -0.9f) << "forward close to the asked one";
    ExpectNear3(Cross(*m.YAxis3(), *m.XAxis3()), *m.ZAxis3(), 1e-6f, "right-handed");
    EXPECT_FALSE(PXMath_BuildMatrixFromUp(&m, QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, -1.0f)));
    EXPECT_FALSE(PXMath_BuildMatrixFromUp(&m, QEVector(0.0f, 1.0f, 0.0f), QEVector(0.0f, 2.0f, 0.0f)));
}

TEST(PXMath, VectorsTurnedLocalisedSlerpedAndReflected) {
    ExpectNear3(PXMath_RotateVectorByYaw(QEVector(0.0f, 0.0f, -1.0f), 0.9f), PXMath_GetDirection(0.9f), 1e-6f,
                "yaw turns forward like the direction");
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(QE_HALF_PI);
    // A vector has no position; if the offset of 50 took part, the result would be far from unit
    // length.
    m.SetTranslation(QEVector(50.0f, 0.0f, 0.0f));
    // The world's forward of this yawed frame is its local -Z.
    ExpectNear3(PXMath_LocaliseVector(&m, PXMath_GetDirection(&m)), QEVector(0.0f, 0.0f, -1.0f), 1e-5f,
                "translation ignored");
    ExpectNear3(PXMath_LocaliseVector(QEVector(1.0f, 0.0f, 0.0f), nullptr, QEVector(1.0f, 0.0f, 0.0f)),
                QEVector(0.0f, 0.0f, -1.0f), 1e-6f, "frame from forward");

    const QEVector3 a = QEVector(1.0f, 0.0f, 0.0f), b = QEVector(0.0f, 0.0f, 1.0f);
    ExpectNear3(PXMath_Slerp(a, b, 0.0f), a, 1e-5f, "t 0");
    ExpectNear3(PXMath_Slerp(a, b, 1.0f), b, 1e-5f, "t 1");
    const float h = std::sqrt(0.5f);
    // The halfway point stays on the unit arc, 0.707 on both axes, where a straight blend would
    // give 0.5 and 0.5.
    ExpectNear3(PXMath_Slerp(a, b, 0.5f), QEVector(h, 0.0f, h), 1e-5f, "halfway");
    const QEVector3 same = QEVector(0.6f, 0.8f, 0.0f), same2 = QEVector(0.6f, 0.8f, 0.0f);
    ExpectNear3(PXMath_Slerp(same, same2, 0.3f), same2, 0.0f, "equal: the second");
    const QEVector3 r = PXMath_Slerp(a, -a, 0.5f);
    ExpectNear3(r, -a, 0.0f, "opposite: b, no division by sin 0");

    QEVector3 v = QEVector(1.0f, 2.0f, 0.0f), n = QEVector(0.0f, 1.0f, 0.0f);
    // 2 (v.n) n - v = (0, 4, 0) - (1, 2, 0) = (-1, 2, 0): the part along n stays and the rest
    // flips. A bounce off a surface would be the negative of this.
    ExpectNear3(PXMath_GetReflectedVector(v, n), QEVector(-1.0f, 2.0f, 0.0f), 0.0f, "mirrored about n");
}

TEST(PXMath, CriticalDampStepAndDampen) {
    // The spring step: v + dt ((goal - x) w^2 - 2 w v).
    const struct {
        float x, goal, v, omega, dt, want;
    } steps[] = {
        {0.0f, 10.0f, 0.0f, 2.0f, 0.5f, 20.0f},  // 0.5 * (10 * 4)
        {10.0f, 10.0f, 4.0f, 2.0f, 0.25f, 0.0f}, // at the goal only the damping acts
        {3.0f, 1.0f, -1.0f, 3.0f, 0.1f, -2.2f},  // -1 + 0.1 (-18 + 6)
        {5.0f, 0.0f, 7.0f, 7.8f, 0.0f, 7.0f},    // no time, no change
    };
    for (const auto& c : steps) {
        // The result is the new velocity, not the new position; the caller has to move x itself.
        EXPECT_NEAR(PXMath_CriticalDamp(c.x, c.goal, c.v, c.omega, c.dt), c.want, 1e-5f) << c.x << " " << c.v;
    }
    // Dampen matches what two half steps of PXMath_Smooth toward 0 leave.
    const struct {
        float value, rate, dt;
    } decays[] = {{8.0f, 10.0f, 0.05f}, {-3.0f, 4.0f, 0.1f}, {5.0f, 100.0f, 1.0f}, {2.0f, 1.0f, 0.0f}};
    for (const auto& c : decays) {
        // Both use k = rate * dt / 2, at most 1, applied twice. The first row has k = 0.25 and
        // leaves 8 * 0.75 * 0.75 = 4.5; the last has k = 0 and leaves the value alone.
        EXPECT_NEAR(PXMath_Dampen(c.value, c.rate, c.dt), PXMath_Smooth(c.value, 0.0f, c.rate, c.dt), 1e-6f)
            << c.value << " " << c.rate << " " << c.dt;
    }
    EXPECT_FLOAT_EQ(PXMath_Dampen(8.0f, 10.0f, 0.1f), 2.0f); // k = 0.5 keeps a quarter
    // Here k would be 50; without the cap the factor (1 - k) squared would blow the value up
    // instead of ending at 0.
    EXPECT_EQ(PXMath_Dampen(8.0f, 100.0f, 1.0f), 0.0f);      // k capped at 1
}

} // namespace
