// State 14, "Death": the hero's death on land ("Death") or in water (the
// drown clips, sinking slowly with bubbles from the head), the screen
// closing over it, and the way back: at the current checkpoint, jumping
// out of it (or appearing in place at an invisible one or the level's own
// spawn), or, without one, at the start position. The very first
// appearance of the hero in a level (the spawn) comes through it too; it
// finishes in the first frame that finds a checkpoint, and without one it
// waits with the screen held closed.
#pragma once

#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

// sqrt(972000): under the default gravity the jump-out rises 180.
extern const float ZU_DUNNY_JUMP_Y_VELOCITY;

class ZuDeathState : public ZuState {
public:
    enum Sub {
        SUB_LAND_DEATH = 0, SUB_WATER_DEATH, SUB_UNUSED, SUB_JUMP_OUT_OF_DUNNY, SUB_FINISHED,
        SUB_FINISHED_AFTER_JUMP_OUT, SUB_RESPAWN, SUB_SPAWN, NUM_SUBS
    };
    // A spawn that waits this long for a checkpoint says so, once.
    static constexpr float kSpawnWarningTime = 5.0f;
    // A jump-out still in the air this long says so, once.
    static constexpr float kJumpOutWarningTime = 3.0f;
    // The single-precision value one step above 120.
    static constexpr float kWaterDeathSinkSpeed = 120.0000076f;
    static constexpr float kInvincibleTime = 4.0f;
    static constexpr float kJumpOutHeight = 50.0f;
    static constexpr float kJumpOutHop = 275.0f;
    enum { MSG_FIRST_SPAWN_DONE = 121, FIRST_SPAWN_GROUP = 64, MSG_DEATH_STARTS = 83, MSG_DEATH_ENDS = 84 };

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { deathMachine.Update(this); }
    void Transition() override;
    const char* GetStateInfo() override { return deathMachine.GetStateName(0); }

    int GetSub() const { return deathMachine.GetState(); }

    void LandDeathEnter();
    void LandDeathExit();
    void LandDeathUpdate();
    void WaterDeathEnter();
    void WaterDeathExit();
    void WaterDeathUpdate();
    void RespawnEnter();
    void RespawnExit();
    void RespawnUpdate();
    void JumpOutEnter();
    void JumpOutExit();
    void JumpOutUpdate();
    void SpawnEnter();
    void SpawnExit();
    void SpawnUpdate();

    static ImmediateFSM<ZuDeathState>::State states[NUM_SUBS];

    ImmediateFSM<ZuDeathState> deathMachine;
    u8 bResetRangsPending = 0;
    // Seconds the spawn has waited for a checkpoint; the warning went.
    f32 spawnWaitTime = 0.0f;
    u8 bSpawnWarned = 0;
    // Seconds the jump-out has been in the air; the warning went.
    f32 jumpOutTime = 0.0f;
    u8 bJumpOutWarned = 0;

private:
    void ResetRangsIfPending();
    void GoTo(int sub);
    // Both deaths: over once their clip has played and the screen is held
    // closed (or was never closing).
    void DeathTransition();
    // Invincibility and the rainbow for 4 s, and 84 to everyone.
    void DeathOver();
    void BubblesFromTheHead();
};
