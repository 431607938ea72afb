// Cloth: mass points joined by distance constraints, pinned and skinned to
// a model's animated pose, moved by gravity, air drag against wind,
// collision with shapes made for cloth, and constraint relaxation; drawn as
// lit triangle strips. The records come from the model's data (custom types
// 2, 5 and 10); the model service builds one QECloth per record and the
// cloth manager steps every listed model once a frame.
//
// The collision shapes: each cloth's own spheres, planes and capsules at its
// model's reference points, the model's hulls, and global pools of shapes
// (placed at "r_p_g_" reference points of any model) and sweep spheres
// (moved by game code), which push every cloth.
//
// Main thread only; fixed pools, nothing allocated per step.
#pragma once

#include "engine/collision/QECollisionUtil.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Material;
class Model;
struct ClothData;
struct ClothCollisionHull;
struct ClothConstraint;

// Shape flags: bAllocated, bActive, bIncluded.
struct ClothShapeFlags {
    u8 bAllocated : 1;
    u8 bActive : 1;
    u8 bIncluded : 1;
};

struct ClothSphere {
    QEVector4 centreAndRadius;
    ClothShapeFlags flags;
    u16 group;
};

struct ClothPlane {
    QEVector4 normal; // w: the plane term d = -(normal . point)
    QEVector3 point;
    f32 size; // half-diagonal of the reference point's rectangle (debug view)
    ClothShapeFlags flags;
    u16 group;
};

struct ClothCapsule {
    QEVector3 a;
    QEVector3 b;
    QEVector3 direction; // unit
    QEVector3 axis;      // b - a
    f32 radius;
    f32 length;
    f32 endReach; // -radius / length; 0 for a capsule of length 0
    ClothShapeFlags flags;
    u16 group;
};

// A sphere that pushes cloth out of the whole path from its previous centre
// to its current one.
class SoftSweepSphere {
public:
    // Centre and radius from the vector (x, y, z, radius), or all zero with
    // null; no path yet. Sets bActive.
    void Init(QEVector4* centreAndRadius);
    void UpdatePos(const QEVector3& centre);
    void GetBoundingBox(QECollisionAABB* out) const;
    // False (out untouched) when the point is outside the swept shape; else
    // out is on its surface, moved along the line from the previous centre.
    bool TestPoint(const QEVector3& point, QEVector3* out) const;

    QEVector3 previous;
    QEVector3 current;
    QEVector3 direction;
    f32 radius;
    f32 length;
    ClothShapeFlags flags;
    u16 group;
};

struct ClothNode {
    QEVector3 pos;  // world
    QEVector3 prev; // world, at the previous step
    QEVector3 normal;
    f32 invMass;
};

enum {
    CLOTH_FORCE_ACCELERATION = 0,
    CLOTH_FORCE_AIR = 1, // an air velocity the drag pulls towards
};

struct ClothForce {
    QEVector3 value;
    s32 kind;
};

// One registration of a global shape at a model's reference point.
struct QEClothGlobalPrim {
    Model* model;
    s32 refPoint;
    s32 prim; // index into the pool of the reference point's kind
    u8 bUsed;
};

class QECloth {
public:
    enum {
        MAX_SWEEP_SPHERES = 10,
        MAX_GLOBAL_SPHERES = 30,
        MAX_GLOBAL_PLANES = 10,
        MAX_GLOBAL_CAPSULES = 30,
        MAX_GLOBAL_PRIMS = 80,
        MAX_FORCES = 4,
        MAX_HULL_PLANES = 100,
        SUBOBJECT_DISABLE_MASK = 0x0F,
    };

    // ---- global shapes
    // The first free record (allocated and active), -1 when the pool is full.
    static int AllocateSphere();
    static int AllocatePlane();
    static int AllocateCapsule();
    static int AllocateSweepSphere(); // group 0
    static void ReleaseSphere(int i);
    static void ReleasePlane(int i);
    static void ReleaseCapsule(int i);
    static void ReleaseSweepSphere(int i);
    static void SetCollisionSphere(int i, const QEVector4& centreAndRadius);
    static void SetCollisionPlane(int i, const QEVector3& point, const QEVector3& normal, float size);
    static void SetCollisionCapsule(int i, const QEVector3& a, const QEVector3& b, float radius);
    static void ResetCollisionSweepSphere(int i, QEVector4* centreAndRadius);
    static void MoveCollisionSweepSphere(int i, const QEVector3& centre);
    static void SetSweepSphereActive(int i, bool bActive);
    static void SweepSphereIgnoreGroup(int i, unsigned short group);
    // Places the registered global shapes at their reference points; once a
    // frame before any cloth steps.
    static void UpdateGlobalCollisionPrims();
    // Frees every pool record and registration.
    static void ResetPools();

    static SoftSweepSphere sweepSpheres[MAX_SWEEP_SPHERES];
    static ClothSphere spheres[MAX_GLOBAL_SPHERES];
    static ClothPlane planes[MAX_GLOBAL_PLANES];
    static ClothCapsule capsules[MAX_GLOBAL_CAPSULES];
    static QEClothGlobalPrim globalCollisionPrim[MAX_GLOBAL_PRIMS];
    static int includedSweepCount, includedSphereCount, includedPlaneCount, includedCapsuleCount;

