// The base of every enemy species: a character with the settings of its
// EnemyDescriptor, health, nineteen super states run by the character's
// state machine through virtual handlers (a species overrides a handler
// and keeps the table), a per-species sub-state machine, a patrol path of
// waypoints, an enemy region that bounds its chase, time-shared sight, the
// attack request through which the attack manager offers it a target, the
// rules of who may attack, its blow against the hero, body and head
// collision spheres, the frame update with its environmental deaths
// (lava, a long fall, deep water), and the drawing of its floating health
// bar and hit flashes.
//
// Calling order as for every character (Init, placement lines,
// CreateGeometry, LoadDone, Resolve, OnPropSwapIn, Reset, then Update and
// Draw each frame, Message on demand, Deinit last). Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXStateMachine.h"
#include "game/actors/Character.h"
#include "game/enemies/base/EnemyDescriptor.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/level/BoundingRegion.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/Tools.h"

struct AttackRequestMsg;
struct HurtMessage;

class Enemy : public Character {
public:
    // The super states.
    enum SuperState {
        STATE_NONE = 0,
        STATE_IDLE = 1,
        STATE_PATROL = 2,
        STATE_ALERT = 3,
        STATE_ATTACK = 4,
        STATE_FLINCH = 5,
        STATE_STUNNED = 6,
        STATE_DEATH = 7,
        STATE_RUN = 8,
        STATE_WAIT = 9,
        STATE_SLEEP = 10,
        STATE_WAKE_UP = 11,
        STATE_RESPAWN = 12,
        STATE_BURNT = 13,
        STATE_BLOCK = 14,
        STATE_KNOCK_DOWN = 15,
        STATE_JUGGLE = 16,
        STATE_GRABBED = 17,
        STATE_OTHER = 18,
        NUM_SUPER_STATES = 19
    };
    static const float RUZEZIDIR_ROT_SPEED;             // 10 pi radians per second
    static const float MINDIST_CLOSECOMBAT_TOKNOCKBACK; // squared: 500 units
    static const int LAVA_DEATH_SOUND = 1847;
    static const int JUST_DIED_MESSAGE = 192;
    // The prop's flash bit, cleared when the flash timer runs out.
    static const u32 ENEMY_PROPFLAG_FLASH = 0x80;

    // ------------------------------------------------------- prop
    void Init() override;
    // The character's keys, the waypoint path's ("type", "waypoints"), then
    // the enemy's placement keys; true when consumed.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Deinit() override;
    // The region from the start position, the leader; a placement with a
    // spawner id stays deactivated (until spawners exist it says so).
    void Resolve() override;
    // Full health, every timer and flag cleared, Idle (or Sleep) forced.
    void Reset() override;
    void Update() override;
    void Draw() override;
    // Attack requests (138) through HandleAttackRequest, the update-on
    // notice (-3) runs EnemyFirstUpdate once after each Reset; the rest to
    // the character.
    void Message(QEMessage* message) override;
    void Enable() override;
    void DisableCollision() override;
    void EnableCollision() override;
    void Activate() override;
    void Deactivate() override;
    // The character's teleport with collision off; the prop's and the
    // head's collision switches come back as they were.
    void TeleportPos(const QEVector3& pos, QEVector3* rot) override;
    void SetupCollisionSphere() override;

    // ------------------------------------------------------- enemy
    virtual void EnemyFirstUpdate() {}
    virtual void EnemyPreUpdate();
    virtual void EnemyPostUpdate();
    // Nothing while the state lock is set; else the state time restarts and
    // the super state changes (the same state only when forced).
    virtual void SetState(int state, bool force);

