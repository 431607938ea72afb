// The split boss's two halves and the laser between them. When the body
// separates, HexovorrHalf drives the attack and HexovorrOtherHalf follows
// its orders. In stage 1 they walk to opposite sides of the arena and turn
// round its fixed centre with the laser between them, then open their
// hearts to the boomerang; in stage 2 they run a path firing shots, then
// open their hearts. The halves never touch the bar: every hit goes to the
// body's TakeDamage.
// The halves in HexovorrHalf.cpp, their states in HexovorrHalfStates.cpp.
//
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/bosses/Boss.h"
#include "game/traversal/GenericLaser.h"

class Hexovorr;
class HexovorrOtherHalf;
class HexovorrProjectile;
struct QEAnim;

// The laser's beam: ten bands whose alpha rises to the middle and falls
// after it, tested 40 units below its end points with a radius of 60.
class HexovorrHalfLaser : public GenericLaser {
public:
    void DrawBeam(QEVector3& start, QEVector3& side, QEVector3& dir, float segmentLength, float taperLength,
                  float widthMultiplier) override;
    QEVector3 GetCollisionStartPos() override;
    float GetCollisionRadius() override { return 60.0f; }
    // The alpha of band i (0 to 9).
    static float BandAlpha(int band);
};

class HexovorrHalfDescriptor : public BossDescriptor {
public:
    enum Anim {
        ANIM_HEART_OPEN,
        ANIM_HEART_CLOSE,
        ANIM_WALK,
        ANIM_RUN,
        ANIM_RUN_BACKWARDS,
        ANIM_SIDE_STEP_LEFT,
        ANIM_SIDE_STEP_RIGHT,
        ANIM_BREATHE,
        ANIM_FLINCH,
        ANIM_JOIN,
        ANIM_SEPARATE,
        ANIM_IDLE,
        ANIM_DEATH,
        ANIM_COUNT,
    };
    void Init() override;
    void LoadDone() override;
    // "Death02" for the half, "Death01" for the other half.
    virtual const char* DeathName() const { return "Death02"; }

    QEAnim* anims[ANIM_COUNT];
};

class HexovorrOtherHalfDescriptor : public HexovorrHalfDescriptor {
public:
    const char* DeathName() const override { return "Death01"; }
};

// What both halves share: the keys, the owned props, the contact, the
// heart, the shots and the walking.
class HexovorrHalfBase : public Boss {
public:
    static const QEVector3 kCentre; // the arena's fixed centre
    static const QEVector3 kAxis;   // and its fixed axis
    enum { PROJECTILES = 3, SND_HEART_HIT = 10, SND_DEFLECT = 29, SND_FIRE = 1480, SND_SHIELD = 1481,
           SND_VULNERABLE = 1547, SND_JOIN_FAR = 1487, SND_JOIN_NEAR = 1838 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Draw() override;

    HexovorrHalfDescriptor* GetDesc() const { return (HexovorrHalfDescriptor*)pDescriptor; }
    void SetState(int state, bool force = false) { stateMachine.SetState(this, state, force); }
    void PlayAnim(int anim);
    bool AnimIs(int anim) const;
    bool AnswersQuery();
    void Stop();
    void ShowOrgans(bool bShow);
    // The split direction: across the body, to this half's side.
    QEVector3 SplitDirection(bool bOther) const;
    // The hero inside the half's sphere: a strong knock-back and a hit.
    void CheckContact();
    int BodyStage() const;
    bool HeartHitNear(QEMessage* message) const;
    void FireShots(bool bFirst, int hits);
    // Path 3 bound at point 0: loop and reverse off, bounce and branching on.
    bool BindPath3();
    void StepPath3(bool bForward);
    void EffectAtValve();
    void TellCamera(bool bAdd);
    void SendTo(QEProp* prop, int message);

    Hexovorr* hexovorr;
    s32 pathId;
    s32 pathIdAttack3;
    PXPathIterator pathIterator;
    QEVector3 attack2StartPos;
    HexovorrProjectile* projectiles[PROJECTILES];
    f32 fireTimer;
    f32 stateTimer;
    QEVector3 laserPos;
    bool bShieldOn;
    QEProp* shieldLaser;
    QEProp* vulnerableEffect;
    s32 heartNode;
    s32 valveNode;
    s32 organs;
    s32 laserRefPoint;
    QEVector3 separateTarget;
    QEVector3 midPos;
    f32 joinYaw;
    QEVector3 targetPos;
    PXSoundFader shieldSound;
};

class HexovorrHalf : public HexovorrHalfBase {
public:
    enum State {
        STATE_DISABLED = 0,
        STATE_IDLE = 1,
        STATE_REST = 2,
        STATE_FLINCH = 3,
        STATE_JOIN = 4,
        STATE_SEPARATE = 5,
        STATE_MOVE_TO_HEXOVORR = 6,
        STATE_MOVE_TO_LASER_POS = 7,
        STATE_LASER_ATTACK = 8,
        STATE_ATTACK3 = 9,
        STATE_ROTATE_TO_JOIN_POS = 10,
        STATE_REST_FINAL = 11,
        STATE_DEATH = 12,
        NUM_STATES = 13,
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Deinit() override;

