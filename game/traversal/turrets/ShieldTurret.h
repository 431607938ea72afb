// The shield turret: a laser cannon an enemy rider operates. Its turret
// node turns in yaw and pitch under limited acceleration and speed, and a
// beam fires from its muzzle toward a second reference point. It chooses
// no targets: the rider takes its seat, switches the beam on and off and
// feeds it the point to aim at.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "game/props/base/GameProp.h"

class GenericLaser;

class ShieldTurretDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    char laserProp[NAME_LENGTH]; // the beam's prop type; empty: no beam
};

class ShieldTurret : public GameProp {
public:
    static constexpr float LASER_ROTACCEL_YAW = 0.5235988f;   // 30 degrees a second squared
    static constexpr float LASER_ROTSPEED_YAW = 0.4363323f;   // 25 degrees a second
    static constexpr float LASER_ROTACCEL_PITCH = 0.2617994f; // 15 degrees a second squared
    static constexpr float LASER_ROTSPEED_PITCH = 0.1745329f; // 10 degrees a second
    static constexpr float LASER_MIN_PITCH = 0.3490658f;      // 20 degrees
    static constexpr float LASER_MAX_PITCH = 1.4835298f;      // 85 degrees
    static constexpr float MAX_LASER_LENGTH = 1294.2466f;     // 100 + sqrt(1426225)
    static constexpr float kPivotHeight = 460.0f;
    static constexpr float kRestPitch = 0.7853982f;

    struct RefPoint {
        int index;
        QEVector3 position;
    };
    enum { REF_FRILL = 0, REF_MUZZLE = 1, REF_MUZZLE_TARGET = 2, REF_COUNT = 3 };

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void PropUpdate() override;

    // The rider's controls.
    void Start();
    void Stop();
    bool IsStarted() const { return bStarted; }
    void SetTurretTarget(const QEVector3& point) { turretTarget = point; }
    QEVector3 GetFrillPos() const { return refs[REF_FRILL].position; }
    float GetFrillYaw() const { return frillYaw; }

    void RotateTurret();
    void UpdateLaserPositions();
    // Wrapped to (-pi, pi], then clamped.
    static float LimitAngleWithinRange(float angle, float min, float max);
    // One frame of a speed that always accelerates toward the goal and
    // never brakes: with a still goal the angle swings about it for ever
    // (about v^2 / 2a each way, 10.4 degrees in yaw), so the beam sweeps.
    static void Accelerate(float* angle, float* speed, float wanted, float accel, float limit, float dt);

    ShieldTurretDescriptor* GetDescriptor() const { return (ShieldTurretDescriptor*)pDescriptor; }

    bool bStarted;
    int turretNode;
    QEVector3 turretOrigin;
    float frillYaw;
    float yaw, pitch;
    float yawSpeed, pitchSpeed;
    GenericLaser* pLaser;
    QEVector3 laserStart, laserEnd;
    QEVector3 turretTarget;
    RefPoint refs[REF_COUNT];
    Matrix turretMatrix;
};

// The rider's entries of the enemies' services.
void ShieldTurret_InstallEnemyEntries();
