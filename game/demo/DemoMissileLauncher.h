// The demo's missile launcher ("CLS_DemoMissileLauncher"), which stands in
// for the flying enemy that will carry the homing missiles: while the hero
// is within "range" it fires a salvo of "salvo" missiles every "interval"
// seconds from "launchHeight" above itself, the first of each salvo its
// lead. The missiles are placed props named by id ("missile", up to
// MAX_MISSILES lines); only hidden ones are launched, so a salvo is short
// when the pool is busy.
#pragma once

#include "framework/PXPropEx.h"

class ZeveviMissile;

class DemoMissileLauncher : public PXPropEx {
public:
    enum { MAX_MISSILES = 6 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Update() override;
    // The missiles launched now (0 when the hero is out of range).
    int FireSalvo();

    s32 missileIds[MAX_MISSILES] = {};
    bool bReady[MAX_MISSILES] = {}; // LoadDone(target, message, owner) was called
    s32 missileCount = 0;
    s32 salvo = 3;
    f32 range = 3000.0f;
    f32 interval = 4.0f;
    f32 launchHeight = 150.0f;
    f32 turnRate = 2.5f;
    f32 nextSalvoTime = 0.0f; // level clock

private:
    ZeveviMissile* Missile(int i);
};
