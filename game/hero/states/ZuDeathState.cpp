/*
 * Takes the hero from a death, or from the first spawn in a level, back to the idle state through
 * a small machine of sub-states. Enter closes the screen and picks spawn, land death or water
 * death; a death that is over leads to a respawn step, which chooses between jumping out of the
 * checkpoint and appearing in place. The sub-states share the current checkpoint, the screen mask
 * and the hero's bDieing and bRespawning flags. Transition waits for one of the two finished
 * sub-states, and Exit then resets the hero and clears those flags.
 */
#include "game/hero/states/ZuDeathState.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXDataMessage.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/CharacterServices.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/props/mission/CheckPoint.h"
#include "platform/os.h"

namespace {

// The camera learns that a death starts (not for the spawn).
const int MSG_CAMERA_DEATH = 1131;
enum {
    ANIM_FALL = 16, ANIM_DEATH = 71, ANIM_DROWN_GASP = 73, ANIM_DROWN_DEAD = 74, ANIM_DROWN_SETTLE = 75,
    SOUND_JUMP_OUT_LANDING = 5, LANDING_VOLUME = 255, NODE_BUBBLES = 2,
};
const float kAtOnce = 540000.0f;
const float kHorizAccel = 3800.0f;
const float kTerminalVelocity = 3800.0f;
const u32 kWaterMaterial = 0x200;

void SetMask(int state, bool music) {
    if (gb.pScreenMask) {
        gb.pScreenMask->SetState(state, music);
    }
}

// Callers compare only the bits under STATE_MASK. Without a screen mask the answer is 0.
int MaskState() { return gb.pScreenMask ? (gb.pScreenMask->GetState() & ScreenMask::STATE_MASK) : 0; }

QEVector3 Zero() { return QEVector(0.0f, 0.0f, 0.0f); }

void Play(Zu* zu, int anim, float tween) { zu->SetAnim(anim, tween, Zu::ANIM_SCRIPT_WHOLE_BODY, 0); }

bool Playing(Zu* zu, int anim) { return zu->IsCurrentAnim(anim, Zu::ANIM_SCRIPT_WHOLE_BODY); }

// Sends the checkpoint's camera direction under the given id, so the same helper starts the hold
// and refreshes it. A missing camera or checkpoint makes it do nothing, which lets JumpOutUpdate
// pass the current checkpoint unchecked.
void HoldCameraOn(Zu* zu, int id, CheckPoint* c) {
    PXCamera* camera = zu->GetCamera();
    if (!camera || !c) {
        return;
    }
    HoldGivenDirectionMessage hold;
    hold.Init(id, c->GetCameraDir());
    camera->Message(&hold);
}

void CameraSimple(Zu* zu, int id) {
    if (PXCamera* camera = zu->GetCamera()) {
        camera->SimpleMessage(id);
    }
}

// Every ice crystal of the level goes: the next is taken before the
// current one is destroyed, which may unlink it.
void DestroyIceCrystals() {
    QEPropDescriptor* type = gb.pIceCrystalDesc;
    if (!type) {
        return;
    }
    QEProp* next = nullptr;
    for (QEProp* crystal = type->pFirstInstance; crystal; crystal = next) {
        next = crystal->pNextInstance;
        if (crystal->IsDisabled()) {
            continue; // already back in the pool
        }
        // The service takes the crystal when one is installed; otherwise the descriptor destroys
        // the instance directly.
        if (gCharacterServices.DestroyIceCrystal) {
            gCharacterServices.DestroyIceCrystal(crystal);
        } else {
            type->DestroyInstance(crystal);
        }
    }
}
} // namespace

// About 985.9. With a gravity of 2700 the rise is v * v / (2 * g) = 972000 / 5400 = 180.
const float ZU_DUNNY_JUMP_Y_VELOCITY = sqrtf(972000.0f);

