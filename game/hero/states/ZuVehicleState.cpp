/*
 * Swaps the hero's animation for the vehicle's rider set on boarding and then lets messages drive
 * the ride. Enter saves the targeting limits, boomerang type and animation it replaces, and Exit
 * puts them back, so the two have to be kept in step. Between them, Ride places the hero on the
 * seat and picks a clip from the reported motion, while Update plays that clip and copies the
 * vehicle's colour. Hurt and exit messages are passed on to the vehicle instead of being handled
 * by the hero.
 */
#include "game/hero/states/ZuVehicleState.h"

#include "engine/collision/QECloth.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/render/model/Model.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuEffectsProp.h"

namespace {

enum {
    MSG_HURT = 10,
    MSG_EXIT_BLOCKED = 250,
    MSG_EXIT_ALLOWED = 251,
    MSG_CONTROLS_OFF = 256,
    MSG_CONTROLS_ON = 257,
    MSG_MOVEMENT_OFF = 258,
    MSG_MOVEMENT_ON = 259,
    MSG_FUNCTION_OFF = 267,
    MSG_DISABLE_EXIT = 336,
};
const float kCrabReach = 3000.0f;
const float kCrabHeightDifference = 1000.0f;
const float kCrabScope = 0.5f;
const float kRideTween = 0.5f;
const float kSeatJumpSq = 10000.0f; // 100 squared

} // namespace

const char* ZuVehicleState::pRaradarAnimEvents[2] = {"throw", nullptr};

// Enter doesn't turn away a message that fails this; the hero is still tied to the vehicle, just
// without the rider animation.
bool ZuVehicleState::CanBoard(const OnVehicleMsg* msg) {
    return msg && msg->pRiderScript && msg->pRiderScript->pTemplate && msg->pAnimation;
}

void ZuVehicleState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    OnVehicleMsg* board = msg && msg->id == OnVehicleMsg::kId ? static_cast<OnVehicleMsg*>(msg) : nullptr;
    bExited = 0;
    // Boomerangs put away before boarding stay away through the ride (and
    // are not brought out again on leaving).
    bKeptRangsAway = (zu->abilities & ZU_ABILITY_RANGS_AWAY) != 0;
    zu->abilities = (zu->abilities & (ZU_ABILITY_KEPT | ZU_ABILITY_RANGS_AWAY)) | ZU_ABILITY_ATTACKABLE;
    savedRangTargetRange = zu->GetRangTargetRange();
    savedRangTargetScope = zu->GetRangTargetScope();
    savedMaxTargetHeightDifference = zu->GetMaxTargetHeightDifference();
    savedClosestPropsDist = zu->GetClosestPropsDist();
    zu->rangManager.Reset();
    zu->rangManager.Disable();
    zu->rangManager.DisableParticles();
    zu->rangManager.pAnimScript = nullptr;
    savedRangType = zu->rangManager.GetType();
    zu->flies.Disable();
    pVehicle = board ? board->pVehicle : nullptr;
    zu->TurnBattleHudOff(false);
    // Taken before the rider animation is set on the model, or Exit would give the vehicle's
    // animation back to the hero.
    pSavedAnimation = zu->pModel ? zu->pModel->GetAnimation() : nullptr;
    vehicleKind = board ? board->kind : 0;
    // Cleared on every boarding because only the crab fills them, and pointers left from an
    // earlier ride would belong to that ride's animation.
    rideIdle = rideSlow = rideSlowLeft = rideSlowRight = rideFast = rideFastLeft = rideFastRight = rideReverse =
        rideThrow = nullptr;
    if (CanBoard(board)) {
        riderScript.Init(board->pRiderScript, nullptr);
        riderScript.SetAnimation(board->pAnimation);
        if (zu->pModel) {
            zu->pModel->SetAnimation(board->pAnimation);
        }
    }
    if (vehicleKind == KIND_CRAB && riderScript.pTemplate) {
        zu->SetClosestPropsDist(kCrabReach);
        zu->SetRangTargetRange(kCrabReach);
        zu->SetMaxTargetHeightDifference(kCrabHeightDifference);
        zu->SetRangTargetScope(kCrabScope);
        QEAnim** anims[] = {&rideIdle, &rideSlow, &rideSlowLeft, &rideSlowRight, &rideFast,
                            &rideFastLeft, &rideFastRight, &rideReverse, &rideThrow};
        const char* names[] = {"Idle", "Slow", "SlowLeft", "SlowRight", "Fast", "FastLeft", "FastRight",
                               "Reverse", "Throw"};
        // Slots and names are paired by index, so a new clip needs an entry at the same place in
        // both arrays and a higher loop count.
        for (int i = 0; i < 9; i++) {
            *anims[i] = riderScript.GetAnim(names[i]);
        }
        if (rideIdle) {
            riderScript.SetAnim(rideIdle, 1.0f, 0.0f, 0);
        }
        riderScript.InitEvents(pRaradarAnimEvents);
    }
    zu->shadow.SetEnabled(false);
    if (PXCamera* camera = zu->GetCamera()) {
        camera->SimpleMessage(MSG_GC2_LOCK_ON_EXIT);
    }
    if (zu->pCollisionObject) {
        // Drops the contacts found while walking; they mean nothing once the seat sets the
        // position.
        zu->pCollisionObject->floor.count = zu->pCollisionObject->wall.count = zu->pCollisionObject->roof.count = 0;
    }
}

