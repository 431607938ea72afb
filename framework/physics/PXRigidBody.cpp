#include "framework/physics/PXRigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/System_GC.h"

f32 staticFrictionSharpness = 1.0f;

namespace {

// Moves smaller than this (squared) are left alone.
constexpr float kMinMoveSquared = 1e-7f;
// Below this a contact's normal speed change counts as none.
constexpr float kTiny = 1e-12f;

// The orientation turned by the world rotation vector w. q (x) dq turns the
// matrix's rows by the inverse of dq, so dq is built from -w.
void Turn(QuatRotation* rotation, const QEVector3& w) {
    QuatRotation dq;
    dq.ConvertVector(-w);
    rotation->Multiply(rotation, &dq);
    rotation->Normalise(rotation);
}

}  // namespace

void PXRigidBody::Init(float size) {
    rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    vel = angVel = force = torque = QEVector(0.0f, 0.0f, 0.0f);
    invMass = 1.0f;
    invInertia = invMass / (0.4f * size * size);
    bounce = 0.5f;
    staticFriction = 0.3f;
    dynamicFriction = 10.0f;
    gravity = 980.0f;
}

void PXRigidBody::UpdateVelocities(float dt) {
    vel += force * (invMass * dt);
    angVel += torque * (invInertia * dt);
    force = torque = QEVector(0.0f, 0.0f, 0.0f);
}

void PXRigidBody::Update(float dt) {
    UpdateVelocities(dt);
    vel.y -= gravity * dt;
    pos += vel * dt;
    Turn(&rotation, angVel * dt);
}

void PXRigidBody::GetMatrix(Matrix* m) const {
    m->SetRotationQ(&rotation);
    m->SetTranslation(pos);
}

QEVector3 PXRigidBody::PointVelocity(const QEVector3& point) const {
    // angVel x (point - pos) in the usual sense.
    return vel + Cross(point - pos, angVel);
}

float PXRigidBody::ApproxExp(float x) { return 1.0f / (1.0f - x + 0.48f * x * x - 0.235f * x * x * x); }

void PXRigidBody::AccumulateMove(const QEVector3& point, const QEVector3& d, float factor, float scale,
                                 QEVector3* linear, QEVector3* angular) const {
    const QEVector3 r = pos - point;
    const QEVector3 a = Cross(r, d) * invInertia; // the turn a push along d gives
    const QEVector3 l = d * invMass;
    const QEVector3 b = Cross(a, r);              // how far that turn moves the point
    const QEVector3 c = d * (invInertia * r.Dot(r));
    const QEVector3 h = l + (c - b) * factor;
    const QEVector3 k = b + h;                    // the point's whole move
    const float along = d.Dot(k);
    // A body that neither moves nor turns (no inverse mass or inertia)
    // cannot be pushed.
    if (!(along > kTiny)) {
        return;
    }
    const float s = scale * d.Dot(d) / along;
    *linear += h * s;
    *angular += a * s;
}

float PXRigidBody::PushPoint(const QEVector3& point, const QEVector3& delta, QEVector3* linear, QEVector3* angular,
                             const QEVector3& normal, float factor) {
    const QEVector3 dN = normal * delta.Dot(normal);
    if (dN.MagSquared() > kMinMoveSquared) {
        AccumulateMove(point, dN, factor, 1.0f, linear, angular);
    }
    const QEVector3 dT = delta - dN;
    if (dT.MagSquared() > kMinMoveSquared && factor != 0.0f) {
        AccumulateMove(point, dT, 1.0f, factor, linear, angular);
    }
    return delta.Dot(normal);
}

float PXRigidBody::ConstrainPoint(const QEVector3& point, const QEVector3& dir, float amount, QEVector3* linear,
                                  QEVector3* angular, float factor) {
    const QEVector3 d = dir * amount;
    if (d.MagSquared() > kMinMoveSquared && factor != 0.0f) {
        AccumulateMove(point, d, 1.0f, factor, linear, angular);
    }
    return amount * factor;
}

void PXRigidBody::UpdatePosVel(const CollisionPoint& cp, const QEVector3& pointVel, QEVector3* newPos,
                               QEVector3* newVel) {
    const float dt = gUpdateTimeDelta;
    const QEVector3& n = cp.normal;
    *newPos = cp.point;
    *newVel = pointVel;
    if (cp.depth < 0.0f) {
        return;
    }
    const QEVector3 s = pointVel * dt;
    const float h = cp.depth;
    const float h1 = h + s.Dot(n);
    const float vn = pointVel.Dot(n);
    if (h > 0.0f && h1 < 0.0f) {
        // The point passes the surface this frame: back to where it met it,
        // then off again with the bounce.
        const float t = h / (h - h1);
        *newPos = cp.point - s * t;
        // Strikes no faster than gravity makes in two frames do not bounce.
        // (Against 2 g dt^2, a length, a body at rest would strike at g dt
        // every frame and bounce for ever at g dt / 3.)
        *newVel = QEVector(0.0f, 0.0f, 0.0f);
        if (std::fabs(vn) > std::fabs(2.0f * gravity * dt)) {
            *newVel = -(n * vn) * bounce;
        }
        *newPos += *newVel * (dt * t);
        return;
    }
    *newPos = cp.point - s + n * h1;
    *newVel = vn > 0.0f ? n * vn : QEVector(0.0f, 0.0f, 0.0f);
}

