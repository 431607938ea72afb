/*
 * Lays a state machine for doors and travel over the base platform's movement along a path.
 * Messages choose a state, its enter function starts an animation, and the update functions wait
 * for a door to finish closing or pace the travel and shake the camera. The base reports the two
 * ends of the path through events, which open the door at that end. MOVING_DOWN is the trip from
 * start to end and MOVING_UP the trip back. The state table is indexed by the State enum, so the
 * two must keep the same order.
 */
#include "game/traversal/AirLockElevator.h"

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXDataMessage.h"
#include "framework/PropFlags.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const float kTwoPi = 6.28318530718f;
// These follow the order of the Anim enum, since LoadDone uses one index for both: index 3 is
// BACK_OPEN here and there.
const char* const kAnimNames[AirLockElevatorDescriptor::NUM_ANIMS] = {
    "Idle", "Up", "Down", "BackOpen", "BackOpened", "BackClose", "FrontOpen", "FrontOpened", "FrontClose"};

enum { MSG_SHAKE_REMOVE = 1171, MSG_SHAKE_TRIGGER = 1172 };

// Seconds until the next camera shake, drawn afresh for each one.
float ShakeInterval() { return QERand_Float(0.5f, 3.0f); }

} // namespace

// ------------------------------------------------------------------ descriptor

void AirLockElevatorDescriptor::Init() {
    MobilePlatformDescriptor::Init();
    // Adds to the mask the base has set, so it has to come after the base's Init.
    searchMask |= PROP_Prop | PROP_CutScene | kSearchBit29;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    noanim = false;
    sndMoving = 0;
}

bool AirLockElevatorDescriptor::LoadLine(QEIniLine* line) {
    return MobilePlatformDescriptor::LoadLine(line) || line->LoadBool("noanim", &noanim);
}

void AirLockElevatorDescriptor::LoadDone() {
    PlatformDescriptor::LoadDone();
    for (int i = 0; i < NUM_ANIMS; i++) {
        // With "noanim" or without a script the entries stay null, and PlayDoorAnim then leaves
        // the current animation alone.
        anims[i] = !noanim && pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
}

// ------------------------------------------------------------------ states

const PXStateMachine<AirLockElevator>::State AirLockElevator::fsmStates[NUM_STATES] = {
    {&AirLockElevator::EnterIdle, nullptr, nullptr},
    {&AirLockElevator::EnterMovingUp, nullptr, &AirLockElevator::UpdateTravel},
    {&AirLockElevator::EnterMovingDown, nullptr, &AirLockElevator::UpdateTravel},
    {&AirLockElevator::EnterFrontOpen, nullptr, nullptr},
    {&AirLockElevator::EnterFrontOpening, nullptr, nullptr},
    {&AirLockElevator::EnterFrontClose, nullptr, nullptr},
    {&AirLockElevator::EnterFrontClose, nullptr, &AirLockElevator::UpdateFrontClosing},
    {&AirLockElevator::EnterBackOpening, nullptr, nullptr},
    {&AirLockElevator::EnterBackClosing, nullptr, &AirLockElevator::UpdateBackClosing},
};

void AirLockElevator::PlayDoorAnim(int anim) {
    QEAnim* a = GetDescriptor()->anims[anim];
    if (animScript && a) {
        animScript->SetAnim(a, 1.0f, 0.0f, 0);
    }
}

// An animation that has wrapped counts as done too, so a looping one ends the wait after its first
// pass. Without a script this stays false, and a closing state that waits for it does not move on.
bool AirLockElevator::AnimDone() const {
    return animScript && (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED));
}

void AirLockElevator::EnterIdle() { PlayDoorAnim(AirLockElevatorDescriptor::IDLE); }

void AirLockElevator::EnterMovingUp() {
    if (!GetDescriptor()->noanim) {
        PlayDoorAnim(AirLockElevatorDescriptor::UP);
        if (animScript) {
            // The travel animation starts frozen; UpdateTravel then sets its pace from the car's
            // speed.
            animScript->speed = 0.0f;
        }
    }
    shakeTimer = ShakeInterval();
}

void AirLockElevator::EnterMovingDown() {
    if (!GetDescriptor()->noanim) {
        PlayDoorAnim(AirLockElevatorDescriptor::DOWN);
        if (animScript) {
            animScript->speed = 0.0f;
        }
    }
    shakeTimer = ShakeInterval();
}

void AirLockElevator::EnterFrontOpen() { PlayDoorAnim(AirLockElevatorDescriptor::FRONT_OPENED); }
void AirLockElevator::EnterFrontOpening() { PlayDoorAnim(AirLockElevatorDescriptor::FRONT_OPEN); }
void AirLockElevator::EnterFrontClose() { PlayDoorAnim(AirLockElevatorDescriptor::FRONT_CLOSE); }
void AirLockElevator::EnterBackOpening() { PlayDoorAnim(AirLockElevatorDescriptor::BACK_OPEN); }
void AirLockElevator::EnterBackClosing() { PlayDoorAnim(AirLockElevatorDescriptor::BACK_CLOSE); }

