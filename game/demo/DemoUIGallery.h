// The demo's UI gallery (demo only, "CLS_DemoUIGallery" in the global
// chunk): HUD displays whose owners do not exist yet, shown by the game
// switch uiGallery=NAME. "boss": a boss bar losing a piece every second and
// filling again; "opals": every 3 s an award and ten opals collected in
// front of the hero, after a burst of kills for the multiplier. Without the
// switch it does nothing. It goes when bosses, races and the minigame land.
#pragma once

#include "engine/core/QEProp.h"
#include "game/hud/BossHealth.h"

class DemoUIGallery : public QEProp {
public:
    enum Mode { MODE_NONE, MODE_BOSS, MODE_OPALS };
    enum { BOSS_MAXIMUM = 100, BOSS_HIT = 10, AWARD = 250, OPALS = 10, KILLS = 4 };
    void Init() override;
    void Deinit() override;
    void Update() override;

    // The mode a switch value names (null or unknown: none).
    static Mode ModeOf(const char* name);
    void UpdateBoss();
    void UpdateOpals();
    // A point in front of the hero (or the origin without one), spread by
    // the index.
    QEVector3 InFrontOfHero(int index) const;

    Mode mode;
    f32 clock;    // seconds in the current mode
    f32 nextStep; // clock of the next step
    s32 step;
    bool bBossShown;
    BossHealth boss;
};

QEProp* DemoUIGallery_Create(QEPropDescriptor* descriptor);
