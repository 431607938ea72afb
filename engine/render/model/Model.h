// Models: drawable instances of mesh assets. A model's template comes from
// "<name>.mdl" (sub-objects, material names, reference points, node origins,
// custom data, the geometry table) and its geometry from "<name>.mdg"
// (chains of display-list chunks read in place by the graphics pipeline).
// A template is loaded once per name and resource scope and shared by
// reference count; each Model::Create makes an instance with its own
// placement, colour, animation, sub-object flags and cloth.
//
// Instances are not freed at once: Destroy starts a three-frame countdown
// and Purge (once a frame) frees them when it runs out, so geometry still
// in the graphics FIFO stays valid.
//
// The .mdl image is used in place: its records are swapped to host order
// once when loaded, and every offset it holds becomes a Ptr32 into the
// image, so the image lies in the arena. Run-time pointers that the file
// keeps 4-byte words for (the materials, the .mdg address, grass data) live
// in the template instead. The .mdg stays big-endian and is read through
// the accessors of MeshChunkGC.
//
// Main thread only.
#pragma once

#include "engine/core/Ptr32.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"
#include "platform/types.h"

class Animation;
class Material;
class Model;
class OmniLight;
class QECloth;

// ---------------------------------------------------------------------------
// The .mdl image in place (host order after loading).

struct ModelSubObjectData {
    BoundingVolume box; // model space; world space for models never moved
    QEVector4 origin;
    Ptr32<char> pName;
    Ptr32<u8> pUnused34;
    u16 bWeighted; // positions are 16-byte records blended between two nodes
    s16 node;      // -1 when not bound to a node
    u32 unused3C;
};
static_assert(sizeof(ModelSubObjectData) == 64, "sub-object record");

enum {
    MODEL_REFPOINT_HEAD_SIZE = 0x20,  // a position-only record without particle data
    MODEL_REFPOINT_PARTICLE_SIZE = 0x64, // an untyped particle point: orientation and particle size
    MODEL_REFPOINT_FULL_SIZE = 0x68,  // a typed point: orientation and two size values
    MODEL_REFPOINT_TYPE_CAPSULE = 3,  // read by the cloth system
    MODEL_REFPOINT_TYPE_PLANE = 4,
};

struct ModelRefPointData {
    f32 origin[3]; // model space, node space when bound to a node
    f32 radius;
    Ptr32<char> pName;
    s8 node;   // -1 none
    s8 second; // -1 none
    u8 type;   // 0 position only, else the record carries an orientation
    u8 unused17[5];
    s16 material; // particle reference points
    u16 unused1E;
    Matrix orientation; // present when type != 0 (3x3 part used)
    // Particle points: the particle size. Typed points (type != 0): the
    // first size value (a cloth capsule's length, sphere radius or plane
    // extent), with the second at 0x64.
    f32 particleSize;
    f32 secondSize; // typed points only: an untyped record ends before it
};
static_assert(sizeof(ModelRefPointData) == MODEL_REFPOINT_FULL_SIZE, "reference point record");

enum {
    MODEL_CUSTOM_CLOTH = 2,
    MODEL_CUSTOM_REFPOINT_COUNT = 3,
    MODEL_CUSTOM_CLOTH_REFPOINTS = 5,
    MODEL_CUSTOM_WOBBLE_BONES = 7,
    MODEL_CUSTOM_SHADOWS = 8,
    MODEL_CUSTOM_RAGDOLL = 9,
    MODEL_CUSTOM_HULLS = 10,

    MODEL_CLOTH_RECORD_SIZE = 88,
    MODEL_CLOTH_NAME_OFFSET = 0x30,
    MODEL_CLOTH_NAME_LENGTH = 32,
    MODEL_SHADOW_RECORD_SIZE = 8,
    MODEL_HULL_RECORD_SIZE = 48,
    CLOTH_MAX_HULL_PLANES = 100,
    MODEL_WOBBLE_RECORD_SIZE = 128, // in either byte order; the wobble-bone system swaps its copy
    MODEL_RAGDOLL_RECORD_SIZE = 192, // 48 floats, swapped to host order at load
};

