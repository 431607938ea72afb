#include "game/hero/states/ZuStubStates.h"

#include <cmath>

#include "engine/core/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "engine/render/Model.h"
#include "framework/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuUtils.h"

const float ZuWaterStubState::kWalkSpeed = 600.0f;

namespace {

const float kDesiredAccel = 540000.0f; // reaches the walk in one frame

} // namespace

void ZuWaterStubState::Enter(QEMessage*) {
    bWasWalking = bWasTurning = false;
    if (!pZu->pPlatform.Get() && pZu->GetCamera()) {
        pZu->GetCamera()->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_ON);
    }
}

void ZuWaterStubState::RestartAutoCenter() {
    PXCamera* camera = pZu->GetCamera();
    if (camera && !pZu->bCameraLocked) {
        camera->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_OFF);
        camera->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_ON);
    }
}

void ZuWaterStubState::Update() {
    Zu* zu = pZu;
    // Glued to the ground while standing or coming down on it; a jump lets
    // go of it until the hero falls again.
    if (zu->OnFloor() && zu->velocity.y <= 0.0f) {
        zu->abilities |= ZU_ABILITY_GROUND_GLUE;
    } else {
        zu->abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
    }
    if (!zu->bMovementEnabled) {
        return;
    }
    const QEVector3 walk = zu->GetJoyDir();
    const bool bWalking = walk.x != 0.0f || walk.z != 0.0f;
    if (bWalking) {
        zu->RotateYawTowards(PXMath_GetYaw(walk), (float)ZU_ROTATION_AT_ONCE);
        // A walking hero stops at a drop, as the walk will.
        zu->abilities |= ZU_ABILITY_CLIP_AT_DROP;
    } else {
        zu->abilities &= ~(u32)ZU_ABILITY_CLIP_AT_DROP;
    }
    PXInput* pad = zu->GetInput();
    const bool bTurning = pad && (pad->rightStickX != 0.0f || pad->rightStickY != 0.0f);
    if ((bWalking && !bWasWalking) || (!bTurning && bWasTurning)) {
        RestartAutoCenter();
    }
    bWasWalking = bWalking;
    bWasTurning = bTurning;
    zu->SetDesiredVelocityHoriz(walk * kWalkSpeed, kDesiredAccel);
}

void ZuWaterStubState::Transition() {
    // A claim that waited (made in the air over the water) is taken up
    // as the swimming states will.
    if (CollectMeMsg* claim = pZu->PendingClaim()) {
        pZu->TryChangeState(true, Zu::STATE_CLAIM, claim, false);
        return;
    }
    float depth = 0.0f;
    const bool bIn = pZu->InWater(&depth, nullptr) && depth > 50.0f;
    pZu->TryChangeState(!bIn, Zu::STATE_IDLE, nullptr, false);
}

void ZuLandStubState::Transition() { pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false); }

void ZuAirStubState::Transition() {
    if (!pZu->AirToWaterTransition()) {
        pZu->TryChangeState(pZu->OnFloor(), Zu::STATE_IDLE, nullptr, false);
    }
}
