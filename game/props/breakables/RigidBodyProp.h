// A prop moved by the framework's rigid body: it falls under gravity, and a
// box-shaped type lands and tumbles through contacts at the eight corners
// of its bounds. A fresh press of raw input 16 drops every rigid-body prop
// 400 above the hero with a random orientation, wherever data places one.
//
// Main thread only.
#pragma once

#include "framework/physics/PXRigidBody.h"
#include "game/props/base/GameProp.h"

class RigidBodyPropDescriptor : public GamePropDescriptor {
public:
    enum { TYPE_NONE = -1, TYPE_BOX = 0, TYPE_SPHERE = 1 };

    void Init() override;
    // The base's keys, then "bounce", "dynamicFriction", "staticFriction",
    // "gravity" and "RigidBodyType" ("box" or "sphere"; another word keeps
    // the value).
    bool LoadLine(QEIniLine* line) override;

    s32 rigidBodyType;
    f32 bounce;
    f32 dynamicFriction;
    f32 staticFriction;
    f32 gravity;
};

class RigidBodyProp : public GameProp {
public:
    enum { CORNERS = 8, DROP_INPUT = 16 };
    static constexpr f32 kDropHeight = 400.0f;
    static const QEVector3 corners[CORNERS];

    void Init() override;
    void LoadDone() override;
    void PropUpdate() override;

    // One contact for each corner whose ray from the body's centre meets
    // the ground; count is how many.
    void DoBoxCollision(PXRigidBody::CollisionPoint* points, int* count, Matrix* bodyMatrix);
    RigidBodyPropDescriptor* GetDescriptor() const { return (RigidBodyPropDescriptor*)pDescriptor; }

    QEVector3 halfSize;
    QEVector3 boundsCentre; // model space
    PXRigidBody body;
};