    // The super-state handlers (EnemyStates.cpp): Attack, Run, Wait and
    // Other are the species'; the base's Attack only joins the attack list.
    virtual void IdleEnter();
    virtual void IdleUpdate();
    // The idle's rest once nothing is noticed: the patrol roll at the end
    // of the idle clip, and the sleep timer.
    void IdleRest();
    virtual void IdleExit();
    virtual void PatrolEnter();
    virtual void PatrolUpdate();
    virtual void PatrolExit();
    virtual void AlertEnter();
    virtual void AlertUpdate();
    virtual void AlertExit();
    virtual void AttackEnter();
    virtual void AttackUpdate();
    virtual void AttackExit();
    virtual void FlinchEnter();
    virtual void FlinchUpdate();
    virtual void FlinchExit();
    virtual void StunnedEnter();
    virtual void StunnedUpdate();
    virtual void StunnedExit();
    virtual void DeathEnter();
    virtual void DeathUpdate();
    virtual void DeathExit();
    virtual void RunEnter();
    virtual void RunUpdate();
    virtual void RunExit();
    virtual void WaitEnter();
    virtual void WaitUpdate();
    virtual void WaitExit();
    virtual void SleepEnter();
    virtual void SleepUpdate();
    virtual void SleepExit();
    virtual void WakeUpEnter();
    virtual void WakeUpUpdate();
    virtual void WakeUpExit();
    virtual void RespawnEnter();
    virtual void RespawnUpdate();
    virtual void RespawnExit();
    virtual void BurntEnter();
    virtual void BurntUpdate();
    virtual void BurntExit();
    virtual void BlockEnter();
    virtual void BlockUpdate();
    virtual void BlockExit();
    virtual void KnockDownEnter();
    virtual void KnockDownUpdate();
    virtual void KnockDownExit();
    virtual void JuggleEnter();
    virtual void JuggleUpdate();
    virtual void JuggleExit();
    virtual void OtherEnter();
    virtual void OtherUpdate();
    virtual void OtherExit();
    virtual void GrabbedEnter();
    virtual void GrabbedExit();

    virtual void SetupHeadCollisionSphere();
    virtual void UpdateHeadCollisionSphere();
    // Sight of target: the view cone (always fresh) or a ray, which a
    // time-shared call casts only on the enemy's turn (else the stored
    // answer). The answer is stored.
    virtual bool IsThisVisible(const QEVector3& target, bool bUseViewCone, bool bTimeShared);
    virtual QEVector3 GetLookRefPos();
    virtual QEVector3 GetTargetRefPos();
    virtual QEVector3 GetMeleePos();

    // The sub-state machine's state (the same only when forced).
    void SetSubState(int state, bool force);
    int GetState() const { return stateMachine.GetState(); }
    int GetSubState() const { return subStateMachine.GetState(); }
    // Placed at position facing direction, region from there, activated,
    // still, then in state (forced).
    void Spawn(const QEVector3& position, const QEVector3& direction, int state);
    bool HasWaypoints() const { return waypointPath.spline.numNodes > 0; }
    // The centre, worked out at most once per game time.
    const QEVector3& GetCentre();
    EnemyDescriptor* GetDescriptor() const { return (EnemyDescriptor*)pDescriptor; }
    bool IsDead() const { return health <= 0; }
    // Whether the current clip passes the code event this update (never
    // while a rag doll drives the body).
    bool EventActive(int event) const;
    // On a closed waypoint loop the timer runs down; at 0 the walking
    // direction flips and it restarts at lo to hi seconds. An open path
    // leaves both alone.
    void UpdateLoopReversal(float* timer, float lo, float hi);
    // The dynamic-difficulty roll (Tools_RollDifficultyAlert): Alert,
    // forced when asked, else Attack (forced).
    void DecisionRoll(bool bForceAlert = false);
    // A type that ends its death (or some of its deaths) without the
    // base's death update does not send its "OnDeath" list then: a
    // placement that gives one is told when.
    void WarnOnDeathUnsent(const char* className, const char* when);

