// The sphere mover of actors: moves a sphere through the collision world by
// a displacement each frame, sorts every contact into a floor, wall or roof
// list by its normal and surface flags, and resolves the move with each
// list's response (slide, horizontal push-out, stop, bounce). It teleports
// out of rock, can push itself out of overlaps after each move and tells
// the props it touches. Settings come from a ColObjDescriptor shared by all
// objects of a type. Main thread only; nothing is allocated after Init.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class CollisionObject;
class QEPropDescriptor;

// Contact responses (ColObjResponse::response).
enum {
    COLOBJ_RESPONSE_SLIDE = 1,
    COLOBJ_RESPONSE_PUSH_H = 2,
    COLOBJ_RESPONSE_PUSH_H2 = 3,
    COLOBJ_RESPONSE_STOP = 4,
    COLOBJ_RESPONSE_BOUNCE = 5,
};

// Update's answers.
enum { COLOBJ_HIT = 7, COLOBJ_NO_HIT = 8 };

// How one list takes its contacts.
struct ColObjResponse {
    float threshold;     // floor: normal Y above it; roof: below it (wall: not read)
    float approachLimit; // the record's response applies when dir . normal is below it
    s32 response;
    u32 forceMask;       // surface flags sharing a bit go to this list
    s32 capacity;        // results the list keeps
};

struct ColObjDescriptor {
    // Radius 0, height offset 0, mode all, default response slide, one pass,
    // no query flags; floor {0.8, -1, 1, 0, 4}, wall {0, -1, 1, 1, 4}, roof
    // {-0.8, -1, 1, 0, 4}.
    void Init();

    float radius;
    float heightOffset; // the sphere centre lies this far above the position
    QECollisionMode mode;
    s32 defaultResponse;
    s32 maxIterations; // sweep passes per move; also retries of SphereCheck
    u8 spareByte;
    u32 queryFlags; // ignore mask of every query
    ColObjResponse floor;
    ColObjResponse wall;
    ColObjResponse roof;
    float spareFloat;
};

// One contact list: its results live in the object's shared result array.
struct ContextInfo {
    // An equal hit position (x, y and z) overwrites; else appended while
    // there is room, dropped when full.
    void Add(const QECollisionResult* result);
    // The last stored result, or null when empty.
    QECollisionResult* LastResult() { return count > 0 ? &results[count - 1] : nullptr; }
    bool IsValid() const { return count > 0; }
    // The first result on a prop of the descriptor (its index into *index).
    bool HitObject(QEPropDescriptor* descriptor, int* index);
    // Any result's surface flags share a bit with mask.
    bool HitID(unsigned int mask) const;
    // The message to the prop of every result that has one (none for null).
    void SendMessageToProps(QEMessage* msg);

    s32 capacity;
    s32 count;
    QECollisionResult* results;
    s32 response; // of the last stored contact
};

// Sent to a prop that a collision object touches.
struct CollisionObjectCollideMsg : QEMessage {
    enum { ID = 75 };
    CollisionObjectCollideMsg(QECollisionInfo* touched, CollisionObject* by) : word(0), info(touched), object(by) {
        id = ID;
    }
    s32 word;
    QECollisionInfo* info;
    CollisionObject* object;
};

class CollisionObject {
public:
    enum {
        FLAG_ALWAYS_TEST = 0x01,
        FLAG_PUSH_OUT = 0x02,
        FLAG_KNOCK_BACK = 0x04,
        FLAG_UPDATING = 0x10, // cleared at the start of every Update
        FLAG_STUCK = 0x20,
        FLAG_TRAPPED = 0x40,
    };
    enum { QUICK_CONTACTS = 30, PUSHOUT_CONTACTS = 20, TELEPORT_CONTACTS = 6 };

    typedef void (CollisionObject::*Resolver)(QEVector3* centre, QEVector3* move, int iterations);

    virtual ~CollisionObject() {}