struct ModelCustomDataEntry {
    u16 type;
    u16 unused2;
    Ptr32<u8> pData;
    s32 count;
    s32 word; // type-specific
};
static_assert(sizeof(ModelCustomDataEntry) == 16, "custom data entry");

// Cloth records (custom type 2), host order after loading; every offset is
// a Ptr32 into the image. The loader has checked every index against its
// table.
struct ClothNodeData {
    f32 bind[3]; // model space
    u32 unused0C;
    f32 invMass; // 0: pinned to the skinned pose
    f32 follow;  // in (0, 1): pulled towards the skinned pose each step
    u32 unused18[2];
};
static_assert(sizeof(ClothNodeData) == 32, "cloth node record");

struct ClothVertex {
    f32 colour[4];
    u32 unused10[4];
    s32 node;
    u32 unused24;
    f32 u, v;
    s32 bone1, bone2; // node matrix indices, -1 none
    f32 weight1, weight2;
};
static_assert(sizeof(ClothVertex) == 64, "cloth vertex record");

struct ClothConstraint {
    u32 a, b;
    f32 rest;
};
static_assert(sizeof(ClothConstraint) == 12, "cloth constraint record");

struct ClothStrip {
    u32 material;      // reserved: the cloth keeps its material itself
    u32 materialIndex; // into the template's materials
    s16 vertexCount;
    u16 unused0A;
    u32 first; // first entry of the strip index list
};
static_assert(sizeof(ClothStrip) == 16, "cloth strip record");

struct ClothData {
    u32 nodeCount;
    Ptr32<ClothNodeData> pNodes;
    u32 vertexCount;
    Ptr32<ClothVertex> pVertices;
    u32 constraintCount;
    Ptr32<ClothConstraint> pConstraints;
    u32 stripCount;
    Ptr32<ClothStrip> pStrips;
    u32 stripIndexCount;
    Ptr32<u32> pStripIndices; // vertex indices
    u32 triangleIndexCount;   // three per triangle
    Ptr32<u32> pTriangles;    // node indices
    char name[MODEL_CLOTH_NAME_LENGTH];
    u32 unused50;
    Ptr32<u8> pUnused54;
};
static_assert(sizeof(ClothData) == MODEL_CLOTH_RECORD_SIZE, "cloth record");

// A convex hull of the cloth (custom type 10); planes n.xyz and d in model
// space, inside where n . p + d < 0.
struct ClothCollisionHull {
    u32 unused00[8];
    s32 planeCount; // at most 100
    Ptr32<QEVector4> pPlanes;
    u32 unused28[2];
};
static_assert(sizeof(ClothCollisionHull) == MODEL_HULL_RECORD_SIZE, "cloth hull record");

// A shadow sub-object record (custom type 8).
struct ModelShadowData {
    Ptr32<char> pName;
    u32 mdgOffset; // shadow-volume data in the .mdg
};

struct ModelTemplateData {
    u32 unused00;
    s16 meshCount;
    s16 materialCount;
    s16 nodeCount;
    s16 refPointCount;
    s16 customCount;
    u8 unused0E[6];
    s32 exploreA;
    s32 exploreB;
    u16 unused1C;
    s16 exploreC;
    u32 unused20;
    u32 grassWord; // 0 in the file; the template keeps the grass data
    u8 unused28[8];
    BoundingVolume box;
    Ptr32<ModelSubObjectData> pSubObjects;
    Ptr32<Ptr32<char>> pMaterialNames;
    Ptr32<Ptr32<ModelRefPointData>> pRefPoints;
    Ptr32<QEVector4> pNodeOrigins;
    Ptr32<ModelCustomDataEntry> pCustomData;
    Ptr32<u8> pUnused64;
    Ptr32<u32> pGeometry; // materialCount x meshCount .mdg offsets, 0 none
    u32 mdgWord;          // 0 in the file; the template keeps the .mdg address
};
static_assert(sizeof(ModelTemplateData) == 0x70, "model header");

