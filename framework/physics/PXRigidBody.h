// A small rigid-body integrator for props that tumble and bounce. Each frame
// the owner adds forces, integrates (Update), finds where the body touches
// the world (for a box, the corners that reach into the ground, with the
// ground's normal and depth) and hands those points to Collide, which turns
// them into one correction of position and velocity spread over the body's
// linear and angular motion, with bounce and friction. GetMatrix gives the
// body's world matrix.
//
// Angular quantities are world rotation vectors in the usual right-handed
// sense: a rotation w moves a point at offset o from the centre by the usual
// w x o, which is the engine's Cross(o, w). Collide's accumulated angular
// correction A is applied the same way, so PushPoint, written with Cross,
// moves a point by exactly what it is asked to; the point velocity of a
// contact and the least-squares fit read the same motion as
// vel + angVel x o.
//
// Collide reads the frame time gUpdateTimeDelta. Main thread only; nothing
// is allocated.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEQuat.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

// Steepness of the change from static to sliding friction.
extern f32 staticFrictionSharpness;

class PXRigidBody {
public:
    // One contact. depth = (surface point - point) . normal: how far the
    // point reaches into the surface (negative: it is still outside).
    struct CollisionPoint {
        CollisionPoint() {}
        QEVector3 point = {0.0f, 0.0f, 0.0f, 0.0f};
        QEVector3 normal = {0.0f, 1.0f, 0.0f, 0.0f};
        f32 depth = 0.0f;
        f32 staticScale = 1.0f;  // multiplies staticFriction
        f32 dynamicScale = 1.0f; // multiplies dynamicFriction
    };
    // A point to be pulled by amount along dir. Its pull is limited by
    // stiffness x stiffnessScale (each constraint its own) per second.
    struct Constraint {
        QEVector3 point;
        QEVector3 dir;
        f32 amount;
        f32 stiffness;
        f32 stiffnessScale;
        f32 rate; // per second
    };

    // Rotation identity, velocities, force and torque 0, inverse mass 1,
    // the inverse inertia of a solid sphere of radius size, bounce 0.5,
    // friction 0.3 (static) and 10 per second (dynamic), gravity 980. pos is
    // left for the owner.
    void Init(float size);
    // Applies force, torque and gravity over dt, then moves and turns.
    void Update(float dt);
    // Applies force and torque over dt and clears them.
    void UpdateVelocities(float dt);
    void GetMatrix(Matrix* m) const;
    // Resolves the contacts and constraints of this frame into changes of
    // position, orientation and velocities. Nothing happens without any;
    // constraints are skipped on a frame of time 0 (they divide by it).
    void Collide(CollisionPoint* points, int nPoints, Constraint* constraints, int nConstraints);

    // Adds to *linear and *angular the body motion that moves point by
    // delta: its normal component fully, its tangential one by factor (the
    // friction share; 1 also keeps the normal push from sliding the point).
    // Returns delta . normal.
    float PushPoint(const QEVector3& point, const QEVector3& delta, QEVector3* linear, QEVector3* angular,
                    const QEVector3& normal, float factor);
    // The tangential step of PushPoint for dir x amount. Returns amount x
    // factor.
    float ConstrainPoint(const QEVector3& point, const QEVector3& dir, float amount, QEVector3* linear,
                         QEVector3* angular, float factor);
    // Where a contact point must be at the end of the frame and how fast it
    // moves then: a point passing the surface stops on it (bouncing when it
    // strikes faster than 2 x gravity x dt, the speed gravity gives in two
    // frames), one inside it is lifted out.
    void UpdatePosVel(const CollisionPoint& cp, const QEVector3& pointVel, QEVector3* newPos, QEVector3* newVel);
    // The factor in 0..10 by which (linear, angular) best reproduces the
    // wanted normal movements of the points (least squares); 1 without any.
    float GetMotionMultiplier(const QEVector3* points, const QEVector3* normals, const float* wanted, int count,
                              const QEVector3& centre, const QEVector3& linear, const QEVector3& angular);
    // 1 / (1 - x + 0.48 x^2 - 0.235 x^3): close to e^x for small negative x.
    static float ApproxExp(float x);

    // The velocity of a point of the body at world position point.
    QEVector3 PointVelocity(const QEVector3& point) const;

    QuatRotation rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    QEVector3 pos = {};
    QEVector3 vel = {};
    QEVector3 angVel = {};
    QEVector3 force = {};
    QEVector3 torque = {};
    f32 invMass = 1.0f;
    f32 invInertia = 1.0f;
    f32 bounce = 0.5f;
    f32 staticFriction = 0.3f;
    f32 dynamicFriction = 10.0f;
    f32 gravity = 980.0f;

    // Most contact points plus constraints one Collide takes; more are left
    // out.
    enum { MAX_ENTRIES = 64 };

private:
    // The body motion (linear, angular) that moves point by d, scaled so
    // that its component along d is exactly d; factor as in PushPoint.
    void AccumulateMove(const QEVector3& point, const QEVector3& d, float factor, float scale, QEVector3* linear,
                        QEVector3* angular) const;
};
