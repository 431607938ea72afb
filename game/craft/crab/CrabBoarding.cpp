// Control between the hero and the crab: boarding and leaving, what the
// crab tells the rider and the camera each frame, the cockpit hatch, and
// the hand-over of a ride from one crab to another.
#include <algorithm>
#include <cfloat>
#include <cstring>

#include "engine/collision/QEDynamicBones.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCameraMessages.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/ParkingBay.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/hud/Hud.h"
#include "game/hud/HudMeters.h"

namespace {

enum {
    MSG_HERO_LEAVE_A = 70,
    MSG_HERO_BOARD = 71,
    MSG_HERO_LEAVE_B = 72,
    MSG_HERO_CONTROLS_ON = 257,
    MSG_HERO_MOVEMENT_ON = 259,
};
const f32 kBoardFieldOfView = 1.5707964f; // 90 degrees
const f32 kLeaveFieldOfView = 1.0471976f; // 60 degrees
const f32 kExitSpeed = 500.0f;
const f32 kFastSpeed = 1600.0f;
const f32 kSlowSpeed = 350.0f;
const f32 kHatchOpenDepth = 100.0f;

// EnterVehicle sends these one by one in array order, after the hero's board message and the field
// of view. An instant boarding sends none of them.
const int kBoardCameraMessages[] = {MSG_GC2_DELTA_TIME_ADJUST_ALL, MSG_GC2_FORCE_BEHIND, MSG_GC2_LAND_VEHICLE_ON,
                                    MSG_GC2_PLAYER_ADJUST_ON,      MSG_GC2_DISTANCE_SET_JEEP,
                                    MSG_GC2_RADAR_FIELD_OF_VIEW,   MSG_CAMERA_JUMP_OFFSET_RESUME};
const int kLeaveCameraMessages[] = {MSG_GC2_LAND_VEHICLE_OFF,       MSG_GC2_DISTANCE_SET_DEFAULT,
                                    MSG_GC2_DEFAULT_FIELD_OF_VIEW,  MSG_GC2_DELTA_TIME_ADJUST_OFF,
                                    MSG_GC2_FORCE_BEHIND,           MSG_GC2_DISTANCE_SET_DEFAULT};

const char* const kCrabMusic1 = "music_overworld1_crab";
const char* const kCrabMusic2 = "music_overworld2_crab";

// Does nothing when no camera exists, so callers may send during set-up or teardown without a test
// of their own.
void SendCamera(int id) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->SimpleMessage(id);
    }
}

void SendFieldOfView(f32 angle) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        PXDataMessage<float, MSG_GC2_SET_FIELD_OF_VIEW> fov;
        fov.Init(angle);
        camera->Message(&fov);
    }
}

void SendHero(int id) {
    if (QEProp* hero = gb.GetZu()) {
        hero->SimpleMessage(id);
    }
}


// The crab music of the levels that have one: 1 in "o1", 2 in "o2", else 0.
int CrabLevel() {
    LevelInfo* level = Level::GetCurrentLevel();
    if (!level || !level->name) {
        return 0;
    }
    // The whole name must match: "o1" gives 1, while "o10" gives 0 and leaves the music alone.
    return strcmp(level->name, "o1") == 0 ? 1 : (strcmp(level->name, "o2") == 0 ? 2 : 0);
}

} // namespace

// The hero's targeting is the hero's own only when the hero is one.
Zu* Crab_TargetingHero() {
    // The static_cast holds only because the interface reports type 0 and its prop is the very one
    // GetZu returns. Callers must handle null, which means there is no targeting to adjust.
    return gb.pHeroInterface && gb.pHeroInterface->GetHeroType() == 0 && gb.pHeroInterface->GetProp() == gb.GetZu()
               ? static_cast<Zu*>(gb.GetZu())
               : nullptr;
}

