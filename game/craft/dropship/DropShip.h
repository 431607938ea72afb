// The enemy transport: switched on, it flies spline paths into the battle
// area with props (usually troopers) hanging under it, drops them at a
// drop point or along its way, then leaves; on the way it bombs the hero,
// fires missiles from animated hatches and throws flak from the shared
// pools of a DropShipDataManager, and it can be shot down: it crashes
// along a crash path or blows up at once, shatters a breakable in its
// place and throws its wreck (DropShipFragPiece) toward the camera.
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/PXSpline.h"
#include "framework/PXStateMachine.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/actors/PropCreator.h"
#include "game/effects/particles/RefPointParticle.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/GameProp.h"

struct QEAnim;
class QEAnimScript;

enum DropShipMessageId {
    MSG_DROPSHIP_RADIZU_PUNCH = 4,
    MSG_DROPSHIP_SPAWNS_OPALS = 147,
    MSG_DROPSHIP_NO_OPALS = 148,
    MSG_DROPSHIP_HIT = 170,        // HitByProjectileMessage
    MSG_DROPSHIP_FIRE_MISSILE = 302,
    MSG_DROPSHIP_FLAK_START = 325,
    MSG_DROPSHIP_FLAK_END = 326,
    MSG_DROPSHIP_START_CRASH = 329,
    MSG_DROPSHIP_RESET_POOLS = 330,
    MSG_DROPSHIP_DIE = 342,
};

class DropShipDescriptor : public GamePropDescriptor {
public:
    enum { CARRY_POINTS = 4, FLAK_POINTS = 6, MAX_GROUPS = 15, MAX_HATCHES = 8, MAX_EFFECT_LINES = 64 };
    enum { NAME_LENGTH = 32 };
    static constexpr f32 kFlakExplodeChance = 0.01f;

    struct MissileHatch {
        char nodeName[NAME_LENGTH];
        s32 node; // -1 when the model's animation has no such node
        char openName[NAME_LENGTH];
        QEAnim* pOpen;
        char closeName[NAME_LENGTH];
        QEAnim* pClose;
    };
    // The groups shown at one health level.
    struct HealthEffects {
        s32 groups[MAX_GROUPS];
        s32 count;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    // The damage table's groups for health level l (0..MaxHealth), or null.
    const HealthEffects* EffectsFor(int level) const;
    bool DropsAlongPath() const { return dropAlongPathMag > 0.0f; }

    RefPointParticleDescriptor particles;
    ColObjDescriptor collision; // the defaults; no key changes it
    char eventParticlesOn[NAME_LENGTH];
    char eventParticlesOff[NAME_LENGTH];
    const char* eventNames[3]; // the two, for the anim script's event list
    f32 dropAlongPathMag;
    f32 pitchSmoothFactor;
    f32 maxPitchTip;
    f32 yawSmoothFactor;
    s32 splineLengthAccuracy;
    char ShatterableName[NAME_LENGTH];
    char FragPieceName[NAME_LENGTH];
    f32 minSpawnFlakTime;
    f32 maxSpawnFlakTime;
    s32 MaxHealth;
    f32 fullExplodeChance;
    char RefPointPrefix[NAME_LENGTH];
    s32 sndTakeOff;
    // Read and kept; the ship does not use them.
    char MineName[NAME_LENGTH];
    s32 bombCount;
    char MissileName[NAME_LENGTH];
    QEAnim* pSetup;
    QEAnim* pOpenHatch;
    QEAnim* pOpenHatchHover;
    QEAnim* pCloseHatch;
    s32 refPoints[CARRY_POINTS + FLAK_POINTS]; // -1 when missing
    MissileHatch hatches[MAX_HATCHES];
    s32 hatchCount;
    // hitEffectID lines as read; the table is built at LoadDone, when
    // MaxHealth is final.
    s32 effectLines[MAX_EFFECT_LINES][2];
    s32 effectLineCount;
    HealthEffects* pEffects; // MaxHealth + 1 levels
    s32 effectLevels;
};

class DropShipDataManager : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Message(QEMessage* message) override;

    Tools_PropCreator* GetMissiles() const { return Pool(missiles); }
    Tools_PropCreator* GetBombs() const { return Pool(bombs); }
    Tools_PropCreator* GetFlak() const { return Pool(flak); }

