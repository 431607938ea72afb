#include "game/demo/DemoUIGallery.h"

#include <cmath>
#include <cstring>

#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "framework/PXMath.h"
#include "game/hud/Hud.h"
#include "game/hud/Maps.h"
#include "game/hud/MechHud.h"
#include "game/hud/OpalHud.h"
#include "game/hud/race/FighterPlaneHud.h"
#include "game/hud/race/RaceHud.h"

namespace {

const f32 kBossStep = 1.0f;   // a piece a second
const f32 kBossRefill = 2.0f; // empty this long, then full again
const f32 kOpalCycle = 3.0f;
const f32 kKillGap = 0.3f;
const f32 kOpalGap = 0.1f;
const QEVector4 kAwardColour = {1.0f, 0.85f, 0.2f, 1.0f};
// The race: an oval over the map volume's square (world.lv3), as the track
// of the race picture lies in it; a lap in 20 s.
const f32 kTrackX = -1600.0f, kTrackRadiusX = 2340.0f, kTrackRadiusZ = 1440.0f;
const f32 kLapSpeed = 6.2831853f / 20.0f;
const int kSecondPlayer = 3;
// The mech: the meter in for 3 s and out for 1 s; its power target swaps
// between full and a fifth every 2 s.
const f32 kMeterCycle = 4.0f, kMeterOn = 3.0f, kPowerSwap = 2.0f;

template <class T>
void TakeOut(T** item) {
    if (*item) {
        Hud_RemoveItem(*item);
        (*item)->Destroy();
        *item = nullptr;
    }
}

} // namespace

DemoUIGallery::Mode DemoUIGallery::ModeOf(const char* name) {
    if (name && strcmp(name, "boss") == 0) {
        return MODE_BOSS;
    }
    if (name && strcmp(name, "opals") == 0) {
        return MODE_OPALS;
    }
    if (name && strcmp(name, "race") == 0) {
        return MODE_RACE;
    }
    if (name && strcmp(name, "mech") == 0) {
        return MODE_MECH;
    }
    if (name && strcmp(name, "fighter") == 0) {
        return MODE_FIGHTER;
    }
    return MODE_NONE;
}

void DemoUIGallery::Init() {
    QEProp::Init();
    mode = ModeOf(System_GetCommandLineParameter("uiGallery", false));
    clock = nextStep = 0.0f;
    step = 0;
    bBossShown = false;
    boss.pDescriptor = &BossHealth::descriptor;
    boss.Init();
    pRaceMap = nullptr;
    pMeter = nullptr;
    pScope = nullptr;
    pRaceHud = nullptr;
    raceClock = 0.0f;
    lapsDone = 0;
    bResultsStarted = false;
    pFighterHud = nullptr;
    nextDots = 0.0f;
    for (int i = 0; i < RACERS; i++) {
        racerPos[i] = {0.0f, 0.0f, 0.0f, 1.0f};
        racerYaw[i] = 0.0f;
    }
}

void DemoUIGallery::Deinit() {
    // The bar is this prop's: out of the HUD before it goes.
    Hud_RemoveItem(&boss);
    boss.FreeResources();
    boss.Deinit();
    TakeOut(&pRaceMap);
    TakeOut(&pMeter);
    TakeOut(&pScope);
    TakeOut(&pRaceHud);
    TakeOut(&pFighterHud);
    QEProp::Deinit();
}

QEVector3 DemoUIGallery::InFrontOfHero(int index) const {
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEVector3 pos = hero ? hero->GetPos() : QEVector3{0.0f, 0.0f, 0.0f, 1.0f};
    QEVector3 dir = hero ? hero->GetDir() : QEVector3{0.0f, 0.0f, 1.0f, 0.0f};
    // Across a row 300 units ahead, 120 up.
    const f32 side = 40.0f * (f32)(index - OPALS / 2);
    return {pos.x + 300.0f * dir.x - side * dir.z, pos.y + 120.0f, pos.z + 300.0f * dir.z + side * dir.x, 1.0f};
}

void DemoUIGallery::UpdateBoss() {
    if (!bBossShown) {
        if (!pHud) {
            return; // the HUD comes with the level's first step
        }
        boss.Setup("demo_bossface", BOSS_MAXIMUM);
        boss.LoadResources();
        boss.Reset((f32)BOSS_MAXIMUM);
        Hud_AddItem(&boss, HUD_CENTRE);
        bBossShown = true;
        nextStep = clock + kBossStep;
    }
    boss.Update();
    if (clock < nextStep) {
        return;
    }
    if (boss.value <= 0.0f) {
        boss.Reset((f32)BOSS_MAXIMUM);
        nextStep = clock + kBossStep;
    } else {
        boss.Decrement((f32)BOSS_HIT);
        nextStep = clock + (boss.value <= 0.0f ? kBossRefill : kBossStep);
    }
}

