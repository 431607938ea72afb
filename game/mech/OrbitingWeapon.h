// The upgraded mech's drills: they circle the mech on tilted orbits, grind
// whatever they touch and, on "FunctionOn" (268) while orbiting, fly out at
// the nearest active enemies and come home; "FunctionOff" (267) recalls
// them. The mech hands its own matrix to the drills, so their centre is the
// mech. Row "CLS_OrbitingWeapon"; the mech makes one by the name "OrbiDrill".
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/flow/level/PropHandle.h"

class OrbitingWeaponDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // A negative "MaxWeapons" is taken as 0 and logged; any other count is
    // kept as written.
    bool LoadLine(QEIniLine* line) override;

    s32 maxHealth;       // enemy contacts a drill survives
    s32 maxWeapons;      // number of drills
    f32 radius;          // orbit radius
    f32 damageRadius;    // contact sphere of one drill
    f32 rotSpeed;        // rad/s along the orbit
    f32 moveSpeed;       // units/s flying out
    f32 returnSpeed;     // units/s coming home (no key)
    f32 yOffset;         // orbit centre above the mech, along its up axis
    f32 maxAttackRadius; // target search range and how far the drills fly
    bool bUseRandomOrbit;
    s32 sndWeaponHit;
    s32 sndWeaponFire;
    s32 sndWeaponOrbit;
};

class OrbitingWeapon : public QEProp {
public:
    enum State { STATE_APPEAR = 0, STATE_DISAPPEAR = 1, STATE_ORBIT = 2, STATE_ATTACK = 3, STATE_RETURN = 4, STATE_OFF = 5 };
    enum { MSG_FUNCTION_OFF = 267, MSG_FUNCTION_ON = 268, MAX_TARGETS = 64, PUNCH_DRILL = 6 };
    static constexpr f32 APPEAR_TIME = 0.5f;
    static constexpr f32 AIM_HEIGHT = 50.0f;

    struct Drill {
        Matrix matrix;       // world matrix; its translation is the drill
        QEVector3 tilt;      // orbit plane: x pitch, y 0, z roll
        QEVector3 direction; // flight direction in Attack and Return
        // Held across frames: a target that no longer resolves is gone.
        PropHandle target;
        s32 health; // 0 or less: dead, not moved, drawn or tested
        f32 yaw;    // along the orbit
        f32 scale;  // grows 0 to 1 as the drill comes into being

        bool IsAlive() const { return health > 0; }
    };

    void Init() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Enable() override;

    OrbitingWeaponDescriptor* GetDesc() const { return (OrbitingWeaponDescriptor*)pDescriptor; }
    int DrillCount() const { return drills ? GetDesc()->maxWeapons : 0; }
    int LivingDrills() const;
    QEVector3 Centre() const;
    // Where drill d's orbit places it now, without advancing it.
    QEVector3 OrbitSlot(const Drill& d) const;
    // One sphere query at the drill; true when it hit the drill's target.
    bool DamageTarget(Drill* d);
    void LaunchAttack();

    s32 state;
    Drill* drills; // maxWeapons records, or null for none
    f32 timer;
    f32 disappearTimer;
    s32 fireVoice;
    bool bOrbitSound;
    PXSoundFader orbitSound;

private:
    void OrbitPass();
    void OrbitStep(Drill* d);
    void PlaceOnOrbit(Drill* d) const;
    void UpdateAttack();
    void UpdateReturn();
};
