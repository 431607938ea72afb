// Turning one node of a model's skeleton toward a point on top of its
// animation: a head, a turret, a gun. NodeLookAt turns a single node within
// yaw and pitch limits and drifts back to rest without a target;
// NodeLookAtIK is one link of a chain (neck, head, eyes) that covers only
// what the links above it have not turned, and can follow a leader link.
// Both move by a critically damped spring and write the node's custom
// matrix (a rotation about the node's origin, before its animated matrix);
// NodeLookAt clears it again once at rest.
//
// The owner enables the look-at and sets chain links and limits after Init.
// A model without an animation is turned by nothing. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;

enum NLStyle {
    NLSTYLE_MODEL = 0,      // measured in the model's frame, default limits
    NLSTYLE_NODE_FRAME = 1, // measured in the node's own animated frame
    NLSTYLE_FULL_TURN = 2,  // a full turn of yaw
};

// One step of the critically damped spring of angular frequency omega over
// dt: current and velocity move toward target.
void NodeLookAt_DampStep(float* current, float* velocity, float target, float omega, float dt);
// 0 when |value| < threshold, else value moved toward 0 by threshold.
float ApplyThreshhold(float value, float threshold);

class NodeLookAt {
public:
    // Binds the model and node, makes room for custom node matrices, Reset,
    // then the speed and limits of the style; errors 0. Does not touch
    // bEnabled.
    void Init(Model* model, int node, NLStyle style);
    // Turn, spring speeds and errors 0; the node's custom matrix removed.
    void Reset();
    // One frame toward target (null, or while not enabled: back to rest).
    void Update(QEVector3* target);
    bool IsLookingAtTarget(float tolerance) const;

    f32 speed;
    f32 minYaw, maxYaw, minPitch, maxPitch;
    NLStyle style;
    f32 yaw, pitch;
    f32 yawSpeed, pitchSpeed;
    // The smallest angles from the current turn to the last target as it
    // lay, before the limits: what is still missing at a limit.
    f32 yawError, pitchError;
    bool bEnabled;
    Model* pModel;
    s32 node;

private:
    void SetNodeMatrix();
};

class NodeLookAtIK {
public:
    enum { MAX_CHAIN = 16 }; // links summed through parent pointers at most

    // Binds, makes room for custom matrices, removes the node's, defaults.
    void Init(Model* model, int node);
    void Update(QEVector3* target);
    // This link's turn plus that of every link above it.
    float GetYawAssist() const;
    float GetPitchAssist() const;
    bool IsLookingAtTarget(float tolerance) const;

    f32 speed;
    f32 maxYaw, maxPitch; // symmetric ranges
    f32 threshold, followFactor;
    f32 yaw, pitch;
    f32 yawSpeed, pitchSpeed;
    f32 targetYaw, targetPitch;
    s32 node;
    bool bEnabled;
    Model* pModel;
    NodeLookAtIK* pParent; // the link above, which turns first
    NodeLookAtIK* pLeader; // followed while this link has no target
};