void ZuVehicleState::Update() {
    Zu* zu = pZu;
    if (riderScript.pTemplate && zu->pModel) {
        riderScript.Animate(zu->pModel->GetAnimation(), -1);
    }
    if (pVehicle && pVehicle->pModel && zu->pModel) {
        for (int i = 0; i < 4; i++) {
            // Copied every frame so the hero tints and fades together with the vehicle.
            zu->pModel->colour[i] = pVehicle->pModel->colour[i];
        }
        zu->alpha = pVehicle->pModel->colour[3];
    }
}

void ZuVehicleState::Exit() {
    Zu* zu = pZu;
    zu->abilities |= ZU_ABILITIES_RESET;
    // Has to follow the reset: a hero that boarded with its boomerangs away leaves with them still
    // away and unable to throw.
    if (bKeptRangsAway) {
        zu->abilities = (zu->abilities | ZU_ABILITY_RANGS_AWAY) & ~(u32)ZU_ABILITY_THROW;
    }
    if (riderScript.pTemplate) {
        riderScript.Deinit();
    }
    zu->SetRangTargetRange(savedRangTargetRange);
    zu->SetRangTargetScope(savedRangTargetScope);
    zu->SetMaxTargetHeightDifference(savedMaxTargetHeightDifference);
    zu->SetClosestPropsDist(savedClosestPropsDist);
    bExited = 1;
    if (zu->pModel && pSavedAnimation) {
        zu->pModel->SetAnimation(pSavedAnimation);
    }
    if (!bKeptRangsAway) {
        zu->rangManager.DrawOn(1);
        zu->rangManager.Enable();
        zu->rangManager.EnableParticles();
    }
    zu->rangManager.pAnimScript = &zu->animScript[Zu::ANIM_SCRIPT_WHOLE_BODY];
    zu->rangManager.SetType(savedRangType);
    if (gHeroHud.BoomerangHudSurpressRangName) {
        gHeroHud.BoomerangHudSurpressRangName();
    }
    zu->shadow.SetEnabled(true);
    // Sent while pVehicle is still set; the pointer is dropped just after, and the null checks in
    // Message then stop anything more being passed on.
    if (pVehicle && (vehicleKind == 0 || vehicleKind == KIND_CRAB)) {
        pVehicle->SimpleMessage(MSG_FUNCTION_OFF);
        if (zu->pEffectsProp) {
            zu->pEffectsProp->SetHandTrail(ZuEffectsProp::LEFT, true);
        }
    }
    pVehicle = nullptr;
    zu->bMovementEnabled = 1;
}

