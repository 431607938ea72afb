// Collision items: the things props place in a collision manager's grid.
// A model item places a shared collision model (loaded once per file) by
// the matrix of one sub-object of a render model; sphere and capsule items
// are analytic shapes following positions their owner keeps.
//
// The manager creates items, links them into the cells their box covers
// (through link nodes each item owns, allocated once at Init) and hands
// every query to the items it meets through the virtual operations below.
// Each hit an item reports carries its identity: its info (so that
// QECollisionResult::GetProp names the owner), its flags in collisionFlags,
// and for model items the sub-object and render model.
//
// Main thread only. Queries must not overlap on one collision model: a model
// item sets the model's pVertexMatrix and pTestRay for one query and always
// clears them before returning.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionUtil.h"
#include "engine/core/PtrList.h"

class QECollisionModel;

// One link of an item into one cell list. Cell lists are circular, closed
// through a head link whose item is null, so unlinking needs no end tests.
struct QECollisionLink {
    QECollisionLink* next;
    QECollisionLink* prev;
    QECollisionItem* item;

    void MakeEmptyHead() {
        next = prev = this;
        item = nullptr;
    }
    bool IsEmptyHead() const { return next == this; }
    // Puts node right after this head.
    void LinkFront(QECollisionLink* node) {
        node->prev = this;
        node->next = next;
        next->prev = node;
        next = node;
    }
    void Unlink() {
        prev->next = next;
        next->prev = prev;
    }
};

class QECollisionItem {
public:
    virtual ~QECollisionItem() {}

    // Base set-up: no cells yet (cellKey all bits set), testId 0; a non-null
    // info receives the item's handle. linkCount link nodes come from the
    // current heap in one block (none for 0).
    void Init(QECollisionInfo* info, int linkCount, unsigned int flags);
    // Unlinks the item from every cell it is in and frees its link nodes.
    // Safe to repeat.
    void Deinit();

    // Queries; the manager passes Init-ed candidate records and keeps the
    // best. Each returns true (or a count) for hits it wrote.
    virtual bool RayCollide(QECollisionRay& ray, QECollisionResult* result) = 0;
    // Analytic items are never ground.
    virtual bool GetGroundPoint(const QECollisionRay& ray, QECollisionResult* result, QECollisionGroundHint* hint);
    virtual bool SweepSphereCollide(QECollisionRay& ray, QECollisionResult* result) = 0;
    // A stationary sphere (ray.start, ray.radius): contacts written from
    // results[0], at most count (analytic items write one).
    virtual int SphereCollide(QECollisionRay& ray, QECollisionResult* results, int count) = 0;
    virtual int BoxCollide(QECollisionBox& box, QECollisionResult* results, int count) = 0;
    // Improves the 8 corner, 12 edge and 6 face records of a box sweep.
    virtual void SweepBoxCollide(const QESweptBox& box, QEBestResult* corners, QEBestResult* edges,
                                 QEBestResult* faces, int flags) = 0;
    // One result per ellipsoid (at most QECOLLISION_MAX_ITEM_ELLIPSOIDS);
    // box is not used.
    virtual void EllipsoidsTest(QECollisionEllipsoid* ellipsoids, int count, QECollisionAABB box,
                                QECollisionResult* results) = 0;
    // Recomputes what follows from the item's placement (its box above all).
    virtual void Update() = 0;
    // The three world-space vertices of a triangle of the item's model.
    virtual bool GetVerts(unsigned int triIndex, QEVector3* verts);
    virtual void UnLoad() {}
    virtual void ReLoad(Model*) {}

    // Unlinks every used link node and gives all of them back.
    void UnlinkAll();

    u32 testId = 0; // the last query that visited the item
    QECollisionInfo* info = nullptr;
    QECollisionItem* nextDynamic = nullptr; // the manager's list of dynamic items
    QECollisionAABB aabb = {};
    PtrListDL<QECollisionLink> links = {};
    u32 flags = 0;         // collision bits: carried into hits, tested against ignore masks
    u32 cellKey = ~0u;     // the packed cell range of the links (QECollisionManager::FindGridOverlap)
    u8 linkedList = 0;     // the lists the links are in: QECOLLISION_LIST_STATIC or _DYNAMIC, 0 none
    QECollisionManager* manager = nullptr; // the manager that made the item
};

enum { QECOLLISION_MAX_ITEM_ELLIPSOIDS = 32 };

class QECollisionModelItem : public QECollisionItem {
public:
    // mode is not used: the manager chooses the lists. The placement is the
    // sub-object's local-to-world matrix as it stands now.
    void Init(QECollisionModel* collisionModel, Model* model, int subObject, QECollisionMode mode,
              QECollisionInfo* info, int linkCount, unsigned int flags);

