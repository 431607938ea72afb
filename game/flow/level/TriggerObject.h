// Trigger volumes: small objects that props embed to learn when their target
// (a prop by id, else the current hero) comes inside a shape and goes out
// again. Entering and leaving are flag bits that last one Update; the inside
// bit persists. Seven shapes: sphere, oriented box, plane (a box crossed in a
// direction), plane group, vertical polygon prism, a combination of spheres
// and boxes, and a set of planes.
//
// A trigger whose heap block (corners, members, planes) cannot be had stays
// empty and reports it: LoadDone returns false and the owner fails its load.
// Main thread only.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/flow/level/BoundingRegion.h"

class QEProp;
struct QEIniLine;
struct QEMessage;

class TriggerObject {
public:
    enum {
        FLAG_ENABLED = 0x01,
        FLAG_ENTERED = 0x02,
        FLAG_LEFT = 0x04,
        FLAG_INSIDE = 0x08,
        FLAG_ANSWERS_WITHIN = 0x10,
        FLAG_PLANE_DIR = 0x20,
    };

    virtual ~TriggerObject() {}

    virtual void Init();
    virtual void Deinit() {}
    // "pos" and "targetID"; true when the line was used.
    virtual bool LoadLine(QEIniLine* line);
    // The shape's block named by the owner; here just LoadLine(line).
    virtual bool LoadLine(const char* name, QEIniLine* line);
    // False when loading failed (a heap block could not be had).
    virtual bool LoadDone() { return !bLoadFailed; }
    virtual void Reset() { flags &= ~(FLAG_ENTERED | FLAG_LEFT | FLAG_INSIDE); }
    // 2055 moves the trigger by its offset; 57 answers whether the target is
    // inside (when the trigger answers such queries).
    virtual void Message(QEMessage* message);
    virtual void Resolve() {}
    // The low 16 flag bits after the test; 0 while disabled.
    virtual u32 Update();
    virtual void SetPos(const QEVector3& pos);
    virtual void SetPos(const Matrix& m);
    virtual bool CheckPos(const QEVector3& p) = 0;
    virtual bool CheckTarget() = 0;

    QEVector3* GetPos() { return placement.Translation3(); }
    // The prop of targetID when it is 1 or more, else the current hero's;
    // null when there is none.
    QEProp* GetTarget() const;
    bool IsTargetEnabled() const;
    // The facing direction: the negated Z axis of the placement.
    QEVector3 GetDir() const { return -*placement.ZAxis3(); }
    // The local box moved by the placement's translation (no rotation).
    BoundingVolume GetAABB() const;

    bool IsEnabled() const { return (flags & FLAG_ENABLED) != 0; }
    bool IsInside() const { return (flags & FLAG_INSIDE) != 0; }
    bool LoadFailed() const { return bLoadFailed; }

    // The position of the target, false without one (or without a matrix).
    bool GetTargetPos(QEVector3* out) const;

    alignas(16) Matrix placement;
    u32 flags;
    s32 targetID; // below 1: the current hero
    alignas(16) BoundingVolume volume;
    bool bLoadFailed;

protected:
    // A block for the shape's arrays, or null when the current heap (or the
    // general allocator) cannot give it; null also marks the load failed.
    void* AllocBlock(size_t size);
    static void FreeBlock(void* block);
};

class TriggerSphereObject : public TriggerObject {
public:
    using TriggerObject::Init;
    void Init(float r);
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    bool LoadLine(const char* name, QEIniLine* line) override;
    bool LoadDone() override;
    bool CheckPos(const QEVector3& p) override;
    bool CheckTarget() override;
    float GetRadiusSquared() const { return radius; }
    void SetRadius(float r) { radius = r * r; }

    float radius; // the radius while loading, its square after LoadDone
};

class TriggerBoxObject : public TriggerObject {
public:
    void Init() override;
    using TriggerObject::LoadLine;
    // Only the named block; any other line is refused.
    bool LoadLine(const char* name, QEIniLine* line) override;
    bool LoadDone() override;
    // For owners that build a box in code.
    bool LoadDone(const QEVector3& size, const Matrix& m);
    void SetPos(const QEVector3& pos) override;
    void SetPos(const Matrix& m) override;
    bool CheckPos(const QEVector3& p) override;
    bool CheckTarget() override;

    alignas(16) Matrix inverse;

    // The angles of the box being loaded (pitch, yaw, roll in radians),
    // between its Init and LoadDone; boxes load one at a time.
    static QEVector3 tempBoxRot;

protected:
    void FinishBox();
};

class TriggerPlaneObject : public TriggerBoxObject {
public:
    using TriggerBoxObject::LoadDone;
    bool LoadDone() override;

    u8 bLastInside;
};

class TriggerPlaneNewObject : public TriggerBoxObject {
public:
    u8 bLastInside;
};

class TriggerPlaneGroupObject : public TriggerObject {
public:
    enum { MAX_PLANES = 32 };
    struct PlanePtr {
        TriggerPlaneObject* pPlane;
    };

    void Init() override;
    void Deinit() override;
    bool LoadDone() override;
    // False when the plane is listed already or the list is full (or not
    // made yet); the group takes the plane's target.
    bool AddPlane(TriggerPlaneObject* plane);
    bool CheckPos(const QEVector3&) override { return false; }
    // Reports crossings through the flags; always false.
    bool CheckTarget() override;

    PtrListDL<PlanePtr> planes;
    u8 bInside;
};

class TriggerPolyObject : public TriggerObject {
public:
    void Init() override;
    void Deinit() override;
    using TriggerObject::LoadLine;
    // The base keys, then the named block's "waypoint" lines as corners.
    bool LoadLine(const char* name, QEIniLine* line) override;
    bool LoadDone() override;
    bool CheckPos(const QEVector3& p) override;
    bool CheckTarget() override;
    QEVector3 GetPoint(int i) const { return pCorners[i]; }

    int cornerCount;
    QEVector3* pCorners;
    BoundingRegion region;
    float minY, maxY;
};

class TriggerComboObject : public TriggerObject {
public:
    void Init() override;
    void Deinit() override;
    using TriggerObject::LoadLine;
    // A "Trigger" block of "sphere" and "box" members; else the base keys.
    bool LoadLine(QEIniLine* line) override;
    void Message(QEMessage* message) override;
    bool CheckPos(const QEVector3& p) override;
    bool CheckTarget() override;

    TriggerObject** ppMembers; // null-ended; the members follow in the block
};

class TriggerPlanesObject : public TriggerObject {
public:
    void Init() override;
    void Deinit() override;
    using TriggerObject::LoadLine;
    // A "Trigger" block of "box" planes; else the base keys.
    bool LoadLine(QEIniLine* line) override;
    bool LoadDone() override;
    void Message(QEMessage* message) override;
    bool CheckPos(const QEVector3&) override { return false; }
    // Reports crossings, judged by the target's movement, through the
    // flags; always false.
    bool CheckTarget() override;

    alignas(16) QEVector3 lastPos;
    int planeCount;
    TriggerPlaneNewObject* pPlanes;
};
