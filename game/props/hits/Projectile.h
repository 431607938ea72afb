// The flying object that enemies, bosses, turrets and launchers throw or
// shoot at the hero: fired along a velocity or lobbed at a point under
// gravity, it flies, turns, trails smoke, tests the hero with a swept
// capsule and the world through its collision object, and on impact
// explodes, bounces, shatters into fragments or hides until it is fired
// again. Shooters usually keep a few and fire whichever is idle (ask with
// message 168 first: a launch while flying is ignored).
//
// The per-type settings live in ProjectileDescriptor, read from the type's
// ini section. MessageProjectile also sends a named message to what it
// hits; RedaDariruRock never offers itself as a boomerang target.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/services/Tools.h"
#include "framework/physics/PXShatter2.h"
#include "game/props/base/GameProp.h"

struct ShatterExtendedMsg;

class ProjectileDescriptor : public GamePropDescriptor {
public:
    // The defaults of every key; the type searches as a projectile prop.
    void Init() override;
    // The projectile keys, else the gameplay prop's.
    bool LoadLine(QEIniLine* line) override;
    // The collision-object settings and the fragment record.
    void LoadDone() override;

    f32 maxLifeTime;
    f32 collideRadius;
    f32 speedXZ;
    f32 gravity;
    s32 rotateTypeYaw;   // 0 none, 1 spin at spinSpeed, 2 turn toward the travel
    s32 rotateTypePitch;
    f32 spinSpeed;
    f32 modelScale;
    bool bOwnedByHero;
    bool bCheckHero;
    bool bCheckHeroWhenExploding;
    bool bCheckWater;
    bool bEnableDropShadow;
    bool bEnableRangTarget;
    bool bEnableLookTarget;
    bool bEnableBounce;
    bool bEnableBounceParticles;
    f32 bounceReductionFactor;
    f32 bounceParticleScale;
    s32 numberOfBounceParticles;
    f32 enableCollisionDelay;
    bool bSpawnExplosionOnHit;
    f32 shockwaveStartRadius;
    f32 shockwaveEndRadius;
    f32 explosionScale;
    bool bAlphaFadeOut;
    f32 alphaFadeOutTime;
    bool bScaleFadeIn;
    f32 scaleFadeInStart;
    f32 scaleFadeInTarget;
    f32 scaleFadeInTime;
    bool bSpawnTrail;
    s32 trailLength;
    s32 bounceLimit;
    s32 sndLaunch; // sound event ids, PXSOUND_NO_SOUND when unset
    s32 sndExplode;
    s32 sndBounce;
    bool bUseQuickCollision;
    f32 minSmokeSpawnAmount;
    f32 maxSmokeSpawnAmount;
    bool bLaunchStopOnExplode;
    bool bCrazyGorvanExplosionSfx; // for subclasses
    bool bCreateDustWhenShatter;
    f32 shatterUpVel;
    f32 shatterPower;
    f32 shatterBounce;
    f32 shatterGravity;
    f32 shatterLife;
    f32 shatterAirResistance;
    f32 shatterSpinRate;
    bool bSendCollideMessage; // for subclasses
    f32 knockBackVelocity;
    f32 minAniticpateVal;
    f32 maxAniticpateVal;
    bool bHurtEnemy;
    bool bHasCollision;
    s32 ignoreMatID;

    // Game-clock times before which no projectile of this type plays its
    // launch or bounce sound: all projectiles of a type share one sound of
    // each kind per 0.05 s.
    Tools_Timer launchSoundGate;
    Tools_Timer bounceSoundGate;
    ColObjDescriptor colObjDesc;
    // The model has "f" sub-objects: fragmentRecord {1, first "m"
    // sub-object (0xFFFF when none), 0xFFFF} is shown while intact.
    bool bHasFragments;
    unsigned short fragmentRecord[3];
};

enum ProjectileState { PROJECTILE_HIDE = 0, PROJECTILE_IDLE = 1, PROJECTILE_FIRE = 2, PROJECTILE_SHATTER = 3 };

class Projectile : public GameProp {
public:
    static const float kSoundGap;        // seconds between two sounds of one kind of a type
    static const float kStopSpeed;       // a bounce slower than this ends the flight
    static const float kParticleSpeed;   // a bounce faster than this throws up particles
    static const float kExplosionRadius; // times "explosionScale"

