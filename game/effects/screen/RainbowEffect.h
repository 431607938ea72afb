// The swirl of many-coloured sparkles with a pulsing glow around an owner
// for a while after a hit: StartEffect names the followed position (which
// must live as long as the owner: the fade-out still reads it), and the
// effect emits up to 25 orbiting sparkles while it runs, then lets them
// fade with the glow. Owners stop the follow in their Deinit with
// StartEffect(0, null, ...).
//
// Main thread only.
#pragma once

#include "game/effects/particles/ParticleFamily.h"
#include "game/effects/particles/SpawnedParticles.h"

class Material;

class RainbowEffect : public FamilyParticleSystem {
public:
    enum { MAX_SPARKLES = 25 };
    static constexpr f32 EMIT_INTERVAL = 1.0f / 30.0f;
    static constexpr f32 FADE_RATE = 2.0f; // a second
    static constexpr f32 ORBIT_RATE = 1.5f; // radians a second

    // A sparkle's orbit, after the standard data; its target colour rides
    // in the velocity (w the orbit sense) and its radius growth in the spin.
    struct Orbit {
        f32 angle;
        f32 tiltA;
        f32 tiltB;
        f32 radius;
    };
    static Orbit* OrbitOf(QEParticle* p) { return (Orbit*)((u8*)p->pData + sizeof(ParticleData)); }

    RainbowEffect() : FamilyParticleSystem(PM_RainbowEffect) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    QEParticle* CreateParticle() override;
    void EmitParticles() override;
    void UpdateParticles() override;

    // Runs until the level clock plus duration; a second call restarts it
    // with the new values and keeps the sparkles alive. A null follow stops
    // it for good.
    void StartEffect(float duration, QEVector3* follow, float scale, QEVector3 offset);
    // Following a position and not past its end time.
    bool IsRunning() const;

    QEVector3* pFollow;
    f32 endTime;
    f32 scale;
    QEVector3 offset;
    f32 fadeLevel; // the glow's brightness, 0 to 1
    f32 pulse;     // 0 to 1
    f32 pulseRate; // a second, its sign flipping at each end
    f32 accumulator;
    s32 liveCount; // sparkles alive after the last update
    f32 glowAngle;
    Material* pGlow;
    bool bUnscaledTime; // runs on GameGlobals' unscaled frame time

private:
    void Follow();
};

// The owners' entries: start the effect of the prop made from
// "ZuRainbowEffect" (a RainbowEffect), and stop its follow. A null prop
// does nothing.
void RainbowEffect_ServiceStart(QEProp* rainbow, float duration, QEVector3* follow, float scale,
                                const QEVector3& offset);
void RainbowEffect_ServiceStop(QEProp* rainbow);
// The material's texture matrix turns its picture by angle about the
// picture's middle (the glow's flicker).
void RainbowEffect_TurnTexture(Material* material, float angle);
