// FutureFrill: the run to a shield turret and manning it.
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kManRate = 9.0f;
const float kReaim = 3.0f;
const float kManTime = 10.0f;
// Squared: 30 units from the operator's place.
const float kAtOperatorSq = 900.0f;

} // namespace

bool FutureFrill::TurretStarted() const {
    return pShieldTurret && gEnemyServices.TurretIsStarted && gEnemyServices.TurretIsStarted(pShieldTurret);
}

QEVector3 FutureFrill::TurretOperatorPos() const {
    // Without the service the turret's own position stands in, so callers need no test of their
    // own.
    return pShieldTurret && gEnemyServices.TurretGetFrillPos ? gEnemyServices.TurretGetFrillPos(pShieldTurret)
                                                              : PosOf(pShieldTurret, GetPos());
}

void FutureFrill::AimTurretAtHero() {
    if (pShieldTurret && gEnemyServices.TurretSetTarget && gb.pHeroInterface) {
        gEnemyServices.TurretSetTarget(pShieldTurret, gb.pHeroInterface->GetCollideCentre());
    }
}

void FutureFrill::Other_RunBehindWeaponEnter() {
    // Fills routePoints, so it must come before StartRoute, which sets off along them.
    CalculateBehindWeaponPos(PosOf(pShieldTurret, GetPos()), TurretOperatorPos());
    StartRoute();
}

void FutureFrill::Other_RunBehindWeaponUpdate() {
    if (TurretStarted()) {
        // Another trooper took it meanwhile.
        SetState(STATE_IDLE, true);
        return;
    }
    if (routeLeg == 0) {
        if (ArrivedAt(routePoints[0])) {
            // Time spent against a wall on the first leg must not count towards giving up on the
            // second.
            wallTime = 0.0f;
            routeLeg = 1;
            moveTarget = routePoints[1];
        }
        return;
    }
    const QEVector3 d = GetPos() - routePoints[1];
    // Height is ignored. Offsets of 18 and 24 give 324 + 576 = 900, which is not yet close enough.
    if (d.x * d.x + d.z * d.z < kAtOperatorSq) {
        // Set before the change of state, so that entering STATE_OTHER finds the next sub-state
        // waiting.
        pendingSubState = Other_UseWeapon;
        SetState(STATE_OTHER, true);
    } else if (wallTime > 1.0f) {
        wallTime = 0.0f;
        SetState(STATE_IDLE, true);
    }
}

void FutureFrill::Other_RunBehindWeaponExit() { StopMovement(); }

void FutureFrill::Other_UseWeaponEnter() {
    PlayAnim(FutureFrillDescriptor::JOYSTICK);
    // Restarted so that kManTime measures the manning alone, without the run before it.
    stateTime = 0.0f;
    stateTimer = 0.0f;
    if (pShieldTurret && gEnemyServices.TurretStart) {
        gEnemyServices.TurretStart(pShieldTurret);
    }
    AimTurretAtHero();
}

void FutureFrill::Other_UseWeaponUpdate() {
    // Unlike KeepAttacking(), this asks for neither range nor sight.
    if (!attackRequest.bActive || !attackRequest.bInRegion || stateTime > kManTime) {
        SetState(STATE_IDLE, true);
        return;
    }
    const float dt = gUpdateTimeDelta;
    if (gEnemyServices.TurretGetFrillYaw && pShieldTurret) {
        movement.rotation.y =
            PXMath_SmoothToAngle(movement.rotation.y, gEnemyServices.TurretGetFrillYaw(pShieldTurret), kManRate, dt);
    }
    // A step of no time gives no velocity to take the trooper there.
    if (dt > 0.0f) {
        // The place is read anew each update, so the trooper keeps up if the operator's position
        // moves.
        const QEVector3 at = PXMath_Smooth(GetPos(), TurretOperatorPos(), kManRate, dt);
        movement.SetVelFromNewPosXZ(at);
    }
    stateTimer += dt;
    // The entry aims once, then this repeats at about 3, 6 and 9 before kManTime ends the turn.
    if (stateTimer >= kReaim) {
        stateTimer = 0.0f;
        AimTurretAtHero();
    }
}

void FutureFrill::Other_UseWeaponExit() {
    // Stopping the turret here, not in the update, covers every way out that runs this exit.
    if (pShieldTurret && gEnemyServices.TurretStop) {
        gEnemyServices.TurretStop(pShieldTurret);
    }
    StopMovement();
}