    Tools_ResolvableProp missiles, bombs, flak;

private:
    static Tools_PropCreator* Pool(const Tools_ResolvableProp& r);
};

class Projectile;

class DropShip : public GameProp {
public:
    enum State {
        STATE_NONE,
        STATE_WAIT_FOR_DROP_PROPS,
        STATE_DELAY_FUNCTION_ON,
        STATE_HOVER,
        STATE_DROP_PAYLOAD,
        STATE_CRASH,
        STATE_APPROACH_BATTLE_AREA,
        STATE_APPROACH_DROP_POINT,
        STATE_LEAVE_BATTLE_AREA,
        STATE_FOLLOW_DROP_PATH,
        STATE_COUNT
    };
    enum { HOVER_NODES = 9 };
    static const PXStateMachine<DropShip>::State kStates[STATE_COUNT];
    static constexpr f32 kSplineSkipRange = 200.0f;
    static constexpr f32 kBombSpeed = 500.0f;
    static constexpr f32 kMissileSpeed = 2000.0f;
    static constexpr f32 kBombRangeSq = 250000.0f;
    static constexpr f32 kBombInterval = 3.0f;
    static constexpr f32 kPunchCooldown = 0.3f;
    static constexpr f32 kCrashRangeSq = 1000000.0f;
    static constexpr s32 kFlakSound = 630;
    static constexpr s32 kCrashSound = 752;
    static constexpr s32 kBangSound = 1112;
    static constexpr s32 kExplosionKind = 1241;
    static constexpr s32 kBlipType = 10;

    // One missile hatch: it opens, fires the missile it was given at its
    // target, closes.
    class MissileData {
    public:
        enum State { IDLE, OPENING, FIRE, CLOSING };
        void Init(QEAnimScript* shipScript, DropShipDescriptor::MissileHatch* h, Model* model);
        void Deinit();
        void Update(DropShip* ship);
        void Reset() { SetState(IDLE); }
        void SetState(State s);
        bool TryFire(Projectile* p, const QEVector3* target, QECollisionInfo* info);
        QEVector3 GetNodePos(DropShip* ship) const;
        State GetState() const { return state; }

    private:
        bool Finished(QEAnim* anim) const;
        void Play(QEAnim* anim);

        State state = IDLE;
        QEAnimScript* pScript = nullptr;
        DropShipDescriptor::MissileHatch* pHatch = nullptr;
        Model* pModel = nullptr;
        QEVector3 target = {};
        bool bTarget = false;
        Projectile* pProjectile = nullptr;
        QECollisionInfo* pInfo = nullptr;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;
    void Activate() override;
    void Deactivate() override;

    void SetState(int s);
    int GetState() const { return stateMachine.GetState(); }
    void UpdateMovement();
    void UpdateLTW(const QEVector3& position, const QEVector3& rotation);
    void SetSpline(PXPathSegment* segment, bool fromHere);
    void SetSpline(const QEVector3& point);
    void SetNoTargetPos() { ClearSpline(); }
    void ReachedEndOfPath();
    void SetAnim(QEAnim* anim);
    void ClearData();
    void Start();
    DropShipDescriptor* GetDescriptor() const { return (DropShipDescriptor*)pDescriptor; }
    DropShipDataManager* GetDataManager() const;
    DropShip* GetDropPropOwner() const;
    QEProp* GetDropProp(int i) const;
    // Carried props this ship handles: its own count, never more than the
    // owner holds.
    int GetDropPropLoopCount() const;
    PXPathSegment* GetApproachBattleAreaSegment() const { return SegmentOf(pathID); }
    PXPathSegment* GetLeaveBattleAreaSegment() const { return SegmentOf(leaveBattleAreaPathID); }
    PXPathSegment* GetCrashPath() const { return SegmentOf(CrashPath); }
    PXPathSegment* GetMissileTargetSegment() const { return SegmentOf(missileTargetPath); }
    int GetMissileCount() const { return GetDescriptor()->hatchCount; }
    QEVector3 GetRefPointPos(int refPoint) const;
    bool AtEndOfSpline() const { return spline.numNodes > 0 && splineFraction >= 1.0f; }