// ---------------------------------------------------------------------------
// The .mdg geometry, big-endian in place.

enum {
    MESHCHUNK_HEADER_SIZE = 0x20,
    MESH_STRIP_COMMAND = 0x98, // triangle strip, vertex format 0
    MESH_STRIP_HEADER_SIZE = 3,
    MESH_VERTEX_SIZE = 9,      // position index, normal (3 x s8), colour index, texture index
    MESH_POSITION_SIZE = 12,
    MESH_WEIGHTED_POSITION_SIZE = 16, // position, node 1, node 2, weight of node 1, unused
};

// One chunk of geometry; its fields are big-endian words at fixed offsets.
struct MeshChunkGC {
    u8 bytes[MESHCHUNK_HEADER_SIZE];

    u16 GetStripCount() const;
    u32 GetNextOffset() const; // .mdg offset of the next chunk, 0 ends the chain
    u32 GetDisplayListSize() const;
    u32 GetColourArraySize() const;
    u32 GetPositionArraySize() const;
    u8* GetDisplayList() { return bytes + MESHCHUNK_HEADER_SIZE; }
    u8* GetColours() { return GetDisplayList() + GetDisplayListSize(); }
    u8* GetPositions() { return GetColours() + GetColourArraySize(); }
    u8* GetTexCoords() { return GetPositions() + GetPositionArraySize(); }
};

// ---------------------------------------------------------------------------

enum SubObjectType {
    SUBOBJECT_MESH = 0,
    SUBOBJECT_SHADOW = 1,
    SUBOBJECT_CLOTH = 2,
};

// Sub-object flag byte: bits 0 to 3 are callers' disable bits (bit 0 plain
// visibility, bit 2 breakable pieces); drawing also skips bit 6.
enum : u8 {
    SUBOBJECT_FLAG_HIDDEN = 0x01,
    SUBOBJECT_FLAG_BROKEN = 0x04,
    SUBOBJECT_FLAG_DISABLE_MASK = 0x0F,
    SUBOBJECT_FLAG_NO_DRAW = 0x40,
    SUBOBJECT_FLAG_DRAW_SKIP = SUBOBJECT_FLAG_DISABLE_MASK | SUBOBJECT_FLAG_NO_DRAW,
};

// Model::flags.
enum : u8 {
    MODEL_FLAG_UNTOUCHED = 0x02, // placement as authored: sub-object boxes are world boxes
    // The sub-objects' custom local matrices (SetSubObjectLocalMatrix) are
    // drawn while this is set; the shatters and the rag doll set it.
    MODEL_FLAG_CUSTOM_MATRICES = 0x04,
    // The model is near the camera (its owner's scissor distance, or the
    // shatter's near distance). This hardware clips every model the same
    // way, so the draw makes nothing of it; owners set it every draw.
    MODEL_FLAG_NEAR = 0x10,
    MODEL_FLAG_OWNS_ANIMATION = 0x20,
    MODEL_FLAG_COUNTDOWN_SHIFT = 6,
    MODEL_FLAG_COUNTDOWN_MASK = 0xC0,
};

enum {
    MODEL_NAME_LENGTH = 32,
    // Passes drawn per material slot: the material and its overlays, which
    // end at null or at a material that names itself; a longer chain (a
    // loop of overlays) is cut here.
    MODEL_MAX_MATERIAL_PASSES = 8,
};

