// The hero's effects prop ("CLS_ZuEffectsProp"), made by the hero at load:
// the bursts when the hero is hit or shrugs a hit off, the breath mist in
// cold weather, the speed lines, the two pairs of hand trails and the glow
// at the left hand ("CLS_ZuGlowEffect"). Animation events of the hero
// switch the trails and the breath. Main thread only.
#pragma once

#include "framework/particles/PXParticleEmitter.h"
#include "framework/PXProp.h"
#include "game/effects/screen/ScreenEffects.h"
#include "game/effects/trails/Trails.h"

class Zu;

// The glow: a model at a point, fading toward its target level.
class ZuGlowEffect : public PXProp {
public:
    void Init() override;
    void Reset() override;
    // Only while visible, at the level times the hero's alpha; nothing
    // while the level is 0.
    void Draw() override;
    // The glow at p, its level smoothed toward the target, then the base's
    // update (which stays callable as it was).
    using PXProp::Update;
    void Update(const QEVector3& p);
    void TurnOn() { target = 1.0f; }
    void TurnOff() { target = 0.0f; }

    f32 level = 0.0f;
    f32 target = 0.0f;
    u8 bVisible = 1;
};

class ZuEffectsProp : public QEProp {
public:
    enum { LEFT = 0, RIGHT = 1, NUM_HANDS = 2 };
    enum Emitter { EMIT_DEFENCE = 0, EMIT_NO_IMPACT, EMIT_IMPACT, EMIT_MIST, NUM_EMITTERS };
    // The cold-weather bit of the weather's enable mask.
    static constexpr u32 kColdWeather = 0x2000000u; // the weather's "snowEffects"

    void Init() override;
    void Deinit() override;
    // The emitters set up on their systems (a missing system: that
    // emitter emits nothing).
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    // A burst at p (the emit position is shared: two in one frame both
    // burst at the second).
    void EmitNoDamage(const QEVector3& p);
    void EmitHit(const QEVector3& p);
    // One frame of breath mist at the nose, in cold weather only.
    void EmitBreath();
    // The hand (combat) trails of one side switched on or off.
    void SetHandTrail(int side, bool bOn);
    void SetMaterialTrail(int side, bool bOn);
    // The trails move with a hero that jumped by offset.
    void TeleportTrails(const QEVector3& offset);

    SpeedLines speedLines = {};
    GlideTrail* pHandTrails = nullptr;     // NUM_HANDS, owned
    GlideTrail* pMaterialTrails = nullptr; // NUM_HANDS, owned
    ZuGlowEffect* pGlow = nullptr;
    QEVector3 emitPos = {};
    QEProp* pSystems[NUM_EMITTERS] = {};
    PXParticleEmitter emitters[NUM_EMITTERS] = {};
    Zu* pHero = nullptr;
    u8 bBreath = 0;
    Matrix mistMatrix = {};
};
