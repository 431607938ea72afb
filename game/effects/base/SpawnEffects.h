// Two placed props that set off a named effect prop again and again at
// random places: SpawnEffectBox inside its box at random intervals (sparks
// in a machine room), SpawnSquibEffect on the ground round the hero in
// random active and passive phases, optionally in clusters of three. Each
// makes its own small pool of effect props by name and uses them in turn,
// moving one to the point and sending it the type's message. "FunctionOn"
// and "FunctionOff" switch them.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/PXVolume.h"

class SpawnEffectBoxDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // The engine keys, then "effectOnMessageID" (a message name or number).
    bool LoadLine(QEIniLine* line) override;

    s32 effectMessage; // 0: the effect props are only moved
};

// What both spawners share: the effect name, the pool and its turn, the
// interval and the switch.
class SpawnEffectBase : public QEProp {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // The engine keys, the shared keys, and "box" with its placement lines.
    bool LoadLine(QEIniLine* line) override;
    // The effect props asked for by name, the first interval drawn.
    void LoadDone() override;
    void Deinit() override;
    // 268 switches on with a fresh interval, 267 off.
    void Message(QEMessage* message) override;

    // The effect prop in turn moved to p and sent the message (0: none).
    QEProp* Fire(const QEVector3& p, int message);
    void DrawNextSpawnTime();

    char effectName[NAME_LENGTH]; // "" none
    QEProp** ppEffects;
    s32 createCount;
    s32 next;
    bool bEnabled;
    bool bInitiallyEnabled;
    f32 minInterval;
    f32 maxInterval;
    f32 nextSpawnTime; // game time
    Matrix matrix;
};

class SpawnEffectBox : public SpawnEffectBase {
public:
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;

    SpawnEffectBoxDescriptor* GetDescriptor() const { return (SpawnEffectBoxDescriptor*)pDescriptor; }

    PXVolume box;
};

class SpawnSquibEffectDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // The engine keys, then "effectOnMessageID", "minRadius", "maxRadius".
    bool LoadLine(QEIniLine* line) override;

    s32 effectMessage;
    f32 minRadius;
    f32 maxRadius;
};

class SpawnSquibEffect : public SpawnEffectBase {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    SpawnSquibEffectDescriptor* GetDescriptor() const { return (SpawnSquibEffectDescriptor*)pDescriptor; }

    f32 phaseTimer; // seconds left in the phase
    f32 maxActivePhaseTime;
    f32 maxPassivePhaseTime;
    bool bActive;
    f32 groupPause; // 0: no groups of three
    f32 groupTimer;
    s32 groupCount;
    f32 maxClusterSpread;
    QEVector3 lastSquib;

private:
    void BeginPhase();
    void Squib();
};
