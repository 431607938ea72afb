// The gunship: a flying enemy that waits, switched off, until "FunctionOn";
// then it comes in fast along its waypoint spline, slows to patrol it (or
// hovers on it), banks into turns and fires bursts of GunshipBullets along
// the targeting laser of its swivelling rudder turret. Only explosions hurt
// it; as it takes them it smokes and burns from more points of its hull,
// and destroyed it pitches nose-down, spins, falls and explodes on impact.
// Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"
#include "game/props/hits/Projectile.h"

class GunshipBulletDescriptor : public ProjectileDescriptor {
public:
    // The bullet's fixed flight (whatever its section gave), then the
    // projectile's.
    void LoadDone() override;
};

class GunshipBullet : public Projectile {
public:
    // A splash at the surface, and the bullet hides.
    void Event_CollideWithWater(float surfaceHeight) override;
};

class GunshipDescriptor : public EnemyDescriptor {
public:
    void Init() override;
    // The enemy's, then "Hover", both collision radii 120 and no gravity.
    void LoadDone() override;

    QEAnim* hover;
};

class Gunship : public Enemy {
public:
    enum SubState { Patrol_Approach, Patrol_Patrol, Patrol_Leave, Patrol_Hover, NUM_SUB_STATES };
    enum RefPoint { REF_LASER, REF_RUDDER, REF_EFFECT01, REF_EFFECT10 = 10, REF_EFFECT11 = 11, NUM_REF_POINTS = 12 };
    enum { NUM_BULLETS = 5, BURST = 5, BLIP_TYPE = 10, SND_EXPLOSION = 373 };
    static const char* const kRefPointNames[NUM_REF_POINTS];
    static const PXStateMachine<Enemy>::State subStates[NUM_SUB_STATES];
    static const float PATROL_ROTSPEED;
    static const float APPROACH_ROTSPEED;
    static const float RUDDER_ROTSPEED;
    static const float MAX_ROLL_ANGLE;
    static const float SHOT_GAP;      // between the shots of a burst, s
    static const float BURST_GAP;     // between bursts, and before the first, s
    static const float FIRING_ARC;    // off the heading, rad
    static const float FALL_TIMEOUT;  // the longest fall before it explodes anyway, s

    void Init() override;
    // The enemy's placement keys, then "bHoverOnSpline".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    // Everything back, then switched off until "FunctionOn".
    void Reset() override;
    // Only explosions hurt it; "FunctionOn" starts it.
    void Message(QEMessage* message) override;
    // Banking, the hull points, smoke, fire and the radar blip.
    void EnemyPostUpdate() override;
    void PatrolEnter() override;
    void PatrolUpdate() override;
    void PatrolExit() override;
    // Not the base's: the wreck stays solid and lockable while it falls,
    // spills no opals and sends no death messages, as the game has it.
    void DeathEnter() override;
    // The fall; the base's death update (and the "OnDeath" list) is not run.
    void DeathUpdate() override;
    GunshipDescriptor* GetDescriptor() const { return (GunshipDescriptor*)pDescriptor; }

    // The first bullet not in flight, or null when all five fly.
    GunshipBullet* GetAvailableBullet();
    // The roll target for a heading error (rad) toward the move target.
    static float BankTarget(float headingError);
    // The number of smoke (or fire) pairs burning at a health.
    static int SmokePairs(int health);
    static int FirePairs(int health);

    void Patrol_ApproachEnter();
    void Patrol_ApproachUpdate();
    void Patrol_PatrolEnter();
    void Patrol_PatrolUpdate();
    void Patrol_HoverEnter();
    void Patrol_HoverUpdate();
    void Patrol_StopExit();
    void Patrol_LaserExit();
    void Patrol_StopLaserExit();

    CharacterRefPoint refPoints[NUM_REF_POINTS];
    GunshipBullet* bullets[NUM_BULLETS];
    s32 rudderNode;
    f32 rudderYaw;
    f32 rudderPitch;
    QEProp* laser;
    QEVector3 laserStart;
    QEVector3 laserEnd;
    s32 burstCounter;
    s32 smokeToggle;
    s32 fireToggle;
    f32 bulletTimer;
    f32 smokeTimer;
    f32 fireTimer;
    QEProp* smokeSystem;
    QEProp* fireSystem;
    bool bHoverOnSpline;
    bool bLaserPaused;

private:
    void ClearRun();
    void UpdateRefPoints();
    void UpdateSmoke();
    void UpdateFire();
    void UpdateLaserAndBullets();
    void UpdateCutscenePause();
    void StartLaser();
    void EndLaser();
    void Explode();
};

QEPropDescriptor* Gunship_CreateDescriptor();
QEProp* Gunship_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* GunshipBullet_CreateDescriptor();
QEProp* GunshipBullet_Create(QEPropDescriptor* descriptor);
