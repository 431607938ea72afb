/*
 * Hides the hero, holds him still and hands the view to the camera, then puts all of that back on
 * leaving. Enter picks a clip for the medium, sends the camera one filled-in message and switches
 * the sight on. Update stores the verdict of CheckExitConditions in bExit and Transition acts on
 * it, so a release takes effect through that flag and not directly. Exit undoes Enter's changes to
 * the model, glow, particles, camera and HUD.
 */
#include "game/hero/states/ZuFirstPersonState.h"

#include "framework/input/PXInput.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

namespace {

enum { ANIM_RELAX_IDLE = 1, ANIM_FALL = 16, ANIM_SURFACE_SWIM_IDLE = 22, ANIM_SWIM_IDLE = 24 };
const float kEyeHeight = 80.0f;
const float kTurnAtOnce = 900.0f;
// Passed as the rate for a zero desired velocity, far above any walking acceleration, so leftover
// speed dies at once.
const float kStandStill = 540000.0f;
// Standing on one of these the eye is not pushed out of collision (the
// airlock elevator's descriptor sets the second bit).
const u32 kNoEyeCollisionPlatform = PROP_Vehicle | 0x20000000u;
// Serves twice in Enter: as the floor material to compare with and as the collision flag handed to
// the camera.
const u32 kEyeIgnoreFloor = 0x1000;
const int kZoomLevels = 3;

// The HUD hook may be unset, in which case the call does nothing.
void EnableSight(bool bOn) {
    if (gHudServices.BoomerangHudEnableSight) {
        gHudServices.BoomerangHudEnableSight(bOn);
    }
}

void EnableInfrared(bool bOn) {
    if (gHudServices.BoomerangHudEnableInfrarangDisplay) {
        gHudServices.BoomerangHudEnableInfrarangDisplay(bOn);
    }
}

} // namespace

void ZuFirstPersonState::Init(Zu* zu) {
    ZuState::Init(zu);
    bExit = 0;
}

