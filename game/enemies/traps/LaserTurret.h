// A turret whose head sweeps a laser beam around: a model sub-object yaws
// at a set rate one way, the other, or switching at random moments, and
// the beam (a "ShieldTurretLaser" prop) runs from a reference point on the
// head along that point's forward axis. The beam does the damage; the
// turret aims it and switches it with "FunctionOn" and "FunctionOff".
//
// Main thread only.
#pragma once

#include "game/props/base/GameProp.h"

class LaserTurretDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The two names become indices (-1 when absent or unknown).
    void LoadDone() override;

    char subObjectName[NAME_LENGTH];
    char refPointName[NAME_LENGTH];
    int subObject;
    int refPoint;
    const char* laserType;
};

class LaserTurret : public GameProp {
public:
    enum { TURN_POSITIVE = 0, TURN_NEGATIVE = 1, TURN_RANDOM = 2, TURN_NONE = 3 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    LaserTurretDescriptor* GetDescriptor() const { return (LaserTurretDescriptor*)pDescriptor; }
    // The yaw of the head so far (radians, from its local matrix).
    float HeadYaw() const;

    Matrix headMatrix;
    QEVector3 start;
    QEVector3 dir;
    QEVector3 end;
    QEProp* laser;
    f32 laserLength;
    f32 rotationRate;
    f32 changeProbability;
    f32 minRotationTime;
    f32 timer;
    int direction;
    int turning;

private:
    void Aim();
};