float PXRigidBody::GetMotionMultiplier(const QEVector3* points, const QEVector3* normals, const float* wanted,
                                       int count, const QEVector3& centre, const QEVector3& linear,
                                       const QEVector3& angular) {
    if (count <= 0) {
        return 1.0f;
    }
    float q = 0.0f;
    float w = 0.0f;
    for (int i = 0; i < count; i++) {
        // The point's move under (linear, angular): angular x (point - centre).
        const QEVector3 u = linear + Cross(points[i] - centre, angular);
        const float e = u.Dot(normals[i]);
        q += e * e;
        w += -2.0f * e * wanted[i];
    }
    if (q == 0.0f) {
        return 1.0f;
    }
    const float m = -w / (2.0f * q);
    // Also catches a sum that overflowed into NaN.
    return m > 0.0f ? std::min(m, 10.0f) : 0.0f;
}

void PXRigidBody::Collide(CollisionPoint* points, int nPoints, Constraint* constraints, int nConstraints) {
    const float dt = gUpdateTimeDelta;
    nPoints = std::clamp(nPoints, 0, (int)MAX_ENTRIES);
    // Constraints divide by the frame time: none on a frame of time 0.
    nConstraints = dt == 0.0f ? 0 : std::clamp(nConstraints, 0, (int)MAX_ENTRIES - nPoints);
    const int n = nPoints + nConstraints;
    if (n == 0) {
        return;
    }
    QEVector3 entryPos[MAX_ENTRIES];
    QEVector3 entryNormal[MAX_ENTRIES];
    float wantedA[MAX_ENTRIES];
    float wantedB[MAX_ENTRIES];
    QEVector3 linearA = {}, angularA = {}, linearB = {}, angularB = {};

    for (int i = 0; i < nPoints; i++) {
        const CollisionPoint& cp = points[i];
        const QEVector3& normal = cp.normal;
        const QEVector3 v = PointVelocity(cp.point);
        QEVector3 newPos, newVel;
        UpdatePosVel(cp, v, &newPos, &newVel);
        const QEVector3 dp = newPos - cp.point;
        const QEVector3 dv = newVel - v;

        float f = 1.0f - ApproxExp(-dt * dynamicFriction * cp.dynamicScale);
        const float mu = staticFriction * cp.staticScale;
        if (mu != 0.0f) {
            const QEVector3 t = v - normal * v.Dot(normal);
            const float tt = t.Dot(t);
            const float limit = mu * dv.Dot(normal);
            float q;
            if (limit * limit < kTiny) {
                // No normal speed change to hold by: a point at rest holds,
                // a sliding one slides.
                q = tt < kTiny ? 1.0f : 0.0f;
            } else {
                q = std::clamp(1.0f + staticFrictionSharpness * (1.0f - tt / (limit * limit)), 0.0f, 1.0f);
            }
            f = f + (1.0f - f) * q;
        }
        wantedA[i] = PushPoint(cp.point, dp, &linearA, &angularA, normal, f);
        wantedB[i] = PushPoint(cp.point, dv, &linearB, &angularB, normal, f);
        entryPos[i] = cp.point;
        entryNormal[i] = normal;
    }

    for (int j = 0; j < nConstraints; j++) {
        const Constraint& c = constraints[j];
        const int i = nPoints + j;
        const QEVector3 t = c.dir * (c.amount / dt);
        float f = 1.0f - ApproxExp(-dt * c.rate);
        const float q = std::min(c.stiffness * c.stiffnessScale * dt / (0.0001f + t.Magnitude()), 1.0f);
        f = f + (1.0f - f) * q;
        wantedA[i] = ConstrainPoint(c.point, c.dir, -c.amount, &linearA, &angularA, f);
        wantedB[i] = ConstrainPoint(c.point, c.dir, -c.amount / dt, &linearB, &angularB, f);
        entryPos[i] = c.point;
        entryNormal[i] = c.dir;
    }

    const float mA = GetMotionMultiplier(entryPos, entryNormal, wantedA, n, pos, linearA, angularA);
    linearA *= mA;
    angularA *= mA;
    const float mB = GetMotionMultiplier(entryPos, entryNormal, wantedB, n, pos, linearB, angularB);
    linearB *= mB;
    angularB *= mB;

    pos += linearA;
    vel += linearB;
    angVel += angularB;
    Turn(&rotation, angularA);
}