// Indexed by the Sub enum, so both must keep the same order. The empty rows are the unused slot
// and the two finished sub-states, which do no work and only wait for Transition to see them.
ImmediateFSM<ZuDeathState>::State ZuDeathState::states[NUM_SUBS] = {
    {&ZuDeathState::LandDeathEnter, &ZuDeathState::LandDeathExit, &ZuDeathState::LandDeathUpdate, nullptr},
    {&ZuDeathState::WaterDeathEnter, &ZuDeathState::WaterDeathExit, &ZuDeathState::WaterDeathUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuDeathState::JumpOutEnter, &ZuDeathState::JumpOutExit, &ZuDeathState::JumpOutUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuDeathState::RespawnEnter, &ZuDeathState::RespawnExit, &ZuDeathState::RespawnUpdate, nullptr},
    {&ZuDeathState::SpawnEnter, &ZuDeathState::SpawnExit, &ZuDeathState::SpawnUpdate, nullptr},
};

void ZuDeathState::Init(Zu* zu) {
    ZuState::Init(zu);
    deathMachine = ImmediateFSM<ZuDeathState>();
    bResetRangsPending = 0;
    spawnWaitTime = 0.0f;
    // Cleared only here, so the spawn's report comes once per Init, while JumpOutEnter clears
    // bJumpOutWarned and arms its report again for each jump.
    bSpawnWarned = 0;
    jumpOutTime = 0.0f;
    bJumpOutWarned = 0;
}

void ZuDeathState::Enter(QEMessage*) {
    Zu* zu = pZu;
    zu->abilities &= ~(u32)(ZU_ABILITY_ATTACKABLE | ZU_ABILITY_THROW | ZU_ABILITY_RANG_SELECT |
                            ZU_ABILITY_CAMERA_BUTTONS);
    zu->rangManager.DestroyRangsInFlight(-1);
    // Set before the machine starts, so that the HELD which SpawnEnter asks for comes after
    // CLOSING and replaces it.
    SetMask(ScreenMask::CLOSING, false);
    zu->bClaimPending = 0;
    if (zu->bSpawning) {
        deathMachine.Init(states, SUB_SPAWN, this);
        return;
    }
    const int medium = zu->GetMedium();
    // A hero who dies in mid-air takes the land death. Every other medium counts as water.
    const bool land = medium == Zu::MEDIUM_LAND || medium == Zu::MEDIUM_AIR;
    deathMachine.Init(states, land ? SUB_LAND_DEATH : SUB_WATER_DEATH, this);
    if (PXCamera* camera = zu->GetCamera()) {
        PXDataMessage<bool, MSG_CAMERA_DEATH> msg;
        msg.Init(false);
        camera->Message(&msg);
    }
}

void ZuDeathState::Exit() {
    Zu* zu = pZu;
    deathMachine.Deinit(this);
    zu->DeathReset();
    // With a checkpoint, the spawn or jump-out sub-state has already placed the hero; only a
    // finish without one still needs the start position.
    if (!CheckPoint::pCurrentCheckPoint) {
        zu->StableReposition(zu->startPos.ToVector3(), zu->startYaw, true, false);
    }
    if (gHeroBays.SummonCrab) {
        gHeroBays.SummonCrab();
    }
    // After a jump-out or a first spawn the mask has been set to NONE, and opening it again would
    // replay the effect. A finish without a checkpoint arrives here with the screen still closed,
    // and this opens it.
    if (MaskState() != ScreenMask::NONE) {
        SetMask(ScreenMask::OPENING, true);
    }
    zu->bDieing = 0;
    zu->bRespawning = 0;
}

void ZuDeathState::Transition() {
    if (deathMachine.GetState() == SUB_FINISHED) {
        pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false);
    } else if (deathMachine.GetState() == SUB_FINISHED_AFTER_JUMP_OUT) {
        QEMessage respawned;
        respawned.id = ZUSTATE_MSG_RESPAWNED;
        pZu->TryChangeState(true, Zu::STATE_IDLE, &respawned, false);
    }
}

