// Enemy-wave missions: a level objective that runs a fight in waves. Each
// wave ("WaveData" of the type, seven values a line: spawner 1's amount and
// alive-at-once limit, spawner 2's, spawner 3's, then the pause flag) sets
// up to three enemy spawners; the wave ends when the count-down counter
// reaches 0 (each defeated enemy's event counts it). A paused wave sends
// "WaveComplete" first and waits for "ActionOn". After the last wave the
// objective succeeds. A type without "WaveData" is an ordinary objective.
//
// Creation table row "CLS_M2Mission". Main thread only.
#pragma once

#include "game/props/mission/LevelObjective.h"

struct M2Wave {
    s32 maxActive[3];
    s32 maxSpawnAmount[3];
    bool bPause;
};

class M2MissionDescriptor : public QEPropDescriptor {
public:
    enum { VALUES = 7 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;

    M2Wave* pWaves;
    s32 waveCount;
};

class M2Mission : public LevelObjective {
public:
    enum { SPAWNERS = 3, FIRST_WAVE_GOAL = 6, LATER_WAVE_GOAL = 12, MSG_ACTION_ON = 343, MSG_FUNCTION_OFF = 267,
           MSG_FUNCTION_ON = 268 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Success() override;

    M2MissionDescriptor* GetDesc() const { return (M2MissionDescriptor*)pDescriptor; }
    // The current wave, null without wave data.
    const M2Wave* CurrentWave() const;
    // The current wave's limits to spawner i (0 to 2): switched off when
    // both are 0.
    void StartWaveOn(int i);

    s32 attackPropId;
    s32 spawnerIds[SPAWNERS];
    s32 wave;
    bool bStartPending;
    EventMessage waveComplete;
};

QEPropDescriptor* M2MissionDescriptor_Create();
QEProp* M2Mission_Create(QEPropDescriptor* descriptor);
