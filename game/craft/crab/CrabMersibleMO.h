// The crab submersible's body: one sphere that integrates its velocity and
// acceleration, sweeps along its displacement with sliding (at most five
// passes), pushes itself out of geometry, keeps to the ground by a probe
// and a snap, records the floor it stands on and reports the props it
// touches to its owner.
//
// position is the bottom of the sphere; the centre is position + up x
// radius. Vectors use the right-handed cross product. The frame time is
// gUpdateTimeDelta. Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionUtil.h" // CrossRH
#include "engine/core/math/QEVector.h"

class QEProp;

class CrabMersibleMO {
public:
    enum : u8 { FLAG_LAUNCHED = 0x40, FLAG_GROUNDED = 0x80 };
    enum { PASSES = 5, TOUCH_RESULTS = 8 };
    static constexpr f32 kGravity = -1979.9999f;
    static constexpr f32 kFloorLimit = 0.4f;

    // Returns whether the owner took the contact; props only.
    typedef bool (*HitCallback)(QEProp* owner, QECollisionResult* result);

    // Stores the arguments; 5 passes, gravity, floor limit 0.4, snap 5;
    // not grounded and not launched; floor result white; velocity 0, up
    // (0, 1, 0), acceleration up x gravity. With a scene manager, a sphere
    // of 1.5 x radius follows the position in its collision manager.
    void Init(f32 r, const QEVector3& pos, QEProp* owner, u32 mask, HitCallback hit, QECollisionInfo* info);
    void Deinit() {}
    // Acceleration up x gravity, position p; velocity is kept.
    void Teleport(const QEVector3& p);
    // One frame of integration, then Move. A frame time of 0 or less does
    // nothing (every rate below would divide by it).
    void Update();
    // Touch test at the end point, the sliding sweep, then (unless
    // launched) the ground probe, and the snap when a floor was found.
    void Move(QEVector3 d);
    // Accepts a contact as floor when its normal . up exceeds 0.4 and its
    // flags have neither of bits 1 and 2; a body already grounded smooths
    // the normal (0.2 new, 0.8 old).
    bool ProcessGroundCollision(const QECollisionResult& result);
    // Up to five sphere tests, each moving the body out along the deepest
    // contact's normal by its depth.
    void DoPushOut();
    // An airborne body drops onto the ground up to 880 below its centre
    // and is left 10 below the sweep's contact (the drop subtracts only 10
    // of its 20-unit head start; push-out lifts it back afterwards).
    void ClampToGround();
    // Every field but owner and callback; nothing for null.
    void CopyData(CrabMersibleMO* other) const;
    const QECollisionResult& GetFloor() const { return floor; }

    bool IsGrounded() const { return (flags & FLAG_GROUNDED) != 0; }
    bool IsLaunched() const { return (flags & FLAG_LAUNCHED) != 0; }
    void SetLaunched(bool b) { flags = b ? (u8)(flags | FLAG_LAUNCHED) : (u8)(flags & ~FLAG_LAUNCHED); }
    void SetGrounded(bool b) { flags = b ? (u8)(flags | FLAG_GROUNDED) : (u8)(flags & ~FLAG_GROUNDED); }
    QEVector3 Centre() const { return position + up * radius; }

    QEVector3 position;
    QEVector3 velocity;
    QEVector3 acceleration;
    QEVector3 up;
    s32 passCount;
    f32 gravity;
    f32 floorLimit;
    f32 radius;
    u32 collisionMask; // the ignore mask of every query
    f32 snapDistance;
    f32 requestedDistance;
    f32 movedDistance;
    QEVector3 requestedDisplacement;
    QEVector3 movedDisplacement;
    u8 flags;
    QECollisionResult floor;
    QEProp* pOwner;
    HitCallback pHitCallback;

private:
    bool Sweep(const QEVector3& from, const QEVector3& to, u32 ignore, QECollisionResult* hit) const;
};
