// Scenery with cheap decorative behaviours, chosen by the words of its
// type's "effect" line: falling leaves (all the time, or while the hero
// touches it), a constant rotation of the model or of one sub-object, a
// shake with wood chips and dust when hit or stamped on (carrying a hero
// who stands on it), a sway, a vertical bob, a two-colour pulse of a
// material, floating on the ocean, collectable spawning and facing the
// camera. The motions follow the level clock, so the instances of a type
// move in step but for a phase of their placement x / 100 seconds.
//
// Main thread only.
#pragma once

#include "game/props/base/GameProp.h"

class Material;

enum StaticFXEffect : u32 {
    SFX_LEAF = 0x1,
    SFX_LEAF_WHEN_ZU_NEAR = 0x2,
    SFX_ROTATE = 0x4,
    SFX_SHAKE = 0x8,
    SFX_SWAY = 0x10,
    SFX_BOB = 0x20,
    SFX_COLOUR_PULSE = 0x40,
    SFX_FLOAT = 0x80,
    SFX_COL_SPAWNER = 0x100,
    SFX_FRONT_FACING = 0x200,
    SFX_FRONT_FACING_YAW = 0x400,
};

class StaticFXPropDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // The base keys, then "effect" (words of the effect table), the motion,
    // pulse and swing keys and "bUpdateInDraw".
    bool LoadLine(QEIniLine* line) override;
    // The base's; the leaf effect prop found or made, the pulse material.
    void LoadDone() override;

    // The leaf effect's prop name. One buffer for every type, cleared by
    // each Init, as the game has it: types load one at a time, so a type's
    // LoadDone sees only its own "effect" line.
    static char effectName[NAME_LENGTH];

    u32 effectFlags;
    QEVector3 autoRotate;
    char rotateSubObj[NAME_LENGTH];
    QEVector3 swayRange;
    f32 swayPeriod;
    f32 bobRange;
    f32 bobPeriod;
    QEVector4 pulseColourOff;
    QEVector4 pulseColourOn;
    f32 pulsePeriodOff;
    f32 pulsePeriodOn;
    char pulseMaterialName[NAME_LENGTH];
    Material* pPulseMaterial;
    QEProp* pEffectProp;
    int sndSwing;
    f32 swingSndPlayPos;
    f32 swingResetPos;
    s32 whooshEnable; // no key sets it: the whoosh stays off
    f32 sndWhooshPlayPos;
    f32 whooshResetPos;
    bool bUpdateInDraw;
};

class StaticFXProp : public GameProp {
public:
    static constexpr f32 kShakeSeconds = 0.6f;

    void Init() override;
    // The base lines, then "spawnDelay", "spawnRadius", "spawnCount",
    // "colSpawnType", "bUseDropShadow".
    bool LoadLine(QEIniLine* line) override;
    // The placement kept; the spawner point and the rotated sub-object.
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // 141 and 69 shake a shake type (not an ice boomerang's hit).
    void Message(QEMessage* message) override;

    void UpdateEffects();
    void UpdateLeafEffect();
    void UpdateLeafEffectWhenZuNear();
    void UpdateRotate();
    void UpdateShake();
    void UpdateSway();
    void UpdateBob();
    void UpdateFloat();
    void UpdateCollectableSpawner();
    const QEVector4& GetPulseColour() const;
    static void NormaliseRot(QEVector3* rot);
    void Shake(bool bChips, bool bDust, const QEVector3* at);
    void UpdateSwingSound(float s);
    void AddSwayDropShadow();

    StaticFXPropDescriptor* GetDescriptor() const { return (StaticFXPropDescriptor*)pDescriptor; }

    f32 spawnDelay;
    f32 spawnRadius;
    s32 spawnCount;
    s32 spawnerRefPoint;
    s32 colSpawnType;
    QEVector3 placeRot;
    QEVector3 placePos;
    QEVector3 placeScale;
    QEVector3 rotation;
    bool bShaking;
    bool bUseDropShadow;
    f32 timer;
    s32 rotateSubObject;
    Matrix subObjectMatrix;
    Tools_Timer shakeEnd;
    bool bSwingLatched;
    bool bWhooshLatched;

private:
    // The placement rotation (plus extra) as the model's matrix, scaled,
    // at pos.
    void PlaceModel(const Matrix& rot, const QEVector3& pos);
    float Phase(float period) const;
    void CarryHero(const QEVector3& delta);
};
