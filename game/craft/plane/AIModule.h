// The AI pilot: an input that the plane reads exactly as a pad. Every frame
// it clears its values and runs the behaviours the plane has switched on
// (follow a path, turn to the target, attack, fly a V behind a leader,
// steer round blocking props, evade a chaser), writing the stick and the
// pressed commands. Main thread only.
#pragma once

#include "framework/input/PXInput.h"
#include "framework/PXPath.h"

class FighterPlane;
class QEProp;

// 224: does another plane follow the receiver?  223: is its wing side 0?
struct IsLeaderMessage : QEMessage {
    enum { ID = 224 };
    IsLeaderMessage() : word(0), reply(false) { id = ID; }
    s32 word;
    bool reply;
};
struct WingSideMessage : QEMessage {
    enum { ID = 223 };
    WingSideMessage() : word(0), reply(false) { id = ID; }
    s32 word;
    bool reply;
};

class AIModule : public PXInput {
public:
    enum {
        AI_TURN_TO_TARGET = 2,
        AI_ATTACK = 4,
        AI_FOLLOW = 8,
        AI_AVOID_COLLISIONS = 16,
        AI_AVOID_ATTACKS = 32,
        AI_VFORMATION = 64,
        AI_FOLLOW_PATH = 128,
    };
    static constexpr float kPressed = 1.0f; // the control value 255
    static constexpr float kHalfPi = 1.5707960f;
    static constexpr float kLeaderStick = 0.6f;
    static constexpr float kFireDot = 0.98f;
    static constexpr float kEvadeInterval = 0.5f;
    static constexpr float kPathReach = 1000.0f;
    static constexpr int kPathType = 9;

    struct ButtonConfig {
        s32 fire, powerTurn, stunt, boost;
    };

    virtual ~AIModule() {}
    virtual void Init(InputDevices device, float avoidRadius);
    void Update() override;
    virtual void Draw() {}
    virtual void Message() {}

    void SetFlag(unsigned int f) { flags |= f; }
    void ClearFlag(unsigned int f) { flags &= ~f; }
    bool HasFlag(unsigned int f) const { return (flags & f) != 0; }
    // Only the fire index is taken.
    void SetButtonConfig(ButtonConfig* config) { buttons.fire = config->fire; }
    void GetVectorToTarget();
    void TurnToTarget();
    void Attack();
    void Follow() {}
    void AvoidCollisions();
    static bool IsNearXZ(QEVector3 a, QEVector3 b, float range);
    void AvoidAttacks();
    void CheckAcceleration();
    void VFormation();
    void FindPath();
    void FollowPath();

    unsigned int flags;
    FighterPlane* pPlane;
    QEProp* pTarget;
    FighterPlane* pLeader;
    PXPathIterator path;
    ButtonConfig buttons;
    QEVector3 toTarget;
    QEVector3* pVelocity;
    bool bToTargetValid;
    f32 fireTime;
    f32 targetDistance;
    f32 evadeTime;
    f32 avoidRadius;
    f32 boostTime;

private:
    void Press(int control);
    // The stick toward the unit direction, at most limit.
    void SteerTo(const QEVector3& dir);
    float Dt() const;
};

// The steer of AvoidCollisions for one entry: closing speed, the distance
// along the course to the closest approach (|P|) and across it (|offset|),
// and the entry's collision radius. Finite for every input.
float AIModule_AvoidSteer(float closing, float along, float across, float radius);
