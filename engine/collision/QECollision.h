// The collision system's shared records and its module entry points: the
// mode bits every query and item carries, the result every query answers
// in, the record an owner attaches to its collision items, the best-contact
// record of box sweeps, the ground hint, and collision file names.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;
class QECollisionItem;
class QECollisionManager;
struct QEIniLine;
class QEProp;
struct ColGridData;
struct QECollisionRay;
struct QECollisionEllipsoid;
struct Matrix;

// What a query tests, as bits: the static and dynamic item lists of the
// managers' grids, and the managers' own models (level geometry). The own
// models are tested with bit 1 or bit 4.
enum QECollisionMode : u32 {
    QECOLLISION_MODE_NONE = 0,
    QECOLLISION_MODE_STATIC = 1,
    QECOLLISION_MODE_DYNAMIC = 2,
    QECOLLISION_MODE_GROUND = 4,
    QECOLLISION_MODE_ALL = 7,
};

// A collision item as its owner keeps it: the item's address, pointer-sized
// (props keep these too). Null means none.
typedef QECollisionItem* QECollisionHandle;

// The record an owner supplies with each of its collision items.
struct QECollisionInfo {
    u32 ownerWord = 0;                 // the owner's own; not read by collision
    u8 enabled = 1;                    // 0: every query skips the item
    QEProp* prop = nullptr;            // the owning prop, or null
    QECollisionHandle handle = nullptr; // written when the item is made
};

enum {
    QECOLLISION_CELL_OWN_MODEL = 0xFFFF, // itemCell of a hit on a manager's own model
    QECOLLISION_LIST_STATIC = 1,
    QECOLLISION_LIST_DYNAMIC = 2,
    QECOLLISION_LIST_OWN_MODEL = 7,
};

// The answer of every query. A test accepts a contact only when it is not
// farther than the current dist, so callers pass an Init-ed record (dist the
// largest float) or one whose dist is their limit. dist is a sweep fraction
// for rays and sweeps, a depth for sphere and box contacts and a squared
// distance in the stationary sphere-against-polygon test.
struct QECollisionResult {
    QEVector3 pos;
    QEVector3 normal; // fourth word: the plane constant (swept-box and ellipsoid queries only)
    QEVector4 color;
    f32 spare0;
    f32 spare1;
    u16 itemCell;  // grid cell of the hit item, QECOLLISION_CELL_OWN_MODEL for own models
    u8 itemSlot;   // its place in that cell's list, 0 the front
    u8 itemList;   // QECOLLISION_LIST_*
    u16 modelIndex; // an own-model hit's model: its place in the manager's list, 0 the front
    u32 triIndex;  // record index of the hit triangle in its collision model
    f32 dist;
    u32 collisionFlags; // the triangle's material word ORed with the item's flags
    s32 subObject;
    u8 hit;
    QECollisionManager* manager;
    Model* model;
    QECollisionInfo* info;

    // pos, normal 0; color (0, 0, 0, 1); dist the largest float; subObject
    // -1; everything else 0 or null.
    void Init();
    // The hit item's info, or null: null too when the info lies in the
    // memory of a chunk slot that is not ready or application-locked (or
    // above its heap's top), so a result kept past its chunk's unloading
    // hands out nothing. An info in no slot's memory is handed out.
    QECollisionInfo* GetInfo() const;
    // The prop of GetInfo, or null; always null unless hit is set.
    QEProp* GetProp() const;
    // model when set, else the model of GetProp's prop, else null.
    Model* GetModel() const;
};

// The best contact of one box vertex, edge or face in a box sweep.
struct QEBestResult {
    QEVector3 pos;
    QEVector3 otherPos; // not carried into results
    QEVector3 normal;
    QEVector4 color;
    f32 planeDist = 0.0f;
    f32 dist = 1.0f; // the sweep fraction
    u32 collisionFlags = 0;
    QECollisionInfo* info = nullptr;
    Model* model = nullptr;
};