// One cycle: KILLS kills kKillGap apart, then the award, then the opals
// kOpalGap apart; the next cycle kOpalCycle after the first kill.
void DemoUIGallery::UpdateOpals() {
    while (clock >= nextStep) {
        if (step < KILLS) {
            OpalHud_EnemyKilled();
            nextStep += kKillGap;
        } else if (step == KILLS) {
            OpalHud_CollectedAward(InFrontOfHero(OPALS / 2), AWARD, kAwardColour);
            nextStep += kOpalGap;
        } else if (step <= KILLS + OPALS) {
            OpalHud_CollectedOpal(InFrontOfHero(step - KILLS - 1));
            nextStep += kOpalGap;
        }
        step++;
        if (step > KILLS + OPALS) {
            step = 0;
            nextStep = floorf(clock / kOpalCycle + 1.0f) * kOpalCycle;
        }
    }
}

// The gallery is the race: it registers the racers as a race's start does
// (slot, then the count) and runs the map's own update, since RaceMap's
// wants a race level or a time-attack player.
void DemoUIGallery::UpdateRace() {
    if (!pRaceMap) {
        if (!pHud) {
            return;
        }
        pRaceMap = (RaceMap*)RaceMap::descriptor.CreateInstance();
        pRaceMap->SetMapName("Fe_000_13_Race");
        for (int i = 0; i < RACERS; i++) {
            const bool bPlayer = i == 0 || i == kSecondPlayer;
            const int slot = pRaceMap->GetNextFreeSlot(bPlayer, i == 0 ? 0 : 1);
            pRaceMap->SetSlotPosition(&racerPos[i], &racerYaw[i], slot < 0 ? 0 : slot);
            pRaceMap->slotCount++;
        }
        pRaceMap->trackedPos = &racerPos[0];
        pRaceMap->LoadResources();
        Hud_AddItem(pRaceMap, HUD_RIGHT);
    }
    for (int i = 0; i < RACERS; i++) {
        const f32 a = kLapSpeed * clock + 0.55f * (f32)i;
        racerPos[i] = {kTrackX + kTrackRadiusX * cosf(a), 0.0f, kTrackRadiusZ * sinf(a), 1.0f};
        const QEVector3 along = {-kTrackRadiusX * sinf(a), 0.0f, kTrackRadiusZ * cosf(a), 0.0f};
        racerYaw[i] = PXMath_GetYaw(along);
    }
    pRaceMap->Map::Update();
    UpdateRaceHud();
}

void DemoUIGallery::UpdateRaceHud() {
    if (!pRaceHud) {
        pRaceHud = RaceHud::Create(nullptr);
        if (!pRaceHud) {
            return;
        }
        for (int i = 0; i < RACERS; i++) {
            const bool bPlayer = i == 0;
            pRaceHud->SetRaceStartPosition(&racerPos[i], &racerYaw[i], i, bPlayer ? 0 : -1);
        }
        Hud_AddItem(pRaceHud, HUD_CENTRE);
        pRaceHud->ShowHud(RACE_LAPS, 1, 0.0f, 0);
        // The gallery's own map shows the racers.
        pRaceHud->GetMap()->SendMessage(UIMSG_HIDE);
        raceClock = 0.0f;
    }
    const f32 before = raceClock;
    raceClock += gUpdateTimeDelta;
    auto crossed = [&](f32 t) { return before < t && raceClock >= t; };
    if (crossed(kRaceCountdown)) {
        UIMessage start(RaceHud::MSG_RACE_START);
        pRaceHud->Message(&start);
        pRaceHud->ShowPickUp(1, 0);
    }
    const f32 racing = raceClock - kRaceCountdown;
    RaceHudPlayer& p = pRaceHud->players[0];
    if (racing > 0.0f && lapsDone < RACE_LAPS) {
        // Overtaking through the field, second at the line.
        p.position = 1 + (int)(racing / 4.0f) % 8;
        p.finalPosition = 2;
        if (racing > 8.0f && racing < 10.5f) {
            Hud_RaceHud_ShowWrongWay(pRaceHud, 0);
        } else {
            Hud_RaceHud_HideWrongWay(pRaceHud, 0);
        }
        if (racing >= kRaceLap * (f32)(lapsDone + 1)) {
            pRaceHud->LapDone(0);
            lapsDone++;
            if (lapsDone == 1) {
                pRaceHud->HidePickUp(1, 0);
            }
        }
    }
    pRaceHud->Update(); // its owner updates it, as the HUD's other items
    const f32 finish = kRaceCountdown + kRaceLap * (f32)RACE_LAPS;
    if (!bResultsStarted && raceClock >= finish + kResultsDelay && gMenuServices.FrontEndGotoRaceResults) {
        // The race's records as the race manager leaves them: the player
        // second, one racer without a time.
        for (int i = 0; i < 8; i++) {
            gb.raceRecords[i] = {i == 1 ? 0 : (i == 0 ? 1 : i), 3.0f * kRaceLap + 1.537f * (f32)i, 0.0f};
        }
        gb.raceRecords[7].time = 0.0f;
        gb.playerPlaces[0] = 1;
        gb.playerPlaces[1] = 7;
        gb.bShowBestLap = true;
        gb.bShowTrophy = true;
        gb.gameMode = 0;
        bResultsStarted = true;
        gMenuServices.FrontEndGotoRaceResults();
    }
}

