// The demo's UI gallery (demo only, "CLS_DemoUIGallery" in the global
// chunk): HUD displays whose owners do not exist yet, shown by the game
// switch uiGallery=NAME. "boss": a boss bar losing a piece every second and
// filling again; "opals": every 3 s an award and ten opals collected in
// front of the hero, after a burst of kills for the multiplier; "race": the
// race map of a chunk "R13_..." (its picture Fe_000_13_Race) with eight
// racers circling the meadow and grove, the fourth the second player;
// "mech": the mech's meter swinging in and out with its power falling and
// rising, and the mortar scope with blips circling the camera. "race" also
// runs the race HUD over the map as the race manager would: the 3-2-1
// countdown, three laps of 20 s with the lap time, the best lap and a
// changing position, a pick-up, a wrong-way stretch from 8 s to 10.5 s, the
// final position's zoom, then the race results and the trophy in the front
// end. "fighter" shows the fighter-plane HUD of one player with the
// opponent's kills, two pick-up slots and radar dots on the level's
// fortresses (the airfield's). Without the switch it does nothing. It goes
// when bosses, races and the minigame land.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/hud/BossHealth.h"

class BattleRadizuHud;
class FighterPlaneHud;
class MortarScopeHud;
class RaceHud;
class RaceMap;

class DemoUIGallery : public QEProp {
public:
    enum Mode { MODE_NONE, MODE_BOSS, MODE_OPALS, MODE_RACE, MODE_MECH, MODE_FIGHTER };
    enum { RACE_LAPS = 3 };
    static constexpr f32 kRaceCountdown = 3.0f;
    static constexpr f32 kRaceLap = 20.0f;
    static constexpr f32 kResultsDelay = 3.0f; // after the finish
    enum { BOSS_MAXIMUM = 100, BOSS_HIT = 10, AWARD = 250, OPALS = 10, KILLS = 4, RACERS = 8, BLIPS = 6 };
    void Init() override;
    void Deinit() override;
    void Update() override;

    // The mode a switch value names (null or unknown: none).
    static Mode ModeOf(const char* name);
    void UpdateBoss();
    void UpdateOpals();
    void UpdateRace();
    void UpdateMech();
    // The race manager's part: the HUD through the race, then the results.
    void UpdateRaceHud();
    void UpdateFighter();
    // A point in front of the hero (or the origin without one), spread by
    // the index.
    QEVector3 InFrontOfHero(int index) const;

    Mode mode;
    f32 clock;    // seconds in the current mode
    f32 nextStep; // clock of the next step
    s32 step;
    bool bBossShown;
    BossHealth boss;
    RaceMap* pRaceMap;
    QEVector3 racerPos[RACERS];
    f32 racerYaw[RACERS];
    BattleRadizuHud* pMeter;
    MortarScopeHud* pScope;
    RaceHud* pRaceHud;
    f32 raceClock; // seconds since the race HUD was shown
    s32 lapsDone;
    bool bResultsStarted;
    FighterPlaneHud* pFighterHud;
    f32 nextDots; // clock of the next hand-out of radar dots
};

QEProp* DemoUIGallery_Create(QEPropDescriptor* descriptor);
