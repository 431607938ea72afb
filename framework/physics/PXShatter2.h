// The second generation of model shatter: an object inside a prop, with
// settings the prop sets (usually from its own keys "upVel", "power",
// "bounce", "gravity", "life", "airResistance", "spinRate"), that borrows
// one of ten fragment pools (PXShatter2::InitModule, "Shatter Pool") only
// while it shatters. The owner updates and draws it. Fragments move in
// world space; only the first 50 "f_" sub-objects of a model take part.
//
// States: 0 intact, 1 shattering (a pool held), 2 finished (the pool given
// back); Reset makes it intact again. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;

enum {
    PXSHATTER2_POOLS = 10,
    PXSHATTER2_MAX_FRAGMENTS = 50,
};

struct PXShatterPool {
    struct Fragment {
        Matrix matrix;       // the sub-object's local matrix
        QEVector3 position;  // world space
        QEVector3 velocity;  // world space, per second
        Matrix spinMatrix;   // turned by every frame
        QEVector3 planeNormal;
        QEVector3 planePoint; // world space
        QEVector3 originOffset; // the sub-object's origin, model space
        int subObject;
    };

    // Up to 50 of the model's fragments (the list of PXShatter2): identity
    // matrices, world positions from the model's matrix, at rest.
    void Init(Model* model, const unsigned short* fragments);

    Fragment fragments[PXSHATTER2_MAX_FRAGMENTS];
    Matrix inverseModel; // the inverse of the model's matrix at the start
    int count;
    int cursor; // the fragment whose ground is looked up next
    float time;
};

class PXShatter2 {
public:
    // The ten pools; once at game start-up (DeinitModule frees them).
    static void InitModule();
    static void DeinitModule();
    static int GetFreePoolCount();

    // Defaults: gravity 2000, bounce 0.35, no air resistance, life 3, spin
    // 4, power 1250, no base velocity, alpha 1, time scale 1, near distance
    // 400, ground planes on; intact, nothing bound.
    void Init();
    // Gives back a held pool and frees the fragment list; the three visible
    // lists are cleared (the owner's).
    void Deinit();
    // Binds the model, lists its "f_" sub-objects, turns on the
    // animation's custom node matrices for an animated model, and shows
    // pIntactVisible.
    void LoadDone(Model* model);
    // Breaks the model: a pool borrowed (none free: finished at once),
    // every fragment shown and sent off, sound (0: none) played at position
    // (or at the model when null), then state 1 with pShatterVisible shown.
    void Shatter(int sound, QEVector3* position);
    // One frame while shattering (nothing on a frame of no time).
    void Update();
    void Draw();
    // Finish, then intact with pIntactVisible shown.
    void Reset();
    // State 2, pFinishedVisible shown, the pool given back.
    void Finish();
    // Exactly the listed sub-objects shown (count, then indices); null
    // hides them all.
    void SetVisible(unsigned short* list);
    void EnableSubObjectMatrices(bool bEnable);
    void SetInitialGroundPlane();
    void SetHitPlane(int i);
    float GetRadius(int i);
    // World position of fragment i (the origin without a pool).
    QEVector3 GetFragmentPosition(int i);
    int GetFragmentCount() const { return pFragments ? pFragments[0] : 0; }

    float gravity;
    float bounce;
    float airResistance;
    float life;
    float spinRate;
    float power;
    QEVector3 baseVelocity;
    int ignoreFlags;
    float alpha;
    float timeScale;
    float nearDistance; // a camera nearer than this to the model's centre flags it near
    u8 bUpdateHitPlanes;
    int state;
    unsigned short* pFragments; // count, the fragment sub-objects, then 0xFFFF
    Model* pModel;
    PXShatterPool* pPool;
    unsigned short* pIntactVisible;
    unsigned short* pShatterVisible;
    unsigned short* pFinishedVisible;
};
