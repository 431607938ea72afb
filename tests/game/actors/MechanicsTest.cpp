// The rigid-body integrator and the kinematics solvers.
#include "game/actors/Mechanics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }
const QEVector4 kColour = {1, 1, 1, 1};

void ExpectNear(const QEVector3& a, const QEVector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// mech points into m (pCentre is m's translation), so a Body must stay where it was built: the
// mech of a copy would still refer to the first one's matrix.
struct Body {
    Body(float mass) {
        m.SetIdentity();
        m.SetTranslation(V(10, 20, 30));
        mech.Init(&m, mass, nullptr);
    }
    Matrix m;
    Mechanics mech;
};

TEST(Mechanics, ForcesAddMomentsAboutTheCentre) {
    Body b(2.0f);
    EXPECT_EQ(b.mech.pCentre, b.m.Translation3()) << "a null centre is the translation";
    // The arm from the centre is (0, 5, 0), parallel to the force, so the cross product is zero:
    // the force adds up but no torque does.
    b.mech.AddForce(V(10, 25, 30), V(0, 7, 0), kColour); // along its own line through the centre
    ExpectNear(b.mech.torque.ToVector3(), V(0, 0, 0));
    ExpectNear(b.mech.force.ToVector3(), V(0, 7, 0));
    // At r = (2, 0, 0): r x F = (0, 0, 14).
    b.mech.AddForce(V(12, 20, 30), V(0, 7, 0), kColour);
    ExpectNear(b.mech.torque.ToVector3(), V(0, 0, 14));
    b.mech.AddForce(V(50, 50, 50), V(0, 0, 0), kColour); // ignored
    ExpectNear(b.mech.torque.ToVector3(), V(0, 0, 14));
    b.mech.AddImpulse(V(10, 20, 33), V(4, 0, 0), kColour); // r = (0, 0, 3): r x J = (0, 12, 0)
    ExpectNear(b.mech.angularImpulse.ToVector3(), V(0, 12, 0));
}

TEST(Mechanics, SphereAndCuboidTurnWithTheirMoments) {
    Body s(2.0f);
    s.mech.angularImpulse = QEVector(0, 8, 0, 0);
    s.mech.impulse = QEVector(4, 0, 0, 0);
    // Impulses go in whole, without the step of 0.5. Scaled by it, the results would be 0.05 and 1
    // instead of 0.1 and 2.
    s.mech.UpdateAsSphere(10.0f, 0.5f);
    ExpectNear(s.mech.angularVelocity.ToVector3(), V(0, 0.1f, 0)); // 8 / (0.4 x 2 x 100)
    ExpectNear(s.mech.velocity.ToVector3(), V(2, 0, 0));

    // A cube of edge 10 and mass 12: Iyy = 200 about world Y while upright.
    Body c(12.0f);
    c.mech.torque = QEVector(0, 400, 0, 0);
    // Iyy is m (x^2 + z^2) / 12 = 12 x (100 + 100) / 12 = 200. Unlike an impulse, a torque is
    // multiplied by the step.
    c.mech.UpdateAsCuboid(V(10, 10, 10), 0.5f);
    ExpectNear(c.mech.angularVelocity.ToVector3(), V(0, 1.0f, 0)); // 400 x 0.5 / 200

    // No torque axis: an angular impulse alone leaves the spin finite.
    Body z(12.0f);
    z.mech.angularImpulse = QEVector(0, 5, 0, 0);
    z.mech.UpdateAsCuboid(V(10, 10, 10), 0.5f);
    EXPECT_TRUE(std::isfinite(z.mech.angularVelocity.y));
    // Zero, not 5 / 200 = 0.025: on the cuboid path an angular impulse without a torque adds no
    // spin.
    ExpectNear(z.mech.angularVelocity.ToVector3(), V(0, 0, 0));
}

TEST(Mechanics, UpdateMatrixMovesTurnsAndClears) {
    Body b(1.0f);
    b.mech.velocity = QEVector(2, 0, 0, 0);
    b.mech.angularVelocity = QEVector(0, 3.14159265f, 0, 0); // half a turn per second about Y
    b.mech.force = QEVector(1, 1, 1, 0);
    const Matrix before = b.m;
    // A zero step leaves the matrix as it was yet still clears the force, so what was gathered
    // before it does not act in the next step.
    b.mech.UpdateMatrix(0.0f, 1.0f);
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(b.m.m[i], before.m[i], 1e-6f) << i;
    }
    ExpectNear(b.mech.force.ToVector3(), V(0, 0, 0));

    b.mech.UpdateMatrix(0.5f, 2.0f); // a quarter turn, moved by 2 x 0.5 x 2
    ExpectNear(*b.m.Translation3(), V(12, 20, 30));
    // The turn is pi x 0.5, which puts X along Z; the sign is left open. If the second argument
    // scaled the turn as it does the move, this would be half a turn and the component 0.
    EXPECT_NEAR(fabsf(b.m.XAxis3()->z), 1.0f, 1e-4f);
    EXPECT_NEAR(b.m.YAxis3()->y, 1.0f, 1e-4f);

    b.mech.angularVelocity = QEVector(0, 0, 2, 0);
    // With the centre still at x = 10 the arm would be 5 and y would come out as 10. The 2 in x is
    // there because UpdateMatrix keeps the velocity while it clears the force.
    ExpectNear(b.mech.GetPointVelocity(V(15, 20, 30)), V(2, 6, 0)); // v + w x (3, 0, 0) from the moved centre
}