void ZuDeathState::GoTo(int sub) {
    // Asking for the sub-state that already runs does nothing, so its enter function is not
    // repeated and its timers keep counting.
    if (deathMachine.GetState() != sub) {
        deathMachine.SetState(this, sub);
    }
}

// ------------------------------------------------------------ the deaths

void ZuDeathState::DeathTransition() {
    const int mask = MaskState();
    const bool done = pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY) &&
                      (mask == ScreenMask::HELD || mask == ScreenMask::NONE);
    if (done) {
        GoTo(CheckPoint::pCurrentCheckPoint ? SUB_RESPAWN : SUB_FINISHED);
    }
}

void ZuDeathState::DeathOver() {
    Zu* zu = pZu;
    // Runs as the death sub-state is left, so the 4 seconds start before the respawn: a death that
    // ends at game time 100 protects until 104, jump-out included.
    zu->invincibleUntil.endTime = gb.gameTime + kInvincibleTime;
    zu->StartRainbow();
    zu->BroadcastMessage(MSG_DEATH_ENDS);
}

void ZuDeathState::LandDeathEnter() {
    Play(pZu, ANIM_DEATH, 0.0f);
    pZu->BroadcastMessage(MSG_DEATH_STARTS);
    pZu->bDieing = 1;
}

void ZuDeathState::LandDeathUpdate() {
    pZu->SetDesiredVelocity(Zero(), kAtOnce);
    DeathTransition();
}

void ZuDeathState::LandDeathExit() { DeathOver(); }

void ZuDeathState::WaterDeathEnter() {
    Zu* zu = pZu;
    zu->abilities |= ZU_ABILITY_GROUND_GLUE;
    // Caps the fall so that the body sinks slowly. WaterDeathExit has to put the normal limit
    // back, or later falls would stay this slow.
    zu->SetTerminalVelocity(kWaterDeathSinkSpeed);
    Play(zu, ANIM_DROWN_GASP, 0.02f);
    zu->BroadcastMessage(MSG_DEATH_STARTS);
    zu->bDieing = 1;
}

void ZuDeathState::BubblesFromTheHead() {
    Zu* zu = pZu;
    const QEVector3 head = zu->GetNodePos(NODE_BUBBLES);
    float surface = 0.0f;
    PXWaterVolume::IsWithin(head, &surface, nullptr);
    QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    const float progress = script ? script->current.position : 1.0f;
    // Fewer bubbles come as the gasp runs out: position 0 gives 5 per call, 0.5 gives 2 (2.5 cut
    // down) and 0.9 none. Without a script the progress counts as 1, which also gives none.
    const int n = (int)(5.0f * (1.0f - progress));
    for (int i = 0; i < n; i++) {
        const QEVector3 at = head + QERand_Vector(QEVector(-10.0f, -10.0f, -10.0f), QEVector(10.0f, 10.0f, 10.0f));
        const float size = QERand_Float(1.0f, 2.5f);
        if (gHeroBody.BubbleSpawn && zu->pBubblePS) {
            gHeroBody.BubbleSpawn(zu->pBubblePS, at, size, surface, 4.5f, 0.0f);
        }
    }
}

void ZuDeathState::WaterDeathUpdate() {
    Zu* zu = pZu;
    // The low rate lets the body drift on instead of stopping dead: a speed of 600 takes 600 / 800
    // = 0.75 s to die away.
    zu->SetDesiredVelocityHoriz(Zero(), 800.0f);
    zu->nodeRotation.RotateTowards(0.0f, 0.0f, 0.0f, 3.0f);
    if (zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY) && Playing(zu, ANIM_DROWN_GASP)) {
        Play(zu, ANIM_DROWN_DEAD, 0.1f);
    }
    if (Playing(zu, ANIM_DROWN_GASP)) {
        BubblesFromTheHead();
    }
    // The settling clip normally waits for the bottom. In deep water the closed screen starts it
    // instead, so the death doesn't depend on ever reaching a floor.
    if ((zu->OnFloor() && Playing(zu, ANIM_DROWN_DEAD)) || MaskState() == ScreenMask::HELD) {
        Play(zu, ANIM_DROWN_SETTLE, 0.1f);
    }
    DeathTransition();
}

