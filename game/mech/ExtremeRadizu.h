// The upgraded walking mech: a Radizu whose left arm fires out on a rope as
// a grappling hook (weapon 0), and which carries liquid fire, a satellite
// strike and the orbiting drills (weapons 1 to 3) in place of the base
// mech's weapon handling. The arm and the special weapons run inside the
// base state Other, driven by a second state machine. Row
// "CLS_ExtremeRadizu". The arm, the rope, the hook search and the state
// overrides are in ExtremeRadizu.cpp; the weapon dispatch in
// ExtremeRadizuWeapons.cpp.
//
// Main thread only.
#pragma once

#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXStateMachine.h"
#include "game/flow/level/PropHandle.h"
#include "game/mech/Radizu.h"

class BoomerangRope;
class LiquidFX;
class Material;
class OrbitingWeapon;
class SatelliteStrike;

class ExtremeRadizuDescriptor : public RadizuDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The node formats, the animation table, the hook anims and nodes,
    // and the Hook bit in the target search mask.
    void LoadDone() override;
    void Deinit() override;

    s32 waistNode; // "z_A321_Waist", -1 absent
    s32 handNode;  // "z_A321_Hand_L", -1 absent
    f32 hookAngle; // cosine limit of the hook-target cone
    QEAnim* hookExtendAnim;
    QEAnim* hookIdleAnim;
    QEAnim* hookRetractAnim;
    QEAnim* punchUpperCutAnim;

    static const char* const kFillNames[RadizuAnims::COUNT];
};

class ExtremeRadizu : public Radizu {
public:
    enum ArmState { ARM_NONE = 0, ARM_FIRE = 1, ARM_EXTEND = 2, ARM_RETRACT = 3, ARM_GRAB = 4, ARM_HOOK = 5, ARM_STATES };
    enum TargetKind { TARGET_HOOK = 0, TARGET_OTHER = 2, TARGET_VIEW = 3, TARGET_NOTHING = 4 };
    enum { REF_POINTS = 9, REF_ATTACK_L = 6, REF_ATTACK_R = 7, REF_SPHERE_MAIN = 3 };
    enum { EVENT_ATTACK = 0, EVENT_KABLAMEE = 1, EVENT_FIRE_HOOK = 2 };
    enum {
        SOUND_RETRACT_HIT = 29,
        SOUND_LIQUID_FIRE = 509,
        SOUND_LAUNCH = 511,
        SOUND_ARM_MOTOR = 512,
        SOUND_LATCH = 513,
        SOUND_SPLASH = 520,
        SOUND_UNDER_WATER = 521,
    };
    enum {
        WEAPON_HOOK = 0,
        WEAPON_LIQUID_FIRE = 1,
        WEAPON_STRIKE = 2,
        WEAPON_DRILLS = 3,
        WEAPONS = 4,
        TEXT_WEAPON_NAMES = 919,
    };
    enum { PUNCH_HOOK = 8, PUNCH_UPPERCUT = 9, PUNCH_RELEASE = 10, PUNCH_VALUE = 67, MSG_CARRY = 129 };
    static constexpr f32 ARM_LENGTH = 3500.0f;
    static constexpr f32 ARM_RATE = 0.857142866f; // 6/7 of the arm a second
    static constexpr f32 PULL_GRAVITY = 2700.0f;
    static constexpr f32 TRIGGER = 0.0627451f;     // 16/255
    static constexpr f32 CHARGE_YAW_ROT_SPEED = 1.3962634f;
    static constexpr f32 UPPERBODY_MAX_YAW_GRAV = 0.9599311f;
    static constexpr f32 GRAB_TIME_LIMIT = 30.0f;

    // ------------------------------------------------------- prop
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void SetupCollisionSphere() override;
    void UpdateMovement() override { Radizu::UpdateMovement(); }

