// How a race ends: the race clock and its time-out, the line crossings of
// the last lap, racers dropping out, the best times, rewards and mission
// states, the finishing table of the results screen and where the game
// goes next; and the mission block that changes a race run as a mission.
#include <cstdio>

#include <cstring>

#include "engine/core/System_GC.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QERumble.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/grass/QEGrass.h"
#include "framework/input/Controls.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/CameraData.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"
#include "game/hud/OpalHud.h"
#include "game/hud/race/RaceHud.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/pause/PauseScreens.h"
#include "game/traversal/ice/IceCrystal.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/manager/RaceSupport.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"
#include "platform/os.h"

namespace {

enum { MSG_FINISHED = 44, MSG_RACE_END = 276, MSG_OBJECTIVE_INCREMENT = 286 };
enum { DDA_WIN = 3, DDA_LOSS = 4 };
constexpr float kTwoPlayerLimit = 600.0f;
constexpr float kEstimateSpeed = 3500.0f; // units per second, a fixed guess

void UpdateDDA(int type, float amount) {
    if (GameData* data = GetGameData()) {
        data->GetDDA()->UpdateDDA(type, amount);
    }
}

// Places count from 1 and records from 0: place 3 is raceRecords[2]. Null for a place outside the
// table, such as 0 for a racer not yet placed, so callers must test the result.
GameGlobals::RaceRecord* RecordAt(int place) {
    return place >= 1 && place <= RaceProp::MAX_RACERS ? &gb.raceRecords[place - 1] : nullptr;
}

bool ActiveMissionStatus(const Mission* m) {
    return m && (m->GetStatus() == Mission::ACTIVATED || m->GetStatus() == Mission::RETRY_ACTIVATED);
}

} // namespace

void RaceProp::UpdateRace() {
    raceTime += gUpdateTimeDelta;
    // A limit of zero or less means none. With a limit of 90 the race goes on at exactly 90 and
    // ends on the first update past it.
    const bool bTimedOut = raceData.timeLimit > 0.0f && raceData.timeLimit < raceTime;
    if (!(raceTime > kTwoPlayerLimit && playerCount == 2) && !bTimedOut) {
        return;
    }
    if (raceData.timeLimit > 0.0f) {
        finishTimer = 0.0f;
        result = RESULT_LOST;
    } else {
        // The finish state ends on its next frame, without a fade.
        finishTimer = 4.0f;
        result = RESULT_ABORTED;
    }
    SetState(STATE_FINISH);
}

void RaceProp::UpdateFinishLine(RaceFinishLinePassed* m) {
    // Crossings within the race are ignored: with 3 laps, only a message whose lap is 4 or more
    // finishes a racer.
    if (m->lap <= raceData.laps || m->racerIndex < 0 || m->racerIndex >= racerCount) {
        return;
    }
    const int k = m->racerIndex;
    RacerRecord& r = racers[k];
    // Set ahead of the repeat test, so the sender is told the racer has finished on later
    // crossings too.
    m->bFinished = 1;
    // A racer driving on past the line crosses it again: only its first
    // crossing places it (a second one would push the count past the
    // racers and give two racers one place).
    if (r.bFinished) {
        return;
    }
    r.finishTime = hud ? hud->raceTime : raceTime;
    r.bFinished = true;
    if (m->pRacer) {
        m->pRacer->SimpleMessage(MSG_FINISHED);
    }
    // Raised before use, so the first racer home gets place 1.
    const int fc = ++raceData.finisherCount;
    r.place = fc;
    // This crossing ends the race as a loss: the racer goes to the last place whatever the
    // finisher count says, and the rest of the field is not waited for.
    if (m->bEndRace) {
        r.place = racerCount;
        result = RESULT_LOST;
        if (k < playerCount) {
            ShowPlace(k, racerCount, true);
        }
        // The loss weighs more the later the finish: third home gives 0.375, eighth 1.0.
        UpdateDDA(DDA_LOSS, (float)fc * 0.125f);
        SetState(STATE_FINISH);
        return;
    }
    if (playerCount == 1) {
        if (k == 0) {
            ShowPlace(0, fc, false);
            if (fc == 1) {
                result = RESULT_WON;
                UpdateDDA(DDA_WIN, 1.0f);
            } else {
                result = RESULT_LOST;
                UpdateDDA(DDA_LOSS, (float)fc * 0.125f);
            }
        } else if (fc + 1 == racerCount && result == RESULT_NONE) {
            // Every rival is home before the player.
            result = RESULT_LOST;
            // With eight racers this is reached when the seventh finisher is a rival, which leaves
            // the player only the last place. The race then ends without waiting for the player to
            // cross.
            UpdateDDA(DDA_LOSS, (float)fc * 0.125f);
        }
        if (result != RESULT_NONE) {
            SetState(STATE_FINISH);
        }
        return;
    }
    // Rows 0 and 1 are the two players. The first crossing of the race settles the shared result:
    // a player home first wins it for both, a rival home first loses it, and later crossings do
    // not change it. The race still runs until both players are home.
    if (k < 2) {
        ShowPlace(k, fc, false);
        if (result == RESULT_NONE) {
            result = RESULT_WON;
            UpdateDDA(DDA_WIN, 1.0f);
        }
    } else if (result == RESULT_NONE) {
        result = RESULT_LOST;
    }
    if (racers[0].bFinished && racers[1].bFinished) {
        SetState(STATE_FINISH);
    }
}