    // Payload and weapons.
    int GetCanReleaseDropPropCount() const;
    void ReleaseDropProps();
    void UpdateDropPropsLTW();
    void EnableDropProps();
    bool DropBomb(const QEVector3& target);
    void DropBombWhenNearHeroUpdate();
    void UpdateFlakTimer();
    bool FireMissile();
    void UpdateMissileData();

    // Damage.
    int SetHealth(int h);
    void DecHealth();
    void EnableParticlesForHealth();
    void Explode(const QEVector3& position, Matrix* matrix);
    void UpdateShatterable();
    void Die();
    // 170 and 4; false for a hit by one of its own pools' missiles, which
    // goes no further.
    bool TakeHit(QEMessage* message);

    // The states.
    void NoneEnter();
    void NoneExit();
    void WaitForDropPropsUpdate();
    void DelayFunctionOnUpdate();
    void HoverEnter();
    void HoverUpdate();
    void DropPayloadEnter();
    void DropPayloadUpdate();
    void CrashEnter();
    void CrashExit();
    void CrashUpdate();
    void ApproachBattleAreaEnter();
    void ApproachBattleAreaUpdate();
    void ApproachDropPointEnter();
    void ApproachDropPointUpdate();
    void LeaveBattleAreaEnter();
    void LeaveBattleAreaUpdate();
    void FollowDropPathEnter();
    void FollowDropPathUpdate();

    // Instance keys.
    PXPathSegment waypoints;
    bool bHaveWaypoints;
    bool bHoverInitially;
    f32 delayFunctionOnTime;
    f32 acceleration;
    s32 dropPropCount;
    char DropPropsName[DropShipDescriptor::NAME_LENGTH];
    f32 dropPropsTime;
    bool bDropPropsSpawnOpals;
    bool bWaitForDropPropsToDie;
    bool bCanExplodeFromFlak;
    bool bAlwaysSpawnFlak;
    bool bCreateShatterProps;
    bool bDestructable;
    bool bDrawDuringCutscenes;
    bool bDropBombWhenNearHero;
    Tools_ResolvableProp dropOtherShipsProps;
    Tools_ResolvableProp objective;
    Tools_ResolvableProp dataManager;
    EventMessage OnCompletion;
    EventMessage OnExplosion;
    Tools_ResolvableProp pathID;
    Tools_ResolvableProp leaveBattleAreaPathID;
    Tools_ResolvableProp CrashPath;
    Tools_ResolvableProp dropPropsWhenNearProp;
    Tools_ResolvableProp missileTargetPath;

    PXStateMachine<DropShip> stateMachine;
    f32 stateTime;
    PXUniformSpline* pHoverSpline;
    f32 hoverTime;
    bool bDropped;
    f32 savedFraction;
    PXUniformSpline spline;
    s32 splineCapacity;
    f32 splineFraction;
    f32 splineLength;
    QEVector3 startPosition;
    QEVector3 startRotation;
    QEVector3 position;
    QEVector3 rotation;
    f32 roll;
    BoxCollisionObject* pBox;
    bool bCrashCollision;
    f32 tiltFactor;
    QEProp** ppDropProps;
    s32 dropPropSlots;
    RefPointParticle particles;
    f32 flakTime;
    bool bFlakOn;
    f32 bombTime;
    QEProp* pShatterable;
    QEProp* pFragPiece;
    MissileData* pMissiles;
    s32 missileCount;
    s32 nextMissileTarget;
    s32 health;
    f32 punchCooldown;
    bool bInCutscene;
    s32 dropStep; // of the drop sequence: opening, hovering open, closing

private:
    static PXPathSegment* SegmentOf(const Tools_ResolvableProp& r) { return PXPath_SegmentOfProp(r.GetProp()); }
    void ClearSpline();
    void MeasureSpline();
    void ChooseFlightState();
    // The animation is playing and has looped the given number of times.
    bool AnimDone(QEAnim* anim, int loops) const;
    void HangDropProps() { UpdateDropPropsLTW(); }
};

// The wreck thrown from an exploding ship: an arc of three nodes toward
// the camera, rolling, hidden before and after.
class DropShipFragPiece : public GameProp {
public:
    static constexpr f32 kSpeed = 2500.0f;
    void LoadDone() override;
    void Deinit() override;
    void PropUpdate() override;
    void StartFlight(const QEVector3& from, const QEVector3& target);

    PXUniformSpline spline;
    f32 fraction;
    f32 length;
    f32 roll;
};
