// The orbital strike: a placed prop whose beam, fired at a position, drops
// from 2000 units above it at 5000 units a second, sets off an explosion,
// sends an explosion message to enemies and props within 1000 units and a
// harmless dust ring over the ground, stays lit a second and fades over
// another. One strike runs at a time.
//
// Main thread only.
#pragma once

#include "framework/PXPropEx.h"

class Material;
class ShockWave;

class SatelliteStrikeDescriptor : public PXPropExDescriptor {
public:
    void Init() override;
    // The property prop's keys, then "StrikeRadius".
    bool LoadLine(QEIniLine* line) override;
    // Drawn in the very last layer.
    void LoadDone() override;

    f32 strikeRadius; // read and kept; the strike's reach is its own 1000
};

class SatelliteStrike : public PXPropEx {
public:
    enum SSState { SS_IDLE, SS_FIRING, SS_FALLING, SS_LIT, SS_FADING };
    enum { MATERIALS = 4 };
    static constexpr f32 DROP_HEIGHT = 2000.0f;
    static constexpr f32 FALL_SPEED = 5000.0f;
    static constexpr f32 REACH = 1000.0f;

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    // Ignored while a strike runs.
    void Fire(QEVector3 position);
    void SetState(SSState s);

    QEVector3 current;
    QEVector3 target;
    QEVector4 colour;
    Material* pMaterials[MATERIALS]; // "fx_beam_02", "fx_beam_04", "fx_beam_05", "fx_beam_01"
    ShockWave* pShockWave;
    SSState state;
    f32 timer;
    bool bArmed;

private:
    void Impact();
};