// Marks a racer as out and ends the race when no player is left or only one racer remains. The
// state test relies on the order of the state values: those below STATE_COUNT_DOWN ignore the
// report.
void RaceProp::RacerDropped(QEProp* prop) {
    const int row = RowOf(prop);
    // Only a race on its grid or under way loses racers; a second report
    // of one racer counts nothing.
    if (row < 0 || state < STATE_COUNT_DOWN || racers[row].bOut) {
        return;
    }
    if (hud) {
        hud->DisableSlot(racers[row].vehicle->mapSlot);
    }
    racers[row].bOut = true;
    if (row != 0) {
        SimpleMessage(MSG_OBJECTIVE_INCREMENT);
    }
    int out = 0;
    for (int i = 0; i < racerCount; i++) {
        out += racers[i].bOut ? 1 : 0;
    }
    // With two players the race goes on while either is still in.
    const bool bPlayersOut = playerCount == 1 ? racers[0].bOut : (racers[0].bOut && racers[1].bOut);
    if (bPlayersOut) {
        result = RESULT_LOST;
        UpdateDDA(DDA_LOSS, 0.5f);
    } else if (out == racerCount - 1) {
        // One racer is left, and since the players are not all out it must be a player. In a field
        // of four this happens at the third drop.
        result = RESULT_ELIMINATION;
        UpdateDDA(DDA_WIN, 1.0f);
    }
    if (result != RESULT_NONE) {
        SetState(STATE_FINISH);
    }
}

