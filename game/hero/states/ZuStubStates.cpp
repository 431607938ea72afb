#include "game/hero/states/ZuStubStates.h"

#include <cmath>

#include "engine/core/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "engine/render/Model.h"
#include "framework/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"

const float ZuLandStubState::kWalkSpeed = 600.0f;

namespace {

const float kDesiredAccel = 540000.0f; // reaches the walk in one frame
const int kTeleportPasses = 20;

} // namespace

void ZuLandStubState::Deinit() {
    if (bBody) {
        body.Deinit();
        bBody = false;
    }
}

QEVector3 ZuLandStubState::WalkVector() {
    PXInput* input = pZu->GetInput();
    if (!input) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    PXCamera* camera = pZu->GetCamera();
    // Stick up walks away from the camera; its right is the camera's right.
    const QEVector3 forward = camera ? -PXMath_GetDirection(camera->GetMoveYaw()) : QEVector(0.0f, 0.0f, 1.0f);
    const QEVector3 right = QEVector(forward.z, 0.0f, -forward.x);
    QEVector3 v = forward * input->leftStickY + right * input->leftStickX;
    v.y = 0.0f;
    const float mag = std::sqrt(v.x * v.x + v.z * v.z);
    if (mag > 1.0f) {
        v = v * (1.0f / mag);
    }
    return v;
}

void ZuLandStubState::Update() {
    if (!pZu->bMovementEnabled) {
        return;
    }
    const QEVector3 walk = WalkVector();
    if ((walk.x != 0.0f || walk.z != 0.0f) && pZu->pLocalToWorld) {
        pZu->pLocalToWorld->SetRotationYaw(PXMath_GetYaw(walk));
    }
    if (pZu->pCollisionObject) {
        pZu->SetDesiredVelocityHoriz(walk * kWalkSpeed, kDesiredAccel);
        PXInput* input = pZu->GetInput();
        if (input && input->WasPressed(ZU_JUMP)) {
            pZu->SetDesiredVelocityVectical(ZU_JUMP_Y_VELOCITY, kDesiredAccel);
        }
        return;
    }
    StepOwnBody(walk);
}

void ZuLandStubState::StepOwnBody(const QEVector3& walk) {
    Zu* zu = pZu;
    if (!bBody) {
        bBody = body.Init(&zu->GetDesc()->colObj, zu->GetPos(), true, nullptr, false, false, 0, zu, false);
        if (!bBody) {
            return;
        }
    }
    const float dt = gUpdateTimeDelta;
    QEVector3& v = zu->velocity;
    v.x = walk.x * kWalkSpeed;
    v.z = walk.z * kWalkSpeed;
    PXInput* input = zu->GetInput();
    if (body.HasHitFloor()) {
        if (v.y < 0.0f) {
            v.y = 0.0f;
        }
        if (input && input->WasPressed(ZU_JUMP)) {
            v.y = ZU_JUMP_Y_VELOCITY;
        }
    }
    v.y -= zu->gravity * dt;
    if (v.y < -zu->terminalVelocity) {
        v.y = -zu->terminalVelocity;
    }
    // Body and hero part when something else (a teleport) moved the hero.
    const QEVector3 gap = zu->GetPos() - body.GetPos();
    if (gap.x * gap.x + gap.y * gap.y + gap.z * gap.z > 1.0f) {
        body.Teleport(zu->GetPos(), 0.0f, kTeleportPasses);
    }
    QEVector3 move = v * dt + zu->displacement;
    zu->displacement = QEVector(0.0f, 0.0f, 0.0f);
    body.Update(&move, 0.0f);
    zu->SetPos(body.GetPos());
    if (zu->pModel) {
        zu->pModel->SetLocalToWorldDirty();
    }
}

void ZuAirStubState::Transition() { pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false); }

void ZuDeathStubState::Transition() { pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false); }
