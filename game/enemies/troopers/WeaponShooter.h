// The weapon shooters: soldiers that stand, kneel or lie at the points of
// a shooter box and trade glowing shots with another box's group, strafe
// a little between volleys, die to the hero's attacks and come back later
// out of sight. A box makes its shooters, samples the floor they stand on
// and passes group switches and mission status on to them; when the hero
// comes close a shooter may hand its place over to a fighting enemy from a
// pool (a trooper pool, or a zombie pool when the box type says "zombie"),
// which gives it back through ExitSwappedState when it is done.
//
// A shot (WeaponShooterProjectile) is a plain record, three in every
// shooter. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXPath.h"
#include "framework/physics/PXPreCalcCollision.h"
#include "framework/PXStateMachine.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterDescriptor.h"
#include "game/actors/PropCreator.h"
#include "game/enemies/base/LivePropList.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/MissionData.h"

class FutureFrillPool;
class Model;
class WeaponShooter;
class WeaponShooterBox;
class ZombieFrillPool;

class WeaponShooterProjectile {
public:
    static constexpr float SPEED = 3000.0f;           // units a second
    static constexpr float EXPLODE_HEIGHT = 50.0f;    // a rise below this lands
    static constexpr float VIEW_RADIUS = 200.0f;      // the end point's frustum test
    static constexpr float FADE_FRACTION = 0.2f;      // of the squared distance left
    static constexpr float MIN_FLIGHT_TIME = 1.0f / 60.0f;

    void Init(WeaponShooter* shooter, int sound);
    // Nothing while in flight; else counts the shot in numThisFrame.
    void FireProjectile(const QEVector3& from, const QEVector3& to);
    void Update();
    // Also decides, against the current view, whether a shot that should
    // land still does.
    void Draw(Model* model);

    // Shots started this frame by every shooter; the level sets it to 0
    // each frame.
    static int numThisFrame;

    QEVector3 start;
    QEVector3 target;
    QEVector3 position;
    QEVector4 colour;
    bool bActive;
    bool bExplodes;
    f32 totalDistSq;
    f32 elapsed;
    f32 flightTime;
    s32 fireSound;
    WeaponShooter* owner;
};

class WeaponShooterDescriptor : public CharacterDescriptor {
public:
    enum Anim {
        STAND_IDLE01, STAND_IDLE02, STAND_IDLE03, KNEEL_IDLE01, KNEEL_IDLE02, LAY_IDLE01,
        STAND_SHOOT01, STAND_SHOOT_INTRO, STAND_SHOOT_OUTRO, KNEEL_SHOOT01, LAY_SHOOT01,
        STRAFE_FORWARD, STRAFE_BACKWARDS, STRAFE_LEFT, STRAFE_RIGHT, STRAFE_FORWARD2, DEATH,
        ANIM_COUNT
    };
    enum { EVENT_SHOOT = 0 };
    struct Strafe {
        QEAnim* out;
        QEAnim* back;
        f32 sideways; // along the shooter's X axis
        f32 forward;  // along its Z axis
    };
    static const char* const kAnimNames[ANIM_COUNT];
    static const char* animEvents[2];

    void Init() override;
    // The character's keys, then the shooter's; "bEnemy" makes the type
    // one the hero can hurt and explosions reach.
    bool LoadLine(QEIniLine* line) override;
    // The muzzle point, the animations and the strafe table.
    void LoadDone() override;
    QEAnim* Get(int anim) const { return anim >= 0 && anim < ANIM_COUNT ? anims[anim] : nullptr; }

    s32 muzzle; // "r_taser", -1 without
    bool bRespawnDead;
    f32 respawnDistance;
    f32 respawnDelay;
    s32 sndWeaponFire;
    s32 sndProjectileExplode;
    bool bPlayExplodeRumbleSound;
    QEAnim* anims[ANIM_COUNT];
    Strafe strafes[5]; // row 0 is never chosen
};

class WeaponShooter : public Character {
public:
    enum State { Idle, Strafe, Shoot, Die, Dead, PretendToBeEnemy, NUM_STATES };
    enum { NUM_PROJECTILES = 3 };
    enum : int {
        MSG_BITE = 1, MSG_EXPLODE = 2, MSG_RADIZU_PUNCH = 4, MSG_BOOMERANG = 141, MSG_JEEP_KILL = 146,
        MSG_SET_INVINCIBLE = 398, MSG_UNSET_INVINCIBLE = 399,
    };
    static constexpr float STRAFE_SPEED = 250.0f;
    static constexpr float STRAFE_ARRIVED = 10.0f;
    static constexpr float STRAFE_DISTANCE = 100.0f;
    static constexpr float OPAL_SPREAD = 100.0f;
    static const PXStateMachine<WeaponShooter>::State states[NUM_STATES];

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void RespondRangHit(QEMessage* message) override;
    // The movement's position too, then the prop's.
    void SetPos(QEVector3 pos) override;