    // Binds the descriptor and owner, takes the result arrays (once, from
    // the current heap or the general allocator), picks the resolver,
    // optionally registers the sphere with the scene's collision manager,
    // and teleports onto pos (5 units, 50 passes). False when the results
    // could not be allocated (the lists then hold nothing).
    virtual bool Init(ColObjDescriptor* descriptor, const QEVector3& pos, bool bQuick, QECollisionInfo* info,
                      bool bAddSphere, bool bAlwaysTest, unsigned int sphereFlags, QEProp* owner, bool bKnockBackTest);
    // Frees the results, empties the lists, forgets the descriptor.
    virtual void Deinit();
    // Moves by *move: COLOBJ_HIT when a list holds a contact after it, else
    // COLOBJ_NO_HIT. *move then holds the displacement taken (quick) or the
    // last segment moved or computed (full). A move below 0.01 keeps the
    // previous contacts (unless always-test is on). The float is not read.
    virtual int Update(QEVector3* move, float unused);
    // Pushes the sphere out of rock at pos, rising step by step; the lists
    // then hold the contacts of the last pass. A position at the origin gets
    // no passes. Always true; the float is not read.
    virtual bool Teleport(const QEVector3& pos, float unused, int passes);
    virtual bool HasHitFloor() { return floor.count > 0; }
    virtual bool HasHitWall() { return wall.count > 0; }
    virtual bool HasHitRoof() { return roof.count > 0; }
    virtual bool HasHitAnything() { return HasHitFloor() || HasHitWall() || HasHitRoof(); }
    // The prop of the first floor contact; null with no floor contact or
    // when that contact's prop is gone.
    virtual QEProp* GetFloorProp();
    virtual QEProp* GetOwner() { return pOwner; }
    virtual void SetOwner(QEProp* owner) { pOwner = owner; }
    // The surface flags of the last floor contact, 0 with none.
    virtual unsigned int GetFloorMaterialID();
    // The prop of the first wall contact, or null.
    virtual QEProp* GetProp();
    virtual void SetRotation(QEVector3*) {}
    virtual void SetScale(float) {}
    virtual void Reset(const QEVector3&, const QEVector3&) {}
    virtual bool IsStuck() { return false; }
    virtual bool IsTrapped() { return false; }
    virtual QEVector3 GetPos() { return position.ToVector3(); }
    // Sweeps the sphere: false without a hit. A touched prop is messaged;
    // when it switches its collision off in answer the sweep is repeated
    // (up to the descriptor's passes) and then counts as no hit.
    virtual bool SphereCheck(const QEVector3& from, const QEVector3& to, float radius, QECollisionResult* result,
                             QECollisionMode mode, int flags);
    // The full resolver: up to iterations sweeps, each followed by the
    // list's response to the contact.
    virtual void ResolveCollisions(QEVector3* centre, QEVector3* move, int iterations);
    // The quick resolver: one ray (long moves only) and one sphere test at
    // the destination, pushed out of what it overlaps.
    virtual void ResolveCollisionsQuick(QEVector3* centre, QEVector3* move, int iterations);

    void Move(const QEVector3& pos) { position = QEVector(pos, position.w); }
    void ResetResults() { floor.count = wall.count = roof.count = 0; }
    void SetAlwaysTest(bool b) { SetFlag(FLAG_ALWAYS_TEST, b); }
    void SetPerformPushOut(bool b) { SetFlag(FLAG_PUSH_OUT, b); }
    void SetTestKnockBackOut(bool b) { SetFlag(FLAG_KNOCK_BACK, b); }
    void SetExtraMessage(QEMessage* msg) { pExtraMessage = msg; }

    // Sorts a contact into its list (by normal Y and force masks) and sets
    // the list's response; returns that list.
    ContextInfo* StoreResult(const QECollisionResult* result, const QEVector3* dir);
    // The deepest contact of each list becomes its last.
    void SortResults();
    // Pushes the centre out of what it overlaps; with the knock-back test the
    // owner is hurt by touched props whose surface has bit 0x40000000.
    void PerformPushOut(QEVector3* centre);
    // The message to the props of every floor, wall and roof contact.
    void SendMessageToProps(QEMessage* msg);
    // The move after a contact, by the list's response (see the .cpp).
    QEVector3 CalculateNewVelocity(const QEVector3& move, const QEVector3& dir, float remaining, ContextInfo* list,
                                   const QEVector3* previousNormal, const QEVector3& initialDir);

    ContextInfo floor = {};
    ContextInfo wall = {};
    ContextInfo roof = {};
    QEMessage* pExtraMessage = nullptr;
    Resolver resolver = nullptr;
    QEVector4 position = {};
    ColObjDescriptor* pDescriptor = nullptr;
    QECollisionInfo* pInfo = nullptr;
    u32 flags = 0;
    u32 queryFlags = 0;
    QEProp* pOwner = nullptr;

protected:
    void SetFlag(u32 bit, bool b) { flags = b ? (flags | bit) : (flags & ~bit); }
    // Lists sized from the descriptor over the shared result array (taken
    // or grown here); false when it could not be allocated.
    bool SetUpLists();
    // The collide message, and the extra one when set, to a touched prop.
    void TellProp(QEProp* prop, QECollisionInfo* info);

    QECollisionResult* pResults = nullptr;
    int resultCapacity = 0;
};
