// The glowing energy shot of the enemy race: a projectile that eases its
// velocity toward a commanded one instead of flying a ballistic arc, and
// that damages and explodes against walls and ceilings. The firer starts it
// with StartFire and steers it with SetVelocity; floors, water and the hero
// are the projectile's own handling.
//
// Main thread only.
#pragma once

#include "game/props/hits/Projectile.h"

class PlasmaBlastDescriptor : public ProjectileDescriptor {
public:
    // The blast's life and radius are fixed: 10 s and 140, whatever the ini
    // says.
    void LoadDone() override;
};

class PlasmaBlast : public Projectile {
public:
    static const float kSpeed;     // units per second of a steered blast
    static const float kSteerRate; // the smoothing rate toward the command

    void Init() override;
    void UpdateMovement() override;
    void Event_CollideWithWall(QECollisionResult* result) override;
    void Event_CollideWithRoof(QECollisionResult* result) override;
    void Event_EndOfLife() override;

    // Launches from position: the own velocity starts from rest, the last
    // command is kept; direction only orients the model.
    void StartFire(const QEVector3& position, const QEVector3& direction);
    // The command: v (a direction) at kSpeed.
    void SetVelocity(const QEVector3& v);
    void DamageProp();
    void Explode();

    PlasmaBlastDescriptor* GetDescriptor() const { return (PlasmaBlastDescriptor*)pDescriptor; }

    // The blast's own motion (the projectile's velocity is not used).
    QEVector3 blastVelocity;
    QEVector3 targetVelocity;
};

// The newest contact of the first non-empty contact list of a projectile's
// collision (floor, then wall, then roof); null without any.
QECollisionResult* Projectile_NewestContact(Projectile* projectile);
// {170, projectile, the contact, not the hero's, damage 1, last word 1} to
// the contact's prop.
void Projectile_SendHit(Projectile* projectile, QEProp* target, QECollisionResult* contact);