    // The offer of the attack manager (138), taken into attackRequest.
    void HandleAttackRequest(AttackRequestMsg* request);
    bool IsMainAttacker();
    // Draws anew on every call in close combat (26 in 100): an assisting
    // enemy may flicker between attacking and waiting, as the game does.
    bool CanAssistAttack();
    // Strikes the attack target: kind 2, rumble 1, a flat knock-back toward
    // the target. False without a target.
    bool HurtHero(float damage, bool bExtra, bool bBlockable);
    // Whether a blow started now reaches the target (the melee point, or
    // each of count reference points in turn).
    bool CheckMeleeHitHero(int count, int* refPoints);
    void PlayHeroHitSound(HurtMessage* message);
    void UpdateSounds();
    // Along the waypoint path at speed (null: the move speed) x the frame
    // step: an open path turns at its ends, a closed one wraps.
    void UpdateSplinePos(float* speed);
    void SetupEnemyRegion(const QEVector3& position);
    // Whether a point lies in the enemy region (always, without one).
    bool InEnemyRegion(const QEVector3& point);
    bool InLavaVolume();
    bool DeepEnoughToDie();
    // Counts the kill, knocked 10 behind itself at knock speed, into Death.
    void DieInPlace(float knockSpeed);

    // ------------------------------------------------------- hits (EnemyMessage.cpp)
    // The boomerang response through the character for 141: its sounds,
    // then the chrono time of a living chronorangable type.
    void RespondRangHit(QEMessage* message) override;
    // False for an immortal type, else whether the kind's damage is above 0.
    bool CanBeDamagedByRang(QEMessage* boomerangMessage);
    // Kinds 0 boomerang, 1 bite, 2 always, 3 shadow; a chance c succeeds
    // c + 1 times in 100, never at 0.
    bool CanBlock(bool bAllowed, int kind);
    void HandleRagDollRang(QEMessage* message);
    // Hands the body to a rag doll of the type's pool with the message's
    // impulse; false without the ragdoll flag or a free doll (the enemy
    // then dies by animation).
    bool CheckRagDoll(QEMessage* message);
    void HandleMessageSounds(QEMessage* message);
    // Three hit flashes around the enemy (the bite's).
    void SpawnChomp();
    // Kill: the kill count of a mortal enemy, die after stun cleared, the
    // rag doll, Death (not forced). Nothing for an immortal one.
    void Kill(QEMessage* message, float knockSpeed);
    void Flinch(float knockSpeed);
    void HitEffect(const QEVector3& at, int kind);
    // Objective truce: a level objective runs outside close combat.
    static bool ObjectiveTruce();
    bool IsHidden() const { return respawnWait > 0.0f; }
    bool RagDollActive() const { return pRagDoll && (stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE); }
    void StartBlock();
    // Opals through the level's opal spawner at scatter 100.
    void SpawnOpals(const QEVector3& at, int count);
    // Onto (true) or off the game camera's lock-on dead list (1104);
    // nothing without a camera.
    void TellCameraDead(bool bAdd);
    // The knock-back source 10 units behind the enemy.
    QEVector3 BehindSelf();
    // Whether the kind of the boomerang of a 141 holds the ability: by its
    // stones when the hero can tell them, else by the boomerang itself.
    static bool RangKindHas(QEMessage* boomerangMessage, s32 ability);
    // The death event list, handed on (a rider takes over its carrier's).
    void SetDeathEvent(const EventMessage& event) { onDeath = event; }

