// Grass grown at draw time. Every face of a model whose material says
// "effect grass <type>" receives copies ("blobs") of the sub-objects of the
// type's small model, placed at fixed pseudo-random points of its triangles,
// rotated, scaled, tinted by the ground's vertex colours, swayed, bent away
// from up to four push-away spheres and lifted by the shock wave.
//
// The types are the sections of the compiled "grass_types.ini": their list,
// overlays and seeds are read once at start-up, their settings at each level
// chunk's initialisation into a data record of that chunk. Only the head of
// a type's record list is updated and drawn; when the head's chunk goes,
// the next record takes over with the settings copied into it (its sway
// scales and per-sub-object settings are not copied, so it does not sway).
//
// A model template's grass strips are extracted once, when its first
// instance is created, and freed with the template.
//
// Data limits: a model's grass must lie on unweighted sub-objects (others
// are skipped with a message); blob colours above about 2.0 wrap; an up
// vector along x collapses the copies.
//
// Main thread only.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "platform/types.h"

enum {
    QEGRASS_NAME_LENGTH = 32,
    QEGRASS_INSTANCES = 64, // instance table entries; also the blob batch
    QEGRASS_TABLE = 16,     // rotation, colour and sway entries
    QEGRASS_SUBOBJECTS = 8, // sub-objects with settings of their own
    QEGRASS_PUSH_SPHERES = 4,
    QEGRASS_NO_COLOUR = -1, // a per-sub-object colour that is not set (all bits)
};

class QEGrassType {
public:
    struct Instance {
        f32 a, b, c;   // barycentric weights, summing to 1
        u32 subObject; // sub-object index of the type's model in the top byte
    };
    struct Rotation {
        f32 sinA, minusCosA, cosA, scale;
    };

    // Settings of one level chunk's use of the type; zero when created.
    struct Data {
        char name[QEGRASS_NAME_LENGTH];
        s32 chunk;
        bool bEnabled;
        bool bDrawSetUp; // set by the first sub-object drawn in a QEGrass_Draw
        s32 density;     // clumps per face at full detail
        s32 clumpSize;   // instances per clump
        f32 highDetailRadius;
        f32 maxVisibleRadius;
        f32 movement;
        f32 animSpeed; // radians per second
        f32 animSpeedRange;
        QEVector4 upVector; // unit direction, w: blend weight against the face normal
        f32 pushAwayScale;
        f32 visibilityScale;
        bool bNormalFacing;
        f32 minScale, maxScale;
        s32 minRotation, maxRotation; // degrees
        QEVector4 minColour, maxColour;
        bool bInitialised;
        Model* pModel;
        Instance instances[QEGRASS_INSTANCES];
        Rotation rotations[QEGRASS_TABLE];
        QEVector4 colours[QEGRASS_TABLE]; // w 1: given in the file
        f32 swayPhases[QEGRASS_TABLE];
        f32 swayOffsets[QEGRASS_TABLE];
        f32 swayScales[QEGRASS_TABLE];
        s32 distribution[QEGRASS_TABLE];
        u32 minColourSub[QEGRASS_SUBOBJECTS]; // r | g << 8 | b << 16, 128 = 1.0
        u32 maxColourSub[QEGRASS_SUBOBJECTS];
        f32 movementSub[QEGRASS_SUBOBJECTS];
        bool bHasSubObjectSettings;
        f32 highDetailRadiusSquared;
        f32 fadeFactor; // 1 / (maxVisibleRadius - highDetailRadius)^2
        Data* pNext;
    };

    // True when t is reached by following the overlay links from this
    // type's overlay on (a type is not in its own chain; a loop ends).
    bool IsInOverlayChain(QEGrassType* t);

    char name[QEGRASS_NAME_LENGTH];
    QEGrassType* pOverlay;
    s32 seed;
    bool bIsOverlay;
    Data* pData; // the head is the record drawn
};

extern QEGrassType* gpGrassTypes;
extern int gnGrassTypes;
extern bool QEGrass_bEnable;
extern PtrList<Model> grassModelsList;
extern QEVector4 QEGrass_pushAwaySpheres[QEGRASS_PUSH_SPHERES]; // centre, radius w (0: off)
extern QEVector4 QEGrass_windDirection;                           // direction, strength w
extern QEVector3 QEGrass_cameraPos;

// ---------------------------------------------------------------------------
// A model template's grass strips.

struct GrassStrip {
    BoundingVolume bounds; // model space; radius half the box diagonal
    u16 vertexCount;       // triangles + 2
    u16 odd;               // the explorer's winding at the first triangle
    f32 longestEdge;       // between consecutive vertices
    unsigned long long handle;
};

struct GrassSubObject {
    u16 index; // mesh sub-object of the model
    u16 count;
    u32 size; // bytes of strip data, a multiple of 16
    GrassStrip* pStrips;
};

struct GrassUsedType {
    u16 type;
    u16 count;
    GrassSubObject* pSubObjects; // followed by their strips, one block
};

struct GrassModelData {
    u32 refCount; // models added; never lowered
    u32 count;
    GrassUsedType* Used() { return reinterpret_cast<GrassUsedType*>(this + 1); }
};

// ---------------------------------------------------------------------------

// At start-up after the file system: the types of "grass_types.ini" (none,
// and drawing off, without it) and the grass model list (capacity
// gQEDefaults.maxGrassModels).
void QEGrass_InitModule();
// Frees the types, their records and the list (tests restart the module).
void QEGrass_DeinitModule();

// The working chunk's records: read (or copied from the head) at its
// initialisation, released at its end. Deinit may run more than once.
void QEGrass_LevelInit();
void QEGrass_LevelDeinit();

// Model::Create calls this for every instance with a grass material: the
// template's strips are built on the first, and the first instance of a
// template makes the working chunk's records of its types.
void QEGrass_AddModel(Model* model);
void QEGrass_RemoveModel(Model* model);
// Frees a template's strips (its purge).
void QEGrass_DestroyGrassData(ModelTemplate* t);

// Advances the sway phases by the frame's time step.
void QEGrass_Update();
// Returns the previous value.
bool QEGrass_Enable(bool bOn);
// Index 0 to 3; others are ignored. Radius in w; 0 switches it off.
void QEGrass_SetPushAwaySphere(const QEVector3& sphere, int index);
// Case-insensitive; -1 when no type has the name.
int QEGrass_GetGrassTypeId(const char* name);
void QEGrass_DrawStats();
void UpdateDebugMenus();

// Copies the settings and tables (not the name, chunk, set-up flag,
// initialised flag, model, link, sway scales or per-sub-object settings).
void CopyTypeData(QEGrassType::Data* dst, const QEGrassType::Data* src);
// The random tables of the working chunk's head records (every head with
// the working chunk -1), from each type's seed.
void QEGrass_ProcessTypes();

// Builds the template's strips through the explorer (nothing without a
// grass material of a known type).
void QEGrass_ProcessGrassStripData(Model* model);
// Model::Draw calls this after the model's meshes.
void QEGrass_Draw(Model* model);
void QEGrass_InitDraw();

// Draws the pending blobs with the type's model and empties the batch.
void QEGrass_FlushSubObject(QEGrassType* t);
// When set, sees every batch just before it is drawn (tests, benchmarks).
extern void (*QEGrass_pBatchTap)(QEGrassType* type, const Model::Blob* blobs, int count);