void ZuDeathState::WaterDeathExit() {
    pZu->SetTerminalVelocity(kTerminalVelocity);
    // The water's camera shake has no flag to clear until the camera's
    // shake comes.
    DeathOver();
}

// ------------------------------------------------------------ coming back

void ZuDeathState::ResetRangsIfPending() {
    // The enter functions only raise the flag, and the first update after them acts on it. The
    // flag drops even when ZU_ABILITY_RANGS_AWAY prevents the reset, so there is no second try
    // within the same sub-state.
    if (bResetRangsPending) {
        if (!(pZu->abilities & ZU_ABILITY_RANGS_AWAY)) {
            pZu->rangManager.Reset();
        }
        bResetRangsPending = 0;
    }
}

void ZuDeathState::RespawnEnter() {
    DestroyIceCrystals();
    pZu->bRespawning = 1;
    bResetRangsPending = 1;
}

void ZuDeathState::RespawnUpdate() {
    ResetRangsIfPending();
    CheckPoint* c = CheckPoint::pCurrentCheckPoint;
    if (!c) {
        // Its chunk went since the death ended: back at the start.
        GoTo(SUB_FINISHED);
        return;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    // The level's own spawn counts only while the checkpoint is enabled in the working chunk.
    // Otherwise it is treated like an ordinary checkpoint, and the hero jumps out of it.
    const bool levelSpawn =
        c->bLevelSpawn && scene && scene->IsEnabled(c, scene->GetWorkingChunkIndex());
    GoTo(c->bInvisible || levelSpawn ? SUB_SPAWN : SUB_JUMP_OUT_OF_DUNNY);
}

void ZuDeathState::RespawnExit() { pZu->bRespawning = 0; }

void ZuDeathState::JumpOutEnter() {
    Zu* zu = pZu;
    CheckPoint* c = CheckPoint::pCurrentCheckPoint;
    jumpOutTime = 0.0f;
    bJumpOutWarned = 0;
    bResetRangsPending = 1;
    zu->bRespawning = 1;
    if (!c) {
        return;
    }
    // The hero starts 50 above the checkpoint and rises 180 more under default gravity, so the top
    // of the jump is about 230 above it. The reposition comes before the camera messages below,
    // because the camera is to follow the hero's new place.
    zu->StableReposition(c->GetPos() + QEVector(0.0f, kJumpOutHeight, 0.0f), PXMath_GetYaw(c->GetDir()), false,
                         false);
    c->SetCurrentChunk();
    c->SpawnRadizu(false);
    Play(zu, ANIM_FALL, 0.0f);
    c->SimpleMessage(CheckPoint::MSG_HERO_JUMPS_OUT);
    zu->SetDesiredVelocityVectical(ZU_DUNNY_JUMP_Y_VELOCITY, kAtOnce);
    SetMask(ScreenMask::OPENING, true);
    HoldCameraOn(zu, MSG_GC2_HOLD_GIVEN_DIRECTION_ON, c);
    CameraSimple(zu, MSG_GC2_TELEPORT_TO_OWN_POSITION);
    CameraSimple(zu, MSG_GC2_SNAP_IDEAL_SPLINE);
}

void ZuDeathState::JumpOutUpdate() {
    Zu* zu = pZu;
    ResetRangsIfPending();
    zu->AddFootEffect(true, false, nullptr);
    zu->SetDesiredVelocityHoriz(zu->GetDir() * kJumpOutHop, kHorizAccel);
    // Only a floor met on the way down ends it.
    const bool landed = zu->OnFloor() && zu->velocity.y < 0.8f * ZU_DUNNY_JUMP_Y_VELOCITY;
    // The speed limit is about 789 of the starting 986. It ignores the floor touched at take-off,
    // and gravity of 2700 brings the hero under it after roughly 0.07 s.
    if (landed) {
        const u32 material = PXWaterVolume::IsWithin(zu->GetPos(), nullptr, nullptr) ? kWaterMaterial : zu->GetFloorID();
        PXSound_Play(SOUND_JUMP_OUT_LANDING, material, LANDING_VOLUME);
        GoTo(SUB_FINISHED_AFTER_JUMP_OUT);
    } else {
        // Kept: over a pit the hero falls until a floor comes; a checkpoint
        // placed so is a level's fault, said once.
        jumpOutTime += gUpdateTimeDelta;
        if (jumpOutTime >= kJumpOutWarningTime && !bJumpOutWarned) {
            bJumpOutWarned = 1;
            OSReport("Zu: the jump-out has found no floor in %.0f s; the checkpoint has none below it\n",
                     (double)kJumpOutWarningTime);
        }
    }
    HoldCameraOn(zu, MSG_GC2_HOLD_GIVEN_DIRECTION_UPDATE, CheckPoint::pCurrentCheckPoint);
}

void ZuDeathState::JumpOutExit() {
    if (CheckPoint* c = CheckPoint::pCurrentCheckPoint) {
        c->SimpleMessage(CheckPoint::MSG_JUMP_OUT_OVER);
    }
    if (gb.pCamera) {
        CameraSimple(pZu, MSG_GC2_HOLD_GIVEN_DIRECTION_OFF);
    }
    // The jump has been seen with the screen opening, so the mask ends here and Exit finds nothing
    // left to open.
    SetMask(ScreenMask::NONE, true);
    pZu->bRespawning = 0;
}

void ZuDeathState::SpawnEnter() {
    // The screen stays fully closed until SpawnExit, so the move to the checkpoint isn't seen.
    SetMask(ScreenMask::HELD, true);
    pZu->bRespawning = 1;
    bResetRangsPending = 1;
    spawnWaitTime = 0.0f;
}

void ZuDeathState::SpawnUpdate() {
    ResetRangsIfPending();
    CheckPoint* checkPoint = CheckPoint::pCurrentCheckPoint;
    if (!checkPoint) {
        // A level without a checkpoint is a data error: the spawn waits,
        // the screen held closed, and says so once.
        spawnWaitTime += gUpdateTimeDelta;
        if (spawnWaitTime >= kSpawnWarningTime && !bSpawnWarned) {
            bSpawnWarned = 1;
            OSReport("Zu: the spawn has waited %.0f s for a checkpoint; the level places none\n",
                     (double)kSpawnWarningTime);
        }
        return;
    }
    pZu->StableReposition(checkPoint->GetPos(), PXMath_GetYaw(checkPoint->GetDir()), false, false);
    checkPoint->SetCurrentChunk();
    checkPoint->SpawnRadizu(false);
    GoTo(SUB_FINISHED);
}

void ZuDeathState::SpawnExit() {
    Zu* zu = pZu;
    zu->bRespawning = 0;
    // bSpawning is read here and cleared further down, so the order matters: a first spawn drops
    // the mask at once, while a respawn in place opens it with the usual effect.
    SetMask(zu->bSpawning ? ScreenMask::NONE : ScreenMask::OPENING, true);
    if (PXCamera* camera = zu->GetCamera()) {
        camera->SimpleMessage(MSG_GC2_FORCE_BEHIND);
    }
    if (zu->bSpawning) {
        zu->bSpawning = 0;
        // Sent for the first spawn only; a respawn after a death passes by with bSpawning already
        // 0.
        QEMessage done;
        done.id = MSG_FIRST_SPAWN_DONE;
        if (QESceneManager* scene = QESceneManager::GetInstance()) {
            scene->SendMessage(&done, FIRST_SPAWN_GROUP, false, nullptr, 0.0f, false);
        }
    }
}
