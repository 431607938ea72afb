// The sweeping ground beam of the laser orb: its start stays at the orb
// while its end wanders over the ground toward a target point, taking a
// new one 300 units off in a random direction, or the hero when the hero is
// within 1500 units of the point reached. It burns marks, throws sparks,
// flashes, hurts the hero standing in it and whatever prop it touches, and
// switches itself off after its life time.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/StructList.h"

class Material;
class Model;
class SparkPS;
class OUPLaserMarkList;

class OUPLaserDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // The blast model "P0214_LazerBlast", the beam "P_out_Gradient" and the
    // flash "FX_131".
    void LoadDone() override;
    void Deinit() override;

    Model* pBlastModel;
    Material* pBeamMaterial;
    Material* pFlashMaterial;
};

class OUPLaser : public QEProp {
public:
    enum { VERTEX_COUNT = 40 };
    static const float kRayLength;     // the beam's reach
    static const float kEndSpeed;      // units per second of the end point
    static const float kEndTurnRate;   // radians per second of its heading
    static const float kHeroChaseSq;   // squared distance from the reached point
    static const float kHeroKnockBack; // units per second
    static const float kBlastSpin;     // radians per frame of the blast model

    struct LaserData {
        QEVector3 position;
        QEVector4 colour;
        f32 u;
        f32 v;
    };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // -4 stops both sounds.
    void Message(QEMessage* message) override;
    // Only the disabled bit: the laser has no collision of its own to
    // switch on.
    void Enable() override;
    virtual void ClearData();

    void Spawn(const QEVector3& start, const QEVector3& end, QECollisionInfo* ignore, float lifeTime,
               QECollisionMode mode, bool marks);
    void SetRandomTargetEndPos();
    void UpdateEndPos();
    void UpdateCollisionAndScale(bool first);
    void UpdateLaser();
    void UpdateSounds(const QECollisionResult& result);
    void StopSounds();
    OUPLaserDescriptor* GetDescriptor() const { return (OUPLaserDescriptor*)pDescriptor; }

    StructList<LaserData> vertices;
    Matrix laserMatrix;
    QEVector3 start;
    QEVector3 end;
    QEVector3 direction;
    QEVector3 target;
    bool bMarksOn;
    f32 spawnTime;
    f32 lifeTime;
    f32 blastSpin;
    f32 blastSpinDirection;
    QECollisionMode collisionMode;
    f32 flashSize;
    s32 flashPhase;
    f32 flashAngle;
    QECollisionInfo* pIgnoredCollision;
    SparkPS* pSparks;
    OUPLaserMarkList* pMarks;
    PXSoundPlayer sound1;
    PXSoundPlayer sound2;
    bool bSoundsOn;
    // The point the beam reached this frame, and whether its ray hit.
    QEVector3 hitPoint;
    bool bHit;

private:
    // One more turn toward a new target, at most, per frame.
    void UpdateEndPos(int depth);
};