// Winds the race up in a fixed order: sound, HUD and controls first, then records, rewards and
// mission state, then the results table, and only then the choice of the next screen or level. A
// restarted race skips that choice but still goes through the clean-up at the end.
void RaceProp::RaceOver() {
    if (gb.pMusicBox) {
        gb.pMusicBox->StopMusic(1);
    }
    raceData.bFinalLapMusic = false;
    if (hud) {
        hud->HideHud();
    }
    PauseMenu_RestartRaceOption(false);
    Controls_ActivateHeroController();
    QEGrass_Enable(true);
    RacePropDescriptor* d = GetDescriptor();
    Mission* ownMission = RaceSupport_FindMission(missionID);
    bool bNewBest = false;
    if (result == RESULT_WON || result == RESULT_ELIMINATION) {
        float t = racers[0].finishTime;
        // The faster of the two players' times counts. A time of zero or less is no time: with -1
        // for the first player and 92 for the second, t becomes 92.
        if (playerCount == 2 && racerCount > 1 && racers[1].finishTime > 0.0f &&
            (t <= 0.0f || racers[1].finishTime < t)) {
            t = racers[1].finishTime;
        }
        // A win by elimination has no time (-1): it must not become the
        // saved best time, nor pay the best-time bonus.
        if (t > 0.0f && t < bestTime) {
            bestTime = t;
            // The bonus for a new best time is for one player only.
            bNewBest = playerCount == 1;
        }
        if (bMissionRace) {
            // A mission race pays no best-time bonus and writes nothing to the mission or level
            // records below.
            bNewBest = false;
        } else {
            // This is the mission named by the descriptor, which keeps the best time. ownMission
            // comes from the prop's own missionID and is the one failed or fulfilled below.
            if (Mission* m = RaceSupport_FindMission(d->missionID)) {
                m->bestTime = bestTime;
            }
            const LevelInfo* level = RaceSupport_LevelOf(chunk);
            GameData* data = GetGameData();
            if (LevelData* record = level && data ? data->GetLevelData(level->index) : nullptr) {
                record->SetBestRaceTime(bestTime);
            }
        }
    }
    if (result == RESULT_LOST) {
        onLose.Send(this);
        if (missionID > 0 && ActiveMissionStatus(ownMission)) {
            ownMission->MakeFailed(false, nullptr);
        }
    } else if (result == RESULT_WON || result == RESULT_ELIMINATION) {
        onBestTime.Send(this);
        if (IsAdventure()) {
            // The bonus is half the reward again, with the fraction cut off: 100 pays 150 and 25
            // pays 37.
            OpalHud_CollectedMissionReward(bNewBest ? (int)(1.5f * (float)reward) : reward, true);
            if (missionID > 0 && ActiveMissionStatus(ownMission)) {
                ownMission->SetStatus(ownMission->Retry(Mission::FULFILLED), false, nullptr);
            }
        } else {
            if (racers[0].place == 1) {
                gb.raceWins[0]++;
                gb.raceWinTime = bestTime;
            }
            if (playerCount == 2 && racers[1].place == 1) {
                gb.raceWins[1]++;
                gb.raceWinTime = bestTime;
            }
        }
    } else if (missionID > 0 && result != RESULT_RESTARTED && ActiveMissionStatus(ownMission)) {
        // A race that ended without a win or a loss, such as an aborted one, fails an active
        // mission as well. A restart leaves it active for the next try.
        ownMission->MakeFailed(false, nullptr);
    }
    // The table has to be filled before a results screen is requested below.
    UpdateResults();
    if (result != RESULT_RESTARTED) {
        if (IsAdventure()) {
            if (d->bLevelSelectOnEnd) {
                FrontEnd_GotoMainMenu();
            } else {
                gb.bShowBestLap = !bMissionRace;
                onExit.Send(this);
            }
        } else if (gb.gameMode < 2) {
            FrontEnd_GotoRaceResults();
        } else {
            const LevelInfo* here = RaceSupport_LevelOf(chunk);
            LevelInfo* next = here ? here->pNext : nullptr;
            // Outside the first two game modes the races run on through the level list: levels
            // that are not race levels are skipped, and the results screen comes after the last
            // race.
            while (next && !next->bRaceLevel) {
                next = next->pNext;
            }
            if (next) {
                Level::SwitchTo(next, 2);
            } else {
                FrontEnd_GotoRaceResults();
            }
        }
    }
    RaceSupport_Broadcast(MSG_RACE_END, nullptr);
    // Another minigame may have taken the pointer by now, and it is then left alone.
    if (gb.pMinigame == this) {
        gb.pMinigame = nullptr;
    }
    for (QEProp* p = gb.pIceCrystalDesc ? gb.pIceCrystalDesc->pFirstInstance : nullptr; p;) {
        // Read before Destroy, so that the walk does not depend on p afterwards.
        QEProp* next = p->pNextInstance;
        IceCrystal* c = static_cast<IceCrystal*>(p);
        if (c->GetState() >= 0) {
            c->Destroy();
        }
        p = next;
    }
    if (hud) {
        Hud_RemoveItem(hud);
    }
    QERumble_Reset();
    gb.raceOver = 1;
}