// Where ground was last found, so that the next ground query from nearly
// the same place can be answered without a search. Valid while pVertexIndex
// is set and the model that filled it stays loaded.
class QECollisionGroundHint {
public:
    virtual ~QECollisionGroundHint() {}
    // Copies every field of the other hint.
    virtual void Set(QECollisionGroundHint* other);
    // Stores where a ground search found ground (color is left), with the
    // models' unload generation of now.
    virtual void Set(ColGridData* data, const QEVector3& normal, unsigned int triIndex, unsigned int collisionFlags,
                     unsigned short* vertexIndex);
    // Retests the hinted triangle (model space, no ignore mask) under a
    // downward vertical ray: true with the result filled when the ray's
    // start lies over it and the ground is within the ray (t in [0, 1]),
    // so a hinted query never finds ground the search would not. False,
    // without reading the model's data, once any collision model was
    // unloaded since Set. Options QECOLLISION_GROUND_OPTION_COLOR fills
    // color. The result is cleared first.
    virtual bool Update(const QECollisionRay& ray, QECollisionResult* result, int options);

    QEVector3 normal = {0.0f, 1.0f, 0.0f, 0.0f};
    QEVector4 color = {0.0f, 0.0f, 0.0f, 0.0f};
    u32 triIndex = 0;
    u32 collisionFlags = 0;         // the triangle's resolved material word
    unsigned short* pVertexIndex = nullptr; // the record's vertex indices in the model's block
    ColGridData* pGridData = nullptr;       // that model's block
    u32 generation = 0;                     // QECollisionModel::GetUnloadGeneration at Set
};

// ------------------------------------------------------------ front end
//
// The one door through which the program asks collision questions of the
// world. A registry of up to QECOLLISION_MAX_MANAGERS managers (one per
// loaded level chunk) lives between QECollision_Init and QECollision_Deinit;
// each query goes to every registered manager whose box overlaps the
// query's box strictly (touching is not overlapping), newest first, and the
// nearest answer is kept (between equal distances the manager visited
// later). Queries allocate nothing; with no manager they find nothing.
// Main thread only: no manager may be added or removed during a query.

// The default box: +-500,000 on every axis. Once at engine start-up.
void QECollision_InitModule();
void QECollision_SetDefaultBoundingBox(const QEVector3& min, const QEVector3& max);
// The empty registry, from the current heap, as a level starts.
void QECollision_Init();
// Frees the registry as the level ends (managers are not touched).
void QECollision_Deinit();
// QECollisionManager::Update on every registered manager, newest first;
// once a frame from the level update.
void QECollision_Update();
// Per-frame debug drawing after the game's draw; draws nothing.
void QECollision_Draw();
// Registers a manager: false (with a message) without a registry or when
// all QECOLLISION_MAX_MANAGERS places are used. A manager already
// registered stays registered once (true).
bool QECollision_AddManager(QECollisionManager* manager);
// The place of a manager that is not registered changes nothing. Removal
// moves the newest entry into the vacated place.
void QECollision_RemoveManager(QECollisionManager* manager);
bool QECollision_IsManagerRegistered(const QECollisionManager* manager);
int QECollision_GetManagerCount();
// The registered manager at place index (0 the newest), or null.
QECollisionManager* QECollision_GetManager(int index);

// Queries. mode says what is tested, flags is an ignore mask (items whose
// flags share a bit with it are skipped). A miss leaves the caller's result
// as it was (ray, sweep, ground), or Init-ed (sphere, box sweep,
// ellipsoids).

// The nearest hit of the segment; result may be null.
bool QECollision_RayCollide(const QEVector3& start, const QEVector3& end, QECollisionResult* result,
                            QECollisionMode mode, int flags);
// Whether the managers' own models (mode 4) lie on the vertical from 10000
// above the point to 10000 below it: props and items never count.
bool QECollision_Exists(const QEVector3& point);
// The first contact (smallest fraction, 1 included) of the sphere swept
// from start to end; result may be null.
bool QECollision_SweepSphereCollide(const QEVector3& start, const QEVector3& end, float radius,
                                    QECollisionResult* result, QECollisionMode mode, int flags);
// Contacts of a stationary sphere, unsorted (in the order managers and
// items found them), at most count into results. With null results one
// local record is used; a count of 0 or less counts as 1, so results must
// have room for one.
int QECollision_SphereCollide(const QEVector3& centre, float radius, QECollisionResult* results, int count,
                              QECollisionMode mode, int flags);
