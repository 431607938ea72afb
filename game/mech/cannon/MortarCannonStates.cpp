// The cannon's states: idle, the hero being put on it, manned (mounting,
// the frame and leaving) and the hero's death at it; and the first-person
// view through its sight.
#include "game/mech/cannon/MortarCannon.h"

#include <initializer_list>

#include "engine/core/math/QETrig.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/SplitScreen.h"
#include "game/hud/Hud.h"
#include "game/hud/MechHud.h"
#include "game/props/mission/TriggerProp.h"

namespace {

// The point given to the attack manager lies 40 units above the cannon's origin.
const QEVector3 kAttackOffset = {0.0f, 40.0f, 0.0f, 0.0f};
const float kAttackRadius = 80.0f;

} // namespace

// ------------------------------------------------------------------ helpers

void MortarCannon::SendToHero(int id) {
    if (gb.pHeroInterface) {
        gb.pHeroInterface->SimpleMessage(id);
    }
}

// In split screen this reaches each active camera, otherwise the game's one. The collision items
// are added through the cannon's own camera but removed through here.
void MortarCannon::MessageCameras(QEMessage* message) {
    if (gSplitScreen.IsActive()) {
        gSplitScreen.MessageActiveCameras(message);
    } else if (GameCameraBase* camera = gb.GetCamera()) {
        camera->Message(message);
    }
}

void MortarCannon::SendOnce(const EventMessage& event, bool bOnce, bool* bSent) {
    // Without bOnce the event goes out each time; the flag is set all the same. Caller and flag
    // belong together: one flag for "onStart", another for "onEnd".
    if (bOnce && *bSent) {
        return;
    }
    event.Send(this);
    *bSent = true;
}

void MortarCannon::PlayOwnAnim(QEAnim* anim, float blend) {
    if (animScript && anim) {
        animScript->SetAnim(anim, 1.0f, blend, 0);
    }
}

// Called by the lasers when the beams start and stop. The guns snap into "Fire" (blend 0.05) and
// ease back to the manned pose more slowly (0.15).
void MortarCannon::SetFireAnims(bool bFiring) {
    MortarCannonDescriptor* d = GetDescriptor();
    for (FirePoint& f : firePoints) {
        if (bFiring) {
            f.Play(d->pFireAnim, 0.05f);
        } else {
            f.Play(d->pFirstPersonAnim, 0.15f);
        }
    }
}

// The view as placed: the angles are the placement's, not the guns' present turn. A model without
// the camera point gives the cannon's own position.
void MortarCannon::GetCameraInfoLTW(Matrix* out) {
    out->SetIdentity();
    out->SetRotationPYR(QEVector(placementPitch, placementYaw, 0.0f));
    QEVector3 eye = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    if (pModel && cameraRefPoint >= 0) {
        eye = pModel->GetRefPointWorldPosition(cameraRefPoint);
    }
    out->SetTranslation(eye);
}

// ------------------------------------------------------------------ first person

void MortarCannon::EnterFirstPersonCamera() {
    // Pairs each entry with one exit, so the camera is not given the sphere twice.
    if (bInFirstPerson) {
        return;
    }
    if (gTriggerPropServices.ExclamationStop && gb.pHeroInterface && gb.pHeroInterface->GetPosPtr()) {
        gTriggerPropServices.ExclamationStop(gb.pHeroInterface->GetPosPtr(), false);
    }
    bInFirstPerson = true;
    PXCamera* camera = GetCamera();
    if (!camera) {
        return;
    }
    MortarCannonDescriptor* d = GetDescriptor();
    FirstPersonEnterMessage enter;
    enter.Init(placementYaw, placementPitch, 0.0f);
    // The ranges lie about the placement angles: placed at yaw 1.0 with a clamp of 0.5, the view
    // turns between 0.5 and 1.5 radians.
    enter.yawRange = yawClamp;
    enter.pitchRange = pitchClamp;
    enter.fieldOfView = d->cameraFOV;
    enter.zoomLevel = savedZoomLevel;
    enter.turnSpeed *= 0.5f;
    enter.bSmoothInput = 1;
    enter.bUseSettings = 0;
    enter.zoomLimit = d->maxCameraZoom;
    enter.zoomSpeed = d->cameraZoomSpeed;
    enter.bPushEyeOut = 0;
    camera->Message(&enter);
    camera->SimpleMessage(MSG_GC2_CONTROL_AXIS_Y_ON);
    camera->SimpleMessage(MSG_GC2_FIRST_PERSON_ZOOM_ON);
    Matrix eye;
    GetCameraInfoLTW(&eye);
    HeroDataMessage data;
    data.Init(eye);
    // For the camera the cannon now stands in for the hero, with the sphere as its collision.
    data.pCollisionInfo = &sphereInfo;
    data.pHeroProp = this;
    camera->Message(&data);
    AddCameraCollisionItemMessage add;
    // The camera gets the address of sphereInfo; ExitFirstPersonCamera must take out the same one.
    add.Init(&sphereInfo, false);
    camera->Message(&add);
}

