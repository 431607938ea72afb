// The flying fortress: a huge airship prop that cruises a loop of type-27
// path points with six gun ports and two missile bays, opens its bays to
// launch two homing missiles at the hero in range, hovers over the hero at
// the loop's end and burns the ground once with a vertical laser, leaves
// along the nearest type-28 path and starts over. Six ports destroyed, or
// the energy core shot through an open bay, and it drifts, falls, explodes
// and leaves a crashed-fortress prop in its place. The fighter plane's
// bullets (170) and bombs (96) are what hurt it.
//
// Its flight (FollowPath, CheckForObstruction, Shake, List) is in
// FlyingFortressFlight.cpp. Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/PXPath.h"
#include "framework/PXStateMachine.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/GameProp.h"

class QECollisionManager;
class QELevelChunk;
struct QEAnim;

class FlyingFortressDescriptor : public GamePropDescriptor {
public:
    enum { NUM_BAYS = 2, NUM_PORTS = 6 };
    enum Anim { ANIM_IDLE, ANIM_OPEN, ANIM_OPENED, ANIM_CLOSE, ANIM_CLOSED, NUM_ANIMS };
    static const char* const kAnimNames[NUM_ANIMS];
    static const char* const kBayRefNames[NUM_BAYS];
    static const char* const kPortRefNames[NUM_PORTS];

    // The defaults, the working chunk, and the front of the list.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The animations, the reference points (-1 when absent) and the enemy
    // bit of the search mask.
    void LoadDone() override;
    // Out of the list.
    void Deinit() override;

    // The list's descriptors whose chunk is active (one made outside a
    // chunk always is).
    static FlyingFortressDescriptor* GetFirstLinkedDesc();
    FlyingFortressDescriptor* GetNextLinkedDesc();

    f32 speed;
    s32 energyCoreHitpoints;
    f32 launchDistance;
    f32 launchTimer;
    f32 launchDelay;
    f32 laserTimer;
    f32 exitDelay;
    s32 energyPointHitpoints;
    QEAnim* anims[NUM_ANIMS];
    s32 bayRefs[NUM_BAYS];
    s32 portRefs[NUM_PORTS];
    QELevelChunk* pChunk;
    FlyingFortressDescriptor* pPrevDesc;
    FlyingFortressDescriptor* pNextDesc;
    static FlyingFortressDescriptor* pFirstDesc;
};

class FlyingFortress : public GameProp {
public:
    enum State { STATE_NONE, STATE_IDLE, STATE_PATROL, STATE_LAUNCH, STATE_LASER, STATE_DESTROYED, NUM_STATES };
    enum {
        NUM_BAYS = FlyingFortressDescriptor::NUM_BAYS,
        NUM_PORTS = FlyingFortressDescriptor::NUM_PORTS,
        PATH_PATROL = 27,
        PATH_EXIT = 28,
        SND_BIG_BANG = 1503,
        SND_BANG = 49,
        MSG_IS_DESTROYED = 235,
        MSG_IS_FORTRESS = 240,
        MSG_HERO_HIT = 355,
        MSG_TOGGLE = 274,
        MSG_EMITTER_OFF = 371,
        MSG_EMITTER_ON = 372,
        // The explosion request's flag that keeps the full-detail prop.
        EXPLOSION_FULL_DETAIL = 16,
    };
    static const PXStateMachine<FlyingFortress>::State kStates[NUM_STATES];
    static constexpr f32 kFallTime = 20.0f;
    static constexpr f32 kBaySphere = 400.0f;
    static constexpr f32 kPortSphere = 300.0f;
    static constexpr f32 kPortInset = 400.0f;
    static constexpr f32 kLaserDrop = 5000.0f;
    static constexpr f32 kWreckGroundProbe = 500.0f;
    static constexpr f32 kBlockInfluence = 7000.0f;
    static constexpr f32 kBlockCollision = 1600.0f;