enum { QECOLLISION_MAX_BOX_SWEEP_RESULTS = 26 };
// A box (size: its half extents) swept from start to the pose of end:
// writes up to QECOLLISION_MAX_BOX_SWEEP_RESULTS contacts (corners, then
// edges, then faces; fraction below 1) and returns their number. results
// must have room for all 26.
int QECollision_ProtoSweepBoxCollide(const QEVector3& start, const Matrix& end, const QEVector3& size,
                                     QECollisionResult* results, QECollisionMode mode, int flags);
// One result per ellipsoid (count results), brought back to world space:
// pos, unit normal and planeDist = pos . normal. Up to 32 ellipsoids.
void QECollision_CollideEllipsoids(QECollisionEllipsoid* ellipsoids, int count, QECollisionResult* results,
                                   QECollisionMode mode, int flags);
// Ground below the point, searched down to depth. The models' own ground
// test may report ground a little below that depth (dist above 1): read
// dist when the limit matters. With a hint and a result, a hint still valid
// answers without visiting any manager, and the hint takes what the search
// found; a hint that fails clears the result, a miss without a hint leaves
// it as it was. options (QECollisionModel.h): QECOLLISION_GROUND_OPTION_NORMAL
// (normal made unit and kept in the hint), QECOLLISION_GROUND_OPTION_COLOR
// (the ground colour).
bool QECollision_GetGroundPoint(const QEVector3& point, float depth, QECollisionResult* result, int rayFlags,
                                int options, QECollisionGroundHint* hint, QECollisionMode mode);

// For its lifetime, an info's enabled byte holds the given value (so that
// queries skip or test its item); the old value comes back at the end of
// the scope. Over no info it does nothing.
class QECollisionTempDisableHelper {
public:
    QECollisionTempDisableHelper() {}
    QECollisionTempDisableHelper(QECollisionInfo* info, bool bEnabled) { Set(info, bEnabled); }
    ~QECollisionTempDisableHelper() { Restore(); }
    QECollisionTempDisableHelper(const QECollisionTempDisableHelper&) = delete;
    QECollisionTempDisableHelper& operator=(const QECollisionTempDisableHelper&) = delete;

    void Set(QECollisionInfo* info, bool bEnabled) {
        Restore();
        pInfo = info;
        if (pInfo) {
            saved = pInfo->enabled;
            pInfo->enabled = bEnabled ? 1 : 0;
        }
    }
    void Restore() {
        if (pInfo) {
            pInfo->enabled = saved;
            pInfo = nullptr;
        }
    }

private:
    QECollisionInfo* pInfo = nullptr;
    u8 saved = 0;
};

// Up to N temporary changes held together and undone at the end of the
// scope, the last pushed first (so an info pushed twice ends as it began).
// Push refuses (false) a null info and a full set.
template <int N>
class QECollisionTempDisableHelperVect {
public:
    ~QECollisionTempDisableHelperVect() { RestoreAll(); }

    bool Push(QECollisionInfo* info, bool bEnabled) {
        if (!info || count >= N) {
            return false;
        }
        helpers[count++].Set(info, bEnabled);
        return true;
    }
    // The info of a result's hit item (none for level geometry).
    bool Push(const QECollisionResult* result, bool bEnabled) { return result && Push(result->GetInfo(), bEnabled); }
    void RestoreAll() {
        while (count > 0) {
            helpers[--count].Restore();
        }
    }
    int GetCount() const { return count; }

private:
    QECollisionTempDisableHelper helpers[N];
    int count = 0;
};

// When the line's field is field (ignoring case): the OR of the bits of
// the words "all", "ground", "dynamic" and "static" (ignoring case; other
// words add nothing) replaces *mode and the answer is true. Otherwise false
// and *mode is left alone.
bool QECollision_LoadCollisionMode(QEIniLine* line, const char* field, QECollisionMode* mode);

// The collision file name of a name and index: the name cut so that the
// whole fits 27 characters, then "_%02d" of the index, or "_all" when it is
// negative. The alternate form adds "b" (alternate) or "s" to the suffix.
// Temporary strings (Str_Printf): copy what you keep.
const char* QECollision_MangleName(const char* name, int index);
const char* QECollision_MangleName(const char* name, int index, bool bAlternate);
