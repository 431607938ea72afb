// The physics of a land vehicle: acceleration, gravity and friction
// integrated into a velocity, the body turned toward a steering target, a
// separate angular velocity for knocks and spins, a sideways grip that makes
// the vehicle follow its nose, and the move resolved through the vehicle's
// box collision object (or, for traffic, through rays of its own). It writes
// the vehicle model's matrix every frame. Main thread only; nothing is
// allocated after Init.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"

class CollisionObject;
class Model;
class QEProp;

// Per-type settings, owned by the vehicle's descriptor.
class VehiclePhysicsDescriptor {
public:
    virtual ~VehiclePhysicsDescriptor() {}
    virtual void Init();

    float maxSpeed;
    float rotateRate;
    float gravity;
    float grip;
    float slickFriction;    // floor material bit 0x80000
    float groundFriction;
    float lavaFriction;     // floor material bit 0x100
    float waterFriction;
    float softFriction;     // floor material bits 0x40040
    float airFriction;
    float sideGrip;
    float TurnRadiusFactor;
    float slideTurnFactor;
    float PowerSlideAccelMulti;
    float PowerSildeRandTime;    // read by race vehicles, not here
    float PowerSlideRandAmount;
    u8 bRayFloor;        // traffic: move by UpdateFloorCollision
    u8 bSpeedSteering;   // race vehicles: speed-dependent turning
};

class VehiclePhysicsObject {
public:
    enum : u32 {
        FLAG_ON_FLOOR = 0x1,
        FLAG_HIT_WALL = 0x2,
        FLAG_HIT_ROOF = 0x4,
        FLAG_AIRBORNE = 0x8,
        FLAG_IN_WATER = 0x10,
        FLAG_SLIDING = 0x20,
        FLAG_POWER_SLIDING = 0x40,
        FLAG_HOPPING = 0x80,
        FLAG_SPINNING = 0x1000,
    };
    enum : u32 {
        MATERIAL_LAVA = 0x100,
        MATERIAL_SLICK = 0x80000,
        MATERIAL_SOFT = 0x40040,
    };
    static constexpr float kNoSpin = 9.42478f; // 3 pi: no spin running
    static constexpr float kHopSpeed = 400.0f;
    static constexpr float kRestSpeed = 55.0f;
    // Beyond pi the smoothing would take the short way round, away from
    // the stick.
    static constexpr float kMaxSteerOffset = 3.0f;

    virtual ~VehiclePhysicsObject() {}
    virtual void UpdateCollisions();
    virtual void Init(VehiclePhysicsDescriptor* descriptor, Model* model, CollisionObject* collision);
    virtual void Deinit() {}
    virtual void Reset();
    // One frame on gUpdateTimeDelta; a frame of no time changes nothing.
    virtual void Update();
    // Resolves IgnoreID into the ignored prop.
    virtual void LoadDone();
    // Along the model's forward axis.
    virtual void SetDesiredAcceleration(float a);
    virtual void PowerSlide(bool continuing, float previousYaw);

    void SetAcceleration(const QEVector3& a) { acceleration = a; }
    // Unless forced, nothing while airborne or hopping.
    void Hop(bool force);
    // Knocks add to the rates and never count toward a full turn.
    void Hit(QEVector3 v);
    // A full turn of yaw follows.
    void HitSpin(QEVector3 v);
    void SetImpulseVelocity(const QEVector3& v) { extraDisplacement = v; }
    QEVector3 GetPos() const { return position.ToVector3(); }
    QEVector3 GetTravelDir() const { return travelDir; }
    float GetHorizontalSpeed() const { return horizontalSpeed; }
    // Friction, grip and drag for the ground under the vehicle.
    void SetDrag(bool moving);
    // The ray-floor move of traffic: two front corners and a back point.
    void UpdateFloorCollision(QEVector3 move);
    bool HasFlag(u32 f) const { return (flags & f) != 0; }
    // The model matrix from the rotation (roll, then pitch, then yaw).
    void BuildModelMatrix();

    VehiclePhysicsDescriptor* pDescriptor = nullptr;
    CollisionObject* pCollision = nullptr;
    float gravity = -980.0f;
    QEVector3 acceleration = {};
    QEVector3 travelDir = {};
    QEVector3 angularVelocity = {};
    float spinAngle = kNoSpin;
    float frictionMultiplier = 1.0f;
    float friction = 0.6f;
    float turn = 0.0f;
    float pitchInput = 0.0f;
    float waterHeight = 0.0f;
    float slideBoost = 0.0f;
    float powerSlideTimer = 0.0f;
    float dragMultiplier = 1.0f;
    float speed = 0.0f;
    u32 flags = 0;
    u32 previousFlags = 0;
    Model* pModel = nullptr;
    u8 bCollideWhileAtRest = 0;
    QEVector4 startPosition = {};
    QEVector4 startRotation = {};
    QEVector3 extraDisplacement = {};
    QEVector4 rotation = {};
    QEVector4 position = {};
    QEVector3 velocity = {};
    float rotateRate = 9.0f;
    float grip = 8.0f;
    float horizontalSpeed = 0.0f;
    int IgnoreID = -1;
    QEProp* pIgnoredProp = nullptr;
    Matrix ownMatrix = {}; // written in place of a model's when there is none

    Matrix* ModelMatrix();

private:
    void Rest();
    void Steer();
    void Spin(float dt);
    void SideGrip(float previousYaw, float dt);
    void CapSpeed();
};
