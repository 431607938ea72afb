#include "game/hero/states/ZuDeathState.h"

#include "engine/core/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXDataMessage.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/props/CheckPoint.h"
#include "platform/os.h"

namespace {

// The camera learns that a death starts (not for the spawn).
const int MSG_CAMERA_DEATH = 1131;

void SetMask(int state, bool music) {
    if (gb.pScreenMask) {
        gb.pScreenMask->SetState(state, music);
    }
}

int MaskState() { return gb.pScreenMask ? (gb.pScreenMask->GetState() & ScreenMask::STATE_MASK) : 0; }

} // namespace

ImmediateFSM<ZuDeathState>::State ZuDeathState::states[NUM_SUBS] = {
    {nullptr, nullptr, &ZuDeathState::DeathUpdate, nullptr},
    {nullptr, nullptr, &ZuDeathState::DeathUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuDeathState::SpawnEnter, &ZuDeathState::SpawnExit, &ZuDeathState::SpawnUpdate, nullptr},
};

void ZuDeathState::Init(Zu* zu) {
    ZuState::Init(zu);
    deathMachine = ImmediateFSM<ZuDeathState>();
    bResetRangsPending = 0;
    spawnWaitTime = 0.0f;
    bSpawnWarned = 0;
}

void ZuDeathState::Enter(QEMessage*) {
    Zu* zu = pZu;
    zu->abilities &= ~(u32)(ZU_ABILITY_ATTACKABLE | ZU_ABILITY_THROW | ZU_ABILITY_RANG_SELECT |
                            ZU_ABILITY_CAMERA_BUTTONS);
    zu->rangManager.DestroyRangsInFlight(-1);
    SetMask(ScreenMask::CLOSING, false);
    zu->bClaimPending = 0;
    if (zu->bSpawning) {
        deathMachine.Init(states, SUB_SPAWN, this);
        return;
    }
    const int medium = zu->GetMedium();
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
    if (!CheckPoint::pCurrentCheckPoint) {
        zu->StableReposition(zu->startPos.ToVector3(), zu->startYaw, true, false);
    }
    // The nearest parking bay would be told 268 here; there are none yet.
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
    if (deathMachine.GetState() != sub) {
        deathMachine.SetState(this, sub);
    }
}

void ZuDeathState::DeathUpdate() {
    // Until the deaths are played out, straight to the respawn path.
    GoTo(CheckPoint::pCurrentCheckPoint ? SUB_SPAWN : SUB_FINISHED);
}

void ZuDeathState::ResetRangsIfPending() {
    if (bResetRangsPending) {
        if (!(pZu->abilities & ZU_ABILITY_RANGS_AWAY)) {
            pZu->rangManager.Reset();
        }
        bResetRangsPending = 0;
    }
}

void ZuDeathState::SpawnEnter() {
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
    SetMask(zu->bSpawning ? ScreenMask::NONE : ScreenMask::OPENING, true);
    if (PXCamera* camera = zu->GetCamera()) {
        camera->SimpleMessage(MSG_GC2_FORCE_BEHIND);
    }
    if (zu->bSpawning) {
        zu->bSpawning = 0;
        QEMessage done;
        done.id = MSG_FIRST_SPAWN_DONE;
        if (QESceneManager* scene = QESceneManager::GetInstance()) {
            scene->SendMessage(&done, FIRST_SPAWN_GROUP, false, nullptr, 0.0f, false);
        }
    }
}