    // ------------------------------------------------------- mech
    void PostUpdate() override;
    void FallExit() override;
    void FallUpdate() override;
    void WaterSurfaceEnter() override;
    void UnderWaterExit() override;
    void UnderWaterUpdate() override;
    void HurtEnter() override;
    void OtherEnter() override;
    void OtherExit() override;
    void OtherUpdate() override;
    void DeathEnter() override;
    void DeathUpdate() override;
    void UpdateRefPoints() override;
    void UpdateAttacks() override;
    QEVector3 GetPunchPos() override;
    void ReturnUpperBodyToZero() override;
    bool TouchingLava() override;
    void SwitchFromRadizu(bool launch) override;
    bool PunchSphereCollideCheck(const QEVector3& centre, float radius, int type) override;
    bool FinishTransition() override;
    const char* GetCurrentWeaponName() override;
    void SetCurrentWeapon(int weapon) override;
    virtual void DetachEnemy();

    // ------------------------------------------------------- arm
    void FireUpdate();
    void ExtendArmEnter();
    void ExtendArmUpdate();
    void RetractArmEnter();
    void RetractArmUpdate();
    void GrabEnemyEnter();
    void GrabEnemyExit() {}
    void GrabEnemyUpdate();
    void HookEnter();
    void HookExit();
    void HookUpdate();

    // The hook search of ExtendArmEnter: the aim point and its kind.
    void FindHookTarget();
    void UpdateArm();
    // Hand out by L (clamped to [1, ARM_LENGTH]); the rope's length.
    void ApplyArmGeometry(float length, float ropeLength, bool bMotor);
    void PullTowardHook();
    void CarryLatched();
    bool CanFireSecondary() const;
    int GetArmState() const { return armStateMachine.GetState(); }
    void SetArmState(int s) { armStateMachine.SetState(this, s, false); }
    ExtremeRadizuDescriptor* GetXDesc() const { return (ExtremeRadizuDescriptor*)pDescriptor; }
    QEProp* GetLatched() const { return latched.Get(); }
    // The arm's aim point, copied each frame from the target's answer.
    const QEVector3& GetAimPoint() const { return aimPoint; }
    float TriggerValue() const;
    float TriggerPrevious() const;
    bool TriggerHeld() const { return TriggerValue() >= TRIGGER; }
    bool TriggerFreshPress() const { return TriggerHeld() && TriggerPrevious() < TRIGGER; }
    bool TriggerRelease() const { return !TriggerHeld() && TriggerPrevious() >= TRIGGER; }
    bool StrikeAimingPicture();

    PXStateMachine<ExtremeRadizu> armStateMachine;
    Matrix aimMatrix;
    OrbitingWeapon* orbitingWeapon;
    SatelliteStrike* satelliteStrike;
    LiquidFX* liquidFire;
    bool bStrikeTargeting;
    // The prop the hand latched onto; one that no longer resolves is gone.
    PropHandle latched;
    // The prop whose BuniypAttach answer the arm follows, and that answer:
    // copied into aimPoint every frame while the prop resolves.
    PropHandle aimProp;
    QEVector3* pAimAnswer;
    QEVector3 aimPoint;
    s32 armTargetKind;
    f32 armExtension; // fraction out; in RetractArm the retract time left
    BoomerangRope* rope;
    PXSoundFader underWaterSound;
    PXSoundFader liquidFireSound;
    PXSoundFader armMotorSound;
    bool bLiquidFireSound;
    bool bUnderWaterSound;
    bool bArmMotorSound;
    Material* ropeMaterial;
    QEVector3 ropeStart;
    QEVector3 ropeEnd;
    bool bArmFired;
    s32 launchVoice;
    bool bGlideEmitters;
    CharacterRefPoint* pRefBlock; // REF_POINTS records
    QEAnimScript upperBody;
    bool bUpperBodyReady;
    f32 grabTime;
};

QEPropDescriptor* ExtremeRadizuDescriptor_Create();
QEProp* ExtremeRadizu_Create(QEPropDescriptor* descriptor);