// The rider's own pad: the first player's hero input, else the main one.
PXInput* CrabMersible::GetInput() const {
    return gb.inputs.pHeroInputs[0] ? gb.inputs.pHeroInputs[0] : gb.inputs.pGlobalInput;
}

// Runs boarding or leaving for one frame. An inactive crab acts on bBoardRequest; an active one
// looks for the action button and leaves only from the ground state, with controls on, wheels-down
// contact and little speed.
void CrabMersible::UpdateEnterExitVehicle() {
    if (!IsActive()) {
        if (bBoardRequest) {
            EnterVehicle(false);
        }
    } else {
        PXInput* input = GetInput();
        // Dot without an argument gives the squared length, so it is compared with 500 squared,
        // 250000. A crab moving at 499 can be left, one at 500 cannot.
        if (bExitAllowed && GetState() == STATE_ON_GROUND && bControlsOn && input &&
            input->WasPressed(CONTROL_ACTION) && body.IsGrounded() && body.velocity.Dot() < kExitSpeed * kExitSpeed) {
            // With a current bay the bay takes over: it is switched on and moves the hero, and
            // ExitVehicle is not called here. Only without a bay does the crab end the ride
            // itself.
            if (ParkingBay* bay = ParkingBayDescriptor::GetCurrent()) {
                bay->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
                bay->TeleportHero();
            } else {
                ExitVehicle(false);
            }
        }
    }
    // Cleared whether or not it was used, so a request lasts for one update. One that arrives
    // while the crab is ridden cannot trigger a boarding after the hero gets out.
    bBoardRequest = false;
}