    struct Bay {
        QEProp* missile;
        QECollisionInfo info;
        bool bAlive;
        QEProp* pOwner;
        QEVector3 position;
    };
    struct GunPort {
        s32 hitPoints;
        Model* pModel;
        QECollisionInfo info;
        QEProp* pOwner;
        QEVector3 position;
    };
    // Restores the ports' and bays' records as they were on every way out
    // of the obstruction sweep.
    class RecordsOff {
    public:
        explicit RecordsOff(FlyingFortress* fortress);
        ~RecordsOff();
        RecordsOff(const RecordsOff&) = delete;
        RecordsOff& operator=(const RecordsOff&) = delete;

    private:
        QECollisionTempDisableHelperVect<NUM_BAYS + NUM_PORTS + 1> helpers;
    };

    void Init() override;
    // The GameProp keys, "bStartEnabled", the "OnDeath" block.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // The spheres of the bays and ports in the working chunk's collision.
    void OnPropSwapIn() override;
    void AddHullSpheres(QECollisionManager* manager);
    void Deinit() override;
    void Resolve() override;
    // Ports, bays, wreck, blocking and path position back; the state, the
    // core and the timers are kept.
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // Moves the fortress for this frame; true when the current path's work
    // is done.
    bool FollowPath();
    // Updates the avoidance; true when something lies within 4000 ahead
    // (*distance then set, else left alone).
    bool CheckForObstruction(float* distance, QEVector3* avoidanceOut);
    void Shake();
    void List();
    void LaunchMissiles();
    void FireLaser();
    void Explode(const QEVector3& pos, const float& scale, const bool& big, const bool& fullDetail);
    bool IsDestroyed() const;
    void UpdateRefPoints();
    void SetBlockable(const bool& bOn);
    bool IsAnim(const QEAnim* anim) const;
    bool IsAnim(int anim) const { return IsAnim(GetDescriptor()->anims[anim]); }
    bool FinishedAnim() const;
    void PlayAnim(int anim);
    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state, bool force = false) { stateMachine.SetState(this, state, force); }
    FlyingFortressDescriptor* GetDescriptor() const { return (FlyingFortressDescriptor*)pDescriptor; }
    // Clears the iterator's four flags (no branching, no bounce, forward,
    // no loop).
    static void ResetIteratorFlags(PXPathIterator* it);
    // The speed FollowPath aims at for an obstruction at distance a (as a
    // fraction of Speed, |t| at least 0.1).
    static float ObstructionSpeedFraction(float a);

    void StateIdleEnter();
    void StatePatrolEnter();
    void StatePatrolUpdate();
    void StateLaunchEnter();
    void StateLaunchExit();
    void StateLaunchUpdate();
    void StateLaserEnter();
    void StateLaserExit();
    void StateLaserUpdate();
    void StateDestroyedEnter();
    void StateDestroyedUpdate();

    PXStateMachine<FlyingFortress> stateMachine;
    f32 pitchPhase;
    f32 bobPhase;
    f32 rollPhase;
    f32 shakeAmplitude;
    f32 fallTimer;
    EventMessage onDeath;
    void* pShadow;
    s32 coreHitPoints;
    f32 launchTimer;
    f32 laserTimer;
    QEVector3 driftVelocity;
    QEVector3* pTargetPos;
    bool bFinished;
    Bay bays[NUM_BAYS];
    QEProp* laser;
    QEVector3 laserStart;
    QEVector3 laserEnd;
    f32 laserCooldown;
    bool bLaserFiring;
    QEProp* crashedFortress;
    GunPort ports[NUM_PORTS];
    Model* pPortModel;
    Model* pDestroyedPortModel;
    PXPathIterator pathIterator;
    bool bExiting;
    bool bChasing;
    f32 speed;
    QEVector3 avoidance;
    bool bStartEnabled;
    bool bActive;

private:
    bool HasPath() const;
    void NearestPath(int type);
    void DestroyPort(GunPort& port, bool big);
    void HitByProjectile(QEMessage* message);
    void HitByCollision(QEMessage* message);
    void AnswerTargetRequest(QEMessage* message);
    void AllCollisionOff();
    void PlaceWreck(bool bOnGround, const QEVector3& ground);
    QEVector3 RefPointWorld(int ref, QEVector3* zAxis) const;
};

