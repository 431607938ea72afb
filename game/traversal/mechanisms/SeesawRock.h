// A turning platform that tips like a seesaw under its riders. Past 33
// degrees it slides off the way it leans, falls, splashes once into the
// water found ahead of it at load, and, when its edges strike the world,
// shatters, stays hidden 6.5 s and grows back at home over 1 s. Only while
// idle does it carry riders and tilt. Row "CLS_SeesawRock". Main thread
// only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/traversal/mechanisms/TurningPlatform.h"

class PXShatter;

class SeesawRockDescriptor : public TurningPlatformDescriptor {
public:
    // Tilt smoothing 0.7, no drop shadow, a 4-degree roll sway at 0.25 Hz,
    // shattering on.
    void Init() override;
    // The turning platform's keys, then "doShatter", "sndShatter",
    // "sndSlide".
    bool LoadLine(QEIniLine* line) override;

    s32 sndSlide;
    s32 sndShatter;
    bool doShatter;
};

float Deg2Rad(float degrees);

class SeesawRock : public TurningPlatform {
public:
    enum subStates { STATE_IDLE = 0, STATE_FALL, STATE_HIDE, STATE_RESPAWN, STATE_COUNT };
    enum { SOUND_SPLASH = 234 };
    static const f32 START_FALL_ANGLE;
    static constexpr f32 kHideSeconds = 6.5f;
    static constexpr f32 kGrowSeconds = 1.0f;
    static constexpr f32 kFallAccel = 500.0f;
    static constexpr f32 kDropAfter = 0.8f;
    static constexpr f32 kWaterProbe = 150.0f;
    static constexpr f32 kWaterDepth = 1000.0f;
    static constexpr f32 kNoWaterDrop = 5000.0f;

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    void UpdateMatrix();
    // Zeroes the state time and enters the state again even when current.
    void SetState(int state);
    void IdleEnter();
    void IdleUpdate();
    void FallEnter();
    void FallUpdate();
    void HideEnter();
    void HideUpdate();
    void RespawnEnter();
    void RespawnUpdate();
    void CheckShatter();
    void DoShatter();

    SeesawRockDescriptor* GetDescriptor() const { return (SeesawRockDescriptor*)pDescriptor; }
    int GetState() const { return machine.GetState(); }

    PXStateMachine<SeesawRock> machine;
    f32 stateTime;
    QEVector3 home;
    QEVector3 position;
    QEVector3 orientation; // pitch, yaw, roll
    QEVector3 fallVelocity;
    QEVector3 fallDirection;
    f32 scale;
    f32 waterHeight;
    bool bWaterAhead; // a surface was found ahead at load: only then a splash
    PXShatter* pShatter;
    s32 corners[4];
};