void ZuVehicleState::Ride(UpdatedVehicleDataMsg* data) {
    Zu* zu = pZu;
    if (!data->pSeat || !zu->pCollisionObject) {
        return;
    }
    const QEVector3 seat = *data->pSeat->Translation3();
    // Measured before the move below, which would otherwise leave a delta near zero and hide a
    // jump of the seat.
    const QEVector3 delta = zu->pCollisionObject->GetPos() - seat;
    if (zu->pLocalToWorld) {
        zu->pLocalToWorld->CopyRotation(data->pSeat);
    }
    zu->pCollisionObject->Move(seat);
    // The position is read back from the collision object, so hero and collision agree wherever
    // Move ended up.
    zu->SetPos(zu->pCollisionObject->GetPos());
    // An unfinished throw keeps its clip: the return below skips the clip choice, the DrawOn(0)
    // call and the cloth reset.
    const bool throwing = rideThrow && riderScript.GetCurrentAnim() == rideThrow &&
                          !(riderScript.current.flags & QEAnimScript_AnimInfo::FINISHED);
    if (throwing) {
        return;
    }
    zu->rangManager.DrawOn(0);
    QEAnim* choice = rideIdle;
    const bool fast = data->speed == UpdatedVehicleDataMsg::SPEED_FAST;
    const bool slow = data->speed == UpdatedVehicleDataMsg::SPEED_SLOW;
    // Reverse wins over steering. Steering left at slow speed gives SlowLeft, while going forward
    // at a speed neither slow nor fast falls through to Idle.
    if (data->direction == UpdatedVehicleDataMsg::DIR_REVERSE) {
        choice = rideReverse;
    } else if (data->steering == UpdatedVehicleDataMsg::STEER_LEFT && (fast || slow)) {
        choice = fast ? rideFastLeft : rideSlowLeft;
    } else if (data->steering == UpdatedVehicleDataMsg::STEER_RIGHT && (fast || slow)) {
        choice = fast ? rideFastRight : rideSlowRight;
    } else if (data->steering == UpdatedVehicleDataMsg::STEER_NONE &&
               data->direction == UpdatedVehicleDataMsg::DIR_FORWARD && (fast || slow)) {
        choice = fast ? rideFast : rideSlow;
    }
    if (choice && riderScript.pTemplate) {
        riderScript.SetAnim(choice, 1.0f, kRideTween, 0);
    }
    // After a jump of over 100 units, cloth still simulated from the old place would be flung
    // across the gap, so it starts afresh.
    if (delta.Dot() > kSeatJumpSq && zu->pModel) {
        for (int i = 0; i < zu->pModel->GetNmbrOfClothObjects(); i++) {
            if (QECloth* cloth = zu->pModel->GetClothObject(i)) {
                cloth->Reset();
            }
        }
    }
}

void ZuVehicleState::Message(QEMessage* msg) {
    Zu* zu = pZu;
    switch (msg->id) {
    case UpdatedVehicleDataMsg::kId:
        Ride(static_cast<UpdatedVehicleDataMsg*>(msg));
        return;
    case MSG_OFF_VEHICLE:
        zu->SimpleMessage(MSG_MOVEMENT_ON);
        zu->SimpleMessage(MSG_CONTROLS_ON);
        // Once Exit has run, bExited is 1 and a repeated message can't force Idle again.
        zu->TryChangeState(!bExited, Zu::STATE_IDLE, nullptr, false);
        return;
    case MSG_STABLE_REPOSITION_HERO: {
        StableRepositionHero* r = static_cast<StableRepositionHero*>(msg);
        const bool maskClosed = gb.pScreenMask && gb.pScreenMask->GetState() == ScreenMask::HELD;
        // With a reposition already pending, this waits until the mask is HELD. The vehicle gets
        // the message because it carries the hero; unmasked requests go no further than here.
        if (r->bMasked && (!zu->bRepositionPending || maskClosed)) {
            zu->SimpleMessage(MSG_MOVEMENT_OFF);
            zu->SimpleMessage(MSG_CONTROLS_OFF);
            if (pVehicle) {
                pVehicle->Message(msg);
            }
        }
        return;
    }
    case MSG_HURT:
    case MSG_EXIT_BLOCKED:
    case MSG_EXIT_ALLOWED:
    case MSG_DISABLE_EXIT:
        if (pVehicle) {
            pVehicle->Message(msg);
        }
        return;
    case GetMapDirMsg::kId:
        if (pVehicle && pVehicle->pLocalToWorld) {
            // The map takes the vehicle's heading; without a vehicle the message keeps the
            // direction it came with.
            static_cast<GetMapDirMsg*>(msg)->dir = -*pVehicle->pLocalToWorld->ZAxis3();
        }
        return;
    default:
        ZuState::Message(msg);
        return;
    }
}