// A null marks the quantity the caller lacks, and the argument order differs: distance takes u, v,
// t, a; final velocity s, u, t, a; initial velocity s, v, t, a; acceleration s, u, v, t. The first
// ten rows describe one motion from rest: v = 10 x 2 = 20 and s = 10 x 2 x 2 / 2 = 20.
TEST(Kinematics, EachSolverTakesTheMissingQuantityFromItsFirstNull) {
    const float zero = 0, two = 2, ten = 10, twenty = 20, minus = -10;
    const struct {
        const char* name;
        float got, want;
    } cases[] = {
        {"s from u, t, a", Kin_GetDistance(&zero, nullptr, &two, &ten), 20},
        {"s from v, t, a", Kin_GetDistance(nullptr, &twenty, &two, &ten), 20},
        {"s from u, v, a", Kin_GetDistance(&zero, &twenty, nullptr, &ten), 20},
        {"s from u, v, t", Kin_GetDistance(&zero, &twenty, &two, nullptr), 20},
        {"v from s, u, a", Kin_GetFinalVelocity(&twenty, &zero, nullptr, &ten), 20},
        {"v from u, t, a", Kin_GetFinalVelocity(nullptr, &zero, &two, &ten), 20},
        {"u from s, v, t", Kin_GetInitialVelocity(&twenty, &twenty, &two, nullptr), 0},
        {"u from s, v, a", Kin_GetInitialVelocity(&twenty, &twenty, nullptr, &ten), 0},
        {"a from u, v, t", Kin_GetAcceleration(nullptr, &zero, &twenty, &two), 10},
        {"a from s, u, t", Kin_GetAcceleration(&twenty, &zero, nullptr, &two), 10},
        {"none null", Kin_GetDistance(&zero, &zero, &two, &ten), 0},
        // No answer: a negative root, a zero divisor.
        {"no real root", Kin_GetFinalVelocity(&twenty, &zero, nullptr, &minus), 0},
        {"zero acceleration", Kin_GetDistance(&zero, &twenty, nullptr, &zero), 0},
        {"zero time", Kin_GetAcceleration(nullptr, &zero, &twenty, &zero), 0},
        {"zero time, v missing", Kin_GetInitialVelocity(&twenty, nullptr, &zero, &ten), 0},
        {"zero distance", Kin_GetAcceleration(&zero, &zero, &twenty, nullptr), 0},
    };
    // No answer comes back as 0, for example when v squared would be 2 x -10 x 20 = -400. The true
    // u of the motion is 0 as well, so the value alone does not tell the two apart.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.got, c.want) << c.name;
    }
}

} // namespace
