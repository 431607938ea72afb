// The shadow mech: a Radizu driven like the base mech with four weapons of
// its own besides the punches: a pulse laser (bolts from a pool of eight),
// a nucleon shield, the charged shadow laser (a beam that reflects off
// mirror surfaces) and grav grenades thrown along an aimed arc (a pool of
// eight). While a charge, a grenade aim or a blast runs the mech stands
// still and the weapon owns the body animation. It never dies: health 0
// ends the ride (Finish). Row "CLS_ShadowRadizu". Lifecycle, states and
// messages in ShadowRadizu.cpp; the weapons in ShadowRadizuWeapons.cpp.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/mech/Radizu.h"

class GenericLaser;
class SparkPS;
class ShadowRadizuLaser;
class ShadowRadizuGravGrenade;

// 193: a lava projectile passes or strikes; a receiver it hurts sets the
// hit flag.
struct LavaProjectileMsg : QEMessage {
    LavaProjectileMsg() : word(0), position(QEVector(0.0f, 0.0f, 0.0f)), bHit(0) { id = 193; }
    s32 word;
    QEVector3 position;
    u8 bHit;
};

class ShadowRadizuDescriptor : public RadizuDescriptor {
public:
    // The base's; the node formats, the attack cone, no beam name.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The base's; the animation table and the mech's own anims, the fixed
    // tuning, swimming, the collision radius.
    void LoadDone() override;
    void Deinit() override;

    const char* blastLaserDescriptor; // into the section's ini; null: no drawn beam
    QEAnim* jumpAnim;
    QEAnim* shootAnim;
    QEAnim* shootReturnAnim;
    QEAnim* gravShoot1Anim;
    QEAnim* gravShoot2Anim;
    QEAnim* bigShootAnims[4]; // charge start, charge loop, blast start, blast loop
    QEAnim* turnLeftAnim;
    QEAnim* turnRightAnim;

    static const char* const kFillNames[RadizuAnims::COUNT];
};

class ShadowRadizu : public Radizu {
public:
    enum {
        WEAPON_PULSE_LASER = 0,
        WEAPON_NUCLEON_SHIELD = 1,
        WEAPON_SHADOW_LASER = 2,
        WEAPON_GRAV_GRENADE = 3,
        WEAPONS = 4,
        TEXT_WEAPON_NAMES = 915,
    };
    enum { REF_POINTS = 14, REF_LEFT_PUNCH = 4, REF_RIGHT_PUNCH = 5, REF_MUZZLE = 12, REF_BEAM_AIM = 13 };
    enum { POOL = 8 };
    enum { EVENT_PUNCH_HIT = 0, EVENT_SHOOT_LASER = 1, EVENT_BEAM_ON = 7 };
    enum { PUNCH_BOLT = 4, PUNCH_BEAM = 5, PUNCH_GRENADE = 7, PUNCH_VALUE = 67 };
    enum { SOUND_CHARGE = 502, SOUND_BLAST = 504 };
    enum { TURN_NONE = 0, TURN_LEFT = 1, TURN_RIGHT = 2 };
    enum {
        MSG_FUNCTION_OFF = 267,
        MSG_FUNCTION_ON = 268,
        MSG_DISABLE = 278,
        MSG_LAVA_PROJECTILE = 193,
        MSG_BUY_SHADOW_BEAM = 369,
        MSG_SELL_SHADOW_BEAM = 370,
        MSG_PAUSE = 149,
    };
    static constexpr f32 TRIGGER = 0.0627451f; // 16/255
    static constexpr f32 CHARGE_YAW_ROT_SPEED = 1.3962634f;
    static constexpr f32 BLAST_YAW_ROT_SPEED = 1.3962634f;
    static constexpr f32 BLAST_PITCH_ROT_SPEED = 0.6981317f;
    static constexpr f32 CANNON_MAX_PITCH = 0.8726646f;
    static constexpr f32 UPPERBODY_MAX_YAW = 1.3962634f;
    static constexpr f32 UPPERBODY_MAX_YAW_GRAV = 0.9599311f;
    static constexpr f32 LOWERBODY_YAW_ROT_SPEED = 1.5707964f;
    static constexpr f32 BEAM_LENGTH = 4000.0f;
    static constexpr f32 BOLT_SPEED = 3000.0f;
    static constexpr f32 LAVA_HIT_RANGE = 170.0f;

    // ------------------------------------------------------- prop
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Disable() override;
    void SetupCollisionSphere() override;

