// The gun turret: a stationary gun whose yaw and pitch nodes turn toward a
// target prop (its answered aim point) or random points of a box, firing
// volleys of pooled bullets that kick up squibs where they land. A few
// explosions or mech punches wreck it: a wreck model with its own "C_"
// collision takes its place, with an explosion and a spray of collectables.
// Every turret type is listed so that the plane's heads-up display can walk
// the turrets still standing.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PropFlags.h"
#include "game/props/base/GameProp.h"
#include "game/props/hits/Projectile.h"

class QELevelChunk;
class TurretBullet;

class TurretPropDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    static constexpr float kTwoPi = 6.2831853f;

    void Init() override;
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    // Node and gun names become indices; the type searches as an enemy.
    void LoadDone() override;
    // The volley and aim keys.
    virtual bool LoadBulletSettings(QEIniLine* line);

    int GetGunReferenceIndex() const { return gunRef; }
    bool YawLimited() const { return yawRange < kTwoPi; }
    // Shots of a volley: min to max with max excluded; bounds that leave
    // no range (equal or reversed) give exactly min.
    int DrawFireCount() const;

    // The newest type first; null when none is listed or all are idle.
    static TurretPropDescriptor* GetFirstLinkedDesc();
    // The next type after this whose chunk updates its props, or null.
    TurretPropDescriptor* GetNextLinkedDesc() const;
    // A type whose chunk is gone or not updating is not walked.
    bool ChunkUpdating() const;

    static TurretPropDescriptor* pFirstLinked;

    int additionalExplodeSound;
    float volleyRate[2];
    float fireRate[2];
    int fireCount[2];
    float pitchRange[2]; // radians
    float yawRange;      // radians, +-; 2 pi or more means no limit
    float recallSpeed;   // radians a second; 0: no turning and no recoil
    float recallDist;
    QELevelChunk* pChunk;
    TurretPropDescriptor* pPrevLinked;
    TurretPropDescriptor* pNextLinked;
    int pitchNode;
    int yawNode;
    int gunRef;
    char pitchNodeName[NAME_LENGTH];
    char yawNodeName[NAME_LENGTH];
    char gunRefName[NAME_LENGTH];
    char destroyedModel[NAME_LENGTH];
    char bullet[NAME_LENGTH];
    int maxHitpoints;
};

class TurretProp : public GameProp {
public:
    enum { BULLETS = 5 };
    static constexpr float kRecoilSettle = 5.0f;
    static constexpr float kShotReach = 1000.0f;
    static constexpr float kJitter = 0.1f;
    static constexpr float kCollectableRadius = 200.0f;
    enum { COLLECTABLES = 5, EXPLOSION_SOUND = 49 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    void Aim();
    void FireBullet();
    void SelectTarget();
    void AdjustTarget();
    void Destroy();
    QEVector3 RandomBoxPoint();
    bool Standing() const { return hitPoints > 0; }
    bool Updating() const { return (flags & PROPFLAG_UPDATING) != 0; }
    TurretPropDescriptor* GetDescriptor() const { return (TurretPropDescriptor*)pDescriptor; }

    Model* pWreck;
    QECollisionInfo wreckCollision;
    BoundingVolume box;
    Matrix boxMatrix;
    QEVector3 targetPoint;
    QEProp* pTargetProp;
    int targetPropId;
    float pitch, yaw, roll;
    QEVector3 aimDir;
    float volleyTimer;
    float shotTimer;
    int shotsLeft;
    float recoil;
    float maxDistance;
    int hitPoints;
    bool bFunctioning;
    QELevelChunk* pChunk;
    TurretBullet* pBullets[BULLETS];
    Matrix yawMatrix;
    Matrix pitchMatrix;

private:
    bool LoadBox(QEIniLine* line);
    void TakeHit();
    void WreckCollisionOnly(bool bWreck);
};

class TurretBulletDescriptor : public MessageProjectileDescriptor {
public:
    enum { SQUIBS = 5 };
    static constexpr float kSquibBusy = 0.25f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    // The first squib at rest, now busy for a quarter second; null when all
    // five are busy.
    QEProp* SpawnSquib();

    QEProp* pSquibs[SQUIBS];
    float squibTimers[SQUIBS];
};

class TurretBullet : public MessageProjectile {
public:
    void Init() override;
    void OnCollideWithAnything(QECollisionResult* result) override;
    TurretBulletDescriptor* GetDescriptor() const { return (TurretBulletDescriptor*)pDescriptor; }

    QEProp* pSquib;
};