void AirLockElevator::UpdateTravel() {
    // The animation keeps step with the car: a path velocity of 5 plays it at speed 1, and a car
    // that is not functioning holds it still.
    const float s = (flags & PROPFLAG_FUNCTIONING) ? 0.2f * path.GetVelocity(GetTime()).Magnitude() : 0.0f;
    shakeTimer -= gUpdateTimeDelta;
    if (shakeTimer <= 0.0f) {
        shakeTimer = ShakeInterval();
        PXDataMessage<QEProp*, MSG_SHAKE_TRIGGER> shake;
        shake.Init(this);
        SendCamera(&shake);
    }
    if (!GetDescriptor()->noanim && animScript) {
        animScript->speed = s;
    }
}

void AirLockElevator::UpdateFrontClosing() {
    // A "noanim" type does not travel from here; MSG_MOVE_TO_START sends it straight to MOVING_UP.
    if (!GetDescriptor()->noanim && AnimDone()) {
        SetState(MOVING_UP);
    }
}

void AirLockElevator::UpdateBackClosing() {
    if (AnimDone()) {
        SetState(MOVING_DOWN);
    }
}

// ------------------------------------------------------------------ life cycle

void AirLockElevator::SendCamera(QEMessage* message) {
    // Without a camera the message is dropped, so callers need no check of their own.
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->Message(message);
    }
}

void AirLockElevator::Init() {
    MobilePlatform::Init();
    fsm.Init(fsmStates, this, nullptr);
    shakeTimer = 0.0f;
}

void AirLockElevator::LoadDone() {
    MobilePlatform::LoadDone();
    AddCameraTrackedShakePropMessage add;
    add.Init(this, kShakeRange, kShakeStrength, false, 1.0f);
    SendCamera(&add);
    SetState(IDLE);
}

void AirLockElevator::Deinit() {
    // LoadDone gave the camera a pointer to this prop, so it is taken back before the prop is torn
    // down.
    PXDataMessage<QEProp*, MSG_SHAKE_REMOVE> remove;
    remove.Init(this);
    SendCamera(&remove);
    fsm.Deinit();
    MobilePlatform::Deinit();
}

void AirLockElevator::Reset() {
    MobilePlatform::Reset();
    SetYaw(0.0f, kTwoPi);
    ApplyRotation();
}

void AirLockElevator::Update() {
    // The platform goes first, so that a state change it brings about is seen by the state machine
    // in the same frame. The collision comes last, after both the car and the doors have moved.
    MobilePlatform::Update();
    fsm.Update(this);
    // Door animations move the collision.
    if (QECollisionHandle h = collisionInfo.handle) {
        h->manager->ForceUpdate(h);
    }
}

void AirLockElevator::Event_ReachedEndOfPath() {
    MobilePlatform::Event_ReachedEndOfPath();
    // A "noanim" type enters this state as well, but has no animation to play in it.
    SetState(FRONT_OPENING);
}

void AirLockElevator::Event_ReachedStartOfPath() {
    MobilePlatform::Event_ReachedStartOfPath();
    SetState(BACK_OPENING);
}

void AirLockElevator::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    const bool bNoAnim = GetDescriptor()->noanim;
    const int state = GetState();
    const int n = WaypointCount();
    switch (message->id) {
    case MSG_MOVE_FORWARD:
        // With doors the trip starts only once the back door is shut: BACK_CLOSING leads to
        // MOVING_DOWN through UpdateBackClosing.
        SetState(bNoAnim ? MOVING_DOWN : BACK_CLOSING);
        break;
    case MSG_MOVE_TO_START:
        if (bNoAnim) {
            SetState(MOVING_UP);
        } else if (state != FRONT_CLOSE && state != FRONT_CLOSING) {
            SetState(FRONT_CLOSING);
        }
        break;
    case MSG_AIRLOCK_OPEN:
        // A door already open or on its way is left alone, so a repeated message does not start
        // the animation again.
        if (state != FRONT_OPEN && state != FRONT_OPENING) {
            SetState(FRONT_OPENING);
        }
        break;
    case MSG_AIRLOCK_CLOSE:
        if (state != FRONT_CLOSE && state != FRONT_CLOSING) {
            // FRONT_CLOSING goes on to MOVING_UP when its animation ends, just as after
            // MSG_MOVE_TO_START. FRONT_CLOSE plays the same animation but has no update, so it
            // stays put.
            SetState(FRONT_CLOSING);
        }
        break;
    case MSG_OPEN_BACK:
        SetState(BACK_OPENING);
        break;
    case MSG_CLOSE_BACK:
        SetState(BACK_CLOSING);
        break;
    case MSG_TELEPORT_TO_START:
    case MSG_TELEPORT_TO_END:
        // Without waypoints there is no first or last point to go to.
        if (n >= 1) {
            const bool bEnd = message->id == MSG_TELEPORT_TO_END;
            // The offset into the trip is changed along with the position, so that the path's
            // clock and the car agree: with a trip of 8 seconds it is 8 at the end and 0 at the
            // start.
            startOffset = bEnd ? tripTime : 0.0f;
            RecomputeTimeOffset();
            PlaceAt((bEnd ? path.GetLastPoint() : path.GetFirstPoint())->GetPos());
        }
        break;
    default:
        break;
    }
    // The cases above break rather than return, so the base sees their messages too, after the
    // state has changed.
    MobilePlatform::Message(message);
}