class ModelTemplate {
public:
    char name[MODEL_NAME_LENGTH];
    s32 chunkId;
    s32 refCount;
    s32 fileSize;
    ModelTemplateData* pData;
    s32 particleRefPointCount; // names "b_" in either case, consecutive from the first
    Ptr32<ModelRefPointData>* pFirstParticleRefPoint;
    ModelTemplate* pNext;
    ModelTemplate* pPrev;
    ModelCustomDataEntry* pShadowEntry;
    // Run-time side of the image's 4-byte words.
    Material** ppMaterials; // one per material slot
    u8* pGeometry;          // the .mdg image, null while gutted
    s32 geometrySize;
    void* pGrassData; // owned by the grass module

    ModelCustomDataEntry* FindCustomData(int type) const;
    // The first chunk of slot material x sub-object, or null.
    MeshChunkGC* GetChunk(int material, int subObject) const;
    MeshChunkGC* GetChunkAt(u32 mdgOffset) const;
};

extern ModelTemplate* Model_pTemplates;
extern Model* Model_pInstances;

// The instance's cloth holder: its cloth objects and the model-space box of
// the model together with them.
class ModelCloth {
public:
    // Steps every cloth object and recomputes the box.
    void Update();
    // Draws with the current QEMaterial_MixedColor; cloth that was out of
    // view (not drawn last frame) is first put back on the pose.
    void Draw();

    s32 lastDrawnFrame;
    s32 clothCount;
    QECloth* pCloths;
    BoundingVolume bounds;
    u8 bManualUpdate;
    u8 bUpdateEnabled;
    Model* pModel; // the owner
};

// The state of one walk over a model's geometry, face by face.
class ModelExplorer {
public:
    struct Vertex {
        f32 position[4]; // the fourth word is not written
        f32 normal[4];   // the signed bytes / 64; the fourth word is not written
        f32 colour[4];   // bytes / 255
        f32 uv[2];       // s16 / 4096
        s32 node[2];
        f32 weight[2];
    };
    static_assert(sizeof(Vertex) == 72, "explorer vertex");

    Material* pMaterial;
    s32 subObject; // -1 between material slots
    s32 faceCounter;
    s32 faceCount;
    u32 winding; // toggled with every face
    Vertex vertices[3];
    Model* pModel;
    u8* pStrip; // the current strip's first vertex
    MeshChunkGC* pChunk;
    s32 vertexCounter;
    s32 stripCounter;
    s32 materialSlot;
    u8* pStripEnd;        // past the current strip's last vertex
    u8 bGeneralAllocator; // freed to the general allocator, else a temporary block
};

// Internal steps of the walk.
class ModelExplorer_GC : public ModelExplorer {
public:
    void PrimeChunk();
    // False for a strip without a whole face (it is stepped over).
    bool PrimeStrip();
    void BuildVertex(int slot);
    // From the current strip on: the first strip with a face, in this chunk
    // or the rest of its chain; false at the chain's end.
    bool SettleInChain();
};

class Model {
public:
    // One copy of a mesh in a batch.
    struct Blob {
        Matrix localToWorld;
        f32 colour[4]; // 1.0 full
        u32 geometryIndex; // material x sub-object count + sub-object
    };

    // Finds or loads the template and makes an instance; with an animation
    // name also creates (and owns) the animation. Null when the .mdl is
    // missing or refused (see GetLoadError).
    static Model* Create(const char* name, const char* animName = nullptr, int animArg = 0);
    // Starts the countdown and releases what the instance owns; the caller
    // must not use the instance afterwards.
    void Destroy();
    // Once a frame and when a level chunk is released.
    static void Purge();
    // Why the last refused .mdl was refused ("" when none was).
    static const char* GetLoadError();

    void ReloadGuts();
    void UnloadGuts();
    bool IsGutted() const;

    void SetPosition(const QEVector3& position);
    void SetRotation(const QEVector3& pitchYawRoll);
    void SetLocalToWorldDirty();
    Matrix* GetLocalToWorld() { return &localToWorld; }

