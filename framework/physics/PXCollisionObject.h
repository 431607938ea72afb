// A sphere moved through the world against the collision system: each move
// is swept, stopped a skin of 0.05 units before every contact (measured
// along the contact normal), and the rest of the move is turned by the kind
// of surface touched, for a bounded number of sweeps. The object keeps what
// the last move touched in three lists (floor, wall, ceiling), can teleport
// (stepping up until free, then settling down) and can push itself out of
// geometry it overlaps. The camera uses it to stay out of walls.
//
// Main thread only; nothing is allocated after Init.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QECollisionManager;

// How the rest of a move continues after a contact. N is the contact's
// normal, D the unit direction of the sweep that met it, R the length left.
enum PXColObjResponse {
    PXCOLOBJ_RESPONSE_KEEP = 0,    // the velocity unchanged
    PXCOLOBJ_RESPONSE_SLIDE = 1,   // along the surface, or along a crease between two
    PXCOLOBJ_RESPONSE_PUSH_H = 2,  // pushed out horizontally (also 3)
    PXCOLOBJ_RESPONSE_PUSH_H2 = 3,
    PXCOLOBJ_RESPONSE_STOP = 4,    // no velocity left
    PXCOLOBJ_RESPONSE_BOUNCE = 5,  // the remaining move reflected
};

// One surface class of a descriptor. A contact of the class takes response
// when (D . N) < responseLimit, else the descriptor's defaultResponse.
struct PXColObjSurfaceClass {
    f32 limit = 0.0f; // floor: N.y above it; ceiling: N.y below it; unused for walls
    f32 responseLimit = 0.0f;
    s32 response = PXCOLOBJ_RESPONSE_SLIDE;
};

// Shared by the objects of one kind; the owner fills it, objects only read
// it (and keep a pointer to it).
struct PXColObjDescriptor {
    f32 radius = 1.0f;
    f32 centreOffset = 0.0f; // height of the sphere's centre above the object's position
    QECollisionMode mode = QECOLLISION_MODE_ALL;
    s32 defaultResponse = PXCOLOBJ_RESPONSE_SLIDE;
    s32 iterations = 4; // most sweeps of one Update
    s32 ignoreFlags = 0;
    PXColObjSurfaceClass floor;
    PXColObjSurfaceClass wall;
    PXColObjSurfaceClass ceiling;
    u8 addSphere = 0; // 1: Init registers the sphere as a collision item that follows pos
};

// The contacts of one kind of one move: at most two are kept.
struct PXContextInfo {
    s32 count = 0;
    QECollisionResult results[2];
    s32 response = PXCOLOBJ_RESPONSE_SLIDE; // chosen for the last contact filed

    // Count 0, both results Init-ed.
    void Clear();
    // Copies result into the next free place; with two kept it is ignored.
    void Add(QECollisionResult* result);
    // The last stored contact, or null when the list is empty. A full list
    // answers its second contact even when later ones were filed since.
    QECollisionResult* Last() { return count > 0 ? &results[count - 1] : nullptr; }
};

class PXCollisionObject {
public:
    enum UpdateResult {
        UPDATE_RESULT_TOUCHED = 7, // something was touched (or the sphere was moved out)
        UPDATE_RESULT_NONE = 8,
    };
    enum { PUSH_OUT_PASSES = 8, PUSH_OUT_CONTACTS = 16 };

    PXCollisionObject() {}
    // The registered sphere must be gone first (ForgetSphere): the item
    // would keep reading pos after the object is freed.
    ~PXCollisionObject();
    PXCollisionObject(const PXCollisionObject&) = delete;
    PXCollisionObject& operator=(const PXCollisionObject&) = delete;

    // Binds descriptor and info (both kept; info may be null), clears the
    // lists and, when desc->addSphere is 1 and a manager is given, registers
    // a dynamic sphere item that follows pos. Then Teleport(start, 10, 100):
    // its answer is returned.
    bool Init(PXColObjDescriptor* desc, const QEVector3& start, QECollisionInfo* info, QECollisionManager* manager);
    // Clears the lists, drops the descriptor and sets pos to 0. It does not
    // remove a registered sphere: managers delete their items only as a
    // whole (QECollisionManager::Deinit), and the item keeps pointing at pos
    // until then.
    void Deinit();
    // The owner calls it once the manager that holds the registered sphere
    // has deleted its items; until then the object must not be freed
    // (asserted in debug builds).
    void ForgetSphere() { sphere = nullptr; }
    QECollisionHandle GetSphere() const { return sphere; }

    // Moves the object by *velocity (a displacement, not per second) with
    // collision response; *velocity holds the last remaining move after.
    // The object's own item is skipped meanwhile. The float is not used.
    UpdateResult Update(QEVector3* velocity, float unused = 0.0f);
    // Places the object at target, raised by step until the sphere is free
    // (the heights target, target + step, ... up to count - 1 raises; count
    // 0 tests none), then settles it down by at most step onto a floor.
    // False, with pos unchanged, when every tested height collides. result
    // (may be null) receives the last sphere contact.
    bool Teleport(const QEVector3& target, float step, int count, QECollisionResult* result = nullptr);
    // Places the object at target and pushes it out of what it overlaps.
    UpdateResult TeleportPushOut(const QEVector3& target);

    // Pushes a sphere at pos out of geometry, in up to 8 passes, each moving
    // it along the normal of its deepest contact (when deeper than 0.05).
    // out and result may be null; out receives the last place, result
    // TOUCHED when the sphere was moved. True when a free place was reached.
    static bool CalcPushOutPos(const QEVector3& pos, QEVector3* out, int unused, float radius, QECollisionMode mode,
                               int flags, UpdateResult* result);
    static bool CalcPushOutPos(const QEVector3& pos, QEVector3* out, PXColObjDescriptor* desc, float radius,
                               UpdateResult* result);

    // The sweep loop with the object's radius, mode and ignore mask.
    void ResolveCollisions(QEVector3* pos, QEVector3* velocity, int iterations);
    // The sweep loop: moves *pos by *velocity in at most iterations sweeps.
    // With an object its lists are cleared and receive the contacts; without
    // one every contact slides. *velocity ends as the last remaining move.
    static void ResolveCollisions(PXCollisionObject* object, QEVector3* pos, QEVector3* velocity, int iterations,
                                  float radius, QECollisionMode mode, int flags);
    // Files a contact into the floor, wall or ceiling list by its normal's y
    // and sets that list's response for the move direction dir.
    PXContextInfo* StoreResult(QECollisionResult* result, const QEVector3* dir);
    // Applies the list's response, steering by the list's last stored
    // contact; previous is the contact of the sweep before (or null).
    static void CalculateNewVelocity(QEVector3* velocity, const QEVector3* dir, float remaining, PXContextInfo* list,
                                     QECollisionResult* previous, const QEVector3& dir0);

    QEVector3* GetPosPtr() { return &pos; }
    bool HasContacts() const { return ground.count > 0 || wall.count > 0 || ceiling.count > 0; }

    PXContextInfo ground;
    PXContextInfo wall;
    PXContextInfo ceiling;
    QEVector3 pos = {};
    PXColObjDescriptor* desc = nullptr;
    QECollisionInfo* info = nullptr;
    f32 radius = 0.0f;

private:
    void ClearLists();

    QECollisionHandle sphere = nullptr; // the item Init registered, until ForgetSphere
};

// The skin kept between a swept sphere and what it meets.
constexpr float PXCOLOBJ_SKIN = 0.05f;