// Builds the finishing table in three steps: the places are adjusted to the way the race ended,
// each racer's model and time go into the record of its place, and then missing times are
// estimated and the records sorted. An elimination stops after the second step, since it has no
// times.
void RaceProp::UpdateResults() {
    const int n = racerCount;
    if (n <= 0) {
        return;
    }
    if (result == RESULT_ELIMINATION) {
        // Finds the racer still in. Should all be out, row 0 is taken.
        int s = 0;
        while (s < n && racers[s].bOut) {
            s++;
        }
        if (s == n) {
            s = 0;
        }
        // The survivor moves to the front and those who were ahead of it move down one. With
        // places 1, 2, 3, 4 and the survivor third, the first becomes 2, the second 3, the
        // survivor 1, and the fourth stays.
        const int p = racers[s].place;
        racers[s].place = 1;
        for (int i = 0; i < n; i++) {
            if (i != s && racers[i].place < p) {
                racers[i].place++;
            }
        }
        for (int i = 0; i < n; i++) {
            if (GameGlobals::RaceRecord* rec = RecordAt(racers[i].place)) {
                rec->racer = racers[i].vehicle ? racers[i].vehicle->modelNumber : -1;
                rec->time = -1.0f;
            }
        }
        // The screen's places count from 0; -1 stands for no second player.
        gb.playerPlaces[0] = racers[0].place - 1;
        gb.playerPlaces[1] = playerCount == 2 && n > 1 ? racers[1].place - 1 : -1;
        return;
    }
    if (result == RESULT_ABORTED) {
        for (int i = 0; i < n; i++) {
            racers[i].finishTime = -1.0f;
        }
        // The players to the last places of an eight-racer table, each
        // swapping with the row that held its new place.
        auto moveTo = [&](int row, int place) {
            // A player moved from 3 to 8 gives 3 to the racer that held 8. In a smaller field
            // nobody holds 8, and place 3 is left empty.
            for (int j = 0; j < n; j++) {
                if (j != row && racers[j].place == place) {
                    racers[j].place = racers[row].place;
                }
            }
            racers[row].place = place;
        };
        if (playerCount == 2 && n > 1) {
            // The better placed player goes to 7 and the other to 8, so their order is kept. With
            // players in 2 and 7, the first takes 7, the second holds 2 for a moment and then
            // moves on to 8.
            const int first = racers[0].place <= racers[1].place ? 0 : 1;
            moveTo(first, 7);
            moveTo(1 - first, 8);
        } else {
            moveTo(0, 8);
        }
    } else if (result == RESULT_LOST && GetDescriptor()->CollectableName[0] && bMissionRace) {
        racers[0].finishTime = -1.0f;
        for (int i = 1; i < n; i++) {
            if (racers[i].place != 8) {
                continue;
            }
            // The rival in place 8 moves to the lowest place nobody holds: with 1, 2, 4 and 8
            // taken, it gets 3. With all eight taken, it stays.
            for (int place = 1; place <= MAX_RACERS; place++) {
                bool bHeld = false;
                for (int j = 0; j < n; j++) {
                    bHeld = bHeld || racers[j].place == place;
                }
                if (!bHeld) {
                    racers[i].place = place;
                    break;
                }
            }
            break;
        }
    }
    gb.playerPlaces[0] = racers[0].place - 1;
    gb.playerPlaces[1] = playerCount == 2 && n > 1 ? racers[1].place - 1 : -1;
    for (int i = 0; i < n; i++) {
        if (GameGlobals::RaceRecord* rec = RecordAt(racers[i].place)) {
            rec->racer = racers[i].vehicle ? racers[i].vehicle->modelNumber : -1;
            rec->time = racers[i].finishTime;
            // CleanUpTimes starts its estimates from raceTime, so the clock is first raised to the
            // latest real finish. Otherwise an estimated racer could come out ahead of one that
            // really finished.
            if (racers[i].finishTime > raceTime) {
                raceTime = racers[i].finishTime;
            }
        }
    }
    // Needs the records and playerPlaces written above, and has to precede the sort so that
    // estimated times are ordered with the real ones.
    CleanUpTimes();
    GameGlobals::RaceRecord* recs = gb.raceRecords;
    for (int a = 0; a < MAX_RACERS; a++) {
        for (int b = a + 1; b < MAX_RACERS; b++) {
            // A record without a time is not moved forward past one that has a time.
            if (recs[b].time > 0.0f && recs[b].time < recs[a].time) {
                const GameGlobals::RaceRecord t = recs[a];
                recs[a] = recs[b];
                recs[b] = t;
                // The players' places are indices into the records and must follow each swap: when
                // records 1 and 2 change places, a player at 2 is now at 1. The -1 of an absent
                // second player matches no index.
                for (int& place : gb.playerPlaces) {
                    if (place == a) {
                        place = b;
                    } else if (place == b) {
                        place = a;
                    }
                }
            }
        }
    }
}

