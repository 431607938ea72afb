// Cloth and wobble bones: the module entry points that start-up and the
// frame loop call, and what models need of them.
//
// Only the least that models ask exists: cloth objects are built from the
// model's cloth records with their particles, rest positions, material
// slots and collision primitives, and follow the model's pose; they are not
// simulated and draw nothing. Wobble bones are in QEDynamicBones.h.
//
// Main thread only.
#pragma once

#include "engine/collision/QEDynamicBones.h"
#include "engine/core/QEVector.h"
#include "platform/types.h"

class Material;
class Model;
struct ModelClothData;

void SoftBody_Init();

class QEClothManager {
public:
    enum { MAX_MODELS = 128 };

    void Init();
    // Simulates the cloth of every registered model.
    void Update();
    // False (nothing added) when the list is full.
    bool AddModel(Model* model);
    // Moves the first entry into the model's place; nothing when not listed.
    void RemoveModel(Model* model);

    Model* models[MAX_MODELS];
    s32 modelCount;
};

struct QEClothParticle {
    QEVector3 position;
    QEVector3 previous;
};

// One slot of the global collision primitive table: the model's reference
// point carries one of the global capsules, planes or spheres.
struct QEClothGlobalPrim {
    Model* pModel;
    s32 refPoint;
    s32 prim;
    u8 bInUse;
};

class QECloth {
public:
    enum {
        MAX_GLOBAL_PRIMS = 80,
        MAX_GLOBAL_CAPSULES = 30,
        MAX_GLOBAL_PLANES = 10,
        MAX_GLOBAL_SPHERES = 30,
        FLAG_DISABLE_MASK = 0x0F, // the model's sub-object disable bits
    };

    // Moves the global cloth collision shapes to their models' reference
    // points; once a frame after the game update.
    static void UpdateGlobalCollisionPrims();
    // While set, models that are created get no cloth; a prop descriptor
    // sets it around its geometry creation.
    static void DisableClothCreate(bool bDisable) { clothCreateDisabled = bDisable; }
    static bool clothCreateDisabled;

    // -1 when all are taken.
    static int AllocateCapsule();
    static int AllocatePlane();
    static int AllocateSphere();
    static void ReleaseCapsule(int i);
    static void ReleasePlane(int i);
    static void ReleaseSphere(int i);
    static QEClothGlobalPrim globalCollisionPrim[MAX_GLOBAL_PRIMS];
    // The positions of the global primitives, placed every frame.
    static QEVector3 globalCapsules[MAX_GLOBAL_CAPSULES];
    static QEVector3 globalPlanes[MAX_GLOBAL_PLANES];
    static QEVector3 globalSpheres[MAX_GLOBAL_SPHERES];
    static u8 capsuleInUse[MAX_GLOBAL_CAPSULES];
    static u8 planeInUse[MAX_GLOBAL_PLANES];
    static u8 sphereInUse[MAX_GLOBAL_SPHERES];

    // Clears particles and primitives; default forces, friction, iterations.
    void Init();
    // Places the particles at the model's pose (bind pose of the rest
    // positions under the model's matrix).
    void Create();
    // Back at the model's current pose, previous = current.
    void Reset();
    // Frees particles, rest positions, slots and primitive arrays.
    void Deinit();
    const char* GetName() const;
    void CreateInternalCollisionCapsules(int count);
    void CreateInternalCollisionPlanes(int count);
    void CreateInternalCollisionSpheres(int count);
    // Places the cloth's own primitives at their reference points.
    void UpdateCollisionPrims();

    Model* pModel;
    ModelClothData* pRecord;
    QEClothParticle* pParticles; // one per cloth particle
    QEVector3* pRestPositions;   // one per rest position
    Material** ppSlotMaterials;  // one per material slot of the record
    const u8* pHulls;            // the model's hull records (not owned)
    s32 hullCount;
    s32* pCapsuleRefs;
    s32 capsuleCount;
    s32* pPlaneRefs;
    s32 planeCount;
    s32* pSphereRefs;
    s32 sphereCount;
    QEVector3* pCapsules; // positions of the own primitives
    QEVector3* pPlanes;
    QEVector3* pSpheres;
    QEVector3 gravity;
    f32 friction;
    s32 iterations;
    u8 bCreated;
    u8 flags; // low four bits: disabled (the model's cloth sub-object bits)
};

extern QEClothManager gClothManager;
