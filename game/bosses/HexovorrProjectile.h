// The split boss's burrowing shot. It travels 50 units under the ground
// for 2 s throwing up a trail of dirt furrows that hurt the hero, bursts
// out, rises and sinks back, and is ready again once its furrows have
// sunk. The body and each half make three and reuse them.
//
// The furrows rise 5 and sink 2 units per frame and the burst spins 45
// degrees per frame, per frame as the game states them: at the 30-fps lock
// they look as designed.
//
// Main thread only.
#pragma once

#include "framework/PXCircularQueue.h"
#include "framework/PXPath.h"
#include "framework/PXPropEx.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXSpline.h"
#include "framework/PXStateMachine.h"

class Model;

class HexovorrProjectileDescriptor : public PXPropExDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    s32 sndHitHero; // "sndHitHero": played at the shot when it hurts the hero
};

class HexovorrProjectile : public PXPropEx {
public:
    enum State {
        STATE_DISABLED = 0,
        STATE_IDLE = 1,
        STATE_SHOOT_UP = 2,
        STATE_SHOOT_DOWN = 3,
        STATE_DRILL_UP = 4,
        STATE_DRILL_DOWN = 5,
        STATE_ATTACK1_SHOOT_DOWN = 6,
        STATE_ATTACK1_FOLLOW_PATH = 7,
        STATE_ATTACK1_DRILL_UP = 8,
        STATE_ATTACK2_SHOOT_DOWN = 9,
        STATE_ATTACK2_SHOOT = 10,
        STATE_ATTACK2_DRILL_UP = 11,
        NUM_STATES = 12,
    };
    enum FurrowState { FURROW_DOWN = 0, FURROW_WAITING = 1, FURROW_RISING = 2, FURROW_SINKING = 3 };
    enum { FURROWS = 15, SND_LOOP_A = 1489, SND_LOOP_B = 1490, SND_BURST = 1493 };
    static constexpr float kAttack1Speed = 1120.0f;
    static constexpr float kAttack2Speed = 820.0f;
    static constexpr float kDepth = 50.0f;       // under the ground while travelling
    static constexpr float kFurrowRise = 5.0f;   // units per frame
    static constexpr float kFurrowSink = 2.0f;   // units per frame
    static constexpr float kBurstSpin = 0.785398f; // radians per frame
    static constexpr float kBurstRate = 360.0f;  // units per second up and down
    static constexpr float kFurrowEvery = 0.07f;

    struct FurrowStruct {
        Model* pModel;
        f32 timer;
        s32 state;
        Matrix matrix; // where it stands; its Y rises and sinks
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // No furrow is up and the shot is disabled or idle.
    bool ReadyToFire() const;
    bool FurrowReady() const { return furrows.count == 0; }
    void FireProjectileForAttack1(QEProp* shooter, const QEVector3& start, const QEVector3& dir,
                                  const QEVector3& shooterPos, const QEVector3& offset, int laneIndex);
    void FireProjectileForAttack2(const QEVector3& start, const QEVector3& dir, const QEVector3& shooterPos);
    void FireProjectileForAttack3(const QEVector3& start, const QEVector3& dir, const QEVector3& shooterPos);
    // The stage-0 path the body hands over (Resolve).
    void SetPath(const PXPathIterator& it, int id);
    // The two side lanes: closed splines 180 units either side of the path.
    void CreateSplines();
    // The hero inside the sphere: a knock-back and a hit (none when the
    // hero is invincible); the owner is told to stop. True when it hit.
    bool DoCollisionCheck(const QEVector3& point, float radius);
    void CreateFurrow();
    void UpdateFurrows();
    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state, bool force = false) { stateMachine.SetState(this, state, force); }
    float GroundY() const { return origin.y; }
    HexovorrProjectileDescriptor* GetDesc() const { return (HexovorrProjectileDescriptor*)pDescriptor; }

    void UpdateMovement(float gravity);
    void UpdateRotation();
    void BurstEnter();
    void PlaceBurstEffect();
    void Spin();

    void IdleEnter();
    void ShootUpUpdate();
    void ShootDownUpdate();
    void DrillUpUpdate();
    void DrillDownUpdate();
    void Attack1ShootDownUpdate();
    void Attack1FollowPathEnter();
    void Attack1FollowPathUpdate();
    void Attack1DrillUpEnter();
    void Attack2ShootDownUpdate();
    void Attack2ShootEnter();
    void Attack2ShootUpdate();

    PXStateMachine<HexovorrProjectile> stateMachine;
    PXPathIterator pathIterator;
    s32 pathId;
    f32 travelTime;
    bool bMoving;
    QEVector3 direction;
    QEVector3 velocity;
    QEVector3 origin;
    QEVector3 drillStart;
    QEVector3 target;
    QEVector3 prevPos;
    QEVector3 sideOffset;
    f32 furrowTimer;
    PXCircularQueue<FurrowStruct> furrows;
    Model* furrowModels[FURROWS];
    PXUniformSpline laneSplines[2];
    bool bSplinesBuilt;
    f32 laneT[2];
    f32 laneLength[2];
    f32 laneSpeed[2];
    s32 lane;
    QEProp* owner;
    QEProp* burstEffect;
    PXSoundFader loopSounds[2];
    f32 spin; // the burst's yaw
    Matrix matrix; // the shot's own when it has no placement matrix
};

QEPropDescriptor* HexovorrProjectileDescriptor_Create();
QEProp* HexovorrProjectile_Create(QEPropDescriptor* descriptor);