// Gives racers still on the track an estimated finish time from the distance they have left.
// Without a time in the first record there is nothing to extend, and the times stay as they are.
void RaceProp::CleanUpTimes() {
    if (gb.raceRecords[0].time < 0.0f || mainWaypointCount <= 0) {
        return;
    }
    const float n = (float)mainWaypointCount;
    for (int i = 0; i < racerCount; i++) {
        GameGlobals::RaceRecord* rec = RecordAt(racers[i].place);
        if (i == gb.playerPlaces[0] && gb.raceRecords[i].time < 0.0f) {
            return;
        }
        // Real finish times are kept.
        if (!rec || rec->time >= 0.0f) {
            continue;
        }
        // The least an unfinished racer gets. It stands alone when the racer has no waypoint or
        // matrix to measure from.
        rec->time = raceTime;
        RaceVehicle* v = racers[i].vehicle;
        const TAWayPointData* w = v && v->currentWaypoint ? v->currentWaypoint->previous : nullptr;
        if (!w || !v->pLocalToWorld) {
            continue;
        }
        float x = w->index;
        float f = GetDistance(w, v->GetPos());
        // A fraction above 1 means the racer is already past the next waypoint: 1.2 beyond
        // waypoint 5 becomes 0.2 beyond waypoint 6.
        if (f > 1.0f) {
            f -= 1.0f;
            x += 1.0f;
        }
        const int lapsDone = (int)((racers[i].progress - (5.0 * x + f)) / (6.1 * n));
        // Minus 2, not 1: the estimate leaves the lap under way to the
        // distance term below, and one more as it was tuned.
        int remaining = raceData.laps - lapsDone - 2;
        // Past the last waypoint the racer has begun another lap, so one fewer is left and the
        // position starts again at 0.
        if (x >= n) {
            remaining--;
            x = 0.0f;
        }
        if (remaining > 0) {
            rec->time += (float)remaining * routeLength / kEstimateSpeed;
        }
        // The part of the current lap still to drive. With a route of 35000, 10 waypoints and x +
        // f at 4, 21000 units are left, which adds 6 seconds.
        rec->time += (routeLength - routeLength * (x + f) / n) / kEstimateSpeed;
    }
}

bool RaceProp::LoadMissionData(QEIniLine* line) {
    if (!line->IsField("MissionData")) {
        return false;
    }
    Mission* m = RaceSupport_FindMission(missionID);
    // The block counts only in game mode 4 and for a mission not yet completed. In other cases the
    // line is reported as not taken. missionID must be set before this line is read.
    if (gb.gameMode != 4 || missionID < 1 || !m || m->GetStatus() == Mission::COMPLETED) {
        return false;
    }
    QEIni* ini = line->GetIni();
    int names = 0;
    for (QEIniLine* s = ini ? ini->GetSubLine(line) : nullptr; s; s = ini->GetNextLine(s)) {
        int count = 0;
        const char* name = nullptr;
        char key[24];
        // The next expected key, counted from 1: ModelName01, then ModelName02. A name out of
        // sequence is passed over, since only this key is looked for.
        snprintf(key, sizeof key, "ModelName%02d", names + 1);
        if (s->LoadInt("NumberOfRacers", &count)) {
            racerCount = count;
            FreeRacerData();
            // More than the tables hold is clamped at LoadDone anyway.
            const int n = count < 0 ? 0 : (count > MAX_RACERS ? (int)MAX_RACERS : count);
            raceData.missionModelNames = n > 0 ? QE_NEW char*[n] : nullptr;
            raceData.missionModelCount = n;
            // Cleared so that a block with fewer names than racers leaves null entries instead of
            // stray pointers.
            for (int i = 0; i < n; i++) {
                raceData.missionModelNames[i] = nullptr;
            }
            names = 0;
        } else if (s->LoadFloat("TimeLimit", &raceData.timeLimit)) {
        } else if (s->LoadString(key, &name) && name && names < raceData.missionModelCount) {
            // The table keeps its own copy, terminator included. NumberOfRacers creates and bounds
            // the table, so it has to come before the names.
            const size_t len = strlen(name);
            char* copy = QE_NEW char[len + 1];
            memcpy(copy, name, len + 1);
            raceData.missionModelNames[names++] = copy;
            if (names >= raceData.missionModelCount) {
                // Reading stops at the last expected name, so a TimeLimit placed after it is not
                // seen.
                break;
            }
        }
    }
    return true;
}