void MortarCannon::ExitFirstPersonCamera() {
    if (!bInFirstPerson) {
        return;
    }
    bInFirstPerson = false;
    if (PXCamera* camera = GetCamera()) {
        camera->SimpleMessage(MSG_GC2_FIRST_PERSON_EXIT);
        camera->SimpleMessage(MSG_GC2_FIRST_PERSON_ZOOM_OFF);
        camera->SimpleMessage(MSG_GC2_SMOOTH_BEHIND_HERO_OFF);
    }
    // Outside the camera test above, so the sphere is withdrawn from the active cameras even when
    // GetCamera finds none.
    RemoveCameraCollisionItemMessage remove;
    remove.Init(&sphereInfo);
    MessageCameras(&remove);
}

void MortarCannon::TurnGuns() {
    PXCamera* camera = GetCamera();
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    if (!camera || !animation || rotateGunsNode < 0) {
        return;
    }
    // The smallest angle copes with the wrap at half a turn: placement 3.0 and camera -3.0 are
    // about 0.28 radians apart, not 6.
    const float pitch = PXMath_GetSmallestAngle(placementPitch, camera->GetPitch());
    const float yaw = PXMath_GetSmallestAngle(placementYaw, camera->GetYaw());
    Matrix turned;
    turned.SetIdentity();
    // Pitch goes in first and yaw is built on the result. Rotations do not commute, so swapping
    // them would tilt the guns differently. The result stays in a member because
    // UpdateZapParticles reads it too.
    turned.RotatePitch(&turned, pitch);
    rotateGuns.SetIdentity();
    rotateGuns.RotateYaw(&turned, yaw);
    animation->SetNodeMatrix(rotateGunsNode, &rotateGuns, false);
}

// ------------------------------------------------------------------ mounting and leaving

void MortarCannon::Enter() {
    if (bObjectiveSucceeded) {
        return;
    }
    MortarCannonDescriptor* d = GetDescriptor();
    PXSound_Stop(&exitVoice);
    if (d->enterSound != 0 && !PXSound_IsVoicePlaying(enterVoice) && pLocalToWorld) {
        enterVoice = PXSound_Play3d(d->enterSound, GetPosPtr());
    }
    if (gb.pAttackManager) {
        gb.pAttackManager->AddAttackObject(this, ATTACK_PRIORITY_DEFAULT, ATTACK_AREA_POINT, nullptr, 0);
    }
    bManned = true;
    lastKnockTime = 0.0f;
    // The cannon's own collision gives way to the sphere, which AttachedToCannonEnter turns on;
    // Exit swaps them back.
    collisionInfo.enabled = 0;
    lasers.UpdateStartPos();
    lasers.UpdateEndPos();
    // The base is hidden while manned and shown again by Exit; -1 means the model has none.
    if (pModel && d->baseSubObject >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, d->baseSubObject, false, 0xFF);
    }
    if (PXCamera* camera = GetCamera()) {
        AddCameraCollisionItemMessage add;
        add.Init(&collisionInfo, false);
        camera->Message(&add);
    }
    SendToHero(MSG_DISABLE);
}

