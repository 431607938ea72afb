// The homing missile: a pooled, hidden prop that an owner launches from a
// point in a direction. It then turns toward a target point, the lead
// missile of its salvo or the hero, slows to a cruising speed, trails smoke
// and a ribbon, and explodes on the hero, the world or a prop, when shot,
// or when its lifetime runs out.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "game/actors/CollisionObject.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/GameProp.h"

class MissileTrail;
class PXSoundFader;
class ZeveviMissile;
class ZeveviMissileFlash;
class ZeveviMissileSmoke;

enum ZeveviMissileState { ZEVEVI_HIDDEN = 0, ZEVEVI_FLYING = 1, ZEVEVI_FINISHING = 2 };

class ZeveviMissileDescriptor : public GamePropDescriptor {
public:
    enum { LEAD_SLOTS = 6 };
    static constexpr float kSalvoSoundStep = 0.075f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The smoke and flash systems, by deferred creation.
    void LoadDone() override;
    void Deinit() override;

    // A lead launch restarts the salvo clock.
    void SetLeadMissileLaunchTime();
    void IncLaunchSoundDelay() { salvoSoundDelay += kSalvoSoundStep; }
    float GetNextLaunchSoundTime() const { return salvoLaunchTime + salvoSoundDelay; }

    ColObjDescriptor collision;
    ZeveviMissile* pLeadMissiles[LEAD_SLOTS];
    float autoSeekTime;
    float launchSpeed;
    float cruiseSpeed;
    float smokeDelay;
    float flashSize;
    bool bHasCollision;
    bool bSpin;
    bool bUnderWaterOnly;
    bool bNewTargetOffset;
    bool bRangable;
    bool bLiftOffGround;
    bool bDrawTrail;
    bool bLoopingMissile;
    int ignoredTypes;
    int sndMissileLaunch;
    int sndMissileExplosion;
    int sndMissileTrail;
    bool bMissileTrail;
    bool bStopLaunchOnExplode;
    bool bLaunchSndFollow;
    ZeveviMissileSmoke* pSmoke;
    ZeveviMissileFlash* pFlash;
    int lastLeadSlot;
    float explosionScale; // owners set it
    float collisionOffTime;
    float modelScale; // owners set it
    float targetChangeTime;
    bool bSteersPitch; // the race missiles clear it
    float salvoLaunchTime;
    float salvoSoundDelay;
    // Owners that want it: the model shrinks over the last half second of
    // its lifetime.
    bool bShrinkOut;
    // Set by the fighter plane's missiles (1.0); nothing here reads it.
    float baseType;
};

class ZeveviMissile : public GameProp {
public:
    static constexpr float kArcHeight = 50.0f;
    static constexpr float kSpinRate = 18.849556f; // three turns a second
    static constexpr float kNoseDown = 0.6981317f; // 40 degrees below the horizontal
    static constexpr float kHeroKnock = 220.0f;
    static constexpr float kExplodeRadius = 200.0f;
    static constexpr float kSwapInSphereRadius = 120.0f;

    void Init() override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // Once after creation: the collision object, the hero-hit event
    // {messageId, targetId}, the trail-sound fader and the smoke point.
    virtual void LoadDone(int targetId, int messageId, QEProp* owner);
    // Ignored unless hidden. target may be null (then the lead or the hero).
    virtual void Launch(const QEVector3& pos, const QEVector3& dir, bool lead, QEVector3* target, bool flash,
                        float turnRate, const QEVector3& arcDirection);
    virtual void UpdateMatrix();
    virtual QEVector3 GetRandomTargetOffset();
    virtual void DoExplode();
    virtual bool HitWorld();
    virtual void UpdatePosition();
    virtual void UpdateSounds();

    void SetState(ZeveviMissileState s);
    ZeveviMissileState GetState() const { return state; }
    ZeveviMissileDescriptor* GetDescriptor() const { return (ZeveviMissileDescriptor*)pDescriptor; }
    void HideUpdate() {}

    EventMessage event;
    ZeveviMissileState state;
    QEVector3 position;
    float pitch, yaw, roll;
    QEVector3 previousPosition;
    QEVector3 targetOffset;
    QEVector3* pTargetPoint;
    float speed;
    float turnRate;
    float stateTimer;
    float targetChangeTimer;
    float smokeTimer;
    float lifetime;
    float waterSurface;
    int leadSlot;
    int team;
    bool bCollisionArmed;
    CollisionObject collisionObject;
    QECollisionInfo collisionInfo;
    QECollisionInfo* pIgnoredCollision;
    int smokeRefPoint;
    bool bUsesSmokeRefPoint;
    bool bFiredByPlayer;
    bool bUnderWater;
    float damage;
    QEProp* pOwner;
    QEVector3 launchPosition;
    QEVector3 arcDirection;
    float arcOffset;
    MissileTrail* pTrail;
    bool bIsLead;
    PXSoundFader* pTrailFader;
    bool bLaunchSoundPending;
    float launchSoundTime;
    int launchVoice;
    Matrix ownMatrix; // the matrix of a missile without a model

private:
    void LaunchedUpdate();
    bool HitHero();
    void Steer();
    QEVector3 AimPoint();
    void ArmCollision();
    void LookUpSmokePoint();
    void UpdateTrail();
};
