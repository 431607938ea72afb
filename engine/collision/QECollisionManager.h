// A collision manager: the collision of one region of the world, in
// practice one level chunk. It holds the chunk's own collision models (the
// level geometry its "ground" lines name) and the collision items props
// register while they exist (model items, spheres, capsules), found through
// a flat grid over X and Z: every item is linked into each cell its box
// covers, into the cell's static or dynamic list by its mode. Dynamic items
// are updated and relinked by Update, once a frame.
//
// Collision models of sub-objects are shared by file name through
// templates, with a count of users. A template's model stays loaded until
// Deinit: stack heaps never take a block back, so unloading would only
// leak, and a reload would land in whatever heap is current.
//
// Items are addressed by the handle their creation writes into the owner's
// QECollisionInfo (and the add operations return); they cannot be removed
// and live until Deinit.
//
// Main thread only: neither linking nor GetFileName may run while a query
// walks the grid.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionItem.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QECollisionModel;
class QESceneManager;

enum {
    QECOLLISION_MAX_MANAGERS = 16,
    QECOLLISION_TEMPLATE_NAME_LENGTH = 32,
    QECOLLISION_MIN_CELLS_PER_SIDE = 3,
    QECOLLISION_MAX_CELLS_PER_SIDE = 31,
};

// A collision model shared by file name, with its users.
struct QECollisionTemplate {
    char name[QECOLLISION_TEMPLATE_NAME_LENGTH]; // the file name last tried, without extension
    QECollisionModel* model;                     // null when no file of that name exists
    s32 refCount;                                // users; never below 0
    QECollisionTemplate* next;
};

// One grid cell: the static list's head, then the dynamic list's.
struct QECollisionCell {
    QECollisionLink lists[2];
    QECollisionLink& Static() { return lists[0]; }
    QECollisionLink& Dynamic() { return lists[1]; }
};

// The work of manager queries, counted in builds with QE_COLLISION_COUNTERS
// (as QECollisionModelCounters), for tests and benchmarks.
struct QECollisionManagerCounters {
    u64 managersVisited;  // managers whose box the query overlapped
    u64 managersRejected; // registered managers the box test skipped
    u64 itemsMet;         // list nodes walked
    u64 itemsTested;      // items whose shape test ran
    u64 linksWritten;     // link nodes put into cell lists
};
const QECollisionManagerCounters& QECollisionManager_GetCounters();
void QECollisionManager_ResetCounters();
// The counters to add to (the collision code's own; read through
// QECollisionManager_GetCounters).
QECollisionManagerCounters& QECollisionManager_Counters();

// Cells per side for a grid over this X/Z extent: extent / 400 between 4
// and 32, less one. An extent that is negative or not a number gives the
// fewest.
int QECollisionManager_CellsPerSide(float extent);

class QECollisionManager {
public:
    // A manager over the box, without models. The flags word is not used.
    void Init(const QEVector3& min, const QEVector3& max, int flags, QESceneManager* sceneManager);
    // A manager around the collision files of count names: each name with
    // index -1 is name_all, or name_allb when name_all has no file. Its box
    // is the union of their bounds; the grid is sized from the last name's
    // model alone. A name with neither file is left out (with a message);
    // with none at all the manager spans the default box.
    void Init(const char** names, int index, int flags, QESceneManager* sceneManager, int count);
    // Deletes every item, the cells, the templates and their models. Safe
    // on a manager never initialised.
    void Deinit();
    // Returns the previous value. A disabled manager only stops updating
    // its dynamic items: it answers queries while it is registered.
    bool Enable(bool bOn);
    // When enabled: updates and relinks every dynamic item.
    void Update();

    // Add an item for a model's collision sub-object (its file is
    // GetFileName(model, subObject)), a sphere, or a capsule; the handle is
    // also written into info. The model item is null, and nothing added,
    // when the sub-object has no collision file. A dynamic item (mode bit
    // 2) keeps the position pointers and reads them at every Update.
    QECollisionHandle AddModel(Model* model, int subObject, QECollisionMode mode, QECollisionInfo* info,
                               unsigned int flags);
    QECollisionHandle AddSphere(QEVector3* pos, float radius, float offset, const QEVector4& color,
                                QECollisionMode mode, QECollisionInfo* info, unsigned int flags);
    QECollisionHandle AddCapsule(QEVector3* p1, QEVector3* p2, float radius, const QEVector4& color1,
                                 const QEVector4& color2, QECollisionMode mode, QECollisionInfo* info,
                                 unsigned int flags);
    // A prop's collision swapping out and back in: one use of the
    // template less (never below 0) or more, and the item stops or starts
    // answering. A null handle or another manager's item is refused (false,
    // with a message): relinking it here would corrupt both grids.
    bool UnLoadModel(QECollisionHandle handle, Model* model, int subObject);
    bool ReLoadModel(QECollisionHandle handle, Model* model, int subObject);
    // Updates one item and relinks it into the dynamic lists (whatever mode
    // it was added with; it does not join the per-frame update). Refused
    // as UnLoadModel.
    bool ForceUpdate(QECollisionHandle handle);

    // Strictly inside min..max on all three axes.
    bool IsWithin(const QEVector3& point) const;

    // The collision file name of a model's sub-object, in one static
    // buffer that the next call overwrites.
    const char* GetFileName(Model* model, int subObject);
    // The template of that file name (ignoring case), or null.
    QECollisionTemplate* FindTemplate(const char* name);
    // The collision model of a sub-object or of a named file, shared
    // through the templates (one more user); null when there is no file.
    QECollisionModel* CreateCollisionModel(Model* model, int subObject);
    QECollisionModel* CreateCollisionModel(const char* name, int index);