    // Fields in the order the game documents them.
    QEVector3 centre;
    f32 centreTime;
    PXStateMachine<Enemy> subStateMachine;
    bool bStateLock;
    f32 sleepTimer;
    s32 health;
    s32 deathVoice;
    f32 noticeCooldown;
    f32 countdownTimer;
    s32 patrolChance;
    f32 knockBackSpeed;
    f32 knockUpSpeed;
    bool bFirstUpdatePending;
    f32 punchCooldown;
    bool bJuggleHit;
    bool bDrawn;
    bool bDieAfterStun;
    s32 wallFrames;
    f32 wallTime;
    s32 floorFrames;
    f32 floorTime;
    s32 enemyType;
    s32 leaderID;
    Enemy* pLeader;
    QEVector3 knockBackSource;
    s32 lookRefPoint;
    s32 targetRefPoint;
    s32 meleeRefPoint;
    EnemyAttackRequestInfo attackRequest;
    bool bRegionEnabled;
    f32 regionRadius;
    PXPathSegment* pRegionPath;
    BoundingRegion region;
    f32 flashTimer;
    bool bFlicker;
    f32 spinTimer;
    s32 sinkCount;
    s32 lashOpals;
    bool bSpawnsOpals;
    bool bShatterOnLanding;
    bool bCameraPulledOut;
    bool bBlockHeld;
    PXSplinePathSegment waypointPath;
    QEVector3 splinePoint;
    bool bReversing;
    f32 invPathLength;
    f32 pathParameter;
    bool bSleepingEnemy;
    f32 timeToSleep;
    f32 biteCooldown;
    QECollisionInfo headCollision;
    QEVector3 headPos;
    f32 respawnWait;
    f32 respawnTime;
    PXSoundFader spinSound;
    Tools_Timer heroHitSoundTime;
    EventMessage onDeath;
    s32 spawnerID;
    QEProp* pSpawner; // the owning spawner once spawners exist
    // Set by an owner that calls the enemy into play (the magma boss's
    // summoned enemies): its resets keep it switched off until the call.
    bool bAwaitsCall;
    s32 timeShareSlot;
    bool bSeen;
    CharacterRefPoint bodyPoint;
    s32 hitCount;
    f32 fallDistance;
    bool bFellTooFar;
    f32 healthBarTime;
    QEVector3 blendStartPos;
    EnemyAttackData attack; // the attack manager's ring record: target, links, offset
    f32 spareFloats[2];
    // Not in the game's list: the state clocks of the enemy's machine.
    f32 stateTime;
    f32 runningTime;
    f32 prevY; // height at the end of the last update (the fall distance)

protected:
    // Noticing: no notice cooldown, an active, noticeable request.
    bool Noticing() const;
    // Noticing in the region within alertRange (flat or not) and in sight.
    bool SeesRequest(bool bFlat);
    void PlayBaseAnim(int slot, float blend, float speed);
    bool IsBaseAnim(int slot) const;
    void SpawnCollectables(int spawner, const QEVector3& at, int count);
    void CameraNextTarget();
    void PlaySound(int sound);
    void KillCount();
    // A prop's position (otherwise without one); the hero's likewise.
    static QEVector3 PosOf(const QEProp* prop, const QEVector3& otherwise);
    static QEVector3 HeroPosOr(const QEVector3& otherwise);
    bool DeathPlayedOut();
    void RespawnOrDeactivate();
    void SettleCollisionAtPos();
    void SetPosition(const QEVector3& at);
    void UpdateRagdollBackToAnimation();
    void ReleaseRagDoll();

private:
    bool MessageGated(QEMessage* message);
    bool MessageHits(QEMessage* message);
    bool MessageQueries(QEMessage* message);
    void BoomerangHit(QEMessage* message);
    void BoomerangDamage(QEMessage* message, const QEVector3& hitPos);
    bool BoomerangLash(QEMessage* message);
    void Bite(QEMessage* message);
    void MechHit(QEMessage* message);
    void Freeze(QEMessage* message);
    void IceShatter(QEMessage* message);
    void AreaAttack(QEMessage* message);
    void Explosion(QEMessage* message);
    void UpdateNormalFrame(float dt);
    void UpdateSpin(float dt);
    void UpdateEnvironmentalDeath();
    void UpdateAlways(float unscaledDt);
    bool StandsOnFloor();
    void LeaveAttackList();
};

// Switches a prop's collision off for a query or a move and back as it was (175/176).
class TempDisablePropCollision {
public:
    explicit TempDisablePropCollision(QEProp* prop) : pProp(prop) {
        if (pProp) {
            msg.id = MSG_COLLISION_SUSPEND;
            msg.bFlag = 1;
            pProp->Message(&msg);
        }
    }
    ~TempDisablePropCollision() {
        if (pProp) {
            msg.id = MSG_COLLISION_RESTORE;
            pProp->Message(&msg);
        }
    }

private:
    QEProp* pProp;
    CollisionMsg msg;
};
