// Fuzzes the script, mission and objective props and the enemy spawners:
// every section of any ini (text when the first byte is '#', else a
// compiled image) is read as a wave mission's type ("WaveData" lines of any
// length) and its sub-lines as the placement of a script (step blocks and
// digits), a mission prop, a level objective, a counter objective, a wave
// mission, a spawner and a spawn point. Each is started, sent the
// objective, script and wave messages and updated for a while, then taken
// down: no step index runs past the steps, no status slot past the table,
// and an objective leaves neither the truce flag nor the current minigame
// behind.
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/props/mission/CounterObjective.h"
#include "game/props/mission/EnemySpawner.h"
#include "game/props/mission/LevelObjective.h"
#include "game/props/mission/M2Mission.h"
#include "game/props/mission/MissionProp.h"
#include "game/props/mission/ScriptProp.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// The messages every prop is sent, in turn, one a frame.
const int kMessages[] = {268, 283, 286, 287, 343, 345, 346, 84, 83, 84, 290, 288, 285, 291, 292, 124, 220,
                         279, 280, 281, 282, 119, 267, 277, 278, 268};

template <class P> void Play(QEIni* ini, QEIniLine* section, QEPropDescriptor* type, int id) {
    P* p = new P;
    p->pDescriptor = type;
    p->Init();
    p->id = id;
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->LoadDone();
    QESceneManager::PropResolver_Add(p, "fuzzed");
    p->Resolve();
    p->Reset();
    int n = 0;
    for (int frame = 0; frame < 60; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        if (frame % 2 == 0) {
            const int m = kMessages[n++ % (int)(sizeof kMessages / sizeof kMessages[0])];
            if (m == StartWaveMsg::ID) {
                StartWaveMsg wave(frame, frame / 3);
                p->Message(&wave);
            } else {
                p->SimpleMessage(m);
            }
        }
        p->Update();
    }
    p->Deinit();
    QESceneManager::PropResolver_Remove(p);
    Check(!gb.bObjectiveRunning);
    Check(gb.pMinigame != p);
    delete p;
}

void CheckScript(QEIni* ini, QEIniLine* section) {
    ScriptProp s;
    s.Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        s.LoadLine(l);
    }
    Check(s.GetStepCount() >= 0 && s.GetStepCount() <= (int)EventMessage::MAX_BLOCKS);
    s.SimpleMessage(268);
    Check((s.nextStep >= 0 && s.nextStep <= s.GetStepCount()) || !s.IsFunctioning());
    s.Deinit();
}

void ReadAll(QEIni* ini, QEIniLine* section) {
    QEPropDescriptor plain;
    plain.Init();
    M2MissionDescriptor waves;
    waves.Init();
    waves.ParseGMSection(ini, section);
    Check(waves.waveCount >= 0 && (waves.waveCount == 0) == (waves.pWaves == nullptr));
    CheckScript(ini, section);
    Play<ScriptProp>(ini, section, &plain, 1);
    Play<MissionProp>(ini, section, &plain, 2);
    Play<LevelObjective>(ini, section, &plain, 3);
    Play<CounterObjective>(ini, section, &plain, 4);
    Play<M2Mission>(ini, section, &waves, 5);
    Play<EnemySpawner>(ini, section, &plain, 6);
    Play<SpawnPoint>(ini, section, &plain, 7);
    Check(EnemySpawner::pFirstSpawner == nullptr);
    waves.Deinit();
    plain.Deinit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    const int r = Fuzz_ReadPropSections(data, size, "objectives.ini", 4, ReadAll);
    QESceneManager::PropResolver_Deinit();
    gb.bObjectiveRunning = false;
    gb.pMinigame = nullptr;
    return r;
}