    // The box's, at its Resolve: faces from start to target.
    void Setup(WeaponShooterBox* owner, QEVector3* start, QEVector3* target);
    bool IsAlive() const { return GetState() != Die && GetState() != Dead; }
    bool CanBeHurtByHero() const;
    // The pooled enemy that stood in for this shooter is done.
    void ExitSwappedState() { SetState(Dead); }
    // Forced: the current state is left and entered again.
    void SetState(int state) { shooterStates.SetState(this, state, true); }
    int GetState() const { return shooterStates.GetState(); }
    void SetOnCameraDeadList(bool bOn);
    WeaponShooterDescriptor* GetDescriptor() const { return (WeaponShooterDescriptor*)pDescriptor; }

    // The states (WeaponShooter::states).
    void SetIdleAnim();
    void IdleUpdate();
    void StrafeEnter();
    void StrafeUpdate();
    void ShootEnter();
    void ShootUpdate();
    void DieEnter();
    void DieUpdate();
    void DieExit();
    void DeadEnter();
    void DeadUpdate();
    void DeadExit();
    void PretendToBeEnemyEnter();
    void PretendToBeEnemyExit();

    bool CanStrafe();
    // Tried first by every Idle, Strafe and Shoot update; true when a
    // pooled enemy took the place.
    bool CanPretendToBeEnemy();
    bool SpawnFromPool();
    void Play(int anim, float tween = 0.15f);
    float FloorAt(const QEVector3& pos);
    bool HeroNear(float distance) const;
    // False without a hero.
    static bool HeroPos(QEVector3* out);

    WeaponShooterProjectile projectiles[NUM_PROJECTILES];
    WeaponShooterBox* box;
    QEVector3* startPos;
    QEVector3* targetPos;
    bool bShooting;
    bool bPlaced;
    bool bInvincible;
    PXStateMachine<WeaponShooter> shooterStates;
    QEVector3 strafeTarget;
    s32 strafeDir;
    f32 respawnTimer;
};

class WeaponShooterBoxDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // The prop keys, the floor grid's, then the box type's.
    bool LoadLine(QEIniLine* line) override;
    // The shot model.
    void LoadDone() override;
    void Deinit() override;

    PXPreCalcCollisionDescriptor collisionDesc;
    const char* shooterClassName;
    const char* projectileModelName;
    Model* projectileModel;
    f32 changeToEnemyMag;
    bool zombie;
};

class WeaponShooterBox : public QEProp {
public:
    enum : int {
        MSG_FUNCTION_OFF = 267, MSG_FUNCTION_ON = 268, MSG_ENABLE = 277, MSG_DISABLE = 278,
    };
    enum ShooterType { STANDING = 0, KNEELING = 1, LYING = 2 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    int GetWeaponShooterCount() const { return shooterWaypoints.GetNumPoints(); }
    int GetAliveCount() const;
    WeaponShooter* GetShooter(int i) const { return shooters && i >= 0 && i < shooterCount ? shooters[i] : nullptr; }
    WeaponShooterBox* GetTargetWeaponShooterBox() const;
    // Whether the target box exists and has a living shooter.
    bool TargetHasNobodyAlive() const;
    FutureFrillPool* GetFrillPool() const;
    ZombieFrillPool* GetZombieFrillPool() const;
    // The pool of the kind the box type names resolves.
    bool GetPool() const;
    WeaponShooterBoxDescriptor* GetDescriptor() const { return (WeaponShooterBoxDescriptor*)pDescriptor; }
    // The targetWaypoints point of shooter i: the last one for shooters
    // past the end of a shorter path, null without any.
    QEVector3* TargetPoint(int i) const;

    PXPreCalcCollision collision;
    PXPathSegment shooterWaypoints;
    PXPathSegment targetWaypoints;
    EventMessage onAllDead;
    bool bAllDeadSent;
    Tools_ResolvableProp targetBox;
    Tools_ResolvableProp pool;
    s32 shooterType;
    bool bStayAtSpawnPos;
    bool bRespawnDead;
    bool bEnabled;
    bool bShooting;
    bool bInvincible;
    WeaponShooter** shooters;
    s32 shooterCount; // slots of shooters (the shooter points at LoadDone)
    PropMissionID missionIDs;
    LivePropList<WeaponShooterBox> live;
    Matrix placement;
    Matrix inversePlacement;
    QEVector3 placementScale;

private:
    void UpdateMissionStatus();
    template <class Fn> void EachShooter(Fn fn) {
        for (int i = 0; i < shooterCount; i++) {
            if (shooters[i]) {
                fn(shooters[i]);
            }
        }
    }
};

// Level::Update's per-frame hook (gPropServices).
void WeaponShooter_NewFrame();

QEPropDescriptor* WeaponShooter_CreateDescriptor();
QEProp* WeaponShooter_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* WeaponShooterBox_CreateDescriptor();
QEProp* WeaponShooterBox_Create(QEPropDescriptor* descriptor);