    bool RayCollide(QECollisionRay& ray, QECollisionResult* result) override;
    // Only a yaw-turned placement is sure to find ground: a tilted one
    // slants the ray in model space, and one grid column is searched.
    bool GetGroundPoint(const QECollisionRay& ray, QECollisionResult* result, QECollisionGroundHint* hint) override;
    bool SweepSphereCollide(QECollisionRay& ray, QECollisionResult* result) override;
    int SphereCollide(QECollisionRay& ray, QECollisionResult* results, int count) override;
    // Depths are in model units (world units for an unscaled placement).
    int BoxCollide(QECollisionBox& box, QECollisionResult* results, int count) override;
    void SweepBoxCollide(const QESweptBox& box, QEBestResult* corners, QEBestResult* edges, QEBestResult* faces,
                         int flags) override;
    void EllipsoidsTest(QECollisionEllipsoid* ellipsoids, int count, QECollisionAABB box,
                        QECollisionResult* results) override;
    // Re-reads the sub-object's matrix; inverse and box are recomputed only
    // when it changed. invScale keeps its Init value.
    void Update() override;
    bool GetVerts(unsigned int triIndex, QEVector3* verts) override;
    // While unloaded the item answers nothing but stays in the grid.
    void UnLoad() override { model = nullptr; }
    void ReLoad(Model* m) override { model = m; }

    // The ray in model space, its radius times invScale.
    QECollisionRay LocaliseRay(const QECollisionRay& ray) const;
    // Copies local into out (may be the same record), carried to world space
    // when the test ran in model space (pVertexMatrix null).
    void ToWorldResult(const QECollisionResult& local, QECollisionResult* out) const;

    Matrix matrix;    // model space to world space
    Matrix invMatrix; // world space to model space
    QECollisionModel* collisionModel = nullptr; // shared, not owned
    f32 invScale = 1.0f; // 1 / the shortest axis row of matrix at Init
    Model* model = nullptr; // null while unloaded
    s32 subObject = 0;
    Matrix lastMatrix; // matrix when invMatrix and aabb were last computed

private:
    bool IsLive() const;
    void Stamp(QECollisionResult* result) const;
};

// A sphere following a position (copied once for a static item), raised by
// heightOffset.
class QECollisionSphereItem : public QECollisionItem {
public:
    // A dynamic item (mode bit 2) keeps position and reads it at every
    // Update; its owner keeps it valid while the item exists.
    void Init(QEVector3* position, float radius, float heightOffset, const QEVector4& color, QECollisionMode mode,
              QECollisionInfo* info, int linkCount, unsigned int flags);

    bool RayCollide(QECollisionRay& ray, QECollisionResult* result) override;
    bool SweepSphereCollide(QECollisionRay& ray, QECollisionResult* result) override;
    int SphereCollide(QECollisionRay& ray, QECollisionResult* results, int count) override;
    int BoxCollide(QECollisionBox& box, QECollisionResult* results, int count) override;
    // Tests the sphere against the box's end pose (a rigid end matrix) and
    // writes a contact into the first unclaimed edge record.
    void SweepBoxCollide(const QESweptBox& box, QEBestResult* corners, QEBestResult* edges, QEBestResult* faces,
                         int flags) override;
    void EllipsoidsTest(QECollisionEllipsoid*, int, QECollisionAABB, QECollisionResult*) override {}
    // A static item tracks nothing and keeps its centre.
    void Update() override;

    f32 radius = 0.0f;
    f32 heightOffset = 0.0f;
    QEVector3 centre = {};
    QEVector4 color = {};
    QEVector3* pPos = nullptr; // dynamic items only

private:
    void SetBox();
};

// A radius about the segment end0-end1, coloured from color0 to color1.
class QECollisionCapsuleItem : public QECollisionItem {
public:
    void Init(QEVector3* end0, QEVector3* end1, float radius, const QEVector4& color0, const QEVector4& color1,
              QECollisionMode mode, QECollisionInfo* info, int linkCount, unsigned int flags);

    bool RayCollide(QECollisionRay& ray, QECollisionResult* result) override;
    bool SweepSphereCollide(QECollisionRay& ray, QECollisionResult* result) override { return RayCollide(ray, result); }
    int SphereCollide(QECollisionRay& ray, QECollisionResult* results, int count) override;
    int BoxCollide(QECollisionBox& box, QECollisionResult* results, int count) override;
    void SweepBoxCollide(const QESweptBox&, QEBestResult*, QEBestResult*, QEBestResult*, int) override {}
    void EllipsoidsTest(QECollisionEllipsoid*, int, QECollisionAABB, QECollisionResult*) override {}
    void Update() override;

    QEVector3 end0 = {};
    QEVector3 end1 = {};
    QEVector4 color0 = {};
    QEVector4 color1 = {};
    f32 radius = 0.0f;
    QEVector3* pEnd0 = nullptr; // dynamic items only
    QEVector3* pEnd1 = nullptr;

private:
    void SetBox();
};