    // Not owned; the model's node origins become the animation's rest origins.
    void SetAnimation(Animation* animation);
    Animation* GetAnimation() const { return pAnimation; }
    // Game code uses 3; -1 none.
    void SetRenderTypeOverride(int type) { renderTypeOverride = type; }
    void SetInverseScaleValue(int, float) {}
    void SetToonOutline(bool bOn) { bToonOutline = bOn ? 1 : 0; }
    // Sets or clears bits of flags (MODEL_FLAG_CUSTOM_MATRICES,
    // MODEL_FLAG_NEAR).
    void SetFlag(u8 bits, bool bOn) { flags = bOn ? (u8)(flags | bits) : (u8)(flags & ~bits); }
    bool HasFlag(u8 bits) const { return (flags & bits) != 0; }
    void SetColour(f32 r, f32 g, f32 b, f32 a);

    const char* GetName() const;
    int GetNmbrOfSubObjects(SubObjectType type) const;
    bool SubObjectExists(SubObjectType type, const char* name, int* index) const;
    // -1 when the name does not exist.
    int GetSubObjectIndex(SubObjectType type, const char* name) const;
    int GetSubObjectIndex(const char* name) const { return GetSubObjectIndex(SUBOBJECT_MESH, name); }
    const char* GetSubObjectName(SubObjectType type, int i) const;
    bool IsSubObjectEnabled(SubObjectType type, int i) const;
    void EnableSubObject(SubObjectType type, int i, bool bEnable, u8 mask);
    void EnableOnlySubObject(SubObjectType type, int i, bool bEnable, u8 mask);
    bool IsSubObjectPrefixed(SubObjectType type, int i, char c) const;
    u8* GetSubObjectFlags() { return pSubObjectFlags; }

    QEVector3 GetSubObjectOrigin(SubObjectType type, int i) const;
    QEVector3 GetSubObjectOrigin(int i) const { return GetSubObjectOrigin(SUBOBJECT_MESH, i); }
    // i < 0: the cloth box when the instance has cloth, else the template box.
    BoundingVolume* GetBoundingVolume(SubObjectType type, int i);
    BoundingVolume* GetBoundingVolume(int i) { return GetBoundingVolume(SUBOBJECT_MESH, i); }
    int GetSubObjectBoneIndex(int i) const;
    void GetSubObjectLocalToWorldMatrix(SubObjectType type, int i, Matrix* out);
    // The caller keeps the matrix alive; null removes it.
    void SetSubObjectLocalMatrix(int i, Matrix* m);

    int GetNmbrOfMaterials() const;
    Material* GetTemplateMaterial(int slot) const;
    int GetNmbrOfSubObjectMaterials(SubObjectType type, int subObject) const;
    Material* GetSubObjectMaterial(SubObjectType type, int subObject, int n) const;
    Material* GetSubObjectMaterial(int subObject, int n) const {
        return GetSubObjectMaterial(SUBOBJECT_MESH, subObject, n);
    }
    int GetNmbrOfNodes() const;

    int GetNmbrOfRefPoints(bool bAll) const;
    bool RefPointExists(const char* name, int* index) const;
    // -1 when the name does not exist.
    int GetRefPointIndex(const char* name) const;
    const char* GetRefPointName(int i) const;
    int GetRefPointType(int i) const;
    f32 GetRefPointRadius(int i) const;
    ModelRefPointData* GetRefPointData(int i) const;
    QEVector3 GetRefPointOrigin(int i) const;
    QEVector3 GetRefPointWorldPosition(int i);
    bool GetRefPointMatrix(int i, Matrix* out);
    bool GetRefPointWorldMatrix(int i, Matrix* out);
    QEVector3 GetNodeWorldPosition(int node);

    // The centre of the whole-model box in model space.
    QEVector3 GetCentre();
    // The same centre in the world: taken through the local-to-world matrix
    // (for a model that is not turned or scaled, its position plus the
    // box's centre).
    QEVector3 GetWorldCentre();
    bool HasGrassEffect() const;