// Offers the crab to the hero and takes it over only once the hero accepts. bInstant leaves out
// the hero's board message, the camera changes, the sound and the bay message; SwapCrabs uses it
// to continue a ride without replaying the boarding.
void CrabMersible::EnterVehicle(bool bInstant) {
    QEProp* hero = gb.GetZu();
    if (!hero) {
        return;
    }
    CrabMersibleDescriptor* d = GetDesc();
    OnVehicleMsg board;
    board.pAnimation = d->pRiderAnimation;
    board.pRiderScript = d->riderAnimScript.pTemplate ? &d->riderAnimScript : nullptr;
    board.pVehicle = this;
    board.kind = VEHICLE_KIND;
    hero->Message(&board);
    // The hero answers by setting bAccepted during the call above. Up to here the crab and the
    // globals are unchanged, so a refusal needs no undoing.
    if (!board.bAccepted) {
        return;
    }
    CrabMersibleDescriptor::pCurrentActive = this;
    if (Zu* zu = Crab_TargetingHero()) {
        // The hero's own limit is kept here and put back by ExitVehicle. The two calls must pair
        // up: entering twice in a row would save FLT_MAX as the hero's limit.
        savedTargetHeightDiff = zu->GetMaxTargetHeightDifference();
        zu->SetMaxTargetHeightDifference(FLT_MAX);
    }
    // Takes slot 0 when it is empty, otherwise slot 1. ExitVehicle finds the slot again by
    // searching for this crab, so the index is not stored.
    gb.pPlayerVehicles[gb.pPlayerVehicles[0] ? 1 : 0] = this;
    // A crab left in Exiting by an exit without a bay could neither move
    // nor be left again: it starts on the ground (Exiting's exit does not
    // run, the crab not being ridden yet).
    if (GetState() == STATE_EXITING) {
        stateMachine.SetState(this, STATE_ON_GROUND);
    }
    // The camera gets the crab's position before the messages below, so that forcing it behind
    // works from the crab and not from where the hero stood.
    UpdateCameraInfo();
    if (!bInstant) {
        SendHero(MSG_HERO_BOARD);
        SendFieldOfView(kBoardFieldOfView);
        for (int id : kBoardCameraMessages) {
            SendCamera(id);
        }
        PXSound_Play(SOUND_BOARD);
        if (ParkingBay* bay = ParkingBayDescriptor::GetCurrent()) {
            bay->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
    }
    PropFlagsSet(&flags, PROPFLAG_UPDATING);
    if (pHealthMeter) {
        Hud_AddItem(pHealthMeter, HUD_LEFT);
    }
    // The other level's track is stopped before this level's starts. This also runs for an instant
    // boarding, so a swapped-in crab asks for the music under its own pointer.
    if (gb.pMusicBox) {
        const int level = CrabLevel();
        if (level == 1) {
            gb.pMusicBox->StopMusic(kCrabMusic2, this);
            gb.pMusicBox->PlayMusic(kCrabMusic1, this);
        } else if (level == 2) {
            gb.pMusicBox->StopMusic(kCrabMusic1, this);
            gb.pMusicBox->PlayMusic(kCrabMusic2, this);
        }
    }
}

// Undoes EnterVehicle and resets the crab for its next rider. bInstant skips the sounds, the bay,
// the camera and the two leave messages, but the hero is still enabled and told he is off the
// vehicle, and the crab's ride data is still cleared.
void CrabMersible::ExitVehicle(bool bInstant) {
    if (Zu* zu = Crab_TargetingHero()) {
        zu->SetMaxTargetHeightDifference(savedTargetHeightDiff);
    }
    CrabMersibleDescriptor::pCurrentActive = nullptr;
    if (!bInstant) {
        if (gb.pMusicBox) {
            const int level = CrabLevel();
            if (level != 0) {
                gb.pMusicBox->StopMusic(level == 1 ? kCrabMusic1 : kCrabMusic2, this);
                gb.pMusicBox->PlayMusic(1);
            }
        }
        // The bay moves the hero before the messages below enable and draw him, so he appears at
        // the bay and not at his old place.
        if (ParkingBay* bay = ParkingBayDescriptor::GetCurrent()) {
            bay->TeleportHero();
        }
        if (PXInput* input = GetInput()) {
            input->RumbleStop();
        }
        PXSound_Play(SOUND_LEAVE);
    }
    SendHero(PROPFLAG_MSG_ENABLE);
    SendHero(PROPFLAG_MSG_DRAW_ON);
    // Only a slot that holds this crab: a crab in neither slot leaves the
    // other player's alone.
    for (QEProp*& slot : gb.pPlayerVehicles) {
        // The loop variable is a reference, so the assignment clears the global slot itself and
        // not a copy.
        if (slot == this) {
            slot = nullptr;
            break;
        }
    }
    SendHero(MSG_HERO_MOVEMENT_ON);
    SendHero(MSG_HERO_CONTROLS_ON);
    if (!bInstant) {
        SendHero(MSG_HERO_LEAVE_A);
        SendHero(MSG_HERO_LEAVE_B);
        SendFieldOfView(kLeaveFieldOfView);
        for (int id : kLeaveCameraMessages) {
            SendCamera(id);
        }
    }
    SendHero(MSG_OFF_VEHICLE);
    PropFlagsClear(&flags, PROPFLAG_UPDATING);
    if (pHealthMeter) {
        Hud_RemoveItem(pHealthMeter);
        // The meter goes back to full together with health below; resetting one without the other
        // would show a wrong value at the next boarding.
        pHealthMeter->ResetMeter(1.0f);
    }
    health = MAX_HEALTH;
    // Setting the count to zero is enough to drop the damage points, since UpdateDamageEffects
    // reads only the first damagePointCount entries.
    damagePointCount = 0;
    RainbowEffect_ServiceStop(pHurtFlash);
    invulnerabilityTime = 0.0f;
    if (pModel) {
        gDynamicBones.ResetModel(pModel);
    }
    bodyTilt.SetIdentity();
    turnAngle = 0.0f;
    tiltVector = QEVector(0.0f, 0.0f, 0.0f);
    if (gb.pMusicBox) {
        gb.pMusicBox->StopMusic(kCrabMusic2, this);
    }
    for (TargetMarker& marker : targetMarkers) {
        marker.bActive = false;
    }
    PXSound_Stop(&dryScrapeSound);
}

// Tells the rider each frame where to sit, which way the crab steers and how fast it goes. The
// seat is the model's seat point, or the crab's own matrix when the model has none.
void CrabMersible::UpdateZuAnim() {
    QEProp* hero = gb.GetZu();
    if (!hero || !pLocalToWorld) {
        return;
    }
    Matrix seat = *pLocalToWorld;
    if (pModel && riderSeatPoint >= 0 && pModel->GetRefPointWorldMatrix(riderSeatPoint, &seat)) {
        seat.SetTranslation(pModel->GetRefPointWorldPosition(riderSeatPoint));
    }
    UpdatedVehicleDataMsg data;
    data.pSeat = &seat;
    data.steering = turnAngle < 0.0f ? UpdatedVehicleDataMsg::STEER_LEFT
                                     : (turnAngle > 0.0f ? UpdatedVehicleDataMsg::STEER_RIGHT
                                                         : UpdatedVehicleDataMsg::STEER_NONE);
    const QEVector3 n = body.IsGrounded() ? body.GetFloor().normal : body.up;
    // Removes the part of the velocity along the normal, so falling or bouncing does not count as
    // driving. On a flat floor (300, -900, 400) becomes (300, 0, 400), a speed of 500, which is
    // SPEED_SLOW.
    const QEVector3 lateral = body.velocity - n * body.velocity.Dot(n);
    const f32 speed = lateral.Magnitude();
    u8 level = speed > kFastSpeed ? UpdatedVehicleDataMsg::SPEED_FAST
                                  : (speed > kSlowSpeed ? UpdatedVehicleDataMsg::SPEED_SLOW
                                                        : UpdatedVehicleDataMsg::SPEED_STILL);
    // A crab turning on the spot still moves its rider.
    if (data.steering != UpdatedVehicleDataMsg::STEER_NONE && level == UpdatedVehicleDataMsg::SPEED_STILL) {
        level = UpdatedVehicleDataMsg::SPEED_SLOW;
    }
    data.speed = level;
    data.direction = UpdatedVehicleDataMsg::DIR_FORWARD;
    // pSeat points at the local matrix above, so the hero must use or copy it during this call and
    // not keep the pointer.
    hero->Message(&data);
}

void CrabMersible::UpdateCameraInfo() {
    GameCameraBase* camera = gb.GetCamera();
    if (!camera || !pLocalToWorld) {
        return;
    }
    LandVehicleCameraUpdateDataMessage route;
    route.Init(nullptr, false);
    camera->Message(&route);
    HeroDataMessage hero;
    hero.Init(*pLocalToWorld);
    hero.pCollisionInfo = &collisionInfo;
    // The camera is asked for its own state first, so a snap is sent only when the crab and the
    // camera disagree. At exactly kDeepWater neither test passes and the camera stays as it is.
    if (waterDepth > kDeepWater && !camera->IsUnderwater()) {
        camera->SimpleMessage(MSG_GC2_SNAP_UNDER_WATER);
    }
    if (waterDepth < kDeepWater && camera->IsUnderwater()) {
        camera->SimpleMessage(MSG_GC2_SNAP_ABOVE_WATER);
    }
    camera->Message(&hero);
}

// Sets the state and starts its clip. The clip table is indexed by the state, so its order must
// follow the state values. The state changes even when there are no layers or the clip is missing.
void CrabMersible::SetHatchState(int state) {
    static const int kHatchAnims[4] = {ANIM_HATCH_DOWN_IDLE, ANIM_HATCH_UP, ANIM_HATCH_UP_IDLE, ANIM_HATCH_DOWN};
    if (state < HATCH_DOWN || state > HATCH_CLOSING) {
        return;
    }
    hatchState = state;
    if (bLayers && anims[kHatchAnims[state]]) {
        hatchLayer.SetAnim(anims[kHatchAnims[state]], 1.0f, 0.0f, QEAnimScript::RESTART);
    }
}

void CrabMersible::UpdateHatch(f32 dt) {
    if (GetState() == STATE_RESPAWNING || GetState() == STATE_EXITING) {
        return;
    }
    const f32 upY = pLocalToWorld->YAxis3()->y;
    // upY is the height of the crab's up axis: 1 when upright, 0 on its side. The hatch is raised
    // when the crab tips beyond about 73 degrees, in deep water at any angle, and in shallower
    // water already beyond about 32 degrees.
    bool bOpen = upY < 0.3f || waterDepth > kHatchOpenDepth || (waterDepth > kShallowWater && upY < 0.85f);
    if (bOpen) {
        // Keeps the hatch up for a second after the last reason ends, so that rocking around a
        // threshold does not make it flap. With a dt of 0.4 the time runs 1.0, 0.6, 0.2, 0; the
        // update after that closes it.
        hatchHoldTime = 1.0f;
    } else if (hatchHoldTime != 0.0f) {
        bOpen = true;
        hatchHoldTime = std::max(0.0f, hatchHoldTime - dt);
    }
    // Only the two resting states start a movement, so a hatch on its way up or down finishes
    // before it turns round.
    if (bOpen && hatchState == HATCH_DOWN) {
        SetHatchState(HATCH_OPENING);
    } else if (!bOpen && hatchState == HATCH_UP) {
        SetHatchState(HATCH_CLOSING);
    }
    // Without layers or a clip the movement counts as ended at once, so the hatch passes from DOWN
    // through OPENING to UP in a single update instead of getting stuck.
    const bool bEnded = !bLayers || !hatchLayer.GetCurrentAnim() ||
                        (hatchLayer.current.flags & QEAnimScript_AnimInfo::FINISHED);
    if (bEnded && hatchState == HATCH_OPENING) {
        SetHatchState(HATCH_UP);
    } else if (bEnded && hatchState == HATCH_CLOSING) {
        SetHatchState(HATCH_DOWN);
    }
}

// Moves a ride to the first other crab found: copies the whole ride state across, then leaves one
// crab and boards the other instantly. Does nothing when this is the only crab.
void CrabMersible::SwapCrabs() {
    CrabMersible* other = nullptr;
    for (CrabMersibleDescriptor* d = CrabMersibleDescriptor::GetFirstLinkedDesc(); d && !other;
         d = d->GetNextLinkedDesc()) {
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            if (p != this) {
                other = static_cast<CrabMersible*>(p);
                break;
            }
        }
    }
    if (!other) {
        return;
    }
    // The ridden crab is the source, whichever of the two the call was made on. If this crab is in
    // neither slot, the ride is taken from the other one.
    const bool bHeld = gb.pPlayerVehicles[0] == this || gb.pPlayerVehicles[1] == this;
    CrabMersible* from = bHeld ? this : other;
    CrabMersible* to = bHeld ? other : this;
    to->stateMachine.Init(states, to, nullptr);
    // The states are written directly and not through SetState, so the new crab carries on in the
    // middle of the state instead of entering it afresh.
    to->stateMachine.current = from->stateMachine.current;
    to->stateMachine.previous = from->stateMachine.previous;
    to->bExitAllowed = from->bExitAllowed;
    to->bBoardRequest = from->bBoardRequest;
    from->body.CopyData(&to->body);
    to->waterDepth = from->waterDepth;
    to->impactTime = from->impactTime;
    to->uprightControl = from->uprightControl;
    to->driveSpeed = from->driveSpeed;
    to->bodyAngularSpeed = from->bodyAngularSpeed;
    to->bodyAngularAxis = from->bodyAngularAxis;
    to->landingBlendTime = from->landingBlendTime;
    to->medium = from->medium;
    to->tumbleAxis = from->tumbleAxis;
    to->tumbleSpeed = from->tumbleSpeed;
    to->health = from->health;
    to->invulnerabilityTime = from->invulnerabilityTime;
    to->shockWaveHandle = from->shockWaveHandle;
    to->respawnStep = from->respawnStep;
    memcpy(to->damagePoints, from->damagePoints, sizeof to->damagePoints);
    to->damagePointCount = from->damagePointCount;
    to->smokeTime = from->smokeTime;
    to->smokePuffTime = from->smokePuffTime;
    to->savedTargetHeightDiff = from->savedTargetHeightDiff;
    to->hatchHoldTime = from->hatchHoldTime;
    to->fanSpeed = from->fanSpeed;
    to->fanAngle = from->fanAngle;
    to->fanFrothTime = from->fanFrothTime;
    memcpy(to->legs, from->legs, sizeof to->legs);
    memcpy(to->targetMarkers, from->targetMarkers, sizeof to->targetMarkers);
    if (to->pLocalToWorld && from->pLocalToWorld) {
        *to->pLocalToWorld = *from->pLocalToWorld;
        // The matrix was overwritten in place, so the model has to be told that whatever it
        // derived from the old one is out of date.
        if (to->pModel) {
            to->pModel->SetLocalToWorldDirty();
        }
    }
    to->splashTime = from->splashTime;
    to->bNextHand = from->bNextHand;
    to->bMeleeRequest = from->bMeleeRequest;
    to->bMissileRequest = from->bMissileRequest;
    to->color = from->color;
    if (to->pModel && from->pModel) {
        to->pModel->SetColour(from->pModel->colour[0], from->pModel->colour[1], from->pModel->colour[2],
                              from->pModel->colour[3]);
    }
    // Sound handles stay with the old crab, whose ExitVehicle stops its dry scrape. Sharing them
    // would leave two crabs controlling one sound.
    to->dryScrapeSound = to->wetScrapeSound = PXSOUND_NO_SOUND;
    to->scrapeVolume = to->dryVolume = to->wetVolume = 0.0f;
    if (to->pHealthMeter) {
        to->pHealthMeter->ResetMeter((f32)to->health / (f32)MAX_HEALTH);
    }
    to->pincerState = from->pincerState;
    to->SetHatchState(from->hatchState);
    if (to->bLayers && from->bLayers) {
        // SetHatchState has just restarted the clip, so the position is copied after it; the other
        // way round the hatch would jump back to the clip's start.
        to->hatchLayer.current.position = from->hatchLayer.current.position;
    }
    if (to->animScript && from->animScript && from->animScript->GetCurrentAnim()) {
        for (int i = 0; i < ANIM_COUNT; i++) {
            // The clips are looked up by index because each crab has its own pointers: the index
            // whose clip the old crab is playing selects the new crab's clip, which then continues
            // from the same position.
            if (from->anims[i] && from->anims[i] == from->animScript->GetCurrentAnim() && to->anims[i]) {
                to->animScript->SetAnim(to->anims[i], from->animScript->speed, 0.0f, QEAnimScript::RESTART);
                to->animScript->current.position = from->animScript->current.position;
                break;
            }
        }
    }
    QELevelChunk* working = gQE.GetWorkingChunk();
    gQE.SetWorkingChunk(from->pChunk);
    // Must follow the copying, because ExitVehicle resets health, tilt and markers. It must also
    // come before EnterVehicle: it frees the vehicle slot and restores the hero's height limit,
    // which the new crab then saves. The other way round FLT_MAX would be saved and pCurrentActive
    // would end up null.
    from->ExitVehicle(true);
    from->Disable();
    gQE.SetWorkingChunk(to->pChunk);
    to->Enable();
    to->EnterVehicle(true);
    // Each crab was switched under its own chunk; the caller's working chunk is put back last.
    gQE.SetWorkingChunk(working);
}
