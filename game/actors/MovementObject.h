// The kinematic half of an actor: position, velocity, acceleration,
// orientation, gravity and a horizontal drag, integrated once per movement
// step and pushed through the actor's CollisionObject, with the contact
// flags and floor prop kept for the owner; it also places the owner's
// model. Per-type settings are a MovementObjectDescriptor. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class CollisionObject;
struct Matrix;
class Model;
class QEProp;
struct QEIniLine;

struct MovementObjectDescriptor {
    enum {
        FLAG_COLLIDE = 0x1,        // move through the collision object
        FLAG_VEL_FROM_MOVE = 0x2,  // velocity from the move actually made
    };
    float spare0;     // 550 in character descriptors; not read here
    float copied;     // copied into the object (9 in character descriptors)
    float gravity;    // units per second squared, -980 ("movementGravity")
    u32 flags;
    u32 spareWord;
};

class MovementObject {
public:
    enum { CONTACT_FLOOR = 0x1, CONTACT_WALL = 0x2, CONTACT_ROOF = 0x4 };
    enum { MODE_NORMAL = 0, MODE_FROZEN = 1 };

    MovementObject();
    void Init(MovementObjectDescriptor* descriptor, Model* model, CollisionObject* collision);
    // "pos" and "rot" (vectors) into the start position and rotation.
    bool LoadLine(QEIniLine* line);
    // Back to the start position and rotation, at rest, without contacts.
    void Reset();
    // One step of the frame time: acceleration, drag, the collision step,
    // gravity, and the model's placement. Nothing while frozen. The float
    // is passed on to the collision object.
    void Update(float f);
    // Moves by move (through the collision object with FLAG_COLLIDE; then
    // move holds what it left); false when it moved freely.
    bool UpdateCollisions(QEVector3& move, float f);
    // Velocity that reaches p in one frame; nothing while the frame time is 0.
    void SetVelFromNewPos(const QEVector3& p);
    void SetVelFromNewPosXZ(const QEVector3& p);
    // Whether the object faces the point of the last SetTargetDirAsPos
    // within tolerance radians.
    bool IsFacingTarget(float tolerance);
    void SetTargetDirAsPos(const QEVector3& p);

    MovementObjectDescriptor* pDescriptor;
    CollisionObject* pCollision;
    float copied;
    float gravity;
    u32 flags;
    QEVector4 position;
    QEVector4 velocity;
    QEVector4 acceleration;
    QEVector4 rotation; // pitch, yaw, roll
    QEVector4 startPosition;
    QEVector4 startRotation;
    float targetYaw;
    s32 mode;
    float drag; // horizontal, per second
    float speedSq;
    u32 contactFlags;
    QEProp* pFloorProp;
    Model* pModel;
    u32 spareWord;

    // m turned by the rotation (roll, then pitch, then yaw) and placed at the
    // position: the matrix of the model or prop that the object moves.
    void PlaceMatrix(Matrix* m) const;

private:
    void PlaceModel(bool bYawOnly);
};