    // While set, models that are created get no cloth.
    static void DisableClothCreate(bool bDisable) { clothCreateDisabled = bDisable ? 1 : 0; }
    static u8 clothCreateDisabled;

    // ---- one cloth object
    // Defaults: two force slots (gravity (0, -981, 0), no wind), friction 1,
    // 3 iterations. pModel and pData are set before.
    void Init();
    // Nodes at the bind pose under the model's matrix, normals cleared, lit.
    void Create();
    // Frees what the cloth owns (not the record or the hulls).
    void Deinit();
    // One step with this frame's node matrices (null without animation);
    // a time step of 0 or less does nothing.
    void UpdateInternal(Matrix* nodeMatrices);
    void Draw();
    // Onto the current animated pose, at rest.
    void Reset();
    // Reset, then steps at once; null matrices: computed here.
    void Settle(int steps, Matrix* nodeMatrices);
    // A rigid jump that keeps the motion. A jump without Teleport or Reset
    // stretches the constraints far beyond the first-order length they are
    // solved with, and constrained pairs collapse.
    void Teleport(const Matrix& m);
    void ApplyScale(const QEVector3& scale);
    void GetWorldPos(QEVector3& out, int vertex, Matrix* nodeMatrices);
    QEVector3 GetWorldBindPos(int node);
    void SetNode(int node, const QEVector3& pos, float invMass);
    // False (nothing changed) above MAX_FORCES.
    bool CreateForces(int count);
    // kind < 0: the slot's default kind (0 for slot 0, else 1).
    void SetForce(int slot, const QEVector3& value, int kind);
    void SetFriction(float f) { friction = f; }
    void SetIterations(int n) { iterations = n; }
    const char* GetName() const;

    // Own shapes; arrays allocated once at set-up.
    void CreateInternalCollisionPlanes(int count);
    void CreateInternalCollisionSpheres(int count);
    void CreateInternalCollisionCapsules(int count);
    void SetInternalCollisionPlane(int i, const QEVector3& point, const QEVector3& normal, float size);
    void SetInternalCollisionSphere(int i, const QEVector4& centreAndRadius);
    void SetInternalCollisionCapsule(int i, const QEVector3& a, const QEVector3& direction, float length,
                                     float radius);
    int GetCollisionPlaneCount() const { return planeCount; }
    int GetCollisionSphereCount() const { return sphereCount; }
    int GetCollisionCapsuleCount() const { return capsuleCount; }
    void UpdateCollisionPrims();
    // The group of the first own shape (capsules, spheres, then planes) at
    // the reference point; the gathering does not read it.
    void SoftBodyIgnoreGroup(int refPoint, unsigned short group);

    // ---- the parts of a step
    void IncludeCollision();
    void ApplyCollision();
    // Gathering, integration and response.
    void UpdatePosition();
    // Forces, drag and Verlet motion of the free nodes; the new box.
    void Integrate();
    void SatisfyConstraints();
    void SkinFollow(Matrix* nodeMatrices);
    void LightCloth();
    static void CollideHull(ClothNode* nodes, int count, const ClothCollisionHull& hull, const Matrix* localToWorld);

    int NodeCount() const;

    ClothNode* pNodes;
    ClothData* pData;
    Model* pModel;
    Material* pMaterial; // strip 0's, the one drawing uses
    QEVector3 boxMin, boxMax;
    ClothConstraint* pConstraints; // own copy: rest lengths follow the scale
    ClothForce forces[MAX_FORCES];
    s32 forceCount;
    u32 ignoreMask;
    ClothPlane* pPlanes;
    s32* pPlaneRefs;
    s32 planeCount;
    ClothSphere* pSpheres;
    s32* pSphereRefs;
    s32 sphereCount;
    ClothCapsule* pCapsules;
    s32* pCapsuleRefs;
    s32 capsuleCount;
    const ClothCollisionHull* pHulls;
    s32 hullCount;
    f32 friction;
    s32 iterations;
    s32 lit; // 1 lit, 0 unlit, -1 as the model says
    QEVector3 scale;
    u8 bCreated;
    u8 subObjectFlags; // low 4 bits: hidden
};

// Every model with cloth, stepped once a frame. A list of 128 slots framed
// by null words; the used slots run from the head to the closing null.
class QEClothManager {
public:
    enum { MAX_MODELS = 128 };

    void Init();
    // Model::UpdateCloth on each listed model.
    void Update();
    // False with a log line when the list is full.
    bool AddModel(Model* model);
    // The first used slot's model takes the removed one's slot; nothing when
    // not listed.
    void RemoveModel(Model* model);
    int GetModelCount() const;
    bool IsListed(const Model* model) const;

    Model* slots[MAX_MODELS + 2];
    Model** ppHead;
};

extern QEClothManager gClothManager;
