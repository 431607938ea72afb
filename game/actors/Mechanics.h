// The small rigid-body integrator of knockable props: a body with a mass,
// linear and angular velocity, and accumulators of the forces and impulses
// applied at points, turned into velocity changes as a solid sphere or a
// box; UpdateMatrix then moves the owner's transform and clears the
// accumulators. Collision, gravity and sub-stepping belong to the owner,
// which per sub-step calls ClearForces, AddForce/AddImpulse, one update and
// UpdateMatrix. No allocation; main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"

class Mechanics {
public:
    // Velocities 0; centre = the given point, or the transform's translation
    // row when null; inverse mass 1 / mass; accumulators cleared.
    void Init(Matrix* transform, float mass, QEVector3* centre);
    void ClearForces();
    // Accumulate a force (or impulse) and its moment about the centre; an
    // all-zero vector is ignored. The colour is not read.
    void AddForce(const QEVector3& point, const QEVector3& force, const QEVector4& colour);
    void AddImpulse(const QEVector3& point, const QEVector3& impulse, const QEVector4& colour);
    // The velocity of a world point of the body (the linear velocity alone
    // while the angular velocity is below 0.00001 squared).
    QEVector3 GetPointVelocity(const QEVector3& point);
    // Velocity changes of a solid sphere (moment 0.4 m r^2); the
    // accumulators are left.
    void UpdateAsSphere(float radius, float dt);
    // Velocity changes of a solid box of edge lengths size in the
    // transform's axes, turning about the torque's axis; a zero torque
    // leaves the angular velocity unchanged.
    void UpdateAsCuboid(const QEVector3& size, float dt);
    // Rotates the transform by angular velocity x dt, moves it by velocity
    // x dt x scale, and clears the accumulators.
    void UpdateMatrix(float dt, float scale);

    Matrix* pTransform;
    QEVector4 velocity;
    QEVector4 angularVelocity; // world rotation vector per second
    QEVector3* pCentre;
    QEVector4 torque;
    QEVector4 angularImpulse;
    QEVector4 force;
    QEVector4 impulse;
    float inverseMass;
};

// Uniformly accelerated motion: u initial velocity, v final velocity, s
// distance, t time, a acceleration. Pass null for the one quantity that is
// neither known nor wanted; the first null argument decides. With none null,
// no real root, or a zero divisor, the answer is 0.
float Kin_GetDistance(const float* u, const float* v, const float* t, const float* a);
float Kin_GetInitialVelocity(const float* s, const float* v, const float* t, const float* a);
float Kin_GetFinalVelocity(const float* s, const float* u, const float* t, const float* a);
float Kin_GetAcceleration(const float* s, const float* u, const float* v, const float* t);