void MortarCannon::Exit() {
    RemoveCameraCollisionItemMessage remove;
    remove.Init(&collisionInfo);
    MessageCameras(&remove);
    if (gb.pAttackManager) {
        gb.pAttackManager->RemoveAttackObject(this);
    }
    MortarCannonDescriptor* d = GetDescriptor();
    if (pModel && d->baseSubObject >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, d->baseSubObject, true, 0xFF);
    }
    // In STATE_NONE just the steps above are undone: no "onEnd", no exit sound and no messages to
    // the hero.
    if (GetState() == STATE_NONE) {
        return;
    }
    collisionInfo.enabled = 1;
    // Undoes the fivefold growth of AttachedToCannonEnter from a saved copy; dividing would let
    // rounding build up over many mountings.
    if (bBoundsSaved && pBoundingVolume) {
        *pBoundingVolume = savedBounds;
    }
    SetSphere(false);
    SendOnce(onEnd, bTriggerOnEndOnce, &bOnEndSent);
    ExitFirstPersonCamera();
    savedZoomLevel = 0.0f;
    bManned = false;
    // The casts give the braced list one element type, which the loop needs. Either item may be
    // null.
    for (UIObject* item : {(UIObject*)pMeter, (UIObject*)pScope}) {
        if (item) {
            Hud_RemoveItem(item);
        }
    }
    if (pScope) {
        pScope->SendScriptMessage(UIMSG_HIDE);
    }
    // Turns the guns back to their placed direction; the zaps, which read the same matrix, follow.
    rotateGuns.SetIdentity();
    if (Animation* animation = pModel ? pModel->GetAnimation() : nullptr; animation && rotateGunsNode >= 0) {
        animation->SetNodeMatrix(rotateGunsNode, &rotateGuns, false);
    }
    for (FirePoint& f : firePoints) {
        f.Play(d->pIdleAnim, 0.0f);
    }
    UpdateAnimation();
    // Clearing the charge also silences the fire and pulse sounds, which Update goes on driving
    // from it after the hero has left.
    lasers.StopLasers();
    lasers.chargeTimer = 0.0f;
    lasers.powerState = 0;
    PXSound_Stop(&enterVoice);
    if (d->exitSound != 0 && pLocalToWorld) {
        exitVoice = PXSound_Play3d(d->exitSound, GetPosPtr());
    }
    ActivateAmbientSound(false);
    SendToHero(MSG_ENABLE);
    SendToHero(MSG_HERO_CONTROLS_ON);
}

// ------------------------------------------------------------------ states

void MortarCannon::NoneEnter() { PlayOwnAnim(GetDescriptor()->pIdleAnim, 0.0f); }

void MortarCannon::NoneUpdate() {
    if (bUseRequested) {
        // The same flag asks for mounting and for leaving. Left set, it would make the manned
        // update throw the hero off again at once.
        bUseRequested = false;
        stateMachine.SetState(this, STATE_BEING_PICKED_UP, true);
    }
}

void MortarCannon::BeingPickedUpEnter() {
    bControlTextShown = false;
    SendToHero(MSG_HERO_CONTROLS_OFF);
    SendToHero(MSG_SET_INVINCIBLE);
}

void MortarCannon::BeingPickedUpUpdate() {
    SendToHero(MSG_SET_INVINCIBLE);
    if (!bControlTextShown && bDisplayControlsOnEnter && gHudServices.ControlTextBoxShow) {
        gHudServices.ControlTextBoxShow(&GetDescriptor()->controlText, this);
    }
    // Set even when no text was shown, so the choice is made once per mounting.
    bControlTextShown = true;
    // Without a script there is no animation to wait for.
    const bool bFinished =
        !animScript || !animScript->GetCurrentAnim() || (animScript->current.flags & QEAnimScript_AnimInfo::FINISHED);
    // This state starts no clip of its own; it waits for the one already on the script. The
    // controls come back before Enter disables the hero, so the controls-off message is answered
    // first.
    if (bFinished) {
        SendToHero(MSG_HERO_CONTROLS_ON);
        stateMachine.SetState(this, STATE_ATTACHED, true);
    }
}