void ZuFirstPersonState::Enter(QEMessage*) {
    Zu* zu = pZu;
    bExit = 0;
    zu->rangManager.DisableParticles();
    zu->SetGlowVisible(false);
    zu->gravity = 0.0f;
    switch (zu->GetMedium()) {
    case Zu::MEDIUM_LAND:
        zu->SetAnim(ANIM_RELAX_IDLE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        break;
    case Zu::MEDIUM_UNDER_WATER:
        zu->SetAnim(ANIM_SWIM_IDLE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        zu->abilities &= ~(u32)ZU_ABILITY_RANG_SELECT;
        break;
    case Zu::MEDIUM_WATER_SURFACE:
        zu->SetAnim(ANIM_SURFACE_SWIM_IDLE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        zu->abilities &= ~(u32)ZU_ABILITY_RANG_SELECT;
        break;
    default:
        zu->SetAnim(ANIM_FALL, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        break;
    }
    // Paired with Show in Exit; without that the model would stay invisible after the view closes.
    zu->Hide();
    PXCamera* camera = zu->GetCamera();
    FirstPersonEnterMessage enter;
    // Fills the message with its starting values, so it has to come before the overrides below;
    // zoomLimit in particular is scaled from what is set here.
    GameCamera2::FirstPersonInitEnterMessage(&enter, zu, camera, kEyeHeight);
    enter.bLookAtLockOnTarget = 1;
    QEProp* platform = zu->pPlatform.Get();
    if (platform && platform->pDescriptor && (platform->pDescriptor->searchMask & kNoEyeCollisionPlatform)) {
        enter.bPushEyeOut = 0;
    }
    const bool ignoreFloor = zu->pCollisionObject && zu->pCollisionObject->GetFloorMaterialID() == kEyeIgnoreFloor;
    enter.collisionFlags = ignoreFloor ? (s32)kEyeIgnoreFloor : 0;
    // The held kind's zoom (its distance stone: one bit, both uses) limits
    // how far the view zooms; without it the view does not zoom.
    const BoomerangDescriptor* held = zu->rangManager.GetCurrentRangDescriptor();
    // No held kind, or one without the distance ability, gives level 0 and so a zoom limit of 0.
    int level = held && held->HasAbility(RANG_DISTANCE) ? held->GetLevel(RANG_DISTANCE) : 0;
    level = level < kZoomLevels ? level : kZoomLevels; // stones may add up past the top level
    // The limit grows in thirds: level 2 leaves 2/3 of it, while a summed level of 5 is cut to 3
    // and leaves all of it. The casts keep the division from truncating to 0.
    enter.zoomLimit *= (float)level / (float)kZoomLevels;
    if (camera) {
        camera->Message(&enter);
        camera->SimpleMessage(MSG_GC2_CONTROL_AXIS_Y_ON);
    }
    EnableSight(true);
}

void ZuFirstPersonState::Update() {
    Zu* zu = pZu;
    // Worked out first because the turn below depends on it: once the view is ending the hero no
    // longer follows the camera's yaw.
    bExit = CheckExitConditions();
    zu->SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kStandStill);
    PXCamera* camera = zu->GetCamera();
    if (!bExit && camera) {
        zu->bodyRotation.YawTowards(camera->GetYaw(), kTurnAtOnce);
    }
    const BoomerangDescriptor* held = zu->rangManager.GetCurrentRangDescriptor();
    // Asked again on each update, so changing the held boomerang during the view switches the
    // display to match.
    EnableInfrared(held && held->HasAbility(RANG_ULTRA));
}

// A missing input counts as a released control, so the view cannot get stuck open. The floor test
// applies to the land medium alone, since a swimming hero has no floor to lose.
bool ZuFirstPersonState::CheckExitConditions() {
    Zu* zu = pZu;
    PXInput* in = zu->GetInput();
    const bool released = !in || in->controls[ZU_FIRSTPERSON] < PXINPUT_PRESS_THRESHOLD;
    const bool lostFloor = zu->GetMedium() == Zu::MEDIUM_LAND && !zu->OnFloor();
    const bool masked = gb.pScreenMask && gb.pScreenMask->GetState() != ScreenMask::NONE;
    return released || lostFloor || masked;
}

void ZuFirstPersonState::Transition() {
    Zu* zu = pZu;
    QEMessage underWater;
    underWater.id = ZUSTATE_MSG_UNDER_WATER_IDLE;
    const int medium = zu->GetMedium();
    // The under-water request must come first: the second one asks for Idle on bExit alone and
    // would otherwise take a submerged hero there too.
    if (zu->TryChangeState(bExit && medium == Zu::MEDIUM_UNDER_WATER, Zu::STATE_UNDER_WATER, &underWater, false) ||
        zu->TryChangeState(bExit, Zu::STATE_IDLE, nullptr, false)) {
        return;
    }
    // A hero already at the surface or under water is left out, as he has no land to leave.
    if (medium != Zu::MEDIUM_WATER_SURFACE && medium != Zu::MEDIUM_UNDER_WATER && zu->LandToWaterTransition()) {
        return;
    }
    zu->LavaTransition();
}

void ZuFirstPersonState::Exit() {
    Zu* zu = pZu;
    zu->Show();
    zu->SetGlowVisible(true);
    // While the boomerangs are away their particles stay off, even though Enter was what disabled
    // them.
    if (!(zu->abilities & ZU_ABILITY_RANGS_AWAY)) {
        zu->rangManager.EnableParticles();
    }
    zu->firstPersonTimer.endTime = 0.0f;
    if (PXCamera* camera = zu->GetCamera()) {
        camera->SimpleMessage(MSG_GC2_FIRST_PERSON_EXIT);
        camera->SimpleMessage(MSG_GC2_FORCE_BEHIND);
    }
    // Both displays are switched off without asking whether they were on; Update may have turned
    // the infrared one on at any time during the view.
    EnableSight(false);
    EnableInfrared(false);
}