    void Init() override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    virtual void StartHide();
    virtual void StartIdle();
    virtual void StartShatter();
    // The impact; result is null for the hero and water.
    virtual void OnCollideWithAnything(QECollisionResult* result);
    virtual void Event_CollideWithHero();
    virtual void Event_CollideWithWall(QECollisionResult* result);
    virtual void Event_CollideWithFloor(QECollisionResult* result);
    virtual void Event_CollideWithRoof(QECollisionResult* result);
    virtual void Event_CollideWithWater(float surfaceHeight);
    virtual void Event_EndOfLife();
    virtual void Event_HideEnter() {}
    virtual void Event_IdleEnter() {}
    virtual void Event_FireEnter();
    virtual void Event_ShatterEnter();
    virtual void IdleUpdate() {}
    virtual void FireUpdate();
    virtual void ShatterUpdate();
    virtual void UpdateMovement();
    virtual void DamageHero();

    // Launches from a point (or from where it is) with a velocity; nothing
    // while already flying.
    void StartFire(const QEVector3& from, const QEVector3& velocity, bool bOrient, bool bPlaySound);
    void StartFire(const QEVector3& velocity, bool bOrient, bool bPlaySound);
    // Lobs at a point with the launch sound; false, and no launch, when
    // "speedXZ" is not positive.
    bool StartFireAtTarget(const QEVector3& from, const QEVector3& target, bool bOrient);
    // Leads a target moving on the ground, then lobs from where it is.
    bool StartFireAtTargetWithVel(const QEVector3& target, const QEVector3& targetVelocity, bool bOrient);
    // The lob velocity with the type's speed and gravity; see the .cpp for
    // its flight time.
    bool CalculateRequiredVelocity(QEVector3& out, const QEVector3& from, const QEVector3& to);

    void SetPos(QEVector3 pos) override;
    void UpdatePos(QEVector3* move);
    QEVector3 GetPos() const { return position; }
    unsigned int GetFloorMatID();
    // Sends the fragments off (with the message's push, else up at
    // "shatterUpVel"); false without fragments.
    bool Frag(ShatterExtendedMsg* msg);
    void BounceProjectile(const QECollisionResult& result);
    void SetState(ProjectileState newState, bool bForce);
    void UpdateMatrix();
    void UpdateShadow();
    ProjectileDescriptor* GetDescriptor() const { return (ProjectileDescriptor*)pDescriptor; }

    // The shooter's collision, switched off while the projectile moves so
    // that it does not hit its shooter; null for none. Held with its prop,
    // so a shooter whose chunk has gone is let go of, not touched.
    void SetOwnerCollision(QECollisionInfo* info);
    QECollisionInfo* GetOwnerCollision();

    ProjectileState state;
    f32 timeInState;
    QEVector3 velocity;
    QEVector3 extraVelocity; // added for one move, then zeroed
    f32 spinSpeed;
    QEVector3 position;
    QEVector3 rotation; // pitch, yaw, roll
    f32 scale;
    f32 alpha;
    CollisionObject collision;
    bool bCollisionEnabled;
    bool bHeroHit;
    bool bUpdateMatrix;
    QECollisionInfo* pOwnerCollision;
    PlatformPropHandle ownerProp;
    void* pTrail;
    f32 nextSmokeTime;
    QEProp* pSmoke;
    QEProp* pShockWave;
    int launchSoundHandle;
    PXShatter2* pShatter;
    s32 bounceCount;

private:
    PXShatter2 shatter; // pShatter points here when the model has fragments
    bool bSphereAdded;  // the collision sphere is added once, at the first swap-in

    bool HasSmoke() const;
    void SpawnExplosion();
    void SendExplodeMessages();
    void NextSmokeTime();
};

// The lob velocity from from to to under gravity at speed: zero and false
// for a speed not above 0; the flight time is distance / speed.
bool CalculateRequiredVelocity(QEVector3& out, const QEVector3& from, const QEVector3& to, const float& gravity,
                               const float& speed);
// velocity reflected off a surface of that normal, its length times factor;
// unchanged when moving away from the surface; zero when either is zero.
QEVector3 FindVectorBouncedAtWall(const QEVector3& velocity, const QEVector3& normal, float factor);

class MessageProjectileDescriptor : public ProjectileDescriptor {
public:
    void Init() override;
    // "collisionMessage": a message-map name; 0 for none.
    bool LoadLine(QEIniLine* line) override;

    int collisionMessage;
};

class MessageProjectile : public Projectile {
public:
    // The projectile's impact, then {"collisionMessage", 0} to a struck prop.
    void OnCollideWithAnything(QECollisionResult* result) override;
    MessageProjectileDescriptor* GetDescriptor() const { return (MessageProjectileDescriptor*)pDescriptor; }
};

class RedaDariruRock : public Projectile {
public:
    // Drops boomerang target requests (79); the rest is the projectile's.
    void Message(QEMessage* message) override;
};

QEPropDescriptor* Projectile_CreateDescriptor();
QEProp* Projectile_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* MessageProjectile_CreateDescriptor();
QEProp* MessageProjectile_Create(QEPropDescriptor* descriptor);
QEProp* RedaDariruRock_Create(QEPropDescriptor* descriptor);