    // ------------------------------------------------------- mech
    void PostUpdate() override;
    void ExtendedLavaEffects() override;
    void FinishEnter() override;
    void FinishUpdate() override;
    void IdleUpdate() override;
    void MoveUpdate() override;
    void JumpEnter() override;
    void HurtEnter() override;
    void FirstPersonEnter() override;
    void FirstPersonExit() override;
    void FirstPersonUpdate() override;
    void SetAnimRadizu(QEAnim* anim, float blend, float speed, bool once) override;
    void UpdateRefPoints() override;
    void UpdateAttacks() override;
    QEVector3 GetPunchPos() override;
    void ReturnUpperBodyToZero() override;
    void ResetStatus() override;
    void SwitchFromRadizu(bool launch) override;
    bool CurrentlyAttacking() override;
    bool FinishTransition() override;
    const char* GetCurrentWeaponName() override;
    void SetCurrentWeapon(int weapon) override;
    // The base punches unless a shot, a heavy weapon or a blast runs.
    void CheckPunchShadow();

    // ------------------------------------------------------- weapons
    // (ShadowRadizuWeapons.cpp)
    void CheckPulseLaser();
    void ProcessShootLazer();
    void StartShootLazer();
    ShadowRadizuLaser* GetAvailableLaser();
    void CheckNucleonShield();
    void CheckShadowLaser();
    void ProcessCharge();
    void StartCharge();
    void StartShootBlast();
    void ProcessShootBlast();
    void UpdateBlast();
    void StopBlastLaser();
    void UpdateLookAtLaserCamera();
    void CheckGravGrenade();
    void StartGravGrenade();
    void FireGravGrenade();
    // The base test, and the body plays the grenade aim.
    bool CanUpdateAndDrawWeaponTargetReticule(int weapon);
    // The reticule 290 to 900 ahead on the ground, and the arc to it from
    // the muzzle.
    void UpdateWeaponTargetReticule(float height);
    void UpdateSounds();
    // One punch message; bPunchBlocked gets the receiver's blocked reply.
    void SendPunchMessage(QEProp* prop, const QEVector3& position, float radius, int type, QECollisionResult* result,
                          bool fullCharge);
    void SendLaserMessage(QEProp* prop, const QEVector3& position, float radius, QECollisionResult* result) {
        SendPunchMessage(prop, position, radius, PUNCH_BOLT, result, false);
    }
    // The twist target and arm pitch toward the target (with intent: the
    // target is warned first).
    void AimAtTarget(QEProp* target, bool bIntent);
    // The legs turn under the upper body, which keeps its heading.
    void TurnLegs(float dt);

    ShadowRadizuDescriptor* GetSDesc() const { return (ShadowRadizuDescriptor*)pDescriptor; }
    float TriggerValue();
    float TriggerPrevious();
    bool TriggerHeld() { return TriggerValue() >= TRIGGER; }
    bool TriggerFreshPress() { return TriggerHeld() && TriggerPrevious() < TRIGGER; }
    bool TriggerRelease() { return !TriggerHeld() && TriggerPrevious() >= TRIGGER; }
    // The mech's last move left at least one contact.
    bool Touching() const;
    bool BodyAnimDone() const;
    bool UpperBodyDone() const;
    void PlayBody(QEAnim* anim, float tween, float speed);
    // The camera-override flag from the gameplay camera's volume override.
    void RefreshCameraOverride();
    const QEVector3& RefPos(int i) const { return refBlock[i].position; }

    bool bPunchBlocked;
    s32 bicepNode;
    bool bHeavyWeapon;
    bool bCharging;
    bool bBlasting;
    bool bBeamOn;
    f32 beamHitTimer;
    f32 armPitch;
    f32 armPitchTarget;
    s32 turnMode;
    f32 turnSpeed;
    bool bShotReturn;
    f32 blastDrainRate;
    QEVector4 modelColour;
    f32 lavaFlashTimer;
    s32 lavaVoice;
    GenericLaser* blastLaser;
    QEVector3 beamStart;
    QEVector3 beamEnd;
    QEVector3 beamBounceDir;
    QEVector3 screenAimPoint;
    SparkPS* sparks;
    Matrix sparkMatrix;
    f32 blastCharge;
    ShadowRadizuLaser* lasers[POOL];
    ShadowRadizuGravGrenade* grenades[POOL];
    PXSoundFader chargeSound;
    PXSoundFader blastSound;
    bool bGrenadeAiming;
    QEProp* nucleonShield;
    // The shield's and the sparks' own matrices, given back when the mech
    // goes (they follow the mech's and the beam end's meanwhile).
    Matrix* pShieldMatrix;
    Matrix* pSparksMatrix;
    f32 blastDuration;
    QEVector3 aimArcMid; // the grenade arc's raised mid point
    bool bCameraOverride;
    CharacterRefPoint refBlock[REF_POINTS];
    bool bRefBlockLoaded;
    QEAnimScript upperBody;
    bool bUpperBodyReady;
    // Beam rays cast since start-up (the benchmark reads it).
    static int rayCount;
};

QEPropDescriptor* ShadowRadizuDescriptor_Create();
QEProp* ShadowRadizu_Create(QEPropDescriptor* descriptor);