    int GetNmbrOfClothObjects() const;
    QECloth* GetClothObject(int i) const;
    void InitialiseCloth();
    void UpdateCloth();
    void SetClothManualUpdate(bool bManual);
    void EnableClothUpdate(bool bEnable);

    // Drawing. A sub-object list is element 0 = entry count, then entries
    // whose low 15 bits are mesh sub-object indices; null means all.
    void Draw(unsigned short* list = nullptr);
    void DrawModelParticles(Matrix* nodeMatrices);
    void DrawCartoonBlack(Matrix* nodeMatrices, unsigned short* list);
    void Blob_Preprocess() {}
    void Blob_Begin();
    // A geometry index of -1: each blob names its own. Only the first chunk
    // of a chain is drawn; blobs use unweighted geometry.
    void Blob_Draw(int count, Blob* blobs, int geometryIndex);

    // Exploring geometry face by face (a gutted model gives null).
    ModelExplorer* Explore(int* a, int* b, int* c);
    bool ExploreRestart(ModelExplorer* e);
    bool ExploreNextFace(ModelExplorer* e);
    bool ExploreNextSubObject(ModelExplorer* e);
    bool ExploreNextMaterial(ModelExplorer* e);
    // Upper 32 bits: the chunk's offset in the .mdg; lower 32: the strip's
    // first vertex's offset from that chunk.
    unsigned long long ExploreGetStripHandle(ModelExplorer* e);
    // Skip bits: 1 position, 2 colour, 4 normal, 8 texture coordinates.
    // A vertex beyond its chunk's display list, an index outside the arrays, or
    // a handle outside the .mdg writes nothing (or leaves that part out).
    void ExploreBuildVertex(unsigned long long handle, int index, ModelExplorer::Vertex* out, int skip);
    void ExploreClose(ModelExplorer* e);

    // Fields in the documented order.
    ModelTemplate* pTemplate;
    Animation* pAnimation;
    Matrix** ppCustomLocalMatrices; // one per mesh sub-object, in the block
    Material** ppMaterials;         // the template's table
    Model* pNext;
    Model* pPrev;
    ModelCloth* pCloth;
    u8* pSubObjectFlags; // mesh sub-objects, then shadow sub-objects
    s32 renderTypeOverride;
    u8 flags;
    u8 bToonOutline;
    f32 colour[4];
    Matrix localToWorld;

    int GetCountdown() const { return flags >> MODEL_FLAG_COUNTDOWN_SHIFT; }
};

// Clears the counters, allocates the drawing table; once at start-up.
void Model_InitModule();
// Frees every model and template at once (tests restart the module).
void Model_DeinitModule();
void Model_InitModuleGC();

// 0 when the box is entirely outside one side of the current view volume,
// 1 entirely inside, -1 crossing. m maps the box to clip space (x from
// column 0, y column 1, depth w column 3).
int Model_TrivialRejectTest(BoundingVolume* box, Matrix* m);

// Uploads one omni light as hardware light slot + 3 and adds it to
// QELight_LightMask (Material.h).
void SetLight(const QEVector3& position, const QEVector4& colour, float range, int slot);

// CPU paths writing straight into the graphics FIFO.
void Model_DrawWeightedLit(unsigned char* strips, float* positions, unsigned long stripCount,
                           const Matrix* nodeMatrices);
void Model_DrawWeightedPushed(unsigned char* strips, float* positions, unsigned long stripCount,
                              const Matrix* matrices, bool bWeighted);
void Model_DrawShockwave(unsigned char* strips, MeshChunkGC* chunk, int stride);

// A sprite between two corners in unit screen coordinates (0..1 across the
// view's visible rectangle), with the current material.
void Tools_RenderUnitQuad(const QEVector3& topLeft, const QEVector3& bottomRight, float u0, float v0, float u1,
                          float v1, const QEVector4& colour);

// The prop geometry hooks of models.
void Model_FillPropGeometry();