// The minigame's part: the HUD shown once the HUD exists, the dots given
// out again every 2 s (the fortresses come and go with their chunks), a
// kill every 3 s and the slots' charge rising.
void DemoUIGallery::UpdateFighter() {
    if (!pFighterHud) {
        if (!pHud) {
            return;
        }
        pFighterHud = FighterPlaneHud::Create("fe_999_checkflag");
        if (!pFighterHud) {
            return;
        }
        Hud_AddItem(pFighterHud, HUD_CENTRE);
        pFighterHud->radar->SetMapName("Fe_000_13_Race");
        pFighterHud->radar->trackedPos = gb.pHeroInterface ? gb.pHeroInterface->GetPosPtr() : nullptr;
        pFighterHud->SetUpHudPositions(1);
        pFighterHud->SetPickupHud(0, 0, true, 2, -1.0f);
        pFighterHud->SetPickupHud(0, 3, true, -1, 0.0f);
        nextDots = clock;
    }
    if (clock >= nextDots) {
        pFighterHud->ShowHud(1, true, true);
        nextDots = clock + 2.0f;
    }
    pFighterHud->SetKillCount(0, (int)(clock / 3.0f));
    pFighterHud->SetKillCount(1, (int)(clock / 5.0f));
    pFighterHud->scoreValue = 100 * (int)(clock / 3.0f);
    pFighterHud->SetPickupHud(0, 3, true, -1, fmodf(clock * 0.5f, 3.0f));
    pFighterHud->SetHealth(0, 1.0f - 0.5f * fmodf(clock * 0.1f, 1.0f), false);
    pFighterHud->SetPower(0, fmodf(clock * 0.2f, 1.0f), false);
    if (pFighterHud->radar->trackedPos == nullptr && gb.pHeroInterface) {
        pFighterHud->radar->trackedPos = gb.pHeroInterface->GetPosPtr();
    }
    pFighterHud->Update();
}

void DemoUIGallery::UpdateMech() {
    if (!pMeter) {
        if (!pHud) {
            return;
        }
        pMeter = (BattleRadizuHud*)BattleRadizuHud::descriptor.CreateInstance();
        pMeter->attributes.flags |= UIATTR_POSITION | UIATTR_ALIGNMENT;
        pMeter->attributes.alignment = UIALIGN_LEFT | UIALIGN_MIDDLE;
        pMeter->attributes.position.y = 220.0f; // the slide moves it along x only
        pMeter->LoadResources();
        Hud_AddItem(pMeter, HUD_LEFT);
        pScope = (MortarScopeHud*)MortarScopeHud::descriptor.CreateInstance();
        pScope->LoadResources();
        Hud_AddItem(pScope, HUD_CENTRE);
    }
    const f32 inCycle = fmodf(clock, kMeterCycle);
    pMeter->SetAlwaysOnScreen(inCycle < kMeterOn, true);
    pMeter->power = fmodf(clock, 2.0f * kPowerSwap) < kPowerSwap ? 0.2f : 1.0f;
    pMeter->value = pMeter->power;
    pMeter->Update();
    // Blips about the camera at three ranges, turning slowly; added once
    // the scope's draw has taken the last ones (frames that are not drawn
    // add none).
    if (ghNumBlips != 0) {
        return;
    }
    GameCameraBase* camera = gb.pCamera;
    const QEVector3 eye = camera ? camera->GetPosition() : QEVector3{0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < BLIPS; i++) {
        const f32 a = 0.4f * clock + 1.0472f * (f32)i;
        const f32 range = 2000.0f + 6000.0f * (f32)(i % 3);
        Hud_AddBlip({eye.x + range * sinf(a), eye.y, eye.z - range * cosf(a), 1.0f}, 8 * (i % 4) + i);
    }
}

void DemoUIGallery::Update() {
    if (mode == MODE_NONE) {
        return;
    }
    clock += gUpdateTimeDelta;
    switch (mode) {
    case MODE_BOSS:
        UpdateBoss();
        break;
    case MODE_OPALS:
        UpdateOpals();
        break;
    case MODE_RACE:
        UpdateRace();
        break;
    case MODE_FIGHTER:
        UpdateFighter();
        break;
    default:
        UpdateMech();
        break;
    }
}

QEProp* DemoUIGallery_Create(QEPropDescriptor*) { return QE_NEW DemoUIGallery; }
