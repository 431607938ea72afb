// The moray eel: lives in a hole and never leaves its place. Given a target
// it shoots its body out along its own forward axis, bends its chain of
// seven nodes toward the hero, snaps once its jaw is close enough and slides
// back in, hurting what stays in reach. Only a bite hurts it.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "game/actors/NodeLookAt.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/EnemyDescriptor.h"

class MorayEelDescriptor : public EnemyDescriptor {
public:
    enum { NUM_NODES = 7, NUM_SEGMENTS = NUM_NODES - 1 };
    enum Node { HEAD, NECK, BODY3, BODY2, BODY1, TAIL, ROOT };

    // The enemy's, then the three keys' defaults and a melee reach of 100.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The enemy's; out of explosion broadcasts, no gravity; the chain's
    // nodes, the "bite" clip, the segment lengths, the sphere points.
    void LoadDone() override;

    f32 extensionRange; // "extensionRange"
    f32 biteRange;      // "biteRange"
    const char* pNodePrefix; // "NodePrefix", into the type's ini
    char nodePrefix[32];     // kept past the ini's lifetime for the instances
    s32 nodes[NUM_NODES];    // animation nodes, -1 where the model lacks one
    f32 segmentLengths[NUM_SEGMENTS];
    s32 spherePoints[NUM_NODES]; // reference points, -1 where missing
    QEAnim* pBiteAnim;
};

class MorayEel : public Enemy {
public:
    static const int RETRACT_SOUND = 1192;
    static const int LUNGE_SOUND = 1193;
    static const float kFollowRate;
    static const float kHeadFollowRate;
    static const float kPitchLimit;

    void Init() override;
    // The look-at chain on the chain nodes, the jaw as bite point, still.
    void CreateGeometry() override;
    // Explosions, punches, boomerangs, their target and look requests and
    // projectiles pass it by; the rest is the enemy's.
    void Message(QEMessage* message) override;
    void SetupCollisionSphere() override;
    // Extension, bend transfer, look-at, the body out of its hole.
    void EnemyPreUpdate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void DeathEnter() override;
    void DeathUpdate() override;
    void AttackEnter() override;
    void AttackUpdate() override;
    MorayEelDescriptor* GetDescriptor() const { return (MorayEelDescriptor*)pDescriptor; }

    NodeLookAtIK lookAt[MorayEelDescriptor::NUM_NODES];
    QEVector3 sphereCentres[MorayEelDescriptor::NUM_NODES];
    f32 extension;      // 0 in the hole .. 1 fully out
    f32 extensionSpeed; // per second
    bool bLunging;
    QEProp* pTargetProp;
    bool bRetractSoundPlayed;

private:
    // Moves the chain's bend by s (this frame's travel of the body).
    void TransferBend(float s);
    void OffsetRoot();
    void HurtInReach();
};

QEPropDescriptor* MorayEel_CreateDescriptor();
QEProp* MorayEel_Create(QEPropDescriptor* descriptor);