    // ------------------------------------------------------- the body's orders
    void StartAttack() { SetState(STATE_MOVE_TO_LASER_POS); }
    void StartAttack3() { SetState(STATE_SEPARATE); }
    void DisableBothHexovorrHalf();
    // A counted heart hit from this half (true) or the other half (false).
    void TriggerHit(bool bSelf);
    void TriggerFinalHit();
    // The laser yaw at the start of the sweep.
    float LaserStartYaw() const;

    void DisabledEnter();
    void DisabledUpdate();
    void IdleEnter();
    void IdleUpdate();
    void RestEnter();
    void RestUpdate();
    void FlinchEnter();
    void FlinchUpdate();
    void JoinEnter();
    void JoinUpdate();
    void SeparateEnter();
    void SeparateUpdate();
    void MoveToHexovorrEnter();
    void MoveToHexovorrUpdate();
    void MoveToLaserPosEnter();
    void MoveToLaserPosUpdate();
    void LaserAttackEnter();
    void LaserAttackUpdate();
    void Attack3Enter();
    void Attack3Update();
    void RestFinalEnter();
    void RestFinalUpdate();
    void DeathEnter();
    void DeathUpdate();
    void RestCommonEnter(bool bFinal);
    void RestCommonUpdate(bool bFinal);

    s32 otherHalfId;
    s32 hexovorrId;
    s32 pathIdAttack2;
    HexovorrOtherHalf* otherHalf;
    s32 hits;
    bool bAttack2Beaten;
    HexovorrHalfLaser* laser;
    QEVector3 laserStart;
    QEVector3 laserEnd;
    bool bVulnerableSound;
    bool bForward;
    f32 reverseTime;
    f32 rotationRate;
    bool bLaserEnding;
    bool bWaitingForOther; // at its laser position, waiting for the other half
    PXSoundFader vulnerableSound;
};

class HexovorrOtherHalf : public HexovorrHalfBase {
public:
    enum State {
        STATE_DISABLED = 0,
        STATE_IDLE = 1,
        STATE_REST = 2,
        STATE_FLINCH = 3,
        STATE_MOVE_TO_LASER_POS = 4,
        STATE_LASER_ATTACK = 5,
        STATE_SEPARATE = 6,
        STATE_ATTACK3 = 7,
        STATE_MOVE_TO_HEXOVORR = 8,
        STATE_WAITING = 9,
        STATE_DEATH = 10,
        NUM_STATES = 11,
    };

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;

    // ------------------------------------------------------- the half's orders
    void InitialSetup(HexovorrHalf* driver, Hexovorr* body);
    void StartAttack(const QEVector3& pos);
    void StartLaserAttack() { SetState(STATE_LASER_ATTACK); }
    void StartAttack3() { SetState(STATE_SEPARATE); }
    void StartRest() { SetState(STATE_REST); }
    void StartMoveToHexovorr();
    void StopAttack();
    bool IsWaiting() const { return GetState() == STATE_WAITING; }
    void UpdatePosAndRot(const QEVector3& pos, const QEVector3& rot);
    void PlayCloseHeartAnim() { PlayAnim(HexovorrHalfDescriptor::ANIM_HEART_CLOSE); }
    void DoDeath() { PlayAnim(HexovorrHalfDescriptor::ANIM_DEATH); }
    void TurnOffVulnerableParticles() { SendTo(vulnerableEffect, 267); }
    QEVector3 GetLaserEndPos() const;

    void DisabledEnter();
    void DisabledUpdate();
    void IdleEnter();
    void IdleUpdate();
    void RestEnter();
    void RestUpdate();
    void FlinchEnter();
    void FlinchUpdate();
    void MoveToLaserPosEnter();
    void MoveToLaserPosUpdate();
    void LaserAttackEnter();
    void SeparateEnter();
    void SeparateUpdate();
    void Attack3Enter();
    void Attack3Update();
    void MoveToHexovorrEnter();
    void MoveToHexovorrUpdate();
    void WaitingEnter();
    void DeathEnter();

    HexovorrHalf* half;
};

QEPropDescriptor* HexovorrHalfDescriptor_Create();
QEProp* HexovorrHalf_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* HexovorrOtherHalfDescriptor_Create();
QEProp* HexovorrOtherHalf_Create(QEPropDescriptor* descriptor);
