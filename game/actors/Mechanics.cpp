#include "game/actors/Mechanics.h"

#include <cmath>

#include "engine/core/math/QEQuat.h"

namespace {

const QEVector4 kZero4 = {0.0f, 0.0f, 0.0f, 0.0f};

// Adds v to the accumulator and its moment about the centre to moment.
void Accumulate(const QEVector3& centre, const QEVector3& point, const QEVector3& v, QEVector4* sum,
                QEVector4* moment) {
    const float v2 = v.MagSquared();
    if (v2 == 0.0f) {
        return;
    }
    sum->ToVector3() += v;
    QEVector3 r = point - centre;
    r -= v * (r.Dot(v) / v2); // the part along v has no moment
    moment->ToVector3() += Cross(v, r);
}

} // namespace

void Mechanics::Init(Matrix* transform, float mass, QEVector3* centre) {
    velocity = kZero4;
    angularVelocity = kZero4;
    pTransform = transform;
    pCentre = centre ? centre : (transform ? transform->Translation3() : nullptr);
    inverseMass = 1.0f / mass;
    ClearForces();
}

void Mechanics::ClearForces() {
    torque = kZero4;
    angularImpulse = kZero4;
    force = kZero4;
    impulse = kZero4;
}

void Mechanics::AddForce(const QEVector3& point, const QEVector3& f, const QEVector4&) {
    Accumulate(*pCentre, point, f, &force, &torque);
}

void Mechanics::AddImpulse(const QEVector3& point, const QEVector3& j, const QEVector4&) {
    Accumulate(*pCentre, point, j, &impulse, &angularImpulse);
}

QEVector3 Mechanics::GetPointVelocity(const QEVector3& point) {
    const QEVector3& w = angularVelocity.ToVector3();
    if (w.MagSquared() > 0.00001f) {
        return velocity.ToVector3() + Cross(point - *pCentre, w);
    }
    return velocity.ToVector3();
}

void Mechanics::UpdateAsSphere(float radius, float dt) {
    velocity.ToVector3() += (impulse.ToVector3() + force.ToVector3() * dt) * inverseMass;
    const float k = inverseMass / (0.4f * radius * radius);
    angularVelocity.ToVector3() += (angularImpulse.ToVector3() + torque.ToVector3() * dt) * k;
}

void Mechanics::UpdateAsCuboid(const QEVector3& size, float dt) {
    velocity.ToVector3() += force.ToVector3() * (inverseMass * dt) + impulse.ToVector3() * inverseMass;
    const float m = 1.0f / inverseMass;
    const float ixx = m / 12.0f * (size.y * size.y + size.z * size.z);
    const float iyy = m / 12.0f * (size.x * size.x + size.z * size.z);
    const float izz = m / 12.0f * (size.x * size.x + size.y * size.y);
    const QEVector3& t = torque.ToVector3();
    QEVector3 a = QEVector(0.0f, 0.0f, 0.0f);
    if (t.MagSquared() > 1e-12f) {
        a = t * (1.0f / sqrtf(t.MagSquared()));
    }
    const QEVector3 w = *pTransform->XAxis3() * (a.x * ixx) + *pTransform->YAxis3() * (a.y * iyy) +
                        *pTransform->ZAxis3() * (a.z * izz);
    const float inertia = fabsf(w.x) + fabsf(w.y) + fabsf(w.z);
    // Without a torque axis there is no moment to divide by: no turn.
    if (!(inertia > 0.0f)) {
        return;
    }
    angularVelocity.ToVector3() += angularImpulse.ToVector3() / inertia + t * (dt / inertia);
}

void Mechanics::UpdateMatrix(float dt, float scale) {
    QuatRotation q;
    q.ConvertVector(angularVelocity.ToVector3() * dt);
    q.Normalise(&q);
    Matrix r;
    r.SetIdentity();
    r.SetRotationQ(&q);
    Matrix rotated = *pTransform;
    rotated.Multiply3x3(pTransform, &r);
    *pTransform = rotated;
    *pTransform->Translation3() += velocity.ToVector3() * (dt * scale);
    ClearForces();
}

// ------------------------------------------------------------ kinematics
//
// A zero divisor or a negative value under a root has no answer: 0.

namespace {

float Root(float x) { return x >= 0.0f ? sqrtf(x) : 0.0f; }

} // namespace

float Kin_GetDistance(const float* u, const float* v, const float* t, const float* a) {
    if (!u) {
        return *v * *t - 0.5f * *a * *t * *t;
    }
    if (!v) {
        return *u * *t + 0.5f * *a * *t * *t;
    }
    if (!t) {
        return *a != 0.0f ? (*v * *v - *u * *u) / (2.0f * *a) : 0.0f;
    }
    if (!a) {
        return *t * (*u + *v) * 0.5f;
    }
    return 0.0f;
}

float Kin_GetInitialVelocity(const float* s, const float* v, const float* t, const float* a) {
    if (!s) {
        return *v - *a * *t;
    }
    if (!v) {
        return *t != 0.0f ? *s / *t - 0.5f * *a * *t : 0.0f;
    }
    if (!t) {
        return Root(*v * *v - 2.0f * *a * *s);
    }
    if (!a) {
        return *t != 0.0f ? 2.0f * *s / *t - *v : 0.0f;
    }
    return 0.0f;
}

float Kin_GetFinalVelocity(const float* s, const float* u, const float* t, const float* a) {
    if (!s) {
        return *u + *a * *t;
    }
    if (!u) {
        return *t != 0.0f ? *s / *t + 0.5f * *a * *t : 0.0f;
    }
    if (!t) {
        return Root(*u * *u + 2.0f * *a * *s);
    }
    if (!a) {
        return *t != 0.0f ? 2.0f * *s / *t - *u : 0.0f;
    }
    return 0.0f;
}

float Kin_GetAcceleration(const float* s, const float* u, const float* v, const float* t) {
    if (!s) {
        return *t != 0.0f ? (*v - *u) / *t : 0.0f;
    }
    if (!u) {
        return *t != 0.0f ? 2.0f * (*v * *t - *s) / (*t * *t) : 0.0f;
    }
    if (!v) {
        return *t != 0.0f ? 2.0f * (*s - *u * *t) / (*t * *t) : 0.0f;
    }
    if (!t) {
        return *s != 0.0f ? (*v * *v - *u * *u) / (2.0f * *s) : 0.0f;
    }
    return 0.0f;
}
