// State 14, "Death": a death closes the screen and brings the hero back,
// and the very first appearance of the hero in a level (the spawn) comes
// through it too. Until the death animations come, a death on land or in
// water goes straight to the respawn path: the spawn at the current
// checkpoint, or, without one, the end marker (the hero back at its start
// position). The spawn finishes in the first frame that finds a
// checkpoint; without one it waits with the screen held closed.
#pragma once

#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class ZuDeathState : public ZuState {
public:
    enum Sub {
        SUB_LAND_DEATH = 0, SUB_WATER_DEATH, SUB_UNUSED, SUB_JUMP_OUT_OF_DUNNY, SUB_FINISHED,
        SUB_FINISHED_AFTER_JUMP_OUT, SUB_RESPAWN, SUB_SPAWN, NUM_SUBS
    };
    // A spawn that waits this long for a checkpoint says so, once.
    static constexpr float kSpawnWarningTime = 5.0f;
    enum { MSG_FIRST_SPAWN_DONE = 121, FIRST_SPAWN_GROUP = 64 };

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { deathMachine.Update(this); }
    void Transition() override;
    const char* GetStateInfo() override { return deathMachine.GetStateName(0); }

    int GetSub() const { return deathMachine.GetState(); }

    // LandDeath and WaterDeath for now: the respawn path at once.
    void DeathUpdate();
    void SpawnEnter();
    void SpawnExit();
    void SpawnUpdate();
    void NoOp() {}

    static ImmediateFSM<ZuDeathState>::State states[NUM_SUBS];

    ImmediateFSM<ZuDeathState> deathMachine;
    u8 bResetRangsPending = 0;
    // Seconds the spawn has waited for a checkpoint; the warning went.
    f32 spawnWaitTime = 0.0f;
    u8 bSpawnWarned = 0;

private:
    void ResetRangsIfPending();
    void GoTo(int sub);
};
