// A spiked floating mine on the projectile: a static one ("bStatic") hangs
// bobbing where it was placed, a free one is fired by a shooter, falls,
// drifts on at a fixed horizontal speed, bounces off floors and blows up
// against walls, on the hero, when hit by a projectile, after 30 s or when
// it stops making headway. Its explosion is broadcast to the props around.
//
// Main thread only.
#pragma once

#include "game/props/hits/Projectile.h"

struct QEAnim;

class CloudMineDescriptor : public ProjectileDescriptor {
public:
    void Init() override;
    // "bStatic", else the projectile's keys (most of them forced below).
    bool LoadLine(QEIniLine* line) override;
    // Forces the mine's projectile settings, whatever the ini says, and
    // looks up "idle" and "spike".
    void LoadDone() override;

    bool bStatic;
    QEAnim* pAnimIdle;
    QEAnim* pAnimSpike;
};

class CloudMine : public Projectile {
public:
    static const float kDriftSpeed;    // horizontal units per second of a free mine
    static const float kHeadwayTime;   // seconds between two headway checks
    static const float kMinHeadwaySq;  // squared units a free mine must make per check
    static const float kBobRate;       // radians per second of a static mine's bob
    static const float kBobAmplitude;  // units per second of the bob's speed
    static const float kDustSpeed;     // bounces faster than this raise dust
    static const float kBlastRadius;   // of the explode message

    void Init() override;
    // "pos" is the home position; the rest are the gameplay prop's keys.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // A static mine is fired in place at every reset.
    void Reset() override;
    // A projectile hit (170) blows it up.
    void Message(QEMessage* message) override;

    void Event_CollideWithHero() override;
    void Event_CollideWithWall(QECollisionResult* result) override;
    void Event_CollideWithFloor(QECollisionResult* result) override;
    void Event_CollideWithRoof(QECollisionResult* result) override;
    void Event_EndOfLife() override;
    void Event_IdleEnter() override;
    void Event_FireEnter() override;
    void UpdateMovement() override;
    void DamageHero() override;

    void Explode();
    void DamageProp();

    CloudMineDescriptor* GetDescriptor() const { return (CloudMineDescriptor*)pDescriptor; }

    QEVector3 lastPosition;
    f32 headwayTimer;
    f32 bobPhase;
    QEVector3 homePosition;
};
