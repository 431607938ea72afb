/*
 * Turns a prop about its vertical axis when MSG_BOOMERANG arrives, by way of a three-state
 * machine. Message picks the state, PropUpdate runs the sound fader and then the machine, and
 * RotatingUpdate moves yaw a step per frame until it is close to turnTarget. SetYaw is where yaw
 * reaches the matrix; the platform is told the same angles separately through SetPYR. Once locked,
 * the prop ignores further hits until Reset.
 */
#include "game/traversal/mechanisms/RotateProp.h"

#include <math.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/hits/Target.h"
#include "game/traversal/mechanisms/MechanismKeys.h"

namespace {

// Rows are indexed by the STATE_ values, so both must keep one order. The locked row has no
// callbacks: the matrix stays as the last turning step left it.
const PXStateMachine<RotateProp>::State kStates[RotateProp::STATE_COUNT] = {
    {&RotateProp::DefaultEnter, nullptr, nullptr},
    {&RotateProp::RotatingEnter, nullptr, &RotateProp::RotatingUpdate},
    {nullptr, nullptr, nullptr},
};

} // namespace

void RotatePropDescriptor::Init() {
    GamePropDescriptor::Init();
    platformDesc.maxTiltAngle = 0.0f;
    platformDesc.fullTiltDistance = 0.0f;
    platformDesc.levelDistance = 0.0f;
    platformDesc.tiltSpeed = 6.0f;
    platformDesc.flag = 0;
    platformDesc.collisionModelCount = 0;
    reactTypes = 0;
    sndRotate = SOUND_ROTATE;
    searchMask = PROP_Prop;
}

bool RotatePropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line) || PXSound_LoadLine(line, "sndRotate", &sndRotate)) {
        return true;
    }
    if (line->IsField("reactTypes")) {
        reactTypes = TargetDescriptor::LoadReactTypes(line, reactTypes, true);
        return true;
    }
    return false;
}

void RotatePropDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    float radius = 0.0f;
    if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
        // The radius is the distance from the model's origin to the box's min corner: a min of
        // (-30, 0, -40) gives a full tilt distance of 50 and a level distance of 5. Both are zero
        // without a model or box, or when the result isn't finite.
        radius = QEVector(box->min.x, box->min.y, box->min.z).Magnitude();
    }
    platformDesc.fullTiltDistance = isfinite(radius) ? radius : 0.0f;
    platformDesc.levelDistance = 0.1f * platformDesc.fullTiltDistance;
    platformDesc.collisionModelCount = (pxFlags & PXPROP_STORE_COLLISION_HANDLES) ? collisionHandleCount : 0;
}

void RotateProp::Init() {
    GameProp::Init();
    // targetYaw is an absolute angle, not an offset from the placed yaw, so without its key the
    // prop turns to yaw zero.
    yaw = targetYaw = pitch = startYaw = roll = 0.0f;
    scale = QEVector(1.0f, 1.0f, 1.0f);
    turnTarget = 0.0f;
    platform.Init(&GetDescriptor()->platformDesc, &collisionInfo);
    bTurning = 0;
    turningSound.Init(0.25f, 0.25f);
    machine.Init(kStates, this, nullptr);
}

bool RotateProp::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || Mechanism_LoadFinite(line, "targetYaw", &targetYaw);
}

void RotateProp::LoadDone() {
    GameProp::LoadDone();
    pitch = loadInfo.rot.x;
    startYaw = yaw = loadInfo.rot.y;
    roll = loadInfo.rot.z;
    scale = loadInfo.scale;
    platform.LoadDone(pLocalToWorld, collisionHandles, &scale);
    platform.SetPYR(QEVector(pitch, yaw, roll));
    machine.Init(kStates, this, nullptr);
}

void RotateProp::Deinit() {
    platform.Deinit();
    PXSound_Stop(&turningSound.player.handle);
    GameProp::Deinit();
}

void RotateProp::Reset() {
    GameProp::Reset();
    platform.Reset();
    bTurning = 0;
    machine.SetState(this, STATE_DEFAULT, true);
}

void RotateProp::SetYaw(float newYaw) {
    yaw = newYaw;
    if (!pLocalToWorld) {
        return;
    }
    // The position is saved here and put back last, so that the prop turns in place. The scale is
    // applied anew after each rotation.
    const QEVector3 at = *pLocalToWorld->Translation3();
    pLocalToWorld->SetRotationPYR(QEVector(pitch, yaw, roll));
    pLocalToWorld->Scale3x3(pLocalToWorld, scale);
    pLocalToWorld->SetTranslation(at);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

void RotateProp::Answer(QEMessage* message) {
    TargetRequestMsg* request = static_cast<TargetRequestMsg*>(message);
    if (!pLocalToWorld || (request->bWaterOnly && !PXWaterVolume::IsWithin(GetPos(), nullptr, nullptr))) {
        return;
    }
    TargetRequestMsg::TargetNode node = {GetPos(), GetPos(), this, {0, 0, 0, 0}};
    request->answers.Add(node);
}

void RotateProp::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    GameProp::Message(message);
    platform.Message(message);
    turningSound.player.Message(message);
    const u32 react = GetDescriptor()->reactTypes;
    const bool bLocked = machine.GetState() == STATE_LOCKED;
    switch (message->id) {
    case MSG_BOOMERANG:
        if (!bLocked) {
            machine.SetState(this, STATE_ROTATING, true); // a hit while turning restarts the turn
        }
        break;
    case MSG_TARGET_REQUEST_RANG:
        if ((react & TargetDescriptor::REACT_RANG) && !bLocked) {
            Answer(message);
        }
        break;
    case MSG_TARGET_REQUEST_BITE:
        if (react & TargetDescriptor::REACT_BITE) {
            Answer(message);
        }
        break;
    case MSG_RESET:
        Reset();
        break;
    default:
        break;
    }
}

void RotateProp::PropUpdate() {
    GameProp::PropUpdate();
    // The fader runs before the machine, so a turn that ends in this update reaches the sound in
    // the next one.
    turningSound.Update(GetDescriptor()->sndRotate, true, bTurning != 0, this, nullptr, 0, -1);
    machine.Update(this);
}

void RotateProp::DefaultEnter() { SetYaw(startYaw); }

void RotateProp::RotatingEnter() {
    turnTarget = targetYaw;
    bTurning = 1;
    // DefaultEnter sets the yaw through the matrix alone, so the platform gets the starting angles
    // here, before the first step.
    platform.SetPYR(QEVector(pitch, yaw, roll));
}

void RotateProp::RotatingUpdate() {
    platform.BeginUpdate();
    SetYaw(PXMath_SmoothToAngle(yaw, turnTarget, kTurnRate, gUpdateTimeDelta));
    // The test uses the new yaw and stops within 0.033 rad, about 1.9 degrees. Yaw isn't snapped
    // to the target: with a goal of 1.57 the prop may lock at 1.54.
    const bool bArrived = fabsf(PXMath_GetSmallestAngle(yaw, turnTarget)) < kLockAngle;
    platform.SetPYR(QEVector(pitch, yaw, roll));
    platform.EndUpdate();
    if (bArrived) {
        bTurning = 0;
        machine.SetState(this, STATE_LOCKED, true);
    }
}
