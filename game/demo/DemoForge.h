// The forge's stand-ins for the mech's weapons, until the mech comes: a
// strike caller that drops the satellite strike on the hero, and a liquid
// emitter that throws burning blobs. Both find their effect prop by id at
// each use, so one streamed out is simply skipped; the id must name a prop
// of the right class (a "CLS_SatelliteStrike" or a "CLS_LiquidFX" row).
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

// What both stand at: the placement's matrix.
class DemoForgeProp : public QEProp {
public:
    void Init() override;
    void LoadDone() override;

    alignas(16) Matrix placement;
};

// "CLS_DemoStrikeCaller": fires the strike "strikeID" at the hero as soon
// as the hero comes within "range" (default 2000) of the caller and every
// "interval" seconds (default 10) while it stays there.
class DemoStrikeCaller : public DemoForgeProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override;

    s32 strikeId;
    f32 interval;
    f32 range;
    f32 timer; // seconds to the next strike while the hero is in range
    bool bHeroIn;
    s32 strikes; // fired so far
};

// "CLS_DemoLiquidEmitter": throws blobs of the liquid effect "liquidID"
// from its place at "velocity" (world units a second), swinging that
// direction about the vertical by up to "sweep" radians, "onTime" seconds
// of each "onTime" + "offTime" (defaults 1.5 and 1.5); each blob "size"
// (the copy's scale on each axis) and "life" seconds. The swing follows
// the emitter's clock, not the level's random sequence.
class DemoLiquidEmitter : public DemoForgeProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override;

    s32 liquidId;
    QEVector3 velocity;
    QEVector3 size;
    f32 life;
    f32 sweep;
    f32 onTime;
    f32 offTime;
    f32 clock; // seconds since the emitter started
};

// "CLS_DemoBallStarter": no game code starts an electric ball yet, so this
// starts the ball "ballID" on its own place every "interval" seconds
// (default 5), at "scale" (1), held "holdTime" seconds (1.5).
class DemoBallStarter : public DemoForgeProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override;

    s32 ballId;
    f32 interval;
    f32 scale;
    f32 holdTime;
    f32 timer;     // seconds to the next start
    QEVector3 at;  // the ball's place, which it follows
    s32 starts;    // so far
};

QEProp* DemoStrikeCaller_Create(QEPropDescriptor* descriptor);
QEProp* DemoLiquidEmitter_Create(QEPropDescriptor* descriptor);
QEProp* DemoBallStarter_Create(QEPropDescriptor* descriptor);