    // The cell range a box covers, clamped to the grid (a box outside lands
    // in the border cells); key packs z1 << 24 | x1 << 16 | z0 << 8 | x0.
    void FindGridOverlap(const QECollisionAABB& box, int* x0, int* z0, int* x1, int* z1, unsigned int* key) const;
    // The link nodes a new item gets: for a dynamic one (trunc(d / c) + 2)
    // squared, d the length of its world box's diagonal and c the smaller
    // cell side, enough for it anywhere it moves (never more than the whole
    // grid); for a static one the cells its world box covers now.
    int CalcMaxGridOverlap(const QECollisionAABB& box, Matrix* matrix, QECollisionMode mode) const;
    // Links the item into the cells its box covers, in the dynamic lists
    // for mode bit 2, else the static ones; nothing when it is linked so
    // already. Cells past the item's link budget get no link.
    void UpdateItemLinks(QECollisionItem* item, QECollisionMode mode);

    // Queries (the front end calls them on every manager whose box the
    // query overlaps; QECollision.h gives their contracts). The own models
    // are tested for mode bit 1 or 4, the static lists walked for bit 1,
    // the dynamic ones for bit 2; flags is an ignore mask. None allocates.
    bool RayCollide(const QEVector3& start, const QEVector3& end, QECollisionResult* result, QECollisionMode mode,
                    int flags);
    bool SweepSphereCollide(const QEVector3& start, const QEVector3& end, float radius, QECollisionResult* result,
                            QECollisionMode mode, int flags);
    // Contacts in the order found, at most count (the walk stops there).
    int SphereCollide(const QEVector3& centre, float radius, QECollisionResult* results, int count,
                      QECollisionMode mode, int flags);
    // Ground on the segment point..end (own models: the first that finds
    // it wins). Only own-model hits give the hint a triangle; an item's
    // gives it normal and colour and leaves it without one, since its
    // vertices would be the shared model's, unplaced.
    bool GetGroundPoint(const QEVector3& point, const QEVector3& end, QECollisionResult* result, int rayFlags,
                        int options, QECollisionGroundHint* hint, QECollisionMode mode);
    void SweepBoxCollide(const QESweptBox& box, QEBestResult* corners, QEBestResult* edges, QEBestResult* faces,
                         QECollisionMode mode, int flags);
    void CollideEllipsoids(QECollisionEllipsoid* ellipsoids, int count, QECollisionAABB box,
                           QECollisionResult* results, QECollisionMode mode, int flags);

    // The three vertices of a hit triangle: an own-model hit's from model
    // (or, without one, from the own model the result names), an item hit's
    // from the item found again at its cell, list and slot. False when the
    // list no longer reaches that slot.
    bool GetTriVerts(QECollisionModel* model, const QECollisionResult& result, QEVector3* verts);
    bool GetTriVerts(const QECollisionResult& result, QEVector3* verts);
    // Takes candidate into best when hit and not farther; returns hit.
    bool UpdateBestResult(QECollisionModel* model, bool hit, const QECollisionResult& candidate,
                          QECollisionResult* best, QECollisionModel*& bestModel, int cell, QECollisionMode list,
                          int slot, QECollisionManager* manager);
    void StoreItemInfo(QECollisionResult* result, int cell, QECollisionMode list, int slot,
                       QECollisionManager* manager);
    // Finishes n fresh sphere contacts (unit normal, colour); returns n.
    int UpdateSphereResults(QECollisionModel* model, int n, QECollisionResult* results, int cell,
                            QECollisionMode list, int slot, QECollisionManager* manager);

    bool IsInitialised() const { return cells != nullptr; }
    bool IsEnabled() const { return enabled; }
    int GetModelCount() const;
    // The own model at index (0 the front), or null.
    QECollisionModel* GetModel(int index) const;
    QECollisionCell* GetCell(int x, int z) { return &cells[x + z * cellsPerSide]; }

    QEVector3 min = {};
    QEVector3 max = {};
    QEVector3 cellSize = {}; // x and z: the extent / cellsPerSide
    f32 invCellSize[3] = {};
    QECollisionTemplate* templates = nullptr;
    QECollisionModel* models = nullptr; // own models, chained through pNext
    QECollisionCell* cells = nullptr;   // cellsPerSide squared, x fastest
    QECollisionItem* dynamicItems = nullptr;
    s32 cellsPerSide = 0;
    QESceneManager* sceneManager = nullptr;
    bool enabled = false;

private:
    // The grid, sized from the X/Z extent of extentMin..extentMax, with
    // cells over min..max.
    void SetUpGrid(const QEVector3& extentMin, const QEVector3& extentMax);
    // Sets up and links a new item (of this manager).
    QECollisionHandle Place(QECollisionItem* item, QECollisionMode mode);
    // The item of a handle when this manager made it, else null (logged).
    QECollisionItem* Own(QECollisionHandle handle, const char* what);
    // Hits finished before they are handed out: hit set, unit normal,
    // colour from the triangle when it can be found again.
    void FinishHit(QECollisionModel* model, QECollisionResult* result);
};

// The default box of managers whose chunk names no collision files:
// +-500,000 on every axis from QECollision_InitModule.
extern QEVector3 defaultCollisionMin;
extern QEVector3 defaultCollisionMax;
