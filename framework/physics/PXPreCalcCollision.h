// Floor collision sampled once: the floor under a box-shaped region is
// looked up on a regular grid when the level resolves (or as soon as its
// floor is loaded), and afterwards height, normal, colour and material at
// any point of the box come from the four nearest samples, without a
// collision query. Fields of small creatures and groups of emplacements
// moving over one area use it. The box also learns once whether one of its
// bottom corners lies in water.
//
// The owner keeps the box's two matrices and its size alive and current;
// the samples are not taken again when the box moves. Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

struct QEIniLine;
struct QEMessage;

// What a prop type samples, from its ini section.
class PXPreCalcCollisionDescriptor {
public:
    virtual ~PXPreCalcCollisionDescriptor() {}
    // Colour only, mode ground, spacing 150.
    virtual void Init();
    // "bSampleGround", "bSampleGroundNormal", "bSampleGroundColour",
    // "bSampleGroundMaterialID", "bSamplingIgnoreStaticCollision",
    // "bSamplingIgnoreDynamicCollision" and "samplingIgnoreMaterials"
    // (material names); true when the line was one of them.
    virtual bool LoadLine(QEIniLine* line);

    bool sampleGround;
    bool sampleNormal;
    bool sampleColour;
    bool sampleMaterial;
    // Read and kept, but the sampling rays always use `mode`: the two keys
    // have never changed what is sampled.
    bool ignoreStatic;
    bool ignoreDynamic;
    int ignoreMaterials; // ignore mask of the sampling rays
    QECollisionMode mode;
    float gridLength; // default sample spacing
};

// The answer of a lookup; values not asked for (or not sampled) keep their
// defaults.
struct PXPreCalcResult {
    QEVector3 normal;  // (0, 1, 0)
    QEVector4 colour;  // (1, 1, 1, 1)
    float height;      // the y of the box's position
    u32 material;      // 0
};

enum {
    PXPRECALC_HEIGHT = 1,
    PXPRECALC_COLOUR = 2,
    PXPRECALC_NORMAL = 4,
    PXPRECALC_MATERIAL = 8,
};

class PXPreCalcCollision {
public:
    virtual ~PXPreCalcCollision() {}

    // Binds the descriptor: no arrays, not sampled, its spacing, no water.
    void Init(PXPreCalcCollisionDescriptor* desc);
    // Frees the arrays.
    virtual void Deinit();
    // The placement key "gridLength".
    virtual bool LoadLine(QEIniLine* line);
    // boxToWorld maps the unit box (-0.5 .. 0.5 on each axis) onto the
    // sampled box, worldToBox is its inverse and size the box's size. Sizes
    // the grid and allocates, zeroed, the arrays the descriptor asks for.
    virtual void LoadDone(Matrix* boxToWorld, Matrix* worldToBox, QEVector3* size);
    // Samples now when there is anything to sample (else the grid counts as
    // sampled), then tests the box's bottom corners for water.
    virtual void Resolve();
    // Samples when that has not happened yet (the floor may load later).
    virtual void Update();
    virtual void Message(QEMessage* message) {}
    virtual void DrawDebug() {}
    // Interpolated values at a point (bits PXPRECALC_*): false before the
    // samples exist, with result at its defaults. A point outside the box
    // takes the values at the nearest border; a point with a NaN
    // coordinate answers true with the defaults.
    virtual bool GetGroundDetails(const QEVector3& pos, int what, PXPreCalcResult* result);
    // The one value, whatever GetGroundDetails answered (the defaults before
    // sampling); the flags are not used.
    virtual float GetFloor(const QEVector3& pos, bool bUnused);
    virtual QEVector3 GetFloorNormal(const QEVector3& pos, bool bUnused);
    virtual QEVector4 GetFloorColour(const QEVector3& pos, bool bUnused, bool bUnused2);
    virtual u32 GetFloorMaterialID(const QEVector3& pos, bool bUnused);

    // The point lies in the box, faces included.
    bool IsWithin(const QEVector3& pos) const;
    QEVector3 GetBoxPos() const { return *boxToWorld->Translation3(); }
    PXPreCalcCollisionDescriptor* GetDescriptor() const { return desc; }
    // Takes the samples unless they exist; false (nothing marked) while
    // there is no floor under the box's position.
    bool Calculate();

    Matrix* boxToWorld;
    Matrix* worldToBox;
    QEVector3* size;
    float gridLength;
    int samplesX;
    int samplesZ;
    bool calculated;
    float* heights;
    QEVector4* colours;
    u32* materials;
    QEVector3* normals;
    PXPreCalcCollisionDescriptor* desc;
    float waterHeight;
    bool inWater;
};