void MortarCannon::AttachedToCannonEnter() {
    Enter();
    stickValue = 0.0f;
    if (pBoundingVolume) {
        // Minimum and size grow together, so a box centred on the origin stays centred: min -50
        // and size 100 become -250 and 500. Without the restore in Exit a second mounting would
        // make it 25 times as large.
        pBoundingVolume->min *= kInsideScale;
        pBoundingVolume->size *= kInsideScale;
    }
    SendOnce(onStart, bTriggerOnStartOnce, &bOnStartSent);
    if (pScope) {
        pScope->SendScriptMessage(UIMSG_SHOW);
    }
    if (pLocalToWorld) {
        PXSound_Play3d(ENTER_GLOBAL_SOUND, GetPosPtr());
    }
    SendToHero(MSG_SET_INVINCIBLE);
    lasers.UpdateStartPos();
    lasers.UpdateEndPos();
    EnterFirstPersonCamera();
    SetSphere(true);
    if (pMeter) {
        Hud_AddItem(pMeter, HUD_LEFT);
    }
    if (pScope) {
        Hud_AddItem(pScope, HUD_CENTRE);
    }
    // Runs the first manned frame at once, so the beams are aimed again after the camera has been
    // given its first-person view.
    AttachedToCannonUpdate();
}

void MortarCannon::AttachedToCannonUpdate() {
    if (PXCamera* camera = GetCamera()) {
        camera->SimpleMessage(MSG_GC2_CONTROL_AXIS_Y_ON);
    }
    if (gb.pAttackManager && pLocalToWorld) {
        const QEVector3 zero = QEVector(0.0f, 0.0f, 0.0f);
        gb.pAttackManager->UpdateAttackInfo(this, GetPos() + kAttackOffset, kAttackRadius, false, zero, nullptr,
                                            false, false, false, true, true);
    }
    // The charge falls before a press is added below, so a new tap counts for its full 0.25 in its
    // own frame.
    lasers.UpdatePressedTimer();
    SendToHero(MSG_SET_INVINCIBLE);
    if (bUseRequested) {
        bUseRequested = false;
        stateMachine.SetState(this, STATE_NONE, true);
        // Without this return a cannon being left would have its lasers, sounds and HUD updated
        // once more.
        return;
    }
    // One press adds charge once; a held button is dealt with in the lasers' own update.
    if (pInput && pInput->WasPressed(ZU_THROW)) {
        lasers.FirePressed();
    }
    UpdateSounds();
    lasers.Update();
    UpdateAnimation();
    if (pMeter) {
        pMeter->Update();
    }
    if (pScope) {
        pScope->Update();
    }
}

void MortarCannon::AttachedToCannonExit() { Exit(); }

void MortarCannon::DeathEnter() {
    ActivateAmbientSound(false);
    // The manned state's own exit has run just before and left the cannon;
    // a second leave would send "OnEnd", the exit sound and the hero's
    // "Enable" twice.
    if (bManned) {
        Exit();
    }
    // Comes after any Exit, so the hero has been enabled again before being told to die.
    SendToHero(MSG_DIE);
    // A mask that is already busy is left alone, so a running fade does not start over.
    if (gb.pScreenMask && gb.pScreenMask->GetState() == ScreenMask::NONE) {
        gb.pScreenMask->SetState(ScreenMask::CLOSING, false);
    }
}

void MortarCannon::DeathUpdate() {
    // The closed screen hides the reset. With no mask there is nothing to wait for, and the state
    // ends at its first update.
    if (!gb.pScreenMask || gb.pScreenMask->GetState() == ScreenMask::HELD) {
        stateMachine.SetState(this, STATE_NONE, true);
    }
}

void MortarCannon::DeathExit() {
    // Health and meter are refilled on the way out, so the next hero finds the cannon whole. The
    // meter takes a fraction: 1.0 is full.
    SetHealth(GetDescriptor()->maxHealth);
    if (pMeter) {
        pMeter->ResetMeter(1.0f);
    }
}
