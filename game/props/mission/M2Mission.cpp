/*
 * Runs a fight in waves on top of the ordinary objective. The descriptor holds the wave table and
 * the mission steps through it with wave: activation sends the limits to the spawners, and each
 * time the counter reaches 0 the base class calls Success, which here moves on to the next wave
 * until none is left. Later waves are started from Update through bStartPending, set by Success
 * itself or, after a pause, by MSG_ACTION_ON. Without wave data, success is left to the base
 * class.
 */
#include "game/props/mission/M2Mission.h"

#include <cstdio>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/services/GameServices.h"
#include "game/props/mission/EnemySpawner.h"

void M2MissionDescriptor::Init() {
    QEPropDescriptor::Init();
    pWaves = nullptr;
    waveCount = 0;
}

// Counts the sub-lines first so that the array fits exactly, then fills it. A second WaveData line
// replaces the first, and one without sub-lines leaves pWaves null, which makes the mission an
// ordinary objective.
bool M2MissionDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("WaveData")) {
        return false;
    }
    delete[] pWaves;
    pWaves = nullptr;
    waveCount = 0;
    QEIni* ini = line->GetIni();
    int n = 0;
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        n++;
    }
    if (n == 0) {
        return true;
    }
    pWaves = QE_NEW M2Wave[n];
    for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
        // A short line reads its missing values as 0.
        int v[VALUES] = {};
        for (int i = 0; i < VALUES; i++) {
            if (!sub->AsInt(i, &v[i])) {
                v[i] = 0;
            }
        }
        M2Wave& w = pWaves[waveCount++];
        for (int s = 0; s < M2Mission::SPAWNERS; s++) {
            // The values come in pairs: "6 2 0 0 4 1 1" gives spawner 0 six in all and two at
            // once, spawner 1 nothing, spawner 2 four and one, and sets the pause flag.
            w.maxSpawnAmount[s] = v[2 * s];
            w.maxActive[s] = v[2 * s + 1];
        }
        w.bPause = v[6] != 0;
    }
    return true;
}

void M2MissionDescriptor::Deinit() {
    delete[] pWaves;
    pWaves = nullptr;
    waveCount = 0;
    QEPropDescriptor::Deinit();
}

void M2Mission::Init() {
    LevelObjective::Init();
    countGoal = FIRST_WAVE_GOAL;
    attackPropId = -1;
    for (s32& s : spawnerIds) {
        s = -1;
    }
    wave = 0;
    bStartPending = false;
    waveComplete.Clear();
}

bool M2Mission::LoadLine(QEIniLine* line) {
    if (LevelObjective::LoadLine(line) || line->LoadInt("AttackPropID", &attackPropId) ||
        waveComplete.LoadLine(line, "WaveComplete")) {
        return true;
    }
    for (int i = 0; i < SPAWNERS; i++) {
        char key[16];
        snprintf(key, sizeof key, "SpawnerID%02d", i + 1);
        if (line->LoadInt(key, &spawnerIds[i])) {
            return true;
        }
    }
    return false;
}

// Also null after the last wave, when wave equals waveCount, so callers have to check.
const M2Wave* M2Mission::CurrentWave() const {
    const M2MissionDescriptor* d = GetDesc();
    return d && d->pWaves && wave >= 0 && wave < d->waveCount ? &d->pWaves[wave] : nullptr;
}

// Does nothing for an id left at -1 or a prop that does not resolve. The spawner is looked up on
// each call and no pointer to it is kept.
void M2Mission::StartWaveOn(int i) {
    const M2Wave* w = CurrentWave();
    QEProp* spawner = w && spawnerIds[i] > 0 ? QESceneManager::PropResolver_Resolve(spawnerIds[i]) : nullptr;
    if (!spawner) {
        return;
    }
    if (w->maxSpawnAmount[i] == 0 && w->maxActive[i] == 0) {
        spawner->SimpleMessage(MSG_FUNCTION_OFF);
        return;
    }
    StartWaveMsg m(w->maxSpawnAmount[i], w->maxActive[i]);
    spawner->Message(&m);
}

void M2Mission::Reset() {
    LevelObjective::Reset();
    if (!GetDesc() || !GetDesc()->pWaves) {
        return; // no wave data: the ordinary objective
    }
    wave = 0;
    countGoal = FIRST_WAVE_GOAL;
    bStartPending = false;
    // Increment and Decrement ignore their messages without this flag, so wave data switches it on
    // whatever the level data says.
    typeFlags |= TYPE_COUNTER;
}

void M2Mission::Update() {
    LevelObjective::Update();
    // A requested start stays pending while the objective is not active, and Reset drops it.
    if (bStartPending && IsActive()) {
        StartWaveOn(1);
        StartWaveOn(2);
        bStartPending = false;
    }
}

void M2Mission::Message(QEMessage* message) {
    const M2Wave* w = CurrentWave();
    switch (message->id) {
    case MSG_OBJECTIVE_ACTIVATE:
        if (!IsActive() && w) {
            if (QEProp* attack = attackPropId > 0 ? QESceneManager::PropResolver_Resolve(attackPropId) : nullptr) {
                attack->SimpleMessage(MSG_FUNCTION_ON);
            }
            for (int i = 0; i < SPAWNERS; i++) {
                StartWaveOn(i);
            }
            // Set before the base class sees the message: the Reset inside Start fills a
            // count-down from countGoal, which a later wave may have left at 12.
            countGoal = FIRST_WAVE_GOAL;
        }
        break;
    case MSG_ACTION_ON:
        // After a pause Success has already moved wave on, so the start in Update sends the new
        // wave's limits.
        bStartPending = true;
        break;
    case MSG_FUNCTION_OFF:
        if (QEProp* attack = attackPropId > 0 ? QESceneManager::PropResolver_Resolve(attackPropId) : nullptr) {
            attack->SimpleMessage(MSG_FUNCTION_OFF);
        }
        break;
    case MSG_HERO_BACK:
        // Sets the current wave up again, with the counter back at its goal, before the base class
        // applies a fail or reset on death. A spawner whose limit at once is 0 gets no message.
        if (w) {
            for (int i = 0; i < SPAWNERS; i++) {
                QEProp* spawner = spawnerIds[i] > 0 ? QESceneManager::PropResolver_Resolve(spawnerIds[i]) : nullptr;
                if (spawner && w->maxActive[i] > 0) {
                    StartWaveMsg m(w->maxSpawnAmount[i], w->maxActive[i]);
                    spawner->Message(&m);
                }
            }
            count = countGoal;
            UpdateCounter();
        }
        break;
    default:
        break;
    }
    LevelObjective::Message(message);
}

// With three waves, the first two calls only step wave and refill the counter with 12; the third
// reaches the base class, which ends the objective.
void M2Mission::Success() {
    const M2MissionDescriptor* d = GetDesc();
    if (!d || !d->pWaves || !IsActive() || IsWaitingForHero()) {
        LevelObjective::Success();
        return;
    }
    wave++;
    countGoal = LATER_WAVE_GOAL;
    if (wave < d->waveCount) {
        count = LATER_WAVE_GOAL;
        UpdateCounter();
        // The flag is read from the wave about to start, so it holds that wave back, not the one
        // just finished.
        if (!d->pWaves[wave].bPause) {
            bStartPending = true;
        } else {
            waveComplete.Send(this);
        }
        return;
    }
    LevelObjective::Success();
}

QEPropDescriptor* M2MissionDescriptor_Create() { return QE_NEW M2MissionDescriptor; }
QEProp* M2Mission_Create(QEPropDescriptor*) { return QE_NEW M2Mission; }
