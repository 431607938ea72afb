// One critter's steering: a named block of movement tuning read from the
// species' section ("<block>.<key>"), and the per-critter state that steers
// toward a target each frame (turn, move, wobble, hug the floor, jump).
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

struct QEIniLine;
class CSCritter;
class CSCritterField;

enum CSMovementVelocityDirection {
    MOVEMENT_VELOCITY_NONE = 0,
    MOVEMENT_VELOCITY_CURRENT_Y = 1,
    MOVEMENT_VELOCITY_CURRENT_XY = 2,
    MOVEMENT_VELOCITY_TARGET_Y = 3,
    MOVEMENT_VELOCITY_TARGET_XY = 4,
};

enum CSMovementRotation {
    MOVEMENT_ROTATION_NONE = 0,
    MOVEMENT_ROTATION_LINEAR = 1,
    MOVEMENT_ROTATION_SMOOTH = 2,
    MOVEMENT_ROTATION_SNAP = 3,
};

class CSCritterMovementSettings {
public:
    // The defaults; the arrival distance is the unscaled 15.000001.
    void Init();
    // True when the line is one of the block's keys (an unknown
    // enumeration name keeps the value and still counts as read).
    bool LoadLine(const char* block, QEIniLine* line);

    float GetTurningRadius();
    float CalculateTurningRadius();
    static QEVector3 CalculateCircleCenter(const QEVector3& pos, const QEVector3& velocity, const QEVector3& axis,
                                           float speed);

    s32 velocityDirection;
    s32 rotationPitch;
    s32 rotationYaw;
    float movementSpeed;
    QEVector3 rotationSpeed;
    bool bPerformJitter;
    QEVector3 jitterSpeed;
    QEVector3 jitterScale;
    bool bSnapToGround;
    bool bSnapToGroundNormal;
    bool bUsePreCalcCollision;
    bool bUseTurnRadius;
    bool bScaleRotationSpeed;
    bool bDisableLTWRotation;
    float jumpDistance;
    float jumpHeight;
    float jumpTurnAngle;
    float arrivalDistance;
    bool bMaintainUpAxis;
    float turningRadius; // -1 until computed
};

// The turning speeds of one frame: linear (radians per second) and smooth
// rates for pitch (x) and yaw (y).
struct CSTurnSpeeds {
    float linearPitch, linearYaw, smoothPitch, smoothYaw;
};

class CSCritterMovement {
public:
    CSCritterMovement();
    void Init(CSCritterField* field, Matrix* m);
    void SetTarget(const QEVector3& target);
    void SetPosition(const QEVector3& pos);
    CSCritterMovementSettings* GetSettings() const { return settings; }
    void SetSettings(CSCritterMovementSettings* s) { settings = s; }
    QEVector3 GetDirectionToTarget() const;
    bool Update(CSCritter* critter, Matrix* m);
    bool UpdateJumping(CSCritter* critter, Matrix* m);
    bool ReachedTarget(Matrix* m, const QEVector3& offset) const;
    // The turning speeds for an offset d to the target at the critter's
    // scale (public for the steering's tests).
    CSTurnSpeeds TurnSpeeds(const QEVector3& d, float scale) const;

    CSCritterField* field;
    CSCritterMovementSettings* settings;
    QEVector3 startPosition;
    QEVector3 target;
    QEVector3 position;
    QEVector3 rotation;
    QEVector3 velocity;
    float jitterPhase;
    float jumpHeight;
};
