// Rag dolls: a chain of up to 32 rigid bodies, one per chosen skeleton node,
// joined by ball joints with angle limits, that takes over an animated
// model's skeleton. The bodies fall, collide with the world through one
// ellipsoid query per step and take impulses; after every step their
// orientations go back into the animation's pose, so the model is drawn by
// its ordinary skinning.
//
// The data is the model's custom entry of type 9: one RagDollBoneData per
// animation node, in host order once the model is loaded.
//
// Steps of two rag dolls must not overlap (they share one scratch area).
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEQuat.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"
#include "platform/types.h"

class Model;

struct RagDollBoneData {
    QEVector4 minAngles; // joint limits, radians, as a rotation vector in the joint frame
    QEVector4 maxAngles;
    Matrix shapeMatrix; // ellipsoid frame; translation from the node's rest origin
    QEVector4 radii;    // all zero: no ellipsoid
    f32 centreOffset[3];
    f32 size;
    Matrix jointMatrix; // only its rotation is used
};
static_assert(sizeof(RagDollBoneData) == 192, "rag-doll record");

// out = a * b.
void QMultiply(QuatRotation& out, const QuatRotation& a, const QuatRotation& b);
// conj(a) * b.
QuatRotation AngleBetween(QuatRotation& a, QuatRotation& b);
// b * conj(a).
QuatRotation InverseAngleBetween(QuatRotation& a, QuatRotation& b);
// v rotated by q: for a unit q, v . SetRotationQ(q) (3x3).
QEVector3 ApplyQuatRotation(const QEVector3& v, const QuatRotation& q);
// enabled[node] when given, else whether the node has limits.
bool BoneEnabled(int node, bool* enabled, RagDollBoneData* data);
// rot = rot * (the turn as a quaternion) when the turn exceeds 1e-6, the 3x3
// part of matrix rebuilt from rot; pos += move and becomes the translation.
void TransformMatrix(QuatRotation* rot, Matrix* matrix, const QEVector3& move, const QEVector3& turn, QEVector3* pos);
// About e^(x / y) for x / y <= 0, never negative.
f32 ApproxExp(f32 x, f32 y);
// The rotation vector of a unit quaternion, by a rational approximation.
QEVector3 RagDoll_RotationVector(const QuatRotation& q);

class QECharacterDynamics {
public:
    enum { MAX_BODIES = 32 };

    struct RigidBody {
        QEVector3 vel;
        QEVector3 angVel;
        QEVector3 minAngles;
        QEVector3 maxAngles;
        QEVector3 pos; // model rest space after Rebuild, world once placed
        QuatRotation rot;
        QEVector3 nodeOffset; // the node from the centre, body frame
        QEVector3 radii;
        Matrix shapeMatrix; // ellipsoid frame from the centre
        f32 invMass;
        f32 invInertia; // the solver's inverse inertia is invMass * invInertia
        s32 node;
        s32 parent; // -1 for the root
        QEVector3 jointAnchor;
        QuatRotation jointFrame;
        QuatRotation limitCentreInv;
        QEVector3 pendingVel;
        QEVector3 pendingAngVel;
        f32 radius;
        f32 tone;

        void Init();
    };

    // Scratch of one step, one record per body.
    struct TempData {
        Matrix matrix;
        QEVector3 shift;
        QEVector3 angShift;
        QuatRotation animRot;
        QEVector3 contactNormal; // fourth word: plane distance
        QEVector3 contactPoint;  // body frame
        f32 dampingFraction;
        s32 bContact;
    };
    static TempData tempData[MAX_BODIES];

    static f32 jointHardness;
    static f32 hardnessMultiplier;
    static f32 groundDynamicFriction;
    static f32 terminalVelocity;
    static f32 rotAirResistance;
    static f32 groundStaticFriction;
    // Test switch: add gravity and drag after the dt / n scaling of the
    // pending changes, as first written, which diverges; default false.
    static bool bLiteralForceOrder;
    // World queries made by the sweeps (one a step at most), for tests and
    // benchmarks.
    static int queryCount;

    void Init();
    // Binds the model and builds the bodies; false (no bodies) with a message
    // when Rebuild refuses the data.
    bool Load(Model* model);
    // False with a message, and no bodies, for a model without rag-doll data
    // or with no enabled node, a record count other than the node count,
    // more than 32 bodies, or an enabled node outside the root's subtree.
    bool Rebuild(bool* enabled);
    void SetToCurrentPosition();
    // One step of gUpdateTimeDelta; nothing without bodies or for dt <= 0.
    void Update();
    void Draw();
    // Spreads an impulse over the bodies by nearness to point, within about
    // radius; it acts in the next step.
    void ApplyImpulse(const QEVector3& point, const QEVector3& impulse, f32 radius);
    // A cube in model space around the bodies; zero without bodies.
    BoundingVolume GetCurrentVolume();
    // Root-mean-square body speed; 0 without bodies.
    f32 GetAverageSpeed();
    void Deinit();

    // The stages, public for tests.
    void BuildMasses();
    void SetBodyToCurrentAnimation(int i);
    void BuildMatrices();
    void BuildStuff();
    void BuildAnimationFrame();
    void AddIKImpulse(int body, const QEVector3& point, const QEVector3& impulse);
    void PushBody(int body, const QEVector3& point, const QEVector3& push);
    void PushBodyVel(int body, const QEVector3& offset, const QEVector3& dv);
    QEVector3 GetPointVel(int body, const QEVector3& point);
    QEVector3 GetPointVel2(int body, const QEVector3& offset);
    void ApplyGlobalForces();
    void UpdateMatricesFromVelocities();
    void UpdateMatricesFromShifts();
    void CalculateMuscleForces();
    void InitialCollisionSweep();
    void ApplyConnections();
    void ApplyJointConstraints();
    void ApplyJointConstraintsFast();
    void ApplyCollisions();
    void ApplyCollisionsNew();

    Model* pModel;
    f32 gravity;
    f32 muscleDamping;
    bool bFastSolver;
    bool bCollide;
    bool bRootFollowsAnimation;
    s32 numIterations;
    RigidBody* pBodies;
    s32 numActiveBodies;
    s32 numBodies;
    s32 normaliseIndex;
    f32 muscleStrength;
    f32 groundFrictionFactor;
};
